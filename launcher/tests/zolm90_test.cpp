// The launcher run whole: command lines against a program directory with
// program XA installed in group 3, their exit codes, the start-up files
// they leave and the error boxes they show.
#include <gtest/gtest.h>

#include "launcher/tests/launch_support.h"

namespace launch_test {
namespace {

struct Launch : ProgramDir {
    Launch()
        : ProgramDir({"zolm90"}, {"zolmgrp3", "zolmxa3.ovl", "RUN1.INP", "it's \"here\".INP", "a,b.INP",
                                  "données Ü.INP", "ZOLMEDIT.TMP"}) {}
    // The start-up file with the directory written as <D>.
    std::string startup() const {
        std::string t = read("ZOLMINIT.INI");
        for (auto at = t.find(dir.dir); at != std::string::npos; at = t.find(dir.dir))
            t.replace(at, dir.dir.size(), "<D>");
        return t;
    }
};

constexpr const char* kUsage = "ZOLM xx {{IN=}inputfile} {{OUT=}outputfile} {/B|/Q|/I} {/N}";
constexpr const char* kArgLine2 = "-- IN= and/or OUT= files specified incorrectly.";
constexpr const char* kOptLine2 = "Invalid or Conflicting Options stated.";
// The last run's start-up file: a command line that runs no statistical
// program (an error box, data entry, plots) leaves it as it was, so that
// the menu's VIEW still finds that run's output.
constexpr const char* kKept = "ZA01G02R01V01M00E01D\nold.inp\nold.out\n";

TEST(Launcher, CommandLines) {
    struct Case {
        const char* args;
        int code;
        const char* startup;  // nullptr: no start-up file
        const char* line1;    // the error box's lines; nullptr: no box
        const char* line2;
    };
    const std::string long_word(4096, 'A');
    const Case cases[] = {
        {"XA", 13, "XA03G01R01V01M01E01D\n \n<D>/ZOLMOUT&.OUT\n", nullptr, nullptr},
        {"xa RUN1", 13, "XA03G02R01V01M00E01D\n<D>/RUN1.INP\n<D>/RUN1.OUT\n", nullptr, nullptr},
        {"XA RUN1 /I", 13, "XA03G01R01V01M02E01D\n<D>/RUN1.INP\n<D>/RUN1.OUT\n", nullptr, nullptr},
        {"XA RUN1 /M", 13, "XA03G01R01V01M00E01D\n<D>/RUN1.INP\n<D>/RUN1.OUT\n", nullptr, nullptr},
        {"XA RUN1/Q/N", 13, "XA03G02R02V01M00E01D\n<D>/RUN1.INP\n<D>/RUN1.OUT\n", nullptr, nullptr},
        {"XA RUN1 /Q /N", 13, "XA03G02R02V01M00E01D\n<D>/RUN1.INP\n<D>/RUN1.OUT\n", nullptr, nullptr},
        {"XA/T RUN1 /N", 13, "XA03G02R02V01M00E02D\n<D>/RUN1.INP\n<D>/RUN1.OUT\n", nullptr, nullptr},
        {"XA IN A OUT B", 0, kKept, "Cannot access Input (Instruction) File --", "  <D>/A.INP"},
        {"XA IN RUN1 OUT B", 13, "XA03G02R01V01M00E01D\n<D>/RUN1.INP\n<D>/B.OUT\n", nullptr, nullptr},
        {"XA IN=RUN1 OUT=B /B", 13, "XA03G02R01V01M00E01D\n<D>/RUN1.INP\n<D>/B.OUT\n", nullptr, nullptr},
        {"XA RUN1,B", 13, "XA03G02R01V01M00E01D\n<D>/RUN1.INP\n<D>/B.OUT\n", nullptr, nullptr},
        // Names as the shell hands them over: quotes, blanks and UTF-8
        // letters are the name's own; quotes around a whole word keep its
        // commas.
        {"XA \"it's \\\"here\\\"\"", 13, "XA03G02R01V01M00E01D\n<D>/it's \"here\".INP\n<D>/it's \"here\".OUT\n",
         nullptr, nullptr},
        {"XA \"'a,b'\" /B", 13, "XA03G02R01V01M00E01D\n<D>/a,b.INP\n<D>/a,b.OUT\n", nullptr, nullptr},
        {"XA 'données Ü',B", 13, "XA03G02R01V01M00E01D\n<D>/données Ü.INP\n<D>/B.OUT\n", nullptr, nullptr},
        {"XA OUT B RUN1", 13, "XA03G02R01V01M00E01D\n<D>/RUN1.INP\n<D>/B.OUT\n", nullptr, nullptr},
        {"XA/B", 0, kKept, "Error in Command Line Options: \"/B\"", kOptLine2},
        {"XA /Q", 0, kKept, "Error in Command Line Options: \"/Q\"", kOptLine2},
        {"XA /B /I", 0, kKept, "Error in Command Line Options: \"/B\", \"/I\"", kOptLine2},
        // The /M override outlives the reset after the box.
        {"XA RUN1 /M/B", 0, kKept, "Error in Command Line Options: \"/M/B\"", kOptLine2},
        {"XA /X", 0, kKept, "Error in Command Line Options: \"/X\"", kOptLine2},
        {"XA IN", 0, kKept, "Invalid Command Line Argument \"IN\"", kArgLine2},
        {"XA IN=", 0, kKept, "Invalid Command Line Argument \"IN=\"", kArgLine2},
        {"XA IN /B RUN1", 0, kKept, "Invalid Command Line Argument \"/B\"", kArgLine2},
        {"XA OUT IN RUN1", 0, kKept, "Invalid Command Line Argument \"IN\"", kArgLine2},
        {"XA RUN1 A B", 0, kKept, "Invalid Command Line Argument \"B\"", kArgLine2},
        {"XA RUN2", 0, kKept, "Cannot access Input (Instruction) File --", "  <D>/RUN2.INP"},
        // The editor's work file is no instruction file, under any spelling.
        {"XA ZOLMEDIT.TMP", 0, kKept, "Input (Instruction) File is the Editor's Work File --", "  <D>/ZOLMEDIT.TMP"},
        {"XA IN zolmedit.tmp /I", 0, kKept, "Input (Instruction) File is the Editor's Work File --",
         "  <D>/zolmedit.tmp"},
        {"ZZ RUN1", 0, kKept, "Invalid ZOLM Program Name \"ZZ\", or Program Not Installed", nullptr},
        {"XAB", 0, kKept, "Invalid ZOLM Program Name \"XAB\", or Program Not Installed", nullptr},
        {"KI/D", 21, kKept, nullptr, nullptr},
        {"KI /D", 20, kKept, nullptr, nullptr},
        {"PLOT", 30, kKept, nullptr, nullptr},
        {"plot/d", 31, kKept, nullptr, nullptr},
        {"BRISKER", 40, kKept, nullptr, nullptr},
        {"", 0, kKept, nullptr, nullptr},
        {"XA 1 2 3 4 5 6 7 8 9", 0, kKept, "Invalid Command Line Argument \"9\"", "-- More than 9 words given."},
        {"XA 1 2 3 4 5 6 7 8 \"''\"", 0, kKept, "Invalid Command Line Argument \"\"", "-- More than 9 words given."},
    };
    for (const Case& c : cases) {
        Launch l;
        l.write("ZOLMINIT.INI", "ZA01G02R01V01M00E01D\nold.inp\nold.out\n");
        EXPECT_EQ(l.run("zolm90", c.args, "<Enter>"), c.code) << c.args << "\n" << l.console;
        if (c.startup == nullptr) {
            EXPECT_FALSE(l.exists("ZOLMINIT.INI")) << c.args;
        } else {
            EXPECT_EQ(l.startup(), c.startup) << c.args;
        }
        if (c.line1 == nullptr) {
            EXPECT_EQ(l.dump_row(13), "") << c.args;
        } else {
            std::string line2 = c.line2 == nullptr ? "" : c.line2;
            if (auto at = line2.find("<D>"); at != std::string::npos) line2.replace(at, 3, l.dir.dir);
            const int usage = c.line2 == nullptr ? 17 : 18;
            EXPECT_EQ(l.dump_row(13), "          ZOLM Command Line Error:") << c.args;
            EXPECT_EQ(l.dump_row(15), "          " + std::string(c.line1)) << c.args;
            EXPECT_EQ(l.dump_row(16), line2.empty() ? "" : "          " + line2) << c.args;
            EXPECT_EQ(l.dump_row(usage + 1), "          " + std::string(kUsage)) << c.args;
            EXPECT_EQ(l.dump_row(usage + 4), "                    Press any key for ZOLM Menu") << c.args;
        }
        // A refused command line is named on the errors too, whole.
        std::string said;
        if (c.line1 != nullptr) {
            std::string line2 = c.line2 == nullptr ? "" : c.line2;
            if (auto at = line2.find("<D>"); at != std::string::npos) line2.replace(at, 3, l.dir.dir);
            said =
                "zolm90: ZOLM Command Line Error: " + std::string(c.line1) + (line2.empty() ? "" : " " + line2) + "\n";
        }
        EXPECT_EQ(l.console, c.line1 != nullptr                           ? said
                             : c.code > 10 && c.code != 40 && c.code < 20 ? "Running XA ...\n"
                             : c.code == 20 || c.code == 21               ? "Running DATA ENTRY ...\n"
                             : c.code >= 30 && c.code < 40                ? "Running PLOT ...\n"
                             : c.code == 40                               ? "Running BRISKSTEP ...\n"
                                                                          : "")
            << c.args;
    }
    Launch l;
    EXPECT_EQ(l.run("zolm90", "XA " + long_word, "<Enter>"), 0);
    EXPECT_EQ(l.dump_row(15), "          Invalid Command Line Argument \"" + std::string(27, 'A') + "...\"");
    EXPECT_EQ(l.dump_row(16), "          -- Word longer than 4095 characters.");
}

TEST(Launcher, DebugWordDumpsTheSettingsAtTheEnd) {
    Launch l;
    EXPECT_EQ(l.run("zolm90", "/D", "<Enter>"), 0);
    EXPECT_FALSE(l.exists("ZOLMINIT.INI"));
    EXPECT_NE(l.read("dump.txt").find("At end of MX1..."), std::string::npos) << l.read("dump.txt");
    EXPECT_EQ(l.dump_row(13), "") << "no error box";
}

TEST(Launcher, OutputFileThatExistsIsAskedAbout) {
    Launch l;
    l.write("B.OUT", "kept");
    // "Prompt" is the configured overwrite choice: Escape cancels the run,
    // which says on the errors that nothing ran once the screen is gone.
    EXPECT_EQ(l.run("zolm90", "XA RUN1 B", "<Wait><Esc>"), 4);
    EXPECT_EQ(l.console, "zolm90: XA not run: Cancelled: nothing was run\n");
    EXPECT_EQ(l.read("B.OUT"), "kept");
    EXPECT_FALSE(l.exists("ZOLMINIT.INI"));
    // A name that cannot be an output file ends the run too; its message
    // outlives the screen.
    EXPECT_EQ(l.run("zolm90", "XA RUN1 'B*'", ""), 4);
    EXPECT_EQ(l.console, "zolm90: XA not run: Invalid File Name: " + l.dir.dir + "/B*.OUT\n");
    EXPECT_FALSE(l.exists("ZOLMINIT.INI"));
    // A damaged configuration's note, unread when the run is cancelled, is
    // told as a note: the reason stays the cancel.
    l.write("ZOLM90.CFG", l.read("ZOLM90.CFG") + "SETRUN : 2Input  2Output \x01\x02 a damaged line\n");
    EXPECT_EQ(l.run("zolm90", "XA RUN1 B", "<Wait><Esc>"), 4);
    EXPECT_NE(l.console.find("Tag: SETRUN :"), std::string::npos) << l.console;
    EXPECT_TRUE(l.console.ends_with("zolm90: XA not run: Cancelled: nothing was run\n")) << l.console;
    EXPECT_EQ(l.read("B.OUT"), "kept");
}

// A name that is a loop of symbolic links is said with the system's reason
// and ends nothing abnormally: the launcher's output file and the editor's
// Open.
TEST(Launcher, ALoopOfLinksAsAFileNameIsSaid) {
    struct Case {
        const char* program;
        const char* args;
        const char* keys;
    } cases[] = {
        {"zolm90", "XA RUN1 OUT=a.out /Q", ""},
        {"zolmmenu", "1", "<Down><Enter><Alt-O>a.out<Enter><Wait>"},
    };
    for (const Case& c : cases) {
        ProgramDir l({"zolm90", "zolmmenu"}, {"zolmgrp3", "zolmxa3.ovl", "RUN1.INP"});
        fs::create_symlink("b.out", l.path("a.out"));
        fs::create_symlink("a.out", l.path("b.out"));
        const int rc = l.run(c.program, c.args, c.keys);
        EXPECT_TRUE(rc == 3 || rc == 4) << c.program << " ended with " << rc << ": " << l.console;
        EXPECT_NE((l.console + l.read("dump.txt")).find("Too many levels of symbolic links"), std::string::npos)
            << c.program << "\n"
            << l.console << l.read("dump.txt");
    }
}

TEST(Launcher, ScanResults) {
    {
        // Nothing installed: exit code 2 without reading the command line.
        ProgramDir none({"zolm90"}, {});
        EXPECT_EQ(none.run("zolm90", "XA/B", ""), 2);
        EXPECT_FALSE(none.exists("ZOLMINIT.INI"));
    }
    {
        // A program file whose name holds no code and group: the scan's
        // message, a key, then exit code 4.
        ProgramDir bad({"zolm90"}, {"zolmgrp1", "zolm1.ovl"});
        EXPECT_EQ(bad.run("zolm90", "XA", "<Enter>"), 4);
        EXPECT_FALSE(bad.exists("ZOLMINIT.INI"));
    }
}

}  // namespace
}  // namespace launch_test
