// Quantile, quantile-quantile and normal probability plots, one panel per
// variable or pair of variables.
#include <algorithm>
#include <array>
#include <vector>

#include "flib/runtime/base/records.h"
#include "plot/program/charts/ptchart.h"
#include "plot/program/charts/ptcharts.h"
#include "plot/program/charts/ptframe.h"
#include "plot/program/charts/ptstats.h"
#include "plot/program/sources/ptrecords.h"

namespace zolm {

namespace {

// The quartile positions of m sorted values (each at least 1).
std::array<std::int32_t, 2> quartile_positions(std::size_t m) {
    // Truncates a quarter and three quarters of m, raising a zero to 1. For example, m = 10 gives
    // 2 and 7, m = 3 gives 1 and 2, and m = 1 or 2 gives 1 and 1.
    const auto n = static_cast<double>(m);
    return {std::max<std::int32_t>(1, static_cast<std::int32_t>(0.25 * n)),
            std::max<std::int32_t>(1, static_cast<std::int32_t>(0.75 * n))};
}

// Limits the canvas to panel (i, j) and frames it.
void panel(ChartCanvas& c, int i, int j) {
    const std::array<float, 4> at = panel_frame(i, j);
    c.limit(at[0], at[1], at[2], at[3]);
    c.pen(chart_ink());
    c.rectangle(at[0], at[1], at[0] + at[2], at[1] + at[3]);
}

}  // namespace

// Each X variable gets a panel that plots its k-th smallest valid value at the proportion k / n,
// from 1 / n up to 1. All panels share one Y axis and one X axis from 0 to 1.1.
void charts::QPLOT() {
    const PTVARS& v = ptvars();
    const int nx = std::clamp(v.Nx, 0, 4);
    std::vector<std::vector<float>> xs;
    // These stay crossed only when no variable has a valid value. A variable with none still gets
    // an empty framed and labelled panel.
    float lo = 1.0E35f, hi = -1.0E35f;
    for (int i = 0; i < nx; ++i) {
        xs.push_back(sorted_valid(v.Xvars[static_cast<std::size_t>(i)]));
        if (xs.back().empty()) continue;
        lo = std::min(lo, xs.back().front());
        hi = std::max(hi, xs.back().back());
    }
    if (lo > hi) return chart_no_data();
    const ChartAxis ya = chart_axis(lo, hi, 5);
    const ChartAxis xa = chart_axis(0, 1.1f, 7 - nx, false);
    chart_frame([&](ChartCanvas& c) {
        for (int i = 1; i <= nx; ++i) {
            const auto& x = xs[static_cast<std::size_t>(i - 1)];
            panel(c, i, 1);
            c.scale(xa.start, xa.end(), ya.start, ya.end());
            if (!x.empty()) {
                const float n = static_cast<float>(x.size());
                const auto [i1, i3] = quartile_positions(x.size());
                const float p1 = static_cast<float>(i1) / n, p3 = static_cast<float>(i3) / n;
                const float x1 = x[static_cast<std::size_t>(i1 - 1)], x3 = x[static_cast<std::size_t>(i3 - 1)];
                // The reference line goes through the quartile points (p1, x1) and (p3, x3) and
                // runs from proportion 0 to 1. With 8 values, x1 = 10 and x3 = 30 give b = 40 and
                // line ends at 0 and 40. Equal quartile positions give a flat line.
                const float b = p1 == p3 ? 0 : (x3 - x1) / (p3 - p1);
                c.pen(14);
                c.clipped_line(0, x3 - p3 * b, 1, x1 + (1 - p1) * b);
                c.pen(4);
                for (std::size_t k = 0; k < x.size(); ++k) {
                    c.move(static_cast<float>(k + 1) / n, x[k]);
                    c.mark(4);
                }
            }
            // The points as shares of the panel, which its name keeps clear of.
            std::vector<std::array<float, 2>> shares;
            for (std::size_t k = 0; k < x.size(); ++k)
                shares.push_back(
                    {(static_cast<float>(k + 1) / static_cast<float>(x.size()) - xa.start) / (xa.end() - xa.start),
                     (x[k] - ya.start) / (ya.end() - ya.start)});
            MAKELB(c, xa, ya, i, 1);
            DOLABL(c, i, 1, shares);
        }
    });
}

// Each pair of X variable i and Y variable j gets a panel. With unequal counts only the m smallest
// values of each are paired, so the largest values of the longer variable go unmarked, although
// its axis still spans its full range.
void charts::QQPLOT() {
    const PTVARS& v = ptvars();
    const int nx = std::clamp(v.Nx, 0, 4), ny = std::clamp(v.Ny, 0, 4);
    std::vector<std::vector<float>> xs, ys;
    // Every variable needs a valid value, because each panel indexes front, back and the quartile
    // positions of m, and that needs m of at least 1.
    bool any = nx > 0 && ny > 0;
    for (int i = 0; i < nx; ++i) {
        xs.push_back(sorted_valid(v.Xvars[static_cast<std::size_t>(i)]));
        any = any && !xs.back().empty();
    }
    for (int j = 0; j < ny; ++j) {
        ys.push_back(sorted_valid(v.Yvars[static_cast<std::size_t>(j)]));
        any = any && !ys.back().empty();
    }
    if (!any) return chart_no_data();
    chart_frame([&](ChartCanvas& c) {
        for (int i = 1; i <= nx; ++i) {
            for (int j = 1; j <= ny; ++j) {
                const auto& x = xs[static_cast<std::size_t>(i - 1)];
                const auto& y = ys[static_cast<std::size_t>(j - 1)];
                panel(c, i, j);
                const ChartAxis xa = chart_axis(x.front(), x.back(), 7 - nx);
                const ChartAxis ya = chart_axis(y.front(), y.back(), 5 - ny);
                c.scale(xa.start, xa.end(), ya.start, ya.end());
                // The k-th smallest X value goes with the k-th smallest Y value.
                const std::size_t m = std::min(x.size(), y.size());
                const auto [i1, i3] = quartile_positions(m);
                const float xa1 = x[static_cast<std::size_t>(i1 - 1)], xa3 = x[static_cast<std::size_t>(i3 - 1)];
                const float y1 = y[static_cast<std::size_t>(i1 - 1)], y3 = y[static_cast<std::size_t>(i3 - 1)];
                // The line through (x1, y1) and (x3, y3) crosses the whole X axis. For example,
                // (2, 5) and (4, 9) give b = 2, and an axis from 0 to 10 gives line ends at 1 and
                // 21.
                const float b = xa1 == xa3 ? 0 : (y3 - y1) / (xa3 - xa1);
                c.pen(14);
                c.clipped_line(xa.start, y1 + (xa.start - xa1) * b, xa.end(), y1 + (xa.end() - xa1) * b);
                c.pen(4);
                for (std::size_t k = 0; k < m; ++k) {
                    c.move(x[k], y[k]);
                    c.mark(4);
                }
                MAKELB(c, xa, ya, i, j);
                DOLABL(c, i, j);
            }
        }
    });
}

// Plots each variable's sorted valid values against expected normal scores. A copy is turned into
// mid-ranks, so tied values share one score. Each rank is scored among that variable's own valid
// count.
void charts::NPPLOT() {
    const PTVARS& v = ptvars();
    const int nx = std::clamp(v.Nx, 0, 4);
    std::vector<std::vector<float>> xs, zs;
    bool any = false;
    for (int i = 0; i < nx; ++i) {
        xs.push_back(sorted_valid(v.Xvars[static_cast<std::size_t>(i)]));
        std::vector<float> z = xs.back();
        RANK(z, static_cast<std::int32_t>(z.size()));
        for (float& r : z) r = normal_score(r, static_cast<std::int32_t>(xs.back().size()));
        zs.push_back(z);
        any = any || !z.empty();
    }
    if (!any || v.Ncase < 1) return chart_no_data();
    // The shared Y axis runs from the score of rank 1 to the score of rank Ncase, both among
    // Ncase. Rank 1's proportion falls and the top rank's rises as the count grows, so a variable
    // with no more valid values than Ncase scores within this range.
    const ChartAxis ya = chart_axis(normal_score(1, v.Ncase), normal_score(static_cast<float>(v.Ncase), v.Ncase), 5);
    chart_frame([&](ChartCanvas& c) {
        for (int i = 1; i <= nx; ++i) {
            const auto& x = xs[static_cast<std::size_t>(i - 1)];
            const auto& z = zs[static_cast<std::size_t>(i - 1)];
            panel(c, i, 1);
            // A variable without valid values gets a default axis and an empty panel, which is
            // still framed and labelled.
            const ChartAxis xa = x.empty() ? ChartAxis{} : chart_axis(x.front(), x.back(), 7 - nx);
            c.scale(xa.start, xa.end(), ya.start, ya.end());
            if (!x.empty()) {
                const auto [i1, i3] = quartile_positions(x.size());
                const float x1 = x[static_cast<std::size_t>(i1 - 1)], x3 = x[static_cast<std::size_t>(i3 - 1)];
                const float z1 = z[static_cast<std::size_t>(i1 - 1)], z3 = z[static_cast<std::size_t>(i3 - 1)];
                const float b = x1 == x3 ? 0 : (z3 - z1) / (x3 - x1);
                c.pen(14);
                c.clipped_line(xa.start, z1 + (xa.start - x1) * b, xa.end(), z1 + (xa.end() - x1) * b);
                c.pen(4);
                for (std::size_t k = 0; k < x.size(); ++k) {
                    c.move(x[k], z[k]);
                    c.mark(4);
                }
            }
            MAKELB(c, xa, ya, i, 1);
            DOLABL(c, i, 1);
        }
    });
}

}  // namespace zolm
