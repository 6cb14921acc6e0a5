// Every kind of error the sentence reader and the paragraph readers write
// into the listing ends the run with a code that says so: 1 when the run
// went on past it, 4 when it stopped the run. Each row is one bad
// instruction file run whole through group host 1 in batch, with the
// ERRORS setting that lets the run go on where the message allows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/tests/host_run.h"

namespace {

using namespace host_test;

const std::string kHead = "/PROBLEM TITLE IS 'BAD'.\n/INPUT VARIABLES = 2. FORMAT IS FREE. FILE IS 'run.dat'.\n";
const std::string kNames = "/VARIABLE NAMES = X, Y.\n";

struct Row {
    const char* message;       // the message the listing shows
    std::string instructions;  // paragraphs after INPUT (the VARIABLE paragraph names X and Y)
    int code;
    bool whole = false;  // the instructions are the whole file
};

const std::string kPlot = "/PLOT XVAR = X. YVAR = Y. ";

TEST(ErrorMessages, EveryErrorInTheListingEndsTheRunWithItsCode) {
    const std::vector<Row> rows = {
        // The sentence reader's value errors.
        {"A NUMBER WITH A FRACTION WAS FOUND WHERE AN INTEGER IS REQUIRED.", "/PRINT LINESIZE = 80.5.\n", 1},
        {"MISSING EQUAL SIGN.", "/PRINT LINESIZE.\n", 1},
        {"THE CHARACTER 'W' WAS FOUND WHERE A NUMBER IS REQUIRED.", "/PRINT LINESIZE = WIDE.\n", 1},
        {"A NON-NEGATIVE VALUE IS REQUIRED.", "/VARIABLE NAMES = X, Y. ADD = -1.\n", 1},
        {"ASTERISK (*) USED ILLEGALLY.", kPlot + "XMIN = 0*5.\n", 1},
        {"A NUMBER WAS FOUND WHERE A NAME OR NON-NUMERIC TEXT IS REQUIRED.", "/VARIABLE NAMES = X, 2.\n", 1},
        {"ILLEGAL USE OF 'TO' AND/OR 'BY'.", kPlot + "XMIN = 1*2 TO 5.\n", 1},
        {"'BY' NOT PRECEDED BY 'TO'.", kPlot + "XMIN = 1 BY 2.\n", 1},
        {"SUBSCRIPT IS NOT PERMITTED -     2", "/PRINT LINESIZE(2) = 80.\n", 1},
        {"TAB VALUE MUST BE A SINGLE INTEGER.", kPlot + "XMIN = (X) 5.\n", 1},
        {"PERIOD MUST FOLLOW LOGICAL COMMAND.", "/PRINT NEW = 3.\n", 1},
        // An error that loses the sentence structure deletes the paragraph.
        {"*** PRIN PARAGRAPH IS DELETED.", "/PRINT LINESIZE = 80 90.\n", 1},
        // The list reader's errors.
        {"'Z'  IS NOT AN ACCEPTABLE LIST ELEMENT.", "/PLOT XVAR = Z. YVAR = Y.\n", 1},
        {"INTEGER OUT OF RANGE --     9", "/PLOT XVAR = X(9). YVAR = Y.\n", 1},
        {"REDUCES TO 'NAME1'.  THE ERROR IS AT OR BEFORE   . . . Y", "/PLOT XVAR = Y TO X. YVAR = Y.\n", 1},
        {"AT MOST    3 ENTRIES MAY BE STATED.", "/PLOT XVAR = X, Y, X, Y, Y. YVAR = X, Y, Y, X, X.\n", 1},
        // Values a paragraph reader refuses after the sentence reader took
        // them.
        {"THE MINIMUM 5 IS ABOVE THE MAXIMUM 1 OF X.", kPlot + "XMIN = 5. XMAX = 1.\n", 1},
        {"'CUBE'  IS NOT AN ACCEPTABLE VALUE.  THE SCALE IS LINEAR", kPlot + "XSCALE = CUBE.\n", 1},
        {"'FOO'  IS NOT AN ACCEPTABLE VALUE.  THE STATISTICS ARE", kPlot + "STATISTICS = FOO.\n", 1},
        {"*** ERROR IN THE MINIMUM COMMAND OF THE VARIABLE PARAGRAPH.",
         "/VARIABLE NAMES = X, Y. MINIMUM = 5, 5. MAXIMUM = 1, 1.\n", 1},
        {"'WHAT'  IS NOT AN ACCEPTABLE VALUE.", "/VARIABLE NAMES = X, Y. BLANKS = WHAT.\n", 1},
        {"'QQ'  IS NOT A FORMAT", "/SAVE FILE IS 's.sav'. NEW. CODE IS A. FORMAT IS 'QQ'.\n", 4},
        // The GROUP paragraph's own errors.
        {"GROUP    NAMES ARE STATED TWICE FOR VARIABLE X",
         "/GROUP CODES(X) = 1, 2. NAMES(X) = A, B. NAMES(X) = C, D.\n", 1},
        {"IS NOT THE SAME AS THE NUMBER OF NAMES", "/GROUP CODES(X) = 1, 2. NAMES(X) = A.\n", 1},
        // The INPUT paragraph without its number of variables names the
        // word it could not read.
        {"WORD VAIRABLES OF THE INPUT PARAGRAPH CANNOT BE RECOGNIZED.",
         "/CONTROL ERRORS = NONE.\n/END\n/PROBLEM TITLE IS 'BAD'.\n/INPUT VAIRABLES = 2. FORMAT IS FREE. FILE IS "
         "'run.dat'.\n/VARIABLE NAMES = X, Y.\n/END\n/FINISH\n",
         1, true},
        // Instructions without an END paragraph stop the run.
        {"NEITHER AN 'END' NOR A 'FINISH' PARAGRAPH HAS BEEN FOUND.",
         "/PROBLEM TITLE IS 'BAD'.\n/INPUT VARIABLES = 2. FORMAT IS FREE. FILE IS 'run.dat'.\n", 4, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.instructions);
        HostRun h("zolmgrp1", {"zolmza1.ovl"});
        h.write("ZOLM90.CFG", kConfig);
        h.write("ZOLMINIT.INI", "ZA01G02R02V01M00E01D\nrun.inp\nrun.out\n");
        const bool names = r.instructions.find("/VARIABLE") != std::string::npos;
        h.write("run.inp", r.whole ? r.instructions
                                   : "/CONTROL ERRORS = NONE.\n/END\n" + kHead + (names ? "" : kNames) +
                                         r.instructions + "/END\n/FINISH\n");
        const int code = h.run();
        const std::string out = h.read("run.out");
        EXPECT_NE(out.find(r.message), std::string::npos) << out;
        EXPECT_EQ(code, r.code) << out;
    }
}

// A text or a name longer than its command takes is cut with a note that
// says what is used; the run is no failure for it. A CODE is cut alike when
// it is read, so the long code written again finds the data set saved.
TEST(ErrorMessages, ATextCutToItsLimitGetsANote) {
    HostRun h("zolmgrp1", {"zolmza1.ovl"});
    h.write("ZOLM90.CFG", kConfig);
    h.write("ZOLMINIT.INI", "ZA01G02R02V01M00E01D\nrun.inp\nrun.out\n");
    h.write("run.dat", "1 2\n3 4\n5 6\n");
    h.write("run.inp", kHead +
                           "/VARIABLE NAMES = VERYLONGNAME, Y.\n/SAVE FILE IS 's.sav'. NEW. CODE IS 'TOOLONGCODE'.\n"
                           "/END\n/PROBLEM TITLE IS 'BACK'.\n/INPUT FILE IS 's.sav'. CODE IS 'TOOLONGCODE'.\n/END\n"
                           "/FINISH\n");
    EXPECT_EQ(h.run(), 0) << h.read("run.out");
    const std::string out = h.read("run.out");
    const std::string read = "NUMBER OF CASES READ. . . . . . . . . . . . . .       3";
    const auto first = out.find(read);
    ASSERT_NE(first, std::string::npos) << out;
    EXPECT_NE(out.find(read, first + 1), std::string::npos) << out;
    for (const char* note :
         {"*** N O T E *** THE NAME VERYLONGNAME IS LONGER THAN 8 CHARACTERS.  VERYLONG IS USED.",
          "*** N O T E *** THE CODE COMMAND OF THE SAV PARAGRAPH TAKES AT MOST 8 CHARACTERS.       \n"
          "                'TOOLONGC' IS USED."})
        EXPECT_NE(out.find(note), std::string::npos) << note << "\n" << out;
}

// A save file that names a directory: the listing gives the system's
// reason before the run stops on it, whether the file is NEW or not.
TEST(ErrorMessages, ASaveOntoADirectoryShowsTheReasonAboveTheStop) {
    for (const char* save : {"CODE IS S.", "NEW. CODE IS S."}) {
        SCOPED_TRACE(save);
        HostRun h("zolmgrp1", {"zolmza1.ovl"});
        h.write("ZOLM90.CFG", kConfig);
        h.write("ZOLMINIT.INI", "ZA01G02R02V01M00E01D\nrun.inp\nrun.out\n");
        h.write("run.dat", "1 2\n3 4\n");
        fs::create_directory(h.path("sub"));
        h.write("run.inp", kHead + kNames + "/SAVE FILE IS 'sub'. " + save + "\n/END\n/FINISH\n");
        EXPECT_EQ(h.run(), 4) << h.read("run.out");
        const std::string out = h.read("run.out");
        const auto reason = out.find("Is a directory");
        ASSERT_NE(reason, std::string::npos) << out;
        const auto stop = out.find("SEE ERROR MESSAGE ABOVE.");
        if (stop != std::string::npos) {
            EXPECT_LT(reason, stop) << out;
        }
    }
}

}  // namespace
