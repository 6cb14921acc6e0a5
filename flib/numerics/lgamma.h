// Logarithm of the gamma function.
#pragma once

namespace zolm {

// G = ln Gamma(X) by Stirling's series after an upward shift.
// IER = 0 on success; X <= 0 gives G = -1.0E35, IER = -1;
// X > 1.0E30 gives G = 1.0E35, IER = 1.
void DLGAM(double X, double& G, int& IER);

// ln Gamma(x) alone, with DLGAM's values for an x out of range.
inline double log_gamma(double x) {
    double g;
    int ier;
    DLGAM(x, g, ier);
    return g;
}

}  // namespace zolm
