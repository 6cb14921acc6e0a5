// COLLAP, ADJUST and LOGLIN: marginal tables, the independence fit against
// its closed form, and the no-three-factor model against its defining
// properties (fitted margins equal the observed ones; equal odds ratios in
// every layer).
#include "flib/numerics/loglin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using zolm::COLLAP;
using zolm::LOGLIN;

TEST(Collap, MarginalsInEveryMode) {
    // 2 x 3 table, first variable fastest: rows (1, 2), columns (1..3).
    const std::vector<std::int32_t> dim{2, 3};
    std::vector<float> x{1, 2, 3, 0, 5, 6};
    std::vector<float> y(6, -1);
    COLLAP(2, x, y, 6, 6, dim, std::vector<std::int32_t>{2, 0}, 1);
    EXPECT_EQ(std::vector<float>(y.begin(), y.begin() + 3), (std::vector<float>{3, 3, 11}));
    EXPECT_EQ(y[3], -1);  // beyond the marginal: untouched
    std::vector<float> copy(6);
    COLLAP(2, x, copy, 6, 6, dim, std::vector<std::int32_t>{1, 2}, 1);
    EXPECT_EQ(copy, x);
    std::vector<float> logs(3);
    COLLAP(2, x, logs, 6, 3, dim, std::vector<std::int32_t>{2, 0}, 2);
    EXPECT_FLOAT_EQ(logs[0], std::log(2.0f));
    EXPECT_FLOAT_EQ(logs[1], std::log(3.0f));  // the zero cell adds nothing
    EXPECT_FLOAT_EQ(logs[2], std::log(30.0f));
    std::vector<float> rows(2);
    COLLAP(2, x, rows, 6, 2, dim, std::vector<std::int32_t>{1, 0}, 1);
    COLLAP(2, x, rows, 6, 2, dim, std::vector<std::int32_t>{1, 0}, 0);
    EXPECT_EQ(x, (std::vector<float>{1 - 9, 2 - 8, 3 - 9, 0 - 8, 5 - 9, 6 - 8}));
    // A variable outside the table, or a table longer than X: nothing.
    std::vector<float> z(2, 7);
    COLLAP(2, x, z, 6, 2, dim, std::vector<std::int32_t>{3, 0}, 1);
    COLLAP(2, x, z, 8, 2, std::vector<std::int32_t>{2, 4}, std::vector<std::int32_t>{1, 0}, 1);
    EXPECT_EQ(z, (std::vector<float>{7, 7}));
}

struct Fit {
    std::vector<std::int32_t> locmar;
    std::vector<float> marg, w, u, dev, fit;
    std::int32_t nlast = -1, ifault = -1;
    float xmax = -1;
};

Fit loglin(const std::vector<std::int32_t>& dim, const std::vector<std::int32_t>& config, std::vector<float> table,
           float maxdev, std::int32_t maxit, std::int32_t nu = 64) {
    const auto nvar = static_cast<std::int32_t>(dim.size());
    const auto ncon = static_cast<std::int32_t>(config.size()) / nvar;
    Fit f;
    f.locmar.assign(static_cast<std::size_t>(ncon) + 1, 0);
    f.marg.assign(64, 0);
    f.w.assign(64, 0);
    f.u.assign(static_cast<std::size_t>(nu), 0);
    f.dev.assign(static_cast<std::size_t>(std::max(maxit, 1)), -1);
    f.fit.assign(table.size(), 1.0f);
    LOGLIN(nvar, dim, ncon, config, static_cast<std::int32_t>(table.size()), table, f.fit, f.locmar, 64, f.marg, f.w,
           nu, f.u, maxdev, maxit, f.dev, f.nlast, f.xmax, false, 0, f.ifault, 1.0f);
    return f;
}

TEST(Loglin, IndependenceFitIsTheClosedForm) {
    // Rows 2, columns 3: fitted cell = row total * column total / n.
    const std::vector<float> t{10, 20, 30, 15, 25, 40};
    const Fit f = loglin({2, 3}, {1, 0, 2, 0}, t, 0.01f, 10);
    EXPECT_EQ(f.ifault, 0);
    EXPECT_EQ(f.nlast, 2);  // the second cycle finds nothing left to adjust
    EXPECT_LT(f.dev[1], 0.01f);
    EXPECT_EQ(f.locmar, (std::vector<std::int32_t>{1, 3, 6}));
    EXPECT_EQ(std::vector<float>(f.marg.begin(), f.marg.begin() + 5), (std::vector<float>{65, 75, 30, 45, 65}));
    const double n = 140, row[2] = {65, 75}, col[3] = {30, 45, 65};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 2; ++i)
            EXPECT_NEAR(f.fit[static_cast<std::size_t>(i + 2 * j)], row[i] * col[j] / n, 1e-4) << i << j;
}

TEST(Loglin, NoThreeFactorInteractionModel) {
    // 2 x 2 x 2 table, configurations (1 2), (1 3), (2 3).
    const std::vector<float> t{35, 15, 25, 45, 20, 30, 40, 10};
    const Fit f = loglin({2, 2, 2}, {1, 2, 0, 1, 3, 0, 2, 3, 0}, t, 1e-4f, 50);
    EXPECT_EQ(f.ifault, 0);
    EXPECT_GT(f.nlast, 2);
    auto m = [&](int i, int j, int k) {
        return static_cast<double>(f.fit[static_cast<std::size_t>(i + 2 * j + 4 * k)]);
    };
    auto o = [&](int i, int j, int k) { return static_cast<double>(t[static_cast<std::size_t>(i + 2 * j + 4 * k)]); };
    // Every two-way margin of the fit is the observed one.
    for (int a = 0; a < 2; ++a)
        for (int b = 0; b < 2; ++b) {
            EXPECT_NEAR(m(a, b, 0) + m(a, b, 1), o(a, b, 0) + o(a, b, 1), 1e-3);
            EXPECT_NEAR(m(a, 0, b) + m(a, 1, b), o(a, 0, b) + o(a, 1, b), 1e-3);
            EXPECT_NEAR(m(0, a, b) + m(1, a, b), o(0, a, b) + o(1, a, b), 1e-3);
        }
    // The odds ratio of variables 1 and 2 is the same in both layers.
    const double or0 = m(0, 0, 0) * m(1, 1, 0) / (m(0, 1, 0) * m(1, 0, 0));
    const double or1 = m(0, 0, 1) * m(1, 1, 1) / (m(0, 1, 1) * m(1, 0, 1));
    EXPECT_NEAR(or0, or1, 1e-3 * or0);
}

TEST(Loglin, FaultsAndLimits) {
    const std::vector<float> t{10, 20, 30, 15, 25, 40};
    // One cycle that does not converge is not a fault.
    Fit f = loglin({2, 3}, {1, 2}, t, 0.0f, 1);
    EXPECT_EQ(f.ifault, 0);
    EXPECT_EQ(f.nlast, 1);
    // More cycles without convergence are.
    f = loglin({2, 3}, {1, 0, 2, 0}, t, -1.0f, 3);
    EXPECT_EQ(f.ifault, 2);
    EXPECT_EQ(f.nlast, 3);
    // A marginal of 6 cells with room for 5.
    f = loglin({2, 3}, {1, 2}, t, 0.01f, 5, 5);
    EXPECT_EQ(f.ifault, 1);
    // TOT of 0 ends at once.
    std::vector<float> table = t, fit(6, 1), marg(8), w(8), u(8), dev(2);
    std::vector<std::int32_t> locmar(2);
    std::int32_t nlast = -1, ifault = -1;
    float xmax = 0;
    LOGLIN(2, std::vector<std::int32_t>{2, 3}, 1, std::vector<std::int32_t>{1, 2}, 6, table, fit, locmar, 8, marg, w, 8,
           u, 0.01f, 2, dev, nlast, xmax, false, 0, ifault, 0.0f);
    EXPECT_EQ(ifault, 2);
    EXPECT_EQ(nlast, -1);
}

TEST(Adjust, ScalesToTheObservedMarginalAndKeepsTheProducts) {
    const std::vector<std::int32_t> dim{2, 2};
    std::vector<float> x{1, 1, 1, 1}, w{1, 1};
    const std::vector<float> y{2, 0}, z{6, 4};
    float e = -1;
    zolm::ADJUST(2, x, y, z, 4, 2, 2, dim, std::vector<std::int32_t>{2, 0}, e, w, true);
    EXPECT_EQ(e, 4.0f);
    EXPECT_EQ(x, (std::vector<float>{3, 3, 0, 0}));  // the column whose fitted total is 0 becomes 0
    EXPECT_EQ(w, (std::vector<float>{3, 0}));
}

}  // namespace
