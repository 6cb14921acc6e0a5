#include "plot/program/charts/ptframe.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "flib/runtime/base/records.h"
#include "flib/runtime/run/pcconsole.h"
#include "platform/gkit/polyfill.h"
#include "plot/graphics/ggdevice.h"
#include "plot/graphics/ggdraw.h"
#include "plot/graphics/gghcopy.h"
#include "plot/graphics/ggrecords.h"
#include "plot/graphics/ggscale.h"
#include "plot/graphics/ggscreen.h"
#include "plot/graphics/ggtext.h"
#include "plot/program/charts/ptchart.h"
#include "plot/program/sources/ptrecords.h"
#include "plot/program/sources/ptscratch.h"
#include "sx/core/sxscreen.h"
#include "sx/core/sxtext.h"

namespace zolm {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kMarkHeight = 0.1f;
// Texts beside the axes are this high; the axis titles too.
constexpr float kLabelHeight = 0.1f;
// Nothing is drawn nearer the page's edge than this.
constexpr float kPageMargin = 0.05f;
// The titles' least distances from the axes.
constexpr float kXTitleBelow = 0.45f, kYTitleLeft = 0.65f;
// The top of the room the Y title of the panel last given its axes may
// take (inches): below the factor of a matrix's lower row, which stands at
// the top of the row's axis.
float yTitleTop = 1.0e30f, yTitleFoot = -1.0e30f;
// The factor of the X numbers of the panel last given its axes, written
// after its X title (empty: none).
std::string xFactor;
// The room between the panels of a matrix, across and up (inches): a
// number at a panel's end keeps this far from its neighbour's.
std::array<float, 2> panelGap{0, 0};

}  // namespace

void reset_chart_titles() {
    yTitleTop = 1.0e30f;
    yTitleFoot = -1.0e30f;
    xFactor.clear();
    panelGap = {0, 0};
}

namespace {

// The page is 10 by 8 inches; the device shows it on its drawable area,
// the screen over all of it, paper (a printer, a plotter, an export) at one
// scale both ways, so that the chart keeps its shape.
bool hardcopy() { return ggstate().Qexport || ggluns().Kpdev != 1; }
float page_scale(int axis) {
    const GGSTATE& g = ggstate();
    const float x = g.GGsize[0] > 0 ? g.GGsize[0] / 10.0f : 1.0f;
    const float y = g.GGsize[1] > 0 ? g.GGsize[1] / 8.0f : 1.0f;
    if (hardcopy()) return std::min(x, y);
    return axis == 0 ? x : y;
}
float page_x() { return page_scale(0); }
float page_y() { return page_scale(1); }

std::string label_text(float v) {
    if (std::fabs(v) < 1e-6f) v = 0;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4g", static_cast<double>(v));
    return buf;
}

// Line k of a hatch pattern: its direction and offset step, in inches.
struct Hatch {
    float angle;
    bool cross;
};
Hatch hatch_of(int pattern) {
    static constexpr Hatch kPatterns[] = {{45, false}, {-45, false}, {0, false}, {90, false}, {45, true}, {0, true}};
    return kPatterns[static_cast<std::size_t>((std::max(pattern, 1) - 1) % 6)];
}

std::vector<std::array<float, 2>> sector_outline(float cx, float cy, float r, float a, float b) {
    std::vector<std::array<float, 2>> p{{cx, cy}};
    const int steps = std::max(2, static_cast<int>(std::ceil(std::fabs(b - a) / 5.0f)));
    for (int k = 0; k <= steps; ++k) {
        const float t = (a + (b - a) * static_cast<float>(k) / static_cast<float>(steps)) * kPi / 180.0f;
        p.push_back({cx + r * std::cos(t), cy + r * std::sin(t)});
    }
    return p;
}

}  // namespace

bool ChartCanvas::open() {
    GGSTATE& g = ggstate();
    ptlabs().Goff = {0.1f * ptchart().Porig[0], 0.1f * ptchart().Porig[1]};
    yTitleTop = 1.0e30f;
    yTitleFoot = -1.0e30f;
    xFactor.clear();
    GGON(ptflags().Topost);
    if (ggluns().Kpdev == 0 || !g.Qgraph) {
        console_line("*** DEVICE SETUP ERROR ***");
        sx_kit().wait_answer_key();
        ptflags().Inhard = false;
        if (ggluns().Kpdev != 1) GGLODDRV(1);
        return false;
    }
    // A terminal that shows the screen's picture in character cells (80 by
    // 25 over the 10 by 8 inch page) writes each text a cell a character.
    if (!hardcopy() && sx_kit().pictures_in_cells()) cell_ = {10.0f / 80, 8.0f / 25};
    // Between a matrix's panels: a character and a half; on a terminal two
    // columns across, and none up, where the rows of cells above and below
    // the line two panels share keep their numbers apart.
    const float digit = text_size("0", kLabelHeight)[0];
    panelGap = cell_[0] > 0 ? std::array<float, 2>{2 * cell_[0], 0} : std::array<float, 2>{1.5f * digit, 1.5f * digit};
    pen(1);
    limit(0, 0, 10, 8);
    rectangle(0, 0, 10, 8);
    limit(1, 1, 8, 6);
    // A matrix's panels frame themselves, with room between them.
    if (!matrix_chart()) {
        pen(2);
        rectangle(1, 1, 9, 7);
    }
    pen(0);
    return true;
}

void ChartCanvas::close() {
    move_in(0, 0);
    if (hardcopy()) {
        GGFLUSH(ptflags().Topost);
    } else {
        GGOFF();
    }
}

void ChartCanvas::limit(float x0, float y0, float w, float h) {
    area_ = {x0, y0, w, h};
    units_ = {x0, x0 + w, y0, y0 + h};
}

void ChartCanvas::scale(float xlo, float xhi, float ylo, float yhi) {
    units_ = {xlo, xhi == xlo ? xlo + 1 : xhi, ylo, yhi == ylo ? ylo + 1 : yhi};
}

float ChartCanvas::ux(float x) const { return area_[0] + (x - units_[0]) / (units_[1] - units_[0]) * area_[2]; }
float ChartCanvas::uy(float y) const { return area_[1] + (y - units_[2]) / (units_[3] - units_[2]) * area_[3]; }

void ChartCanvas::pen(int p) {
    pen_ = p;
    gg_new_pen(p);
}

void ChartCanvas::line_type(int t) { ggkit().SetLineStyle(t + 1); }

void ChartCanvas::move(float x, float y) { move_in(ux(x), uy(y)); }
void ChartCanvas::draw(float x, float y) { draw_in(ux(x), uy(y)); }
void ChartCanvas::move_in(float x, float y) { GGMOVE(x * page_x(), y * page_y(), 0); }
void ChartCanvas::draw_in(float x, float y) { GGDRAW(x * page_x(), y * page_y(), 0); }

void ChartCanvas::clipped_line(float x0, float y0, float x1, float y1) {
    float ax = ux(x0), ay = uy(y0);
    const float dx = ux(x1) - ax, dy = uy(y1) - ay;
    float t0 = 0, t1 = 1;
    const float p[4] = {-dx, dx, -dy, dy};
    const float q[4] = {ax - area_[0], area_[0] + area_[2] - ax, ay - area_[1], area_[1] + area_[3] - ay};
    for (int k = 0; k < 4; ++k) {
        if (p[k] == 0) {
            if (q[k] < 0) return;
            continue;
        }
        const float t = q[k] / p[k];
        if (p[k] < 0) {
            t0 = std::max(t0, t);
        } else {
            t1 = std::min(t1, t);
        }
    }
    if (t0 > t1) return;
    move_in(ax + t0 * dx, ay + t0 * dy);
    draw_in(ax + t1 * dx, ay + t1 * dy);
}

void ChartCanvas::mark(int symbol) {
    const std::array<float, 2> at = ggstate().GGxy;
    GGSYMB(-symbol, kMarkHeight * page_y());
    GGMOVE(at[0], at[1], 0);
}

void ChartCanvas::text(float x, float y, std::string_view s, float h, int angle, int just, int vjust) {
    if (s.empty()) return;
    move_in(x, y);
    const auto n = static_cast<int>(s.size());
    if (angle == 90) {
        // Upright text stands in a column that reads from the top down, as
        // the plot editor writes its Y title (the layer's path 3). The
        // layer places such a column by its first (top) character; the
        // column takes the place an upward one would (path 1, placed by its
        // bottom character): its top is one character step below the place
        // the layer gives the first character of a column of that length.
        float box[2] = {0, 0};
        std::vector<float> adv;
        GGTXTBOX(s, std::min(n, 80), 3, h * page_y(), box, adv);
        const std::array<float, 2> at = ggstate().GGxy;
        GGMOVE(at[0], at[1] - box[1] / static_cast<float>(std::min(n, 80)), 0);
        GGTEXT(h * page_y(), 3, static_cast<std::int16_t>(pen_), s, n, -vjust, just);
    } else {
        GGTEXT(h * page_y(), 0, static_cast<std::int16_t>(pen_), s, n, just, vjust);
    }
}

std::array<float, 2> ChartCanvas::text_size(std::string_view s, float h, int angle) const {
    float box[2] = {0, 0};
    std::vector<float> adv;
    const int n = std::min(static_cast<int>(s.size()), 80);
    GGTXTBOX(s, n, angle == 90 ? 3 : 0, h * page_y(), box, adv);
    // An upright column stands one character step below its place (see
    // text): it reaches that much further down than its box.
    if (angle == 90 && n > 0) box[1] += box[1] / static_cast<float>(n);
    std::array<float, 2> size{box[0] / page_x(), box[1] / page_y()};
    if (cell_[0] > 0) {
        const auto chars = static_cast<float>(
            std::min<std::size_t>(gg_cell_text(s.substr(0, static_cast<std::size_t>(n))).size(), 80));
        const int along = angle == 90 ? 1 : 0;
        size[along] = std::max(size[along], chars * cell_[along]);
        size[1 - along] = std::max(size[1 - along], cell_[1 - along]);
    }
    return size;
}

void ChartCanvas::rectangle(float x0, float y0, float x1, float y1) {
    move_in(x0, y0);
    draw_in(x1, y0);
    draw_in(x1, y1);
    draw_in(x0, y1);
    draw_in(x0, y0);
}

void ChartCanvas::fill_rectangle(float x0, float y0, float x1, float y1, int colour) {
    fill({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, colour);
}

void ChartCanvas::hatch_rectangle(float x0, float y0, float x1, float y1, int pattern) {
    hatch({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, pattern);
}

void ChartCanvas::sector(float cx, float cy, float r, float a, float b) {
    const auto p = sector_outline(cx, cy, r, a, b);
    move_in(p[0][0], p[0][1]);
    for (std::size_t k = 1; k < p.size(); ++k) draw_in(p[k][0], p[k][1]);
    draw_in(p[0][0], p[0][1]);
}

void ChartCanvas::fill_sector(float cx, float cy, float r, float a, float b, int colour) {
    fill(sector_outline(cx, cy, r, a, b), colour);
}

void ChartCanvas::hatch_sector(float cx, float cy, float r, float a, float b, int pattern) {
    hatch(sector_outline(cx, cy, r, a, b), pattern);
}

void ChartCanvas::fill(const std::vector<std::array<float, 2>>& corners, int colour) {
    std::vector<gkit::DevPoint> d;
    for (const auto& p : corners) d.push_back(gg_device_point(p[0] * page_x(), p[1] * page_y()));
    const int keep = pen_;
    gg_new_pen(colour);
    ggkit().PolyFill(d);
    pen(keep);
}

// Hatch lines across the polygon: each line cut at the polygon's edges,
// drawn between alternate crossings, so any simple outline works.
void ChartCanvas::hatch(const std::vector<std::array<float, 2>>& corners, int pattern) {
    const Hatch h = hatch_of(pattern);
    constexpr float kSpacing = 0.08f;
    for (int pass = 0; pass < (h.cross ? 2 : 1); ++pass) {
        const float t = (h.angle + static_cast<float>(pass) * 90.0f) * kPi / 180.0f;
        const float dx = std::cos(t), dy = std::sin(t);  // line direction
        const float nx = -dy, ny = dx;                   // normal
        float lo = 1e30f, hi = -1e30f;
        for (const auto& p : corners) {
            const float d = p[0] * nx + p[1] * ny;
            lo = std::min(lo, d);
            hi = std::max(hi, d);
        }
        for (float d = std::ceil(lo / kSpacing) * kSpacing; d < hi; d += kSpacing) {
            std::vector<float> cuts;
            for (std::size_t k = 0; k < corners.size(); ++k) {
                const auto& a = corners[k];
                const auto& b = corners[(k + 1) % corners.size()];
                const float da = a[0] * nx + a[1] * ny - d, db = b[0] * nx + b[1] * ny - d;
                if ((da < 0) == (db < 0)) continue;
                const float s = da / (da - db);
                const float x = a[0] + s * (b[0] - a[0]), y = a[1] + s * (b[1] - a[1]);
                cuts.push_back(x * dx + y * dy);
            }
            std::sort(cuts.begin(), cuts.end());
            for (std::size_t k = 0; k + 1 < cuts.size(); k += 2) {
                move_in(nx * d + dx * cuts[k], ny * d + dy * cuts[k]);
                draw_in(nx * d + dx * cuts[k + 1], ny * d + dy * cuts[k + 1]);
            }
        }
    }
}

void chart_frame(const std::function<void(ChartCanvas&)>& draw) {
    do {
        ChartCanvas c;
        if (!c.open()) return;
        draw(c);
        DOTITL(c);
        c.pen(0);
        c.close();
    } while (PRTACT());
    ptflags().Inhard = false;
}

std::vector<std::string> chart_axis_numbers(float start, float step, int steps) {
    return gg_axis_numbers(start, step, steps, std::numeric_limits<std::size_t>::max());
}

ChartAxis chart_axis(float lo, float hi, int intervals, bool widen) {
    float span = hi - lo;
    if (span == 0 || !std::isfinite(span)) {
        lo -= 1;
        hi += 1;
    } else if (widen) {
        lo -= 0.05f * span;
        hi += 0.05f * span;
    }
    ChartAxis a;
    std::int32_t n = 0;
    SCALE2(lo, hi, std::max(intervals, 1), a.start, a.step, n);
    if (n < 1 || a.step == 0) {
        a.start = lo;
        a.step = hi - lo;
        n = 1;
    }
    a.steps = n;
    return a;
}

void chart_no_data() {
    ptflags().Inhard = false;
    SXERR("no data");
}

std::vector<float> chart_column(int pos) { return read_chart_variable(pos); }

int panel_rows() {
    const PTVARS& v = ptvars();
    return v.Ptype == kScatterplot || v.Ptype == kQQPlot ? std::max(v.Ny, 1) : 1;
}

bool matrix_chart() {
    const PTVARS& v = ptvars();
    return (v.Ptype == kScatterplot || v.Ptype == kQQPlot) && (v.Nx > 1 || panel_rows() > 1);
}

std::array<float, 4> panel_frame(int i, int j) {
    const PTLABS& l = ptlabs();
    if (i == 0 && j == 0) return {ptchart().Porig[0], ptchart().Porig[1], l.Gsize[0], l.Gsize[1]};
    const int ny = panel_rows();
    if (!matrix_chart())
        return {l.Gorig[0] + l.Gsize[0] * static_cast<float>(i - 1),
                l.Gorig[1] + l.Gsize[1] * static_cast<float>(ny - j), l.Gsize[0], l.Gsize[1]};
    // A matrix's panels share the plot area with room between them.
    const int nx = std::max(ptvars().Nx, 1);
    const float gx = nx > 1 ? panelGap[0] : 0, gy = ny > 1 ? panelGap[1] : 0;
    const float w = (l.Gsize[0] * static_cast<float>(nx) - gx * static_cast<float>(nx - 1)) / static_cast<float>(nx);
    const float h = (l.Gsize[1] * static_cast<float>(ny) - gy * static_cast<float>(ny - 1)) / static_cast<float>(ny);
    return {l.Gorig[0] + (w + gx) * static_cast<float>(i - 1), l.Gorig[1] + (h + gy) * static_cast<float>(ny - j), w,
            h};
}

std::array<float, 2> panel_corner(int i, int j) {
    const std::array<float, 4> f = panel_frame(i, j);
    return {f[0], f[1]};
}

namespace {

// The corner and size of panel (i, j), or the canvas's drawing area.
std::array<float, 4> panel_box(const ChartCanvas& c, int i, int j) {
    if (i == 0 && j == 0) return c.area();
    return panel_frame(i, j);
}

// Half a character: the room kept between texts that must not touch.
float half_gap(const ChartCanvas& c) { return c.text_size("0", kLabelHeight)[0] / 2; }

// A number along an axis: where it starts and ends along the axis, whether
// it is shown whatever the step (a panel's end), and whether it may be
// shown (clear of its neighbours' panels).
struct Along {
    float lo, hi;
    bool always, may;
};

// The numbers of an axis shown every step-th from number from (and its
// ends): true when they keep apart by at least the room given.
bool evenly_from(const std::vector<Along>& numbers, float room, std::size_t step, std::size_t from,
                 std::vector<bool>& shown) {
    const std::size_t n = numbers.size();
    for (std::size_t k = 0; k < n; ++k)
        shown[k] = numbers[k].always || (k >= from && (k - from) % step == 0 && numbers[k].may);
    for (std::size_t k = 0; k + 1 < n && numbers[n - 1].always; ++k)
        if (!numbers[k].always && numbers[k].hi + room > numbers[n - 1].lo) shown[k] = false;
    // An end that would run into the first (a short side) is left out.
    for (std::size_t k = 1; k < n; ++k)
        if (shown[k] && numbers[k].always && numbers[k].lo < numbers[0].hi + room && shown[0]) shown[k] = false;
    const Along* last = nullptr;
    for (std::size_t k = 0; k < n; ++k) {
        if (!shown[k]) continue;
        if (last != nullptr && numbers[k].lo < last->hi + room) return false;
        last = &numbers[k];
    }
    return true;
}

// Which numbers of an axis are shown: every one, or every second, third
// ... from the first, or from the second, third ..., the smallest such step
// whose numbers keep apart by at least the room given, so that the numbers
// shown stay evenly spaced; of a step's starts, the one that shows the
// most numbers (a matrix's panel whose first number gives way to its
// neighbour's keeps two where it can). A panel's end numbers are shown
// whatever the step: those of the step that would run into the last one
// give way to it. A number without room (over a neighbouring panel's) is
// passed over.
std::vector<bool> evenly_shown(const std::vector<Along>& numbers, float room) {
    const std::size_t n = numbers.size();
    std::vector<bool> shown(n, false), best;
    std::size_t most = 0;
    for (std::size_t step = 1; step <= std::max<std::size_t>(n, 1); ++step) {
        for (std::size_t from = 0; from < step; ++from) {
            if (!evenly_from(numbers, room, step, from, shown)) continue;
            const auto count = static_cast<std::size_t>(std::count(shown.begin(), shown.end(), true));
            if (best.empty() || count > most) {
                best = shown;
                most = count;
            }
        }
        if (!best.empty()) return best;
    }
    return shown;
}

// The axis titles of panel (i, j), h high: the X title and the Y title.
// The upright Y title keeps within its panel's height, a half character's
// room spare: a longer one is cut to the letters that fit, so that the
// titles of a matrix's rows never run into each other. On a terminal the
// room spare is a row of cells, so that the titles of two rows keep a row
// apart.
std::string chart_label(int k) { return trimmed(ptbuf().Label[static_cast<std::size_t>(std::clamp(k, 1, 8) - 1)]); }

// The title of a matrix's row j cut to n letters, where the cut would read
// as another row's title does (names that start alike): its first letters,
// a point and the letters from where it parts from the others ("H.CM" for
// HEIGHTCM beside HEIGHTIN), so that the rows tell their variables apart.
std::string row_title(const std::string& name, std::size_t n, int j) {
    if (n >= name.size()) return name;
    std::size_t parts = 0;
    for (int r = 1; r <= panel_rows(); ++r) {
        const std::string other = chart_label(4 + r);
        if (r == j || other == name) continue;
        std::size_t p = 0;
        while (p < name.size() && p < other.size() && name[p] == other[p]) ++p;
        parts = std::max(parts, p);
    }
    const std::string tail = name.substr(std::min(parts, name.size()));
    if (parts < n || tail.empty() || n < 2) return name.substr(0, n);
    if (tail.size() + 2 <= n) return name.substr(0, n - 1 - tail.size()) + "." + tail;
    return name.substr(0, 1) + tail.substr(0, n - 1);
}

std::array<std::string, 2> axis_titles(const ChartCanvas& c, int i, int j, float h) {
    const PTVARS& v = ptvars();
    auto label = [](int k) { return chart_label(k); };
    std::string xt, yt;
    switch (v.Ptype) {
        case kLineGraph:
            xt = "CASE NUMBER";
            break;
        case kBarChart:
        case kHistogram:
            xt = label(std::max(v.Pcur, 1));
            yt = "FREQUENCY";
            break;
        case kPieChart:
            // The pie's variable is named under it, as a bar chart's is.
            xt = label(1);
            break;
        case kQuantilePlot:
            yt = label(std::max(i, 1));
            break;
        case kNormalProbability:
            xt = label(std::max(i, 1));
            yt = "Expected Normal Value";
            break;
        default:
            xt = label(std::max(i, 1));
            yt = label(4 + std::max(j, 1));
            break;
    }
    if ((v.Ptype == 2 || v.Ptype == 10) && ptopts().Orient == 2) std::swap(xt, yt);
    const float spare = std::max(half_gap(c), c.cell()[1]);
    const std::string whole = yt;
    while (yt.size() > 1 && c.text_size(yt, kLabelHeight, 90)[1] > h - spare) yt.pop_back();
    if (matrix_chart() && i <= 1 && yt.size() < whole.size()) yt = row_title(whole, yt.size(), j);
    return {xt, yt};
}

// The room of the Y title beside a panel whose foot is at bottom, h high:
// its foot and height, below the factor a matrix's lower row writes at the
// top of its axis.
std::array<float, 2> y_title_room(float bottom, float h) {
    const float foot = std::max(bottom, yTitleFoot);
    return {foot, std::max(std::min(bottom + h, yTitleTop) - foot, 0.0f)};
}

}  // namespace

void keep_x_title_below(float reach) { ptlabs().Goff[0] = std::max(ptlabs().Goff[0], reach); }
void keep_y_title_left(float reach) { ptlabs().Goff[1] = std::max(ptlabs().Goff[1], reach); }

float left_label_edge(const ChartCanvas& c) {
    // On a terminal the Y title reads down the first column inside the
    // page's edge: a blank column keeps it from the texts right of it.
    if (c.cell()[0] > 0) return 3 * c.cell()[0];
    return kPageMargin + c.text_size("W", kLabelHeight, 90)[0] + 2 * half_gap(c);
}

void left_label(ChartCanvas& c, float axis, float xEnd, float y, const std::string& s, float h) {
    const float w = c.text_size(s, h)[0], edge = left_label_edge(c);
    if (xEnd - w >= edge) {
        c.text(xEnd, y, s, h, 0, 1, 0);
    } else {
        c.text(edge, y, s, h, 0, -1, 0);
    }
    keep_y_title_left(axis - std::max(xEnd - w, edge));
}

void MAKELB(ChartCanvas& c, const ChartAxis& xAxis, const ChartAxis& yAxis, int i, int j) {
    // In a matrix every panel numbers both ends of its axes, each end's
    // number reaching from its tick into the panel's extent (the start's
    // after its tick, the end's before it), clear of the neighbouring
    // panel's across the room between the panels.
    const bool grid = i > 0 && matrix_chart();
    const ChartAxis& x = xAxis;
    const ChartAxis& y = yAxis;
    const std::array<float, 4> box = panel_box(c, i, j);
    const std::array<float, 2> at{box[0], box[1]};
    const float w = box[2], h = box[3];
    // In a matrix the numbers stand along the bottom row and the left
    // column only, where they do not run into the neighbouring panels.
    const bool xNumbers = i == 0 || j == panel_rows();
    const bool yNumbers = i <= 1;
    // Every number stands centred on its own tick. Where panels meet, the
    // numbers on the shared tick would run into each other: the panel
    // drawn first keeps its number there and the next leaves its own out.
    // The panels of a row are drawn from the left, those of a column from
    // the top: Gaxis keeps where the last X number of the row ended and
    // where the lowest Y number of the column began, so that the next
    // panel's numbers keep a character's room from them.
    PTLABS& l = ptlabs();
    if (i <= 1) l.Gaxis[0] = -1.0e30f;
    if (j <= 1) l.Gaxis[1] = 1.0e30f;
    if (i <= 1) {
        yTitleTop = 1.0e30f;
        yTitleFoot = -1.0e30f;
    }
    const bool matrix = grid;
    const float apart = 2 * half_gap(c);
    const float inTick = std::min(0.08f, std::min(w, h) / 10);
    c.pen(0);
    c.pen(chart_ink());
    std::vector<std::string> xs = chart_axis_numbers(x.start, x.step, x.steps);
    std::vector<std::string> ys = chart_axis_numbers(y.start, y.step, y.steps);
    // Y numbers in powers of ten wider than the room left of the axis (from
    // the Y title's band to the ticks) would run into the frame: they are
    // written without the power, and the factor stands over the axis (in a
    // matrix's lower row, at the top of its axis, below the number the row
    // above writes on the tick they share). In a matrix, whose rows are
    // too low for wide numbers beside the Y title, any wide numbers do so.
    // On a terminal the numbers take the columns up to the axis's.
    const float yEnd = at[0] - (c.cell()[0] > 0 ? 0 : 0.2f);
    const auto widest = [&](const std::vector<std::string>& texts, float height = kLabelHeight) {
        float most = 0;
        for (const std::string& s : texts) most = std::max(most, c.text_size(s, height)[0]);
        return most;
    };
    std::string factor;
    if (yNumbers && y.steps > 0 && widest(ys) > yEnd - left_label_edge(c) &&
        (matrix ||
         std::any_of(ys.begin(), ys.end(), [](const std::string& s) { return s.find('e') != std::string::npos; }))) {
        const double big = std::max(std::fabs(static_cast<double>(y.start)), std::fabs(static_cast<double>(y.end())));
        const int e = big > 0 && std::isfinite(big) ? static_cast<int>(std::floor(std::log10(big))) : 0;
        const double f = std::pow(10.0, e);
        std::vector<std::string> scaled =
            gg_axis_numbers(y.start / f, y.step / f, y.steps, std::numeric_limits<std::size_t>::max());
        if (e != 0 && widest(scaled) < widest(ys)) {
            ys = std::move(scaled);
            factor = GGS10X(e, false);
            // A lower row's factor stands between the page's edge and the
            // axis: one too wide for that room takes its short form, and so
            // does one that would reach into the Y title's column of cells
            // on a terminal, where the short form keeps out of it.
            const auto reach = [&](const std::string& f) { return yEnd - c.text_size(f, kLabelHeight)[0]; };
            if (matrix && j > 1 &&
                (c.text_size(factor, kLabelHeight)[0] >
                     at[0] - std::max(kPageMargin + half_gap(c), c.cell()[0]) + 0.01f ||
                 (c.cell()[0] > 0 && reach(factor) < left_label_edge(c) &&
                  reach(GGS10X(e, true)) >= left_label_edge(c) - 0.01f)))
                factor = GGS10X(e, true);
        }
    }
    // Y numbers still wider than that room (many digits, no power of ten)
    // are written smaller, down to half the height, so that they end short
    // of the ticks rather than run across them.
    float yHeight = kLabelHeight;
    const float yRoom = yEnd - left_label_edge(c);
    if (yNumbers && y.steps > 0 && yRoom > 0 && c.cell()[0] == 0) {
        while (yHeight > kLabelHeight / 2 && widest(ys, yHeight) > yRoom) yHeight *= 0.95f;
        yHeight = std::max(yHeight, kLabelHeight / 2);
    }
    // A lower row's factor stands at the top of its axis, below the number
    // the row above writes on the tick they share (or on that tick); the
    // row's numbers and its Y title keep below it.
    float yLimit = l.Gaxis[1], factorTop = 0;
    const bool lowerFactor = !factor.empty() && matrix && j > 1;
    if (lowerFactor) {
        const float fh = c.text_size(factor, kLabelHeight)[1];
        // Below the row's own top number (on a terminal, the row of cells
        // below that number's).
        const float half = c.text_size(ys.back(), yHeight)[1] / 2;
        factorTop = at[1] + h - (c.cell()[1] > 0 ? c.cell()[1] : half) - half - (c.cell()[0] > 0 ? 0 : apart);
        yLimit = factorTop - fh;
        // The Y title keeps below a factor that reaches into its band (on a
        // terminal its letters may start in the row of cells right below
        // the factor's: the title's own spare row keeps it off the next
        // row's); beside one that keeps out of the band, below the top.
        const bool inBand = yEnd - c.text_size(factor, kLabelHeight)[0] < left_label_edge(c) - 0.01f;
        if (c.cell()[0] == 0) {
            yTitleTop = yLimit - half_gap(c);
        } else if (inBand) {
            yTitleTop = yLimit;
        }
    }
    // Whether number k is an end of a matrix panel's axis of n steps, and
    // how it stands at its tick: -1 from it on, 1 up to it, 0 centred.
    const auto end_of = [grid](int k, int n) { return grid && (k == 0 || k == n); };
    const auto just_of = [&](int k, int n) { return end_of(k, n) ? (k == 0 ? -1 : 1) : 0; };
    // Where number k of the X axis starts and ends.
    const auto x_place = [&](int k) {
        const float px = at[0] + w * static_cast<float>(k) / static_cast<float>(x.steps);
        const float width = c.text_size(xs[static_cast<std::size_t>(k)], kLabelHeight)[0];
        const float from = px - width / 2 * static_cast<float>(just_of(k, x.steps) + 1);
        return std::array<float, 2>{from, from + width};
    };
    const auto x_shown = [&] {
        std::vector<Along> xAlong;
        for (int k = 0; xNumbers && x.steps > 0 && k <= x.steps; ++k) {
            const std::array<float, 2> place = x_place(k);
            xAlong.push_back({place[0], place[1], end_of(k, x.steps), place[0] >= l.Gaxis[0] + apart});
        }
        return evenly_shown(xAlong, apart);
    };
    std::vector<bool> xShown = x_shown();
    // X numbers of a matrix's bottom row too wide for two of them to stand
    // apart are written without their power of ten where that shows more
    // of them: the factor follows the panel's X title, when both fit in
    // the panel's width.
    xFactor.clear();
    if (matrix && xNumbers && x.steps > 0 && std::count(xShown.begin(), xShown.end(), true) < 2) {
        const double big = std::max(std::fabs(static_cast<double>(x.start)), std::fabs(static_cast<double>(x.end())));
        const int e = big > 0 && std::isfinite(big) ? static_cast<int>(std::floor(std::log10(big))) : 0;
        const std::string f = GGS10X(e, false);
        const std::string title = axis_titles(c, i, j, h)[0] + " " + f;
        if (e != 0 && c.text_size(title, kLabelHeight)[0] <= w - 2 * half_gap(c)) {
            const double p = std::pow(10.0, e);
            std::vector<std::string> plain = std::move(xs);
            xs = gg_axis_numbers(x.start / p, x.step / p, x.steps, std::numeric_limits<std::size_t>::max());
            std::vector<bool> scaled = x_shown();
            if (std::count(scaled.begin(), scaled.end(), true) > std::count(xShown.begin(), xShown.end(), true)) {
                xShown = std::move(scaled);
                xFactor = f;
            } else {
                xs = std::move(plain);
            }
        }
    }
    for (int k = 0; x.steps > 0 && k <= x.steps; ++k) {
        const float px = at[0] + w * static_cast<float>(k) / static_cast<float>(x.steps);
        // A matrix's panels without numbers below them have their ticks
        // inside, clear of the room between the panels.
        c.move_in(px, at[1]);
        c.draw_in(px, grid && !xNumbers ? at[1] + inTick : at[1] - 0.15f);
        if (!xNumbers || !xShown[static_cast<std::size_t>(k)]) continue;
        const std::string& s = xs[static_cast<std::size_t>(k)];
        c.text(px, at[1] - 0.225f, s, kLabelHeight, 0, just_of(k, x.steps), 1);
        l.Gaxis[0] = x_place(k)[1];
        keep_x_title_below(0.225f + c.text_size(s, kLabelHeight)[1]);
    }
    // The middle of number k of the Y axis, half its height (a matrix
    // panel's foot number above its tick, its top number below it; on a
    // terminal in the row of cells next to the tick's).
    const auto y_place = [&](int k) {
        const float py = at[1] + h * static_cast<float>(k) / static_cast<float>(y.steps);
        const float half = c.text_size(ys[static_cast<std::size_t>(k)], yHeight)[1] / 2;
        const float off = c.cell()[1] > 0 ? c.cell()[1] : half;
        return std::array<float, 2>{py - off * static_cast<float>(just_of(k, y.steps)), half};
    };
    // A number wider than the room the Y title's band leaves reaches into
    // that band (see below): it is left out where the title stands,
    // in the middle of the axis.
    float titleLo = 1, titleHi = 0;
    // On a terminal a number keeps a row of cells from the title's ends.
    if (yNumbers) {
        const auto [foot, room] = y_title_room(at[1], h);
        const std::string title = axis_titles(c, i, j, room)[1];
        const float half = title.empty() ? 0 : c.text_size(title, kLabelHeight, 90)[1] / 2;
        const float margin = std::max(apart / 2, c.cell()[1]);
        if (half > 0) {
            titleLo = foot + room / 2 - half - margin;
            titleHi = foot + room / 2 + half + margin;
        }
    }
    const float band = left_label_edge(c);
    std::vector<Along> yAlong, yFree;
    std::vector<bool> yWide;
    for (int k = 0; yNumbers && y.steps > 0 && k <= y.steps; ++k) {
        const auto [middle, half] = y_place(k);
        const bool wide = yEnd - c.text_size(ys[static_cast<std::size_t>(k)], yHeight)[0] < band;
        const bool clear = !wide || middle + half < titleLo || middle - half > titleHi;
        const bool room = middle + half <= yLimit - apart / 2;
        yAlong.push_back({middle - half, middle + half, end_of(k, y.steps), clear && room});
        yFree.push_back({middle - half, middle + half, end_of(k, y.steps), room});
        yWide.push_back(wide);
    }
    std::vector<bool> yShown = evenly_shown(yAlong, apart / 2);
    // A matrix's row left with fewer than two numbers where the title
    // stands shows its wide numbers there too: the title takes the
    // tallest stretch of the row clear of them (a row of cells, or half a
    // character, from each).
    // A matrix panel's end numbers stand whatever their width: the title
    // takes such a stretch too.
    const auto count = [](const std::vector<bool>& v) { return std::count(v.begin(), v.end(), true); };
    bool wideEnd = false;
    for (std::size_t k = 0; k < yShown.size(); ++k) wideEnd = wideEnd || (yShown[k] && yWide[k]);
    if (matrix && (count(yShown) < 2 || wideEnd)) {
        std::vector<bool> free = evenly_shown(yFree, apart / 2);
        const bool more = count(yShown) < 2 && count(free) > count(yShown);
        if (more || wideEnd) {
            if (more) yShown = std::move(free);
            const float margin = std::max(apart / 2, c.cell()[1]);
            const auto [foot, whole] = y_title_room(at[1], h);
            // Below the number the row above writes on the shared tick.
            const float room = std::min(whole, yLimit - margin - foot);
            float from = foot, best = 0, bestFoot = foot, bestTop = foot + room;
            const auto stretch = [&](float to) {
                if (to - from > best) {
                    best = to - from;
                    bestFoot = from;
                    bestTop = to;
                }
            };
            for (std::size_t k = 0; k < yFree.size(); ++k) {
                if (!yShown[k] || !yWide[k]) continue;
                stretch(std::min(yFree[k].lo - margin, foot + room));
                from = std::max(from, yFree[k].hi + margin);
            }
            stretch(foot + room);
            yTitleFoot = bestFoot;
            yTitleTop = bestTop;
        }
    }
    float lowest = l.Gaxis[1];
    for (int k = 0; y.steps > 0 && k <= y.steps; ++k) {
        const float py = at[1] + h * static_cast<float>(k) / static_cast<float>(y.steps);
        const bool shown = yNumbers && yShown[static_cast<std::size_t>(k)];
        // A number that runs on past where the numbers end (too wide for
        // the page's edge) shortens its tick, which stops a half character
        // short of it.
        // A number ends where the numbers end; one wider than the room the
        // Y title's band leaves reaches into that band (the title then
        // stands further out, and the number is left out where the title
        // stands), down to the page's edge.
        float tick = at[0] - 0.15f, start = 0;
        if (shown) {
            const float w = c.text_size(ys[static_cast<std::size_t>(k)], yHeight)[0];
            start = std::max(yEnd - w, kPageMargin + c.cell()[0]);
            tick = std::max(tick, start + w + apart / 2);
        }
        if (grid && !yNumbers) {
            c.move_in(at[0], py);
            c.draw_in(at[0] + inTick, py);
        } else if (tick < at[0]) {
            c.move_in(at[0], py);
            c.draw_in(tick, py);
        }
        if (!shown) continue;
        const std::string& s = ys[static_cast<std::size_t>(k)];
        const auto [middle, half] = y_place(k);
        // On a terminal, where a text's characters are centred on its
        // strokes, one that fits ends half a column short of the axis, so
        // that its characters keep off the axis's column and keep their
        // blank column from the Y title.
        const float sw = c.text_size(s, yHeight)[0];
        if (c.cell()[0] > 0 && start + sw >= yEnd - 0.01f) {
            c.text(yEnd - c.cell()[0] / 2, middle, s, yHeight, 0, 1, 0);
        } else {
            c.text(start, middle, s, yHeight, 0, -1, 0);
        }
        keep_y_title_left(at[0] - start);
        lowest = std::min(lowest, middle - half);
    }
    if (lowerFactor) lowest = std::min(lowest, yLimit);
    l.Gaxis[1] = lowest;
    // The factor over the axis's top end, ending where the numbers end,
    // above the top number (a lower row's, below its top).
    if (!factor.empty()) {
        const float over = at[1] + h + c.text_size("0", kLabelHeight)[1] / 2 + half_gap(c);
        // One wider than the room starts at the page's edge (on a
        // terminal, a cell in from it).
        const float start = std::max(yEnd - c.text_size(factor, kLabelHeight)[0], kPageMargin + c.cell()[0]);
        if (lowerFactor && c.cell()[0] > 0 &&
            yEnd - c.text_size(factor, kLabelHeight)[0] >= left_label_edge(c) - 0.01f) {
            // On a terminal one that keeps out of the title's band ends
            // where the numbers end, half a column short of the axis.
            c.text(yEnd - c.cell()[0] / 2, factorTop, factor, kLabelHeight, 0, 1, 1);
        } else if (lowerFactor) {
            c.text(start, factorTop, factor, kLabelHeight, 0, -1, 1);
        } else {
            c.text(start, over, factor, kLabelHeight, 0, -1, -1);
        }
    }
}

void LEGNDD(ChartCanvas& c, std::span<const float> values, int n) {
    const PTVARS& v = ptvars();
    const bool series = values.empty();
    const float x = series ? 1.2f : 9.1f;
    float y = series ? 6.8f : 6.8f;
    c.pen(chart_ink());
    c.text(x, y, "LEGEND", 0.1f);
    if (series) {
        // Line graphs: the entries across the strip above the drawing area.
        static constexpr int kMarks[] = {4, 3, 5, 2};
        for (int k = 1; k <= std::min(n, 4); ++k) {
            const float ex = 1.2f + 1.9f * static_cast<float>(k - 1), ey = 6.45f;
            c.pen(k + 2);
            c.line_type(k - 1);
            c.move_in(ex, ey);
            c.draw_in(ex + 0.5f, ey);
            c.line_type(0);
            c.mark(kMarks[k - 1]);
            c.text(ex + 0.65f, ey, trimmed(ptbuf().Label[static_cast<std::size_t>(k - 1)]), 0.1f, 0, -1, 0);
        }
        c.pen(0);
        return;
    }
    for (int k = 1; k <= n && k <= static_cast<int>(values.size()); ++k) {
        y -= 0.35f;
        if (ptflags().Inhard) {
            c.pen(v.Pcolor[static_cast<std::size_t>((k - 1) % 14)]);
            c.hatch_rectangle(x, y - 0.1f, x + 0.25f, y + 0.1f, (k - 1) % 6 + 1);
        } else {
            c.fill_rectangle(x, y - 0.1f, x + 0.25f, y + 0.1f, v.Pcolor[static_cast<std::size_t>((k - 1) % 14)]);
        }
        c.pen(chart_ink());
        c.rectangle(x, y - 0.1f, x + 0.25f, y + 0.1f);
        c.text(x + 0.35f, y, label_text(values[static_cast<std::size_t>(k - 1)]), 0.1f, 0, -1, 0);
    }
    c.pen(0);
}

namespace {

constexpr float kTitleHeight = 0.2f;

// The middle of the chart's title.
std::array<float, 2> title_place() {
    const PTCHART& p = ptchart();
    float x = 1 + 0.5f * p.Psize[0];
    if (ptvars().Ptype == 5) x -= 0.5f;
    return {x, 1 + p.Psize[1] + (ptflags().Inhard ? 0.65f : 0.325f)};
}

// The box the chart's title takes: left, bottom, right, top.
std::array<float, 4> title_box(const ChartCanvas& c) {
    const std::array<float, 2> at = title_place();
    const std::array<float, 2> size = c.text_size(trimmed(ptbuf().Label[8]), kTitleHeight);
    return {at[0] - size[0] / 2, at[1] - size[1] / 2, at[0] + size[0] / 2, at[1] + size[1] / 2};
}

}  // namespace

void DOLABL(ChartCanvas& c, int i, int j, std::span<const std::array<float, 2>> points) {
    const PTVARS& v = ptvars();
    const std::array<float, 4> box = panel_box(c, i, j);
    const std::array<float, 2> at{box[0], box[1]};
    const float w = box[2], h = box[3];
    auto [xt, yt] = axis_titles(c, i, j, h);
    // The titles go beyond the numbers and labels beside the axes (a
    // half character's room; the upright Y title, whose letters reach a
    // little right of its place, a character and a column's width), but
    // stay on the page.
    const PTLABS& l = ptlabs();
    const float gap = half_gap(c);
    const float xBelow =
        std::min(std::max(kXTitleBelow, l.Goff[0] + gap), at[1] - kPageMargin - c.text_size("0", kLabelHeight)[1]);
    const float yLeft = std::min(std::max(kYTitleLeft, l.Goff[1] + 2 * gap + c.text_size("W", kLabelHeight, 90)[0]),
                                 at[0] - kPageMargin - c.text_size("W", kLabelHeight, 90)[0]);
    c.pen(chart_ink());
    if (!xFactor.empty()) xt += " " + xFactor;
    xFactor.clear();
    if (i == 0 || j == panel_rows()) c.text(at[0] + w / 2, at[1] - xBelow, xt, kLabelHeight, 0, 0, 1);
    // The Y title in the middle of its room (below a lower row's factor).
    const auto [foot, room] = y_title_room(at[1], h);
    if (i <= 1) yt = axis_titles(c, i, j, room)[1];
    if (i <= 1 && c.cell()[0] > 0) {
        // In character cells: in the first column inside the page's edge,
        // a blank column from the numbers (see left_label_edge).
        c.text(1.5f * c.cell()[0], foot + room / 2, yt, kLabelHeight, 90, 0, 0);
    } else if (i <= 1) {
        c.text(at[0] - yLeft, foot + room / 2, yt, kLabelHeight, 90, 0, -1);
    } else if (v.Ptype == kQuantilePlot && c.cell()[0] == 0) {
        // Each panel of a quantile plot shows a variable of its own; left
        // of a panel's Y axis lies its neighbour. Its name stands over the
        // panel, from a character right of the axis, within the panel's
        // width; where it would meet the chart's title, right of it.
        yt = trimmed(ptbuf().Label[static_cast<std::size_t>(std::clamp(i, 1, 8) - 1)]);
        const float height = c.text_size("0", kLabelHeight)[1];
        const float bottom = at[1] + h + gap, top = bottom + height;
        float start = at[0] + 2 * gap;
        const float end = at[0] + w - gap;
        const std::array<float, 4> title = title_box(c);
        if (bottom < title[3] + gap && top + gap > title[1] && start < title[2] + 2 * gap &&
            start + c.text_size(yt, kLabelHeight)[0] + 2 * gap > title[0])
            start = std::max(start, title[2] + 2 * gap);
        while (!yt.empty() && start + c.text_size(yt, kLabelHeight)[0] > end) yt.pop_back();
        c.text(start, bottom, yt, kLabelHeight, 0, -1, -1);
    } else if (v.Ptype == kQuantilePlot) {
        // On a terminal the row over the panels is the title's: the name
        // stands upright in its own panel, in the middle of its height or,
        // where the panel's lowest points lie there, above or below them,
        // where there is more room.
        const std::array<float, 2> size = c.text_size(yt, kLabelHeight, 90);
        // Its column's middle: in the second column of cells right of the
        // axis's, so that a column of cells stays clear between them.
        const float cw = c.cell()[0];
        const float name = (std::floor(at[0] / cw) + 2.5f) * cw;
        const float reach = name + size[0] / 2 + gap + kMarkHeight / 2;
        float lo = 1.0e30f, hi = -1.0e30f;
        for (const auto& p : points) {
            if (at[0] + p[0] * w > reach) continue;
            lo = std::min(lo, at[1] + p[1] * h - kMarkHeight / 2 - gap);
            hi = std::max(hi, at[1] + p[1] * h + kMarkHeight / 2 + gap);
        }
        // A row of cells keeps it off the panel's top and X axis lines.
        const float clear = gap + c.cell()[1];
        const float half = size[1] / 2, top = at[1] + h - clear, foot = at[1] + clear;
        float middle = at[1] + h / 2;
        if (lo <= hi && middle - half < hi && middle + half > lo) {
            const float above = top - std::max(hi, foot), below = std::min(lo, top) - foot;
            if (above >= below) {
                middle = above >= size[1] ? top - half : top - above / 2;
            } else {
                middle = below >= size[1] ? foot + half : foot + below / 2;
            }
        }
        c.text(name, middle, yt, kLabelHeight, 90, 0, 0);
    }
    c.pen(0);
}

void DOTITL(ChartCanvas& c) {
    const bool hard = ptflags().Inhard;
    const std::array<float, 2> at = title_place();
    const float x = at[0];
    c.pen(chart_ink());
    c.text(x, at[1], trimmed(ptbuf().Label[8]), kTitleHeight, 0, 0, 0);
    if (ptvars().Ptype == 8) c.text(x, 1 - 0.35f - 0.2f, "Proportion of Data", 0.1f, 0, 0, 1);
    if (!hard) {
        c.pen(14);
        c.text(0.5f, 0.15f, "Press P to Print", 0.1f, 0, -1, 1);
    }
    c.pen(0);
}

int chart_ink() { return ptflags().Inhard ? 1 : 15; }

bool PRTACT() {
    GGSTATE& g = ggstate();
    if (ptflags().Inhard) {
        sx_kit().hide_raster();
        if (ggluns().Kpdev != 1 || g.Qexport) {
            g.Qexport = false;
            GGLODDRV(1);
        }
        return false;
    }
    // The chart is the prompt: a key typed after it shows answers it, and
    // keys typed while it was drawn wait for what comes after it.
    const kit::Key k = sx_kit().wait_answer_key();
    sx_kit().hide_raster();
    if (k.character != 'p' && k.character != 'P') return false;
    if (g.Hardcopy == 0) {
        SXERR("print is not available");
        return false;
    }
    GGLODDRV(g.Hardcopy);
    if (ggluns().Kpdev != g.Hardcopy) {
        if (ggluns().Kpdev != 1) GGLODDRV(1);
        return false;
    }
    gg_clear_rows(0, 24);
    gg_write(0, 0, "Printer is working, please wait...");
    chart_device(g.Hardcopy);
    g.Qexport = false;
    ptflags().Inhard = true;
    ptflags().Topost = false;
    return true;
}

}  // namespace zolm
