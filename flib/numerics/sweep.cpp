// Sweep operator on packed symmetric matrices with tolerance tests, the
// choice of the next variable by the reduction of the dependent variable's
// diagonal, and a clamp that keeps each diagonal on the side its state needs.
//
// Departures from the package's routine: a removal whose pivot is zero is
// refused instead of dividing by zero, and the sign clamp scales by the
// effective tolerance (|TOL|, or 1.0E-5 for 0) rather than by TOL as passed,
// which for a zero or negative TOL gave a zero or wrong-signed diagonal.
#include "flib/numerics/sweep.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

namespace zolm {

namespace {

// A removal refused for a zero pivot is parked this far below its code for
// the rest of the call.
constexpr float kParked = 1000.0f;

// levels: the requests enter level by level (DPVOLM): a positive status s
// belongs to the first level v whose value 1 + v/10000 (as a float) is at
// least s; every pivot moves by a whole step (-1 entry, +1 removal), no sign
// clamp follows, and a refusal by the tolerance check ends its level.
template <class R>
void sweep(int32_t N, std::span<R> A, std::span<float> ISTAT, std::span<R> WORK, std::span<R> DWORK, float TOL,
           bool levels = false) {
    if (N < 1) return;
    const auto n = static_cast<std::size_t>(N);
    if (A.size() < n * (n + 1) / 2 || ISTAT.size() < n || WORK.size() < n || DWORK.size() < n) return;
    auto pos = [](int32_t i, int32_t j) {  // element (i, j) of the full matrix
        if (j > i) std::swap(i, j);
        return static_cast<std::size_t>(i) * static_cast<std::size_t>(i - 1) / 2 + static_cast<std::size_t>(j - 1);
    };
    auto a = [&](int32_t i, int32_t j) -> R& { return A[pos(i, j)]; };
    auto st = [&](int32_t i) -> float& { return ISTAT[static_cast<std::size_t>(i - 1)]; };
    auto dw = [&](int32_t i) -> R& { return DWORK[static_cast<std::size_t>(i - 1)]; };
    auto wk = [&](int32_t i) -> R& { return WORK[static_cast<std::size_t>(i - 1)]; };

    const float t = (TOL == 0.0f) ? 1.0E-5f : std::fabs(TOL);
    int32_t k = 0;
    R count = 0;
    for (int32_t i = 1; i <= N; ++i) {
        if (TOL >= 0.0f) dw(i) = a(i, i);
        if (st(i) != 0.0f && st(i) != 2.0f) count += 1;
        if (st(i) == 2.0f) {
            k = i;
            dw(i) = 0;
        }
    }
    if (count == 0) count = -1;
    R sign_flag = 0;
    R log_sum = 0;
    int32_t nlevels = 1;
    if (levels) {
        double most = 0;
        for (int32_t i = 1; i <= N; ++i) {
            if (st(i) < 2.0f) most = std::max(most, static_cast<double>(st(i)) - 1.0);
        }
        nlevels = static_cast<int32_t>(most * 10000.0 + 1.5);
    }

    for (int32_t v = 0; v < nlevels; ++v) {
        const float ceiling = static_cast<float>(1.0 + v / 10000.0);
        for (;;) {
            // Choose the next pivot: removals first, then the best candidate.
            int32_t j = 0;
            R best = 0;
            for (int32_t i = 1; i <= N; ++i) {
                const float s = st(i);
                if (s == 0.0f || dw(i) == 0 || s >= 2.0f || s <= -kParked) continue;
                if (levels && s > ceiling) continue;
                if (s < 0.0f) {
                    j = i;
                    break;
                }
                const R ratio = std::fabs(a(i, i) / dw(i));
                if (ratio < t) continue;
                const R score = (k != 0) ? a(k, i) * a(k, i) / a(i, i) : ratio;
                if (score >= best) {
                    best = score;
                    j = i;
                }
            }
            if (j == 0) break;

            if (st(j) > 0.0f) {
                // Entering j must leave every variable already in above tolerance.
                bool refused = false;
                for (int32_t i = 1; i <= N && !refused; ++i) {
                    if (st(i) == 2.0f || dw(i) == 0 || a(i, i) >= 0) continue;
                    const double aij = static_cast<double>(a(i, j));
                    const double dnew = static_cast<double>(a(i, i)) - aij * aij / static_cast<double>(a(j, j));
                    if (dnew * static_cast<double>(dw(i)) < -1.0 / static_cast<double>(t)) refused = true;
                }
                if (refused) {
                    st(j) = 3.0f;
                    if (levels) break;
                    continue;
                }
            } else if (a(j, j) == 0) {
                st(j) -= kParked;
                continue;
            }

            // Pivot on j.
            count -= 1;
            for (int32_t m = 1; m <= N; ++m) {
                wk(m) = a(j, m);
                a(j, m) = 0;
            }
            const R p = wk(j);
            if ((p > 0 && st(j) < 0.0f) || (p < 0 && st(j) > 0.0f)) sign_flag = 1;
            if (st(j) > 0.0f) log_sum += std::log(std::fabs(p));
            wk(j) = levels ? (st(j) > 0.0f ? R(-1) : R(1)) : static_cast<R>(-st(j));
            st(j) = 0.0f;
            std::size_t ij = 0;
            for (int32_t i = 1; i <= N; ++i) {
                const R wi = wk(i);
                for (int32_t m = 1; m < i; ++m) A[ij++] -= wi * wk(m) / p;
                const R old = A[ij];
                R now = old - wi * wi / p;
                if (!levels && i != j && dw(i) != 0) {
                    if (old == 0) now = 0;
                    else if (old > 0 && now <= 0) now = static_cast<R>(0.5f * t) * dw(i);
                    else if (old < 0 && now >= 0) now = -static_cast<R>(0.5f * t) * dw(i);
                }
                A[ij++] = now;
            }
        }
    }

    wk(1) = count;
    if (N >= 2) wk(2) = sign_flag;
    if (N >= 3) wk(3) = log_sum;
    for (int32_t i = 1; i <= N; ++i) {
        if (st(i) == 3.0f) st(i) = 1.0f;
        if (st(i) <= -kParked) st(i) += kParked;
    }
}

}  // namespace

void DPVTLM(int32_t N, std::span<double> A, std::span<float> ISTAT, std::span<double> WORK, std::span<double> DWORK,
            float TOL) {
    sweep(N, A, ISTAT, WORK, DWORK, TOL);
}

void DPVOLM(int32_t N, std::span<double> A, std::span<float> ISTAT, std::span<double> WORK, std::span<double> DWORK,
            float TOL) {
    sweep(N, A, ISTAT, WORK, DWORK, TOL, true);
}

void PVTLOM(int32_t N, std::span<float> A, std::span<float> ISTAT, std::span<float> WORK, std::span<float> DWORK,
            float TOL) {
    sweep(N, A, ISTAT, WORK, DWORK, TOL);
}

}  // namespace zolm
