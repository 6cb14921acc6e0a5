/*
 * Checks what the TRANSFORM compiler builds from statement text: the exact code words, the
 * constant slots, the names table and the notes written to the listing. Each test makes its own
 * TransformSession, which feeds "/TRANSFORM <statements> /END", loads it and runs RDTRAN with the
 * case variables A, B, C and X, then copies the code of tranbk().entry[0]. Some tests call
 * workspace_startup and RETYPE(-21, 3) before compiling, which switches the block to double
 * precision and changes how many table entries fit. The sums and sorts helpers build long
 * statement lists that push the constant and name tables to their caps.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "flib/instructions/reader/trwords.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/workspace.h"
#include "platform/kit/base/tests/case_names.h"
#include "tr_support.h"

using namespace zolm;
using test::Compiled;
using test::TransformSession;

namespace {

using Code = std::vector<std::int32_t>;

// One parameterised case: the statement text and every code word RDTRAN must produce for it,
// compared as a whole vector.
struct CodeCase {
    const char* statements;
    Code code;
};

// Lets gtest print a failing case as its statement text rather than as raw bytes.
void PrintTo(const CodeCase& c, std::ostream* os) { *os << c.statements; }

class CodeWords : public ::testing::TestWithParam<CodeCase> {};

// With X, A, B and C the case variables 4, 1, 2 and 3, constants from 5.
TEST_P(CodeWords, Sequence) {
    // A fresh session per case, so no block or name left by an earlier case can shift the
    // numbering.
    TransformSession s;
    const Compiled c = s.compile(GetParam().statements);
    // Stops before the code comparison when compiling failed, and prints the listing so the error
    // can be read.
    ASSERT_EQ(c.error, 0) << GetParam().statements << "\n" << s.listing;
    EXPECT_EQ(c.code, GetParam().code) << GetParam().statements;
    // The block's own word count must match the words copied out, so a stale tail left in the
    // block would be caught.
    EXPECT_EQ(tranbk().entry[0].ncode, static_cast<std::int32_t>(GetParam().code.size()));
}

// Test names come from the statement text through case_names, so each case shows up under its own
// statement.
INSTANTIATE_TEST_SUITE_P(
    Examples, CodeWords,
    ::testing::Values(CodeCase{"X = A + B * C.", {-16004, -1, -2, -3, 3, 1, 38}},
                      CodeCase{"X = (A + B) * C.", {-16004, -1, -2, 1, -3, 3, 38}},
                      CodeCase{"IF (A EQ 1) THEN B = 2.", {-1, -10005, 11, 34, -16002, -10006, 38, 35}},
                      CodeCase{"X = A IF B.", {-16004, -1, -2, 15, 38}},
                      CodeCase{"X = MEAN(A, B, C).", {-16004, -1, -2, -3, 1003, 54, 38}},
                      CodeCase{"X = SQRT(A).", {-16004, -1, 19, 38}}, CodeCase{"OMIT = 3, 7.", {301, 2, 3, 7}},
                      CodeCase{"DELETE = 12.", {302, 1, 12}},
                      // Case lists expand ranges and repetitions; a statement
                      // may follow one that the scanner's period closed.
                      CodeCase{"DELETE = 2 TO 6 BY 2.", {302, 3, 2, 4, 6}},
                      CodeCase{"OMIT IS 3*4, 10 TO 8 BY -1. X = 1.", {301, 6, 4, 4, 4, 10, 9, 8, -16004, -10005, 38}},
                      // Equal priorities apply left to right, ** included: (2**3)**2.
                      CodeCase{"X = 2 ** 3 ** 2.", {-16004, -10005, -10006, 5, -10007, 5, 38}},
                      CodeCase{"X = A - B - C.", {-16004, -1, -2, 2, -3, 2, 38}},
                      CodeCase{"X = A*(-B).", {-16004, -1, -2, 33, 3, 38}},
                      CodeCase{"IF (A GT -1) THEN B = 1.", {-1, -10005, 33, 9, 34, -16002, -10006, 38, 35}},
                      CodeCase{"IF (A<=B) THEN X = 1.", {-1, -2, 8, 34, -16004, -10005, 38, 35}},
                      CodeCase{"IF (A<>B) THEN X = 1.", {-1, -2, 12, 34, -16004, -10005, 38, 35}},
                      CodeCase{"IF (A = B AND C == 1) THEN X = 1.",
                               {-1, -2, 11, -3, -10005, 11, 13, 34, -16004, -10006, 38, 35}},
                      CodeCase{"X = MEAN(A, B).", {-16004, -1, -2, 1002, 54, 38}},
                      CodeCase{"X = MEAN(A TO C).", {-16004, -1, -2, -3, 1003, 54, 38}},
                      CodeCase{"X = DAYS(A).", {-16004, -1, 1001, 47, 38}},
                      CodeCase{"X = DAYS(A, B, C).", {-16004, -1, -2, -3, 1003, 47, 38}},
                      CodeCase{"SORT(A, B).", {-1, -2, 1002, 97}}, CodeCase{"X = KASE.", {-16004, -10004, 38}},
                      CodeCase{"USE = A GT 1.", {-29002, -1, -10005, 9, 38}},
                      CodeCase{"X IS A; B = 1.", {-16004, -1, 38, -16002, -10005, 38}},
                      CodeCase{"X = X(2).", {-16004, -2, 38}}, CodeCase{"X = NONB(A).", {-16004, -1, 32, 38}},
                      CodeCase{"X = SQRT(A) + MEAN(B, C) * 2.", {-16004, -1, 19, -2, -3, 1002, 54, -10005, 3, 1, 38}},
                      CodeCase{"IF (A EQ 1) THEN IF (B EQ 2) THEN C = 3.",
                               {-1, -10005, 11, 34, -2, -10006, 11, 34, -16003, -10007, 38, 35, 35}}),
    kit_test::case_names([](const CodeCase& c) { return std::string(c.statements); }));

// A double-precision block must keep written constants as 8-byte doubles. It must not round them
// through float.
TEST(TransformCompiler, ConstantsAreKeptInDoublePrecision) {
    TransformSession s;
    // Resetting the workspace and then calling RETYPE(-21, 3) is what makes the next compile set
    // double_precision, as the first assertion checks.
    workspace_startup(false, kWorkspaceWords, {}, {});
    RETYPE(-21, 3);
    const Compiled c = s.compile("X = A + 0.1 + 1.5E3 + .25.");
    ASSERT_EQ(c.error, 0) << s.listing;
    const auto& e = tranbk().entry[0];
    ASSERT_TRUE(e.double_precision);
    // 4 reserved constants plus the 3 written ones (0.1, 1.5E3, .25) give 7.
    ASSERT_EQ(e.ncons, 7);
    // Takes a 1-based constant number and copies the 8 bytes of slot k-1 into a double, so
    // constant 5 is cons[4].
    auto value = [&](std::size_t k) {
        double d;
        std::memcpy(&d, e.cons[k - 1].data(), 8);
        return d;
    };
    // Written constants take numbers 5, 6 and 7 in the order they appear. Exact equality with 0.1
    // holds only if the value was never narrowed to float.
    EXPECT_EQ(value(5), 0.1);
    EXPECT_EQ(value(6), 1500.0);
    EXPECT_EQ(value(7), 0.25);
    // Reserved constant 1 is the float the session constructor stores in pcmiss().word[0], widened
    // to double. Constant 3 is minus twice that value.
    EXPECT_EQ(value(1), static_cast<double>(3.2452e32f));
    EXPECT_EQ(value(3), -2 * static_cast<double>(3.2452e32f));
}

// A number is rounded to the run's precision: one beyond its range is a
// word that cannot be read (error 6), never an infinity; one too small for
// it becomes 0 (or the nearest value held).
TEST(TransformCompiler, NumbersBeyondTheRangeOfTheRunsValues) {
    // One number to try: its text, whether the run is in double precision, the error expected, and
    // the value expected when there is no error.
    struct Case {
        const char* number;
        bool double_precision;
        std::int32_t error;
        double value;
    };
    // In single precision, 3.5E38 lies past the float range and fails with 6, while 3.4E38 is
    // kept. 1E-40 is kept as the nearest float, and 1E-99 becomes 0. In double precision, 1E99 and
    // 1.5E308 are kept, 1E999 fails, and 1E-999 becomes 0.
    const Case cases[] = {
        {"1E99", false, 6, 0},         {"3.5E38", false, 6, 0},     {"3.4E38", false, 0, 3.4e38f},
        {"1E-99", false, 0, 0},        {"1E-40", false, 0, 1e-40f}, {"1E99", true, 0, 1e99},
        {"1.5E308", true, 0, 1.5e308}, {"1E999", true, 6, 0},       {"1E-999", true, 0, 0},
    };
    for (const Case& k : cases) {
        // Each number is tried as an operand of an assignment and as the right side of a
        // condition, so both paths must round it the same way.
        for (const std::string form : {"X = A + %.", "IF (A GT %) THEN X = 1."}) {
            TransformSession s;
            // The precision has to be set before compile, since the block's slot width is fixed
            // when it is built.
            if (k.double_precision) {
                workspace_startup(false, kWorkspaceWords, {}, {});
                RETYPE(-21, 3);
            }
            // Copies form, then puts the number where % stands, for example "X = A + 1E99.".
            const std::string text = std::string(form).replace(form.find('%'), 1, k.number);
            const Compiled c = s.compile(text);
            ASSERT_EQ(c.error, k.error) << text << (k.double_precision ? " double" : " single");
            if (k.error != 0) {
                // The error stands at the number's last character.
                EXPECT_EQ(c.errpos - c.stmt, static_cast<std::int32_t>(text.find(k.number) + std::strlen(k.number) - 1))
                    << text;
                continue;
            }
            // The single written constant follows the 4 reserved ones, so it sits in cons[4].
            const auto& e = tranbk().entry[0];
            double v;
            if (k.double_precision) {
                // A double slot is read as 8 bytes. A single slot is read as a 4-byte float and
                // widened, so both branches compare as double.
                std::memcpy(&v, e.cons[4].data(), 8);
            } else {
                float f;
                std::memcpy(&f, e.cons[4].data(), 4);
                v = f;
            }
            EXPECT_EQ(v, k.value) << text;
        }
    }
}

// Seeds and quoted text are stored as raw 4-byte slots, not as numbers. The seed goes into
// constant 5, CHAR(AB) into constant 6, and TEXT('HELLO') into constants 7 and 8.
TEST(TransformCompiler, SingleConstantsAndRawSlots) {
    TransformSession s;
    const Compiled c = s.compile("X = RNDU(0) + CHAR(AB). TEXT('HELLO').");
    ASSERT_EQ(c.error, 0) << s.listing;
    const auto& e = tranbk().entry[0];
    ASSERT_FALSE(e.double_precision);
    EXPECT_EQ(c.code, (Code{-16004, -10005, 30, -10006, 1, 38, -10007, 1002, 78}));
    std::int32_t seed;
    std::memcpy(&seed, e.cons[4].data(), 4);
    EXPECT_EQ(seed, 1);  // 0 is brought to 1
    // CHAR pads its slot with blanks, so AB is stored as "AB  ".
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(e.cons[5].data()), 4), "AB  ");
    // Text longer than 4 bytes runs on into the next slot. The last slot of TEXT is padded with
    // zero bytes, not blanks.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(e.cons[6].data()), 4), "HELL");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(e.cons[7].data()), 4), std::string("O\0\0\0", 4));
    // A seed of 0 lies outside 1 to 30000, so it is raised to 1 and the listing reports the value
    // used.
    EXPECT_TRUE(
        s.has(" THE SEED VALUE USED FOR A RANDOM NUMBER GENERATOR MUST BE\n"
              " BETWEEN 1 AND 30000.  THE SEED VALUE WAS CHANGED TO  =          1\n"))
        << s.listing;
}

// A fractional seed is cut to its whole part (2.7 gives 2). That result is in range, so no seed
// warning is written.
TEST(TransformCompiler, SeedWithFractionIsCutWithoutWarning) {
    TransformSession s;
    const Compiled c = s.compile("X = RNDG(2.7).");
    ASSERT_EQ(c.error, 0);
    std::int32_t seed;
    std::memcpy(&seed, tranbk().entry[0].cons[4].data(), 4);
    EXPECT_EQ(seed, 2);
    EXPECT_FALSE(s.has("SEED VALUE"));
}

// Y and Z are not case variables, so they become variables 5 and 6. They are appended to names
// after the four given names, which makes added 2 and the names table 6 long.
TEST(TransformCompiler, NewVariablesAreNumberedAfterTheCaseVariables) {
    TransformSession s;
    const Compiled c = s.compile("Y = A + 1. Z = Y * 2. A = Z.");
    ASSERT_EQ(c.error, 0) << s.listing;
    EXPECT_EQ(c.added, 2);
    EXPECT_EQ(c.code, (Code{-16005, -1, -10005, 1, 38, -16006, -5, -10006, 3, 38, -16001, -6, 38}));
    ASSERT_EQ(c.names.size(), 6u);
    EXPECT_EQ(name_view(c.names[4]), "Y");
    EXPECT_EQ(name_view(c.names[5]), "Z");
    // The listing names the new variables on one line under the paragraph heading.
    EXPECT_TRUE(s.has("    NEW VARIABLES DEFINED IN TRAN     PARAGRAPH\n        Y        Z\n")) << s.listing;
}

// Setting add_count to 0 marks ADD as given. Y then stays a temporary name: it is not added to
// names, added stays 0, and the listing reports it as temporary.
TEST(TransformCompiler, WithAddGivenNamesAreTemporary) {
    TransformSession s;
    problm().add_count = 0;
    const Compiled c = s.compile("Y = A + 1. X = Y.");
    ASSERT_EQ(c.error, 0) << s.listing;
    EXPECT_EQ(c.added, 0);
    EXPECT_EQ(c.code, (Code{-29008, -1, -10005, 1, 38, -16004, -13008, 38}));
    EXPECT_EQ(c.names.size(), 4u);
    EXPECT_TRUE(s.has("     TEMPORARY NAMES USED IN TRAN     PARAGRAPH\n        Y\n")) << s.listing;
}

TEST(TransformCompiler, NewNamesUsedBeforeDefinitionAreNoted) {
    // The expected text is the note heading plus the names line that follows it, matched as one
    // block.
    const std::string note =
        " *** N O T E *** THESE NEW VARIABLES ARE USED BEFORE THEY ARE DEFINED (OR ARE NEVER DEFINED) --\n";
    const std::string more = " *** N O T E *** ONLY THE FIRST EIGHT SUCH VARIABLES WERE PRINTED.  THERE MAY BE MORE.\n";
    struct Case {
        const char* statements;
        std::string listed;  // the note and what follows it
    };
    // One name used before its definition is listed by itself. Nine such names list only P1 to P8,
    // followed by the note that there may be more.
    const Case cases[] = {
        {"X = Y + 1. Y = 2.", note + "        Y\n"},
        // Nine names used before their definition: eight are listed.
        {"X = P1 + P2 + P3 + P4 + P5 + P6 + P7 + P8 + P9. P1 = 1.",
         note + "        P1       P2       P3       P4       P5       P6       P7       P8\n" + more},
    };
    for (const Case& c : cases) {
        TransformSession s;
        const Compiled r = s.compile(c.statements);
        ASSERT_EQ(r.error, 0) << s.listing;
        EXPECT_TRUE(s.has(c.listed)) << c.statements << "\n" << s.listing;
        EXPECT_FALSE(s.has("GETSEM")) << s.listing;
        // These notes are only notes: the highest error level of the run must stay 0.
        EXPECT_EQ(ctlerr().highest, 0) << "a note leaves the problem going on";
    }
}

// A name keeps its first 8 characters. Each name written longer is noted
// once, so that two names the cut makes one are seen: both results go to
// the one new variable LONGNAME.
TEST(TransformCompiler, CutNamesAreNoted) {
    // LONGNAME1 and LONGNAME2 both cut to LONGNAME, and ABCDEFGHIJ cuts to ABCDEFGH, so just two
    // new variables result.
    TransformSession s;
    const Compiled c = s.compile("LONGNAME1 = A. LONGNAME2 = B. C = LONGNAME1 + ABCDEFGHIJ.");
    ASSERT_EQ(c.error, 0) << s.listing;
    EXPECT_EQ(c.added, 2);
    ASSERT_EQ(c.names.size(), 6u);
    EXPECT_EQ(name_view(c.names[4]), "LONGNAME");
    for (const char* n : {"LONGNAME1", "LONGNAME2", "ABCDEFGHIJ"}) {
        const std::string note = std::string("THE NAME ") + n + " IS LONGER THAN 8 CHARACTERS.  " +
                                 std::string(n).substr(0, 8) + " IS USED.";
        // Finding the note again from at + 1 must fail. LONGNAME1 appears twice in the text, yet
        // it is noted once.
        const auto at = s.listing.find(note);
        ASSERT_NE(at, std::string::npos) << n << "\n" << s.listing;
        EXPECT_EQ(s.listing.find(note, at + 1), std::string::npos) << "noted once: " << n;
    }
    EXPECT_EQ(ctlerr().highest, 0) << "a note leaves the problem going on";
}

TEST(TransformCompiler, ReservedWordAsVariableNameIsRefused) {
    TransformSession s;
    // KASE1 is passed as a case variable name, so the refusal comes from a name in the given list,
    // not from one written in the statements.
    const Compiled c = s.compile("X = KASE1 + 1.", {"KASE1", "B", "C", "X"});
    EXPECT_TRUE(
        s.has(" ***  ERROR  *** A WORD MUST NOT BEGIN WITH KASE.\n"
              "                 IT IS RESERVED FOR SPECIAL PURPOSES AND CANNOT BE USED\n"
              "                 AS A VARIABLE NAME OR IN THE TRANSFORMATION PARAGRAPH.\n"))
        << s.listing;
    // The refusal is an error, so the error level reaches 3 or more.
    EXPECT_GE(ctlerr().highest, 3);
}

TEST(TransformCompiler, ParagraphOnlyByNameKeepsThePreviousBlock) {
    TransformSession s;
    // Print level 3 is set before either compile, so the listing lines checked below are written
    // at that level.
    pcunits().print_level() = 3;
    ASSERT_EQ(s.compile("X = A.").error, 0);
    const Code before = tranbk().entry[0].code;
    s.listing.clear();
    // An empty statement list means the paragraph is named with no statements. The code from the
    // previous compile must survive unchanged.
    const Compiled c = s.compile("");
    EXPECT_EQ(c.error, 0);
    EXPECT_EQ(c.code, before);
    EXPECT_TRUE(s.has(" \n \n   TRAN     PARAGRAPH IS USED AS SPECIFIED IN PREVIOUS PROBLEM.\n")) << s.listing;
    // A problem without the paragraph drops the block.
    s.listing.clear();
    // A following problem with no TRANSFORM paragraph clears the block to 0 code words and says so
    // in the listing.
    s.feed("/PROBLEM TITLE IS 'T'.\n/END\n");
    TransformSession::load();
    const Compiled d = s.run();
    EXPECT_EQ(d.error, 0);
    EXPECT_EQ(tranbk().entry[0].ncode, 0);
    EXPECT_TRUE(s.has("   TRAN     PARAGRAPH NOT USED IN THIS PROBLEM.\n")) << s.listing;
}

TEST(TransformCompiler, ParagraphLeavesTheUnreadTextReport) {
    TransformSession s;
    ASSERT_EQ(s.compile("X = A / B.").error, 0);
    // After compiling, the stored text no longer holds the statements but still holds END, so the
    // paragraph has used only its own text.
    const std::string text = TransformSession::stored();
    EXPECT_EQ(text.find("X = A"), std::string::npos) << text;
    EXPECT_NE(text.find("END"), std::string::npos);
}

// Statements that use n constants: X = SUM(1, 2, ...) in lists of 50.
std::string sums(int n) {
    // Puts at most 50 constants in each SUM list. For n = 120 it writes three statements using 0
    // to 49, 50 to 99 and 100 to 119.
    std::string out;
    for (int k = 0; k < n; k += 50) {
        out += "X = SUM(";
        for (int j = k; j < std::min(n, k + 50); ++j) out += (j > k ? "," : "") + std::to_string(j);
        out += ").\n";
    }
    return out;
}

// Statements that use n new names: SORT(N0, N1, ...) in lists of 50.
std::string sorts(int n) {
    // Same split as sums, but each entry is a new name N0 to N(n-1), so each adds to the names
    // table.
    std::string out;
    for (int k = 0; k < n; k += 50) {
        out += "SORT(";
        for (int j = k; j < std::min(n, k + 50); ++j) out += (j > k ? ",N" : "N") + std::to_string(j);
        out += ").\n";
    }
    return out;
}

// The workspace sizes the tables: 3000 constants at most, fewer when the
// space runs out first.
TEST(TransformLimits, ConstantsBeyondTheCapAreReported) {
    TransformSession s;
    workspace_startup(false, kWorkspaceWords, {}, {});
    // 4 reserved constants and 2996 written fit exactly; one more does not.
    Compiled c = s.compile(sums(2996) + "X = 1.");
    ASSERT_EQ(c.error, 7) << s.listing.substr(0, 400);
    c = s.compile(sums(2996));
    EXPECT_EQ(c.error, 0);
    // 4 reserved plus 2996 written constants give exactly 3000.
    EXPECT_EQ(tranbk().entry[0].ncons, 3000);
}

TEST(TransformLimits, NamesBeyondTheCapAreReported) {
    TransformSession s;
    workspace_startup(false, kWorkspaceWords, {}, {});
    // 7 reserved names and 2993 written fit exactly; one more does not.
    Compiled c = s.compile(sorts(2994));
    // 7 reserved plus 2994 names make 3001, one past the cap.
    ASSERT_EQ(c.error, 15);
    c = s.compile(sorts(2993));
    EXPECT_EQ(c.error, 0);
    // 7 reserved plus 2993 names give exactly 3000.
    EXPECT_EQ(tranbk().entry[0].nnames, 3000);
}

TEST(TransformLimits, ShortWorkspaceGivesError18) {
    TransformSession s;
    workspace_startup(false, kWorkspaceWords, {}, {});
    RETYPE(-21, 3);  // double precision: fewer units fit
    // These 2996 constants fit in single precision. With 8-byte slots the workspace runs out
    // first, so the error is the space error 18, not the cap error 7.
    const Compiled c = s.compile(sums(2996));
    EXPECT_EQ(c.error, 18);
}

}  // namespace
