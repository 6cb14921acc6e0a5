// The option dialogs of the bar chart (PXSETBAR), error-bar chart
// (PXSETERR) and histogram (PXSETHIS): rows of buttons for the chart's
// options and its variables; completing one draws the chart.
#pragma once

namespace zolm {

void PXSETBAR();
void PXSETERR();
void PXSETHIS();

}  // namespace zolm
