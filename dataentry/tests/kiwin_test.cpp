// Windows, line editors, boxes, dialogs and the chooser on the headless
// screen.
#include <gtest/gtest.h>

#include "dataentry/screens/kiportask.h"
#include "dataentry/screens/kitext.h"
#include "dataentry/screens/kiwin.h"
#include "dataentry/tests/kiscreen.h"
#include "platform/kit/files/files.h"
#include "testkit/files.h"

namespace {

using namespace zolm::ki;
namespace curses = zolm::curses;
namespace ck = zolm::curses::key;

using Windows = ki_test::KiScreen;

// Row 3 from column 75 has five columns left, so only ABCDE of the ten letters shows; ab is padded
// with blanks to its width of 5, and column 5, beyond it, keeps the default attribute 0x07.
TEST_F(Windows, PutTextIsCutAtColumn80AndPadded) {
    curses::Window* w = curses::stdscr();
    puttext(w, 3, 75, "ABCDEFGHIJ", 10, 4, settings);
    puttext(w, 4, 0, "ab", 5, 5, settings);
    curses::wrefresh(w);
    EXPECT_EQ(row(3, 70, 79), "     ABCDE");
    EXPECT_EQ(row(4, 0, 6), "ab     ");
    EXPECT_EQ(attr(3, 75), attribute(settings.title_normal));
    EXPECT_EQ(attr(4, 4), attribute(settings.title_select));
    EXPECT_EQ(attr(4, 5), 0x07);
}

TEST_F(Windows, BoxFramesAndPutsBackWhatItCovered) {
    curses::mvwaddstr(curses::stdscr(), 10, 0, "underneath the box");
    curses::refresh();
    // The frame lies one row above row 10 and spans columns 2 to 9, and ab of the text underneath
    // stays visible to its left.
    WinPair p = mkbox(2, 6, 10, 3, 1, settings);
    ASSERT_TRUE(p);
    EXPECT_EQ(row(9, 2, 9), "\xD5\xCD\xCD\xCD\xCD\xCD\xCD\xB8");
    EXPECT_EQ(row(10, 0, 9), "un\xB3      \xB3");
    EXPECT_EQ(attr(10, 5), attribute(settings.menu_normal));
    rmbox(p);
    EXPECT_EQ(row(10, 0, 17), "underneath the box");
    // Cells the box covered that were blank before are blank again.
    EXPECT_EQ(row(9, 2, 9), std::string(8, ' '));
    // A pair whose frame would leave the screen is not made.
    EXPECT_FALSE(mkbox(3, 10, 0, 5, 1, settings));
}

TEST_F(Windows, FieldEditorScrollsSidewaysAndConfirms) {
    keys("0123456789AB<Enter>");
    std::string dest;
    // Twelve characters in a ten-column window scroll it by three, and dest is padded to its
    // length of 20.
    EXPECT_EQ(editfld(curses::stdscr(), 0, 0, dest, 20, 10, 3, settings), kEditConfirmed);
    EXPECT_EQ(dest, "0123456789AB        ");
    EXPECT_EQ(row(0, 0, 11), "3456789AB   ");  // the cursor's column shows
}

TEST_F(Windows, FieldEditorEscAndAltCLeaveTheDestination) {
    keys("xy<Esc><Del>z<Alt-C><Up>");
    std::string dest = "old";
    // Esc drops the typed xy; dest keeps old, padded to the field length of 6.
    EXPECT_EQ(editfld(curses::stdscr(), 0, 0, dest, 6, 6, 3, settings), kEditCancelled);
    EXPECT_EQ(dest, "old   ");
    EXPECT_EQ(row(0, 0, 5), "old   ");
    // Del and z are typed, then Alt-C leaves without storing them and puts Alt-C back for the next
    // getch.
    EXPECT_EQ(editfld(curses::stdscr(), 0, 0, dest, 6, 6, 3, settings), kEditAltC);
    EXPECT_EQ(dest, "old   ");
    EXPECT_EQ(curses::getch(), ck::alt('C'));
    // Up leaves the same way and is pushed back too.
    EXPECT_EQ(editfld(curses::stdscr(), 0, 0, dest, 6, 6, 3, settings), kEditUpDown);
    EXPECT_EQ(curses::getch(), ck::kUp);
}

TEST_F(Windows, FieldEditorModesOfTheCheckPagesAndTheAttributeForm) {
    // edit_modes() is shared state: each part sets it from EditModes{}, and the test resets it at
    // the end so later editors run in the default modes.
    EditModes& m = edit_modes();
    // PgDn mode: PgDn leaves like Alt-S.
    keys("a<PgDn>");
    m = EditModes{};
    m.pgdn = 1;
    std::string dest;
    EXPECT_EQ(editfld(curses::stdscr(), 0, 0, dest, 4, 4, 3, settings), kEditConfirmed);
    EXPECT_EQ(dest, "a   ");
    // The PgDn that ended the edit is pushed back for the caller.
    EXPECT_EQ(curses::getch(), ck::kPgDn);

    // Cross-check mode: Enter stores and stays, Alt-D leaves; edits mark
    // both pages changed.
    keys("b<Enter>c<Alt-D>");
    m = EditModes{};
    m.crosscheck = 1;
    dest.clear();
    // The Enter after b does not return; c is added, and only Alt-D returns, itself pushed back.
    EXPECT_EQ(editfld(curses::stdscr(), 0, 0, dest, 4, 4, 3, settings), kEditConfirmed);
    EXPECT_EQ(dest, "bc  ");
    EXPECT_EQ(curses::getch(), ck::alt('D'));
    EXPECT_EQ(m.page_changed, 1);
    EXPECT_EQ(m.page2_changed, 1);
    m = EditModes{};
}

TEST_F(Windows, NumberEditorRefusesLettersAndBlankEntries) {
    keys("<Enter>-1a2.5<Enter>");
    std::string dest = "keep";
    // Enter with nothing typed returns kEditCancelled and keeps keep; in the next call a is
    // refused with the only bell, and dest gets the number unpadded.
    EXPECT_EQ(editnum(curses::stdscr(), 0, 0, dest, 20, 20, 3, settings), kEditCancelled);
    EXPECT_EQ(dest, "keep");
    EXPECT_EQ(editnum(curses::stdscr(), 0, 0, dest, 20, 20, 3, settings), kEditConfirmed);
    EXPECT_EQ(dest, "-12.5");
    EXPECT_EQ(bells, 1);
}

TEST_F(Windows, NameEditorRefusesOperatorsAndBlanks) {
    keys("my var<Enter><Home><Del><Del><Del><Del><Del><Del>a+b<Enter><Del><Del><Del>AGE2<Enter>");
    std::string name;
    // Home is no key of the editor: it only rings.
    EXPECT_EQ(editname(curses::stdscr(), 0, 0, name, 10, 10, 3, settings), 1);
    EXPECT_EQ(name, "AGE2      ");
    EXPECT_EQ(bells, 3);
}

TEST_F(Windows, PromptBoxGrowsWithItsMessage) {
    keys("abc<Enter>");
    std::string answer;
    const std::string message(60, 'm');
    // The 60-character message needs two rows at 40 columns; 1 means the answer was confirmed.
    EXPECT_EQ(askline(7, 10, 40, message, answer, 24, settings), 1);
    EXPECT_EQ(answer, "abc");
    EXPECT_EQ(row(6, 9, 50), std::string(42, ' '));  // removed again

    // While it stands: 4 rows inside the frame, the message wrapped at 40
    // columns, the answer on the row below it.
    keys("ab");
    // No Enter is typed, so the box still stands when the screen is taken.
    const auto shown = shown_at_end([&] { askline(7, 10, 40, message, answer, 24, settings); });
    ASSERT_EQ(shown.size(), 25u);
    EXPECT_EQ(shown[6].substr(0, 11), "         \xD5\xCD");
    EXPECT_EQ(shown[7].substr(9), "\xB3" + std::string(40, 'm') + "\xB3" + std::string(29, ' '));
    // The last 20 of the 60 letters wrap onto row 8.
    EXPECT_EQ(shown[8].substr(9, 17), "\xB3" + std::string(20, 'm').substr(0, 16));
    // The answer ab sits on row 9, after the side and four blanks.
    EXPECT_EQ(shown[9].substr(9, 10), "\xB3    ab   ");
    EXPECT_EQ(shown[11].substr(9, 1), "\xD4");
}

TEST_F(Windows, NumberBoxReturnsTheWholeNumber) {
    keys("42<Enter><Esc>");
    int confirmed = -1;
    // The return alone cannot tell a typed 0 from Esc; confirmed does.
    EXPECT_EQ(asknum("How many?", confirmed, settings), 42);
    EXPECT_EQ(confirmed, 1);
    EXPECT_EQ(asknum("How many?", confirmed, settings), 0);
    EXPECT_EQ(confirmed, 0);
}

// The box is answered by a key typed, never by a key the program pushed
// for later (the move that started an autosave): that one waits for after
// it.
TEST_F(Windows, MessageBoxWaitsForAKeyAndRings) {
    keys("x");
    // The pushed key 0 must still be waiting after the box closes, while the typed x is used up.
    curses::ungetch(0);
    msgbox("The file already exists.", settings);
    EXPECT_EQ(bells, 1);
    EXPECT_EQ(keys_left(), 0u);
    EXPECT_EQ(curses::pushed_keys(), 1);
    // Row 11 is blank again once the box is gone.
    EXPECT_EQ(row(11, 0, 79), std::string(80, ' '));
}

// A message naming a file of a deep directory: the box grows by the rows
// the name needs, broken after a "/", and the name shows whole.
TEST_F(Windows, MessageBoxShowsALongNameWhole) {
    // Directory parts of 40, 40 and 30 characters make a name far wider than the box.
    const std::string name =
        "/tmp/" + std::string(40, 'a') + "/" + std::string(40, 'b') + "/" + std::string(30, 'c') + "/zolm-prn-x.prn";
    keys("");
    const auto shown = shown_at_end([&] { msgbox("Not printed: output for PRN is in " + name, settings); });
    std::string joined;
    // Rows 11 to 24, columns 16 to 64: each row's text is trimmed and appended.
    for (int r = 11; r < 25; ++r) {
        const std::string t = shown.at(static_cast<std::size_t>(r)).substr(16, 49);
        const auto a = t.find_first_not_of(' '), b = t.find_last_not_of(' ');
        if (a != std::string::npos) joined += t.substr(a, b - a + 1);
    }
    // Removing every blank makes the check blind to where the lines were broken.
    std::erase(joined, ' ');
    EXPECT_NE(joined.find("Notprinted:outputforPRNisin" + name + "Pressanykeytocontinue"), std::string::npos) << joined;
}

TEST_F(Windows, NoticeFeedsBackAltA) {
    keys("<Alt-A>z");
    // Alt-A returns 1 and is pushed back; the z that follows returns 0.
    EXPECT_EQ(numnote(settings), 1);
    EXPECT_EQ(curses::getch(), ck::alt('A'));
    EXPECT_EQ(numnote(settings), 0);
}

// One run of newfile: the keys typed, its result, the name and variable count left in the file,
// and the bells heard.
struct NewFileCase {
    const char* keys;
    int result;
    const char* name;
    std::size_t vars;
    int messages;  // message boxes seen (each rings once)
};

TEST_F(Windows, NewFileDialogChecksNameAndCount) {
    testkit::TempDir dir;
    // old.dch in the working directory makes the name old taken.
    dir.put("old.dch");
    testkit::ScopedCwd cwd(dir.path());
    // In each refused case the message box takes the x, then Esc leaves the dialog with 0, no name
    // and no variables.
    const NewFileCase cases[] = {
        {"survey<Down>250<Alt-S>", 1, "survey", 250, 0},
        {"survey<Down>251<Alt-S>x<Esc>", 0, "", 0, 1},
        {"<Alt-S>x<Esc>", 0, "", 0, 1},
        {"old<Alt-S>x<Esc>", 0, "", 0, 1},
        {"new<Down>0<Alt-S>x<Esc>", 0, "", 0, 1},
        {"abcdefghij<Alt-S>", 1, "abcdefghij", 10, 0},  // a name is never cut
        {"abc<Esc><Esc>", 0, "", 0, 0},                 // Esc in the name field passes on to the count
    };
    for (const auto& c : cases) {
        keys(c.keys);
        DataFile f;
        f.name = "";
        EXPECT_EQ(newfile(curses::stdscr(), f, settings), c.result) << c.keys;
        EXPECT_EQ(f.name, c.name) << c.keys;
        EXPECT_EQ(f.vars.size(), c.vars) << c.keys;
        EXPECT_EQ(bells, c.messages) << c.keys;
        // No key may be left over, so each case ends exactly where its keys do.
        EXPECT_EQ(keys_left(), 0u) << c.keys;
    }
}

TEST_F(Windows, NewFileDialogShowsItsMessage) {
    keys("survey<Down>251<Alt-S>");
    DataFile f;
    const auto shown = shown_at_end([&] { newfile(curses::stdscr(), f, settings); });
    ASSERT_EQ(shown.size(), 25u);
    EXPECT_EQ(shown[5].substr(10, 30), "          New File Information");
    // 251 is refused, with the limit of 250 named in the message.
    EXPECT_EQ(shown[11].substr(14, 41), "\xB3 The maximum number of variables is 250.");
    EXPECT_EQ(shown[13].substr(14, 27), "\xB3 Press any key to continue");
}

// Names FILE1 to FILEn, each padded to 10 characters.
std::vector<std::string> items(int n) {
    std::vector<std::string> v;
    for (int i = 1; i <= n; ++i) v.push_back("FILE" + std::to_string(i) + std::string(i < 10 ? 5 : 4, ' '));
    return v;
}

// Up on the first item rings, two PgDn reach the last of twelve with one bell, and Esc gives no
// choice.
TEST_F(Windows, FileListScrollsAndChooses) {
    const struct {
        const char* keys;
        std::optional<std::string> chosen;
        int bells;
    } cases[] = {
        {"<Enter>", "FILE1     ", 0},
        {"<Up><Down><Down><Enter>", "FILE3     ", 1},
        {"<Down><Down><Down><Down><Down><Down><Down><Down><Down><Enter>", "FILE10    ", 0},
        {"<PgDn><PgDn><Enter>", "FILE12    ", 1},
        {"<PgDn><PgUp><Enter>", "FILE1     ", 1},
        {"<Esc>", std::nullopt, 0},
    };
    for (const auto& c : cases) {
        keys(c.keys);
        // filelist returns the chosen item's text, or nullopt when left without a choice.
        EXPECT_EQ(filelist(items(12), 5, 20, "title", "h1", "h2", "h3", 40, "/data", settings), c.chosen) << c.keys;
        EXPECT_EQ(bells, c.bells) << c.keys;
    }
}

TEST_F(Windows, FileListShowsRuleDirectoryAndCentredItems) {
    keys("<Down>");
    const auto shown =
        shown_at_end([&] { filelist(items(3), 5, 20, "Open a data file", "h1", "h2", "h3", 40, "/data  ", settings); });
    ASSERT_EQ(shown.size(), 25u);
    EXPECT_EQ(shown[5].substr(20, 40), "Open a data file" + std::string(24, ' '));
    // The directory's trailing blanks are dropped and a slash is added; 15 dashes, the 6
    // characters and 19 dashes fill the 40 columns.
    EXPECT_EQ(shown[6].substr(20, 40), std::string(15, '-') + "/data/" + std::string(19, '-'));
    // FILE1, 10 characters long, is centred with 15 blanks on each side.
    EXPECT_EQ(shown[7].substr(20, 40), std::string(15, ' ') + "FILE1     " + std::string(15, ' '));
    EXPECT_EQ(shown[16].substr(20, 2), "h1");
    // Only the current item's own cells are highlighted; the rest of the
    // list area has the title colours.
    EXPECT_EQ(shown_attr(8, 35), attribute(settings.menu_select));
    // After Down, FILE2 is current, and its 10 cells at columns 35 to 44 are the highlighted ones.
    EXPECT_EQ(shown_attr(8, 44), attribute(settings.menu_select));
    EXPECT_EQ(shown_attr(8, 45), attribute(settings.title_normal));
    EXPECT_EQ(shown_attr(7, 35), attribute(settings.menu_normal));
}

TEST_F(Windows, ExpressionBoxEditsOrBlanks) {
    keys("<Right>x<Enter><Alt-C><Esc>");
    std::string text = "AGE > 3     ";
    // Right moves past A, x is inserted, and the text keeps its length of 12 by losing a trailing
    // blank.
    EXPECT_EQ(askexpr(text, 12, "Selection", "Alt-C clears", settings), 1);
    EXPECT_EQ(text, "AxGE > 3    ");
    // Alt-C blanks the text and still confirms.
    EXPECT_EQ(askexpr(text, 12, "Selection", "Alt-C clears", settings), 1);
    EXPECT_EQ(text, std::string(12, ' '));
    // Esc returns 0.
    EXPECT_EQ(askexpr(text, 12, "Selection", "Alt-C clears", settings), 0);
}

// The separator item has key 0; left and right are the keys pushed for Left and Right.
Menu file_menu() {
    Menu m;
    m.col = 11;
    m.row = 15;
    m.narrow = 14;
    m.wide = 20;
    m.items = {" New file      Alt N ", " Open file...  Alt L ", "--------------------", " Print...     Alt P "};
    m.keys = {356, 350, 0, 341};
    m.left = 261;
    m.right = 263;
    return m;
}

// o and O both pick Open file by its text, and End then Up skips the separator.
TEST_F(Windows, ChooserPushesTheChosenOrNeighbouringKey) {
    const struct {
        const char* keys;
        int result;
        int pushed;  // 0: nothing
        int bells;
    } cases[] = {
        {"<Enter>", 1, 356, 0},
        {"<Down><Down><Enter>", 1, 341, 0},  // over the separator
        {"<Up><Up><Enter>", 1, 350, 0},
        {"<End><Up><Enter>", 1, 350, 0},
        {"<Left>", 1, 261, 0},
        {"<Shift-Tab>", 1, 261, 0},
        {"<Right>", 1, 263, 0},
        {"<Tab>", 1, 263, 0},
        {"<Esc>", 0, 0, 0},
        {"<Alt-P>", 1, 341, 0},  // an item's own key
        {"o<Enter>", 1, 350, 0},
        {"O<Enter>", 1, 350, 0},
        {"pzz<Enter>", 1, 341, 1},  // found, then one quiet miss, then a bell
    };
    for (const auto& c : cases) {
        keys(c.keys);
        EXPECT_EQ(chooser(file_menu(), settings), c.result) << c.keys;
        // At most one key is pushed, and it is read back to check which one.
        EXPECT_EQ(curses::pushed_keys(), c.pushed != 0 ? 1 : 0) << c.keys;
        if (c.pushed != 0) {
            EXPECT_EQ(curses::getch(), c.pushed) << c.keys;
        }
        EXPECT_EQ(bells, c.bells) << c.keys;
    }
}

TEST_F(Windows, ChooserKeepsOpenOnASeparatorAndCutsToTheNarrowWidth) {
    Menu m = file_menu();
    m.keys[0] = 0;  // the first item cannot be chosen
    m.left = m.right = 0;
    keys("<Enter><Right>");
    // Enter on the now keyless first item rings and keeps the chooser open; Right then closes it
    // with 1.
    EXPECT_EQ(chooser(m, settings), 1);
    EXPECT_EQ(bells, 1);
    EXPECT_EQ(curses::pushed_keys(), 0);  // Right without a neighbour: closed, nothing chosen

    // With settings.keys cleared, the items are cut to m.narrow, 14 columns, so the Alt key names
    // are not shown.
    settings.keys = 0;
    keys("<Down>");
    const auto shown = shown_at_end([&] { chooser(file_menu(), settings); });
    ASSERT_EQ(shown.size(), 25u);
    // The first item is on row 15, which is m.row, with its side at column 10.
    EXPECT_EQ(shown[15].substr(10), "\xB3 New file     \xB3" + std::string(54, ' '));
    EXPECT_EQ(shown[16].substr(10, 16), "\xB3 Open file... \xB3");
}

TEST_F(Windows, KeyListCoversTheDataRowsUntilAKey) {
    keys("x");
    curses::mvwaddstr(curses::stdscr(), 5, 0, "data row");
    curses::refresh();
    keylist({"   Access DOS            Alt D", "   Add new cases         Alt C"}, settings);
    // The row under the list is back once a key closes it.
    EXPECT_EQ(row(5, 0, 7), "data row");
    EXPECT_EQ(keys_left(), 0u);
}

TEST_F(Windows, CollectedMessagesAreShownInBoxes) {
    keys("ab");
    ExprEnv env;
    env.msgbox("first");
    env.msgbox("second");
    showenv(env, settings);
    // showenv shows one box per message, each taking a key and ringing once, and it empties the
    // list.
    EXPECT_TRUE(env.messages.empty());
    EXPECT_EQ(bells, 2);
    EXPECT_EQ(keys_left(), 0u);
}

}  // namespace

namespace {

namespace kit = zolm::kit;
using PortPrompt = ki_test::KiScreen;

TEST_F(PortPrompt, NameIsAskedCheckedAndTheFileWritten) {
    testkit::TempDir dir;
    testkit::ScopedCwd cwd(dir.path());
    DataFile f;
    f.name = "survey";
    f.vars = {mkvar("AGE", 0)};
    setslots(f);
    // A directory under that name makes the write fail, which is the -1 case.
    dir.mkdir("isdir.por");
    const struct {
        const char* keys;
        int result;
        int boxes;
    } cases[] = {
        {"<Esc>", 0, 0},
        {"<Enter>x", 0, 1},                // no name
        {"out.por<Enter>x", 1, 1},         // the CODE note
        {"longername.por<Enter>x", 1, 1},  // kept whole
        {"ab cd<Enter>xx", 1, 2},          // truncated, then the CODE note
        {"isdir.por<Enter>xx", -1, 2},     // the CODE note before the file is made, then the failure
    };
    for (const auto& c : cases) {
        keys(c.keys);
        zolm::ki::KeptCopies kept;
        // Each case gets a fresh KeptCopies and an empty WorkLock.
        EXPECT_EQ(askport(f, nullptr, {}, zolm::kit::WorkLock{}, settings, kept), c.result) << c.keys;
        EXPECT_EQ(bells, c.boxes) << c.keys;
        EXPECT_EQ(keys_left(), 0u) << c.keys;
    }
    EXPECT_TRUE(kit::file_exists("out.por"));
    EXPECT_TRUE(kit::file_exists("longername.por"));
    // ab cd ended as the file abcd.
    EXPECT_TRUE(kit::file_exists("abcd"));
}

}  // namespace
