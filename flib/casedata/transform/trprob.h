// Probability functions of the transformation language and their inverses.
#pragma once

#include <cstdint>
#include <span>

namespace zolm {

// KIND 1 GCDF(x), 2 TCDF(t, df), 3 CCDF(x, df), 4 FCDF(f, df1, df2),
// 5 GCDI(p), 6 TCDI(p, df), 7 CCDI(p, df), 8 FCDI(p, df1, df2) of the N
// arguments X(1..N). Degrees of freedom must lie in [0.5, 1.0E9] and are
// rounded to whole numbers; an inverse needs -1.0E-4 <= p < 1 (a negative p
// counts as 0). A wrong count, range or KIND gives the missing-value
// threshold; the sentinels of the probability routines pass through.
float TRPROB(std::span<const float> X, std::int32_t N, std::int32_t KIND);

}  // namespace zolm
