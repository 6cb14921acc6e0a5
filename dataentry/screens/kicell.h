// Typing a value into a table cell or a form field with the line editors,
// then storing it into the record buffer.
#pragma once

#include <string>

#include "dataentry/screens/kidraw.h"
#include "dataentry/screens/kitable.h"

namespace zolm::ki {

// Shows a message on the bottom screen line until a key is pressed.
void bottom_message(const KiWindows& w, std::string_view text, const Settings& s);

// Types a value into the current variable of the record buffer, starting
// with the key pressed, edited at line and column of the window in width
// characters (numbers up to maxnum characters). The editor's result when a
// value was stored, else 0: the bell sounds for a key that cannot start a
// value and for an invalid value; a refused number shows its message on
// the bottom line.
int typevalue(Session& s, const KiWindows& w, curses::Window* win, int line, int col, int width, int maxnum, int key);

// The table cell: typevalue at the current cell; the case line follows.
int cellentry(Session& s, const KiWindows& w, int key);

}  // namespace zolm::ki
