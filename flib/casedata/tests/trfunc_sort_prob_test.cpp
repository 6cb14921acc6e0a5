// SORT, RANK and ORD in both precisions, and the edge cases of the
// probability functions and their inverses.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "flib/casedata/tests/trfunc_test_util.h"
#include "flib/casedata/transform/trprob.h"
#include "flib/casedata/transform/trsort.h"
#include "flib/numerics/chisq.h"
#include "flib/numerics/fdist.h"

namespace {

using namespace zolm;
using trtest::kM;
using trtest::kMiss;
// A short alias, so the tables below stay on one line each.
constexpr double M = kMiss;

struct SortCase {
    std::int32_t kind;
    std::vector<double> args;
    std::vector<double> expected;  // the list afterwards (ORD: X(1) only)
    const char* what;
};

TEST(TrSort, Table) {
    trtest::set_threshold();
    // The kind codes are 1 for SORT, 2 for RANK and 3 for ORD. Tied values share the mean of their
    // ranks: 20 and 20 take ranks 2 and 3 and both get 2.5. ORD's first argument k picks the k-th
    // smallest of the rest, with missing values skipped. For (2, 9, M, 4, 7) that is 7. A k of 0,
    // or a k past the values present, gives M; 1.9 truncates to 1 and picks 6.
    const std::vector<SortCase> cases{
        {1, {3, M, 1, 2}, {1, 2, 3, M}, "SORT(3, missing, 1, 2)"},
        {1, {2, -2 * M, 2, -1}, {-1, 2, 2, M}, "SORT turns every missing code into M"},
        {2, {10, 20, 20, M}, {1, 2.5, 2.5, M}, "RANK(10, 20, 20, missing)"},
        {2, {5, 5, 5}, {2, 2, 2}, "RANK of ties"},
        {3, {2, 9, M, 4, 7}, {7}, "ORD(2, 9, missing, 4, 7)"},
        {3, {5, 1, 2}, {M}, "ORD(5, 1, 2)"},
        {3, {0, 1, 2}, {M}, "ORD(0, 1, 2)"},
        {3, {3, 8, M, M, 6}, {M}, "ORD past the values present"},
        {3, {1.9, 8, 6, 7}, {6}, "ORD truncates k"},
        {3, {M, 1, 2}, {M}, "ORD with a missing k"},
    };
    for (const SortCase& c : cases) {
        const auto n = static_cast<std::int32_t>(c.args.size());
        auto xs = trtest::floats(c.args);
        auto xd = trtest::doubles(c.args);
        // The 123 filler marks the room behind the arguments, so the check below can see that RANK
        // left every scratch cell at kM.
        xs.resize(2 * c.args.size(), 123.0f);  // scratch room for RANK
        xd.resize(2 * c.args.size(), 123.0);
        TRSORT(xs, n, c.kind);
        TRSORD(xd, n, c.kind);
        const auto want = trtest::doubles(c.expected);
        // Only the expected prefix is compared; ORD's case gives X(1) alone.
        for (std::size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(xs[i], static_cast<float>(want[i])) << "single " << c.what << " at " << i + 1;
            EXPECT_EQ(xd[i], want[i]) << "double " << c.what << " at " << i + 1;
        }
        if (c.kind == 2) {
            for (std::size_t i = c.args.size(); i < xs.size(); ++i) {
                EXPECT_EQ(xs[i], kM) << c.what;
                EXPECT_EQ(xd[i], static_cast<double>(kM)) << c.what;
            }
        }
    }
}

TEST(TrSort, EqualValuesKeepTheirOrderAndBadCallsDoNothing) {
    trtest::set_threshold();
    // -0.0 and 0.0 compare equal. The sort keeps them in their given order, and signbit is the
    // only way to tell them apart in the result {-0, 0, 1, 2}.
    std::vector<float> x{2.0f, 1.0f, -0.0f, 0.0f};
    TRSORT(x, 4, 1);
    EXPECT_TRUE(std::signbit(x[0]));
    EXPECT_FALSE(std::signbit(x[1]));
    std::vector<float> y{3, kM, 1};
    // Kinds outside 1 to 3, and a count of 0, must leave the list exactly as given.
    for (std::int32_t kind : {0, 4, -1}) TRSORT(y, 3, kind);
    TRSORT(y, 0, 1);
    EXPECT_EQ(y, (std::vector<float>{3, kM, 1}));
}

TEST(TrSort, RankWithoutScratchRoomStaysInBounds) {
    trtest::set_threshold();
    std::vector<float> x{30, 10, 20, 99};
    // The span has no room past its three arguments. RANK still turns (30, 10, 20) into (3, 1, 2)
    // and must not touch the fourth element, 99.
    TRSORT(std::span<float>(x).first(3), 3, 2);
    EXPECT_EQ(x, (std::vector<float>{3, 1, 2, 99}));
    std::vector<float> y{3, 1, 2};
    TRSORT(y, 3, 2);
    EXPECT_EQ(y, (std::vector<float>{3, 1, 2}));
}

TEST(TrSort, DoubleOrdIsRoundedToSinglePrecision) {
    trtest::set_threshold();
    // ORD with k = 1 picks 0.1, and the double routine hands it back as the float nearest 0.1.
    std::vector<double> x{1, 0.1, 5};
    TRSORD(x, 3, 3);
    EXPECT_EQ(x[0], static_cast<double>(0.1f));
}

struct ProbCase {
    std::int32_t kind;
    std::vector<double> args;
    double expected;
    double tol;
    const char* what;
};

TEST(TrProb, Table) {
    trtest::set_threshold();
    // The kind codes are 1 GCDF, 2 TCDF, 4 FCDF, 5 GCDI, 6 TCDI, 7 CCDI and 8 FCDI; 0 and 9 are no
    // function at all. A tolerance of 0 demands the exact value, including -1.0e20 for the
    // quantile at probability 0.
    const std::vector<ProbCase> cases{
        {1, {1.96}, 0.975, 1e-4, "GCDF(1.96)"},
        {1, {1.96, 1}, M, 0, "GCDF with two arguments"},
        {1, {M}, M, 0, "GCDF of a missing value"},
        {2, {2, 0.4}, M, 0, "TCDF with df below 0.5"},
        {2, {2, 2e9}, M, 0, "TCDF with df above 1.0E9"},
        {2, {2}, M, 0, "TCDF short of its df"},
        {4, {2, 3}, M, 0, "FCDF short of a df"},
        {7, {0, 5}, 0, 0, "CCDI(0, 5)"},
        {7, {1, 5}, M, 0, "CCDI(1, 5)"},
        {7, {5e-7, 5}, 0, 0, "CCDI below 1.0E-6"},
        {8, {0.5, 1, 1}, 1, 1e-3, "FCDI(0.5, 1, 1)"},
        {5, {-0.00005}, -1.0e20, 0, "GCDI(-0.00005) is GCDI(0)"},
        {5, {-0.001}, M, 0, "GCDI(-0.001)"},
        {6, {0, 5}, -1.0e20, 0, "TCDI(0, 5)"},
        {9, {0.5}, M, 0, "no such function"},
        {0, {0.5}, M, 0, "no such function"},
    };
    for (const ProbCase& c : cases) {
        auto xs = trtest::floats(c.args);
        // The comparison is made against a float, because TRPROB returns one.
        const float want = c.expected == kMiss ? kM : static_cast<float>(c.expected);
        EXPECT_NEAR(TRPROB(xs, static_cast<std::int32_t>(xs.size()), c.kind), want, c.tol) << c.what;
    }
}

TEST(TrProb, DegreesOfFreedomAreRounded) {
    trtest::set_threshold();
    // Degrees of freedom are rounded to the nearest whole number: 9.6 acts as 10, and 0.5, the
    // lowest accepted value, acts as 1.
    std::vector<float> a{2, 9.6f};
    std::vector<float> b{2, 10};
    EXPECT_EQ(TRPROB(a, 2, 2), TRPROB(b, 2, 2));
    std::vector<float> c{2, 0.5f};
    std::vector<float> d{2, 1};
    EXPECT_EQ(TRPROB(c, 2, 2), TRPROB(d, 2, 2));
}

TEST(TrProb, QuantilesLieWithinTheirProbabilityTolerance) {
    trtest::set_threshold();
    std::vector<float> chi{0.95f, 1};
    // The chi-square quantile at 0.95 with 1 degree of freedom is about 3.84. Feeding the result
    // back into CHICDF must recover 0.95 to within 5e-6.
    const float q = TRPROB(chi, 2, 7);
    EXPECT_NEAR(q, 3.84, 0.01);
    EXPECT_LT(std::fabs(CHICDF(q, 1) - 0.95f), 5e-6f);
    for (float p : {0.01f, 0.3f, 0.999f}) {
        std::vector<float> f{p, 4, 9};
        // Each F quantile is checked the same way, by putting it back through FCDF.
        const float x = TRPROB(f, 3, 8);
        EXPECT_LT(std::fabs(FCDF(x, 4, 9) - p), 5e-6f) << p;
    }
    // A count larger than the list handed over is refused, not read.
    std::vector<float> one{0.5f};
    EXPECT_EQ(TRPROB(one, 3, 8), kM);
}

}  // namespace
