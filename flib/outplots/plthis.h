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
// to unit lunit.
void PLTHIS(PlotArray& f, std::span<const std::int32_t> count, std::int32_t nbar, const PlotSymbol& sym,
            std::int32_t lunit);

}  // namespace zolm
