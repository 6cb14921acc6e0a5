// Point placement into printer plots: each point changes a cell of the
// character image (a symbol, a counting character or an out-of-range mark),
// adds to the plot's counts and running moments, and goes to the data work
// file when the plot work files are in use.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "flib/outplots/plot_array.h"

namespace zolm {

using PlotSymbol = std::array<char, 4>;
// Four zero bytes: the cell counts its points.
inline constexpr PlotSymbol kCountSymbol{0, 0, 0, 0};

// Points i = 1..n: x = X(1 + (i-1) stride), y likewise; one symbol, or
// counting characters.
void PLTSFL(PlotArray& f, std::span<const float> x, std::int32_t xstride, std::span<const float> y,
            std::int32_t ystride, std::int32_t n, const PlotSymbol& symbol);
// Points i = 1..n taken from one vector: x = V(IX(i)), y = V(IY(i)) (an
// index of 0 or less skips the point); symbols holds n + 1 symbols, the
// last one for a cell where different series meet.
void PLTMFL(PlotArray& f, std::span<const float> v, std::span<const std::int32_t> ix, std::span<const std::int32_t> iy,
            std::int32_t n, std::span<const PlotSymbol> symbols);
// Transformed points with an optional label per point (label length 0:
// counting characters), and the tallies of plots with tally cells.
void PLTFIL(PlotArray& f, std::span<const float> x, std::int32_t xstride, std::span<const float> y,
            std::int32_t ystride, std::int32_t n, std::int32_t label_length, std::string_view label);
// A value after the axis transformation; -2 BIG when it cannot be
// transformed (+2 BIG for an overflow of square or exponential).
float TPOINT(float value, std::int32_t code);

}  // namespace zolm
