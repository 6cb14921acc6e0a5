// Bar charts of the distinct values of a variable, alone or counted within
// the groups of a group variable (stacked or side by side).
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "flib/runtime/base/records.h"
#include "plot/program/charts/ptchart.h"
#include "plot/program/charts/ptcharts.h"
#include "plot/program/charts/ptframe.h"
#include "plot/program/charts/pthist.h"
#include "plot/program/sources/ptrecords.h"

namespace zolm {

namespace {

constexpr int kMaxBars = 16;

std::string value_text(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(v));
    return buf;
}

// The message drawn in place of the bars, at most 64 characters.
void too_many(ChartCanvas& c, const char* text) {
    std::string s = trimmed(ptbuf().Label[8]) + " - " + text;
    if (s.size() > 64) s.resize(64);
    c.pen(14);
    c.text(1 + 0.8f, 1 + 3.0f, s, 0.12f);
}

// A bar or segment in inches: filled (screen and PostScript) or hatched
// (other hardcopy), then outlined.
void bar(ChartCanvas& c, float x0, float y0, float x1, float y1, int colour, int pattern, int outline) {
    const PTFLAGS& f = ptflags();
    if (f.Inhard && !f.Topost) {
        c.pen(outline);
        c.hatch_rectangle(x0, y0, x1, y1, pattern);
    } else {
        c.fill_rectangle(x0, y0, x1, y1, colour);
    }
    c.pen(outline);
    c.rectangle(x0, y0, x1, y1);
}

// A segment or bar of a group: on the screen filled in the group's colour;
// on paper and in an export hatched in the group's pattern, in the group's
// colour where the device has colours, as the legend shows the group; then
// outlined.
void group_bar(ChartCanvas& c, float x0, float y0, float x1, float y1, int colour, int pattern) {
    if (ptflags().Inhard) {
        c.pen(colour);
        c.hatch_rectangle(x0, y0, x1, y1, pattern);
    } else {
        c.fill_rectangle(x0, y0, x1, y1, colour);
    }
    c.pen(chart_ink());
    c.rectangle(x0, y0, x1, y1);
}

// How the category labels of narrow bars are written: upward, in a text
// height that leaves room under the tallest for the X title on the page;
// where the device draws no text that small, upright in two staggered
// rows (odd and even categories), which leave the room.
struct CategoryLayout {
    float h = 0.1f;
    bool staggered = false;
};

CategoryLayout category_layout(const ChartCanvas& c, std::span<const float> values, bool vertical, bool upright) {
    CategoryLayout l;
    if (!vertical || upright) return l;
    auto tallest = [&](float h) {
        float t = 0;
        for (float v : values) t = std::max(t, c.text_size(value_text(v), h, 90)[1]);
        return t;
    };
    // Under the axis: the labels from 0.05 down, then half a character,
    // the title and the page's margin.
    const float room = 1 - 0.05f - 0.05f - c.text_size("0", l.h)[0] - c.text_size("0", l.h)[1];
    const float t = tallest(l.h);
    if (t <= room) return l;
    l.h *= room / t;
    l.staggered = tallest(l.h) > room;
    if (l.staggered) l.h = 0.1f;
    return l;
}

// Places the label of category k in the layout: under its bar (vertical)
// or left of the plot area (horizontal); the axis titles keep clear of it.
void category_label(ChartCanvas& c, bool vertical, float centre, int k, float value, bool upright,
                    const CategoryLayout& l) {
    c.pen(2);
    const std::string s = value_text(value);
    if (!vertical) {
        left_label(c, 1, 1 - 0.2f, 1 + centre, s, l.h);
    } else if (upright || l.staggered) {
        const float line = c.text_size(s, l.h)[1] + c.text_size("0", l.h)[0] / 2;
        const float down = 0.1f + (l.staggered && k % 2 == 0 ? line : 0);
        c.text(1 + centre, 1 - down, s, l.h, 0, 0, 1);
        keep_x_title_below(down + c.text_size(s, l.h)[1]);
    } else {
        c.text(1 + centre, 1 - 0.05f, s, l.h, 90, 1, 0);
        keep_x_title_below(0.05f + c.text_size(s, l.h, 90)[1]);
    }
}

// The largest count a bar would show, without the table: a stacked bar
// holds all the cases of its category, a bar side by side those of one
// category and group.
float largest_bar(const std::vector<float>& xs, const std::vector<float>& gs, const Frequencies& cats,
                  const Frequencies& groups, bool stacked) {
    if (stacked) return cats.counts.empty() ? 0.0f : *std::max_element(cats.counts.begin(), cats.counts.end());
    const auto m = static_cast<std::uint64_t>(groups.values.size());
    std::vector<std::uint64_t> cell(xs.size());
    for (std::size_t i = 0; i < xs.size(); ++i) {
        const auto k = std::lower_bound(cats.values.begin(), cats.values.end(), xs[i]) - cats.values.begin();
        const auto j = std::lower_bound(groups.values.begin(), groups.values.end(), gs[i]) - groups.values.begin();
        cell[i] = static_cast<std::uint64_t>(k) * m + static_cast<std::uint64_t>(j);
    }
    std::sort(cell.begin(), cell.end());
    std::size_t most = 0;
    for (std::size_t i = 0, run = 0; i < cell.size(); ++i) {
        run = i > 0 && cell[i] == cell[i - 1] ? run + 1 : 1;
        most = std::max(most, run);
    }
    return static_cast<float>(most);
}

}  // namespace

std::array<float, 2> parallel_bar(int k, int j, int n, int m, float along) {
    const float u = along / static_cast<float>((n + 1) * m);
    const float gap = (along - static_cast<float>(n * m) * u) / static_cast<float>(n + 1);
    const bool fixed = u > along / (4.0f * static_cast<float>(m));
    const float width = fixed ? along / (5.0f * static_cast<float>(m)) : u;
    const float start = static_cast<float>(k) * gap + static_cast<float>((k - 1) * m + j - 1) * u;
    return {start + (u - width) / 2, start + (u + width) / 2};
}

void BARPT(std::span<const float> counts, std::int32_t n, std::span<const float> values) {
    const bool vertical = ptopts().Orient != 2;
    const float along = vertical ? 8.0f : 6.0f;
    const float top = n > 0 ? *std::max_element(counts.begin(), counts.begin() + n) : 0;
    const ChartAxis ca = vertical ? chart_axis(0, 1.1f * top, 5, false) : chart_axis(0, top + 0.1f, 7, false);
    const float s = along / static_cast<float>(n + 1);
    const bool fixed = s > along / 8.0f;
    const float width = fixed ? along / 9.0f : s;
    chart_frame([&](ChartCanvas& c) {
        if (n > kMaxBars) {
            too_many(c, "TOO MANY CATEGORIES IN BAR CHART. MAXIMUM IS 16 BARS.");
        } else {
            const CategoryLayout layout = category_layout(
                c, values.first(std::min(values.size(), static_cast<std::size_t>(std::max(n, 0)))), vertical, fixed);
            for (std::int32_t k = 1; k <= n; ++k) {
                const float count = counts[static_cast<std::size_t>(k - 1)];
                if (count == 0) continue;
                const float centre = static_cast<float>(k) * s;
                const float len = (count - ca.start) / (ca.end() - ca.start);
                if (vertical) {
                    bar(c, 1 + centre - width / 2, 1, 1 + centre + width / 2, 1 + 6 * len, 9, 1, 1);
                } else {
                    bar(c, 1, 1 + centre - width / 2, 1 + 8 * len, 1 + centre + width / 2, 9, 1, 1);
                }
                category_label(c, vertical, centre, k, values[static_cast<std::size_t>(k - 1)], fixed, layout);
            }
        }
        if (vertical) {
            MAKELB(c, ChartAxis{0, 1, 0}, ca, 0, 0);
        } else {
            MAKELB(c, ca, ChartAxis{0, 1, 0}, 0, 0);
        }
        DOLABL(c, 0, 0);
    });
}

void charts::MFREQ(std::int32_t pos, std::int32_t gpos) {
    const std::vector<float> x = chart_column(pos), g = chart_column(gpos);
    std::vector<float> xs, gs;
    for (std::size_t i = 0; i < x.size() && i < g.size(); ++i) {
        if (!chart_valid(x[i]) || !chart_valid(g[i])) continue;
        xs.push_back(x[i]);
        gs.push_back(g[i]);
    }
    if (xs.empty()) return chart_no_data();
    const Frequencies cats = count_distinct(xs), groups = count_distinct(gs);
    const auto n = static_cast<std::int32_t>(cats.values.size()), m = static_cast<std::int32_t>(groups.values.size());
    const PTVARS& v = ptvars();
    const bool vertical = ptopts().Orient != 2, stacked = ptopts().Layout == 2;
    const float along = vertical ? 8.0f : 6.0f, across = vertical ? 6.0f : 8.0f;
    // table[k * m + j]: the cases of category k in group j. Only a chart
    // that can be drawn gets the table: the data may hold as many
    // categories and groups as cases, and their product is no size to
    // allocate. A chart refused for its size still scales its count axis.
    const bool drawn = n <= kMaxBars && m <= kMaxBars;
    std::vector<float> table(drawn ? static_cast<std::size_t>(n) * static_cast<std::size_t>(m) : 0, 0);
    float top = 0;
    if (drawn) {
        for (std::size_t i = 0; i < xs.size(); ++i) {
            const auto k = std::lower_bound(cats.values.begin(), cats.values.end(), xs[i]) - cats.values.begin();
            const auto j = std::lower_bound(groups.values.begin(), groups.values.end(), gs[i]) - groups.values.begin();
            table[static_cast<std::size_t>(k * m + j)] += 1;
        }
        for (std::int32_t k = 0; k < n; ++k) {
            float total = 0;
            for (std::int32_t j = 0; j < m; ++j) {
                const float t = table[static_cast<std::size_t>(k * m + j)];
                total += t;
                top = std::max(top, stacked ? 0.0f : t);
            }
            if (stacked) top = std::max(top, total);
        }
    } else {
        top = largest_bar(xs, gs, cats, groups, stacked);
    }
    const ChartAxis ca = chart_axis(0, top + 0.1f, vertical ? 5 : 7, false);
    const float span = ca.end() - ca.start;
    // Stacked: one slot per category. Side by side: m bars a category, the
    // categories separated by equal gaps, all inside the plot area.
    const float s = along / static_cast<float>(n + 1);
    const float u = along / (static_cast<float>(n + 1) * static_cast<float>(m));
    const bool fixed = stacked ? s > along / 8.0f : u > along / (4.0f * static_cast<float>(m));
    const float width = stacked ? (fixed ? along / 9.0f : s) : (fixed ? along / (5.0f * static_cast<float>(m)) : u);
    chart_frame([&](ChartCanvas& c) {
        if (n > kMaxBars || m > kMaxBars) {
            too_many(c, "TOO MANY CATEGORIES/GROUPS IN BAR CHART. MAXIMUM IS 16.");
        } else {
            const CategoryLayout layout = category_layout(c, cats.values, vertical, fixed);
            for (std::int32_t k = 1; k <= n; ++k) {
                float base = 0;
                float centre = 0;
                for (std::int32_t j = 1; j <= m; ++j) {
                    const float t = table[static_cast<std::size_t>((k - 1) * m + j - 1)];
                    const int colour = v.Pcolor[static_cast<std::size_t>((j - 1) % 14)];
                    const int pattern = (j - 1) % 6 + 1;
                    float a0 = 0, a1 = 0;
                    if (stacked) {
                        centre = static_cast<float>(k) * s;
                        a0 = centre - width / 2;
                        a1 = centre + width / 2;
                    } else {
                        const auto edges = parallel_bar(k, j, n, m, along);
                        a0 = edges[0];
                        a1 = edges[1];
                        if (j == 1)
                            centre = (parallel_bar(k, 1, n, m, along)[0] + parallel_bar(k, m, n, m, along)[1]) / 2;
                    }
                    const float b0 = base * across / span, b1 = (base + t) * across / span;
                    if (t > 0) {
                        if (vertical) {
                            group_bar(c, 1 + a0, 1 + b0, 1 + a1, 1 + b1, colour, pattern);
                        } else {
                            group_bar(c, 1 + b0, 1 + a0, 1 + b1, 1 + a1, colour, pattern);
                        }
                    }
                    if (stacked) base += t;
                }
                category_label(c, vertical, centre, k, cats.values[static_cast<std::size_t>(k - 1)], fixed, layout);
            }
            c.limit(1, 1, 8, 6);
            LEGNDD(c, groups.values, m);
        }
        if (vertical) {
            MAKELB(c, ChartAxis{0, 1, 0}, ca, 0, 0);
        } else {
            MAKELB(c, ca, ChartAxis{0, 1, 0}, 0, 0);
        }
        DOLABL(c, 0, 0);
    });
}

}  // namespace zolm
