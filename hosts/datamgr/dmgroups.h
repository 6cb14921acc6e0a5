// The data manager's use of the group-code tables: the kind of index under
// which each grouping variable's codes are printed, and the tables' check.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "flib/runtime/base/name8.h"

namespace zolm::dm {

// For the N grouping variables: kind(i) 6 without codes, 8 for category
// names given as an ALPHA list (field(i) 0 becomes -40; a field given gets
// a warning), else 2 to 5 by the codes (3 more than ten ascending, 4 more
// than ten in steps of 1 from a whole code given with a negative count, 5
// a positive count of at most ten), negative when a category name repeats.
// A position outside the tables leaves kind 6. A variable beyond the
// integer list INTS stops the routine with the internal-error message.
void ADTIND(std::int32_t n, std::span<const float> values, std::span<const Name8> names,
            std::span<const std::int32_t> lval, std::span<const std::int32_t> lnam, std::span<std::int32_t> field,
            std::span<std::int32_t> kind);

// Checks the group-code tables and dumps them at debug level 3 or more:
// the sizes of XMIS, XMAX, XMIN, VNAM, LVAL and LNAM when they differ,
// those of VALS and NAMS when they differ, and each variable whose code or
// name block does not begin with its number. caller names the lines.
void DMPCCN(std::int32_t mode, std::string_view caller);

}  // namespace zolm::dm
