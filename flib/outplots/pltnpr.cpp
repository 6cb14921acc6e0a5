/*
 * Draws a normal probability plot of grouped data: count(j) holds the cases at the j-th data
 * column of x. Each case is placed at its column against the expected normal value of its rank, or
 * against its deviation from that value when detrended. A frame is built through PLTSIN when n >
 * 0, else the one already in f is used. Points go in one at a time through PLTMFL, and PLTPRT
 * prints the plot when nplot > 0.
 */
#include "flib/outplots/pltnpr.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "flib/numerics/normal.h"
#include "flib/outplots/plot_hooks.h"
#include "flib/outplots/pltini.h"
#include "flib/outplots/pltprt.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/run/listing.h"

namespace zolm {

namespace {

constexpr float kThird = 1.0f / 3.0f;

// Plotting position of the i-th smallest of n values.
float position(std::int64_t i, std::int64_t n, bool half) {
    const float fi = static_cast<float>(i), fn = static_cast<float>(n);
    if (half) return (fn + fi - kThird) / (2 * fn + kThird);
    return (fi - kThird) / (fn + kThird);
}

void place(PlotArray& f, float x, float y, const PlotSymbol& sym) {
    const std::array<float, 2> v{x, y};
    const std::array<std::int32_t, 1> ix{1}, iy{2};
    const std::array<PlotSymbol, 2> syms{sym, PlotSymbol{'*', ' ', ' ', ' '}};
    PLTMFL(f, v, ix, iy, 1, syms);
}

}  // namespace

void PLTNPR(PlotArray& f, std::int32_t n, std::int32_t& ia, float xmin, float xmax, std::int32_t nx, std::int32_t ny,
            float xmean, float xsd, std::span<const std::int32_t> count, std::string_view xname, std::int32_t lxn,
            const PlotSymbol& lsym, std::int32_t nplot) {
    // A negative xsd selects the half-normal form and a positive one the detrended plot, which
    // standardizes each column with xmean and xsd; zero gives neither.
    const bool half = xsd<0, detrended = xsd> 0;
    const PlotSymbol point = lsym[0] == '*' ? PlotSymbol{'*', '0', '1', '1'} : lsym;
    const PlotSymbol line{detrended ? '-' : '/', ' ', ' ', ' '};
    const bool standard = !half && lsym[0] == '*';
    const std::int64_t height = std::llabs(static_cast<long long>(ny)) % 1000;
    std::string title = detrended ? "DEVIATION FROM EXPECTED NORMAL" : "EXPECTED NORMAL VALUE";
    // The title runs down the vertical axis, which has height + 1 lines, so it is cut to that many
    // characters.
    title.resize(static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(title.size()), height + 1)));

    std::int64_t cases = 0;
    for (std::int32_t c : count) cases += std::max(0, c);
    // The expected value of the largest case bounds the vertical axis; with
    // no case at all the axis is the unit range.
    float top = 1;
    if (cases > 0) top = half ? GCDFI(position(cases, cases, true)) : -GCDFI(position(1, cases, false));
    const float bottom = half ? 0.0f : -top;

    if (n > 0) {
        PLTSIN(f, n, ia, xmin, xmax, nx, xname, lxn, bottom, top, ny, title, static_cast<std::int32_t>(title.size()));
    }
    // A frame that failed to build, or a frame of another kind, gets no points.
    if (ia < 0 || f.I(1) != 2) return;

    const std::int64_t steps = f.I(9);
    // Columns past the frame's last step or past the caller's counts are skipped; at(j) is the x
    // value of column j, taken from the header's origin and step.
    const std::int64_t positions = std::min<std::int64_t>(steps + 1, static_cast<std::int64_t>(count.size()));
    const auto at = [&](std::int64_t j) { return f.F(12) + static_cast<float>(j) * f.F(11); };
    const auto clipx = [&](float v) { return std::clamp(v, std::min(xmin, xmax), std::max(xmin, xmax)); };
    const auto cnt = [&](std::int64_t j) { return std::max(0, count[static_cast<std::size_t>(j)]); };

    if (standard) {
        float m = 0, s = 0;
        // The reference line is the normal with the sample mean and standard deviation of the
        // grouped values. When the plot is detrended or holds one case, s stays 0 and the line
        // lies along e = 0.
        if (!detrended && cases > 1) {
            for (std::int64_t j = 0; j < positions; ++j) m += static_cast<float>(cnt(j)) * at(j);
            m /= static_cast<float>(cases);
            float ss = 0;
            for (std::int64_t j = 0; j < positions; ++j) ss += static_cast<float>(cnt(j)) * (at(j) - m) * (at(j) - m);
            s = std::sqrt(ss / static_cast<float>(cases - 1));
        }
        for (std::int64_t j = 0; j <= steps; ++j) {
            const float e = s > 0 ? (at(j) - m) / s : 0.0f;
            if (e >= bottom && e <= top) place(f, clipx(at(j)), e, line);
        }
        if (plot_work_files()) {
            const float slope = s > 0 ? 1 / s : 0.0f, intercept = s > 0 ? -m / s : 0.0f;
            services().plot_files.pydata(f.words(), slope, intercept, {',', '1', '0', '2'}, "(PLTNPR)", 9);
        }
    }

    // Ranks run over the columns in order, so the cases of column j take the next cnt(j) ranks;
    // the values that are not detrended are clamped into the axis range.
    std::int64_t i = 0;
    for (std::int64_t j = 0; j < positions; ++j) {
        for (std::int32_t k = 0; k < cnt(j); ++k) {
            ++i;
            float e = GCDFI(position(i, cases, half));
            if (detrended) e -= (at(j) - xmean) / xsd;
            else e = std::clamp(e, bottom, top);
            place(f, clipx(at(j)), e, point);
        }
    }

    if (nplot > 0) {
        // The titles of a standard plot go to the plot work file with its
        // title writer, which the printer plots do not hold yet.
        PLTPRT(nplot, f, 0, &f);
        if (character_plots() && standard) {
            LINUP(2, 0);
            listing_line("          VALUES FROM NORMAL DISTRIBUTION WOULD LIE");
            listing_line(std::string("          ON THE LINE INDICATED BY THE SYMBOL  ") + line[0] + "  .");
        }
    }
}

}  // namespace zolm
