// The pull-down menus of the session: their neighbours, and the menu
// commands that show them under a highlighted title.
#include <gtest/gtest.h>

#include "dataentry/screens/kimenu.h"
#include "dataentry/tests/kiscreen.h"

namespace {

using namespace zolm::ki;
namespace curses = zolm::curses;
namespace ck = zolm::curses::key;

// Each row pairs a menu, a view and the verification flag with the neighbour codes expected on the
// left and right and the number of items; Quit's right neighbour and both neighbours of Print,
// SaveAs and Open are 0.
TEST(PullMenus, NeighboursDependOnViewAndVerification) {
    const struct {
        MenuId id;
        int view;
        bool verify;
        int left, right;
        std::size_t items;
    } cases[] = {
        {MenuId::File, kTableView, false, 261, 263, 7},   {MenuId::File, kTableView, true, 261, 263, 3},
        {MenuId::File, kFormView, false, 261, 263, 7},    {MenuId::Edit, kTableView, false, 262, 274, 10},
        {MenuId::Edit, kTableView, true, 262, 274, 2},    {MenuId::Edit, kFormView, false, 262, 274, 6},
        {MenuId::Select, kTableView, false, 263, 265, 1}, {MenuId::Select, kTableView, true, 263, 277, 1},
        {MenuId::Select, kFormView, false, 263, 276, 1},  {MenuId::Options, kTableView, false, 274, 276, 5},
        {MenuId::View, kTableView, false, 265, 277, 1},   {MenuId::View, kFormView, false, 274, 277, 1},
        {MenuId::Quit, kTableView, false, 276, 0, 1},     {MenuId::Quit, kTableView, true, 274, 0, 1},
        {MenuId::Print, kTableView, false, 0, 0, 2},      {MenuId::SaveAs, kTableView, false, 0, 0, 5},
        {MenuId::Open, kTableView, false, 0, 0, 3},
    };
    // Each case checks the neighbours and that the item and key lists have equal length; its row
    // plus item count must not pass 22. The streamed id, view and flag name a failing case.
    for (const auto& c : cases) {
        const Menu& m = pullmenu(c.id, c.view, c.verify);
        EXPECT_EQ(m.left, c.left) << static_cast<int>(c.id) << " " << c.view << c.verify;
        EXPECT_EQ(m.right, c.right) << static_cast<int>(c.id) << " " << c.view << c.verify;
        EXPECT_EQ(m.items.size(), c.items);
        EXPECT_EQ(m.keys.size(), c.items);
        // Menus stand above the function-key bar.
        EXPECT_LE(m.row + static_cast<int>(m.items.size()), 22);
    }
    // The table view's key texts hold one entry more than the form view's: 21 against 20.
    EXPECT_EQ(keytexts(kTableView).size(), 21u);
    EXPECT_EQ(keytexts(kFormView).size(), 20u);
}

// The fixture scripts the keys, then builds the context's windows: an 80-wide key bar of two rows
// at row 23 and a data area of 21 rows at row 2. It paints the title bar into the key bar.
struct MenuCommands : ki_test::KiScreen {
    MenuContext c;
    // A test may call start again; it rebuilds both windows and repaints the bar, while verify,
    // direction and view keep what the test set.
    void start(std::string_view script) {
        keys(script);
        c.keys = curses::newwin(2, 80, 23, 0);
        c.data = curses::newwin(21, 80, 2, 0);
        c.settings = &settings;
        puttext(c.keys, 0, 0, " F1 Help    F2 File    F3 Edit    F4 Select    F5 Options    F6 View    F7 Quit ", 80, 4,
                settings);
        curses::wrefresh(c.keys);
    }
};

TEST_F(MenuCommands, FileMenuUnderItsHighlightedTitle) {
    start("");
    // The screen is taken once the command ends: rows 15 and 21 hold the menu's first and last
    // items, and row 23 the highlighted title.
    const auto shown = shown_at_end([&] { menucmd(ck::F(2), c); });
    ASSERT_EQ(shown.size(), 25u);
    EXPECT_EQ(shown[15].substr(10, 22), "\xB3 New file      Alt N\xB3");  // cut to 20
    EXPECT_EQ(shown[21].substr(10, 22), "\xB3 Print...     Alt P \xB3");
    EXPECT_EQ(shown[23].substr(11, 9), " F2 File ");

    // With Left scripted, the command returns true and leaves the left neighbour's key for the
    // next getch; the title falls back to its normal attribute.
    start("<Left>");
    EXPECT_TRUE(menucmd(ck::alt('F'), c));
    EXPECT_EQ(curses::getch(), ck::F(1));  // the left neighbour is help
    EXPECT_EQ(attr(23, 12), attribute(settings.title_normal));
}

// Moving right from Select gives a different key when verifying, as the neighbour table's Select
// rows differ in their right column.
TEST_F(MenuCommands, SelectMenuMovesRightToOptionsOrQuit) {
    start("<Right>");
    menucmd(ck::ShiftF(4), c);
    EXPECT_EQ(curses::getch(), ck::F(5));
    start("<Right>");
    c.verify = true;
    menucmd(ck::ShiftF(4), c);
    EXPECT_EQ(curses::getch(), ck::ShiftF(7));
}

// The Options menu writes the entry direction and the bell on row 24; after Esc that row is blank
// again.
TEST_F(MenuCommands, OptionsShowDirectionAndBellAndAreRefusedInVerification) {
    start("");
    c.direction = 0;
    settings.bell = 0;
    const auto shown = shown_at_end([&] { menucmd(ck::F(5), c); });
    EXPECT_EQ(shown[24].substr(0, 38), "Entry direction= vertical;  Bell= off ");
    EXPECT_EQ(shown[23].substr(46, 12), " F5 Options ");

    start("<Esc>");
    c.direction = 1;
    settings.bell = 1;
    EXPECT_TRUE(menucmd(ck::F(5), c));
    EXPECT_EQ(row(24, 0, 36), std::string(37, ' '));
    // While verifying, F5 and Alt-X still count as menu commands (true) but each only sounds the
    // bell, so bells reaches 2 and no scripted key is used.
    c.verify = true;
    EXPECT_TRUE(menucmd(ck::F(5), c));
    EXPECT_TRUE(menucmd(ck::alt('X'), c));
    EXPECT_EQ(bells, 2);
    EXPECT_EQ(keys_left(), 0u);
}

// Choosing the second Print item pushes one key back for the caller. 'a' is no menu command, and
// in the form view F2 and F5 are left to the view itself.
TEST_F(MenuCommands, PrintChoiceRunsNextAndOtherKeysAreNoMenuCommands) {
    start("<Down><Enter>");
    EXPECT_TRUE(menucmd(ck::alt('P'), c));
    EXPECT_EQ(curses::pushed_keys(), 1);
    EXPECT_EQ(curses::getch(), 296);
    EXPECT_FALSE(menucmd('a', c));
    c.view = kFormView;
    EXPECT_FALSE(menucmd(ck::F(2), c));  // the form view's own command
    EXPECT_FALSE(menucmd(ck::F(5), c));
}

// F8 in the form view shows its key list; rows 2 and 21 hold the first entry and the closing
// prompt.
TEST_F(MenuCommands, KeyListOfTheFormView) {
    start("");
    c.view = kFormView;
    const auto shown = shown_at_end([&] { menucmd(ck::F(8), c); });
    EXPECT_EQ(shown[2].substr(5, 30), "                Access DOS    ");
    EXPECT_EQ(shown[21].substr(5, 30), "    Press any key to continue ");
}

}  // namespace
