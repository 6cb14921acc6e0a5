// The editor's cursor moves, paging, scrolling and character, line and
// word edits, on the edit window as the cache of its lines.
#pragma once

#include <string>
#include <string_view>

#include "sx/core/sxlines.h"

namespace zolm {

// Moves the cursor to window position (row, col); row 0 and Maxrow + 1
// scroll the window by one line.
void SXCURSOR(LineIndex rx, int row, int col);
// Repositions the window: 1 page up, -1 page down, 3 top, -3 end, 5 to
// line (column 1), -5 to line, -6 redisplay around line without writing
// the window back first.
void SXPAGE(LineIndex rx, int mode, int line);
// Scrolls window rows first..last by one: 1 upward, -1 downward.
void SXSCROLL(LineIndex rx, int first, int last, int direction);
// ENTER: splits the cursor row at the cursor.
bool SXNL(LineIndex rx);
// Types one character.
void SXINSCHR(LineIndex rx, char character);
// Whether the cursor stands past the character in the last column of its
// row (the one typed or inserted there last).
bool sx_cursor_past_end();
// Deletes the character at the cursor, or joins the next line.
void SXDELCHR(LineIndex rx);
// The line and word commands: 1 "Del Word Right", 2 "Del Word Left", 3
// "Undelete Word", 4 "Delete Line", 5 "Del Line Right", 6 "Del Line Left",
// 7 "Undelete Line", 8 "Open Line".
void SXDELETE(LineIndex rx, int kind);
// Inserts text at the cursor of window row row, wrapping the overflow into
// following lines; wrapped tells whether a wrap happened.
void SXINSERT(LineIndex rx, int row, std::string_view text, bool& wrapped);
// Writes text on an edit-window row from column col (marked columns in
// the Mark colour).
void SXECHO(int col, std::string_view text, int row);
// Clears an edit-window row from column col; mode must be -2.
void SXCLR(int mode, int col, int row);
// Moves the moving end of the marked block to (line, col); with redraw
// the Mark colour follows on the screen.
void SXHILITE(LineIndex rx, int line, int col, bool redraw);

}  // namespace zolm
