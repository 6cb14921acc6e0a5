/*
 * Builds and prints a quantile-quantile plot. Both samples are sorted, a frame spanning their
 * ranges is built, and each position of the longer sample is paired with the shorter sample
 * interpolated at the matching position. Sorted holds a sorted copy and answers 1-based,
 * held-in-range lookups, which quantile uses to find the seven level values marked on the frame.
 * Points go into the image and, when a point unit is set, also into the work file. The plot is
 * then printed through PLTPRT between a heading and a legend.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "flib/numerics/sort.h"
#include "flib/outplots/plot_hooks.h"
#include "flib/outplots/pltini.h"
#include "flib/outplots/pltnpr.h"
#include "flib/outplots/pltprt.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/numconv.h"
#include "flib/runtime/base/records.h"
#include "flib/runtime/run/listing.h"

namespace zolm {

namespace {

// A sample in ascending order (its order vector filled from 1).
struct Sorted {
    std::vector<float> v;

    Sorted(std::span<const float> x, std::int32_t n, std::span<std::int32_t> order) {
        // A negative n counts as 0, and an n beyond the span's length counts as that length.
        const std::int64_t k = std::clamp<std::int64_t>(n, 0, static_cast<std::int64_t>(x.size()));
        std::vector<float> data(x.begin(), x.begin() + k);
        std::vector<std::int32_t> index(static_cast<std::size_t>(k));
        const std::array<std::int32_t, 1> keys{1}, dirs{1};
        if (k > 0) SORTRM(data, 1, static_cast<std::int32_t>(k), keys, dirs, 1, index);
        for (std::int64_t i = 0; i < k; ++i) {
            const std::int32_t at = index[static_cast<std::size_t>(i)];
            // An index outside 1..k contributes 0 instead of being read.
            v.push_back(at >= 1 && at <= k ? data[static_cast<std::size_t>(at - 1)] : 0.0f);
            // The order receives SORTRM's 1-based positions, only as many as it has room for.
            if (i < static_cast<std::int64_t>(order.size())) order[static_cast<std::size_t>(i)] = at;
        }
    }
    std::int64_t size() const { return static_cast<std::int64_t>(v.size()); }
    // A position below 1 reads the smallest value, and a position above size reads the largest.
    float at(std::int64_t i) const { return v[static_cast<std::size_t>(std::clamp<std::int64_t>(i, 1, size()) - 1)]; }
    // The value at position t between the trunc(t)-th value and the next,
    // held to the smallest and largest values.
    float interpolated(float t) const {
        const std::int64_t j = static_cast<std::int64_t>(std::floor(t));
        if (j < 1) return at(1);
        if (j >= size()) return at(size());
        // With values 1, 3 and 7 and t = 2.5, j = 2 and the result is 3 + 0.5 × 4 = 5.
        return at(j) + (t - static_cast<float>(j)) * (at(j + 1) - at(j));
    }
};

// The levels pair with the symbols by position, and symmetric levels share a symbol: 0.5 takes the
// median's, and the quartiles share theirs.
constexpr std::array<float, 7> kLevels{0.0625f, 0.125f, 0.25f, 0.5f, 0.75f, 0.875f, 0.9375f};
constexpr std::array<PlotSymbol, 7> kLevelSymbols{{{'H', '0', '0', '5'},
                                                   {'E', '3', '0', '4'},
                                                   {'Q', '2', '0', '3'},
                                                   {'M', '1', '0', '2'},
                                                   {'Q', '2', '0', '3'},
                                                   {'E', '3', '0', '4'},
                                                   {'H', '0', '0', '5'}}};

// The quantile at level L of a sample, or not a number when (n+1)L does
// not fall strictly inside 1..n.
float quantile(const Sorted& s, float level) {
    const float t = static_cast<float>(s.size() + 1) * level;
    const std::int64_t j = static_cast<std::int64_t>(t);
    // With n = 7 and level 0.25, t = 2 and the result is the second value. With n = 2 and level
    // 0.0625, t = 0.1875, so j = 0 and the result is NaN.
    if (j <= 0 || j >= s.size()) return std::numeric_limits<float>::quiet_NaN();
    return s.interpolated(t);
}

}  // namespace

void PLTQQG(PlotArray& f, std::span<const float> x, std::span<std::int32_t> ix, std::int32_t nxv,
            std::span<const float> y, std::span<std::int32_t> iy, std::int32_t nyv, std::string_view xname,
            std::string_view yname, std::int32_t n, std::int32_t nx, std::int32_t ny) {
    const Sorted sx(x, nxv, ix), sy(y, nyv, iy);
    // If either sample is empty, the function returns before any frame is built.
    if (sx.size() < 1 || sy.size() < 1) return;
    std::int32_t ia = 0;
    PLTSIN(f, n, ia, sx.at(1), sx.at(sx.size()), nx, xname.substr(0, 8), 8, sy.at(1), sy.at(sy.size()), ny,
           yname.substr(0, 8), 8);
    std::int32_t answer = 1;
    IUSERR(answer, 2);
    if (answer == 0) return;

    const std::int64_t m = std::max(sx.size(), sy.size()), k = std::min(sx.size(), sy.size());
    const bool x_longer = sx.size() >= sy.size();
    const std::int32_t unit = ggluns().LunGG;
    ggluns().LunGG = 0;  // the points go to the work file below, not through the point writer
    for (std::int64_t i = 1; i <= m; ++i) {
        // With m = 9 and k = 4, i = 1 gives t = 0.5, which reads the smallest value, and i = 5
        // gives t = 2.5, midway between the second and third values.
        const float t = static_cast<float>(i) * static_cast<float>(k + 1) / static_cast<float>(m + 1);
        const float xv = x_longer ? sx.at(i) : sx.interpolated(t);
        const float yv = x_longer ? sy.interpolated(t) : sy.at(i);
        const std::array<float, 1> px{xv}, py{yv};
        PLTSFL(f, px, 1, py, 1, 1, kCountSymbol);
        if (unit > 0) {
            // The unit is put back only around each pydata call, so PLTSFL always sees it cleared.
            ggluns().LunGG = unit;
            services().plot_files.pydata(f.words(), xv, yv, {'1', '1', '0', '1'}, "(PLTQQG)", 10);
            ggluns().LunGG = 0;
        }
    }
    ggluns().LunGG = unit;

    std::array<float, 7> xq{}, yq{};
    for (std::size_t l = 0; l < kLevels.size(); ++l) {
        xq[l] = quantile(sx, kLevels[l]);
        yq[l] = quantile(sy, kLevels[l]);
        // A level that is NaN in either sample is kept out of the work file but is still passed to
        // PLTXYS.
        if (plot_work_files() && !std::isnan(xq[l]) && !std::isnan(yq[l]))
            services().plot_files.pydata(f.words(), xq[l], yq[l], kLevelSymbols[l], "(PLTQQG)", 8);
    }
    PLTXYS(f, xq, yq, kLevelSymbols, 7);

    // Checked again after the image is filled, before anything is printed.
    IUSERR(answer, 2);
    if (answer == 0) return;
    if (character_plots()) PRTPAG();
    LINUP(4, 0);
    listing_line("    QUANTILE-QUANTILE PLOT");
    listing_line("    ______________________");
    listing_line("    (BASED ON" + fmt_i(m, 4) + " POINTS)");
    listing_line(" ");
    // n2 = 0, so f passed as the second plot is neither printed nor closed a second time.
    PLTPRT(1, f, 0, &f);
    if (character_plots()) {
        LINUP(4, 0);
        listing_line("    M, Q, E, AND H ON THE FRAME REPRESENT");
        listing_line("    MEDIAN, QUARTILES, EIGHTHS, AND SIXTEENTHS RESPECTIVELY.");
        listing_line("    A = 10 CASES, B = 11 CASES, ..., AND * = 36 OR MORE CASES IN THE PLOT.");
    }
}

}  // namespace zolm
