// The plot program and a statistical run on one plot file, each as a
// person runs it: the run appends its plots while the plot program has the
// file open, and the plot program's Save never drops them.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "hosts/tests/host_run.h"
#include "platform/kit/pictures/raster.h"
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
// the change, the Save As prompt follows offering the name, and Escape at
// the question before it is written over leaves the file with both plots.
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
    // The prompt offers the name not written; ENTER on it asks before the
    // file is written over, and Escape there gives the save up.
    const std::string asked = testkit::terminal_text(p.output());
    const std::size_t prompt = asked.find("Save Plots as File:");
    ASSERT_NE(prompt, std::string::npos);
    const std::size_t field = asked.find('\n', prompt) + 1;
    EXPECT_NE(asked.substr(field, asked.find('\n', field) - field).find("w.plt"), std::string::npos) << asked;
    p.type("\r");
    EXPECT_TRUE(screen_shows(p, "Overwrite ")) << testkit::terminal_text(p.output());
    EXPECT_EQ(testkit::terminal_text(p.output()).find("Invalid File Name"), std::string::npos);
    p.type("\x1b");
    p.hang_up();
    EXPECT_NE(p.wait_end(), -1);
    EXPECT_EQ(testkit::read_text(plt), two);
}

// A plot kept by a run whose graphics configuration is empty (it gives no
// pens) is drawn and edited as any other: Lines & Symbols opens on its
// curve, and the plot shows on the screen rather than in the background
// colour.
TEST(PlotFileSave, APlotKeptWithoutAGraphicsConfigurationIsDrawnAndEdited) {
    testkit::TempDir zt{"zolmplotnopens"};
    const fs::path z = zt.path();
    std::ofstream(z / "ZOLM90.CFG") << "# ZOLM configuration\nPRINTER:LPT1\nOUTTYPE:.LST\nPLOTINI:"
                                    << (z / "ZOLMPLOT.CFG").string() << "\n";
    fs::copy_file(fs::path(ZOLM_BIN_DIR) / "ZOLMPLOT.CFG", z / "ZOLMPLOT.CFG");
    host_test::HostRun run("zolmgrp1", {"zolmza1.ovl"});
    lay_out_run(run, (z / "w.plt").string());
    ASSERT_EQ(run.run(), 0) << run.console;
    const auto zolmplot = [&](const std::string& keys) {
        testkit::ProgramRun r;
        r.dir = z.string();
        r.command = testkit::shell_quote(testkit::program_path("zolmplot")) + " w.plt";
        r.keys = keys;
        r.env = "ZOLMCFG=ZOLM90.CFG";
        r.unset = {"DNEWS", "ZOLM_GRAPHICS"};
        r.timeout = 60;
        r.dump_file = (z / "dump.txt").string();
        r.console_file = (z / "console.txt").string();
        return testkit::run_program(r);
    };
    EXPECT_EQ(zolmplot("<F3>L"), 3) << testkit::read_text(z / "console.txt");
    const std::string dump = testkit::read_text(z / "dump.txt");
    EXPECT_EQ(dump.find("Program Bug"), std::string::npos) << dump.substr(0, 2100);
    EXPECT_NE(dump.find("Curve"), std::string::npos) << dump.substr(0, 2100);
    EXPECT_EQ(zolmplot("<F6>"), 3) << testkit::read_text(z / "console.txt");
    int width = 0, height = 0;
    std::vector<std::uint32_t> rgb;
    ASSERT_TRUE(zolm::kit::read_png_rgb((z / "dump.txt.png").string(), width, height, rgb));
    // The frame, its ticks, numbers, titles and points: far more than the
    // graphics cursor alone.
    const auto lit = std::count_if(rgb.begin(), rgb.end(), [&](std::uint32_t c) { return c != rgb.front(); });
    EXPECT_GT(lit, 2000);
}

}  // namespace
