// Peizer and Pratt's normal approximation to the incomplete beta function
// (equivalently the binomial and F distributions).
#include "flib/numerics/peizer_pratt.h"

#include <cmath>

namespace zolm {

namespace {

// g(u) = (1 - u^2 + 2 u ln u) / (1 - u)^2, times factor; near u = 1 its limit
// (1 - u)/3.
double pp_g(double u, double factor) {
    const double d = (1.0 - u) * (1.0 - u);
    if (d <= 5.0E-9) return factor * (1.0 - u) / 3.0;
    return factor * (1.0 - u * u + 2.0 * u * std::log(u)) / d;
}

}  // namespace

double peizer_pratt_deviate(double x, double y, double a, double b) {
    // In Peizer and Pratt's binomial terms: S = a - 1/2 successes and
    // F = b - 1/2 failures in n = a + b - 1 trials, success probability y.
    const double h2 = a - 0.5;
    const double h1 = b - 0.5;
    const double s = h1 + h2;
    // Their small-sample correction 0.02 * (q/(S + 1/2) - p/(F + 1/2) + (q - 1/2)/(n + 1)).
    const double d =
        h2 + 1.0 / 6.0 - (s + 1.0 / 3.0) * x + (y / (2.0 * a) - x / (2.0 * b) + (y - 0.5) / (2.0 * (a + b))) / 25.0;
    const double g1 = pp_g(h2 / (s * x), y);
    const double g2 = pp_g(h1 / (s * y), x);
    return d * std::sqrt((1.0 + g1 + g2) / ((s + 1.0 / 6.0) * x * y));
}

}  // namespace zolm
