// The PC character set (code page 437) as Unicode, for showing screen cells
// on a UTF-8 terminal and for turning typed Unicode characters back into
// the package's one-byte characters.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zolm::kit {

// The Unicode code point shown for each CP437 byte (byte 0 shows as a blank).
char32_t cp437_to_unicode(std::uint8_t byte);

// Appends the UTF-8 form of the glyph of a CP437 byte to out.
void cp437_append_utf8(std::uint8_t byte, std::string& out);

// The CP437 byte whose glyph is code point cp, for characters typed at the
// keyboard: printable ASCII and the glyphs of bytes 128..255. Control
// glyphs (bytes 1..31, 127) are not returned: typing them makes no key.
std::optional<std::uint8_t> unicode_to_cp437(char32_t cp);

}  // namespace zolm::kit
