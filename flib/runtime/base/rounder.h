// Exact rounding of a positive double at a decimal place, half away from
// zero: while the scaled value stays below 2^52 the product and its exact
// error (fused multiply-add) decide; otherwise the decimal digits do.
#pragma once

#include <cmath>
#include <cstdint>

#include "flib/runtime/base/decimal.h"

namespace zolm::detail {

inline constexpr double kPow10[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                      1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Sign of a x s - k, exactly (s and k exact doubles, a x s normal).
inline int exact_cmp(double a, double s, double k) {
    const double y = a * s;
    if (y != k) return y < k ? -1 : 1;
    const double err = std::fma(a, s, -y);
    return err < 0 ? -1 : err > 0 ? 1 : 0;
}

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
    std::int32_t slow_round(std::int32_t p, char* out, std::int32_t cap);
    static std::int32_t digits_of(std::uint64_t r, char* out, std::int32_t cap) {
        char t[24];
        std::int32_t n = 0;
        while (r != 0) {
            t[n++] = static_cast<char>('0' + r % 10);
            r /= 10;
        }
        if (n > cap) return -1;
        for (std::int32_t k = 0; k < n; ++k) out[k] = t[n - 1 - k];
        return n;
    }

    double ax_;
    bool have_ = false;
    ExactDecimal dec_;
};

inline std::int32_t Rounder::E() {
    if (ax_ >= 1.0 && ax_ < 1e22) {
        std::int32_t e = 1;
        while (e <= 22 && ax_ >= kPow10[e]) ++e;
        return e;
    }
    if (ax_ < 1.0 && ax_ >= 1e-21) {
        // value < 10^-k while value x 10^k < 1.
        std::int32_t k = 0;
        while (k < 22 && exact_cmp(ax_, kPow10[k + 1], 1.0) < 0) ++k;
        return -k;
    }
    return decimal().E;
}

inline std::int32_t Rounder::round_at(std::int32_t p, char* out, std::int32_t cap) {
    if (p >= 0 && p <= 22 && ax_ >= 1e-200) {
        const double s = kPow10[p];
        const double y = ax_ * s;
        if (y < 4503599627370496.0) {  // 2^52
            // y + err is the exact product; y - floor(y) is exact here.
            const double err = std::fma(ax_, s, -y);
            const double q = std::floor(y);
            const double t = y - q;
            const auto r = static_cast<std::uint64_t>(q) + ((t - 0.5) + err >= 0.0 ? 1u : 0u);
            return digits_of(r, out, cap);
        }
    }
    return slow_round(p, out, cap);
}

inline bool Rounder::above_floor(std::int32_t D) {
    // value x 2 x 10^D against 2 x 10^(D-3) - 1 (or 10).
    const double k = D <= 3 ? 10.0 : 2.0 * kPow10[D - 3] - 1.0;
    if (ax_ >= 1e-200) return exact_cmp(ax_, 2.0 * kPow10[D], k) >= 0;
    return false;
}

}  // namespace zolm::detail
