// Weighted one-pass means and (centred) cross-products: the mean moves by
// w*(x - mean)/SUMW and each centred product gains (x_k - new mean_k) times
// w*(x_i - old mean_i), the exact updating form of the two-pass sums.
#include "flib/numerics/moments.h"

#include <cmath>
#include <cstddef>

namespace zolm {

namespace {

// R: the accumulators' type; W: the type the product w and the step d are
// rounded to before use.
template <class R, class W>
void case_moments(int32_t N, float F, float Wt, std::span<const float> X, R& SUMF, R& SUMW, std::span<R> MEAN,
                  std::span<R> CP, int32_t MODE, int32_t ICENT, float XMISS) {
    // A case is skipped when its frequency or weight is not positive or not below XMISS; NaN fails
    // these tests too.
    if (!(F > 0.0f && F < XMISS && Wt > 0.0f && Wt < XMISS)) return;
    if (N < 0) return;
    const auto n = static_cast<std::size_t>(N);
    // MODE ≤ 0 keeps no products, 1 keeps only the diagonal, and larger values keep the lower
    // triangle packed by rows. For example, n = 3 gives 6 entries.
    const std::size_t ncp = MODE <= 0 ? 0 : MODE == 1 ? n : n * (n + 1) / 2;
    if (X.size() < n || MEAN.size() < n || CP.size() < ncp) return;

    // A non-positive SUMF or SUMW starts the accumulation afresh, clearing every mean and product.
    if (SUMF <= 0 || SUMW <= 0) {
        SUMF = 0;
        SUMW = 0;
        for (std::size_t i = 0; i < n; ++i) MEAN[i] = 0;
        for (std::size_t i = 0; i < ncp; ++i) CP[i] = 0;
    }
    const W w = static_cast<W>(static_cast<double>(F) * static_cast<double>(Wt));
    SUMF += F;
    SUMW += w;

    std::size_t ij = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const R xi = X[i];
        // d uses the mean before this case. For a first case with w = 2 and x = 5, d = 10, the
        // mean becomes 5 and the centred product gains (5 − 5)·10 = 0.
        const W d = static_cast<W>((xi - MEAN[i]) * w);
        MEAN[i] += d / SUMW;
        if (MODE < 1) continue;
        // MODE 1 visits only k = i; otherwise k runs over 0..i, row i of the triangle.
        const std::size_t first = MODE == 1 ? i : 0;
        for (std::size_t k = first; k <= i; ++k) {
            const R xk = X[k];
            // ICENT = 0 accumulates raw weighted products with no centring.
            if (ICENT == 0) CP[ij] += w * xi * xk;
            else CP[ij] += (xk - MEAN[k]) * d;
            ++ij;
        }
    }
}

// Variable by variable: accumulators LD elements apart, missing values
// skipped per variable.
template <class R>
void variable_moments(int32_t LD, int32_t N, float F, float Wt, std::span<const float> X, std::span<R> SUMF,
                      std::span<R> SUMW, std::span<R> MEAN, std::span<R> SSQ, float XMISS) {
    if (!(F > 0.0f && F < XMISS && Wt > 0.0f && Wt < XMISS)) return;
    if (N <= 0 || LD < 1) return;
    const auto n = static_cast<std::size_t>(N), ld = static_cast<std::size_t>(LD);
    // Index of the last variable's accumulator plus one. For example, n = 3 and LD = 4 need 9
    // elements.
    const std::size_t need = (n - 1) * ld + 1;
    if (X.size() < n || SUMF.size() < need || SUMW.size() < need || MEAN.size() < need || SSQ.size() < need) return;
    // Clears leading variables until the first one whose SUMF and SUMW are already positive; from
    // there on nothing is reset.
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t a = k * ld;
        if (SUMF[a] > 0 && SUMW[a] > 0) break;
        SUMF[a] = SUMW[a] = MEAN[a] = SSQ[a] = 0;
    }
    const R w = static_cast<R>(static_cast<double>(F) * static_cast<double>(Wt));
    for (std::size_t k = 0; k < n; ++k) {
        // A missing value leaves only that variable's accumulators unchanged.
        if (!(std::fabs(X[k]) < XMISS)) continue;
        const std::size_t a = k * ld;
        SUMF[a] += F;
        SUMW[a] += w;
        const R d = (static_cast<R>(X[k]) - MEAN[a]) * w;
        // SUMF and SUMW have already grown, so a negligible step adds to the counts without moving
        // the mean or SSQ.
        if (std::fabs(static_cast<double>(d)) > 1.0e-15) {
            MEAN[a] += d / SUMW[a];
            SSQ[a] += (static_cast<R>(X[k]) - MEAN[a]) * d;
        }
    }
}

}  // namespace

void FMCLMD(int32_t N, float F, float W, std::span<const float> X, double& SUMF, double& SUMW, std::span<double> MEAN,
            std::span<double> CP, int32_t MODE, int32_t ICENT, float XMISS) {
    // Double-precision accumulators, with w and d kept in double.
    case_moments<double, double>(N, F, W, X, SUMF, SUMW, MEAN, CP, MODE, ICENT, XMISS);
}

void FMCLMS(int32_t N, float F, float W, std::span<const float> X, float& SUMF, float& SUMW, std::span<float> MEAN,
            std::span<float> CP, int32_t MODE, int32_t ICENT, float XMISS) {
    // Single-precision accumulators, with w and d rounded to float.
    case_moments<float, float>(N, F, W, X, SUMF, SUMW, MEAN, CP, MODE, ICENT, XMISS);
}

void FMVLMD(int32_t LD, int32_t N, float F, float W, std::span<const float> X, std::span<double> SUMF,
            std::span<double> SUMW, std::span<double> MEAN, std::span<double> SSQ, float XMISS) {
    // R is deduced as double from the spans.
    variable_moments(LD, N, F, W, X, SUMF, SUMW, MEAN, SSQ, XMISS);
}

void FMVLMS(int32_t LD, int32_t N, float F, float W, std::span<const float> X, std::span<float> SUMF,
            std::span<float> SUMW, std::span<float> MEAN, std::span<float> SSQ, float XMISS) {
    // R is deduced as float from the spans.
    variable_moments(LD, N, F, W, X, SUMF, SUMW, MEAN, SSQ, XMISS);
}

}  // namespace zolm
