// One step of a bounded quadratic minimisation by sweeping (an active-set
// method): parameters are swept into the solution in order of the reduction
// they bring, equality-constraint rows are swept in as a class of their own,
// the Newton step is cut at the first bound it meets, the blocking parameter
// is swept out and held at that bound, and the rest is solved again.
#include "flib/numerics/regstep.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>

namespace zolm {

namespace {

// Tolerance for equality-constraint rows: it is their pivot threshold (parameters use TOL
// instead), and it bounds each constraint residual relative to that row's largest coefficient.
constexpr double kConstraintTol = 1.0E-12;

}  // namespace

// Works in place on A: prepares the packed matrix and statuses, then repeats pivot passes followed
// by a step cut at the first bound, sweeping each blocking parameter back out, until no bound
// blocks or the pivot count runs over.
void QPSTEP(std::span<double> A, std::span<const float> C, std::span<const float> CB, std::span<double> X,
            std::span<const float> XLO, std::span<const float> XHI, std::span<int32_t> ISTAT, std::span<double> STEP,
            std::span<double> DREF, std::span<double> DMIN, std::span<double> WORK, std::span<int32_t> IROW, int32_t M,
            int32_t NC, int32_t NS, int32_t N, int32_t ND, float TOL, int32_t& IRET, bool& FEAS,
            std::span<const float> XTG, std::span<const float> WP, float XMISS) {
    // The orders must agree exactly (NS = M + NC, N = NS + 1) before any array is sized from them.
    if (M < 1 || NC < 0 || NS != M + NC || N != NS + 1) {
        IRET = -1;
        return;
    }
    const auto m_ = static_cast<std::size_t>(M);
    const auto n_ = static_cast<std::size_t>(N);
    const auto nc_ = static_cast<std::size_t>(NC);
    // A holds a packed lower triangle of order N, N(N+1)/2 values; for N = 4 that is 10.
    if (A.size() < n_ * (n_ + 1) / 2 || C.size() < m_ * nc_ || CB.size() < nc_ || X.size() < m_ || XLO.size() < m_ ||
        XHI.size() < m_ || ISTAT.size() < n_ || STEP.size() < m_ || DREF.size() < n_ || DMIN.size() < n_ ||
        WORK.size() < n_ || IROW.size() < n_ || XTG.size() < m_ || WP.size() < m_) {
        IRET = -1;
        return;
    }

    // Entries of A at or beyond XMISS count as missing. Its square root stands for an infinite
    // bound and is the default for DMIN, and its reciprocal is the cut-off below which entries are
    // taken as zero.
    const double t = XMISS;
    const double root_t = std::sqrt(t);
    const double r = 1.0 / root_t;
    auto idx = [](int32_t i) { return static_cast<std::size_t>(i - 1); };
    // Row-packed lower triangle with symmetric access: a(2, 3) is swapped to (3, 2), giving
    // IROW(3) + 1 = 3 + 1 = 4.
    auto pos = [&](int32_t i, int32_t j) {
        if (j > i) std::swap(i, j);
        return static_cast<std::size_t>(IROW[idx(i)]) + idx(j);
    };
    auto a = [&](int32_t i, int32_t j) -> double& { return A[pos(i, j)]; };
    auto d = [&](int32_t i) -> double& { return a(i, i); };
    // Row N holds the linear term, which the sweeps turn into the current Newton move for swept
    // rows.
    auto g = [&](int32_t i) -> double& { return a(N, i); };
    auto st = [&](int32_t i) -> int32_t& { return ISTAT[idx(i)]; };
    auto tol_of = [&](int32_t i) { return i <= M ? static_cast<double>(TOL) : kConstraintTol; };
    auto xlo = [&](int32_t i) { return static_cast<double>(XLO[idx(i)]); };
    auto xhi = [&](int32_t i) { return static_cast<double>(XHI[idx(i)]); };

    // Preparation.
    for (double& v : A.first(n_ * (n_ + 1) / 2))
        if (std::fabs(v) >= t) v = 0.0;
    for (int32_t i = 1; i <= N; ++i) {
        // The row offsets are rebuilt on every call, using 64-bit arithmetic for i(i-1)/2.
        IROW[idx(i)] = static_cast<int32_t>(static_cast<int64_t>(i) * (i - 1) / 2);
        // Any swept (negative) status from a previous call is reset to unswept. INT32_MIN is
        // mapped to 0 because std::abs cannot negate it.
        st(i) = st(i) == INT32_MIN ? 0 : std::abs(st(i));
        DREF[idx(i)] = 0.0;
    }
    // X is clamped into its bounds and marked 21 or 22 when it sits on one. Coinciding or inverted
    // bounds give 40, a class no pass ever selects.
    for (int32_t i = 1; i <= M; ++i) {
        DREF[idx(i)] = DMIN[idx(i)] = d(i);
        STEP[idx(i)] = 0.0;
        double& x = X[idx(i)];
        if (x < xlo(i)) x = xlo(i);
        if (x > xhi(i)) x = xhi(i);
        if (x == xlo(i)) st(i) = 21;
        if (x == xhi(i)) st(i) = 22;
        if (xlo(i) >= xhi(i)) st(i) = 40;
        if (st(i) == 21) x = xlo(i);
        if (st(i) == 22) x = xhi(i);
    }
    double trace = 0.0;
    for (int32_t i = 1; i <= M; ++i) trace += d(i);
    // A row whose diagonal is below the cut-off is cleared across columns 1..M. In the other rows
    // only the tiny off-diagonal entries are cleared.
    for (int32_t i = 1; i <= M; ++i) {
        if (std::fabs(d(i)) < r) {
            for (int32_t j = 1; j <= M; ++j) a(i, j) = 0.0;
        } else {
            for (int32_t j = 1; j <= M; ++j)
                if (std::fabs(a(i, j)) <= r) a(i, j) = 0.0;
        }
    }
    FEAS = true;
    if (NC > 0) {
        double sumsq = 0.0;
        // Row M+k takes constraint k from C (column k, M entries), and its linear term takes the
        // residual CB(k) - C(k)·X.
        for (int32_t k = 1; k <= NC; ++k) {
            const int32_t row = M + k;
            double resid = CB[idx(k)];
            double cmax = 0.0;
            for (int32_t j = 1; j <= M; ++j) {
                const double c = C[idx(k) * m_ + idx(j)];
                a(row, j) = c;
                resid -= c * X[idx(j)];
                cmax = std::max(cmax, std::fabs(c));
                sumsq += c * c;
            }
            for (int32_t j = M + 1; j <= row; ++j) a(row, j) = 0.0;
            g(row) = resid;
            if (std::fabs(resid) > kConstraintTol * cmax) FEAS = false;
        }
        // Adds s times CᵀC to the quadratic form, with s = trace/sum of squared coefficients so
        // the penalty matches the curvature's scale: a trace of 6 over a sum of 2 gives s = 3.
        // DREF then records the penalised diagonal.
        const double s = sumsq == 0.0 ? 0.0 : trace / sumsq;
        for (int32_t i = 1; i <= M; ++i)
            for (int32_t j = 1; j <= i; ++j) {
                double sum = 0.0;
                for (int32_t k = M + 1; k <= NS; ++k) sum += a(k, i) * a(k, j);
                a(i, j) += s * sum;
            }
        for (int32_t i = 1; i <= M; ++i) DREF[idx(i)] = d(i);
    }
    // The pull towards XTG adds WP to each diagonal and the weighted gap to the linear term.
    for (int32_t i = 1; i <= M; ++i) {
        g(i) += (static_cast<double>(XTG[idx(i)]) - X[idx(i)]) * static_cast<double>(WP[idx(i)]);
        d(i) += WP[idx(i)];
    }

    // cls is the class a pass may choose from: 2 for parameters, 3 for constraint rows. net counts
    // parameters swept in minus constraint rows swept in.
    int32_t cls = 2;
    int32_t piv2 = 0, piv3 = 0, net = 0;
    bool bound_met = false;
    const bool constrained = N > M + 1;

    // Sweeps row k in (sigma -1) or out (sigma +1).
    auto pivot = [&](int32_t k, double sigma) {
        if (k <= M) {
            ++piv2;
            ++net;
        } else {
            ++piv3;
            --net;
        }
        // The sign of the status records whether a row is swept.
        st(k) = -st(k);
        for (int32_t i = 1; i <= N; ++i) {
            WORK[idx(i)] = a(k, i);
            a(k, i) = 0.0;
        }
        // WORK(k) = sigma makes the update below also write the pivot row: sweeping in gives
        // a(k,k) = -1/p and a(k,j) = w_j/p. When p = 0 the row is only cleared.
        const double p = WORK[idx(k)];
        WORK[idx(k)] = sigma;
        for (int32_t i = 1; i <= N; ++i) {
            const double old = d(i);
            if (p != 0.0) {
                const double wi = WORK[idx(i)];
                for (int32_t j = 1; j <= i; ++j) a(i, j) -= wi * WORK[idx(j)] / p;
            }
            double& di = d(i);
            // Without constraints, a non-pivot diagonal that changes sign is taken as rounding and
            // set to 0.
            if (!constrained && i != k && ((old > 0 && di < 0) || (old < 0 && di > 0))) di = 0.0;
            // DMIN keeps the smallest curvature seen (-1/d for swept rows), and DREF keeps the
            // largest -d.
            double v = root_t;
            if (st(i) < 0 && di < 0) v = -1.0 / di;
            else if (st(i) >= 0 && di > 0) v = di;
            DMIN[idx(i)] = std::min(DMIN[idx(i)], v);
            if (i <= M) DREF[idx(i)] = std::max(DREF[idx(i)], -di);
        }
        if (!constrained) {
            // Parameters whose diagonal is exactly zero leave the problem.
            for (int32_t i = 1; i <= M && d(i) == 0.0; ++i)
                for (int32_t j = 1; j <= N; ++j) a(i, j) = 0.0;
        }
    };

    // One pass: the best candidate of the current class, swept in.
    auto pass = [&] {
        int32_t best_row = 0;
        // The candidate with the largest reduction g²/d wins. A candidate is skipped if it is
        // near-singular against DREF or would move into the bound it rests on.
        double best = -t;
        for (int32_t i = 1; i <= NS; ++i) {
            const int32_t s = st(i);
            const double di = d(i);
            // Status / 10 gives the class: 20–24 are parameters, 3x are constraint rows, and 40 is
            // never chosen. 23 and 24 mark parameters that were stopped at a bound during this
            // call.
            if (di == 0.0 || s == 23 || s == 24 || s / 10 != cls) continue;
            if (std::fabs(di) <= tol_of(i) * DREF[idx(i)]) continue;
            const double score = g(i) * g(i) / di;
            const double move = g(i) / di;
            if (score < best || (s == 21 && move <= 0.0) || (s == 22 && move >= 0.0)) continue;
            bool ok = true;
            // A candidate is also rejected if it would push a swept, bound-held parameter past its
            // bound, or if it would make its 2×2 block with any swept row near-singular.
            for (int32_t j = 1; j <= NS && ok; ++j) {
                const int32_t sj = st(j);
                if (sj > 0 || j == i) continue;
                const double aij = a(i, j);
                const double after = g(j) - aij * move;
                if (sj == -21 && after < -kConstraintTol) ok = false;
                if (sj == -22 && after > kConstraintTol) ok = false;
                if (std::fabs(di) <= tol_of(j) * DREF[idx(j)] * std::fabs(di * d(j) - aij * aij)) ok = false;
            }
            if (!ok) continue;
            best = score;
            best_row = i;
        }
        if (best_row == 0) return false;
        pivot(best_row, -1.0);
        return true;
    };

    auto all_constraints_in = [&] {
        for (int32_t i = M + 1; i <= NS; ++i)
            if (st(i) >= 0) return false;
        return true;
    };

    for (;;) {
        // Pivot passes.
        bool previous = true;
        // Passes alternate between the classes, returning to parameters once every constraint is
        // in. They stop after two empty passes in a row, after NS pivots, or, once a bound has
        // been met, when net reaches 2.
        for (;;) {
            const bool pivoted = pass();
            cls = (cls == 2) ? 3 : 2;
            if (all_constraints_in()) cls = 2;
            if (!pivoted && !previous) break;
            if (!bound_met && piv2 + piv3 >= NS) break;
            if (bound_met && net >= 2) break;
            previous = pivoted;
        }

        // The step, cut at the first bound in the direction of the move.
        double alpha = 1.0;
        int32_t blocking = 0;
        bool at_lower = false;
        // For each swept parameter, the fraction of its move g(i) that reaches the bound ahead is
        // found. With base 0, XHI 0.5 and g 2 the fraction is 0.25. An absent bound yields 1,
        // which never cuts.
        for (int32_t i = 1; i <= M; ++i) {
            if (st(i) >= 0 || g(i) == 0.0) continue;
            const double gi = g(i);
            const double sgn = gi < 0 ? -1.0 : 1.0;
            const double base = X[idx(i)] + STEP[idx(i)];
            const double fl = xlo(i) > -root_t ? (xlo(i) - base) / gi : -sgn;
            const double fu = xhi(i) < root_t ? (xhi(i) - base) / gi : sgn;
            const bool upper = fl <= fu;
            const double frac = upper ? fu : fl;
            if (frac < alpha) {
                alpha = frac;
                blocking = i;
                at_lower = !upper;
            }
        }
        // The accepted fraction goes into STEP and is removed from g, so the next round solves for
        // the remainder.
        for (int32_t i = 1; i <= NS; ++i) {
            if (st(i) >= 0) continue;
            const double part = alpha * g(i);
            if (i <= M) {
                STEP[idx(i)] += part;
                st(i) = -20;
            }
            g(i) -= part;
        }
        // 5·NS pivots cap the work.
        if (blocking == 0 || piv2 + piv3 > 5 * NS) break;
        // The blocking parameter is swept out with sign +1, which leaves its status at 23 or 24 so
        // no pass picks it again this call.
        st(blocking) = at_lower ? -23 : -24;
        cls = 2;
        net = 0;
        bound_met = true;
        pivot(blocking, 1.0);
    }

    // Finish.
    for (int32_t i = 1; i <= M; ++i) {
        if (st(i) == 23) st(i) = 21;
        if (st(i) == 24) st(i) = 22;
        double& dm = DMIN[idx(i)];
        if (DREF[idx(i)] > 0.0) dm /= DREF[idx(i)];
        // DMIN is kept, relative to DREF, only where the final diagonal is not positive; otherwise
        // it is 0.
        if (!(DREF[idx(i)] > 0.0 && d(i) <= 0.0)) dm = 0.0;
    }
    IRET = 0;
    // Only constraint rows that were never swept in are checked for residuals left over.
    for (int32_t k = 1; k <= NC; ++k) {
        const int32_t row = M + k;
        if (st(row) < 0) continue;
        double amax = 0.0;
        for (int32_t j = 1; j <= M; ++j) amax = std::max(amax, std::fabs(a(row, j)));
        if (std::fabs(g(row)) > kConstraintTol * amax) IRET = 1;
    }
    // An infeasible start that ran into a bound outranks an unmet constraint.
    if (!FEAS && bound_met) IRET = 2;
}

}  // namespace zolm
