/*
 * Computes the order statistics for the box, quantile and probability charts: sorted valid column
 * values, box statistics with whisker and outlier tests, mid-ranks and expected normal scores.
 * box_stat and sorted_valid drop invalid values and sort with QCKSRT before indexing, which gives
 * the ascending order RANK needs.
 */
#include "plot/program/charts/ptstats.h"

#include <algorithm>

#include "flib/numerics/normal.h"
#include "flib/runtime/base/reset.h"
#include "plot/program/charts/ptchart.h"
#include "plot/program/charts/ptframe.h"
#include "plot/program/charts/pxvarlst.h"

namespace zolm {

namespace {

BOXST g_boxst;
// The shared box record goes back to its defaults when the library reset runs.
const LibraryReset boxst_joins{[] { g_boxst = BOXST{}; }};

}  // namespace

BOXST& boxst() { return g_boxst; }

std::vector<float> sorted_valid(std::int32_t pos) {
    std::vector<float> out;
    for (float x : chart_column(pos))
        if (chart_valid(x)) out.push_back(x);
    QCKSRT(static_cast<std::int32_t>(out.size()), out);
    return out;
}

BoxStat box_stat(std::vector<float> values) {
    BoxStat b;
    std::erase_if(values, [](float x) { return !chart_valid(x); });
    QCKSRT(static_cast<std::int32_t>(values.size()), values);
    const auto n = static_cast<std::int32_t>(values.size());
    b.n = n;
    if (n == 0) return b;
    // Positions are 1-based and clamped to 1..n. For n = 4 the median is x(2) and the quartiles
    // are x(1) and x(3); for n = 1 all three are x(1).
    auto x = [&](std::int32_t i) { return values[static_cast<std::size_t>(std::clamp(i, 1, n) - 1)]; };
    b.median = x((n + 1) / 2);
    b.lower = x(std::max(1, static_cast<std::int32_t>((n + 1) * 0.25)));
    b.upper = x(static_cast<std::int32_t>((n + 1) * 0.75));
    b.min = x(1);
    b.max = x(n);
    double sum = 0;
    for (float v : values) sum += v;
    b.mean = static_cast<float>(sum / n);
    return b;
}

std::array<float, 2> whisker_ends(const BoxStat& b) {
    const float step = 1.5f * (b.upper - b.lower);
    // The whiskers are measured from the median, not from the quartiles. A median of 10 with
    // quartiles 8 and 12 gives ends 4 and 16, unless the data end sooner.
    return {std::max(b.median - step, b.min), std::min(b.median + step, b.max)};
}

bool outlier(const BoxStat& b, float v) {
    const auto [low, up] = whisker_ends(b);
    return v < low || v > up;
}

bool mean_in_box(const BoxStat& b) { return b.lower < b.mean && b.mean <= b.upper; }

// A tie is a run of values equal to its first element, which is compared before it is overwritten.
// For example, 1, 2, 2, 5 become 1, 2.5, 2.5, 4.
void RANK(std::span<float> x, std::int32_t n) {
    n = std::min<std::int32_t>(n, static_cast<std::int32_t>(x.size()));
    std::int32_t start = 0;
    for (std::int32_t i = 1; i <= n; ++i) {
        if (i < n && x[static_cast<std::size_t>(i)] == x[static_cast<std::size_t>(start)]) continue;
        // Elements start..i-1 are tied: ranks start+1..i share their mean.
        const float rank = static_cast<float>(start + 1 + i) / 2.0f;
        for (std::int32_t k = start; k < i; ++k) x[static_cast<std::size_t>(k)] = rank;
        start = i;
    }
}

float normal_score(float r, std::int32_t n) {
    // For example, rank 1 among 10 gives p = 0.667 / 10.333, which is about 0.065.
    const double p = (r - 1.0 / 3.0) / (n + 1.0 / 3.0);
    if (p >= 0.999999) return 4.75f;
    return GCDFI(static_cast<float>(p));
}

}  // namespace zolm
