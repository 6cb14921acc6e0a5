// Two converters writing one target, from two folders: the first holds its
// target from the start of its transfer to its end, so the second, started
// while the first waits at its code-name question, is refused with a
// message naming the first and writes nothing; the first then finishes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "testkit/files.h"
#include "testkit/program_pty.h"
#include "testkit/program_run.h"

namespace {

namespace fs = std::filesystem;

using testkit::unwrapped;

TEST(TwoTraxRoad, TheSecondOnOneTargetIsRefusedNamingTheFirst) {
    testkit::TempDir root("twotrax");
    const fs::path a = root / "a", b = root / "b", out = root / "OUT.POR";
    const std::string dbf = std::string(ZOLM_SOURCE_DIR) + "/convert/filters/tests/data/dbase/dbf_deleted_03.dbf";
    for (const fs::path& dir : {a, b}) {
        fs::create_directories(dir);
        fs::copy_file(dbf, dir / "DB.DBF");
    }
    // The first: dBASE III, DB, the package's portable file ../OUT, F6; it
    // waits at the code-name question.
    testkit::PtyProgram first;
    if (!first.start(a.string(), {testkit::program_path("trax")}, {"TERM=xterm"}))
        GTEST_SKIP() << "no pseudo-terminals here";
    ASSERT_TRUE(first.wait_key_wait()) << first.output();
    for (const char* keys : {"x", "\x1b[B", "\r", "DB\r", "x", "\r", "../OUT"}) {
        first.type(keys);
        ASSERT_TRUE(first.wait_key_wait()) << keys << testkit::terminal_text(first.output());
    }
    first.clear_output();
    first.type("\x1b[17~");
    ASSERT_TRUE(first.wait_for("code name")) << testkit::terminal_text(first.output());
    ASSERT_TRUE(first.wait_key_wait());

    // The second, in the other folder, on the same target.
    testkit::ProgramRun second;
    second.dir = b.string();
    second.command = testkit::shell_quote(testkit::program_path("trax"));
    second.keys = "x<Down><Enter>DB<Enter>x<Enter>../OUT<F6>";
    EXPECT_EQ(testkit::run_program(second), 3);
    const std::string shown = testkit::read_text(b / "dump.txt");
    // The box's rows joined: the form's frame on either side left out.
    std::string joined = unwrapped(shown);
    for (std::size_t at; (at = joined.find("\u2551\u2551")) != std::string::npos;) joined.erase(at, 6);
    EXPECT_NE(joined.find(unwrapped("< ../OUT.POR is in use by another program (trax, process " +
                                    std::to_string(first.pid()) + "), not written. >")),
              std::string::npos)
        << shown;
    EXPECT_FALSE(fs::exists(out));

    // The first takes its code name and writes the target; the box of its
    // notes (a record marked deleted) closes with a key.
    first.clear_output();
    first.type("\r");
    ASSERT_TRUE(first.wait_key_wait());
    first.type("\r");
    EXPECT_TRUE(first.wait_for("successfully")) << testkit::terminal_text(first.output());
    EXPECT_GT(fs::file_size(out), 20u);
}

}  // namespace
