// Output of the group host's plot viewer: the selected plots on the
// screen, on the hardcopy device or in an HP-GL file, drawn by the plot
// editor's plot drawing. PYDOPLOT is the group host's build of PXDOPLOT
// (the plot program's is plot/editor/menus/pxdoplot.h).
#pragma once

#include <cstdint>
#include <span>

namespace zolm::hostplot {

inline constexpr int kPrint = 62;       // FILE "Print"
inline constexpr int kHpglExport = 38;  // FILE "[HPGL Export]"
inline constexpr int kPlotData = 68;    // PLOT "Plot Data"

// Draws plots list(1..count) for action: Print on the configured hardcopy
// device ("PRINT not available." without one, "Hardcopy disabled because
// of error." when its driver fails), HPGL Export into a file the user
// names, Plot Data on the screen, where the plot editor's command loop on
// the drawn plot follows. One plot, or several in the common frame
// (Qcommon), are drawn by PXPLOT, other selections as the matrix of small
// plots (a frame zoomed and left other than with Enter becomes the only
// plot of list, count 1); hardcopy and export are handed on as the
// graphics layer hands them on, and the screen driver is loaded again
// after. Returns the function that ended the drawing (PXPLOT's: 1 after a
// cancel, 2 after ENTER or a hardcopy, or the key function of 24 and
// above that left the command loop), or 0 when nothing was drawn (a
// message says why, or the matrix layout was cancelled); any other action is a program fault, reported.
// columns: the plots across a row when list(1..count) is a matrix of
// fixed shape (a run's plot matrix, row by row), whose layout dialog then
// offers that shape; 0 lets the user lay the plots out freely.
int PYDOPLOT(int action, std::span<std::int16_t> list, std::int16_t& count, std::int16_t columns = 0);

}  // namespace zolm::hostplot
