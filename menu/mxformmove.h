// Field movement in the settings forms: what a field routine's status code
// does in each form, and where a move lands.
#pragma once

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

}  // namespace zolm
