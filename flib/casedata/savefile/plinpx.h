// PLINPX: numbered names on the listing, several to a line.
#pragma once

#include <cstdint>
#include <span>

#include "flib/instructions/reader/records.h"

namespace zolm {

// Prints names(list(i2)) .. names(list(i2 + nn - 1)) numbered i1 ..
// i1 + nn - 1, kk to a line: a blank, then per item the number in 6
// columns, a blank and the 8-character name. Lists and names count from 1;
// an entry outside them prints as blanks. nn <= 0 prints nothing; kk below
// 1 is taken as 1, above 20 as 20 (one line holds at most 20 items).
void PLINPX(std::int32_t i1, std::int32_t i2, std::int32_t kk, std::int32_t nn, std::span<const std::int32_t> list,
            std::span<const Name8> names);

}  // namespace zolm
