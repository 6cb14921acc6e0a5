// The range check the probability routines apply to a computed probability:
// rounding just outside [0, 1] is clipped, more (or NaN) is an error.
#pragma once

#include <cmath>
#include <cstdint>

namespace zolm {

// Clips p into [0, 1] when it lies within LOW below 0 or HIGH above 1, else
// sets IER = CODE and p = BAD. Sets IER = 0 otherwise.
inline void ClipProbability(double& p, double low, double high, std::int32_t code, double bad, std::int32_t& IER) {
    IER = 0;
    if (std::isnan(p) || p < -low || p > 1.0 + high) {
        IER = code;
        p = bad;
    } else if (p < 0.0) {
        p = 0.0;
    } else if (p > 1.0) {
        p = 1.0;
    }
}

}  // namespace zolm
