// F distribution function for integer degrees of freedom by the exact finite
// series, and for real degrees of freedom through the incomplete beta function.
#include "flib/numerics/fdist.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "flib/numerics/beta.h"

namespace zolm {

float FCDF(float F, std::int32_t N1, std::int32_t N2) {
    // The negated test also sends a NaN F to 0, before any table lookup.
    if (!(F > 0.0f)) return 0.0f;
    const std::int32_t m = std::min(N1, N2);
    if (m <= 0) return -1.0f;

    // Saturation: beyond these F the distribution function is 1 to single
    // precision.
    static constexpr std::array<float, 14> t1 = {2.0E8f, 56.0f, 6.9f,   3.0f,   1.91f, 1.48f,  1.27f,
                                                 1.16f,  1.09f, 1.055f, 1.033f, 1.02f, 1.012f, 1.008f};
    static constexpr std::array<float, 4> t2 = {19.4f, 11.44f, 9.78f, 9.85f};
    // L = ln(m + 2) picks the row of t1. For example, m = 1 gives L ≈ 1.10 and cutoff 2.0E8, and m
    // = 10 gives L ≈ 2.48 and cutoff 56; since m ≥ 1 makes L > 1, i lies in 1..14.
    const float L = static_cast<float>(std::log(static_cast<double>(m) + 2.0));
    const int i = static_cast<int>(std::min(L, 14.5f));
    if (F >= t1[static_cast<std::size_t>(i - 1)]) return 1.0f;
    const int j = std::min(i, 4);
    // A second cutoff on F*L applies only when N2 is large and N1 does not exceed it, with j
    // capping the row at 4.
    if (N2 >= 120 && N1 <= N2 && F * L > t2[static_cast<std::size_t>(j - 1)]) return 1.0f;

    const double f = F;
    const double n1 = N1;
    const double n2 = N2;
    // x and y sum to 1; x is the beta variable of F.
    const double x = n1 * f / (n1 * f + n2);
    const double y = n2 / (n1 * f + n2);
    const std::int32_t h1 = N1 / 2;
    const std::int32_t h2 = N2 / 2;
    const bool n2_even = N2 % 2 == 0;
    double s = 0.0;

    // Runs when N2 ≥ 2; an even N2 returns from this block, and an odd N2 carries s on to the
    // second series.
    if (h2 >= 1) {
        // x^(N1/2) * sum over k < h2 of binomial-type terms in y, rescaled so
        // that the running sum neither overflows nor underflows.
        double t = 1.0;
        double lsum = 0.0;
        double den = n2_even ? 2.0 : 3.0;
        double num = den - 2.0 + n1;
        for (std::int32_t k = 0; k < h2; ++k) {
            s += t;
            // Stops once a term no longer changes the double-precision sum.
            if (t < 1.0E-16 * s) break;
            t = t * num / den * y;
            num += 2.0;
            // Moves the sum's logarithm into lsum and divides t by the old sum, so that s and t
            // keep their ratio without overflowing.
            if (t >= 1.0E16) {
                lsum += std::log(s);
                t /= s;
                s = 1.0;
            }
            den += 2.0;
        }
        const double w = std::log(s) + lsum + 0.5 * n1 * std::log(x);
        // Values below e^-40 are set to 0 rather than passed to exp.
        s = w > -40.0 ? std::exp(w) : 0.0;
        if (n2_even) return static_cast<float>(s);
    }

    // Odd N2.
    const bool n1_odd = N1 % 2 == 1;
    // With N2 = 1, h2 is 0 and s is still 0 here.
    double t = 1.0;
    double tsum = 0.0;
    double num = n1_odd ? 2.0 : 1.0;
    double den = num + 1.0;
    for (std::int32_t k = 0; k < h1; ++k) {
        tsum += t;
        // A term below 1e-16 is zeroed, so later multiplications keep it 0.
        if (t < 1.0E-16) t = 0.0;
        t = t * num / den * x;
        s = s * num / den;
        num += 2.0;
        den += 2.0;
    }
    const double sx = std::sqrt(x);
    const double sy = std::sqrt(y);
    double result;
    if (n1_odd) {
        const double pi = 4.0 * std::atan(1.0);
        result = 2.0 / pi * (std::atan(sx / sy) + sy * ((den - 2.0) * s - sx * tsum));
    } else {
        result = 1.0 + sy * ((den - 2.0) * s - tsum);
    }
    return static_cast<float>(result);
}

float FCDFR(float F, float DF1, float DF2, const ProbNote& note) {
    auto cannot = [&]() {
        if (note) note(FCDFR_NOTE);
        return -1.0f;
    };
    // NaN arguments fail these tests too and take the note path.
    if (!(F >= 0.0f) || !(DF1 > 0.0f) || !(DF2 > 0.0f)) return cannot();
    // Returning here keeps F = 0 out of the division below.
    if (F == 0.0f) return 0.0f;
    // DF1 / (DF1 + DF2/F) equals DF1*F / (DF1*F + DF2), the beta variable of F, and BDTR receives
    // half of each df.
    const float x = DF1 / (DF1 + DF2 / F);
    float p, d;
    std::int32_t ier;
    BDTR(x, 0.5f * DF1, 0.5f * DF2, p, d, ier);
    if (ier != 0) return cannot();
    return p;
}

}  // namespace zolm
