// The expression language: splitting, precedence, three-valued logic,
// missing values, comparisons of each type, functions, type errors with
// their texts, check mode, and searching the case store.
#include <gtest/gtest.h>

#include <cstdio>

#include "dataentry/logic/kiexpr.h"
#include "testkit/files.h"

namespace {

using namespace zolm::ki;

// Builds a Variable through mkvar with the given name and a second argument of 0, then overwrites
// only its type.
Variable var(std::string name, int type) {
    Variable v = mkvar(name, 0);
    v.type = type;
    return v;
}

// AGE numeric (2 decimals), NAME5 text of 5, BORN date in style 1, SEX
// category, and NOAGE, a numeric that is left empty.
std::vector<Variable> fixture_vars() {
    // The DataFile serves only to hold the list so that setslots can give each variable its slot.
    // The index order matters: fixture_record, the table and the store test all rely on vars[0]
    // being AGE and vars[3] being SEX.
    DataFile f;
    f.vars.push_back(var("age", kNumeric));
    f.vars.back().decimals = 2;
    f.vars.push_back(var("Name5", kText));
    f.vars.back().length = 5;
    f.vars.push_back(var("born", kDate));
    f.vars.back().style = 1;
    f.vars.push_back(var("sex", kCategory));
    // The second item is copied whole into SEX's slot by fixture_record, trailing blanks included,
    // so the record holds the item text exactly as written here.
    f.vars.back().items = {"male : 1                 ", "female = 2               "};
    f.vars.push_back(var("noage", kNumeric));
    setslots(f);
    return f.vars;
}

// Marks the slot as present in its first byte and writes the body after it. replace swaps exactly
// body.size() bytes, so the record keeps its length as long as the body fits inside it.
void put(std::string& rec, const Variable& v, const std::string& body) {
    rec[static_cast<std::size_t>(v.slot)] = static_cast<char>(kSlotPresent);
    rec.replace(static_cast<std::size_t>(v.slot) + 1, body.size(), body);
}

// AGE 41.5, NAME5 "abc  ", BORN 1 March 1960, SEX female, NOAGE empty.
std::string fixture_record(const std::vector<Variable>& vars) {
    std::string rec;
    // Every slot starts as kSlotEmpty followed by blanks to fill slot_size. NOAGE is never passed
    // to put, so it stays empty, and the table's missing-value cases depend on that.
    for (const auto& v : vars) rec += static_cast<char>(kSlotEmpty) + std::string(slot_size(v) - 1, ' ');
    // The numeric body is the bytes real_bytes gives. The store test overwrites 8 bytes after
    // AGE's marker with real_bytes(i) in the same way.
    put(rec, vars[0], real_bytes(41.5));
    put(rec, vars[1], "abc  ");
    put(rec, vars[2], "03011960");
    put(rec, vars[3], vars[3].items[1]);
    return rec;
}

// The value as the table below writes it, or "!" and the message (or
// "!bell") after a failure.
std::string show(const std::optional<Value>& v, const ExprEnv& env) {
    // A failure shows the last message if there is one, otherwise "bell" when env.bells is
    // nonzero. A bare "!" would therefore mean a failure with neither a message nor a bell.
    if (!v) return "!" + (env.messages.empty() ? std::string(env.bells ? "bell" : "") : env.messages.back());
    // A missing logical shows as "M", and any other missing value shows as "M" followed by its
    // type number. The table expects "M0" for 1 / 0, "M2" for char(1=1) and "M3" for date(xmis).
    if (v->missing) return v->type == kvLogical ? "M" : "M" + std::to_string(v->type);
    switch (v->type) {
        case kvLogical:
            return v->logic ? "T" : "F";
        case kvNumeric: {
            char buf[64];
            // %.10g keeps up to ten significant digits and drops a zero fraction, so 2**3**2 shows
            // as "64" and 41.5 shows as "41.5".
            std::snprintf(buf, sizeof buf, "%.10g", v->num);
            return buf;
        }
        case kvText:
            return "'" + v->text + "'";
        case kvDate:
            return "D" + v->text;
        default:
            return "C" + v->text;
    }
}

// Each call builds fresh variables, record and environment, so no messages or bells carry over
// from one table row to the next. Evaluation runs as case 7, which is why "KASE * 2" gives 14.
std::string eval(const std::string& text, bool with_case = true) {
    const auto vars = fixture_vars();
    const std::string rec = fixture_record(vars);
    ExprEnv env;
    auto code = compexp(text, vars, env, true, kRunValue);
    if (!code) return show(std::nullopt, env);
    // With with_case false, the record pointer passed is null.
    return show(evalval(7, with_case ? &rec : nullptr, *code, vars, env), env);
}

TEST(Expression, TableOfExpressionsAndResults) {
    struct Case {
        const char* text;
        const char* want;
    };
    const Case cases[] = {
        // Precedence: powers chain from the left, a sign applies to the power.
        {"2**3**2", "64"},
        {"-2**2", "-4"},
        {"1 + 2 * 3 - 4 / 2", "5"},
        {"(1 + 2) * 3", "9"},
        {"7 mod 3 + -7 MOD 3", "0"},
        {"2 * -3", "!Illegal expression"},
        {"2 * (-3)", "-6"},
        {"2 ** abs(-3)", "!Illegal expression"},
        {"2 ** sqrt(9)", "8"},
        {"1.5.2 + .", "1.5"},
        {"KASE * 2", "14"},
        // Missing values: arithmetic, division by zero, the missing constant.
        {"1 / 0", "M0"},
        {"5 mod 0", "M0"},
        {"XMIS + 1", "M0"},
        {"-xmis", "!Incompatible type for calculation.    (+)"},
        {"noage + 1", "M0"},
        {"noage = XMIS", "T"},
        {"age = XMIS", "M"},
        {"noage <> xmis", "F"},
        {"age NE XMIS", "M"},
        {"noage < XMIS", "M"},
        {"miss(noage)", "T"},
        {"MISS(age)", "F"},
        // Three-valued logic (M stands for an unknown operand).
        {"1=1 AND noage=1", "M"},
        {"1=2 AND noage=1", "F"},
        {"noage=1 OR 1=1", "T"},
        {"noage=1 OR 1=2", "M"},
        {"1=1 XOR noage=1", "T"},
        {"1=2 XOR noage=1", "M"},
        {"1=1 XOR 1=1", "F"},
        {"NOT (1=2)", "T"},
        {"NOT 1 = 2", "!Incompatible type for calculation.     (not)"},
        // Comparisons of texts, dates and categories.
        {"name5 = \"ABC\"", "T"},
        {"name5 EQ \"abc\"", "T"},
        {"name5 < \"ABD\"", "T"},
        {"name5 > \"abc\"", "T"},  // trailing blanks count in an order comparison
        {"born = date(\"3/1/60\")", "T"},
        {"born < date(\"12/31/1959\")", "F"},  // in calendar order, not as MMDDYYYY
        {"born GT date(\"2 1 1960\")", "T"},
        {"sex = cate(\"female\")", "T"},
        {"sex = cate(\"2\")", "T"},
        {"sex = cate(\"1\")", "F"},
        {"cate(\"female\") = sex", "F"},
        // Functions.
        {"int(-2.7) + sign(-5)", "-3"},
        {"sqrt(-1)", "M0"},
        {"ln(0)", "M0"},
        {"exp(100000)", "M0"},
        {"asin(2)", "M0"},
        {"code(sex)", "2"},
        {"name(sex)", "'female'"},
        {"char(sex)", "'female'"},
        {"char(age)", "'41.500000'"},
        {"char(born)", "'01/03/60'"},
        {"char(1=1)", "M2"},
        {"date(\"2/30/1990\")", "!Incompatible function argument type.  (date)"},
        {"date(xmis)", "M3"},
        {"LOG (1)", "!bell"},  // LOG with a blank before "(" is an unknown variable
        // Type errors and their texts.
        {"1 AND 1=1", "!Incompatible type for calculation.    (bool)"},
        {"name5 = 1", "!Incompatible type for calculation.    (2)"},
        {"name5 + 1", "!Incompatible type for calculation.     (num)"},
        {"name5 ** 2", "!Incompatible type for calculation.     (**)"},
        {"abs(name5)", "!Incompatible argument type.     (abs)"},
        {"atan(name5)", "!Incompatible argument type.    (atan)"},
        {"code(age)", "!Incompatible argument type.     (code)"},
        {"cate(age)", "!Incompatible function argument type.  (cate)"},
        // Splitting.
        {"\"abc", "!A quote is missing in the string."},
        {"(1 + 2", "!The parentheses are mismatched."},
        {"(name5) = \")\"", "!The parentheses are mismatched."},
        {"1) + (2", "!bell"},
        {"nosuch + 1", "!bell"},
    };
    // Streaming c.text names the failing expression in the report, since all cases run in one
    // loop.
    for (const auto& c : cases) EXPECT_EQ(eval(c.text), c.want) << c.text;
}

TEST(Expression, SplitBoundsLiteralsAndWords) {
    ExprEnv env;
    const std::string quote = "\"";
    // The quoted literal is 77 characters plus two quotes, 79 in all, and is kept as one token.
    // With 78 inside (80 in all) the split fails with the missing-quote text.
    auto ok = lexexp(quote + std::string(77, 'a') + quote, env);
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->front().text.size(), 79u);
    EXPECT_FALSE(lexexp(quote + std::string(78, 'a') + quote, env));
    EXPECT_EQ(env.messages.back(), "A quote is missing in the string.");
    // A bare word follows the same bound: 79 characters pass, 80 fail with the word-length
    // message.
    EXPECT_TRUE(lexexp(std::string(79, 'w'), env));
    EXPECT_FALSE(lexexp(std::string(80, 'w'), env));
    EXPECT_EQ(env.messages.back(), "A word in the expression is longer than 79 characters.");

    // Classes: a sign after an operand is binary, anywhere else unary;
    // a function name is one only when "(" follows directly.
    auto t = lexexp("-a-(b)-sqrt(c) not x**y<=z abs (w)", env);
    ASSERT_TRUE(t);
    std::string classes;
    // Each token's class is written as one digit, giving 21 digits for 21 tokens. The leading "-"
    // is 4 and the one after "a" is 3. "sqrt(" gives 7, while "abs" followed by a blank gives 0,
    // the same as a plain operand.
    for (const auto& k : *t) classes += static_cast<char>('0' + k.cls);
    EXPECT_EQ(classes, "403808378086060200808");

    ExprEnv blank;
    // A blank expression in check mode fails and leaves no message at all.
    EXPECT_FALSE(compexp("   ", {}, blank, false, kCheckCondition));
    EXPECT_TRUE(blank.messages.empty());
    // 321 characters is one over the 320-character limit, and that case does produce a message.
    EXPECT_FALSE(compexp(std::string(321, '1'), {}, blank, true, kRunValue));
    EXPECT_EQ(blank.messages.back(), "The expression is longer than 320 characters.");
}

TEST(Expression, CheckModeUsesDummiesAndProbesTheValueType) {
    const auto vars = fixture_vars();
    struct Case {
        const char* text;
        int mode;
        int target;  // -1: no probe
        bool ok;
    };
    const Case cases[] = {
        {"age > 3 and name5 = \"XXXXX\"", kCheckCondition, -1, true},
        {"born < date(\"1/1/1990\")", kCheckCondition, -1, true},
        {"code(sex) + 1", kCheckCondition, -1, false},  // not a logical value
        {"code(sex) + 1", kCheckValue, kvNumeric, true},
        {"name(sex)", kCheckValue, kvNumeric, false},
        {"xmis", kCheckValue, kvText, true},
        {"1 2", kCheckValue, -1, false},
    };
    for (const auto& c : cases) {
        ExprEnv env;
        // Probing is switched on only when a case names a target type. When a probed case fails,
        // env.probed is expected to read 100.
        env.probe = c.target >= 0 ? 1 : 0;
        env.target = c.target;
        EXPECT_EQ(compexp(c.text, vars, env, false, c.mode).has_value(), c.ok) << c.text;
        if (c.target >= 0 && !c.ok) {
            EXPECT_EQ(env.probed, 100) << c.text;
        }
    }
    ExprEnv env;
    auto code = compexp("age > 40", vars, env, true, kRunCondition);
    ASSERT_TRUE(code);
    // Run-condition code evaluated with no record returns -2 and rings the bell once.
    EXPECT_EQ(evalcond(1, nullptr, *code, vars, env, 9), -2);
    EXPECT_EQ(env.bells, 1);
    env.bell_on = false;
    // With bell_on cleared, the same failure still returns -2 but the bell count stays at 1.
    EXPECT_EQ(evalcond(1, nullptr, *code, vars, env, 9), -2);
    EXPECT_EQ(env.bells, 1);
}

TEST(Expression, FindcaseAndFindpageWalkTheStore) {
    testkit::TempDir dir;
    const auto vars = fixture_vars();
    const std::string base = fixture_record(vars);
    CaseStore store;
    ASSERT_EQ(store.isnew(dir / "F.KIA", static_cast<int>(base.size()), dir.path(), ".TMP"), 1);
    // Ages 1..30; every third case has no age.
    for (int i = 1; i <= 30; ++i) {
        std::string rec = base;
        // Cases 3, 6, ..., 30 have their AGE slot marked empty, and every other case i gets the
        // age i.
        if (i % 3 == 0) rec[static_cast<std::size_t>(vars[0].slot)] = static_cast<char>(kSlotEmpty);
        else rec.replace(static_cast<std::size_t>(vars[0].slot) + 1, 8, real_bytes(i));
        ASSERT_EQ(store.isapp(rec), 1);
    }
    ExprEnv env;
    auto over20 = compexp("age > 20", vars, env, false, kCheckCondition);
    auto unknown = compexp("noage > 1", vars, env, false, kCheckCondition);
    ASSERT_TRUE(over20 && unknown);
    // With no condition the start case itself is returned, and a start of 0 gives 0.
    EXPECT_EQ(findcase(store, 5, 1, nullptr, vars, env), 5);
    EXPECT_EQ(findcase(store, 0, 1, &*over20, vars, env), 0);
    EXPECT_EQ(findcase(store, 1, 1, &*over20, vars, env), 22);
    EXPECT_EQ(findcase(store, 24, 1, &*over20, vars, env), 25);
    EXPECT_EQ(findcase(store, 21, -1, &*over20, vars, env), 0);
    EXPECT_EQ(findcase(store, 30, -1, &*over20, vars, env), 29);
    // noage is empty in every case, so "noage > 1" is never true and the search yields 0.
    EXPECT_EQ(findcase(store, 1, 1, &*unknown, vars, env), 0);

    std::array<std::int64_t, 21> page{};
    // Matches fill the page from index 0 and a 0 follows the last one. Here that is six cases,
    // page[0] = 22 through page[5] = 29, so page[6] is 0.
    EXPECT_EQ(findpage(&*over20, store, vars, page, 1, env), 1);
    EXPECT_EQ(page[0], 22);
    EXPECT_EQ(page[5], 29);
    EXPECT_EQ(page[6], 0);
    // Without a condition the page takes consecutive cases from the start: 21 slots from case 5
    // end at page[20] = 25.
    EXPECT_EQ(findpage(nullptr, store, vars, page, 5, env), 1);
    EXPECT_EQ(page[20], 25);
    // When nothing matches, the result is 0 and page[0] is cleared to 0.
    EXPECT_EQ(findpage(&*unknown, store, vars, page, 1, env), 0);
    EXPECT_EQ(page[0], 0);
}

TEST(Expression, NextpieceCutsAtDelimiters) {
    const std::string text = "a:b = c  ";
    std::size_t pos = 0;
    std::string got;
    while (auto p = nextpiece(text, pos, ":=")) got += "[" + *p + "]";
    // Each delimiter in the set cuts, and blanks inside a piece are kept, so "a:b = c  " gives
    // "a", "b " and " c  ", with pos left at the end of the text.
    EXPECT_EQ(got, "[a][b ][ c  ]");
    EXPECT_EQ(pos, text.size());
    pos = 0;
    // Empty or all-blank text yields no piece.
    EXPECT_FALSE(nextpiece("", pos, ":"));
    EXPECT_FALSE(nextpiece("   ", pos, ":"));
}

}  // namespace
