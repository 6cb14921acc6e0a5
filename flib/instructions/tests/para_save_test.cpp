// The SAVE paragraph: kept variables, APPEND lists, forms, codes and the
// safe handling of a NEW save file; and PLINFO's whole-problem checks.
#include <gtest/gtest.h>

#include "flib/instructions/paragraphs/plinfo.h"
#include "flib/instructions/paragraphs/probch.h"
#include "flib/instructions/paragraphs/sfstat.h"
#include "flib/instructions/reader/lodbuf.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/problm.h"
#include "flib/runtime/base/wsarrays.h"
#include "flib/runtime/run/services.h"
#include "para_support.h"

using namespace zolm;
using test::ParaRun;

namespace {

std::string problem(const std::string& save, const std::string& extra = "") {
    return "/PROBLEM TITLE = 'SAVE'. ERRORS = NONE.\n/INPUT VARIABLES = 3. FORMAT = FREE. CASES = 1.\n"
           "/VARIABLE NAMES = A, B, C.\n" +
           extra + "/SAVE " + save + "\n/END\n";
}

TEST(ParaSave, KeptVariablesAndForms) {
    struct Case {
        const char* save;
        std::int32_t nkept;
        std::vector<std::int32_t> kept;  // KEPT, APPEND lists included
        std::int32_t form;
        const char* fout;
        const char* message;  // "" none
    };
    const Case cases[] = {
        {"FILE = out. NEW. CODE = S1. KEEP = A, B, C.", 0, {1, 2, 3}, 1, "", ""},
        {"FILE = out. NEW. CODE = S1. DELETE = B.", 2, {1, 3}, 1, "", ""},
        {"FILE = out. NEW. CODE = S1. DELETE = A, B, C.", 0, {1, 2, 3}, 1, "", "REQUEST FOR DELETION OF ALL VARIABLES"},
        // Beside a KEEP, DELETE is not read: the variable KEEP names is kept.
        {"FILE = out. NEW. CODE = S1. KEEP = A. DELETE = A.", 1, {1}, 1, "", ""},
        {"FILE = out. PORT. FORMAT = F. CODE = P.", 0, {1, 2, 3}, 6, "(10F8.3)", ""},
        {"FILE = out. FORMAT = '3F4.1'. CODE = U.", 0, {1, 2, 3}, 6, "(3F4.1)", ""},
        {"FILE = out. NEW. KEEP = A. APPEND = B, C. APPEND = C.", 1, {1, 2, 3}, 1, "", "       1 TOO FEW VARIABLES"},
        // No variable kept by name: the file holds the appended ones alone.
        {"FILE = out. NEW. CODE = S1. APPEND = B. APPEND = C.", 0, {2, 3}, 1, "", ""},
        {"CODE = S1.", 0, {}, 1, "", "INCLUDE A \"FILE\" COMMAND IN THE SAVE PARAGRAPH."},
        {"FILE = out. CODE = S1.",
         0,
         {1, 2, 3},
         1,
         "",
         "SPECIFY \"NEW\" IN THE SAVE PARAGRAPH, BECAUSE THE ZOLM FILE DOES NOT EXIST."},
    };
    for (const Case& c : cases) {
        ParaRun run;
        run.instructions(problem(c.save));
        ASSERT_TRUE(run.plinfo()) << c.save << run.listing();
        const auto& pr = problm();
        EXPECT_EQ(pr.nkept, c.nkept) << c.save;
        if (!c.kept.empty()) {
            EXPECT_EQ(ws::ints(ws::KEPT), c.kept) << c.save;
        }
        EXPECT_EQ(sfstat().save_form, c.form) << c.save;
        if (*c.fout) {
            EXPECT_EQ(ws::text(ws::FOUT), c.fout) << c.save;
        }
        const std::string l = run.listing();
        if (*c.message) {
            EXPECT_NE(l.find(c.message), std::string::npos) << c.save << l;
        } else {
            EXPECT_EQ(l.find("***"), std::string::npos) << c.save << l;
        }
    }
}

// A KEEP, DELETE or APPEND list with an error leaves the variables to save
// unknown: nothing is saved (never the whole data set in place of the
// subset), and the listing says so.
TEST(ParaSave, RefusedListSavesNothing) {
    for (const char* save :
         {"FILE = out. NEW. CODE = S1. KEEP = A, NOPE.", "FILE = out. NEW. CODE = S1. DELETE = NOPE.",
          "FILE = out. NEW. CODE = S1. KEEP = A. APPEND = B, NOPE.",
          "FILE = out. PORT. FORMAT = F. CODE = P. KEEP = C TO A.",
          // A variable named twice would be two variables of one name in
          // the file; with all three named twice KEEP would even keep all.
          "FILE = out. NEW. CODE = S1. KEEP = A, A, C.", "FILE = out. NEW. CODE = S1. DELETE = B, B, B.",
          "FILE = out. NEW. CODE = S1. KEEP = A. APPEND = B, B.",
          "FILE = out. NEW. CODE = S1. KEEP = A, B. APPEND = B.",
          "FILE = out. NEW. CODE = S1. KEEP = A, B, C. APPEND = B.",
          "FILE = out. NEW. CODE = S1. MISSING = 1, 2, 3, 4."}) {
        ParaRun run;
        run.instructions(problem(save));
        run.plinfo();
        const std::string l = run.listing();
        EXPECT_EQ(problm().save_unit, 0) << save << l;
        EXPECT_FALSE(problm().save_new) << save;
        EXPECT_NE(l.find("NOTHING IS SAVED."), std::string::npos) << save << l;
        EXPECT_EQ(l.find("WAS NOT READ"), std::string::npos) << save << l;
    }
}

// The name given twice is the list's own error, in the list reader's
// words; a kept variable appended again is named in the SAVE's words.
TEST(ParaSave, NameGivenTwiceIsNamed) {
    const std::pair<const char*, const char*> cases[] = {
        {"KEEP = A, C, A.", "ERROR IN THE KEEP COMMAND OF THE SAV PARAGRAPH.\n'A'  APPEARS TWICE IN THE LIST."},
        {"DELETE = C, C.", "ERROR IN THE DELE COMMAND OF THE SAV PARAGRAPH.\n'C'  APPEARS TWICE IN THE LIST."},
        // Only the first APPEND list names variables of the file.
        {"KEEP = A, B. APPEND = C. APPEND = A.", ""},
        {"KEEP = A, B. APPEND = B.",
         "ERROR IN THE APPEND COMMAND OF THE SAVE PARAGRAPH.\n'B'  IS KEPT AND APPENDED BOTH: THE FILE WOULD NAME IT "
         "TWICE."},
    };
    for (const auto& [list, message] : cases) {
        ParaRun run;
        run.instructions(problem(std::string("FILE = out. NEW. CODE = S1. ") + list));
        run.plinfo();
        const std::string l = run.listing();
        if (*message) {
            EXPECT_NE(l.find(message), std::string::npos) << list << l;
        } else {
            EXPECT_EQ(l.find("***"), std::string::npos) << list << l;
            EXPECT_EQ(problm().save_unit, -1) << list << l;
        }
    }
}

// Under ERRORS = NORM every list error of the paragraph stops the run, as
// an ERROR does: none of them lets the problem go on without its file.
TEST(ParaSave, EveryListErrorTakesTheErrorDecision) {
    for (const char* list :
         {"KEEP = A, NOPE.", "DELETE = B, B.", "KEEP = A. APPEND = B, NOPE.", "MISSING = 1, 2, 3, 4."}) {
        ParaRun run;
        run.instructions(
            "/PROBLEM TITLE = 'SAVE'. ERRORS = NORM.\n/INPUT VARIABLES = 3. FORMAT = FREE. CASES = 1.\n"
            "/VARIABLE NAMES = A, B, C.\n/SAVE FILE = out. NEW. CODE = S1. " +
            std::string(list) + "\n/END\n");
        EXPECT_FALSE(run.plinfo()) << list << run.listing();
        EXPECT_EQ(problm().save_unit, 0) << list;
    }
}

// NEW never empties an existing save file here: the request is recorded
// and the writer replaces the file, so the old one survives a failed run.
TEST(ParaSave, NewLeavesTheExistingFileToTheWriter) {
    ParaRun run;
    run.write("keep.DAT", "old save file");
    ASSERT_TRUE(put_text(pcstufx().DATTYPE, ".DAT"));
    run.instructions(problem("FILE = keep. NEW. CODE = S1. LABEL = 'SAVED CASES'."));
    ASSERT_TRUE(run.plinfo()) << run.listing();
    EXPECT_TRUE(problm().save_new);
    EXPECT_EQ(problm().save_file, run.dir + "/keep.DAT");
    EXPECT_EQ(name_view(probch().save_code), "S1");
    EXPECT_EQ(std::string(probch().save_label.begin(), probch().save_label.begin() + 11), "SAVED CASES");
    EXPECT_EQ(test::read_file(run.dir + "/keep.DAT"), "old save file");
}

// INSAV1: the list commands name the problem's variables and then the
// program's own (workspace array TNAM here), all of which go to RBUF.
TEST(ParaSave, TwinReadsTheLongerList) {
    struct Case {
        const char* save;
        std::vector<std::int32_t> kept;
        std::vector<float> missing;  // codes of the kept variables
        const char* message;         // "" none
    };
    const Case cases[] = {
        {"FILE = out. NEW. CODE = S1. KEEP = A, RESID. APPEND = PRED. MISSING = 9, 8.", {1, 5, 4}, {9, 8}, ""},
        {"FILE = out. NEW. CODE = S1. DELETE = B, PRED.", {1, 3, 5}, {}, ""},
        {"FILE = out. NEW. CODE = S1. APPEND = A, PRED. APPEND = RESID.",
         {},
         {},
         "***  ERROR  *** \"APPEND\" COMMAND NUMBER   2 IN \"SAVE\" PARAGRAPH CONTAINS \n"
         "                                 1 TOO FEW VARIABLES"},
    };
    for (const Case& c : cases) {
        ParaRun run;
        run.instructions(std::string("/SAVE ") + c.save + "\n/END\n");
        Name8 first;
        LODBUF(first);
        ws::assign(ws::VNAM, std::vector<Name8>{name8("A"), name8("B"), name8("C")});
        problm().ntotal = 3;
        ws::assign(ws::TNAM, std::vector<Name8>{name8("PRED"), name8("RESID")});
        try {
            INSAV1(ws::TNAM, ws::RBUF);
        } catch (const StopRun&) {
            EXPECT_NE(*c.message, 0) << c.save;
        }
        const std::string l = run.listing();
        if (*c.message) {
            EXPECT_NE(l.find(c.message), std::string::npos) << c.save << "\n" << l;
            continue;
        }
        EXPECT_EQ(l.find("ERROR"), std::string::npos) << l;
        EXPECT_EQ(ws::ints(ws::KEPT), c.kept) << c.save;
        EXPECT_EQ(problm().nkept, static_cast<std::int32_t>(c.kept.size()) - problm().append_len) << c.save;
        const auto names = ws::blanked_names(ws::RBUF);
        ASSERT_EQ(names.size(), 5u);
        EXPECT_EQ(name_view(names[4]), "RESID");
        EXPECT_EQ(name_view(probch().save_content), "DATA");
        const auto kiss = ws::floats(ws::KISS);
        for (std::size_t i = 0; i < c.missing.size(); ++i) EXPECT_EQ(kiss[i], c.missing[i]) << c.save;
    }
}

// INSAV1 reads MISSING right after APPEND, ahead of PORT and FORMAT, so a
// fault in MISSING is reported before the form's messages; PLINF4 reads it
// after FORMAT.
TEST(ParaSave, TwinReadsMissingBeforeTheForm) {
    for (const bool twin : {true, false}) {
        ParaRun run;
        run.instructions("/SAVE FILE = out. NEW. CODE = S1. PORT. FORMAT = BIN. MISSING = 1, 2, 3, 4.\n/END\n");
        Name8 first;
        LODBUF(first);
        ws::assign(ws::VNAM, std::vector<Name8>{name8("A"), name8("B"), name8("C")});
        problm().ntotal = 3;
        try {
            if (twin) INSAV1(0, 0);
            else PLINF4();
        } catch (const StopRun&) {
        }
        const std::string l = run.listing();
        const auto missing = l.find("MISS");
        const auto form = l.find("PORT FILE CANNOT BE SAVED WITH BINARY FORMAT.");
        ASSERT_NE(missing, std::string::npos) << l;
        ASSERT_NE(form, std::string::npos) << l;
        EXPECT_EQ(missing < form, twin) << l;
    }
}

TEST(ParaDriver, WholeProblemChecks) {
    ParaRun run;
    services().plinfo.stack_names = [] { return std::vector<Name8>{name8("S1"), name8("S2"), name8("S3")}; };
    run.instructions(
        "/PROBLEM TITLE = 'WHOLE'. ERRORS = NONE.\n"
        "/INPUT VARIABLES = 3. FORMAT = FREE. CASES = 1.\n"
        "/VARIABLE NAMES = X, Y, X.\n/END\n"
        "/PROBLEM TITLE = 'CELLS'.\n"
        "/INPUT VARIABLES = 3. FORMAT = FREE. CASES = 1. TYPE = CELL.\n/TRANSFORM X(1) = X(2).\n/END\n");
    ASSERT_TRUE(run.plinfo()) << run.listing();
    EXPECT_EQ(problm().ntotal, 6);
    const auto names = ws::blanked_names(ws::VNAM);
    ASSERT_EQ(names.size(), 6u);
    EXPECT_EQ(name_view(names[4]), "S2");
    ASSERT_TRUE(run.plinfo()) << run.listing();
    run.expect_golden("para_whole.txt");
}

// STACK comes from the GROUP paragraph, else from the CATEG paragraph; its
// names follow the problem's variables.
TEST(ParaDriver, StackedVariablesFromGroupElseCateg) {
    struct Case {
        const char* paragraphs;
        std::vector<const char*> stacked;
    };
    for (const Case& c :
         {Case{"/GROUP STACK = S1, S2. /CATEG STACK = C1.\n", {"S1", "S2"}},
          Case{"/GROUP CODES(1) = 1, 2. /CATEG STACK = C1.\n", {"C1"}}, Case{"/CATEG CODES(1) = 1.\n", {}}}) {
        ParaRun run;
        services().plinfo.stack_names = read_stack_names;
        run.instructions(std::string("/PROBLEM TITLE = 'STACK'.\n/INPUT VARIABLES = 2. FORMAT = FREE. CASES = 1.\n"
                                     "/VARIABLE NAMES = X, Y.\n") +
                         c.paragraphs + "/END\n");
        ASSERT_TRUE(run.plinfo()) << run.listing();
        const auto names = ws::blanked_names(ws::VNAM);
        ASSERT_EQ(problm().ntotal, 2 + static_cast<std::int32_t>(c.stacked.size())) << c.paragraphs;
        for (std::size_t k = 0; k < c.stacked.size(); ++k) EXPECT_EQ(name_view(names[2 + k]), c.stacked[k]);
        EXPECT_EQ(run.listing().find("WAS NOT READ"), std::string::npos) << run.listing();
    }
}

// The group paragraph defines the variables that STACK named: reading the
// names leaves the sentence to it.
TEST(ParaDriver, StackedVariablesGetTheirCells) {
    ParaRun run;
    services().plinfo.stack_names = read_stack_names;
    run.instructions(
        "/PROBLEM TITLE = 'STACK'.\n/INPUT VARIABLES = 2. FORMAT = FREE. CASES = 1.\n/VARIABLE NAMES = X, Y.\n"
        "/GROUP CODES(X) = 1, 2. CODES(Y) = 1, 2, 3. STACK = S. S = X, Y.\n/END\n");
    ASSERT_TRUE(run.plinfo()) << run.listing();
    ASSERT_EQ(problm().ntotal, 3);
    EXPECT_EQ(ws::ints(ws::TIND).at(2), 7) << run.listing();
    EXPECT_EQ(run.listing().find("WAS NOT READ"), std::string::npos) << run.listing();
}

}  // namespace
