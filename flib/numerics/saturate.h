// A double result stored in a single-precision slot.
#pragma once

#include <limits>

namespace zolm {

// v as a float, saturating to an infinity of v's sign instead of
// overflowing (a double beyond the float range has no float value: the
// plain conversion is undefined). NaN stays NaN.
inline float saturate_to_float(double v) {
    constexpr double fmax = std::numeric_limits<float>::max();
    if (v > fmax) return std::numeric_limits<float>::infinity();
    if (v < -fmax) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(v);
}

}  // namespace zolm
