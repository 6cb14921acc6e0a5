// Classical Gram-Schmidt on products of lower columns: column j is column p
// times column q (p + q = j, p about j/2), made orthogonal to the columns
// below it in order. Sums are taken in double precision. Unlike the
// package's routine, a column of length 0 is left at 0 with quality 0
// rather than divided by zero.
#include "flib/numerics/orthgs.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace zolm {

namespace {

template <class R>
void orthgs(std::span<const R> X, std::span<R> P, std::span<R> QUAL, std::int32_t K, std::int32_t N, std::int32_t NA) {
    if (QUAL.empty()) return;
    QUAL[0] = 0;
    if (K < 1 || N <= K || NA < N) return;
    const auto n = static_cast<std::size_t>(N), na = static_cast<std::size_t>(NA), k = static_cast<std::size_t>(K);
    if (X.size() < n || QUAL.size() < k || P.size() / k < na) return;
    auto col = [&](std::int32_t j) { return P.subspan(static_cast<std::size_t>(j - 1) * na, n); };
    auto sumsq = [&](std::int32_t j) {
        double s = 0;
        for (const R v : col(j)) s += static_cast<double>(v) * static_cast<double>(v);
        return s;
    };
    auto scale = [&](std::int32_t j, double length) {
        for (R& v : col(j)) v = length > 0 ? static_cast<R>(static_cast<double>(v) / length) : R(0);
    };

    double mean = 0, raw = 0;
    for (std::size_t i = 0; i < n; ++i) mean += static_cast<double>(X[i]);
    mean /= static_cast<double>(n);
    for (std::size_t i = 0; i < n; ++i) {
        col(1)[i] = static_cast<R>(static_cast<double>(X[i]) - mean);
        raw += static_cast<double>(X[i]) * static_cast<double>(X[i]);
    }
    const double centred = sumsq(1);
    QUAL[0] = raw > 0 ? static_cast<R>(std::sqrt(centred / raw)) : R(0);
    scale(1, std::sqrt(centred));
    if (centred == 0) QUAL[0] = 0;

    for (std::int32_t j = 2; j <= K; ++j) {
        const std::int32_t p = std::max(1, (j - 1) / 2), q = j - p;
        auto cj = col(j);
        const auto cp = col(p), cq = col(q);
        for (std::size_t i = 0; i < n; ++i) cj[i] = static_cast<R>(static_cast<double>(cp[i]) * cq[i]);
        const double s0 = sumsq(j);
        if (s0 == 0) {
            // The product is 0 (constant X): nothing to orthogonalise.
            QUAL[static_cast<std::size_t>(j - 1)] = 0;
            continue;
        }
        if (j == 2) {
            for (R& v : cj) v = static_cast<R>(static_cast<double>(v) - 1.0 / static_cast<double>(n));
        }
        for (std::int32_t l = 1; l < j; ++l) {
            const auto cl = col(l);
            double t = 0;
            for (std::size_t i = 0; i < n; ++i) t += static_cast<double>(cl[i]) * static_cast<double>(cj[i]);
            for (std::size_t i = 0; i < n; ++i) cj[i] = static_cast<R>(static_cast<double>(cj[i]) - t * cl[i]);
        }
        const double s1 = sumsq(j);
        scale(j, std::sqrt(s1));
        const double kept = s1 > 0 ? std::sqrt(s1 / s0) : 0.0;
        QUAL[static_cast<std::size_t>(j - 1)] =
            static_cast<R>(std::min(static_cast<double>(QUAL[static_cast<std::size_t>(p - 1)]),
                                    static_cast<double>(QUAL[static_cast<std::size_t>(q - 1)])) *
                           kept);
    }
}

}  // namespace

void ORTHGS(std::span<const float> X, std::span<float> P, std::span<float> QUAL, std::int32_t K, std::int32_t N,
            std::int32_t NA) {
    orthgs(X, P, QUAL, K, N, NA);
}

void ORTHGS(std::span<const double> X, std::span<double> P, std::span<double> QUAL, std::int32_t K, std::int32_t N,
            std::int32_t NA) {
    orthgs(X, P, QUAL, K, N, NA);
}

}  // namespace zolm
