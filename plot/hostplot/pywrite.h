// The group host's writer of the plot work files: a printer plot is also
// recorded in device-independent form, one header block per plot in the
// header work file and one point record per point in the point work file,
// in the layouts the plot editor reads.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "flib/outplots/plot_array.h"

namespace zolm {

// Starts a new plot: a complete header block written as the next plot of
// the header work file, its number returned in element 33 of the plot
// array. The labels are cut to 64 (first axis) and 24 (second axis)
// characters; a log flag of 1 makes that axis logarithmic.
void PYHEAD(PlotArray& f, std::string_view xlab, std::int32_t xlog, std::string_view ylab, std::int32_t ylog);

// Appends one point record to the plot numbered in element 33: code -1
// ends the plot's data ("$EOD"), 9999 ends the work file ("$EOF"), any
// other code is the point's line code. A symbol whose fourth character is
// "0" writes nothing; a symbol of four zero bytes is stored as "*01 ". A
// failed write turns the work files off for the rest of the run.
void PYDATA(PlotArray& f, float x, float y, const std::array<char, 4>& symbol, std::string_view tag, std::int32_t code);

// Turns the interval counts of a printer histogram into the points of the
// plot numbered in element 33 (one per interval up to the last non-zero
// count, at the interval's lower bound) and gives the plot a count axis
// from 0 in at most ten round steps, its top at least least_top.
void PYHIST(PlotArray& f, std::span<const std::int32_t> counts, float first, float width, std::int32_t least_top);

// Gives the plot numbered in element 33 a count axis (axis_no 1 the
// horizontal axis, 2 the vertical one) titled "COUNT": its points, as
// placed with their data values, are counted along it from the smallest
// data value up (the i-th smallest at i), and the axis runs over 1..n.
void PYCOUNT(PlotArray& f, std::int32_t axis_no);

// Rewrites the header block of the plot numbered in element 33: JCODE 0
// the title, 1 and 3 the fixed titles of the probability and
// quantile-quantile plots, 2 the regression note, 4 the legends of the
// symbols, 5 the correspondence axes, -1..-5 the texts and legends of a plot
// of a group of plots. For JCODE 0..5 the axis labels follow unless their
// length is 0 or less. Texts are read at most to their stated lengths;
// characters past the end of a view read as blanks.
void PLTITL(PlotArray& f, std::string_view text, std::int32_t ltext, std::string_view xlab, std::int32_t lxlab,
            std::string_view ylab, std::int32_t lylab, std::int32_t jcode);

// The JCODE values of PLTITL.
namespace pltitl {
enum JCode : std::int32_t {
    kTitle = 0,
    kNormalProbability = 1,
    kRegressionNote = 2,
    kQuantileQuantile = 3,
    kSymbolLegends = 4,
    kCorrespondenceAxes = 5,
    kLastGroupPlot = -1,  // -1..-5: a plot of a group of plots
    kFirstGroupPlot = -5,
};
}  // namespace pltitl

}  // namespace zolm
