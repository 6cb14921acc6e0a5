// F distribution functions.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace zolm {

// P(F_{N1,N2} <= F) by the exact finite series. F <= 0 gives 0;
// min(N1, N2) <= 0 gives -1.0.
float FCDF(float F, std::int32_t N1, std::int32_t N2);

// P(F_{N1,N2} > F), with a tiny positive floor far in the tail.
// F <= 0 gives 1.0; min(N1, N2) <= 0 gives -1.0.
float FTAIL(float F, std::int32_t N1, std::int32_t N2);

// The note FCDFR gives when it cannot compute (a note: level -1, keeping
// three lines together on the page).
inline constexpr std::string_view FCDFR_NOTE =
    "/ UNABLE TO COMPUTE PROBABILITY.  F, DF1, OR DF2 MAY BE OUT OF RANGE.//";

// Receives FCDFR's note; the program host passes one that reserves the lines
// (LINUP(0, 3)) and prints the text through GETSEM at level -1.
using ProbNote = std::function<void(std::string_view)>;

// P(F_{DF1,DF2} <= F) for real degrees of freedom, through BDTR, in single
// precision. F < 0, DF1 <= 0, DF2 <= 0 or a failure of BDTR hands
// FCDFR_NOTE to `note` (when given) and gives -1.0.
float FCDFR(float F, float DF1, float DF2, const ProbNote& note = {});

}  // namespace zolm
