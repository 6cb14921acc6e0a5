// The package in folders named as Linux users name them: blanks, UTF-8
// letters, quotes, shell characters, a leading "-", a backslash (also at
// the end), a "C:", wildcards. The program directory, the temporary directory and the
// working directories all carry such names; the batch driver, the menu's
// first start and the plot program run in them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "testkit/files.h"
#include "testkit/program_run.h"

namespace {

namespace fs = std::filesystem;

class AnyName : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(pgm);
        fs::create_directories(tmpdir);
        // The program directory as the build lays it out, linked where the
        // file system allows, else copied.
        std::error_code ec;
        fs::copy(ZOLM_BIN_DIR, pgm, fs::copy_options::recursive | fs::copy_options::create_hard_links, ec);
        if (ec) {
            fs::remove_all(pgm);
            fs::copy(ZOLM_BIN_DIR, pgm, fs::copy_options::recursive);
        }
        fs::remove(pgm / "ZOLM90.CFG");
    }

    // A working directory of that name holding the bundled example.
    fs::path work_directory(const std::string& name) const {
        const fs::path w = fs::path(tmp.path()) / "work" / name;
        fs::create_directories(w);
        fs::copy_file(fs::path(ZOLM_SOURCE_DIR) / "examples/example.inp", w / "example.inp");
        fs::copy_file(fs::path(ZOLM_SOURCE_DIR) / "examples/example.dat", w / "example.dat");
        return w;
    }

    // Runs a program of the program directory with its arguments in dir,
    // TMPDIR the temporary directory, nothing of the package set.
    int run(const fs::path& dir, const std::string& program, const std::string& args, const std::string& keys) {
        testkit::ProgramRun r;
        r.dir = dir.string();
        r.command = testkit::shell_quote((pgm / program).string()) + " " + args;
        r.keys = keys;
        r.keys_file = (fs::path(tmp.path()) / "keys.txt").string();
        r.dump_file = (fs::path(tmp.path()) / "dump.txt").string();
        r.console_file = (fs::path(tmp.path()) / "out.txt").string();
        r.env = "TMPDIR=" + testkit::shell_quote(tmpdir.string());
        r.unset = {"DNEWS", "ZOLMCFG", "ZOLMPRINT", "ZOLM_GRAPHICS"};
        r.timeout = 120;
        const int rc = testkit::run_program(r);
        console = testkit::read_text(r.console_file);
        dump = testkit::ScreenDump::read(r.dump_file).text();
        return rc;
    }

    testkit::TempDir tmp{"zolmname"};
    fs::path pgm = fs::path(tmp.path()) / "My Programs/zolm ünïcode #1/it's \"here\" $HOME & ;x/-bin\\dos~ C:*?\\";
    fs::path tmpdir = fs::path(tmp.path()) / "tmp dir/é #$'&\\";
    std::string console, dump;
};

// The batch run in working directories of every kind writes its listing
// there, naming the data file whole.
TEST_F(AnyName, BatchRunInEachWorkingDirectory) {
    for (const char* name : {"My Docs/survey 2024", "données #1/Umfrage-Ü", "it's \"quoted\"", "#1 $x & ;y ~", "-lead",
                             "back\\slash", "C:drive", "*draft?"}) {
        SCOPED_TRACE(name);
        const fs::path w = work_directory(name);
        ASSERT_EQ(run(w, "zolm", "ZA example.inp /Q", ""), 0) << console;
        const std::string listing = testkit::read_text(w / "example.OUT");
        EXPECT_NE(listing.find("HEIGHT AND WEIGHT OF TWELVE PUPILS"), std::string::npos) << listing;
        EXPECT_NE(listing.find("INPUT FILE. . . " + (w / "example.dat").string() + "\n"), std::string::npos) << listing;
        EXPECT_EQ(listing.find("DNEWS"), std::string::npos) << listing;
    }
    EXPECT_TRUE(fs::is_empty(tmpdir)) << fs::directory_iterator(tmpdir)->path();
}

// The menu's first start names the configuration files of the program
// directory relative to it, and the editor's first QUIT writes its own
// there by its whole name.
TEST_F(AnyName, MenuFirstStartNamesTheConfigurationFilesWhole) {
    const fs::path w = work_directory("My Docs/données #1");
    EXPECT_EQ(run(w, "zolm", "", "<Esc>"), 0) << console;
    const std::string cfg = testkit::read_text(pgm / "ZOLM90.CFG");
    EXPECT_NE(cfg.find("\nEDITINI:ZOLMEDIT.CFG\nPLOTINI:ZOLMPLOT.CFG\n"), std::string::npos) << cfg;
    EXPECT_EQ(run(w, "zolm", "", "<Down><Enter><F7><Esc>"), 0) << console;
    EXPECT_TRUE(fs::exists(pgm / "ZOLMEDIT.CFG"));
}

// Names given by the user: on the command line, in an instruction file (a
// quote doubled inside the quoted name) and typed in the plot program's
// File Open with a letter outside ASCII.
TEST_F(AnyName, FileNamesGivenByTheUser) {
    const fs::path w = work_directory("My Docs/it's #1");
    fs::copy_file(w / "example.dat", w / "it's #1 & $x.dat");
    testkit::write_text(w / "my plot's.inp",
                        "/PROBLEM TITLE IS 'ODD NAMES'.\n"
                        "/INPUT VARIABLES = 3. FORMAT IS '(3F6.1)'. FILE IS 'it''s #1 & $x.dat'.\n"
                        "/VARIABLE NAMES = SEX, HEIGHT, WEIGHT.\n"
                        "/PLOT XVAR = HEIGHT. YVAR = WEIGHT. SIZE = 30, 12. FILE = 'données é.plt'.\n"
                        "/END\n/FINISH\n");
    ASSERT_EQ(run(w, "zolm", "ZA \"my plot's.inp\" /Q", ""), 0) << console;
    const std::string listing = testkit::read_text(w / "my plot's.OUT");
    EXPECT_NE(listing.find("INPUT FILE. . . " + (w / "it's #1 & $x.dat").string() + "\n"), std::string::npos)
        << listing;
    ASSERT_TRUE(fs::exists(w / "données é.plt")) << listing;

    const fs::path second = work_directory("Umfrage-Ü/zweite Welle");
    fs::copy_file(w / "données é.plt", second / "données é.plt");
    EXPECT_EQ(run(second, "zolmplot", "", "<Enter>données é.plt<Enter>"), 3) << console;
    EXPECT_EQ(dump.find("NOT a ZOLM Plot File"), std::string::npos) << dump;
    EXPECT_NE(dump.find("Plot Title: ODD NAMES"), std::string::npos) << dump;
    EXPECT_EQ(dump.find("Cannot load driver"), std::string::npos) << dump;
}

}  // namespace
