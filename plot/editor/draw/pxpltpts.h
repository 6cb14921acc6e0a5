// Drawing the points and lines of the plot in /PXHEADER/ inside its frame.
#pragma once

#include <array>

namespace zolm {

// Draws the points of the plot in /PXHEADER/ from its point records:
// plain and tagged points joined by straight lines, steps or bars by
// curve, straight lines across the window, reference crosses, markers
// for missing coordinates, dots for hidden points. Numpts is recounted.
// On the first drawing of a plot with legend texts and no legend box,
// the box is placed in the frame corner farthest from the points.
// noCurveTable: the plot's Ncurve is 0 (curve attributes come from the
// points' symbol codes); origin and size: the frame in plot units.
void PXPLTPTS(bool noCurveTable, const std::array<float, 2>& origin, const std::array<float, 2>& size);

}  // namespace zolm
