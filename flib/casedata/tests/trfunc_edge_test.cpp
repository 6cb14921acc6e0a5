// The edge cases and missing-value rules of the list functions, each case
// run through the single routine and its double twin.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "flib/casedata/tests/trfunc_test_util.h"
#include "flib/casedata/transform/trfunc.h"

namespace {

using namespace zolm;
using trtest::kM;
using trtest::kMiss;

// Selects one pair of list routines. The single-precision routine and its double twin are called
// with the same arguments.
enum class Fn { DATE, STAT, MEDI, TRND, AREA, LINT };

struct Case {
    Fn fn;
    // The function code passed to the routine, such as 7 for DAYS among the date functions, as the
    // row names show.
    std::int32_t kind;
    std::vector<double> args;
    double expected;  // kMiss: the missing result
    const char* what;
};

// Sends a row to the single-precision routine. The return after the switch is only reached for a
// value outside the enum.
float single(Fn fn, std::vector<float>& x, std::int32_t n, std::int32_t k) {
    switch (fn) {
        case Fn::DATE:
            return TRDATE(x, n, k);
        case Fn::STAT:
            return TRSTAT(x, n, k);
        case Fn::MEDI:
            return TRMEDI(x, n, k);
        case Fn::TRND:
            return TRTRND(x, n, k);
        case Fn::AREA:
            return TRAREA(x, n, k);
        case Fn::LINT:
            return TRLINT(x, n, k);
    }
    return 0.0f;
}

// The double-precision counterpart of single(), with the same codes and argument order.
double twin(Fn fn, std::vector<double>& x, std::int32_t n, std::int32_t k) {
    switch (fn) {
        case Fn::DATE:
            return TRDATD(x, n, k);
        case Fn::STAT:
            return TRSTAD(x, n, k);
        case Fn::MEDI:
            return TRMEDD(x, n, k);
        case Fn::TRND:
            return TRTRDD(x, n, k);
        case Fn::AREA:
            return TRARED(x, n, k);
        case Fn::LINT:
            return TRLIND(x, n, k);
    }
    return 0.0;
}

// Runs every row through both routines against the same expected value. A kMiss expectation is
// checked against kM, with a tolerance of 1e-6 relative above 1. For MDY(0) = 10160 the bound is
// 0.01016.
void run(const std::vector<Case>& cases) {
    trtest::set_threshold();
    for (const Case& c : cases) {
        const auto n = static_cast<std::int32_t>(c.args.size());
        const double want = c.expected == kMiss ? static_cast<double>(kM) : c.expected;
        const double tol = 1e-6 * std::max(1.0, std::fabs(want));
        // Each routine gets its own fresh copy of the arguments, because some routines rewrite
        // their list. TRMEDI sorts it and TRAREA fills in missing values.
        auto xs = trtest::floats(c.args);
        EXPECT_NEAR(single(c.fn, xs, n, c.kind), want, tol) << "single " << c.what;
        auto xd = trtest::doubles(c.args);
        EXPECT_NEAR(twin(c.fn, xd, n, c.kind), want, tol) << "double " << c.what;
    }
}

// A short local name for the missing mark, so the tables read as lists of values. run() maps it to
// kM.
constexpr double M = kMiss;

// Day 0 is 1 January 1960: MDY(0) gives 10160, and DAYS of that date gives 0. For DAYS(3, 1, 99,
// 61), the year 61 comes from the last argument. 1960 has 366 days, and 1 March falls 59 days into
// 1961, so the result is 366 + 59 = 425.
TEST(TrfuncEdges, Dates) {
    run({
        {Fn::DATE, 1, {0}, 10160, "MDY(0)"},
        {Fn::DATE, 7, {10160}, 0, "DAYS(10160)"},
        {Fn::DATE, 7, {123160}, 365, "DAYS(123160)"},
        {Fn::DATE, 5, {366}, 61001, "JULN(366)"},
        {Fn::DATE, 6, {61001}, 366, "DAYJ(61001)"},
        {Fn::DATE, 4, {14610}, 100, "YY(14610)"},
        {Fn::DATE, 7, {2, 29}, 59, "DAYS(2, 29)"},
        {Fn::DATE, 7, {13, 1, 60}, M, "DAYS(13, 1, 60)"},
        {Fn::DATE, 7, {1, 32, 60}, M, "DAYS(1, 32, 60)"},
        {Fn::DATE, 7, {0, 1, 60}, 0, "DAYS(0, 1, 60)"},
        {Fn::DATE, 7, {-1, 1, 60}, M, "DAYS(-1, 1, 60)"},
        {Fn::DATE, 7, {3, 1, 99, 61}, 425, "DAYS takes the year from the last argument"},
        {Fn::DATE, 2, {59}, 2, "MM(59), 29 February 1960"},
        {Fn::DATE, 3, {59}, 29, "DD(59)"},
        {Fn::DATE, 1, {-1}, 123159, "MDY(-1), 31 December 1959"},
        {Fn::DATE, 2, {M}, M, "MM of a missing day number"},
        {Fn::DATE, 7, {1, M, 60}, M, "DAYS with a missing argument"},
        {Fn::DATE, 8, {0}, M, "no such date function"},
        {Fn::DATE, 1, {1.0e30}, M, "a year beyond every integer"},
        {Fn::DATE, 6, {-3.0e31}, M, "a Julian date beyond every integer"},
    });
}

// The year of DAYS: below 100 two digits of 19yy, from 100 on the full year.
TEST(TrfuncEdges, DaysTakesTwoDigitAndFullYears) {
    // For example, DAYS(3, 15, 5) is read as 15 March 1905, and the fraction in a year of 5.9 is
    // dropped.
    run({
        {Fn::DATE, 7, {3, 15, 2005}, 16510, "DAYS(3, 15, 2005)"},
        {Fn::DATE, 7, {3, 15, 5}, -20015, "DAYS(3, 15, 5), 1905"},
        {Fn::DATE, 7, {3, 15, 5.9}, -20015, "a fraction of a two-digit year is dropped"},
        {Fn::DATE, 7, {2, 29, 2000}, 14669, "DAYS(2, 29, 2000)"},
        {Fn::DATE, 7, {3, 1, 99, 2001}, 15035, "the full year as the last of four arguments"},
        {Fn::DATE, 7, {1, 1, 1960}, 0, "DAYS(1, 1, 1960)"},
        {Fn::DATE, 7, {1, 1, 1900}, -21915, "DAYS(1, 1, 1900)"},
        {Fn::DATE, 7, {3, 15, 1899}, -22207, "a year before 1900 counts its leap days back"},
        {Fn::DATE, 7, {12, 31, 2099}, 51134, "DAYS(12, 31, 2099)"},
        {Fn::DATE, 7, {3, 15, 3.0e9}, M, "a year beyond every integer"},
    });
}

// DAYS of the month, day and full year that MM, DD and YY give is the day
// number again, for every day from 1900 to 2099.
TEST(TrfuncEdges, DaysOfTheFullYearInvertsTheDateParts) {
    // The loop runs from -21915, which is 1 January 1900, to 51134, which is 31 December 2099. YY
    // gives the year less 1900, as YY(14610) = 100 shows, so 1900 is added back before the parts
    // go to DAYS.
    trtest::set_threshold();
    for (std::int32_t d = -21915; d <= 51134; ++d) {
        std::vector<float> x{static_cast<float>(d)};
        std::vector<float> parts{TRDATE(x, 1, 2), TRDATE(x, 1, 3), TRDATE(x, 1, 4) + 1900.0f};
        // ASSERT stops at the first day that does not round-trip, instead of reporting tens of
        // thousands of failures.
        ASSERT_EQ(TRDATE(parts, 3, 7), static_cast<float>(d))
            << "day " << d << ": " << parts[0] << "/" << parts[1] << "/" << parts[2];
    }
}

// The codes follow the row names, from 1 for N up to 10 for T. Missing entries are skipped, except
// by SUMC, whose result becomes missing. SD, SEM and T need at least two values.
TEST(TrfuncEdges, Statistics) {
    const std::vector<double> list{1, M, 3};
    run({
        {Fn::STAT, 1, list, 2, "N"},
        {Fn::STAT, 2, list, 1, "NMIS"},
        {Fn::STAT, 3, list, 1, "MIN"},
        {Fn::STAT, 4, list, 3, "MAX"},
        {Fn::STAT, 5, list, 4, "SUM"},
        {Fn::STAT, 6, list, M, "SUMC with a missing value"},
        {Fn::STAT, 6, {1, 3}, 4, "SUMC complete"},
        {Fn::STAT, 7, list, 2, "MEAN"},
        {Fn::STAT, 8, list, std::sqrt(2.0), "SD"},
        {Fn::STAT, 7, {M, 4.5}, 4.5, "MEAN of one value"},
        {Fn::STAT, 8, {4.5}, M, "SD of one value"},
        {Fn::STAT, 9, {4.5}, M, "SEM of one value"},
        {Fn::STAT, 10, {4.5}, M, "T of one value"},
        {Fn::STAT, 10, {5, 5}, M, "T with zero spread"},
        {Fn::STAT, 1, {M, M}, 0, "N of nothing present"},
        {Fn::STAT, 2, {M, M}, 2, "NMIS of nothing present"},
        {Fn::STAT, 3, {M, M}, M, "MIN of nothing present"},
        {Fn::STAT, 7, {1000001, 1000002, 1000003, 1000004}, 1000002.5, "MEAN, large values"},
        {Fn::STAT, 8, {1000001, 1000002, 1000003, 1000004}, std::sqrt(5.0 / 3.0), "SD, cancellation"},
        {Fn::STAT, 11, {1, 2}, M, "no such statistic"},
    });
}

// For TRIM and TT, the first argument is the count to cut from each end. TRIM(1, 1, 2, 3, 100)
// drops the 1 and the 100 and averages 2 and 3, giving 2.5. Cutting two from each end of four
// values leaves none, so that row gives M.
TEST(TrfuncEdges, MediansAndTrimming) {
    run({
        {Fn::MEDI, 3, {3, 1, 2}, 2, "MED(3, 1, 2)"},
        {Fn::MEDI, 3, {4, 1, 3, 2}, 2.5, "MED(4, 1, 3, 2)"},
        {Fn::MEDI, 4, {1, 2, 3, 4}, 1.5, "IQR(1, 2, 3, 4)"},
        {Fn::MEDI, 1, {1, 1, 2, 3, 100}, 2.5, "TRIM(1, 1, 2, 3, 100)"},
        {Fn::MEDI, 1, {2, 1, 2, 3, 4}, M, "TRIM(2, 1, 2, 3, 4)"},
        {Fn::MEDI, 2, {0, 5, 5, 5}, M, "TT(0, 5, 5, 5)"},
        {Fn::MEDI, 1, {-1, 1, 2, 3}, M, "TRIM with a count of -1"},
        {Fn::MEDI, 1, {-0.5, 1, 2, 3}, 2, "TRIM with a count of -0.5 trims nothing"},
        {Fn::MEDI, 1, {M, 1, 2, 3}, M, "TRIM with a missing count"},
        {Fn::MEDI, 3, {M, 7, M}, 7, "MED skips missing values"},
        {Fn::MEDI, 3, {M, M}, M, "MED of nothing present"},
        {Fn::MEDI, 1, {1}, M, "TRIM without values"},
        {Fn::MEDI, 5, {1, 2}, M, "no such function"},
    });
}

// Codes 4 and 5, B and A, read x,y pairs. The others treat the list positions as x. TRND(2, M, 6)
// uses positions 1 and 3, so the slope is (6 - 2) / (3 - 1) = 2.
TEST(TrfuncEdges, Trends) {
    run({
        {Fn::TRND, 1, {1, 2, 3}, 1, "TRND(1, 2, 3)"},
        {Fn::TRND, 2, {1, 2, 3}, 0, "TCON(1, 2, 3)"},
        {Fn::TRND, 3, {3, 2, 1}, -1, "RHO(3, 2, 1)"},
        {Fn::TRND, 4, {2, 1, 2, 5, 2, 7}, M, "B with all x equal"},
        {Fn::TRND, 3, {4, 4, 4}, M, "RHO with y constant"},
        {Fn::TRND, 1, {M, 7}, M, "one point"},
        {Fn::TRND, 1, {2, M, 6}, 2, "TRND keeps the positions of missing values"},
        {Fn::TRND, 5, {0, 1, M, 50, 2, 5}, 1, "A drops a pair with a missing x"},
        {Fn::TRND, 4, {0, 1, 2, 5, 9}, 2, "B ignores an unpaired last value"},
    });
}

// The AREA rows use unit spacing. AREA(0, M, 2) fills the gap with 1, so the area is 0.5 + 1.5 =
// 2. TRAP((0, 1), (2, 3)) spans a width of 2 at an average height of 2, giving 4.
TEST(TrfuncEdges, Areas) {
    run({
        {Fn::AREA, 1, {0, 1, 0}, 1, "AREA(0, 1, 0)"},
        {Fn::AREA, 1, {0, M, 2}, 2, "AREA(0, missing, 2)"},
        {Fn::AREA, 1, {M, 1, 2}, M, "AREA(missing, 1, 2)"},
        {Fn::AREA, 1, {1, 2, M}, M, "AREA with the last value missing"},
        {Fn::AREA, 2, {0, 1, 2, 3}, 4, "TRAP((0, 1), (2, 3))"},
        {Fn::AREA, 2, {M, 1, 2, 3}, M, "TRAP with the first x missing"},
        {Fn::AREA, 1, {5}, 0, "AREA of one value"},
        {Fn::AREA, 2, {0, 1, 2, 3, 9}, 4, "TRAP ignores an unpaired last value"},
        {Fn::AREA, 21, {1, 2}, M, "no such step"},
    });
}

// The codes are 0 for LINT, 1 for LIND, 2 for LVAL, 3 for INDX, 4 for REC and 5 for FVAL. INDX
// searches the values after the first argument for it, so INDX(3, 5, 3, 3) finds the second value.
TEST(TrfuncEdges, InterpolationAndLookup) {
    run({
        {Fn::LINT, 0, {1.5, 1, 10, 2, 20}, 15, "LINT(1.5, 1, 10, 2, 20)"},
        {Fn::LINT, 0, {1.5, 1, 10, 1, 20}, M, "LINT with x1 = x2"},
        {Fn::LINT, 0, {1.5, 1, M, 2, 20}, M, "LINT with a missing argument"},
        {Fn::LINT, 0, {1.5, 1, 10, 2}, M, "LINT short of arguments"},
        {Fn::LINT, 3, {3, 5, 3, 3}, 2, "INDX(3, 5, 3, 3)"},
        {Fn::LINT, 3, {4, 5, 3, 3}, 0, "INDX without a match"},
        {Fn::LINT, 3, {M, 5, M}, 2, "INDX finds a missing value"},
        {Fn::LINT, 4, {2, 1, 10, 2, 20}, 20, "REC(2, 1, 10, 2, 20)"},
        {Fn::LINT, 4, {7, 1, 10}, M, "REC(7, 1, 10)"},
        {Fn::LINT, 4, {7, 1, 10, 7}, M, "REC with a code but no result"},
        {Fn::LINT, 1, {1, M}, 1, "LIND(1, missing)"},
        {Fn::LINT, 1, {M, M}, 0, "LIND of nothing present"},
        {Fn::LINT, 2, {M, 4, 6, M}, 6, "LVAL"},
        {Fn::LINT, 5, {M, 4, 6, M}, 4, "FVAL"},
        {Fn::LINT, 2, {M}, M, "LVAL of nothing present"},
        {Fn::LINT, 5, {M}, M, "FVAL of nothing present"},
    });
}

// TRAREA writes the values it interpolates back into the caller's list, so the middle value
// becomes 1.
TEST(TrfuncEdges, AreaWritesInterpolatedValues) {
    trtest::set_threshold();
    std::vector<float> x{0, kM, 2};
    EXPECT_FLOAT_EQ(TRAREA(x, 3, 1), 2.0f);
    EXPECT_FLOAT_EQ(x[1], 1.0f);
    // Written even when the end flag makes the area missing; leading missing
    // values stay as they are.
    std::vector<double> y{kM, 2, kM, kM, 8, kM};
    EXPECT_EQ(TRARED(y, 6, 1), static_cast<double>(kM));
    EXPECT_EQ(y, (std::vector<double>{kM, 2, 4, 6, 8, kM}));
    // Pairs: by x when the x values differ, a missing x left alone.
    std::vector<float> p{0, 0, 1, kM, kM, kM, 4, 8};
    EXPECT_FLOAT_EQ(TRAREA(p, 8, 2), 16.0f);
    EXPECT_EQ(p, (std::vector<float>{0, 0, 1, 2, kM, kM, 4, 8}));
    // Equal x at both ends: by position.
    std::vector<float> q{3, 0, 3, kM, 3, 6};
    TRAREA(q, 6, 2);
    EXPECT_FLOAT_EQ(q[3], 3.0f);
}

TEST(TrfuncEdges, OtherStepsLeaveTheListAlone) {
    // The z-score transformation passes its list with step 21; with 42
    // values or more that must not rewrite any of them.
    trtest::set_threshold();
    std::vector<float> x(50);
    // Every third value, starting with the first, is missing, so a step that filled in gaps would
    // change the list.
    for (std::size_t i = 0; i < x.size(); ++i) x[i] = (i % 3 == 0) ? kM : static_cast<float>(i);
    const auto before = x;
    // Each of these codes must return kM and leave the list exactly as it was.
    for (std::int32_t kind : {-1, 0, 3, 21}) {
        EXPECT_EQ(TRAREA(x, 50, kind), kM) << kind;
        EXPECT_EQ(x, before) << kind;
    }
}

TEST(TrfuncEdges, MedianSortsInPlace) {
    trtest::set_threshold();
    // The first value, 2, is TRIM's count and stays in place. The values after it are sorted, and
    // -3 × kM, a value beyond the code, moves last and is written back as kM.
    std::vector<float> x{2, 9, -3 * kM, 4, 1};
    TRMEDI(x, 5, 1);
    EXPECT_EQ(x, (std::vector<float>{2, 1, 4, 9, kM}));
}

TEST(TrfuncEdges, CountsBeyondTheListAreNotRead) {
    trtest::set_threshold();
    std::vector<float> x{1, 2, 3};
    // The span holds two values while the count says 1000. The results show that only the span's
    // two values are read: N is 2, the median is 1.5, INDX finds no match and the area is 1.5.
    const std::span<float> two(x.data(), 2);
    EXPECT_EQ(TRSTAT(two, 1000, 1), 2.0f);
    EXPECT_EQ(TRMEDI(two, 1000, 3), 1.5f);
    EXPECT_EQ(TRLINT(two, 1000, 3), 0.0f);
    EXPECT_EQ(TRAREA(two, 1000, 1), 1.5f);
    EXPECT_EQ(x[2], 3.0f);
    // A count of 0 gives kM for MDY. NMIS with a count of -5 gives 0, and the double date routine
    // on an empty list gives 0.
    EXPECT_EQ(TRDATE(two, 0, 1), kM);
    EXPECT_EQ(TRSTAT(two, -5, 2), 0.0f);
    std::vector<double> none;
    EXPECT_EQ(TRDATD(none, 0, 1), 0.0);
}

TEST(TrfuncEdges, DoubleDatesTakeAnyNumberOfArguments) {
    trtest::set_threshold();
    // With seven arguments, the double DAYS also takes the year, 61, from the last one and ignores
    // the values in between. The result is 425, the same as the four-argument row.
    std::vector<double> x{3, 1, 0, 0, 0, 0, 61};
    EXPECT_EQ(TRDATD(x, 7, 7), 425.0);
}

TEST(TrfuncEdges, TwinsTestMissingInSinglePrecision) {
    // Just below M in double precision, M itself once rounded to 32 bits.
    trtest::set_threshold();
    // This value is just below kM in double precision but rounds to kM in 32 bits. N counts only
    // the 5, FVAL returns the 5, and the area of (missing, 5) is missing.
    const double near = std::nextafter(static_cast<double>(kM), 0.0);
    std::vector<double> x{near, 5};
    EXPECT_EQ(TRSTAD(x, 2, 1), 1.0);
    EXPECT_EQ(TRLIND(x, 2, 5), 5.0);
    std::vector<double> y{near, 5};
    EXPECT_EQ(TRARED(y, 2, 1), static_cast<double>(kM));
}

}  // namespace
