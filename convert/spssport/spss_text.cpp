#include <string>

#include "convert/spssport/spssport.h"
#include "platform/kit/base/cp437.h"

namespace zolm::convert {

namespace {

// The portable character set: the character at each place from 64 on (0
// to 63 are control characters, which no table gives); 0 for the places
// the set leaves free.
constexpr char32_t kPortable[256 - 64] = {
    // 64: digits, capitals, small letters, blank
    U'0', U'1', U'2', U'3', U'4', U'5', U'6', U'7', U'8', U'9', U'A', U'B', U'C', U'D', U'E', U'F', U'G', U'H', U'I',
    U'J', U'K', U'L', U'M', U'N', U'O', U'P', U'Q', U'R', U'S', U'T', U'U', U'V', U'W', U'X', U'Y', U'Z', U'a', U'b',
    U'c', U'd', U'e', U'f', U'g', U'h', U'i', U'j', U'k', U'l', U'm', U'n', U'o', U'p', U'q', U'r', U's', U't', U'u',
    U'v', U'w', U'x', U'y', U'z', U' ',
    // 127
    U'.', U'<', U'(', U'+', U'|', U'&', U'[', U']', U'!', U'$', U'*', U')', U';', U'^', U'-', U'/', U'\u00A6', U',',
    U'%', U'_', U'>', U'?', U'`', U':', U'#', U'@', U'\'', U'=', U'"',
    // 156
    U'\u2264', U'\u25A1', U'\u00B1', U'\u25A0', U'\u00B0', U'\u2020', U'~', U'\u2013', U'\u2514', U'\u250C', U'\u2265',
    U'\u2070', U'\u00B9', U'\u00B2', U'\u00B3', U'\u2074', U'\u2075', U'\u2076', U'\u2077', U'\u2078', U'\u2079',
    U'\u2518', U'\u2510', U'\u2260', U'\u2014', U'\u207D', U'\u207E', U'\u207A', U'{', U'}', U'\\', U'\u00A2',
    U'\u00B7'};
constexpr int kFirst = 64, kLast = 188;

char32_t portable(int place) { return place >= kFirst && place <= kLast ? kPortable[place - kFirst] : 0; }

// A character of the package's set for a code point: "?" when it has none.
char package_char(char32_t u, std::int64_t* lost) {
    if (u < 0x80) return static_cast<char>(u);
    if (const std::optional<std::uint8_t> b = kit::unicode_to_cp437(u)) return static_cast<char>(*b);
    if (lost) ++*lost;
    return '?';
}

// The UTF-8 sequence at s[i]: its code point and length, or 0.
std::size_t utf8_at(std::string_view s, std::size_t i, char32_t& u) {
    const auto c = static_cast<unsigned char>(s[i]);
    const std::size_t n = c >= 0xF0 && c < 0xF5 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
    if (n == 0 || i + n > s.size()) return 0;
    u = c & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
        const auto t = static_cast<unsigned char>(s[i + k]);
        if ((t & 0xC0) != 0x80) return 0;
        u = u << 6 | (t & 0x3F);
    }
    return n;
}

}  // namespace

std::string spss_character_table() {
    // Places whose character is plain ASCII, or a character of the
    // package's own set (written as its byte there), get that byte; the
    // others "0", which marks a place that nothing stands in. The
    // superscript digits and the dashes are written as their plain forms,
    // as other writers do.
    std::string t(256, '0');
    for (int p = kFirst; p <= kLast; ++p) {
        const char32_t u = portable(p);
        if (u < 0x80) t[static_cast<std::size_t>(p)] = static_cast<char>(u);
        else if (const auto b = kit::unicode_to_cp437(u)) t[static_cast<std::size_t>(p)] = static_cast<char>(*b);
    }
    for (int d = 0; d < 10; ++d)
        if (d != 2) t[static_cast<std::size_t>(167 + d)] = static_cast<char>('0' + d);
    t[143] = '|';
    t[163] = t[180] = '-';
    t[181] = '(';
    t[182] = ')';
    t[183] = '+';
    return t;
}

SpssCharset::SpssCharset(std::string_view table) {
    place_.fill(-1);
    const std::string own = table.size() < 256 ? spss_character_table() : std::string();
    if (table.size() < 256) table = own;
    // The first place a byte stands in counts: "0" also fills the free
    // places after the digit 0.
    for (int p = kFirst; p <= kLast; ++p) {
        auto& at = place_[static_cast<unsigned char>(table[static_cast<std::size_t>(p)])];
        if (at < 0) at = static_cast<std::int16_t>(p);
    }
}

std::string SpssCharset::to_package(std::string_view bytes, std::int64_t* lost) const {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (const int p = place_[c]; p >= 0) {
            out += package_char(portable(p), lost);
            ++i;
        } else if (c < 0x80) {
            out += static_cast<char>(c);  // a control character, or one the table leaves out
            ++i;
        } else {
            char32_t u = 0;
            const std::size_t n = utf8_at(bytes, i, u);
            out += package_char(n > 0 ? u : 0xFFFD, lost);
            i += n > 0 ? n : 1;
        }
    }
    return out;
}

std::string package_text_to_spss(std::string_view cp437, std::int64_t* lost) {
    static const std::string table = spss_character_table();
    std::string out;
    out.reserve(cp437.size());
    for (const char ch : cp437) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            out += ch;
            continue;
        }
        // A character of the package's set that the table holds is written
        // as its own byte there.
        if (table.find(ch, kFirst) != std::string::npos) {
            out += ch;
            continue;
        }
        out += '?';
        if (lost) ++*lost;
    }
    return out;
}

}  // namespace zolm::convert
