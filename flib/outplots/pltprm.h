// Rows of a plot matrix: up to ten plots sharing their vertical axis are
// printed side by side with one set of vertical labels, optionally with a
// column of counts and correlations at the right.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "flib/outplots/plot_array.h"

namespace zolm {

// The 120-character statistics column: "  N     R ", then for plot k the
// count in columns 10k+1..10k+4 and the correlation in 10k+6..10k+10.
std::string PLTSTM(std::span<PlotArray* const> plots, std::int32_t np);

// Prints plots 1..np of a row. irow mod 100: 1 the first row of a matrix,
// 3 the last, otherwise a middle row; plus 100 for the statistics column.
void PLTPRM(std::int32_t np, std::span<PlotArray* const> plots, std::int32_t irow);

// Completes the tallied and probability plots among plots 1..np of a row,
// stored wpp words apart in w, as the print drivers do, and prints the row.
// set holds the printer-plot settings from their third word on; the label
// is that of the row's points.
void PLTP10(std::int32_t nrow, std::int32_t np, std::span<std::int32_t> w, std::int64_t wpp,
            std::span<const std::int32_t> set, std::int32_t llen, std::string_view ltxt);

}  // namespace zolm
