// Filling a polygon by scan lines: for every row the polygon covers, the
// spans between pairs of edge crossings (even-odd rule), the corners' rows
// and columns included.
#pragma once

#include <array>
#include <functional>
#include <span>

namespace zolm::gkit {

using DevPoint = std::array<int, 2>;

// Calls span(y, x0, x1) with x0 <= x1 for every covered span of every row
// from the lowest to the highest corner; fewer than three corners cover
// nothing.
void ScanFill(std::span<const DevPoint> corners, const std::function<void(int y, int x0, int x1)>& span);

}  // namespace zolm::gkit
