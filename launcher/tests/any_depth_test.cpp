// The package where a user may well put it: a program directory of about
// 200 characters, a temporary directory of about 100 and working
// directories of about 200, run through the batch driver, the menu's first
// start and the plot program started in a second working directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "testkit/files.h"
#include "testkit/program_run.h"

namespace {

namespace fs = std::filesystem;

// A directory under root whose path is about length characters long,
// made of folders with ordinary long names.
fs::path deep_directory(const fs::path& root, std::size_t length) {
    static const char* const kFolders[] = {"first.last-statistics", "projects of the department", "survey-2024",
                                           "analysis_and_reports", "zolm-installation"};
    fs::path p = root;
    for (std::size_t i = 0; p.string().size() + 8 < length; ++i) p /= kFolders[i % std::size(kFolders)];
    fs::create_directories(p);
    return p;
}

class AnyDepth : public ::testing::Test {
protected:
    void SetUp() override {
        // The program directory as the build lays it out.
        testkit::copy_program_directory(pgm);
        fs::copy_file(fs::path(ZOLM_SOURCE_DIR) / "examples/example.inp", work / "example.inp");
        fs::copy_file(fs::path(ZOLM_SOURCE_DIR) / "examples/example.dat", work / "example.dat");
    }

    // Runs a program of the program directory with its arguments in dir,
    // TMPDIR the deep temporary directory, nothing of the package set.
    int run(const fs::path& dir, const std::string& program, const std::string& args, const std::string& keys) {
        testkit::ProgramRun r;
        r.dir = dir.string();
        r.command = testkit::shell_quote((pgm / program).string()) + " " + args;
        r.keys = keys;
        r.env = "TMPDIR=" + testkit::shell_quote(tmpdir.string());
        r.unset = {"DNEWS", "ZOLMCFG", "ZOLMPRINT", "ZOLM_GRAPHICS"};
        r.timeout = 120;
        const int rc = testkit::run_program(r);
        console = testkit::read_text(dir / "out.txt");
        dump = testkit::ScreenDump::read((dir / "dump.txt").string()).text();
        return rc;
    }

    testkit::TempDir tmp{"zolmdeep"};
    fs::path pgm = deep_directory(fs::path(tmp.path()) / "pgm", 200);
    fs::path tmpdir = deep_directory(fs::path(tmp.path()) / "tmp", 100);
    fs::path work = deep_directory(fs::path(tmp.path()) / "work", 200);
    fs::path second = deep_directory(fs::path(tmp.path()) / "second", 200);
    std::string console, dump;
};

TEST_F(AnyDepth, DirectoriesAreAsDeepAsMeant) {
    EXPECT_GE(pgm.string().size(), 190u);
    EXPECT_GE(tmpdir.string().size(), 90u);
    EXPECT_GE(work.string().size(), 190u);
}

// The batch run writes its listing, with the news of the program
// directory, which the driver names when DNEWS is not set.
TEST_F(AnyDepth, BatchRunFromTheCommandLine) {
    ASSERT_EQ(run(work, "zolm", "ZA example.inp /Q", ""), 0) << console;
    const std::string listing = testkit::read_text(work / "example.OUT");
    EXPECT_NE(listing.find("HEIGHT AND WEIGHT OF TWELVE PUPILS"), std::string::npos) << listing;
    EXPECT_EQ(listing.find("DNEWS"), std::string::npos) << listing;
    EXPECT_EQ(console.find("no ZOLM program is installed"), std::string::npos) << console;
}

// The menu's first start writes the configuration with the editor's and
// the graphics configuration files named relative to the program
// directory, and the editor's first QUIT writes its own there by its whole
// name.
TEST_F(AnyDepth, MenuFirstStartNamesTheConfigurationFilesWhole) {
    EXPECT_EQ(run(work, "zolm", "", "<Esc>"), 0) << console;
    const std::string cfg = testkit::read_text(pgm / "ZOLM90.CFG");
    EXPECT_NE(cfg.find("\nEDITINI:ZOLMEDIT.CFG\nPLOTINI:ZOLMPLOT.CFG\n"), std::string::npos) << cfg;
    EXPECT_FALSE(fs::exists(work / "ZOLM90.CFG"));
    EXPECT_EQ(run(work, "zolm", "", "<Down><Enter><F7><Esc>"), 0) << console;
    EXPECT_TRUE(fs::exists(pgm / "ZOLMEDIT.CFG"));
    EXPECT_FALSE(fs::exists(work / "ZOLMEDIT.CFG"));
}

// A plot file made by a run in one directory opens by its plain name in
// the plot program started in another, and is shown; the hardcopy work
// file in the deep temporary directory takes its whole name.
TEST_F(AnyDepth, PlotProgramFromASecondDirectory) {
    testkit::write_text(work / "plot.inp",
                        "/PROBLEM TITLE IS 'DEEP PLOT'.\n"
                        "/INPUT VARIABLES = 3. FORMAT IS '(3F6.1)'. FILE IS 'example.dat'.\n"
                        "/VARIABLE NAMES = SEX, HEIGHT, WEIGHT.\n"
                        "/PLOT XVAR = HEIGHT. YVAR = WEIGHT. SIZE = 30, 12. FILE = 'deep.plt'.\n/END\n/FINISH\n");
    ASSERT_EQ(run(work, "zolm", "ZA plot.inp /Q", ""), 0) << console;
    ASSERT_TRUE(fs::exists(work / "deep.plt")) << testkit::read_text(work / "plot.OUT");
    fs::copy_file(work / "deep.plt", second / "deep.plt");

    EXPECT_EQ(run(second, "zolmplot", "", "<Enter>deep.plt<Enter><F6>"), 3) << console;
    EXPECT_EQ(dump.find("NOT a ZOLM Plot File"), std::string::npos) << dump;
    EXPECT_EQ(dump.find("Cannot load driver"), std::string::npos) << dump;
    EXPECT_EQ(console.find("Cannot load driver"), std::string::npos) << console;
    EXPECT_TRUE(fs::exists(second / "dump.txt.png")) << dump;
    // Nothing of the run is left in the temporary directory.
    EXPECT_TRUE(fs::is_empty(tmpdir)) << fs::directory_iterator(tmpdir)->path();
}

}  // namespace
