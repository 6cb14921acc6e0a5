// Upper tail of the F distribution for integer degrees of freedom.
//
// Five methods by the degrees of freedom and the size of the tail: the leading
// term of the tail's expansion far out; with the smaller df m and the larger M,
// the Peizer-Pratt normal approximation for m > 60; for m <= 60 and M >= 120,
// saturation cut-offs and the chi-square limit m*F ~ chi2_m when M > 500 m; else
// the exact finite series. A result below the method's floor is replaced by the
// far-tail term, which never reaches 0.
#include <algorithm>
#include <array>
#include <cmath>

#include "flib/numerics/chisq.h"
#include "flib/numerics/fdist.h"
#include "flib/numerics/lgamma.h"
#include "flib/numerics/normal.h"
#include "flib/numerics/peizer_pratt.h"

namespace zolm {

namespace {

constexpr double tail_floor = 8.76E-27;
constexpr double pi = 3.1415926535897931;

// Leading term of the upper tail I_x1(N2/2, N1/2), x1 = N2/(N2 + N1 F) and
// x2 = 1 - x1, with a positive floor when it underflows.
float far_tail(double x1, double x2, std::int32_t N1, std::int32_t N2) {
    const double ha = 0.5 * N1;
    const double hb = 0.5 * N2;
    const float w = static_cast<float>(log_gamma(ha + hb) - log_gamma(hb) - log_gamma(ha) + hb * std::log(x1) +
                                       (ha - 1.0) * std::log(x2) - std::log(hb));
    if (w >= -60.0f) return std::exp(w);
    return static_cast<float>(tail_floor / std::min(-59.0 - static_cast<double>(w), 5.0E10));
}

// For m <= 60 and M >= 120: true, with the lower tail of F_{m,M} at f, when that
// is 1 or 0 to single precision.
bool saturated_lower(double f, std::int32_t m, double& lower) {
    static constexpr std::array<double, 4> low = {4.0E-17, 3.0E-9, 2.0E-6, 4.0E-5};
    const double L = static_cast<float>(std::log(static_cast<double>(m) + 2.0));
    if (f > 144.0 / (m * L) + 3.2) {
        lower = 1.0;
        return true;
    }
    if (m <= 4 ? f < low[static_cast<std::size_t>(m - 1)] : f < (L - 1.9) * m / 500.0) {
        lower = 0.0;
        return true;
    }
    return false;
}

}  // namespace

float FTAIL(float F, std::int32_t N1, std::int32_t N2) {
    if (!(F > 0.0f)) return 1.0f;
    const std::int32_t m = std::min(N1, N2);
    const std::int32_t M = std::max(N1, N2);
    if (m <= 0) return -1.0f;

    double a = N1;
    double b = N2;
    double f = F;
    const double r = b / a;
    if (f <= tail_floor / r) return 1.0f;
    if (f >= r / tail_floor) return far_tail(tail_floor, 1.0, N1, N2);
    double x1 = r / (r + f);
    double x2 = f / (r + f);

    // Far out in the tail the leading term is accurate.
    if (N1 == 2) return far_tail(x1, x2, N1, N2);
    {
        const double c = std::abs(static_cast<double>(N1) - 2.0);
        const double t1 = (a + b) * x1 / (b + 4.0);
        const double t2 = (a + b) * x2 / c;
        if (2.0 * x1 * c / (b + 2.0) <= x2 && (a - 3.0) * std::log(t2) + (b + 2.0) * std::log(t1) <= -38.2)
            return far_tail(x1, x2, N1, N2);
    }

    // From here a holds the smaller df: F_{m,M} with x2 its beta variable.
    double floor_value = tail_floor;
    const bool straight = N1 <= N2;
    if (!straight) {
        std::swap(x1, x2);
        f = 1.0 / f;
        a = N2;
        b = N1;
    }

    double result;
    if (m > 60) {
        // Peizer and Pratt: the upper tail of F_{a,b} is I_x1(b/2, a/2).
        double z = peizer_pratt_deviate(x1, x2, 0.5 * b, 0.5 * a);
        if (straight) z = -z;
        result = GAUCDF(static_cast<float>(z));
    } else if (double lower; M >= 120 && saturated_lower(f, m, lower)) {
        result = straight ? 1.0 - lower : lower;
    } else if (M >= 120 && M > 500.0 * m) {
        const float tail = CHTAIL(static_cast<float>(m * f), m);
        result = straight ? tail : 1.0 - tail;
    } else {
        // Exact series: S is the lower tail I_x2(m/2, M/2), with powers of x2
        // split off (exponent e) while S > 1.
        const std::int32_t h1 = m / 2;
        const std::int32_t h2 = M / 2;
        const bool m_odd = m % 2 == 1;
        double s = 0.0;
        double e = h1;
        if (h2 >= 1) {
            double t = m_odd ? std::sqrt(x2) : 1.0;
            double den = M % 2 == 0 ? 2.0 : 3.0;
            double num = m - 2.0 + den;
            for (std::int32_t k = 0; k < h2; ++k) {
                s += t;
                if (t < 5.0E-9 * s) break;
                t = t * num / den * x1;
                num += 2.0;
                if (s > 1.0) {
                    e -= 1.0;
                    t *= x2;
                    s *= x2;
                }
                den += 2.0;
            }
            if (e != 0.0) s = e * std::log(x2) + std::log(s) <= -60.0 ? 0.0 : std::pow(x2, e) * s;
        }
        if (M % 2 == 0) {
            if (straight) floor_value = 5.0E-8;
            result = straight ? 1.0 - s : s;
        } else {
            floor_value = 5.0E-8;
            double t = 1.0;
            double num = (m % 2) - 1.0;
            double den = num + 1.0;
            double tsum = 0.0;
            for (std::int32_t k = 0; k < h1; ++k) {
                num += 2.0;
                den += 2.0;
                tsum += t;
                if (t < 5.0E-9) t = 0.0;
                const double q = num / den;
                t = t * q * x2;
                s *= q;
            }
            const double u = std::sqrt(x1);
            const double v = std::sqrt(x2);
            if (m_odd) {
                result = straight ? 2.0 / pi * (std::atan(u / v) - u * (den * s - v * tsum))
                                  : 2.0 / pi * (std::atan(v / u) + u * (den * s - v * tsum));
            } else if (straight) {
                result = -u * (den * s - tsum);
                floor_value *= u;
            } else {
                result = 1.0 + u * (den * s - tsum);
            }
        }
    }

    if (result < floor_value) {
        if (!straight) std::swap(x1, x2);
        return far_tail(x1, x2, N1, N2);
    }
    return static_cast<float>(result);
}

}  // namespace zolm
