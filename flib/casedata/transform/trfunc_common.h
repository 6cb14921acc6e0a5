// Helpers shared by the list functions of the transformation language: the
// missing-value threshold, the missing test and safe narrowing.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <type_traits>

#include "flib/runtime/base/missing.h"
#include "flib/runtime/base/pcunits.h"

namespace zolm::trfunc {

// The missing-value threshold M (PCMISS word 1).
inline float threshold() { return pcmiss().word[0]; }

// A value rounded to single precision; beyond the single range it becomes
// an infinity of its sign (never an undefined conversion).
inline float narrow(double v) {
    constexpr double top = std::numeric_limits<float>::max();
    if (v > top) return std::numeric_limits<float>::infinity();
    if (v < -top) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(v);
}

// A double result in the value type T (float results narrowed safely).
template <typename T>
T as(double v) {
    if constexpr (std::is_same_v<T, float>) return narrow(v);
    else return v;
}

// Missing: the magnitude reaches the threshold.
inline bool missing(float v, float m) { return is_missing(v, m); }
inline bool missing(double v, float m) { return is_missing(v, m); }

// The values actually handed over: at most N, at most what X holds.
template <typename T>
std::size_t count(std::span<T> X, std::int32_t N) {
    if (N <= 0) return 0;
    return std::min(static_cast<std::size_t>(N), X.size());
}

// Truncation toward zero when the result fits a 32-bit integer.
inline bool trunc_int(double v, std::int64_t& out) {
    if (!(std::fabs(v) < 2147483648.0)) return false;
    out = static_cast<std::int64_t>(v);
    return true;
}

}  // namespace zolm::trfunc
