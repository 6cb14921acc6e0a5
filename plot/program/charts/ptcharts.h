// The chart drawers that the dispatch calls. Each follows the chart frame
// (ptframe.h): it draws the chart of the current selection on the current
// device and ends with the print-on-key step. They live in their own
// namespace: the instruction reader has a GETERR of its own (getme.h).
#pragma once

#include <cstdint>

namespace zolm::charts {

// Line graph of Xvars(1..Nx) over the case number.
void LINEPT();
// Scatterplot (matrix) of each Yvars entry against each Xvars entry.
void SCATPT();
// Frequencies of the distinct values of case-record position pos; pie chart
// (type 3) or bar chart.
void FREQ(std::int32_t pos, std::int32_t mode);
// Cross-counts of pos by the group variable gpos, drawn as a grouped bar chart.
void MFREQ(std::int32_t pos, std::int32_t gpos);
// Histogram of case-record position pos; nintv user intervals (0 default);
// panel 1 draws into the current scatterplot panel with its X axis.
void UFREQ(std::int32_t pos, std::int32_t nintv, float axstart, float axstep, std::int32_t axsteps, std::int32_t panel);
// Box plots of the X variables: the statistics, then the drawing.
void GETBOX();
void BOXPT();
// Error-bar charts: ungrouped, and grouped by case-record position gpos.
void GETERR();
void GETMRR(std::int32_t gpos);
// Normal probability, quantile and quantile-quantile plots.
void NPPLOT();
void QPLOT();
void QQPLOT();

}  // namespace zolm::charts
