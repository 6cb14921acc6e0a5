// Plot frame sides with tick marks (GGAXIS) and their tick labels and
// power-of-ten factor (GGAXLB). DIR 1 or -1 a horizontal side, 2 or -2 a
// vertical one; positive puts marks and labels above or left, negative
// below or right. Lengths in inches.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zolm {

void GGAXIS(float x0, float y0, float len, float spacing, std::int32_t dir, float offset, bool qlog);
void GGAXLB(float x0, float y0, float len, float spacing, std::int32_t dir, float offset,
            const std::vector<std::string>& labels, std::int32_t nlab, std::int32_t iexp);

}  // namespace zolm
