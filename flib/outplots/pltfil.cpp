#include "flib/outplots/pltfil.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "flib/outplots/plot_hooks.h"
#include "flib/outplots/tscale.h"

namespace zolm {

namespace {

// The element of a strided array, or nullopt past its end.
bool element(std::span<const float> a, std::int32_t stride, std::int64_t i, float& out) {
    const std::int64_t k = i * static_cast<std::int64_t>(stride);
    if (k < 0 || k >= static_cast<std::int64_t>(a.size())) return false;
    out = a[static_cast<std::size_t>(k)];
    return true;
}

std::int64_t position(double t) { return cell_index(t); }

// The data column (row) of a value inside its axis's range, u being its
// place in steps from the origin plus one half. The scale puts the ends of
// the range at most half a step beyond the first and the last data column;
// the single-precision origin and step can carry an end further (a hair,
// or whole steps when the step is a few units of the origin's last digit):
// a value inside the range stays in the frame, drawn and counted.
std::int64_t in_range_cell(double u, std::int64_t top) {
    return std::clamp<std::int64_t>(position(u + 10000) - 10000, 0, top);
}

// Running means, sums of squares and cross-products of the points inside
// both ranges (element 26 already counts the new point).
void add_moments(PlotArray& f, double x, double y) {
    const double n = f.F(26);
    if (n <= 0) return;
    const double dx = x - f.F(15), dy = y - f.F(16);
    f.set(15, f.F(15) + dx / n);
    f.set(16, f.F(16) + dy / n);
    f.add(17, (x - f.F(15)) * dx);
    f.add(18, (y - f.F(16)) * dy);
    f.add(19, (y - f.F(16)) * dx);
}

struct Placed {
    std::int64_t col = 0, row = 0;
    int a = 0, b = 0;
    bool missing = false;
};

// Column and row of PLTSFL and PLTMFL: above-range points go to NX + 1.
Placed place(const PlotArray& f, float x, float y) {
    const float big = plot_big();
    Placed p;
    const bool xmiss = x == big, ymiss = y == big;
    p.missing = xmiss || ymiss;
    const std::int64_t nx = f.I(9), ny = f.I(10);
    if (x < f.F(5) || xmiss) {
        p.col = -1;
        p.a = 0;
    } else if (x <= f.F(6)) {
        p.col = f.F(11) != 0 ? in_range_cell((x - f.F(12)) / f.F(11) + 0.5, nx) : 0;
        p.a = 1;
    } else {
        p.col = nx + 1;
        p.a = 2;
    }
    if (ymiss || y < f.F(7)) {
        p.row = -1;
        p.b = 0;
    } else if (y <= f.F(8)) {
        p.row = f.F(13) != 0 ? in_range_cell((y - f.F(14)) / f.F(13) + 0.5, ny) : 0;
        p.b = 1;
    } else {
        p.row = ny + 1;
        p.b = 2;
    }
    return p;
}

// The frame mark of a point: "L" below a range, "H" above, "M" missing (the
// last that applies wins); 0 for a point inside.
char frame_mark(const Placed& p, std::int64_t nx, std::int64_t ny) {
    char m = 0;
    if (p.col == -1 || p.row == -1) m = 'L';
    if (p.col == nx + 1 || p.row == ny + 1) m = 'H';
    if (p.missing) m = 'M';
    return m;
}

std::int64_t cell_of(const PlotArray& f, std::int64_t col, std::int64_t row) {
    return static_cast<std::int64_t>(f.I(21)) - row * f.I(20) + col;
}

void count_point(PlotArray& f, const Placed& p, float x, float y) {
    f.add(22 + p.a + 3 * p.b, 1);
    if (p.a == 1 && p.b == 1) add_moments(f, x, y);
}

}  // namespace

void PLTSFL(PlotArray& f, std::span<const float> x, std::int32_t xstride, std::span<const float> y,
            std::int32_t ystride, std::int32_t n, const PlotSymbol& symbol) {
    if (f.I(1) != 2) return;
    const std::int64_t nx = f.I(9), ny = f.I(10);
    const bool counting = symbol == kCountSymbol;
    for (std::int64_t i = 0; i < n; ++i) {
        float xv = 0, yv = 0;
        if (!element(x, xstride, i, xv) || !element(y, ystride, i, yv)) break;
        const Placed p = place(f, xv, yv);
        count_point(f, p, xv, yv);
        if (character_plots()) {
            const std::int64_t k = cell_of(f, p.col, p.row);
            if (const char m = frame_mark(p, nx, ny)) f.put_image(k, m);
            else if (!counting) f.put_image(k, symbol[0]);
            else if (f.in_image(k)) f.put(k, count_next(f.chr(k)));
        }
        if (plot_work_files()) services().plot_files.pydata(f.words(), xv, yv, symbol, "(PLTSFL)", 10);
    }
}

void PLTMFL(PlotArray& f, std::span<const float> v, std::span<const std::int32_t> ix, std::span<const std::int32_t> iy,
            std::int32_t n, std::span<const PlotSymbol> symbols) {
    if (f.I(1) != 2) return;
    const std::int64_t nx = f.I(9), ny = f.I(10);
    const auto sym = [&](std::int64_t k) {
        return k >= 1 && k <= static_cast<std::int64_t>(symbols.size()) ? symbols[static_cast<std::size_t>(k - 1)]
                                                                        : PlotSymbol{' ', ' ', ' ', ' '};
    };
    const auto value = [&](std::int32_t index, float& out) {
        if (index < 1 || index > static_cast<std::int64_t>(v.size())) return false;
        out = v[static_cast<std::size_t>(index - 1)];
        return true;
    };
    const std::int64_t count =
        std::min<std::int64_t>({n, static_cast<std::int64_t>(ix.size()), static_cast<std::int64_t>(iy.size())});
    for (std::int64_t i = 1; i <= count; ++i) {
        float xv = 0, yv = 0;
        if (!value(ix[static_cast<std::size_t>(i - 1)], xv) || !value(iy[static_cast<std::size_t>(i - 1)], yv))
            continue;
        const Placed p = place(f, xv, yv);
        count_point(f, p, xv, yv);
        if (character_plots()) {
            const std::int64_t k = cell_of(f, p.col, p.row);
            if (f.in_image(k)) {
                std::int64_t s = i;
                const char here = f.chr(k);
                if (here != ' ' && here != sym(i)[0]) s = n + 1;
                f.put(k, sym(s)[0]);
                if (const char m = frame_mark(p, nx, ny)) f.put(k, m);
            }
        }
        if (plot_work_files()) services().plot_files.pydata(f.words(), xv, yv, sym(i), "(PLTMFL)", 10);
    }
}

float TPOINT(float value, std::int32_t code) {
    const double big = plot_big();
    const double v = value;
    if (std::fabs(v) >= big || code <= 1) return value;
    double r = -2 * big;
    switch (code) {
        case kSquare:
            r = std::fabs(v) < std::pow(big, 0.25) ? v * v : 2 * big;
            break;
        case kSqrt:
            if (v >= 0) r = std::sqrt(v);
            break;
        case kLn:
            if (v >= 1 / big) r = std::log(v);
            break;
        case kExp: {
            const double l = std::log(big) * 0.5;
            if (std::fabs(v) < l) r = std::exp(v);
            else if (v < -l) r = 0;
            else r = 2 * big;
            break;
        }
        case kLog:
            if (v >= 1 / big) r = std::log10(v);
            break;
        default:
            r = v;
    }
    return to_real(r);
}

void PLTFIL(PlotArray& f, std::span<const float> x, std::int32_t xstride, std::span<const float> y,
            std::int32_t ystride, std::int32_t n, std::int32_t label_length, std::string_view label) {
    const std::int32_t kind = f.I(1);
    if (kind <= 0) return;
    const double big = plot_big();
    const std::int64_t nx = std::max<std::int64_t>(0, static_cast<std::int64_t>(f.F(9) + 0.1f));
    const std::int64_t ny = std::max<std::int64_t>(0, static_cast<std::int64_t>(f.F(10) + 0.1f));
    if (nx < 1 || ny < 1) return;
    const std::int64_t sx = std::max<std::int64_t>(1, 100 / nx), sy = std::max<std::int64_t>(1, 100 / ny);
    const std::int64_t tally = (static_cast<std::int64_t>(f.I(3)) + 4) * f.I(4) + f.I(2) + 1;
    std::int32_t kx = -1, ky = -1;
    if (kind != 2) {
        kx = (kind > 10000 && kind < 20000) ? kind - 10000 : 0;
        ky = (kind > 20000 && kind < 30000) ? kind - 20000 : 0;
    }
    const std::int64_t llen = std::clamp<std::int64_t>(label_length, 0, static_cast<std::int64_t>(label.size()));
    PlotSymbol symbol = kCountSymbol;
    if (llen > 0) symbol = {label[0], ' ', ' ', ' '};

    for (std::int64_t i = 0; i < n; ++i) {
        float xin = 0, yin = 0;
        if (!element(x, xstride, i, xin) || !element(y, ystride, i, yin)) break;
        double xv = xin, yv = yin;
        if (kx > 0) xv = (f.F(5) + 2.0 * f.F(6)) / 2;
        if (ky > 0) yv = (f.F(7) + 2.0 * f.F(8)) / 2;
        const double tx = TPOINT(to_real(xv), f.I(31));
        const double ty = TPOINT(to_real(yv), f.I(32));
        // Below the range (or not transformable) is column -1, on the left
        // border; above it, or missing, is column NX + 1, on the right
        // border. The frame has NX + 1 data columns (0..NX) and NY + 1 data
        // rows: a point on the last one lies inside, is drawn and counted,
        // as the other point writers count it.
        const auto locate = [&](double v, double t, float lo, float hi, float origin, float step, std::int64_t top) {
            if (v < lo || t < -big) return std::int64_t{-1};
            if (v > hi || t >= big) return top + 1;
            if (step == 0) return std::int64_t{0};
            return in_range_cell((t - origin) / step + 0.5, top);
        };
        const std::int64_t col = locate(xv, tx, f.F(5), f.F(6), f.F(12), f.F(11), nx);
        const std::int64_t row = locate(yv, ty, f.F(7), f.F(8), f.F(14), f.F(13), ny);
        const bool inside = col >= 0 && col <= nx && row >= 0 && row <= ny;
        if (inside) {
            f.add(26, 1);
            add_moments(f, tx, ty);
            if (!(kx == -1 && ky == -1)) {
                const auto slot = [&](double t, float origin, float step, std::int64_t s, std::int64_t top) {
                    const double u = step != 0 ? (t - origin) / step : 0;
                    const std::int64_t m = position((u + 0.5) * s + 1000) - 1000;
                    return std::clamp<std::int64_t>(m, 0, top * s - 1);
                };
                const std::int64_t mx = slot(tx, f.F(12), f.F(11), sx, nx);
                const std::int64_t my = slot(ty, f.F(14), f.F(13), sy, ny);
                if (ky > 0) f.add(tally + mx, 1);
                if (kx > 0) f.add(tally + my, 1);
                if (kx == 0 && ky == 0) {
                    f.add(tally + mx, 1);
                    f.add(tally + nx * sx + my, 1);
                }
            }
        }
        const std::int64_t k = cell_of(f, col, row);
        char mark = 0;
        if (col == -1 || row == -1) mark = 'L';
        if (col == nx + 1 || row == ny + 1) mark = 'H';
        if (tx == big || ty == big) mark = 'M';
        const bool ordinary = kx == -1 && ky == -1;
        if (character_plots()) {
            if (mark) {
                f.put_image(k, mark);
            } else if (ordinary) {
                if (llen == 0) {
                    if (f.in_image(k)) f.put(k, count_next(f.chr(k)));
                } else {
                    const std::int64_t cells = std::min<std::int64_t>(llen, nx + 1 - col);
                    for (std::int64_t j = 0; j < cells; ++j) {
                        if (!f.in_image(k + j)) break;
                        const char want = label[static_cast<std::size_t>(j)];
                        const char here = f.chr(k + j);
                        if (here == ' ') f.put(k + j, want);
                        else if (here != want) f.put(k + j, '*');
                    }
                }
            }
        }
        // A plot with a count axis keeps its points inside the range with
        // their data values; they are counted along that axis once all are
        // placed (PLTPPP).
        // On a common-logarithmic axis the work file takes the exponent of
        // ten, as its axis does; a value that has none (0 or less) goes
        // below every range.
        const bool counted = kx == 1 || kx == 2 || ky == 1 || ky == 2;
        const float xw = f.I(31) == kLog ? to_real(tx) : xin, yw = f.I(32) == kLog ? to_real(ty) : yin;
        if (plot_work_files() && (counted ? inside : (mark || ordinary)))
            services().plot_files.pydata(f.words(), xw, yw, symbol, "(PLTFIL)", 10);
    }
}

}  // namespace zolm
