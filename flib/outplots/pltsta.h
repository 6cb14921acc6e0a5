// The simple-regression summary under a printer plot: count, correlation
// and significance, the table of means, standard deviations, regression
// line and residual mean square, and the fitted line marked on the frame.
#pragma once

#include <cstdint>

#include "flib/outplots/plot_array.h"

namespace zolm {

// The statistics of the plot's running sums (all 32-bit reals, as written).
struct PlotRegression {
    std::int32_t n = 0;
    float sx = 0, sy = 0;  // standard deviations
    float r = 0;           // correlation
    float slope = 0, intercept = 0;
    float resms = 0;     // residual mean square
    bool has_p = false;  // n > 2 and |r| < 1
    float p = 0;         // upper tail of F(1, n-2)
};

PlotRegression plot_regression(const PlotArray& f);

// istat: divisible by 2 the count, correlation and significance; by 4 also
// the table; by 3 the line marks on the frame. Only a ready frame (F(1) = 2).
void PLTSTA(PlotArray& f, std::int32_t istat);

}  // namespace zolm
