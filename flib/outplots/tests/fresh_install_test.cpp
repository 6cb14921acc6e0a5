// Plots out of the box: a group host run from a copy of the program
// directory as the build makes it, nothing set up, in a working directory
// of its own, keeps the plots of a PLOT paragraph in the file FILE names.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>

#include "flib/outplots/plotfile_reader.h"
#include "testkit/files.h"

namespace {

namespace fs = std::filesystem;

class FreshInstall : public ::testing::Test {
protected:
    void SetUp() override {
        // The program directory as the build lays it out, whole: linked
        // where the file system allows (it is large), else copied. The
        // package replaces files by renaming new ones over them, so a
        // link is never written through.
        std::error_code ec;
        fs::copy(ZOLM_BIN_DIR, root / "pgm", fs::copy_options::recursive | fs::copy_options::create_hard_links, ec);
        if (ec) {
            fs::remove_all(root / "pgm");
            fs::copy(ZOLM_BIN_DIR, root / "pgm", fs::copy_options::recursive);
        }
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
// number the run's first plot gets there, after the plots kept before.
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
        EXPECT_NE(out.find("\nFROM PLOT NUMBER. . . . . . . . . . . . . . . .       " + std::string(first) + "\n"),
                  std::string::npos)
            << out;
    }
    const std::string file = read("x.plt");
    const auto plots = zolm::read_plot_file(std::span(reinterpret_cast<const std::uint8_t*>(file.data()), file.size()),
                                            zolm::PlotFileReadOptions{});
    ASSERT_EQ(plots.outcome, zolm::PlotFileRead::Outcome::ok) << plots.error;
    EXPECT_EQ(plots.plots.size(), 6u);
    EXPECT_EQ(file.substr(file.size() - 33, 4), std::string("\x06\0\0\0", 4)) << "the end record names plot 6";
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
