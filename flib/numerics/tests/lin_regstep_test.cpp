// QPSTEP's active-set step and REGRES's small least-squares fits.
#include "flib/numerics/regstep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

// Set as XLO or XHI to stand for a parameter without that bound.
constexpr float kNone = 1.0e30f;  // beyond the square root of the threshold

// Workspace of one QPSTEP call with M parameters and NC constraints.
struct Qp {
    // ns counts parameters plus constraints; n adds one more row, the last, which form fills with
    // the gradient g.
    int m, nc, ns, n;
    std::vector<double> a, x, step, dref, dmin, work;
    std::vector<float> c, cb, xlo, xhi, xtg, wp;
    std::vector<int32_t> istat, irow;
    int32_t iret = -9;
    bool feas = false;

    // A is the packed lower triangle of an n by n symmetric matrix. STEP starts at 9 so an entry
    // never written shows up. ISTAT starts at 20 for parameters, 30 for constraint rows and 0 for
    // the final row.
    Qp(int m_, int nc_)
        : m(m_),
          nc(nc_),
          ns(m_ + nc_),
          n(m_ + nc_ + 1),
          a(static_cast<std::size_t>(n * (n + 1) / 2), 0.0),
          x(m_, 0.0),
          step(m_, 9.0),
          dref(n),
          dmin(n),
          work(n),
          c(static_cast<std::size_t>(m_ * nc_)),
          cb(nc_),
          xlo(m_, -kNone),
          xhi(m_, kNone),
          xtg(m_, 0.0f),
          wp(m_, 0.0f),
          istat(n, 20),
          irow(n) {
        for (int k = 0; k < nc; ++k) istat[m + k] = 30;
        istat[n - 1] = 0;
    }
    // Indices from 1, swapped so i >= j, then packed row by row: el(2,1) is a[1], el(3,2) is a[4].
    double& el(int i, int j) {  // from 1
        if (j > i) std::swap(i, j);
        return a[static_cast<std::size_t>(i * (i - 1) / 2 + j - 1)];
    }
    // Rows 1..m get the lower half of H and row n gets g; the constraint rows m+1..n-1 are left
    // zero.
    void form(const std::vector<std::vector<double>>& h, const std::vector<double>& g) {
        for (int i = 1; i <= m; ++i) {
            for (int j = 1; j <= i; ++j) el(i, j) = h[i - 1][j - 1];
            el(n, i) = g[i - 1];
        }
    }
    // ns and n come from the struct so they stay consistent with m and nc.
    void run(float tol = 1e-8f) {
        zolm::QPSTEP(a, c, cb, x, xlo, xhi, istat, step, dref, dmin, work, irow, m, nc, ns, n, 0, tol, iret, feas, xtg,
                     wp);
    }
};

TEST(Qpstep, WithoutBoundsSolvesTheNormalEquations) {
    std::mt19937 rng(4);
    std::normal_distribution<double> g;
    const int m = 6;
    // H = B'B + I, positive definite.
    std::vector<std::vector<double>> b(m, std::vector<double>(m)), h(m, std::vector<double>(m));
    for (auto& row : b)
        for (auto& v : row) v = g(rng);
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < m; ++j) {
            double s = i == j ? 1.0 : 0.0;
            for (int k = 0; k < m; ++k) s += b[k][i] * b[k][j];
            h[i][j] = s;
        }
    std::vector<double> rhs(m);
    for (auto& v : rhs) v = g(rng);
    Qp q(m, 0);
    q.form(h, rhs);
    q.run();
    EXPECT_EQ(q.iret, 0);
    EXPECT_TRUE(q.feas);
    for (int i = 0; i < m; ++i) {
        double s = 0;
        for (int j = 0; j < m; ++j) s += h[i][j] * q.step[j];
        EXPECT_NEAR(s, rhs[i], 1e-10);
        // irow[i] = i(i+1)/2 is the packed offset where row i+1 starts: for i = 2 that is 3, where
        // el(3,1) sits.
        EXPECT_EQ(q.istat[i], -20);
        EXPECT_EQ(q.irow[i], i * (i + 1) / 2);
    }
}

TEST(Qpstep, StepCutAtABoundAndTheRestResolved) {
    // Unconstrained step (2, -1); the upper bound 1 of the first parameter
    // holds it, and the second is solved again with the first fixed.
    Qp q(2, 0);
    q.form({{2, 1}, {1, 2}}, {3, 0});
    q.xhi[0] = 1;
    q.run();
    EXPECT_NEAR(q.step[0], 1.0, 1e-14);
    // With s1 held at 1, the second equation s1 + 2 s2 = 0 gives s2 = -0.5.
    EXPECT_NEAR(q.step[1], -0.5, 1e-14);
    EXPECT_EQ(q.istat[0], 22);
    EXPECT_EQ(q.istat[1], -20);
    EXPECT_EQ(q.iret, 0);
}

TEST(Qpstep, StartingPointAndBoundCodes) {
    // 1: below its lower bound, moved up and held there (its move points down);
    // 2: above its upper bound; 3: fixed (XLO >= XHI); 4: free.
    Qp q(4, 0);
    q.form({{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}, {-1, 1, 5, 2});
    q.x = {-3, 7, 0, 0};
    q.xlo = {-1, -kNone, 2, -kNone};
    q.xhi = {kNone, 4, 1, kNone};
    q.run();
    // Parameters 1 and 2 are moved onto their bounds, -3 to -1 and 7 to 4; parameter 3, with XLO 2
    // above XHI 1, ends at its upper bound 1.
    EXPECT_EQ(q.x, (std::vector<double>{-1, 4, 1, 0}));
    EXPECT_EQ(q.istat[0], 21);
    EXPECT_EQ(q.istat[1], 22);
    EXPECT_EQ(q.istat[2], 40);
    EXPECT_EQ(q.istat[3], -20);
    EXPECT_EQ(q.step, (std::vector<double>{0, 0, 0, 2}));
}

TEST(Qpstep, EqualityConstraintFromAnInfeasibleStart) {
    // Minimise with H = I, g = (1, 2, 0) subject to x1 + x2 + x3 = 3 from 0.
    Qp q(3, 1);
    q.form({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {1, 2, 0});
    q.c = {1, 1, 1};
    q.cb = {3};
    q.run();
    // The start sums to 0, not 3, so FEAS is false even though the step reaches the constraint;
    // istat[3] is that constraint's entry.
    EXPECT_FALSE(q.feas);
    EXPECT_EQ(q.iret, 0);
    EXPECT_LT(q.istat[3], 0);
    // Solution: s = g + lambda (1,1,1) with sum 3: lambda = 0.
    EXPECT_NEAR(q.step[0] + q.step[1] + q.step[2], 3.0, 1e-12);
    EXPECT_NEAR(q.step[0] - q.step[2], 1.0, 1e-12);
    EXPECT_NEAR(q.step[1] - q.step[2], 2.0, 1e-12);
}

TEST(Qpstep, ConstraintThatCannotEnterIsReported) {
    // An all-zero constraint row with a residual can never be swept in.
    Qp q(2, 1);
    q.form({{1, 0}, {0, 1}}, {1, 1});
    q.c = {0, 0};
    q.cb = {1};
    q.run();
    EXPECT_FALSE(q.feas);
    EXPECT_EQ(q.iret, 1);
    // The step of the first parameter is still g's entry 1, as with no constraint at all.
    EXPECT_NEAR(q.step[0], 1.0, 1e-14);
}

TEST(Qpstep, InfeasibleStartStoppedByABound) {
    Qp q(2, 1);
    // With g = 0 the least change onto x1 + x2 = 4 would be (2, 2), beyond x1's upper bound 1; the
    // test expects x1 held at 1 and IRET 2.
    q.form({{1, 0}, {0, 1}}, {0, 0});
    q.c = {1, 1};
    q.cb = {4};
    q.xhi = {1, kNone};
    q.run();
    EXPECT_FALSE(q.feas);
    EXPECT_EQ(q.iret, 2);
    EXPECT_NEAR(q.step[0], 1.0, 1e-12);
    EXPECT_EQ(q.istat[0], 22);
}

TEST(Qpstep, PenaltyPullsTowardsTarget) {
    Qp q(1, 0);
    q.form({{1}}, {0});
    q.xtg = {2};
    q.wp = {1};
    q.run();
    // With H = 1 and g = 0, the step 1 lies midway between the start 0 and target 2, what a
    // unit-weight quadratic pull toward XTG gives.
    EXPECT_NEAR(q.step[0], 1.0, 1e-15);
}

TEST(Qpstep, RandomBoxProblemsStayInsideAndDescend) {
    std::mt19937 rng(12);
    std::normal_distribution<double> g;
    std::uniform_real_distribution<float> u(-2.0f, 2.0f);
    const int m = 5;
    for (int trial = 0; trial < 300; ++trial) {
        std::vector<std::vector<double>> b(m, std::vector<double>(m)), h(m, std::vector<double>(m));
        for (auto& row : b)
            for (auto& v : row) v = g(rng);
        for (int i = 0; i < m; ++i)
            for (int j = 0; j < m; ++j) {
                // The 0.1 on the diagonal keeps H positive definite. Every third trial drops lower
                // bounds, and every fifth leaves no 0.5 margin above the larger draw.
                double s = i == j ? 0.1 : 0.0;
                for (int k = 0; k < m; ++k) s += b[k][i] * b[k][j];
                h[i][j] = s;
            }
        std::vector<double> rhs(m);
        for (auto& v : rhs) v = 3 * g(rng);
        Qp q(m, 0);
        q.form(h, rhs);
        for (int i = 0; i < m; ++i) {
            const float lo = u(rng), hi = u(rng);
            q.xlo[i] = trial % 3 == 0 ? -kNone : std::min(lo, hi);
            q.xhi[i] = std::max(lo, hi) + (trial % 5 == 0 ? 0.0f : 0.5f);
            // Starting points are drawn independently of the box, so many start outside it.
            q.x[i] = u(rng);
        }
        q.run();
        ASSERT_EQ(q.iret, 0);
        double quad = 0;
        for (int i = 0; i < m; ++i) {
            const double end = q.x[i] + q.step[i];
            ASSERT_GE(end, q.xlo[i] - 1e-9) << trial;
            ASSERT_LE(end, q.xhi[i] + 1e-9) << trial;
            for (int j = 0; j < m; ++j) quad += 0.5 * q.step[i] * h[i][j] * q.step[j];
            quad -= rhs[i] * q.step[i];
        }
        // quad is the model 0.5 s'Hs - g's; the zero step scores 0, so the returned step must do
        // no worse.
        EXPECT_LE(quad, 1e-9) << trial;
    }
}

TEST(Qpstep, InconsistentOrdersRefused) {
    Qp q(2, 0);
    q.form({{1, 0}, {0, 1}}, {1, 1});
    const auto before = q.a;
    // For m = 2 and nc = 0, ns must be 2 and n 3; passing 3 and 4 is refused with IRET -1 and A
    // left as it was.
    zolm::QPSTEP(q.a, q.c, q.cb, q.x, q.xlo, q.xhi, q.istat, q.step, q.dref, q.dmin, q.work, q.irow, 2, 0, 3, 4, 0,
                 1e-8f, q.iret, q.feas, q.xtg, q.wp);
    EXPECT_EQ(q.iret, -1);
    EXPECT_EQ(q.a, before);
}

// REGRES: A is NA x (JP + 1) by columns.
std::vector<float> design(const std::vector<float>& xs, int jp, double (*f)(double), int na) {
    // Column j holds x^j for j < jp, and column jp holds f(x). Rows past the data stay zero, so na
    // may exceed the point count, as with na 8 for 7 points.
    std::vector<float> a(static_cast<std::size_t>(na * (jp + 1)), 0.0f);
    for (std::size_t i = 0; i < xs.size(); ++i) {
        for (int j = 0; j < jp; ++j) a[j * na + i] = static_cast<float>(std::pow(xs[i], j));
        a[jp * na + i] = static_cast<float>(f(xs[i]));
    }
    return a;
}

TEST(Regres, ExactLinesAndCubic) {
    const std::vector<float> xs = {-2, -1, 0, 0.5f, 1, 3, 4};
    {
        auto a = design(
            xs, 2, [](double x) { return 3.5 - 1.25 * x; }, 8);
        std::vector<float> b(2, 0);
        int32_t ier = 9;
        zolm::REGRES(7, 2, a, b, 0.0f, 8, 3, 2, ier);
        EXPECT_EQ(ier, 0);
        EXPECT_NEAR(b[0], 3.5f, 1e-5);
        EXPECT_NEAR(b[1], -1.25f, 1e-5);
    }
    {
        const std::vector<float> ten = {-4, -3, -2, -1, 0, 1, 2, 3, 4, 5};
        auto a = design(
            ten, 4, [](double x) { return 1 + x - 0.5 * x * x + 0.25 * x * x * x; }, 10);
        std::vector<float> b(4, 0);
        int32_t ier = 9;
        // Ten points, a cubic and TOL 1e-6; float arithmetic allows 2e-4 on the coefficients.
        zolm::REGRES(10, 4, a, b, 1e-6f, 10, 5, 4, ier);
        EXPECT_EQ(ier, 0);
        const float want[] = {1, 1, -0.5f, 0.25f};
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(b[j], want[j], 2e-4) << j;
    }
}

TEST(Regres, FirstCoefficientClamped) {
    const std::vector<float> xs = {0, 1, 2};
    for (double c : {150.0, -95.0}) {
        // A static is used because only a lambda with no captures converts to the plain function
        // pointer that design takes.
        static double cc;
        cc = c;
        auto a = design(
            xs, 2, [](double x) { return cc + 2 * x; }, 3);
        std::vector<float> b(2);
        int32_t ier = 9;
        zolm::REGRES(3, 2, a, b, 0, 3, 3, 2, ier);
        // Intercepts 150 and -95 come back as 80 and -80, while the slope is still fitted as 2.
        EXPECT_EQ(b[0], c > 0 ? 80.0f : -80.0f);
        EXPECT_NEAR(b[1], 2.0f, 1e-4);
    }
}

TEST(Regres, TooLargeProblemsAndSmallColumns) {
    std::vector<float> a(11 * 6, 1.0f), b(5, 7.0f);
    const auto before = a;
    int32_t ier = 9;
    std::vector<std::string> listing;
    // JP 5 exceeds 4 and N 11 exceeds 10; both calls leave IER, A and B untouched and add two
    // listing lines each.
    zolm::REGRES(5, 5, a, b, 0, 11, 6, 5, ier, &listing);
    zolm::REGRES(11, 2, a, b, 0, 11, 6, 5, ier, &listing);
    EXPECT_EQ(ier, 9);
    EXPECT_EQ(a, before);
    EXPECT_EQ(b, std::vector<float>(5, 7.0f));
    ASSERT_EQ(listing.size(), 4u);
    EXPECT_EQ(listing[0], "  THE DIMENSION FOR JP OR N CANNOT EXCEED 4 AND 10, RESPECTIVELY");
    EXPECT_EQ(listing[1], "     SEE DOCUMENTATION OR THE PROGRAM");

    // A zero regressor column; also fewer points than coefficients.
    std::vector<float> z = {1, 1, 1, 0, 0, 0, 1, 2, 3};
    std::vector<float> bz = {5, 5};
    zolm::REGRES(3, 2, z, bz, 0, 3, 3, 2, ier);
    EXPECT_EQ(ier, 1);
    EXPECT_EQ(bz, (std::vector<float>{5, 5}));
    std::vector<float> few = {1, 2, 3, 4, 5, 6};
    // A single point for two coefficients, with na 2.
    zolm::REGRES(1, 2, few, bz, 0, 2, 3, 2, ier);
    EXPECT_EQ(ier, 1);
    zolm::REGRES(3, 2, z, bz, -1.0f, 3, 3, 2, ier);  // a negative TOL still refuses a zero column
    EXPECT_EQ(ier, 1);
}

}  // namespace
