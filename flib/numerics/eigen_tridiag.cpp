// Eigenvalues and eigenvectors of a symmetric tridiagonal matrix with
// submatrix tags: the implicit QL method (EISPACK IMTQLV, in the form that
// builds each rotation from an explicit square root) and inverse iteration
// (EISPACK TINVIT, with the norm of a submatrix taken as a sum).
//
// Departures: a rotation whose two inputs are both zero would divide zero by
// zero; it is treated as the underflow case of the later published version
// (the sweep stops and the iteration restarts). A zero pivot met during back
// substitution is replaced by EPS3 as the last one is.
#include "flib/numerics/eigen.h"

#include <cmath>
#include <cstddef>

namespace zolm {

namespace {

// Relative size below which a subdiagonal element is negligible; a
// single-precision constant in the package.
const double kMachep = static_cast<double>(1.0E-12f);
// Grouping criterion of close eigenvalues, relative to the norm.
const double kGroup = static_cast<double>(1.0E-3f);

}  // namespace

// Works on copies: W starts as D and RV1(1..N-1) as E(2..N), so D and E are left as given. For
// each l it sweeps the block l..m until RV1(l) is negligible, then files w(l) into the sorted
// prefix of W with its submatrix tag.
void IMTQLV(int32_t N, std::span<const double> D, std::span<const double> E, std::span<double> E2, std::span<double> W,
            std::span<int32_t> IND, int32_t& IERR, std::span<double> RV1) {
    const auto n = static_cast<std::size_t>(N < 0 ? 0 : N);
    if (N < 1 || D.size() < n || E.size() < n || E2.size() < n || W.size() < n || IND.size() < n || RV1.size() < n) {
        IERR = EIGEN_BAD_ARGS;
        return;
    }
    auto w = [&](int32_t i) -> double& { return W[static_cast<std::size_t>(i - 1)]; };
    auto rv1 = [&](int32_t i) -> double& { return RV1[static_cast<std::size_t>(i - 1)]; };
    auto e2 = [&](int32_t i) -> double& { return E2[static_cast<std::size_t>(i - 1)]; };
    auto ind = [&](int32_t i) -> int32_t& { return IND[static_cast<std::size_t>(i - 1)]; };

    IERR = 0;
    int32_t tag = 0;
    int32_t last_split = 0;
    for (int32_t i = 1; i <= N; ++i) {
        w(i) = D[static_cast<std::size_t>(i - 1)];
        if (i != 1) rv1(i - 1) = E[static_cast<std::size_t>(i - 1)];
    }
    // The split search only reads E2(m+1), so E2(1) is never a split marker; left at 0.0 it tells
    // TINVIT that W is ascending.
    e2(1) = 0.0;
    rv1(N) = 0.0;

    for (int32_t l = 1; l <= N; ++l) {
        int32_t j = 0;
        for (;;) {
            // Look for a negligible subdiagonal element.
            int32_t m = l;
            bool marked = false;
            // m stops at the first RV1(m) that is negligible against its two diagonal neighbours,
            // or at a split E2 already marks, from the caller or an earlier pass; otherwise it
            // runs to N.
            for (; m < N; ++m) {
                if (std::fabs(rv1(m)) <= kMachep * (std::fabs(w(m)) + std::fabs(w(m + 1)))) break;
                if (e2(m + 1) == 0.0) {
                    marked = true;
                    break;
                }
            }
            // Example, N = 4 with RV1(2) negligible. At l = 1, m = 2 > 0 sets E2(3) = 0 and tag 1.
            // At l = 2, m = 2 is not past last_split, so the tag stays 1. At l = 3 the search runs
            // to m = 4, giving tag 2.
            if (marked) {
                ++tag;
                last_split = m;
            } else if (m > last_split) {
                if (m != N) e2(m + 1) = 0.0;
                ++tag;
                last_split = m;
            }
            double p = w(l);
            // w(l) has converged, so larger values shift up one place and carry their tags.
            // Example: W = 1, 5 and p = 3 at l = 3 gives 1, 3, 5.
            if (m == l) {
                // Converged: insert p among the values found so far, ascending.
                int32_t i = l;
                for (; i >= 2; --i) {
                    if (p >= w(i - 1)) break;
                    w(i) = w(i - 1);
                    ind(i) = ind(i - 1);
                }
                w(i) = p;
                ind(i) = tag;
                break;
            }
            // Thirty sweeps are allowed per value; when IERR = l is returned, W(1..l-1) already
            // hold sorted converged values.
            if (j == 30) {
                IERR = l;
                return;
            }
            ++j;
            // Form the shift.
            double g = (w(l + 1) - p) / (2.0 * rv1(l));
            double r = std::sqrt(g * g + 1.0);
            g = w(m) - p + rv1(l) / (g + std::copysign(r, g));
            double s = 1.0;
            double c = 1.0;
            p = 0.0;
            bool underflow = false;
            // Chases the bulge from m-1 up to l. Each rotation divides by the larger of f and g,
            // so |c|, |s| <= 1 and the square root cannot overflow; e.g. f = 3, g = 4 gives s =
            // 0.6, c = 0.8, RV1(i+1) = 5. p carries the correction passed to the next diagonal
            // entry.
            for (int32_t i = m - 1; i >= l; --i) {
                const double f = s * rv1(i);
                const double b = c * rv1(i);
                // This leaves the sweep with w(i+1) settled and RV1(m) cleared. The outer loop
                // then searches again from l, and this pass still counts toward the thirty.
                if (f == 0.0 && g == 0.0) {
                    rv1(i + 1) = 0.0;
                    w(i + 1) -= p;
                    rv1(m) = 0.0;
                    underflow = true;
                    break;
                }
                if (std::fabs(f) >= std::fabs(g)) {
                    c = g / f;
                    r = std::sqrt(c * c + 1.0);
                    rv1(i + 1) = f * r;
                    s = 1.0 / r;
                    c *= s;
                } else {
                    s = f / g;
                    r = std::sqrt(s * s + 1.0);
                    rv1(i + 1) = g * r;
                    c = 1.0 / r;
                    s *= c;
                }
                g = w(i + 1) - p;
                r = (w(i) - g) * s + 2.0 * c * b;
                p = s * r;
                w(i + 1) = g + p;
                g = c * r - b;
            }
            // A finished sweep hands the last correction to w(l) and the new subdiagonal g to
            // RV1(l).
            if (!underflow) {
                w(l) -= p;
                rv1(l) = g;
                rv1(m) = 0.0;
            }
        }
    }
}

// Walks the submatrices in order, numbering them 1, 2, ... as IMTQLV tagged them. For each W(r)
// with the current tag it repeatedly solves with a stored pivoted factorisation of T - x1 I,
// starting from a flat vector. RV1 holds the pivots, RV2 and RV3 the superdiagonals, RV4 the
// multipliers and RV6 the iterate.
void TINVIT(int32_t NM, int32_t N, std::span<const double> D, std::span<const double> E, std::span<const double> E2,
            int32_t M, std::span<const double> W, std::span<const int32_t> IND, std::span<double> Z, int32_t& IERR,
            std::span<double> RV1, std::span<double> RV2, std::span<double> RV3, std::span<double> RV4,
            std::span<double> RV6) {
    const auto n = static_cast<std::size_t>(N < 0 ? 0 : N);
    if (N < 1 || M < 0 || M > N || NM < N || D.size() < n || E.size() < n || E2.size() < n ||
        W.size() < static_cast<std::size_t>(M) || IND.size() < static_cast<std::size_t>(M) || RV1.size() < n ||
        RV2.size() < n || RV3.size() < n || RV4.size() < n || RV6.size() < n ||
        (M > 0 && Z.size() < static_cast<std::size_t>(NM) * static_cast<std::size_t>(M - 1) + n)) {
        IERR = EIGEN_BAD_ARGS;
        return;
    }
    IERR = 0;
    if (M == 0) return;

    auto d = [&](int32_t i) { return D[static_cast<std::size_t>(i - 1)]; };
    auto e = [&](int32_t i) { return E[static_cast<std::size_t>(i - 1)]; };
    auto e2 = [&](int32_t i) { return E2[static_cast<std::size_t>(i - 1)]; };
    auto rv1 = [&](int32_t i) -> double& { return RV1[static_cast<std::size_t>(i - 1)]; };
    auto rv2 = [&](int32_t i) -> double& { return RV2[static_cast<std::size_t>(i - 1)]; };
    auto rv3 = [&](int32_t i) -> double& { return RV3[static_cast<std::size_t>(i - 1)]; };
    auto rv4 = [&](int32_t i) -> double& { return RV4[static_cast<std::size_t>(i - 1)]; };
    auto rv6 = [&](int32_t i) -> double& { return RV6[static_cast<std::size_t>(i - 1)]; };
    auto z = [&](int32_t i, int32_t k) -> double& {
        return Z[static_cast<std::size_t>(k - 1) * static_cast<std::size_t>(NM) + static_cast<std::size_t>(i - 1)];
    };

    int32_t tag = 0;
    // +1 for an ascending W, -1 for a descending one. A grouped value that is not strictly past
    // the previous one is moved to x0 + order*eps3; e.g. ascending x0 = x1 = 2.0 gives x1 = 2.0 +
    // eps3.
    const double order = 1.0 - e2(1);
    int32_t q = 0;
    // These persist across r: they are set on the first tagged value of each submatrix (s == 0)
    // and reused for the rest of it.
    double x0 = 0.0;
    double norm = 0.0, eps2 = 0.0, eps3 = 0.0, eps4 = 0.0, uk = 0.0;
    int32_t ip = 0;
    do {
        // Establish the next submatrix p..q.
        const int32_t p = q + 1;
        // The block ends at the first q where E2(q+1) is zero, or at N.
        for (q = p; q < N; ++q)
            if (e2(q + 1) == 0.0) break;
        ++tag;
        int32_t s = 0;
        int32_t group = 0;
        for (int32_t r = 1; r <= M; ++r) {
            if (IND[static_cast<std::size_t>(r - 1)] != tag) continue;
            int32_t its = 1;
            double x1 = W[static_cast<std::size_t>(r - 1)];
            double xu = 1.0;
            double u = 0.0, v = 0.0;
            if (s == 0) {
                if (p == q) {
                    // Isolated root: the unit vector.
                    rv6(p) = 1.0;
                    for (int32_t i = 1; i <= N; ++i) z(i, r) = 0.0;
                    z(p, r) = rv6(p) * xu;
                    x0 = x1;
                    continue;
                }
                // Scales come from the block's norm. Example: width 4 and norm 10 give eps3 about
                // 1.0E-11, eps4 about 4.0E-11 and starting entries uk about 2.0E-11. eps2 decides
                // which values are grouped.
                norm = std::fabs(d(p));
                ip = p + 1;
                for (int32_t i = ip; i <= q; ++i) norm += std::fabs(d(i)) + std::fabs(e(i));
                eps2 = kGroup * norm;
                eps3 = kMachep * norm;
                const double width = static_cast<double>(q - p + 1);
                eps4 = width * eps3;
                uk = eps4 / std::sqrt(width);
                // s marks the block as set up, and later names the entry that takes eps4 when an
                // iterate vanishes.
                s = p;
                group = 0;
            } else if (std::fabs(x1 - x0) >= eps2) {
                group = 0;
            } else {
                ++group;
                if (order * (x1 - x0) <= 0.0) x1 = x0 + order * eps3;
            }

            // Elimination with interchanges and the starting vector.
            v = 0.0;
            for (int32_t i = p; i <= q; ++i) {
                rv6(i) = uk;
                if (i != p) {
                    // Pivots on the subdiagonal when it is at least as large. The rows swap, the
                    // multiplier goes to RV4, and RV1(i-1) = E(i) records the swap for later
                    // replays.
                    if (std::fabs(e(i)) >= std::fabs(u)) {
                        xu = u / e(i);
                        rv4(i) = xu;
                        rv1(i - 1) = e(i);
                        rv2(i - 1) = d(i) - x1;
                        rv3(i - 1) = (i != q) ? e(i + 1) : 0.0;
                        u = v - xu * rv2(i - 1);
                        v = -xu * rv3(i - 1);
                        continue;
                    }
                    xu = e(i) / u;
                    rv4(i) = xu;
                    rv1(i - 1) = u;
                    rv2(i - 1) = v;
                    rv3(i - 1) = 0.0;
                }
                u = d(i) - x1 - xu * v;
                if (i != q) v = e(i + 1);
            }
            if (u == 0.0) u = eps3;
            rv1(q) = u;
            // These entries are zeroed so that the stale u and v drop out of the first
            // back-substitution step.
            rv2(q) = 0.0;
            rv3(q) = 0.0;

            for (;;) {
                // Back substitution.
                for (int32_t i = q; i >= p; --i) {
                    if (rv1(i) == 0.0) rv1(i) = eps3;
                    // Solves with the upper factor, which has two superdiagonals; v and u hold the
                    // two entries solved just before.
                    rv6(i) = (rv6(i) - u * rv2(i) - v * rv3(i)) / rv1(i);
                    v = u;
                    u = rv6(i);
                }
                // Orthogonalise against the earlier members of the group.
                int32_t jcol = r;
                for (int32_t jj = 1; jj <= group; ++jj) {
                    do {
                        --jcol;
                    } while (IND[static_cast<std::size_t>(jcol - 1)] != tag);
                    double dot = 0.0;
                    for (int32_t i = p; i <= q; ++i) dot += rv6(i) * z(i, jcol);
                    for (int32_t i = p; i <= q; ++i) rv6(i) -= dot * z(i, jcol);
                }
                norm = 0.0;
                for (int32_t i = p; i <= q; ++i) norm += std::fabs(rv6(i));
                // Growth to a 1-norm of 1 from the tiny start counts as convergence. Example: RV6
                // = 3, 4 gives norm 7, sum 25/49 and xu = 1/5, so the vector becomes 0.6, 0.8.
                if (norm >= 1.0) {
                    // Unit length: squares summed after scaling by the 1-norm.
                    double sum = 0.0;
                    for (int32_t i = p; i <= q; ++i) {
                        const double t = rv6(i) / norm;
                        sum += t * t;
                    }
                    xu = 1.0 / (norm * std::sqrt(sum));
                    break;
                }
                // After five solves the column is written as zeros and IERR keeps the latest
                // failing r; the remaining values are still processed.
                if (its == 5) {
                    IERR = -r;
                    xu = 0.0;
                    break;
                }
                // Orthogonalisation cancelled everything, so the iterate restarts as eps4 at entry
                // s, with s moving cyclically through p..q on each such failure.
                if (norm == 0.0) {
                    rv6(s) = eps4;
                    ++s;
                    if (s > q) s = p;
                } else {
                    xu = eps4 / norm;
                    for (int32_t i = p; i <= q; ++i) rv6(i) *= xu;
                }
                // Elimination operations on the next vector.
                for (int32_t i = ip; i <= q; ++i) {
                    u = rv6(i);
                    if (rv1(i - 1) == e(i)) {
                        u = rv6(i - 1);
                        rv6(i - 1) = rv6(i);
                    }
                    rv6(i) = u - rv4(i) * rv6(i - 1);
                }
                ++its;
            }
            // Only rows p..q can be nonzero. x0 keeps the possibly moved x1 for the next grouping
            // test.
            for (int32_t i = 1; i <= N; ++i) z(i, r) = 0.0;
            for (int32_t i = p; i <= q; ++i) z(i, r) = rv6(i) * xu;
            x0 = x1;
        }
    } while (q < N);
}

}  // namespace zolm
