// Probability and quantile printer plots of samples: the normal
// probability plot of one variable (normal, detrended and half-normal
// forms) and the quantile-quantile plot of two samples.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "flib/outplots/plot_array.h"
#include "flib/outplots/pltfil.h"

namespace zolm {

// count(j), j = 0..NX: the cases at horizontal position j of the frame.
// xsd chooses the form: 0 normal, above 0 detrended from the line of mean
// xmean and deviation xsd, below 0 half-normal. n > 0 builds the frame
// (PLTSIN, nx and ny with their log codes); nplot > 0 prints the plot.
void PLTNPR(PlotArray& f, std::int32_t n, std::int32_t& ia, float xmin, float xmax, std::int32_t nx, std::int32_t ny,
            float xmean, float xsd, std::span<const std::int32_t> count, std::string_view xname, std::int32_t lxn,
            const PlotSymbol& lsym, std::int32_t nplot);

// The quantile-quantile plot of x(1..nxv) against y(1..nyv), printed with
// its legend; ix and iy receive the samples' orders. The shorter sample is
// interpolated, never beyond its smallest and largest values.
void PLTQQG(PlotArray& f, std::span<const float> x, std::span<std::int32_t> ix, std::int32_t nxv,
            std::span<const float> y, std::span<std::int32_t> iy, std::int32_t nyv, std::string_view xname,
            std::string_view yname, std::int32_t n, std::int32_t nx, std::int32_t ny);

}  // namespace zolm
