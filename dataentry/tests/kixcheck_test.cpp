// The cross-check editor on the headless screen: paging through the cross
// checks and to a new page, a new cross check stored, the checks a page
// must pass, deleting a blanked cross check, and changes that are dropped
// with Esc or kept across edits of several fields.
#include <gtest/gtest.h>

#include "dataentry/screens/kixcheck.h"
#include "dataentry/tests/kiscreen.h"

namespace {

using namespace zolm::ki;

struct CheckEditor : ki_test::KiScreen {
    DataFile f;
    void SetUp() override {
        KiScreen::SetUp();
        f.vars = {mkvar("age", 0), mkvar("sex", 0)};
        f.vars[1].type = kCategory;
        f.vars[1].items = {"male = 1", "female = 2"};
        setslots(f);
    }
    void two_checks() {
        CrossCheck old;
        old.cond = "age > 90";
        old.message = "Too old";
        CrossCheck young;
        young.cond = "age < 1";
        young.set = "age = 1";
        f.checks = {old, young};
    }
    // The text of the message box that stands when the keys run out.
    std::string message_shown(std::string_view script) {
        keys(script);
        const auto shown = shown_at_end([&] { xcheck(f, settings); });
        return shown.at(11).substr(16, 50);
    }
};

TEST_F(CheckEditor, PagesThroughTheChecksAndToANewPage) {
    keys("");
    auto shown = shown_at_end([&] { xcheck(f, settings); });
    EXPECT_EQ(shown[5].substr(34, 11), "CROSS CHECK");
    EXPECT_EQ(shown[6].substr(49, 18), "Page:  1 out of  1");
    EXPECT_EQ(shown[7].substr(12, 4), "IF  ");

    two_checks();
    // PgUp on the first rings; PgDn on the last goes to a new page and
    // rings; PgDn on the new page only rings.
    keys("<PgUp><PgDn><PgDn><PgDn><Esc>");
    EXPECT_EQ(xcheck(f, settings), 1);
    EXPECT_EQ(bells, 3);
    EXPECT_EQ(f.checks.size(), 2u);
    keys("<PgDn><PgDn>");
    shown = shown_at_end([&] { xcheck(f, settings); });
    EXPECT_EQ(shown[6].substr(49, 18), "Page:  3 out of  3");
    keys("<PgDn>");
    shown = shown_at_end([&] { xcheck(f, settings); });
    EXPECT_EQ(shown[6].substr(49, 18), "Page:  2 out of  2");
    EXPECT_EQ(shown[8].substr(21, 8), "age = 1 ");
}

TEST_F(CheckEditor, NewCheckIsAppended) {
    two_checks();
    keys("<PgDn><PgDn>age > 20<Down><Down>Too old<Alt-S>");
    EXPECT_EQ(xcheck(f, settings), 1);
    ASSERT_EQ(f.checks.size(), 3u);
    EXPECT_EQ(f.checks[2].cond, "age > 20" + std::string(kCondWidth - 8, ' '));
    EXPECT_EQ(f.checks[2].message, "Too old");
    EXPECT_EQ(f.checks[2].set, "");

    // A condition with only an unknown message is a valid cross check.
    f.checks.clear();
    keys("age > 1<Down><Down><Down><Enter><Down>unknown age<Alt-S><Alt-S>");
    EXPECT_EQ(xcheck(f, settings), 1);
    ASSERT_EQ(f.checks.size(), 1u);
    EXPECT_EQ(f.checks[0].unknown_message, "unknown age");
    EXPECT_EQ(bells, 0);
}

TEST_F(CheckEditor, PageMustPassItsChecks) {
    const std::pair<const char*, const char*> cases[] = {
        {"cate(sex) = 1<Down>age = 1<Alt-S>", "The CATE function is not allowed in IF statement."},
        {"<Down><Down>Too old<Alt-S>", " You must specify a condition in IF statement."},
        {"age > 1<Down>sex = \"abc\"<Alt-S>", "Incompatible variable type in SET"},
        {"age > 1<Alt-S>", " You must specify one action."},
    };
    for (const auto& [script, message] : cases)
        EXPECT_EQ(message_shown(script).substr(0, std::string_view(message).size()), message) << script;

    // A refused page stays open and is stored once mended.
    keys("age > 1<Alt-S>x<Down><Down>Too old<Alt-S>");
    EXPECT_EQ(xcheck(f, settings), 1);
    ASSERT_EQ(f.checks.size(), 1u);
    EXPECT_EQ(f.checks[0].message, "Too old");
}

TEST_F(CheckEditor, UnknownSetIsCheckedAsItIsLeft) {
    // The refused list keeps the sub-page open: its Alt-S is not carried out.
    keys("age > 1<Down><Down><Down><Enter>sex = \"abc\"<Alt-S>x<Esc><Esc>");
    EXPECT_EQ(xcheck(f, settings), 1);
    EXPECT_EQ(bells, 1);
    EXPECT_EQ(keys_left(), 0u);
    EXPECT_TRUE(f.checks.empty());
}

TEST_F(CheckEditor, BlankedCheckIsDeletedOnConfirmation) {
    two_checks();
    keys("<Del><Del><Del><Del><Del><Del><Del><Del><Down><Down><Del><Del><Del><Del><Del><Del><Del><PgDn>y<Enter><Esc>");
    EXPECT_EQ(xcheck(f, settings), 1);
    ASSERT_EQ(f.checks.size(), 1u);
    EXPECT_EQ(f.checks[0].set, "age = 1");

    two_checks();
    keys("<Alt-D>n<Enter><Alt-D>Y<Enter><Esc>");
    EXPECT_EQ(xcheck(f, settings), 1);
    ASSERT_EQ(f.checks.size(), 1u);
    EXPECT_EQ(f.checks[0].message, "");
}

TEST_F(CheckEditor, EscDropsThePageAndLaterEditsKeepEarlierChanges) {
    two_checks();
    keys("X<Down><Esc>");
    EXPECT_EQ(xcheck(f, settings), 1);
    EXPECT_EQ(f.checks[0].cond.substr(0, 9), "age > 90");

    // The IF text changed, then the message field entered and left
    // unchanged: PgDn still stores the changed condition.
    keys("<Right><Right><Right><Right><Right><Right><Right><Right>1<Down><Down><Right><PgDn><Esc>");
    EXPECT_EQ(xcheck(f, settings), 1);
    EXPECT_EQ(f.checks[0].cond.substr(0, 10), "age > 901 ");
    EXPECT_EQ(f.checks[0].message, "Too old");
}

TEST(CrossCheckPage, CounterAndAbsentTexts) {
    EXPECT_EQ(pagecount(3, 12), "  3 out of 12");
    CrossCheck c;
    c.cond = std::string("age > 1") + std::string(5, '\0');
    const CheckPage p = loadcheck(c);
    EXPECT_EQ(p.cond, "age > 1" + std::string(kCondWidth - 7, ' '));
    EXPECT_TRUE(noaction(p));
}

}  // namespace
