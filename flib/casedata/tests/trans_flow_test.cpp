// The run-time's control of a block: IF blocks, case lists and the weight,
// the functions that write their arguments back (REPL, FILL, ZSCR, SORT,
// RANK), seeds, work values, the TEXT and SHOW lines, the 64-bit twin, and
// code words that do not fit their block.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "flib/instructions/reader/records.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/workspace.h"
#include "platform/kit/base/tests/case_names.h"
#include "trans_session.h"

namespace {

using namespace zolm;
using test::kM;
using test::TransSession;

// M is the missing code; 2 * M and -2 * M are the two other codes, which SHOW lists as GT MAX and
// LT MIN.
constexpr float M = kM;

// Wraps n levels of IF (A EQ 1) THEN around one assignment, so with A = 1 every condition holds
// and X becomes 5.
std::string nested_ifs(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "IF (A EQ 1) THEN\n";
    return s + "X = 5.";
}

TEST(IfBlocks, TwentyNestedRunAndTheTwentyFirstStops) {
    TransSession s;
    ASSERT_TRUE(s.load(nested_ifs(20)));
    std::vector<float> x{1, 0, 0, 0};
    EXPECT_EQ(s.run(x, 3.0f), 3.0f);
    EXPECT_EQ(x[3], 5.0f);
    EXPECT_EQ(s.listing, "");

    // USE = 9 in front shows that no statement of the refused block runs.
    ASSERT_TRUE(s.load("USE = 9. " + nested_ifs(21)));
    x = {1, 0, 0, 0};
    EXPECT_EQ(s.run(x, 3.0f), 3.0f);  // the caller's weight stays
    EXPECT_EQ(x[3], 0.0f);
    EXPECT_NE(s.listing.find("MORE THAN 20 NESTED   IF( ) THEN (IF( ) ... )."), std::string::npos) << s.listing;
    // Twenty-one levels raise the highest error level to kError.
    EXPECT_EQ(ctlerr().highest, kError);
}

TEST(IfBlocks, ConditionOtherThanOneSkipsTheBlockAndItsInnerBlocks) {
    TransSession s;
    ASSERT_TRUE(
        s.load("X = 0. IF (A GT 1) THEN IF (B) THEN X = 1.\n"
               "IF (A GT 1) THEN C = 7."));
    struct Row {
        float a, b, x, c;
    };
    // C and X start at -1. X = 0 runs first, so X is 1 only when both conditions are 1, and C
    // stays -1 when A is 0 or missing.
    for (const Row r : {Row{2, 1, 1, 7}, Row{2, 2, 0, 7}, Row{2, M, 0, 7}, Row{0, 1, 0, -1}, Row{M, 1, 0, -1}}) {
        std::vector<float> x{r.a, r.b, -1, -1};
        s.run(x);
        EXPECT_EQ(x[3], r.x) << r.a << " " << r.b;
        EXPECT_EQ(x[2], r.c) << r.a << " " << r.b;
    }
}

TEST(Weight, CaseListsAndUse) {
    TransSession s;
    ASSERT_TRUE(s.load("OMIT = 3, 7. DELETE = 12."));
    struct Row {
        std::int32_t kase;
        float w;
    };
    // Cases 3 and 7 get weight 0, case 12 gets -1, and any other case keeps the caller's 2.5.
    for (const Row r : {Row{3, 0}, Row{7, 0}, Row{12, -1}, Row{5, 2.5f}}) {
        std::vector<float> x{0, 0, 0, 0};
        EXPECT_EQ(s.run(x, 2.5f, r.kase), r.w) << r.kase;
    }
    // USE reads back as the weight: with A = 4 and case 10, X = 4 * 2 + 10 = 18.
    ASSERT_TRUE(s.load("USE = A. X = USE * 2. X = X + KASE."));
    std::vector<float> x{4, 0, 0, 0};
    EXPECT_EQ(s.run(x, 1.0f, 10), 4.0f);
    EXPECT_EQ(x[3], 18.0f);
    x = {M, 0, 0, 0};
    EXPECT_EQ(s.run(x), 0.0f);  // a missing weight comes back as 0
    // A negative weight set by USE comes back unchanged.
    x = {-100, 0, 0, 0};
    EXPECT_EQ(s.run(x), -100.0f);
    // A block without code leaves even a missing weight alone.
    ASSERT_TRUE(s.load(""));
    // A default entry leaves block 1 with no code words.
    tranbk().entry[0] = TRANBK::tran_entry();
    float w = M;
    TRANS(x, 1, 0, w, 1);
    EXPECT_EQ(w, M);
}

TEST(WriteBack, ReplFillsGapsInPlace) {
    TransSession s;
    ASSERT_TRUE(s.load("REPL(A, B, C, X)."));
    // Each gap takes the straight line between its neighbours: 20 and 30 between 10 and 40.
    std::vector<float> x{10, M, M, 40};
    s.run(x);
    EXPECT_EQ(x, (std::vector<float>{10, 20, 30, 40}));
}

TEST(WriteBack, FillStoresOnlyTheVariablesOfItsPairs) {
    TransSession s;
    // The positions may be expressions, functions and lists.
    ASSERT_TRUE(s.load("FILL(1, A, MEAN(1, 3), B, SQRT(9) + 0 * X, C)."));
    // Positions 1, 2 and 3 hold A = 10, a missing B and C = 30, so B gets 20; X only feeds a
    // position and keeps 99.
    std::vector<float> x{10, M, 30, 99};
    s.run(x);
    EXPECT_EQ(x, (std::vector<float>{10, 20, 30, 99}));
    ASSERT_TRUE(s.load("FILL(0, A, 2, X)."));
    x = {4, 0, 0, M};
    s.run(x);
    EXPECT_EQ(x, (std::vector<float>{4, 0, 0, M}));  // nothing to interpolate
}

TEST(WriteBack, ZscoresSortAndRank) {
    TransSession s;
    ASSERT_TRUE(s.load("ZSCR(A, B, C, X)."));
    // A mean of 4 and a spread of 2 over 2, 4 and 6 give -1, 0 and 1; the missing value stays
    // missing.
    std::vector<float> x{2, 4, M, 6};
    s.run(x);
    EXPECT_EQ(x, (std::vector<float>{-1, 0, M, 1}));
    x = {5, 5, M, 5};
    s.run(x);
    EXPECT_EQ(x, (std::vector<float>{M, M, M, M}));  // no spread

    ASSERT_TRUE(s.load("SORT(A, B, C, X)."));
    // SORT puts the values in ascending order, with the missing one last.
    x = {3, M, 1, 2};
    s.run(x);
    EXPECT_EQ(x, (std::vector<float>{1, 2, 3, M}));
    ASSERT_TRUE(s.load("RANK(A, B, C, X)."));
    // Tied values share the mean of their ranks: the two 10s hold ranks 1 and 2, so both get 1.5.
    x = {30, 10, 20, 10};
    s.run(x);
    EXPECT_EQ(x, (std::vector<float>{4, 1.5f, 3, 1.5f}));
    // ORD(2, ...) gives the second smallest of 30, 10 and 20, which is 20.
    ASSERT_TRUE(s.load("X = ORD(2, A, B, C)."));
    x = {30, 10, 20, 0};
    s.run(x);
    EXPECT_EQ(x, (std::vector<float>{30, 10, 20, 20}));
}

// With 42 or more arguments ZSCR still takes the values as they stand: no
// argument is replaced by an interpolated value.
TEST(WriteBack, ZscoresOfFortyTwoVariablesKeepTheirGaps) {
    TransSession s;
    std::vector<std::string> vars;
    // There are 44 variables but ZSCR covers only the first 43, so V44 lies outside the list and
    // must keep its value.
    for (int i = 1; i <= 44; ++i) vars.push_back("V" + std::to_string(i));
    ASSERT_TRUE(s.load("ZSCR(V1 TO V43).", vars));
    std::vector<float> x(44);
    for (int i = 0; i < 44; ++i) x[static_cast<std::size_t>(i)] = static_cast<float>(i % 2 == 0 ? i : -i);
    // The values alternate in sign, and two of them are made missing.
    x[5] = x[30] = M;
    std::vector<float> v;
    for (int i = 0; i < 43; ++i) {
        if (x[static_cast<std::size_t>(i)] != M) v.push_back(x[static_cast<std::size_t>(i)]);
    }
    double mean = 0, ss = 0;
    for (float f : v) mean += f;
    mean /= static_cast<double>(v.size());
    for (float f : v) ss += (f - mean) * (f - mean);
    // The expected spread divides by one less than the number of values present, leaving out the
    // missing ones.
    const double sd = std::sqrt(ss / static_cast<double>(v.size() - 1));
    const std::vector<float> before = x;
    s.run(x);
    for (std::size_t i = 0; i < 43; ++i) {
        if (before[i] == M) {
            EXPECT_EQ(x[i], M) << i;
        } else {
            EXPECT_NEAR(x[i], (before[i] - mean) / sd, 1e-5) << i;
        }
    }
    EXPECT_EQ(x[43], before[43]);
}

TEST(Seeds, AdvanceFromCaseToCaseInTheirConstant) {
    TransSession s;
    ASSERT_TRUE(s.load("X = RNDU(1)."));
    std::vector<float> x{0, 0, 0, 0};
    s.run(x);
    EXPECT_NEAR(x[3], 0.28047, 5e-6);
    s.run(x);
    EXPECT_NEAR(x[3], 0.60635, 5e-6);
    std::int32_t seed;
    // The seed is stored as an integer in the block's fifth constant; the two cases have moved it
    // on from 1.
    std::memcpy(&seed, tranbk().entry[0].cons[4].data(), 4);
    EXPECT_EQ(seed, 29241);
    // The normal deviate is the one RANDG gives for the seed.
    ASSERT_TRUE(s.load("X = RNDG(5)."));
    // The block and the direct RANDG call both start from the same shared seeds. own starts at 5,
    // like RNDG's argument, and must end equal to the seed the block stored.
    start_ranseed();
    s.run(x);
    start_ranseed();
    std::int32_t own = 5;
    float expect = 0;
    RANDG(1, std::span<float>(&expect, 1), 0.0f, 1.0f, own);
    EXPECT_EQ(x[3], expect);
    std::memcpy(&seed, tranbk().entry[0].cons[4].data(), 4);
    EXPECT_EQ(seed, own);
}

// A uniform deviate just below 1 must not round up to 1: ten classes
// numbered 1 to 10, never 11.
TEST(Seeds, UniformDeviateNeverReachesOne) {
    TransSession s;
    ASSERT_TRUE(s.load("X = INT(RNDU(4245) * 10) + 1."));
    // The two shared seed words are set directly; from them the block must give class 10.
    ranseed()[1] = 19911;
    ranseed()[2] = 27294;
    std::vector<float> x{0, 0, 0, 0};
    s.run(x);
    EXPECT_EQ(x[3], 10.0f);
}

TEST(WorkValues, LastFromCaseToCaseUntilCleared) {
    TransSession s;
    problm().add_count = 0;  // names are temporary
    // CNT starts missing, so CNT + 1 is missing and the IF sets CNT to 1; over three cases it then
    // counts 1, 2, 3.
    ASSERT_TRUE(s.load("CNT = CNT + 1. IF (CNT EQ XMIS) THEN CNT = 1. X = CNT."));
    std::vector<float> x{0, 0, 0, 0};
    s.run(x);
    EXPECT_EQ(x[3], 1.0f);
    s.run(x);
    s.run(x);
    EXPECT_EQ(x[3], 3.0f);
    // Clearing block 1's work values makes CNT missing again, so the count restarts at 1.
    trans_clear_work(1);
    s.run(x);
    EXPECT_EQ(x[3], 1.0f);
}

TEST(Listing, TextAndShowLines) {
    TransSession s;
    pcunits().line_size() = 80;
    // With this label setting, each line carries the first variable's four characters after the
    // case number.
    problm().label = {1, 0};
    ASSERT_TRUE(
        s.load("TEXT('HELLO, WORLD'). SHOW(A, B, C, X, 1.5, -2).\n"
               "TEXT('" +
               std::string(70, '=') + "')."));
    std::vector<float> x{0, M, 2 * M, -2 * M};
    std::memcpy(&x[0], "AB12", 4);  // a label's characters print as a tiny number
    s.run(x, 1.0f, 42);
    // At 80 columns the 70-character TEXT is cut to 64 characters.
    const std::string ruler(64, '=');
    // At 80 columns SHOW puts four values on a line; the constants 1.5 and -2 wrap onto a line
    // with no case number or label.
    EXPECT_EQ(s.listing,
              "    42 AB12    HELLO, WORLD\n"
              "    42 AB12          0.000000       MISSING        GT MAX        LT MIN\n"
              "                     1.500000     -2.000000\n"
              "    42 AB12    " +
                  ruler + "\n")
        << s.listing;
    // At 132 columns SHOW puts eight values on a line.
    s.listing.clear();
    pcunits().line_size() = 132;
    // Without the label, its column is left blank.
    problm().label = {0, 0};
    ASSERT_TRUE(s.load("SHOW(1, 2, 3, 4, 5, 6, 7, 8, 9)."));
    s.run(x, 1.0f, 3);
    EXPECT_EQ(s.listing,
              "     3               1.000000      2.000000      3.000000      4.000000      5.000000      6.000000"
              "      7.000000      8.000000\n"
              "                     9.000000\n");
}

TEST(Twin, SixtyFourBitCases) {
    TransSession s;
    ASSERT_TRUE(s.load("X = A / 3. B = SQRT(B) + MEAN(A, C). IF (C EQ XMIS) THEN USE = 2."));
    // MEAN skips the missing C, so B becomes SQRT(2) + 1, and C EQ XMIS sets the weight to 2.
    std::vector<double> x{1, 2, M, 0};
    float w = 1;
    TRANT(x, 1, 0, w, 1);
    EXPECT_DOUBLE_EQ(x[3], 1.0 / 3);
    EXPECT_DOUBLE_EQ(x[1], std::sqrt(2.0) + 1);
    EXPECT_EQ(w, 2.0f);
    // Constants kept as 64-bit reals.
    workspace_startup(false, kWorkspaceWords, {}, {});
    RETYPE(-21, 3);
    ASSERT_TRUE(s.load("X = A + 0.1. TEXT('" + std::string(70, '*') + "')."));
    ASSERT_TRUE(tranbk().entry[0].double_precision);
    pcunits().line_size() = 80;
    x = {1, 0, 0, 0};
    // With the constant kept as a 64-bit real, A + 0.1 gives 1.1 to double precision.
    TRANT(x, 5, 0, w, 1);
    EXPECT_DOUBLE_EQ(x[3], 1.1);
    // TRANT cuts the same 70 stars to 65 characters at 80 columns, one more than TRANS gives
    // below.
    EXPECT_EQ(s.listing, "     5" + std::string(9, ' ') + std::string(65, '*') + "\n");
    // The 32-bit run-time reads the same block.
    std::vector<float> xs{1, 0, 0, 0};
    s.listing.clear();
    TRANS(xs, 5, 0, w, 1);
    EXPECT_FLOAT_EQ(xs[3], 1.1f);
    EXPECT_EQ(s.listing, "     5" + std::string(9, ' ') + std::string(64, '*') + "\n");
}

// Code words that do not fit their block, written by hand.
struct Damaged {
    // what names the case, and code holds its words.
    const char* what;
    std::vector<std::int32_t> code;
};

class DamagedCode : public ::testing::TestWithParam<Damaged> {};

TEST_P(DamagedCode, StopsTheDataWithAMessage) {
    TransSession s;
    pcunits().errlev() = 5;  // the error skips the problem
    auto& e = tranbk().entry[0];
    e.code = GetParam().code;
    e.ncode = static_cast<std::int32_t>(e.code.size());
    e.ncons = 5;
    // There are five constants: the first four are the floats M, 2 * M, -2 * M and 0, and the
    // fifth is the integer seed 7.
    e.cons.assign(5, {});
    for (std::size_t k = 0; k < 4; ++k) {
        const float v = k == 3 ? 0 : (k == 0 ? M : (k == 1 ? 2 * M : -2 * M));
        std::memcpy(e.cons[k].data(), &v, 4);
    }
    const std::int32_t seed = 7;
    std::memcpy(e.cons[4].data(), &seed, 4);
    e.nnames = 7;
    e.work = e.ncode;
    std::vector<float> x{1, 2, 3, 4};
    float w = 1;
    TRANS(x, 1, 0, w, 1);
    // Each set of words is refused: the case comes back with weight -100, and the listing names
    // the block and says it will be skipped.
    EXPECT_EQ(w, -100.0f) << GetParam().what;
    EXPECT_NE(s.listing.find("THE COMPILED TRANSFORMATIONS OF BLOCK 1 DO NOT FIT THEIR BLOCK AT WORD"),
              std::string::npos)
        << s.listing;
    EXPECT_NE(s.listing.find("WILL BE SKIPPED"), std::string::npos) << s.listing;
    std::vector<double> xd{1, 2, 3, 4};
    w = 1;
    TRANT(xd, 1, 0, w, 1);
    // The 64-bit run-time refuses the same words with the same weight.
    EXPECT_EQ(w, -100.0f) << GetParam().what;
}

// Each entry's what tells how its words fail; both run-times must refuse every one.
INSTANTIATE_TEST_SUITE_P(
    Table, DamagedCode,
    ::testing::Values(
        Damaged{"variable beyond the case", {-16001, -5, 38}}, Damaged{"target beyond the case", {-16009, -1, 38}},
        Damaged{"constant beyond the table", {-16001, -10006, 38}},
        Damaged{"work value beyond the names", {-16001, -13008, 38}}, Damaged{"constant as a target", {-26005, -1, 38}},
        Damaged{"far below every range", {-2147483647 - 1}}, Damaged{"operator on an empty stack", {1}},
        Damaged{"function on an empty stack", {19}}, Damaged{"assignment with one value", {-1, 38}},
        Damaged{"IF with no condition", {34}}, Damaged{"THEN without IF", {-1, 35, 35}},
        Damaged{"case list running past the end", {301, 5, 1}}, Damaged{"case list of negative length", {302, -1}},
        Damaged{"case list without its count", {301}}, Damaged{"list longer than the stack", {-1, 1005, 54}},
        Damaged{"huge list count", {-1, 2147483647, 54}}, Damaged{"comma below the stack", {-1, 1003, 80}},
        Damaged{"random number of a variable", {-1, 30}}, Damaged{"random number of a reserved constant", {-10001, 31}},
        Damaged{"TEXT of a missing constant", {-10009, 1001, 78}}, Damaged{"TEXT at the start", {78}},
        Damaged{"code 0", {0}}, Damaged{"code 100", {-1, 100}}, Damaged{"code 250", {250}}),
    kit_test::case_names([](const Damaged& c) { return std::string(c.what); }));

TEST(DamagedCode, WordCountBeyondTheCodeAndTheDefaultDecision) {
    TransSession s;
    ASSERT_TRUE(s.load("X = A."));
    // Sets a word count of 99, beyond the code words stored.
    tranbk().entry[0].ncode = 99;
    std::vector<float> x{1, 2, 3, 4};
    float w = 1;
    // A batch run with ERRLEV 3 stops at an error.
    EXPECT_THROW(TRANS(x, 1, 0, w, 1), StopRun);
}

TEST(DamagedCode, FillPatternNotFollowed) {
    TransSession s;
    auto& e = tranbk().entry[0];
    ASSERT_TRUE(s.load("FILL(A * B, C)."));
    e.code = {-1, -2, -3, 3, 1002, 77};  // the last argument an expression
    e.ncode = 6;
    std::vector<float> x{1, 2, 3, 4};
    float w = 2;
    TRANS(x, 1, 0, w, 1);
    // Unlike the table above, the weight stays 2 and the highest error level is kFailure.
    EXPECT_EQ(w, 2.0f);
    EXPECT_NE(s.listing.find("WHILE COUNTING ARGUMENTS OF THE FILL FUNCTION."), std::string::npos) << s.listing;
    EXPECT_EQ(ctlerr().highest, kFailure);
}

}  // namespace
