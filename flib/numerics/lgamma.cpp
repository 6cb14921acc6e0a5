// Logarithm of the gamma function: Stirling's series, with arguments up to 18
// first shifted above 18 so that four terms of the series suffice.
#include "flib/numerics/lgamma.h"

#include <cmath>

namespace zolm {

void DLGAM(double X, double& G, int& IER) {
    // The sentinels hold single-precision values, as everywhere in the library.
    IER = 0;
    if (X > 1.0E30) {
        IER = 1;
        G = static_cast<double>(1.0E35f);
        return;
    }
    if (!(X > 0.0)) {
        IER = -1;
        G = static_cast<double>(-1.0E35f);
        return;
    }
    double x = X;
    double z = 0.0;
    if (x <= 1.2E6) {
        if (x <= 18.0) {
            const int n = -static_cast<int>(std::trunc(x - 19.0));
            double product = 1.0;
            for (int i = 0; i < n; ++i) {
                product *= x;
                x += 1.0;
            }
            z = -std::log(product);
        }
        const double t = x * x;
        z += (1.0 - (1.0 - (1.0 - 0.75 / t) / (3.5 * t)) / (30.0 * t)) / (12.0 * x);
    }
    const double lx = std::log(x);
    G = x * (lx - 1.0) - 0.5 * lx + 0.91893853320467267 + z;
}

}  // namespace zolm
