// The plot program and a statistical run on one plot file, each as a
// person runs it: the run appends its plots while the plot program has the
// file open, and the plot program's Save never drops them.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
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

// The 25 rows a terminal shows after the bytes the program sent it (cursor
// moves followed), any character outside ASCII as "#".
std::string terminal_text(const std::string& term) {
    std::vector<std::string> rows(25, std::string(80, ' '));
    int row = 0, col = 0;
    for (std::size_t i = 0; i < term.size();) {
        const auto c = static_cast<unsigned char>(term[i]);
        if (c == 0x1B && i + 1 < term.size() && term[i + 1] == '[') {
            std::size_t end = i + 2;
            while (end < term.size() && (term[end] < 0x40 || term[end] > 0x7E)) ++end;
            if (end < term.size() && term[end] == 'H') {
                int r = 1, k = 1;
                std::sscanf(term.substr(i + 2, end - i - 2).c_str(), "%d;%d", &r, &k);
                row = r - 1;
                col = k - 1;
            }
            i = end + 1;
            continue;
        }
        if (c == 0x1B) {  // another sequence: its final byte ends it
            std::size_t end = i + 1;
            while (end < term.size() && (term[end] < 0x40 || term[end] > 0x7E)) ++end;
            i = end + 1;
            continue;
        }
        const std::size_t len = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        if (c >= 0x20 && row >= 0 && row < 25 && col >= 0 && col < 80)
            rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = c < 0x80 ? static_cast<char>(c) : '#';
        if (c >= 0x20) ++col;
        i += len;
    }
    std::string text;
    for (const std::string& r : rows) text += r + "\n";
    return text;
}

// Waits until a row of the screen shows text (for up to seconds).
bool screen_shows(testkit::PtyProgram& p, const std::string& text, int seconds = 20) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    do {
        p.drain(100);
        if (terminal_text(p.output()).find(text) != std::string::npos) return true;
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
    ASSERT_TRUE(screen_shows(p, "KEPT PLOT")) << terminal_text(p.output());

    ASSERT_EQ(run.run(), 0) << run.console;
    const std::string two = testkit::read_text(plt);
    ASSERT_GT(two.size(), one.size());

    p.type("\x1bOQ");  // F2: the File menu
    ASSERT_TRUE(screen_shows(p, "Save As")) << terminal_text(p.output());
    p.type("S");
    for (const char* words :
         {"w.plt was not written: it was changed on disk", "since it was read (it grew from", "Nothing was saved."})
        EXPECT_TRUE(screen_shows(p, words)) << words << "\n" << terminal_text(p.output());
    EXPECT_EQ(testkit::read_text(plt), two);
    p.type(" ");
    EXPECT_TRUE(screen_shows(p, "Save Plots as File:")) << terminal_text(p.output());
    p.type("\x1b");
    p.hang_up();
    EXPECT_NE(p.wait_end(20), -1);
    EXPECT_EQ(testkit::read_text(plt), two);
}

}  // namespace
