// The chart dispatch: the variable selection of the chart types without an
// option dialog (PXSETALL), drawing the chart of the chosen type (DOPLOT),
// and printing or exporting the current chart (PXPS).
#pragma once

#include "platform/kit/screen/screen_buffer.h"

namespace zolm {

// Variable selection for chart types 1, 3, 4, 5, 7, 8 and 9, then DOPLOT;
// false when left with Escape, nothing drawn.
bool PXSETALL();
// Draws the chart of type Ptype from the current selection.
void DOPLOT();
// action 38 exports the current chart as HP-GL, 63 as PostScript, 62
// prints it; action comes back 1 when the file dialog was cancelled.
// screen: the text screen, restored at the end.
void PXPS(kit::ImageSpan screen, int& action);

}  // namespace zolm
