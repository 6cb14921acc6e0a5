// The PC character set (code page 437) as Unicode, for showing screen cells
// on a UTF-8 terminal and for turning typed Unicode characters back into
// the package's one-byte characters; and the one rule for text files that
// people and other programs read and write: UTF-8 outside, the PC set
// inside.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zolm::kit {

// The Unicode code point shown for each CP437 byte (byte 0 shows as a blank).
char32_t cp437_to_unicode(std::uint8_t byte);

// Appends the UTF-8 form of the glyph of a CP437 byte to out.
void cp437_append_utf8(std::uint8_t byte, std::string& out);

// The CP437 byte whose glyph is code point cp, for characters typed at the
// keyboard: printable ASCII and the glyphs of bytes 128..255. Control
// glyphs (bytes 1..31, 127) are not returned: typing them makes no key.
std::optional<std::uint8_t> unicode_to_cp437(char32_t cp);

// The length of the well-formed UTF-8 character that starts at s[i] (2 to
// 4 bytes: no overlong form, no surrogate, nothing above U+10FFFF), or 0
// when the bytes there are not one. An ASCII byte gives 0 as well.
std::size_t utf8_length(std::string_view s, std::size_t i);

// A text read from a file for people (or from another program) in the PC
// set: each UTF-8 character becomes the byte of its glyph, "?" when the PC
// set has none; any other byte is a PC-set byte already and stays, as do
// ASCII, tabs and line ends. A byte-order mark at the start is dropped.
std::string utf8_to_pc(std::string_view text);
// The same in place (the text never grows); a text of ASCII only is left
// untouched at the cost of one scan, so a reader can take every line
// through it without a copy.
void utf8_to_pc_in_place(std::string& text);
// The same on size bytes at text: the new length.
std::size_t utf8_to_pc_in_place(char* text, std::size_t size);

// A text of the PC set as a file for people holds it: each byte from 128
// up becomes the UTF-8 of its glyph; bytes below 128 stay as they are.
// utf8_to_pc gives the text back.
std::string pc_to_utf8(std::string_view text);
// The same appended to out (a writer of many lines keeps one buffer).
void append_pc_as_utf8(std::string& out, std::string_view text);

}  // namespace zolm::kit
