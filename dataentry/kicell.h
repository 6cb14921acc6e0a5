// Typing a value into a table cell or a form field: a one-line editor over
// the curses kit, then the value stored into the record buffer.
#pragma once

#include <string>

#include "dataentry/kidraw.h"
#include "dataentry/kitable.h"

namespace zolm::ki {

// Edits text at line and column of the window in width characters, at most
// maxlen characters, starting with the key first: printable characters are
// added, Backspace removes the last one. 1 when Enter ended the edit, 0
// when Esc cancelled it; another key that ends it (an arrow, a function
// key) is pushed back to run next, and the result is 2.
int editline(curses::Window* w, int line, int col, int width, std::size_t maxlen, std::string& text, int first,
             const Settings& s);

// Shows a message on the bottom screen line until a key is pressed.
void bottom_message(const KiWindows& w, std::string_view text, const Settings& s);

// Types a value into the current variable of the record buffer from the key
// pressed, edited at line and column in width characters. The editor's
// result when a value was stored, else 0 (the bell sounds for a key that
// cannot start a value, an invalid value, a refused number with its
// message on the bottom line).
int typevalue(Session& s, const KiWindows& w, curses::Window* win, int line, int col, int width, int key);

// The table cell: typevalue at the current cell; the case line follows.
int cellentry(Session& s, const KiWindows& w, int key);

}  // namespace zolm::ki
