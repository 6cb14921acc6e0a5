// The primitives under the dialog kits, over one table of names: the field
// that takes a name typed whole (what it shows and where the cursor
// stands), the rows of a message box holding it, and its place in a status
// line. Then the one rule of a field's first key, and the folder's names
// that a file dialog lists with its place in the list.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/kit/files/folderlist.h"
#include "platform/kit/files/names.h"
#include "platform/kit/widgets/lineedit.h"
#include "platform/kit/widgets/listscroll.h"
#include "platform/kit/widgets/textfit.h"
#include "platform/kit/widgets/textrows.h"
#include "testkit/files.h"

namespace {

using zolm::kit::Edited;
using zolm::kit::EditKey;
using zolm::kit::LineEdit;

// The name typed into an empty field of the width, character by character.
LineEdit typed(const std::string& name, std::size_t width, std::size_t capacity) {
    LineEdit e("", capacity);
    for (char c : name) EXPECT_EQ(e.apply(EditKey::character, c), Edited::changed) << name;
    e.view(width);
    return e;
}

TEST(Widgets, OneTableOfNames) {
    struct Case {
        const char* what;
        std::string name;
        std::size_t width;
        std::string field;              // the field after the name was typed (its end, the cursor after it)
        std::vector<std::string> rows;  // a message box of the width
        std::string status;             // a status line place of the width
    } cases[] = {
        {"long path",
         "/home/ana/projects/statistics/survey_2024.dat",
         20,
         "ics/survey_2024.dat ",
         {"/home/ana/projects/", "statistics/", "survey_2024.dat"},
         "/home...ey_2024.dat"},
        {"deep folder",
         "a/b/c/d/e/f/g/h/i/j/k/l/m/n/o/p/final",
         12,
         "n/o/p/final ",
         {"a/b/c/d/e/f/", "g/h/i/j/k/l/", "m/n/o/p/", "final"},
         "a/.../final"},
        // CP437 letters past ASCII: "é" 0x82, "Ü" 0x9A.
        {"accented name",
         "caf\x82/\x9A"
         "bersicht.dat",
         10,
         "sicht.dat ",
         {"caf\x82/",
          "\x9A"
          "bersicht.",
          "dat"},
         "ca....dat"},
        {"box too narrow", "survey.dat", 3, "at ", {"sur", "vey", ".da", "t"}, ".."},
        {"fits", "demo.dat", 12, "demo.dat    ", {"demo.dat"}, "demo.dat"},
    };
    for (const Case& c : cases) {
        LineEdit e = typed(c.name, c.width, zolm::kit::kMaxPathName);
        EXPECT_EQ(e.text(), c.name) << c.what;  // held whole
        EXPECT_EQ(e.view(c.width), c.field) << c.what;
        EXPECT_EQ(e.cursor_column(), std::min(c.name.size(), c.width - 1)) << c.what;
        // Home shows the start again; End the end.
        e.apply(EditKey::home);
        EXPECT_EQ(e.view(c.width).substr(0, std::min(c.width, c.name.size())), c.name.substr(0, c.width)) << c.what;
        e.apply(EditKey::end);
        EXPECT_EQ(e.view(c.width), c.field) << c.what;
        EXPECT_EQ(zolm::kit::break_rows(c.name, c.width), c.rows) << c.what;
        EXPECT_EQ(zolm::kit::fit_middle(c.name, c.width - 1), c.status) << c.what;
    }
}

// The first key decides what becomes of the text a field offers: a
// character replaces it, a deletion empties it, a move keeps it for
// editing, Ins leaves the offer standing.
TEST(Widgets, TheFirstKeyReplacesWhateverTheKey) {
    struct Case {
        const char* what;
        std::vector<EditKey> first;  // the keys before "e" is typed
        const char* text;
    } cases[] = {
        {"a character", {}, "e"},
        {"Backspace six times", std::vector<EditKey>(6, EditKey::backspace), "e"},
        {"Del", {EditKey::del}, "e"},
        {"delete the line (Ctrl-U)", {EditKey::del_all}, "e"},
        {"delete to the left", {EditKey::del_left}, "e"},
        {"delete a word", {EditKey::del_word_right}, "e"},
        {"Ins", {EditKey::insert_mode}, "e"},
        {"End", {EditKey::end}, "weighte"},
        {"Home", {EditKey::home}, "eweight"},
        {"Right", {EditKey::right}, "weeight"},
        {"Ctrl-Right", {EditKey::word_right}, "weighte"},
        {"a character, then undelete the line", {EditKey::character, EditKey::undelete_line}, "eweight"},
    };
    for (const Case& c : cases) {
        LineEdit e("weight", 40);
        for (EditKey k : c.first) e.apply(k, 'x');
        e.apply(EditKey::character, 'e');
        EXPECT_EQ(e.text(), c.text) << c.what;
    }
    // A field edited as it stands has no offer.
    LineEdit kept("weight", 40, false);
    kept.apply(EditKey::character, 'e');
    EXPECT_EQ(kept.text(), "eweight");
}

// A full field refuses the next character, in insert and in overtype, and
// names its limit; nothing typed is put over what it holds.
TEST(Widgets, AFullFieldRefusesAndSaysItsLimit) {
    for (const bool insert : {true, false}) {
        LineEdit e("", 5);
        e.set_insert(insert);
        for (char c : std::string("abcde")) EXPECT_EQ(e.apply(EditKey::character, c), Edited::changed);
        EXPECT_EQ(e.apply(EditKey::character, 'f'), Edited::full);
        EXPECT_EQ(e.text(), "abcde");
        // Moved back onto a character, overtype replaces it.
        e.apply(EditKey::left);
        EXPECT_EQ(e.apply(EditKey::character, 'X'), insert ? Edited::full : Edited::changed);
    }
    EXPECT_EQ(LineEdit::full_message(4095), "The field holds at most 4095 characters.");
}

// A folder's names as a file dialog lists them, and the last page of its
// list box: the names the screens show (CP437 letters for accented ones),
// every match counted where the list keeps fewer, and a folder that cannot
// be read told from one that holds nothing.
TEST(Widgets, OneTableOfFolders) {
    const testkit::TempDir dir("zolm-folders");
    const std::string long_folder(120, 'L');
    const std::string long_file = "survey_results_of_the_second_quarter_2024_all_regions_final.dat";
    const std::string deep = "a/b/c/d/e/f/g/h/i/j/k/l/m/n/o/p/q/r/s/t";
    struct Case {
        const char* what;
        std::vector<std::string> files;  // made in the temporary folder
        std::string pattern;             // in the temporary folder
        zolm::kit::FolderListRule rule;
        std::vector<std::string> shown;  // the names listed, as shown
        std::size_t found;
        bool readable;
        int rows;                            // the list box's rows
        std::vector<std::string> last_page;  // shown in the box after End
    } cases[] = {
        {"long path",
         {long_folder + "/" + long_file, long_folder + "/x.txt"},
         long_folder + "/*.dat",
         {},
         {long_file},
         1,
         true,
         3,
         {long_file}},
        {"deep folder",
         {deep + "/y.dat", deep + "/X.dat"},
         deep + "\\*.DAT",
         {},
         {"X.dat", "y.dat"},
         2,
         true,
         1,
         {"y.dat"}},
        // On disk in UTF-8; the folder typed with the CP437 letter.
        {"accented name",
         {"caf\u00e9/donn\u00e9es.dat", "caf\u00e9/\u00dcbersicht.dat"},
         "caf\x82/*.dat",
         {},
         {"donn\x82"
          "es.dat",
          "\x9A"
          "bersicht.dat"},
         2,
         true,
         5,
         {"donn\x82"
          "es.dat",
          "\x9A"
          "bersicht.dat"}},
        {"list longer than its box",
         {"m/f01.dat", "m/f02.dat", "m/f03.dat", "m/f04.dat", "m/f05.dat", "m/f06.dat", "m/f07.dat"},
         "m/*.dat",
         {.limit = 5},
         {"f01.dat", "f02.dat", "f03.dat", "f04.dat", "f05.dat"},
         7,
         true,
         2,
         {"f04.dat", "f05.dat"}},
        {"empty folder", {}, "empty/*.dat", {}, {}, 0, true, 4, {}},
        // Root reads every folder: there the locked one is only empty.
        {"unreadable folder", {}, "locked/*.dat", {}, {}, 0, ::geteuid() == 0, 4, {}},
        {"missing folder", {}, "nowhere/*.dat", {}, {}, 0, false, 4, {}},
        {"stems",
         {"s/a.dch", "s/a.DCH", "s/.dch", "s/SURVEY.dch", "s/b.dat"},
         "s/*.dch",
         {.stems = true},
         {"a", "SURVEY"},
         2,
         true,
         4,
         {"a", "SURVEY"}},
    };
    dir.mkdir("empty");
    dir.mkdir("locked");
    ::chmod((dir / "locked").c_str(), 0);
    for (const Case& c : cases) {
        for (const std::string& f : c.files) dir.put(f);
        const zolm::kit::FolderList got = zolm::kit::list_folder(dir.path() + "/" + c.pattern, c.rule);
        std::vector<std::string> shown;
        for (const zolm::kit::ListedFile& f : got.files) {
            shown.push_back(f.shown);
            // The path is the file's own: the name as on disk, whole.
            EXPECT_TRUE(std::filesystem::is_regular_file(f.path)) << c.what << f.path;
            if (!c.rule.stems) {
                EXPECT_TRUE(f.path.ends_with("/" + f.name)) << c.what << f.path;
            }
        }
        EXPECT_EQ(shown, c.shown) << c.what;
        EXPECT_EQ(got.found, c.found) << c.what;
        EXPECT_EQ(got.readable, c.readable) << c.what;
        zolm::kit::ListScroll at{static_cast<int>(shown.size()), c.rows};
        at.end();
        const auto from = shown.begin() + at.top;
        EXPECT_EQ(std::vector<std::string>(from, from + std::min<int>(c.rows, at.count - at.top)), c.last_page)
            << c.what;
    }
    ::chmod((dir / "locked").c_str(), 0700);
}

// The moves of a list of 12 items in a box of 5 rows: where the highlight
// and the top row go, and which keys move nothing (the caller's bell).
TEST(Widgets, AListBoxMoves) {
    using Move = bool (zolm::kit::ListScroll::*)();
    using L = zolm::kit::ListScroll;
    struct Case {
        const char* what;
        std::vector<Move> moves;
        int current, top, stood;  // stood: the moves that moved nothing
    } cases[] = {
        {"nothing", {}, 0, 0, 0},
        {"down past the box", {&L::down, &L::down, &L::down, &L::down, &L::down, &L::down}, 6, 2, 0},
        {"up at the first", {&L::up}, 0, 0, 1},
        {"a page on keeps the row", {&L::down, &L::page_down}, 6, 5, 0},
        {"the last page stays full", {&L::page_down, &L::page_down}, 10, 7, 0},
        {"then the last item", {&L::page_down, &L::page_down, &L::page_down, &L::page_down}, 11, 7, 1},
        {"a page back", {&L::end, &L::page_up}, 6, 2, 0},
        {"back to the first", {&L::page_down, &L::up, &L::page_up, &L::page_up}, 0, 0, 1},
        {"end and home", {&L::end, &L::down, &L::home, &L::home}, 0, 0, 2},
    };
    for (const Case& c : cases) {
        L at{12, 5};
        int stood = 0;
        for (Move m : c.moves) stood += (at.*m)() ? 0 : 1;
        EXPECT_EQ(at.current, c.current) << c.what;
        EXPECT_EQ(at.top, c.top) << c.what;
        EXPECT_EQ(stood, c.stood) << c.what;
    }
    // An empty list never moves.
    L none{0, 5};
    EXPECT_FALSE(none.down() || none.page_down() || none.end() || none.home());
}

}  // namespace
