// A host run with a graphics configuration on the headless screen: the
// printer plot is offered, the viewer draws it and is left, and the plot
// is kept in the run's plot file.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "flib/instructions/paragraphs/plinfg.h"
#include "flib/outplots/plotfile_reader.h"
#include "hosts/tests/graphics_config.h"
#include "hosts/tests/host_run.h"
#include "platform/kit/files/holders.h"
#include "platform/kit/pictures/raster.h"
#include "testkit/program_pty.h"
#include "testkit/program_run.h"

namespace {

using namespace host_test;

// The helper's configuration reads back whole.
TEST(GraphicsConfig, ReadsBackAsWritten) {
    const std::string bytes = graphics_config("/pgm/VGA.DRV");
    ASSERT_EQ(bytes.size(), zolm::kGgconfigBytes);
    const std::vector<std::uint8_t> raw(bytes.begin(), bytes.end());
    EXPECT_EQ(zolm::gg_config_take(raw), 0);
    EXPECT_EQ(zolm::trimmed(zolm::ggnames().GGdriver[0]), "/pgm/VGA.DRV");
    EXPECT_EQ(zolm::trimmed(zolm::ggnames().GGdevcode[0]), "CON:");
    zolm::reset_library();
}

// Eight cases of two variables and the paragraphs that read them.
const char* kData = "   1 2.1\n   2 3.9\n   3 6.2\n   4 7.8\n   510.1\n   612.2\n   713.8\n   816.1\n";
const char* kInput = "/INPUT VARIABLES = 2. FORMAT IS '(2F4.0)'. FILE IS 'plot.dat'.\n/VARIABLE NAMES = X, Y.\n";

// An interactive run of group 1 whose PLOT paragraph asks for a plot and
// a plot file, driven by a key script.
struct PlotRun : HostRun {
    explicit PlotRun(const std::string& plot = "/PLOT XVAR = X. YVAR = Y. SIZE = 30, 12. FILE = run.\n")
        : HostRun("zolmgrp1", {"zolmza1.ovl", "VGA.DRV", "SR.FNT"}) {
        write("ZOLM90.CFG", kConfig);
        write("ZOLMINIT.INI", "ZA01G01R02V00M00E01D\nrun.inp\nrun.out\n");
        write("ZOLMPLOT.CFG", graphics_config("VGA.DRV"));
        write("plot.dat", kData);
        write("run.inp", std::string("/PROBLEM TITLE IS 'SHOWN PLOT'.\n") + kInput + plot + "/END\n/FINISH\n");
    }
    int run_keys(const std::string& keys) {
        write("keys.txt", keys);
        return run("", "ZOLM_KEYS_FILE=keys.txt ZOLM_SCREEN_DUMP=dump.txt");
    }
};

// Whether the status line of the plot menus names the plot file: whole,
// or its end after "..." when the whole path does not fit.
bool names_plot_file(const std::string& status, const std::string& path) {
    if (status.rfind("ZOLM PLOT File: ", 0) != 0) return false;
    std::string shown = status.substr(16);
    shown.resize(shown.find(' '));
    return shown == path || (shown.size() > 20 && shown.starts_with("...") && path.ends_with(shown.substr(3)));
}

// The stroke font the run's plot is drawn with is built only when the
// Hershey font data (hershey-fonts-data) is installed.
bool stroke_font_built() { return std::filesystem::exists(std::string(ZOLM_BIN_DIR) + "/SR.FNT"); }
constexpr const char* kNoStrokeFont = "no stroke fonts: SR.FNT is built only with hershey-fonts-data";

TEST(PlotRun, TheViewerShowsTheKeptPlotAndIsLeft) {
    if (!stroke_font_built()) GTEST_SKIP() << kNoStrokeFont;
    {
        // The run shows its console on the screen: the offer is there when
        // the keys run out after the banner and the page pause.
        PlotRun offer;
        EXPECT_EQ(offer.run_keys("<Enter><Enter>"), 3) << offer.console;
        EXPECT_NE(offer.read("dump.txt").find(" Plot   1:  (S)kip, (Q)uit Run, or ENTER to display ..."),
                  std::string::npos)
            << offer.read("dump.txt");
        // ENTER at the offer, ENTER on the drawn plot: the menus show the
        // status line with the run's plot file and the bar of menu keys.
        PlotRun menus;
        EXPECT_EQ(menus.run_keys("<Enter><Enter><Enter><Enter>"), 3) << menus.console;
        const std::string dump = menus.read("dump.txt");
        EXPECT_TRUE(names_plot_file(dump, menus.path("run.PLT"))) << dump;
        EXPECT_NE(dump.find("    Help      File      Edit"), std::string::npos) << dump;
    }
    PlotRun h;
    // ENTER at the file banner and at the listing's page pause (keys typed
    // ahead switch the pauses on), ENTER at the offer, ENTER on the drawn
    // plot opens FILE, QUIT is five steps right, ENTER at the last pause.
    ASSERT_EQ(h.run_keys("<Enter><Enter><Enter><Enter><Right><Right><Right><Right><Right><Enter><Enter>"), 0)
        << h.console;

    // The screen device's last picture: the plot, drawn in many pixels.
    int width = 0, height = 0;
    std::vector<std::uint32_t> rgb;
    ASSERT_TRUE(zolm::kit::read_png_rgb(h.path("dump.txt.png"), width, height, rgb));
    EXPECT_GT(width, 0);
    std::size_t inked = 0;
    for (const std::uint32_t p : rgb) inked += p != rgb.front();
    EXPECT_GT(inked, 2000u);
    // The console lines written after the viewer was left stay on the
    // terminal when the run ends and gives the screen back (a long name
    // runs on over the next row).
    std::string unbroken = h.console;
    std::erase(unbroken, '\n');
    EXPECT_NE(unbroken.find("Copying plot  1 to " + h.path("run.PLT")), std::string::npos) << h.console;
    EXPECT_NE(h.console.find("PROGRAM TERMINATED"), std::string::npos) << h.console;
    // The plot is kept in the plot file at the end of the run.
    const std::string file = h.read("run.PLT");
    EXPECT_NE(file.find("SHOWN PLOT"), std::string::npos);
    EXPECT_EQ(file.substr(file.size() - 13, 12), "$EOF$EOF$EOF");
}

// A plot file that a full disk cannot take: the listing names the file
// with the system's reason, the plots fall back to the listing, the file is
// not left behind, and no closing line speaks of adding to it.
TEST(PlotRun, APlotFileAFullDiskCannotTakeIsNotMade) {
    PlotRun h("/PLOT XVAR = X. YVAR = Y. SIZE = 30, 12. FILE = 'full/run.plt'.\n");
    h.write("ZOLMINIT.INI", "ZA01G02R02V01M00E01D\nrun.inp\nrun.out\n");
    h.mkdir("full");
    std::string wrap = testkit::on_full_folder(h.path("full"));
    if (wrap.empty()) GTEST_SKIP() << "no file system can be mounted here";
    wrap.replace(wrap.find("%s"), 2, "./zolmgrp1");
    testkit::ProgramRun r;
    r.dir = h.path("");
    r.command = wrap;
    r.unset = {"DNEWS", "ZOLMCFG"};
    r.keys_file = "";
    r.dump_file = "";
    testkit::run_program(r);
    const std::string listing = h.read("run.out");
    const std::string indent(16, ' ');
    EXPECT_NE(listing.find(h.path("full/run.plt") + "\n" + indent + "COULD NOT BE CLOSED COMPLETELY.\n" + indent +
                           "No space left on device\n"),
              std::string::npos)
        << listing;
    EXPECT_EQ(listing.find("ADDED TO PLOT FILE"), std::string::npos) << listing;
    EXPECT_EQ(h.read("left.txt"), "");
}

// The frames of a picture, row by row: how many stand side by side in
// each row. A frame's sides are vertical lines longer than an eighth of
// the picture; frames of one row share their sides' span, and frames side
// by side touch, so a row of n frames shows n + 1 such lines.
std::vector<int> frames_per_row(const std::string& png) {
    int w = 0, h = 0;
    std::vector<std::uint32_t> rgb;
    if (!zolm::kit::read_png_rgb(png, w, h, rgb) || w == 0 || h == 0) return {};
    struct Side {
        int x, top, bottom;
    };
    std::vector<Side> sides;
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h;) {
            int end = y;
            while (end < h && rgb[static_cast<std::size_t>(end * w + x)] != rgb[0]) ++end;
            // A side drawn two pixels wide is one side.
            const bool beside = std::any_of(sides.begin(), sides.end(),
                                            [&](const Side& s) { return s.x >= x - 2 && std::abs(s.top - y) <= 2; });
            if (end - y > h / 8 && !beside) sides.push_back({x, y, end});
            y = end + 1;
        }
    }
    std::vector<int> rows;
    std::vector<int> tops;
    for (const Side& s : sides) {
        std::size_t r = 0;
        while (r < tops.size() && std::abs(tops[r] - s.top) > 2) ++r;
        if (r == tops.size()) {
            tops.push_back(s.top);
            rows.push_back(-1);
        }
        ++rows[r];
    }
    return rows;
}

// A plot draws the same on every display unless a setting changed: its
// Colors & Sizes passed through field by field and accepted as they came
// leave the picture as it was first drawn.
TEST(PlotRun, SizesAcceptedUnchangedDrawThePlotAsBefore) {
    if (!stroke_font_built()) GTEST_SKIP() << kNoStrokeFont;
    PlotRun first;
    ASSERT_EQ(first.run_keys("<Enter><Enter><Enter>"), 3) << first.console;
    const std::string drawn = first.read("dump.txt.png");
    ASSERT_FALSE(drawn.empty());
    // ENTER on the plot opens FILE; EDIT's fourth item is Colors & Sizes.
    std::string keys = "<Enter><Enter><Enter><Enter><Right><Down><Down><Down><Enter>";
    for (int field = 1; field < 16; ++field) keys += "<Enter>";
    PlotRun again;
    ASSERT_EQ(again.run_keys(keys), 3) << again.console;
    EXPECT_NE(again.read("dump.txt").find("Values for Selected Plot(s)"), std::string::npos) << again.read("dump.txt");
    ASSERT_EQ(again.run_keys(keys + "<F3>"), 3) << again.console;
    EXPECT_TRUE(again.read("dump.txt.png") == drawn) << "the plot drawn again differs from its first display";
}

// Each of the viewer's editing dialogs closes on a function key (F10):
// the screen it opened over comes back, the dialog gone from it, and the
// plot drawn again takes the next key (ENTER opens FILE).
TEST(PlotRun, EveryEditDialogClosesOnAFunctionKey) {
    if (!stroke_font_built()) GTEST_SKIP() << kNoStrokeFont;
    // ENTER at the banner, the page pause and the offer, ENTER on the plot.
    const std::string menus = "<Enter><Enter><Enter><Enter>";
    const struct {
        const char* item;
        const char* shows;
    } table[] = {
        {"<Right>", "Tick Mark Range"},                                       // Axis Values
        {"<Right><Down>", "Y-Axis Label"},                                    // Title & Labels
        {"<Right><Down><Down>", "Curve     Symbol"},                          // Lines & Symbols
        {"<Right><Down><Down><Down>", "Values for Selected Plot(s)"},         // Colors & Sizes
        {"<Right><Right><Right><Down><Down><Down><Down>", "Default Values"},  // Plot Defaults
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.shows);
        PlotRun h;
        const std::string open = menus + c.item + "<Enter>";
        ASSERT_EQ(h.run_keys(open), 3) << h.console;
        EXPECT_NE(h.read("dump.txt").find(c.shows), std::string::npos) << h.read("dump.txt");
        ASSERT_EQ(h.run_keys(open + "<F10>"), 3) << h.console;
        EXPECT_EQ(h.read("dump.txt").find(c.shows), std::string::npos) << h.read("dump.txt");
        ASSERT_EQ(h.run_keys(open + "<F10><Enter>"), 3) << h.console;
        EXPECT_NE(h.read("dump.txt").find("Import to View"), std::string::npos) << h.read("dump.txt");
    }
}

// A plot matrix drawn only for the screen (GRAPH = HIRES) is offered as
// one group: ENTER shows its plots together in the viewer, in the shape
// the listing prints them (two across, two down), S goes on with the run,
// and the plots are kept in the plot file.
TEST(PlotRun, APlotMatrixIsOfferedAsOneGroup) {
    if (!stroke_font_built()) GTEST_SKIP() << kNoStrokeFont;
    const std::string matrix = "/PLOT XVAR = X, Y. YVAR = X, Y. MAT. GRAPH = HIRES. SIZE = 30, 12. FILE = run.\n";
    {
        // The listing fits one page: the offer follows the file banner.
        PlotRun offer(matrix);
        EXPECT_EQ(offer.run_keys("<Enter>"), 3) << offer.console;
        const std::string dump = offer.read("dump.txt");
        EXPECT_NE(dump.find("\n Plots   1 to   4:  (S)kip, (Q)uit Run, or ENTER to display ..."), std::string::npos)
            << dump;
    }
    {
        // ENTER at the offer: the viewer offers the matrix in its shape,
        // two frames a row and two rows a page.
        PlotRun shown(matrix);
        EXPECT_EQ(shown.run_keys("<Enter><Enter>"), 3) << shown.console;
        const std::string layout = shown.read("dump.txt");
        EXPECT_NE(layout.find("There is a matrix of 2 by 2 plots to display."), std::string::npos) << layout;
        EXPECT_NE(layout.find("2 row(s), each row containing 2 plot frames."), std::string::npos) << layout;
        // The defaults taken, the matrix is drawn so.
        EXPECT_EQ(shown.run_keys("<Enter><Enter><Enter><Enter>"), 3) << shown.console;
        EXPECT_EQ(frames_per_row(shown.path("dump.txt.png")), (std::vector<int>{2, 2}));
        // ENTER on the drawn matrix: the menus.
        EXPECT_EQ(shown.run_keys("<Enter><Enter><Enter><Enter><Enter>"), 3) << shown.console;
        const std::string dump = shown.read("dump.txt");
        EXPECT_TRUE(names_plot_file(dump, shown.path("run.PLT"))) << dump;
    }
    PlotRun h(matrix);
    ASSERT_EQ(h.run_keys("<Enter>S<Enter>"), 0) << h.read("dump.txt");
    std::string unbroken = h.console;  // a long name runs on over the next row
    std::erase(unbroken, '\n');
    EXPECT_NE(unbroken.find("Copying plot  4 to " + h.path("run.PLT")), std::string::npos) << h.console;
    EXPECT_EQ(h.console.find("Copying plot  5"), std::string::npos) << h.console;
}

// Q at the offer of a plot quits the run: the instructions the run reads
// from its input file are skipped, so the second problem is neither run
// nor offered, and the run ends in order with the first problem's plot
// kept.
TEST(PlotRun, QuitAtTheOfferEndsTheRun) {
    if (!stroke_font_built()) GTEST_SKIP() << kNoStrokeFont;
    PlotRun h;
    h.write("run.inp", std::string("/PROBLEM TITLE IS 'FIRST'.\n") + kInput +
                           "/PLOT XVAR = X. YVAR = Y. SIZE = 30, 12. FILE = run.\n/END\n"
                           "/PROBLEM TITLE IS 'SECOND'.\n" +
                           kInput + "/PLOT XVAR = Y. YVAR = X. SIZE = 30, 12.\n/END\n/FINISH\n");
    // ENTER at the file banner and at the page pause: the first plot's
    // offer.
    ASSERT_EQ(h.run_keys("<Enter><Enter>"), 3) << h.console;
    ASSERT_NE(h.read("dump.txt").find(" Plot   1:  (S)kip, (Q)uit Run, or ENTER to display ..."), std::string::npos)
        << h.read("dump.txt");
    // Q there, ENTER at the last page pause: the run ends.
    ASSERT_EQ(h.run_keys("<Enter><Enter>Q<Enter>"), 0) << h.read("dump.txt");
    const std::string dump = h.read("dump.txt");
    EXPECT_NE(dump.find("PROGRAM TERMINATED"), std::string::npos) << dump;
    EXPECT_EQ(dump.find("Plot   2"), std::string::npos) << dump;
    EXPECT_EQ(h.read("run.out").find("SECOND"), std::string::npos) << h.read("run.out");
    std::string unbroken = h.console;  // a long name runs on over the next row
    std::erase(unbroken, '\n');
    EXPECT_NE(unbroken.find("Copying plot  1 to " + h.path("run.PLT")), std::string::npos) << h.console;
}

// Q on the other roads that offer to quit quits the run as well: the
// pager's (Q)uit at a page pause and the Q at the offer of a plot matrix.
// The second problem is neither run nor offered, and the run ends in order.
TEST(PlotRun, QuitAtThePagerOrAMatrixOfferEndsTheRun) {
    if (!stroke_font_built()) GTEST_SKIP() << kNoStrokeFont;
    struct Road {
        const char* what;
        std::string plot;    // the first problem's PLOT paragraph
        std::string keys;    // up to the quit
        const char* prompt;  // on the screen where Q is typed
    };
    const std::vector<Road> roads = {
        // ENTER at the file banner, Q at the page pause, S at the plot's
        // offer (the problem in hand ends).
        {"the pager", "/PLOT XVAR = X. YVAR = Y. SIZE = 30, 12. FILE = run.\n", "<Enter>", "(Q)uit"},
        // ENTER at the file banner: the matrix's offer.
        {"a matrix offer", "/PLOT XVAR = X, Y. YVAR = X, Y. MAT. GRAPH = HIRES. SIZE = 30, 12. FILE = run.\n",
         "<Enter>", " Plots   1 to   4:  (S)kip, (Q)uit Run, or ENTER to display ..."},
    };
    for (const Road& r : roads) {
        SCOPED_TRACE(r.what);
        PlotRun h;
        h.write("run.inp", std::string("/PROBLEM TITLE IS 'FIRST'.\n") + kInput + r.plot +
                               "/END\n/PROBLEM TITLE IS 'SECOND'.\n" + kInput +
                               "/PLOT XVAR = Y. YVAR = X. SIZE = 30, 12.\n/END\n/FINISH\n");
        ASSERT_EQ(h.run_keys(r.keys), 3) << h.console;
        ASSERT_NE(h.read("dump.txt").find(r.prompt), std::string::npos) << h.read("dump.txt");
        EXPECT_EQ(h.run_keys(r.keys + "QS<Enter><Enter>"), 0) << h.read("dump.txt");
        const std::string dump = h.read("dump.txt");
        EXPECT_NE(dump.find("PROGRAM TERMINATED"), std::string::npos) << dump;
        EXPECT_EQ(dump.find("Plot   5"), std::string::npos) << dump;
        EXPECT_EQ(dump.find("Plot   2"), std::string::npos) << dump;
        EXPECT_EQ(h.read("run.out").find("SECOND"), std::string::npos) << h.read("run.out");
    }
}

// A damaged graphics configuration is renamed aside with a message; the
// run says the graphics are off and goes on with character plots, and
// keeps its plots in the plot file.
TEST(PlotRun, ADamagedGraphicsConfigurationTurnsTheViewerOff) {
    if (!stroke_font_built()) GTEST_SKIP() << kNoStrokeFont;
    {
        // The error box waits on the screen after the file banner.
        PlotRun box;
        box.write("ZOLMPLOT.CFG", "not a configuration");
        EXPECT_EQ(box.run_keys("<Enter>"), 3) << box.console;
        EXPECT_NE(box.read("dump.txt").find("----- ZOLM PLOT Initialization Error -----"), std::string::npos)
            << box.read("dump.txt");
    }
    PlotRun h;
    h.write("ZOLMPLOT.CFG", "not a configuration");
    // The file banner, the error box and the listing's pauses take a key each.
    ASSERT_EQ(h.run_keys("<Enter><Enter><Enter><Enter><Enter>"), 0) << h.console;
    EXPECT_EQ(h.console.find("ENTER to display"), std::string::npos) << h.console;
    EXPECT_EQ(h.read("ZOLMPLOT.CFG.BAD"), "not a configuration");
    // A second damaged file is kept aside under a name of its own: the
    // first one's copy stays.
    h.write("ZOLMPLOT.CFG", "damaged again");
    ASSERT_EQ(h.run_keys("<Enter><Enter><Enter><Enter><Enter>"), 0) << h.console;
    EXPECT_EQ(h.read("ZOLMPLOT.CFG.BAD"), "not a configuration");
    EXPECT_EQ(h.read("ZOLMPLOT.CFG-2.BAD"), "damaged again");
    const std::string out = h.read("run.out");
    EXPECT_NE(out.find("Because of an error, GRAPH=CHAR. will be assumed."), std::string::npos) << out;
    EXPECT_NE(out.find("......+.......+"), std::string::npos) << out;  // the character plot
    // The plot is still kept in the plot file that FILE names.
    const std::string file = h.read("run.PLT");
    EXPECT_NE(file.find("SHOWN PLOT"), std::string::npos);
    EXPECT_EQ(file.substr(file.size() - 13, 12), "$EOF$EOF$EOF");
}

// A run that has shown its listing and waits at its plot offer, its window
// closed (the terminal hangs up) or the run killed: the output file and the
// log keep the listing the user read.
TEST(PlotRun, ASignalAtThePlotOfferKeepsTheListing) {
    if (!stroke_font_built()) GTEST_SKIP() << kNoStrokeFont;
    for (const int sig : {SIGHUP, SIGTERM}) {
        SCOPED_TRACE(sig);
        PlotRun h;
        testkit::PtyProgram run;
        if (!run.start(h.path(""), {h.path("zolmgrp1")}, {"DNEWS", "ZOLMCFG"})) GTEST_SKIP() << "no pseudo-terminals";
        ASSERT_TRUE(run.wait_for("ENTER to display")) << run.output();
        // While the offer waits, the listing on disk holds what was shown.
        EXPECT_NE(h.read("run.out").find("/PLOT XVAR = X."), std::string::npos) << h.read("run.out");
        if (sig == SIGHUP) run.hang_up();
        else run.signal(sig);
        EXPECT_EQ(run.wait_end(), 128 + sig);
        const std::string out = h.read("run.out");
        EXPECT_NE(out.find("SHOWN PLOT"), std::string::npos) << out;
        EXPECT_NE(out.find("/PLOT XVAR = X."), std::string::npos) << out;
        EXPECT_NE(h.read("ZOLM.LOG").find("SHOWN PLOT"), std::string::npos) << h.read("ZOLM.LOG");
    }
}

// An input file run with /I whose three problems each keep a plot (a
// scatter by groups, a histogram, a cumulative count plot): the problems
// run in turn and each offers its own plot; then the editor comes back,
// and its RUN runs all three again. The script answers each offer with
// "S" and each page pause with ENTER until the editor shows.
TEST(PlotRun, EveryProblemOfAnInteractiveRunOffersItsPlot) {
    if (!stroke_font_built()) GTEST_SKIP() << kNoStrokeFont;
    std::string grouped;
    for (int i = 0; i < 12; ++i)
        grouped +=
            std::to_string(1 + i) + " " + std::to_string(1 + (3 * i) % 7) + " " + std::to_string(1 + i % 2) + "\n";
    const auto problem = [](const std::string& title, const std::string& plot) {
        return "/PROBLEM TITLE IS '" + title + "'.\n/INPUT VARIABLES = 3. FORMAT IS FREE. FILE IS 'g.dat'.\n" +
               "/VARIABLE NAMES = X, Y, G.\n/GROUP CODES(G) = 1, 2. NAMES(G) = ONE, TWO.\n" + plot + "/END\n";
    };
    const std::string text = problem("SCATTER", "/PLOT XVAR = X. YVAR = Y. GV = G. SIZE = 30, 12. FILE = run.\n") +
                             problem("HISTOGRAM", "/PLOT XVAR = X. HIST. SIZE = 30, 12.\n") +
                             problem("CUMULATIVE", "/PLOT XVAR = X. CUM. SIZE = 30, 12.\n") + "/FINISH\n";
    // One pass: the page pauses take ENTER, each offer "S"; the scatter by
    // groups keeps two plots.
    const std::string pages = "<Wait><Enter><Wait><Enter><Wait><Enter><Wait><Enter>";
    const std::string pass =
        "<Wait><Enter><Wait><Enter><Wait>S<Wait>S" + pages + "<Wait>S" + pages + "<Wait>S<Wait><Enter>";
    const std::string script = "<Wait><Enter>" + pass + "<Wait><F6><Wait><Enter><Wait><Enter>" + pass;
    const auto run = [&](const std::string& keys) {
        PlotRun h;
        h.write("ZOLMINIT.INI", "ZA01G01R01V01M02E01D\nrun.inp\nrun.out\n");
        h.write("g.dat", grouped);
        h.write("run.inp", text);
        EXPECT_EQ(h.run_keys(keys + "<Wait>"), 3) << h.console;
        return testkit::ScreenDump::read(h.path("dump.txt"));
    };
    // Where the script stops at its n-th "S", the run waits at plot n's offer.
    std::size_t at = 0;
    for (int n = 1; n <= 8; ++n) {
        at = script.find("<Wait>S", at) + 1;
        if (n != 3 && n != 4 && n != 8) continue;
        const testkit::ScreenDump shown = run(script.substr(0, at - 1));
        std::string last;  // the last row that shows text
        for (int r = 0; r < 25; ++r)
            if (!shown.trimmed_row(r).empty()) last = shown.trimmed_row(r);
        EXPECT_EQ(last, " Plot   " + std::to_string(n) + ":  (S)kip, (Q)uit Run, or ENTER to display ...")
            << shown.text();
    }
    // After the first pass the editor holds the three problems read, and
    // says where the output went.
    const testkit::ScreenDump shown = run("<Wait><Enter>" + pass);
    EXPECT_EQ(shown.trimmed_row(0).substr(0, 29), " Run ended: output in run.out") << shown.text();
    EXPECT_EQ(shown.trimmed_row(1), "/PROBLEM TITLE IS 'SCATTER'.") << shown.text();
}

// An interactive run's listing has no problem summary, but says where the
// problem's plots are kept and, once they are there, their numbers, as the
// batch listing does: a plot skipped at its offer is kept all the same.
TEST(PlotRun, AnInteractiveListingSaysWhereThePlotsAreKept) {
    PlotRun h;
    h.write("ZOLMINIT.INI", "ZA01G01R02V01M00E01D\nrun.inp\nrun.out\n");
    EXPECT_EQ(h.run_keys("<Wait>S<Wait><Enter><Wait><Enter><Wait><Enter>"), 0) << h.console;
    const std::string out = h.read("run.out");
    EXPECT_EQ(out.find("NUMBER OF VARIABLES TO READ"), std::string::npos) << out;
    EXPECT_NE(out.find("PLOTS OF THIS PROBLEM ARE KEPT IN PLOT FILE . . " + h.path("run.PLT") +
                       "\nTHEIR NUMBERS THERE ARE LISTED AS THEY ARE ADDED.\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("Copying Plots from workfile to " + h.path("run.PLT") +
                       " ...\n\n\n--- Plot   1 has been added to PLOTFILE.\n"),
              std::string::npos)
        << out;
}

// An interactive run waiting at its plot offer holds nothing of its plot
// file: a batch run adding a plot to the same file meanwhile keeps it at
// once, without a word of waiting, under the number its listing gives; the
// interactive run's plot follows it when that run goes on, and its listing
// names it under the number it got there.
TEST(PlotRun, ARunAtItsPlotOfferLetsAnotherRunKeepItsPlots) {
    if (!stroke_font_built()) GTEST_SKIP() << kNoStrokeFont;
    PlotRun held;
    testkit::PtyProgram run;
    if (!run.start(held.path(""), {held.path("zolmgrp1")}, {"DNEWS", "ZOLMCFG"})) GTEST_SKIP() << "no pseudo-terminals";
    ASSERT_TRUE(run.wait_for("ENTER to display")) << run.output();

    HostRun batch("zolmgrp1", {"zolmza1.ovl"});
    batch.write("ZOLM90.CFG", kConfig);
    batch.write("ZOLMINIT.INI", "ZA01G02R02V01M00E01D\nrun.inp\nrun.out\n");
    batch.write("ZOLMPLOT.CFG", "");
    batch.write("plot.dat", kData);
    batch.write("run.inp", std::string("/PROBLEM TITLE IS 'BATCH PLOT'.\n") + kInput +
                               "/PLOT XVAR = X. YVAR = Y. SIZE = 30, 12. FILE = '" + held.path("run.PLT") +
                               "'.\n/END\n/FINISH\n");
    ASSERT_EQ(batch.run(), 0) << batch.console;
    EXPECT_EQ(batch.console.find("in use"), std::string::npos) << batch.console;
    EXPECT_NE(batch.read("run.out").find("--- Plot   1 has been added to PLOTFILE."), std::string::npos)
        << batch.read("run.out");
    EXPECT_NE(held.read("run.PLT").find("BATCH PLOT"), std::string::npos);

    run.type("S");
    EXPECT_EQ(run.wait_end(), 0) << run.output();
    const std::string file = held.read("run.PLT");
    const auto first = file.find("BATCH PLOT"), second = file.find("SHOWN PLOT");
    ASSERT_NE(second, std::string::npos);
    EXPECT_LT(first, second);
    EXPECT_EQ(file.substr(file.size() - 13, 12), "$EOF$EOF$EOF");
    const std::string out = held.read("run.out");
    EXPECT_NE(out.find("--- Plot   2 has been added to PLOTFILE."), std::string::npos) << out;
    EXPECT_EQ(out.find("--- Plot   1 "), std::string::npos) << out;
}

// A batch run whose PLOT paragraph names a plot file that another program
// is adding its plots to (it holds the file's lock, its end record not yet
// written) waits for it, saying so, and neither looks at nor touches the
// file meanwhile; then its plot follows the other's, numbered on from it,
// and the file is whole with one end record.
TEST(PlotRun, ABatchRunWaitsForAnotherWritingItsPlotFile) {
    const auto batch_run = [](const std::string& title, const std::string& plot_file) {
        auto h = std::make_unique<HostRun>("zolmgrp1", std::vector<std::string>{"zolmza1.ovl"});
        h->write("ZOLM90.CFG", kConfig);
        h->write("ZOLMINIT.INI", "ZA01G02R02V01M00E01D\nrun.inp\nrun.out\n");
        h->write("ZOLMPLOT.CFG", "");
        h->write("plot.dat", kData);
        h->write("run.inp", "/PROBLEM TITLE IS '" + title + "'.\n" + kInput +
                                "/PLOT XVAR = X. YVAR = Y. SIZE = 30, 12. FILE = '" + plot_file +
                                "'.\n/END\n/FINISH\n");
        return h;
    };
    const auto first = batch_run("FIRST PLOT", "run.PLT");
    ASSERT_EQ(first->run(), 0) << first->console;
    const std::string whole = first->read("run.PLT");
    ASSERT_EQ(whole.substr(whole.size() - 13, 12), "$EOF$EOF$EOF");
    // The other program's append under way: its lock held, the file not
    // yet ended by its end record (34 bytes framed).
    const std::string under_way = whole.substr(0, whole.size() - 34);
    first->write("run.PLT", under_way);
    zolm::kit::WorkLock other;
    ASSERT_TRUE(zolm::hold_plot_file(other, first->path("run.PLT"), 0));

    const auto second = batch_run("SECOND PLOT", first->path("run.PLT"));
    std::string while_held;
    std::thread writer([&] {
        // The other program lets go once the run says it waits (at most a
        // minute: a run that never waits fails below).
        for (int i = 0; i < 600 && second->read("console.txt").find("waiting for it") == std::string::npos; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        while_held = first->read("run.PLT");
        first->write("run.PLT", whole);  // the other's append ends
        other.release();
    });
    const int rc = second->run();
    writer.join();
    EXPECT_EQ(while_held, under_way) << "the file was written while another program held it";
    ASSERT_EQ(rc, 0) << second->console << second->read("run.out");
    EXPECT_NE(second->console.find(first->path("run.PLT") + " is in use by another program (" +
                                   zolm::kit::program_of(::getpid()) + ", process " + std::to_string(::getpid()) +
                                   "): waiting for it at most"),
              std::string::npos)
        << second->console;
    EXPECT_NE(second->read("run.out").find("--- Plot   2 has been added to PLOTFILE."), std::string::npos)
        << second->read("run.out");

    const std::string file = first->read("run.PLT");
    const std::vector<std::uint8_t> bytes(file.begin(), file.end());
    const zolm::PlotFileRead read = zolm::read_plot_file(bytes, {});
    ASSERT_EQ(read.outcome, zolm::PlotFileRead::Outcome::ok) << read.error;
    ASSERT_EQ(read.plots.size(), 2u);
    EXPECT_EQ(zolm::trimmed(read.plots[0].Title), "FIRST PLOT");
    EXPECT_EQ(zolm::trimmed(read.plots[1].Title), "SECOND PLOT");
    // One end record, last in the file, naming plot 2.
    EXPECT_EQ(file.find("$EOF"), file.size() - 13);
    const auto end =
        zolm::plot_record_key(std::span<const std::uint8_t>(bytes).subspan(bytes.size() - 33, zolm::kPlotKeyBytes));
    EXPECT_EQ(end.PLOT, 2);
}

// A batch run of group 1 whose PLOT paragraph names plot_file, after the
// paragraphs in more.
std::unique_ptr<HostRun> batch_plot_run(const std::string& plot_file, const std::string& more = "") {
    auto h = std::make_unique<HostRun>("zolmgrp1", std::vector<std::string>{"zolmza1.ovl"});
    h->write("ZOLM90.CFG", kConfig);
    h->write("ZOLMINIT.INI", "ZA01G02R02V01M00E01D\nrun.inp\nrun.out\n");
    h->write("ZOLMPLOT.CFG", "");
    h->write("plot.dat", kData);
    h->write("run.inp", std::string("/PROBLEM TITLE IS 'OWN FILES'.\n") + kInput + more +
                            "/PLOT XVAR = X. YVAR = Y. SIZE = 30, 12. FILE = '" + plot_file + "'.\n/END\n/FINISH\n");
    return h;
}

// The run's own listing (or instructions) named as its plot file: the run
// holds the listing itself, so the file is refused at once, as SAVE
// refuses it, and never waited for; the instructions keep their bytes.
TEST(PlotRun, APlotFileThatIsTheRunsOwnListingIsRefusedAtOnce) {
    for (const char* own : {"run.out", "RUN.INP"}) {
        SCOPED_TRACE(own);
        const auto h = batch_plot_run(own);
        const std::string instructions = h->read("run.inp");
        const auto start = std::chrono::steady_clock::now();
        const int rc = h->run();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
        EXPECT_EQ(rc, 4) << h->console;
        EXPECT_EQ(h->console.find("waiting for it"), std::string::npos) << h->console;
        const std::string listing = h->read("run.out");
        EXPECT_NE(listing.find("THE PLOT FILE IS A FILE THIS RUN READS OR WRITES.  THE PLOTS OF THIS PROBLEM ARE"),
                  std::string::npos)
            << listing;
        EXPECT_EQ(listing.find("IN USE BY ANOTHER PROGRAM"), std::string::npos) << listing;
        EXPECT_EQ(h->read("run.inp"), instructions);
    }
}

// A run that stops before it keeps a plot leaves no new plot file behind
// (here a SAVE onto a missing save file without NEW ends it); a plot file
// that was there before stays as it was.
TEST(PlotRun, ARunThatKeepsNoPlotLeavesNoNewPlotFile) {
    const std::string stop = "/SAVE FILE IS 'none.sav'. CODE IS S.\n";
    const auto fresh = batch_plot_run("new.PLT", stop);
    EXPECT_EQ(fresh->run(), 4) << fresh->console;
    EXPECT_NE(fresh->read("run.out").find("BECAUSE THE ZOLM FILE DOES NOT EXIST"), std::string::npos)
        << fresh->read("run.out");
    EXPECT_FALSE(std::filesystem::exists(fresh->path("new.PLT")));

    // An earlier run's plot file: kept whole by the run that stops.
    const auto earlier = batch_plot_run("old.PLT");
    ASSERT_EQ(earlier->run(), 0) << earlier->console;
    const std::string before = earlier->read("old.PLT");
    ASSERT_GT(before.size(), 34u);
    const auto stopped = batch_plot_run(earlier->path("old.PLT"), stop);
    EXPECT_EQ(stopped->run(), 4) << stopped->console;
    EXPECT_EQ(earlier->read("old.PLT"), before);
}

// The viewer's Save As and Save Selected onto the plot file its own run
// writes: the file is written (the run holds no lock on it meanwhile), the
// end of the problem does not add the saved plot a second time, and the
// listing names it under its number there.
TEST(PlotRun, TheViewersSaveOntoItsOwnPlotFileWorks) {
    if (!stroke_font_built()) GTEST_SKIP() << kNoStrokeFont;
    // ENTER at the offer, ENTER on the drawn plot opens FILE, the item asks
    // for the name: run.PLT, "Overwrite ...?" Yes; then ENTER back to the
    // menus, QUIT, and ENTER at the last pause.
    for (const char* item : {"<Down><Down>", "<Down><Down><Down>"}) {
        SCOPED_TRACE(item);
        PlotRun h;
        h.write("ZOLMINIT.INI", "ZA01G01R02V01M00E01D\nrun.inp\nrun.out\n");
        ASSERT_EQ(h.run_keys("<Wait><Enter><Wait><Enter><Wait>" + std::string(item) +
                             "<Enter><Wait>run.PLT<Enter><Wait><Left><Enter><Wait><Enter><Wait><F7><Wait><Enter><Wait>"
                             "<Enter><Wait><Enter>"),
                  0)
            << h.console << h.read("dump.txt");
        EXPECT_EQ(h.console.find("in use"), std::string::npos) << h.console;
        const std::string file = h.read("run.PLT");
        const auto at = file.find("SHOWN PLOT");
        ASSERT_NE(at, std::string::npos) << h.console;
        EXPECT_EQ(file.find("SHOWN PLOT", at + 1), std::string::npos) << "the plot is in the file once\n" << h.console;
        // The save put it there: the end of the problem had nothing to add.
        EXPECT_EQ(h.read("run.out").find("Copying Plots from workfile"), std::string::npos) << h.read("run.out");
        EXPECT_NE(h.read("run.out").find("--- Plot   1 has been added to PLOTFILE."), std::string::npos)
            << h.read("run.out");
        // Nor does it say that the problem made none.
        EXPECT_EQ(h.read("run.out").find("MADE NO PLOTS"), std::string::npos) << h.read("run.out");
        EXPECT_NE(h.read("run.out").find("THE PLOTS OF THIS PROBLEM ARE IN PLOT FILE "), std::string::npos)
            << h.read("run.out");
    }
}

// A plot file that two earlier batch runs kept their plots in ("EARLIER
// 1" and "EARLIER 2").
std::string earlier_plot_file() {
    HostRun other("zolmgrp1", {"zolmza1.ovl"});
    other.write("ZOLM90.CFG", kConfig);
    other.write("ZOLMINIT.INI", "ZA01G02R02V01M00E01D\nrun.inp\nrun.out\n");
    other.write("ZOLMPLOT.CFG", "");
    other.write("plot.dat", kData);
    for (const char* title : {"EARLIER 1", "EARLIER 2"}) {
        other.write("run.inp", std::string("/PROBLEM TITLE IS '") + title + "'.\n" + kInput +
                                   "/PLOT XVAR = X. YVAR = Y. SIZE = 30, 12. FILE = 'run.plt'.\n/END\n/FINISH\n");
        EXPECT_EQ(other.run(), 0) << other.console;
    }
    return other.read("run.plt");
}

// The titles of the plots a plot file holds, in their order.
std::vector<std::string> plot_titles(const std::string& bytes) {
    const std::vector<std::uint8_t> raw(bytes.begin(), bytes.end());
    const zolm::PlotFileRead read = zolm::read_plot_file(raw, {});
    std::vector<std::string> titles;
    for (const zolm::PXHEADER& h : read.plots) titles.push_back(zolm::trimmed(h.Title));
    return titles;
}

// The viewer's save into its run's plot file that holds plots of earlier
// runs keeps them: the plot shown is added (once: the end of the problem
// does not add it again), by Save As and by Quit's "Save Current Plots?"
// alike. The question says the file's plots stay; No asks for a name again
// and Escape goes back to the viewer, the file left as it was.
TEST(PlotRun, TheViewersSaveIntoAPlotFileKeepsItsOtherPlots) {
    if (!stroke_font_built()) GTEST_SKIP() << kNoStrokeFont;
    const std::string earlier = earlier_plot_file();
    ASSERT_EQ(plot_titles(earlier), (std::vector<std::string>{"EARLIER 1", "EARLIER 2"}));
    // ENTER at the offer, ENTER on the drawn plot: the menus.
    const std::string menus = "<Wait><Enter><Wait><Enter><Wait>";
    // A Y label typed in EDIT "Title & Labels", the plot drawn again, the
    // menus, QUIT "Quit Program", Yes to "Save Current Plots?", ENTER on
    // the name offered (the run's plot file).
    const std::string quit_save = menus +
                                  "<Right><Down><Enter><Wait>WEIGHT<F10><Wait><Enter><Wait><F7><Wait>"
                                  "<Enter><Wait><Enter><Wait><Enter><Wait>";
    const std::string save_as = menus + "<Down><Down><Enter><Wait>run.PLT<Enter><Wait>";
    const std::string leave = "<Wait><Enter><Wait><F7><Wait><Enter><Wait><Enter><Wait><Enter>";
    const struct {
        const char* road;
        std::string keys;
        int code;
        std::vector<std::string> titles;
    } cases[] = {
        {"Save As, Yes", save_as + "<Left><Enter>" + leave, 0, {"EARLIER 1", "EARLIER 2", "SHOWN PLOT"}},
        {"Quit, Yes",
         quit_save + "<Left><Enter><Wait><Enter><Wait><Enter>",
         0,
         {"EARLIER 1", "EARLIER 2", "SHOWN PLOT"}},
        {"Quit, No", quit_save + "<Enter>", 3, {"EARLIER 1", "EARLIER 2"}},
        {"Quit, Escape", quit_save + "<Esc>", 3, {"EARLIER 1", "EARLIER 2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.road);
        PlotRun h;
        h.write("ZOLMINIT.INI", "ZA01G01R02V01M00E01D\nrun.inp\nrun.out\n");
        h.write("run.PLT", earlier);
        EXPECT_EQ(h.run_keys(c.keys), c.code) << h.console << h.read("dump.txt");
        EXPECT_EQ(plot_titles(h.read("run.PLT")), c.titles) << h.console << h.read("dump.txt");
        if (c.code == 3) {
            // The keys ran out where the answer left the person: the name
            // asked again after No, the viewer's menus after Escape.
            const std::string dump = h.read("dump.txt");
            EXPECT_NE(dump.find(c.road == std::string("Quit, No") ? "Save Plots as File:" : "ZOLM PLOT File:"),
                      std::string::npos)
                << dump;
        } else {
            EXPECT_EQ(h.read("run.out").find("Copying Plots from workfile"), std::string::npos) << h.read("run.out");
            EXPECT_NE(h.read("run.out").find("--- Plot   3 has been added to PLOTFILE."), std::string::npos)
                << h.read("run.out");
            EXPECT_EQ(h.read("run.out").find("MADE NO PLOTS"), std::string::npos) << h.read("run.out");
        }
    }
}

// The plots a plot file holds, in their order: "TITLE:Y LABEL".
std::vector<std::string> plot_entries(const std::string& bytes) {
    const std::vector<std::uint8_t> raw(bytes.begin(), bytes.end());
    const zolm::PlotFileRead read = zolm::read_plot_file(raw, {});
    std::vector<std::string> plots;
    for (const zolm::PXHEADER& h : read.plots) plots.push_back(zolm::trimmed(h.Title) + ":" + zolm::trimmed(h.Ylabel));
    return plots;
}

// A problem of two plots (Y against X, then X against Y) saved from the
// viewer in part or whole, onto the run's plot file (holding two plots of
// earlier runs) or another, with each answer to Quit's questions: the run's
// plot file holds each plot once, the earlier ones first and the problem's
// in their order, and the listing names each under its number there.
TEST(PlotRun, EachPlotOfAProblemIsInTheRunsPlotFileOnce) {
    if (!stroke_font_built()) GTEST_SKIP() << kNoStrokeFont;
    const std::string earlier = earlier_plot_file();
    // The pause, plot 1's offer (both plots are shown), the menus.
    const std::string menus = "<Wait><Enter><Wait><Enter><Wait>";
    // SELECT "Select Plot": plot 2 alone, drawn; its menus.
    const std::string plot2 = menus + "<Right><Right><Enter><Wait><Down><Right><Enter><Wait><Enter><Wait>";
    const auto save_selected = [](const std::string& file) {
        return "<Down><Down><Down><Enter><Wait>" + file + "<Enter><Wait>";
    };
    // Yes to "Save into ...?", the menus again.
    const std::string yes = "<Left><Enter><Wait><Enter><Wait>";
    // Plot 2 saved onto the run's plot file, then its Y label typed in EDIT
    // "Title & Labels", the plot drawn again; QUIT "Quit Program" asks "Save
    // Current Plots?" (Yes, then the name offered: the run's plot file).
    const std::string changed = plot2 + save_selected("run.PLT") + yes +
                                "<Right><Down><Enter><Wait>WEIGHT<F10><Wait><Enter><Wait><F7><Wait><Enter><Wait>";
    // QUIT "Quit Program" on unchanged plots; "S" at plot 2's offer and
    // ENTER at the last pause.
    const std::string quit = "<F7><Wait><Enter><Wait>", leave = "S<Wait><Enter>";
    const std::vector<std::string> before{"EARLIER 1:Y", "EARLIER 2:Y"};
    const std::vector<std::string> kept{"EARLIER 1:Y", "EARLIER 2:Y", "SHOWN PLOT:Y", "SHOWN PLOT:X"};
    const std::vector<std::string> edited{"EARLIER 1:Y", "EARLIER 2:Y", "SHOWN PLOT:Y", "SHOWN PLOT:WEIGHT"};
    const std::vector<std::string> plot2_saved{"EARLIER 1:Y", "EARLIER 2:Y", "SHOWN PLOT:X"};
    const struct {
        const char* road;
        std::string keys;
        int code;
        std::vector<std::string> plots;  // of the run's plot file
        bool keep_ran;                   // the end of the problem wrote the file
        std::vector<std::string> other;  // other.PLT's plots
    } cases[] = {
        {"Save SeLected onto the run's file", plot2 + save_selected("run.PLT") + yes + quit + leave, 0, kept, true, {}},
        {"Save As onto the run's file",
         menus + "<Down><Down><Enter><Wait>run.PLT<Enter><Wait>" + yes + quit + leave,
         0,
         kept,
         false,
         {}},
        {"Save SeLected onto another file",
         plot2 + save_selected("other.PLT") + quit + leave,
         0,
         kept,
         true,
         {"SHOWN PLOT:X"}},
        {"then Quit, Yes, Yes",
         changed + "<Enter><Wait><Enter><Wait><Left><Enter><Wait>" + leave,
         0,
         edited,
         false,
         {}},
        {"then Quit, No", changed + "<Right><Enter><Wait>" + leave, 0, edited, true, {}},
        {"then Quit, Escape", changed + "<Esc>", 3, plot2_saved, false, {}},
        {"then Quit, Yes, No", changed + "<Enter><Wait><Enter><Wait><Enter>", 3, plot2_saved, false, {}},
        {"then Quit, Yes, Escape", changed + "<Enter><Wait><Enter><Wait><Esc>", 3, plot2_saved, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.road);
        PlotRun h("/PLOT XVAR = X, Y. YVAR = Y, X. SIZE = 30, 12. FILE = run.\n");
        h.write("ZOLMINIT.INI", "ZA01G01R02V01M00E01D\nrun.inp\nrun.out\n");
        h.write("run.PLT", earlier);
        const std::string dump = [&] {
            const int code = h.run_keys(c.keys);
            EXPECT_EQ(code, c.code) << h.console;
            return testkit::ScreenDump::read(h.path("dump.txt")).text();
        }();
        EXPECT_EQ(plot_entries(h.read("run.PLT")), c.plots) << dump;
        if (!c.other.empty()) {
            EXPECT_EQ(plot_entries(h.read("other.PLT")), c.other) << dump;
        }
        if (c.code != 0) continue;
        const std::string out = h.read("run.out");
        EXPECT_EQ(out.find("Copying Plots from workfile") != std::string::npos, c.keep_ran) << out;
        EXPECT_NE(out.find("--- Plot   3 has been added to PLOTFILE.\n"), std::string::npos) << out;
        EXPECT_NE(out.find("--- Plot   4 has been added to PLOTFILE.\n"), std::string::npos) << out;
        EXPECT_EQ(out.find("--- Plot   5"), std::string::npos) << out;
    }
}

// EDIT "Title & Labels" in the viewer: each field is edited where the
// form shows it, the X label in its own column beside the Y label.
TEST(PlotRun, TheTitleFormEditsEachFieldInItsPlace) {
    if (!stroke_font_built()) GTEST_SKIP() << kNoStrokeFont;
    PlotRun h;
    // The offer, the drawn plot, EDIT's second item; "-AXIS" added to the
    // Y label, Tab to the X label and " CM" added to it.
    EXPECT_EQ(h.run_keys("<Enter><Enter><Enter><Enter><Right><Down><Enter><End>-AXIS<Tab><End> CM"), 3) << h.console;
    const testkit::ScreenDump dump = testkit::ScreenDump::read(h.path("dump.txt"));
    EXPECT_NE(dump.trimmed_row(3).find(">    1  Y-AXIS" + std::string(20, ' ') + "X CM"), std::string::npos)
        << dump.text();
}

// The terminal's rows of the last picture a run showed (TERM=xterm, a
// terminal without Sixel graphics: braille cells, texts in characters).
std::vector<std::string> picture_rows(const PlotRun& h) { return testkit::terminal_rows(h.read("dump.txt.term")); }

// The picture's rows on a plain terminal after the viewer's run of keys.
std::vector<std::string> viewer_rows(const std::string& keys) {
    PlotRun h;
    h.write("keys.txt", keys);
    EXPECT_EQ(h.run("", "ZOLM_KEYS_FILE=keys.txt ZOLM_SCREEN_DUMP=dump.txt TERM=xterm ZOLM_SCREEN_TERMINAL=plain"), 3)
        << h.console;
    return picture_rows(h);
}

// Tagging a point on the drawn plot, as a person does at a terminal that
// shows the picture in braille cells: "T" asks with the point's values and
// its number ("PT#", a placeholder being no tag of the user's); the prompt
// leaves the message bar once the tag is taken, and Escape's "Nothing
// Tagged" stands on the message bar's row, never on the axis above it.
// Once the prompt goes, the plot's bottom rows it covered show again.
TEST(PlotRun, TheViewersTagPromptNamesThePointAndLeavesTheBar) {
    if (!stroke_font_built()) GTEST_SKIP() << kNoStrokeFont;
    const std::string plot = "<Enter><Enter><Enter>";  // the drawn plot's first key
    const auto run = viewer_rows;
    const auto holding = [](const std::vector<std::string>& rows, const std::string& text) {
        std::vector<std::size_t> at;
        for (std::size_t r = 0; r < rows.size(); ++r)
            if (rows[r].find(text) != std::string::npos) at.push_back(r);
        return at;
    };
    const auto shown = [](const std::vector<std::string>& rows) {
        std::string all;
        for (const std::string& r : rows) all += r + "\n";
        return all;
    };

    std::vector<std::string> rows = run(plot + "T");
    ASSERT_EQ(rows.size(), 25u) << shown(rows);
    EXPECT_NE(rows[24].find("PT#( 1.000,  2.100)  OLD TAG: PT#    1   NEW TAG:"), std::string::npos) << shown(rows);

    // The texts of a row, the picture's cells ("#") left out.
    const auto words = [](std::string row) {
        std::replace(row.begin(), row.end(), '#', ' ');
        std::istringstream in(row);
        std::string all, w;
        while (in >> w) all += (all.empty() ? "" : " ") + w;
        return all;
    };
    rows = run(plot + "TABC<Enter>");
    EXPECT_TRUE(holding(rows, "NEW TAG:").empty()) << shown(rows);
    EXPECT_EQ(holding(rows, "ABC").size(), 1u) << shown(rows);
    // Under the bar the plot shows again: the X axis's tick labels and its
    // title.
    ASSERT_EQ(rows.size(), 25u) << shown(rows);
    EXPECT_EQ(words(rows[23]), "1 2 3 4 5 6 7 8") << shown(rows);
    EXPECT_EQ(words(rows[24]), "X") << shown(rows);

    rows = run(plot + "T<Esc>");
    EXPECT_EQ(holding(rows, "Nothing Tagged"), std::vector<std::size_t>{24}) << shown(rows);
    EXPECT_TRUE(holding(rows, "NEW TAG:").empty()) << shown(rows);
}

// Every message on the viewer's bar lasts until the next key: then the
// plot's X tick labels and title it covered show again.
TEST(PlotRun, TheViewersMessagesGiveBackThePlotAtTheNextKey) {
    if (!stroke_font_built()) GTEST_SKIP() << kNoStrokeFont;
    const std::string plot = "<Enter><Enter><Enter>";  // the drawn plot's first key
    const auto run = viewer_rows;
    // The texts of a row, the picture's cells ("#") left out.
    const auto words = [](std::string row) {
        std::replace(row.begin(), row.end(), '#', ' ');
        std::istringstream in(row);
        std::string all, w;
        while (in >> w) all += (all.empty() ? "" : " ") + w;
        return all;
    };
    const auto shown = [](const std::vector<std::string>& rows) {
        std::string all;
        for (const std::string& r : rows) all += r + "\n";
        return all;
    };
    const struct {
        const char* keys;
        const char* message;
    } cases[] = {
        {"H", "Print, Reset, Zoom, Legend, Tag, Mark, + Show, - Hide, * Flip"},
        {"T<Esc>", "Nothing Tagged"},
        {"T<Enter>", "(Erased)"},
        {"+", "No more Points to Show"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        std::vector<std::string> rows = run(plot + c.keys);
        ASSERT_EQ(rows.size(), 25u) << shown(rows);
        EXPECT_EQ(words(rows[24]), c.message) << shown(rows);
        rows = run(plot + c.keys + "<Up>");
        ASSERT_EQ(rows.size(), 25u) << shown(rows);
        EXPECT_EQ(words(rows[23]), "1 2 3 4 5 6 7 8") << shown(rows);
        EXPECT_EQ(words(rows[24]), "X") << shown(rows);
    }
}

// SELECT "List Data" in the viewer: each value stands under its heading
// in the listing's columns (number 1-4, flag 6-7, line code 9-10, X 13-19,
// Y 22-28, tag from 31), a value of many digits in its 7 columns too, and
// a placeholder tag is not shown.
TEST(PlotRun, TheViewersListDataKeepsItsColumns) {
    if (!stroke_font_built()) GTEST_SKIP() << kNoStrokeFont;
    PlotRun h;
    h.write("plot.dat", "   1 2.1\n   2123456789\n");
    h.write("run.inp", std::string("/PROBLEM TITLE IS 'SHOWN PLOT'.\n") +
                           "/INPUT VARIABLES = 2. FORMAT IS '(F4.0,F9.0)'. FILE IS 'plot.dat'.\n"
                           "/VARIABLE NAMES = X, Y.\n/PLOT XVAR = X. YVAR = Y. SIZE = 30, 12. FILE = run.\n"
                           "/END\n/FINISH\n");
    // The offer, the drawn plot, SELECT's second item.
    EXPECT_EQ(h.run_keys("<Enter><Enter><Enter><Enter><Right><Right><Down><Enter>"), 3) << h.console;
    const testkit::ScreenDump dump = testkit::ScreenDump::read(h.path("dump.txt"));
    EXPECT_EQ(dump.trimmed_row(0), " Pt# ID Crv X-Value  Y-Value   Tag") << dump.text();
    EXPECT_EQ(dump.trimmed_row(2), "   1  1 10   1.0000   2.1000") << dump.text();
    EXPECT_EQ(dump.trimmed_row(3), "   2  1 10   2.0000   1235E5") << dump.text();
}

// SELECT "Sort Data" in the viewer as a person types it: the key fields
// start blank; a key and Enter go to the next field, Enter on the blank
// one sorts and draws the sorted plot again, whose next Enter opens the
// menus (no item chosen unseen); the points listed are in the new order,
// and leaving asks about the changed plot. Escape goes back to SELECT.
TEST(PlotRun, TheViewersSortEndsOnItsOwnEnter) {
    if (!stroke_font_built()) GTEST_SKIP() << kNoStrokeFont;
    // The offer, the drawn plot, SELECT's third item.
    const std::string sort = "<Enter><Enter><Enter><Enter><Right><Right><Down><Down><Enter>";
    const auto dump_after = [&](const std::string& keys) {
        PlotRun h;
        EXPECT_EQ(h.run_keys(keys), 3) << h.console;
        return testkit::ScreenDump::read(h.path("dump.txt"));
    };
    const struct {
        std::string keys;
        int row;
        std::string text;
    } cases[] = {
        {sort, 19, "Primary Key:     2nd Key:     3rd Key:     4th Key:"},
        {sort + "-1<Enter>", 19, "Primary Key: -1  2nd Key:     3rd Key:     4th Key:"},
        // The sorted plot's Enter opens FILE; List Data then shows the
        // points by descending X.
        {sort + "-1<Enter><Enter><Enter><Right><Right><Down><Enter>", 2, "   1  1 10   8.0000   16.100"},
        {sort + "-1<Enter><Enter><Enter><F7><Enter>", 20, "Save Current Plots?"},
        {sort + "<Esc>", 21, "Sort Data"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        const testkit::ScreenDump dump = dump_after(c.keys);
        EXPECT_NE(dump.trimmed_row(c.row).find(c.text), std::string::npos) << dump.text();
    }
}

// The viewer's saves, by Save As and at Quit: a name dialog with every
// keystroke up to the name given, and the name, emptied first and typed.
struct ViewerSave {
    const char* road;
    std::string keys;
};
std::vector<ViewerSave> viewer_saves(const std::string& name) {
    // ENTER at the offer, ENTER on the drawn plot: the menus.
    const std::string menus = "<Wait><Enter><Wait><Enter><Wait>";
    std::string named = "<End>";
    for (int i = 0; i < 80; ++i) named += "<Bksp>";
    named += name + "<Enter><Wait>";
    return {
        // FILE "Save As".
        {"Save As", menus + "<Down><Down><Enter><Wait>" + named},
        // A Y label typed in EDIT "Title & Labels", QUIT "Quit Program",
        // Yes to "Save Current Plots?".
        {"Quit, Yes",
         menus + "<Right><Down><Enter><Wait>WEIGHT<F10><Wait><Enter><Wait><F7><Wait><Enter><Wait><Enter><Wait>" +
             named},
    };
}

// The text rows of a screen dump.
std::vector<std::string> dump_rows(const std::string& dump) {
    std::vector<std::string> rows;
    std::istringstream in(dump);
    for (std::string r; rows.size() < 25 && std::getline(in, r);) rows.push_back(r);
    return rows;
}
std::string shown(const std::vector<std::string>& rows) {
    std::string all;
    for (const std::string& r : rows) all += r + "\n";
    return all;
}
bool holding(const std::vector<std::string>& rows, const std::string& text) {
    return std::any_of(rows.begin(), rows.end(),
                       [&](const std::string& r) { return r.find(text) != std::string::npos; });
}

// A save from the viewer that fails says why in a box that waits for a
// key, its cells written over the drawn plot on a terminal (a message line
// would be drawn over at once by the plot drawn again): Save As and the
// save at Quit onto a full disk, which is left without the file. The key
// after the box gives the plot back.
TEST(PlotRun, AFailedSaveFromTheViewerSaysWhyInABox) {
    if (!stroke_font_built()) GTEST_SKIP() << kNoStrokeFont;
    // A run that names no plot file: each save is asked for a name.
    const std::string plot = "/PLOT XVAR = X. YVAR = Y. SIZE = 30, 12.\n";
    for (const auto& c : viewer_saves("full/other.PLT")) {
        SCOPED_TRACE(c.road);
        for (const bool answered : {false, true}) {
            PlotRun h(plot);
            h.mkdir("full");
            std::string wrap = testkit::on_full_folder(h.path("full"));
            if (wrap.empty()) GTEST_SKIP() << "no file system can be mounted here";
            wrap.replace(wrap.find("%s"), 2, "./zolmgrp1");
            testkit::ProgramRun r;
            r.dir = h.path("");
            r.command = wrap;
            r.env = "TERM=xterm ZOLM_SCREEN_TERMINAL=plain";
            r.unset = {"DNEWS", "ZOLMCFG"};
            r.keys = c.keys + (answered ? "x<Wait>" : "");
            r.keys_file = "keys.txt";
            r.dump_file = "dump.txt";
            EXPECT_EQ(testkit::run_program(r), 3) << h.read("console.txt");
            // The text rows of the screen where the keys ran out.
            const std::vector<std::string> rows = dump_rows(h.read("dump.txt"));
            EXPECT_EQ(holding(rows, "No space left on device"), !answered) << shown(rows);
            EXPECT_EQ(holding(rows, "Press any key to continue"), !answered) << shown(rows);
            EXPECT_EQ(h.read("left.txt"), "");
        }
    }
}

// A damaged plot file named for a save from the viewer is refused at once,
// before "Save into NAME (its other plots stay)?", and left as it was: the
// name is asked again.
TEST(PlotRun, TheViewersSaveRefusesADamagedPlotFileBeforeTheQuestion) {
    if (!stroke_font_built()) GTEST_SKIP() << kNoStrokeFont;
    const std::string earlier = earlier_plot_file();
    const std::string damaged = earlier.substr(0, earlier.size() - 40);
    const std::string plot = "/PLOT XVAR = X. YVAR = Y. SIZE = 30, 12.\n";
    for (const auto& c : viewer_saves("other.PLT")) {
        SCOPED_TRACE(c.road);
        PlotRun h(plot);
        h.write("other.PLT", damaged);
        EXPECT_EQ(h.run_keys(c.keys), 3) << h.console;
        const std::vector<std::string> rows = dump_rows(h.read("dump.txt"));
        EXPECT_TRUE(holding(rows, "is damaged")) << shown(rows);
        EXPECT_FALSE(holding(rows, "Save into")) << shown(rows);
        EXPECT_TRUE(holding(rows, "Save ALL Plots as File:") || holding(rows, "Save Plots as File:")) << shown(rows);
        EXPECT_EQ(h.read("other.PLT"), damaged);
    }
}

// Import to View adds another plot file's plots to the viewer; leaving
// then asks "Save Current Plots?", and Yes keeps every plot shown, the
// imported ones too, in the file named.
TEST(PlotRun, ImportedPlotsAreAskedAboutAndSavedAtQuit) {
    if (!stroke_font_built()) GTEST_SKIP() << kNoStrokeFont;
    HostRun other("zolmgrp1", {"zolmza1.ovl"});
    other.write("ZOLM90.CFG", kConfig);
    other.write("ZOLMINIT.INI", "ZA01G02R02V01M00E01D\nrun.inp\nrun.out\n");
    other.write("ZOLMPLOT.CFG", "");
    other.write("plot.dat", kData);
    other.write("run.inp", std::string("/PROBLEM TITLE IS 'IMPORTED PLOT'.\n") + kInput +
                               "/PLOT XVAR = X. YVAR = Y. SIZE = 30, 12. FILE = 'other.plt'.\n/END\n/FINISH\n");
    ASSERT_EQ(other.run(), 0) << other.console;

    PlotRun h;
    h.write("ZOLMINIT.INI", "ZA01G01R02V01M00E01D\nrun.inp\nrun.out\n");
    h.write("other.plt", other.read("other.plt"));
    const auto erase = [&] {
        std::string keys = "<End>";
        for (std::size_t i = 0; i < h.path("").size() + 16; ++i) keys += "<Bksp>";
        return keys;
    };
    // The offer, the drawn plot; FILE "Import to View"; the imported plots
    // drawn, then QUIT "Quit Program": Yes, and the name.
    const int code =
        h.run_keys("<Wait><Enter><Wait><Enter><Wait><Down><Enter><Wait>" + erase() + "other.plt" +
                   "<Enter><Wait><Enter><Wait><F7><Wait><Enter><Wait><Enter><Wait>" + erase() + "all.plt<Enter>");
    EXPECT_EQ(code, 0) << h.console << h.read("dump.txt");
    const std::string all = h.read("all.plt");
    EXPECT_NE(all.find("SHOWN PLOT"), std::string::npos) << h.read("dump.txt");
    EXPECT_NE(all.find("IMPORTED PLOT"), std::string::npos) << h.read("dump.txt");
}

}  // namespace
