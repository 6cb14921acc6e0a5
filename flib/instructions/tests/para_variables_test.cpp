// The VARIABLE paragraph and its checks, the INPUT paragraph's file names
// and input kinds, and GETNCH.
#include <gtest/gtest.h>
#include <tuple>

#include "flib/instructions/paragraphs/invar.h"
#include "flib/instructions/paragraphs/plinfo.h"
#include "flib/instructions/paragraphs/probch.h"
#include "flib/instructions/reader/instr_hooks.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/problm.h"
#include "flib/runtime/base/wsarrays.h"
#include "para_support.h"

using namespace zolm;
using test::ParaRun;

namespace {

std::string problem(const std::string& input, const std::string& variable) {
    return "/PROBLEM TITLE = 'VARIABLE CHECKS'. ERRORS = NONE.\n/INPUT " + input + "\n" +
           (variable.empty() ? "" : "/VARIABLE " + variable + "\n") + "/END\n";
}

// Labels, frequency and weight variables, the use list and the messages
// of the checks (program XF takes FREQ and WEIGHT).
TEST(ParaVariables, ChecksAndSummary) {
    ParaRun run("XF");
    run.write("cases.dat", "1\n");
    run.instructions(
        problem("VARIABLES = 5. FORMAT = '5F2.0'. FILE = 'cases.dat'.",
                "NAMES = A, B, C, D, E. LABEL = A. FREQ = B. WEIGHT = C. USE = A, C, D. BEFORE.") +
        problem("VARIABLES = 3. FORMAT = '3F2.0'. FILE = 'cases.dat'.",
                "NAMES = X, Y, X. FREQ = Y. WEIGHT = Y. LABEL = Y.") +
        problem("VARIABLES = 2. FORMAT = '2F2.0'. FILE = 'cases.dat'.", "NAMES = P, Q. LABEL = P. USE = P."));
    ASSERT_TRUE(run.plinfo()) << run.listing();
    const auto& pr = problm();
    EXPECT_EQ(pr.label[0], 1);
    EXPECT_EQ(pr.freq, 2);
    EXPECT_EQ(pr.weight, 3);
    EXPECT_EQ(pr.nuse, 1) << "the label and weight variables leave the use list quietly";
    EXPECT_EQ(ws::ints(ws::VUSE)[0], 4);
    EXPECT_EQ(pr.timing, 1 + 4) << "BEFORE, no codes given";
    ASSERT_TRUE(run.plinfo()) << run.listing();
    ASSERT_TRUE(run.plinfo()) << run.listing();
    run.expect_golden("para_variables.txt");
}

TEST(ParaVariables, DefaultNamesAndMissingCodes) {
    ParaRun run;
    run.instructions(problem("VARIABLES = 12. FORMAT = FREE. CASES = 3.", "NAMES = A, V2. MISSING = 9.") +
                     problem("VARIABLES = 2. FORMAT = FREE. CASES = 3.", ""));
    ASSERT_TRUE(run.plinfo()) << run.listing();
    const auto names = ws::blanked_names(ws::VNAM);
    ASSERT_EQ(names.size(), 12u);
    EXPECT_EQ(name_view(names[2]), "X(3)");
    EXPECT_EQ(name_view(names[1]), "V2");
    EXPECT_EQ(name_view(names[11]), "X(12)");
    EXPECT_FLOAT_EQ(ws::floats(ws::XMIS)[0], 9.0f);
    EXPECT_FLOAT_EQ(ws::floats(ws::XMIS)[1], pcmiss().word[0]);
    EXPECT_EQ(problm().input_kind, 4);
    EXPECT_EQ(problm().timing, 0);
    ASSERT_TRUE(run.plinfo()) << run.listing();
    EXPECT_EQ(problm().ntotal, 2);
}

// NAMES makes new names, so a range in it names nothing: it is refused with
// the sentence reader's message, and neither the range marker nor the names
// after it become variable names.
TEST(ParaVariables, NamesRangeIsRefused) {
    ParaRun run;
    run.instructions(problem("VARIABLES = 5. FORMAT = FREE. CASES = 3.", "NAMES ARE V1 TO V5."));
    run.plinfo();
    const std::string l = run.listing();
    EXPECT_NE(l.find("*** ERROR IN THE NAMES COMMAND OF THE VARIABLE PARAGRAPH.\n"
                     "ILLEGAL USE OF 'TO' AND/OR 'BY'."),
              std::string::npos)
        << l;
    EXPECT_NE(l.find("THIS    PROBLEM WILL BE SKIPPED."), std::string::npos) << l;
    for (const Name8& n : ws::blanked_names(ws::VNAM)) {
        EXPECT_NE(name_view(n), "...TO...");
        EXPECT_NE(name_view(n), "V5");
    }
}

// A minimum above the maximum of a variable, and a word none of a
// command's choices, are reported with the command and the values; the
// limits are not used, the choice keeps its default.
TEST(ParaVariables, ValuesNotAllowedAreReported) {
    ParaRun run;
    run.instructions(problem("VARIABLES = 2. FORMAT = FREE. CASES = 3.",
                             "NAMES = A, B. MAXIMUM = 1, 100. MINIMUM = 5, 0. BLANK = NOTHING."));
    run.plinfo();
    const std::string l = run.listing();
    EXPECT_NE(l.find("*** ERROR IN THE MINIMUM COMMAND OF THE VARIABLE PARAGRAPH.\n"
                     "THE MINIMUM 5 OF A IS ABOVE ITS MAXIMUM 1.  NEITHER LIMIT IS USED.\n"),
              std::string::npos)
        << l;
    EXPECT_EQ(l.find(" OF B IS ABOVE"), std::string::npos) << l;
    EXPECT_NE(l.find("*** ERROR IN THE BL COMMAND OF THE VAR PARAGRAPH.\n'NOTHING'  IS NOT AN ACCEPTABLE VALUE.\n"),
              std::string::npos)
        << l;
    EXPECT_EQ(ws::floats(ws::XMAX)[0], 2 * pcmiss().word[0]);
    EXPECT_EQ(ws::floats(ws::XMIN)[0], -2 * pcmiss().word[0]);
    EXPECT_EQ(ws::floats(ws::XMAX)[1], 100.0f);
    EXPECT_EQ(problm().blank, 2);
}

// A limit beyond what the run's values hold is refused with the sentence
// reader's message and leaves the variables without limits, never with the
// missing code as a limit; a tiny one is kept as the nearest value held.
TEST(ParaVariables, LimitsBeyondTheRunsValuesAreRefused) {
    {
        ParaRun run;
        run.instructions(problem("VARIABLES = 2. FORMAT = FREE. CASES = 3.",
                                 "NAMES = A, B. MINIMUM = -1E99, 0. MAXIMUM IS 1E-40, 3.5E38."));
        run.plinfo();
        const std::string l = run.listing();
        for (const char* command : {"MIN", "MAX"}) {
            EXPECT_NE(l.find(std::string("*** ERROR IN THE ") + command +
                             " COMMAND OF THE VAR PARAGRAPH.\n"
                             "A NUMBER MAY NOT LIE BEYOND THE LARGEST VALUE THE PROGRAM HOLDS,\n"
                             "ABOUT 3.4E+38.\n"),
                      std::string::npos)
                << command << "\n"
                << l;
        }
        const float m = pcmiss().word[0];
        for (std::size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(ws::floats(ws::XMIN)[i], -2 * m) << i;
            EXPECT_EQ(ws::floats(ws::XMAX)[i], 2 * m) << i;
        }
    }
    ParaRun tiny;
    tiny.instructions(problem("VARIABLES = 1. FORMAT = FREE. CASES = 3.", "MAXIMUM = 1E-40. MINIMUM = -1E-99."));
    ASSERT_TRUE(tiny.plinfo()) << tiny.listing();
    EXPECT_EQ(ws::floats(ws::XMAX)[0], 1e-40f);
    EXPECT_EQ(ws::floats(ws::XMIN)[0], 0.0f);
}

// Names without a directory get the configured data path, names without a
// type the configured type; a name with a directory is used as written.
TEST(ParaInput, FileNameCompletionAndKinds) {
    struct Case {
        const char* input;
        const char* file;  // the completed name, "<DIR>" for the run's directory
        std::int32_t kind;
        const char* form;  // the stored FORMAT text
    };
    const Case cases[] = {
        {"VARIABLES = 2. FORMAT = '2F2.0'. FILE = cases.", "<DIR>/cases.DAT", 2, "(2F2.0)"},
        {"VARIABLES = 2. FORMAT = '(2F2.0)$ rest'. FILE = 'cases.txt'.", "<DIR>/cases.txt", 2, "(2F2.0)"},
        {"VARIABLES = 2. FORMAT = FREE. FILE = '<DIR>/sub/other'.", "<DIR>/sub/other", 4, ""},
        {"VARIABLES = 2. FORMAT = '2F2.0'. CODE = ABC. FILE = cases.", "<DIR>/cases.DAT", 2, "(2F2.0)"},
    };
    for (const Case& c : cases) {
        ParaRun run;
        ASSERT_TRUE(put_text(pcstufx().DATTYPE, ".DAT"));
        run.write("cases.DAT", "1 2\n");
        run.write("cases.txt", "1 2\n");
        std::filesystem::create_directory(run.dir + "/sub");
        run.write("sub/other", "1 2\n");
        std::string input = c.input;
        if (const auto p = input.find("<DIR>"); p != std::string::npos) input.replace(p, 5, run.dir);
        run.instructions(problem(input, ""));
        ASSERT_TRUE(run.plinfo()) << c.input << run.listing();
        std::string expect = c.file;
        expect.replace(0, 5, run.dir);
        EXPECT_EQ(probch().input_file, expect) << c.input;
        EXPECT_EQ(problm().input_kind, c.kind) << c.input;
        EXPECT_EQ(ws::text(ws::FORM), c.form) << c.input;
    }
}

// Variables to read and no way to read them (no FORMAT, no CODE) is an
// error on the first problem too, whatever the file; a later problem
// keeps the format word of the one before, and is told that a CODE does
// not carry over.
TEST(ParaInput, NeitherFormatNorCode) {
    const std::string neither = "***  ERROR  *** NEITHER FORMAT NOR CODE GIVEN IN THE INPUT PARAGRAPH.";
    const std::string later = "(CODE DOES NOT DEFAULT FROM PREVIOUS PROBLEM.)";
    struct Case {
        const char* first;
        const char* second;  // none when empty
        int messages;        // of the last problem: 0 none, 1 the first line, 2 both lines
    };
    const Case cases[] = {
        {"VARIABLES = 2. FILE = 'cases.dat'.", "", 1},
        {"VARIABLES = 2. CASES = 1.", "", 1},  // the data follow the instructions
        {"VARIABLES = 2. FORMAT = FREE. FILE = 'cases.dat'.", "VARIABLES = 2. FILE = 'cases.dat'.", 0},
        {"VARIABLES = 0. CASES = 1.", "VARIABLES = 2. FILE = 'cases.dat'.", 2},
        {"VARIABLES = 2. FORMAT = '(2F2.0)'. FILE = 'cases.dat'.", "", 0},
    };
    for (const Case& c : cases) {
        ParaRun run;
        run.write("cases.dat", "1 2\n");
        problm().input_kind = 4;  // the free kind the run's set-up leaves
        const bool two = *c.second != '\0';
        run.instructions(problem(c.first, "") + (two ? problem(c.second, "") : "") + "1 2\n");
        ASSERT_TRUE(run.plinfo()) << c.first;
        const std::size_t before = run.listing().size();
        if (two) {
            ASSERT_TRUE(run.plinfo()) << c.second;
        }
        const std::string l = run.listing().substr(two ? before : 0);
        EXPECT_EQ(l.find(neither) != std::string::npos, c.messages > 0) << c.first << " / " << c.second << "\n" << l;
        EXPECT_EQ(l.find(later) != std::string::npos, c.messages > 1) << c.first << " / " << c.second << "\n" << l;
    }
}

// The completed names as the listing shows them: the summary's input
// file and the name of a file that does not exist.
TEST(ParaInput, CompletedNamesInTheListing) {
    ParaRun run;
    ASSERT_TRUE(put_text(pcstufx().DATTYPE, ".DAT"));
    run.write("cases.DAT", "1 2\n");
    run.instructions(problem("VARIABLES = 2. FORMAT = FREE. FILE = cases.", "") +
                     problem("VARIABLES = 2. FORMAT = FREE. FILE = missing.", ""));
    ASSERT_TRUE(run.plinfo()) << run.listing();
    ASSERT_TRUE(run.plinfo()) << run.listing();
    run.expect_golden("para_files.txt");
}

TEST(ParaInput, UnitAndZeroVariables) {
    ParaRun run;
    run.instructions(problem("VARIABLES = 2. FORMAT = FREE. UNIT = 8.", "") +
                     problem("VARIABLES = 0. FORMAT = FREE.", ""));
    ASSERT_TRUE(run.plinfo());
    const std::string l = run.listing();
    EXPECT_NE(l.find("USE THE FILE COMMAND IN PLACE OF \"UNIT\"."), std::string::npos) << l;
    ASSERT_TRUE(run.plinfo());
    EXPECT_NE(run.listing().find("IF THE NUMBER OF INPUT VARIABLES IS ZERO, THE NUMBER OF CASES MUST BE STATED "
                                 "EXPLICITLY."),
              std::string::npos)
        << run.listing();
}

// A misspelt INPUT paragraph is no INPUT paragraph: the listing names the
// paragraph it cannot recognize, not the rule for a count of zero.
TEST(ParaInput, MisspeltParagraphIsNamed) {
    ParaRun run;
    run.instructions(
        "/PROBLEM TITLE = 'SPELLING'.\n/IMPUT VARIABLES = 2. FORMAT = FREE. CASES = 3.\n"
        "/VARIABLE NAMES = A, B.\n/END\n");
    run.plinfo();
    const std::string l = run.listing();
    EXPECT_NE(l.find("***  ERROR  *** NO INPUT PARAGRAPH WAS FOUND."), std::string::npos) << l;
    EXPECT_NE(l.find("\n                PARAGRAPH IMPUT CANNOT BE RECOGNIZED."), std::string::npos) << l;
    EXPECT_EQ(l.find("VARIABLE CANNOT BE RECOGNIZED"), std::string::npos) << l;
    EXPECT_EQ(l.find("IF THE NUMBER OF INPUT VARIABLES IS ZERO"), std::string::npos) << l;
}

// A number of variables that the case vector (10000 values) or the
// workspace cannot hold is refused at once with the INPUT paragraph's
// message, before any per-variable array grows; the problem is skipped.
TEST(ParaInput, VariableCountsThatDoNotFit) {
    const std::string refused =
        "***  ERROR  *** NUMBER OF INPUT VARIABLES INCORRECTLY SPECIFIED OR ZOLM FILE CODE NOT SPECIFIED.";
    struct Case {
        const char* input;
        const char* variable;
        bool fits;
    };
    const Case cases[] = {
        {"VARIABLES = 10001. FORMAT = FREE. CASES = 1.", "", false},  // beyond the case vector
        {"VARIABLES = 3000. FORMAT = FREE. CASES = 1.", "", false},   // beyond the workspace
        {"VARIABLES = 1000. FORMAT = FREE. CASES = 1.", "", true},
    };
    for (const Case& c : cases) {
        ParaRun run;
        run.instructions(problem(c.input, c.variable));
        ASSERT_TRUE(run.plinfo()) << c.input;
        const std::string l = run.listing();
        EXPECT_EQ(l.find(refused) == std::string::npos, c.fits) << c.input << "\n" << l;
        EXPECT_LE(ws::size(ws::VNAM), 1000) << c.input;
    }
    // A count beyond what an integer holds is the sentence reader's error,
    // reported once (ADD is read again as a word only when a word stands
    // there), and sizes nothing; a refused VARIABLES is a count given
    // wrongly, not one left out.
    const std::string whole = "A WHOLE NUMBER MAY NOT LIE BEYOND THE LARGEST ONE THE PROGRAM HOLDS,\n2147483647.\n";
    const std::string fraction = "A NUMBER WITH A FRACTION WAS FOUND WHERE AN INTEGER IS REQUIRED.\n";
    for (const auto& [input, variable, command, message] :
         {std::tuple{"VARIABLES = 99999999999. FORMAT = FREE. CASES = 1.", "", "VAR COMMAND OF THE INP", whole},
          std::tuple{"VARIABLES = 2.5. FORMAT = FREE. CASES = 1.", "", "VAR COMMAND OF THE INP", fraction},
          std::tuple{"VARIABLES = 2. FORMAT = FREE. CASES = 1.", "ADD = 99999999999.", "ADD COMMAND OF THE VAR", whole},
          std::tuple{"VARIABLES = 2. FORMAT = FREE. CASES = 1.", "ADD = -1E40.", "ADD COMMAND OF THE VAR", whole}}) {
        ParaRun run;
        run.instructions(problem(input, variable));
        run.plinfo();
        const std::string l = run.listing();
        const auto at = l.find(std::string("*** ERROR IN THE ") + command + " PARAGRAPH.\n" + message);
        EXPECT_NE(at, std::string::npos) << input << variable << "\n" << l;
        EXPECT_EQ(l.find("*** ERROR", at + 1), std::string::npos) << input << variable << "\n" << l;
        EXPECT_EQ(l.find(refused) != std::string::npos, *variable == '\0') << input << variable << "\n" << l;
        EXPECT_EQ(l.find("IS ZERO"), std::string::npos) << input << variable << "\n" << l;
        EXPECT_LE(ws::size(ws::VNAM), 2) << input;
    }
    // A count that reaches the VARIABLE paragraph some other way (a save
    // file's) is refused there the same way.
    ParaRun run;
    run.instructions(problem("VARIABLES = 2. FORMAT = FREE. CASES = 1.", ""));
    ASSERT_TRUE(run.plinfo());
    problm().ninput = 2147483647;
    PLINF2(-1);
    EXPECT_NE(run.listing().find(refused), std::string::npos) << run.listing();
    EXPECT_EQ(ws::size(ws::VNAM), 2);
    EXPECT_EQ(problm().ninput, 0) << "nothing after the decision sizes from the refused count";
}

// A refused count sizes nothing even when the error decision goes on (as
// an answer at the keyboard may): the format's variable table and the
// print formats are not made for it.
TEST(ParaInput, RefusedVariableCountSizesNothingAfterTheDecision) {
    for (const char* input : {"VARIABLES = 20000. FORMAT = '(F1.0)'. FILE = 'cases.dat'.",
                              "VARIABLES = 2. FORMAT = '(F1.0)'. FILE = 'cases.dat'. MULT = 20000."}) {
        ParaRun run;
        run.write("cases.dat", "12\n");
        run.instructions(problem(input, ""));
        services().instructions.iuserr = [](std::int32_t) { return 1; };
        ASSERT_TRUE(run.plinfo()) << input;
        const std::string l = run.listing();
        EXPECT_NE(l.find("***  ERROR  ***"), std::string::npos) << input << "\n" << l;
        EXPECT_LT(ws::size(ws::INTS), 1000) << input;
        EXPECT_LT(l.size(), 20000u) << input << ": no table of the refused count";
    }
}

TEST(ParaVariables, GetnchRefusesSpecialVariables) {
    ParaRun run("XF");
    run.instructions(
        problem("VARIABLES = 4. FORMAT = FREE. CASES = 1.", "NAMES = A, B, C, D. LABEL = A. FREQ = B. USE = C."));
    ASSERT_TRUE(run.plinfo());
    const std::int32_t list[] = {1, 2, 3, 4};
    GETNCH(name8("REGRESS"), name8("DEPEND"), 4, list, 1011);
    const std::string l = run.listing();
    EXPECT_NE(l.find("***  ERROR  *** IN THE DEPEND COMMAND OF THE REGRESS PARAGRAPH, THE"), std::string::npos) << l;
    EXPECT_NE(l.find("   CASE FREQUENCY VARIABLE B        IS NOT ACCEPTED."), std::string::npos) << l;
    EXPECT_NE(l.find("LABEL VARIABLE A        IS NOT ACCEPTED."), std::string::npos) << l;
    EXPECT_NE(l.find("VARIABLE D        IS NOT IN THE USE-LIST."), std::string::npos) << l;
    EXPECT_EQ(l.find("VARIABLE C        IS NOT"), std::string::npos) << l;
    EXPECT_NE(l.find("UNACCEPTABLE VARIABLE(S) MAY HAVE DEFAULTED FROM A PREVIOUS PARAGRAPH."), std::string::npos);
}

}  // namespace
