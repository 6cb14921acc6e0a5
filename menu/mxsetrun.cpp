/*
 * Shows the five SETRUN defaults and a save question as rows of buttons in one framed window, and
 * lets the person step through them. Each button call writes its choice straight into the live
 * SETRUN words of /PCSTUFF/, so the words are copied first and put back unless the save row ends
 * on "Yes". Only "Yes" writes the configuration file.
 */
#include "menu/mxsetrun.h"

#include <array>
#include <string>
#include <vector>

#include "flib/runtime/base/pcstuff.h"
#include "menu/mx2.h"
#include "menu/mxformmove.h"
#include "menu/mxsetval.h"
#include "sx/core/sxkeys.h"
#include "sx/core/sxscreen.h"
#include "sx/core/sxtext.h"
#include "sx/widgets/sxmenu.h"

namespace zolm {

namespace {

constexpr int kFormWindow = 112;
constexpr int kTop = 1, kLeft = 6, kBottom = 23, kRight = 73;
constexpr int kButtonMargin = 14;  // window column before the first button

struct RunField {
    const char* label;
    std::vector<std::string> buttons;
    // Index into SETRUN for the button's value; the save row instead reads and writes the local
    // answer.
    int word;  // SETRUN word (0-based); -1 the save field
    // Help key handed to mx_form_step for F1 on this row.
    const char* help;
};

const std::array<RunField, 6>& fields() {
    static const std::array<RunField, 6> f = {{
        {"Input File :", {"Prompt", "Use Editor"}, 0, "INPUT   "},
        {"Output File:", {"Prompt", "input.OUT", "Temp File"}, 1, "OUTPUT  "},
        {"Output Mode:", {"Prompt", "Append", "Overwrite"}, 4, "OUTMODE "},
        {"Run Mode   :", {"Prompt", "Interactive", "Batch"}, 2, "RUNMODE "},
        {"View Mode  :", {"Prompt", "Page Pauses", "Continuous", "Output Off"}, 3, "VIEWMODE"},
        {"Save These Settings :", {"Yes", "No", "Cancel"}, -1, "SAVEDEF "},
    }};
    return f;
}

// Buttons are shown 11 characters wide.
std::vector<std::string> padded(const std::vector<std::string>& texts) {
    std::vector<std::string> out;
    for (std::string t : texts) {
        // Resize also cuts longer texts to 11 characters; all button texts here fit, "Interactive"
        // exactly.
        t.resize(11, ' ');
        out.push_back(t);
    }
    return out;
}

}  // namespace

void MXSETRUN(std::int16_t& go_on) {
    PCSTUFF& s = pcstuff();
    kit::Screen& scr = sx_kit();
    const std::int32_t colour = sxscreen().attr(kMenu);
    // A copy of the words before any edits, restored when the form ends without "Yes".
    const auto kept = s.SETRUN;
    // Also the save row's current button: 1 "Yes", 2 "No", 3 "Cancel".
    int answer = 1;  // "Yes" preselected
    const int n = static_cast<int>(fields().size());

    // Buttons are three rows high; a label stands beside their middle row.
    const auto row_of = [](int i) { return 2 + 3 * i; };
    const auto button = [&](int i, int mode, int& function, int& key) {
        const RunField& f = fields()[static_cast<std::size_t>(i)];
        const std::vector<std::string> texts = padded(f.buttons);
        // For example, Output Mode reads word 4; a value of 2 there starts the focus on "Append".
        int cur = f.word < 0 ? answer : s.SETRUN[static_cast<std::size_t>(f.word)];
        if (cur < 1 || cur > static_cast<int>(texts.size())) cur = 1;
        // The clamped value, so a 0 shown as "Prompt" is only written if the person moves off it.
        const int shown = cur;
        kit::ScreenImage img{};
        scr.save(img);
        scr.draw_into(img);
        // The save row's label is 21 characters against 12 for the others, so its buttons start 9
        // columns further right.
        WXBUTTON(kFormWindow, img, row_of(i), kButtonMargin + (f.word < 0 ? 9 : 0), texts,
                 static_cast<int>(texts.size()), mode, cur, function, key);
        scr.draw_on_screen();
        // Only a button the person moved to is a change: a setting shown
        // as another (0, or one out of range, shows as "Prompt") keeps its
        // value while the focus only passes over it.
        if (mode != 4 && function != fn::kEscape) {
            if (f.word < 0) answer = cur;
            else if (cur != shown) s.SETRUN[static_cast<std::size_t>(f.word)] = static_cast<std::int16_t>(cur);
        }
    };
    const auto draw = [&] {
        scr.define_window(kFormWindow, kTop, kLeft, kBottom, kRight, static_cast<std::uint8_t>(colour),
                          kit::kFrameSingle);
        scr.clear_window(kFormWindow);
        TITLE(kFormWindow, "Settings for RUN Option ---", 0, 1, 0);
        for (int i = 0; i < n; ++i) {
            WXBLDW(kFormWindow, row_of(i), 1, fields()[static_cast<std::size_t>(i)].label, 0);
            int function = 0, key = 0;
            // Mode 4 only draws the row; the mode check in button keeps it from changing any
            // value.
            button(i, 4, function, key);
        }
        // Window rows 19 and 20, below the last button row at 17.
        WXBLDW(kFormWindow, kBottom - kTop - 3, 1, mx_config_file_note(kRight - kLeft - 3), 0);
        WXBLDW(kFormWindow, kBottom - kTop - 2, 1, "Press F1 for Context-Sensitive Help", 0);
    };
    draw();

    // The loop never changes i itself; it is handed to mx_form_step with the row count n.
    for (int i = 0;;) {
        int function = 0, key = 0;
        const char* label = fields()[static_cast<std::size_t>(i)].label;
        mx_focus_label(kFormWindow, row_of(i), label, true);
        button(i, 5, function, key);
        mx_focus_label(kFormWindow, row_of(i), label, false);
        const FormStep step =
            mx_form_step(SettingsForm::run, function, key, fields()[static_cast<std::size_t>(i)].help, i, n);
        // A cancelled form counts as "Cancel", so go_on becomes 0 and the words are put back.
        if (step == FormStep::cancelled) answer = 3;
        if (step == FormStep::cancelled || step == FormStep::answered) break;
    }

    // "No" and "Cancel" both restore the copied words; only "Yes" saves.
    if (answer != 1) {
        SXERR("Run Settings not changed.");
        s.SETRUN = kept;
    } else {
        mx_write_configuration();
    }
    go_on = answer == 3 ? 0 : 1;
}

}  // namespace zolm
