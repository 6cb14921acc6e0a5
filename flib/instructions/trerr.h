// Transformation error messages: RDTERR lists the texts of a TRANSFORM
// compiler error found in the news file and shows the statement in error
// with a marker under the place where compilation stopped.
#pragma once

#include <cstdint>
#include <string>

namespace zolm {

// The news file, which also holds the transformation-error texts: its name
// and the unit it is read on, filled at start-up.
struct PCNEWS {
    std::string name;
    std::int32_t unit = 99;
};
PCNEWS& pcnews();
void reset_pcnews();

// Reports compiler error `error` (0: nothing) of block `block`; stmt is where
// the statement begins and errpos the text position of the error (adjusted).
void RDTERR(std::int32_t error, std::int32_t& stmt, std::int32_t& errpos, std::int32_t block);

}  // namespace zolm
