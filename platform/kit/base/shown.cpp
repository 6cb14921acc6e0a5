/*
 * Makes outside bytes fit to show on a terminal. shown_text walks the bytes: it writes C0 controls
 * and DEL as caret pairs and copies printable ASCII. In UTF-8 mode it checks each high byte with
 * utf8_length, copies whole characters and writes stray bytes or C1 controls as hex. In PC mode it
 * copies high bytes as they are.
 */
#include "platform/kit/base/shown.h"

#include <algorithm>
#include <cstdint>

namespace zolm::kit {

namespace {

void append_hex(std::string& out, std::uint8_t b) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += "\\x";
    out += kHex[b >> 4];
    out += kHex[b & 15];
}

// The length of the whole UTF-8 character at the start of s (a shortest
// form of a code point outside the surrogates), 0 when there is none.
std::size_t utf8_length(std::string_view s, char32_t& cp) {
    const auto b = [&](std::size_t i) { return static_cast<std::uint8_t>(s[i]); };
    const std::uint8_t lead = b(0);
    std::size_t n = 0;
    // Leads 0xC0 and 0xC1 are refused here, since they could only begin an overlong two-byte form.
    if (lead >= 0xC2 && lead <= 0xDF) {
        n = 2;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        n = 3;
        cp = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        n = 4;
        cp = lead & 0x07;
    } else {
        return 0;
    }
    if (s.size() < n) return 0;
    for (std::size_t i = 1; i < n; ++i) {
        if ((b(i) & 0xC0) != 0x80) return 0;
        cp = cp << 6 | (b(i) & 0x3F);
    }
    // A two-byte form needs no test, because its lead is at least 0xC2. E0 80 AF gives 0x2F, below
    // 0x800, so it is refused.
    const bool shortest = (n == 3 && cp >= 0x800) || (n == 4 && cp >= 0x10000) || n == 2;
    if (!shortest || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

}  // namespace

std::string shown_text(std::string_view bytes, TextSet set, std::size_t most) {
    std::string out;
    out.reserve(std::min(bytes.size(), most));
    std::size_t i = 0;
    for (; i < bytes.size() && i < most;) {
        const auto c = static_cast<std::uint8_t>(bytes[i]);
        if (c < 0x20 || c == 0x7F) {
            out += '^';
            // Flipping bit 0x40 gives ESC (0x1B) as '[' and DEL (0x7F) as '?'.
            out += static_cast<char>(c ^ 0x40);
            ++i;
            continue;
        }
        if (c < 0x80 || set == TextSet::pc) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        char32_t cp = 0;
        const std::size_t n = utf8_length(bytes.substr(i), cp);
        // With n above zero, cp below 0xA0 can only be U+0080..U+009F, since the shortest two-byte
        // character is U+0080.
        if (n == 0 || cp < 0xA0) {
            // A stray byte, or a C1 control (CSI and its kind) in UTF-8.
            for (std::size_t k = 0; k < (n == 0 ? 1 : n); ++k) append_hex(out, static_cast<std::uint8_t>(bytes[i + k]));
            i += n == 0 ? 1 : n;
            continue;
        }
        out.append(bytes.substr(i, n));
        i += n;
    }
    // The limit is tested only before each character, so a character begun under `most` is copied
    // whole. The output may therefore run a few bytes past `most`.
    if (i < bytes.size()) out += "...";
    return out;
}

}  // namespace zolm::kit
