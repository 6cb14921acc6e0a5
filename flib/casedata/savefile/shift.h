// SHIFT moves 8-character labels right within their field and turns the
// grouped number labels ("*1.50000") into plain labels with a common number
// of digits; IBTCNT, IBTOR and IBTAND count and combine bits by arithmetic.
#pragma once

#include <cstdint>
#include <span>

#include "flib/instructions/reader/records.h"

namespace zolm {

// Ungrouped: target(i) := source(i) for the k labels, each moved right by
// its trailing blanks (right: to the field's end, when it has more than s;
// otherwise by at most s). Grouped: for each of the k groups, first(g) is
// the slot of its first label and counts(|cnt(g)| - 1) its number of
// labels; number labels lose their "*" and share the longest run of
// significant digits, then move as above. nc (1 to 8) characters are
// worked on; s < 0 or s > nc does nothing. Only target changes; slots the
// arrays do not hold are passed over.
void SHIFT(bool right, bool grouped, std::span<const Name8> source, std::span<const std::int32_t> first,
           std::span<Name8> target, std::int32_t s, std::int32_t k, std::int32_t nc, std::span<const std::int32_t> cnt,
           std::span<const float> counts);

// The number of one bits of n (of its magnitude when negative).
std::int32_t IBTCNT(std::int32_t n);
// Bitwise OR and AND of the magnitudes of a and b.
std::int32_t IBTOR(std::int32_t a, std::int32_t b);
std::int32_t IBTAND(std::int32_t a, std::int32_t b);

}  // namespace zolm
