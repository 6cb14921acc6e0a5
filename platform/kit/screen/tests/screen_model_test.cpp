#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "platform/kit/base/cp437.h"
#include "platform/kit/screen/headless.h"
#include "platform/kit/screen/screen.h"

namespace zolm::kit {
namespace {

// A screen on the headless back end with an empty key script.
struct ScreenFixture : ::testing::Test {
    HeadlessBackend* backend = nullptr;
    std::unique_ptr<Screen> scr;
    void SetUp() override {
        auto b = std::make_unique<HeadlessBackend>(std::vector<Key>{}, "");
        backend = b.get();
        scr = std::make_unique<Screen>(std::move(b));
    }
};

// Rows r0..r1 of a cell buffer as UTF-8 text, trailing blanks dropped.
std::vector<std::string> rows(const CellBuffer& cells, int r0, int r1) {
    std::vector<std::string> out;
    for (int r = r0; r <= r1; ++r) {
        std::string line;
        for (int c = 0; c < kCols; ++c) cp437_append_utf8(cells.at(r, c).ch, line);
        line.erase(line.find_last_not_of(' ') + 1);
        out.push_back(line);
    }
    return out;
}

std::vector<std::string> rows(const ScreenImage& img, int r0, int r1) {
    CellBuffer b;
    b.restore(img);
    return rows(b, r0, r1);
}

using Rows = std::vector<std::string>;

TEST_F(ScreenFixture, WriteAtIsCutAtTheWindowEdges) {
    ASSERT_TRUE(scr->define_window(5, 1, 10, 3, 19, 0x1F));
    scr->write_at(5, 0, 5, "HELLO WORLD");  // cut at the right edge
    scr->write_at(5, 1, -3, "ABCDEF");      // cut at the left edge
    scr->write_at(5, 2, 0, "0123456789xyz");
    scr->write_at(5, 3, 0, "below the window");
    scr->write_at(5, -1, 0, "above the window");
    scr->write_at(9, 0, 0, "undefined window");
    EXPECT_EQ(rows(scr->cells(), 0, 4),
              (Rows{"", "               HELLO", "          DEF", "          0123456789", ""}));
    EXPECT_EQ(scr->cells().at(1, 15).attr, 0x1F);
    EXPECT_EQ(scr->cells().at(1, 14).attr, 0x07);  // untouched cell
    // The headless screen shows the same cells.
    EXPECT_EQ(rows(backend->shown(), 0, 4), rows(scr->cells(), 0, 4));
}

TEST_F(ScreenFixture, FramedWindowDrawsFrameAndWritesInside) {
    ASSERT_TRUE(scr->define_window(6, 2, 3, 5, 12, 0x30, kFrameSingle));
    ASSERT_TRUE(scr->define_window(7, 2, 20, 4, 27, 0x3F, kFrameDouble));
    scr->clear_window(6);
    scr->clear_window(7);
    scr->write_at(6, 0, 0, "Inside it all");  // 8 columns inside the frame
    scr->write_at(6, 1, 2, "ok");
    scr->write_at(7, 0, 0, "Btn");
    scr->write_at(0, 5, 5, "More");  // window 0: absolute, into the frame
    EXPECT_EQ(rows(scr->cells(), 2, 5), (Rows{"   ┌────────┐       ╔══════╗", "   │Inside i│       ║Btn   ║",
                                              "   │  ok    │       ╚══════╝", "   └─More───┘"}));
    EXPECT_EQ(scr->cells().at(2, 3).attr, 0x30);
    EXPECT_EQ(scr->cells().at(3, 21).attr, 0x3F);
}

TEST_F(ScreenFixture, DefineWindowRefusesBadDefinitions) {
    struct Bad {
        int unit, top, left, bottom, right, frame;
    };
    const std::vector<Bad> bad = {
        {0, 0, 0, 24, 79, 0}, {256, 0, 0, 1, 1, 0}, {-1, 0, 0, 1, 1, 0}, {1, 3, 0, 2, 79, 0}, {1, 0, 5, 0, 4, 0},
        {1, 0, 0, 25, 79, 0}, {1, 0, 0, 24, 80, 0}, {1, -1, 0, 2, 2, 0}, {1, 0, 0, 2, 2, 4},
    };
    for (const Bad& b : bad) {
        EXPECT_FALSE(scr->define_window(b.unit, b.top, b.left, b.bottom, b.right, 7, b.frame))
            << b.unit << " " << b.top << " " << b.left << " " << b.bottom << " " << b.right;
    }
    EXPECT_FALSE(scr->window(1).has_value());
    ASSERT_TRUE(scr->define_window(108, 0, 0, 0, 40, 0x0C));
    const WindowDef d = *scr->window(108);
    EXPECT_EQ(d.top, 0);
    EXPECT_EQ(d.right, 40);
    EXPECT_EQ(d.attr, 0x0C);
    scr->set_window_attr(108, 0x8C);
    EXPECT_EQ(scr->window(108)->attr, 0x8C);
    EXPECT_EQ(scr->window(0)->bottom, 24);
}

TEST_F(ScreenFixture, ConsoleWriteHandlesCrLfTabWrapAndScroll) {
    ASSERT_TRUE(scr->define_window(3, 10, 0, 12, 9, 0x1F));  // 3 rows x 10
    scr->clear_window(3);
    scr->write_console(3, "ab\tc\r\nxy\rZ");
    EXPECT_EQ(rows(scr->cells(), 10, 12), (Rows{"ab      c", "Zy", ""}));
    EXPECT_EQ(*scr->window_cursor(3), (std::array<int, 2>{1, 1}));
    EXPECT_EQ(scr->cursor_row(), 11);
    EXPECT_EQ(scr->cursor_col(), 1);
    // A full row followed by CR LF leaves no empty row; longer text wraps.
    scr->write_console(3, "\r\n0123456789\r\nABCDEFGHIJKL");
    EXPECT_EQ(rows(scr->cells(), 9, 13), (Rows{"", "0123456789", "ABCDEFGHIJ", "KL", ""}));
    // Tab past the last stop goes on at the next row.
    scr->write_console(3, "\t\tQ");
    EXPECT_EQ(rows(scr->cells(), 10, 12), (Rows{"ABCDEFGHIJ", "KL", "Q"}));
    EXPECT_EQ(scr->cells().at(12, 5).attr, 0x1F);  // scrolled-in row in colour
}

TEST_F(ScreenFixture, WholeScreenConsoleWritesAtTheCursor) {
    scr->set_cursor(5, 10);
    scr->write_console(0, "ab");
    ASSERT_TRUE(scr->define_window(3, 20, 0, 20, 79, 0x1F));
    scr->write_console(3, "xyz");  // moves the cursor to row 20, column 3
    scr->write_console(0, "c");
    scr->set_window_attr(0, 0x4F);
    scr->write_console(0, std::string(76, '-') + "\r\nd");  // fills the row, no blank row
    EXPECT_EQ(rows(scr->cells(), 5, 5), Rows{"          ab"});
    EXPECT_EQ(rows(scr->cells(), 20, 21), (Rows{"xyzc" + std::string(76, '-'), "d"}));
    EXPECT_EQ(scr->cells().at(20, 79).attr, 0x4F);
    EXPECT_EQ(*scr->window_cursor(0), (std::array<int, 2>{21, 1}));
}

TEST_F(ScreenFixture, ScrollRegionUpAndDown) {
    for (int r = 0; r < 5; ++r) scr->write_at(0, r, 0, std::string(6, static_cast<char>('a' + r)));
    scr->scroll(1, 2, 3, 3, 1, 0x70);
    EXPECT_EQ(rows(scr->cells(), 0, 4), (Rows{"aaaaaa", "bbccbb", "ccddcc", "dd  dd", "eeeeee"}));
    EXPECT_EQ(scr->cells().at(3, 2).attr, 0x70);
    scr->scroll(0, 0, 4, 1, -2, 0x07);
    EXPECT_EQ(rows(scr->cells(), 0, 4), (Rows{"  aaaa", "  ccbb", "aaddcc", "bb  dd", "cceeee"}));
    scr->scroll(0, 0, 1, 79, 9, 0x07);  // more lines than rows: cleared
    EXPECT_EQ(rows(scr->cells(), 0, 2), (Rows{"", "", "aaddcc"}));
    scr->scroll(-5, -5, 100, 100, 1, 0x07);  // edges cut to the screen
    EXPECT_EQ(rows(scr->cells(), 0, 1), (Rows{"", "aaddcc"}));
}

TEST_F(ScreenFixture, ReadRowReturnsCellsCutAtTheEdge) {
    scr->define_window(1, 4, 0, 4, 79, 0x1E);
    scr->write_at(1, 0, 76, "WXYZ");
    std::array<Cell, 10> out{};
    EXPECT_EQ(scr->read_row(4, 76, out), 4);
    EXPECT_EQ(out[0], (Cell{'W', 0x1E}));
    EXPECT_EQ(out[3], (Cell{'Z', 0x1E}));
    EXPECT_EQ(scr->read_row(25, 0, out), 0);
    EXPECT_EQ(scr->read_row(4, -1, out), 0);
}

TEST_F(ScreenFixture, SaveAndRestoreTheExactImage) {
    for (int r = 0; r < kRows; ++r) {
        scr->define_window(1, r, 0, r, 79, static_cast<std::uint8_t>(r * 10));
        scr->write_at(1, 0, 0, std::string(80, static_cast<char>('A' + r)));
    }
    scr->set_cursor(12, 34);
    ScreenImage img{};
    scr->save(img);
    // Layout: char then attribute per cell in row order, cursor row, column.
    EXPECT_EQ(img[0], 'A');
    EXPECT_EQ(img[1], 0);
    EXPECT_EQ(img[2 * (3 * 80 + 7)], 'D');
    EXPECT_EQ(img[2 * (3 * 80 + 7) + 1], 30);
    EXPECT_EQ(img[3998], 'Y');
    EXPECT_EQ(img[3999], 240);
    EXPECT_EQ(img[4000], 12);
    EXPECT_EQ(img[4001], 34);
    // Change everything, then restore: cells and cursor are back, byte for byte.
    scr->scroll(0, 0, 24, 79, 25, 0x07);
    scr->set_cursor(0, 0);
    scr->restore(img);
    ScreenImage again{};
    scr->save(again);
    EXPECT_EQ(again, img);
    EXPECT_EQ(scr->cursor_row(), 12);
    EXPECT_EQ(rows(backend->shown(), 0, 0), Rows{std::string(80, 'A')});
    EXPECT_EQ(backend->shown().cursor_col(), 34);
    // A damaged image cannot put the cursor off the screen.
    img[4000] = 200;
    img[4001] = 255;
    scr->restore(img);
    EXPECT_EQ(scr->cursor_row(), 24);
    EXPECT_EQ(scr->cursor_col(), 79);
}

TEST_F(ScreenFixture, DrawOffScreenThenShow) {
    scr->write_at(0, 0, 0, "program output");
    ScreenImage img{};
    scr->save(img);
    scr->draw_into(img);
    ASSERT_TRUE(scr->define_window(102, 1, 2, 3, 11, 0x30, kFrameSingle));
    scr->clear_window(102);
    scr->write_at(102, 0, 0, "Menu");
    scr->set_window_cursor(102, 0, 1);
    // Nothing reached the screen or the back end yet.
    EXPECT_EQ(rows(scr->cells(), 0, 3), (Rows{"program output", "", "", ""}));
    EXPECT_EQ(rows(backend->shown(), 0, 3), (Rows{"program output", "", "", ""}));
    EXPECT_EQ(scr->cells().cursor_row(), 0);
    std::array<Cell, 4> back{};
    scr->read_row(2, 3, back);  // read-back sees the target
    EXPECT_EQ(back[0].ch, 'M');
    EXPECT_EQ(img[4000], 2);  // the image's cursor moved
    EXPECT_EQ(img[4001], 4);
    scr->draw_on_screen();
    scr->restore(img);  // shown in one step
    const Rows shown = {"program output", "  ┌────────┐", "  │Menu    │", "  └────────┘"};
    EXPECT_EQ(rows(backend->shown(), 0, 3), shown);
    EXPECT_EQ(rows(img, 0, 3), shown);
    EXPECT_EQ(backend->shown().cursor_row(), 2);
    EXPECT_EQ(backend->shown().cursor_col(), 4);
}

TEST_F(ScreenFixture, ExtremeArgumentsAreHarmless) {
    constexpr int kBig = std::numeric_limits<int>::max();
    constexpr int kSmall = std::numeric_limits<int>::min();
    ASSERT_TRUE(scr->define_window(4, 5, 5, 6, 6, 0x07, kFrameSingle));  // no inside
    scr->clear_window(4);
    scr->write_console(4, "text\r\n\t");
    scr->write_at(4, 0, 0, "x");
    scr->define_window(1, 0, 0, 2, 9, 0x07);
    scr->write_at(1, kBig, 0, "x");
    scr->write_at(1, 0, kBig, "x");
    scr->write_at(1, 0, kSmall, "x");
    scr->set_window_cursor(1, kBig, kSmall);
    EXPECT_EQ(*scr->window_cursor(1), (std::array<int, 2>{2, 0}));
    scr->scroll(kSmall, kSmall, kBig, kBig, kSmall, 0x07);
    scr->scroll(0, 0, 24, 79, kBig, 0x07);
    EXPECT_EQ(rows(scr->cells(), 0, 24), Rows(25, ""));
    for (int unit : {kSmall, -1, 256, kBig}) {
        scr->clear_window(unit);
        scr->write_console(unit, "x");
        scr->set_window_attr(unit, 1);
        EXPECT_FALSE(scr->window_cursor(unit).has_value());
    }
}

TEST_F(ScreenFixture, CursorVisibility) {
    EXPECT_TRUE(scr->cursor_visible());
    scr->show_cursor(false);
    EXPECT_FALSE(backend->shown().cursor_visible());
    scr->set_cursor(30, -2);  // clamped to the screen
    EXPECT_EQ(scr->cursor_row(), 24);
    EXPECT_EQ(scr->cursor_col(), 0);
}

TEST(ScreenKeys, InsKeyTogglesInsertStateAndKeysWait) {
    auto keys = parse_key_script("a<Ins>b<Ins>").keys;
    Screen scr(std::make_unique<HeadlessBackend>(keys, ""));
    EXPECT_FALSE(scr.insert_state());
    EXPECT_TRUE(scr.key_waiting());
    EXPECT_TRUE(scr.key_waiting());  // testing does not take the key
    EXPECT_EQ(key_code(scr.wait_key()), 'a');
    const Key ins = scr.wait_key();
    EXPECT_EQ(key_code(ins), 482);
    EXPECT_TRUE(scr.insert_state());
    EXPECT_EQ(ins.shift & kShiftInsert, kShiftInsert);
    EXPECT_EQ(key_code(scr.wait_key()), 'b');
    scr.set_insert_state(false);
    scr.wait_key();
    EXPECT_TRUE(scr.insert_state());
    EXPECT_FALSE(scr.key_waiting());
}

TEST(ScreenKeys, DiscardingKeepsTheScriptEvenAKeyTestedFor) {
    Screen scr(std::make_unique<HeadlessBackend>(parse_key_script("ab").keys, ""));
    EXPECT_TRUE(scr.key_waiting());
    scr.discard_keys();
    EXPECT_EQ(key_code(scr.wait_key()), 'a');
    scr.discard_keys();
    EXPECT_EQ(key_code(scr.wait_key()), 'b');
}

// With <Wait>, keys are typed ahead only up to the next <Wait>: the rest
// come when the program waits for a key, and discarding drops the keys
// typed and not yet read, the one tested for included.
TEST(ScreenKeys, WaitMarkersTypeKeysWhenTheProgramWaits) {
    Screen scr(std::make_unique<HeadlessBackend>(parse_key_script("ab<Wait>cd<Wait>e"), ""));
    EXPECT_TRUE(scr.key_waiting());  // typed ahead at the start
    scr.discard_keys();              // a page break drops "a" and "b"
    EXPECT_FALSE(scr.key_waiting());
    EXPECT_EQ(key_code(scr.wait_key()), 'c');  // typed at the wait, with "d"
    EXPECT_TRUE(scr.key_waiting());
    EXPECT_EQ(key_code(scr.wait_key()), 'd');
    EXPECT_FALSE(scr.key_waiting());  // "e" is not typed until a wait
    EXPECT_FALSE(scr.key_waiting());
    EXPECT_EQ(key_code(scr.wait_key()), 'e');
    EXPECT_FALSE(scr.key_waiting());
}

// An answer (to a message's "press any key") is a key typed after the
// question is shown: the keys typed ahead of it, the one tested for
// included, are set aside and come after it in their order; discarding
// drops them with the rest. A script without <Wait> is typed ahead whole
// for the prompts to come: its next key answers.
TEST(ScreenKeys, AnAnswerIsAKeyTypedAfterTheQuestionShows) {
    Screen scr(std::make_unique<HeadlessBackend>(parse_key_script("abc<Wait>d<Wait>ef<Wait>g"), ""));
    EXPECT_EQ(key_code(scr.wait_key()), 'a');
    EXPECT_TRUE(scr.key_waiting());  // "b", and "c" behind it
    EXPECT_EQ(key_code(scr.wait_answer_key()), 'd');
    EXPECT_EQ(key_code(scr.wait_key()), 'b');
    EXPECT_TRUE(scr.key_waiting());
    EXPECT_EQ(key_code(scr.wait_key()), 'c');
    EXPECT_EQ(key_code(scr.wait_key()), 'e');  // "f" typed with it
    EXPECT_EQ(key_code(scr.wait_answer_key()), 'g');
    scr.discard_keys();
    EXPECT_FALSE(scr.key_waiting());

    Screen all(std::make_unique<HeadlessBackend>(parse_key_script("xy").keys, ""));
    EXPECT_TRUE(all.key_waiting());
    EXPECT_EQ(key_code(all.wait_answer_key()), 'x');
    EXPECT_EQ(key_code(all.wait_key()), 'y');
}

// A box that reads several keys (a message that scrolls) reads only keys
// typed after it shows, for as long as it shows; the keys typed before,
// the one tested for included, come after it in their order, ahead of the
// keys typed while it showed and not read.
TEST(ScreenKeys, ABoxReadsOnlyKeysTypedWhileItShows) {
    Screen scr(std::make_unique<HeadlessBackend>(parse_key_script("abc<Wait>de<Wait>f<Wait>g"), ""));
    EXPECT_EQ(key_code(scr.wait_key()), 'a');
    EXPECT_TRUE(scr.key_waiting());  // "b"
    {
        AnswerKeys box(scr);
        EXPECT_EQ(key_code(scr.wait_key()), 'd');
        EXPECT_EQ(key_code(scr.wait_key()), 'e');
        EXPECT_EQ(key_code(scr.wait_key()), 'f');
    }
    EXPECT_EQ(key_code(scr.wait_key()), 'b');
    EXPECT_EQ(key_code(scr.wait_key()), 'c');
    EXPECT_EQ(key_code(scr.wait_key()), 'g');

    Screen all(std::make_unique<HeadlessBackend>(parse_key_script("xy").keys, ""));
    {
        AnswerKeys box(all);
        EXPECT_EQ(key_code(all.wait_key()), 'x');
    }
    EXPECT_EQ(key_code(all.wait_key()), 'y');
}

// A program that reads no key before its box (the launcher's question)
// counts a script without <Wait> as typed ahead of the box: none of its
// keys is read while the box shows, and they all come after it in their
// order. Once it is off again, such a script answers as before.
TEST(ScreenKeys, ScriptKeysSetAsideForAProgramThatReadsNoKeyBefore) {
    Screen scr(std::make_unique<HeadlessBackend>(parse_key_script("oa").keys, ""));
    scr.set_aside_script_keys(true);
    {
        AnswerKeys box(scr);
        EXPECT_FALSE(scr.key_waiting());
    }
    scr.set_aside_script_keys(false);
    EXPECT_EQ(key_code(scr.wait_key()), 'o');
    {
        AnswerKeys box(scr);
        EXPECT_EQ(key_code(scr.wait_key()), 'a');
    }
}

}  // namespace
}  // namespace zolm::kit
