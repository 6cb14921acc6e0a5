// The layer's stroke table of plot symbols (codes 1 to 31) and bitmap
// characters (33 to 126). Entry 10 x a + u is the grid point (a, u), drawn
// at ((a - 3) x SX, (u - 5) x SY) device units from the pen; a negative
// entry is reached with the pen up.
#pragma once

#include <span>

namespace zolm {

// The strokes of a code (0..127); empty for a code that draws nothing.
std::span<const int> gg_strokes(int code);

}  // namespace zolm
