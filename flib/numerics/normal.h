// Normal distribution function and its inverse.
#pragma once

namespace zolm {

// P(Z <= X) for the standard normal Z (Hill's tail area, single precision).
// Exactly 1.0 above 5.1 and 0.0 below -12.5.
float GAUCDF(float X);

// The x with P(Z <= x) = P (Odeh and Evans' rational approximation).
// P <= 0 gives -1.0E20, P >= 1 gives +1.0E20.
float GCDFI(float P);

}  // namespace zolm
