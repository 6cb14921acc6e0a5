// Axis scaling of printer plots: for one axis, the step per character
// position, the origin, the spacing of the tick marks and the width of the
// tick labels, after the axis transformation of the data range.
#pragma once

#include <cstdint>

namespace zolm {

// Transformation codes of a plot axis.
enum PlotTransform : std::int32_t { kLinear = 1, kSquare, kSqrt, kLn, kExp, kLog };

struct AxisScale {
    float tmin = 0, tmax = 0;  // transformed range
    float orig = 0, endv = 0;  // values at the first and at the last position
    float step = 0;            // value per position; 0 when no scale was made
    std::int32_t iphase = 0;   // position of the origin in the label cycle
    std::int32_t iwid = 0;     // label width
};

// nlab: 0 or 5 nice steps with a tick every 5 positions, J > 0 a tick every
// J positions, negative: the routine chooses J among 5 to 8; on return the
// positions between ticks that were used. orig, endv, iphase and iwid are
// left as they were when no scale can be made (step 0).
void TSCALE(float xmin, float xmax, std::int32_t n, float& tmin, float& tmax, float& orig, float& endv, float& step,
            std::int32_t& iphase, std::int32_t& iwid, std::int32_t maxw, std::int32_t& nlab, std::int32_t itrans);
// TSCALE of a linear axis.
void SCALE(float xmin, float xmax, std::int32_t n, float& orig, float& endv, float& step, std::int32_t& iphase,
           std::int32_t& iwid, std::int32_t maxw, std::int32_t& nlab);

}  // namespace zolm
