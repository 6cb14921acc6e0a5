// zolmplot on its devices, on the roads a person goes: the plotter the
// hardware set-up makes, and a tag typed on a terminal's picture.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "flib/outplots/tests/plotfile_support.h"
#include "flib/runtime/base/reset.h"
#include "plot/editor/work/pxwork.h"
#include "plot/graphics/ggrecords.h"
#include "plot/graphics/ggscale.h"
#include "plot/graphics/pltndx.h"
#include "plot/program/tests/curve_plot.h"
#include "testkit/files.h"
#include "testkit/program_pty.h"
#include "testkit/program_run.h"

namespace {

namespace fs = std::filesystem;
using namespace zolm;

// One plot of twelve points, with its tick numbers, whose tick marks, tick
// labels, axis labels, title and curve are drawn in white, yellow, light
// grey, light cyan and yellow.
std::string coloured_plot() {
    reset_library();
    PXDEFINI();
    ggsizes().Pencode = {15, 14, 7, 11, 14};
    static_cast<GGSIZES&>(ggstate()) = ggsizes();
    test::Keep keep;
    PXHEADER h = test::header(1, 1, "Colours");
    h.PLOTSET = plotset_from_state();
    h.Axis.fill(0);
    const float x[] = {0, 12, 2, 0, 0, 12}, y[] = {0, 150, 25, 0, 0, 150};
    for (int r = 0; r < 6; ++r)
        h.Axis[static_cast<std::size_t>(r)] = x[r], h.Axis[static_cast<std::size_t>(15 + r)] = y[r];
    test::put_tick_numbers(h);
    test::one_curve(h);
    keep.headers.push_back(h);
    for (int i = 1; i <= 12; ++i)
        keep.points.push_back(test::point(1, 10, static_cast<float>(i), static_cast<float>(i * i)));
    keep.points.push_back(test::point(1, -1, 0, 0));
    keep.write_all();
    reset_library();
    return std::string(keep.file.begin(), keep.file.end());
}

// The pens an HP-GL text selects ("SPn;").
std::set<int> pens_of(const std::string& hpgl) {
    std::set<int> pens;
    for (std::size_t at = hpgl.find("SP"); at != std::string::npos; at = hpgl.find("SP", at + 1)) {
        int pen = 0;
        if (std::sscanf(hpgl.c_str() + at, "SP%d;", &pen) == 1) pens.insert(pen);
    }
    return pens;
}

// Without a graphics configuration zolmplot runs the set-up: the screen
// and the plotter are chosen by keys, and a plot is exported as HP-GL
// through the plotter driver the set-up wrote. Its pens are the paper inks
// of the plot's colours, as with the shipped plotter driver.
TEST(SetUpRoad, TheSetUpsPlotterExportsInThePensOfThePaperInks) {
    testkit::TempDir tmp{"setuppens"};
    const fs::path dir = tmp.path();
    testkit::copy_program_directory(dir / "pgm");
    std::ofstream(dir / "ZOLM90.CFG") << "# ZOLM configuration\nPRINTER:LPT1\nOUTTYPE:.LST\nPLOTINI:"
                                      << (dir / "ZOLMPLOT.CFG").string() << "\n";
    std::ofstream(dir / "plots.plt", std::ios::binary) << coloured_plot();
    std::string erase = "<End>";
    for (std::size_t i = 0; i < dir.string().size() + 16; ++i) erase += "<Bksp>";
    testkit::ProgramRun run;
    run.dir = dir.string();
    run.command = testkit::shell_quote((dir / "pgm" / "zolmplot").string());
    run.env = "ZOLMCFG=ZOLM90.CFG";
    run.unset = {"DNEWS", "ZOLM_GRAPHICS"};
    run.timeout = 60;
    run.console_file = "console.txt";
    run.keys =
        "<Enter>"                      // the notice that a screen driver is needed
        "<Enter><Enter><Enter>"        // Screen, ZOLM, its first model
        "<Down><Enter><Enter><Enter>"  // Plotter, ZOLM, its model
        "<Enter>"                      // port COM1:
        "<Alt-S>"                      // selection finished
        "<Enter><Enter><Enter>"        // the three checks
        "<Enter>plots.plt<Enter>"      // the plot file
        "<F2>H" +
        erase + (dir / "e.HGL").string() + "<Enter><Enter>";
    EXPECT_EQ(testkit::run_program(run), 3) << testkit::read_text(dir / "console.txt");
    ASSERT_TRUE(fs::exists(dir / "pgm" / "ZPLOTHP1.DRV"));
    const std::string hpgl = testkit::read_text(dir / "e.HGL");
    // White, yellow and light grey print black (pen 1), light cyan in the
    // cyan pen (5); nothing goes to pen 7.
    EXPECT_EQ(pens_of(hpgl), (std::set<int>{1, 5})) << hpgl.substr(0, 400);
}

// A tag typed on the drawn plot (T on a point) stands after its prompt on
// a terminal that shows texts as characters (braille cells here), never
// over the prompt or the picture.
TEST(TagRoad, ATagBeingTypedStandsAfterItsPrompt) {
    testkit::TempDir tmp{"tagroad"};
    const fs::path dir = tmp.path();
    std::ofstream(dir / "ZOLM90.CFG") << "# ZOLM configuration\nPRINTER:LPT1\nOUTTYPE:.LST\nPLOTINI:"
                                      << (dir / "ZOLMPLOT.CFG").string() << "\n";
    fs::copy_file(fs::path(ZOLM_BIN_DIR) / "ZOLMPLOT.CFG", dir / "ZOLMPLOT.CFG");
    std::ofstream(dir / "plots.plt", std::ios::binary) << coloured_plot();
    testkit::ProgramRun run;
    run.dir = dir.string();
    run.command = testkit::shell_quote(testkit::program_path("zolmplot")) + " plots.plt";
    run.env = "ZOLMCFG=ZOLM90.CFG TERM=xterm ZOLM_SCREEN_TERMINAL=plain";
    run.unset = {"DNEWS", "ZOLM_GRAPHICS"};
    run.timeout = 60;
    run.console_file = "console.txt";
    run.keys = "<F6>TBIGG";
    EXPECT_EQ(testkit::run_program(run), 3) << testkit::read_text(dir / "console.txt");
    std::string shown, prompt;
    for (const std::string& r : testkit::terminal_rows(testkit::read_text(dir / "dump.txt.term"))) {
        shown += r + "\n";
        if (r.find("OLD TAG:") != std::string::npos) prompt = r;
    }
    EXPECT_NE(prompt.find("NEW TAG: BIGG"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("BIGG"), shown.find("NEW TAG: BIGG") + 9) << shown;
}

}  // namespace
