// Drawing primitives of the graphics layer.
#include "plot/graphics/ggdraw.h"

#include <algorithm>
#include <cmath>

#include "flib/runtime/base/records.h"
#include "platform/gkit/font.h"
#include "plot/graphics/ggdevice.h"
#include "plot/graphics/ggrecords.h"
#include "plot/graphics/ggscreen.h"
#include "plot/graphics/ggstroke.h"
#include "plot/graphics/ggtext.h"
#include "sx/core/sxscreen.h"

namespace zolm {

namespace {

// Index of the driver image word that gg_new_pen compares with the requested pen, so the kit gets
// NewPen only when the pen really changes.
constexpr int kPenWord = 19;
// Index of the driver image word that GGLINE reads for the current line style before setting a new
// one.
constexpr int kLineStyleWord = 22;

// Stroke text is drawn with the font file the kit has loaded; the bitmap
// font, and the kit's own simplex roman, with the layer's stroke table.
bool stroke_font() { return ggnames().Fonts[0] != Text<2>{'B', 'M'} && ggkit().Font() != nullptr; }

// Inches to a device coordinate: truncated toward zero, offset by the
// area's minimum and clamped at its maximum only.
std::int16_t to_device(float inches, float res, int min, int max) {
    // Truncation toward zero means 1.5 in at 300 units per inch gives 450, and -0.01 in gives 0
    // rather than -3.
    double v = std::trunc(static_cast<double>(inches) * res);
    // An overflowing or NaN product is pinned to an extreme: NaN fails the negative test and goes
    // to 32767.
    if (!std::isfinite(v)) v = inches < 0 ? -32768.0 : 32767.0;
    // The first clamp keeps the sum bounded before the offset is added, and only the maximum is
    // enforced; for example, 450 with a minimum of 10 and a maximum of 639 gives 460.
    v = std::min(std::clamp(v, -65536.0, 65536.0) + min, static_cast<double>(max));
    // The final clamp keeps the narrowing cast within the int16 range even when the minimum pushed
    // the value below it.
    return static_cast<std::int16_t>(std::clamp(v, -32768.0, 32767.0));
}

}  // namespace

void gg_new_pen(int pen) {
    if (ggkit().Geodev().GdWord(kPenWord) != pen) ggkit().NewPen(pen);
}

// Word 13/15 are used as the x minimum/maximum and 14/16 as the y ones, each axis scaled by its
// own GGres entry.
std::array<int, 2> gg_device_point(float x, float y) {
    const GGSTATE& g = ggstate();
    const gkit::DriverImage& d = ggkit().Geodev();
    return {to_device(x, g.GGres[0], d.GdWord(13), d.GdWord(15)), to_device(y, g.GGres[1], d.GdWord(14), d.GdWord(16))};
}

void GGBEEP(bool qwait) {
    sx_kit().beep();
    if (qwait) gg_wait_key();
}

// A picture that is already open is closed first; the on-screen device skips reloading its driver,
// and any other case reloads it, which may fall back to the screen.
void GGON(bool postscript) {
    GGSTATE& g = ggstate();
    GGLUNS& l = ggluns();
    if (g.Qgraph) GGOFF();
    if (!(l.Kpdev == 1 && !g.Qexport)) {
        GGLODDRV(static_cast<std::int16_t>(l.Kpdev));
        // Kpdev 0 after loading means no device could be opened, so no picture is started.
        if (l.Kpdev == 0) return;
    }
    gg_fit_picture();
    if (g.Qexport) {
        gg_clear_rows(0, 24);
        gg_write(1, 1, postscript ? "Creating plot for Export (Postscript)..." : "Creating plot for Export (HPGL)...");
    } else if (l.Kpdev == 3) {
        gg_clear_rows(0, 24);
        gg_write(1, 1, "Creating plot for Printer ...");
    } else if (l.Kpdev == 2) {
        gg_clear_rows(0, 24);
        gg_write(1, 1, "Press ENTER when Plotter is ready or ESCAPE to cancel...");
        sx_kit().beep();
        // gg_wait_key returning true means the plotter was cancelled, and the picture is then not
        // begun.
        if (gg_wait_key()) return;
    }
    g.Qgraph = true;
    ggkit().BeginPicture();
    // Starting each picture at the origin gives GGxy, GGpix and the kit's pen one agreed starting
    // point.
    GGMOVE(0, 0, 0);
    if (l.Kpdev == 1 && !g.Qexport) {
        // The palette and background are applied only on the live screen, and the kit's returned
        // value is stored back into GGSTATE.
        if (g.Palette != 0) g.Palette = static_cast<std::int16_t>(ggkit().SetPalette(g.Palette));
        if (g.Bcolor != 0) g.Bcolor = static_cast<std::int16_t>(ggkit().SetBackground(g.Bcolor));
    }
}

void GGOFF() {
    GGSTATE& g = ggstate();
    // Qgraph makes the call harmless when no picture is open; gg_device_scale undoes the scaling
    // that gg_fit_picture applied in GGON.
    if (!g.Qgraph) return;
    g.Qgraph = false;
    ggkit().EndPicture();
    gg_device_scale();
}

// The p pair gives two positions in inches and the d pair the values they stand for; a bad k or an
// empty range is ignored so that neither division can be by zero.
void GGSCAL(std::int32_t k, float p1, float p2, float d1, float d2) {
    if (k < 1 || k > 3 || p1 == p2 || d1 == d2) return;
    GGSTATE& g = ggstate();
    // s is value units per inch. For example, inches 1..9 mapped to values 0..100 give s=12.5,
    // GGorg=-12.5 and GGdel=0.08.
    const float s = (d2 - d1) / (p2 - p1);
    const auto i = static_cast<std::size_t>(k - 1);
    g.GGorg[i] = d1 - p1 * s;
    g.GGdel[i] = 1 / s;
    // The current value is recomputed from the unchanged inch position; scale 3 reads the vertical
    // inch, and GGPOST later updates only scales 1 and 2.
    g.GGcur[i] = g.GGxy[k == 1 ? 0 : 1] * s + g.GGorg[i];
}

// Mode 0 takes inches; any other mode takes scaled values. With the scale above, value 50 maps to
// (50+12.5)*0.08 = 5 in. Nothing is drawn here, only GGold, GGxy, GGcur and GGpix are set.
void GGPOST(float x, float y, std::int32_t mode) {
    GGSTATE& g = ggstate();
    g.GGold = g.GGxy;
    if (mode == 0) {
        g.GGxy = {x, y};
        g.GGcur[0] = x / g.GGdel[0] + g.GGorg[0];
        g.GGcur[1] = y / g.GGdel[1] + g.GGorg[1];
    } else {
        g.GGcur[0] = x;
        g.GGcur[1] = y;
        g.GGxy[0] = (x - g.GGorg[0]) * g.GGdel[0];
        g.GGxy[1] = (y - g.GGorg[1]) * g.GGdel[1];
    }
    const std::array<int, 2> p = gg_device_point(g.GGxy[0], g.GGxy[1]);
    g.GGpix = {static_cast<std::int16_t>(p[0]), static_cast<std::int16_t>(p[1])};
}

void GGMOVE(float x, float y, std::int32_t mode) {
    GGPOST(x, y, mode);
    ggkit().MoveTo(ggstate().GGpix[0], ggstate().GGpix[1]);
}

void GGDRAW(float x, float y, std::int32_t mode) {
    GGPOST(x, y, mode);
    ggkit().DrawTo(ggstate().GGpix[0], ggstate().GGpix[1]);
}

// Line type 0 moves without drawing. Afterwards the style is put back to 1, so later GGDRAW calls
// are not drawn in this call's style.
void GGLINE(float x, float y, std::int32_t mode, std::int16_t ltype, std::int16_t pen) {
    gkit::Kit& kit = ggkit();
    if (kit.Geodev().GdWord(kLineStyleWord) != ltype) kit.SetLineStyle(ltype);
    gg_new_pen(pen);
    if (ltype == 0) {
        GGMOVE(x, y, mode);
    } else {
        GGDRAW(x, y, mode);
    }
    if (kit.Geodev().GdWord(kLineStyleWord) != 1) kit.SetLineStyle(1);
}

namespace {

// A point of a device rectangle's outline, walked from a corner: first
// along one edge, then turning onto the next.
struct Walk {
    int x0, y0;    // the start corner
    int dx1, dy1;  // unit step along the first edge
    int len1;      // the first edge's length
    int dx2, dy2;  // unit step along the second edge
    // a is the distance along the first edge, capped at its length, and b is the remainder carried
    // onto the second edge; with len1=10, t=13 gives a=10, b=3.
    void at(int t, int& x, int& y) const {
        const int a = std::min(t, len1), b = std::max(0, t - len1);
        x = x0 + dx1 * a + dx2 * b;
        y = y0 + dy1 * a + dy2 * b;
    }
};

// Zero counts as positive, so a flat box still steps in a definite direction.
int sign(int v) { return v < 0 ? -1 : 1; }

}  // namespace

// The box is centred on x1 and runs vertically from y1 to y2; its half-width is the smaller of
// half the x distance and Hchar[4], clipped to xlo..xhi.
void GGBOX(float x1, float y1, std::int32_t mode, float x2, float y2, float xlo, float xhi, std::int16_t fill,
           std::int16_t pen) {
    gg_new_pen(pen);
    GGSTATE& g = ggstate();
    GGPOST(x1, y1, mode);
    const float px1 = g.GGxy[0], py1 = g.GGxy[1];
    GGPOST(x2, y2, mode);
    const float px2 = g.GGxy[0], py2 = g.GGxy[1];
    // Example: px1=3, px2=5 and Hchar[4]=0.5 give h=0.5, so the sides fall at 2.5 and 3.5 unless
    // xlo or xhi cuts them.
    const float h = std::min(std::fabs(px1 - px2) * 0.5f, g.Hchar[4]);
    const float xr = std::min(px1 + h, xhi), xl = std::max(px1 - h, xlo);
    GGMOVE(xr, py1, 0);
    const int rx = g.GGpix[0], ry1 = g.GGpix[1];
    GGDRAW(xl, py1, 0);
    GGDRAW(xl, py2, 0);
    const int lx = g.GGpix[0], ry2 = g.GGpix[1];
    GGDRAW(xr, py2, 0);
    GGDRAW(xr, py1, 0);

    if (fill >= 2 && fill <= 5) {
        // The hatch spacing is two thirds of Hchar[4] in vertical device units, at least 2 units;
        // the clamp keeps the cast in range.
        const int d = std::max(2, static_cast<int>(std::clamp(g.Hchar[4] * 0.667f * g.GGres[1], 0.0f, 1.0e6f)));
        const int w = std::abs(rx - lx), hh = std::abs(ry2 - ry1);
        const int toY2 = sign(ry2 - ry1);
        gkit::Kit& kit = ggkit();
        if (fill == 4) {
            // Starting at d and stopping short of the far edge keeps the hatching from redrawing
            // the outline.
            for (int t = d; t < hh; t += d) {
                kit.MoveTo(lx, ry1 + toY2 * t);
                kit.DrawTo(rx, ry1 + toY2 * t);
            }
        } else if (fill == 5) {
            const int lo = std::min(lx, rx);
            for (int t = d; t < w; t += d) {
                kit.MoveTo(lo + t, ry1);
                kit.DrawTo(lo + t, ry2);
            }
        } else {
            // From the corner on the y1 side (left for 2, right for 3): one
            // point along the y1 edge, one along the side edge.
            const int cx = fill == 2 ? std::min(lx, rx) : std::max(lx, rx);
            const int across = fill == 2 ? 1 : -1;
            // a runs along the y1 edge and then down the far side, while b runs down the near side
            // and then along the y2 edge. Joining equal distances gives lines at 45 degrees in
            // device units, ending at the opposite corner.
            const Walk a{cx, ry1, across, 0, w, 0, toY2};
            const Walk b{cx, ry1, 0, toY2, hh, across, 0};
            for (int t = d; t < w + hh; t += d) {
                int ax, ay, bx, by;
                a.at(t, ax, ay);
                b.at(t, bx, by);
                kit.MoveTo(ax, ay);
                kit.DrawTo(bx, by);
            }
        }
    }
    // Moving back to the first corner, in the caller's mode, leaves the current position where the
    // box began.
    GGMOVE(x1, y1, mode);
}

void GGSYMSIZ(float h, std::int32_t& sx, std::int32_t& sy) {
    // Example: h=0.14 in at 300 per inch gives 42.5, truncated to 42, so sy=(42+4)/7=6 and
    // sx=4*6/5=4. Both are at least 1.
    const double p = std::trunc(std::clamp(static_cast<double>(h) * ggstate().GGres[1] + 0.5, -1.0e6, 1.0e6));
    sy = std::max<std::int32_t>(1, (static_cast<std::int32_t>(p) + 4) / 7);
    sx = std::max<std::int32_t>(1, 4 * sy / 5);
}

void GGSYMB(std::int32_t isym, float h) {
    // Widening to 64 bits lets the most negative int32 be negated without overflow.
    const std::int64_t code = isym;
    const int k = static_cast<int>((code < 0 ? -code : code) % 128);
    const auto strokes = gg_strokes(k);
    if (k == 0 || strokes.empty()) return;
    std::int32_t sx = 0, sy = 0;
    GGSYMSIZ(h, sx, sy);
    const int px = ggstate().GGpix[0], py = ggstate().GGpix[1];
    gkit::Kit& kit = ggkit();
    // A mark or character is drawn whole, whatever line was drawn before.
    kit.DrawSolid([&] {
        bool first = true;
        for (int e : strokes) {
            const int p = e < 0 ? -e : e;
            // Each entry holds a grid column in its tens digit and a row in its units digit,
            // placed relative to column 3, row 5 at the pen. A negative entry lifts the pen before
            // it.
            const int x = px + (p / 10 - 3) * sx, y = py + (p % 10 - 5) * sy;
            // A positive code below 32 draws its first point from the current position, joining
            // the mark to the line before it; negative codes and characters start with the pen up.
            const bool up = first ? (isym < 0 || k >= 32) : e < 0;
            if (up) {
                kit.MoveTo(x, y);
            } else {
                kit.DrawTo(x, y);
            }
            first = false;
        }
    });
    // A negative code returns the pen to the mark's centre, so successive symbols are placed from
    // the same point.
    if (isym < 0) kit.MoveTo(px, py);
}

namespace {

// A character of the PC character set above 127 in the layer's stroke
// table, which holds 32..126: a letter as its nearest letter (the first of
// two, in the one cell), its accent drawn over it (a cedilla under it), a
// fixed blank as a blank, anything else as "?"; never a blank space where
// a letter stands. The pen stands at the cell's middle.
void draw_pc_letter(int code, float h) {
    const auto near = gkit::NearestLetterOf(static_cast<unsigned char>(code));
    // Code 255 with no nearest letter leaves the cell empty; any other code without one is drawn
    // as '?'.
    if (!near && code == 255) return;
    const int base = near ? static_cast<unsigned char>(near->letters[0]) : '?';
    const gkit::Accent accent = near ? near->accent : gkit::Accent::none;
    std::int32_t sx = 0, sy = 0;
    GGSYMSIZ(h, sx, sy);
    const int px = ggstate().GGpix[0], py = ggstate().GGpix[1];
    gkit::Kit& kit = ggkit();
    // Grid point (a, u) of the cell, as the table's entries place them.
    const auto at = [&](float a, float u) {
        // lround places the accents' fractional grid points on the nearest device unit.
        return std::array<int, 2>{px + static_cast<int>(std::lround((a - 3) * static_cast<float>(sx))),
                                  py + static_cast<int>(std::lround((u - 5) * static_cast<float>(sy)))};
    };
    const auto line = [&](std::initializer_list<std::array<float, 2>> points) {
        bool first = true;
        for (const auto& p : points) {
            const auto [x, y] = at(p[0], p[1]);
            if (first) {
                kit.MoveTo(x, y);
            } else {
                kit.DrawTo(x, y);
            }
            first = false;
        }
    };
    kit.DrawSolid([&] {
        // The letter: an accented i without its dot.
        const auto strokes = gg_strokes(base);
        const bool dotless = base == 'i' && accent != gkit::Accent::none;
        bool first = true;
        for (int e : strokes) {
            const int p = e < 0 ? -e : e;
            // For an accented i, drawing stops at the first pen-up entry, so only the strokes
            // before it are drawn.
            if (dotless && e < 0) break;
            const auto [x, y] = at(static_cast<float>(p / 10), static_cast<float>(p % 10));
            if (first || e < 0) {
                kit.MoveTo(x, y);
            } else {
                kit.DrawTo(x, y);
            }
            first = false;
        }
        // Over a capital (8 grid steps high) or a small letter (6).
        const bool capital = base >= 'A' && base <= 'Z';
        // b and t bound the accent band above the letter and m is its middle; the cedilla uses
        // fixed points below the baseline instead.
        const float b = capital ? 8.7f : 7.0f, t = capital ? 10.0f : 8.5f, m = (b + t) / 2;
        switch (accent) {
            case gkit::Accent::none:
                break;
            case gkit::Accent::acute:
                line({{2.5f, b}, {3.8f, t}});
                break;
            case gkit::Accent::grave:
                line({{2.2f, t}, {3.5f, b}});
                break;
            case gkit::Accent::circumflex:
                line({{1.8f, b}, {3, t}, {4.2f, b}});
                break;
            case gkit::Accent::diaeresis:
                line({{2, m - 0.3f}, {2, m + 0.3f}});
                line({{4, m - 0.3f}, {4, m + 0.3f}});
                break;
            case gkit::Accent::ring:
                line({{3, b}, {3.6f, m}, {3, t}, {2.4f, m}, {3, b}});
                break;
            case gkit::Accent::tilde:
                line({{1.8f, m - 0.3f}, {2.6f, t}, {3.4f, b}, {4.2f, m + 0.3f}});
                break;
            case gkit::Accent::cedilla:
                line({{3, 2}, {3.5f, 1.2f}, {2.6f, 0.6f}});
                break;
        }
    });
}

}  // namespace

float GGWIDTH(float h) {
    const GGSTATE& g = ggstate();
    // Converts a vertical length to the horizontal length that covers the same device units; with
    // resx 150 and resy 300 it doubles h. A zero horizontal resolution returns h unchanged.
    return g.GGres[0] == 0 ? h : h * g.GGres[1] / g.GGres[0];
}

namespace {
void bitmap_box(int n, bool vertical, float h, float box[2], std::vector<float>& adv);
}  // namespace

void GGTXTBOX(std::string_view text, int n, int angle, float h, float box[2], std::vector<float>& adv) {
    n = std::clamp(n, 0, static_cast<int>(text.size()));
    // The entries are 1-based: adv[1] is the lead-in to the first character's centre, adv[i] the
    // step to character i, and adv[n+1] the tail after the last.
    adv.assign(static_cast<std::size_t>(n) + 2, 0.0f);  // ADV(1..n+1) at indexes 1..n+1
    const bool vertical = angle % 2 != 0;
    if (stroke_font()) {
        const float length = ggkit().TextAdvances(text, n, adv);
        if (vertical) {
            box[0] = 2 * adv[1];
            // A vertical stroke text is twice the lead-in wide, and its height is n-1 steps plus
            // one character height.
            box[1] = static_cast<float>(std::max(n - 1, 0)) * (n >= 2 ? adv[2] : 0.0f) + h;
            return;
        }
        box[0] = length + adv[1] + adv[static_cast<std::size_t>(n) + 1];
        box[1] = h;
    } else {
        bitmap_box(n, vertical, h, box, adv);
        if (vertical) return;
    }
    // Horizontally, '\', '^' and '~' take no width: the next step becomes the mean of the two, the
    // width shrinks by that, and the control's own step becomes 0. Vertical text keeps one row for
    // each of them.
    for (int i = 1; i <= n; ++i) {
        const char c = text[static_cast<std::size_t>(i - 1)];
        if (c != '\\' && c != '^' && c != '~') continue;
        auto& next = adv[static_cast<std::size_t>(i) + 1];
        next = (adv[static_cast<std::size_t>(i)] + next) / 2;
        box[0] -= next;
        adv[static_cast<std::size_t>(i)] = 0;
    }
}

namespace {
// The bitmap font's cells: 7 symbol steps each way.
void bitmap_box(int n, bool vertical, float h, float box[2], std::vector<float>& adv) {
    const GGSTATE& g = ggstate();
    std::int32_t sx = 0, sy = 0;
    GGSYMSIZ(h, sx, sy);
    // A bitmap cell is 7 symbol steps across and 7 high, converted to inches; a zero resolution
    // gives a zero size rather than a division by zero.
    const float w = g.GGres[0] == 0 ? 0 : 7.0f * static_cast<float>(sx) / g.GGres[0];
    const float v = g.GGres[1] == 0 ? 0 : 7.0f * static_cast<float>(sy) / g.GGres[1];
    adv[1] = w / 2;
    for (int i = 2; i <= n; ++i) adv[static_cast<std::size_t>(i)] = vertical ? v + g.Vspace : w;
    adv[static_cast<std::size_t>(n) + 1] = vertical ? 0.0f : w / 2;
    // With no characters there is no lead-in, so the box and adv are all zero.
    if (n == 0) adv[1] = 0;
    if (vertical) {
        box[0] = w;
        // Rows are spaced by the cell height plus Vspace, with no gap after the last row.
        box[1] = (v + g.Vspace) * static_cast<float>(n) - g.Vspace;
        return;
    }
    box[0] = static_cast<float>(n) * w;
    box[1] = v;
}
}  // namespace

void GGTEXT(float h, int angle, std::int16_t pen, std::string_view text, int n, int just, int vjust) {
    if (n <= 0) return;
    // At most 80 characters are drawn, and never more than the text holds.
    n = std::min({n, 80, static_cast<int>(text.size())});
    if (n <= 0) return;
    const GGSTATE& g = ggstate();
    const bool vertical = angle % 2 != 0;
    float box[2] = {0, 0};
    std::vector<float> adv;
    const bool stroke = stroke_font();
    gkit::Kit& kit = ggkit();
    kit.SetCharacterHeight(h);
    if (stroke) {
        kit.SetCharacterExpansion(g.Xfactor > 0 ? g.Xfactor : 1.0f);
        kit.SetTextPath(angle);
        kit.PlotChar(g.GGxy[0], g.GGxy[1], ' ');
    }
    GGTXTBOX(text, n, angle, h, box, adv);
    gg_new_pen(pen);

    // just -1 starts the text at the point, 0 centres it and 1 ends it there. For example, a 2 in
    // box with adv[1]=0.1 at x=5 and just 0 puts the first centre at 4.1.
    float x = g.GGxy[0] - static_cast<float>(just + 1) * box[0] / 2 + adv[1];
    float y, r, dy;
    if (!vertical) {
        y = g.GGxy[1] - static_cast<float>(vjust) * box[1] / 2;
        r = box[1] / 2;
        dy = 0;
    } else {
        y = g.GGxy[1] - static_cast<float>(vjust - 1) * box[1] / 2 - h / 2;
        // Angle 1 steps upward and angle 3 downward; a 1.4 in column of 7 characters steps 0.2 in
        // per character.
        dy = static_cast<float>(2 - angle) * box[1] / static_cast<float>(n);
        r = 0;
    }
    const float startX = x, startY = y;
    float hh = h;
    int level = 0;
    int position = 0;  // the step along the text of the character drawn
    // Symbols, and characters without the stroke font, are drawn at GGpix; a negative symbol code
    // starts pen-up and returns the pen to the centre.
    auto draw = [&](int code, bool symbol) {
        if (stroke && !symbol) {
            // Turned stroke text reads upward (the kit's rule of order).
            const float at = vertical ? gkit::Kit::StrokeColumnPlace(startY, dy, n, position) : y;
            GGPOST(x, at, 0);
            kit.PlotChar(x, at, static_cast<unsigned char>(code));
            return;
        }
        GGMOVE(x, y, 0);
        if (!symbol && code >= 128) return draw_pc_letter(code, hh);
        GGSYMB(symbol ? -code : code, hh);
    };
    for (int i = 1; i <= n; ++i) {
        ++position;
        const char c = text[static_cast<std::size_t>(i - 1)];
        // '^' raises by half the box height and '~' lowers by it (vertical text has r=0 and does
        // not move). Any level other than 0 draws at 0.8 of the height.
        if (c == '^' || c == '~') {
            level += c == '^' ? 1 : -1;
            y += c == '^' ? r : -r;
            hh = level == 0 ? h : 0.8f * h;
            kit.SetCharacterHeight(hh);
        } else if (c == '\\') {
            // A backslash at the end of the text ends it without drawing anything.
            if (i == n) break;
            ++i;
            // This is the averaged step that GGTXTBOX left at the escaped character's index.
            if (!vertical) x += adv[static_cast<std::size_t>(i)];
            const int v = GGINTCHR(text, i);
            // A GGINTCHR value from 1 to 31 draws that symbol; anything else draws the character
            // after the backslash as written.
            if (v >= 1 && v <= 31) {
                draw(v, true);
            } else {
                draw(static_cast<unsigned char>(text[static_cast<std::size_t>(i - 1)]), false);
            }
        } else {
            draw(static_cast<unsigned char>(c), false);
        }
        if (!vertical) {
            x += adv[static_cast<std::size_t>(i) + 1];
        } else {
            y += dy;
        }
    }
    // The text as characters, for a screen that shows it in text cells
    // (its raised and lowered parts marked), a text with symbols left to
    // its strokes.
    const std::string plain = gg_cell_text(text.substr(0, static_cast<std::size_t>(n)));
    // The label is noted only for text without escapes that is not all blanks; its rectangle runs
    // from the first cell's left edge across the measured box.
    if (plain.find('\\') == std::string::npos && plain.find_first_not_of(' ') != std::string::npos) {
        if (!vertical) {
            kit.NoteLabel(startX - adv[1], startY - box[1] / 2, startX - adv[1] + box[0], startY + box[1] / 2, false,
                          plain);
        } else {
            const float last = startY + static_cast<float>(n - 1) * dy;
            kit.NoteLabel(startX - box[0] / 2, std::min(startY, last) - h / 2, startX + box[0] / 2,
                          std::max(startY, last) + h / 2, true, plain);
        }
    }
    if (!vertical) {
        // The pen is left at the text's right edge at the original reference height, which undoes
        // the vjust shift, so the next text can follow on.
        GGMOVE(startX - adv[1] + box[0], startY + static_cast<float>(vjust) * box[1] / 2, 0);
    } else {
        GGMOVE(startX, startY - box[1], 0);
    }
}

}  // namespace zolm
