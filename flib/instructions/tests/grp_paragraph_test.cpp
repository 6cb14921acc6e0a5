// The GROUP paragraph read into the workspace's group store.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "flib/instructions/paragraphs/grpidx.h"
#include "flib/instructions/paragraphs/ingrp.h"
#include "flib/runtime/base/memory.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/reset.h"
#include "flib/runtime/base/workspace.h"
#include "flib/runtime/base/wsarrays.h"
#include "flib/runtime/print/inprn.h"
#include "flib/runtime/tests/ws_support.h"
#include "instr_support.h"

using namespace zolm;
using test::Session;

namespace {

// Tests use kMiss as the missing value.
constexpr float kMiss = 1.0e10f;
constexpr std::int32_t kNV = 8;
// These numbers follow the order of the names given in SetUp, so AGE is variable 1 and W is
// variable 8.
enum Var { AGE = 1, SEX, X, C, S, T, U, W };

struct GroupTest : ::testing::Test {
    Session s;
    void SetUp() override {
        test::fresh_workspace({1});
        pcmiss().word[0] = kMiss;
        test::set_variable_names({"AGE", "SEX", "X", "C", "S", "T", "U", "W"});
        // Sizes the INTS array to kNV entries before any read. The alpha tests read and preset
        // entries of this array.
        RESYZE(ws::INTS, kNV, -1, 1);
    }
    // Reads one problem's group paragraph; returns the error code.
    std::int32_t read(const std::string& text, std::vector<std::int32_t> list = {}) {
        // Appends /END so the paragraph is closed before GETCCM reads it. list names the grouping
        // variables, which get implicit codes when they are left undefined.
        s.feed(text + "\n/END\n");
        Session::load();
        // Seeded with 99 so that a read that never sets the error shows up.
        std::int32_t err = 99;
        GETCCM(kNV, 0, err, list);
        return err;
    }
    // Looks up the group through the workspace store, with the output seeded at -9 as in the index
    // tests.
    static std::int32_t index(std::int32_t v, float x) {
        std::vector<float> xs(kNV, 0.0f);
        xs[static_cast<std::size_t>(v - 1)] = x;
        const std::int32_t list[1] = {v};
        std::int32_t out[1] = {-9};
        GINDEW(xs, list, out, 1);
        return out[0];
    }
    static std::string name(std::int32_t v, std::int32_t g) {
        const std::int32_t list[1] = {v}, grp[1] = {g};
        Name8 out[1];
        GNAME(out, list, grp, 1);
        return std::string(name_view(out[0]));
    }
    // Uses at() so that a variable number beyond the arrays throws instead of reading past them.
    static std::int32_t kind(std::int32_t v) { return ws::ints(ws::TIND).at(static_cast<std::size_t>(v - 1)); }
    static std::int32_t lval(std::int32_t v) { return ws::ints(ws::LVAL).at(static_cast<std::size_t>(v - 1)); }
    static float chars(const char* t) {
        float f;
        std::memcpy(&f, t, 4);
        return f;
    }
    // The listing from its first line holding "***" on.
    std::string messages() const {
        const auto p = s.listing.find("***");
        // Backs up to the start of the line holding the first "***". When that is the first line,
        // rfind gives npos and adding 1 yields 0.
        return p == std::string::npos ? "" : s.listing.substr(s.listing.rfind('\n', p) + 1);
    }
};

TEST_F(GroupTest, CutPointsCodesAndNames) {
    EXPECT_EQ(read("/GROUP CUTPOINTS(AGE) = 20, 40.  NAMES(AGE) = YOUNG, MID, OLD.\n"
                   "  CODES(SEX) = 1, 2.  NAMES(SEX) = M, F."),
              0);
    EXPECT_EQ(kind(AGE), 5);
    EXPECT_EQ(kind(SEX), 2);
    EXPECT_EQ(kind(X), 6);
    EXPECT_EQ(index(AGE, 20), 1);
    EXPECT_EQ(index(AGE, 20.5f), 2);
    EXPECT_EQ(index(AGE, 99), 3);
    EXPECT_EQ(name(AGE, 3), "OLD");
    EXPECT_EQ(index(SEX, 2), 2);
    EXPECT_EQ(name(SEX, 2), "F");
    EXPECT_EQ(index(SEX, 3), 0);
    // Blocks lie packed from the start: AGE's values at 3, SEX's after them.
    EXPECT_EQ(lval(AGE), 3);
    EXPECT_EQ(lval(SEX), 3 + 3 + 2);
    EXPECT_EQ(ws::size(ws::VALS), 9);
}

// The room the paragraph may fill is not taken from the workspace, so the
// problem's workspace report counts only what the group store holds.
TEST_F(GroupTest, ReadingTakesOnlyTheRoomUsed) {
    EXPECT_EQ(read("/GROUP CODES(SEX) = 1, 2.  NAMES(SEX) = M, F."), 0);
    EXPECT_EQ(name(SEX, 2), "F");
    // The high-water mark stays small and at least 400 below the memory length, so reading only
    // takes the room the store holds.
    EXPECT_LT(pcunits().high_water(), 200);
    EXPECT_LE(pcunits().high_water(), memdir().LENGTH - 400);
}

TEST_F(GroupTest, CategoryCountMustMatchNames) {
    // Three categories against two names gives -1001. The values are kept and the names are
    // dropped.
    EXPECT_EQ(read("/GROUP CUTPOINTS(AGE) = 20, 40.  NAMES(AGE) = YOUNG, OLD."), -1001);
    EXPECT_EQ(messages(),
              " *** ERROR   *** THE NUMBER OF CATEGORIES (=    3)\n"
              "                 IS NOT THE SAME AS THE NUMBER OF NAMES (=    2)\n"
              "                 FOR VARIABLE AGE      IN PARAGRAPH GROUP\n");
    EXPECT_EQ(kind(AGE), 5);  // the values stay, without names
    EXPECT_EQ(name(AGE, 1), "");
}

TEST_F(GroupTest, ManyValuesChooseBisectionOrConsecutiveCodes) {
    // Twelve consecutive codes give kind 4 and twelve spaced codes give kind 3. Eleven rising cut
    // points give kind 3, but eleven cut points that fall give kind 5.
    EXPECT_EQ(read("/GROUP CODES(X) = 1 TO 12.  CODES(C) = 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24.\n"
                   "  CUTPOINTS(AGE) = 1 TO 11.  CUTPOINTS(SEX) = 5, 4, 3, 2, 1, 6, 7, 8, 9, 10, 11."),
              0)
        << s.listing;
    EXPECT_EQ(kind(X), 4);
    EXPECT_EQ(kind(C), 3);
    EXPECT_EQ(kind(AGE), 3);
    EXPECT_EQ(kind(SEX), 5);
    EXPECT_EQ(index(X, 3.5f), 3);
    EXPECT_EQ(index(C, 8), 4);
    EXPECT_EQ(index(C, 9), 0);
    // 11.5 lies above the last cut point, 11, so it gets category 12.
    EXPECT_EQ(index(AGE, 11.5f), 12);
}

TEST_F(GroupTest, RepeatedNamesMoveTogetherAndMerge) {
    // The repeated name A makes X a merged kind (-2). A name starting with "*" leaves the category
    // without a name.
    EXPECT_EQ(read("/GROUP CODES(X) = 1, 2, 3.  NAMES(X) = A, B, A.  CODES(C) = 1, 2. NAMES(C) = '*1', HIGH."), 0);
    EXPECT_EQ(kind(X), -2);
    EXPECT_EQ(index(X, 1), 1);
    EXPECT_EQ(index(X, 3), 1);
    EXPECT_EQ(index(X, 2), 2);
    EXPECT_EQ(name(X, 1), "A");
    EXPECT_EQ(name(X, 2), "B");
    EXPECT_EQ(name(C, 1), "");  // a name beginning with "*" is no name
    EXPECT_EQ(name(C, 2), "HIGH");
}

TEST_F(GroupTest, NamesWithoutValuesImplyCodes) {
    // Names alone imply codes 1..n. Such a block has a negative value position and is dropped by
    // the next problem's paragraph, which returns X to kind 6.
    EXPECT_EQ(read("/GROUP NAMES(X) = LOW, HIGH."), 0);
    EXPECT_LT(lval(X), 0);
    EXPECT_EQ(kind(X), 2);
    EXPECT_EQ(index(X, 2), 2);
    EXPECT_EQ(name(X, 2), "HIGH");
    // Implied blocks are not kept for the next problem.
    EXPECT_EQ(read("/GROUP"), 0);
    EXPECT_EQ(kind(X), 6);
}

TEST_F(GroupTest, AlphaCodes) {
    EXPECT_EQ(read("/GROUP ALPHA(C) = MALE, FEMALE."), 0);
    EXPECT_EQ(kind(C), 8);
    // After ALPHA, C's INTS entry is -40.
    EXPECT_EQ(ws::ints(ws::INTS)[C - 1], -40);
    EXPECT_EQ(index(C, chars("fema")), 2);
    EXPECT_EQ(name(C, 2), "FEMALE");
}

TEST_F(GroupTest, AlphaAfterFieldWarns) {
    std::vector<std::int32_t> ints(kNV, 0);
    // C already carries 8 in INTS before ALPHA, which brings the F-format warning.
    ints[C - 1] = 8;
    ws::store_ints(ws::INTS, ints);
    EXPECT_EQ(read("/GROUP ALPHA(C) = MALE, FEMALE."), 0);
    EXPECT_EQ(messages(),
              " *** WARNING *** F-FORMAT WILL BE USED IN PRINTING VALUES OF\n"
              "                 VARIABLE C       , WHICH IS SPECIFIED AFTER THE ALPHA COMMAND\n"
              "                 IN THE GROUP    PARAGRAPH.  USE THE FIELD COMMAND IN THE\n"
              "                 PRINT PARAGRAPH TO OVERRIDE.\n");
}

TEST_F(GroupTest, AlphaTextsAlikeInFourCharacters) {
    // MALEX and maley match in their first four characters when case is ignored, so the sentence
    // is refused and C keeps kind 6.
    EXPECT_EQ(read("/GROUP ALPHA(C) = MALEX, maley."), kGrpAlpha);
    EXPECT_EQ(messages(),
              " ***  ERROR  *** IN THE ALPHA SENTENCE OF THE GROUP    PARAGRAPH,\n"
              "                 THE FIRST FOUR CHARACTERS OF THE NAMES MALEX    AND maley\n"
              "                 ARE IDENTICAL.\n");
    EXPECT_EQ(kind(C), 6);
}

TEST_F(GroupTest, StatedTwice) {
    // The second CODES sentence is refused with -1002, so code 3 is still not a category of SEX.
    EXPECT_EQ(read("/GROUP CODES(SEX) = 1, 2.  CODES(SEX) = 1, 2, 3."), -1002);
    EXPECT_EQ(messages(), " *** ERROR   *** GROUP    VALUES ARE STATED TWICE FOR VARIABLE SEX\n");
    EXPECT_EQ(index(SEX, 3), 0);
    EXPECT_EQ(read("/CATEG CODES(SEX) = 1, 2. NAMES(SEX) = A, B. NAMES(SEX) = C, D."), -1002);
    EXPECT_NE(s.listing.find(" *** ERROR   *** CATEG    NAMES ARE STATED TWICE FOR VARIABLE SEX\n"), std::string::npos);
}

// A code stated twice leaves a category no case can reach: the sentence is
// refused with the value named. Cut points need not rise.
TEST_F(GroupTest, CodeStatedTwice) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"/GROUP CODES(SEX) ARE 1, 1.",
         " *** ERROR   *** IN THE CODE  SENTENCE OF THE GROUP    PARAGRAPH,\n"
         "                 THE CODE 1 IS STATED TWICE FOR VARIABLE SEX.\n"},
        {"/GROUP CODES(SEX) ARE 1, 2.5, 3, 2.5.",
         " *** ERROR   *** IN THE CODE  SENTENCE OF THE GROUP    PARAGRAPH,\n"
         "                 THE CODE 2.5 IS STATED TWICE FOR VARIABLE SEX.\n"},
    };
    for (const Case& c : cases) {
        // SetUp is re-run for each case to give a fresh workspace. before marks where this case's
        // output begins in the listing.
        SetUp();
        const std::size_t before = s.listing.size();
        EXPECT_LT(read(c.text), 0) << c.text;
        const std::string l = s.listing.substr(before);
        EXPECT_EQ(l.substr(l.find(" ***")), c.message) << c.text;
    }
    SetUp();
    // Falling cut points are accepted, while repeated codes are not.
    EXPECT_EQ(read("/GROUP CODES(SEX) ARE 1, 2. CUTPOINTS(X) ARE 10, 5."), 0);
    EXPECT_EQ(index(SEX, 2), 2);
}

// A name longer than 8 characters keeps its first 8, and cut points that
// do not rise keep their categories (the smallest cut point at or above a
// value); both are noted, and neither is an error.
TEST_F(GroupTest, CutNamesAndFallingCutPointsAreNoted) {
    struct Case {
        const char* text;
        const char* note;  // none when empty
    };
    const Case cases[] = {
        {"/GROUP CODES(SEX) = 1, 2.  NAMES(SEX) = 'MALEPUPILS', FEMALE.",
         "*** N O T E *** THE NAME COMMAND OF THE GROUP PARAGRAPH TAKES AT MOST 8 CHARACTERS.\n"
         "                 'MALEPUPI' IS USED."},
        {"/GROUP ALPHA(C) = FIRSTLONGTEXT, SECOND.",
         "*** N O T E *** THE ALPHA COMMAND OF THE GROUP PARAGRAPH TAKES AT MOST 8 CHARACTERS.\n"
         "                 'FIRSTLON' IS USED."},
        {"/GROUP CODES(SEX) = 1, 2.  NAMES(SEX) = EIGHTCHR, F.", ""},
        {"/GROUP CUTPOINTS(X) ARE 10, 5.",
         "*** N O T E *** IN THE CUTP  SENTENCE OF THE GROUP    PARAGRAPH,\n"
         "                 THE CUTPOINTS OF VARIABLE X ARE NOT IN ASCENDING ORDER."},
        {"/GROUP CUTPOINTS(X) ARE 5, 5, 9.", "*** N O T E *** IN THE CUTP"},
        {"/GROUP CUTPOINTS(X) ARE 5, 10.", ""},
    };
    for (const Case& c : cases) {
        SetUp();
        const std::size_t before = s.listing.size();
        EXPECT_EQ(read(c.text), 0) << c.text;
        const std::string l = s.listing.substr(before);
        if (*c.note != '\0') {
            EXPECT_NE(l.find(c.note), std::string::npos) << c.text << "\n" << l;
        } else {
            EXPECT_EQ(l.find("N O T E"), std::string::npos) << c.text << "\n" << l;
        }
    }
    SetUp();
    EXPECT_EQ(read("/GROUP CODES(SEX) = 1, 2.  NAMES(SEX) = 'MALEPUPILS', FEMALE."), 0);
    EXPECT_EQ(name(SEX, 1), "MALEPUPI");
    SetUp();
    EXPECT_EQ(read("/GROUP CUTPOINTS(X) ARE 10, 5."), 0);
    // With cut points 10 and 5, the value 3 goes to 5 (the second point, so 2), 7 goes to 10 (so
    // 1), and 11 is above both (so 3).
    EXPECT_EQ(index(X, 3), 2);
    EXPECT_EQ(index(X, 7), 1);
    EXPECT_EQ(index(X, 11), 3);
}

TEST_F(GroupTest, MissingSubscript) {
    EXPECT_EQ(read("/GROUP CODES = 1, 2."), kGrpSubscript);
    EXPECT_EQ(messages(), " *** ERROR   *** SUBSCRIPT FOR CODE     IN PARAGRAPH GROUP    MUST BE STATED.\n");
}

TEST_F(GroupTest, ImplicitCodesForGroupingVariables) {
    // X is a grouping variable with no definition, so it gets implicit codes (kind 1). SEX keeps
    // its explicit codes.
    EXPECT_EQ(read("/GROUP CODES(SEX) = 1, 2.", {X, SEX}), 0);
    EXPECT_EQ(kind(X), 1);
    EXPECT_EQ(kind(SEX), 2);
    // The values 7, 14 … 70 take slots 1..10, and a repeated 14 returns 2. An eleventh value with
    // the hook returning 1 prints the error and leaves -9.
    for (int i = 1; i <= 10; ++i) EXPECT_EQ(index(X, static_cast<float>(i * 7)), i);
    EXPECT_EQ(index(X, 14), 2);
    services().instructions.iuserr = [](std::int32_t) { return 1; };
    EXPECT_EQ(index(X, 1), -9);
    EXPECT_NE(s.listing.find("MORE THAN   10 DISTINCT VALUES"), std::string::npos);
}

TEST_F(GroupTest, StackedVariable) {
    // S stacks AGE (3 codes) and SEX (2 codes) into 6 cells. With AGE varying fastest, AGE=2 and
    // SEX=2 give 2 + (2-1) × 3 = 5, whose name is B2.
    EXPECT_EQ(read("/GROUP CODES(AGE) = 1, 2, 3.  CODES(SEX) = 1, 2.  STACK = S.  S = AGE, SEX.\n"
                   "  NAMES(S) = A1, A2, A3, B1, B2, B3."),
              0);
    EXPECT_EQ(kind(S), 7);
    std::vector<float> x(kNV, 0.0f);
    x[AGE - 1] = 2;
    x[SEX - 1] = 2;
    // STKFIL gets copies of the workspace arrays, and only x is checked afterwards.
    const std::vector<std::int32_t> list = {S}, lnam = ws::ints(ws::LNAM), lv = ws::ints(ws::LVAL);
    const std::vector<Name8> nams = ws::names(ws::NAMS);
    std::vector<float> vals = ws::floats(ws::VALS);
    STKFIL(x, list, 1, lnam, nams, lv, vals);
    EXPECT_EQ(x[S - 1], 5.0f);
    EXPECT_EQ(index(S, 5), 5);
    EXPECT_EQ(name(S, 5), "B2");
}

TEST_F(GroupTest, StackErrors) {
    struct Case {
        const char* text;
        std::int32_t error;
        const char* message;
    };
    // The cases cover one component, six components, a component numbered after S, and a component
    // whose two codes share one name, which leaves it with at most one group.
    const std::vector<Case> table = {
        {"CODES(AGE) = 1, 2. STACK = S. S = AGE.", kGrpComponents,
         " *** ERROR   *** STACK VARIABLE S        IN PARAGRAPH GROUP    HAS    1\n"
         "                 COMPONENT VARIABLES.  IT SHOULD HAVE AT LEAST 2 AND AT MOST 5.\n"},
        {"CODES(AGE) = 1, 2. STACK = W. W = AGE, AGE, AGE, AGE, AGE, AGE.", kGrpComponents,
         " *** ERROR   *** STACK VARIABLE W        IN PARAGRAPH GROUP    HAS    6\n"
         "                 COMPONENT VARIABLES.  IT SHOULD HAVE AT LEAST 2 AND AT MOST 5.\n"},
        {"CODES(AGE) = 1, 2. CODES(T) = 1, 2. STACK = S. S = AGE, T.", kGrpOrder,
         " *** ERROR   *** IN THE GROUP    PARAGRAPH,\n"
         "                 COMPONENT T        OF STACK VARIABLE S        IS A STACK\n"
         "                 VARIABLE WHICH DOES NOT PRECEDE IT IN THE VARIABLE LIST.\n"},
        {"CODES(AGE) = 1, 2. CODES(SEX) = 1, 2. NAMES(SEX) = A, A. STACK = S. S = AGE, SEX.", kGrpFewCategories,
         " *** ERROR   *** IN THE GROUP    PARAGRAPH, VARIABLE SEX     , WHICH\n"
         "                 IS A COMPONENT OF STACK VARIABLE S       , HAS AT MOST ONE\n"
         "                 GROUP DEFINED.\n"},
    };
    for (const auto& c : table) {
        s.listing.clear();
        // RESET at the start clears earlier definitions, so each case reads against an empty
        // store.
        EXPECT_EQ(read(std::string("/GROUP RESET. ") + c.text), c.error) << c.text;
        EXPECT_EQ(messages(), c.message) << c.text;
    }
}

TEST_F(GroupTest, StackWarnings) {
    // Codes given for S are ignored with a warning. AGE repeated as a component is warned about,
    // and its categories still multiply: 2 × 2 × 2 = 8 cells.
    EXPECT_EQ(read("/GROUP CODES(AGE) = 1, 2. CODES(SEX) = 1, 2. CODES(S) = 1, 2. STACK = S. S = AGE, SEX, AGE."), 0);
    EXPECT_NE(s.listing.find(" *** WARNING *** CODE     GROUP    INFORMATION IS IGNORED FOR STACK\n"
                             "                  VARIABLE S       .\n"),
              std::string::npos);
    EXPECT_NE(s.listing.find(" *** WARNING *** IN THE GROUP    PARAGRAPH, VARIABLE AGE     APPEARS\n"
                             "                 MORE THAN ONCE AS A COMPONENT OF STACK VARIABLE S\n"),
              std::string::npos);
    EXPECT_EQ(kind(S), 7);
    EXPECT_EQ(index(S, 8), 8);  // 2 x 2 x 2 cells
}

TEST_F(GroupTest, StackDuplicateNames) {
    // Duplicate names on a stack give -(100 + S), which is -105.
    EXPECT_EQ(read("/GROUP CODES(AGE) = 1, 2. CODES(SEX) = 1, 2. STACK = S. S = AGE, SEX. NAMES(S) = P, Q, P, R."),
              -(100 + S));
    EXPECT_NE(s.listing.find(" ***  ERROR  *** DUPLICATE GROUP NAMES WERE SPECIFIED FOR STACK VARIABLE\n"
                             "                 S       .\n"),
              std::string::npos);
}

TEST_F(GroupTest, DefinitionsCarryOverUntilReset) {
    // Definitions survive into the next problem. Names alone cannot replace old names that repeat,
    // and this gives -(100 + X).
    EXPECT_EQ(read("/GROUP CODES(X) = 1, 2, 3.  NAMES(X) = A, A, B."), 0);
    EXPECT_EQ(read("/PROBLEM"), 0);
    EXPECT_EQ(kind(X), -2);
    EXPECT_EQ(name(X, 2), "B");
    // Old names that repeat one another cannot be replaced by names alone.
    EXPECT_EQ(read("/GROUP NAMES(X) = P, Q, R."), -(100 + X));
    EXPECT_NE(s.listing.find(" ***  ERROR  *** USE CODES OR CUTPOINTS TO DEFINE CATEGORIES FOR THE VARIABLE\n"
                             "                 X       .\n"
                             "                 THIS IS NECESSARY WHEN OLD CATEGORY NAMES ARE REPEATED.\n"),
              std::string::npos);
    // New codes drop the old repeated names.
    EXPECT_EQ(read("/GROUP CODES(X) = 1, 2, 3."), 0);
    EXPECT_EQ(kind(X), 2);
    EXPECT_EQ(name(X, 1), "");
    EXPECT_EQ(read("/GROUP RESET."), 0);
    EXPECT_EQ(kind(X), 6);
    EXPECT_EQ(ws::size(ws::VALS), 0);
}

TEST_F(GroupTest, OneGroupingVariablePrograms) {
    // With this program code only one grouping variable is kept, and CODES without a subscript
    // applies to it.
    pcunits().set_program_code('X', 'B');
    EXPECT_EQ(read("/GROUP VARIABLE = AGE, SEX.  CODES = 1, 2."), 0);
    EXPECT_NE(
        s.listing.find(" *** WARNING *** THIS PROGRAM ACCEPTS ONLY ONE GROUPING VARIABLE.  OTHERS WILL BE IGNORED.\n"),
        std::string::npos);
    EXPECT_EQ(ws::ints(ws::GRPV), std::vector<std::int32_t>{AGE});
    EXPECT_EQ(kind(AGE), 2);  // the single variable is the default subscript
    s.listing.clear();
    // With this code both grouping variables stay, and SEX, having no definition, gets the ten
    // implicit codes.
    pcunits().set_program_code('Z', 'A');
    EXPECT_EQ(read("/GROUP RESET. VARIABLE = AGE, SEX."), 0);
    EXPECT_EQ(s.listing.find("ONLY ONE"), std::string::npos);
    EXPECT_EQ(ws::ints(ws::GRPV), (std::vector<std::int32_t>{AGE, SEX}));
    EXPECT_EQ(kind(SEX), 1);  // ten implicit codes
}

TEST_F(GroupTest, SpaceRunsOut) {
    // There is room for only 8 values: AGE needs 2 + 3 = 5 words, and SEX would need 2 + 4 = 6
    // more. So SEX gives kGrpSpace and keeps kind 6.
    GroupArrays a;
    a.vals.assign(8, 0.0f);
    a.nams.assign(8, kEmptyName);
    for (const char* n : {"AGE", "SEX"}) a.vnam.push_back(name8(n));
    s.feed("/GROUP CODES(AGE) = 1, 2, 3.  CODES(SEX) = 1, 2, 3, 4.\n/END\n");
    Session::load();
    std::int32_t err = 0;
    GETCCN(2, a, 0, err, name8(""));
    EXPECT_EQ(err, kGrpSpace);
    EXPECT_NE(s.listing.find(" *** ERROR   *** INSUFFICIENT SPACE FOR STORING GROUP    INFORMATION.\n"),
              std::string::npos);
    EXPECT_EQ(a.tind[0], 2);  // the first variable fitted
    EXPECT_EQ(a.tind[1], 6);
}

}  // namespace

namespace {

TEST_F(GroupTest, CaseListingTakesCategoryNames) {
    EXPECT_EQ(read("/GROUP CODES(SEX) = 1, 2.  NAMES(SEX) = MALE, FEMALE.  CODES(X) = 1, 2."), 0);
    // The hook returns the category name, blanks for a missing group or an empty name, and nullopt
    // for a variable without a definition or out of range.
    services().case_listing.category_name = group_category_name;
    const auto& hook = services().case_listing.category_name;
    EXPECT_EQ(hook(SEX, 2), name8("FEMALE"));
    EXPECT_EQ(hook(SEX, 3), name8(""));     // no group: blanks
    EXPECT_EQ(hook(X, 1), name8(""));       // empty names
    EXPECT_EQ(hook(AGE, 1), std::nullopt);  // no definition
    EXPECT_EQ(hook(99, 1), std::nullopt);
    reset_library();
}

}  // namespace
