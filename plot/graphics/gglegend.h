// The legend box of a plot (GGLEGEND): one line per curve slot that carries
// a legend number, sorted by curve, each with its line or bar sample, its
// symbol and its legend text.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace zolm {

// What the legend needs of a curve slot (unpacked from the plot header's
// symbol words by the plot editor).
struct LegendSlot {
    int curve = 0;
    int Lintyp = 0;  // 2: bars
    int Linpat = 0;  // line style or hatching; 0 none
    int lincolor = 0;
    int Symcode = 0;
    int Symcolor = 0;
};
using LegendUnpack = std::function<LegendSlot(int slot)>;

// legend: the 20 legend texts; axis: the header's Axis(15,2), column by
// column (rows 7 and 8 the box edges as fractions of the frame); org, size:
// the frame's lower left corner and size in inches; legendNumber: Symbol(c,3)
// of the 64 slots; unpack: the slot's fields.
void GGLEGEND(std::span<const std::string> legend, std::int16_t nleg, std::span<const float, 30> axis,
              const std::array<float, 2>& org, const std::array<float, 2>& size,
              std::span<const std::int32_t, 64> legendNumber, const LegendUnpack& unpack);

}  // namespace zolm
