// Finding the point of the drawn plots nearest to the graphics cursor.
#pragma once

#include <cstdint>
#include <span>

namespace zolm {

// The place (1..npick) in the selection of plot when it takes part in
// the picture (only selection(thisplot) when thisplot > 0), else 0.
int PXUSEPT(std::int16_t plot, std::span<const std::int16_t> selection, int npick, int thisplot);

// What PXFINDPT found.
struct FoundPoint {
    std::int32_t record = -1;  // point work-file record, -1 when none
    std::int32_t number = 0;   // the point's number within its plot
    bool in_legend = false;    // the cursor lies inside the legend box
};

// Finds the point nearest to (x, y) (plot units) among the points of the
// plots taking part, walking the point work file from record jdfirst;
// points whose Dataflag is skip and points outside the displayed range
// are passed over. ptcount numbers each plot's points (-1 leaves a plot
// unnumbered). With the cursor in the legend box and skip 2 the record
// is 1. The record found is left in PXPOINT; the pen goes back to (x, y).
FoundPoint PXFINDPT(std::span<const std::int16_t> selection, std::span<std::int32_t> ptcount, int npick, int thisplot,
                    std::int32_t jdfirst, float x, float y, int skip);

}  // namespace zolm
