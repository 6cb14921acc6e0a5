// The package's one test of a missing value. M is the missing-value code
// (PCMISS word 1): a value whose magnitude reaches M is missing, which
// takes in M itself, the codes 2M and -2M that the case reader gives a
// value above its maximum or below its minimum, and anything beyond them.
// A value that is not a number is missing too.
#pragma once

#include <cmath>

#include "flib/runtime/base/pcunits.h"

namespace zolm {

// The code the start-up puts into PCMISS word 1.
inline constexpr float kStandardMissing = 0x1p108f;

inline bool is_missing(double v, double m) { return !(std::fabs(v) < m); }

// M as the run set it, or the standard code before a start-up set it.
inline float missing_code_in_use() {
    const float m = pcmiss().word[0];
    return m > 0 ? m : kStandardMissing;
}

}  // namespace zolm
