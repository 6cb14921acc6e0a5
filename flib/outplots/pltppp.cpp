// Completion of a plot with one probability or count axis: the tallies kept
// along the data axis are walked from the smallest value up, and the i-th
// point is placed against its expected value (or its rank, on a count
// axis).
#include <algorithm>
#include <array>
#include <cmath>

#include "flib/numerics/normal.h"
#include "flib/numerics/tdist.h"
#include "flib/outplots/plot_hooks.h"
#include "flib/outplots/pltfil.h"
#include "flib/outplots/pltini.h"
#include "flib/outplots/pltqqq.h"
#include "flib/outplots/tscale.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/records.h"

namespace zolm {

namespace {

// Header words of one axis: range, step and origin, transformation, mean
// and sum of squares, steps.
struct AxisWords {
    int lo, hi, step, origin, trans, mean, ss, steps;
};
constexpr AxisWords kHorizontal{5, 6, 11, 12, 31, 15, 17, 9};
constexpr AxisWords kVertical{7, 8, 13, 14, 32, 16, 18, 10};

constexpr float kThird = 1.0f / 3.0f;

// The expected value of the i-th smallest of n on an axis of kind k.
float expected(std::int64_t i, std::int64_t n, std::int32_t k) {
    if (k <= 2) return static_cast<float>(i);
    const float p = (static_cast<float>(i) - kThird) / (static_cast<float>(n) + kThird);
    if (k < 100) return TCDFI(p, k);
    return GCDFI(p);
}

}  // namespace

void PLTPPP(PlotArray& f, std::int32_t mark, std::int32_t llen, std::string_view ltxt) {
    const std::int32_t kind = f.I(1);
    const bool prob_x = kind > 10000 && kind < 20000;
    if (!prob_x && !(kind > 20000 && kind < 30000)) return;
    const std::int32_t k = kind - (prob_x ? 10000 : 20000);
    const AxisWords& pa = prob_x ? kHorizontal : kVertical;
    const AxisWords& da = prob_x ? kVertical : kHorizontal;
    const std::int64_t nx = f.I(9), ny = f.I(10);
    if (nx < 1 || ny < 1) return;
    const std::int64_t steps = f.I(da.steps);
    const std::int64_t s = std::max<std::int64_t>(1, 100 / steps);
    const std::int64_t cells = steps * s;
    const std::int64_t tally = (static_cast<std::int64_t>(f.I(3)) + 4) * f.I(4) + f.I(2) + 1;
    const std::int64_t n = std::max(0, f.I(26));

    const float mean = f.F(da.mean), ss = f.F(da.ss);
    f.set(da.trans, kLinear);
    f.set(da.lo, f.F(da.origin) - f.F(da.step));
    f.set(da.hi, f.F(da.origin) + static_cast<float>(steps) * f.F(da.step));

    double d = 0;
    if (f.F(pa.hi) < 1 && k > 2 && ss > 0) {
        d = std::sqrt(static_cast<double>(n) / ss);
        if (k < 100) d *= std::sqrt(static_cast<double>(k) / (k - 2));
    }

    if (k <= 2) {
        float tmin = 0, tmax = 0;
        AxisScale sc;
        std::int32_t nlab = 5;
        const auto trans = static_cast<std::int32_t>(f.F(pa.trans) + 0.1f);
        TSCALE(1.0f, static_cast<float>(n), f.I(pa.steps), tmin, tmax, sc.orig, sc.endv, sc.step, sc.iphase, sc.iwid, 8,
               nlab, trans);
        // A single point leaves the axis as the frame builder made it.
        if (sc.step != 0) {
            f.set(pa.lo, 1);
            f.set(pa.hi, static_cast<double>(n));
            f.set(pa.step, sc.step);
            f.set(pa.origin, sc.orig);
            plot_axis_ticks(f, !prob_x, sc, nlab);
        }
    }

    f.set(1, 2);
    for (int w = 15; w <= 19; ++w) f.set(w, 0);
    for (int w = 22; w <= 30; ++w) f.set(w, 0);

    // On a count axis the work file holds the points with their data values
    // already: the points placed below are only drawn, and the work file's
    // points are counted along the axis.
    const std::int32_t work_unit = ggluns().LunGG;
    const bool count_axis = k <= 2 && plot_work_files();
    if (count_axis) ggluns().LunGG = 0;

    const auto count = [&](std::int64_t j) {
        return static_cast<std::int64_t>(std::clamp(f.F(tally + j), 0.0f, static_cast<float>(n)));
    };
    std::int64_t total = 0;
    for (std::int64_t j = 0; j < cells; ++j) total += count(j);
    const auto r = rank_marks(n);
    const std::int64_t c = f.I(20), origin = f.I(21);
    const float inc = f.F(da.step) / static_cast<float>(s), top = f.F(da.hi);
    float v = f.F(da.origin) - 0.4999f * f.F(da.step);
    std::int64_t i = 0, cum = 0;
    for (std::int64_t j = 0; j < cells; ++j) {
        if (j > 0) v = std::min(v + inc, top);
        const std::int64_t here = count(j);
        for (std::int64_t m = 0; m < here && i < n; ++m) {
            ++i;
            const float e = to_real(expected(i, n, k) - (v - mean) * d);
            const std::array<float, 1> pe{e}, dv{v};
            if (prob_x) PLTFIL(f, pe, 1, dv, 1, 1, llen, ltxt);
            else PLTFIL(f, dv, 1, pe, 1, 1, llen, ltxt);
        }
        if (mark > 0 && here > 0) {
            const std::int64_t rest = total - cum - here;
            for (std::size_t q = 0; q < 4; ++q) {
                const bool hit = (cum < r[q] && r[q] <= cum + here) || (rest < r[q] && r[q] <= rest + here);
                if (!hit) continue;
                if (prob_x) f.put_image(origin - (j / s) * c + nx + 1, kRankMarkChars[q]);
                else f.put_image(origin + j / s - (ny + 1) * c, kRankMarkChars[q]);
            }
        }
        cum += here;
    }
    f.set(da.mean, mean);
    f.set(da.ss, ss);
    if (count_axis) {
        ggluns().LunGG = work_unit;
        services().plot_files.pycount(f.words(), prob_x ? 1 : 2);
    }
}

}  // namespace zolm
