// Axis scaling of the graphics layer: tick origin and step for a data range
// (SCALE2) and the tick-label texts of an axis (GGTICK).
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace zolm {

// Chooses a tick origin, a step of 1, 1.2, 1.5, ... times a power of ten and
// a number of intervals covering XMIN..XMAX, for about N intervals (exactly
// -N when N is negative). All 0 for an empty range or N 0; a reversed range
// gets a negative step from XMIN's end.
void SCALE2(float xmin, float xmax, std::int32_t n, float& origin, float& step, std::int32_t& nint);

// One axis column of the plot header: rows 1..15, row k at index k - 1.
using AxisColumn = std::array<float, 15>;
// Sixteen tick labels of 8 characters each.
using TickLabels = std::array<std::string, 16>;

// Builds the tick labels of axis A and writes the label count (row 9) and
// the factor exponent (row 10). An axis without a usable range (both ends
// equal, a zero step, a step against the range, a value that is no number)
// is widened first, as empty data ranges are: one unit each way, with a
// step from end to end, written back into rows 1 to 3.
void GGTICK(AxisColumn& a, TickLabels& labels);

}  // namespace zolm
