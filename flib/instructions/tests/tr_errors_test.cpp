/*
 * Checks the error numbers the TRANSFORM compiler returns and the report RDTERR prints for them.
 * Each test compiles faulty statements, confirms the block is left with no code, and then calls
 * RDTERR. RDTERR reads message lines from the file named in pcnews().name, prints them under the
 * paragraph heading, and shows the statement with a $ under the word in error. Other tests cover
 * OMIT and DELETE lists, which report through the sentence reader's messages. Further cases cover
 * cutting long statements, which news-file lines are taken, a missing news file, space errors that
 * show no statement, too many case variables, and asking for a block that was not loaded.
 */
#include <gtest/gtest.h>

#include "flib/runtime/base/pcstuff.h"
#include "platform/kit/base/tests/case_names.h"

#include <cstdio>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "flib/runtime/base/workspace.h"
#include "tr_support.h"

using namespace zolm;
using test::Compiled;
using test::TransformSession;

namespace {

// The shared news file holding the text of each error number.
const char* const kNews = ZOLM_SOURCE_DIR "/data/ZOLMNEWS.FIL";

// The first text line of a message of the news file, as RDTERR lists it.
std::string first_line(std::int32_t number) {
    // Finds the first line tagged "  T<number>" followed by a blank, then swaps its first six
    // columns for six blanks.
    std::ifstream in(kNews);
    std::string line;
    const std::string tag = "  T" + std::to_string(number);
    while (std::getline(in, line)) {
        // Drops a trailing carriage return, so files with CRLF line ends still match.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // The blank after the tag keeps T1 from matching T12.
        if (line.compare(0, tag.size(), tag) == 0 && line[tag.size()] == ' ')
            return std::string(6, ' ') + line.substr(6);
    }
    // Returns "?" when no line carries the tag, which makes the listing check fail rather than
    // match an empty line.
    return "?";
}

// One faulty statement list and the error number it must give.
struct ErrorCase {
    const char* statements;
    std::int32_t error;
    bool add_given = false;  // ADD was given: names are temporary
};

// Shows a failing case as "number: statements".
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.error << ": " << c.statements; }

class CompilerErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(CompilerErrors, NumberAndMessage) {
    const auto& p = GetParam();
    TransformSession s;
    // The news file must be named before RDTERR runs, since RDTERR reads the message lines from
    // it.
    put_text(pcnews().name, kNews);
    if (p.add_given) problm().add_count = 0;
    Compiled c = s.compile(p.statements);
    ASSERT_EQ(c.error, p.error) << p.statements << "\n" << s.listing;
    // A failed compile must leave the block with no code words.
    EXPECT_EQ(tranbk().entry[0].ncode, 0);
    RDTERR(c.error, c.stmt, c.errpos, 1);
    EXPECT_TRUE(s.has("\n" + first_line(p.error) + "\n")) << p.statements << "\n" << s.listing;
    EXPECT_TRUE(s.has("         *** ERROR IN TRAN     PARAGRAPH ***\n")) << s.listing;
    EXPECT_TRUE(s.has("       *  STATEMENT IN ERROR IS SHOWN BELOW  *\n")) << s.listing;
    // Every table error raises the error level to 3 or more.
    EXPECT_GE(ctlerr().highest, 3);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CompilerErrors,
    ::testing::Values(
        ErrorCase{"X = 'AB'.", 6}, ErrorCase{"X = A * -B.", 8}, ErrorCase{"X = A B.", 9},
        ErrorCase{"X = A SQRT(B).", 10}, ErrorCase{"X = Y.", 11, true}, ErrorCase{"KASE = 1.", 12},
        ErrorCase{"X = A +.", 13}, ErrorCase{"X = 5 =.", 42}, ErrorCase{"X = X(9).", 16}, ErrorCase{"X = (A + B.", 17},
        ErrorCase{"X = A & B.", 19}, ErrorCase{"X = OMIT.", 20}, ErrorCase{"THEN X = 1.", 21},
        ErrorCase{"X = 1 THEN.", 22}, ErrorCase{"IF A THEN X = 1.", 23}, ErrorCase{"X IF A.", 24},
        ErrorCase{"IF (A EQ 1) X = 1.", 25}, ErrorCase{"IF (A EQ 1. X = 1.", 27}, ErrorCase{"X = MEAN(A, B.", 28},
        ErrorCase{"X = SQRT(A) SQRT(B).", 29}, ErrorCase{"X = SQRT(A)(B).", 31},
        ErrorCase{"IF (A EQ 1 THEN X = 1.", 32}, ErrorCase{"Y = 1. X = Y(2).", 33}, ErrorCase{"X = RNDU(A).", 34},
        ErrorCase{"X = SQRT(A) B.", 35}, ErrorCase{"X = (A) B.", 36}, ErrorCase{"IF (A + B AND C) THEN X = 1.", 37},
        ErrorCase{"X = (A)(B).", 38}, ErrorCase{"X + A = 1.", 39}, ErrorCase{"X = A(B).", 40},
        ErrorCase{"IF (A EQ THEN X = 1.", 41}, ErrorCase{"X = 1 = 2.", 42}, ErrorCase{"X = SQRT + A.", 43},
        ErrorCase{"X = SORT(A, B).", 44}, ErrorCase{"X = MEAN(C TO A).", 45}, ErrorCase{"X = (A + ).", 46},
        ErrorCase{"SORT(A + B, C).", 47}, ErrorCase{"X = SQRT(A, B).", 48}, ErrorCase{"X = DAYS(A, B).", 49},
        ErrorCase{"X = LINT(A, B).", 50}, ErrorCase{"X = REC(A, B).", 51}, ErrorCase{"FILL(A, B, C).", 52},
        ErrorCase{"TEXT('ABC'.", 53}, ErrorCase{"FILL(A, B + 1).", 54},
        // Conditions start with an operand; a minus after ** is not unary.
        ErrorCase{"IF (GT A) THEN X = 1.", 13}, ErrorCase{"X = A ** -B.", 8}, ErrorCase{"X = SQRT(A). Y = A + 1 $", 13},
        // A number beyond the range of the run's values cannot be read.
        ErrorCase{"X = 1E99.", 6}, ErrorCase{"IF (A GT -1E39) THEN X = 1.", 6}),
    kit_test::case_names([](const ErrorCase& c) { return "error " + std::to_string(c.error) + " " + c.statements; }));

// OMIT and DELETE lists are sentences of the sentence reader: a value a
// list of case numbers cannot hold, or a fault of the sentence, gets that
// reader's one message under the command and the paragraph, and the
// report shows the statement without another error's text.
TEST(TransformErrors, CaseListValuesOfTheWrongKind) {
    // Each faulty list is paired with the first message line the sentence reader must print for
    // it.
    const struct {
        const char* statements;
        const char* message;
    } cases[] = {
        {"OMIT = 2.5.", " A NUMBER WITH A FRACTION WAS FOUND WHERE AN INTEGER IS REQUIRED."},
        {"OMIT = 1E-40.", " A NUMBER WITH A FRACTION WAS FOUND WHERE AN INTEGER IS REQUIRED."},
        {"DELETE = 3, A.", " THE CHARACTER 'A' WAS FOUND WHERE A NUMBER IS REQUIRED."},
        {"OMIT = 'X'.", " THE CHARACTER 'X' WAS FOUND WHERE A NUMBER IS REQUIRED."},
        {"DELETE = 1 TO 12 BY 0.5.", " A NUMBER WITH A FRACTION WAS FOUND WHERE AN INTEGER IS REQUIRED."},
        {"DELETE = -3.", " A NON-NEGATIVE VALUE IS REQUIRED."},
        {"OMIT = (2) 5.", " ILLEGAL USE OF SPECIAL CHARACTER  ("},
        {"DELETE = 99999999999.", " A WHOLE NUMBER MAY NOT LIE BEYOND THE LARGEST ONE THE PROGRAM HOLDS,"},
        {"OMIT = 2*3E9.", " A WHOLE NUMBER MAY NOT LIE BEYOND THE LARGEST ONE THE PROGRAM HOLDS,"},
        {"OMIT = 1 TO 5 BY 0.", " ILLEGAL USE OF 'TO' AND/OR 'BY'."},
        {"DELETE = 3 4.", " MISSING OR EXTRA PUNCTUATION, EQUAL SIGN, NUMBER, OR NAME."},
        {"OMIT.", " MISSING EQUAL SIGN."},
    };
    for (const auto& k : cases) {
        TransformSession s;
        put_text(pcnews().name, kNews);
        // "X = 1. " comes first, so the faulty list is the second statement. The shown statement
        // must then start at the list, not at the start of the text.
        Compiled c = s.compile(std::string("X = 1. ") + k.statements);
        ASSERT_NE(c.error, 0) << k.statements;
        EXPECT_EQ(tranbk().entry[0].ncode, 0);
        RDTERR(c.error, c.stmt, c.errpos, 1);
        // The command name in the heading is chosen from the list's first letter: O gives OMIT,
        // otherwise DELETE.
        const std::string command = k.statements[0] == 'O' ? "OMIT" : "DELETE";
        EXPECT_TRUE(s.has(" *** ERROR IN THE " + command + " COMMAND OF THE TRAN PARAGRAPH.\n" + k.message + "\n"))
            << k.statements << "\n"
            << s.listing;
        // None of these texts from other messages may appear, so the report carries only the
        // sentence reader's message.
        EXPECT_FALSE(s.has("QUOTED TEXT")) << k.statements << "\n" << s.listing;
        EXPECT_FALSE(s.has("LARGEST VALUE")) << k.statements << "\n" << s.listing;
        EXPECT_FALSE(s.has("IS DELETED")) << k.statements << "\n" << s.listing;
        EXPECT_TRUE(s.has("       *  STATEMENT IN ERROR IS SHOWN BELOW  *\n " + std::string(k.statements)))
            << k.statements << "\n"
            << s.listing;
        EXPECT_GE(ctlerr().highest, 3);
    }
}

TEST(TransformErrors, StatementIsShownWithMarker) {
    TransformSession s;
    put_text(pcnews().name, kNews);
    // The error is in the second statement, so only "Y = B * -C." is shown. The $ stands at column
    // 9, under the minus that follows *.
    Compiled c = s.compile("X = A.  Y = B * -C.");
    ASSERT_EQ(c.error, 8);
    RDTERR(c.error, c.stmt, c.errpos, 1);
    EXPECT_TRUE(
        s.has("         *** ERROR IN TRAN     PARAGRAPH ***\n"
              "       TWO OPERATORS STAND IN A ROW.  A MINUS SIGN AFTER +, -, *, /\n"
              "       OR ** MUST BE PLACED IN PARENTHESES, E.G.  A * (-B).\n"
              " \n"
              "       *  STATEMENT IN ERROR IS SHOWN BELOW  *\n"
              " Y = B * -C.\n"
              "         $\n"))
        << s.listing;
}

TEST(TransformErrors, LongStatementShowsItsLast78Characters) {
    TransformSession s;
    put_text(pcnews().name, kNews);
    // "X = A" and then " + A" repeated until 110 characters are reached, which gives 113. Adding "
    // B." gives a 116-character statement.
    std::string expr = "X = A";
    while (expr.size() < 110) expr += " + A";
    Compiled c = s.compile(expr + " B.");
    ASSERT_EQ(c.error, 9);
    RDTERR(c.error, c.stmt, c.errpos, 1);
    const auto at = s.listing.find("SHOWN BELOW  *\n");
    ASSERT_NE(at, std::string::npos);
    // l1 starts the shown statement line and l2 starts the marker line under it.
    const auto l1 = s.listing.find('\n', at) + 1;
    const auto l2 = s.listing.find('\n', l1) + 1;
    // The length l2 - l1 - 1 leaves out the line's newline.
    const std::string shown = s.listing.substr(l1, l2 - l1 - 1);
    const std::string marker = s.listing.substr(l2, s.listing.find('\n', l2) - l2);
    // Carriage control and 78 characters, the last of them a blank the
    // listing drops; the marker stands under the word in error.
    EXPECT_EQ(shown.size(), 78u) << shown;
    EXPECT_EQ(shown.substr(shown.size() - 5), " A B.");
    ASSERT_EQ(marker.back(), '$');
    // The marker line ends at $, so index marker.size()-1 of the shown line must be the B that
    // caused error 9.
    EXPECT_EQ(shown[marker.size() - 1], 'B');
}

TEST(TransformErrors, NumberZeroLinesAndTheErrorsOwnLinesOnly) {
    TransformSession s;
    // A small news file written into the test's temporary directory, so the exact lines are known.
    const std::string file = ::testing::TempDir() + "tr_news.fil";
    {
        // It holds a line with no tag, the number-0 heading with a gap where the paragraph name
        // goes, two lines for 12 (the second led by a tab and a lower-case t012), and a line for
        // 13.
        std::ofstream out(file);
        out << "not a message line\n"
            << "  T0    HEADING FOR            PARAGRAPH\n"
            << "  T12   ASSIGNMENT TO A CONSTANT.\n"
            << "\t t012 SECOND LINE.\n"
            << "  T13   UNFINISHED.\n";
    }
    put_text(pcnews().name, file);
    Compiled c = s.compile("KASE = 1.");
    ASSERT_EQ(c.error, 12);
    RDTERR(c.error, c.stmt, c.errpos, 1);
    // The heading gets the paragraph name put in its gap. Both lines of message 12 are printed,
    // the tab-led one included, followed by a blank line.
    EXPECT_TRUE(
        s.has("        HEADING FOR   TRAN     PARAGRAPH\n        ASSIGNMENT TO A CONSTANT.\n       SECOND LINE.\n \n"))
        << s.listing;
    // Lines of other numbers and lines with no tag are never printed.
    EXPECT_FALSE(s.has("UNFINISHED"));
    EXPECT_FALSE(s.has("not a message"));
    std::remove(file.c_str());
}

TEST(TransformErrors, MissingNewsFileIsReported) {
    TransformSession s;
    // When no news file is found, RDTERR reports that the file is missing. It still shows the
    // statement and still raises the error level.
    put_text(pcnews().name, "/nonexistent/ZOLMNEWS.FIL");
    Compiled c = s.compile("X = A B.");
    RDTERR(c.error, c.stmt, c.errpos, 1);
    EXPECT_TRUE(s.has(" RDTERR ***** TRANSFORMATION ERRORS FILE NOT FOUND\n")) << s.listing;
    EXPECT_TRUE(s.has("STATEMENT IN ERROR IS SHOWN BELOW"));
    EXPECT_GE(ctlerr().highest, 3);
}

TEST(TransformErrors, SpaceErrorsShowNoStatement) {
    TransformSession s;
    put_text(pcnews().name, kNews);
    // Double precision with 2800 constants in one statement runs out of workspace, which gives
    // error 18.
    workspace_startup(false, kWorkspaceWords, {}, {});
    RETYPE(-21, 3);
    std::string stmts = "X = SUM(";
    for (int j = 0; j < 2800; ++j) stmts += (j ? "," : "") + std::to_string(j);
    Compiled c = s.compile(stmts + ").");
    ASSERT_EQ(c.error, 18);
    RDTERR(c.error, c.stmt, c.errpos, 1);
    EXPECT_TRUE(s.has(first_line(18)));
    // A space error prints its message but no statement section.
    EXPECT_FALSE(s.has("STATEMENT IN ERROR"));
}

TEST(TransformErrors, TooManyCaseVariables) {
    TransformSession s;
    std::vector<std::string> vars;
    // k runs from 0 to 10000, giving 10001 case variables, which is too many: error 14.
    for (int k = 0; k <= 10000; ++k) vars.push_back("V" + std::to_string(k));
    const Compiled c = s.compile("V1 = 1.", vars);
    EXPECT_EQ(c.error, 14);
}

TEST(TransformErrors, NoBlockOfThatNumber) {
    TransformSession s;
    // Only one TRANSFORM paragraph is loaded.
    s.feed("/TRANSFORM X = 1.\n/END\n");
    TransformSession::load();
    std::vector<Name8> names{name8("X")};
    std::int32_t error = 0, stmt = 0, pos = 0, added = 0;
    // The one block is asked for by number 2, where run() asks for 1. No block has that number, so
    // error 1 results.
    RDTRAN(1, error, stmt, pos, 2, names, added);
    EXPECT_EQ(error, 1);
}

}  // namespace
