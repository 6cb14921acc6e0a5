// The curve index of the plot editor: a point's 4-character symbol code
// picks a slot of the plot's Symbol(64,3) table (by its first character)
// and gives that curve's number, symbol and line attributes; when asked to
// parse, the code's digits give them and the curve is registered.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "flib/runtime/base/pcstuff.h"

namespace zolm {

struct CurveAttributes {
    std::int16_t Linpat = 0;
    std::int16_t Lintyp = 0;
    std::int16_t lincolor = 0;
    std::int16_t Symcode = 0;
    std::int16_t Symcolor = 0;
    std::int16_t curve = 0;

    bool operator==(const CurveAttributes&) const = default;
};

// The slot (1..64) of a symbol code's first character.
int curve_slot(char first);

// Symbol is the (64,3) table column by column; Ncurve and Symbol are
// updated in place. New colours are the fifth Pencode of GGSTATE.
CurveAttributes PLTNDX(const Text<4>& Psymb, std::span<std::int16_t, 192> Symbol, std::int16_t& Ncurve,
                       std::int16_t highest, bool parse);

}  // namespace zolm
