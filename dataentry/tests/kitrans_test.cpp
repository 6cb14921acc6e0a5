// The transformation command: its check in the expression wording and its
// run over every case of the store.
#include <gtest/gtest.h>

#include "dataentry/logic/kitrans.h"
#include "dataentry/logic/kivalue.h"
#include "testkit/files.h"

namespace {

using namespace zolm::ki;

TEST(Transform, CheckUsesTheExpressionWording) {
    DataFile f;
    f.vars = {mkvar("n", 0)};
    setslots(f);
    struct Case {
        const char* text;
        bool ok;
        const char* message;
    };
    const Case cases[] = {
        {"n = kase", true, ""},
        {"x = 1", false, "Left side of the expression must be a variable    name."},
        {"n = \"a\"", false, "  Error in the expression"},
        {"n = 1 +", false, "  Error in the expression"},
        {"n", false, "The equal sign is missing in the expression."},
    };
    for (const auto& c : cases) {
        ExprEnv env;
        EXPECT_EQ(transform_check(c.text, f.vars, env), c.ok) << c.text;
        EXPECT_EQ(env.messages.empty() ? "" : env.messages.back(), c.message) << c.text;
        EXPECT_EQ(env.probed, 0);
        EXPECT_EQ(env.transform, 0);
    }
    ExprEnv env;
    EXPECT_FALSE(transform_check("n = 1" + std::string(76, ' ') + "+ 1", f.vars, env));
    EXPECT_EQ(env.messages.back(), "The expression is longer than 80 characters.");
}

TEST(Transform, RunsOnEveryCaseInOrder) {
    testkit::TempDir dir;
    DataFile f;
    f.vars = {mkvar("n", 0), mkvar("m", 0)};
    f.reclen = setslots(f);
    CaseStore store;
    ASSERT_EQ(store.isnew(dir / "T.KIA", f.reclen, dir.path(), ".TMP"), 1);
    std::string empty(static_cast<std::size_t>(f.reclen), ' ');
    for (const auto& v : f.vars) empty[static_cast<std::size_t>(v.slot)] = static_cast<char>(kSlotEmpty);
    std::string m;
    for (const char* value : {"5", "", "7"}) {
        std::string rec = empty;
        if (*value) {
            ASSERT_EQ(storeval(f.vars[1], rec, value, &m), 1);
        }
        ASSERT_EQ(store.isapp(rec), 1);
    }
    ExprEnv env;
    ASSERT_TRUE(transform_check("n = kase; m = m * n", f.vars, env));
    EXPECT_EQ(transform_run("n = kase; m = m * n", f, store, env), 1);
    std::string got, rec;
    for (std::int64_t c = 1; c <= store.count(); ++c) {
        ASSERT_EQ(store.isread(c, rec), 1);
        for (const auto& v : f.vars)
            got += static_cast<std::uint8_t>(rec[static_cast<std::size_t>(v.slot)]) == kSlotPresent
                       ? std::to_string(static_cast<int>(slot_real(rec, v.slot))) + " "
                       : "- ";
    }
    EXPECT_EQ(got, "1 5 2 - 3 21 ");
    EXPECT_TRUE(store.modified());
}

}  // namespace
