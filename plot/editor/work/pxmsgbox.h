// A message that must be read before the program goes on, in a framed box
// that fits it: each paragraph broken between words over the rows it
// needs, never cut at the box's edge.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zolm {

// The text of a box row: text broken into rows of at most width
// characters, between words where it can be (a word longer than a row is
// broken inside it).
std::vector<std::string> box_rows(std::string_view text, std::size_t width);

// Shows the paragraphs in a box centred on the screen, "Press any key to
// continue" under them, waits for a key and puts the screen back.
void message_box(const std::vector<std::string>& paragraphs);

}  // namespace zolm
