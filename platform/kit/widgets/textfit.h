// A text fitted into a width of a status line or a heading: whole when it
// fits, else its start and its end with "..." in place of the middle, so
// that a long path keeps its root and the file's own name.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zolm::kit {

// The text in at most width columns: "..." in place of its middle, a
// third of the rest for its start and two thirds for its end, or more for
// the end where that keeps the file's own name whole.
std::string fit_middle(std::string_view text, std::size_t width);

}  // namespace zolm::kit
