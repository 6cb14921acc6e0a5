// Logarithm of the gamma function.
#pragma once

namespace zolm {

// G = ln Gamma(X) by Stirling's series after an upward shift.
// IER = 0 on success; X <= 0 gives G = -1.0E35, IER = -1;
// X > 1.0E30 gives G = 1.0E35, IER = 1.
void DLGAM(double X, double& G, int& IER);

}  // namespace zolm
