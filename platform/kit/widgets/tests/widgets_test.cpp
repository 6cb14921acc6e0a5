// The primitives under the dialog kits, over one table of names: the field
// that takes a name typed whole (what it shows and where the cursor
// stands), the rows of a message box holding it, and its place in a status
// line. Then the one rule of a field's first key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/kit/files/names.h"
#include "platform/kit/widgets/lineedit.h"
#include "platform/kit/widgets/textfit.h"
#include "platform/kit/widgets/textrows.h"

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

}  // namespace
