// The text fields of ki edited where they stand, through the program's own
// screens: the cross check's IF, SET and message, a category value, a
// variable's name, long name and comment. A key goes in at the cursor, Del
// and Backspace take one character, Right moves, Esc gives the old text
// back; no first key throws the text away.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dataentry/store/kidch.h"
#include "dataentry/tests/kirun.h"
#include "platform/kit/base/trim.h"

namespace {

using namespace zolm::ki;
using ki_test::KiRun;

// The survey (age, town, birthdate, sex) with no cases, one cross check
// and a long name and comment on age.
void with_texts(KiRun& ki) {
    ki.survey_without_cases();
    DataFile f;
    f.name = ki.dir / "SURVEY";
    ASSERT_TRUE(getchk(f).ok);
    CrossCheck c;
    c.cond = "age < 18 AND town = \"Rome\"";
    c.set = "age = 18";
    c.message = "young and heavy";
    f.checks = {c};
    f.vars[0].longname = "Age in whole years";
    f.vars[0].longname.resize(20, ' ');
    f.vars[0].comment = "Measured without shoes";
    ASSERT_TRUE(putchk(f));
}

struct Field {
    const char* what;
    std::string reach;  // the keys from the table view to the field
    std::string text;   // the field's text
    int row, col;       // where the field's first character shows while edited
};

TEST(KiFields, EveryFieldIsEditedWhereItStands) {
    const std::string cat = "male = 1";
    const std::vector<Field> fields = {
        {"IF", "<Alt-K>", "age < 18 AND town = \"Rome\"", 7, 15},
        {"SET", "<Alt-K><Down>", "age = 18", 8, 21},
        {"message", "<Alt-K><Down><Down>", "young and heavy", 9, 21},
        {"category value", "<Alt-B>4<Enter><Alt-A><Down><Down>", cat, 8, 15},
        {"name", "<Alt-A>", "age", 6, 32},
        {"long name", "<Alt-A><Up><Up>", "Age in whole years", 15, 30},
        {"comment", "<Alt-A><Up>", "Measured without shoes", 15, 3},
    };
    struct Key {
        const char* what;
        std::string keys;  // the first key in the field, and what follows
        std::string (*edited)(const std::string& t);
    };
    const std::vector<Key> first_keys = {
        {"a letter", "P", [](const std::string& t) { return "P" + t; }},
        {"Del", "<Del>", [](const std::string& t) { return t.substr(1); }},
        {"Right", "<Right>X", [](const std::string& t) { return t.substr(0, 1) + "X" + t.substr(1); }},
        {"Backspace", "<Right><Right><Backspace>", [](const std::string& t) { return t.substr(0, 1) + t.substr(2); }},
        // Esc after changes; the field opened again shows what it holds.
        {"Esc", "P<Del><Del><Esc><Right>", [](const std::string& t) { return t; }},
    };
    KiRun ki;
    with_texts(ki);
    for (const Field& f : fields) {
        for (const Key& k : first_keys) {
            SCOPED_TRACE(std::string(f.what) + ", first key " + k.what);
            // On the category page the item's place is reached by Enter.
            const std::string open = std::string(f.what) == "category value" ? "<Enter>" : "";
            EXPECT_EQ(ki.run("<Alt-O>SURVEY<Enter>" + f.reach + open + k.keys), 3);
            // The text as edited, and nothing after it.
            const std::string want = k.edited(f.text) + " ";
            EXPECT_EQ(ki.row(f.row, static_cast<std::size_t>(f.col), want.size()), want);
        }
    }
}

// What was typed into a field is what the file keeps: "Please " typed at
// the start of the message, one Del inside the IF, a word typed into the
// middle of the comment.
TEST(KiFields, EditedTextsAreSavedWhole) {
    KiRun ki;
    with_texts(ki);
    EXPECT_EQ(ki.run("<Alt-O>SURVEY<Enter><Alt-K><Right><Right><Right><Right><Right><Del><Down><Down>Please <Alt-S>"
                     "<Alt-A><Up><Right><Right><Right><Right><Right><Right><Right><Right><Right>shoes <Alt-S><Alt-S>"
                     "<Esc><Esc>"),
              0);
    DataFile f;
    f.name = ki.dir / "SURVEY";
    ASSERT_TRUE(getchk(f).ok);
    ASSERT_EQ(f.checks.size(), 1u);
    EXPECT_EQ(zolm::kit::trim_right(f.checks[0].cond), "age <18 AND town = \"Rome\"");
    EXPECT_EQ(f.checks[0].message, "Please young and heavy");
    EXPECT_EQ(zolm::kit::trim_right(f.vars[0].comment), "Measured shoes without shoes");
}

}  // namespace
