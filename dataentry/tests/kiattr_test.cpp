// The variable attribute form and its property pages on the headless
// screen: names checked against the other variables, the column width,
// type changes, the category and numeric pages, the pop-up editor, and a
// changed variable saved into the definition file.
#include <gtest/gtest.h>

#include "dataentry/screens/kiattr.h"
#include "dataentry/screens/kiprops.h"
#include "dataentry/screens/kitext.h"
#include "dataentry/store/kidch.h"
#include "dataentry/tests/kiscreen.h"
#include "testkit/files.h"

namespace {

using namespace zolm::ki;
namespace curses = zolm::curses;
namespace ck = zolm::curses::key;

struct AttrForm : ki_test::KiScreen {
    DataFile f;
    void SetUp() override {
        KiScreen::SetUp();
        for (const char* n : {"age", "height", "weight"}) f.vars.push_back(mkvar(n, 0));
    }
};

struct NameCase {
    const char* keys;
    int result;
    const char* name;
    int messages;
};

TEST_F(AttrForm, NameIsCheckedAgainstTheOtherVariables) {
    const NameCase cases[] = {
        // Another variable's name in other letters is refused; a valid
        // name typed after the refusal is saved.
        {"<Del><Del><Del><Del><Del><Del>AGE<Enter>x<Alt-S><Del><Del><Del><Del><Del><Del>HT<Enter><Alt-S>", kAttrName,
         "HT", 1},
        // Its own name typed again is accepted.
        {"<Enter><Alt-S>", kAttrName, "height", 0},
        {"<Del><Del><Del><Del><Del><Del><Enter>x<Esc>", 0, "height", 1},
        // Esc in the editor keeps the old name; leaving it with PgDn saves.
        {"zz<Esc><Right>x<PgDn>", kAttrName, "hxeight", 0},
        {"WEIGHT<Esc><Esc>", 0, "height", 0},
    };
    for (const auto& c : cases) {
        keys(c.keys);
        f.vars[1].name = "height";
        EXPECT_EQ(attrform(f, 1, 0, settings), c.result) << c.keys;
        EXPECT_EQ(f.vars[1].name, c.name) << c.keys;
        EXPECT_EQ(bells, c.messages) << c.keys;
    }
    // A longer name from a file is kept whole.
    keys("<Enter><Alt-S>");
    f.vars[1].name = "height_in_centimetres_today";
    EXPECT_EQ(attrform(f, 1, 0, settings), kAttrName);
    EXPECT_EQ(f.vars[1].name, "height_in_centimetres_today");

    // The PgDn save fed back Right and Alt-A for the next variable's form
    // (after the last case's keys ran out, nothing else is left).
    keys("<Right>x<PgDn>");
    f.vars[1].name = "height";
    EXPECT_EQ(attrform(f, 1, 0, settings), kAttrName);
    EXPECT_EQ(curses::getch(), ck::kRight);
    EXPECT_EQ(curses::getch(), ck::alt('A'));
    EXPECT_EQ(edit_modes().pgdn, 0);
}

struct WidthCase {
    const char* typed;
    int result;
    int width;
    int messages;
};

TEST_F(AttrForm, ColumnWidthIsTakenLessOne) {
    // Without type changes Down goes from the name to the properties.
    const WidthCase cases[] = {
        {"12<Enter><Alt-S>", kAttrWidth, 13, 0},   {"79<Enter><Alt-S>", kAttrWidth, 80, 0},
        {"80<Enter>xy<Alt-S>", kAttrWidth, 10, 1}, {"0<Enter>xy<Alt-S>", kAttrWidth, 10, 1},
        {"5<Esc><Alt-S>", kAttrWidth, 10, 0},
    };
    for (const auto& c : cases) {
        keys(std::string("<Down><Down>") + c.typed);
        f.vars[0].width = 10;
        EXPECT_EQ(attrform(f, 0, 0, settings), c.result) << c.typed;
        EXPECT_EQ(f.vars[0].width, c.width) << c.typed;
        EXPECT_EQ(bells, c.messages) << c.typed;
        EXPECT_EQ(keys_left(), 0u) << c.typed;
    }
    keys("<Down><Down>80<Enter>x");
    const auto shown = shown_at_end([&] { attrform(f, 0, 0, settings); });
    EXPECT_EQ(shown[11].substr(14, 33), "\xB3 The maximum column width is 79.");
}

TEST_F(AttrForm, FieldsPassedOverAndTypeSteps) {
    // Missing data not allowed: Down from it goes to the id field.
    keys("<Down><Down><Down><Down><Enter><Down><Enter><Alt-S>");
    EXPECT_EQ(attrform(f, 0, 1, settings), kAttrId);
    EXPECT_EQ(f.vars[0].missing_ok, 0);
    EXPECT_EQ(f.vars[0].id, 1);

    keys("<Alt-S>");
    EXPECT_EQ(attrform(f, 0, 1, settings), kAttrName);  // saved unchanged

    // Enter on the missing code with nothing typed keeps the code.
    keys("<Down><Down><Down><Down><Down><Enter><Alt-S>");
    EXPECT_EQ(attrform(f, 1, 1, settings), kAttrName);
    EXPECT_EQ(f.vars[1].missing_code, "***");

    keys("<Down><Enter><Alt-S>");
    EXPECT_EQ(attrform(f, 2, 1, settings), kAttrType);
    EXPECT_EQ(f.vars[2].type, kText);
    EXPECT_EQ(f.vars[2].length, 8);

    // Text, date, category, numeric again: the bounds are the standard ones.
    keys("<Down><Enter><Enter><Enter><Alt-S>");
    f.vars[2].maximum = 5;
    EXPECT_EQ(attrform(f, 2, 1, settings), kAttrType);
    EXPECT_EQ(f.vars[2].type, kNumeric);
    EXPECT_EQ(f.vars[2].maximum, 150000000.0);
}

TEST_F(AttrForm, CategoryMustBeDefinedBeforeSaving) {
    // Switched to category and saved at once; then its values defined.
    keys("<Down><Enter><Enter><Enter><Alt-S>x<Down><Enter>male = 1<Down>female:2<Alt-S><Alt-S>");
    EXPECT_EQ(attrform(f, 0, 1, settings), kAttrType | kAttrProps);
    EXPECT_EQ(bells, 1);
    const Variable& v = f.vars[0];
    EXPECT_EQ(v.type, kCategory);
    ASSERT_EQ(v.items.size(), 2u);
    EXPECT_EQ(v.items[0], "male = 1                 ");
    EXPECT_EQ(v.items[1], "female:2                 ");

    // A bad item ends the page; saving then names the error.
    keys("<Down><Enter><Down><Del><Del><Del><Del><Del><Del><Del><Del><Del><Del>female = x<Enter><Alt-S>x<Esc>");
    EXPECT_EQ(attrform(f, 0, 0, settings), 0);
    EXPECT_EQ(bells, 1);
    EXPECT_EQ(f.vars[0].items[1], "female:2                 ");

    keys("<Down><Enter><Down><Del><Del><Del><Del><Del><Del><Del><Del>female = x<Enter><Alt-S>");
    const auto shown = shown_at_end([&] { attrform(f, 0, 0, settings); });
    EXPECT_EQ(shown[11].substr(14, 44), "\xB3 Error in the category variable definition.");
}

TEST(CategoryItem, NameAndNumericCode) {
    const std::pair<const char*, bool> cases[] = {
        {"male = 1", true},
        {"male:12 ", true},
        {"==male = 1", true},
        {"male = x", false},
        {"= 3", false},
        {"male", false},
        {"male =   ", false},
        {"   = 3", false},
        {"", false},
        {"a = 1 = 2", false},
        // A name is one word: the text export and the port file write it as one.
        {"  male  = 1", true},
        {"no answer=4", false},
        {"very long name here = 5", false},
        {"==no answer:4", false},
    };
    for (const auto& [text, ok] : cases) EXPECT_EQ(catline(text), ok) << text;
}

TEST_F(AttrForm, ACategoryNameWithABlankIsRefusedWithItsReason) {
    const std::string typed = "<Down><Enter><Enter><Enter><Alt-S>x<Down><Enter>no answer = 4<Enter>";
    keys(typed);
    const auto shown = shown_at_end([&] { attrform(f, 0, 1, settings); });
    EXPECT_EQ(shown[11].substr(14, 48), "\xB3 A category name cannot hold a blank: no answer");

    // The page ends and the form is not saved until the list is mended.
    keys(typed + "x<Alt-S>x<Enter>noanswer = 4<Enter><Alt-S><Alt-S>");
    EXPECT_EQ(attrform(f, 0, 1, settings), kAttrType | kAttrProps);
    EXPECT_EQ(bells, 3);
    ASSERT_EQ(f.vars[0].items.size(), 1u);
    EXPECT_EQ(f.vars[0].items[0], "noanswer = 4             ");
}

TEST_F(AttrForm, NumericPageChecksBoundsAndDecimals) {
    // Properties: maximum 100, minimum 200 refused; maximum 300 then saved.
    keys("<Down><Enter>100<Enter><Down>200<Enter><Alt-S>x300<Enter><Alt-S><Alt-S>");
    EXPECT_EQ(attrform(f, 0, 0, settings), kAttrProps);
    EXPECT_EQ(f.vars[0].maximum, 300);
    EXPECT_EQ(f.vars[0].minimum, 200);
    EXPECT_EQ(bells, 1);

    keys("<Down><Enter><Up>21<Enter><Alt-S>x<Esc><Esc>");
    EXPECT_EQ(attrform(f, 0, 0, settings), 0);
    EXPECT_EQ(f.vars[0].decimals, 0);
    EXPECT_EQ(bells, 1);

    keys("<Down><Enter><Up>2<Enter>");
    const auto shown = shown_at_end([&] { attrform(f, 0, 0, settings); });
    EXPECT_EQ(shown[12].substr(20, 16), " Maximum= 300.00");
    EXPECT_EQ(shown[14].substr(20, 13), " Decimal=   2");
}

TEST_F(AttrForm, TextAndDatePages) {
    f.vars[1].type = kText;
    // Style steps to upper case; the length line takes 12; a length of 0
    // is refused.
    keys("<Down><Enter>x<Down>12<Enter>0<Enter><Alt-S><Alt-S>");
    EXPECT_EQ(attrform(f, 1, 0, settings), kAttrType | kAttrProps);
    EXPECT_EQ(f.vars[1].style, 1);
    EXPECT_EQ(f.vars[1].length, 12);
    EXPECT_EQ(bells, 1);

    f.vars[2].type = kDate;
    keys("<Down><Enter>abc<Alt-S><Alt-S>");
    EXPECT_EQ(attrform(f, 2, 0, settings), kAttrWidth);
    EXPECT_EQ(f.vars[2].style, 3);
    keys("<Down><Enter>a<Esc><Esc>");
    EXPECT_EQ(attrform(f, 2, 0, settings), 0);
    EXPECT_EQ(f.vars[2].style, 3);
}

TEST_F(AttrForm, FormAndPopUpEditorsAsShown) {
    keys("");
    auto shown = shown_at_end([&] { attrform(f, 1, 1, settings); });
    EXPECT_EQ(shown[4].substr(9, 31), "            VARIABLE ATTRIBUTES");
    EXPECT_EQ(shown[6].substr(7, 35), "\xB3        Variable name:  height    ");
    EXPECT_EQ(shown[9].substr(9, 27), "        Column width:  9   ");
    EXPECT_EQ(shown[12].substr(9, 31), "   Missing data code:  ***     ");
    EXPECT_EQ(shown_attr(6, 32), attribute(settings.menu_select));
    EXPECT_EQ(shown_attr(7, 32), attribute(settings.menu_normal));

    // The long-name editor is 31 columns wide, the comment editor 77 at
    // column 2.
    keys("<Up><Up><Enter>ab");
    shown = shown_at_end([&] { attrform(f, 1, 1, settings); });
    EXPECT_EQ(shown[14].substr(28, 33), "\xD5" + std::string(31, '\xCD') + "\xB8");
    EXPECT_EQ(shown[15].substr(28, 12), "\xB3 ab        ");
    keys("<Up><Enter>");
    shown = shown_at_end([&] { attrform(f, 1, 1, settings); });
    EXPECT_EQ(shown[14].substr(0, 3), " \xD5\xCD");
    EXPECT_EQ(shown[14].substr(78, 2), "\xCD\xB8");
    EXPECT_EQ(shown[17].substr(2, 27), " <Alt><S> to save and quit ");
}

TEST_F(AttrForm, PopUpEditorKeepsOrPutsBack) {
    std::string text = "abc";
    // Moves keep the text for editing; the cursor stops at the text's end,
    // where Right rings, and a full field rings at more typing.
    keys("<Right><Right><Right><Right>XY<Left><Left><Backspace><Del>12<Alt-S>");
    popedit(text, 4, 10, settings);
    EXPECT_EQ(text, "12cX");
    EXPECT_EQ(bells, 2);
    keys("zz<Esc>");
    popedit(text, 4, 10, settings);
    EXPECT_EQ(text, "12cX");
    // The text is edited where it stands: the first key deletes one
    // character, a character goes in at the cursor.
    keys("<Del>z<Alt-S>");
    popedit(text, 4, 10, settings);
    EXPECT_EQ(text, "z2cX");
}

TEST_F(AttrForm, CommentLineOnlyForAComment) {
    keys("k");
    commline(f.vars[0], settings);  // blank: no key taken
    EXPECT_EQ(keys_left(), 1u);
    f.vars[0].comment = "in whole years";
    keys("");
    const auto shown = shown_at_end([&] { commline(f.vars[0], settings); });
    EXPECT_EQ(shown[24].substr(0, 16), "in whole years  ");
    EXPECT_EQ(shown_attr(24, 0), attribute(settings.menu_select));
}

TEST_F(AttrForm, ChangedVariableIsSavedInTheDefinitionFile) {
    DataFile survey;
    survey.name = "SURVEY";
    const std::string text = testkit::read_text(std::string(ZOLM_TEST_DATA) + "/SURVEY.DCH");
    ASSERT_TRUE(parse_definition(std::vector<std::uint8_t>(text.begin(), text.end()), survey, "SURVEY.DCH").ok);
    DataFile expected = survey;
    Variable& age = expected.vars[0];
    age.width = 80;
    age.missing_ok = 1;
    age.missing_code = "NA";
    age.id = 0;
    age.longname = "Our Age in years    ";

    keys("<Down><Down>79<Enter><Down><Enter><Down>NA<Enter><Down><Enter><Down><Enter><Left>Our <Alt-S><Alt-S>");
    EXPECT_EQ(attrform(survey, 0, 0, settings), kAttrWidth | kAttrProps | kAttrId);
    testkit::ScopedCwd cwd(tmp.path());
    ASSERT_TRUE(putchk(survey).ok);
    std::vector<std::uint8_t> want;
    ASSERT_TRUE(format_definition(expected, want).ok);
    const std::string written = testkit::read_text(tmp / "SURVEY.DCH");
    EXPECT_EQ(written, std::string(want.begin(), want.end()));
    DataFile back;
    back.name = "SURVEY";
    const auto read = getchk(back);
    ASSERT_TRUE(read.ok) << read.message;
    EXPECT_EQ(back.vars[0].width, 80);
}

}  // namespace
