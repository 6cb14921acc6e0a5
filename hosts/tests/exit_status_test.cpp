// The exit code of a whole run, as a script sees it: an orderly end is 0
// only when no error was written to the listing; a run that went on past
// an error (its problem skipped) ends with 1, one that an error stopped
// with 4. A warning or a mistake leaves the code at 0 when the error
// decision lets the run go on past it; a batch run stops (4) on a mistake
// under the standard ERRORS setting, and on a warning too under STR.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/tests/host_run.h"

namespace {

using namespace host_test;

const std::string kGood =
    "/PROBLEM TITLE IS 'GOOD'.\n/INPUT VARIABLES = 2. FORMAT IS FREE. FILE IS 'run.dat'.\n"
    "/VARIABLE NAMES = X, Y.\n/END\n";
// Two variables of one name: an error of the VARIABLE paragraph.
const std::string kTwice =
    "/PROBLEM TITLE IS 'TWICE'.\n/INPUT VARIABLES = 2. FORMAT IS FREE. FILE IS 'run.dat'.\n"
    "/VARIABLE NAMES = X, X.\n/END\n";
// A SAVE paragraph without its FILE: a mistake.
const std::string kMistake =
    "/PROBLEM TITLE IS 'NOFILE'.\n/INPUT VARIABLES = 2. FORMAT IS FREE. FILE IS 'run.dat'.\n"
    "/VARIABLE NAMES = X, Y.\n/SAVE CODE IS S.\n/END\n";
// Errors skip their problem and the run goes on.
const std::string kLenient = "/CONTROL ERRORS = NONE.\n/END\n";

// A problem whose block a CONTROL paragraph takes, and the one after it.
const std::string kLost =
    "/PROBLEM TITLE IS 'LOST'.\n/INPUT VARIABLES = 2. FORMAT IS FREE. FILE IS 'run.dat'.\n/VARIABLE NAMES = X, Y.\n";
const std::string kAfter =
    "/PROBLEM TITLE IS 'AFTER THE LOST'.\n/INPUT VARIABLES = 2. FORMAT IS FREE. FILE IS 'run.dat'.\n/END\n";

struct Case {
    const char* what;
    std::string instructions;
    int code;
    std::vector<std::string> shown;  // in the listing
};

TEST(ExitStatus, ARunWhoseListingHoldsAnErrorNeverEndsWithZero) {
    const std::vector<Case> cases = {
        {"a good run", kGood + "/FINISH\n", 0, {"PROGRAM ZA IS A STAND-IN"}},
        {"a warning only",
         "/PROBLEM TITLE IS 'WIDE'.\n/INPUT VARIABLES = 2. FORMAT IS FREE. FILE IS 'run.dat'.\n"
         "/VARIABLE NAMES = X, Y.\n/PRINT LINESIZE = 60.\n/END\n/FINISH\n",
         0,
         {"*** WARNING ***", "PROGRAM ZA IS A STAND-IN"}},
        {"an error that stops the run", kTwice + kGood + "/FINISH\n", 4, {"ARE BOTH NAMED X"}},
        {"a mistake: the error decision stops a batch run",
         kMistake + kGood + "/FINISH\n",
         4,
         {"*** MISTAKE *** INCLUDE A \"FILE\" COMMAND IN THE SAVE PARAGRAPH.", "SEE ERROR MESSAGE ABOVE."}},
        {"a mistake under ERRORS = INT: the run goes on",
         "/CONTROL ERRORS = INT.\n/END\n" + kMistake + "/FINISH\n",
         0,
         {"*** MISTAKE ***", "PROGRAM ZA IS A STAND-IN"}},
        {"a warning under ERRORS = STR stops the run",
         "/CONTROL ERRORS = STR.\n/END\n/PROBLEM TITLE IS 'AMP'.\n/INPUT VARIABLES = 2. FORMAT IS FREE. "
         "FILE IS 'run.dat'. MCHAR = '&'.\n/VARIABLE NAMES = X, Y.\n/END\n/FINISH\n",
         4,
         {"*** WARNING *** THE CHARACTER SPECIFIED IN THE MCHAR COMMAND", "NOTE:  ERRLEV IS STRICT"}},
        {"an error whose problem is skipped, then a good problem",
         kLenient + kTwice + kGood + "/FINISH\n",
         1,
         {"ARE BOTH NAMED X", "THIS    PROBLEM WILL BE SKIPPED", "PROGRAM ZA IS A STAND-IN"}},
        {"a good problem, then one with an error", kLenient + kGood + kTwice + "/FINISH\n", 1, {"ARE BOTH NAMED X"}},
        // A CONTROL paragraph takes its whole block: the problem written
        // in the same block is lost, an error, never a success.
        {"a CONTROL paragraph inside a problem's block, its problem skipped",
         kGood + kLost + "/CONTROL ERRORS = NONE.\n/END\n" + kAfter + "/FINISH\n",
         1,
         {"A CONTROL PARAGRAPH TAKES THE WHOLE OF ITS BLOCK", "THIS    PROBLEM WILL BE SKIPPED", "AFTER THE LOST"}},
        {"a CONTROL paragraph inside a problem's block under the standard ERRORS",
         kLost + "/CONTROL LEVEL = BRIEF.\n/END\n" + kAfter + "/FINISH\n",
         4,
         {"A CONTROL PARAGRAPH TAKES THE WHOLE OF ITS BLOCK", "SEE ERROR MESSAGE ABOVE."}},
        {"a SAVE's MISSING list in error stops as its other lists' errors do",
         "/PROBLEM TITLE IS 'MISS'.\n/INPUT VARIABLES = 2. FORMAT IS FREE. FILE IS 'run.dat'.\n"
         "/VARIABLE NAMES = X, Y.\n/SAVE FILE IS 'm.sav'. NEW. CODE IS 'M'. MISSING = 1, 2, 3.\n/END\n" +
             kGood + "/FINISH\n",
         4,
         {"AT MOST    2 ENTRIES MAY BE STATED.", "NOTHING IS SAVED.", "SEE ERROR MESSAGE ABOVE."}},
        {"a SAVE's KEEP list in error under ERRORS = NONE: its problem skipped, not a failure",
         kLenient +
             "/PROBLEM TITLE IS 'KEEP'.\n/INPUT VARIABLES = 2. FORMAT IS FREE. FILE IS 'run.dat'.\n"
             "/VARIABLE NAMES = X, Y.\n/SAVE FILE IS 'k.sav'. NEW. CODE IS 'K'. KEEP = X, X.\n/END\n" +
             kGood + "/FINISH\n",
         1,
         {"NOTHING IS SAVED.", "THIS    PROBLEM WILL BE SKIPPED", "PROGRAM ZA IS A STAND-IN"}},
        {"a save file that cannot be written (a failure of the run's output)",
         kLenient + "/PROBLEM TITLE IS 'SAVE'.\n/INPUT VARIABLES = 2. FORMAT IS FREE. FILE IS 'run.dat'.\n"
                    "/VARIABLE NAMES = X, Y.\n/SAVE FILE IS 'plain.txt'. CODE IS 'A'.\n/END\n/FINISH\n",
         4,
         {"IS NOT A ZOLM FILE"}},
        {"a PLOT paragraph with a variable the problem does not have",
         kLenient +
             "/PROBLEM TITLE IS 'PLOT'.\n/INPUT VARIABLES = 2. FORMAT IS FREE. FILE IS 'run.dat'.\n"
             "/VARIABLE NAMES = X, Y.\n/PLOT XVAR = Z. YVAR = Y.\n/END\n" +
             kGood + "/FINISH\n",
         1,
         {"*** ERROR IN THE XV COMMAND OF THE PL PARAGRAPH.", "'Z'  IS NOT AN ACCEPTABLE LIST ELEMENT."}},
        // A data error: the value is taken as missing and the run goes on,
        // but its listing holds an error.
        {"a value that is no number in free data",
         "/PROBLEM TITLE IS 'BAD'.\n/INPUT VARIABLES = 2. FORMAT IS FREE. FILE IS 'bad.dat'.\n/END\n/FINISH\n",
         1,
         {"*** DATA ERROR *** NON NUMERIC CHARACTERS IN CASE NO.      2", "PROGRAM ZA IS A STAND-IN"}},
        {"a free data record whose last value runs past the record length",
         "/PROBLEM TITLE IS 'LONG'.\n/INPUT VARIABLES = 2. FORMAT IS FREE. FILE IS 'long.dat'.\n/END\n/FINISH\n",
         1,
         {"*** DATA ERROR *** THE LAST VALUE OF A RECORD OF CASE 2 RUNS ON PAST THE RECORD LENGTH 80.",
          "PROGRAM ZA IS A STAND-IN"}},
        {"a field that is no number in formatted data",
         "/PROBLEM TITLE IS 'FORM'.\n/INPUT VARIABLES = 2. FORMAT IS '(2F3.0)'. FILE IS 'form.dat'.\n/END\n"
         "/FINISH\n",
         1,
         {"++ D A T A   E R R O R(S)  IN CASE NO.     2", "PROGRAM ZA IS A STAND-IN"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HostRun h("zolmgrp1", {"zolmza1.ovl"});
        h.write("ZOLM90.CFG", kConfig);
        h.write("ZOLMINIT.INI", "ZA01G02R02V01M00E01D\nrun.inp\nrun.out\n");
        h.write("run.inp", c.instructions);
        h.write("plain.txt", "not a save file\n");
        h.write("bad.dat", "1  2\nx5 4\n3  4\n");
        h.write("form.dat", "  1  2\n x5  4\n  3  4\n");
        h.write("long.dat", "1 2\n3" + std::string(78, ' ') + "25\n5 6\n");
        EXPECT_EQ(h.run(), c.code) << h.read("run.out");
        const std::string out = h.read("run.out");
        for (const std::string& s : c.shown) EXPECT_NE(out.find(s), std::string::npos) << s << "\n" << out;
    }
}

// A host started without DNEWS says so once, at the head of its listing
// and on the console, and goes on: the run ends as its problems make it
// end, and the news come from the program directory's "ZOLMNEWS.FIL" (a
// transformation error is explained from it).
TEST(ExitStatus, ARunWithoutDnewsNotesItOnceAndGoesOn) {
    const auto count = [](const std::string& text) {
        std::size_t n = 0;
        for (auto at = text.find("Fatal Initialization Error - DNEWS not in Environment"); at != std::string::npos;
             at = text.find("Fatal Initialization Error", at + 1))
            ++n;
        return n;
    };
    HostRun h("zolmgrp1", {"zolmza1.ovl"});
    h.write("ZOLM90.CFG", kConfig);
    h.write("ZOLMINIT.INI", "ZA01G02R02V01M00E01D\nrun.inp\nrun.out\n");
    h.write("ZOLMNEWS.FIL", slurp(fs::path(ZOLM_BIN_DIR) / "ZOLMNEWS.FIL"));
    h.write("run.inp", kGood + kGood + "/FINISH\n");
    EXPECT_EQ(h.run(), 0) << h.console;
    EXPECT_EQ(count(h.read("run.out")), 1u) << h.read("run.out");
    EXPECT_EQ(count(h.console), 1u) << h.console;
    fs::remove(h.path("run.out"));
    h.write("run.inp",
            "/PROBLEM TITLE IS 'T'.\n/INPUT VARIABLES = 2. FORMAT IS FREE. FILE IS 'run.dat'.\n"
            "/VARIABLE NAMES = X, Y.\n/TRANSFORM Z = X +* Y.\n/END\n/FINISH\n");
    EXPECT_EQ(h.run(), 4) << h.console;
    const std::string out = h.read("run.out");
    EXPECT_EQ(count(out), 1u) << out;
    EXPECT_NE(out.find("MUST BE PLACED IN PARENTHESES"), std::string::npos) << out;
    EXPECT_EQ(out.find("FILE NOT FOUND"), std::string::npos) << out;
}

// A damaged configuration file does not stop a batch run: the run goes on
// with the standard settings, the listing notes the line refused (whatever
// characters it holds: none fails the note), and the tag's control
// characters reach neither the console nor the listing as bytes a terminal
// would obey.
TEST(ExitStatus, ADamagedConfigurationFileLeavesANoteAndTheRunGoesOn) {
    struct Case {
        const char* config;
        const char* tag;  // as the note shows it
    };
    const Case cases[] = {
        {"PRINTER:LPT1\n\x1b]0;INJECTED\x07\n", "^[]0;INJE"},
        // Garbage holding the usual delimiters of a message.
        {"PRINTER:LPT1\n/@!&\xfe/@!&\x01\xff\n", "/@!&\\xfe/@!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        HostRun h("zolmgrp1", {"zolmza1.ovl"});
        h.write("ZOLM90.CFG", c.config);
        h.write("ZOLMINIT.INI", "ZA01G02R02V01M00E01D\nrun.inp\nrun.out\n");
        h.write("run.inp", kGood + "/FINISH\n");
        EXPECT_EQ(h.run(), 0) << h.console;
        const std::string out = h.read("run.out");
        EXPECT_NE(out.find("*** N O T E *** Format error in ZOLM Configuration File:\n"), std::string::npos) << out;
        EXPECT_NE(out.find(h.path("ZOLM90.CFG")), std::string::npos) << out;
        EXPECT_NE(out.find("Line #: 2  Tag: " + std::string(c.tag) + ".  The run uses the standard"), std::string::npos)
            << out;
        EXPECT_EQ(out.find("FAILURE"), std::string::npos) << out;
        EXPECT_NE(out.find("PROGRAM ZA IS A STAND-IN"), std::string::npos) << out;
        EXPECT_NE(h.console.find(std::string("Tag: ") + c.tag), std::string::npos) << h.console;
        EXPECT_EQ(h.console.find("Press any key"), std::string::npos) << h.console;
        EXPECT_EQ(h.console.find("\x1b]0;"), std::string::npos) << h.console;
        EXPECT_EQ(out.find('\x1b'), std::string::npos) << out;
    }
}

// The data-manager host as the converter runs it: an error in the CONTROL
// paragraph of its command file skips the commands, and the run fails.
TEST(ExitStatus, TheDataManagersErrorFailsTheRun) {
    HostRun h("zolmdmpc", {"zolmdmpc1.ovl"});
    h.write("ZOLMINIT.INI", "XA 4G 2R 3V 1M 0E 1D\r\nZOLMTRAX.INP\r\nZOLMTRAX.OUT\r\n");
    h.write("ZOLMTRAX.INP",
            "/CONTROL ERRORS = NONE. COLUMN = 3000.\r\n/END\r\nREAD SFILE IS 'a.por'. PORT. CODE IS 'P'./\r\n"
            "SAVE SFILE IS 'b.sav'. CODE = Q./\r\nfinish/\r\n");
    EXPECT_EQ(h.run("XA ZOLMTRAX.INP"), 4);
    EXPECT_NE(h.read("ZOLMTRAX.OUT").find("CONTROL COLUMN (     3000) EXCEEDS 2047."), std::string::npos)
        << h.read("ZOLMTRAX.OUT");
}

}  // namespace

// The group hosts are one program under each host's name: every name in the
// program directory is that one file, a run started by a host's name is
// that host, and the program started by any other name refuses to run,
// naming the name, before it touches anything.
TEST(ExitStatus, OneHostProgramAnswersToEachHostNameAndRefusesAnother) {
    const fs::path bin = ZOLM_BIN_DIR;
    for (const char* name :
         {"zolmgrp2", "zolmgrp3", "zolmgrp4", "zolmgrp5", "zolmgrp6", "zolmgrp7", "zolmgrp8", "zolmdmpc"})
        EXPECT_TRUE(fs::equivalent(bin / "zolmgrp1", bin / name)) << name;

    HostRun h("zolmgrp1", {"zolmza1.ovl"});
    h.write("ZOLM90.CFG", kConfig);
    h.write("ZOLMNEWS.FIL", slurp(bin / "ZOLMNEWS.FIL"));
    h.write("run.inp", kGood + "/FINISH\n");
    // Group 3 does not run ZA: the host started as zolmgrp3 says so by its name.
    h.write("ZOLMINIT.INI", "ZA01G02R02V01M00E01D\nrun.inp\nrun.out\n");
    fs::copy_file(bin / "zolmgrp1", h.path("zolmgrp3"));
    h.switch_host("zolmgrp3");
    EXPECT_EQ(h.run(), 4) << h.console;
    EXPECT_NE(h.console.find("ZOLMGRP3 cannot run program ZA"), std::string::npos) << h.console;

    fs::copy_file(bin / "zolmgrp1", h.path("zolmgrp9"));
    h.switch_host("zolmgrp9");
    fs::remove(h.path("run.out"));
    EXPECT_EQ(h.run(), 4) << h.console;
    EXPECT_NE(h.console.find("\"zolmgrp9\" is not the name of a group host"), std::string::npos) << h.console;
    EXPECT_FALSE(fs::exists(h.path("run.out")));
}
