// The run-time's arithmetic on compiled statements: the missing-value
// rules, logic, powers, the one-argument functions and the list functions
// reached through their codes.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/kit/base/tests/case_names.h"
#include "trans_session.h"

namespace {

using namespace zolm;
using test::kM;
using test::TransSession;

// M is the value the session stores as the first missing-value word. M2, twice as far out, is used
// in the tables as a value beyond the code, and the rows show it is read as missing too.
constexpr float M = kM, M2 = 2 * kM;

// One row of a table: the statements, the values of A, B and C, and the value X must hold after
// one run.
struct ValueCase {
    const char* statements;  // assigns X (variable 4)
    float a, b, c;           // A, B, C
    // When the run should give the missing result, this holds M itself, compared exactly.
    float expected;
};

// gtest calls this overload to print a failing parameter, so a failure shows the statements and
// the inputs rather than raw bytes.
void PrintTo(const ValueCase& v, std::ostream* os) {
    *os << v.statements << " A=" << v.a << " B=" << v.b << " C=" << v.c;
}

// Compiles the row's statements, then runs them once on case 1 with weight 1. A tolerance of 0
// asks for an exact match.
void check(const ValueCase& v, float tolerance) {
    TransSession s;
    ASSERT_TRUE(s.load(v.statements));
    // X starts at -99, so a statement that assigns nothing leaves -99 behind. The rows for A IF B
    // with a false or missing B expect exactly that.
    std::vector<float> x{v.a, v.b, v.c, -99.0f};
    // The weight must come back as 1. Any other value means the run deleted the case.
    EXPECT_EQ(s.run(x), 1.0f) << s.listing;
    // Results at or beyond M are compared exactly. The relative tolerance below, scaled by a value
    // that large, would accept almost anything.
    if (tolerance == 0 || std::fabs(v.expected) >= M) {
        EXPECT_EQ(x[3], v.expected) << v.statements;
    } else {
        // The tolerance is relative above 1 and absolute below it. For DAYS with 2e-6 and an
        // expected 3653, the bound is 2e-6 × 3653 = 0.007306.
        EXPECT_NEAR(x[3], v.expected, tolerance * std::max(1.0f, std::fabs(v.expected))) << v.statements;
    }
}

// The missing-value rules are codes, not approximations, so every row is compared exactly.
class MissingRules : public ::testing::TestWithParam<ValueCase> {};
TEST_P(MissingRules, Table) { check(GetParam(), 0); }

INSTANTIATE_TEST_SUITE_P(Codes, MissingRules,
                         ::testing::Values(
                             // Arithmetic: any operand at or beyond M gives M.
                             ValueCase{"X = A + B.", 1, M, 0, M}, ValueCase{"X = A * B.", M2, 3, 0, M},
                             ValueCase{"X = A - B.", 1, -M2, 0, M}, ValueCase{"X = A / B.", M, 0, 0, M},
                             // Order comparisons: any of the codes on either side gives M ...
                             ValueCase{"X = A GT B.", M2, 5, 0, M}, ValueCase{"X = A LT B.", 5, -M2, 0, M},
                             ValueCase{"X = A LE B.", 3, M, 0, M}, ValueCase{"X = 5 LT TOOBIG.", 0, 0, 0, M},
                             ValueCase{"X = TOOSMALL LT 5.", 0, 0, 0, M},
                             // ... except the too-big code on the left written as TOOBIG.
                             ValueCase{"X = TOOBIG GT 5.", 0, 0, 0, 1}, ValueCase{"X = A GE B.", 3, 3, 0, 1},
                             // EQ and NE: two codes give M; a reserved constant tests for its code.
                             ValueCase{"X = A EQ XMIS.", M, 0, 0, 1}, ValueCase{"X = A EQ XMIS.", 3, 0, 0, 0},
                             ValueCase{"X = A EQ TOOBIG.", M2, 0, 0, 1}, ValueCase{"X = A EQ B.", M, M, 0, M},
                             ValueCase{"X = A EQ B.", M, M2, 0, M}, ValueCase{"X = A EQ B.", M, 3, 0, 0},
                             ValueCase{"X = A NE B.", M, 3, 0, 1}, ValueCase{"X = A NE B.", 2, 2, 0, 0},
                             // One-argument functions and unary minus make every code M.
                             ValueCase{"X = SQRT(A).", M2, 0, 0, M}, ValueCase{"X = -A.", -M2, 0, 0, M},
                             ValueCase{"X = ABS(A).", -M2, 0, 0, M},
                             // Functions of lists leave their own rules to the function.
                             ValueCase{"X = N(A, B, C).", M, 2, M2, 1}, ValueCase{"X = NMIS(A, B, C).", M, 2, M2, 2}),
                         kit_test::case_names([](const ValueCase& c) { return std::string(c.statements); }));

// Three-valued logic as the rows show it. A false operand decides AND and a true one decides OR,
// even when the other side is missing. Every other mix with a missing operand gives M.
class Logic : public ::testing::TestWithParam<ValueCase> {};
TEST_P(Logic, Table) { check(GetParam(), 0); }

INSTANTIATE_TEST_SUITE_P(ThreeValued, Logic,
                         ::testing::Values(ValueCase{"X = A AND B.", 1, 1, 0, 1}, ValueCase{"X = A AND B.", 1, 0, 0, 0},
                                           ValueCase{"X = A AND B.", 1, M, 0, M}, ValueCase{"X = A AND B.", 0, M, 0, 0},
                                           ValueCase{"X = A AND B.", M, M2, 0, M}, ValueCase{"X = A OR B.", 1, M, 0, 1},
                                           ValueCase{"X = A OR B.", 0, M, 0, M}, ValueCase{"X = A OR B.", 0, 0, 0, 0},
                                           ValueCase{"X = A OR B.", M, 1, 0, 1}, ValueCase{"X = NOT A.", 0, 0, 0, 1},
                                           ValueCase{"X = NOT A.", 1, 0, 0, 0}, ValueCase{"X = NOT A.", -M2, 0, 0, M},
                                           ValueCase{"X = (A GT 1) AND (B LT C).", 2, 1, 3, 1},
                                           ValueCase{"X = (A GT 1) OR (B LT C).", M, 5, 3, M}),
                         kit_test::case_names([](const ValueCase& c) { return std::string(c.statements); }));

// A value other than 0, 1 or missing given to AND ends the block for that case. Statements before
// it keep their effect, and the ones after it do not run.
TEST(Logic, NonLogicalValueDeletesTheCase) {
    TransSession s;
    ASSERT_TRUE(s.load("C = 5. X = A AND B. C = 6."));
    std::vector<float> x{2, 1, 0, -99};
    // Deleted, as a DELETE list deletes: weight -1, not 0.
    EXPECT_EQ(s.run(x, 1.0f, 12345), -1.0f);
    // C holds 5 from the first statement. The last statement, C = 6, never ran.
    EXPECT_EQ(x[2], 5.0f);  // assigned before the error
    EXPECT_EQ(x[3], -99.0f);
    EXPECT_EQ(s.listing,
              " *** TRANSFORMATION ERROR - ON CASE 12345.  CASE DELETED.\n"
              " ATTEMPT TO 'AND', 'OR', OR 'NOT' NON-LOGICAL RESULTS.\n");
    // Printed whatever the print level, the case number in five columns.
    s.listing.clear();
    // After the print level is lowered, the error text still appears. The six-digit case number
    // 123456 does not fit five columns, so it prints as asterisks.
    pcunits().print_level() = 1;
    x = {1, 0, 0, 0};
    // With A = 1 the case is deleted, which shows that NOT is applied to A + 1, a value of 2,
    // rather than to A alone.
    ASSERT_TRUE(s.load("X = NOT A + 1."));
    // The starting weight of 3 is still replaced by -1.
    EXPECT_EQ(s.run(x, 3.0f, 123456), -1.0f);
    EXPECT_NE(s.listing.find("ON CASE *****."), std::string::npos) << s.listing;
}

// Every logic operator deletes the case, in both run-times, whatever the
// weight the case came with.
TEST(Logic, EveryOperatorDeletesInBothRunTimes) {
    // Both operand orders are run with B = 0. So a false left operand in "B AND A" and "B OR A"
    // still has its non-logical right operand checked.
    for (const char* statements : {"X = A AND B.", "X = B AND A.", "X = A OR B.", "X = B OR A.", "X = NOT A."}) {
        TransSession s;
        ASSERT_TRUE(s.load(statements));
        std::vector<float> x{0.5f, 0, 0, -99};
        EXPECT_EQ(s.run(x, 2.0f), -1.0f) << statements;
        EXPECT_EQ(x[3], -99.0f) << statements;
        // The double run-time gets -3, which is also neither 0 nor 1.
        std::vector<double> xd{-3, 0, 0, -99};
        float w = 0.0f;
        // TRANT, the double-precision run-time, is called directly for case 1. It starts from a
        // weight of 0, and that weight too ends as -1.
        TRANT(xd, 1, 0, w, 1);
        EXPECT_EQ(w, -1.0f) << statements;
        EXPECT_EQ(xd[3], -99.0) << statements;
    }
}

struct PowerCase {
    float a, b, expected;
    // True when the listing must contain an "ATTEMPT TO RAISE" note for this row.
    bool noted;
};

class Power : public ::testing::TestWithParam<PowerCase> {};

// "A to B" for the name of a case of A ** B: a minus sign as "minus", a
// point as "p".
std::string power_label(const PowerCase& p) {
    // Turns a number's printed form into something fit for a test name. For example, -0.5 prints
    // as "-0.5" and becomes "minus0p5", so one row is named "minus0p5 to 63".
    auto number = [](float v) {
        std::ostringstream os;
        os << v;
        std::string s;
        for (const char ch : os.str())
            s += ch == '-' ? std::string("minus") : ch == '.' ? std::string("p") : std::string(1, ch);
        return s;
    };
    return number(p.a) + " to " + number(p.b);
}

TEST_P(Power, Rules) {
    const PowerCase& p = GetParam();
    TransSession s;
    ASSERT_TRUE(s.load("X = A ** B."));
    std::vector<float> x{p.a, p.b, 0, 0};
    s.run(x, 1.0f, 7);
    // A missing result is compared exactly. Any other result is compared with a relative bound of
    // 1e-6.
    if (p.expected == M) {
        EXPECT_EQ(x[3], M);
    } else {
        EXPECT_NEAR(x[3], p.expected, 1e-6f * std::max(1.0f, std::fabs(p.expected)));
    }
    // The note must appear exactly when the row says so. Overflow is noted while underflow is not:
    // 10 ** 40 is noted and gives M, but 10 ** -40 gives 0 silently.
    EXPECT_EQ(s.listing.find("ATTEMPT TO RAISE") != std::string::npos, p.noted) << s.listing;
}

// The table covers several cases. A negative base with a whole exponent is computed (-2 ** 3 =
// -8). A negative base with a fractional exponent (1/3) is noted and gives M. So are 0 ** 0 and 0
// ** -1.
INSTANTIATE_TEST_SUITE_P(
    Table, Power,
    ::testing::Values(PowerCase{0, 2, 0, false}, PowerCase{0, 0, M, true}, PowerCase{0, -1, M, true},
                      PowerCase{-2, 3, -8, false}, PowerCase{-2, -2, 0.25f, false}, PowerCase{-2, 2, 4, false},
                      PowerCase{-8, 1.0f / 3, M, true}, PowerCase{10, 40, M, true}, PowerCase{10, -40, 0, false},
                      PowerCase{5, 0, 1, false}, PowerCase{2, 0.5f, std::numbers::sqrt2_v<float>, false},
                      PowerCase{1.5f, 2.5f, 2.7556759606f, false}, PowerCase{2, 100, 1.2676506e30f, false},
                      PowerCase{2, 110, M, true}, PowerCase{10, 32, 1e32f, false}, PowerCase{-0.1f, -31, -1e31f, false},
                      PowerCase{2, 2e9f, M, true}, PowerCase{3e15f, 2, 9e30f, false},
                      PowerCase{-2e-15f, -2, 2.5e29f, false}, PowerCase{-0.5f, 63, -1.0842022e-19f, false}),
    kit_test::case_names([](const PowerCase& c) { return power_label(c); }));

TEST(Power, NoteLayout) {
    TransSession s;
    ASSERT_TRUE(s.load("X = A ** B."));
    std::vector<float> x{0, -1, 0, 0};
    s.run(x, 1.0f, 7);
    // The note gives the case number in four columns after CASE, then the base and the exponent,
    // each in a fixed width.
    EXPECT_EQ(s.listing, " * CASE   7 * ATTEMPT TO RAISE   0.0000     TO THE   -1.0000     POWER.\n");
}

class Functions : public ::testing::TestWithParam<ValueCase> {};
// All function rows share a relative tolerance of 2e-6, except the ones expecting M, which check()
// compares exactly.
TEST_P(Functions, Values) { check(GetParam(), 2e-6f); }

// Values from the mathematical constants, the calendar (1 January 1970 is
// 3653 days after 1 January 1960) and hand computation.
INSTANTIATE_TEST_SUITE_P(
    Reference, Functions,
    ::testing::Values(
        ValueCase{"X = LN(A).", 10, 0, 0, 2.302585093f}, ValueCase{"X = LOG(A).", 2, 0, 0, 0.30102999566f},
        ValueCase{"X = SQRT(A).", 2, 0, 0, 1.41421356237f}, ValueCase{"X = EXP(A).", 1, 0, 0, 2.718281828f},
        ValueCase{"X = EXP(A).", -100, 0, 0, 0}, ValueCase{"X = ABS(A).", -3.5f, 0, 0, 3.5f},
        ValueCase{"X = INT(A).", -3.7f, 0, 0, -3}, ValueCase{"X = INT(A).", 2.5e9f, 0, 0, M},
        ValueCase{"X = SIGN(A).", -0.25f, 0, 0, -1}, ValueCase{"X = SIGN(A).", 0, 0, 0, 0},
        ValueCase{"X = SIN(A).", 1, 0, 0, 0.8414709848f}, ValueCase{"X = COS(A).", 1, 0, 0, 0.5403023059f},
        ValueCase{"X = TAN(A).", 1, 0, 0, 1.5574077247f}, ValueCase{"X = ASIN(A).", 0.5f, 0, 0, 0.5235987756f},
        ValueCase{"X = ASIN(A).", -1, 0, 0, -1.5707963268f}, ValueCase{"X = ASIN(A).", 1.5f, 0, 0, M},
        ValueCase{"X = ACOS(A).", -1, 0, 0, 3.1415926536f}, ValueCase{"X = ACOS(A).", 0, 0, 0, 1.5707963268f},
        ValueCase{"X = ACOS(A).", 0.5f, 0, 0, 1.0471975512f}, ValueCase{"X = ATAN(A).", 1, 0, 0, 0.7853981634f},
        ValueCase{"X = A MOD B.", 7, -2, 0, 1}, ValueCase{"X = A MOD B.", -7, 2, 0, -1},
        ValueCase{"X = A MOD B.", 7, 0, 0, M}, ValueCase{"X = A / B.", 7, 0, 0, M}, ValueCase{"X = LN(A).", 0, 0, 0, M},
        ValueCase{"X = SQRT(A).", -1, 0, 0, M}, ValueCase{"X = A * B.", 1e30f, 1e30f, 0, M},
        // One function of each family, reached through its code.
        ValueCase{"X = DAYS(A, B, C).", 1, 1, 70, 3653}, ValueCase{"X = YY(A).", 3653, 0, 0, 70},
        ValueCase{"X = MAX(A, B, C).", 4, 9, 2, 9}, ValueCase{"X = SUMC(A, B, C).", 4, M, 2, M},
        ValueCase{"X = SUM(A, B, C).", 4, M, 2, 6}, ValueCase{"X = SD(A, B, C).", 2, 4, 6, 2},
        ValueCase{"X = MED(A, B, C).", 7, 1, 3, 3}, ValueCase{"X = R(1, A, 2, B, 3, C).", 2, 4, 6, 1},
        ValueCase{"X = TRND(A, B, C).", 1, 3, 5, 2}, ValueCase{"X = TRAP(0, A, 2, B).", 2, 2, 0, 4},
        ValueCase{"X = INDX(A, B, C).", 5, 7, 5, 2}, ValueCase{"X = GCDF(A).", 1.959963985f, 0, 0, 0.975f},
        ValueCase{"X = A IF B.", 8, 1, 0, 8}, ValueCase{"X = A IF B.", 8, 0, 0, -99},
        ValueCase{"X = A IF B.", 8, M, 0, -99}),
    kit_test::case_names([](const ValueCase& c) { return std::string(c.statements); }));

// Three statements each meet a bad argument: SQRT of -4, EXP of 100 and division by C = 0. Each
// later statement overwrites X.
TEST(Functions, BadArgumentNotesFollowThePrintLevel) {
    TransSession s;
    ASSERT_TRUE(s.load("X = SQRT(A). X = EXP(B). X = A / C."));
    std::vector<float> x{-4, 100, 0, 0};
    // At the session's starting print level, the SQRT and division notes appear but the EXP note
    // does not.
    s.run(x, 1.0f, 12);
    EXPECT_EQ(s.listing,
              " * CASE  12 * NEGATIVE SQRT ARGUMENT:  -4.0000\n"
              " * CASE  12 * ATTEMPT TO DIVIDE BY ZERO.\n");
    s.listing.clear();
    pcunits().print_level() = 4;
    // At print level 4 the EXP note appears too. The five-digit case number 12345 overflows the
    // four-column field and prints as asterisks.
    s.run(x, 1.0f, 12345);
    EXPECT_EQ(s.listing,
              " * CASE**** * NEGATIVE SQRT ARGUMENT:  -4.0000\n"
              " * CASE**** * TOO LARGE EXP ARGUMENT:   100.00\n"
              " * CASE**** * ATTEMPT TO DIVIDE BY ZERO.\n");
    s.listing.clear();
    pcunits().print_level() = 2;
    // At print level 2 no note is printed at all.
    s.run(x, 1.0f, 12);
    EXPECT_EQ(s.listing, "");
    // The last division by zero still leaves M in X, even though no note was printed.
    EXPECT_EQ(x[3], M);
}

}  // namespace
