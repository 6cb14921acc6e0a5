// The help compiler: turns the help text source into the help file's
// bytes. Source lines:
//   .section NAME        starts a section (1 to 4 characters)
//   .topic KEY [SUBKEY]  starts a topic of the section (the first 8
//                        characters of each count; the sub-key "*" when
//                        left out)
//   .rem ...             a remark, left out
//   ..text               a text line beginning with "."
// Every other line is a line of the current topic's text (at most 80
// characters). Topics of one key follow each other; the first of them is
// the one shown for the key as a whole, up to the next key.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zolm {

// false with a message naming the source line when the source cannot be
// compiled.
bool compile_help(std::string_view source, std::vector<std::uint8_t>& out, std::string& error);

}  // namespace zolm
