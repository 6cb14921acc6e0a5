/*
 * Runs a four-row settings dialog in a framed box at the foot of the editor window. Each row has a
 * label and a row of buttons. The loop lights the current row's label, runs that row's buttons
 * through WXBUTTON, and moves between rows by the function that ended them. Choices start from the
 * editor's state (Ippend, Maxrow, Qshokey) and are written back only by ENTER on the last row with
 * "Save Settings"; "Reset Defaults" reloads ZOLMEDIT.DEF from the program path, and ESCAPE or
 * "Cancel" changes nothing.
 */
#include "sx/editor/sxsetup.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "flib/runtime/base/pcstuff.h"
#include "platform/kit/files/kinds.h"
#include "sx/core/sxkeys.h"
#include "sx/core/sxscreen.h"
#include "sx/core/sxtext.h"
#include "sx/editor/sxedit.h"
#include "sx/widgets/sxhelp.h"
#include "sx/widgets/sxmenu.h"

namespace zolm {
namespace {

constexpr int kBox = 111;      // the dialog's framed box
constexpr int kButtons = 106;  // one row of buttons at a time

// One dialog row: label_row is the label's row in the box, and help is the topic SXHELP shows for
// the row under "CUSTOMIZE".
struct SetupRow {
    std::string_view label;
    int label_row;
    std::vector<std::string> buttons;
    int button_row, left, right;  // box row of the buttons, screen columns
    std::string_view help;
};

// Built once and indexed by row - 1 for rows 1 to 4; only row 1 puts its buttons below its label
// (box row 2 against label row 0), the others share the label's row.
const std::array<SetupRow, 4>& rows() {
    static const std::array<SetupRow, 4> r = {{
        {"Editor Contents on Start-Up.",
         0,
         {"No Lines", "Last Contents", "All Prev Instr", "Bypass Editor"},
         2,
         14,
         79,
         "STARTUP"},
        {"Display Menu Bar ...........", 5, {"Yes", "No"}, 5, 46, 61, "MENUBAR"},
        {"Show Keyboard Shortcuts.....", 8, {"Yes", "No"}, 8, 46, 61, "SHORTCUTS"},
        {"On Exit ......", 11, {"Save Settings", "Reset Defaults", "Cancel"}, 11, 30, 79, "SAVE"},
    }};
    return r;
}

// The row's buttons, drawn (mode 4) or run (mode 5) with choice lit.
void buttons(int top, int row, int mode, int& choice, int& function, int& key) {
    kit::Screen& scr = sx_kit();
    // row is 1-based, so row 4 is the "On Exit" row.
    const SetupRow& r = rows()[static_cast<std::size_t>(row - 1)];
    // The buttons' window starts on the box's frame row, so that a row of
    // three-row buttons stands around its label's row.
    scr.define_window(kButtons, top, r.left, top + 14, r.right, static_cast<std::uint8_t>(sxscreen().attr(kMenu)));
    kit::ScreenImage image{};
    scr.save(image);
    scr.draw_into(image);
    // choice is both the lit button going in and the chosen one coming out; function and key
    // report what ended the buttons.
    WXBUTTON(kButtons, image, r.button_row, 1, r.buttons, -static_cast<int>(r.buttons.size()), mode, choice, function,
             key);
    scr.draw_on_screen();
}

void label(int row, bool current) {
    const SXSCREEN& s = sxscreen();
    const SetupRow& r = rows()[static_cast<std::size_t>(row - 1)];
    const std::int32_t menu = s.attr(kMenu);
    // The current row's label is drawn bright; the others use the plain menu attribute.
    WXBLDW(kBox, r.label_row, 0, r.label, current ? WXBRIT(menu) : menu);
    // The marker goes one column past the trimmed label, e.g. column 15 after the 14-character "On
    // Exit ......".
    const int at = static_cast<int>(sx_trim(r.label).size()) + 1;
    WXBLDW(-kBox, r.label_row, at, current ? "\x10" : " ", current ? menu + 128 : menu);
}

// The edit window at a new number of rows: the whole screen cleared, the
// key legend when there is room for it, and the new screen kept.
void resize(int maxrow, kit::ImageSpan screen) {
    SXSCREEN& s = sxscreen();
    kit::Screen& scr = sx_kit();
    scr.clear_window(wunit::kWhole);
    s.Maxrow = static_cast<std::int16_t>(maxrow);
    s.Qfixit = true;
    // Only a 22-row window leaves room below it for the key legend.
    if (s.Maxrow == 22) SXSTAT2(0);
    SXEDWIN();
    // The caller's image is replaced so that the final SXREDRAW shows the new layout rather than
    // the old one.
    scr.save(screen);
}

}  // namespace

void SXSETUP(LineIndex rx, kit::ImageSpan screen) {
    SXSCREEN& s = sxscreen();
    SXVIEW& v = sxview();
    kit::Screen& scr = sx_kit();
    // The edit window is brought up to date before it is kept, because leaving the dialog means
    // redrawing this kept image.
    SXUPDATR(rx, 1, s.Maxrow);
    scr.save(screen);
    scr.show_cursor(false);

    // Ippend 5 (the first start after a configuration was read) shows the
    // last contents, as 2 does.
    const int magnitude = std::clamp(std::abs(v.Ippend) == 5 ? 2 : std::abs(v.Ippend), 1, 3);
    // A negative Ippend lights "Bypass Editor". Menu bar "Yes" stands for a 22-row window, and the
    // exit row always starts on "Save Settings".
    std::array<int, 4> choice = {v.Ippend < 0 ? 4 : magnitude, s.Maxrow == 22 ? 1 : 2, s.Qshokey ? 1 : 2, 1};
    // The box is 14 rows high and ends on the window's last row, e.g. rows 8 to 22 when Maxrow is
    // 22.
    const int top = s.Maxrow - 14;
    int function = 0, key = 0;
    // The box with every row and its choice.
    const auto draw = [&] {
        scr.define_window(kBox, top, 14, s.Maxrow, 79, static_cast<std::uint8_t>(s.attr(kMenu)), kit::kFrameSingle);
        scr.clear_window(kBox);
        for (int r = 1; r <= 4; ++r) {
            label(r, false);
            buttons(top, r, 4, choice[static_cast<std::size_t>(r - 1)], function, key);
        }
    };
    draw();

    int row = 1;
    for (;;) {
        // The label is lit only while its own buttons run.
        label(row, true);
        buttons(top, row, 5, choice[static_cast<std::size_t>(row - 1)], function, key);
        label(row, false);
        if (function == fn::kEscape) break;
        // ENTER on rows 1 to 3 falls through to the switch and moves to the next row.
        if (function == fn::kEnter && row == 4) {
            const int exit = choice[3];
            if (exit == 3) break;
            if (exit == 2) {
                // Kept because sx_reset_config can change s.Maxrow.
                const int maxrow = s.Maxrow;
                const std::string settings = trimmed(pcstuff().EDITINI);
                // A settings file that is some other kind of file is refused, and the dialog goes
                // back to row 1.
                if (const auto other = kit::not_settings(settings, kit::SettingsOf::editor)) {
                    SXERR(settings + " is " + *other + ": not reset");
                    row = 1;
                    continue;
                }
                if (sx_reset_config(trimmed(pcstuff().PGMPATH) + "ZOLMEDIT.DEF")) {
                    // The defaults' window size and keys take effect now.
                    const int reset = std::exchange(s.Maxrow, static_cast<std::int16_t>(maxrow));
                    if (reset != maxrow) resize(reset, screen);
                    SXREDRAW(screen);
                    if (s.Maxrow == 22) SXSTAT2(0);
                    scr.save(screen);
                    SXERR("Key definitions & Macros Reset");
                    break;
                }
                SXERR("Missing or bad ZOLMEDIT.DEF -- Can't Reset");
                row = 1;
                continue;
            }
            // Bypass is stored as the negative of the earlier start-up choice: from Ippend 3,
            // choosing "Bypass Editor" gives -3.
            if (choice[0] == 4) v.Ippend = -magnitude;
            else v.Ippend = choice[0];
            // "Yes" on the menu-bar row means 22 rows and "No" means 24.
            if (const int maxrow = choice[1] == 1 ? 22 : 24; maxrow != s.Maxrow) resize(maxrow, screen);
            s.Qshokey = choice[2] == 1;
            s.Qmacmod = true;
            break;
        }
        // Help covers the box, so both the editor screen and the box are redrawn before the same
        // row runs again.
        if (QISHELP(function)) {
            SXHELP(2, "CUSTOMIZE", rows()[static_cast<std::size_t>(row - 1)].help);
            SXREDRAW(screen);
            draw();
            continue;
        }
        switch (function) {
            case fn::kEnter:
            case fn::kDown:
            case fn::kTab:
            case fn::kCtrlRight:
            case fn::kCtrlPgDn:
                // Wraps from row 4 back to row 1.
                row = row % 4 + 1;
                break;
            case fn::kUp:
            case fn::kBackTab:
            case fn::kCtrlLeft:
            case fn::kCtrlPgUp:
                // Wraps from row 1 back to row 4.
                row = row == 1 ? 4 : row - 1;
                break;
            case fn::kPgUp:
            case fn::kCtrlHome:
                row = 1;
                break;
            case fn::kPgDn:
            case fn::kCtrlEnd:
                row = 4;
                break;
            default:
                // Any other key ending the buttons is refused through SXBADKEY, and the same row
                // runs again.
                SXBADKEY(key, function);
                break;
        }
    }
    SXREDRAW(screen);
    scr.show_cursor(true);
}

}  // namespace zolm
