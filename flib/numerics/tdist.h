// Student t distribution function and its inverse.
#pragma once

#include <cstdint>

namespace zolm {

// P(t_N <= T). N <= 0 gives 1.0 or 0.0 by the sign bit of T.
float TCDF(float T, std::int32_t N);

// The t with P(t_N <= t) = P. N <= 0 gives 0; P <= 0 gives -1.0E20 and
// P >= 1 gives +1.0E20.
float TCDFI(float P, std::int32_t N);

}  // namespace zolm
