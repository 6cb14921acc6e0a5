// One frame builder behind PLTINI, PLTINT and PLTSIN: the margins place the
// data cells in the image (PLTINI is the layout with a 1-line top margin, a
// 5-line bottom margin, a 10-column left margin and a 1-column right
// margin); the axis kinds, transformations and log labels are what tells
// the three apart.
#include "flib/outplots/pltini.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "flib/outplots/plot_hooks.h"
#include "flib/outplots/pltszt.h"
#include "flib/outplots/tscale.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/numconv.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/run/listing.h"
#include "platform/kit/base/trim.h"

namespace zolm {

namespace {

// More steps than any workspace holds: refused as not enough room.
constexpr std::int64_t kMaxSteps = 1'000'000;

// One axis as the caller gave it, then scaled: lo, hi and n are the data range and steps, and
// build fills s with SCALE or TSCALE. nlab starts at 5 (ticks every 5 steps) or -1 and goes to the
// scaler with the rest; is_tick draws nothing unless it ends above 0. kind stays -1 unless PLTINI
// sets it.
struct Axis {
    float lo = 0, hi = 0;
    std::int32_t n = 0;
    std::string title;      // the printed title
    std::string file_name;  // the variable's name for the work file
    std::int32_t nlab = 0;
    std::int32_t trans = kLinear;
    std::int32_t kind = -1;
    std::int32_t log = 0;  // work-file log code: 1 common, 2 natural
    bool labels = true;    // a count axis gets its ticks and labels later
    AxisScale s;
};

// Margins are in lines (mt, mb) and columns (ml, mr); tick labels and titles are written only into
// a margin of 5 lines or 10 columns. routine names the builder in the listing messages.
struct Frame {
    const char* routine = "PLTINI";
    std::int32_t mt = 1, mb = 5, ml = 10, mr = 1;
    bool linear = false;       // SCALE instead of TSCALE
    bool ylog_labels = false;  // e raised to the lower edge of each line
    Axis x, y;
};

// The name is cut to |len| characters, at most 20, and trailing blanks are dropped: "WEIGHT    "
// with len -8 gives "WEIGHT".
std::string name_text(std::string_view name, std::int32_t len) {
    const std::int64_t l =
        std::min<std::int64_t>({std::llabs(static_cast<long long>(len)), 20, static_cast<std::int64_t>(name.size())});
    std::string s(name.substr(0, static_cast<std::size_t>(l)));
    s.resize(kit::trim_right(s).size());
    return s;
}

// Kinds 3..99 put the degrees of freedom into the two blanks before the closing parenthesis, so
// kind 12 gives "E(T/12)".
std::string kind_title(std::int32_t kind, bool detrended) {
    if (kind == 1 || kind == 2) return "COUNT";
    if (kind >= 100) return detrended ? "DETRENDED E(NORMAL)" : "E(NORMAL)";
    std::string t = detrended ? "DETRENDED  E(T/  )" : "E(T/  )";
    const std::string df = fmt_i(kind, 2);
    t.replace(t.size() - 3, 2, df);
    return t;
}

// Codes 2..6 wrap the name in their function, code 4 giving "LN(NAME)"; code 1 and any other code
// leave the name bare.
std::string transform_title(std::int32_t code, const std::string& name) {
    static const char* const prefix[] = {"", "SQUARE(", "SQRT(", "LN(", "EXP(", "LOG("};
    if (code < 2 || code > 6) return name;
    return std::string(prefix[code - 1]) + name + ")";
}

// The work file's title: leading blanks and characters outside the
// package's printable set dropped, at most max characters.
std::string file_title(std::string_view t, std::size_t max) {
    std::string r;
    for (char c : t) {
        if (r.empty() && c == ' ') continue;
        const auto u = static_cast<unsigned char>(c);
        if (u < 32 || u > 126) continue;
        if (r.size() < max) r += c;
    }
    return r;
}

// Writes into the character image of a plot array by line and column, both counted from 1: the
// image begins after the kPlotHeader header words and each line takes c characters. Columns past
// the line width and lines before the first are dropped.
class Image {
public:
    Image(PlotArray& f, std::int64_t c) : f_(f), c_(c), p_(chars_per_word()) {}
    void put(std::int64_t line, std::int64_t col, char ch) {
        if (line < 1 || col < 1 || col > c_) return;
        f_.put_image(kPlotHeader * p_ + (line - 1) * c_ + col, ch);
    }
    void text(std::int64_t line, std::int64_t col, std::string_view s) {
        for (std::size_t i = 0; i < s.size(); ++i) put(line, col + static_cast<std::int64_t>(i), s[i]);
    }
    std::int64_t width() const { return c_; }

private:
    PlotArray& f_;
    std::int64_t c_;
    std::int64_t p_;
};

// The label is exactly iwid characters long (1 when iwid is below 1), as FTOA fills the buffer.
std::string label_text(float v, std::int32_t iwid) {
    std::vector<char> buf(static_cast<std::size_t>(std::max(iwid, 1)), ' ');
    FTOA(buf, v, 1, iwid);
    return std::string(buf.begin(), buf.end());
}

// The label of the tick at position pos (k counts from IPHASE at the first
// position).
float tick_value(const Axis& a, std::int64_t pos) {
    // k - iphase is just pos, so the value lies pos steps from the origin, with the step
    // multiplied by 1 + 0.5 * 10^-iwid. A value within half a step of zero prints as 0, so noise
    // such as 1e-8 from origin -0.5 and step 0.1 does not show.
    const std::int64_t k = a.s.iphase + pos;
    const double v =
        (k - a.s.iphase) * static_cast<double>(a.s.step) * (1 + 0.5 * std::pow(10.0, -a.s.iwid)) + a.s.orig;
    if (std::fabs(v) < a.s.step / 2.0) return 0.0f;
    return to_real(v);
}

// Ticks fall on every nlab-th position counted from iphase: with iphase 3 and nlab 5 they are
// positions 2, 7, 12 and so on. An nlab of 0 or less gives none.
bool is_tick(const Axis& a, std::int64_t pos) { return a.nlab > 0 && (a.s.iphase + pos) % a.nlab == 0; }

// The tick labels of an axis in one form. The compact free form writes a
// whole number with its point where the field has room ("90.") and without
// it where not ("100"): when an axis of whole numbers holds both, none
// keeps its point, each label staying where the free form puts it.
std::vector<std::string> axis_labels(const Axis& a, std::int64_t n) {
    // Labels are indexed by position 0..n; positions without a tick keep an empty string.
    std::vector<std::string> out(static_cast<std::size_t>(std::max<std::int64_t>(n + 1, 0)));
    // bare_point finds a point followed only by blanks, as in "90."; a label with digits after its
    // point does not count.
    const auto bare_point = [](const std::string& t) {
        const std::size_t point = t.find('.');
        return point != std::string::npos && t.find_first_not_of(' ', point + 1) == std::string::npos
                   ? point
                   : std::string::npos;
    };
    bool whole = true, with_point = false, without_point = false;
    for (std::int64_t p = 0; p <= n; ++p) {
        if (!is_tick(a, p)) continue;
        std::string& t = out[static_cast<std::size_t>(p)];
        t = label_text(tick_value(a, p), a.s.iwid);
        const double v = p * static_cast<double>(a.s.step) + a.s.orig;
        // whole is judged from the plain value p steps from the origin, within a relative 1e-4,
        // and fails on any label in exponent form.
        whole = whole && std::fabs(v - std::round(v)) <= 1e-4 * std::max(1.0, std::fabs(v)) &&
                t.find_first_of("Ee") == std::string::npos;
        const bool point = bare_point(t) != std::string::npos;
        with_point = with_point || point;
        without_point = without_point || (!point && t.find('.') == std::string::npos);
    }
    // Only a mixed axis of whole numbers is changed: " 90." and " 100" become " 90 " and " 100".
    // The point is blanked in place, so each label keeps its columns.
    if (!whole || !with_point || !without_point) return out;
    for (std::string& t : out)
        if (const std::size_t point = bare_point(t); point != std::string::npos) t[point] = ' ';
    return out;
}

// The frame's geometry from its margins. The left border is column ml, the data columns
// ml+1..ml+nx+1 and the right border rb = ml+nx+2. The top border is line mt, the data lines
// mt+1..mt+ny+1 and the bottom border mt+ny+2. The image width comes from header word 20, so it
// must be set before a Layout is made.
struct Layout {
    Image img;
    std::int64_t nx, ny, rb, top, bottom;
    const Frame& fr;
    Layout(PlotArray& f, const Frame& frame)
        : img(f, f.I(20)),
          nx(frame.x.n),
          ny(frame.y.n),
          rb(frame.ml + frame.x.n + 2),
          top(frame.mt),
          bottom(frame.mt + frame.y.n + 2),
          fr(frame) {}
    // Data row q counts up from the bottom: q = 0 is line mt+1+ny and q = ny is line mt+1.
    std::int64_t row_line(std::int64_t q) const { return fr.mt + 1 + (ny - q); }
};

void x_ticks(Layout& g) {
    const Frame& fr = g.fr;
    const std::int32_t iw = fr.x.s.iwid;
    const std::vector<std::string> labels = axis_labels(fr.x, g.nx);
    for (std::int64_t p = 0; p <= g.nx; ++p) {
        if (!is_tick(fr.x, p)) continue;
        const std::int64_t col = fr.ml + 1 + p;
        if (fr.mt >= 1) g.img.put(g.top, col, '+');
        if (fr.mb >= 1) g.img.put(g.bottom, col, '+');
        // Labels of odd and even multiples of nlab go on the first and second line beyond the
        // border, so neighbouring wide labels do not overwrite each other.
        const std::int64_t mult = (fr.x.s.iphase + p) / fr.x.nlab;
        const std::int64_t off = (mult % 2 != 0) ? 1 : 2;
        // The label is centred on its tick. When fewer than iw columns lie between its start and
        // rb + iw/2, it moves left by the shortfall, at most 10 - iw columns.
        std::int64_t start = col - iw / 2;
        const std::int64_t room = g.rb + iw / 2 - start + 1;
        if (room < iw) start -= std::max<std::int64_t>(0, std::min<std::int64_t>(10 - iw, iw - room));
        const std::string& t = labels[static_cast<std::size_t>(p)];
        // A label is never cut at the plot's right edge: one that would
        // pass its last printed column ends there.
        const auto used = static_cast<std::int64_t>(kit::trim_right(t).size());
        const std::int64_t last = std::min(g.img.width(), fr.ml + g.nx + fr.mr + 1);
        if (start + used - 1 > last) start = last - used + 1;
        if (fr.mb == 5) g.img.text(g.bottom + off, start, t);
        if (fr.mt == 5) g.img.text(g.top - off, start, t);
    }
}

void y_ticks(Layout& g) {
    const Frame& fr = g.fr;
    const std::int32_t iw = fr.y.s.iwid;
    const std::vector<std::string> labels = axis_labels(fr.y, g.ny);
    for (std::int64_t q = 0; q <= g.ny; ++q) {
        if (!is_tick(fr.y, q)) continue;
        g.img.put(g.row_line(q), fr.ml, '+');
        g.img.put(g.row_line(q), g.rb, '+');
        const std::string& t = labels[static_cast<std::size_t>(q)];
        // With ml of 10, a label of width 8 starts at column 2 and ends at column 9, just before
        // the border in column 10.
        if (fr.ml == 10) g.img.text(g.row_line(q), 6 - (iw + 1) / 2, t);
        if (fr.mr == 10) g.img.text(g.row_line(q), g.rb + 1, t);
    }
}

void draw(PlotArray& f, const Frame& fr) {
    Layout g(f, fr);
    Image& img = g.img;
    const std::int64_t nx = g.nx, ny = g.ny;
    const std::int64_t rb = g.rb, top = g.top, bottom = g.bottom;
    const auto row_line = [&](std::int64_t q) { return g.row_line(q); };

    // The top and bottom borders are dots from the left to the right border column; the side
    // borders are dashes on each data line, which ticks later overwrite.
    for (std::int64_t col = fr.ml; col <= rb; ++col) {
        if (fr.mt >= 1) img.put(top, col, '.');
        if (fr.mb >= 1) img.put(bottom, col, '.');
    }
    for (std::int64_t q = 0; q <= ny; ++q) {
        img.put(row_line(q), fr.ml, '-');
        img.put(row_line(q), rb, '-');
    }

    if (fr.x.labels) x_ticks(g);
    // Vertical ticks and labels.
    if (fr.ylog_labels) {
        // Each line gets e raised to its lower edge, half a step below its centre, rounded to one
        // significant digit: an edge of 2.3 gives 9.97, shown as 10. A line that rounds to the
        // same value as the line below gets no tick, so each value is marked once. The exponent is
        // clamped to ±80 to keep exp in range.
        double last = std::nan("");
        for (std::int64_t q = 0; q <= ny; ++q) {
            const double edge = fr.y.s.orig + (q - 0.5) * static_cast<double>(fr.y.s.step);
            double v = std::exp(std::clamp(edge, -80.0, 80.0));
            const double mag = std::pow(10.0, std::floor(std::log10(v)));
            v = std::round(v / mag) * mag;
            if (v == last) continue;
            last = v;
            img.put(row_line(q), fr.ml, '+');
            img.put(row_line(q), rb, '+');
            const std::string t = label_text(to_real(v), 8);
            if (fr.ml == 10) img.text(row_line(q), 2, t);
            if (fr.mr == 10) img.text(row_line(q), rb + 1, t);
        }
    } else if (fr.y.labels) {
        y_ticks(g);
    }

    // Titles.
    std::string xt = fr.x.title.substr(
        0, static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(fr.x.title.size()), nx + 1)));
    // The x title, cut to nx+1 characters, is centred over the data columns: with nx 50 and a
    // 6-letter title it starts 22 columns after the first data column.
    const std::int64_t xcol = fr.ml + 1 + (nx - static_cast<std::int64_t>(xt.size()) + 1) / 2;
    if (fr.mb == 5) img.text(bottom + 4, xcol, xt);
    if (fr.mt == 5) img.text(top - 4, xcol, xt);
    std::string yt = fr.y.title.substr(
        0, static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(fr.y.title.size()), ny + 1)));
    const auto len = static_cast<std::int64_t>(yt.size());
    // The y title reads downward from row top_row, centred on the data rows: ny 20 and 5 letters
    // use rows 11 down to 7. It goes in column 1 of a 10-column left margin, otherwise in column
    // rb+9 of a 10-column right margin, otherwise nowhere.
    const std::int64_t top_row = (ny - len) / 2 + len - 1;
    const std::int64_t ycol = fr.ml == 10 ? 1 : (fr.mr == 10 ? rb + 9 : 0);
    if (ycol > 0)
        for (std::int64_t i = 0; i < len; ++i) img.put(row_line(top_row - i), ycol, yt[static_cast<std::size_t>(i)]);
}

std::string f13(float v) {
    char b[40];
    std::snprintf(b, sizeof b, "%13.5f", static_cast<double>(v));
    return b;
}

void build(PlotArray& f, std::int32_t n, std::int32_t& ia, Frame& fr) {
    // ia stays at -32000 when the array is under kPlotHeader words or the step counts are out of
    // range.
    ia = -32000;
    const std::int64_t words = std::min<std::int64_t>(n, f.size());
    const std::int64_t p = chars_per_word();
    const bool debug = pcunits().ndebug() > 2;
    const std::string name = fr.routine;
    if (words < kPlotHeader) {
        f.set(1, 0);
        if (debug) {
            LINUP(1, 0);
            listing_line(" F(1..40) undefined -- N < 40");
        }
        return;
    }
    Axis& x = fr.x;
    Axis& y = fr.y;
    for (int i = 1; i <= kPlotHeader; ++i) f.set(i, 0);
    const std::int64_t nx = x.n, ny = y.n;
    const std::int64_t width = nx + fr.ml + fr.mr + 1;
    const std::int64_t per_line = (width + p - 1) / p;
    // Word 1 is 2 for an ordinary frame. The kinds below can change it; 0 marks a plot that cannot
    // be drawn, and -1 or -2 a zero range.
    f.set(1, 2);
    f.set(2, kPlotHeader);
    // Header word 3 holds the lines of the picture and word 4 the words per line (the width
    // nx+ml+mr+1 rounded up to whole words); words 5..8 hold the ranges, 9 and 10 the steps, 31
    // and 32 the transformations.
    f.set(3, static_cast<double>(ny + fr.mt + fr.mb + 1));
    f.set(4, static_cast<double>(per_line));
    f.set(5, x.lo);
    f.set(6, x.hi);
    f.set(7, y.lo);
    f.set(8, y.hi);
    f.set(9, static_cast<double>(nx));
    f.set(10, static_cast<double>(ny));
    f.set(31, x.trans);
    f.set(32, y.trans);

    // h is 3.5 when both kinds are 0 or above and 0.5 when one is negative, which also selects the
    // detrended titles. Word 1 becomes 10000 plus the x kind or 20000 plus the y kind, the y kind
    // winning when both are set. Two kinds of 0 give 30002; any other mix of 0 and negative kinds
    // leaves 2.
    if (x.kind > 0 || y.kind > 0) {
        const float h = (x.kind >= 0 && y.kind >= 0) ? 3.5f : 0.5f;
        const bool detrended = h < 1;
        // A probability or count axis: range -h..h, its kind's title, no
        // transformation; a count axis gets its ticks from the plot kinds.
        const auto special = [&](Axis& a, int base, int range_word) {
            if (a.kind <= 0) return;
            f.set(1, base + a.kind);
            a.lo = -h;
            a.hi = h;
            f.set(range_word, a.lo);
            f.set(range_word + 1, a.hi);
            a.title = kind_title(a.kind, detrended);
            a.trans = kLinear;
            a.labels = a.kind > 2;
        };
        special(x, 10000, 5);
        special(y, 20000, 7);
    } else if (x.kind == 0 && y.kind == 0) {
        f.set(1, 30002);
    }

    bool zero_x = false, zero_y = false;
    // Step counts outside 1..kMaxSteps mark the plot undrawable and leave ia at -32000.
    if (nx < 1 || ny < 1 || nx > kMaxSteps || ny > kMaxSteps) {
        f.set(1, 0);
    } else {
        for (Axis* a : {&x, &y}) {
            float tmin = 0, tmax = 0;
            // PLTSIN's linear frames use SCALE; the others use TSCALE, which also returns the
            // transformed range tmin..tmax that the work file needs later.
            if (fr.linear)
                SCALE(a->lo, a->hi, a->n, a->s.orig, a->s.endv, a->s.step, a->s.iphase, a->s.iwid, 8, a->nlab);
            else
                TSCALE(a->lo, a->hi, a->n, tmin, tmax, a->s.orig, a->s.endv, a->s.step, a->s.iphase, a->s.iwid, 8,
                       a->nlab, a->trans);
            a->s.tmin = tmin;
            a->s.tmax = tmax;
        }
        // A zero step means the scaler found no range. The x axis is checked first, so when both
        // axes are zero ia reports -32001.
        if (x.s.step == 0) {
            zero_x = true;
            ia = -32001;
            f.set(1, -1);
        } else if (y.s.step == 0) {
            zero_y = true;
            ia = -32002;
            f.set(1, -2);
        }
        f.set(11, x.s.step);
        f.set(12, x.s.orig);
        f.set(13, y.s.step);
        f.set(14, y.s.orig);
    }
    const std::int64_t c = per_line * p;
    f.set(20, static_cast<double>(c));
    // Word 21 is the image index of the first data column on the bottom data line, the base from
    // which PLTHIS and PLTXYS count columns right and lines up.
    f.set(21, static_cast<double>(kPlotHeader * p + (fr.mt + ny) * c + fr.ml + 1));

    std::int64_t ll = kPlotHeader, e = 0;
    // Space is laid out only for a drawable plot. The image, with 4 spare lines, is reserved when
    // character plots are on or the plot has tallies, and the e tally words follow it; ia is what
    // remains of the first n words.
    if (f.I(1) > 0) {
        e = plot_tally_words(nx, ny, x.kind, y.kind);
        const std::int64_t lines = ny + fr.mt + fr.mb + 1 + 4;
        if (character_plots() || e > 0) ll = kPlotHeader + lines * per_line;
        const std::int64_t left = words - e - ll;
        ia = static_cast<std::int32_t>(std::clamp<std::int64_t>(left, -2'000'000'000, 2'000'000'000));
        // When the space runs short the plot is cancelled, and the message reports F(1) as 0.
        if (left < 0) {
            f.set(1, 0);
            LINUP(2, 0);
            listing_line(" " + name + " ERROR: CANNOT ALLOCATE MEMORY FOR PLOT");
            listing_line(" IA, N, F(1) =" + fmt_i(ia, 8) + fmt_i(n, 8) + fmt_i(0, 8));
        } else {
            for (std::int64_t k = kPlotHeader + 1; k <= ll; ++k) {
                // Every character of the image words is blanked and the tally words are zeroed
                // before the frame is drawn.
                for (std::int64_t b = 1; b <= p; ++b) f.put((k - 1) * p + b, ' ');
            }
            for (std::int64_t k = ll + 1; k <= ll + e; ++k) f.set(k, 0);
            if (character_plots()) draw(f, fr);
        }
    }

    // A zero-range plot, with word 1 of -1 or -2, still opens in the work file, titled "DATA HAVE
    // ZERO RANGE" with the range 0..1 on that axis.
    if (f.I(1) != 0 && plot_work_files()) {
        const std::string xt = zero_x ? "DATA HAVE ZERO RANGE" : file_title(x.file_name, 64);
        const std::string yt = zero_y ? "DATA HAVE ZERO RANGE" : file_title(y.file_name, 24);
        const float kept[4] = {f.F(5), f.F(6), f.F(7), f.F(8)};
        // A common-logarithmic axis of the work file holds exponents of
        // ten: its range is the logarithms of the data range, as the
        // printer plot's scale found them (PLTFIL sends the points so).
        if (!zero_x && x.trans == kLog) f.set(5, x.s.tmin), f.set(6, x.s.tmax);
        if (!zero_y && y.trans == kLog) f.set(7, y.s.tmin), f.set(8, y.s.tmax);
        if (zero_x) f.set(5, 0), f.set(6, 1);
        if (zero_y) f.set(7, 0), f.set(8, 1);
        services().plot_files.pyhead(f.words(), xt, x.log, yt, y.log);
        // Words 5..8 get the data ranges back after the work-file header is written, so the
        // printer plot keeps scaling by the data.
        for (int i = 0; i < 4; ++i) f.set(5 + i, kept[i]);
    }

    if (debug) {
        LINUP(2, 0);
        listing_line(" Exiting " + name + ":  LL, L, IA, N =" + fmt_i(ll, 6) + fmt_i(e, 6) + fmt_i(ia, 6) +
                     fmt_i(n, 6));
        // The debug dump lists the header words five to a line.
        for (int i = 1; i <= kPlotHeader; i += 5) {
            std::string line = i == 1 ? " F(1..40) = " : std::string(12, ' ');
            for (int j = i; j < i + 5; ++j) line += f13(f.F(j));
            LINUP(1, 0);
            listing_line(line);
        }
    }
}

Axis axis(float lo, float hi, std::int32_t n, std::string_view name, std::int32_t len, std::int32_t trans) {
    Axis a;
    a.lo = lo;
    a.hi = hi;
    a.n = n;
    a.file_name = name_text(name, len);
    // Transformation codes outside 1..6 fall back to linear; a negative name length asks for ticks
    // every 5 steps.
    a.trans = (trans >= 1 && trans <= 6) ? trans : kLinear;
    a.title = transform_title(a.trans, a.file_name);
    a.nlab = len < 0 ? 5 : -1;
    if (a.trans == kLog) a.log = 1;
    if (a.trans == kLn) a.log = 2;
    return a;
}

}  // namespace

void PLTINI(PlotArray& f, std::int32_t n, std::int32_t& ia, std::int32_t kx, std::int32_t ky, float xmin, float xmax,
            std::int32_t nx, std::string_view xname, std::int32_t lxn, std::int32_t itrx, float ymin, float ymax,
            std::int32_t ny, std::string_view yname, std::int32_t lyn, std::int32_t itry) {
    Frame fr;
    fr.x = axis(xmin, xmax, nx, xname, lxn, itrx);
    fr.y = axis(ymin, ymax, ny, yname, lyn, itry);
    // The kinds are set after axis(), which leaves -1 for PLTINT and PLTSIN, so their word 1 stays
    // 2.
    fr.x.kind = kx;
    fr.y.kind = ky;
    build(f, n, ia, fr);
}

void PLTINT(PlotArray& f, std::int32_t n, std::int32_t& ia, float xmin, float xmax, std::int32_t nx,
            std::string_view xname, std::int32_t lxn, float ymin, float ymax, std::int32_t ny, std::string_view yname,
            std::int32_t lyn, std::int32_t mt, std::int32_t mb, std::int32_t ml, std::int32_t mr) {
    Frame fr;
    fr.routine = "PLTINT";
    // Margins snap to the sizes the drawing knows: vertical margins of 0 or less become 0, 1 stays
    // 1 and anything larger becomes 5. Horizontal margins of 1 or less become 1, and larger ones
    // 10.
    const auto vmargin = [](std::int32_t m) { return m <= 0 ? 0 : (m == 1 ? 1 : 5); };
    const auto hmargin = [](std::int32_t m) { return m <= 1 ? 1 : 10; };
    fr.mt = vmargin(mt);
    fr.mb = vmargin(mb);
    fr.ml = hmargin(ml);
    fr.mr = hmargin(mr);
    fr.x = axis(xmin, xmax, nx, xname, lxn, kLinear);
    fr.y = axis(ymin, ymax, ny, yname, lyn, kLinear);
    build(f, n, ia, fr);
}

void PLTSIN(PlotArray& f, std::int32_t n, std::int32_t& ia, float xmin, float xmax, std::int32_t nxc,
            std::string_view xname, std::int32_t lxn, float ymin, float ymax, std::int32_t nyc, std::string_view yname,
            std::int32_t lyn) {
    // nxc = 1050 gives 50 steps with code 1, and -30 gives 30 steps with code 2. 3050 gives code
    // 3, which the axis treats as no log.
    const auto steps = [](std::int32_t v) {
        return static_cast<std::int32_t>(std::llabs(static_cast<long long>(v)) % 1000);
    };
    const auto code = [](std::int32_t v) {
        if (v < 0) return 2;
        return static_cast<int>((v / 1000) % 10);
    };
    Frame fr;
    fr.routine = "PLTSIN";
    fr.linear = true;
    fr.x = axis(xmin, xmax, steps(nxc), xname, lxn, kLinear);
    fr.y = axis(ymin, ymax, steps(nyc), yname, lyn, kLinear);
    fr.x.log = code(nxc) == 1 ? 1 : (code(nxc) == 2 ? 2 : 0);
    fr.y.log = code(nyc) == 1 ? 1 : (code(nyc) == 2 ? 2 : 0);
    fr.ylog_labels = fr.y.log == 2;
    build(f, n, ia, fr);
}

void PLTXYS(PlotArray& f, std::span<const float> xv, std::span<const float> yv,
            std::span<const std::array<char, 4>> sym, std::int32_t nv) {
    // Values are placed only on a frame whose word 1 is 2. A value outside its axis range, or on
    // an axis of zero step, is skipped.
    if (f.I(1) != 2) return;
    const std::int64_t count = std::max<std::int64_t>(1, std::llabs(static_cast<long long>(nv)));
    const std::int64_t nx = f.I(9), ny = f.I(10), c = f.I(20), cell = f.I(21);
    const bool top_right = nv > 0;
    static constexpr std::array<char, 4> zero{0, 0, 0, 0};
    for (std::int64_t i = 0; i < count; ++i) {
        // Symbols past the end of sym are four zero bytes. Values past the end of xv or yv are
        // skipped, so the shorter list simply ends its own marks.
        const auto& s = i < static_cast<std::int64_t>(sym.size()) ? sym[static_cast<std::size_t>(i)] : zero;
        if (i < static_cast<std::int64_t>(xv.size())) {
            const float v = xv[static_cast<std::size_t>(i)];
            if (v >= f.F(5) && v <= f.F(6) && f.F(11) != 0) {
                // From the bottom-left data cell, ny+1 lines up reaches the top border and one
                // line down the bottom border; a col of nx+1 reaches the right border column.
                const std::int64_t col = cell_index((v - f.F(12)) / f.F(11) + 0.5);
                if (col >= 0 && col <= nx + 1) {
                    if (character_plots()) f.put_image(cell + col + (top_right ? (ny + 1) * -c : c), s[0]);
                    if (plot_work_files()) services().plot_files.pydata(f.words(), v, 0, s, "(PLTXYS)", 10);
                }
            }
        }
        if (i < static_cast<std::int64_t>(yv.size())) {
            const float v = yv[static_cast<std::size_t>(i)];
            if (v >= f.F(7) && v <= f.F(8) && f.F(13) != 0) {
                const std::int64_t row = cell_index((v - f.F(14)) / f.F(13) + 0.5);
                if (row >= 0 && row <= ny + 1) {
                    // Row q goes q lines up from word 21's cell; nx+1 columns right lands on the
                    // right border column, one column left on the left border.
                    if (character_plots()) f.put_image(cell - row * c + (top_right ? nx + 1 : -1), s[0]);
                    if (plot_work_files()) services().plot_files.pydata(f.words(), 0, v, s, "(PLTXYS)", 10);
                }
            }
        }
    }
}

void plot_axis_ticks(PlotArray& f, bool vertical, const AxisScale& s, std::int32_t nlab) {
    // Nothing is drawn without character plots or without an image width in header word 20.
    if (!character_plots() || f.I(20) < 1) return;
    // The frame keeps PLTINI's default margins, so x labels go only below the plot and y labels
    // only at the left.
    Frame fr;
    fr.x.n = f.I(9);
    fr.y.n = f.I(10);
    Axis& a = vertical ? fr.y : fr.x;
    a.s = s;
    a.nlab = nlab;
    Layout g(f, fr);
    if (vertical) y_ticks(g);
    else x_ticks(g);
}

}  // namespace zolm
