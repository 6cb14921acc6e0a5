// Transformation error messages: RDTERR lists the texts of a TRANSFORM
// compiler error found in the news file and shows the statement in error
// with a marker under the place where compilation stopped.
#pragma once

#include <cstdint>
#include <string>

namespace zolm {

// The texts are read from the news file named in PCNEWS (flib/runtime/base/pcstuff.h),
// on their own unit.
inline constexpr std::int32_t kTransformNewsUnit = 99;

// Reports compiler error `error` (0: nothing) of block `block`; stmt is where
// the statement begins and errpos the text position of the error (adjusted).
void RDTERR(std::int32_t error, std::int32_t& stmt, std::int32_t& errpos, std::int32_t block);

}  // namespace zolm
