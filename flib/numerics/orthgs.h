// ORTHGS: orthonormal polynomial columns of one variable by Gram-Schmidt,
// with a quality figure per column.
#pragma once

#include <cstdint>
#include <span>

namespace zolm {

// P (NA by K, by columns) receives in column j the polynomial of degree j
// in X(1..N), orthogonal to the constant and to every lower column and of
// length 1; QUAL(j) (0 to 1) drops when the column is nearly a combination
// of the lower ones. K < 1, N <= K, NA < N or arrays too short: QUAL(1) = 0
// and P is left alone. A column of length 0 (constant X, or a column that
// is exactly dependent) stays 0 with QUAL 0.
void ORTHGS(std::span<const float> X, std::span<float> P, std::span<float> QUAL, std::int32_t K, std::int32_t N,
            std::int32_t NA);
// The same in double precision.
void ORTHGS(std::span<const double> X, std::span<double> P, std::span<double> QUAL, std::int32_t K, std::int32_t N,
            std::int32_t NA);

}  // namespace zolm
