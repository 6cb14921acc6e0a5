// SORT, RANK and ORD of the transformation language, in place on the list
// of argument values.
#pragma once

#include <cstdint>
#include <span>

namespace zolm {

// KIND 1 SORT: the values present in ascending order (equal values keep
// their order), then the missing-value threshold. KIND 2 RANK: each value
// present replaced by its mid-rank, missing values set to the threshold;
// X(N+1..2N), as far as X holds them, are left holding the threshold.
// KIND 3 ORD: X(1) = k, then the values; X(1) receives the k-th smallest
// value present, or the threshold. N <= 0 or another KIND does nothing.
void TRSORT(std::span<float> X, std::int32_t N, std::int32_t KIND);

// The same on 64-bit values; the ORD result is rounded to 32-bit precision.
void TRSORD(std::span<double> X, std::int32_t N, std::int32_t KIND);

}  // namespace zolm
