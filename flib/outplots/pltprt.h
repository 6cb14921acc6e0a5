// Printing printer plots: one plot, or two side by side when they fit the
// line, into the listing (in strips when a plot is wider than the line);
// then the plots are closed in the plot work file.
#pragma once

#include <cstdint>

#include "flib/outplots/plot_array.h"

namespace zolm {

// nleft: columns taken to stand before the first plot (below 1 counts as
// 1); f2 is printed only when n2 > 0.
void PLTPRT(std::int32_t nleft, PlotArray& f1, std::int32_t n2, PlotArray* f2);

}  // namespace zolm
