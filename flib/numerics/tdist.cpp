// Student t distribution function and its inverse, in single precision.
//
// TCDF sums the classical finite series in theta = arctan(|T|/sqrt(N)) below
// 1000 degrees of freedom and uses a normal approximation from there on.
// TCDFI follows G. W. Hill's Student t quantile algorithm (CACM 396) as
// published, on the one-tailed probability.
#include "flib/numerics/tdist.h"

#include <cmath>

#include "flib/numerics/normal.h"

namespace zolm {

float TCDF(float T, std::int32_t N) {
    const bool negative = std::signbit(T);
    const float at = std::fabs(T);
    if (N <= 0 || (N > 3 && at > 53.0f)) return negative ? 0.0f : 1.0f;
    if (at < 1.0E-7f) return 0.5f;
    const float n = static_cast<float>(N);
    if (N >= 1000) {
        const float z = T * (1.0f - 1.0f / (4.0f * n)) / std::sqrt(1.0f + T * T / (2.0f * n));
        return GAUCDF(z);
    }

    constexpr float two_over_pi = 0.636619747f;
    // The angle and its sine and cosine are taken to double precision and
    // rounded once; the series itself runs in single precision.
    const double dtheta = std::atan(static_cast<double>(at) / std::sqrt(static_cast<double>(N)));
    const float theta = static_cast<float>(dtheta);
    float a;
    if (N == 1) {
        a = two_over_pi * theta;
    } else {
        const float s = static_cast<float>(std::sin(dtheta));
        const double dc = std::cos(dtheta);
        const float c = static_cast<float>(dc);
        const float c2 = static_cast<float>(dc * dc);
        // Terms u_k = u_{k-1} * j * c^2 / (j + 1), j running over every second
        // integer below N - 2: from 2 for odd N, from 1 for even N.
        float term = s;
        float sum = s;
        if (N > 3) {
            const float small = 1.0E-7f / static_cast<float>(N - 3);
            for (std::int32_t j = (N % 2 == 1) ? 2 : 1; j <= N - 3; j += 2) {
                if (term < small) break;
                const float fj = static_cast<float>(j);
                term = term * fj * c2 / (fj + 1.0f);
                sum += term;
            }
        }
        a = (N % 2 == 1) ? two_over_pi * (theta + c * sum) : sum;
    }
    return negative ? 0.5f - 0.5f * a : 0.5f + 0.5f * a;
}

float TCDFI(float P, std::int32_t N) {
    constexpr float half_pi = 1.57079637f;
    if (N <= 0 || P == 0.5f) return 0.0f;
    float t;
    if (!(P > 0.0f && P < 1.0f)) {
        t = 1.0E20f;
    } else {
        const float p = P > 0.5f ? 1.0f - P : P;
        const float q = 2.0f * p;
        if (N == 1) {
            t = std::cos(q * half_pi) / std::sin(q * half_pi);
        } else if (N == 2) {
            t = (1.0f - q) * std::sqrt(2.0f / (q * (2.0f - q)));
        } else {
            const float n = static_cast<float>(N);
            const float a = 1.0f / (n - 0.5f);
            const float b = 48.0f / (a * a);
            float c = ((20700.0f * a / b - 98.0f) * a - 16.0f) * a + 96.36f;
            const float d = ((94.5f / (b + c) - 3.0f) / b + 1.0f) * std::sqrt(a * half_pi) * n;
            float x = d * q;
            float y = std::pow(x, 2.0f / n);
            if (y > a + 0.05f) {
                // Asymptotic inverse expansion about the normal deviate.
                x = GCDFI(p);
                y = x * x;
                if (N < 5) c += 0.3f * (n - 4.5f) * (x + 0.6f);
                c = (((0.05f * d * x - 5.0f) * x - 7.0f) * x - 2.0f) * x + b + c;
                y = (((((0.4f * y + 6.3f) * y + 36.0f) * y + 94.5f) / c - y - 3.0f) / b + 1.0f) * x;
                y = a * y * y;
                y = (std::exp(y) + 1.0f) * std::tanh(0.5f * y);  // e^y - 1 without cancellation
            } else {
                y = ((1.0f / (3.0f * (n + 2.0f) * ((n + 6.0f) / (n * y) - 0.089f * d - 0.822f)) + 0.5f / (n + 4.0f)) *
                         y -
                     1.0f) *
                        (n + 1.0f) / (n + 2.0f) +
                    1.0f / y;
            }
            t = std::sqrt(n * y);
        }
    }
    return P < 0.5f ? -t : t;
}

}  // namespace zolm
