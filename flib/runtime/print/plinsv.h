// Variable lists across the listing line: items of number and name, PLINSV
// after sorting the names alphabetically (with its heading), PLINPV in the
// given order.
#pragma once

#include <cstdint>
#include <span>

#include "flib/runtime/print/prtpage.h"

namespace zolm {

// Each item: the number right-justified in nwidth columns, gap columns,
// then the first nchar characters of the name; perline items per line, the
// first at column col0 + 1. PLINSV prints nothing when n is 0, vnums(1) is
// 0, a number is not positive or a name is blank; order receives the sort
// permutation.
void PLINSV(std::int32_t col0, std::int32_t perline, std::int32_t nwidth, std::int32_t gap, std::int32_t nchar,
            std::span<const std::int32_t> vnums, std::span<const Name8> names, std::int32_t n,
            std::span<std::int32_t> order);

// The same items in the given order; vnums(1) = 0 prints the positions
// 1..n as the numbers. Starts a new page when a line would begin on a full
// page.
void PLINPV(std::int32_t col0, std::int32_t perline, std::int32_t nwidth, std::int32_t gap, std::int32_t nchar,
            std::span<const std::int32_t> vnums, std::span<const Name8> names, std::int32_t n);

}  // namespace zolm
