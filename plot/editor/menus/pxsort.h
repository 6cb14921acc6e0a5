// Sorting the points of the plot in /PXHEADER/ by up to four keys (X, Y,
// identifying character, curve number; each ascending or descending):
// the sorted list is written at the end of the point work file.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace zolm {

// The most points a sort takes.
inline constexpr int kMaxSortPoints = 500;

// The order (indexes from 0) of the entries, each width words of entries,
// ascending by the words keys(1..) name (positions from 1), compared as
// reals in turn; entries equal on every key keep their order.
std::vector<int> PXINTSRT(std::span<const float> entries, int width, std::span<const int> keys);

// Sorts the plot's points by keys (1 X, 2 Y, 3 identifier, 4 curve
// number; negative descending). Records of kinds 8 and 9 go first, in
// their order. False, with the plot's points as they were, after a
// refusal or a write error (the message shown).
bool px_sort_points(std::span<const int> keys);

// The sort dialog: asks for the keys, then sorts. True when the plot's
// points were sorted (a change of the plot's, to be saved).
bool PXSORT();

}  // namespace zolm
