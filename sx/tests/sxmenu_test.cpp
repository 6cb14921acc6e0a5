/*
 * Exercises the menu-side widgets: table and letter lookups, item lists with one or several
 * choices, a yes/no box and a button row, a one-line input field with its prompt box, and helpers
 * for window positions and typed-ahead keys. Each screen test scripts its keys with start() and
 * usually calls sx_define_windows() before the widget. It then checks the returned values and the
 * screen, either as it stands at the end or as recorded at each key wait in backend->waits.
 */
#include "sx/widgets/sxmenu.h"

#include "sx/core/sxkeys.h"
#include "sx/core/sxtext.h"
#include "sx/tests/sx_test_util.h"

namespace sx_test {
namespace {

// WXLOOKUP searches only the first n entries and returns the 1-based position of the last match,
// or 0. With n = 2 only {5, 7} are seen, so the 5 is found at 1.
TEST(SxLookup, LaterDuplicateWins) {
    const std::vector<int> t = {5, 7, 5, 9};
    EXPECT_EQ(WXLOOKUP(5, t, 4), 3);
    EXPECT_EQ(WXLOOKUP(5, t, 2), 1);
    EXPECT_EQ(WXLOOKUP(8, t, 4), 0);
    EXPECT_EQ(WXLOOKUP(9, t, 99), 4);  // n past the table is cut
}

// WXTEXPOS moves pos to the next item after the current one whose letter matches, comparing
// letters in either case. It wraps round and sets 0 when nothing matches. With byletter set it
// compares the letter at the item's hot position rather than its first character.
TEST(SxLookup, TextPositionCycles) {
    const std::vector<std::string> items = {"Open", "_____", "[Save]", " Head", "other", "Quit"};
    const std::vector<int> hot = {1, 0, 2, 2, 2, 2};
    struct Case {
        char ch;
        int from;
        bool byletter;
        int want;
    } cases[] = {
        {'o', 1, false, 5},  // either case, forward from the current item
        {'o', 5, false, 1},  // wraps
        {'q', 6, false, 6},  // only match is the current one: found after a cycle
        {'s', 1, false, 0},  // "[" items are skipped
        {'h', 1, false, 0},  // headings are skipped
        {'t', 1, true, 5},   // hot letter at position 2 of "other"
        {'u', 1, true, 6},  {'z', 3, false, 0}, {'/', 1, false, 0},  // 32 below "O": no letter, no match
        {'1', 1, false, 0},                                          // 32 below "Q"
    };
    for (const auto& c : cases) {
        int pos = c.from;
        WXTEXPOS(static_cast<std::uint8_t>(c.ch), items, 6, hot, c.byletter, pos);
        EXPECT_EQ(pos, c.want) << c.ch << " from " << c.from;
    }
}

class SxMenu : public SxScreenTest {
protected:
    // The item current when the menu ends, the function it ends with, and the key code it reports.
    struct Result {
        int current, function, key;
    };
    Result run(const std::string& keys, const std::vector<std::string>& items, int current, int nrows = 5, int row = 20,
               int col = 10, bool hotkeys = false, bool showkeys = false, std::vector<int> bar = {}, int nkeys = 0,
               std::vector<int> hot = {}, std::vector<int> ikeys = {}) {
        start(keys);
        sx_define_windows();
        // By default every hot letter is at position 1 and no item has a key of its own (-1), so
        // plain runs choose by first letter only.
        if (hot.empty()) hot.assign(items.size(), 1);
        if (ikeys.empty()) ikeys.assign(items.size(), -1);
        Result r{current, 0, 0};
        // 48 is the colour the unhighlighted items are drawn in, as attr(19, 11) below shows.
        WXTMENU(items, static_cast<int>(items.size()), hot, ikeys, hotkeys, showkeys, row, col, nrows, 1, 48, bar,
                nkeys, r.current, r.function, r.key);
        return r;
    }
    // Each text is 15 characters long, so the box's inner width is 17: the text with a blank on
    // either side.
    std::vector<std::string> five = {"Alpha          ", "Beta           ", "Gamma          ", "Delta          ",
                                     "Epsilon        "};
};

TEST_F(SxMenu, GeometryOfAFiveItemBox) {
    // Asked for row 20, the box does not start its frame at row 19. It spans rows 18 to 24, with
    // the items on rows 19 to 23, and columns 9 to 27.
    const auto r = run("<Esc>", five, 2);
    EXPECT_EQ(r.function, fn::kEscape);
    EXPECT_EQ(r.key, 427);
    const auto& c = scr->cells();
    EXPECT_EQ(c.at(18, 9).ch, 218);   // top-left corner
    EXPECT_EQ(c.at(24, 27).ch, 217);  // bottom-right corner
    EXPECT_EQ(c.at(18, 28).ch, ' ');
    EXPECT_EQ(row(19, 10, 26), " Alpha           ");
    EXPECT_EQ(attr(19, 11), 48);
    EXPECT_EQ(attr(20, 11), 12);  // the highlighted item in the flipped colour
    EXPECT_FALSE(scr->cursor_visible());
}

TEST_F(SxMenu, SpaceMarksItemsInTheCallersTexts) {
    std::vector<std::string> items = five;
    items[2] = "Gamma";  // shorter than the mark's place
    // Space marks item 1. Two spaces on item 2 mark it and then unmark it. One space marks item 3,
    // and Enter ends the menu with item 3 current.
    start(" <Down>  <Down> <Enter>");
    sx_define_windows();
    std::vector<int> hot(5, 1), ikeys(5, -1);
    int current = 1, function = 0, key = 0;
    WXMMENU(items, 5, hot, ikeys, false, false, 20, 10, 5, 1, 48, {}, 0, current, function, key);
    EXPECT_EQ(function, fn::kEnter);
    EXPECT_EQ(current, 3);
    // The mark "@" is written into the caller's string at index 11. A string too short for that
    // place, such as "Gamma", is lengthened to reach it.
    EXPECT_EQ(items[0], "Alpha      @   ");
    EXPECT_EQ(items[1], "Beta           ");  // marked twice: as it was
    EXPECT_EQ(items[2], "Gamma      @");
    EXPECT_EQ(items[3], five[3]);
    // The list shows the mark while it stays open.
    EXPECT_EQ(row_text(backend->waits.at(1), 19, 11, 26), "Alpha      @    ");
}

TEST_F(SxMenu, MovesWrapAndSkipSeparators) {
    // Moves wrap at both ends. PgDn from item 2 lands on item 5, since all five fit the 5 rows,
    // and Ctrl-Enter ends the menu with kSelect rather than kEnter.
    EXPECT_EQ(run("<Down><Enter>", five, 5).current, 1);
    EXPECT_EQ(run("<Up><Enter>", five, 1).current, 5);
    EXPECT_EQ(run("<PgDn><Ctrl-Enter>", five, 2).current, 5);
    EXPECT_EQ(run("<PgDn><Ctrl-Enter>", five, 2).function, fn::kSelect);
    // Item 2 (a rule of underscores), item 3 (a leading blank) and item 5 (starting "[") never
    // become current, so moves pass over them.
    const std::vector<std::string> items = {"Open", "____", " Heading", "Close", "[Gone]"};
    EXPECT_EQ(run("<Down><Enter>", items, 1).current, 4);
    EXPECT_EQ(run("<Up><Enter>", items, 4).current, 1);        // backward past both
    EXPECT_EQ(run("<Ctrl-End><Enter>", items, 1).current, 4);  // n is "[", back to 4
    EXPECT_EQ(run("<Down><Enter>", items, 4).current, 1);      // wraps past "[Gone]"
}

TEST_F(SxMenu, HotLettersChooseOrOnlyMove) {
    // With hotkeys on, a first letter chooses its item at once: the menu ends as if Enter had been
    // pressed and reports key 413.
    auto r = run("g", five, 1, 5, 20, 10, true);
    EXPECT_EQ(r.current, 3);
    EXPECT_EQ(r.function, fn::kEnter);
    EXPECT_EQ(r.key, 413);
    r = run("e<Enter>", five, 1, 5, 20, 10, false);  // without hotkeys: moves only
    EXPECT_EQ(r.current, 5);
    // A letter that starts no item is refused with a message, and the current item stays.
    r = run("z<Esc>", five, 1);
    EXPECT_EQ(sxscrc().text, "\"z\" invalid in this context");
    EXPECT_EQ(r.current, 1);
}

TEST_F(SxMenu, ScrollingShowsMoreMarks) {
    std::vector<std::string> items;
    for (int i = 1; i <= 10; ++i) items.push_back("Item " + std::to_string(i) + (i < 10 ? "  " : " "));
    // Ten items in three visible rows at row 10, column 20; Ctrl-PgDn jumps to the last item.
    const auto r = run("<Ctrl-PgDn><Esc>", items, 1, 3, 10, 20);
    EXPECT_EQ(r.current, 10);
    // Box: W = max(8 + 2, 9) = 10, rows 9..13, columns 19..30.
    ASSERT_GE(backend->waits.size(), 2u);
    const auto& first = backend->waits[0];
    // Before any move, the bottom frame says more items lie below and the top frame is plain line.
    EXPECT_EQ(row_text(first, 13, 21, 29), "More PgDn");
    EXPECT_EQ(row_text(first, 9, 20, 29), std::string(10, '\xC4'));
    // After scrolling to the end the marks swap: "More PgUp" is on the top frame, plain line on
    // the bottom, and item 10 on the last visible row.
    EXPECT_EQ(row(9, 21, 29), "More PgUp");
    EXPECT_EQ(row(13, 21, 29), std::string(9, '\xC4'));
    EXPECT_EQ(row(12, 20, 29), " Item 10  ");
}

TEST_F(SxMenu, BarKeysPassThroughAndItemKeys) {
    // F3 is key 261, the second bar entry, so the menu ends with function 2 (its position in the
    // bar) and key 0.
    auto r = run("<F3>", five, 1, 5, 20, 10, false, false, {260, 261, 262}, 3);
    EXPECT_EQ(r.function, 2);
    EXPECT_EQ(r.key, 0);
    // With a single bar entry of -1, Left and Ctrl-Home end the menu with their own function codes
    // and leave the current item as it was.
    r = run("<Left>", five, 2, 5, 20, 10, false, false, {-1}, 1);
    EXPECT_EQ(r.function, fn::kLeft);
    r = run("<Ctrl-Home>", five, 2, 5, 20, 10, false, false, {-1}, 1);
    EXPECT_EQ(r.function, fn::kCtrlHome);
    EXPECT_EQ(r.current, 2);
    // Key display on: the key names stand in the box, an item key chooses.
    r = run("<Alt-R>", five, 1, 5, 20, 10, false, true, {}, 0, {}, {833, 819, -1, -1, -1});
    EXPECT_EQ(r.current, 2);
    EXPECT_EQ(r.function, fn::kEnter);
    // Item 1's key name starts at column 29: column 10 plus the 15-character item width plus 4.
    EXPECT_EQ(row(19, 10 + 15 + 4, 10 + 15 + 8), "Alt-F");
    // Del has no use in the list and no bar entry, so it is refused with a message before Escape
    // ends the menu.
    r = run("<Del><Esc>", five, 1);
    EXPECT_EQ(sxscrc().text, "\"Del\" invalid in this context");
}

TEST_F(SxMenu, BoxAskedOffTheScreenStaysOnIt) {
    // A negative row and column move the box to the screen's corner: its frame starts at (0, 0),
    // and item 2 sits on row 2 from column 1.
    const auto r = run("<Down><Enter>", five, 1, 5, -3, -20);
    EXPECT_EQ(r.current, 2);
    EXPECT_EQ(scr->cells().at(0, 0).ch, 218);
    EXPECT_EQ(row(2, 1, 6), " Beta ");
}

TEST_F(SxMenu, DrawOnlyWhenNkeysNegative) {
    // A negative nkeys draws the list and returns without reading a key. The script is empty,
    // current stays 3, and no item takes the highlight colour.
    const auto r = run("", five, 3, 5, 20, 10, false, false, {}, -1);
    EXPECT_EQ(r.current, 3);
    EXPECT_EQ(attr(21, 11), 48);  // nothing highlighted
    EXPECT_EQ(row(21, 11, 15), "Gamma");
}

class SxButtons : public SxScreenTest {};

TEST_F(SxButtons, YesNoBoxGeometryAndAnswers) {
    start("<Right><Right><Enter>");
    sx_define_windows();
    int answer = 1;
    // Starting from answer 1, two Rights move the highlight to button 3 and Enter returns 3.
    WXYESNO(std::string(70, 'q'), 22, 10, answer);
    EXPECT_EQ(answer, 3);
    // waits[0] is the screen before the first key, when button 1 is still highlighted.
    const auto& w = backend->waits[0];
    EXPECT_EQ(w.at(19, 5).ch, 218);
    EXPECT_EQ(w.at(24, 79).ch, 217);
    EXPECT_EQ(row_text(w, 20, 7, 76), std::string(70, 'q'));
    // The highlighted button in the bright Menu colour, double frame.
    bool bright_yes = false;
    for (int c = 5; c < 79; ++c)
        if (w.at(22, c).ch == 'Y') bright_yes = w.at(22, c).attr == 63 && w.at(21, c).ch == 205;
    EXPECT_TRUE(bright_yes);
    // Restored afterwards.
    EXPECT_EQ(scr->cells().at(19, 5).ch, ' ');

    // A button letter in either case answers at once, and Escape answers 3. Left from 1 wraps to
    // 3, while Up and an unmatched letter change nothing.
    struct Case {
        std::string keys;
        int start, want;
    } cases[] = {{"n", 1, 2},
                 {"Y", 3, 1},
                 {"<Esc>", 1, 3},
                 {"<Enter>", 2, 2},
                 {"<Left><Enter>", 1, 3},
                 {"<End><Home><Enter>", 2, 1},
                 {"<Up>x<Enter>", 1, 1},
                 // Keys 32 from a button's letter ("." from N, "9" from Y)
                 // are refused, and the answer waits for Escape.
                 {".9<Esc>", 1, 3}};
    for (const auto& c : cases) {
        start(c.keys);
        answer = c.start;
        WXYESNO("Save changes?", 10, 20, answer);
        EXPECT_EQ(answer, c.want) << c.keys;
    }
}

TEST_F(SxButtons, ButtonRowPlacement) {
    scr->define_window(30, 5, 10, 12, 69, 0x1E, kit::kFrameSingle);
    kit::ScreenImage img{};
    scr->save(img);
    scr->draw_into(img);
    const std::vector<std::string> b = {"OK  ", "Help"};
    int cur = 2, f = 0, k = 0;
    // Draws the two buttons into the saved image of window 30 at its row 3, with button 2 current.
    // draw_on_screen then shows the image: the top frames are on row 8 (5 + 3) and the labels on
    // row 9.
    WXBUTTON(30, img, 3, 0, b, -2, 4, cur, f, k);
    scr->draw_on_screen();
    // f = (69 - 10 - 1) - 2 * 6 = 46; g = 23; o = (47 - 23) / 2 = 12.
    EXPECT_EQ(scr->cells().at(8, 22).ch, 218);
    EXPECT_EQ(scr->cells().at(8, 51).ch, 201);  // the current one: double frame
    EXPECT_EQ(row(9, 23, 26), " OK ");
    EXPECT_EQ(row(9, 52, 55), "Help");
    EXPECT_EQ(attr(9, 53), 0x16);  // the bright form
    EXPECT_EQ(attr(9, 24), 0x1E);
}

class SxInput : public SxScreenTest {
protected:
    // Runs WXINPUT in the one-row window 40 on screen row 5, with the field at column 2 and size
    // characters wide. len starts at the trimmed length of text, and the result is text cut to the
    // final len.
    std::string edit(const std::string& keys, std::string text, int mode, int size = 10, int* function = nullptr) {
        start(keys);
        scr->define_window(40, 5, 0, 5, 79, 0x1F);
        int len = static_cast<int>(sx_trim(text).size()), f = 0, k = 0;
        WXINPUT(40, 0, 2, size, 0, text, len, mode, f, k);
        if (function != nullptr) *function = f;
        return text.substr(0, static_cast<std::size_t>(len));
    }
};

TEST_F(SxInput, Cases) {
    struct Case {
        std::string keys, old;
        int mode;
        std::string want;
    } cases[] = {
        {"x<Enter>", "old", 1, "x"},  // first letter replaces the old value
        {"<End>x<Enter>", "old", 1, "oldx"},
        {"<Home><Ins>x<Enter>", "old", 1, "xold"},  // insert state from the keyboard
        {"<Home><Right>x<Enter>", "old", 1, "oxd"},
        {"-12<Enter>", "5", 3, "-12"},
        {"1-2<Enter>", "", 3, "12"},  // a sign after a digit is refused
        {"+a7<Enter>", "", 3, "+7"},
        {"abc{<Enter>", "", 2, "ABC{"},
        {"abcdefghijklm<Enter>", "", 1, "abcdefghij"},  // a full field refuses more
        {"one two<Ctrl-Left><Bksp><Enter>", "", 1, "onetwo"},
        {"a=b<Ctrl-Left><Bksp><Enter>", "", 1, "ab"},  // the editor's word delimiters
        {"one two<Bksp><Bksp><Del><Home><Del><Enter>", "", 1, "ne t"},
        {"<End><F9><Enter>", "gone", 1, ""},
        {"<End><F9><F10><Enter>", "back", 1, "back"},
        {"<Tab>", "kept", 4, "kept"},
    };
    // Ctrl-Left moves to a word's start, so the following Bksp removes the delimiter before it:
    // the blank in "one two", the "=" in "a=b". F9 empties the field, and F10 after it brings the
    // old text back.
    for (const auto& c : cases) EXPECT_EQ(edit(c.keys, c.old, c.mode), c.want) << c.keys;
}

TEST_F(SxInput, ReturnsAndRefusals) {
    int f = 0;
    // Up is not an editing key, so it ends the edit with kUp; F1 ends it with function 28.
    edit("<Up>", "a", 1, 10, &f);
    EXPECT_EQ(f, fn::kUp);
    edit("<F1>", "a", 1, 10, &f);
    EXPECT_EQ(f, 28);
    edit("<Alt-F>", "a", -1, 10, &f);  // negative mode: unhandled functions return
    EXPECT_EQ(f, 40);
    sx_define_windows();
    // With mode 1 the unhandled Alt-F is refused rather than returned, and the edit goes on to the
    // Escape.
    edit("<Alt-F><Esc>", "a", 1, 10, &f);
    EXPECT_EQ(f, fn::kEscape);
}

TEST_F(SxInput, KeepsMacroFlagsAndShowsTheField) {
    // Both flags set on entry must come back unchanged, and the keys typed in the field must not
    // enter the recording.
    sxscreen().Qrecord = true;
    sxscreen().Qinsert = true;
    EXPECT_EQ(edit("ab<Enter>", "", 1), "ab");
    EXPECT_TRUE(sxscreen().Qrecord);
    EXPECT_TRUE(sxscreen().Qinsert);
    EXPECT_EQ(sxview().Macptr, 0);  // nothing was recorded inside the field
    EXPECT_EQ(row(5, 2, 4), "ab ");
    EXPECT_EQ(attr(5, 2), 0x1F);
}

TEST_F(SxInput, PromptBoxReadsANumber) {
    // "+" alone is not a number. Enter on it shows "Invalid Number" and the box stays open for
    // "42".
    start("+<Enter>42<Enter>");
    sx_define_windows();
    std::string text;
    std::int32_t value = 7;
    int f = 0, k = 0;
    SXINPSTR("GoTo Line:", text, value, 40, 3, f, k);
    EXPECT_EQ(value, 42);
    // There is one wait per key. waits[0] shows the old value 7 in the field, and waits[2], the
    // wait before "4", shows the message.
    ASSERT_EQ(backend->waits.size(), 5u);
    EXPECT_EQ(row_text(backend->waits[0], 12, 20, 22), "7  ");
    EXPECT_EQ(row_text(backend->waits[2], 0, 1, 14), "Invalid Number");
    start("<Enter>");
    SXINPSTR("GoTo Line:", text, value, 40, 3, f, k);  // empty answer keeps it
    EXPECT_EQ(value, 42);
    start("9<Esc>");
    SXINPSTR("GoTo Line:", text, value, 40, 3, f, k);
    EXPECT_EQ(value, 42);
    EXPECT_EQ(f, fn::kEscape);
}

}  // namespace
}  // namespace sx_test

namespace sx_test {
namespace {

using SxPlaces = SxScreenTest;

TEST_F(SxPlaces, WindowPositionsAndWaitingKeys) {
    scr->define_window(50, 4, 10, 8, 40, 0x2A, kit::kFrameSingle);
    scr->define_window(51, 4, 10, 8, 40, 0x3B);
    int r = 0, c = 0;
    std::int32_t a = 0;
    // WXGETRCA turns a window-relative row and column into screen ones and gives the window's
    // colour. For the framed window 50 that is row 4 + 1 + 1 = 6 and column 10 + 2 + 1 = 13; the
    // unframed window 51 gives one less for each.
    WXGETRCA(50, 1, 2, r, c, a);
    EXPECT_EQ(r, 6);
    EXPECT_EQ(c, 13);
    EXPECT_EQ(a, 0x2A);
    WXGETRCA(51, 1, 2, r, c, a);
    EXPECT_EQ(r, 5);
    EXPECT_EQ(c, 12);
    EXPECT_EQ(a, 0x3B);

    start("<F10>");
    std::uint8_t ch = 0;
    int code = 0, f = 0;
    // QKEYHIT reads a key only when one is typed ahead. backend->ahead = 1 makes the scripted F10
    // count as waiting, and it comes back with code 268 and function 49.
    EXPECT_FALSE(QKEYHIT(ch, code, f));  // nothing typed ahead: no wait
    EXPECT_EQ(backend->waits.size(), 0u);
    backend->ahead = 1;
    EXPECT_TRUE(QKEYHIT(ch, code, f));
    EXPECT_EQ(code, 268);
    EXPECT_EQ(f, 49);
}

}  // namespace
}  // namespace sx_test
