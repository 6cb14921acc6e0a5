// File-name routines and the two field editors of the prompts.
#include <gtest/gtest.h>

#include "dataentry/screens/kimenu.h"
#include "dataentry/screens/kitext.h"
#include "dataentry/tests/kiscreen.h"
#include "flib/runtime/base/reset.h"
#include "testkit/files.h"

namespace {

using namespace zolm::ki;
namespace curses = zolm::curses;

TEST(FileNames, ExtensionIsReplacedAtTheFirstDot) {
    EXPECT_EQ(chext("DATA.KIA", ".BAK"), "DATA.BAK");
    EXPECT_EQ(chext("DATA", ".BAK"), "DATA.BAK");
    EXPECT_EQ(chext(".KIA", ".BAK"), ".KIA.BAK");
    // A "." in a folder's name is not the file's type.
    EXPECT_EQ(chext("../w7/kd", ".KIA"), "../w7/kd.KIA");
    EXPECT_EQ(chext("dir.d/DATA.KIA", ".BAK"), "dir.d/DATA.BAK");
    EXPECT_EQ(chext("dir.d\\.KIA", ".BAK"), "dir.d\\.KIA.BAK");
}

TEST(FileNames, TypedNamesAreTidied) {
    struct Case {
        const char* typed;
        const char* tidied;
        int result;
    };
    const Case cases[] = {
        // A name is never cut: it is as long as the system takes.
        {"ABCDEFGHIJ", "ABCDEFGHIJ", 0},
        {"A B", "AB", 1},
        {"C:\\DATA\\", "C:\\DATA", 2},
        {"C:\\\\DATA", "C:\\DATA", 1},
        {"ABCDEFGHIJ.TXT", "ABCDEFGHIJ.TXT", 0},
        {"ab:c", "abc", 1},
        {"A:DATA", "A:DATA", 0},
        {"DATA.TXTX", "DATA.TXTX", 0},
        {"   ", "", -1},
        {"survey  ", "survey", 0},
        // The user's own directories stay as typed.
        {"/srv/projects/statistics/demo3", "/srv/projects/statistics/demo3", 0},
        {"../first.last/demo3", "../first.last/demo3", 0},
        {"data dir/demo3", "data dir/demo3", 0},
        {"./demo3.dch", "./demo3.dch", 0},
        {"/srv//data/", "/srv/data", 2},
        {"..", "..", 0},
        {"/srv/ABCDEFGHIJ", "/srv/ABCDEFGHIJ", 0},
    };
    for (const auto& c : cases) {
        std::string name = c.typed;
        EXPECT_EQ(fncheck(name), c.result) << c.typed;
        EXPECT_EQ(name, c.tidied) << c.typed;
    }
}

TEST(FileNames, ListHoldsBaseNamesPaddedToTen) {
    testkit::TempDir dir;
    dir.put("SURVEY.DCH");
    dir.put("a.dch");
    dir.put("other.txt");
    EXPECT_EQ(namelist(dir / "*.dch"), (std::vector<std::string>{"a         ", "SURVEY    "}));
    EXPECT_TRUE(namelist(dir / "*.xyz").empty());
}

using FieldEntry = ki_test::KiScreen;

TEST_F(FieldEntry, TextFieldKeepsItsMaximumAndEditsBack) {
    keys("abcdefghijk<Backspace><Left>XY<Enter>");
    curses::Window* w = curses::newwin(1, 40, 5, 0);
    std::string text;
    EXPECT_EQ(getstr(w, 0, 2, text, 10, 3, settings), 1);
    EXPECT_EQ(text, "abcdefghXY");
    EXPECT_EQ(bells, 1);  // the eleventh character
    EXPECT_EQ(row(5, 0, 13), "  abcdefghXY  ");
}

TEST_F(FieldEntry, TextFieldLeavingKeysArePushedBackAndEscCancels) {
    keys("ab<Down>cd<Esc>");
    std::string text;
    EXPECT_EQ(getstr(curses::stdscr(), 0, 0, text, 10, 3, settings), 1);
    EXPECT_EQ(curses::getch(), curses::key::kDown);
    EXPECT_EQ(getstr(curses::stdscr(), 0, 0, text, 10, 3, settings), 0);
    EXPECT_EQ(text, "cd");
}

TEST_F(FieldEntry, NumberFieldTakesDigitsOnly) {
    keys("1x2<Alt-S>12345<Esc>");
    int accepted = -1;
    EXPECT_EQ(getnum(curses::stdscr(), 3, 23, 3, 3, settings, accepted), 12);
    EXPECT_EQ(accepted, 1);
    EXPECT_EQ(curses::getch(), curses::key::alt('S'));
    EXPECT_EQ(bells, 0);  // letters are passed over without a bell
    EXPECT_EQ(getnum(curses::stdscr(), 3, 23, 3, 3, settings, accepted), 123);
    EXPECT_EQ(accepted, 0);
    EXPECT_EQ(bells, 2);
}

// The library's reset leaves the editors' modes and the program directory
// as a program finds them: an editor left in cross-check mode by one case
// does not reach the next.
TEST(SessionState, TheLibraryResetClearsTheEditModesAndTheProgramDirectory) {
    edit_modes() = EditModes{1, 1, 1, 1};
    set_program_dir("/opt/zolm");
    zolm::reset_library();
    EXPECT_EQ(edit_modes().crosscheck, 0);
    EXPECT_EQ(edit_modes().pgdn, 0);
    EXPECT_EQ(edit_modes().page_changed, 0);
    EXPECT_EQ(program_dir(), "");
}

}  // namespace
