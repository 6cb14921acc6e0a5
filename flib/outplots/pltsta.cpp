#include "flib/outplots/pltsta.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string_view>

#include "flib/numerics/fdist.h"
#include "flib/outplots/plot_hooks.h"
#include "flib/outplots/tscale.h"
#include "flib/runtime/base/numconv.h"

namespace zolm {

namespace {

void put_text(PlotArray& f, std::int64_t line, std::int64_t col, std::string_view text) {
    for (std::size_t k = 0; k < text.size(); ++k)
        f.put_image(image_position(f, line, col + static_cast<std::int64_t>(k)), text[k]);
}

constexpr std::string_view kTable[3] = {
    "                                    MEAN    S.D.  ",
    "--REGRESSION LINE--  -RES.MS-    X                ",
    "Y=        +      *X              Y                ",
};

// The table's width for a plot NX steps wide (0: no table).
std::int64_t table_width(std::int32_t nx) {
    if (nx < 7) return 0;
    if (nx >= 38) return 50;
    if (nx >= 30) return 42;
    if (nx >= 17) return 29;
    return 19;
}

// A number in the free form of FTOA, w characters.
std::array<char, 8> ftoa(float x, std::int32_t w) {
    std::array<char, 8> b;
    b.fill(' ');
    FTOA(std::span<char>(b.data(), static_cast<std::size_t>(w)), x, 1, w);
    return b;
}

std::string_view view(const std::array<char, 8>& b, std::int32_t w) { return {b.data(), static_cast<std::size_t>(w)}; }

// Marks the fitted line where it crosses the four borders.
void mark_line(PlotArray& f, float a, float b) {
    const std::int32_t nx = f.I(9), ny = f.I(10);
    const float dx = f.F(11), x0 = f.F(12), dy = f.F(13), y0 = f.F(14);
    if (dy != 0) {
        const float xs[2] = {x0 - dx, x0 + static_cast<float>(nx + 1) * dx};
        const std::int64_t cols[2] = {10, static_cast<std::int64_t>(nx) + 12};
        for (int k = 0; k < 2; ++k) {
            const float y = a + b * xs[k];
            const float v = (y - y0) / dy + 2.5f;
            if (!(v >= 1 && v < static_cast<float>(ny + 4))) continue;
            const std::int64_t row = cell_index(v) - 2;
            f.put_image(image_position(f, static_cast<std::int64_t>(ny) + 2 - row, cols[k]), 'Y');
        }
    }
    if (b != 0 && dx != 0) {
        const float ys[2] = {y0 - dy, y0 + static_cast<float>(ny + 1) * dy};
        const std::int64_t lines[2] = {static_cast<std::int64_t>(ny) + 3, 1};
        for (int k = 0; k < 2; ++k) {
            const float x = (ys[k] - a) / b;
            const float u = (x - x0) / dx + 2.5f;
            if (!(u >= 1 && u < static_cast<float>(nx + 4))) continue;
            const std::int64_t column = cell_index(u) - 2;
            f.put_image(image_position(f, lines[k], 11 + column), 'Y');
        }
    }
}

}  // namespace

PlotRegression plot_regression(const PlotArray& f) {
    PlotRegression s;
    s.n = f.I(26);
    const float n = static_cast<float>(s.n);
    const float xbar = f.F(15), ybar = f.F(16), sxx = f.F(17), syy = f.F(18), sxy = f.F(19);
    if (sxx > 0) {
        s.sx = s.n > 1 ? std::sqrt(sxx / (n - 1)) : 0.0f;
        s.slope = sxy / sxx;
    }
    if (syy > 0 && s.n > 1) s.sy = std::sqrt(syy / (n - 1));
    // A plot completed on a probability or count axis keeps the sums of
    // squares of its data values but sums its cross-products over the
    // placed points, and rounding in the running sums can also carry a
    // correlation past 1: neither may show a correlation above 1 or a
    // negative residual mean square.
    if (sxx > 0 && syy > 0) s.r = std::clamp(sxy / std::sqrt(sxx * syy), -1.0f, 1.0f);
    if (std::fabs(s.r) < 1e-8f) s.r = 0;
    s.intercept = ybar - s.slope * xbar;
    if (s.n > 2) s.resms = std::max(0.0f, (syy - sxy * s.slope) / (n - 2));
    if (s.n > 2 && std::fabs(s.r) < 1) {
        const float fv = (n - 2) * s.r * s.r / (1 - s.r * s.r);
        s.p = FTAIL(fv, 1, s.n - 2);
        s.has_p = true;
    }
    return s;
}

void PLTSTA(PlotArray& f, std::int32_t istat) {
    if (f.I(1) != 2) return;
    const PlotRegression s = plot_regression(f);
    const bool counts = istat % 2 == 0, table = istat % 4 == 0, line = istat % 3 == 0;
    if (character_plots()) {
        const std::int64_t ny = f.I(10);
        if (counts) {
            std::array<char, 8> nt;
            nt.fill(' ');
            ITOA(std::span<char>(nt.data(), 5), s.n, 1, 5);
            put_text(f, ny + 6, 1, "N =");
            put_text(f, ny + 6, 4, view(nt, 5));
            put_text(f, ny + 7, 1, "R =");
            put_text(f, ny + 7, 4, view(ftoa(s.r, 5), 5));
            std::string sig(8, ' ');
            if (s.has_p) {
                sig = "P < .001";
                if (s.p >= 0.001f) sig = "P =" + std::string(view(ftoa(s.p, 5), 5));
            }
            put_text(f, ny + 8, 1, sig);
        }
        if (table) {
            f.set(3, f.F(3) + 4);
            const std::int32_t nx = f.I(9);
            const std::int64_t w = table_width(nx);
            if (w > 0) {
                for (int k = 0; k < 3; ++k)
                    put_text(f, ny + 9 + k, 1, kTable[k].substr(0, static_cast<std::size_t>(w)));
                std::array<char, 8> b = ftoa(s.slope, 7);
                if (s.slope >= 0) b[0] = '+';
                put_text(f, ny + 11, 3, view(ftoa(s.intercept, 7), 7));
                put_text(f, ny + 11, 11, view(b, 7));
                if (nx >= 17) put_text(f, ny + 11, 23, view(ftoa(s.resms, 7), 7));
                if (nx >= 30) {
                    put_text(f, ny + 10, 36, view(ftoa(f.F(15), 7), 7));
                    put_text(f, ny + 11, 36, view(ftoa(f.F(16), 7), 7));
                }
                if (nx >= 38) {
                    put_text(f, ny + 10, 44, view(ftoa(s.sx, 7), 7));
                    put_text(f, ny + 11, 44, view(ftoa(s.sy, 7), 7));
                }
            }
        }
        if (line) mark_line(f, s.intercept, s.slope);
    }
    // The statistics texts of the plot work file are stored with the plot's
    // titles, which that file's title writer keeps; the line goes as a record.
    // The kept plot's axes are linear or logarithmic in exponents of ten
    // (PLTFIL): on an axis of another transformation the fitted line is no
    // straight line of the kept plot, and is left out.
    const auto straight = [](std::int32_t t) { return t == kLinear || t == kLog; };
    if (plot_work_files() && line && straight(f.I(31)) && straight(f.I(32))) {
        services().plot_files.pydata(f.words(), s.slope, s.intercept, {',', '1', '0', ' '}, "(PLTSTA)", 9);
    }
}

}  // namespace zolm
