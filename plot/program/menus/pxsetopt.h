// The option dialogs of the bar chart (PXSETBAR), error-bar chart
// (PXSETERR) and histogram (PXSETHIS): rows of buttons for the chart's
// options and its variables; completing one draws the chart (true), Escape
// leaves without drawing (false).
#pragma once

namespace zolm {

bool PXSETBAR();
bool PXSETERR();
bool PXSETHIS();

}  // namespace zolm
