// The plot program and a statistical run on one plot file, each as a
// person runs it: the run appends its plots while the plot program has the
// file open, and the plot program's Save never drops them.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "hosts/tests/host_run.h"
#include "testkit/files.h"
#include "testkit/program_pty.h"
#include "testkit/program_run.h"

namespace {

namespace fs = std::filesystem;

// Waits until a row of the screen shows text (for up to seconds).
bool screen_shows(testkit::PtyProgram& p, const std::string& text, int seconds = 20) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    do {
        p.drain(100);
        if (testkit::terminal_text(p.output()).find(text) != std::string::npos) return true;
    } while (std::chrono::steady_clock::now() < until);
    return false;
}

// A batch run of zolmgrp1 whose one problem appends a plot of Y against X
// to the plot file `file`.
void lay_out_run(host_test::HostRun& h, const std::string& file) {
    h.write("ZOLM90.CFG", host_test::kConfig);
    h.write("ZOLMINIT.INI", "ZA01G02R02V01M00E01D\nrun.inp\nrun.out\n");
    h.write("ZOLMPLOT.CFG", "");
    h.write("plot.dat", "   1 2.1\n   2 3.9\n   3 6.2\n   4 7.8\n   510.1\n   612.2\n");
    h.write("run.inp",
            "/PROBLEM TITLE IS 'KEPT PLOT'.\n"
            "/INPUT VARIABLES = 2. FORMAT IS '(2F4.0)'. FILE IS 'plot.dat'.\n/VARIABLE NAMES = X, Y.\n"
            "/PLOT XVAR = X. YVAR = Y. SIZE = 30, 12. FILE = '" +
                file + "'.\n/END\n/FINISH\n");
}

// The plot program opens w.plt (one plot, named on its command line); a run
// appends plot 2 meanwhile; File > Save then writes nothing: a box names
// the change, the Save As prompt follows, and Escape there leaves the file
// with both plots.
TEST(PlotFileSave, SaveAfterARunAddedPlotsDropsNothing) {
    testkit::TempDir zt{"zolmplotsave"};
    const fs::path z = zt.path();
    std::ofstream(z / "ZOLM90.CFG") << "# ZOLM configuration\nPRINTER:LPT1\nOUTTYPE:.LST\nPLOTINI:"
                                    << (z / "ZOLMPLOT.CFG").string() << "\n";
    fs::copy_file(fs::path(ZOLM_BIN_DIR) / "ZOLMPLOT.CFG", z / "ZOLMPLOT.CFG");
    const std::string plt = (z / "w.plt").string();
    host_test::HostRun run("zolmgrp1", {"zolmza1.ovl"});
    lay_out_run(run, plt);
    ASSERT_EQ(run.run(), 0) << run.console;
    const std::string one = testkit::read_text(plt);

    testkit::PtyProgram p;
    ASSERT_TRUE(p.start(z.string(), {testkit::program_path("zolmplot"), "w.plt"},
                        {"ZOLMCFG=ZOLM90.CFG", "DNEWS", "ZOLM_GRAPHICS"}));
    ASSERT_TRUE(screen_shows(p, "KEPT PLOT")) << testkit::terminal_text(p.output());

    ASSERT_EQ(run.run(), 0) << run.console;
    const std::string two = testkit::read_text(plt);
    ASSERT_GT(two.size(), one.size());

    p.type("\x1bOQ");  // F2: the File menu
    ASSERT_TRUE(screen_shows(p, "Save As")) << testkit::terminal_text(p.output());
    p.type("S");
    for (const char* words :
         {"w.plt was not written: it was changed on disk", "since it was read (it grew from", "Nothing was saved."})
        EXPECT_TRUE(screen_shows(p, words)) << words << "\n" << testkit::terminal_text(p.output());
    EXPECT_EQ(testkit::read_text(plt), two);
    p.type(" ");
    EXPECT_TRUE(screen_shows(p, "Save Plots as File:")) << testkit::terminal_text(p.output());
    p.type("\x1b");
    p.hang_up();
    EXPECT_NE(p.wait_end(20), -1);
    EXPECT_EQ(testkit::read_text(plt), two);
}

}  // namespace
