// A message that must be read before the program goes on, in a framed box
// that fits it: each paragraph broken over the rows it needs by the kit's
// one rule (kit::break_rows), never cut at the box's edge.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zolm {

// Shows the paragraphs in a box centred on the screen, "Press any key to
// continue" under them, waits for a key and puts the screen back.
void message_box(const std::vector<std::string>& paragraphs);

}  // namespace zolm
