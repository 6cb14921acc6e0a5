// The readers a program uses between its own paragraphs: INIDNT places the
// next paragraph (reading VARIABLE, GROUP and CONTROL itself), INVAR reads
// the VARIABLE paragraph and passes the program's stored cases through new
// missing-value codes, INGRPS and INGRUP add stacked variables to them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flib/instructions/paragraphs/ingrp.h"
#include "flib/instructions/paragraphs/inidnt.h"
#include "flib/instructions/paragraphs/invar_program.h"
#include "flib/instructions/paragraphs/stored_case.h"
#include "flib/instructions/reader/getstr.h"
#include "flib/runtime/base/memory.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/problm.h"
#include "flib/runtime/base/wsarrays.h"
#include "flib/runtime/run/flunit.h"
#include "flib/runtime/tests/ws_support.h"
#include "instr_support.h"

using namespace zolm;
using test::Session;

namespace {

// The problem's missing-value code. SetUp gives every variable 2 * M and -2 * M as maximum and
// minimum, and rewritten cases show values sent to M, 2 * M or -2 * M.
constexpr float M = 1.0e10f;

// A problem of the variables A, B, C and D, all in use, read one paragraph
// at a time.
struct Group6 : ::testing::Test {
    Session s;
    std::int32_t cunit = 0, vstat = -1;

    void SetUp() override {
        test::fresh_workspace({2});
        FLINIT(kStandardUnits, kMaxKinds);
        pcmiss().word[0] = M;
        // Cleared so that each paragraph may close with the slash that invar appends.
        probop().end_required = false;
        test::set_variable_names({"A", "B", "C", "D"});
        auto& pr = problm();
        pr.ninput = pr.nuse = 4;
        ws::assign(ws::VUSE, std::vector<std::int32_t>{1, 2, 3, 4});
        ws::assign(ws::XMIS, std::vector<float>{M, M, M, M});
        ws::assign(ws::XMAX, std::vector<float>{2 * M, 2 * M, 2 * M, 2 * M});
        ws::assign(ws::XMIN, std::vector<float>{-2 * M, -2 * M, -2 * M, -2 * M});
    }

    // Loads the next paragraph of the text and reads it as VARIABLE.
    void invar(const std::string& sentences) {
        s.feed("/VARIABLE " + sentences + "/\n");
        Session::load();
        INVAR(vstat, cunit);
    }

    // VUSE may hold more slots than are in use, so it is cut to nuse.
    static std::vector<std::int32_t> use_list() {
        auto v = ws::ints(ws::VUSE);
        v.resize(static_cast<std::size_t>(problm().nuse));
        return v;
    }

    static std::vector<std::string> names() {
        std::vector<std::string> out;
        for (const auto& n : ws::blanked_names(ws::VNAM)) out.emplace_back(name_view(n));
        return out;
    }
};

TEST_F(Group6, NamesFillTheUnnamedVariables) {
    // Resizing to 0 and then to 3 leaves three unnamed variables. The ones NAMES does not reach
    // get X(2) and X(3).
    ws::resize(ws::VNAM, 0);
    ws::resize(ws::VNAM, 3);
    problm().ntotal = problm().ninput = 3;
    invar("NAMES = A.");
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "X(2)", "X(3)"}));
    EXPECT_EQ(vstat, kVarNothing);
    EXPECT_EQ(ws::size(ws::TNAM), 0) << "the scratch names are released";
}

TEST_F(Group6, NamesOfASaveFileWarn) {
    // With input_kind 1, naming only P and Q of four variables renames the first two, keeps C and
    // D, and registers a warning.
    problm().input_kind = 1;
    invar("NAMES = P, Q.");
    EXPECT_EQ(names(), (std::vector<std::string>{"P", "Q", "C", "D"}));
    EXPECT_TRUE(s.has("YOU HAVE RENAMED SOME OF THE VARIABLES FROM YOUR ZOLM FILE AND HAVE NOT NAMED ALL VARIABLES"))
        << s.listing;
    EXPECT_TRUE(s.has("\n                 PERHAPS YOUR NAME COMMAND SHOULD BE NAME = (   5) ...\n")) << s.listing;
    EXPECT_EQ(ctlerr().highest, kWarning);
}

// A label variable leaves the use list; a later label takes its place and
// the first one comes back where the new one stood.
TEST_F(Group6, LabelsLeaveAndReturnToTheUseList) {
    auto& pr = problm();
    invar("LABEL = B.");
    // B leaves the use list, but its maximum stays 2 * M. The second LABEL then puts C in the
    // first label slot and B back where C stood.
    EXPECT_EQ(pr.label[0], 2);
    EXPECT_EQ(pr.label[1], 0);
    EXPECT_EQ(vstat, kVarSpecial);
    EXPECT_EQ(use_list(), (std::vector<std::int32_t>{1, 3, 4}));
    EXPECT_EQ(ws::floats(ws::XMAX)[1], 2 * M);
    invar("LABEL = C.");
    EXPECT_EQ(pr.label[0], 3);
    EXPECT_EQ(use_list(), (std::vector<std::int32_t>{1, 2, 4}));
    EXPECT_TRUE(s.has("\n CASE LABELING VARIABLES . . . . . . . . . . . .C\n")) << s.listing;
    EXPECT_TRUE(s.has("\n VARIABLES TO BE USED\n")) << s.listing;
}

// A frequency variable given up returns behind the variables in use.
TEST_F(Group6, SpecialVariablesAndTheirMessages) {
    auto& pr = problm();
    invar("FREQUENCY = D. WEIGHT = A.");
    EXPECT_EQ(pr.freq, 4);
    EXPECT_EQ(pr.weight, 1);
    EXPECT_EQ(use_list(), (std::vector<std::int32_t>{2, 3}));
    EXPECT_TRUE(s.has(" CASE FREQUENCY VARIABLE . . . . . . . . . . . .D\n")) << s.listing;
    EXPECT_TRUE(s.has(" CASE WEIGHT VARIABLE. . . . . . . . . . . . . .A\n")) << s.listing;
    // Naming B for both is refused for the weight: freq becomes B, weight becomes 0, and the error
    // level is raised.
    invar("FREQUENCY = B. WEIGHT = B.");
    EXPECT_TRUE(s.has("CASE WEIGHT VARIABLE MAY NOT BE THE SAME AS CASE FREQUENCY VARIABLE.")) << s.listing;
    EXPECT_EQ(pr.freq, 2);
    EXPECT_EQ(pr.weight, 0);
    EXPECT_EQ(use_list(), (std::vector<std::int32_t>{4, 3, 1})) << "D in B's place, A returns at the end";
    EXPECT_EQ(ctlerr().highest, kError);
}

TEST_F(Group6, LabelThatIsASpecialVariableAndNothingLeftToUse) {
    // A is the only variable used and is then made special, so the use list becomes empty.
    invar("USE = A. FREQUENCY = A. LABEL = A.");
    EXPECT_TRUE(s.has("A LABEL VARIABLE IS A CASE WEIGHT OR FREQUENCY VARIABLE.")) << s.listing;
    EXPECT_TRUE(s.has("NO VARIABLES LEFT TO USE.")) << s.listing;
    EXPECT_EQ(problm().nuse, 0);
}

TEST_F(Group6, DuplicateNamesInEitherCase) {
    // Names are compared without regard to letter case: AB and Ab clash, so the pairs (1, 4) and
    // (4, 3) are reported, and FORQ stays empty.
    test::set_variable_names({"AB", "X", "Ab", "AB"});
    invar("");
    EXPECT_TRUE(s.has("\n * * * ERROR - VARIABLES   1 AND   4 ARE BOTH NAMED AB\n")) << s.listing;
    EXPECT_TRUE(s.has("\n * * * ERROR - VARIABLES   4 AND   3 ARE BOTH NAMED AB\n")) << s.listing;
    EXPECT_EQ(ws::size(ws::FORQ), 0);
}

TEST_F(Group6, WhenCodesAndLimitsApply) {
    struct Case {
        const char* text;
        std::int32_t entry, ninput, timing;
    };
    // Each row gives the timing set before the read, the ninput, and the timing expected after it.
    // The rows run one after another in the same fixture.
    const Case cases[] = {
        {"BEFORE.", 0, 4, 1},
        {"BEFORE. AFTER.", 0, 4, 1},
        {"AFTER. NO CHECK.", 1, 4, 0},
        {"NO CHECK.", 0, 4, 3},
        {"BEFORE.", 4, 4, 5},
        {"BEFORE. MISSING = 1.", 4, 4, 1},
        {"BEFORE. MISSING = 1.", 0, 0, 5},
        {"", 6, 4, 6},
    };
    for (const Case& c : cases) {
        problm().timing = c.entry;
        problm().ninput = c.ninput;
        invar(c.text);
        EXPECT_EQ(problm().timing, c.timing) << c.text << " from " << c.entry << s.listing;
    }
}

// Stored cases as a program keeps them: three header words, then the values.
struct StoredCases : Group6 {
    std::int32_t old = -1;

    void SetUp() override {
        Group6::SetUp();
        // Opens a case unit and keeps its number in old, so a test can see whether INVAR moved the
        // cases to a new unit.
        FLSOPN(1, cunit);
        old = cunit;
    }
    void store(const std::vector<StoredCase>& cases) const {
        for (const auto& c : cases) ASSERT_EQ(run_units().write_record(cunit, encode_stored_case(c)), 0);
    }
    // Rewinds the unit and decodes records until read_record fails. A record that will not decode
    // fails the test but is still appended.
    static std::vector<StoredCase> read_all(std::int32_t unit) {
        REWINE(unit);
        std::vector<StoredCase> out;
        std::vector<std::uint8_t> r;
        while (run_units().read_record(unit, r) == 0) {
            StoredCase c;
            EXPECT_TRUE(decode_stored_case(r, c));
            out.push_back(c);
        }
        return out;
    }
};

TEST_F(StoredCases, NewCodesRewriteTheCases) {
    const std::vector<StoredCase> before{
        {0, 7, 1.5f, {9, 2, 3, 50}}, {1, 8, 1.0f, {1, 9, M, 4}}, {1, 0, kStoredCaseEnd, {0, 0, 0, 0}}};
    store(before);
    // A and B get the missing code 9, so their 9s become M. D's maximum of 10 sends 50 to 2 * M,
    // and C's minimum of 2 leaves 3 as it is. Each record's first header word becomes 2.
    invar("MISSING = 9, 9. MAXIMUM = 2E10, 2E10, 2E10, 10. MINIMUM = -2E10, -2E10, 2.");
    EXPECT_EQ(vstat, kVarCodes);
    EXPECT_NE(cunit, old);
    const std::vector<StoredCase> after{
        {2, 7, 1.5f, {M, 2, 3, 2 * M}}, {2, 8, 1.0f, {1, M, M, 4}}, {2, 0, kStoredCaseEnd, {0, 0, 0, 0}}};
    EXPECT_EQ(read_all(cunit), after);
    EXPECT_EQ(read_all(old), before) << "the old file stays as it was";
}

TEST_F(StoredCases, ValuesBelowTheMinimumAndSkippedProblems) {
    store({{0, 1, 1.0f, {1, 2, 3, 4}}, {0, 0, kStoredCaseEnd, {}}});
    invar("MINIMUM = 2, 2, 2, 2.");
    const auto got = read_all(cunit);
    ASSERT_EQ(got.size(), 2u);
    // A's value 1 lies below its minimum of 2 and becomes -2 * M, and the case's missing count
    // becomes 1.
    EXPECT_EQ(got[0].values, (std::vector<float>{-2 * M, 2, 3, 4}));
    EXPECT_EQ(got[0].missing, 1);

    // An error skips the problem: the cases are not passed through.
    const std::int32_t unit = cunit;
    // Weight and frequency on the same variable is an error, so the cases stay on the same unit.
    invar("MISSING = 1. FREQUENCY = A. WEIGHT = A.");
    EXPECT_EQ(cunit, unit);
}

TEST_F(StoredCases, DamagedCasesKeepTheCaseFile) {
    const std::vector<StoredCase> kept{{0, 1, 1.0f, {1, 2, 3, 4}}};  // no end record
    store(kept);
    // With no end record, the rewrite stops at record 2, the message names that record, and cunit
    // stays on the old file.
    invar("MISSING = 1.");
    EXPECT_EQ(cunit, old);
    EXPECT_TRUE(
        s.has("THE STORED CASES END OR ARE DAMAGED AT RECORD 2.  THE NEW MISSING-VALUE CODES AND LIMITS ARE "
              "NOT APPLIED TO THEM."))
        << s.listing;
    EXPECT_EQ(read_all(old), kept);
}

// INGRPS and INGRUP: STACK names that are new become variables behind the
// case vector; the stored cases get the stacked values (and, for INGRPS,
// the group index of each grouping variable).
TEST_F(StoredCases, StackedVariablesJoinTheStoredCases) {
    store({{0, 1, 1.0f, {2, 3, 7, 7}}, {0, 2, 1.0f, {1, 9, 7, 7}}, {0, 0, kStoredCaseEnd, {0, 0, 0, 0}}});
    s.feed("/GROUP CODES(A) = 1, 2. CODES(B) = 1, 2, 3. STACK = S. S = A, B./\n");
    Session::load();
    // reclen and workspace array 1 start at 7 words (three header words plus four values), and
    // each grows by one for S.
    std::int32_t reclen = 7;
    ws::resize(1, 7);
    INGRUP(0, {}, cunit, reclen, 1);
    EXPECT_EQ(problm().ntotal, 5);
    EXPECT_EQ(names().at(4), "S");
    EXPECT_EQ(ws::floats(ws::XMIS).at(4), M);
    EXPECT_EQ(reclen, 8);
    EXPECT_EQ(ws::size(1), 8);
    const auto got = read_all(cunit);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].values, (std::vector<float>{2, 3, 7, 7, 6}));  // cell 2 + 2 * (3 - 1)
    EXPECT_EQ(got[1].values, (std::vector<float>{1, 9, 7, 7, M}));  // B has no group
    EXPECT_TRUE(got[2].end());
    EXPECT_FALSE(s.has("WARNING")) << s.listing;
}

TEST_F(StoredCases, GroupIndicesAndTheWarningForAnOldVariable) {
    store({{0, 1, 1.0f, {2, 3, 5, 7}}, {0, 2, 1.0f, {1, 1, 6, 7}}, {0, 0, kStoredCaseEnd, {0, 0, 0, 0}}});
    s.feed("/GROUP CODES(A) = 1, 2. CODES(B) = 1, 2, 3. STACK = D. D = A, B./\n");
    Session::load();
    std::int32_t reclen = 7;
    const std::vector<std::int32_t> grouping{3};
    // D already exists, so no variable is added (ntotal stays 4) and D's values are replaced by
    // the stack value: 2 + 2 * (3 - 1) = 6 and 1 + 2 * 0 = 1. C, passed as grouping variable 3,
    // gets its group index appended.
    INGRPS(0, grouping, cunit, reclen, 0);
    EXPECT_TRUE(
        s.has("\n *** WARNING *** VARIABLE D       , WHICH IS NOW A STACK VARIABLE, IS A\n"
              "                 PREVIOUSLY DEFINED VARIABLE WHICH HAD NO STACKING BEFORE.\n"))
        << s.listing;
    EXPECT_EQ(problm().ntotal, 4);
    EXPECT_EQ(reclen, 8);
    const auto got = read_all(cunit);
    ASSERT_EQ(got.size(), 3u);
    // C gets implicit codes in the order met: 5 is group 1, 6 group 2.
    EXPECT_EQ(got[0].values, (std::vector<float>{2, 3, 5, 6, 1}));
    EXPECT_EQ(got[1].values, (std::vector<float>{1, 1, 6, 1, 2}));
    EXPECT_EQ(got[2].values.size(), 5u);
}

// INIDNT: the program's paragraphs, the standard ones it reads itself, and
// the ones it cannot place.
TEST_F(Group6, InidntPlacesTheNextParagraph) {
    const std::vector<Name8> names{name8("TABLE"), name8("END")};
    s.feed("/VARIABLE LABEL = B./\n/TABLES X = 1/\n/GROUP CODES(A) = 1, 2/\n/PRINT X/\n/INPUT X/\n/FINISH/\n/END/\n");
    std::int32_t code = 0;
    // TABLES matches the first name and END the second, giving 1 and 2. VARIABLE, GROUP, PRINT,
    // INPUT and FINISH return their own codes, and VARIABLE and GROUP are also read along the way.
    const std::int32_t expected[] = {kIdVariable, 1, kIdGroup, kIdPrint, kIdInput, kIdFinish, 2};
    for (const std::int32_t e : expected) {
        INIDNT(code, names, {}, cunit, vstat);
        EXPECT_EQ(code, e);
    }
    EXPECT_EQ(vstat, kVarSpecial) << "VARIABLE was read";
    EXPECT_EQ(problm().label[0], 2);
    EXPECT_EQ(ws::ints(ws::TIND).at(0), 2) << "GROUP was read";
}

TEST_F(Group6, InidntReportsAParagraphItCannotPlace) {
    const std::vector<Name8> names{name8("TABLE"), name8("END")};
    s.feed("/WHAT X = 1/\n/TABLE X = 1/\n");
    // The error hook answers 1, which lets the run go on to the TABLE paragraph.
    services().instructions.iuserr = [](std::int32_t) { return 1; };
    std::int32_t code = 0;
    INIDNT(code, names, {}, cunit, vstat);
    EXPECT_EQ(code, 1) << "the run goes on with the next paragraph";
    EXPECT_TRUE(
        s.has("\n ***  ERROR  *** PARAGRAPH WHAT CANNOT BE RECOGNIZED.\n"
              "                 THE FOLLOWING PARAGRAPHS MAY BE USED AT THIS POINT:\n"
              "                  TABLE    END\n"))
        << s.listing;
}

TEST_F(Group6, InidntEndsTheProblemAfterAParagraphItCannotPlace) {
    struct Case {
        std::vector<Name8> names;
        std::int32_t code;
    };
    // Without the hook, the unrecognized WHAT ends the problem at error level, even though FIT
    // follows in the text. The code is then END's place in names, or kIdEnd when names has no END.
    const Case cases[] = {
        {{name8("TABLE"), name8("END")}, 2},  // the program's END
        {{name8("FIT")}, kIdEnd},
        {{name8("ENDS"), name8("END"), name8("FIT")}, 2},  // the last that matches
    };
    // The error decision skips the problem.
    for (const Case& c : cases) {
        Session run;
        test::fresh_workspace({2});
        FLINIT(kStandardUnits, kMaxKinds);
        probop().end_required = false;
        run.feed("/WHAT X = 1/\n/FIT X = 1/\n");
        std::int32_t code = 0;
        INIDNT(code, c.names, {}, cunit, vstat);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(ctlerr().highest, kError);
    }
}

TEST_F(Group6, InidntFirstReading) {
    std::int32_t code = 0;
    // First reading: the program's paragraph that comes first in the text.
    probop().end_required = true;
    // INPUT is passed over. PLOT comes before TABLE in the text, so its place in names, 2, is
    // returned even though TABLE is listed first.
    problm().status = 1;
    s.feed("/INPUT VARIABLES = 2/\n/PLOT X = 1/\n/TABLE Y = 2/\n/END/\n");
    Session::load();
    const std::vector<Name8> names{name8("TABLE"), name8("PLOT")};
    INIDNT(code, names, {}, cunit, vstat);
    EXPECT_EQ(code, 2);
}

TEST_F(Group6, InidntReadsControlUntilTheWorkspaceIsSized) {
    const std::vector<Name8> names{name8("TABLE")};
    s.feed("/CONTROL COLUMN = 72/\n/TABLE/\n/CONTROL COLUMN = 70/\n");
    std::int32_t code = 0;
    // The first CONTROL is read and sets pcunits()[4] to 72 before TABLE is placed. Once a
    // workspace has been sized, the next CONTROL is handed back as kIdControl, and its value 70 is
    // still taken.
    INIDNT(code, names, {}, cunit, vstat);
    EXPECT_EQ(code, 1);
    EXPECT_EQ(pcunits()[4], 72);
    test::fresh_workspace({1});
    ws::resize(1, 10);
    INIDNT(code, names, {}, cunit, vstat);
    EXPECT_EQ(code, kIdControl);
    EXPECT_EQ(pcunits()[4], 70);
}

}  // namespace
