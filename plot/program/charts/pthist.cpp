// Frequency charts: pie charts of distinct values and histograms.
#include "plot/program/charts/pthist.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>

#include "flib/runtime/base/records.h"
#include "plot/graphics/ggscale.h"
#include "plot/program/charts/ptchart.h"
#include "plot/program/charts/ptcharts.h"
#include "plot/program/charts/ptframe.h"
#include "plot/program/charts/pxvarlst.h"
#include "plot/program/sources/ptrecords.h"
#include "sx/core/sxtext.h"

namespace zolm {

namespace {

// Keeps the column's values that chart_valid accepts, in case order, so an empty result means the
// chart has no data.
std::vector<float> valid_values(std::int32_t pos) {
    std::vector<float> out;
    for (float x : chart_column(pos))
        if (chart_valid(x)) out.push_back(x);
    return out;
}

// Counts each valid value into the first interval (edge j, edge j+1] that holds it. A value at or
// below the first edge or above the last one still counts in valid but in no interval, so the
// shares can sum below 1. The mean and standard deviation cover every valid value.
Intervals count_on(std::span<const float> values, float start, float width, std::int32_t n) {
    Intervals r;
    r.start = start;
    r.width = width;
    // A negative count gives no intervals at all.
    r.n = std::max(n, 0);
    r.freq.assign(static_cast<std::size_t>(r.n), 0.0f);
    // The edges once, not for every value.
    std::vector<float> edges(static_cast<std::size_t>(r.n) + 1);
    for (std::int32_t j = 0; j <= r.n; ++j) edges[static_cast<std::size_t>(j)] = r.edge(j);
    double sum = 0;
    for (float x : values) {
        if (!chart_valid(x)) continue;
        ++r.valid;
        sum += x;
        for (std::int32_t j = 0; j < r.n; ++j) {
            if (edges[static_cast<std::size_t>(j)] < x && x <= edges[static_cast<std::size_t>(j) + 1]) {
                r.freq[static_cast<std::size_t>(j)] += 1;
                break;
            }
        }
    }
    // With no valid values the shares stay 0 and nothing is divided by zero.
    if (r.valid == 0) return r;
    for (float& f : r.freq) f /= static_cast<float>(r.valid);
    r.mean = sum / r.valid;
    double ss = 0;
    for (float x : values)
        if (chart_valid(x)) ss += (x - r.mean) * (x - r.mean);
    // Sample deviation with n - 1; a single value gives 0.
    r.sd = r.valid > 1 ? std::sqrt(ss / (r.valid - 1)) : 0.0;
    return r;
}

}  // namespace

// Computes start + j width in double and snaps it to a grid only when it lies within rounding
// noise of it. For width 0.2, digits = 2 - floor(log10 0.2) = 3, so the grid is 0.001, and 0.1f +
// 0.2 × 3 comes back as 0.7. For width 2000, digits = -1, and e is rounded to a multiple of 10.
float interval_edge(float start, float width, std::int32_t j) {
    const double e = static_cast<double>(start) + static_cast<double>(width) * j;
    const double w = std::fabs(static_cast<double>(width));
    // A zero width or a non-finite edge has no grid and is returned as computed.
    if (!(w > 0) || !std::isfinite(e)) return static_cast<float>(e);
    // The grid: a hundredth of the width's power of ten (the widths are a
    // table mantissa of at most two figures times a power of ten).
    const double digits = 2 - std::floor(std::log10(w));
    const double scale = std::pow(10.0, std::fabs(digits));
    const double on = digits >= 0 ? std::round(e * scale) / scale : std::round(e / scale) * scale;
    // Only rounding noise is taken away: an edge off the grid (a start
    // that is no multiple of the width) stays where it is.
    const double noise = 1e-6 * std::max(std::fabs(e), w);
    return static_cast<float>(std::fabs(on - e) <= noise ? on : e);
}

// The loop opens a new entry only when a value exceeds the last one kept, so it relies on the
// values being in ascending order after QCKSRT. For {3, 1, 3} it gives values {1, 3}, counts {1,
// 2} and total 3.
Frequencies count_distinct(std::vector<float> valid) {
    Frequencies f;
    QCKSRT(static_cast<std::int32_t>(valid.size()), valid);
    for (float x : valid) {
        if (f.values.empty() || x > f.values.back()) {
            f.values.push_back(x);
            f.counts.push_back(0);
        }
        f.counts.back() += 1;
    }
    f.total = static_cast<std::int32_t>(valid.size());
    return f;
}

// Slices start at 15 degrees, each spanning count / total of 360. For counts {1, 3} and total 4
// they are {15, 105} and {105, 375}. A slice holding the whole total stops 0.1 degree short, so
// its end differs from its start. A total of 0 or less gives no slices.
std::vector<std::array<float, 2>> pie_slices(std::span<const float> counts, std::int32_t total) {
    std::vector<std::array<float, 2>> out;
    if (total <= 0) return out;
    float a = 15;
    for (float c : counts) {
        const float angle = c / static_cast<float>(total) * 360.0f;
        const float b = angle == 360.0f ? a + 360.0f - 0.1f : a + angle;
        out.push_back({a, b});
        a = b;
    }
    return out;
}

// Truncates 8 log10(n) + 2: 100 cases give 18 intervals, and 1 case gives 2, as does a count below
// 1.
std::int32_t default_intervals(std::int32_t ncase) {
    if (ncase < 1) return 2;
    return static_cast<std::int32_t>(8.0 * std::log10(static_cast<double>(ncase)) + 2.0);
}

// The sentinels stay crossed when no value is valid, and that case returns empty Intervals.
// Otherwise chart_axis widens the range and asks for at least one interval.
Intervals count_intervals(std::span<const float> values, std::int32_t k) {
    float lo = 1.0E35f, hi = -1.0E35f;
    for (float x : values) {
        if (!chart_valid(x)) continue;
        lo = std::min(lo, x);
        hi = std::max(hi, x);
    }
    if (lo > hi) return Intervals{};
    const ChartAxis a = chart_axis(lo, hi, std::max(k, 1));
    return count_on(values, a.start, a.step, a.steps);
}

// Counts on the axis's own steps, with no widening.
Intervals count_intervals(std::span<const float> values, const ChartAxis& axis) {
    return count_on(values, axis.start, axis.step, axis.steps);
}

// Re-derives k intervals over the panel's axis range, without widening, so the bars span the
// panel.
Intervals panel_intervals(std::span<const float> values, const ChartAxis& panel, std::int32_t k) {
    return count_intervals(values, chart_axis(panel.start, panel.end(), std::max(k, 1), false));
}

// Ptype 3 draws a pie chart; every other type draws bars of the distinct values.
void charts::FREQ(std::int32_t pos, std::int32_t) {
    Frequencies f = count_distinct(valid_values(pos));
    if (f.total == 0) return chart_no_data();
    if (ptvars().Ptype == 3) {
        PIEPT(f.counts, static_cast<std::int32_t>(f.values.size()), f.values, f.total);
    } else {
        BARPT(f.counts, static_cast<std::int32_t>(f.values.size()), f.values);
    }
}

// Overwrites the first slices' counts with each slice's span in degrees, so a lone category
// becomes 359.9. Colours cycle through 14 entries of Pcolor and hatch patterns through 1..6: slice
// 6 gets pattern 6, and slice 7 gets pattern 1.
void PIEPT(std::span<float> counts, std::int32_t n, std::span<const float> values, std::int32_t total) {
    const auto slices = pie_slices(counts.first(static_cast<std::size_t>(std::max(n, 0))), total);
    for (std::size_t k = 0; k < slices.size(); ++k) counts[k] = slices[k][1] - slices[k][0];
    const PTCHART& p = ptchart();
    const PTVARS& v = ptvars();
    chart_frame([&](ChartCanvas& c) {
        c.scale(0, 8, 0, 6);
        const float cx = c.ux(p.Phalf[0]), cy = c.uy(p.Phalf[1]);
        // Above 16 categories only the message is written: no slices and no legend.
        if (n > 16) {
            c.pen(14);
            c.text(c.ux(0.8f), c.uy(3.0f), "TOO MANY CATEGORIES IN PIE CHART. MAXIMUM IS 16 SLICES", 0.15f);
        } else {
            for (std::size_t k = 0; k < slices.size(); ++k) {
                const auto [a, b] = slices[k];
                const int number = static_cast<int>(k) + 1;
                // On hardcopy the slice is hatched and then outlined; on the screen it is outlined
                // and then filled.
                if (ptflags().Inhard) {
                    // Hatched in the slice's colour, as its legend sample is.
                    c.pen(v.Pcolor[static_cast<std::size_t>((number - 1) % 14)]);
                    c.hatch_sector(cx, cy, p.Prad, a, b, number % 6 == 0 ? 6 : number % 6);
                    c.pen(chart_ink());
                    c.sector(cx, cy, p.Prad, a, b);
                } else {
                    c.pen(chart_ink());
                    c.sector(cx, cy, p.Prad, a, b);
                    c.fill_sector(cx, cy, p.Prad, a, b, v.Pcolor[static_cast<std::size_t>((number - 1) % 14)]);
                }
            }
            c.pen(3);
            LEGNDD(c, values, n);
        }
        DOLABL(c, 0, 0);
    });
}

void charts::UFREQ(std::int32_t pos, std::int32_t nintv, float, float, std::int32_t, std::int32_t) {
    const std::vector<float> values = valid_values(pos);
    if (values.empty()) return chart_no_data();
    // An interval count of 0 takes the default from the number of cases.
    const std::int32_t k = nintv != 0 ? nintv : default_intervals(ptvars().Ncase);
    const Intervals r = count_intervals(values, k);
    // The normal curve is drawn only when Overlay is 2 and Ptype is 10, and never with a zero
    // deviation.
    const bool curve = ptopts().Overlay == 2 && ptvars().Ptype == 10;
    if (curve && r.sd == 0) SXERR("STD. DEV.=0, NORMAL CURVE WILL NOT BE PLOTTED");
    const std::vector<std::array<float, 2>> points =
        curve && r.sd > 0 ? normal_curve(r) : std::vector<std::array<float, 2>>{};
    // The frequency axis reaches above the highest bar and the curve's peak.
    float top = *std::max_element(r.freq.begin(), r.freq.end());
    for (const auto& p : points) top = std::max(top, p[1]);
    const ChartAxis xa{r.start, r.width, r.n};
    // The frequency axis runs from 0 to 10 % above the peak, in 5 steps with no widening.
    const ChartAxis ya = chart_axis(0, top + 0.1f * top, 5, false);
    chart_frame([&](ChartCanvas& c) {
        c.scale(xa.start, xa.end(), ya.start, ya.end());
        for (std::int32_t j = 0; j < r.n; ++j) {
            const float f = r.freq[static_cast<std::size_t>(j)];
            // An empty interval draws nothing, not even an outline.
            if (f == 0) continue;
            const float x0 = c.ux(r.edge(j)), x1 = c.ux(r.edge(j + 1));
            const float y0 = c.uy(ya.start), y1 = c.uy(f);
            // A pen plotter (hardcopy without Topost) hatches the bar; any other device fills it
            // in colour 9.
            if (ptflags().Inhard && !ptflags().Topost) {
                c.pen(9);
                c.hatch_rectangle(x0, y0, x1, y1, 1);
            } else {
                c.fill_rectangle(x0, y0, x1, y1, 9);
            }
            c.pen(chart_ink());
            c.rectangle(x0, y0, x1, y1);
        }
        // The curve is cut at the frame: its tails reach beyond the value
        // axis when the data are skewed.
        c.pen(4);
        for (std::size_t k = 1; k < points.size(); ++k)
            c.clipped_line(points[k - 1][0], points[k - 1][1], points[k][0], points[k][1]);
        MAKELB(c, xa, ya, 0, 0);
        DOLABL(c, 0, 0);
    });
}

// Samples 61 points from mean + 3.5 sd down to mean - 3.5 sd in steps of 3.5 sd / 30, and drops
// those at or left of the first edge. With width 2 and shares summing to 0.9, the density is
// scaled by 1.8.
std::vector<std::array<float, 2>> normal_curve(const Intervals& r) {
    std::vector<std::array<float, 2>> out;
    if (!(r.sd > 0)) return out;
    const double share = std::accumulate(r.freq.begin(), r.freq.end(), 0.0);
    const double s = r.sd, m = r.mean, h = 3.5 * s / 30;
    // The density scaled as the bars are: a bar's height is the share of
    // the values in an interval, the density's integral over the interval
    // times the share counted, so the curve's area is the bars' area.
    const double scale = std::fabs(static_cast<double>(r.width)) * share;
    for (int k = 0; k <= 60; ++k) {
        const double x = m + 3.5 * s - h * k;
        const double f = std::exp(-(x - m) * (x - m) / (2 * s * s)) / (s * std::sqrt(6.28318));
        if (x > r.start) out.push_back({static_cast<float>(x), static_cast<float>(f * scale)});
    }
    return out;
}

// Draws a scatterplot panel's histogram on the panel's X axis, with the default interval count. It
// draws nothing when no interval holds a share.
void SCTBAR(ChartCanvas& c, std::int32_t pos, const ChartAxis& x) {
    const Intervals r = panel_intervals(valid_values(pos), x, default_intervals(ptvars().Ncase));
    if (r.freq.empty()) return;
    const float top = *std::max_element(r.freq.begin(), r.freq.end());
    if (top <= 0) return;
    // The height runs from 0 to 10 % above the tallest bar.
    c.scale(x.start, x.end(), 0, top * 1.1f);
    // The intervals' steps need not divide the panel's axis: a bar stays
    // inside the panel, cut at its edge.
    const float lo = std::min(x.start, x.end()), hi = std::max(x.start, x.end());
    for (std::int32_t j = 0; j < r.n; ++j) {
        const float f = r.freq[static_cast<std::size_t>(j)];
        if (f == 0) continue;
        // Each bar is clamped to the panel's range, and a bar lying wholly outside it is skipped.
        const float x0 = c.ux(std::max(r.edge(j), lo)), x1 = c.ux(std::min(r.edge(j + 1), hi));
        if (!(x1 > x0)) continue;
        // Hatched on a pen plotter, as every hardcopy bar is.
        if (ptflags().Inhard && !ptflags().Topost) {
            c.pen(14);
            c.hatch_rectangle(x0, c.uy(0), x1, c.uy(f), 1);
        } else {
            c.fill_rectangle(x0, c.uy(0), x1, c.uy(f), 14);
        }
        c.pen(chart_ink());
        c.rectangle(x0, c.uy(0), x1, c.uy(f));
    }
}

}  // namespace zolm
