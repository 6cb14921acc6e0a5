// Incomplete beta function.
#pragma once

#include <cstdint>

namespace zolm {

// P = I_X(A, B), the regularized incomplete beta function, and D = the
// beta(A, B) density at X (1.0E35 where infinite). IER = 0 on success;
// -2 for A or B outside [0.5, 1.0E5] or X outside [0, 1] (P = D = -1.0E35);
// 2 when the continued fraction fails or the result leaves [0, 1] (P = 1.0E35).
void BDTR(float X, float A, float B, float& P, float& D, std::int32_t& IER);

}  // namespace zolm
