// Correlation or covariance matrix input: READCR reads the matrix rows as
// cases through the case reader and keeps the rows and columns of the
// variables in use as a packed lower triangle.
#pragma once

#include <cstdint>
#include <span>

namespace zolm {

// matrix: n(n+1)/2 elements (n = PROBLM word 24), element (r, c), c <= r,
// at r(r-1)/2 + c; zeros: n elements set to 0; sd: the square root of each
// diagonal element; x: the case vector for the reader; use: the variable
// of each position; pos: work, one entry per variable on the file; shape 2
// reads a lower triangle (row k holds k values), any other square rows.
void READCR(std::span<double> matrix, std::span<double> zeros, std::span<double> sd, std::span<float> x,
            std::span<const std::int32_t> use, std::span<std::int32_t> pos, std::int32_t shape);

}  // namespace zolm
