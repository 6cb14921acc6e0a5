// Peizer and Pratt's normal approximation to the incomplete beta function.
#pragma once

namespace zolm {

// The normal deviate z with I_x(a, b) ~ P(Z <= -z), given x and y = 1 - x
// (passed apart so that neither loses digits). Accurate to about 1e-6 once a
// and b both exceed 30.
double peizer_pratt_deviate(double x, double y, double a, double b);

}  // namespace zolm
