// The standard-form view: form lines by type, moving between fields,
// pages and cases.
#include <gtest/gtest.h>

#include "dataentry/screens/kiform.h"
#include "dataentry/screens/kikeys.h"
#include "dataentry/tests/kisheet.h"

namespace {

using namespace zolm::ki;

TEST(FormLine, LabelAndValueFieldByType) {
    DataFile f = kisheet::numeric_file("F", 5, 10);
    f.vars[0].width = 60;
    f.vars[0].decimals = 2;
    f.vars[1].width = 8;
    f.vars[1].longname = "Age at interview in whole years";
    f.vars[2].type = kCategory;
    f.vars[2].style = 1;
    f.vars[2].items = {"red : 1", "green = 2"};
    f.vars[3].type = kText;
    f.vars[3].style = 1;
    f.vars[3].length = 6;
    f.vars[4].missing_code = "-";
    f.reclen = setslots(f);
    std::string rec(static_cast<std::size_t>(f.reclen), '\x01');
    std::string m;
    for (auto [i, text] : {std::pair{0, "3.5"}, {1, "41"}, {2, "green"}, {3, "abc"}})
        ASSERT_EQ(storeval(f.vars[static_cast<std::size_t>(i)], rec, text, &m), 1);
    EXPECT_EQ(fieldwidth(f.vars[0]), 45);
    EXPECT_EQ(fieldwidth(f.vars[1]), 7);
    EXPECT_EQ(formline(f.vars[0], rec), "     V1                  " + std::string(41, ' ') + "3.50");
    EXPECT_EQ(formline(f.vars[1], rec), "     Age at interview in      41");
    EXPECT_EQ(formline(f.vars[2], rec), "     V3                  2        ");  // the code of the item
    EXPECT_EQ(formline(f.vars[3], rec), "     V4                  ABC      ");
    EXPECT_EQ(formline(f.vars[4], rec), "     V5                          -");  // the missing code
}

struct FormFixture : ::testing::Test {
    testkit::TempDir dir;
    Session s;
    void open(int nvars, int ncases) {
        kisheet::open_session(s, dir, nvars, 3, ncases);
        formopen(s, KiWindows{});
        ASSERT_EQ(s.view, 1);
    }
};

TEST_F(FormFixture, FiveVariablesFitOnePageAndDownFromTheLastGoesToTheNextCase) {
    open(5, 2);
    EXPECT_EQ(s.form.lastline, 4);
    for (int i = 0; i < 4; ++i) fielddown(s);
    EXPECT_EQ(s.form.current, 4u);
    EXPECT_EQ(s.form.line, 4);
    EXPECT_TRUE(s.pushed.empty());
    fielddown(s);
    EXPECT_EQ(s.form.current, 0u);
    EXPECT_EQ(s.pushed, std::vector<int>{key::kCtrlPgDn});
    ASSERT_TRUE(nextcase(s, 2));
    EXPECT_EQ(s.form.caseno, 2);
    // From the last case the next one is a new case after it.
    ASSERT_TRUE(nextcase(s, 0));
    EXPECT_EQ(s.form.caseno, 3);
    EXPECT_TRUE(s.t.append);
    EXPECT_EQ(s.t.rec, s.blank_record());
    // Up on the first field of case 1 rings.
    ASSERT_TRUE(prevcase(s, 2));
    ASSERT_TRUE(prevcase(s, 1));
    s.pushed.clear();
    fieldup(s);
    EXPECT_EQ(s.env.bells, 1);
    EXPECT_TRUE(s.pushed.empty());
}

TEST_F(FormFixture, ThirtyVariablesScrollByLineAndByPage) {
    open(30, 1);
    EXPECT_EQ(s.form.lastvar, 20u);
    EXPECT_EQ(formpage(s, 0), 0);
    EXPECT_EQ(s.form.first, 19u);  // variables 20..30
    EXPECT_EQ(s.form.lastvar, 29u);
    EXPECT_EQ(s.form.current, 19u);
    EXPECT_EQ(formpage(s, 1), 0);
    EXPECT_EQ(s.form.first, 0u);
    EXPECT_EQ(s.form.lastvar, 20u);
    EXPECT_EQ(s.form.current, 0u);
    for (int i = 0; i < 20; ++i) fielddown(s);
    ASSERT_EQ(s.form.line, 20);
    fielddown(s);  // from line 20 the page scrolls one line
    EXPECT_EQ(s.form.first, 1u);
    EXPECT_EQ(s.form.current, 21u);
    EXPECT_EQ(s.form.line, 20);
    EXPECT_EQ(s.form.lastvar, 21u);
    fieldup(s);
    EXPECT_EQ(s.form.current, 20u);
    EXPECT_EQ(s.form.line, 19);
}

TEST_F(FormFixture, ALeftCaseIsStoredOnlyWithItsRequiredValues) {
    open(2, 1);
    s.f.vars[1].missing_ok = 0;
    ASSERT_TRUE(nextcase(s, 0));  // a new case after the last
    std::string m;
    ASSERT_EQ(storeval(s.f.vars[0], s.t.rec, "8", &m), 1);
    s.t.changed = true;
    EXPECT_FALSE(nextcase(s, 0));
    EXPECT_EQ(s.env.messages, (std::vector<std::string>{"A value of V2 is required before this case can be left."}));
    EXPECT_EQ(s.store.count(), 1);
    ASSERT_EQ(storeval(s.f.vars[1], s.t.rec, "9", &m), 1);
    ASSERT_TRUE(prevcase(s, 1));
    EXPECT_EQ(s.store.count(), 2);
    EXPECT_FALSE(s.t.append);
    EXPECT_EQ(s.form.caseno, 1);
    // Back in the table the form's case is on the current row.
    formclose(s);
    EXPECT_EQ(s.view, 0);
    EXPECT_EQ(s.t.rows[0], 1);
    EXPECT_EQ(s.t.rows[1], 2);
    EXPECT_EQ(s.t.row, 0);
}

// Back in the table with a selection the form's case does not meet: the
// rows start at the next case that does, and the record buffer holds that
// case, unless the form's case was changed, which stays on row 0.
TEST_F(FormFixture, BackInTheTableTheRecordIsTheCaseRowZeroShows) {
    for (const bool changed : {false, true}) {
        open(2, 4);
        s.t.selection = compexp("V1 > 25", s.f.vars, s.env, false, 0);
        ASSERT_TRUE(s.t.selection.has_value());
        ASSERT_EQ(s.form.caseno, 1);
        s.t.changed = changed;
        const std::string shown = s.t.rec;
        formclose(s);
        EXPECT_EQ(s.t.rows[0], changed ? 1 : 3) << changed;
        EXPECT_EQ(s.t.rows[1], changed ? 3 : 4) << changed;
        EXPECT_EQ(s.t.rec, changed ? shown : kisheet::numeric_case(s.f, 3)) << changed;
    }
}

TEST_F(FormFixture, BackInTheTableANarrowTableIsNotScrolled) {
    open(3, 1);
    fielddown(s);
    fielddown(s);
    formclose(s);
    EXPECT_EQ(s.f.current, 2u);
    EXPECT_EQ(s.t.offset, 0);
    EXPECT_EQ(s.t.first, 0u);
    EXPECT_EQ(s.t.scol, 6);
}

}  // namespace
