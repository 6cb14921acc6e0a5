// The host executables run whole, each in a temporary program directory that
// holds a copy of the host, the program files it needs, a configuration
// file and a start-up file.
#include <gtest/gtest.h>
#include <link.h>
#include <sys/wait.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "flib/outplots/plotfile_codec.h"
#include "hosts/tests/host_run.h"
#include "platform/kit/files/tests/file_kinds.h"
#include "platform/kit/files/tests/full_disk.h"

namespace {

using namespace host_test;

// A valid problem needs its INPUT paragraph.
#define ZOLM_INPUT "/INPUT VARIABLES = 2. FORMAT IS '(2F4.0)'. FILE IS 'run.dat'.\n/VARIABLE NAMES = X, Y.\n"
const char* kProblem = "/PROBLEM TITLE IS 'ONE'.\n" ZOLM_INPUT "/END\n/FINISH\n";

TEST(HostRun, Group1ListingMatchesTheGoldenFile) {
    HostRun h("zolmgrp1", {"zolmza1.ovl"});
    h.write("ZOLM90.CFG", kConfig);
    h.write("ZOLMINIT.INI", "ZA01G02R02V01M00E01D\nrun.inp\nrun.out\n");
    h.write("run.inp", "/PROBLEM TITLE IS 'FIRST'.\n" ZOLM_INPUT "/END\n/PROBLEM TITLE IS 'SECOND'.\n" ZOLM_INPUT
                       "/END\n/FINISH\n");
    EXPECT_EQ(h.run(), 0);
    const fs::path path = fs::path(ZOLM_TEST_DATA) / "zolmgrp1_run.golden";
    if (const char* u = std::getenv("ZOLM_UPDATE_GOLDEN"); u && *u == '1') spit(path, h.normal(h.read("run.out")));
    const std::string golden = slurp(path);
    EXPECT_EQ(h.normal(h.read("run.out")), golden);
    // The tee showed the same lines on the screen.
    EXPECT_EQ(h.normal(h.console), golden);
}

// A program the host cannot run, a code not in its list or one whose
// program file is not installed, ends the run with exit code 4 and the
// reason on the console, before the run's files are set up: no listing is
// started.
TEST(HostRun, ProgramThatCannotRunLeavesNoListing) {
    struct Case {
        const char* code;
        const char* says;
    };
    for (const Case c :
         {Case{"QQ", "Program Bug: ZOLMGRP1 cannot run program QQ"}, Case{"XE", "Program file not found: "}}) {
        HostRun h("zolmgrp1", {"zolmza1.ovl"});
        h.write("ZOLM90.CFG", kConfig);
        h.write("ZOLMINIT.INI", std::string(c.code) + "01G02R02V01M00E01D\nrun.inp\nrun.out\n");
        h.write("run.inp", kProblem);
        EXPECT_EQ(h.run(), 4) << c.code;
        EXPECT_NE(h.console.find(c.says), std::string::npos) << h.console;
        EXPECT_FALSE(fs::exists(h.path("run.out"))) << c.code << "\n" << h.read("run.out");
    }
}

// A start-up file written by hand whose listing is a file the run reads
// (its instruction file, its data file as the instructions name it, or a
// link to that file) is refused at set-up with exit code 4: the file is
// not written, so the next run does not read listing text as cases.
TEST(HostRun, ListingThatIsARunInputIsRefused) {
    struct Case {
        const char* listing;
        const char* says;
    };
    for (const Case c : {Case{"run.dat", "is named in run.inp"}, Case{"run.inp", "Output File cannot be opened"},
                         Case{"data.lnk", "is named in run.inp"}}) {
        HostRun h("zolmgrp1", {"zolmza1.ovl"});
        h.write("ZOLM90.CFG", kConfig);
        fs::create_symlink("run.dat", h.path("data.lnk"));
        h.write("ZOLMINIT.INI", "ZA01G02R03V01M00E01D\n" + h.path("run.inp") + "\n" + c.listing + "\n");
        h.write("run.inp", kProblem);
        const std::string data = h.read("run.dat");
        EXPECT_EQ(h.run(), 4) << c.listing << "\n" << h.console;
        EXPECT_NE(h.console.find(c.says), std::string::npos) << c.listing << "\n" << h.console;
        EXPECT_EQ(h.read("run.dat"), data) << c.listing;
        EXPECT_EQ(h.read("run.inp"), kProblem) << c.listing;
    }
}

// The stand-in reads the PLOT paragraph's printer-plot commands: the
// paragraph's own message shows it was read, and none of it is reported
// as unread.
TEST(HostRun, PlotParagraphIsRead) {
    HostRun h("zolmgrp1", {"zolmza1.ovl"});
    h.write("ZOLMINIT.INI", "ZA01G02R02V01M00E01D\nrun.inp\nrun.out\n");
    h.write("run.inp", "/PROBLEM TITLE IS 'PLOT'.\n" ZOLM_INPUT
                       "/PLOT XVAR = X, Y. YVAR = Y. SIZE = 40, 20. XSCALE = LOG.\n/END\n/FINISH\n");
    EXPECT_EQ(h.run(), 0);
    const std::string out = h.read("run.out");
    EXPECT_NE(out.find("XVAR-LIST IS NOT THE SAME LENGTH AS THE YVAR-LIST."), std::string::npos) << out;
    EXPECT_NE(out.find("IS A STAND-IN"), std::string::npos) << out;
    EXPECT_EQ(out.find("NONE OF THIS PARAGRAPH WAS READ"), std::string::npos) << out;
    EXPECT_EQ(out.find("WAS NOT READ"), std::string::npos) << out;
}

// Twelve cases of two variables, and the paragraphs that read them.
const char* kPlotData =
    "   1 2.1\n   2 3.9\n   3 6.2\n   4 7.8\n   510.1\n   612.2\n"
    "   713.8\n   816.1\n   918.0\n  1019.7\n  1122.4\n  1223.9\n";
const char* kPlotInput = "/INPUT VARIABLES = 2. FORMAT IS '(2F4.0)'. FILE IS 'plot.dat'.\n/VARIABLE NAMES = X, Y.\n";

// The printer plots a PLOT paragraph asks for follow the data step: an X-Y
// plot with its regression summary in the first problem, a normal
// probability plot in the second; the listing against the golden file.
TEST(HostRun, PlotParagraphDrawsItsPlots) {
    HostRun h("zolmgrp1", {"zolmza1.ovl"});
    h.write("ZOLM90.CFG", kConfig);
    h.write("ZOLMINIT.INI", "ZA01G02R02V01M00E01D\nrun.inp\nrun.out\n");
    h.write("plot.dat", kPlotData);
    const std::string input = kPlotInput;
    h.write("run.inp", "/PROBLEM TITLE IS 'X-Y PLOT'.\n" + input +
                           "/PLOT XVAR = X. YVAR = Y. SIZE = 30, 12. STATISTICS = REGRESSION.\n/END\n"
                           "/PROBLEM TITLE IS 'NORMAL PROBABILITY PLOT'.\n" +
                           input + "/PLOT XVAR = Y. TDF = 100. SIZE = 30, 12.\n/END\n/FINISH\n");
    ASSERT_EQ(h.run(), 0);
    const std::string out = h.normal(h.read("run.out"));
    const fs::path golden = fs::path(ZOLM_TEST_DATA) / "plot_run.golden";
    if (const char* u = std::getenv("ZOLM_UPDATE_GOLDEN"); u && *u == '1') spit(golden, out);
    EXPECT_EQ(out, slurp(golden));
}

// In batch the plots go to the listing and to the plot file the PLOT
// paragraph names, never to the viewer: each problem's plots are appended
// when the next problem is loaded, the last problem's at the end.
TEST(HostRun, BatchPlotsGoToTheListingAndThePlotFile) {
    HostRun h("zolmgrp1", {"zolmza1.ovl"});
    h.write("ZOLM90.CFG", kConfig);
    h.write("ZOLMINIT.INI", "ZA01G02R02V01M00E01D\nrun.inp\nrun.out\n");
    // A batch run reads no graphics configuration: that one is in place
    // turns the plot files on.
    h.write("ZOLMPLOT.CFG", "");
    h.write("plot.dat", kPlotData);
    const std::string plot = "/PLOT XVAR = X. YVAR = Y. SIZE = 30, 12. FILE = run.\n/END\n";
    h.write("run.inp", std::string("/PROBLEM TITLE IS 'FIRST PLOT'.\n") + kPlotInput + plot +
                           "/PROBLEM TITLE IS 'SECOND PLOT'.\n" + kPlotInput + plot + "/FINISH\n");
    ASSERT_EQ(h.run(), 0);
    const std::string out = h.read("run.out");
    // The problem summaries say where each problem's plots go.
    const std::string note = "PLOTS OF THIS PROBLEM ARE KEPT IN PLOT FILE . . " + h.path("run.PLT") +
                             "\nTHEIR NUMBERS THERE ARE LISTED AS THEY ARE ADDED.\n";
    EXPECT_NE(out.find(note), std::string::npos) << out;
    EXPECT_NE(out.find(note, out.find(note) + 1), std::string::npos) << out;
    EXPECT_NE(out.find("--- Plot   1 has been added to PLOTFILE."), std::string::npos) << out;
    EXPECT_NE(out.find("--- Plot   2 has been added to PLOTFILE."), std::string::npos) << out;
    EXPECT_NE(out.find(" Copying Plots from workfile to " + h.path("run.PLT") + " ..."), std::string::npos) << out;
    EXPECT_NE(h.console.find("Copying plot  2 to " + h.path("run.PLT")), std::string::npos) << h.console;
    EXPECT_EQ(h.console.find("ENTER to display"), std::string::npos) << h.console;
    const std::string file = h.read("run.PLT");
    const auto first = file.find("FIRST PLOT"), second = file.find("SECOND PLOT");
    EXPECT_NE(first, std::string::npos);
    EXPECT_NE(second, std::string::npos);
    EXPECT_LT(first, second);
    ASSERT_GE(file.size(), 34u);
    EXPECT_EQ(file.substr(file.size() - 13, 12), "$EOF$EOF$EOF");
}

// The text of plot n of a plot file: its records' bytes, one after another.
std::string plot_in_file(const std::string& file, std::int32_t n) {
    const std::vector<std::uint8_t> bytes(file.begin(), file.end());
    std::string text;
    for (const zolm::PlotFileRecord& r : zolm::split_plot_records(bytes).records) {
        const zolm::PlotRecordKey key = zolm::plot_record_key(r.data);
        if (key.PLOT == n && key.KODE != zolm::kPlotEndKode) text.append(r.data.begin(), r.data.end());
    }
    return text;
}

// The listing names each kept plot by the number it has in the plot file
// the user opens: after the plots the file held before the run, and from
// the first plot of the problems that name the file. A plot kept in no
// file is not said to be added.
TEST(HostRun, TheListingNumbersPlotsAsThePlotFileDoes) {
    const std::string plot = "/PLOT XVAR = X. YVAR = Y. SIZE = 30, 12.";
    const std::string matrix = "/PLOT XVAR = X, Y. YVAR = X, Y. MAT. SIZE = 30, 12. FILE = run.\n/END\n";
    auto problem = [](const std::string& title, const std::string& paragraph) {
        return "/PROBLEM TITLE IS '" + title + "'.\n" + kPlotInput + paragraph;
    };
    struct Row {
        const char* what;
        std::vector<std::string> runs;  // the instructions of each run, in turn
        // The last run's listing: the lines saying what was added, and the
        // titles of the plots under the numbers those lines give.
        std::vector<std::string> added;
        std::vector<std::pair<int, std::string>> kept;
    };
    const std::vector<Row> rows = {
        {"one problem",
         {problem("ONLY", plot + " FILE = run.\n/END\n") + "/FINISH\n"},
         {"--- Plot   1 has been added to PLOTFILE."},
         {{1, "ONLY"}}},
        // The file named stays the problems' file until another is named.
        {"a file named from the second problem on, a new one in the third",
         {problem("UNKEPT", plot + "\n/END\n") + problem("OTHER FILE", plot + " FILE = other.\n/END\n") +
          problem("KEPT", plot + " FILE = run.\n/END\n") + problem("AFTER", plot + "\n/END\n") + "/FINISH\n"},
         {"--- Plot   1 has been added to PLOTFILE.", "--- Plot   1 has been added to PLOTFILE.",
          "--- Plot   2 has been added to PLOTFILE."},
         {{1, "KEPT"}, {2, "AFTER"}}},
        {"a run appending to a file of two plots",
         {problem("FIRST RUN", plot + " FILE = run.\n/END\n") + problem("FIRST RUN", plot + " FILE = run.\n/END\n") +
              "/FINISH\n",
          problem("APPENDED", plot + " FILE = run.\n/END\n") + problem("MATRIX", matrix) + "/FINISH\n"},
         {"--- Plot   3 has been added to PLOTFILE.", "Plots above added to Plot File as plot numbers   4 to   7"},
         {{3, "APPENDED"}, {4, "MATRIX"}, {7, "MATRIX"}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        HostRun h("zolmgrp1", {"zolmza1.ovl"});
        h.write("ZOLM90.CFG", kConfig);
        h.write("ZOLMINIT.INI", "ZA01G02R02V01M00E01D\nrun.inp\nrun.out\n");
        h.write("ZOLMPLOT.CFG", "");
        h.write("plot.dat", kPlotData);
        for (const std::string& run : r.runs) {
            // Each run's listing on its own: the output file is appended to.
            fs::remove(h.path("run.out"));
            h.write("run.inp", run);
            ASSERT_EQ(h.run(), 0) << h.console;
        }
        const std::string out = h.read("run.out");
        std::vector<std::string> added;
        const std::regex added_line("(--- Plot .*|Plots above added .*)\n");
        for (auto m = std::sregex_iterator(out.begin(), out.end(), added_line); m != std::sregex_iterator(); ++m) {
            added.push_back((*m)[1]);
        }
        EXPECT_EQ(added, r.added) << out;
        const std::string file = h.read("run.PLT");
        for (const auto& [n, title] : r.kept) {
            EXPECT_NE(plot_in_file(file, n).find(title), std::string::npos) << "plot " << n << " is not " << title;
        }
        EXPECT_EQ(plot_in_file(file, r.kept.back().first + 1), "") << "more plots in the file than the listing says";
    }
}

// A plot per group named in the PLOT paragraph, each of its group's cases
// only: the case of the group not named is in no plot. Case 6 of group TWO
// holds the largest Y, which lies on the last data row: it is counted.
TEST(HostRun, GroupedPlotsTakeTheirGroupsCases) {
    HostRun h("zolmgrp1", {"zolmza1.ovl"});
    h.write("ZOLMINIT.INI", "ZA01G02R02V01M00E01D\nrun.inp\nrun.out\n");
    h.write("grp.dat", "   1 2.1   1\n   2 3.9   2\n   3 6.2   1\n   4 7.8   3\n   510.1   1\n   612.2   2\n");
    h.write("run.inp",
            "/PROBLEM TITLE IS 'GROUPS'.\n/INPUT VARIABLES = 3. FORMAT IS '(3F4.0)'. FILE IS 'grp.dat'.\n"
            "/VARIABLE NAMES = X, Y, G.\n/GROUP CODES(G) = 1, 2, 3. NAMES(G) = ONE, TWO, THREE.\n"
            "/PLOT XVAR = X. YVAR = Y. GVAR = G. GROUP = ONE, TWO. STATISTICS = CORRELATION.\n/END\n/FINISH\n");
    ASSERT_EQ(h.run(), 0);
    const std::string out = h.read("run.out");
    EXPECT_TRUE(std::regex_search(out, std::regex("N =    3 +N =    2\n"))) << out;
}

// STACK of the GROUP paragraph adds its variables behind the input ones.
TEST(HostRun, StackedVariablesFromTheGroupParagraph) {
    HostRun h("zolmgrp1", {"zolmza1.ovl"});
    h.write("ZOLMINIT.INI", "ZA01G02R02V01M00E01D\nrun.inp\nrun.out\n");
    h.write("run.dat", "   1   2\n   3   4\n");
    h.write("run.inp",
            "/PROBLEM TITLE IS 'STACK'.\n" ZOLM_INPUT
            "/GROUP CODES(X) = 1, 3. CODES(Y) = 2, 4. STACK = S1, S2. S1 = X, Y. S2 = Y, X.\n/END\n/FINISH\n");
    EXPECT_EQ(h.run(), 0);
    const std::string out = h.read("run.out");
    EXPECT_NE(out.find("TOTAL NUMBER OF VARIABLES . . . . . . . . . . .       4"), std::string::npos) << out;
    EXPECT_NE(out.find("   3  S1         4  S2"), std::string::npos) << out;
}

TEST(HostRun, StopsOfTheProgramGiveTheExitCode) {
    struct Case {
        const char* instructions;
        int code;
    };
    // FINISH and the end of the instructions stop in order; instructions
    // without an END paragraph stop the run after the error.
    for (const Case& c : {Case{"/PROBLEM\n" ZOLM_INPUT "/END\n/FINISH\n", 0}, Case{"/PROBLEM\n" ZOLM_INPUT "/END\n", 0},
                          Case{"/PROBLEM TITLE IS 'X'.\n", 4}}) {
        HostRun h("zolmgrp1", {"zolmza1.ovl"});
        h.write("ZOLMINIT.INI", "ZA01G02R03V01M00E01D\nrun.inp\nrun.out\n");
        h.write("run.inp", c.instructions);
        EXPECT_EQ(h.run(), c.code) << c.instructions;
        EXPECT_NE(h.read("run.out").find("PROGRAM TERMINATED"), std::string::npos);
    }
}

TEST(HostRun, BadStartupFileStopsWithExitCode4) {
    struct Case {
        const char* startup;  // nullptr: no start-up file
        const char* phase;
    };
    // A field out of its range (RUNMODE 0 here) is as bad as no file at all,
    // and so is a file name holding a control character (damage: here ^C
    // and DEL among letters of the PC character set).
    for (const Case& c : {Case{nullptr, "Open/Read "}, Case{"ZA01G00R02V01M00E01D\nrun.inp\nrun.out\n", "Reading   "},
                          Case{"ZA01G02R02V01M00E01D\nrun.inp\nrun.out\xb3\xad\x03k\n", "Reading   "},
                          Case{"ZA01G02R02V01M00E01D\nrun.inp\nrun.out\x7f\n", "Reading   "},
                          Case{"ZA01G02R02V01M00E01D\nrun\t.inp\nrun.out\n", "Reading   "}}) {
        SCOPED_TRACE(c.startup ? c.startup : "none");
        HostRun h("zolmgrp1", {"zolmza1.ovl"});
        if (c.startup) h.write("ZOLMINIT.INI", c.startup);
        h.write("run.inp", kProblem);
        EXPECT_EQ(h.run(), 4);
        EXPECT_EQ(h.console, std::string("\nUnexpected Fatal error ") + c.phase +
                                 " program startup file: ZOLMINIT.INI\n"
                                 "Press any key to continue ...\n"
                                 " Bad or missing initialization file: ZOLMINIT.INI\n"
                                 "  \n"
                                 " Usage:\n"
                                 "   ZOLM xx {{IN=}inputfile} {{OUT=}outputfile} {/B|/I|/Q} {/N}\n");
        // No listing is made, under any name.
        for (const auto& e : fs::directory_iterator(h.path("")))
            EXPECT_FALSE(e.path().filename().string().starts_with("run.out")) << e.path();
    }
}

// Bytes from 0x80 on in a file name are a person's accented name, not
// damage: the listing is made under that name.
TEST(HostRun, AnAccentedListingNameIsKept) {
    HostRun h("zolmgrp1", {"zolmza1.ovl"});
    h.write("ZOLMINIT.INI",
            "ZA01G02R02V01M00E01D\nrun.inp\ndonn\xc3\xa9"
            "es.out\n");
    h.write("run.inp", kProblem);
    EXPECT_EQ(h.run(), 0) << h.console;
    EXPECT_NE(h.read("donn\xc3\xa9"
                     "es.out"),
              "");
}

TEST(HostRun, UnknownCodeStopsWithExitCode4) {
    HostRun h("zolmgrp1", {"zolmza1.ovl"});
    h.write("ZOLMINIT.INI", "QQ01G02R02V01M00E01D\n \nNUL\n");
    EXPECT_EQ(h.run(), 4);
    // The code is refused before the run's files are set up.
    EXPECT_EQ(h.console, " Program Bug: ZOLMGRP1 cannot run program QQ\n");
}

TEST(HostRun, LowerCaseCodeRunsInGroupOneOnly) {
    {
        HostRun h("zolmgrp1", {"zolmxk1.ovl"});
        h.write("ZOLMINIT.INI", "xk01G02R03V01M00E01D\nrun.inp\nout.lst\n");
        h.write("run.inp", kProblem);
        EXPECT_EQ(h.run(), 0);
        EXPECT_NE(h.read("out.lst").find("PROGRAM xk IS A STAND-IN"), std::string::npos);
    }
    {
        HostRun h("zolmgrp3", {"zolmyu3.ovl"});
        h.write("ZOLMINIT.INI", "yu03G02R03V01M00E01D\n \nout.lst\n");
        EXPECT_EQ(h.run(), 4);
        EXPECT_NE(h.console.find(" Program Bug: ZOLMGRP3 cannot run program yu\n"), std::string::npos);
    }
}

TEST(HostRun, EveryHostRunsItsProgramFiles) {
    struct Case {
        const char* host;
        const char* code;
        const char* file;
    };
    // The data manager XA has a stand-in of its own (DataManagerRun below).
    const Case cases[] = {{"zolmgrp2", "YS", "zolmys2.ovl"},
                          {"zolmgrp5", "XB", "zolmxb5.ovl"},
                          {"zolmgrp6", "YE", "zolmye6.ovl"},
                          {"zolmgrp7", "YD", "zolmyd7.ovl"},
                          {"zolmgrp8", "YB", "zolmyb8.ovl"}};
    for (const auto& c : cases) {
        HostRun h(c.host, {c.file});
        h.write("ZOLMINIT.INI", std::string(c.code) + "04G02R03V01M00E01D\nrun.inp\nout.lst\n");
        h.write("run.inp", kProblem);
        EXPECT_EQ(h.run(), 0) << c.host << h.console;
        EXPECT_NE(h.read("out.lst").find("PROGRAM " + std::string(c.code) + " IS A STAND-IN"), std::string::npos)
            << c.host;
    }
}

TEST(HostRun, MissingProgramFileStopsWithExitCode4) {
    HostRun h("zolmgrp2", {});
    h.write("ZOLMINIT.INI", "XL02G02R03V01M00E01D\n \nout.lst\n");
    EXPECT_EQ(h.run(), 4);
    EXPECT_NE(h.console.find("ZOLMXL2.OVL"), std::string::npos) << h.console;
}

TEST(HostRun, CutProgramFileStopsWithExitCode4) {
    const std::string whole = slurp(fs::path(ZOLM_BIN_DIR) / "zolmxd1.ovl");
    ElfW(Ehdr) head;
    ASSERT_GT(whole.size(), sizeof head);
    std::memcpy(&head, whole.data(), sizeof head);
    struct Case {
        std::size_t length;
        const char* why;
    };
    const Case cases[] = {{0, "file too short"},
                          {100, "file cut short"},
                          {head.e_phoff + head.e_phentsize * head.e_phnum / 2, "file cut short"},
                          {5000, "file cut short"},
                          {whole.size() - 1, "file cut short"}};
    for (const auto& c : cases) {
        DataStepRun h;
        h.write("zolmxd1.ovl", whole.substr(0, c.length));
        h.write("run.inp", kProblem);
        EXPECT_EQ(h.run(), 4) << c.length;
        EXPECT_NE(
            h.normal(h.console).find(" Program file cannot be loaded: <DIR>/zolmxd1.ovl: " + std::string(c.why) + "\n"),
            std::string::npos)
            << c.length << h.console;
    }
}

TEST(HostRun, DebugSwitchDumpsTheSettings) {
    HostRun h("zolmgrp1", {"zolmza1.ovl"});
    h.write("ZOLMINIT.INI", "ZA01G02R03V01M00E01D\n \nout.lst\n");
    EXPECT_EQ(h.run("/d"), 0);
    EXPECT_NE(h.console.find(" /PCSTUFF/ Common Block (built 04/09/91):"), std::string::npos);
    EXPECT_NE(h.console.find(" After PCinifil()...\n"), std::string::npos);
    EXPECT_NE(h.console.find(" In PCsetups()...\n"), std::string::npos);
    EXPECT_NE(h.read("out.lst").find("IBSIZE RETURNED LENGTH =  16300"), std::string::npos);
}

TEST(HostRun, LargerOfFileAndCommandLineLevelsHolds) {
    struct Case {
        const char* args;
        const char* level;
        bool dumps;
    };
    for (const Case& c :
         {Case{"/t", "04", true}, Case{"/D/t", "01", false}, Case{"", "01", false}, Case{"/T", "03", true}}) {
        HostRun h("zolmgrp1", {"zolmza1.ovl"});
        h.write("ZOLMINIT.INI", std::string("ZA01G02R03V01M00E") + c.level + "D\n \nout.lst\n");
        EXPECT_EQ(h.run(c.args), 0);
        EXPECT_EQ(h.console.find(" After PCinifil()...\n") != std::string::npos, c.dumps) << c.args << c.level;
        // The level survives the program's own set-up.
        EXPECT_EQ(h.read("out.lst").find("IBSIZE RETURNED LENGTH") != std::string::npos, c.dumps);
    }
}

TEST(HostRun, OutputFileThatCannotBeOpenedStopsWithExitCode4) {
    HostRun h("zolmgrp1", {"zolmza1.ovl"});
    h.write("ZOLMINIT.INI", "ZA01G02R03V01M00E01D\n \nnodir/out.lst\n");
    EXPECT_EQ(h.run(), 4);
    EXPECT_EQ(h.console,
              " Output File cannot be opened: nodir/out.lst: No such file or directory\n"
              " Fatal ZOLM Initialization Error in PCSETUPS.\n");
}

// A listing the run may not write (here on a read-only disk, which binds
// every user) stops the run before it changes a file: its save file is
// never made, for the listing unit on the file and for the console's tee.
TEST(HostRun, AListingThatMayNotBeWrittenStopsTheRunBeforeItSaves) {
    for (const char* mode : {"02V", "03V"}) {
        HostRun h("zolmgrp1", {"zolmza1.ovl"});
        h.write("ZOLMINIT.INI", std::string("ZA01G02R") + mode + "01M00E01D\nrun.inp\nro/s1.out\n");
        h.write("run.inp",
                "/PROBLEM TITLE IS 'RO'.\n/INPUT VARIABLES = 2. FORMAT IS FREE. FILE IS 'run.dat'.\n"
                "/SAVE FILE IS 'p.por'. CODE IS A. PORT.\n/END\n/FINISH\n");
        h.mkdir("ro");
        const std::string ro = h.path("ro");
        const int rc = zolm::disktest::on_full_disk(ro, 64 * 1024, [&] {
            spit(ro + "/s1.out", "old listing\n");
            if (::mount(nullptr, ro.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) return 77;
            if (h.run() != 4) return 1;
            if (h.console.find(" Output File cannot be opened: ro/s1.out: " + std::string(std::strerror(EROFS))) ==
                std::string::npos)
                return 2;
            if (fs::exists(h.path("p.por"))) return 3;
            return slurp(ro + "/s1.out") == "old listing\n" ? 0 : 4;
        });
        if (rc == 77) GTEST_SKIP() << "no read-only file system can be mounted here";
        EXPECT_EQ(rc, 0) << mode << ": 1: not exit code 4, 2: not said why, 3: the save file made, 4: listing changed";
    }
}

// A listing appended to an old one on a disk that fills up on the way:
// the old text stays whole, with nothing cut after it, and the run fails
// saying why and that the file is left as it was; for the listing unit on
// the file and for the console's tee.
TEST(HostRun, AListingAppendedOnAFullDiskLeavesTheOldTextWhole) {
    std::string old;
    for (int i = 0; old.size() < 45000; ++i) old += "old listing line " + std::to_string(i) + "\n";
    old.resize(45000);
    old.back() = '\n';
    for (const char* mode : {"02V", "03V"}) {
        HostRun h("zolmgrp1", {"zolmza1.ovl"});
        h.write("ZOLMINIT.INI", std::string("ZA01G02R") + mode + "01M00E01D\nrun.inp\nfull/s1.out\n");
        h.write("run.inp", kProblem);
        h.mkdir("full");
        const std::string full = h.path("full");
        // Room for the old text and not a page more.
        const int rc = zolm::disktest::on_full_disk(
            full, 45056,
            [&] {
                spit(full + "/s1.out", old);
                if (h.run() != 4) return 1;
                if (h.console.find(" Cannot write to full/s1.out: " + std::string(std::strerror(ENOSPC))) ==
                        std::string::npos ||
                    h.console.find(" Nothing of this run is added to full/s1.out: it is left as it was.\n") ==
                        std::string::npos)
                    return 2;
                return slurp(full + "/s1.out") == old ? 0 : 3;
            },
            "256k");
        if (rc == 77) GTEST_SKIP() << "no small file system can be mounted here";
        EXPECT_EQ(rc, 0) << mode << ": 1: not exit code 4, 2: not said why and what became of it, 3: the file changed";
    }
}

// A listing its owner made read-only is no run's to write, whoever runs
// it: the open refuses it, the console says why, and the run stops before
// it changes a file (its save file is never made).
TEST(HostRun, AReadOnlyListingStopsTheRunAtItsOpen) {
    for (const char* mode : {"02V", "03V"}) {
        SCOPED_TRACE(mode);
        HostRun h("zolmgrp1", {"zolmza1.ovl"});
        h.write("ZOLMINIT.INI", std::string("ZA01G02R") + mode + "01M00E01D\nrun.inp\nro.out\n");
        h.write("run.inp",
                "/PROBLEM TITLE IS 'RO'.\n/INPUT VARIABLES = 2. FORMAT IS FREE. FILE IS 'run.dat'.\n"
                "/SAVE FILE IS 'p.por'. CODE IS A. PORT.\n/END\n/FINISH\n");
        h.write("ro.out", "old listing\n");
        fs::permissions(h.path("ro.out"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        EXPECT_EQ(h.run(), 4) << h.console;
        EXPECT_NE(h.console.find(" Output File cannot be opened: ro.out: " + std::string(std::strerror(EACCES))),
                  std::string::npos)
            << h.console;
        EXPECT_FALSE(fs::exists(h.path("p.por")));
        EXPECT_EQ(slurp(h.path("ro.out")), "old listing\n");
    }
}

// A listing that cannot be written fails the run, whether the listing unit
// is on the file or the console's tee copies into it: the console says
// which file and why.
TEST(HostRun, ListingThatCannotBeWrittenStopsWithExitCode4) {
    // VIEWMODE 2: the tee copies the console into the listing; 3: the
    // listing unit is on the file.
    for (const char* mode : {"02V", "03V"}) {
        HostRun h("zolmgrp1", {"zolmza1.ovl"});
        h.write("ZOLMINIT.INI", std::string("ZA01G02R") + mode + "01M00E01D\nrun.inp\n/dev/full\n");
        h.write("run.inp", kProblem);
        EXPECT_EQ(h.run(), 4) << mode << h.console;
        EXPECT_NE(h.console.find(" Cannot write to /dev/full: " + std::string(std::strerror(ENOSPC)) + "\n"),
                  std::string::npos)
            << mode << h.console;
    }
}

// One problem saves its cases, the next reads them back: the case listing
// and the statistics of the two problems are the same, for the package's
// own save file, its portable file, and the binary, F and G files.
TEST(HostRun, SavedCasesReadBackTheSame) {
    struct Form {
        const char* save;   // the SAVE paragraph's form
        const char* input;  // how the next problem reads the file
    };
    for (const Form f :
         {Form{"CODE IS PUPILS.", "CODE IS PUPILS."}, Form{"CODE IS PUPILS. PORT.", "CODE IS PUPILS. PORT."},
          // The portable file read with a FORMAT text of the paragraph's own.
          Form{"CODE IS PUPILS. PORT. FORMAT IS '(3F8.2)'.", "CODE IS PUPILS. PORT. FORMAT IS '(3F8.2)'."},
          Form{"FORMAT = BIN.", "VARIABLES ARE 3. FORMAT IS BINARY."},
          Form{"FORMAT = F.", "VARIABLES ARE 3. FORMAT IS '(10F8.3)'."},
          Form{"FORMAT = G.", "VARIABLES ARE 3. FORMAT IS '(5G16.6)'."}}) {
        DataStepRun h;
        h.write("run.inp", std::string("/PROBLEM TITLE IS 'SAVE'.\n"
                                       "/INPUT VARIABLES ARE 3. FORMAT IS '(3F6.1)'. FILE IS 'pupils.dat'.\n"
                                       "/VARIABLE NAMES ARE SEX, HEIGHT, WEIGHT.\n/SAVE FILE IS 'pupils.sav'. NEW. ") +
                               f.save + "\n/END\n/PROBLEM TITLE IS 'READ'.\n/INPUT FILE IS 'pupils.sav'. " + f.input +
                               "\n/VARIABLE NAMES ARE SEX, HEIGHT, WEIGHT.\n/END\n/FINISH\n");
        ASSERT_EQ(h.run(), 0) << f.save;
        const std::string out = h.read("run.out");
        // The rows of the case listing and of the statistics table.
        std::vector<std::string> rows;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);)
            if (std::regex_match(line, std::regex(" +[0-9]+ +[0-9.]+ +[0-9.]+ +[0-9.]+ *")) ||
                std::regex_search(line, std::regex("^ +[123] (SEX|HEIGHT|WEIGHT) +12 ")))
                rows.push_back(line);
        ASSERT_EQ(rows.size(), 2u * 13u) << f.save << "\n" << out;
        // The values agree; the case listing prints them in each problem's
        // read format.
        auto numbers = [](const std::string& line) {
            std::vector<double> v;
            std::istringstream s(line);
            for (std::string w; s >> w;)
                if (std::isdigit(static_cast<unsigned char>(w[0])) || w[0] == '.' || w[0] == '-')
                    v.push_back(std::stod(w));
            return v;
        };
        for (std::size_t i = 0; i < 13; ++i) {
            const auto a = numbers(rows[i]), b = numbers(rows[i + 13]);
            ASSERT_EQ(a.size(), b.size()) << f.save << rows[i] << " / " << rows[i + 13];
            for (std::size_t k = 0; k < a.size(); ++k)
                EXPECT_NEAR(a[k], b[k], 1e-5 * std::fabs(a[k])) << f.save << rows[i] << " / " << rows[i + 13];
        }
    }
}

// The rows of the statistics table of each problem of a listing: the
// variable's name and the rest of its row (count, mean, deviations,
// extremes and their cases), without the variable's number.
std::vector<std::vector<std::pair<std::string, std::string>>> statistics_by_problem(const std::string& out) {
    std::vector<std::vector<std::pair<std::string, std::string>>> problems;
    std::istringstream in(out);
    bool table = false;
    const std::regex row("^ +[0-9]+ (\\S+) +([0-9].*)$");
    for (std::string line; std::getline(in, line);) {
        if (line.find("DESCRIPTIVE STATISTICS OF DATA") != std::string::npos) {
            problems.emplace_back();
            table = true;
        } else if (line.find("N O T E") != std::string::npos || line.find("IS A STAND-IN") != std::string::npos) {
            table = false;
        } else if (std::smatch m; table && std::regex_match(line, m, row)) {
            problems.back().emplace_back(m[1], m[2]);
        }
    }
    return problems;
}

// A saved data set read back in the next problem has exactly the variables
// saved, under their own names, with their values and missing values: for
// the save file and the portable file, with KEEP, with DELETE, with all
// variables, and after an earlier problem with more variables. The reading
// problem names no variables, so every name comes from the file.
TEST(HostRun, SavedVariablesReadBackWithTheirNamesValuesAndMissingCodes) {
    const std::string four =
        "/INPUT VARIABLES ARE 4. FORMAT IS '(4F6.1)'. FILE IS 'p.dat'.\n"
        "/VARIABLE NAMES ARE ID, AGE, SEX, WT.\n/TRANSFORM IF (WT LT 0) THEN WT = XMIS.\n";
    const std::string two =
        "/INPUT VARIABLES ARE 2. FORMAT IS '(2F6.1)'. FILE IS 'p.dat'.\n/VARIABLE NAMES ARE A, B.\n";
    struct Case {
        const char* what;
        std::string before;  // a problem ahead of the saving one
        std::string input;   // the saving problem's paragraphs
        const char* save;    // its list command
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"KEEP", "", four, "KEEP = SEX, WT.", {"SEX", "WT"}},
        {"DELETE", "", four, "DELETE = AGE.", {"ID", "SEX", "WT"}},
        {"all", "", four, "", {"ID", "AGE", "SEX", "WT"}},
        {"after more variables", "/PROBLEM TITLE IS 'FOUR'.\n" + four + "/END\n", two, "", {"A", "B"}},
    };
    for (const char* form : {"", " PORT."}) {
        for (const Case& c : cases) {
            DataStepRun h;
            h.write("p.dat",
                    "   1.0  34.0   1.0  70.5\n   2.0  45.0   2.0  -1.0\n   3.0  29.0   1.0  80.2\n"
                    "   4.0  51.0   2.0  65.0\n   5.0  38.0   1.0  59.5\n");
            h.write("run.inp", c.before + "/PROBLEM TITLE IS 'SAVE'.\n" + c.input +
                                   "/SAVE FILE IS 's.sav'. NEW. CODE IS S." + form + " " + c.save +
                                   "\n/END\n/PROBLEM TITLE IS 'READ'.\n/INPUT FILE IS 's.sav'. CODE IS S." + form +
                                   "\n/END\n/FINISH\n");
            const std::string what = std::string(c.what) + form;
            ASSERT_EQ(h.run(), 0) << what;
            const std::string out = h.read("run.out");
            const auto problems = statistics_by_problem(out);
            ASSERT_GE(problems.size(), 2u) << what << "\n" << out;
            const auto& saved = problems[problems.size() - 2];
            const auto& read = problems.back();
            std::vector<std::string> names;
            for (const auto& [name, rest] : read) names.push_back(name);
            EXPECT_EQ(names, c.names) << what << "\n" << out;
            for (const auto& [name, rest] : read) {
                const std::string& wanted = name;
                const auto at =
                    std::find_if(saved.begin(), saved.end(), [&](const auto& r) { return r.first == wanted; });
                ASSERT_NE(at, saved.end()) << what << " " << name;
                EXPECT_EQ(rest, at->second) << what << " " << name;
            }
            // WT's missing value is still missing: four values counted.
            if (std::find(c.names.begin(), c.names.end(), "WT") != c.names.end()) {
                EXPECT_NE(out.find("WT           4  "), std::string::npos) << what << "\n" << out;
            }
        }
    }
}

// Missing values and values beyond the limits saved on a portable file read
// back as such, not as numbers near the missing code; the directory counts
// the cases.
TEST(HostRun, MissingCodesSurviveThePortableFile) {
    DataStepRun h;
    h.write("d.dat",
            "   1.0 152.0  45.2\n   1.0 160.5  52.0\n   2.0 149.0  41.8\n   2.0 155.5  -1.0\n"
            "   1.0 171.0  50.0\n");
    h.write("run.inp",
            "/PROBLEM TITLE IS 'SAVE'.\n/INPUT VARIABLES ARE 3. FORMAT IS '(3F6.1)'. FILE IS 'd.dat'.\n"
            "/VARIABLE NAMES ARE SEX, HEIGHT, WEIGHT. MAXIMUM ARE 9, 200, 51. MINIMUM ARE 0, 100, 42.\n"
            "/TRANSFORM IF (WEIGHT LT 0) THEN WEIGHT = XMIS.\n"
            "/SAVE FILE IS 'd.por'. NEW. CODE IS PUPILS. PORT. FORMAT IS '(3F6.1)'.\n/END\n"
            "/PROBLEM TITLE IS 'READ'.\n/INPUT FILE IS 'd.por'. CODE IS PUPILS. PORT. DIRECTORY.\n"
            "/VARIABLE NAMES ARE SEX, HEIGHT, WEIGHT.\n/END\n/FINISH\n");
    ASSERT_EQ(h.run(), 0);
    const std::string out = h.read("run.out");
    auto count = [&](const std::string& s) {
        std::size_t n = 0;
        for (auto at = out.find(s); at != std::string::npos; at = out.find(s, at + 1)) ++n;
        return n;
    };
    // Each row once in the saving problem's listing and once in the reading one's.
    for (const char* row : {"    2     1.0   160.5  GT MAX", "    3     2.0   149.0  LT MIN",
                            "    4     2.0   155.5 MISSING", "   3 WEIGHT       2  47.600"})
        EXPECT_EQ(count(row), 2u) << row << "\n" << out;
    EXPECT_EQ(count("NUMBER OF DATA RECORDS IS          5"), 1u) << out;
}

// The data-entry program's port file (its golden file: a numeric, a text
// of six characters, a date and a category variable, three cases) is read
// through the INPUT paragraph with the values it was written with; the
// case listing shows the category variable's names, as wide as its field.
TEST(HostRun, DataEntryPortFileReadsBackTheSame) {
    DataStepRun h;
    h.write("survey.por", slurp(fs::path(ZOLM_SOURCE_DIR) / "dataentry/tests/data/survey.por"));
    h.write("run.inp",
            "/PROBLEM TITLE IS 'PORT'.\n/INPUT FILE IS 'survey.por'. CODE IS SURVEY. PORT.\n/END\n/FINISH\n");
    ASSERT_EQ(h.run(), 0);
    const std::string out = h.read("run.out");
    for (const char* row : {"     1 height      2 towna       3 townb       4 birthdam    5 birthdad",
                            "(F10.1,6X,A4,6X,A4,F10.1,F10.1,F10.1,F10.1)", "    1  172.5 Pari s  12 30 1989 ma",
                            "    2 MISSIN  Rom e  MI MI MISS fe", "    3   -3.0 **** **  1  2 1970 MI",
                            "NUMBER OF CASES READ. . . . . . . . . . . . . .       3",
                            "   1 height       2  84.750  124.10  87.750  1.4643 -3.0000  172.50  175.50",
                            "   6 birthday     2  1979.5  13.435  9.5000  .00679  1970.0  1989.0  19.000",
                            "   7  sex                                 1.000    1  male",
                            "                                          2.000    2  female"})
        EXPECT_NE(out.find(row), std::string::npos) << row << "\n" << out;
}

// A portable file cannot be read with a format word: the paragraph's
// message ends the run, and no case is read.
TEST(HostRun, PortableFileRefusesAFormatWord) {
    DataStepRun h;
    h.write("run.inp",
            "/PROBLEM TITLE IS 'SAVE'.\n/INPUT VARIABLES ARE 3. FORMAT IS '(3F6.1)'. FILE IS 'pupils.dat'.\n"
            "/VARIABLE NAMES ARE SEX, HEIGHT, WEIGHT.\n/SAVE FILE IS 'p.por'. NEW. CODE IS PUPILS. PORT.\n/END\n"
            "/PROBLEM TITLE IS 'READ'.\n/INPUT FILE IS 'p.por'. CODE IS PUPILS. PORT. FORMAT IS FREE.\n"
            "/VARIABLE NAMES ARE SEX, HEIGHT, WEIGHT.\n/END\n/FINISH\n");
    EXPECT_EQ(h.run(), 4);
    const std::string out = h.read("run.out");
    const auto refused = out.find("A PORT FILE CANNOT BE READ WITH FORMAT IS FREE.");
    ASSERT_NE(refused, std::string::npos) << out;
    EXPECT_EQ(out.find("NUMBER OF CASES READ", refused), std::string::npos) << out;
}

// A portable file's lines are written by its FORMAT: a file whose lines
// hold more than that FORMAT reads from them (fewer fields than variables,
// so that its restart would take the rest of a case from the next lines)
// is refused when it is opened, and no case is read. A case the FORMAT
// spreads over lines, and the file read by a FORMAT the paragraph gives,
// are read.
TEST(HostRun, APortableFileWhoseLinesHoldMoreThanItsFormatIsRefused) {
    const auto port = [](const std::string& format, const std::string& lines) {
        char header[81];
        std::snprintf(header, sizeof header, "%4d%4d%-8s%-8s%-40s%4d%4d%4d%4d", 3, 3, "THREE", "DATA", "", 0, 0, 2, 4);
        return std::string(header) +
               "\n   3   1   2   3\nSEX     HEIGHT  WEIGHT  \n   5   1   0  12\n   5  71  71  71\n   0   0   0   0\n" +
               format + "\n" + lines;
    };
    const std::string whole =
        "     1.000000   152.000000    45.200001\n     2.000000   149.000000    41.799999\n"
        "     3.000000   160.000000    50.000000\n     4.000000   170.000000    60.000000\n";
    const std::string split = "     1.000000   152.000000\n    45.200001\n     2.000000   149.000000\n    41.799999\n";
    const struct {
        std::string file, input;
        int exit;
        const char* listed;
    } cases[] = {
        {port("(2F13.6)", whole), "PORT.", 4, "/p.por: CASE 1 CANNOT BE READ BY THE FILE'S DATA FORMAT."},
        {port("(2F13.6)", split), "PORT.", 0, "    2     2.0   149.0    41.8"},
        {port("(2F13.6)", whole), "PORT. FORMAT IS '(3F13.6)'.", 0, "    4     4.0   170.0    60.0"},
        {port("(3F13.6)", whole), "PORT.", 0, "    4     4.0   170.0    60.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input + "\n" + c.file);
        DataStepRun h;
        h.write("p.por", c.file);
        h.write("run.inp",
                "/PROBLEM TITLE IS 'PORT'.\n/INPUT FILE IS 'p.por'. " + c.input + "\n/PRINT DATA.\n/END\n/FINISH\n");
        EXPECT_EQ(h.run(), c.exit);
        const std::string out = h.read("run.out");
        EXPECT_NE(out.find(c.listed), std::string::npos) << out;
        EXPECT_EQ(out.find("NUMBER OF CASES READ") != std::string::npos, c.exit == 0) << out;
    }
}

// Every case of a portable file read by its own FORMAT is held to it as
// the data step reads it, not only the first: a line of a later case that
// holds more than the FORMAT reads from it stops the run at that case,
// with the data manager's words and the same line under them; the data
// manager refuses the same file so. Blanks after the fields are read, and
// so is a FORMAT the paragraph gives (the lines are not its own).
TEST(HostRun, EveryCaseOfAPortableFileIsHeldToItsFormat) {
    const auto port = [](const std::string& format, const std::string& lines) {
        char header[81];
        std::snprintf(header, sizeof header, "%4d%4d%-8s%-8s%-40s%4d%4d%4d%4d", 3, 3, "THREE", "DATA", "", 0, 0, 2, 4);
        return std::string(header) +
               "\n   3   1   2   3\nSEX     HEIGHT  WEIGHT  \n   5   1   0  12\n   5  71  71  71\n   0   0   0   0\n" +
               format + "\n" + lines;
    };
    // n cases of one line each, the line of case `odd` holding `tail` too.
    const auto cases = [](int n, int odd, const std::string& tail) {
        std::string out;
        char line[64];
        for (int k = 1; k <= n; ++k) {
            std::snprintf(line, sizeof line, "%13.6f%13.6f%13.6f", 1.0 + k % 2, 150.0 + k % 30, 40.0 + k % 20);
            out += line + (k == odd ? tail : "") + "\n";
        }
        return out;
    };
    const std::string split =
        "     1.000000   152.000000\n    45.200001\n     2.000000   149.000000\n    41.799999    99.000000\n";
    const struct {
        std::string file, input;
        const char* refusal;  // the case and the line under it; empty: read
    } table[] = {
        {port("(6F13.6)", cases(4, 2, "    99.000000")), "",
         "CASE 2 CANNOT BE READ BY THE FILE'S DATA FORMAT.\nLINE 1 OF THE CASE RUNS TO COLUMN 52; THE FORMAT READS "
         "IT ONLY TO COLUMN 39."},
        {port("(6F13.6)", cases(6000, 5000, " X")), "",
         "CASE 5000 CANNOT BE READ BY THE FILE'S DATA FORMAT.\nLINE 1 OF THE CASE RUNS TO COLUMN 41; THE FORMAT "
         "READS IT ONLY TO COLUMN 39."},
        {port("(2F13.6)", split), "",
         "CASE 2 CANNOT BE READ BY THE FILE'S DATA FORMAT.\nLINE 2 OF THE CASE RUNS TO COLUMN 26; THE FORMAT READS "
         "IT ONLY TO COLUMN 13."},
        {port("(6F13.6)", cases(4, 3, "      ")), "", ""},
        {port("(6F13.6)", cases(4, 2, "    99.000000")), " FORMAT IS '(3F13.6)'.", ""},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.input + "\n" + c.file.substr(0, 600));
        const bool refused = *c.refusal != 0;
        DataStepRun h;
        h.write("p.por", c.file);
        h.write("run.inp", "/PROBLEM TITLE IS 'PORT'.\n/INPUT FILE IS 'p.por'. PORT." + c.input + "\n/END\n/FINISH\n");
        EXPECT_EQ(h.run(), refused ? 4 : 0);
        const std::string out = h.read("run.out");
        if (!refused) {
            EXPECT_EQ(out.find("CANNOT BE READ"), std::string::npos) << out;
            EXPECT_NE(out.find("NUMBER OF CASES READ"), std::string::npos) << out;
            continue;
        }
        EXPECT_NE(out.find("***  ERROR  *** INPUT FILE " + h.path("p.por") + ": " + c.refusal), std::string::npos)
            << out;
        EXPECT_EQ(out.find("NUMBER OF CASES READ"), std::string::npos) << out;
        DataManagerRun x;
        x.write("P.POR", c.file);
        EXPECT_EQ(x.convert("'P.POR'. PORT. CODE IS 'THREE'.", "'B.SAV'. CODE = B."), 4);
        const std::string dm = x.read("ZOLMTRAX.OUT");
        EXPECT_NE(dm.find("*** ERROR *** INPUT FILE P.POR: " + std::string(c.refusal)), std::string::npos) << dm;
    }
}

// A save file whose name only starts like a device name (NUL, CON, PRN) is
// an ordinary file: given NEW, it is written.
TEST(HostRun, NamesThatStartLikeDevicesAreFiles) {
    for (const char* name : {"nul.sav", "con.dat", "prn.txt", "out/CON"}) {
        DataStepRun h;
        h.mkdir("out");
        h.write("run.inp", std::string("/PROBLEM TITLE IS 'DEVICE'.\n" ZOLM_INPUT "/SAVE FILE IS '") + name +
                               "'. NEW. CODE IS A.\n/END\n/FINISH\n");
        EXPECT_EQ(h.run(), 0) << name << "\n" << h.read("run.out");
        EXPECT_GT(h.read(name).size(), 0u) << name;
    }
}

// The package's own files take no new save in any case of their names: an
// ERROR in the listing with the refusal, the run ends as for any refused
// save file, and no file is made.
TEST(HostRun, NoSaveGoesOntoThePackagesOwnFiles) {
    for (const char* paragraph : {"'ZOLM.LOG'. NEW.", "'zolm.log'. NEW.", "'ZOLMEDIT.TMP'. NEW. PORT."}) {
        SCOPED_TRACE(paragraph);
        DataStepRun h;
        h.write("run.inp", std::string("/PROBLEM TITLE IS 'OWN'.\n" ZOLM_INPUT "/SAVE FILE IS ") + paragraph +
                               " CODE IS A.\n/END\n/FINISH\n");
        EXPECT_EQ(h.run(), 4);
        const std::string out = h.read("run.out");
        EXPECT_NE(out.find("***  ERROR  *** THE FILE NAMED IN THE SAVE PARAGRAPH IS A FILE OF THE PACKAGE ITSELF."),
                  std::string::npos)
            << out;
        EXPECT_NE(out.find(" of the package: nothing was written"), std::string::npos) << out;
        EXPECT_FALSE(fs::exists(h.path("ZOLM.LOG")));
        EXPECT_FALSE(fs::exists(h.path("zolm.log")));
        EXPECT_FALSE(fs::exists(h.path("ZOLMEDIT.TMP")));
    }
}

// A save file the run did not finish is never left under the person's
// name: a save refused as one of the package's own files, or a problem
// stopped by an error before its cases were saved, leaves nothing where
// there was nothing, and a file that was there as it was.
TEST(HostRun, AnUnfinishedSaveLeavesNoNewFile) {
    struct Case {
        const char* data;
        const char* save;
        const char* file;
        const char* says;
    };
    const Case cases[] = {
        {"   1   2\n   3   4\n", "'KIDEF.KI'. PORT. CODE IS A.", "KIDEF.KI", "IS A FILE OF THE PACKAGE ITSELF"},
        {"   1   2\n   3   4\n", "'ZOLMPLOT.CFG'. PORT. CODE IS A.", "ZOLMPLOT.CFG", "IS A FILE OF THE PACKAGE ITSELF"},
        {"   1   2\n   3   4\n", "'zolm.log'. PORT. CODE IS A.", "zolm.log", "IS A FILE OF THE PACKAGE ITSELF"},
        {"   1   2\n   3   4\n", "'KIDEF.KI'. FORMAT IS F.", "KIDEF.KI", "IS A FILE OF THE PACKAGE ITSELF"},
        {"   1   2\n", "'e.por'. PORT. CODE IS A.", "e.por", "INSUFFICIENT DATA"},
        {"   1   2\n", "'e.dat'. FORMAT IS F.", "e.dat", "INSUFFICIENT DATA"},
    };
    for (const Case& c : cases) {
        for (const bool present : {false, true}) {
            SCOPED_TRACE(std::string(c.save) + (present ? " present" : " absent"));
            DataStepRun h;
            h.write("run.dat", c.data);
            const bool own = std::string(c.says) != "INSUFFICIENT DATA";
            const std::string before = own ? "kept\n" : "";
            if (present) h.write(c.file, before);
            h.write("run.inp", std::string("/PROBLEM TITLE IS 'UNFINISHED'.\n" ZOLM_INPUT "/SAVE FILE IS ") + c.save +
                                   "\n/END\n/FINISH\n");
            EXPECT_EQ(h.run(), 4);
            EXPECT_NE(h.read("run.out").find(c.says), std::string::npos) << h.read("run.out");
            EXPECT_EQ(fs::exists(h.path(c.file)), present);
            if (present) {
                EXPECT_EQ(h.read(c.file), before);
            }
        }
    }
}

// SAVE ... NEW through a link writes the file the link names. A save file
// is read back while it is written, so a device or FIFO is refused before
// it is opened (no wait for a reader) and stays what it is.
TEST(HostRun, NewSaveFileThroughLinksDevicesAndFifos) {
    DataStepRun h;
    const auto save = [&h](const std::string& name) {
        h.write("run.inp", "/PROBLEM TITLE IS 'SAVE'.\n" ZOLM_INPUT "/SAVE FILE IS '" + name +
                               "'. NEW. CODE IS A.\n/END\n/FINISH\n");
        return h.run();
    };
    ASSERT_EQ(save("plain.sav"), 0) << h.read("run.out");
    const std::string want = h.read("plain.sav");
    ASSERT_FALSE(want.empty());

    h.mkdir("sub");
    h.write("sub/real.sav", "");  // empty: a NEW save may take it
    fs::create_symlink("sub/real.sav", h.path("link.sav"));
    fs::create_symlink("sub/made.sav", h.path("dangling.sav"));
    EXPECT_EQ(save("link.sav"), 0) << h.read("run.out");
    EXPECT_EQ(save("dangling.sav"), 0) << h.read("run.out");
    EXPECT_TRUE(fs::is_symlink(h.path("link.sav")));
    EXPECT_TRUE(fs::is_symlink(h.path("dangling.sav")));
    EXPECT_EQ(h.read("sub/real.sav").size(), want.size());
    EXPECT_EQ(h.read("sub/made.sav").size(), want.size());
    {
        kit_test::FifoReader fifo(h.path("fifo.sav"));
        ASSERT_TRUE(fifo.ready());
        EXPECT_EQ(save("fifo.sav"), 4);
        EXPECT_NE(h.read("run.out").find("***  ERROR  *** THE OUTPUT FILE CANNOT BE CREATED."), std::string::npos)
            << h.read("run.out");
        EXPECT_TRUE(fifo.finish().empty());
        EXPECT_EQ(kit_test::entry_kind(h.path("fifo.sav")), "fifo");
    }
    const bool device = kit_test::make_null_device(h.path("null.sav"));
    if (device) {
        EXPECT_EQ(save("null.sav"), 4);
        EXPECT_NE(h.read("run.out").find("THE OUTPUT FILE CANNOT BE CREATED."), std::string::npos) << h.read("run.out");
        EXPECT_TRUE(kit_test::is_null_device(h.path("null.sav")));
    }
    std::size_t saves = 0;
    for (const auto& e : fs::directory_iterator(h.path(".")))
        saves += e.path().string().find(".sav") != std::string::npos ? 1 : 0;
    EXPECT_EQ(saves, device ? 5u : 4u) << "nothing left beside the targets";
}

// A save file that is not NEW is a file as well: a FIFO named by its path
// is refused before a byte goes to it, whatever the save's form, and the
// run fails with the package's message (not the system's for a write on a
// descriptor opened the wrong way).
TEST(HostRun, SaveFileNotNewOntoAFifoIsRefusedBeforeItIsWritten) {
    const char* forms[] = {"CODE IS A.", "FORMAT IS F.", "PORT. CODE IS A."};
    for (const char* form : forms) {
        SCOPED_TRACE(form);
        DataStepRun h;
        h.write("run.inp", std::string("/PROBLEM TITLE IS 'SAVE'.\n" ZOLM_INPUT "/SAVE FILE IS 'fifo.sav'. ") + form +
                               "\n/END\n/FINISH\n");
        kit_test::FifoReader fifo(h.path("fifo.sav"));
        ASSERT_TRUE(fifo.ready());
        EXPECT_EQ(h.run(), 4) << h.console;
        const std::string listing = h.read("run.out");
        EXPECT_NE(listing.find("***  ERROR  *** THE OUTPUT FILE CANNOT BE CREATED."), std::string::npos) << listing;
        EXPECT_EQ(listing.find(std::strerror(EBADF)), std::string::npos) << listing;
        EXPECT_TRUE(fifo.finish().empty());
        EXPECT_EQ(kit_test::entry_kind(h.path("fifo.sav")), "fifo");
    }
}

// A save file that cannot be created, or whose disk has no room at all
// (the host may write no byte to a file), fails the run; the listing says
// what happened and the console names the file and the reason. The listing
// goes to the console so that only the save file has no room.
TEST(HostRun, SaveFileThatCannotBeWrittenStopsWithExitCode4) {
    struct Case {
        const char* save;   // the SAVE paragraph
        const char* shell;  // limits of the host
        const char* listed;
        const char* console;
    };
    const std::string too_large = std::strerror(EFBIG);
    const std::string not_dir = std::strerror(ENOTDIR);
    const std::string console1 =
        " The save file <DIR>/plain/s.sav was not written: cannot write <DIR>/plain/s.sav: " + not_dir + "\n";
    const std::string created = "THE OUTPUT FILE CANNOT BE CREATED.";
    // Where no file may grow the cases cannot be kept for the steps after
    // the data step either: the run stops there, before anything is saved.
    const std::string scratch = "THE CASES CANNOT BE KEPT ON THE SCRATCH FILE, SO THE PROBLEM IS NOT RUN.";
    const std::string console3 =
        " The cases could not be kept on the scratch file, so nothing was saved: writing: " + too_large + "\n";
    const Case cases[] = {
        {"FILE IS 'plain/s.sav'. NEW. CODE IS A.", "", created.c_str(), console1.c_str()},
        {"FILE IS 's.sav'. NEW. CODE IS A.", "trap '' XFSZ; ulimit -f 0;", scratch.c_str(), console3.c_str()},
        {"FILE IS 's.sav'. NEW. CODE IS A. PORT.", "trap '' XFSZ; ulimit -f 0;", scratch.c_str(), console3.c_str()},
    };
    for (const Case& c : cases) {
        DataStepRun h;
        h.write("ZOLMINIT.INI", "XD01G02R02V01M00E01D\nrun.inp\nNUL\n");
        h.write("plain", "a file, not a directory\n");
        h.write("run.inp",
                std::string("/PROBLEM TITLE IS 'SAVE'.\n" ZOLM_INPUT "/SAVE ") + c.save + "\n/END\n/FINISH\n");
        EXPECT_EQ(h.run("", "", c.shell), 4) << c.save;
        const std::string console = h.normal(h.console);
        EXPECT_NE(console.find(c.listed), std::string::npos) << c.save << console;
        EXPECT_NE(console.find(c.console), std::string::npos) << c.save << console;
        EXPECT_EQ(console.find("IS NOT A ZOLM FILE"), std::string::npos) << c.save << console;
        EXPECT_FALSE(fs::exists(h.path("s.sav"))) << c.save;
    }
}

// Grouping variables and GROUP subscripts given by name: the reader knows
// the problem's variable names in every host.
TEST(HostRun, GroupSubscriptsByName) {
    DataStepRun h;
    h.write("run.inp",
            "/PROBLEM TITLE IS 'GROUPS'.\n/INPUT VARIABLES ARE 3. FORMAT IS '(3F6.1)'. FILE IS 'pupils.dat'.\n"
            "/VARIABLE NAMES ARE SEX, HEIGHT, WEIGHT. GROUPING IS SEX.\n"
            "/GROUP CODES(SEX) ARE 1, 2. NAMES(SEX) ARE MALE, FEMALE.\n/END\n/FINISH\n");
    EXPECT_EQ(h.run(), 0);
    const std::string out = h.read("run.out");
    EXPECT_EQ(out.find("ERROR"), std::string::npos) << out;
    EXPECT_TRUE(std::regex_search(out, std::regex(" 1  SEX +1\\.000 +1  MALE *\n +2\\.000 +2  FEMALE"))) << out;
}

// A whole problem through the group-1 host: its listing against the golden
// file, and the statistics table against the reference computed once with
// numpy (flib/casedata/tests/data/datastep_ref.py) to the printed digits.
TEST(HostRun, DataStepReportMatchesTheReference) {
    const fs::path data = fs::path(ZOLM_SOURCE_DIR) / "flib/casedata/tests/data";
    HostRun h("zolmgrp1", {"zolmxd1.ovl"});
    h.write("ZOLM90.CFG", kConfig);
    h.write("ZOLMINIT.INI", "XD01G02R02V01M00E01D\ndatastep.inp\nrun.out\n");
    h.write("datastep.inp", slurp(data / "datastep.inp"));
    h.write("datastep.dat", slurp(data / "datastep.dat"));
    ASSERT_EQ(h.run(), 0);
    const std::string out = h.normal(h.read("run.out"));
    const fs::path golden = fs::path(ZOLM_TEST_DATA) / "datastep_run.golden";
    if (const char* u = std::getenv("ZOLM_UPDATE_GOLDEN"); u && *u == '1') spit(golden, out);
    EXPECT_EQ(out, slurp(golden));

    std::istringstream ref(slurp(data / "datastep_ref.txt"));
    std::vector<std::vector<double>> want;
    for (std::string line; std::getline(ref, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream s(line);
        std::vector<double> v(8);
        for (double& x : v) s >> x;
        want.push_back(v);
    }
    ASSERT_EQ(want.size(), 4u);
    const std::regex row(" +([1-4]) [A-Z]+ +([0-9]+) +([-0-9.]+) +([-0-9.]+) +([-0-9.]+) +([-0-9.]+) +([-0-9.]+) .*");
    std::istringstream in(out);
    int rows = 0;
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (!std::regex_match(line, m, row)) continue;
        const auto& w = want[static_cast<std::size_t>(std::stoi(m[1]) - 1)];
        EXPECT_EQ(std::stod(m[2]), w[1]) << line;
        // Five significant digits for the mean and deviation, three
        // decimals for skewness and kurtosis.
        EXPECT_NEAR(std::stod(m[3]), w[2], 1e-4 * std::fabs(w[2]) + 1e-4) << line;
        EXPECT_NEAR(std::stod(m[4]), w[3], 1e-4 * std::fabs(w[3]) + 1e-4) << line;
        EXPECT_NEAR(std::stod(m[5]), w[4], 6e-4) << line;
        EXPECT_NEAR(std::stod(m[6]), w[5], 6e-4) << line;
        EXPECT_NEAR(std::stod(m[7]), w[6], 1e-4 * std::fabs(w[6])) << line;
        ++rows;
    }
    EXPECT_EQ(rows, 4);
}

// TRANSFORM statements in a whole problem: new variables, a recoded one and
// case selection by USE, shown by the data-step report.
TEST(HostRun, TransformedCasesInTheDataStepReport) {
    DataStepRun h;
    h.write("run.inp",
            "/PROBLEM TITLE IS 'TRANSFORMED PUPILS'.\n"
            "/INPUT VARIABLES ARE 3. FORMAT IS '(3F6.1)'. FILE IS 'pupils.dat'.\n"
            "/VARIABLE NAMES ARE SEX, HEIGHT, WEIGHT.\n"
            "/TRANSFORM BMI = WEIGHT / (HEIGHT / 100) ** 2.\n"
            "   TALL = HEIGHT GT 160.\n"
            "   HEIGHT = HEIGHT / 100.\n"
            "   USE = SEX EQ 2.\n"
            "/END\n/FINISH\n");
    ASSERT_EQ(h.run(), 0) << h.read("run.out");
    const std::string out = h.normal(h.read("run.out"));
    const fs::path golden = fs::path(ZOLM_TEST_DATA) / "transform_run.golden";
    if (const char* u = std::getenv("ZOLM_UPDATE_GOLDEN"); u && *u == '1') spit(golden, out);
    EXPECT_EQ(out, slurp(golden));
    // Case 3 (149.0 cm, 41.8 kg) after the statements: the recoded height
    // prints in its read format F6.1.
    EXPECT_NE(out.find("    3     2.0     1.5    41.8    18.83     0.00"), std::string::npos) << out;
}

// New variables used before their definition get the compiler's note, and
// the run goes on.
TEST(HostRun, NewVariablesUsedBeforeTheirDefinitionAreNoted) {
    DataStepRun h;
    h.write("run.inp",
            std::string("/PROBLEM TITLE IS 'NOTE'.\n" ZOLM_INPUT "/TRANSFORM Z = W + 1.  W = 2.\n/END\n/FINISH\n"));
    EXPECT_EQ(h.run(), 0);
    const std::string out = h.read("run.out");
    // The note, and on the next line the name.
    const auto note =
        out.find("*** N O T E *** THESE NEW VARIABLES ARE USED BEFORE THEY ARE DEFINED (OR ARE NEVER DEFINED) --");
    ASSERT_NE(note, std::string::npos) << out;
    EXPECT_EQ(out.compare(out.find('\n', note) + 1, 9, "       W "), 0) << out;
    EXPECT_EQ(out.find("FAILURE"), std::string::npos) << out;
    EXPECT_NE(out.find("NUMBER OF CASES READ"), std::string::npos) << out;
}

// An absurd number of variables ends the run at once with the INPUT
// paragraph's message, not after growing arrays for them.
TEST(HostRun, AbsurdNumberOfVariablesEndsTheRunAtOnce) {
    DataStepRun h;
    h.write("run.inp",
            "/PROBLEM TITLE IS 'MANY'.\n/INPUT VARIABLES ARE 99999999999. FORMAT IS '(2F4.0)'. FILE IS 'run.dat'.\n"
            "/END\n/FINISH\n");
    EXPECT_EQ(h.run(), 4);
    const std::string out = h.read("run.out");
    EXPECT_NE(out.find("***  ERROR  *** NUMBER OF INPUT VARIABLES INCORRECTLY SPECIFIED OR ZOLM FILE CODE NOT "
                       "SPECIFIED.\n"),
              std::string::npos)
        << out;
}

// A case whose logic meets a value other than 0, 1 or missing is deleted:
// the report counts it with the cases whose USE went negative, and it is
// neither described nor used.
TEST(HostRun, NonLogicalValueDeletesTheCase) {
    DataStepRun h;
    // The third case's X is not a logical value.
    h.write("run.dat", "   1   2\n   0   5\n   4   4\n   1   7\n");
    h.write("run.inp",
            std::string("/PROBLEM TITLE IS 'LOGIC'.\n" ZOLM_INPUT "/TRANSFORM Z = X AND 1.\n/END\n/FINISH\n"));
    ASSERT_EQ(h.run(), 0) << h.read("run.out");
    const std::string out = h.read("run.out");
    EXPECT_NE(out.find("*** TRANSFORMATION ERROR - ON CASE     3.  CASE DELETED."), std::string::npos) << out;
    EXPECT_NE(out.find("\nNUMBER OF CASES READ. . . . . . . . . . . . . .       4\n"
                       "   CASES WITH USE SET TO NEGATIVE VALUE . . . .       1\n"
                       "      REMAINING NUMBER OF CASES . . . . . . . .       3\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("CASES WITH USE SET TO ZERO"), std::string::npos) << out;
}

// An instruction file or a data file whose line runs on without a line end
// stops the run with a message that names the file; it is not read on
// until a line end that may never come.
TEST(HostRun, LineWithoutEndNamesTheFile) {
    const std::string endless(2 << 20, 'A');
    const struct {
        const char* file;
        const char* instructions;  // null: the file is the instruction file
        const char* named;         // as the listing names the file
    } cases[] = {
        {"run.inp", nullptr, "run.inp"},
        {"run.dat", "/PROBLEM TITLE IS 'LONG'.\n" ZOLM_INPUT "/END\n/FINISH\n", "<DIR>/run.dat"},
    };
    for (const auto& c : cases) {
        DataStepRun h;
        h.write(c.file, endless);
        if (c.instructions) h.write("run.inp", c.instructions);
        EXPECT_EQ(h.run(), 4) << c.file;
        // The listing breaks a long name (a deep temporary directory) over
        // its lines: compared without the blanks and line ends.
        const auto solid = [](std::string t) {
            std::erase_if(t, [](char c) { return c == ' ' || c == '\n'; });
            return t;
        };
        const std::string out = h.read("run.out");
        std::string named = c.named;
        if (named.starts_with("<DIR>/")) named.replace(0, 6, h.path(""));
        EXPECT_NE(solid(out).find(solid("A LINE OF FILE " + named + " IS LONGER THAN 1048576 CHARACTERS.")),
                  std::string::npos)
            << out;
    }
}

}  // namespace
