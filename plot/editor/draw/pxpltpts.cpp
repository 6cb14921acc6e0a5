/*
 * Draws one plot's point records into its frame and reports what came of it. px_plot_points reads
 * the work file from the header's Npdata onwards. It keeps each curve's previous point and
 * clipping codes in a Curve slot, so that lines, steps, bars and edge cuts can join consecutive
 * points, and it draws line codes 9 and 8 on their own. Drawn points are offered to four Corner
 * trackers; when the legend is to be placed, the box goes into the header's axis slots 7 and 8 at
 * the corner farthest from its nearest point. PXPLTPTS adds the empty-frame message, and
 * px_frame_points merges the results of several plots.
 */
#include "plot/editor/draw/pxpltpts.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "flib/runtime/base/pcunits.h"
#include "platform/kit/base/trim.h"
#include "plot/editor/work/pxglobal.h"
#include "plot/editor/work/pxwork.h"
#include "plot/graphics/ggdraw.h"
#include "plot/graphics/ggrecords.h"
#include "plot/graphics/ggscreen.h"
#include "plot/graphics/pltndx.h"

namespace zolm {

namespace {

// Starting squared distance of each Corner, so the first point offered nearer than this replaces
// it.
constexpr float kFar = 5.19e33f;
// Count of curve slots, also passed to PLTNDX as the table size; curve numbers are clamped into
// 1..kCurves.
constexpr std::int16_t kCurves = 16;
// The plot program's missing-value threshold when none is set: 2 ** 108.
constexpr float kDefaultMissing = 3.2451855e32f;

// Where a curve's previous point lay: its values and clipping codes (0
// inside, 1 below, 2 above the window, 3 missing).
struct Curve {
    float x = 0, y = 0;
    // A fresh curve has no usable previous point: cx 1 blocks joining and bars, which need cv.cx 0
    // or not 1, and cy 3 blocks cut_segment.
    int cx = 1, cy = 3;
    // The first bar of a curve also draws a mirrored box on the left of its previous point.
    bool first_bar = true;
};

// Built with lo <= hi in both directions, whichever way the axes run.
struct Window {
    float xlo, xhi, ylo, yhi;
    float clamp_x(float v) const { return std::clamp(v, xlo, xhi); }
    float clamp_y(float v) const { return std::clamp(v, ylo, yhi); }
};

int clip(float v, float lo, float hi, float big) {
    // Missing is tested first, so a value at or beyond big of either sign, or NaN, is never
    // reported as below or above.
    if (v >= big || v < -big || std::isnan(v)) return 3;
    if (v < lo) return 1;
    if (v > hi) return 2;
    return 0;
}

// A frame corner and the drawn point nearest to it, for placing the legend.
struct Corner {
    float x, y;
    float d2 = kFar;
    float nx = 0, ny = 0;
    void offer(float px, float py) {
        // Horizontal distance counts at a third: a point 3 units aside weighs like one 1 unit
        // above, since (3/3)^2 = 1.
        const float dx = (px - x) / 3, dy = py - y;
        const float d = dx * dx + dy * dy;
        if (d < d2) {
            d2 = d;
            nx = px;
            ny = py;
        }
    }
};

std::size_t used_length(std::string_view s) { return kit::trim_right(s).size(); }

void symbol(int code, int pen, float h) {
    // Code 0 draws nothing; codes above 31 go to GGSYMB negated.
    if (code == 0) return;
    gg_new_pen(pen);
    GGSYMB(code > 31 ? -code : code, h);
}

// Linecode 9: Y = Yval + Xval x X across the window, cut at its top and
// bottom edges.
void straight_line(const PXPOINT& p, const CurveAttributes& a, const Window& w) {
    float x1 = w.xlo, x2 = w.xhi;
    float y1 = p.Yval + p.Xval * x1, y2 = p.Yval + p.Xval * x2;
    // Both ends beyond the same edge means nothing is visible. With a zero slope Xval, y1 equals
    // y2, so an end can lie outside only when both do; this return then keeps cut from dividing by
    // zero.
    if ((y1 < w.ylo && y2 < w.ylo) || (y1 > w.yhi && y2 > w.yhi)) return;
    auto cut = [&](float& x, float& y) {
        if (y >= w.ylo && y <= w.yhi) return;
        const float e = y < w.ylo ? w.ylo : w.yhi;
        // Slides the end along the line to the edge it crosses. For example, Yval 0 and Xval 2
        // with y from 0 to 5 turn the end at y 20 into (2.5, 5).
        x = (e - p.Yval) / p.Xval;
        y = e;
    };
    cut(x1, y1);
    cut(x2, y2);
    GGMOVE(x1, y1, 1);
    GGLINE(x2, y2, 1, a.Linpat, a.lincolor);
}

// Linecode 8: lines through the point across the window, and its symbol.
void reference_cross(const PXPOINT& p, const CurveAttributes& a, const Window& w, float h) {
    // Each arm is drawn only when it lies inside the window; the symbol is always drawn.
    if (p.Yval >= w.ylo && p.Yval <= w.yhi) {
        GGMOVE(w.xlo, p.Yval, 1);
        GGLINE(w.xhi, p.Yval, 1, a.Linpat, a.lincolor);
    }
    if (p.Xval >= w.xlo && p.Xval <= w.xhi) {
        GGMOVE(p.Xval, w.ylo, 1);
        GGLINE(p.Xval, w.yhi, 1, a.Linpat, a.lincolor);
    }
    GGMOVE(p.Xval, p.Yval, 1);
    symbol(a.Symcode, a.Symcolor, h);
}

// The visible part of the segment from the curve's previous point to
// (x, y) when one of them lies above or below the window.
void cut_segment(const Curve& prev, float x, float y, int cy, const CurveAttributes& a, const Window& w) {
    const float dx = x - prev.x, dy = y - prev.y;
    // Steps run across at the previous y, then up or down. When the previous y lies outside, only
    // the vertical part shows, from its edge.
    if (a.Lintyp == 1) {
        if (prev.cy == 0) {
            GGMOVE(prev.x, prev.y, 1);
            GGLINE(x, prev.y, 1, a.Linpat, a.lincolor);
        } else {
            GGMOVE(x, w.clamp_y(prev.y), 1);
        }
        GGLINE(x, w.clamp_y(y), 1, a.Linpat, a.lincolor);
        return;
    }
    // Skips segments that are nearly flat, which also keeps edge from dividing by a zero dy.
    if (std::fabs(dy) < 1e-10f * std::fabs(dx)) return;
    auto edge = [&](int code) {
        const float e = code == 1 ? w.ylo : w.yhi;
        // Crossing with the bottom (code 1) or top edge. For example, from (0,0) to (4,8) with the
        // top at 4, this gives x = 0 + 4*4/8 = 2.
        return std::array<float, 2>{prev.x + (e - prev.y) * dx / dy, e};
    };
    const auto from = prev.cy == 0 ? std::array<float, 2>{prev.x, prev.y} : edge(prev.cy);
    // An end inside stays where it is; an end outside becomes its edge crossing, so a segment from
    // below to above is drawn edge to edge.
    const auto to = cy == 0 ? std::array<float, 2>{x, y} : edge(cy);
    GGMOVE(from[0], from[1], 1);
    GGLINE(to[0], to[1], 1, a.Linpat, a.lincolor);
}

// A message at the centre of the data window, kept inside it (a small
// frame of a matrix is narrower than the message): on one line when it
// fits, else broken between its words, else smaller, down to the least
// height the device writes legibly.
void centre_text(std::string_view text) {
    GGSTATE& g = ggstate();
    const float cx = g.axsiz(1, 1) + g.axsiz(3, 1) + 0.5f * g.axsiz(2, 1);
    const float cy = g.axsiz(1, 2) + g.axsiz(3, 2) + 0.5f * g.axsiz(2, 2);
    const float roomW = std::fabs(g.axsiz(2, 1)), roomH = std::fabs(g.axsiz(2, 2));
    // Zero when GGres[1] is not positive, and then shrinking has no floor.
    const float least = g.GGres[1] > 0 ? 7 / g.GGres[1] : 0;
    const auto width = [](std::string_view s, float h) {
        float box[2] = {0, 0};
        std::vector<float> adv;
        GGTXTBOX(s, static_cast<int>(s.size()), 0, h, box, adv);
        return box[0];
    };
    std::vector<std::string_view> words;
    for (std::size_t at = 0; at < text.size();) {
        // Splits on single spaces; the empty pieces from runs of spaces are dropped, and npos
        // becomes the text's end.
        const std::size_t end = std::min(text.find(' ', at), text.size());
        if (end > at) words.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    // The words in lines no wider than the room at height h.
    const auto wrap = [&](float h) {
        std::vector<std::string> lines;
        for (const std::string_view w : words) {
            // A word joins the last line only if the joined line fits. A word wider than the room
            // still gets a line of its own.
            if (!lines.empty() && width(lines.back() + " " + std::string(w), h) <= roomW) {
                lines.back() += " " + std::string(w);
            } else {
                lines.emplace_back(w);
            }
        }
        return lines;
    };
    float h = g.Hchar[2];
    std::vector<std::string> lines{std::string(text)};
    // Wraps only when the text is too wide and has more than one word.
    if (width(text, h) > roomW && words.size() > 1) lines = wrap(h);
    for (int pass = 0; pass < 3; ++pass) {
        float widest = 0;
        for (const std::string& l : lines) widest = std::max(widest, width(l, h));
        // n lines at a spacing of 1.5h take h(1.5n - 0.5): two lines at h 10 take 25.
        const float tall = h * (1.5f * static_cast<float>(lines.size()) - 0.5f);
        const float fit = std::min({1.0f, widest > 0 ? roomW / widest : 1.0f, tall > 0 ? roomH / tall : 1.0f});
        if (fit >= 1 || h <= least) break;
        // Shrinks by the tighter ratio but not below least, then rewraps, since smaller words may
        // share lines; three passes at most.
        h = std::max(h * fit, least);
        if (lines.size() > 1) lines = wrap(h);
    }
    const float spacing = 1.5f * h;
    // The block is centred on cy: three lines at a spacing of 15 sit at cy+15, cy and cy-15.
    float y = cy + 0.5f * spacing * static_cast<float>(lines.size() - 1);
    for (const std::string& l : lines) {
        GGMOVE(cx, y, 0);
        GGTEXT(h, 0, g.Pencode[2], l, static_cast<int>(l.size()), 0, 0);
        y -= spacing;
    }
}

}  // namespace

void PXPLTPTS(bool noCurveTable, const std::array<float, 2>& origin, const std::array<float, 2>& size) {
    // The result of drawing decides the message; none and outside get one, the others get none.
    px_points_message(px_plot_points(noCurveTable, origin, size));
}

PointsShown px_frame_points(PointsShown frame, PointsShown plot) {
    // Precedence: stopped over some, some over outside, outside over none.
    if (frame == PointsShown::stopped || plot == PointsShown::stopped) return PointsShown::stopped;
    if (frame == PointsShown::some || plot == PointsShown::some) return PointsShown::some;
    if (frame == PointsShown::outside || plot == PointsShown::outside) return PointsShown::outside;
    return PointsShown::none;
}

void px_points_message(PointsShown shown) {
    if (shown == PointsShown::none) centre_text("NO DATA TO PLOT");
    if (shown == PointsShown::outside) centre_text("NO POINTS IN RANGE");
}

PointsShown px_plot_points(bool noCurveTable, const std::array<float, 2>& origin, const std::array<float, 2>& size) {
    GGSTATE& g = ggstate();
    PXHEADER& h = pxheader();
    // The first word of pcmiss when positive, else the default threshold.
    const float big = pcmiss().word[0] > 0 ? pcmiss().word[0] : kDefaultMissing;
    const float hs = g.Hchar[4];
    const float tagOffset = 0.5f * GGWIDTH(hs);
    const Window win{std::min(px_axis(h, 1, 1), px_axis(h, 2, 1)), std::max(px_axis(h, 1, 1), px_axis(h, 2, 1)),
                     std::min(px_axis(h, 1, 2), px_axis(h, 2, 2)), std::max(px_axis(h, 1, 2), px_axis(h, 2, 2))};
    const float frameLeft = origin[0], frameRight = origin[0] + size[0];
    // Fresh for each call, so no line joins points across calls.
    std::array<Curve, kCurves> curves{};

    // The box counts as set only when slot 8 lies right of and below slot 7; NaN values count as
    // unset.
    const bool boxUnset = !(px_axis(h, 8, 1) > px_axis(h, 7, 1)) || !(px_axis(h, 8, 2) < px_axis(h, 7, 2));
    // Numpts is still the stored count here, before the recount starts.
    const bool placeLegend = h.NLEG >= 1 && h.Numpts == 0 && boxUnset;
    // Corners in order: top left, top right, bottom right, bottom left; the best index 1-4 later
    // means this order.
    std::array<Corner, 4> corners{Corner{origin[0], origin[1] + size[1]}, Corner{frameRight, origin[1] + size[1]},
                                  Corner{frameRight, origin[1]}, Corner{origin[0], origin[1]}};

    h.Numpts = 0;
    int drawn = 0;
    // The curve whose point the pen last stopped at inside the window; its next point can draw on
    // without a move.
    int lastCurve = 0;
    PXPOINT p;
    for (std::int32_t rec = std::max(h.Npdata, 1); rec < pxglobal().Maxdata; ++rec) {
        if (!read_point_record(rec, p)) {
            // A failed read before any point was counted ends the loop quietly, which gives none.
            // After that the error is shown and the key waited for.
            if (h.Numpts == 0) break;
            centre_text("ERROR ON WORK FILE -- Press any key to continue");
            gg_wait_key();
            return PointsShown::stopped;
        }
        // 9999 ends the data for every plot, so it is checked before the plot number; -1 ends only
        // this plot's points.
        if (p.Linecode == 9999) break;
        if (p.Plotnum != h.Nplot) continue;
        if (p.Linecode == -1) break;
        const CurveAttributes a = PLTNDX(p.Psymb, h.Symbol, h.Ncurve, kCurves, noCurveTable);
        const int c = std::clamp<int>(a.curve, 1, kCurves);
        Curve& cv = curves[static_cast<std::size_t>(c - 1)];
        if (p.Linecode == 9 || p.Linecode == 8) {
            if (p.Linecode == 9) {
                straight_line(p, a, win);
            } else {
                reference_cross(p, a, win, hs);
            }
            // These codes are not counted and leave the curve's previous point alone, but the next
            // point starts with a move.
            lastCurve = 0;
            continue;
        }
        ++h.Numpts;
        const float x = p.Xval, y = p.Yval;
        const int cx = clip(x, win.xlo, win.xhi, big), cy = clip(y, win.ylo, win.yhi, big);
        const bool hidden = p.Dataflag == 2;
        // Bars always join; other line types join only when the previous x lay inside the window.
        const bool joined = !hidden && (a.Lintyp == 2 || cv.cx == 0);
        bool drew = false;
        if (cx == 3 || cy == 3) {
            // A marker is drawn only when the other coordinate is inside or also missing. For
            // example, x 5 inside and y 1e33 above big gives code -29, placed at (5, yhi).
            if ((cx == 0 || cx == 3) && (cy == 0 || cy == 3)) {
                const int marker = x >= big || y >= big ? -29 : (x < -big || y < -big ? -28 : -27);
                GGMOVE(win.clamp_x(std::isnan(x) ? win.xlo : x), win.clamp_y(std::isnan(y) ? win.ylo : y), 1);
                gg_new_pen(a.Symcolor);
                if (hidden) {
                    // A hidden point is a dot at the clamped pen position, not a marker.
                    GGDRAW(g.GGxy[0], g.GGxy[1], 0);
                } else {
                    GGSYMB(marker, hs);
                }
                drew = true;
            }
        } else if (hidden) {
            if (cx == 0 && cy == 0) {
                GGMOVE(x, y, 1);
                gg_new_pen(a.Symcolor);
                GGDRAW(x, y, 1);
                drew = true;
            }
        } else {
            // Draws the visible part when the y code changed, the previous point was not missing
            // and the line has a pattern; bars are excluded.
            if (cx == 0 && cy != cv.cy && cv.cy != 3 && joined && a.Lintyp != 2 && a.Linpat != 0)
                cut_segment(cv, x, y, cy, a, win);
            if (cx == 0 && cy == 0) {
                if (a.Lintyp == 2) {
                    // A fresh curve has cx 1, so its first point draws no bar. Each later bar
                    // reaches back to the previous x, down to the window bottom.
                    if (cv.cx != 1) {
                        GGBOX(x, y, 1, cv.x, win.ylo, frameLeft, frameRight, a.Linpat, a.lincolor);
                        if (cv.first_bar)
                            GGBOX(cv.x, cv.y, 1, 2 * cv.x - x, win.ylo, frameLeft, frameRight, a.Linpat, a.lincolor);
                        cv.first_bar = false;
                    }
                    GGMOVE(x, y, 1);
                } else if (a.Linpat != 0 && cv.cy == 0 && joined) {
                    // The pen already stands on the previous point when the same curve drew last.
                    if (lastCurve != c) GGMOVE(cv.x, cv.y, 1);
                    if (a.Lintyp == 1) GGLINE(x, cv.y, 1, a.Linpat, a.lincolor);
                    GGLINE(x, y, 1, a.Linpat, a.lincolor);
                } else {
                    GGMOVE(x, y, 1);
                }
                const std::string_view tag(p.Ptag.data(), p.Ptag.size());
                const std::size_t n = used_length(tag);
                if (p.Linecode == 11 && n > 0) {
                    const float px = g.GGxy[0], py = g.GGxy[1];
                    // Tags go beside a symbol, half a character above a bar, or centred on the
                    // point; the pen then goes back to the point for its symbol.
                    if (a.Symcode != 0 && a.Lintyp != 2) {
                        GGMOVE(px + tagOffset, py, 0);
                        GGTEXT(hs, 0, a.Symcolor, tag, static_cast<int>(n), -1, 0);
                    } else if (a.Lintyp == 2) {
                        GGMOVE(px, py + 0.5f * hs, 0);
                        GGTEXT(hs, 0, a.Symcolor, tag, static_cast<int>(n), 0, -1);
                    } else {
                        GGTEXT(hs, 0, a.Symcolor, tag, static_cast<int>(n), 0, 0);
                    }
                    GGMOVE(px, py, 0);
                }
                symbol(a.Symcode, a.Symcolor, hs);
                drew = true;
            }
        }
        // Updated for every counted point, inside the window or not, hidden ones included.
        cv.x = x;
        cv.y = y;
        cv.cx = cx;
        cv.cy = cy;
        lastCurve = cx == 0 && cy == 0 ? c : 0;
        if (drew) {
            ++drawn;
            // Only points with x inside, or missing and shown as a marker, are offered.
            if (placeLegend && (cx == 0 || cx == 3))
                for (Corner& k : corners) k.offer(g.GGxy[0], g.GGxy[1]);
        }
    }

    if (h.Numpts == 0) return PointsShown::none;
    if (drawn == 0) return PointsShown::outside;
    if (!placeLegend) return PointsShown::some;
    // Each corner is taken a symbol height inwards (towards its nearest
    // point, not beyond it); the box reaches from there to its inner
    // corner b, sized by the distance to the nearest point.
    int best = 0;
    float bestD2 = 0, cornerX = 0, cornerY = 0;
    for (int k = 0; k < 4; ++k) {
        const Corner& c = corners[static_cast<std::size_t>(k)];
        // Moves the corner inwards by hs but not past its nearest point: corner 0, point 0.5 and
        // hs 1 give 0.5.
        const float x = c.x < c.nx ? std::min(c.x + hs, c.nx) : std::max(c.x - hs, c.nx);
        const float y = c.y < c.ny ? std::min(c.y + hs, c.ny) : std::max(c.y - hs, c.ny);
        const float dx = (c.nx - x) / 3, dy = c.ny - y;
        const float d2 = dx * dx + dy * dy;
        // Keeps the corner farthest from its nearest point; best stays 0 when every distance is 0.
        if (d2 > bestD2) {
            best = k + 1;
            bestD2 = d2;
            cornerX = x;
            cornerY = y;
        }
    }
    if (best == 0 || !(size[0] > 0) || !(size[1] > 0)) return PointsShown::some;
    // The box is 9r wide and 3r high: a bestD2 of 18 gives r 1, so a box 9 by 3.
    const float r = std::sqrt(bestD2 / 18);
    const bool left = best == 1 || best == 4, bottom = best == 3 || best == 4;
    const float bx = left ? 9 * r : size[0] - 9 * r;
    const float by = bottom ? 3 * r : size[1] - 3 * r;
    const float nx = cornerX - origin[0], ny = cornerY - origin[1];
    px_axis(h, 7, 1) = std::min(nx, bx) / size[0];
    px_axis(h, 8, 1) = std::max(nx, bx) / size[0];
    // Stored as fractions of the frame, with slot 7 y on top and slot 8 y below, so the boxUnset
    // test sees the box as set next time.
    px_axis(h, 7, 2) = std::max(ny, by) / size[1];
    px_axis(h, 8, 2) = std::min(ny, by) / size[1];
    if (left) {
        // The box keeps to the outer quarter of the frame: a left box ends by 0.25, a right box
        // starts at 0.75 or later.
        px_axis(h, 8, 1) = std::min(px_axis(h, 8, 1), 0.25f);
    } else {
        px_axis(h, 7, 1) = std::max(px_axis(h, 7, 1), 0.75f);
    }
    return PointsShown::some;
}

}  // namespace zolm
