// Recomputes a plot's displayed axis ranges, tick steps and tick labels
// from the data ranges stored with its axes.
#pragma once

#include <array>

#include "flib/runtime/base/pcstuff.h"

namespace zolm {

// Axis is the (15,2) table column by column, TICLAB the 16 X-axis labels
// then the 16 Y-axis labels; both are changed in place. Returns false when
// the first axis offset of either axis in GGSTATE is not positive (the
// caller reports "Program Bug in PLTSET: AXSIZ(1,*)=0"); the axes are
// computed all the same.
bool PLTSET(std::array<float, 30>& Axis, std::array<Text<8>, 32>& TICLAB);

}  // namespace zolm
