// Householder reduction of a packed symmetric matrix to tridiagonal form and
// the back-transformation of its eigenvectors (EISPACK TRED3 and TRBAK3).
//
// Departures from the published routines: TRED3 works on a copy (AW) so that
// the caller's matrix survives, leaves off-diagonal elements of magnitude
// 1.0E-16 or less out of a row's scale and clears a row whose scale is that
// small; TRBAK3 sets to zero components that are negligible against the
// largest of their column.
#include "flib/numerics/eigen.h"

#include <cmath>
#include <cstddef>

namespace zolm {

namespace {

// The negligible magnitude, a single-precision constant in the package.
const double kTiny = static_cast<double>(1.0E-16f);

std::size_t packed_size(int32_t n) { return static_cast<std::size_t>(n) * static_cast<std::size_t>(n + 1) / 2; }

}  // namespace

void TRED3(int32_t N, int32_t NV, std::span<const double> A, std::span<double> D, std::span<double> E,
           std::span<double> E2, std::span<double> AW) {
    if (N < 1) return;
    const auto n = static_cast<std::size_t>(N);
    const std::size_t np = packed_size(N);
    if (A.size() < np || AW.size() < np || D.size() < n || E.size() < n || E2.size() < n) return;

    for (std::size_t k = 0; k < np; ++k) AW[k] = A[k];
    auto a = [&](int32_t i) -> double& { return AW[static_cast<std::size_t>(i - 1)]; };
    auto d = [&](int32_t i) -> double& { return D[static_cast<std::size_t>(i - 1)]; };
    auto e = [&](int32_t i) -> double& { return E[static_cast<std::size_t>(i - 1)]; };
    auto e2 = [&](int32_t i) -> double& { return E2[static_cast<std::size_t>(i - 1)]; };

    for (int32_t i = N; i >= 1; --i) {
        const int32_t l = i - 1;
        int32_t iz = i * l / 2;
        double h = 0.0;
        double scale = 0.0;
        for (int32_t k = 1; k <= l; ++k) {
            ++iz;
            d(k) = a(iz);
            if (std::fabs(d(k)) > kTiny) scale += std::fabs(d(k));
        }
        if (scale <= kTiny) {
            // Nothing worth reducing: clear the row.
            for (int32_t k = 1; k <= l; ++k) {
                a(iz - l + k) = 0.0;
                d(k) = 0.0;
            }
            scale = 0.0;
            h = 0.0;
            e(i) = 0.0;
            e2(i) = 0.0;
        } else {
            for (int32_t k = 1; k <= l; ++k) {
                d(k) /= scale;
                h += d(k) * d(k);
            }
            e2(i) = scale * scale * h;
            double f = d(l);
            double g = -std::copysign(std::sqrt(h), f);
            e(i) = scale * g;
            h -= f * g;
            d(l) = f - g;
            a(iz) = scale * d(l);
            if (l > 1) {
                int32_t jk = 1;
                for (int32_t j = 1; j <= l; ++j) {
                    f = d(j);
                    g = 0.0;
                    for (int32_t k = 1; k <= j - 1; ++k) {
                        g += a(jk) * d(k);
                        e(k) += a(jk) * f;
                        ++jk;
                    }
                    e(j) = g + a(jk) * f;
                    ++jk;
                }
                f = 0.0;
                for (int32_t j = 1; j <= l; ++j) {
                    e(j) /= h;
                    f += e(j) * d(j);
                }
                const double hh = f / (h + h);
                for (int32_t j = 1; j <= l; ++j) e(j) -= hh * d(j);
                jk = 1;
                for (int32_t j = 1; j <= l; ++j) {
                    f = d(j);
                    g = e(j);
                    for (int32_t k = 1; k <= j; ++k) {
                        a(jk) -= f * e(k) + g * d(k);
                        ++jk;
                    }
                }
            }
        }
        d(i) = a(iz + 1);
        a(iz + 1) = scale * std::sqrt(h);
    }
}

void TRBAK3(int32_t NM, int32_t N, int32_t NV, std::span<const double> A, int32_t M, std::span<double> Z) {
    if (M <= 0 || N <= 1) return;
    if (NM < N || M > N) return;
    if (A.size() < packed_size(N)) return;
    if (Z.size() < static_cast<std::size_t>(NM) * static_cast<std::size_t>(M - 1) + static_cast<std::size_t>(N)) return;
    auto a = [&](int32_t i) { return A[static_cast<std::size_t>(i - 1)]; };
    auto z = [&](int32_t i, int32_t k) -> double& {
        return Z[static_cast<std::size_t>(k - 1) * static_cast<std::size_t>(NM) + static_cast<std::size_t>(i - 1)];
    };

    for (int32_t i = 2; i <= N; ++i) {
        const int32_t l = i - 1;
        const int32_t iz = i * l / 2;
        const double h = a(iz + i);
        if (h == 0.0) continue;
        for (int32_t j = 1; j <= M; ++j) {
            double s = 0.0;
            for (int32_t k = 1; k <= l; ++k) s += a(iz + k) * z(k, j);
            s = (s / h) / h;
            for (int32_t k = 1; k <= l; ++k) z(k, j) -= s * a(iz + k);
        }
    }

    for (int32_t j = 1; j <= M; ++j) {
        double zmax = 0.0;
        for (int32_t k = 1; k <= N; ++k) zmax = std::fmax(zmax, std::fabs(z(k, j)));
        if (zmax == 0.0) continue;
        for (int32_t k = 1; k <= N; ++k)
            if (std::fabs(z(k, j)) / zmax < kTiny) z(k, j) = 0.0;
    }
}

}  // namespace zolm
