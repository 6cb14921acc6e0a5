// The option toggles that keep to their own records, and the heap-check
// line of the debug levels.
#include <gtest/gtest.h>

#include "dataentry/logic/kishell.h"
#include "dataentry/screens/kioption.h"
#include "dataentry/tests/kiscreen.h"
#include "testkit/files.h"

namespace {

using namespace zolm::ki;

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
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "debug = 1\ndebug = 2\ndebug = 0\n");
    EXPECT_EQ(level, 0);

    EXPECT_EQ(heapchk("Quit"), "*** Quit :");
}

}  // namespace
