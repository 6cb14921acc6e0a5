// The case selection: putting a condition in force from the table view and
// the form view, the conditions refused, clearing it, and the listings,
// the text export and the port file writing only the cases it leaves.
#include <gtest/gtest.h>

#include <algorithm>

#include "dataentry/logic/kireport.h"
#include "dataentry/logic/kiselect.h"
#include "dataentry/tests/survey.h"

namespace {

using namespace zolm::ki;
using namespace survey_test;
TEST(Selection, TableViewPutsInForceRefusesAndClears) {
    Survey s;  // height 172.5, missing, -3
    ExprEnv env;
    std::optional<Code> sel;
    Rows rows = rows_of({1, 2, 3});

    // A new condition starts the rows at its first case, whatever row 0 was.
    EXPECT_EQ(selcond_table(s.f, sel, &s.store, "height < 0", rows, 1, env), 1);
    EXPECT_EQ(rows, rows_of({3}));
    ASSERT_TRUE(sel);
    EXPECT_EQ(s.f.selection, seltext("height < 0"));
    EXPECT_EQ(s.f.changed, 1);

    // The same condition again changes nothing.
    s.f.changed = 0;
    EXPECT_EQ(selcond_table(s.f, sel, &s.store, "height < 0", rows, 1, env), 0);
    EXPECT_EQ(s.f.changed, 0);

    // Refused conditions leave the selection in force and its text.
    const struct {
        const char* typed;
        const char* message;  // the last message shown
    } refused[] = {
        {"height > 1000", "No data found for this selection."},
        {"height >", nullptr},  // the compiler's own message, or the view's
        {"nosuchvar = 1", nullptr},
    };
    for (const auto& r : refused) {
        env.messages.clear();
        EXPECT_EQ(selcond_table(s.f, sel, &s.store, r.typed, rows, 1, env), -1) << r.typed;
        ASSERT_FALSE(env.messages.empty()) << r.typed;
        if (r.message) {
            EXPECT_EQ(env.messages.back(), r.message);
        }
        EXPECT_EQ(s.f.selection, seltext("height < 0")) << r.typed;
        EXPECT_EQ(rows, rows_of({3}));
        EXPECT_EQ(findcase(s.store, 1, 1, &*sel, s.f.vars, env), 3);
    }

    // Clearing shows every case again from the case that was on row 0.
    EXPECT_EQ(selcond_table(s.f, sel, &s.store, "", rows, 2, env), 1);
    EXPECT_FALSE(sel);
    EXPECT_EQ(rows, rows_of({2, 3}));
    EXPECT_EQ(s.f.selection, std::string(kSelectionWidth, ' '));
}

TEST(Selection, FormViewKeepsAMatchingCaseElseLooksOnThenFromTheStart) {
    Survey s;
    ExprEnv env;
    std::optional<Code> sel;
    const struct {
        const char* typed;
        std::int64_t from, result, caseno;
        const char* message;
    } cases[] = {
        {"height < 0", 3, 1, 3, nullptr},    // case 3 meets it: the form stays
        {"height > 100", 2, 1, 1, nullptr},  // none from 2 on: the first from case 1
        {"height > 1000", 2, 0, 2, "No data found for this selection."},
        {"height > ", 2, -1, 2, "Incorrect syntax in this selection."},
    };
    for (const auto& c : cases) {
        sel.reset();
        s.f.selection = seltext("");
        env.messages.clear();
        std::int64_t caseno = c.from;
        EXPECT_EQ(selcond_form(s.f, sel, &s.store, c.typed, caseno, env), c.result) << c.typed;
        EXPECT_EQ(caseno, c.caseno) << c.typed;
        EXPECT_EQ(sel.has_value(), c.result == 1) << c.typed;
        EXPECT_EQ(s.f.selection, seltext(c.result == 1 ? c.typed : "")) << c.typed;
        if (c.message) {
            EXPECT_EQ(env.messages.back(), c.message);
        }
    }
}

TEST(Selection, ListingsExportAndPortFileHonourIt) {
    Survey s;
    ExprEnv env;
    std::optional<Code> sel;
    Rows rows{};
    ASSERT_EQ(selcond_table(s.f, sel, &s.store, "height <> 0", rows, 1, env), 1);  // cases 1 and 3
    const std::string table = tabletext(s.f, &s.store, &*sel, 1, env);
    EXPECT_EQ(table.substr(tablehead(s.f).size()),
              "      1        172.5 Paris  12/30/89 male      \n"
              "      3         -3.0 ***    01/02/70 ***       \n");
    EXPECT_EQ(tabletext(s.f, &s.store, &*sel, 0, env),
              "        172.5 Paris  12/30/1989 male      \n"
              "         -3.0 ***    01/02/1970 ***       \n");
    const std::string forms = formtext(s.f, &s.store, &*sel, env);
    EXPECT_EQ(std::count(forms.begin(), forms.end(), '\f'), 2);
    EXPECT_NE(forms.find("-3.0"), std::string::npos);
    EXPECT_EQ(forms.find("Rome"), std::string::npos);

    const auto port = port_text(s.f, &s.store, selfilter(&*sel, s.f.vars, env), {});
    ASSERT_TRUE(port) << port.message();
    const CaseFilter not_two = [](std::int64_t n, const std::string&) { return n != 2; };
    const auto expect = port_text(s.f, &s.store, not_two, {});
    ASSERT_TRUE(expect);
    EXPECT_EQ(*port, *expect);
    EXPECT_FALSE(selfilter(nullptr, s.f.vars, env));
    EXPECT_EQ(s.store.current(), 3);
}

}  // namespace
