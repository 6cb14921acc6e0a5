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

}  // namespace

DbaseCodepage DbaseCodepageOf(std::uint8_t language) {
    switch (language) {
        case 0x00:
        case 0x01:
            return DbaseCodepage::Pc;
        case 0x03:
        case 0x57:
        case 0x58:
        case 0x59:
            return DbaseCodepage::Ansi;
        default:
            return DbaseCodepage::Unknown;
    }
}

int DbaseToPc(DbaseCodepage page, char* p, int n) {
    if (page != DbaseCodepage::Ansi) return 0;
    int lost = 0;
    for (int i = 0; i < n; ++i) {
        const auto b = static_cast<std::uint8_t>(p[i]);
        if (b < 0x80) continue;
        const char32_t u = b < 0xA0 ? kAnsi80[b - 0x80] : static_cast<char32_t>(b);
        const auto pc = u != 0 ? kit::unicode_to_cp437(u) : std::nullopt;
        if (!pc) ++lost;
        p[i] = static_cast<char>(pc ? *pc : '?');
    }
    return lost;
}

}  // namespace zolm::filters
