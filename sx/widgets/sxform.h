// What a function key does on a field of a form of the plot editor's
// dialogs: the field keys, paging, the first and last field, reset,
// help, cancel and the keys that store and leave.
#pragma once

namespace zolm {

enum class FormMove { accept, next, previous, page_down, page_up, first, last, reset, escape, help, bad };

// The move of function f (an editor function code): Enter, Right, Down,
// Select, Ctrl-Right and Tab go on; Up, Left, Ctrl-Left and Shift-Tab go
// back; PgDn and Ctrl-PgDn, PgUp and Ctrl-PgUp page; Home and Ctrl-Home,
// End and Ctrl-End go to the first and last field; 30 resets; Escape
// cancels; 26-28 are help; 24, 29 and every code above 30 store and
// leave; any other code is a key without meaning here.
FormMove sx_form_move(int f);

}  // namespace zolm
