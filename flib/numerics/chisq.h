// Chi-square distribution functions.
#pragma once

#include <cstdint>

namespace zolm {

// P(chi2_N <= X). X <= 0 or N <= 0 gives 0.
float CHICDF(float X, std::int32_t N);

// P(chi2_N > X), with a tiny positive floor far in the tail.
// X <= 0 or N <= 0 gives 1.
float CHTAIL(float X, std::int32_t N);

// Chi-square with real degrees of freedom G: P = P(chi2_G <= X) and D = the
// density at X (1.0E35 where infinite). IER = 0 on success; -1 for G < 0.5,
// G > 1.0E30 or X < 0 (P = D = -1.0E35); 1 when the series fails or the
// result leaves [0, 1] (P = 1.0E35).
void CDTR(float X, float G, float& P, float& D, std::int32_t& IER);

}  // namespace zolm
