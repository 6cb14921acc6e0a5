// Messages of the standard paragraphs with the error decisions they lead
// to, and the settings of the CONTROL, PROBLEM and PRINT paragraphs.
#include <gtest/gtest.h>

#include "flib/instructions/paragraphs/inctrl.h"
#include "flib/instructions/paragraphs/pcprog.h"
#include "flib/instructions/paragraphs/problem_code.h"
#include "flib/instructions/reader/records.h"
#include "flib/runtime/base/memory.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/problm.h"
#include "para_support.h"

using namespace zolm;
using test::ParaRun;

namespace {

// Warnings go on; with ERRORS = NONE an error skips the problem in a batch
// run and the next problem is read; with the standard error level an error
// ends the run.
TEST(ParaMessages, WarningsGoOnErrorsSkipThenStop) {
    ParaRun run;
    run.write("cases.dat", "1 2\n");
    run.instructions(
        "/PROBLEM TITLE = 'WARNINGS ONLY'. ERRORS = NONE.\n"
        "/INPUT VARIABLES = 2. FORMAT = '2F2.0'. FILE = 'cases.dat'. TYPE = CORR. MCHAR = '&'.\n"
        "/PRINT LINESIZE = 60.\n"
        "/END\n"
        "/PROBLEM TITLE = 'NEGATIVE CASES'.\n"
        "/INPUT VARIABLES = 2. FORMAT = '2F2.0'. FILE = 'cases.dat'. CASES = -5.\n"
        "/END\n"
        "/PROBLEM TITLE = 'A MISSING FILE'. ERRORS = NORM.\n"
        "/INPUT VARIABLES = 2. FORMAT = '2F2.0'. FILE = 'nothere.dat'.\n"
        "/END\n");
    ASSERT_TRUE(run.plinfo()) << run.listing();
    EXPECT_EQ(pcunits().line_size(), 79);
    EXPECT_EQ(input_type(), "DATA");
    EXPECT_TRUE(probop().type_flag);
    ASSERT_TRUE(run.plinfo()) << run.listing();
    EXPECT_LT(ctlerr().highest, 0) << "the problem is being skipped";
    EXPECT_FALSE(run.plinfo());
    EXPECT_EQ(run.stop_routine, "IUSERR");
    run.expect_golden("para_messages.txt");
}

// LINESIZE rebuilds the listing layout from 8-character items; PAGESIZE 0
// means no page breaks; DEBUG caps LENGTH unless LENGTH is given; LENGTH
// below the words in use gets the note.
TEST(ParaControl, SettingsOfPrintAndControl) {
    struct Case {
        const char* text;
        std::int32_t line_size, page_length, length;  // length -1: unchanged
        const char* layout;                           // the listing layout of INCHAR ("" not checked)
    };
    const Case cases[] = {
        {"/PRINT LINESIZE = 100. PAGESIZE = 0.\n", 96, 32767, -1, "11A 8,A 7"},
        {"/PRINT LINESIZE = 200. PAGESIZE = 5.\n", 132, 10, -1, ""},
        {"/CONTROL DEBUG = TEST.\n/END\n", 132, 59, 15000, ""},
        {"/CONTROL DEBUG = TEST. LENGTH = 16000.\n/END\n", 132, 59, 16000, ""},
    };
    for (const Case& c : cases) {
        ParaRun run;
        const std::int32_t length0 = memdir().LENGTH;
        const std::string text(c.text);
        // A CONTROL block stands alone; PRINT belongs to the problem.
        const std::string problem = "/PROBLEM TITLE = 'T'.\n/INPUT VARIABLES = 1. FORMAT = FREE. CASES = 1.\n";
        run.instructions(text.starts_with("/CONTROL") ? text + problem + "/END\n" : problem + text + "/END\n");
        ASSERT_TRUE(run.plinfo()) << c.text << run.listing();
        EXPECT_EQ(pcunits().line_size() / 8 * 8, c.line_size / 8 * 8) << c.text;
        EXPECT_EQ(pcunits().page_length(), c.page_length) << c.text;
        EXPECT_EQ(memdir().LENGTH, c.length < 0 ? length0 : std::min(c.length, length0)) << c.text;
        if (*c.layout) {
            const std::string layout(inchar().text.begin() + 20, inchar().text.begin() + 36);
            EXPECT_NE(layout.find(c.layout), std::string::npos) << layout;
        }
    }
}

// The line size and page size held to their limits, and a long message
// laid out for the narrowest line.
TEST(ParaControl, LineSizeAndPageSizeListing) {
    ParaRun run;
    run.write("cases.dat", "1 2\n");
    run.instructions(
        "/PROBLEM TITLE = 'WIDE'. ERRORS = NONE.\n/INPUT VARIABLES = 1. FORMAT = FREE. FILE = 'cases.dat'.\n"
        "/PRINT LINESIZE = 200. PAGESIZE = 5. LEVEL = BRIEF.\n/END\n"
        "/PROBLEM TITLE = 'NARROW'. ERRORS = NONE.\n"
        "/INPUT VARIABLES = 1. FORMAT = FREE. FILE = 'cases.dat'. MCHAR = '&'.\n"
        "/PRINT LINESIZE = 60. PAGESIZE = 0. LEVEL = BRIEF.\n/END\n");
    ASSERT_TRUE(run.plinfo()) << run.listing();
    EXPECT_EQ(pcunits().line_size(), 132);
    EXPECT_EQ(pcunits().page_length(), 10);
    ASSERT_TRUE(run.plinfo()) << run.listing();
    EXPECT_EQ(pcunits().line_size(), 79);
    EXPECT_EQ(pcunits().page_length(), 32767);
    run.expect_golden("para_sizes.txt");
}

TEST(ParaControl, ControlBlocksResetColumnAndEmptyProblems) {
    ParaRun run;
    run.instructions(
        "/CONTROL COLUMN = 2048.\n/END\n"
        "/CONTROL COLUMN = 72. LEVEL = BRIEF.\n/END\n"
        "/END\n"
        "/CONTROL LENGTH = 2000.\n/END\n"
        "/PROBLEM TITLE = 'AFTER THE BLOCKS'.\n/INPUT VARIABLES = 1. FORMAT = FREE. CASES = 2.\n/END\n"
        "/CONTROL RESET.\n/END\n"
        "/PROBLEM TITLE = 'NOT REACHED'.\n/INPUT VARIABLES = 1. FORMAT = FREE.\n/END\n");
    ASSERT_TRUE(run.plinfo()) << run.listing();
    EXPECT_EQ(pcunits()[4], 72) << "2048 is refused, 72 taken";
    EXPECT_EQ(pcunits().print_level(), 2);
    EXPECT_EQ(memdir().LENGTH, 2000);
    EXPECT_EQ(pcunits().problem_count(), 1);
    ASSERT_TRUE(run.plinfo()) << run.listing();
    EXPECT_EQ(pcprog().reset_word, 1);
    EXPECT_EQ(pcunits().problem_count(), 1);
    run.expect_golden("para_control.txt");
}

TEST(ParaControl, LaterProblemWithoutInput) {
    ParaRun run;
    run.instructions(
        "/PROBLEM TITLE = 'FIRST'. ERRORS = NONE.\n/INPUT VARIABLES = 1. FORMAT = FREE.\n/END\n"
        "/PRINT LEVEL = MIN.\n/END\n");
    ASSERT_TRUE(run.plinfo()) << run.listing();
    ASSERT_TRUE(run.plinfo()) << run.listing();
    EXPECT_EQ(problm().status, 2);
    EXPECT_NE(run.listing().find("NO INPUT PARAGRAPH WAS SPECIFIED."), std::string::npos) << run.listing();
}

}  // namespace
