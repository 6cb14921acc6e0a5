#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/curses/curses.h"
#include "platform/kit/screen/headless.h"

namespace zolm::curses {
namespace {

// The kit on a headless screen whose key script the test gives.
struct CursesFixture : ::testing::Test {
    std::unique_ptr<kit::Screen> scr;
    void start(std::string_view keys = "") {
        auto script = kit::parse_key_script(keys);
        ASSERT_EQ(script.error, "");
        scr = std::make_unique<kit::Screen>(std::make_unique<kit::HeadlessBackend>(script.keys, ""));
        initscr(*scr);
    }
    void SetUp() override { start(); }
    void TearDown() override { endwin(); }

    std::string row(int r, int c0 = 0, int c1 = kit::kCols - 1) const {
        std::string s;
        for (int c = c0; c <= c1; ++c) s += static_cast<char>(scr->cells().at(r, c).ch);
        return s;
    }
    std::uint8_t attr(int r, int c) const { return scr->cells().at(r, c).attr; }
};

TEST_F(CursesFixture, WritesReachTheScreenOnlyWhenRefreshed) {
    Window* w = newwin(3, 10, 5, 20);
    ASSERT_NE(w, nullptr);
    wattrset(w, 0x1F);
    mvwaddstr(w, 1, 2, "abc");
    EXPECT_EQ(row(6, 20, 29), std::string(10, ' '));
    wrefresh(w);
    EXPECT_EQ(row(6, 20, 29), "  abc     ");
    EXPECT_EQ(attr(6, 22), 0x1F);
    EXPECT_EQ(attr(6, 21), 0x07);  // never written: blank in attribute 7
    // The cursor follows the window's write position.
    EXPECT_EQ(scr->cursor_row(), 6);
    EXPECT_EQ(scr->cursor_col(), 25);
}

TEST_F(CursesFixture, TouchingAWindowRedrawsWhatAnotherCovered) {
    Window* data = newwin(21, 80, 2, 0);
    wattrset(data, 0x17);
    werase(data);
    mvwaddstr(data, 3, 0, "row three of the data window");
    wrefresh(data);

    Window* menu = newwin(4, 12, 4, 2);
    wattrset(menu, 0x70);
    werase(menu);
    box(menu, kVLine, kHDouble);
    mvwaddstr(menu, 1, 1, " Open ");
    wrefresh(menu);
    EXPECT_EQ(row(4, 2, 13), "\xD5\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xB8");
    EXPECT_EQ(row(5, 2, 13), "\xB3 Open     \xB3");
    EXPECT_EQ(row(7, 2, 13), "\xD4\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBE");

    // Deleting the menu leaves it on the screen; a plain refresh of the
    // data window copies only what changed in it, and touching it brings
    // all of it back.
    delwin(menu);
    wrefresh(data);
    EXPECT_EQ(row(5, 2, 13), "\xB3 Open     \xB3");
    touchwin(data);
    wrefresh(data);
    EXPECT_EQ(row(5, 0, 30), "row three of the data window   ");
    EXPECT_EQ(attr(5, 3), 0x17);
}

TEST_F(CursesFixture, WritesWrapAndStopOrScrollAtTheBottom) {
    Window* w = newwin(2, 4, 0, 0);
    EXPECT_EQ(mvwaddstr(w, 0, 2, "abcd"), OK);  // wraps onto row 1
    EXPECT_EQ(waddstr(w, "efg"), ERR);          // only two cells were left
    wrefresh(w);
    EXPECT_EQ(row(0, 0, 3), "  ab");
    EXPECT_EQ(row(1, 0, 3), "cdef");

    scrollok(w, true);
    mvwaddstr(w, 1, 3, "xy");  // x at the last cell, y after a scroll
    wrefresh(w);
    EXPECT_EQ(row(0, 0, 3), "cdex");
    EXPECT_EQ(row(1, 0, 3), "y   ");

    EXPECT_EQ(wscrl(w, -1), OK);
    wmove(w, 1, 0);
    wdeleteln(w);
    wmove(w, 0, 0);
    winsertln(w);
    mvwaddstr(w, 0, 0, "new");
    wrefresh(w);
    EXPECT_EQ(row(0, 0, 3), "new ");
    EXPECT_EQ(row(1, 0, 3), "    ");
    EXPECT_EQ(mvwinch(w, 0, 1), 'e' | (7 << 8));
}

TEST_F(CursesFixture, WindowsOffTheScreenAreRefusedAndNullIsHarmless) {
    EXPECT_EQ(newwin(5, 10, 21, 0), nullptr);  // rows 21..25
    EXPECT_EQ(newwin(1, 81, 0, 0), nullptr);
    EXPECT_EQ(newwin(0, 5, 0, 0), nullptr);
    EXPECT_NE(newwin(25, 80, 0, 0), nullptr);
    Window* none = nullptr;
    EXPECT_EQ(mvwaddstr(none, 0, 0, "x"), ERR);
    EXPECT_EQ(wrefresh(none), ERR);
    touchwin(none);
    delwin(none);
    delwin(stdscr());  // the standard screen stays
    EXPECT_EQ(mvwaddstr(stdscr(), 24, 0, "bottom"), OK);
    refresh();
    EXPECT_EQ(row(24, 0, 5), "bottom");
}

TEST_F(CursesFixture, KeysArriveAsTheKitsNumbers) {
    start(
        "a<Enter><Esc><Backspace><Tab><Ctrl-S><F1><F10><Shift-F4><Ctrl-F1><Alt-F10><Shift-Tab><F11>"
        "<Ctrl-Left><Ctrl-Right><Ctrl-End><Ctrl-PgDn><Ctrl-Home><Ctrl-PgUp><Down><Up><Left><Right><Home><End>"
        "<PgDn><PgUp><Del><Ins><Alt-1><Alt-9><Alt-0><Alt--><Alt-=><Alt-Q><Alt-P><Alt-A><Alt-L><Alt-Z><Alt-M>"
        "<Alt-C><Alt-S><Ctrl-Up><Ctrl-Down>");
    const std::vector<int> want = {'a', 13,  27,  8,   9,   19,  261, 270, 274, 281, 300, 301, 302, 303, 304,
                                   305, 306, 307, 308, 309, 310, 311, 312, 313, 314, 315, 316, 317, 318, 320,
                                   328, 329, 330, 331, 332, 341, 342, 350, 351, 357, 353, 343, 358, 359};
    std::vector<int> got;
    for (std::size_t i = 0; i < want.size(); ++i) got.push_back(getch());
    EXPECT_EQ(got, want);
    EXPECT_EQ(key::alt('q'), 332);
    EXPECT_EQ(key::alt('N'), 356);
    EXPECT_EQ(key::alt('1'), ERR);
}

TEST_F(CursesFixture, PushedKeysComeFirstLastPushedFirst) {
    start("k");
    EXPECT_EQ(ungetch(key::kDown), OK);
    EXPECT_EQ(ungetch(key::kCtrlEnd), OK);
    EXPECT_EQ(getch(), key::kCtrlEnd);
    EXPECT_EQ(getch(), key::kDown);
    EXPECT_EQ(getch(), 'k');

    for (int i = 0; i < kKeyQueueSize; ++i) ASSERT_EQ(ungetch(i), OK);
    EXPECT_EQ(ungetch(999), ERR);
    EXPECT_EQ(pushed_keys(), kKeyQueueSize);
    EXPECT_EQ(getch(), kKeyQueueSize - 1);
    flushinp();
    EXPECT_EQ(pushed_keys(), 0);
}

// The answer to what a window shows is a key typed after it is shown: the
// keys pushed and the keys typed before it wait, in their order, for the
// reads after it. A script without <Wait> is typed ahead whole, for the
// prompts to come: its next key answers, as before.
TEST_F(CursesFixture, AnAnswerIsAKeyTypedAfterTheWindowShows) {
    scr = std::make_unique<kit::Screen>(
        std::make_unique<kit::HeadlessBackend>(kit::parse_key_script("ab<Wait>c<Wait>d"), ""));
    initscr(*scr);
    EXPECT_EQ(getch(), 'a');  // "b" was typed with it
    ASSERT_EQ(ungetch(key::kDown), OK);
    Window* w = newwin(1, 10, 12, 0);
    mvwaddstr(w, 0, 0, "message");
    EXPECT_EQ(wgetanswer(w), 'c');
    EXPECT_EQ(row(12, 0, 6), "message");
    EXPECT_EQ(getch(), key::kDown);
    EXPECT_EQ(getch(), 'b');
    EXPECT_EQ(getch(), 'd');

    start("xy");
    ASSERT_EQ(ungetch(key::kDown), OK);
    EXPECT_EQ(wgetanswer(stdscr()), 'x');
    EXPECT_EQ(getch(), key::kDown);
    EXPECT_EQ(getch(), 'y');
}

TEST_F(CursesFixture, ReadingAKeyShowsTheWindowFirst) {
    start("x");
    Window* w = newwin(1, 10, 12, 0);
    mvwaddstr(w, 0, 0, "prompt");
    EXPECT_EQ(wgetch(w), 'x');
    EXPECT_EQ(row(12, 0, 5), "prompt");
}

TEST_F(CursesFixture, CursorVisibilityIsSetAndEndwinShowsItAgain) {
    EXPECT_EQ(curs_set(0), 1);
    EXPECT_FALSE(scr->cursor_visible());
    EXPECT_EQ(curs_set(1), 0);
    curs_set(0);
    endwin();
    EXPECT_TRUE(scr->cursor_visible());
    EXPECT_FALSE(isstarted());
}

}  // namespace
}  // namespace zolm::curses
