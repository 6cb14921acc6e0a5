// The closing of a group of plots that a program wrote as a matrix: the
// work file's closing record, the report of the plots' numbers and the
// offer to show them at once in the viewer.
#pragma once

#include <cstdint>

#include "flib/outplots/plot_array.h"

namespace zolm {

// The matrix starts at the plot numbered in element 33 of f and holds
// across * down plots. Writes the work file's closing record (the next
// point overwrites it), then reports the plots: without the graphics
// screen as added to the plot file, else with the offer "(S)kip, (Q)uit
// Run, or ENTER to display ...". matrix and width go to the viewer as they
// are. Does nothing while the work files are not in use.
void PXMPLT(std::int32_t matrix, PlotArray& f, std::int32_t across, std::int32_t down, std::int32_t width);

}  // namespace zolm
