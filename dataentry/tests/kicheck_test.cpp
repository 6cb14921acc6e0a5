// SET statements and cross checks: the wordings of a malformed statement,
// the type rule of a right side, what each type of variable takes, and
// cross checks chaining on one case.
#include <gtest/gtest.h>

#include "dataentry/logic/kicheck.h"
#include "dataentry/logic/kivalue.h"

namespace {

using namespace zolm::ki;

// N numeric, T text of 5, D date, C category, M numeric; every slot empty.
struct File {
    DataFile f;
    std::string rec;
    File() {
        f.vars = {mkvar("n", 0), mkvar("t", 0), mkvar("d", 0), mkvar("c", 0), mkvar("m", 0)};
        f.vars[1].type = kText;
        f.vars[1].length = 5;
        f.vars[2].type = kDate;
        f.vars[3].type = kCategory;
        f.vars[3].items = {"red : 1", "green = 2"};
        f.reclen = setslots(f);
        rec.assign(static_cast<std::size_t>(f.reclen), ' ');
        for (const auto& v : f.vars) rec[static_cast<std::size_t>(v.slot)] = static_cast<char>(kSlotEmpty);
    }
    // The slot of the variable as the table shows it, "-" when empty.
    std::string value(std::size_t i) const {
        const Variable& v = f.vars[i];
        if (static_cast<std::uint8_t>(rec[static_cast<std::size_t>(v.slot)]) != kSlotPresent) return "-";
        if (v.type == kNumeric) return std::to_string(slot_real(rec, v.slot)).substr(0, 4);
        return rec.substr(static_cast<std::size_t>(v.slot) + 1, static_cast<std::size_t>(slot_size(v) - 1));
    }
};

TEST(SetStatements, CheckGivesEachWordingAndTheTypeRule) {
    File file;
    struct Case {
        const char* text;
        int result;
        const char* cross;      // the message, or empty
        const char* transform;  // the message while the transformation runs
    };
    const Case cases[] = {
        {"n = 1; t = \"abc\"; d = date(\"1/2/90\"); c = cate(\"red\");", 1, "", ""},
        {"c = xmis; t = char(n)", 1, "", ""},
        {"   ", -1, "The SET statement is blank.", "The expression is not entered."},
        {"n = 1;; m = 2", -1, "You must have an equal sign in SET statement.",
         "The equal sign is missing in the expression."},
        {" = 1", -1, "Left side of the SET statement is blank.", "Left side of the expression is blank."},
        {"x = 1", -1, "Left side of the SET statement must be a variable name.",
         "Left side of the expression must be a variable    name."},
        {"n = m = 1", 0, "", ""},    // the second "=" compares: a logical value
        {"c = \"red\"", 0, "", ""},  // a category takes CATE only
        {"n = (1", 0, "The parentheses are mismatched.", "The parentheses are mismatched."},
    };
    for (const auto& c : cases) {
        for (int transform : {0, 1}) {
            ExprEnv env;
            env.transform = transform;
            EXPECT_EQ(checkset(c.text, file.f.vars, env), c.result) << c.text;
            const std::string want = transform ? c.transform : c.cross;
            EXPECT_EQ(env.messages.empty() ? "" : env.messages.back(), want) << c.text;
            if (c.result == 0 && want.empty()) {
                EXPECT_EQ(env.probed, 100) << c.text;
            }
            EXPECT_EQ(env.probe, 0);
        }
    }
}

TEST(SetStatements, RunStoresWhatEachTypeTakes) {
    File file;
    ExprEnv env;
    EXPECT_EQ(
        runset(1, "n = 2 * 3; t = \"abcdefgh\"; d = date(\"12/30/89\"); c = cate(\"2\")", file.rec, file.f.vars, env),
        1);
    EXPECT_EQ(file.value(0), "6.00");
    EXPECT_EQ(file.value(1), "abcde");
    EXPECT_EQ(file.value(2), "12301989");
    EXPECT_EQ(file.value(3), "green = 2                ");
    EXPECT_EQ(runset(1, "t = \"ab\"; c = cate(\"blue\"); n = xmis; m = t", file.rec, file.f.vars, env), 1);
    EXPECT_EQ(file.value(1), "ab   ");
    EXPECT_EQ(file.value(3), "-");  // no item matches
    EXPECT_EQ(file.value(0), "-");
    EXPECT_EQ(file.value(4), "-");  // a text for a number changes nothing
    EXPECT_EQ(env.bells, 0);
    // A right side that fails sounds the bell and the next statement runs;
    // an unknown variable ends the list.
    EXPECT_EQ(runset(1, "m = nosuch; n = 4; x = 1; m = 5", file.rec, file.f.vars, env), 0);
    EXPECT_EQ(env.bells, 3);  // the unknown name, the failed statement, x
    EXPECT_EQ(file.value(0), "4.00");
    EXPECT_EQ(file.value(4), "-");
    EXPECT_EQ(runset(1, "  ", file.rec, file.f.vars, env), -2);
    EXPECT_EQ(runset(1, "n = 1; = 2", file.rec, file.f.vars, env), -2);
}

TEST(CrossChecks, RunInOrderOnTheSameCase) {
    File file;
    file.f.checks = {
        {"n > 5", "m = 1", "n is large", "m = 2", "n is unknown"},
        {"m = 1", "t = \"seen\"", "m was set", "", ""},
        {"nosuch > 1", "t = \"never\"", "never", "", ""},
    };
    ExprEnv none;
    DataFile bare;
    EXPECT_EQ(runchecks(1, file.rec, bare, none), 0);

    ExprEnv env;
    EXPECT_EQ(runchecks(1, file.rec, file.f, env), 1);  // n is empty: unknown
    EXPECT_EQ(env.messages, std::vector<std::string>{"n is unknown"});
    EXPECT_EQ(file.value(4), "2.00");
    EXPECT_EQ(file.value(1), "-");

    env.messages.clear();
    ASSERT_EQ(runset(1, "n = 9", file.rec, file.f.vars, env), 1);
    EXPECT_EQ(runchecks(1, file.rec, file.f, env), 1);
    EXPECT_EQ(env.messages, (std::vector<std::string>{"n is large", "m was set"}));
    EXPECT_EQ(file.value(1), "seen ");
}

}  // namespace
