/*
 * Turns the status code a form field ends with into an action on the form. mx_form_move names the
 * move for a code, mx_form_target works out the field that move lands on, and mx_form_step applies
 * both, changing the caller's field index or handling help, bad keys and Escape itself. In the
 * custom form, the row moves walk a grid of paired fields instead of stepping one field at a time.
 * The two drawing helpers mark the focused row's label and show or run the save field's three
 * buttons, drawing through a saved screen image.
 */
#include "menu/mxformmove.h"

#include <string>
#include <vector>

#include "sx/core/sxkeys.h"
#include "sx/core/sxscreen.h"
#include "sx/core/sxtext.h"
#include "sx/widgets/sxhelp.h"
#include "sx/widgets/sxmenu.h"

namespace zolm {

namespace {

// The custom form's grid: two fields (directory, type) on each of the five
// file rows (0..9), the printer (10), seven colour cells (11..17) and the
// save field (18).
constexpr int kPrinter = 10, kFirstColour = 11, kLastColour = 17, kSave = 18;

// Up from a file row goes to the same column one row higher, so field 5 goes to 3. The printer
// goes to the last file row's directory (8), any colour cell goes to the printer, and save goes to
// the first colour cell. Fields 0 and 1, and any value above 18, go to the save field.
int grid_row_up(int field) {
    if (field >= 2 && field < kPrinter) return field - 2;
    if (field == kPrinter) return 8;
    if (field >= kFirstColour && field <= kLastColour) return kPrinter;
    if (field == kSave) return kFirstColour;
    return kSave;  // the first file row wraps to the last field
}

// Down from a field below 8 moves two fields, so 3 goes to 5. Fields 8 and 9 go to the printer,
// the printer goes to the first colour cell and every colour cell goes to save. Save, and any
// value above 18, wraps to 0.
int grid_row_down(int field) {
    if (field < 8) return field + 2;
    if (field < kPrinter) return kPrinter;
    if (field == kPrinter) return kFirstColour;
    if (field >= kFirstColour && field <= kLastColour) return kSave;
    return 0;  // the save field wraps to the first
}

}  // namespace

// Help codes are tested before the switch, so they win over any key the switch names. Up and
// Ctrl-PgUp, and Down and Ctrl-PgDn, become row moves only in the custom form. PgUp and PgDn jump
// to the ends only in the run form and step one field in the others.
FormMove mx_form_move(SettingsForm form, int code) {
    if (QISHELP(code)) return FormMove::help;
    switch (code) {
        case fn::kEscape:
            return FormMove::cancel;
        case fn::kEnter:
            return FormMove::enter;
        case fn::kHome:
        case fn::kCtrlHome:
            return FormMove::first;
        case fn::kUp:
        case fn::kCtrlPgUp:
            return form == SettingsForm::custom ? FormMove::row_up : FormMove::previous;
        case fn::kPgUp:
            return form == SettingsForm::run ? FormMove::first : FormMove::previous;
        case fn::kLeft:
        case fn::kCtrlLeft:
        case fn::kBackTab:
            return FormMove::previous;
        case fn::kRight:
        case fn::kCtrlRight:
        case fn::kTab:
            return FormMove::next;
        case fn::kEnd:
        case fn::kCtrlEnd:
            return FormMove::last;
        case fn::kDown:
        case fn::kCtrlPgDn:
            return form == SettingsForm::custom ? FormMove::row_down : FormMove::next;
        case fn::kPgDn:
            return form == SettingsForm::run ? FormMove::last : FormMove::next;
        default:
            return FormMove::invalid;
    }
}

// A form with no fields gives 0. previous adds n-1 instead of subtracting 1 so the remainder stays
// non-negative: from field 0 of 19 it gives (0+18)%19 = 18. Outside the custom form, row moves
// step like previous and next.
int mx_form_target(SettingsForm form, FormMove move, int field, int n) {
    if (n <= 0) return 0;
    switch (move) {
        case FormMove::first:
            return 0;
        case FormMove::last:
            return n - 1;
        case FormMove::previous:
            return (field + n - 1) % n;
        case FormMove::next:
            return (field + 1) % n;
        case FormMove::row_up:
            return form == SettingsForm::custom ? grid_row_up(field) : (field + n - 1) % n;
        case FormMove::row_down:
            return form == SettingsForm::custom ? grid_row_down(field) : (field + 1) % n;
        default:
            return field;
    }
}

// field is changed only when moved is returned. Enter on any field but the last advances and wraps
// like next; on the last field it answers the form and leaves field as it was. Help and invalid
// keys return again with field unchanged, so the caller edits the same field.
FormStep mx_form_step(SettingsForm form, int function, int key, std::string_view help, int& field, int n) {
    const FormMove move = mx_form_move(form, function);
    switch (move) {
        case FormMove::cancel:
            return FormStep::cancelled;
        case FormMove::help: {
            // The help covers the form, which is put back after it.
            kit::ScreenImage image{};
            sx_kit().save(image);
            // The form is put back only when SXHELP returns true; otherwise the saved image is
            // dropped.
            if (SXHELP(4, sx_trim(help), "*")) sx_kit().restore(image);
            return FormStep::again;
        }
        case FormMove::invalid:
            SXBADKEY(key, function);
            return FormStep::again;
        case FormMove::enter:
            if (field == n - 1) return FormStep::answered;
            field = (field + 1) % n;
            return FormStep::moved;
        default:
            field = mx_form_target(form, move, field, n);
            return FormStep::moved;
    }
}

void mx_focus_label(int unit, int row, std::string_view label, bool focused) {
    WXBLDW(-unit, row, 0, focused ? "\x10" : " ", 0);  // the blank too, over an old pointer
    // An unfocused label is written with attribute 0, and a focused one with the flipped Menu
    // attribute.
    WXBLDW(unit, row, 1, label, focused ? WXFLIP(sxscreen().attr(kMenu)) : 0);
}

// answer is copied into cur and written back only when mode is not 4 and the buttons did not end
// on Escape, so a draw-only call or an Escape keeps the caller's choice. The buttons are drawn
// into a saved image of the screen, and that image is then shown.
void mx_save_buttons(int unit, int row, int margin, int mode, int& answer, int& function, int& key) {
    // Texts padded to the 11 columns of a button (the button centres the word).
    static const std::vector<std::string> kAnswers = {"Yes        ", "No         ", "Cancel     "};
    kit::Screen& scr = sx_kit();
    kit::ScreenImage img{};
    scr.save(img);
    scr.draw_into(img);
    int cur = answer;
    WXBUTTON(unit, img, row, margin, kAnswers, 3, mode, cur, function, key);
    scr.draw_on_screen();
    if (mode != 4 && function != fn::kEscape) answer = cur;
}

}  // namespace zolm
