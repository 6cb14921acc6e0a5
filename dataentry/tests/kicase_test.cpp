// Case and variable commands: which rows, form case and variable are
// current after a deletion or insertion, the selection cleared when no case
// meets it any more, and the definition and case files agreeing after each
// variable command once saved.
#include <gtest/gtest.h>

#include <algorithm>

#include "dataentry/logic/kicase.h"
#include "dataentry/logic/kiselect.h"
#include "dataentry/logic/kivarcmd.h"
#include "dataentry/store/kidch.h"
#include "dataentry/store/kisave.h"
#include "dataentry/tests/survey.h"

namespace {

using namespace zolm::ki;
using namespace survey_test;
// The heights of the cases in store order ("-" for an empty one).
std::string heights(Survey& s) {
    std::string out, rec;
    for (std::int64_t n = 1; n <= s.store.count(); ++n) {
        EXPECT_EQ(s.store.isread(n, rec), 1);
        out += rec[0] == '\2' ? std::to_string(static_cast<int>(slot_real(rec, 0))) + " " : "- ";
    }
    return out;
}

std::optional<Code> compiled(Survey& s, const char* cond, ExprEnv& env) {
    if (!*cond) return std::nullopt;
    return compexp(cond, s.f.vars, env, false, kCheckCondition);
}

TEST(CaseCommands, DeletingInTheTable) {
    const struct {
        const char* cond;
        Rows rows;
        int row;
        int result;
        Rows rows_after;
        int row_after;
        const char* left;  // heights left
        bool cleared;      // "No data found for this selection." and no selection
    } cases[] = {
        {"", rows_of({1, 2, 3}), 1, 1, rows_of({1, 2}), 1, "172 -3 ", false},
        {"", rows_of({1, 2, 3}), 2, 1, rows_of({1, 2}), 1, "172 - ", false},  // the current row moves up
        {"", rows_of({3}), 0, 1, rows_of({2}), 0, "172 - ", false},           // row 0 takes the last case
        {"height <> 0", rows_of({1, 3}), 1, 1, rows_of({1}), 0, "172 - ", false},
        {"height < 0", rows_of({3}), 0, 1, rows_of({2}), 0, "172 - ", true},  // the last selected case
    };
    for (const auto& c : cases) {
        Survey s;
        ExprEnv env;
        auto sel = compiled(s, c.cond, env);
        s.f.selection = seltext(c.cond);
        Rows rows = c.rows;
        int row = c.row;
        EXPECT_EQ(delcase_table(s.f, s.store, sel, rows, row, env), c.result) << c.cond << c.row;
        EXPECT_EQ(rows, c.rows_after) << c.cond << c.row;
        EXPECT_EQ(row, c.row_after) << c.cond << c.row;
        EXPECT_EQ(heights(s), c.left);
        EXPECT_EQ(!env.messages.empty() && env.messages.back() == "No data found for this selection.", c.cleared);
        if (c.cleared) {
            EXPECT_TRUE(!sel && selblank(s.f) && s.f.changed == 1);
        }
        if (!c.cleared && *c.cond) {
            EXPECT_TRUE(sel);
        }
    }

    // Deleting the only case leaves an empty table without cases.
    Survey s;
    ExprEnv env;
    for (int i = 0; i < 2; ++i) s.store.isdel(1);
    auto sel = compiled(s, "height < 0", env);
    Rows rows = rows_of({1});
    int row = 0;
    EXPECT_EQ(delcase_table(s.f, s.store, sel, rows, row, env), 2);
    EXPECT_EQ(rows, rows_of({}));
    EXPECT_EQ(s.f.no_cases, 1);
    EXPECT_FALSE(sel);
    EXPECT_EQ(s.store.count(), 0);
    // A row without a case is refused.
    EXPECT_EQ(delcase_table(s.f, s.store, sel, rows, row, env), -1);
}

TEST(CaseCommands, DeletingInTheForm) {
    const struct {
        const char* cond;
        std::int64_t caseno;
        int result;
        std::int64_t after;
        const char* message;
    } cases[] = {
        {"", 2, 1, 2, nullptr},              // the next case takes the number
        {"", 3, 1, 2, nullptr},              // the last: the previous case
        {"height < 0", 1, 1, 2, nullptr},    // the next that meets it
        {"height > 100", 3, 1, 1, nullptr},  // none after: the previous that meets it
        {"height > 100", 1, 1, 1, "No case found with this selection."},
    };
    for (const auto& c : cases) {
        Survey s;
        ExprEnv env;
        auto sel = compiled(s, c.cond, env);
        std::int64_t caseno = c.caseno;
        EXPECT_EQ(delcase_form(s.f, s.store, sel, caseno, env), c.result) << c.cond << c.caseno;
        EXPECT_EQ(caseno, c.after) << c.cond << c.caseno;
        const std::string shown = env.messages.empty() ? "" : env.messages.back();
        EXPECT_EQ(shown, c.message ? c.message : "") << c.cond;
        EXPECT_EQ(sel.has_value(), *c.cond && !c.message);
    }
    Survey s;
    ExprEnv env;
    std::optional<Code> sel;
    std::int64_t caseno = 1;
    for (int result : {1, 1, 2}) EXPECT_EQ(delcase_form(s.f, s.store, sel, caseno, env), result);
    EXPECT_EQ(caseno, 0);
    EXPECT_EQ(s.f.no_cases, 1);
}

TEST(CaseCommands, InsertingAnEmptyCase) {
    Survey s;
    ExprEnv env;
    Rows rows = rows_of({1, 2, 3});
    auto sel = compiled(s, "height > 0", env);
    EXPECT_EQ(inscase(s.f, s.store, sel, 2, &rows, 1, env), 0);
    EXPECT_EQ(env.messages.back(), "Must clear selection first (use F4 and Alt C).");
    sel.reset();
    EXPECT_EQ(inscase(s.f, s.store, sel, 2, &rows, 1, env), 1);
    EXPECT_EQ(heights(s), "172 - - -3 ");
    std::string rec;
    ASSERT_EQ(s.store.isread(2, rec), 1);
    EXPECT_EQ(rec, std::string(static_cast<std::size_t>(s.f.reclen), '\1'));
    EXPECT_EQ(rows, rows_of({1, 2, 3, 4}));
}

// Saves the survey and reads both files back: the definitions and every
// case must agree with the session's.
void expect_saved_files_agree(Survey& s) {
    ASSERT_TRUE(save_files(&s.f, &s.store).ok);
    DataFile back;
    back.name = s.f.name;
    ASSERT_TRUE(getchk(back).ok);
    ASSERT_EQ(back.vars.size(), s.f.vars.size());
    for (std::size_t i = 0; i < back.vars.size(); ++i) {
        EXPECT_EQ(back.vars[i].name, s.f.vars[i].name);
        EXPECT_EQ(back.vars[i].slot, s.f.vars[i].slot);
        EXPECT_EQ(back.vars[i].colpos, s.f.vars[i].colpos);
    }
    EXPECT_EQ(back.reclen, setslots(back));
    CaseStore again;
    ASSERT_EQ(again.isopen(s.dir / "SURVEY.KIA", back.reclen, s.dir.path(), ".TMP"), 1);
    ASSERT_EQ(again.count(), s.store.count());
    std::string a, b;
    for (std::int64_t n = 1; n <= again.count(); ++n) {
        ASSERT_EQ(again.isread(n, a), 1);
        ASSERT_EQ(s.store.isread(n, b), 1);
        EXPECT_EQ(a, b);
    }
}

TEST(VariableCommands, TheSavedFilesAgreeAfterEachCommand) {
    Survey s;
    s.f.name = s.dir / "SURVEY";
    ExprEnv env;
    setcolpos(s.f);
    std::string rec;

    // Insert before the town: the new variable is current, the town's
    // values follow it.
    s.f.current = 1;
    ASSERT_TRUE(insvar(s.f, &s.store, newvar(s.f)).ok);
    EXPECT_EQ(s.f.current, 1u);
    EXPECT_EQ(s.f.vars[1].name, "newvar");
    EXPECT_EQ(s.f.vars[2].slot, 18);
    EXPECT_EQ(s.f.vars[2].colpos, 20);
    ASSERT_EQ(s.store.isread(1, rec), 1);
    EXPECT_EQ(rec.substr(9, 16), std::string(9, '\1') + "\2Paris ");
    expect_saved_files_agree(s);

    // Add at the end: the current variable stays.
    ASSERT_TRUE(addvar(s.f, &s.store, newvar(s.f)).ok);
    EXPECT_EQ(s.f.current, 1u);
    EXPECT_EQ(s.f.vars.size(), 6u);
    EXPECT_EQ(s.f.reclen, 9 + 9 + 7 + 9 + 26 + 9);
    expect_saved_files_agree(s);

    // Delete the middle one: the one after it becomes current; the last
    // one: the one before it.
    ASSERT_TRUE(delvar(s.f, &s.store).ok);
    EXPECT_EQ(s.f.vars[s.f.current].name, " town");
    s.f.current = 4;
    ASSERT_TRUE(delvar(s.f, &s.store).ok);
    EXPECT_EQ(s.f.current, 3u);
    expect_saved_files_agree(s);

    // A longer text keeps the values padded; a name change leaves the
    // cases alone; a type change is refused while there are cases.
    Variable town = s.f.vars[1];
    town.length = 8;
    ASSERT_TRUE(chgattr(s.f, &s.store, 1, town, kChType | kChWidth).ok);
    ASSERT_EQ(s.store.isread(2, rec), 1);
    EXPECT_EQ(rec.substr(9, 9), "\2 Rome   ");
    expect_saved_files_agree(s);
    Variable renamed = s.f.vars[0];
    renamed.name = "tall";
    ASSERT_TRUE(chgattr(s.f, &s.store, 0, renamed, kChName).ok);
    EXPECT_FALSE(s.store.modified());
    EXPECT_EQ(s.f.changed, 1);
    Variable as_date = s.f.vars[0];
    as_date.type = kDate;
    EXPECT_FALSE(chgattr(s.f, &s.store, 0, as_date, kChType).ok);
    EXPECT_EQ(s.f.vars[0].type, kNumeric);
    expect_saved_files_agree(s);

    // The only variable cannot be deleted.
    DataFile one;
    one.vars = {mkvar("x", 0)};
    EXPECT_FALSE(delvar(one, nullptr).ok);
}

TEST(VariableCommands, GoToVariableAndTheShownIdentification) {
    DataFile f;
    for (int i = 0; i < 12; ++i) f.vars.push_back(mkvar("v" + std::to_string(i + 1), 0));
    const std::pair<long, std::size_t> go[] = {{0, 0}, {1, 0}, {2, 1}, {12, 11}, {999, 11}, {-5, 0}};
    for (auto [n, at] : go) EXPECT_EQ(gotovar(f, n), at) << n;
    EXPECT_FALSE(firstid(f));
    f.vars[2].id = f.vars[7].id = 1;
    EXPECT_EQ(firstid(f), 2u);
}

}  // namespace
