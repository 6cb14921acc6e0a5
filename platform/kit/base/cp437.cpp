/*
 * Converts between the one-byte PC character set and Unicode through one 256-entry glyph table.
 * Outgoing bytes are encoded as the UTF-8 of their table entry. Incoming text is checked sequence
 * by sequence with utf8_length, decoded, and looked up in the table, rewriting the buffer in
 * place. The string and copying forms go through the in-place pointer form or the per-byte
 * appender.
 */
#include "platform/kit/base/cp437.h"

#include <array>
#include <cstring>

namespace zolm::kit {
namespace {

// Glyphs of the PC character set, byte 0 to 255.
constexpr std::array<char16_t, 256> kGlyphs = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  // 20
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  // 28
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 30
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  // 38
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 40
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  // 48
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 50
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  // 58
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 60
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  // 68
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 70
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,  // 78
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};

}  // namespace

// A uint8_t only reaches 0..255, so every byte has an entry.
char32_t cp437_to_unicode(std::uint8_t byte) { return kGlyphs[byte]; }

void cp437_append_utf8(std::uint8_t byte, std::string& out) {
    const char32_t cp = kGlyphs[byte];
    // Writes at most three bytes: one below 0x80, two below 0x800, three otherwise; e.g. 0xE9
    // becomes 0xC3 0xA9.
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::optional<std::uint8_t> unicode_to_cp437(char32_t cp) {
    // Printable ASCII maps to itself; only bytes 128..255 are searched after it, so control glyphs
    // are never returned and the lowest matching byte wins.
    if (cp >= 0x20 && cp < 0x7F) return static_cast<std::uint8_t>(cp);
    for (int b = 0x80; b < 0x100; ++b) {
        if (kGlyphs[b] == cp) return static_cast<std::uint8_t>(b);
    }
    return std::nullopt;
}

std::size_t utf8_length(std::string_view s, std::size_t i) {
    if (i >= s.size()) return 0;
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
    const unsigned char lead = b(0);
    // Leads 0x80..0xC1 and 0xF5 up give 0: continuation bytes, two-byte overlongs and leads past
    // U+10FFFF.
    const std::size_t n = lead >= 0xC2 && lead <= 0xDF   ? 2
                          : lead >= 0xE0 && lead <= 0xEF ? 3
                          : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                         : 0;
    // A sequence cut off by the end of s counts as malformed.
    if (n == 0 || i + n > s.size()) return 0;
    // The second byte's range shuts out overlong forms, surrogates and
    // code points above U+10FFFF.
    unsigned char low = 0x80, high = 0xBF;
    // E.g. E0 80 80 is an overlong form of U+0000; raising low to 0xA0 rejects it.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
    if (b(1) < low || b(1) > high) return 0;
    // Bytes after the second need only the 10xxxxxx continuation pattern.
    for (std::size_t k = 2; k < n; ++k)
        if ((b(k) & 0xC0) != 0x80) return 0;
    return n;
}

std::size_t utf8_to_pc_in_place(char* text, std::size_t size) {
    const std::string_view whole(text, size);
    // Skipping the byte-order mark while o stays 0 drops it; every later byte then moves three
    // places back, so the ASCII fast path is not taken.
    std::size_t i = whole.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    std::size_t o = 0;
    if (i == 0) {
        // ASCII stays as it is: nothing to move until the first byte
        // above, looked for eight bytes at a time.
        while (i + 8 <= size) {
            std::uint64_t w;
            std::memcpy(&w, text + i, 8);
            // A byte with its top bit set stops the word scan; the byte loop then finds which one.
            if ((w & 0x8080808080808080ULL) != 0) break;
            i += 8;
        }
        while (i < size && static_cast<unsigned char>(text[i]) < 0x80) ++i;
        if (i == size) return size;
        // Output starts at the first non-ASCII byte, since everything before it is already in
        // place.
        o = i;
    }
    while (i < size) {
        const std::size_t n = utf8_length(whole, i);
        // ASCII, stray and malformed bytes are copied unchanged. Each step writes one byte for n
        // read, so o never passes i.
        if (n == 0) {
            text[o++] = text[i++];
            continue;
        }
        const auto b = [&](std::size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(text[i + k])); };
        // Keeps 5, 4 or 3 payload bits of the lead, then six from each continuation: C3 A9 gives
        // (0x03<<6)|0x29 = 0xE9.
        char32_t cp = n == 2 ? b(0) & 0x1F : n == 3 ? b(0) & 0x0F : b(0) & 0x07;
        for (std::size_t k = 1; k < n; ++k) cp = (cp << 6) | (b(k) & 0x3F);
        const std::optional<std::uint8_t> glyph = unicode_to_cp437(cp);
        text[o++] = glyph ? static_cast<char>(*glyph) : '?';
        i += n;
    }
    return o;
}

void utf8_to_pc_in_place(std::string& text) { text.resize(utf8_to_pc_in_place(text.data(), text.size())); }

std::string utf8_to_pc(std::string_view text) {
    std::string out(text);
    utf8_to_pc_in_place(out);
    return out;
}

void append_pc_as_utf8(std::string& out, std::string_view text) {
    // Reserves a quarter more than the input for multi-byte glyphs; any further room is taken as
    // needed.
    out.reserve(out.size() + text.size() + text.size() / 4);
    for (const char c : text) {
        const auto byte = static_cast<std::uint8_t>(c);
        if (byte < 0x80) out += c;
        else cp437_append_utf8(byte, out);
    }
}

std::string pc_to_utf8(std::string_view text) {
    std::string out;
    append_pc_as_utf8(out, text);
    return out;
}

}  // namespace zolm::kit
