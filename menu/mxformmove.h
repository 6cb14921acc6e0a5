// Field movement in the settings forms: what a field routine's status code
// does in each form, and where a move lands; the forms' save field.
#pragma once

#include <string_view>

namespace zolm {

enum class SettingsForm { run, custom, config };

enum class FormMove { cancel, enter, first, previous, next, last, row_up, row_down, help, invalid };

// The move for a status code (help keys give help; codes 11..14, 22..24
// and any code outside 1..25 are invalid).
FormMove mx_form_move(SettingsForm form, int code);

// The field (0-based, of n) a move goes to from field, wrapping at either
// end; row_up and row_down follow the grid of the custom form. cancel,
// enter, help and invalid stay on the field.
int mx_form_target(SettingsForm form, FormMove move, int field, int n);

// What a form does with the status code (function) its field ended with.
enum class FormStep { moved, again, cancelled, answered };

// cancelled for Escape and code 1; answered for Enter on the last field
// (the save field); help ("Help on <word> is not available") and invalid
// keys are answered on the message line and the field is edited again;
// any other code moves field (0-based, of n) as the form's table says.
FormStep mx_form_step(SettingsForm form, int function, int key, std::string_view help, int& field, int n);

// The label of a form's row written at window column 1 of unit, with the
// row that holds the focus marked: a pointer before it and the label in
// the flipped Menu colour, as a menu shows its highlighted item.
void mx_focus_label(int unit, int row, std::string_view label, bool focused);

// The save field's "Yes", "No" and "Cancel" buttons on row of window
// unit after margin columns: mode 4 only draws them, mode 5 lets the user
// choose (answer in and out: 1..3; kept on Escape).
void mx_save_buttons(int unit, int row, int margin, int mode, int& answer, int& function, int& key);

}  // namespace zolm
