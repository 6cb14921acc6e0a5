#include "menu/mxconfig.h"

#include <array>
#include <string>
#include <vector>

#include "flib/runtime/pcstuff.h"
#include "menu/mx2.h"
#include "menu/mxformmove.h"
#include "menu/mxsetval.h"
#include "menu/pcmakcfg.h"
#include "sx/sxkeys.h"
#include "sx/sxmenu.h"
#include "sx/sxscreen.h"
#include "sx/sxtext.h"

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
    const std::vector<std::string> answers = {"    Yes    ", "    No     ", "  Cancel   "};
    int answer = 1;
    const int n = 3;
    const auto row_of = [](int i) { return 3 + 3 * i; };

    const auto save_buttons = [&](int mode, int& function, int& key) {
        kit::ScreenImage img{};
        scr.save(img);
        scr.draw_into(img);
        int cur = answer;
        WXBUTTON(kFormWindow, img, row_of(2), kEntry - 1, answers, 3, mode, cur, function, key);
        scr.draw_on_screen();
        if (mode != 4 && function != fn::kEscape) answer = cur;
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

    bool escaped = false;
    for (int i = 0;;) {
        int function = 0, key = 0;
        if (i < 2) {
            std::string& name = names[static_cast<std::size_t>(i)];
            std::string text = name;
            int len = static_cast<int>(text.size());
            text.resize(kNameWidth, ' ');
            WXINPUT(kFormWindow, row_of(i), kEntry, kNameWidth, WXFLIP(colour), text, len, 1, function, key);
            const std::string typed(sx_trim(text.substr(0, static_cast<std::size_t>(std::clamp(len, 0, kNameWidth)))));
            if (function != fn::kEscape) {
                std::string stored;
                if (mx_setting_name(typed, kNameWidth, stored)) name = stored;
                else SXERR("Invalid File Name: " + typed);
            }
            draw();
        } else {
            save_buttons(5, function, key);
        }
        if (function == fn::kEscape) {
            escaped = true;
            break;
        }
        const FormMove move = mx_form_move(SettingsForm::config, function);
        if (move == FormMove::cancel) {
            answer = 3;
            break;
        }
        if (move == FormMove::enter && i == n - 1) break;
        if (move == FormMove::help) {
            SXERR("Help on " + std::string(sx_trim(kHelp[static_cast<std::size_t>(i)])) + " is not available");
            continue;
        }
        if (move == FormMove::invalid) {
            SXBADKEY(key, function);
            continue;
        }
        i = move == FormMove::enter ? i + 1 : mx_form_target(SettingsForm::config, move, i, n);
    }

    cancelled = escaped || answer == 3 ? 1 : 0;
    if (escaped || answer != 1) {
        SXERR("Configuration file not changed.");
        return;
    }
    SXERR("Updating " + trimmed(s.CFGFILE));
    put_text(s.EDITINI, names[0]);
    put_text(s.PLOTINI, names[1]);
    const SXSCREEN& x = sxscreen();
    put_text(s.COLORS, mx_colors_text(std::span<const std::int32_t, 7>(x.WXattr)));
    bool error = false;
    PCMAKCFG(1, error);
    if (error) SXERR("Error creating configuration file");
    else SXMSGCLR();
    mx_fill_blank_dirs();
}

}  // namespace zolm
