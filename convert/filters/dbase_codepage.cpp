/*
 * Maps a dBASE language byte or a worksheet code-page number to one of four character sets, and
 * rewrites text bytes in place. DbaseToPc goes from ANSI or code page 850 through Unicode into the
 * PC set. PcToAnsi goes the other way, from the PC set through Unicode and the same ANSI table
 * searched in reverse. Both leave bytes below 0x80 untouched, turn each byte with no counterpart
 * into "?" and return how many there were, so the caller can note the total.
 */
#include "convert/filters/dbase_codepage.h"

#include "platform/kit/base/cp437.h"

namespace zolm::filters {

namespace {

// Windows ANSI bytes 0x80 to 0x9F as Unicode (0: not a character); the
// bytes from 0xA0 are Latin-1 and stand for themselves.
constexpr char32_t kAnsi80[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// The multilingual DOS set (code page 850), bytes 0x80 to 0xFF, as Unicode.
constexpr char32_t kDos850[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x00C1, 0x00C2, 0x00C0, 0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x00A4, 0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE, 0x00CF, 0x2518, 0x250C,
    0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580, 0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4, 0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6,
    0x00A7, 0x00F7, 0x00B8, 0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,
};

}  // namespace

DbaseCodepage DbaseCodepageOf(std::uint8_t language) {
    switch (language) {
        case 0x00:
        case 0x01:
            return DbaseCodepage::Pc;
        case 0x02:
            return DbaseCodepage::Dos850;
        case 0x03:
        case 0x57:
        case 0x58:
        case 0x59:
            return DbaseCodepage::Ansi;
        default:
            return DbaseCodepage::Unknown;
    }
}

// Pc and Unknown need no change, so their bytes stay as they are and nothing is counted as lost.
int DbaseToPc(DbaseCodepage page, char* p, int n) {
    if (page != DbaseCodepage::Ansi && page != DbaseCodepage::Dos850) return 0;
    int lost = 0;
    for (int i = 0; i < n; ++i) {
        const auto b = static_cast<std::uint8_t>(p[i]);
        if (b < 0x80) continue;
        // An ANSI byte from 0xA0 up is its own Unicode value; below that, kAnsi80 gives it. A code
        // page 850 byte always goes through kDos850.
        const char32_t u = page == DbaseCodepage::Dos850 ? kDos850[b - 0x80]
                           : b < 0xA0                    ? kAnsi80[b - 0x80]
                                                         : static_cast<char32_t>(b);
        // A 0 in the ANSI table skips the PC-set lookup, so that byte becomes "?" and counts as
        // lost.
        const auto pc = u != 0 ? kit::unicode_to_cp437(u) : std::nullopt;
        if (!pc) ++lost;
        p[i] = static_cast<char>(pc ? *pc : '?');
    }
    return lost;
}

DbaseCodepage SheetCodepageOf(unsigned codepage) {
    switch (codepage) {
        case 437:
            return DbaseCodepage::Pc;
        case 850:
            return DbaseCodepage::Dos850;
        case 1252:
        case 0x8001:
            return DbaseCodepage::Ansi;
        default:
            return DbaseCodepage::Unknown;
    }
}

int PcToAnsi(char* p, int n) {
    int lost = 0;
    for (int i = 0; i < n; ++i) {
        const auto b = static_cast<std::uint8_t>(p[i]);
        if (b < 0x80) continue;
        const char32_t u = kit::cp437_to_unicode(b);
        // A Unicode value from 0xA0 to 0xFF is its own ANSI byte. Any other value is searched for
        // among the 32 table entries, where a match at index k gives byte 0x80 + k and no match
        // counts as lost.
        int ansi = u >= 0xA0 && u <= 0xFF ? static_cast<int>(u) : -1;
        for (int k = 0; ansi < 0 && k < 32; ++k)
            if (kAnsi80[k] == u) ansi = 0x80 + k;
        if (ansi < 0) ++lost;
        p[i] = static_cast<char>(ansi < 0 ? '?' : ansi);
    }
    return lost;
}

}  // namespace zolm::filters
