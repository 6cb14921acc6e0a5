// Regularized incomplete beta function and beta density.
//
// Closed forms where A or B is 1; Peizer and Pratt's normal approximation
// where both exceed 1000; otherwise a continued fraction for I_x(a, b)
// evaluated backwards over a fixed 80 levels, on the side of the mean where it
// converges (the roles of A and B exchanged when x lies past the mean).
// Parameters up to 1 are raised by one first with
// I_x(a, b) = I_x(a + 1, b) + x^a (1 - x)^b / (a B(a, b)).
#include "flib/numerics/beta.h"
#include "flib/numerics/prob_clip.h"

#include <cmath>
#include <utility>

#include "flib/numerics/lgamma.h"
#include "flib/numerics/normal.h"
#include "flib/numerics/peizer_pratt.h"
#include "flib/numerics/saturate.h"

namespace zolm {

namespace {

constexpr float huge = 1.0E35f;

// Density at an end point: infinite for a parameter below 1, 1/B(A, B) for 1.
float end_density(double c, double lambda) {
    if (c < 1.0) return huge;
    if (c == 1.0) return -lambda <= -88.0 ? 0.0f : saturate_to_float(std::exp(-lambda));
    return 0.0f;
}

}  // namespace

void BDTR(float X, float A, float B, float& P, float& D, std::int32_t& IER) {
    if (!(A >= 0.5f && A <= 1.0E5f) || !(B >= 0.5f && B <= 1.0E5f) || !(X >= 0.0f && X <= 1.0f)) {
        IER = -2;
        D = -huge;
        P = -huge;
        return;
    }
    const double x = X;
    double a = A;
    double b = B;
    const double lambda = log_gamma(a) + log_gamma(b) - log_gamma(a + b);

    if (x == 0.0 || x == 1.0) {
        P = x == 0.0 ? 0.0f : 1.0f;
        D = end_density(x == 0.0 ? a : b, lambda);
        IER = 0;
        return;
    }

    double lx = std::log(x);
    double l1 = std::log1p(-x);
    double r = x / (1.0 - x);
    const double ld = (b - 1.0) * l1 + (a - 1.0) * lx - lambda;
    if (ld > 88.0) D = huge;
    else if (ld > -88.0) D = saturate_to_float(std::exp(ld));
    else D = 0.0f;

    double p;
    if (a == 1.0 && b == 1.0) {
        P = X;
        IER = 0;
        return;
    }
    if (a == 1.0) {
        const double t = b * l1;
        p = t < -88.0 ? 1.0 : (std::exp(t) + 1.0) * std::tanh(-0.5 * t);  // 1 - (1 - x)^b
    } else if (b == 1.0) {
        const double t = a * lx;
        p = t < -88.0 ? 0.0 : std::exp(t);
    } else if (a > 1000.0 && b > 1000.0) {
        // Both parameters large: the fixed-depth continued fraction no longer
        // converges, and the normal approximation is accurate to 1e-8.
        p = GAUCDF(static_cast<float>(-peizer_pratt_deviate(x, 1.0 - x, a, b)));
    } else {
        // The continued fraction converges below the mean; past it, work on
        // the mirror image (1 - x, b, a).
        const bool exchanged = x > (a + 1.0) / (a + b + 2.0);
        if (exchanged) {
            std::swap(lx, l1);
            std::swap(a, b);
            r = 1.0 / r;
        }

        double s = 0.0;
        if (a <= 1.0) {
            const double ex = b * l1 + a * lx + log_gamma(a + b) - log_gamma(b) - log_gamma(a + 1.0);
            if (ex >= -88.0) s = std::exp(ex);
            a += 1.0;
        }

        const double alpha = a - 1.0;
        const double mu = a + b - 1.0;
        auto f_coef = [&](double k) {
            return (b - k) * (alpha + k) / ((2.0 * k + alpha) * (2.0 * k + alpha - 1.0)) * r;
        };
        double cf = f_coef(80.0);
        for (int k = 79; k >= 1; --k) {
            const double dk = k;
            const double e = (mu + dk) * dk / ((2.0 * dk + alpha) * (2.0 * dk + a)) * r;
            cf = f_coef(dk) / (1.0 + e / (1.0 - cf));
        }
        if (!(cf < 1.0)) {
            IER = 2;
            P = huge;
            return;
        }
        cf = 1.0 / (1.0 - cf);

        const double u = log_gamma(a + b) - log_gamma(b) - log_gamma(a + 1.0) + a * lx + (b - 1.0) * l1 + std::log(cf);
        p = u < -88.0 ? s : std::exp(u) + s;
        if (exchanged) p = 1.0 - p;
    }

    ClipProbability(p, 1.0E-6, 0.00000095, 2, huge, IER);
    P = static_cast<float>(p);
}

}  // namespace zolm
