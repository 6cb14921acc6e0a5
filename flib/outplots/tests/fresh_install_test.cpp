// Plots out of the box: a group host run from a copy of the program
// directory as the build makes it, nothing set up, in a working directory
// of its own, keeps the plots of a PLOT paragraph in the file FILE names.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "flib/outplots/plotfile_reader.h"
#include "platform/kit/pictures/raster.h"
#include "testkit/files.h"
#include "testkit/program_run.h"

namespace {

namespace fs = std::filesystem;

// Whether a picture shows a whole frame: two vertical and two horizontal
// lines that run across more than half of it (neighbouring ones counted as
// one), none on the picture's border, where a frame cut by it would end.
// What is wrong goes to why.
bool whole_frame(const fs::path& png, std::string& why) {
    int w = 0, h = 0;
    std::vector<std::uint32_t> rgb;
    if (!zolm::kit::read_png_rgb(png.string(), w, h, rgb) || w == 0 || h == 0) {
        why = "no picture " + png.string();
        return false;
    }
    const auto ink = [&](int x, int y) { return rgb[static_cast<std::size_t>(y * w + x)] != rgb[0]; };
    const auto lines = [&](int along, int across, bool vertical) {
        std::vector<int> at;
        bool before = false;
        for (int i = 0; i < along; ++i) {
            int n = 0;
            for (int j = 0; j < across; ++j) n += (vertical ? ink(i, j) : ink(j, i)) ? 1 : 0;
            const bool line = n > across / 2;
            if (line && !before) at.push_back(i);
            before = line;
        }
        return at;
    };
    const std::vector<int> v = lines(w, h, true), r = lines(h, w, false);
    const auto inside = [](const std::vector<int>& at, int size) {
        return at.size() == 2 && at[0] > 3 && at[1] < size - 4;
    };
    why = "vertical lines at";
    for (int x : v) why += " " + std::to_string(x);
    why += ", horizontal lines at";
    for (int y : r) why += " " + std::to_string(y);
    return inside(v, w) && inside(r, h);
}

class FreshInstall : public ::testing::Test {
protected:
    void SetUp() override {
        // The program directory as the build lays it out, whole.
        testkit::copy_program_directory(root / "pgm");
        fs::create_directory(root / "work");
        write("plot.dat", "   1 2.1\n   2 3.9\n   3 6.2\n   4 7.8\n   510.1\n   612.2\n");
        write("run.inp",
              "/PROBLEM TITLE IS 'KEPT PLOT'.\n"
              "/INPUT VARIABLES = 2. FORMAT IS '(2F4.0)'. FILE IS 'plot.dat'.\n/VARIABLE NAMES = X, Y.\n"
              "/PLOT XVAR = X. YVAR = Y. SIZE = 30, 12. FILE = 'x.plt'.\n/END\n/FINISH\n");
    }
    void write(const std::string& name, const std::string& text) const {
        testkit::write_text(root / "work" / name, text);
    }
    std::string read(const std::string& name) const { return testkit::read_text(root / "work" / name); }
    // Runs group 1's host from the program directory in the working
    // directory, with nothing of the package in the environment.
    int run(const std::string& env) {
        const std::string cmd = "cd '" + (root / "work").string() +
                                "' && timeout 60 env -u DNEWS -u ZOLMCFG -u ZOLMPRINT -u ZOLM_GRAPHICS " + env + " '" +
                                (root / "pgm" / "zolmgrp1").string() + "' < /dev/null > console.txt 2>&1";
        const int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // The plot file holds the plot and ends as a complete plot file does.
    void expect_kept_plot() const {
        const std::string file = read("x.plt");
        EXPECT_NE(file.find("KEPT PLOT"), std::string::npos) << file.size();
        ASSERT_GE(file.size(), 34u);
        EXPECT_EQ(file.substr(file.size() - 13, 12), "$EOF$EOF$EOF");
    }
    testkit::TempDir tmp{"zolmfresh"};
    fs::path root = tmp.path();
};

TEST_F(FreshInstall, ABatchRunKeepsThePlotsInTheFileNamed) {
    write("ZOLMINIT.INI", "ZA01G02R02V01M00E01D\nrun.inp\nrun.out\n");
    ASSERT_EQ(run("ZOLM_SCREEN=headless"), 0) << read("console.txt");
    expect_kept_plot();
    // The plot carries the sizes and colours of the graphics configuration
    // (up to its keep flag), as the plots of an interactive run do: a plot
    // editor draws it as its own.
    const std::string file = read("x.plt");
    const auto plots = zolm::read_plot_file(std::span(reinterpret_cast<const std::uint8_t*>(file.data()), file.size()),
                                            zolm::PlotFileReadOptions{});
    ASSERT_EQ(plots.outcome, zolm::PlotFileRead::Outcome::ok) << plots.error;
    ASSERT_EQ(plots.plots.size(), 1u);
    const std::string config = testkit::read_text(root / "pgm" / "ZOLMPLOT.CFG");
    ASSERT_EQ(config.size(), 644u);
    const auto& set = plots.plots[0].PLOTSET;
    EXPECT_EQ(std::string(set.begin(), set.begin() + zolm::kPlotSetKeepflag),
              config.substr(546, zolm::kPlotSetKeepflag));
    const std::string out = read("run.out");
    EXPECT_NE(out.find("PLOTS OF THIS PROBLEM ARE KEPT IN PLOT FILE"), std::string::npos) << out;
    EXPECT_NE(out.find("--- Plot   1 has been added to PLOTFILE."), std::string::npos) << out;
    EXPECT_EQ(out.find("WAS NOT READ"), std::string::npos) << out;
    // Nothing was set up in the program directory for it.
    EXPECT_FALSE(fs::exists(root / "pgm" / "ZOLM90.CFG"));
}

// The shipped graphics configuration shows the whole plot: the plot a
// batch run keeps, drawn by the plot program, and the plot an interactive
// run offers, drawn by the viewer, each with the four edges of its frame.
TEST_F(FreshInstall, ThePlotEditorAndTheViewerShowTheWholePlot) {
    write("ZOLMINIT.INI", "ZA01G02R02V01M00E01D\nrun.inp\nrun.out\n");
    ASSERT_EQ(run("ZOLM_SCREEN=headless"), 0) << read("console.txt");
    const std::string cmd = "cd '" + (root / "work").string() +
                            "' && timeout 60 env -u DNEWS -u ZOLMCFG -u ZOLM_GRAPHICS ZOLM_SCREEN=headless "
                            "ZOLM_KEYS='<Enter>x.plt<Enter><F6>' ZOLM_SCREEN_DUMP=editor.txt '" +
                            (root / "pgm" / "zolmplot").string() + "' < /dev/null > console.txt 2>&1";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << read("console.txt");
    std::string why;
    EXPECT_TRUE(whole_frame(root / "work" / "editor.txt.png", why)) << why;

    write("ZOLMINIT.INI", "ZA01G01R02V00M00E01D\nrun.inp\nrun.out\n");
    ASSERT_EQ(run("ZOLM_SCREEN=headless ZOLM_KEYS='<Enter><Enter><Enter>' ZOLM_SCREEN_DUMP=viewer.txt"), 3)
        << read("console.txt");
    EXPECT_TRUE(whole_frame(root / "work" / "viewer.txt.png", why)) << why;
}

// An interactive run offers the plot on the graphics screen and, the
// offer skipped, keeps it all the same.
TEST_F(FreshInstall, AnInteractiveRunOffersThePlotAndKeepsIt) {
    write("ZOLMINIT.INI", "ZA01G01R02V00M00E01D\nrun.inp\nrun.out\n");
    // The file banner and the listing's pause: the offer waits.
    ASSERT_EQ(run("ZOLM_SCREEN=headless ZOLM_KEYS='<Enter><Enter>' ZOLM_SCREEN_DUMP=dump.txt"), 3)
        << read("console.txt");
    EXPECT_NE(read("dump.txt").find(" Plot   1:  (S)kip, (Q)uit Run, or ENTER to display ..."), std::string::npos)
        << read("dump.txt");
    fs::remove(root / "work" / "x.plt");
    // The offer skipped, the run ends after its last pause.
    ASSERT_EQ(run("ZOLM_SCREEN=headless ZOLM_KEYS='<Enter><Enter>S<Enter>' ZOLM_SCREEN_DUMP=dump.txt"), 0)
        << read("console.txt");
    expect_kept_plot();
}

// Runs that add their plots to one plot file: each listing names the
// numbers the run's plots get there, after the plots kept before.
TEST_F(FreshInstall, AppendingRunsNumberTheirPlotsOnFromTheFile) {
    write("plot.dat", "   1 2.1 5\n   2 3.9 4\n   3 6.2 3\n   4 7.8 2\n   510.1 1\n   612.2 0\n");
    write("run.inp",
          "/PROBLEM TITLE IS 'KEPT PLOT'.\n"
          "/INPUT VARIABLES = 3. FORMAT IS '(2F4.0,F2.0)'. FILE IS 'plot.dat'.\n/VARIABLE NAMES = X, Y, Z.\n"
          "/PLOT XVAR = X, X. YVAR = Y, Z. SIZE = 30, 12. FILE = 'x.plt'.\n/END\n/FINISH\n");
    write("ZOLMINIT.INI", "ZA01G02R02V01M00E01D\nrun.inp\nrun.out\n");
    for (const char* first : {"1", "3", "5"}) {
        fs::remove(root / "work" / "run.out");
        ASSERT_EQ(run("ZOLM_SCREEN=headless"), 0) << read("console.txt");
        const std::string out = read("run.out");
        EXPECT_NE(out.find("--- Plot   " + std::string(first) + " has been added to PLOTFILE.\n"), std::string::npos)
            << out;
    }
    const std::string file = read("x.plt");
    const auto plots = zolm::read_plot_file(std::span(reinterpret_cast<const std::uint8_t*>(file.data()), file.size()),
                                            zolm::PlotFileReadOptions{});
    ASSERT_EQ(plots.outcome, zolm::PlotFileRead::Outcome::ok) << plots.error;
    EXPECT_EQ(plots.plots.size(), 6u);
    EXPECT_EQ(file.substr(file.size() - 33, 4), std::string("\x06\0\0\0", 4)) << "the end record names plot 6";
}

// A plot with a count axis (HIST, CUM) keeps the count axis and its
// points with their data values, the i-th smallest counted i, as one curve.
TEST_F(FreshInstall, CountAxisPlotsKeepTheirCountsAndDataValues) {
    const std::vector<float> data{165.5f, 148.5f, 152.7f, 150.2f, 171.0f, 158.0f, 151.0f};
    std::string lines;
    for (float v : data) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%6.1f\n", static_cast<double>(v));
        lines += buf;
    }
    write("h.dat", lines);
    write("ZOLMINIT.INI", "ZA01G02R02V01M00E01D\nrun.inp\nrun.out\n");
    std::vector<float> sorted = data;
    std::sort(sorted.begin(), sorted.end());
    for (const char* kind : {"HIST", "CUM"}) {
        SCOPED_TRACE(kind);
        fs::remove(root / "work" / "h.plt");
        write("run.inp",
              "/PROBLEM TITLE IS 'COUNTS'.\n/INPUT VARIABLES = 1. FORMAT IS '(F6.1)'. FILE IS 'h.dat'.\n"
              "/VARIABLE NAMES = HEIGHT.\n/PLOT XVAR = HEIGHT. " +
                  std::string(kind) + ". FILE = 'h.plt'.\n/END\n/FINISH\n");
        ASSERT_EQ(run("ZOLM_SCREEN=headless"), 0) << read("console.txt");
        const std::string file = read("h.plt");
        const auto plots = zolm::read_plot_file(
            std::span(reinterpret_cast<const std::uint8_t*>(file.data()), file.size()), zolm::PlotFileReadOptions{});
        ASSERT_EQ(plots.outcome, zolm::PlotFileRead::Outcome::ok) << plots.error;
        ASSERT_EQ(plots.plots.size(), 1u);
        const auto& h = plots.plots[0];
        EXPECT_EQ(std::string(h.Ylabel.begin(), h.Ylabel.begin() + h.Lylab), "COUNT");
        EXPECT_EQ(h.Axis[15 + 4], 1.0f) << "count axis from 1";
        EXPECT_EQ(h.Axis[15 + 5], 7.0f) << "to the number of points";
        EXPECT_LE(h.Axis[15 + 0], 1.0f);
        EXPECT_GE(h.Axis[15 + 1], 7.0f);
        std::vector<float> xs, ys;
        std::set<std::string> symbols;
        for (const auto& p : plots.points) {
            if (p.Linecode != 10) continue;
            xs.push_back(p.Xval);
            ys.push_back(p.Yval);
            symbols.insert(std::string(p.Psymb.begin(), p.Psymb.end()));
        }
        std::vector<std::pair<float, float>> got;
        for (std::size_t i = 0; i < xs.size(); ++i) got.emplace_back(xs[i], ys[i]);
        std::sort(got.begin(), got.end());
        ASSERT_EQ(got.size(), data.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].first, sorted[i]) << i;
            EXPECT_EQ(got[i].second, static_cast<float>(i + 1)) << i;
        }
        EXPECT_EQ(symbols.size(), 1u) << "one curve";
    }
}

// A plot on a common-logarithmic axis keeps that axis as the plot editor
// draws one, in exponents of ten: the range is the logarithms of the data,
// and so is each point and the fitted line; a value without a logarithm (0
// or less) lies below every range. The linear axis and the next problem's
// plot keep their values; on a square-root axis, which the kept plot draws
// linear, no fitted line is kept.
TEST_F(FreshInstall, ALogarithmicAxisIsKeptInExponentsOfTen) {
    write("g.dat", "0 1\n1 2\n10 3\n100 4\n1000 5\n");
    write("ZOLMINIT.INI", "ZA01G02R02V01M00E01D\nrun.inp\nrun.out\n");
    const std::string input = "/INPUT VARIABLES = 2. FORMAT IS FREE. FILE IS 'g.dat'.\n/VARIABLE NAMES = X, Y.\n";
    write("run.inp", "/PROBLEM TITLE IS 'LOG'.\n" + input +
                         "/PLOT XVAR = X. YVAR = Y. XSCALE = LOG. STATISTICS = LINE. FILE = 'g.plt'.\n/END\n"
                         "/PROBLEM TITLE IS 'LINEAR'.\n" +
                         input + "/PLOT XVAR = X. YVAR = Y.\n/END\n/PROBLEM TITLE IS 'ROOT'.\n" + input +
                         "/PLOT XVAR = X. YVAR = Y. YSCALE = SQRT.\n/END\n/FINISH\n");
    ASSERT_EQ(run("ZOLM_SCREEN=headless"), 0) << read("console.txt");
    const std::string file = read("g.plt");
    const auto plots = zolm::read_plot_file(std::span(reinterpret_cast<const std::uint8_t*>(file.data()), file.size()),
                                            zolm::PlotFileReadOptions{});
    ASSERT_EQ(plots.outcome, zolm::PlotFileRead::Outcome::ok) << plots.error;
    ASSERT_EQ(plots.plots.size(), 3u);
    const auto& log = plots.plots[0].Axis;
    EXPECT_EQ(log[3], 1.0f) << "a logarithmic X axis";
    EXPECT_FLOAT_EQ(log[5], 3.0f) << "up to 10 to the 3rd";
    EXPECT_LE(log[4], 0.0f);
    EXPECT_GE(log[4], -3.0f);
    EXPECT_EQ(log[15 + 3], 0.0f) << "a linear Y axis";
    EXPECT_EQ(log[15 + 5], 5.0f);
    const auto& linear = plots.plots[1].Axis;
    EXPECT_EQ(linear[3], 0.0f);
    EXPECT_EQ(linear[4], 0.0f);
    EXPECT_EQ(linear[5], 1000.0f);
    std::vector<std::pair<float, float>> first, second, lines;
    for (const auto& p : plots.points) {
        if (p.Linecode == 9) lines.emplace_back(p.Plotnum, p.Yval);
        if (p.Linecode != 10) continue;
        if (p.Plotnum == 1) first.emplace_back(p.Xval, p.Yval);
        if (p.Plotnum == 2) second.emplace_back(p.Xval, p.Yval);
    }
    ASSERT_EQ(first.size(), 5u);
    EXPECT_LT(first[0].first, -1e30f) << "0 has no logarithm";
    for (std::size_t i = 1; i < first.size(); ++i) {
        EXPECT_FLOAT_EQ(first[i].first, static_cast<float>(i - 1)) << i;
        EXPECT_EQ(first[i].second, static_cast<float>(i + 1)) << i;
    }
    EXPECT_EQ(second, (std::vector<std::pair<float, float>>{{0, 1}, {1, 2}, {10, 3}, {100, 4}, {1000, 5}}));
    // The line Y = 2 + LOG(X) (its intercept is kept as the Y value); the
    // statistics carry to the linear plot, not to the square-root one.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].first, 1.0f);
    EXPECT_NEAR(lines[0].second, 2.0f, 1e-4f);
    EXPECT_EQ(lines[1].first, 2.0f);
}

// A program directory whose graphics configuration is gone: the PLOT
// paragraph's commands are read, and the listing says in words why no plot
// is kept instead of listing them as text not read.
TEST_F(FreshInstall, WithoutAGraphicsConfigurationTheListingSaysWhy) {
    fs::remove(root / "pgm" / "ZOLMPLOT.CFG");
    for (const char* init : {"ZA01G02R02V01M00E01D", "ZA01G01R02V00M00E01D"}) {
        SCOPED_TRACE(init);
        write("ZOLMINIT.INI", std::string(init) + "\nrun.inp\nrun.out\n");
        EXPECT_NE(run("ZOLM_SCREEN=headless ZOLM_KEYS='<Enter><Enter><Enter><Enter>'"), -1) << read("console.txt");
        const std::string out = read("run.out");
        EXPECT_NE(out.find("No graphics configuration was found, so plots are neither shown nor kept."),
                  std::string::npos)
            << out;
        EXPECT_EQ(out.find("WAS NOT READ"), std::string::npos) << out;
        EXPECT_FALSE(fs::exists(root / "work" / "x.plt"));
    }
}

}  // namespace

namespace {

// The tick labels a kept plot carries write the numbers of each axis in
// one form: the same decimals on every label ("2.5" and "10.0", never
// "2.50" beside "10" and "12.5"), as the plot program draws them.
TEST_F(FreshInstall, EachKeptAxisWritesItsTickLabelsInOneForm) {
    std::string lines;
    for (int i = 1; i <= 25; ++i) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%d %.1f\n", 400 * i, 0.5 * i);
        lines += buf;
    }
    write("f.dat", lines);
    write("run.inp",
          "/PROBLEM TITLE IS 'FORMS'.\n/INPUT VARIABLES = 2. FORMAT IS FREE. FILE IS 'f.dat'.\n"
          "/VARIABLE NAMES = X, Y.\n/PLOT XVAR = X. YVAR = Y. FILE = 'f.plt'.\n/END\n/FINISH\n");
    write("ZOLMINIT.INI", "ZA01G02R02V01M00E01D\nrun.inp\nrun.out\n");
    ASSERT_EQ(run("ZOLM_SCREEN=headless"), 0) << read("console.txt");
    const std::string file = read("f.plt");
    const auto plots = zolm::read_plot_file(std::span(reinterpret_cast<const std::uint8_t*>(file.data()), file.size()),
                                            zolm::PlotFileReadOptions{});
    ASSERT_EQ(plots.outcome, zolm::PlotFileRead::Outcome::ok) << plots.error;
    ASSERT_EQ(plots.plots.size(), 1u);
    const auto& h = plots.plots[0];
    for (std::size_t axis = 0; axis < 2; ++axis) {
        std::string shown;
        std::set<std::size_t> decimals;
        for (std::size_t k = 0; k < static_cast<std::size_t>(h.Axis[15 * axis + 8]); ++k) {
            std::string t(h.TICLAB[16 * axis + k].begin(), h.TICLAB[16 * axis + k].end());
            t.erase(t.find_last_not_of(' ') + 1);
            shown += t + " ";
            const auto dot = t.find('.');
            decimals.insert(dot == std::string::npos ? 0 : t.size() - dot - 1);
            EXPECT_EQ(t.find_first_of("eE"), std::string::npos) << t;
        }
        EXPECT_GE(h.Axis[15 * axis + 8], 3.0f) << shown;
        EXPECT_EQ(decimals.size(), 1u) << (axis == 0 ? "X: " : "Y: ") << shown;
    }
}

}  // namespace
