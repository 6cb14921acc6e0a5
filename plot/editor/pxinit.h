// Start-up of the plot program's editor: its text-screen windows, the work
// files and the graphics layer.
#pragma once

namespace zolm {

// Defines the plot program's text-screen windows in the screen record's
// colours: 100 the whole screen, 101 rows 1-22 framed, 103 rows 1-24, 104
// the legend rows 23-24, and the status (109) and message (108) lines on
// row 0.
void define_plot_windows();

}  // namespace zolm
