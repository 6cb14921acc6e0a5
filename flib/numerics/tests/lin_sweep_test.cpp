// DPVTLM and PVTLOM against a direct solve of the normal equations, and the
// tolerance, ordering and reporting rules.
#include "flib/numerics/sweep.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

// Centred cross-products of columns (one vector per variable), packed.
template <class R>
std::vector<R> packed_cross_products(const std::vector<std::vector<double>>& cols) {
    const std::size_t n = cols.size(), cases = cols[0].size();
    std::vector<double> mean(n, 0.0);
    for (std::size_t v = 0; v < n; ++v) {
        for (double x : cols[v]) mean[v] += x;
        mean[v] /= static_cast<double>(cases);
    }
    std::vector<R> a;
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j <= i; ++j) {
            double s = 0;
            for (std::size_t c = 0; c < cases; ++c) s += (cols[i][c] - mean[i]) * (cols[j][c] - mean[j]);
            a.push_back(static_cast<R>(s));
        }
    return a;
}

template <class R>
R el(const std::vector<R>& a, int i, int j) {  // from 1
    if (j > i) std::swap(i, j);
    return a[static_cast<std::size_t>(i * (i - 1) / 2 + j - 1)];
}

// Solves S b = r by Gaussian elimination with partial pivoting.
std::vector<double> solve(std::vector<std::vector<double>> s, std::vector<double> r) {
    const std::size_t n = r.size();
    for (std::size_t c = 0; c < n; ++c) {
        std::size_t piv = c;
        for (std::size_t i = c + 1; i < n; ++i)
            if (std::fabs(s[i][c]) > std::fabs(s[piv][c])) piv = i;
        std::swap(s[c], s[piv]);
        std::swap(r[c], r[piv]);
        for (std::size_t i = c + 1; i < n; ++i) {
            const double f = s[i][c] / s[c][c];
            for (std::size_t k = c; k < n; ++k) s[i][k] -= f * s[c][k];
            r[i] -= f * r[c];
        }
    }
    std::vector<double> b(n);
    for (std::size_t i = n; i-- > 0;) {
        double v = r[i];
        for (std::size_t k = i + 1; k < n; ++k) v -= s[i][k] * b[k];
        b[i] = v / s[i][i];
    }
    return b;
}

std::vector<std::vector<double>> random_data(int vars, int cases, unsigned seed) {
    std::mt19937 rng(seed);
    std::normal_distribution<double> g;
    std::vector<std::vector<double>> cols(static_cast<std::size_t>(vars),
                                          std::vector<double>(static_cast<std::size_t>(cases)));
    for (auto& c : cols)
        for (auto& x : c) x = g(rng);
    // The last variable depends on the others.
    for (int c = 0; c < cases; ++c)
        for (int v = 0; v + 1 < vars; ++v) cols.back()[c] += (v + 1) * 0.5 * cols[v][c];
    return cols;
}

template <class R, class Fn>
void check_against_direct_solve(Fn pivot, double tol) {
    const int p = 5, n = p + 1;
    const auto cols = random_data(n, 60, 42);
    std::vector<R> a = packed_cross_products<R>(cols);
    const std::vector<R> orig = a;
    std::vector<float> istat = {1, 1, 1, 1, 1, 2};
    std::vector<R> work(n), dwork(n);
    pivot(n, std::span<R>(a), std::span<float>(istat), std::span<R>(work), std::span<R>(dwork), 0.0f);

    std::vector<std::vector<double>> s(p, std::vector<double>(p));
    std::vector<double> r(p);
    for (int i = 1; i <= p; ++i) {
        for (int j = 1; j <= p; ++j) s[i - 1][j - 1] = el(orig, i, j);
        r[i - 1] = el(orig, i, n);
    }
    const auto b = solve(s, r);
    double rss = el(orig, n, n);
    for (int i = 0; i < p; ++i) rss -= b[i] * r[i];

    for (int i = 1; i <= p; ++i) {
        EXPECT_NEAR(el(a, i, n), b[i - 1], tol * (1 + std::fabs(b[i - 1])));
        EXPECT_EQ(istat[i - 1], 0.0f);
        EXPECT_LT(el(a, i, i), 0);
    }
    EXPECT_NEAR(el(a, n, n), rss, tol * el(orig, n, n));
    EXPECT_EQ(istat[n - 1], 2.0f);
    EXPECT_EQ(dwork[n - 1], 0);
    EXPECT_EQ(work[0], 0);  // nothing left undone
    EXPECT_EQ(work[1], 0);  // no wrong sign
    // The pivots' product is the determinant of the predictors' block.
    double logdet = 0;
    {
        auto m = s;
        for (int c = 0; c < p; ++c) {
            logdet += std::log(std::fabs(m[c][c]));
            for (int i = c + 1; i < p; ++i) {
                const double f = m[i][c] / m[c][c];
                for (int k = c; k < p; ++k) m[i][k] -= f * m[c][k];
            }
        }
    }
    EXPECT_NEAR(work[2], logdet, tol * 10);
}

TEST(Sweep, DoubleAgainstDirectSolve) {
    check_against_direct_solve<double>(
        [](int n, auto a, auto s, auto w, auto d, float t) { zolm::DPVTLM(n, a, s, w, d, t); }, 1e-10);
}

TEST(Sweep, SingleAgainstDirectSolve) {
    check_against_direct_solve<float>(
        [](int n, auto a, auto s, auto w, auto d, float t) { zolm::PVTLOM(n, a, s, w, d, t); }, 1e-3);
}

TEST(Sweep, NothingRequested) {
    std::vector<double> a = {4, 1, 3, 0.5, 0.2, 2}, work(3, 9.0), dwork(3);
    const auto orig = a;
    std::vector<float> istat = {0, 0, 2};
    zolm::DPVTLM(3, a, istat, work, dwork, 0.01f);
    EXPECT_EQ(a, orig);
    EXPECT_EQ(work, (std::vector<double>{-1, 0, 0}));
    EXPECT_EQ(dwork, (std::vector<double>{4, 3, 0}));
    // N = 1 writes WORK(1) only, N = 2 WORK(1) and WORK(2).
    std::vector<double> a1 = {5}, w1 = {7, 7, 7}, d1(1);
    std::vector<float> s1 = {0};
    zolm::DPVTLM(1, a1, s1, w1, d1, 0);
    EXPECT_EQ(w1, (std::vector<double>{-1, 7, 7}));
    std::vector<double> a2 = {5, 1, 2}, w2 = {7, 7, 7}, d2(2);
    std::vector<float> s2 = {1, 0};
    zolm::DPVTLM(2, a2, s2, w2, d2, 0);
    EXPECT_EQ(w2, (std::vector<double>{0, 0, 7}));
    EXPECT_DOUBLE_EQ(a2[0], -0.2);
}

TEST(Sweep, CollinearCandidateRefusedByTolerance) {
    auto cols = random_data(3, 40, 7);
    // Variable 3 is the sum of variables 1 and 2; no dependent variable.
    for (std::size_t c = 0; c < cols[0].size(); ++c) cols[2][c] = cols[0][c] + cols[1][c];
    std::vector<double> a = packed_cross_products<double>(cols), work(3), dwork(3);
    std::vector<float> istat = {1, 1, 1};
    zolm::DPVTLM(3, a, istat, work, dwork, 1e-6f);
    // Two enter, whichever order; the third is left as a request.
    int in = 0, left = 0;
    for (float s : istat) {
        in += s == 0.0f;
        left += s == 1.0f;
    }
    EXPECT_EQ(in, 2);
    EXPECT_EQ(left, 1);
    EXPECT_EQ(work[0], 1);
}

TEST(Sweep, EnteringWouldPushAVariableBelowTolerance) {
    // x1 = x2 + 0.1 x3 + small noise: x3 given x1, x2 keeps about 1e-4 of its
    // variance, x1 given x2, x3 far less.
    std::mt19937 rng(3);
    std::normal_distribution<double> g;
    std::vector<std::vector<double>> cols(3, std::vector<double>(200));
    for (int c = 0; c < 200; ++c) {
        cols[1][c] = g(rng);
        cols[2][c] = g(rng);
        cols[0][c] = cols[1][c] + 0.1 * cols[2][c] + 0.001 * g(rng);
    }
    std::vector<double> a = packed_cross_products<double>(cols), work(3), dwork(3);
    std::vector<float> istat = {1, 1, 0};
    zolm::DPVTLM(3, a, istat, work, dwork, 1e-5f);
    ASSERT_EQ(istat, (std::vector<float>{0, 0, 0}));
    // Second call keeps the unswept diagonal as reference (negative TOL).
    istat = {0, 0, 1};
    const auto before = a;
    zolm::DPVTLM(3, a, istat, work, dwork, -1e-5f);
    EXPECT_EQ(istat, (std::vector<float>{0, 0, 1}));
    EXPECT_EQ(work[0], 1);
    EXPECT_EQ(a, before);
}

TEST(Sweep, RemovalsGoFirstAndMatchAFreshSweep) {
    const auto cols = random_data(5, 50, 11);
    const auto orig = packed_cross_products<double>(cols);
    std::vector<double> a = orig, work(5), dwork(5);
    std::vector<float> istat = {1, 1, 0, 0, 2};
    zolm::DPVTLM(5, a, istat, work, dwork, 0);
    const auto reference = dwork;
    // Remove 1, enter 3 and 4, with the unswept diagonal as reference.
    istat = {-1, 0, 1, 1, 2};
    dwork = reference;
    zolm::DPVTLM(5, a, istat, work, dwork, -1e-5f);
    EXPECT_EQ(istat, (std::vector<float>{0, 0, 0, 0, 2}));
    EXPECT_EQ(work[0], 0);
    EXPECT_EQ(work[1], 0);
    // Entered in this call: 3 and 4, whose pivots are all the log sum holds.
    std::vector<double> fresh = orig, w2(5), d2(5);
    std::vector<float> s2 = {0, 1, 1, 1, 2};
    zolm::DPVTLM(5, fresh, s2, w2, d2, 0);
    for (std::size_t i = 0; i < orig.size(); ++i) EXPECT_NEAR(a[i], fresh[i], 1e-9 * (1 + std::fabs(fresh[i])));
    // Variable 1 is out again with its partial diagonal positive.
    EXPECT_GT(a[0], 0);
}

TEST(Sweep, DependentVariableChoosesOrder) {
    // x1 and x2 almost collinear, so only one of them can enter; y follows x1
    // a little more closely.
    const std::vector<double> corr = {1, 0.9999999, 1, 0.9, 0.89, 1};
    std::vector<double> work(3), dwork(3);
    std::vector<double> a = corr;
    std::vector<float> istat = {1, 1, 2};
    zolm::DPVTLM(3, a, istat, work, dwork, 0);
    EXPECT_EQ(istat, (std::vector<float>{0, 1, 2}));
    EXPECT_NEAR(a[5], 1 - 0.81, 1e-12);
    // Without a dependent variable the tolerance ratios tie and the later
    // variable wins.
    a = corr;
    istat = {1, 1, 0};
    zolm::DPVTLM(3, a, istat, work, dwork, 0);
    EXPECT_EQ(istat, (std::vector<float>{1, 0, 0}));
    EXPECT_EQ(work[0], 1);
    // Uncorrelated predictors: every pivot is 1, the log sum 0.
    a = {1, 0, 1, 0, 0, 1, 0.2, 0.9, 0.5, 2};
    std::vector<float> s4 = {1, 1, 1, 2};
    std::vector<double> w4(4), d4(4);
    zolm::DPVTLM(4, a, s4, w4, d4, 0);
    EXPECT_EQ(w4[2], 0.0);
    EXPECT_NEAR(a[9], 2 - 0.04 - 0.81 - 0.25, 1e-12);
}

TEST(Sweep, RemovalOfZeroPivotIsRefused) {
    std::vector<double> a = {2, 1, 0}, work(2), dwork = {2, 1};
    std::vector<float> istat = {0, -1};
    const auto before = a;
    zolm::DPVTLM(2, a, istat, work, dwork, -1e-5f);
    EXPECT_EQ(a, before);
    EXPECT_EQ(istat[1], -1.0f);
    EXPECT_EQ(work[0], 1);
}

TEST(Sweep, WrongSignPivotIsFlaggedAndDone) {
    // Entering a variable whose diagonal is negative.
    std::vector<double> a3 = {-4, 0, 1, 0, 0, 1}, w3(3), d3(3);
    std::vector<float> s3 = {1, 0, 0};
    zolm::DPVTLM(3, a3, s3, w3, d3, 0);
    EXPECT_EQ(w3[1], 1);
    EXPECT_DOUBLE_EQ(a3[0], 0.25);
    EXPECT_NEAR(w3[2], std::log(4.0), 1e-15);
}

TEST(SweepLevels, LevelByLevelMatchesSuccessiveSweeps) {
    const auto cols = random_data(5, 50, 19);
    const auto orig = packed_cross_products<double>(cols);
    std::vector<double> a = orig, work(5), dwork(5);
    std::vector<float> istat = {1.0002f, 1.0f, 1.0001f, 0.5f, 2};
    zolm::DPVOLM(5, a, istat, work, dwork, 0);
    EXPECT_EQ(istat, (std::vector<float>{0, 0, 0, 0, 2}));
    EXPECT_EQ(work[0], 0);
    EXPECT_EQ(work[1], 0);
    // The same three levels as three calls of DPVTLM on the first call's
    // reference diagonal.
    std::vector<double> b = orig, w(5), d(5);
    double log_sum = 0;
    std::vector<float> s = {0, 1, 0, 1, 2};
    zolm::DPVTLM(5, b, s, w, d, 0);
    log_sum += w[2];
    const auto reference = d;
    for (const std::vector<float>& next : {std::vector<float>{0, 0, 1, 0, 2}, std::vector<float>{1, 0, 0, 0, 2}}) {
        s = next;
        d = reference;
        zolm::DPVTLM(5, b, s, w, d, -1e-5f);
        log_sum += w[2];
    }
    for (std::size_t i = 0; i < b.size(); ++i) EXPECT_NEAR(a[i], b[i], 1e-9 * (1 + std::fabs(b[i]))) << i;
    EXPECT_NEAR(work[2], log_sum, 1e-12);
}

TEST(SweepLevels, LowerLevelEntersFirst) {
    // x1 and x2 almost collinear: only the first to enter gets in. Within
    // one level y's closeness picks x1, as DPVTLM does; x2 on a lower level
    // enters first.
    const std::vector<double> corr = {1, 0.9999999, 1, 0.9, 0.89, 1};
    std::vector<double> work(3), dwork(3), a = corr;
    std::vector<float> istat = {1.0001f, 1.0001f, 2};
    zolm::DPVOLM(3, a, istat, work, dwork, 0);
    EXPECT_EQ(istat, (std::vector<float>{0, 1.0001f, 2}));
    a = corr;
    istat = {1.0001f, 1.0f, 2};
    zolm::DPVOLM(3, a, istat, work, dwork, 0);
    EXPECT_EQ(istat, (std::vector<float>{1.0001f, 0, 2}));
    EXPECT_EQ(work[0], 1);
    EXPECT_NEAR(a[5], 1 - 0.89 * 0.89, 1e-6);
}

}  // namespace
