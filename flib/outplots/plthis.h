// Printer histograms: bars of counts drawn into a ready frame, one per data
// column from the bottom row upward, with the legend of their symbols
// written before the picture.
#pragma once

#include <cstdint>
#include <span>

#include "flib/outplots/plot_array.h"
#include "flib/outplots/pltfil.h"

namespace zolm {

// count(i) is the height of bar i (i = 1..nbar, in data column i-1); the
// first character of sym draws it, "*" its partial top cell. The legend goes
// to unit lunit. When the plot work files are in use the counts also go
// there, with the first lower bound, the interval width and the least top
// of the count axis (first, width, least_top).
void PLTHIS(PlotArray& f, std::span<const std::int32_t> count, std::int32_t nbar, const PlotSymbol& sym,
            std::int32_t lunit, float first = 0, float width = 0, std::int32_t least_top = 0);

}  // namespace zolm
