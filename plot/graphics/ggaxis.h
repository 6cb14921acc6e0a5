// Plot frame sides with tick marks (GGAXIS) and their tick labels and
// power-of-ten factor (GGAXLB). DIR 1 or -1 a horizontal side, 2 or -2 a
// vertical one; positive puts marks and labels above or left, negative
// below or right. Lengths in inches.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zolm {

void GGAXIS(float x0, float y0, float len, float spacing, std::int32_t dir, float offset, bool qlog);
void GGAXLB(float x0, float y0, float len, float spacing, std::int32_t dir, float offset,
            const std::vector<std::string>& labels, std::int32_t nlab, std::int32_t iexp);

// The stretch (inches, along the side: x for a horizontal side, y for a
// vertical one) the tick labels of a side may take, so that they keep clear
// of the labels of a neighbouring frame; and a text at the picture's left
// edge (the Y-axis label) from y = keepLo to keepHi, reaching x = keepRight,
// that left-side labels level with it keep clear of; left-side labels and
// factor start no further left than left (a matrix frame's band). On a
// screen that may show texts in character cells, cell is the size of a
// cell (inches across and up): a text takes at least a cell a character.
// A factor moved over a vertical side's top end reaches no higher than
// top (the texts over a matrix's page); a bottom side's factor reaches no
// lower than floor (a matrix frame's row).
struct AxisLabelRoom {
    float lo = -1.0e30f;
    float hi = 1.0e30f;
    float top = 1.0e30f;
    float floor = -1.0e30f;
    float keepLo = 0, keepHi = 0, keepRight = 0;
    float left = 0;
    std::array<float, 2> cell{0, 0};
};
// The width and height of a text at height h, as GGTEXT draws it; with a
// cell, at least a cell a character (its width along a text turned
// upright when upright).
std::array<float, 2> gg_text_box(std::string_view text, float h);
std::array<float, 2> gg_text_box(std::string_view text, float h, const std::array<float, 2>& cell,
                                 bool upright = false);
// The place a power-of-ten factor took: left, bottom, right, top (all 0
// when there is none).
using FactorBox = std::array<float, 4>;
// GGAXLB within a room. Every side's labels keep one character's room from
// each other (every second, third ... label is shown from the first, the
// smallest step that keeps them apart) and stay on the picture across the
// side. The factor keeps clear of the Y-axis label the room names and of
// the labels (those it would cover are left out); where it went is
// returned.
FactorBox gg_axis_labels(float x0, float y0, float len, float spacing, std::int32_t dir, float offset,
                         const std::vector<std::string>& labels, std::int32_t nlab, std::int32_t iexp,
                         const AxisLabelRoom& room);

}  // namespace zolm
