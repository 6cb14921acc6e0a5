/*
 * Looks up and registers curves by symbol code. curve_slot maps a code's first character to a
 * slot, and PLTNDX reads or writes that slot's packed word in the first column of Symbol and its
 * colour word in the second. The packed word is Symcode*512 + (curve-1)*32 + Lintyp*8 + Linpat.
 * When its low nine bits are 511, the slot's codes disagreed, and the code's own characters are
 * used instead.
 */
#include "plot/graphics/pltndx.h"

#include <algorithm>
#include <string_view>

#include "plot/graphics/ggrecords.h"
#include "plot/graphics/ggtext.h"

namespace zolm {

int curve_slot(char first) {
    // Characters above 127 count as 127, and lower-case letters fold onto the upper-case slots:
    // 'A' gives 65-31 = 34, and 'a' gives 97-31-32 = 34. Control characters fall to slot 1.
    int c = std::min(static_cast<unsigned char>(first), static_cast<unsigned char>(127)) - 31;
    if (c > 64) c -= 32;
    return std::max(c, 1);
}

CurveAttributes PLTNDX(const Text<4>& Psymb, std::span<std::int16_t, 192> Symbol, std::int16_t& Ncurve,
                       std::int16_t highest, bool parse) {
    CurveAttributes a;
    const auto c = static_cast<std::size_t>(curve_slot(Psymb[0]) - 1);
    std::int16_t& word = Symbol[c];
    std::int16_t& colours = Symbol[64 + c];
    a.Symcode = static_cast<unsigned char>(Psymb[0]);
    const int w = static_cast<std::uint16_t>(word) & 511;
    const auto n = static_cast<std::int16_t>(((w >> 5) & 15) + 1);
    a.Symcolor = static_cast<std::int16_t>(static_cast<std::uint16_t>(colours) >> 8);
    a.lincolor = static_cast<std::int16_t>(static_cast<std::uint16_t>(colours) & 255);
    if (!parse && w != 511) {
        a.Symcode = static_cast<std::int16_t>(static_cast<std::uint16_t>(word) >> 9);
        a.curve = n;
        a.Lintyp = static_cast<std::int16_t>((w >> 3) & 3);
        a.Linpat = static_cast<std::int16_t>(w & 7);
        return a;
    }
    const std::string_view code(Psymb.data(), Psymb.size());
    const int v = Psymb[1] == ' ' ? 0 : GGINTCHR(code, 2);
    // Example: a character value of 12 gives Lintyp (12-1)/9 = 1 and Linpat 12-9 = 3; a blank
    // gives 0 and 0.
    a.Lintyp = static_cast<std::int16_t>((v - 1) / 9);
    a.Linpat = static_cast<std::int16_t>(v - 9 * a.Lintyp);
    if (Psymb[2] != ' ') a.Symcode = GGINTCHR(code, 3);
    a.curve = GGINTCHR(code, 4);
    // An out-of-range curve character reuses the slot's registered curve when it has one;
    // otherwise it takes the next curve number, which never passes highest.
    if (a.curve < 1 || a.curve > highest) {
        if (colours != 0 && w != 511) {
            a.curve = n;
        } else {
            if (Ncurve < highest) ++Ncurve;
            a.curve = Ncurve;
        }
    }
    if (w == 511) return a;
    const std::int16_t pen = ggstate().Pencode[4];
    a.Symcolor = a.lincolor = pen;
    colours = static_cast<std::int16_t>(pen * 256 + pen);
    const auto s = static_cast<std::int16_t>(a.Symcode * 512 + (a.curve - 1) * 32 + a.Lintyp * 8 + a.Linpat);
    if (word == 0) word = s;
    else if (word != s) word = static_cast<std::int16_t>(a.Symcode * 512 + 511);
    Ncurve = std::max(Ncurve, a.curve);
    return a;
}

}  // namespace zolm
