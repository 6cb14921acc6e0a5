// Weighted one-pass means and (centred) cross-products: the mean moves by
// w*(x - mean)/SUMW and each centred product gains (x_k - new mean_k) times
// w*(x_i - old mean_i), the exact updating form of the two-pass sums.
#include "flib/numerics/moments.h"

#include <cstddef>

namespace zolm {

void FMCLMD(int32_t N, float F, float W, std::span<const float> X, double& SUMF, double& SUMW, std::span<double> MEAN,
            std::span<double> CP, int32_t MODE, int32_t ICENT, float XMISS) {
    if (!(F > 0.0f && F < XMISS && W > 0.0f && W < XMISS)) return;
    if (N < 0) return;
    const auto n = static_cast<std::size_t>(N);
    const std::size_t ncp = MODE <= 0 ? 0 : MODE == 1 ? n : n * (n + 1) / 2;
    if (X.size() < n || MEAN.size() < n || CP.size() < ncp) return;

    if (SUMF <= 0.0 || SUMW <= 0.0) {
        SUMF = 0.0;
        SUMW = 0.0;
        for (std::size_t i = 0; i < n; ++i) MEAN[i] = 0.0;
        for (std::size_t i = 0; i < ncp; ++i) CP[i] = 0.0;
    }
    const double w = static_cast<double>(F) * static_cast<double>(W);
    SUMF += F;
    SUMW += w;

    std::size_t ij = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double xi = X[i];
        const double d = (xi - MEAN[i]) * w;
        MEAN[i] += d / SUMW;
        if (MODE < 1) continue;
        const std::size_t first = MODE == 1 ? i : 0;
        for (std::size_t k = first; k <= i; ++k) {
            const double xk = X[k];
            if (ICENT == 0) CP[ij] += w * xi * xk;
            else CP[ij] += (xk - MEAN[k]) * d;
            ++ij;
        }
    }
}

}  // namespace zolm
