// The Access DOS prompt: lines run through the shell, "exit" after blanks
// leaves, "print" of a missing file, an over-long line refused; and the
// option toggles that keep to their own records.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "dataentry/kidos.h"
#include "dataentry/kioption.h"
#include "dataentry/tests/kiscreen.h"
#include "platform/kit/tests/test_util.h"

namespace {

using namespace zolm::ki;

TEST(DosPrompt, RunsLinesUntilExit) {
    kit_test::TempDir dir;
    kit_test::ScopedCwd cwd(dir.path());
    std::istringstream in(
        "echo one > out.txt\n"
        "EXIT\n"
        "print missing.txt\n"
        "print\n" +
        std::string(81, 'x') + "\n" +
        "\n"
        "   exit\n"
        "echo two > after.txt\n");
    std::ostringstream out;
    shell_loop(in, out);
    EXPECT_EQ(kit_test::read_text(dir / "out.txt"), "one\n");
    EXPECT_FALSE(std::ifstream(dir / "after.txt"));  // not run: exit came first
    EXPECT_EQ(out.str(), ">>>fopen failed.\n>fopen failed.\n>The line is longer than 80 characters.\n>>");
    // The end of the input leaves, too.
    std::istringstream none("");
    shell_loop(none, out);
}

TEST(DosPrompt, PrintHandsTheFileToThePrinter) {
    kit_test::TempDir dir;
    kit_test::ScopedCwd cwd(dir.path());
    dir.put("in/note.txt", "a note\n");
    std::filesystem::create_directories(dir / "printed");
    ::setenv("ZOLMPRINT", ("cp -t " + (dir / "printed")).c_str(), 1);
    std::istringstream in("print in/note.txt\nexit\n");
    std::ostringstream out;
    shell_loop(in, out);
    ::unsetenv("ZOLMPRINT");
    EXPECT_EQ(kit_test::read_text(dir / "printed/note.txt"), "a note\n");
}

using Options = ki_test::KiScreen;

TEST_F(Options, TogglesKeepToTheirRecords) {
    DataFile f;
    direction_toggle(f);
    EXPECT_EQ(f.direction, 0);
    f.direction = 7;
    direction_toggle(f);
    EXPECT_EQ(f.direction, 1);

    Settings s;
    bell_toggle(s);
    EXPECT_EQ(s.bell, 0);
    bell_toggle(s);
    EXPECT_EQ(s.bell, 1);

    // Autosave goes on at the odd counts; its word shows on the status line.
    Autosave a;
    zolm::curses::Window* status = zolm::curses::newwin(2, 80, 0, 0);
    autosave_toggle(a, status, settings);
    EXPECT_EQ(row(0, 42, 54), "Autosave: On ");
    EXPECT_EQ(attr(0, 42), attribute(settings.title_normal));
    autosave_toggle(a, status, settings);
    EXPECT_EQ(row(0, 42, 54), "Autosave: Off");
    EXPECT_EQ(a.on, 0);
    EXPECT_EQ(a.count, 2);

    int level = 0;
    ::testing::internal::CaptureStdout();
    for (int i = 0; i < 3; ++i) debug_step(level);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "debug = 1debug = 2debug = 0");
    EXPECT_EQ(level, 0);

    ::testing::internal::CaptureStdout();
    heapchk("Quit");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "*** Quit :heap OK\n");
}

}  // namespace
