// Chi-square distribution function and density for real degrees of freedom.
//
// With g2 = G/2 = k + theta (k whole, 0 <= theta < 1), a base value for
// 2*theta + 2 degrees of freedom comes from a closed form (theta = 0), the
// power series of the incomplete gamma function (X <= 10), or a trapezoid
// quadrature of the upper tail in 1/t with end corrections (X > 10); the
// recurrence P(2a + 2) = P(2a) - h^a e^-h / Gamma(a + 1) then steps to G.
// Above 120 degrees of freedom the Wilson-Hilferty approximation is used.
#include <cmath>
#include "flib/numerics/prob_clip.h"

#include "flib/numerics/chisq.h"
#include "flib/numerics/lgamma.h"
#include "flib/numerics/normal.h"
#include "flib/numerics/saturate.h"

namespace zolm {

namespace {

constexpr float huge = 1.0E35f;

}  // namespace

void CDTR(float X, float G, float& P, float& D, std::int32_t& IER) {
    if (!(G >= 0.5f) || G > 1.0E30f || !(X >= 0.0f)) {
        IER = -1;
        D = -huge;
        P = -huge;
        return;
    }
    const double x = X;
    const double g = G;
    const double h = 0.5 * x;
    const double g2 = 0.5 * g;

    D = 0.0f;
    if (x == 0.0 || std::log(x) + 88.0 < 1.5) {
        P = 0.0f;
        IER = 0;
        D = g == 2.0 ? 0.5f : (g < 2.0 ? huge : 0.0f);
        return;
    }

    const double ld = g2 * std::log(h) - h - std::log(x) - log_gamma(g2);
    if (ld > 88.0) D = huge;
    else if (ld >= -88.0) D = saturate_to_float(std::exp(ld));

    double p;
    if (g > 120.0) {
        if (x <= 1.0) {
            p = 0.0;
        } else {
            const double a = 2.0 / (9.0 * g);
            p = GAUCDF(saturate_to_float((std::cbrt(x / g) - 1.0 + a) / std::sqrt(a)));
        }
    } else {
        if (x > 225.0) {
            P = 1.0f;
            IER = 0;
            return;
        }
        const double kf = std::trunc(g2);
        const long k = static_cast<long>(kf);
        double theta = g2 - kf;
        if (theta < 5.0E-9) theta = 0.0;
        const double gam = theta == 0.0 ? 0.0 : log_gamma(theta + 1.0);

        // Base value for 2*theta + 2 degrees of freedom.
        double base;
        if (theta == 0.0) {
            base = h > 88.0 ? 1.0 : (1.0 + std::exp(-h)) * std::tanh(0.25 * x);
        } else if (x <= 10.0) {
            if (h < 5.0E-9) {
                base = 0.0;
            } else {
                // s = h/(theta+1) - h^2/(theta+2) + h^3/(2!(theta+3)) - ...
                double s = h / (theta + 1.0) - h * h / (theta + 2.0);
                double c = h * h * h / 2.0;
                double sign = 1.0;
                bool settled = false;
                for (int n = 3; n <= 30; ++n) {
                    const double term = c / (n + theta);
                    s += sign * term;
                    if (term < 5.0E-9 * std::fabs(s)) {
                        settled = true;
                        break;
                    }
                    c = c * h / n;
                    sign = -sign;
                }
                if (!settled) {
                    IER = 1;
                    P = huge;
                    return;
                }
                base = std::exp(theta * std::log(h) - gam) * s;
            }
        } else if (std::trunc(h) > 25.0) {
            base = 1.0;
        } else {
            const int i0 = static_cast<int>(h);
            double sum = 0.0;
            for (int i = i0; i <= 25; ++i) {
                const double t = 13.0 * x / i;
                sum += std::exp((theta + 1.0) * std::log(t) - t - gam) / i;
            }
            constexpr double ln52 = 3.9512437185814271;
            base =
                1.0 - sum - (1.01282051 + (theta - h) / 156.0) * std::exp((theta + 1.0) * std::log(h) - h - gam - ln52);
        }

        // Recurrence from 2*theta + 2 to G degrees of freedom.
        if (k == 1) {
            p = base;
        } else if (k == 0) {
            const double ex = theta * std::log(h) - h - gam;
            p = ex < -88.0 ? base : base + std::exp(ex);
        } else {
            double sum = 0.0;
            if (h >= 5.0E-9) {
                double u = std::exp(theta * std::log(h) - gam - 0.5 * h);
                for (long j = 2; j <= k; ++j) {
                    if (u > 1.0E35) {
                        IER = 1;
                        P = huge;
                        return;
                    }
                    u = u * h / (theta + static_cast<double>(j) - 1.0);
                    if (u < 5.0E-9 * sum) break;
                    sum += u;
                }
            }
            p = base - sum / std::exp(0.5 * h);
        }
    }

    ClipProbability(p, 1.0E-5, 0.00001, 1, huge, IER);
    P = static_cast<float>(p);
}

}  // namespace zolm
