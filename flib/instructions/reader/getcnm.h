// GETCNM: reads one command whose values are entries given as numbers
// (looked up in a table of codes) or as names (looked up in a parallel
// table of names, with ranges "first TO last BY step"), and returns each
// entry's position in the tables.
#pragma once

#include <cstdint>
#include <span>

#include "flib/instructions/reader/records.h"

namespace zolm {

// Mode flags, added to the sentence reader's base (1 to 3, signed as the
// whole mode): positions are run numbers of equal table names, names give
// no positions, duplicate positions are refused, exact command match,
// subscript allowed.
inline constexpr std::int32_t kCnmRuns = 10;
inline constexpr std::int32_t kCnmNoStore = 100;
inline constexpr std::int32_t kCnmDuplicates = 1000;
inline constexpr std::int32_t kCnmExact = 10000;
inline constexpr std::int32_t kCnmSubscript = 20000;

// |cap| entries at most (cap < 0: names matched by abbreviation, else
// exactly); |nt| table entries (nt < 0: position 0 is refused). On return n
// entries, their positions in pos, the names given in names (null names
// where a number stood) and the numbers given in values (the missing-value
// code where a name stood). ierr: 0; -1 a number not in the code table; 7
// to 12 the list faults (GETERR's messages); a sentence-reader fault as it
// came, or times 100 when the sentence held no entries.
void GETCNM(const Name8& para, const Name8& key, std::int32_t& sub, std::int32_t cap, std::int32_t& n,
            std::span<std::int32_t> pos, std::int32_t mode, std::int32_t& ierr, std::span<const Name8> tnames,
            std::span<Name8> names, std::int32_t nt, std::span<const float> tcodes, std::span<float> values);

}  // namespace zolm
