/*
 * Works out means with their standard errors for up to four variables and draws them as error-bar
 * charts. GETERR fills one cell per variable. GETMRR first keeps only cases whose group value and
 * every variable value are valid, then fills one cell per variable and distinct group value, for
 * at most 16 groups. Both leave the cells in the shared ERRST record, indexed variable-major as k
 * * Ngrp + j, and then call ERRPT. ERRPT sizes the axis from the cells, draws the bars and labels
 * the slots, and for grouped charts it adds the legend and the group variable's name.
 */
#include "plot/program/charts/pterror.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "flib/runtime/base/records.h"
#include "flib/runtime/base/reset.h"
#include "plot/program/charts/ptchart.h"
#include "plot/program/charts/ptcharts.h"
#include "plot/program/charts/ptframe.h"
#include "plot/program/charts/pthist.h"
#include "plot/program/sources/ptrecords.h"
#include "plot/program/sources/ptscratch.h"
#include "sx/core/sxtext.h"

namespace zolm {

namespace {

ERRST g_errst;
const LibraryReset errst_joins{[] { g_errst = ERRST{}; }};

constexpr int kMaxGroups = 16;
// Marker per variable in grouped charts, indexed by variable number minus one; ungrouped bars
// always use mark 4.
constexpr std::array<int, 4> kMarks{4, 3, 5, 2};

std::string number_text(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
    return buf;
}

}  // namespace

ERRST& errst() { return g_errst; }

// Missing values are skipped; with none the result is {0, 0}, and a single value has error 0.
// Otherwise the error is the sample standard deviation over the square root of n: values 2, 4 and
// 6 give mean 4, deviation 2 and error 2/sqrt(3), about 1.15.
std::array<float, 2> mean_and_error(std::span<const float> values) {
    double sum = 0;
    std::int32_t n = 0;
    for (float x : values) {
        if (!chart_valid(x)) continue;
        sum += x;
        ++n;
    }
    if (n == 0) return {0, 0};
    const double mean = sum / n;
    double ss = 0;
    for (float x : values)
        if (chart_valid(x)) ss += (x - mean) * (x - mean);
    const double se = n == 1 ? 0.0 : std::sqrt(ss / (n - 1)) / std::sqrt(static_cast<double>(n));
    return {static_cast<float>(mean), static_cast<float>(se)};
}

void charts::GETERR() {
    const PTVARS& v = ptvars();
    ERRST& e = g_errst;
    // Ngrp is zeroed here and ERRPT then sets it to 1, so the cells are indexed by variable alone.
    e.Ngrp = 0;
    e.Nbar = std::clamp(v.Nx, 0, 4);
    if (e.Nbar == 0) return chart_no_data();
    // Variables without a valid value have no mean to show: with none that
    // has one, the chart says so as every other chart does.
    bool any = false;
    for (int k = 0; k < e.Nbar; ++k) {
        const auto column = chart_column(v.Xvars[static_cast<std::size_t>(k)]);
        any = any || std::any_of(column.begin(), column.end(), [](float x) { return chart_valid(x); });
    }
    if (!any) return chart_no_data();
    // A variable with no valid value still gets a cell, with mean 0 and error 0.
    for (int k = 0; k < e.Nbar; ++k) {
        const auto [m, s] = mean_and_error(chart_column(v.Xvars[static_cast<std::size_t>(k)]));
        e.Emean[static_cast<std::size_t>(k)] = m;
        e.Ese[static_cast<std::size_t>(k)] = s;
    }
    ERRPT({}, 0);
}

void charts::GETMRR(std::int32_t gpos) {
    const PTVARS& v = ptvars();
    ERRST& e = g_errst;
    const int nx = std::clamp(v.Nx, 0, 4);
    // A case counts when its group value and every display value are valid.
    std::vector<float> group;
    std::vector<std::vector<float>> cols;
    for (int k = 0; k < nx; ++k) cols.push_back(chart_column(v.Xvars[static_cast<std::size_t>(k)]));
    const std::vector<float> g = chart_column(gpos);
    std::vector<std::size_t> counting;
    for (std::size_t i = 0; i < g.size(); ++i) {
        bool ok = chart_valid(g[i]);
        // The size check stops a column shorter than the group column from being read past its
        // end; such cases drop out.
        for (const auto& c : cols) ok = ok && i < c.size() && chart_valid(c[i]);
        if (ok) counting.push_back(i);
    }
    if (nx == 0 || counting.empty()) return chart_no_data();
    for (std::size_t i : counting) group.push_back(g[i]);
    const Frequencies f = count_distinct(group);
    const auto m = static_cast<std::int32_t>(f.values.size());
    // With more than 16 distinct groups, Inhard is cleared and an error is shown; nothing is drawn
    // and ERRST is left as it was.
    if (m > kMaxGroups) {
        ptflags().Inhard = false;
        SXERR("TOO MANY GROUPS IN ERROR BAR CHART. MAXIMUM IS 16");
        return;
    }
    e.Ngrp = m;
    e.Nbar = nx;
    for (int k = 0; k < nx; ++k) {
        for (std::int32_t j = 0; j < m; ++j) {
            std::vector<float> cell;
            for (std::size_t i : counting)
                if (g[i] == f.values[static_cast<std::size_t>(j)]) cell.push_back(cols[static_cast<std::size_t>(k)][i]);
            const auto [mean, se] = mean_and_error(cell);
            // Cells run variable-major: with 3 groups, variable 2's third group is cell 1*3+2 = 5.
            // Four variables by 16 groups fill all 64.
            const auto c = static_cast<std::size_t>(k * m + j);
            e.Emean[c] = mean;
            e.Ese[c] = se;
        }
    }
    ERRPT(f.values, m);
}

std::array<float, 2> error_range(const ERRST& e, int cells) {
    float lo = 1.0E23f, hi = -1.0E23f, smax = 0;
    for (int c = 0; c < std::min(cells, 64); ++c) {
        lo = std::min(lo, e.Emean[static_cast<std::size_t>(c)]);
        hi = std::max(hi, e.Emean[static_cast<std::size_t>(c)]);
        smax = std::max(smax, e.Ese[static_cast<std::size_t>(c)]);
    }
    // The bars reach one standard error both ways: each end is padded by
    // the largest one, so no bar leaves the chart.
    const float pad = (hi - lo) * 0.1f;
    return {lo - pad - smax, hi + pad + smax};
}

void ERRPT(std::span<const float> groups, std::int32_t ngroups) {
    ERRST& e = g_errst;
    const PTCHART& p = ptchart();
    PTVARS& v = ptvars();
    const std::int32_t slots = ngroups == 0 ? e.Nbar : ngroups;
    // Slots are 3w apart, with room for one more: with the default geometry and 4 slots, w is
    // 7/15, and slot s sits at 1 + w(3s - 1), about 1.93 for the first.
    const float w = (p.Psize[0] - p.Porig[0]) / (3.0f * static_cast<float>(slots + 1));
    if (ngroups == 0) e.Ngrp = 1;
    const int cells = std::min(e.Nbar * e.Ngrp, 64);
    if (cells == 0) return chart_no_data();
    const auto [lo, hi] = error_range(e, cells);
    const ChartAxis ya = chart_axis(lo, hi, 5, false);
    const float h = w * 0.125f;
    chart_frame([&](ChartCanvas& c) {
        c.scale(p.Porig[0], p.Psize[0], ya.start, ya.end());
        for (int k = 1; k <= e.Nbar; ++k) {
            for (int j = 1; j <= e.Ngrp; ++j) {
                const auto cell = static_cast<std::size_t>((k - 1) * e.Ngrp + j - 1);
                const float mean = e.Emean[cell], se = e.Ese[cell];
                const float x = p.Porig[0] + w * static_cast<float>(ngroups == 0 ? 3 * k - 1 : 3 * j - 1);
                const int mark = ngroups == 0 ? 4 : kMarks[static_cast<std::size_t>(k - 1)];
                c.pen(ngroups == 0 ? v.Pcolor[0] : k + 2);
                c.line_type(ngroups == 0 ? 0 : k - 1);
                // In grouped charts a variable's means are joined across groups, starting with a
                // move at the first group; ungrouped charts have one group, so every mean starts
                // with a move and none are joined.
                if (j == 1) {
                    c.move(x, mean);
                } else {
                    c.draw(x, mean);
                }
                // Line type 0 is restored so the bars and caps stay solid whatever type the
                // joining line used.
                c.line_type(0);
                c.mark(mark);
                c.draw(x, mean + se);
                c.move(x - h, mean + se);
                c.draw(x + h, mean + se);
                c.move(x, mean);
                c.draw(x, mean - se);
                c.move(x - h, mean - se);
                c.draw(x + h, mean - se);
                // Ending back at the mean makes the next group's draw start from this mean rather
                // than from the lower cap.
                c.move(x, mean);
            }
        }
        c.pen(2);
        // The labels under the slots; where the widest would come within a
        // character of its neighbour they stand in two staggered rows.
        std::vector<std::string> texts;
        float widest = 0;
        for (int s = 1; s <= slots; ++s) {
            texts.push_back(ngroups == 0 ? trimmed(ptbuf().Label[static_cast<std::size_t>(s - 1)])
                                         : number_text(groups[static_cast<std::size_t>(s - 1)]));
            widest = std::max(widest, c.text_size(texts.back(), 0.1f)[0]);
        }
        const std::array<float, 2> cell = c.text_size("0", 0.1f);
        // Staggering is needed when the widest label plus one character's width exceeds the slot
        // spacing 3w in converted units; even slots then drop by one character height plus half a
        // character width.
        const bool staggered = widest + cell[0] > c.ux(p.Porig[0] + 3 * w) - c.ux(p.Porig[0]);
        const float line = cell[1] + cell[0] / 2;
        for (int s = 1; s <= slots; ++s) {
            const float x = c.ux(p.Porig[0] + w * static_cast<float>(3 * s - 1));
            const float down = 0.15f + (staggered && s % 2 == 0 ? line : 0);
            c.text(x, p.Porig[1] - down, texts[static_cast<std::size_t>(s - 1)], 0.1f, 0, 0, 1);
        }
        // The group variable's name goes below them.
        const float below = std::max(0.35f, 0.15f + (staggered ? line : 0) + cell[1] + cell[0] / 2);
        if (ngroups > 0) {
            const float gx = c.ux(p.Porig[0] + 0.5f * (p.Psize[0] - p.Porig[0]));
            const std::int32_t type = v.Ptype;
            // LEGNDD runs with Ptype set to 1 and the limit's top lowered to 5; both are restored
            // before the name and axis are drawn.
            v.Ptype = 1;
            c.limit(1, 1, 8, 5);
            LEGNDD(c, {}, e.Nbar);
            v.Ptype = type;
            c.limit(1, 1, 8, 6);
            c.pen(2);
            c.text(gx, p.Porig[1] - below, trimmed(ptbuf().Label[4]), 0.1f, 0, 0, 1);
        }
        MAKELB(c, ChartAxis{0, 1, 0}, ya, 0, 0);
    });
}

}  // namespace zolm
