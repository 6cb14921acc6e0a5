// The text the graphics layer shows on the screen between pictures: its
// messages, written at rows of the text screen, and the key waits after them.
#pragma once

#include <string_view>

namespace zolm {

// Blanks screen rows top..bottom.
void gg_clear_rows(int top, int bottom);
// Writes a text at a row and column.
void gg_write(int row, int col, std::string_view text);
// Writes lines from a row on, one per row.
void gg_lines(int row, std::initializer_list<std::string_view> lines);
// Waits for a key; true for Escape. An open picture is shown first.
bool gg_wait_key();
// Shows the open picture as drawn so far, before a key is awaited on it.
void gg_show_picture();

}  // namespace zolm
