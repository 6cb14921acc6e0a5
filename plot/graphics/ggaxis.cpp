// Frame sides, tick marks and tick labels.
#include "plot/graphics/ggaxis.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "plot/graphics/ggdraw.h"
#include "plot/graphics/ggrecords.h"
#include "plot/graphics/ggtext.h"

namespace zolm {

namespace {

// Positions within one major interval: log10 of 2, 4, 6 and 8, then the
// next major tick.
constexpr std::array<float, 5> kMinor{0.301f, 0.602f, 0.778f, 0.903f, 1.0f};
// More ticks than any side can show; a spacing that would make more (a
// damaged header) is bounded so that drawing always ends.
constexpr std::int64_t kMaxTicks = 1000;

struct Side {
    float spacing;
    std::int64_t ticks;
};

Side major_ticks(float len, float spacing) {
    const float s = spacing == 0 ? len : spacing;
    if (s == 0 || !std::isfinite(s) || !std::isfinite(len)) return {s, 1};
    const double n = std::floor(static_cast<double>(len) / s + 1.005);
    return {s, static_cast<std::int64_t>(std::clamp(n, 1.0, static_cast<double>(kMaxTicks)))};
}

// A point (u along the side, v across it) from the side's start.
void side_point(float x0, float y0, std::int32_t dir, float u, float v, float& x, float& y) {
    if (std::abs(dir) == 2) {
        x = x0 - v;
        y = y0 + u;
    } else {
        x = x0 + u;
        y = y0 + v;
    }
}

// The height of a vertical side's tick labels and factor: the labels'
// height, or less when a label (or the factor) would not fit between the
// axis, less the gap, and the picture's edge or the axis label there, so
// that no label overwrites the axis line and its ticks; never below the
// least height the device writes legibly.
float fitting_height(float px, float y0, float s, std::int64_t nt, std::int64_t stride, std::int32_t dir, float offset,
                     const std::vector<std::string>& labels, std::int32_t iexp, const AxisLabelRoom& room, float h) {
    const GGSTATE& g = ggstate();
    if (!(h > 0)) return h;
    float fit = 1;
    // The room across the side for a text whose middle stands at y.
    const auto room_at = [&](float y, float tall) {
        if (dir < 0) return g.GGsize[0] > 0 ? g.GGsize[0] - px : 1.0e30f;
        const bool beside = y + tall / 2 > room.keepLo && y - tall / 2 < room.keepHi;
        return px - (beside ? room.keepRight : room.left);
    };
    const auto take = [&](std::string_view text, float y) {
        const auto box = gg_text_box(text, h);
        if (box[0] > 0) fit = std::min(fit, std::max(room_at(y, box[1]), 0.0f) / box[0]);
    };
    float py = y0;
    std::size_t k = 0;
    for (std::int64_t i = 1; i <= nt && k < labels.size() && k < 16; i += stride, ++k) {
        py = y0 + offset + static_cast<float>(i - 1) * s;
        const std::string text = labels[k].substr(0, 16);
        const std::int32_t n = GGSTRLEN(text, static_cast<std::int32_t>(text.size()));
        if (n > 0) take(std::string_view(text).substr(0, static_cast<std::size_t>(n)), py);
    }
    if (iexp != 0) take(GGS10X(iexp, false), py - 2 * g.Vspace - h);
    if (fit >= 1) return h;
    const float least = g.GGres[1] > 0 ? 7 / g.GGres[1] : 0;
    return std::max(h * fit, std::min(least, h));
}

}  // namespace

std::array<float, 2> gg_text_box(std::string_view text, float h) {
    float box[2] = {0, 0};
    std::vector<float> adv;
    GGTXTBOX(text, static_cast<int>(text.size()), 0, h, box, adv);
    return {box[0], box[1]};
}

std::array<float, 2> gg_text_box(std::string_view text, float h, const std::array<float, 2>& cell, bool upright) {
    float box[2] = {0, 0};
    std::vector<float> adv;
    GGTXTBOX(text, static_cast<int>(text.size()), upright ? 3 : 0, h, box, adv);
    const auto n = static_cast<float>(gg_cell_text(text).size());
    if (upright) return {std::max(box[0], cell[0]), std::max(box[1], n * cell[1])};
    return {std::max(box[0], n * cell[0]), std::max(box[1], cell[1])};
}

void GGAXIS(float x0, float y0, float len, float spacing, std::int32_t dir, float offset, bool qlog) {
    const auto [s, nt] = major_ticks(len, spacing);
    GGSTATE& g = ggstate();
    float t = g.Hchar[0];
    ggkit().NewPen(g.Pencode[0]);
    if (std::abs(dir) == 2) t = GGWIDTH(t);
    if (dir < 0) t = -t;
    const float tm = 0.8f * t;
    auto move = [&](float u, float v) {
        float x, y;
        side_point(x0, y0, dir, u, v, x, y);
        GGMOVE(x, y, 0);
    };
    auto draw = [&](float u, float v) {
        float x, y;
        side_point(x0, y0, dir, u, v, x, y);
        GGDRAW(x, y, 0);
    };
    move(0, 0);
    draw(offset, 0);
    float u = offset;
    const float end = offset + len;
    for (std::int64_t i = 1; i <= nt; ++i) {
        draw(u, t);
        draw(u, 0);
        if (u == end) continue;
        const float c = offset + static_cast<float>(i - 1) * s;
        for (std::size_t j = qlog ? 0 : 4; j < kMinor.size(); ++j) {
            u = std::min(c + kMinor[j] * s, end);
            draw(u, 0);
            if (j < 4) {
                draw(u, tm);
                draw(u, 0);
            }
        }
    }
    draw(end + offset, 0);
}

void GGAXLB(float x0, float y0, float len, float spacing, std::int32_t dir, float offset,
            const std::vector<std::string>& labels, std::int32_t nlab, std::int32_t iexp) {
    gg_axis_labels(x0, y0, len, spacing, dir, offset, labels, nlab, iexp, AxisLabelRoom{});
}

FactorBox gg_axis_labels(float x0, float y0, float len, float spacing, std::int32_t dir, float offset,
                         const std::vector<std::string>& labels, std::int32_t nlab, std::int32_t iexp,
                         const AxisLabelRoom& room) {
    const auto [s, nt] = major_ticks(len, spacing);
    const GGSTATE& g = ggstate();
    std::int64_t stride = 1;
    if (nlab > 1 && nlab < nt) stride = (nt - 1) / (nlab - 1);
    const float gap = g.Hchar[0] + g.Vspace;
    float h = g.Hchar[1];
    const bool vertical = std::abs(dir) == 2;
    int just = 0, vjust = 0;
    float dx = 0, dy = 0;
    if (!vertical) {
        dy = dir > 0 ? gap : -gap;
        vjust = dir > 0 ? -1 : 1;
    } else {
        dx = dir > 0 ? -GGWIDTH(gap) : GGWIDTH(gap);
        just = dir > 0 ? 1 : -1;
        h = fitting_height(x0 + dx, y0, s, nt, stride, dir, offset, labels, iexp, room, h);
    }
    // Labels keep this much room from each other along the side: one
    // character across a horizontal side, half a line up a vertical one.
    const float apart = vertical ? std::max(0.5f * h, room.cell[1] / 2) : gg_text_box("0", h, room.cell)[0];
    struct Placed {
        float px, py, lo, hi;
        std::array<float, 2> box;
        std::string text;
        std::int32_t n;
    };
    std::vector<Placed> placed;
    float px = x0 + dx, py = y0 + dy;
    std::size_t k = 0;
    for (std::int64_t i = 1; i <= nt && k < labels.size() && k < 16; i += stride, ++k) {
        const float along = offset + static_cast<float>(i - 1) * s;
        px = (vertical ? x0 : x0 + along) + dx;
        py = (vertical ? y0 + along : y0) + dy;
        std::string text = labels[k].substr(0, 16);
        const std::int32_t n = GGSTRLEN(text, static_cast<std::int32_t>(text.size()));
        if (n <= 0) continue;
        const auto box = gg_text_box(std::string_view(text).substr(0, static_cast<std::size_t>(n)), h, room.cell);
        // The label's extent along the side; one out of the room given is
        // left out.
        const float centre = vertical ? py : px;
        const float extent = vertical ? box[1] : box[0];
        const float lo = centre - extent / 2, hi = centre + extent / 2;
        if (lo < room.lo || hi > room.hi) continue;
        placed.push_back({px, py, lo, hi, box, std::move(text), n});
    }
    // Every label, or every second, third ... from the first: the smallest
    // such step whose labels keep apart, so the labels shown stay evenly
    // spaced.
    std::size_t step = 1;
    const auto keep_apart = [&](std::size_t m) {
        for (std::size_t a = 0; a + m < placed.size(); a += m) {
            if (placed[a + m].lo < placed[a].hi + apart) return false;
        }
        return true;
    };
    while (step < placed.size() && !keep_apart(step)) ++step;
    // The power-of-ten factor: under the last label (over it on a top
    // side). Beside a left side, where it would run past the picture's
    // edge (or the frame's band) or onto the Y-axis label, it goes over
    // the axis's top end when it does not fit between them and the axis,
    // and starts at that edge. Labels it would cover give way to it.
    // The left ends of a left side's tick marks (in character cells, the
    // cell left of the axis's).
    const float ticks = x0 - std::max(GGWIDTH(g.Hchar[0]), room.cell[0]);
    FactorBox factorBox{};
    std::string factor;
    float fx = px, fy = dir == 1 ? py + 2 * g.Vspace + h : py - 2 * g.Vspace - h;
    int fj = dir == -2 ? -1 : 1;
    const int fv = dir == 1 ? -1 : 1;
    if (iexp != 0) {
        factor = GGS10X(iexp, false);
        const auto fb = gg_text_box(factor, h, room.cell);
        const auto box_at = [&](float x, int j, float y) {
            const float left = x - static_cast<float>(j + 1) * fb[0] / 2;
            const float bottom = fv > 0 ? y - fb[1] : y;
            return FactorBox{left, bottom, left + fb[0], bottom + fb[1]};
        };
        factorBox = box_at(fx, fj, fy);
        // Half a line's room from the Y-axis label, whose box is the
        // font's, not its strokes'.
        const auto on_title = [&](const FactorBox& b) {
            return b[1] < room.keepHi + 0.5f * h && b[3] > room.keepLo - 0.5f * h && b[0] < room.keepRight;
        };
        const auto edge = [&](const FactorBox& b) { return on_title(b) ? room.keepRight : room.left; };
        if (vertical && dir > 0 && factorBox[0] < edge(factorBox)) {
            const float top = y0 + offset + len + h + g.Vspace + fb[1];
            const float page = g.GGsize[1] > 0 ? g.GGsize[1] : 1.0e30f;
            const bool over = edge(factorBox) + fb[0] > x0 && top <= std::min({room.hi, room.top, page});
            if (over) fy = top;
            factorBox = box_at(fx, fj, fy);
            // It starts at the edge; beside the axis it still ends left of
            // the ticks, running past the edge where it cannot.
            if (factorBox[0] < edge(factorBox)) {
                if (over) {
                    fx = edge(factorBox);
                    fj = -1;
                } else {
                    fx = std::min(edge(factorBox) + fb[0], std::max(ticks, fx));
                }
                factorBox = box_at(fx, fj, fy);
            }
        }
        // Under a bottom side it stays on the picture and in its frame's
        // row: one that would run below it goes right of the last label, on
        // the labels' line, where that is free, else rises onto the row.
        const float least = std::max(g.GGres[1] > 0 ? 1 / g.GGres[1] : 0, room.floor);
        if (dir == -1 && factorBox[1] < least && !placed.empty() && room.floor > -1.0e29f) {
            const Placed& last = placed.back();
            const float x = last.px + last.box[0] / 2 + gg_text_box("0", h, room.cell)[0];
            const FactorBox beside = box_at(x, -1, py);
            const float right = g.GGsize[0] > 0 ? std::min(room.hi, g.GGsize[0]) : room.hi;
            if (beside[2] <= right && beside[1] >= least) {
                fx = x;
                fy = py;
                fj = -1;
                factorBox = beside;
            }
        }
        if (dir == -1 && factorBox[1] < least) {
            fy += least - factorBox[1];
            factorBox = box_at(fx, fj, fy);
        }
    }
    // A text shown in character cells is centred on its strokes' box and
    // wider than it: one justified at a side of its place moves in by half
    // the difference, so that its characters start (or end) there.
    const auto inset = [&](std::string_view text, float width, int j) {
        if (j == 0 || room.cell[0] <= 0) return 0.0f;
        return -static_cast<float>(j) * std::max(width - gg_text_box(text, h)[0], 0.0f) / 2;
    };
    // Whether a label at x, justified j, would lie under the factor.
    const auto under_factor = [&](const Placed& l, float x, int j) {
        if (factor.empty() || !vertical) return false;
        const float left = x - static_cast<float>(j + 1) * l.box[0] / 2;
        return l.lo < factorBox[3] && l.hi > factorBox[1] && left < factorBox[2] && left + l.box[0] > factorBox[0];
    };
    for (std::size_t a = 0; a < placed.size(); a += step) {
        const Placed& l = placed[a];
        // Across the side a label stays on the picture: one wider than the
        // margin starts at the picture's edge (or right of the axis label
        // there), whole.
        float x = l.px;
        int j = just;
        if (vertical) {
            // Moved right to the edge (or the axis label), a label still
            // ends left of its tick mark: one that cannot start there runs
            // past the edge instead, or, level with the axis label, which
            // it would write over, is left out.
            const bool level = l.hi > room.keepLo && l.lo < room.keepHi && room.keepRight > 0;
            const float edge = level ? room.keepRight : room.left;
            if (dir > 0 && x - l.box[0] < edge) {
                x = std::min(edge + l.box[0], std::max(ticks, x));
                if (level && x - l.box[0] < edge) continue;
            }
            if (dir < 0 && g.GGsize[0] > 0 && x + l.box[0] > g.GGsize[0]) x = g.GGsize[0], j = 1;
        } else if (g.GGsize[0] > 0) {
            x = std::clamp(x, l.box[0] / 2, std::max(l.box[0] / 2, g.GGsize[0] - l.box[0] / 2));
        }
        if (under_factor(l, x, j)) continue;
        GGMOVE(x + inset(l.text.substr(0, static_cast<std::size_t>(l.n)), l.box[0], j), l.py, 0);
        GGTEXT(h, 0, g.Pencode[1], l.text, l.n, j, vjust);
    }
    if (!factor.empty()) {
        GGMOVE(fx + inset(factor, factorBox[2] - factorBox[0], fj), fy, 0);
        GGTEXT(h, 0, g.Pencode[1], factor, static_cast<int>(factor.size()), fj, fv);
    }
    GGMOVE(x0, y0, 0);
    return factorBox;
}

}  // namespace zolm
