// A program directory copied elsewhere, as a user installs the package:
// the copy reads and writes the settings files of its own directory and
// leaves the directory it was copied from as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "testkit/files.h"
#include "testkit/program_run.h"

namespace {

namespace fs = std::filesystem;

// Every file of a directory with its contents and time of change.
std::map<std::string, std::pair<std::string, fs::file_time_type>> snapshot(const fs::path& dir) {
    std::map<std::string, std::pair<std::string, fs::file_time_type>> files;
    for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
        if (!e.is_regular_file()) continue;
        const std::string name = e.path().filename().string();
        const bool settings = name.ends_with(".CFG") || name.ends_with(".INI");
        files[name] = {settings ? testkit::read_text(e.path()) : std::string(), e.last_write_time()};
    }
    return files;
}

// The driver of pgm started in dir on the headless screen.
int zolm(const fs::path& pgm, const fs::path& dir, const std::string& keys) {
    testkit::ProgramRun r;
    r.dir = dir.string();
    r.command = testkit::shell_quote((pgm / "zolm").string());
    r.keys = keys;
    r.unset = {"ZOLMCFG", "ZOLMPRINT", "ZOLM_GRAPHICS"};
    r.timeout = 120;
    return testkit::run_program(r);
}

// The first start of the original writes its configuration; the copy made
// after it runs the editor, whose first QUIT writes the editor's settings.
TEST(CopiedDirectory, TheCopyKeepsItsSettingsToItself) {
    testkit::TempDir tmp{"zolmcopy"};
    const fs::path original = fs::path(tmp.path()) / "original", copy = fs::path(tmp.path()) / "copy";
    const fs::path work = fs::path(tmp.path()) / "work";
    fs::create_directories(work);
    testkit::copy_program_directory(original);
    ASSERT_EQ(zolm(original, work, "<Esc>"), 0);
    const std::string cfg = testkit::read_text(original / "ZOLM90.CFG");
    EXPECT_NE(cfg.find("\nEDITINI:ZOLMEDIT.CFG\nPLOTINI:ZOLMPLOT.CFG\n"), std::string::npos) << cfg;
    EXPECT_EQ(cfg.find(original.string()), std::string::npos) << cfg;

    fs::copy(original, copy, fs::copy_options::recursive);
    const auto before = snapshot(original);
    // EDIT, then QUIT at once, then EXIT.
    EXPECT_EQ(zolm(copy, work, "<Down><Enter><F7><Esc>"), 0);
    EXPECT_TRUE(snapshot(original) == before);
    EXPECT_FALSE(fs::exists(original / "ZOLMEDIT.CFG"));
    EXPECT_TRUE(fs::exists(copy / "ZOLMEDIT.CFG"));
    EXPECT_EQ(testkit::read_text(copy / "ZOLM90.CFG"), cfg);
}

}  // namespace
