// Normal distribution function and its inverse.
//
// GAUCDF follows Hill's normal tail area algorithm (AS 66) with its published
// constants, computed in single precision, with the package's own cut-offs:
// the upper tail is taken as 0 beyond 5.1, and the lower tail is 0 below -12.5.
// GCDFI follows Odeh and Evans' rational approximation (AS 70) in double
// precision.
#include "flib/numerics/normal.h"

#include <cmath>

namespace zolm {

float GAUCDF(float X) {
    constexpr float p = 0.398942280444f, q = 0.39990348504f, r = 0.398942280385f;
    constexpr float a1 = 5.75885480458f, a2 = 2.62433121679f, a3 = 5.92885724438f;
    constexpr float b1 = -29.8213557807f, b2 = 48.6959930692f;
    constexpr float c1 = -3.8052E-8f, c2 = 3.98064794E-4f, c3 = -0.151679116635f;
    constexpr float c4 = 4.8385912808f, c5 = 0.742380924027f, c6 = 3.99019417011f;
    constexpr float d1 = 1.00000615302f, d2 = 1.98615381364f, d3 = 5.29330324926f;
    constexpr float d4 = -15.1508972451f, d5 = 30.789933034f;

    const float z = std::fabs(X);
    if (z > 5.1f) {
        if (X >= 0.0f) return 1.0f;
        if (z > 12.5f) return 0.0f;
    }
    const float y = 0.5f * z * z;
    float tail;
    if (z <= 1.28f) {
        tail = 0.5f - z * (p - q * y / (y + a1 + b1 / (y + a2 + b2 / (y + a3))));
    } else {
        tail =
            r * std::exp(-y) / (z + c1 + d1 / (z + c2 + d2 / (z + c3 + d3 / (z + c4 + d4 / (z + c5 + d5 / (z + c6))))));
    }
    return X < 0.0f ? tail : 1.0f - tail;
}

float GCDFI(float P) {
    constexpr double p0 = -0.322232431088, p1 = -1.0, p2 = -0.342242088547;
    constexpr double p3 = -0.204231210245E-1, p4 = -0.453642210148E-4;
    constexpr double q0 = 0.993484626060E-1, q1 = 0.588581570495, q2 = 0.531103462366;
    constexpr double q3 = 0.103537752850, q4 = 0.38560700634E-2;

    double p = P;
    if (p > 0.5) p = 1.0 - p;
    double x = 1.0E20;
    if (p > 0.0) {
        x = 0.0;
        if (p != 0.5) {
            const double y = std::sqrt(-2.0 * std::log(p));
            x = y + ((((y * p4 + p3) * y + p2) * y + p1) * y + p0) / ((((y * q4 + q3) * y + q2) * y + q1) * y + q0);
        }
    }
    // A NaN probability falls through with the upper sentinel.
    if (P < 0.5f) x = -x;
    return static_cast<float>(x);
}

}  // namespace zolm
