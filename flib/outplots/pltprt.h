// Printing printer plots: one plot, or two side by side when they fit the
// line, into the listing (in strips when a plot is wider than the line);
// then the plots are closed in the plot work file.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "flib/outplots/plot_array.h"

namespace zolm {

// nleft: columns taken to stand before the first plot (below 1 counts as
// 1); f2 is printed only when n2 > 0.
void PLTPRT(std::int32_t nleft, PlotArray& f1, std::int32_t n2, PlotArray* f2);

// The statistics request of a scatter plot from the statistics setting s
// and the line setting: 2^s (8 for s = 2), three times that with the line.
std::int32_t plot_statistics_code(std::int32_t s, std::int32_t line);

// The print driver of scatter plots: a new page, tallied plots completed,
// the regression summary added, then PLTPRT. set holds the printer-plot
// settings from their third word on (statistics, line, rank marks).
void PLTPRA(std::int32_t nleft, PlotArray& f1, std::int32_t llen1, std::string_view ltxt1, std::int32_t n2,
            PlotArray* f2, std::int32_t llen2, std::string_view ltxt2, std::span<const std::int32_t> set);

}  // namespace zolm
