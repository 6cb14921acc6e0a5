// Counting for the frequency charts: the distinct values of a variable
// (pie and bar charts), the pie's slice angles, and the intervals of a
// histogram; and the histogram drawn inside a scatterplot panel.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace zolm {

class ChartCanvas;
struct ChartAxis;

// The distinct values of the valid values, ascending, and their counts.
struct Frequencies {
    std::vector<float> values;
    std::vector<float> counts;
    std::int32_t total = 0;  // valid values counted
};
Frequencies count_distinct(std::vector<float> valid);

// The slices of a pie: start and end angle of each count in degrees, from
// 15 degrees on; a slice of the whole circle ends 0.1 degree short.
std::vector<std::array<float, 2>> pie_slices(std::span<const float> counts, std::int32_t total);

// The intervals of a histogram: start, width and number (as SCALE2 chose
// them), the relative frequency of each (a value counts in the interval
// with lower edge < value <= upper edge), and the mean and standard
// deviation of the valid values.
// Edge j of intervals of the given start and width: start + j * width,
// put on the width's decimal grid when it lies within rounding of it. A
// width SCALE2 chose as a tenth is 0.099999994 in single precision, and
// eleven of them from 0.9 end just short of 2: an edge the axis labels 2
// must be 2, so that a value of 2 counts in the interval below it.
float interval_edge(float start, float width, std::int32_t j);

struct Intervals {
    float start = 0, width = 1;
    std::int32_t n = 0;
    // Edge j (0..n): the lower edge of interval j + 1 and the upper edge of
    // interval j. Counting and drawing take every edge from here, so that
    // the upper edge of one interval is the lower edge of the next.
    float edge(std::int32_t j) const { return interval_edge(start, width, j); }
    std::vector<float> freq;
    std::int32_t valid = 0;
    double mean = 0, sd = 0;
};
// Default number of intervals for ncase cases: INT(8 log10(ncase) + 2).
std::int32_t default_intervals(std::int32_t ncase);
// The intervals of the valid values over their range widened by 5 % each
// way (1 when empty) with about k intervals.
Intervals count_intervals(std::span<const float> values, std::int32_t k);
// The same over a given axis: its steps are the intervals.
Intervals count_intervals(std::span<const float> values, const ChartAxis& axis);
// The intervals of a scatterplot panel's histogram: SCALE2 over the
// panel's X axis, from its start to its end, with about k intervals (the
// default for the number of cases); a value outside them is not counted.
Intervals panel_intervals(std::span<const float> values, const ChartAxis& panel, std::int32_t k);

// The normal curve over the histogram r, on the bars' scale: from 3.5
// standard deviations right of the mean to 3.5 left of it in 60 steps of
// h = 3.5 sd / 30, each point (x, f(x) * width * S), f the normal density,
// width the intervals' width and S the sum of the relative frequencies,
// so that the curve's area is the bars' area; only the points right of
// the intervals' start; none when the standard deviation is 0.
std::vector<std::array<float, 2>> normal_curve(const Intervals& r);

// The histogram of case-record position pos inside the current panel of
// the canvas, in intervals over the panel's X axis (panel_intervals).
void SCTBAR(ChartCanvas& c, std::int32_t pos, const ChartAxis& x);

// The bar chart of the counts of the n category values.
void BARPT(std::span<const float> counts, std::int32_t n, std::span<const float> values);

// Where bar j (1..m) of category k (1..n) of a side-by-side bar chart
// stands along an axis of the given length: its two edges. The categories
// are separated by equal gaps, so every bar stays inside the plot area.
std::array<float, 2> parallel_bar(int k, int j, int n, int m, float along);

// The pie chart of the counts of the category values.
void PIEPT(std::span<float> counts, std::int32_t n, std::span<const float> values, std::int32_t total);

}  // namespace zolm
