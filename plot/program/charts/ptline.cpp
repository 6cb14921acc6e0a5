// Line graphs over the case number and scatterplot matrices.
#include <algorithm>
#include <array>
#include <vector>

#include "flib/runtime/base/records.h"
#include "plot/program/charts/ptchart.h"
#include "plot/program/charts/ptcharts.h"
#include "plot/program/charts/ptframe.h"
#include "plot/program/charts/pthist.h"
#include "plot/program/sources/ptrecords.h"

namespace zolm {

namespace {

// Marker symbol of series 1..4; line type k - 1 and pen k + 2 go with it.
constexpr std::array<int, 4> kSeriesMarks{4, 3, 5, 2};

}  // namespace

// Each of the first four X variables becomes one line over the case index, with the k-th value
// drawn at x = k. An invalid value is skipped, so the line runs straight from the valid value
// before it to the one after it. All the lines share one Y axis that spans every valid value of
// every series.
void charts::LINEPT() {
    const PTVARS& v = ptvars();
    const int nx = std::clamp(v.Nx, 0, 4);
    std::vector<std::vector<float>> series;
    // If no series has a valid value, these sentinels stay crossed and the chart reports no data.
    float lo = 1.0E23f, hi = -1.0E23f;
    for (int k = 0; k < nx; ++k) {
        series.push_back(chart_column(v.Xvars[static_cast<std::size_t>(k)]));
        for (float y : series.back()) {
            if (!chart_valid(y)) continue;
            lo = std::min(lo, y);
            hi = std::max(hi, y);
        }
    }
    if (lo > hi) return chart_no_data();
    const float n = static_cast<float>(v.Ncase);
    // The X axis asks for 5 % more than the case count, for example 0 to 105 for 100 cases.
    const ChartAxis xa = chart_axis(0, n + 0.05f * n, 7, false);
    const ChartAxis ya = chart_axis(lo, hi, 5);
    chart_frame([&](ChartCanvas& c) {
        c.limit(1, 1, 8, 5);
        c.scale(xa.start, xa.end(), ya.start, ya.end());
        for (int k = 0; k < nx; ++k) {
            // Series k (counted from 0) uses pen k + 3, line type k and mark kSeriesMarks[k]. Pen
            // and line type are both reset before the labels and legend are drawn.
            c.pen(k + 3);
            c.line_type(k);
            bool first = true;
            const auto& s = series[static_cast<std::size_t>(k)];
            for (std::size_t i = 0; i < s.size(); ++i) {
                if (!chart_valid(s[i])) continue;
                const float x = static_cast<float>(i + 1);
                // The first valid value only moves the pen, so the line does not start from the
                // previous series' last point.
                if (first) {
                    c.move(x, s[i]);
                } else {
                    c.draw(x, s[i]);
                }
                c.mark(kSeriesMarks[static_cast<std::size_t>(k)]);
                first = false;
            }
            c.pen(0);
        }
        c.line_type(0);
        MAKELB(c, xa, ya, 0, 0);
        LEGNDD(c, {}, nx);
        DOLABL(c, 0, 0);
    });
}

// Draws a matrix of panels, one for each pair of X variable i (column) and Y variable j (row). A
// panel whose X and Y are the same case-record position shows that variable's histogram, after
// Pcur is set to the panel's column. Any other panel shows one mark per case.
void charts::SCATPT() {
    PTVARS& v = ptvars();
    const int nx = std::clamp(v.Nx, 0, 4), ny = std::clamp(v.Ny, 0, 4);
    std::array<std::array<float, 2>, 4> xr{}, yr{};
    std::array<std::vector<float>, 4> xs, ys;
    for (int i = 1; i <= nx; ++i) {
        MINMAX(1, i, xr[static_cast<std::size_t>(i - 1)][0], xr[static_cast<std::size_t>(i - 1)][1]);
        xs[static_cast<std::size_t>(i - 1)] = chart_column(v.Xvars[static_cast<std::size_t>(i - 1)]);
    }
    for (int j = 1; j <= ny; ++j) {
        MINMAX(2, j, yr[static_cast<std::size_t>(j - 1)][0], yr[static_cast<std::size_t>(j - 1)][1]);
        ys[static_cast<std::size_t>(j - 1)] = chart_column(v.Yvars[static_cast<std::size_t>(j - 1)]);
    }
    // A single X or Y variable whose MINMAX range is crossed reports no data for the whole matrix.
    bool any = nx > 0 && ny > 0;
    for (int i = 0; i < nx; ++i) any = any && xr[static_cast<std::size_t>(i)][0] <= xr[static_cast<std::size_t>(i)][1];
    for (int j = 0; j < ny; ++j) any = any && yr[static_cast<std::size_t>(j)][0] <= yr[static_cast<std::size_t>(j)][1];
    if (!any) return chart_no_data();
    chart_frame([&](ChartCanvas& c) {
        for (int i = 1; i <= nx; ++i) {
            for (int j = 1; j <= ny; ++j) {
                const auto ii = static_cast<std::size_t>(i - 1), jj = static_cast<std::size_t>(j - 1);
                const std::array<float, 4> at = panel_frame(i, j);
                c.limit(at[0], at[1], at[2], at[3]);
                c.pen(chart_ink());
                c.rectangle(at[0], at[1], at[0] + at[2], at[1] + at[3]);
                // The third argument shrinks as panels are added: 7 - nx is 3 with four columns,
                // and 5 - ny is 1 with four rows.
                const ChartAxis xa = chart_axis(xr[ii][0], xr[ii][1], 7 - nx);
                const ChartAxis ya = chart_axis(yr[jj][0], yr[jj][1], 5 - ny);
                c.scale(xa.start, xa.end(), ya.start, ya.end());
                if (v.Xvars[ii] == v.Yvars[jj]) {
                    v.Pcur = i;
                    SCTBAR(c, v.Xvars[ii], xa);
                } else {
                    c.pen(12);
                    // Cases are paired by index up to the shorter column, and a case is marked
                    // only when both of its values are valid.
                    const std::size_t n = std::min(xs[ii].size(), ys[jj].size());
                    for (std::size_t k = 0; k < n; ++k) {
                        if (!chart_valid(xs[ii][k]) || !chart_valid(ys[jj][k])) continue;
                        c.move(xs[ii][k], ys[jj][k]);
                        c.mark(4);
                    }
                }
                MAKELB(c, xa, ya, i, j);
                DOLABL(c, i, j);
            }
        }
    });
}

}  // namespace zolm
