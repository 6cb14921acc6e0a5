// The missing-value code that the per-run set-up stores as the first word of
// PCMISS (2 to the power 108). The accumulators and regression steps take the
// threshold as an argument defaulting to it; a caller holding the run's
// PCMISS passes its first word.
#pragma once

namespace zolm {

inline constexpr float LIN_MISSING_DEFAULT = 0x1p108f;

}  // namespace zolm
