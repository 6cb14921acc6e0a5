// SCHADD and SCHADE: a symmetric matrix (typically correlations) printed in shaded
// form, one character per entry of the lower triangle, darker for larger
// magnitude classes, in a print order chosen by the caller, followed by a
// legend of the classes on the caller's unit.
#pragma once

#include <cstdint>
#include <span>

#include "flib/runtime/print/prtpage.h"

namespace zolm {

// nv variables; x the matrix packed by rows (element (p, q), p >= q, at
// p(p-1)/2 + q) of dimension mdim; matvar the variable number of each
// matrix position; names (ndim of them) indexed by variable number; order
// the variable numbers in print order; pos receives each printed
// variable's matrix position. nclass > 0: thr holds nclass - 1 ascending
// thresholds; |nclass| = 11: tenths; otherwise thresholds are computed from
// the data into thr. isigned 0 classifies absolute values. kind 0 or 1
// scales the matrix to correlations (scale receives the factors), 2 or 3
// takes the values as they are; kind 1 or 3 reverses the symbol scale (the
// largest class gets the lightest symbol). width is the line width.
void SCHADD(std::int32_t nv, std::span<const double> x, std::int32_t mdim, std::span<const std::int32_t> matvar,
            std::span<const Name8> names, std::int32_t ndim, std::span<const std::int32_t> order,
            std::span<std::int32_t> pos, std::span<float> thr, std::int32_t unit, std::int32_t width,
            std::int32_t isigned, std::int32_t kind, std::int32_t nclass, std::span<float> scale);
// SCHADD for a matrix of 32-bit reals.
void SCHADE(std::int32_t nv, std::span<const float> x, std::int32_t mdim, std::span<const std::int32_t> matvar,
            std::span<const Name8> names, std::int32_t ndim, std::span<const std::int32_t> order,
            std::span<std::int32_t> pos, std::span<float> thr, std::int32_t unit, std::int32_t width,
            std::int32_t isigned, std::int32_t kind, std::int32_t nclass, std::span<float> scale);

}  // namespace zolm
