// Exact rounding of a positive double at a decimal place, half away from
// zero: while the scaled value stays below 2^52 the product and its exact
// error (fused multiply-add) decide; otherwise the decimal digits do.
#pragma once

#include <cstdint>

#include "flib/runtime/decimal.h"

namespace zolm::detail {

inline constexpr double kPow10[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                      1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Sign of a x s - k, exactly (s and k exact doubles, a x s normal).
int exact_cmp(double a, double s, double k);

class Rounder {
public:
    explicit Rounder(double ax) : ax_(ax) {}

    // Count of digits before the point: least E with value < 10^E.
    std::int32_t E();
    // Digits of round(value x 10^p) without leading zeros (none for 0);
    // their count, or -1 when more than cap are needed.
    std::int32_t round_at(std::int32_t p, char* out, std::int32_t cap);
    // Whether the value reaches the free form's fixed-notation floor for D
    // characters: (10^(D-3) - 0.5) / 10^D, or 5 x 10^-D for D <= 3.
    bool above_floor(std::int32_t D);

private:
    ExactDecimal& decimal();

    double ax_;
    bool have_ = false;
    ExactDecimal dec_;
};

}  // namespace zolm::detail
