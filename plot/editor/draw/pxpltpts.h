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
// When no point could be drawn, says so at the centre of the data window:
// "NO DATA TO PLOT" for a plot without points, "NO POINTS IN RANGE" when
// none lies in the window.
void PXPLTPTS(bool noCurveTable, const std::array<float, 2>& origin, const std::array<float, 2>& size);

// What drawing a plot's points came to.
enum class PointsShown {
    some,     // at least one point drawn
    outside,  // points read, none drawn
    none,     // no point read
    stopped,  // a work-file read error, already reported
};

// PXPLTPTS without the closing message: for frames that hold several
// plots, where the message speaks for the frame, not for one plot.
PointsShown px_plot_points(bool noCurveTable, const std::array<float, 2>& origin, const std::array<float, 2>& size);

// What several plots drawn in one frame came to together: some points
// when any plot drew some, else outside when any had points.
PointsShown px_frame_points(PointsShown frame, PointsShown plot);

// The message of an empty frame (none, outside) at the centre of the
// data window; nothing for the others.
void px_points_message(PointsShown shown);

}  // namespace zolm
