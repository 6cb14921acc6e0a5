// Completion of tallied scatter plots into probability and quantile plots,
// and the rank marks (median, quartiles, eighths, sixteenths) they carry.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "flib/outplots/plot_array.h"

namespace zolm {

// R(k), k = 1..4: the ranks n/16, n/8, n/4 and n/2 rounded, marked with
// "H", "E", "Q" and "M".
std::array<std::int64_t, 4> rank_marks(std::int64_t n);
inline constexpr std::array<char, 4> kRankMarkChars{'H', 'E', 'Q', 'M'};

// Turns a tallied scatter plot (kind 30002) into the quantile-quantile plot
// of its two margins; mark > 0 puts the rank marks on the top and right
// borders. The points go through PLTFIL with the label.
void PLTQQQ(PlotArray& f, std::int32_t mark, std::int32_t llen, std::string_view ltxt);

// Completes a tallied plot with a probability or count axis (kind 10000+K:
// horizontal, 20000+K: vertical) into the probability plot of its data
// axis; mark > 0 puts the rank marks on the border along the data axis.
void PLTPPP(PlotArray& f, std::int32_t mark, std::int32_t llen, std::string_view ltxt);

// The completion a print driver gives a plot before its statistics: PLTPPP
// for a probability or count axis, PLTQQQ for a tallied plot.
void complete_tallied_plot(PlotArray& f, std::int32_t mark, std::int32_t llen, std::string_view ltxt);

}  // namespace zolm
