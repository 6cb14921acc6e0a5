// The text the graphics layer shows on the screen between pictures: its
// messages, written at rows of the text screen, and the key waits after them.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kit/widgets/textrows.h"

namespace zolm {

// Blanks screen rows top..bottom.
void gg_clear_rows(int top, int bottom);
// Writes a text at a row and column.
void gg_write(int row, int col, std::string_view text);
// A message broken into rows between words so that a file's name stays
// whole (kit::break_rows), 78 columns by default.
inline std::vector<std::string> gg_break_rows(std::string_view text, std::size_t width = 78) {
    return kit::break_rows(text, width);
}
// Writes lines from a row on, each broken into rows as gg_break_rows does;
// the row after the last one written.
int gg_lines(int row, std::initializer_list<std::string_view> lines);
int gg_lines(int row, std::span<const std::string> lines);
// Waits for a key; true for Escape. An open picture is shown first.
bool gg_wait_key();
// Shows the open picture as drawn so far, before a key is awaited on it.
void gg_show_picture();

}  // namespace zolm
