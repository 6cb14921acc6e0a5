// The data step over cases from a stand-in source: the statistics against
// a plain two-pass computation, the scratch file, the kept records, the
// counts of bad values and the listing of the report.
#include "datastep_support.h"

#include <sched.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "flib/casedata/datastep/readcr.h"
#include "flib/casedata/datastep/xreads.h"
#include "flib/casedata/transform/trans.h"
#include "flib/instructions/reader/records.h"
#include "flib/runtime/base/wsarrays.h"
#include "flib/runtime/run/flunit.h"

using namespace zolm;
using test::CMAX;
using test::CMIN;
using test::CPD;
using test::DATA;
using test::DataStepRun;
using test::kM;
using test::MEAN;
using test::NCNT;
using test::SSD;
using test::SUMW;
using test::XMAX;
using test::XMIN;

namespace {

TEST(DataStep, StatisticsMatchATwoPassComputation) {
    DataStepRun run;
    // Weighted values with a missing code, a weight of zero and a case
    // whose weight is the missing code.
    run.cases = {{1.5f, 10, 7, 1}, {2.5f, 20, -9, 2}, {3.25f, 15, 8, 1},  {-4, 11, 9, 0.5f},
                 {7, 30, 10, 0},   {8, 31, 11, -9},   {0.125f, 12, 12, 3}};
    run.write_cases("cases.dat");
    run.instructions(
        "/PROBLEM TITLE = 'FOUR VARIABLES'.\n"
        "/INPUT VARIABLES = 4. FORMAT = FREE. FILE = 'cases.dat'.\n"
        "/VARIABLE NAMES = A, B, C, W. WEIGHT = W. MISSING = 4*-9.\n"
        "/END\n");
    auto a = run.args(false);
    ASSERT_TRUE(run.newdat(a)) << run.listing();
    // Independent: plain weighted two-pass moments over the cases used
    // (weight above zero and not missing; values not missing).
    for (int v = 0; v < 3; ++v) {
        double sw = 0, sx = 0, n = 0;
        std::vector<std::pair<double, double>> used;
        for (const auto& c : run.cases) {
            if (!(c[3] > 0 && c[3] != -9) || c[static_cast<std::size_t>(v)] == -9) continue;
            used.emplace_back(c[static_cast<std::size_t>(v)], c[3]);
        }
        for (auto [x, w] : used) sw += w, sx += w * x, n += 1;
        const double mean = sx / sw;
        double ssd = 0, m3 = 0;
        for (auto [x, w] : used) ssd += w * (x - mean) * (x - mean), m3 += w * std::pow(x - mean, 3);
        EXPECT_FLOAT_EQ(DataStepRun::real(NCNT, v + 1), static_cast<float>(n)) << v;
        EXPECT_FLOAT_EQ(DataStepRun::real(SUMW, v + 1), static_cast<float>(sw)) << v;
        EXPECT_NEAR(DataStepRun::dbl(MEAN, v + 1), mean, 1e-12 * std::fabs(mean) + 1e-12) << v;
        EXPECT_NEAR(DataStepRun::dbl(SSD, v + 1), ssd, 1e-10 * ssd) << v;
    }
    EXPECT_FLOAT_EQ(DataStepRun::real(XMIN, 1), -4.0f);
    EXPECT_EQ(DataStepRun::integer(CMIN, 1), 4);
    EXPECT_FLOAT_EQ(DataStepRun::real(XMAX, 1), 3.25f);
    EXPECT_EQ(DataStepRun::integer(CMAX, 1), 3);
    // Kept records: every case the reader gave a positive weight (the
    // weight variable counts only in the statistics), with its header.
    EXPECT_EQ(a.records, 7);
    EXPECT_EQ(IVSIZE(DATA), 7 * 7);
    EXPECT_FLOAT_EQ(DataStepRun::real(DATA, 7 + 1), 1.0f);  // the second case's one bad value
    EXPECT_FLOAT_EQ(DataStepRun::real(DATA, 7 + 2), 2.0f);  // its case number
    EXPECT_FLOAT_EQ(DataStepRun::real(DATA, 7 + 6), kM);    // C is missing
}

TEST(DataStep, ScratchFileHoldsEveryUsableCaseAndTheEndRecord) {
    DataStepRun run;
    run.cases = {{1, 1}, {-9, 0}, {3, 2}};
    run.write_cases("cases.dat");
    run.instructions(
        "/PROBLEM TITLE = 'SCRATCH'.\n"
        "/INPUT VARIABLES = 2. FORMAT = FREE. FILE = 'cases.dat'.\n"
        "/VARIABLE NAMES = A, W. WEIGHT = W. MISSING = -9, -1.\n"
        "/END\n");
    auto a = run.args(false);
    ASSERT_TRUE(run.newdat(a)) << run.listing();
    std::vector<std::vector<std::uint8_t>> recs;
    for (std::vector<std::uint8_t> r; run_units().read_record(a.scratch, r) == 0;) recs.push_back(r);
    ASSERT_EQ(recs.size(), 4u);
    auto word = [&](std::size_t r, std::size_t k) {
        std::int32_t i;
        std::memcpy(&i, recs[r].data() + 4 * k, 4);
        return i;
    };
    auto real = [&](std::size_t r, std::size_t k) {
        float f;
        std::memcpy(&f, recs[r].data() + 4 * k, 4);
        return f;
    };
    EXPECT_EQ(recs[0].size(), 20u);
    EXPECT_EQ(word(0, 0), 0);
    EXPECT_EQ(word(1, 0), 1);
    EXPECT_EQ(word(1, 1), 2);
    EXPECT_FLOAT_EQ(real(1, 2), 1.0f);
    EXPECT_FLOAT_EQ(real(1, 3), kM);
    EXPECT_FLOAT_EQ(real(2, 4), 2.0f);
    EXPECT_EQ(word(3, 0), 0);
    EXPECT_EQ(word(3, 1), 0);
    EXPECT_FLOAT_EQ(real(3, 2), -100.0f);
}

TEST(DataStep, AllowedBadValuesFollowMmv) {
    struct Case {
        const char* mmv;
        std::int64_t used;
    };
    // Three variables; the cases have 0, 1, 2 and 3 missing values, the
    // first variable is missing only in the last: its count is the number
    // of the first three cases allowed (each case comes twice).
    for (const Case c : {Case{"", 6}, Case{"MMV = 0.", 2}, Case{"MMV = -3.", 4}, Case{"MMV = 3.", 6}}) {
        DataStepRun run;
        run.cases = {{1, 2, 3}, {1, 2, -9}, {1, -9, -9}, {-9, -9, -9},
                     {1, 2, 3}, {1, 2, -9}, {1, -9, -9}, {-9, -9, -9}};
        run.write_cases("cases.dat");
        run.instructions(std::string("/PROBLEM TITLE = 'MMV'.\n"
                                     "/INPUT VARIABLES = 3. FORMAT = FREE. FILE = 'cases.dat'.\n"
                                     "/VARIABLE MISSING = 3*-9. ") +
                         c.mmv + "\n/END\n");
        auto a = run.args(false);
        ASSERT_TRUE(run.newdat(a)) << c.mmv << run.listing();
        EXPECT_FLOAT_EQ(DataStepRun::real(NCNT, 1), static_cast<float>(c.used)) << c.mmv;
    }
}

TEST(DataStep, CrossProductsGiveTheCovariances) {
    DataStepRun run;
    run.cases = {{1, 2, 5}, {2, 1, 3}, {4, 7, 1}, {3, 3, 3}, {5, 8, 0}};
    run.write_cases("cases.dat");
    run.instructions(
        "/PROBLEM TITLE = 'COVARIANCES'.\n"
        "/INPUT VARIABLES = 3. FORMAT = FREE. FILE = 'cases.dat'.\n"
        "/PRINT COVARIANCE. CORRELATION.\n"
        "/END\n");
    auto a = run.args(true);
    ASSERT_TRUE(run.newdat(a)) << run.listing();
    double mean[3] = {0, 0, 0};
    for (const auto& c : run.cases)
        for (int i = 0; i < 3; ++i) mean[i] += c[static_cast<std::size_t>(i)] / 5.0;
    int k = 1;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j <= i; ++j, ++k) {
            double cp = 0;
            for (const auto& c : run.cases)
                cp += (c[static_cast<std::size_t>(i)] - mean[i]) * (c[static_cast<std::size_t>(j)] - mean[j]);
            EXPECT_NEAR(DataStepRun::dbl(CPD, k), cp, 1e-12) << i << "," << j;
        }
    }
    EXPECT_NE(run.listing().find("COVARIANCE MATRIX"), std::string::npos);
    EXPECT_NE(run.listing().find("CORRELATION MATRIX"), std::string::npos);
}

TEST(DataStep, ReportListing) {
    DataStepRun run;
    run.cases = {{170, 65, 30}, {180, 80, 0}, {165, 55, 41}, {175, 70, 25}, {160, 50, 120}};
    run.write_cases("none.dat");  // the name the expected listing shows
    run.instructions(
        "/PROBLEM TITLE = 'REPORT'.\n"
        "/INPUT VARIABLES = 3. FORMAT = FREE. FILE = 'none.dat'.\n"
        "/VARIABLE NAMES = HEIGHT, WEIGHT, AGE. MISSING = 3*0. MAXIMUM = 200, 100, 100.\n"
        "/PRINT CASES = 3.\n"
        "/END\n");
    auto a = run.args(false);
    a.title = "/ DATA STEP TEST/WITH A SECOND TITLE LINE/";
    ASSERT_TRUE(run.newdat(a)) << run.listing();
    run.expect_golden("newdat_report.txt");
}

}  // namespace

namespace {

TEST(DataStep, GroupingVariableCountsItsCategories) {
    DataStepRun run;
    run.cases = {{1, 170}, {2, 160}, {2, 165}, {3, 150}, {1, 180}, {2, 158}};
    run.write_cases("cases.dat");
    run.instructions(
        "/PROBLEM TITLE = 'GROUPS'.\n"
        "/INPUT VARIABLES = 2. FORMAT = FREE. FILE = 'cases.dat'.\n"
        "/VARIABLE NAMES = SEX, HEIGHT.\n"
        "/GROUP CODES(1) = 1, 2. NAMES(1) = MALE, FEMALE.\n"
        "/END\n");
    // The program names its grouping variable before the data step.
    ws::assign(ws::GRPV, std::vector<std::int32_t>{1});
    auto a = run.args(false);
    ASSERT_TRUE(run.newdat(a)) << run.listing();
    const std::string out = run.listing();
    EXPECT_NE(out.find("GROUPING VARIABLE. . . SEX"), std::string::npos) << out;
    EXPECT_NE(out.find("\n                               MALE            2"), std::string::npos) << out;
    EXPECT_NE(out.find("\n                               FEMALE          3"), std::string::npos) << out;
    // The case whose SEX has no category stays out of the statistics.
    EXPECT_FLOAT_EQ(DataStepRun::real(NCNT, 2), 5.0f);
}

}  // namespace

namespace {

// A data file large enough to be read ahead, its records taken whole and
// the problem's transformations evaluated there: every case on the scratch
// file, the statistics and the listing (the notes of the cases whose
// statements would give one, their case numbers) are what the
// transformations give run case by case, word by word. On a single core,
// where the reader reads ahead itself, the statements run on each case.
TEST(DataStep, TransformationsEvaluatedAheadGiveWhatTheRunGives) {
    std::string data;
    for (int i = 0; i < 100000; ++i) {
        std::string line;
        for (int j = 0; j < 6; ++j) {
            double v = ((i * 37 + j * 101) % 20000) / 10.0 - 999.0;
            if (j == 0) v = i % 1009 == 0 ? -std::fabs(v) / 2 - 1 : std::fabs(v);
            if (j == 1 && i % 997 == 0) v = 0;
            char f[16];
            std::snprintf(f, sizeof f, "%8.3f", v);
            line += f;
        }
        if (i == 5000) line.replace(8, 8, "  12x.45");
        if (i == 7000) line.replace(16, 8, "        ");
        data += line + "\n";
    }
    struct Seen {
        std::vector<std::vector<std::uint8_t>> scratch;
        std::vector<double> stats;
        std::string listing;
    };
    std::vector<Seen> seen;
    enum class Road { ahead, one_core, words };
    cpu_set_t all;
    ASSERT_EQ(::sched_getaffinity(0, sizeof all, &all), 0);
    for (const Road road : {Road::ahead, Road::one_core, Road::words}) {
        const bool ahead = road == Road::ahead;
        SCOPED_TRACE(ahead ? "evaluated ahead" : road == Road::one_core ? "on one core" : "run word by word");
        DataStepRun run;
        run.write("big.dat", data);
        run.instructions(
            "/PROBLEM TITLE = 'AHEAD'.\n/INPUT VARIABLES = 6. FORMAT = '(6F8.3)'. FILE = 'big.dat'. ERRORS = 50.\n"
            "/VARIABLE NAMES = V1, V2, V3, V4, V5, V6.\n"
            "/TRANSFORM S1 = V1 + V2. S2 = V3 / V2. S3 = LOG(V1). S4 = V4 ** 2 - S1.\n"
            "  V5 = SQRT(ABS(V5)) + (S2 GT 1). S5 = (V6 GT 0) AND (V1 LT 100).\n/END\n");
        auto a = run.args(false);
        tranwk().plans = road != Road::words;
        if (road == Road::one_core) {
            cpu_set_t one;
            CPU_ZERO(&one);
            for (int c = 0; c < CPU_SETSIZE; ++c) {
                if (!CPU_ISSET(c, &all)) continue;
                CPU_SET(c, &one);
                break;
            }
            ASSERT_EQ(::sched_setaffinity(0, sizeof one, &one), 0);
        }
        const bool made = run.newdat(a);
        ASSERT_EQ(::sched_setaffinity(0, sizeof all, &all), 0);
        ASSERT_TRUE(made) << run.listing();
        if (ahead && !caserd().trans_ahead) GTEST_SKIP() << "nothing is read ahead on this machine";
        EXPECT_EQ(caserd().trans_ahead != nullptr, ahead);
        // Most cases were found ahead.
        if (ahead) {
            EXPECT_GT(caserd().trans_taken, 50000);
        }
        Seen s;
        for (std::vector<std::uint8_t> r; run_units().read_record(a.scratch, r) == 0;) s.scratch.push_back(r);
        for (const std::int32_t j : {NCNT, SUMW, XMIN, XMAX})
            for (std::int32_t i = 1; i <= 11; ++i) s.stats.push_back(DataStepRun::real(j, i));
        for (const std::int32_t j : {MEAN, SSD})
            for (std::int32_t i = 1; i <= 11; ++i) s.stats.push_back(DataStepRun::dbl(j, i));
        s.listing = run.listing();
        seen.push_back(std::move(s));
    }
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].scratch.size(), 100001u);
    for (const std::size_t k : {1u, 2u}) {
        EXPECT_TRUE(seen[0].scratch == seen[k].scratch) << k;
        EXPECT_EQ(seen[0].stats, seen[k].stats) << k;
        EXPECT_EQ(seen[0].listing, seen[k].listing) << k;
    }
    // The notes of the logarithm and the division among the cases found
    // ahead.
    for (const char* note : {"* CASE9082 * NON-POSITIVE LOG ARGUMENT", "* CASE9971 * ATTEMPT TO DIVIDE BY ZERO."})
        EXPECT_NE(seen[0].listing.find(note), std::string::npos) << note;
}

}  // namespace
