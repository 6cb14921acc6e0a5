#include "menu/mxconfig.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "flib/runtime/base/pcstuff.h"
#include "menu/mx2.h"
#include "menu/mxformmove.h"
#include "menu/mxsetval.h"
#include "platform/kit/files/kinds.h"
#include "platform/kit/files/names.h"
#include "sx/core/sxkeys.h"
#include "sx/core/sxscreen.h"
#include "sx/core/sxtext.h"
#include "sx/widgets/sxmenu.h"

namespace zolm {

namespace {

constexpr int kFormWindow = 112;
constexpr int kTop = 5, kLeft = 2, kBottom = 19, kRight = 77;
constexpr int kNameWidth = 48;
constexpr int kEntry = 23;

constexpr std::array<const char*, 3> kLabels = {
    "Editor Config File  :", "Plot Config File    :", "Save These Settings :"};
constexpr std::array<const char*, 3> kHelp = {"EDITCFG ", "PLOTCFG ", "SAVEDEF "};

}  // namespace

void MXCONFIG(std::int16_t& cancelled) {
    PCSTUFF& s = pcstuff();
    kit::Screen& scr = sx_kit();
    const std::int32_t colour = sxscreen().attr(kMenu);
    std::array<std::string, 2> names = {trimmed(s.EDITINI), trimmed(s.PLOTINI)};
    int answer = 1;
    const int n = 3;
    const auto row_of = [](int i) { return 3 + 3 * i; };
    // A name the form refused is said again when the form ends with its
    // settings saved: the message of the typing is gone with the next key.
    std::array<std::string, 2> refused;

    const auto save_buttons = [&](int mode, int& function, int& key) {
        mx_save_buttons(kFormWindow, row_of(2), kEntry - 1, mode, answer, function, key);
    };
    const auto draw = [&] {
        scr.define_window(kFormWindow, kTop, kLeft, kBottom, kRight, static_cast<std::uint8_t>(colour),
                          kit::kFrameSingle);
        scr.clear_window(kFormWindow);
        TITLE(kFormWindow, "ZOLM Program Default Values", 0, 1, 0);
        WXBLDW(kFormWindow, 1, 1, "File", 0);
        WXBLDW(kFormWindow, 1, kEntry, "Pathname", 0);
        for (int i = 0; i < n; ++i) WXBLDW(kFormWindow, row_of(i), 1, kLabels[static_cast<std::size_t>(i)], 0);
        for (int i = 0; i < 2; ++i)
            WXBLDW(kFormWindow, row_of(i), kEntry, names[static_cast<std::size_t>(i)], WXFLIP(colour));
        int function = 0, key = 0;
        save_buttons(4, function, key);
        WXBLDW(kFormWindow, kBottom - kTop - 2, 1, "Press F1 for Context-Sensitive Help", 0);
    };
    draw();

    for (int i = 0;;) {
        int function = 0, key = 0;
        mx_focus_label(kFormWindow, row_of(i), kLabels[static_cast<std::size_t>(i)], true);
        if (i < 2) {
            std::string& name = names[static_cast<std::size_t>(i)];
            // The field shows kNameWidth columns of a name of any length.
            std::string text = name;
            int len = static_cast<int>(text.size());
            WXINPUT(kFormWindow, row_of(i), kEntry, kNameWidth, WXFLIP(colour), text, len, 1, function, key,
                    static_cast<int>(kit::kMaxPathName));
            const std::string typed(sx_trim(text.substr(0, static_cast<std::size_t>(std::max(len, 0)))));
            // A name left as it was shown is kept as the file gave it.
            if (function != fn::kEscape && typed != sx_trim(name)) {
                std::string stored;
                // The package's own files (a folder's configuration, the
                // start-up file, the work files), files of its other kinds
                // and a person's text are no program's settings.
                // Each program's settings file is its own: never another
                // program's (by its name, or by its layout when it is
                // there), nor the file the other field names.
                std::string why;
                const kit::SettingsOf whose = i == 0 ? kit::SettingsOf::editor : kit::SettingsOf::graphics;
                const std::string& other_field = names[static_cast<std::size_t>(1 - i)];
                if (const auto own = kit::own_file(typed, kit::FileKind::configuration))
                    why = typed + " is " + *own + ": not taken";
                else if (const auto other = kit::not_settings(typed, whose))
                    why = typed + " is " + *other + ": not taken";
                else if (!mx_setting_name(typed, kit::kMaxPathName, stored)) why = "Invalid File Name: " + typed;
                else if (kit::same_settings_file(stored, other_field))
                    why = typed + " is named as the " + (i == 0 ? "Plot" : "Editor") + " Config File: not taken";
                else name = stored;
                refused[static_cast<std::size_t>(i)] = why;
                if (!why.empty()) SXERR(why);
            }
            draw();
        } else {
            save_buttons(5, function, key);
            mx_focus_label(kFormWindow, row_of(i), kLabels[static_cast<std::size_t>(i)], false);
        }
        const FormStep step =
            mx_form_step(SettingsForm::config, function, key, kHelp[static_cast<std::size_t>(i)], i, n);
        if (step == FormStep::cancelled) answer = 3;
        if (step == FormStep::cancelled || step == FormStep::answered) break;
    }

    cancelled = answer == 3 ? 1 : 0;
    if (answer != 1) {
        SXERR("Configuration file not changed.");
        return;
    }
    put_text(s.EDITINI, names[0]);
    put_text(s.PLOTINI, names[1]);
    mx_store_configuration();
    // Each refused name in one message (one the writing left is not
    // covered): a second message would hide the first.
    std::string again;
    for (const std::string& why : refused)
        if (!why.empty() && why != again) again += (again.empty() ? "" : "; ") + why;
    if (!again.empty() && sx_unread_message().empty()) SXERR(again);
}

}  // namespace zolm
