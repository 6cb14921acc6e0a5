// Text from a file (or any outside source) shown on a terminal: its
// control characters are shown as visible text, never sent as commands,
// so a file cannot set a terminal's title, move its cursor or change its
// colours through a message that quotes it.
#pragma once

#include <string>
#include <string_view>

namespace zolm::kit {

// What the bytes of a text are: UTF-8 (a name of the system, a line
// another program wrote), or the package's PC set, whose bytes from 128
// up are characters of their own (a text of a data file, a note of the
// package, written to a listing as their glyphs' UTF-8).
enum class TextSet { utf8, pc };

// bytes with every control character made visible: the C0 controls and DEL
// as "^@" .. "^_" and "^?" (ESC is "^["); in UTF-8 a C1 control and a byte
// that is no part of a UTF-8 character as "\xHH" for each byte. Printable
// ASCII, whole UTF-8 characters (utf8) and bytes from 128 up (pc) stay as
// they are. Only the first `most` bytes are shown, with "..." after them
// when there are more (a UTF-8 character is not cut).
std::string shown_text(std::string_view bytes, TextSet set = TextSet::utf8, std::size_t most = std::string_view::npos);

}  // namespace zolm::kit
