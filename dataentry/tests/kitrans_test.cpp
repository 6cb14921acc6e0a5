// The transformation command: its check in the expression wording and its
// run over every case of the store.
#include <gtest/gtest.h>

#include "dataentry/logic/kitrans.h"
#include "dataentry/logic/kivalue.h"
#include "testkit/files.h"

namespace {

using namespace zolm::ki;

// Each case gets a fresh ExprEnv so messages never carry over; the last message is compared (empty
// when the text is accepted), and probed and transform must stay zero after a check alone.
TEST(Transform, CheckUsesTheExpressionWording) {
    DataFile f;
    f.vars = {mkvar("n", 0)};
    setslots(f);
    struct Case {
        const char* text;
        bool ok;
        const char* message;
    };
    // The cases cover an accepted assignment from kase, an unknown left-side name, a text
    // constant, a trailing operator and a missing equal sign.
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
    // "n = 1" (5) plus 76 blanks plus "+ 1" (3) makes 84 characters, past the limit of 80.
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
    // A blank record whose slot bytes are marked kSlotEmpty, so every variable starts missing.
    std::string empty(static_cast<std::size_t>(f.reclen), ' ');
    for (const auto& v : f.vars) empty[static_cast<std::size_t>(v.slot)] = static_cast<char>(kSlotEmpty);
    std::string m;
    // Only m (vars[1]) is stored; the second case keeps m missing, and n is empty in every case.
    for (const char* value : {"5", "", "7"}) {
        std::string rec = empty;
        if (*value) {
            ASSERT_EQ(storeval(f.vars[1], rec, value, &m), 1);
        }
        ASSERT_EQ(store.isapp(rec), 1);
    }
    ExprEnv env;
    // The run is handed the environment from a check that succeeded.
    ASSERT_TRUE(transform_check("n = kase; m = m * n", f.vars, env));
    EXPECT_EQ(transform_run("n = kase; m = m * n", f, store, env), 1);
    std::string got, rec;
    for (std::int64_t c = 1; c <= store.count(); ++c) {
        ASSERT_EQ(store.isread(c, rec), 1);
        // A slot byte of kSlotPresent means a value follows, shown truncated to an integer; any
        // other byte shows as "-".
        for (const auto& v : f.vars)
            got += static_cast<std::uint8_t>(rec[static_cast<std::size_t>(v.slot)]) == kSlotPresent
                       ? std::to_string(static_cast<int>(slot_real(rec, v.slot))) + " "
                       : "- ";
    }
    // Case 1: n=1, m=5*1=5; case 2: n=2, m stays missing; case 3: n=3, m=7*3=21. The statements
    // run in order, so m uses the n just set.
    EXPECT_EQ(got, "1 5 2 - 3 21 ");
    EXPECT_TRUE(store.modified());
}

// A number outside the variable's range is not stored, as it could not be
// keyed or read back: the case keeps its value, the bell sounds, and one
// message counts the values not stored.
TEST(Transform, NumbersOutsideTheRangeAreNotStored) {
    testkit::TempDir dir;
    DataFile f;
    f.vars = {mkvar("score", 0)};
    f.vars[0].maximum = 10;
    f.vars[0].minimum = 0;
    f.reclen = setslots(f);
    CaseStore store;
    ASSERT_EQ(store.isnew(dir / "T.KIA", f.reclen, dir.path(), ".TMP"), 1);
    std::string m;
    for (const char* value : {"4", "9.7", "5"}) {
        // Here the whole record is kSlotEmpty bytes; storeval fills the slot.
        std::string rec(static_cast<std::size_t>(f.reclen), static_cast<char>(kSlotEmpty));
        ASSERT_EQ(storeval(f.vars[0], rec, value, &m), 1);
        ASSERT_EQ(store.isapp(rec), 1);
    }
    // to_string writes six decimals and substr keeps four characters: 9.700000 gives "9.70",
    // 10.000000 gives "10.0".
    const auto values = [&] {
        std::string got, rec;
        for (std::int64_t c = 1; c <= store.count(); ++c) {
            EXPECT_EQ(store.isread(c, rec), 1);
            got += std::to_string(slot_real(rec, f.vars[0].slot)).substr(0, 4) + " ";
        }
        return got;
    };
    // The cases run one after another on the same store. Doubling 4, 9.7, 5 refuses 19.4 and keeps
    // 9.7. Halving then gives 4, 4.85, 5. Subtracting 4.5 refuses -0.5 (below 0) and keeps 4.00.
    const struct {
        const char* set;
        const char* values;
        int refused;
    } cases[] = {
        {"score = score * 2", "8.00 9.70 10.0 ", 1},
        {"score = score / 2", "4.00 4.85 5.00 ", 0},
        {"score = score - 4.5", "4.00 0.35 0.50 ", 1},
    };
    for (const auto& c : cases) {
        ExprEnv env;
        ASSERT_TRUE(transform_check(c.set, f.vars, env)) << c.set;
        EXPECT_EQ(transform_run(c.set, f, store, env), 1) << c.set;
        EXPECT_EQ(values(), c.values) << c.set;
        EXPECT_EQ(env.bells, c.refused) << c.set;
        if (c.refused == 0) {
            EXPECT_TRUE(env.messages.empty()) << c.set;
            continue;
        }
        // One summary message is written however many values were refused.
        ASSERT_EQ(env.messages.size(), 1u) << c.set;
        EXPECT_EQ(env.messages[0], std::to_string(c.refused) +
                                       " value(s) outside their variable's range were not stored; those cases keep "
                                       "their old values.");
    }
}

}  // namespace
