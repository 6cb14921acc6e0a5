// What the plot editor's dialogs share: the keys that leave a dialog
// keeping its changes, and help shown over a dialog.
#pragma once

#include <string_view>

#include "platform/kit/screen/screen_buffer.h"

namespace zolm {

// A function that leaves a dialog with its changes kept: 24, 29 and every
// function above 30 (Exit/Save, the menu keys, ...).
inline bool px_leaves_dialog(int function) { return function == 24 || function == 29 || function > 30; }

// How a function moves between a dialog's fields.
enum class PxMove { none, next, previous, first, last, up, down };
// Enter, Right, Ctrl-Enter, Ctrl-Right and Tab: next; Left, Ctrl-Left and
// Shift-Tab: previous; Home and Ctrl-Home: first; End and Ctrl-End: last;
// Up, PgUp and Ctrl-PgUp: up; Down, PgDn and Ctrl-PgDn: down.
PxMove px_field_move(int function);
// The field a move goes to among fields 1..count: next and previous wrap
// around, first and last are the ends, up and down go to the fields given
// (0: as previous and next).
int px_moved_field(PxMove move, int field, int count, int up = 0, int down = 0);

// Closes a dialog however it is left: the screen it opened over (saved in
// screen as it opened) comes back, so that its caller, the plot program's
// key loop or the viewer drawing the plot again, never finds the dialog
// still standing on the text screen.
void px_close_dialog(kit::ImageSpan screen);

// Shows the plot program's help topic key/subkey and puts the dialog's
// screen back.
void px_dialog_help(std::string_view key, std::string_view subkey);

}  // namespace zolm
