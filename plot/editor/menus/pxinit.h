// Start-up of the plot program's editor: its text-screen windows, the work
// files and the graphics layer.
#pragma once

#include "platform/kit/screen/screen_buffer.h"

namespace zolm {

// Defines the plot program's text-screen windows in the screen record's
// colours: 100 the whole screen, 101 rows 1-22 framed, 103 rows 1-24, 104
// the legend rows 23-24, and the status (109) and message (108) lines on
// row 0.
void define_plot_windows();

// Sets up the run-time records for the plot program, opens both work files
// (a failure shows the fatal start-up screen), the text screen and the
// screen settings of the editor configuration, and brings up the graphics
// layer, with the factory settings stored when there is no usable graphics
// configuration. qerror true when the program cannot start.
void PXINIT(kit::ImageSpan area, bool& qerror);

}  // namespace zolm
