/*
 * Rounder answers digit-count, rounding and floor questions about a positive double. It uses
 * double products with fma residuals where these are exact, and falls back to ExactDecimal digits
 * otherwise. decimal() computes those digits on first use and caches them through have_.
 */
#include "flib/runtime/rounder.h"

#include <cmath>

namespace zolm::detail {

namespace {

constexpr double kTwo52 = 4503599627370496.0;

// Writes the digits most significant first. A zero r gives no digits, and more than cap digits
// returns -1; 24 bytes cover a 64-bit value.
std::int32_t digits_of(std::uint64_t r, char* out, std::int32_t cap) {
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

}  // namespace

int exact_cmp(double a, double s, double k) {
    const double y = a * s;
    // When the rounded product already differs from k, it decides; on a tie the fma residual is
    // the exact sign.
    if (y != k) return y < k ? -1 : 1;
    const double err = std::fma(a, s, -y);
    return err < 0 ? -1 : err > 0 ? 1 : 0;
}

std::int32_t Rounder::E() {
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

std::int32_t Rounder::round_at(std::int32_t p, char* out, std::int32_t cap) {
    if (p >= 0 && p <= 22 && ax_ >= 1e-200) {
        const double s = kPow10[p];
        const double y = ax_ * s;
        // Below 2^52 the floor and fraction are exact, so rounding up when fraction + err >= 0.5
        // rounds half away from zero. Example: 2.5 at p = 0 gives q = 2, t = 0.5, err = 0, result
        // 3.
        if (y < kTwo52) {
            // y + err is the exact product; y - floor(y) is exact here.
            const double err = std::fma(ax_, s, -y);
            const double q = std::floor(y);
            const double t = y - q;
            const auto r = static_cast<std::uint64_t>(q) + ((t - 0.5) + err >= 0.0 ? 1u : 0u);
            return digits_of(r, out, cap);
        }
    }
    return detail::round_at(decimal(), p, out, cap);
}

bool Rounder::above_floor(std::int32_t D) {
    // value x 2 x 10^D against 2 x 10^(D-3) - 1 (or 10).
    const double k = D <= 3 ? 10.0 : 2.0 * kPow10[D - 3] - 1.0;
    if (ax_ >= 1e-200) return exact_cmp(ax_, 2.0 * kPow10[D], k) >= 0;
    return false;
}

ExactDecimal& Rounder::decimal() {
    if (!have_) {
        decimal_digits(ax_, dec_);
        have_ = true;
    }
    return dec_;
}

}  // namespace zolm::detail
