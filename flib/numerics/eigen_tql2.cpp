// QL method for the eigenvalues and, on request, the eigenvectors of a
// symmetric tridiagonal matrix (EISPACK TQL2, the form with an explicit
// tolerance), with a switch for the vectors, a sign of the order that asks
// for the values largest first, a cleaning pass that zeroes elements below
// 1.0E-9 of the largest diagonal, and minus the iteration count in IERR.
//
// Departure: of order 1 the single eigenvalue is returned unchanged (the
// package replaced a nonzero value by 1.0).
#include "flib/numerics/eigen.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>

namespace zolm {

namespace {
const double kMachep = static_cast<double>(1.0E-12f);
}

void TQL2(int32_t IVEC, int32_t N, std::span<double> D, std::span<double> E, std::span<double> Z, int32_t& IERR,
          int32_t NM) {
    if (N == 0 || N == std::numeric_limits<int32_t>::min()) {
        IERR = EIGEN_BAD_ARGS;
        return;
    }
    const int32_t n = std::abs(N);
    const auto nn = static_cast<std::size_t>(n);
    if (D.size() < nn || E.size() < nn ||
        (IVEC != 0 && (NM < n || Z.size() < static_cast<std::size_t>(NM) * (nn - 1) + nn))) {
        IERR = EIGEN_BAD_ARGS;
        return;
    }
    auto d = [&](int32_t i) -> double& { return D[static_cast<std::size_t>(i - 1)]; };
    auto e = [&](int32_t i) -> double& { return E[static_cast<std::size_t>(i - 1)]; };
    auto z = [&](int32_t i, int32_t k) -> double& {
        return Z[static_cast<std::size_t>(k - 1) * static_cast<std::size_t>(NM) + static_cast<std::size_t>(i - 1)];
    };

    if (IVEC != 0)
        for (int32_t k = 1; k <= n; ++k)
            for (int32_t i = 1; i <= n; ++i) z(i, k) = (i == k) ? 1.0 : 0.0;
    IERR = 0;
    if (n == 1) return;

    for (int32_t i = 2; i <= n; ++i) e(i - 1) = e(i);
    e(n) = 0.0;
    double f = 0.0;
    double b = 0.0;

    // Cleaning pass against the largest diagonal element.
    double dmax = 0.0;
    for (int32_t i = 1; i <= n; ++i) dmax = std::max(dmax, d(i));
    const double t = 1000.0 * kMachep * dmax;
    for (int32_t i = 1; i <= n; ++i) {
        if (std::fabs(d(i)) < t) d(i) = 0.0;
        if (std::fabs(e(i)) < t) e(i) = 0.0;
    }

    for (int32_t l = 1; l <= n; ++l) {
        int32_t j = 0;
        b = std::max(b, kMachep * (std::fabs(d(l)) + std::fabs(e(l))));
        int32_t m = l;
        while (m < n && std::fabs(e(m)) > b) ++m;
        if (m > l) {
            do {
                if (j == 30) {
                    IERR = l;
                    return;
                }
                ++j;
                --IERR;
                // Form the shift.
                const double g0 = d(l);
                double p = (d(l + 1) - g0) / (2.0 * e(l));
                double r = std::sqrt(p * p + 1.0);
                d(l) = e(l) / (p + std::copysign(r, p));
                const double h0 = g0 - d(l);
                for (int32_t i = l + 1; i <= n; ++i) d(i) -= h0;
                f += h0;
                // QL sweep.
                p = d(m);
                double c = 1.0;
                double s = 0.0;
                for (int32_t i = m - 1; i >= l; --i) {
                    const double g = c * e(i);
                    double h = c * p;
                    if (std::fabs(p) >= std::fabs(e(i))) {
                        if (p == 0.0) {
                            // Both zero: the identity rotation.
                            c = 1.0;
                            r = 1.0;
                            e(i + 1) = 0.0;
                            s = 0.0;
                        } else {
                            c = e(i) / p;
                            r = std::sqrt(c * c + 1.0);
                            e(i + 1) = s * p * r;
                            s = c / r;
                            c = 1.0 / r;
                        }
                    } else {
                        c = p / e(i);
                        r = std::sqrt(c * c + 1.0);
                        e(i + 1) = s * e(i) * r;
                        s = 1.0 / r;
                        c *= s;
                    }
                    p = c * d(i) - s * g;
                    d(i + 1) = h + s * (c * g + s * d(i));
                    if (IVEC != 0) {
                        for (int32_t k = 1; k <= n; ++k) {
                            h = z(k, i + 1);
                            z(k, i + 1) = s * z(k, i) + c * h;
                            z(k, i) = c * z(k, i) - s * h;
                        }
                    }
                }
                e(l) = s * p;
                d(l) = c * p;
            } while (std::fabs(e(l)) > b);
        }
        d(l) += f;
    }

    // Order the values (and vectors), ascending, or descending for N < 0.
    if (N < 0)
        for (int32_t i = 1; i <= n; ++i) d(i) = -d(i);
    for (int32_t i = 1; i < n; ++i) {
        int32_t k = i;
        double p = d(i);
        for (int32_t jj = i + 1; jj <= n; ++jj)
            if (d(jj) < p) {
                k = jj;
                p = d(jj);
            }
        if (k == i) continue;
        d(k) = d(i);
        d(i) = p;
        if (IVEC != 0)
            for (int32_t jj = 1; jj <= n; ++jj) std::swap(z(jj, i), z(jj, k));
    }
    if (N < 0)
        for (int32_t i = 1; i <= n; ++i) d(i) = -d(i);
}

}  // namespace zolm
