// The message line as a person meets it: a refusal that names a file of a
// deep folder keeps, on the line's width, what was refused and why.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "testkit/files.h"
#include "testkit/program_run.h"

namespace {

namespace fs = std::filesystem;

// The editor of the menu, Save As a name of the package's own files in a
// working directory whose name is longer than the row: the name is
// shortened in its middle, its start and its last part kept, and the kind
// of file and the reason stay whole.
TEST(MessageLine, ARefusalNamingADeepFileKeepsItsKindAndReason) {
    testkit::TempDir tmp{"zolmmsg"};
    const fs::path pgm = fs::path(tmp.path()) / "pgm";
    const fs::path work = fs::path(tmp.path()) / "a_folder_with_a_rather_long_name" / "and_another_folder_below_it";
    fs::create_directories(work);
    testkit::copy_program_directory(pgm);
    testkit::ProgramRun r;
    r.dir = work.string();
    r.command = testkit::shell_quote((pgm / "zolm").string());
    // EDIT; File, Save As.
    r.keys = "<Down><Enter><F2><Down><Down><Down><Enter>ZOLMINIT.INI<Enter>";
    r.unset = {"ZOLMCFG"};
    r.timeout = 120;
    EXPECT_EQ(testkit::run_program(r), 3);
    const std::string row = testkit::ScreenDump::read((work / "dump.txt").string()).rows.at(0);
    const std::string said = "/ZOLMINIT.INI is the start-up file of the package: nothing was written";
    const std::size_t at = row.find(said);
    ASSERT_NE(at, std::string::npos) << row;
    EXPECT_EQ(row.substr(0, 6), " " + work.string().substr(0, 5)) << row;
    EXPECT_EQ(row.substr(at - 3, 3), "...") << row;
    EXPECT_FALSE(fs::exists(work / "ZOLMINIT.INI"));
}

}  // namespace
