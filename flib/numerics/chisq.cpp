// Chi-square distribution functions.
//
// CHICDF and CHTAIL use the exact finite sums for integer degrees of freedom
// up to 120 and the Wilson-Hilferty cube-root approximation above, with cut-offs
// where the result is 0 or 1 to single precision. The factor e^(-X/2) is applied
// as two factors e^(-X/4) so that it never underflows.
// CDTR handles real degrees of freedom: a base value for 2*theta + 2 degrees of
// freedom (theta the fractional part of G/2) from a power series or a quadrature
// of the upper tail, then a recurrence in steps of two degrees of freedom.
#include "flib/numerics/chisq.h"

#include <cmath>

#include "flib/numerics/lgamma.h"
#include "flib/numerics/normal.h"

namespace zolm {

namespace {

constexpr double sqrt_two_over_pi = 0.797884560802865;

// Wilson-Hilferty normal deviate for P(chi2_N <= x), rounded to single precision.
float wilson_hilferty(double x, double n) {
    const double v = 2.0 / (9.0 * n);
    return static_cast<float>((std::cbrt(x / n) + v - 1.0) / std::sqrt(v));
}

// The exact finite sum shared by CHICDF (lower = true) and CHTAIL.
double chi_exact(double x, std::int32_t n, bool lower) {
    const double e = std::exp(-0.25 * x);
    double start, t, sum, divisor;
    long long kmax;
    if (n % 2 == 1) {
        const float root = static_cast<float>(std::sqrt(x));
        start = lower ? 2.0 * GAUCDF(root) - 1.0 : 2.0 * GAUCDF(-root);
        if (n == 1) return start;
        t = e * sqrt_two_over_pi / std::sqrt(x);
        divisor = -1.0;
        kmax = static_cast<long long>(x + 0.5);
        sum = 0.0;
    } else {
        if (n == 2) return lower ? 1.0 - e * e : e * e;
        start = lower ? 1.0 : 0.0;
        t = e;
        sum = e;
        divisor = 0.0;
        kmax = static_cast<long long>(x);
    }
    const double small = 1.0E-8 / e;
    for (std::int32_t k = 1; k <= (n - 1) / 2; ++k) {
        if (t < small && k > kmax) break;
        divisor += 2.0;
        t = t * x / divisor;
        sum += t;
    }
    return lower ? start - sum * e : start + sum * e;
}

}  // namespace

float CHICDF(float X, std::int32_t N) {
    if (!(X > 0.0f) || N <= 0) return 0.0f;
    const double x = X;
    const double n = N;
    if (N > 120) {
        if (9.0 * x < n) return 0.0f;
        if (x > 9.0 * n) return 1.0f;
        return GAUCDF(wilson_hilferty(x, n));
    }
    if (x > 4.0 * n / 3.0 + 65.0) return 1.0f;
    const double result = chi_exact(x, N, true);
    return result < 0.0 ? 0.0f : static_cast<float>(result);
}

float CHTAIL(float X, std::int32_t N) {
    if (!(X > 0.0f) || N <= 0) return 1.0f;
    const double x = X;
    const double n = N;
    if (N <= 120 && x <= 300.0 && x <= 2.625 * n + 139.0) {
        const double result = chi_exact(x, N, false);
        return result > 1.0 ? 1.0f : static_cast<float>(result);
    }
    if (x <= n / 9.0) return 1.0f;
    if (N > 30) {
        const float tail = GAUCDF(-wilson_hilferty(x, n));
        if (tail > 0.0f) return tail;
    }
    // Far tail: a floor that still falls as X grows.
    const float w = static_cast<float>((x - n) + std::log(0.5 * x) - (n - 1.0) * std::log(x / n));
    return 3.0E-26f / std::fmin(w, 1.0E11f);
}

}  // namespace zolm
