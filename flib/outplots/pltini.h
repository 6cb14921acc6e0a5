// Frame builders of printer plots: each fills the header of a plot array,
// clears its image, draws the frame with tick marks, tick labels and axis
// titles, and opens the plot in the plot work file. PLTXYS marks values on
// the frame.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "flib/outplots/plot_array.h"
#include "flib/outplots/tscale.h"

namespace zolm {

// The general builder: axis kinds kx, ky (<= 0 the variable's own axis,
// 1 or 2 a count axis, 3..99 expected t quantiles with that many degrees of
// freedom, 100 and above expected normal quantiles) and transformation
// codes itrx, itry. A name length below 0 asks for ticks every 5 steps,
// above 0 for the automatic spacing. ia returns n minus the words used, or
// -32000 (array under 40 words), -32001 / -32002 (zero range).
void PLTINI(PlotArray& f, std::int32_t n, std::int32_t& ia, std::int32_t kx, std::int32_t ky, float xmin, float xmax,
            std::int32_t nx, std::string_view xname, std::int32_t lxn, std::int32_t itrx, float ymin, float ymax,
            std::int32_t ny, std::string_view yname, std::int32_t lyn, std::int32_t itry);
// The linear builder with label margins: mt, mb 0, 1 or 5 lines, ml, mr 1
// or 10 columns.
void PLTINT(PlotArray& f, std::int32_t n, std::int32_t& ia, float xmin, float xmax, std::int32_t nx,
            std::string_view xname, std::int32_t lxn, float ymin, float ymax, std::int32_t ny, std::string_view yname,
            std::int32_t lyn, std::int32_t mt, std::int32_t mb, std::int32_t ml, std::int32_t mr);
// The linear builder whose axes can carry a log code: nxc, nyc hold the
// steps in their last three digits and the code in the thousands digit (1
// common, 2 natural; a negative value means 2). A vertical axis of code 2
// is labelled with e raised to the lower edge of its lines.
void PLTSIN(PlotArray& f, std::int32_t n, std::int32_t& ia, float xmin, float xmax, std::int32_t nxc,
            std::string_view xname, std::int32_t lxn, float ymin, float ymax, std::int32_t nyc, std::string_view yname,
            std::int32_t lyn);
// Marks values on the frame: xv on the top (nv > 0) or bottom (nv < 0)
// border, yv on the right or left border, each with its symbol.
void PLTXYS(PlotArray& f, std::span<const float> xv, std::span<const float> yv,
            std::span<const std::array<char, 4>> sym, std::int32_t nv);

// Tick marks and labels of one axis of a frame of PLTINI's layout, drawn as
// the builder draws them (for a count axis scaled after its points are in).
void plot_axis_ticks(PlotArray& f, bool vertical, const AxisScale& s, std::int32_t nlab);

}  // namespace zolm
