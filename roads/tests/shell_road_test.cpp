// The person's shell road: a shell or command a person starts from a
// program of a run (the editor's DOS command) is no part of that run. A
// run started from it meets the run lock as one started by hand in another
// terminal: refused while the first run holds the folder, writing nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "testkit/files.h"
#include "testkit/program_run.h"

namespace {

namespace fs = std::filesystem;

// The driver opens the menu; EDIT, then the editor's DOS command runs a
// script that starts a second run in the same folder.
TEST(ShellRoad, ARunStartedFromTheEditorsShellIsRefusedTheBusyFolder) {
    testkit::TempDir dir;
    for (const char* f : {"example.inp", "example.dat"})
        fs::copy_file(std::string(ZOLM_SOURCE_DIR) + "/examples/" + f, dir / f);
    dir.put("nested.sh", testkit::shell_quote(testkit::program_path("zolm90")) +
                             " ZA IN=example.inp OUT=nested.out /Q > nested.txt 2>&1; echo $? > nested.rc\n");
    testkit::ProgramRun r;
    r.dir = dir.path();
    r.command = testkit::shell_quote(testkit::program_path("zolm"));
    r.env = "DNEWS=" + testkit::shell_quote(fs::path(testkit::program_path("zolm")).parent_path().string());
    r.keys = "<Wait><Down><Enter><Wait><Alt-D><Wait>sh nested.sh<Enter><Wait>";
    testkit::run_program(r);
    ASSERT_TRUE(fs::exists(dir / "nested.rc")) << testkit::read_text(dir / "out.txt");
    EXPECT_EQ(testkit::read_text(dir / "nested.rc"), "4\n") << testkit::read_text(dir / "nested.txt");
    EXPECT_NE(testkit::read_text(dir / "nested.txt").find("another ZOLM run (process "), std::string::npos)
        << testkit::read_text(dir / "nested.txt");
    const std::string init = fs::exists(dir / "ZOLMINIT.INI") ? testkit::read_text(dir / "ZOLMINIT.INI") : "";
    EXPECT_EQ(init.find("nested.out"), std::string::npos) << init;
    EXPECT_FALSE(fs::exists(dir / "nested.out"));
}

}  // namespace
