// Typed values into slots and slots into table rows: the number check and
// its messages, the category lookup by name or code, dates written in each
// style, and a golden display line.
#include <gtest/gtest.h>

#include "dataentry/logic/kidate.h"
#include "dataentry/logic/kivalue.h"

namespace {

using namespace zolm::ki;

TEST(Values, ShowdateWritesEachStyle) {
    const char* want[] = {"12/30/89", "30/12/89", "12 30 89", "December  30, 1989", "30 December  1989", ""};
    for (int style = 0; style <= 5; ++style) EXPECT_EQ(showdate(style, "12301989"), want[style]) << style;
    EXPECT_EQ(showdate(0, "1230 989"), "12/30/89");  // blanks count as zeros
    // What each style writes reads back to the same date.
    for (int style = 0; style <= 4; ++style)
        EXPECT_EQ(parsedate(style, showdate(style, "02291988")).value_or(""), "02291988") << style;
}

TEST(Values, NumcheckAcceptsOnlyNumbersWithinBounds) {
    Variable v = mkvar("n", 0);
    v.minimum = -10;
    v.maximum = 100;
    struct Case {
        const char* text;
        const char* message;  // empty: accepted
    };
    const Case cases[] = {
        {"42", ""},
        {"-3.5   ", ""},
        {"+.5", ""},
        {"100", ""},
        {"100.01", "Larger than allowable value -- hit any key to continue"},
        {"-10.5", "smaller than allowable value -- hit any key to continue"},
        {"1e5", "Illegal number -- hit any key to continue"},
        {"1-2", "Illegal number -- hit any key to continue"},
        {" 5", "Illegal number -- hit any key to continue"},
        {".", "Illegal number -- hit any key to continue"},
        {"", "Illegal number -- hit any key to continue"},
    };
    for (const auto& c : cases) EXPECT_EQ(numcheck(c.text, v).value_or(""), c.message) << c.text;
}

// A record with one variable of each type laid out for a line of 40.
struct Row {
    DataFile f;
    std::string rec;
    Row() {
        f.vars.push_back(mkvar("num", 0));
        f.vars.back().decimals = 2;
        f.vars.back().width = 8;
        f.vars.push_back(mkvar("txt", 0));
        f.vars.back().type = kText;
        f.vars.back().length = 6;
        f.vars.back().style = 1;
        f.vars.back().width = 5;
        f.vars.push_back(mkvar("dat", 0));
        f.vars.back().type = kDate;
        f.vars.back().style = 0;
        f.vars.back().width = 10;
        f.vars.push_back(mkvar("cat", 0));
        f.vars.back().type = kCategory;
        f.vars.back().items = {"", "low : 1", "high = 2"};
        f.vars.back().width = 8;
        f.reclen = setslots(f);
        int col = 0;
        for (auto& v : f.vars) v.colpos = col, col += v.width;
        rec.assign(static_cast<std::size_t>(f.reclen), ' ');
        for (const auto& v : f.vars) rec[static_cast<std::size_t>(v.slot)] = static_cast<char>(kSlotEmpty);
    }
};

TEST(Values, StorevalKeepsWhatEachTypeAccepts) {
    Row r;
    std::string message;
    const auto& v = r.f.vars;
    EXPECT_EQ(storeval(v[0], r.rec, "1e5", &message), 0);
    EXPECT_EQ(message, "Illegal number -- hit any key to continue");
    EXPECT_EQ(rowline(v, 40, r.rec), "    *** ***   ***       ***             ");
    EXPECT_EQ(storeval(v[0], r.rec, "3.14159", &message), 1);
    EXPECT_EQ(storeval(v[1], r.rec, "abcdefgh", &message), 1);
    EXPECT_EQ(storeval(v[2], r.rec, "2/30/90", &message), 0);
    EXPECT_EQ(storeval(v[2], r.rec, "2/3/90", &message), 1);
    EXPECT_EQ(storeval(v[3], r.rec, "medium", &message), 0);
    EXPECT_EQ(storeval(v[3], r.rec, " 2 ", &message), 1);  // by its code
    // Numbers right-aligned with their decimals, texts in the style's case
    // cut to the width less one, dates in their style, a category by name.
    EXPECT_EQ(rowline(v, 40, r.rec), "   3.14 ABCD 02/03/90   high            ");
    r.f.vars[3].style = 1;  // show the code
    EXPECT_EQ(storeval(v[3], r.rec, "LOW", &message), 1);
    EXPECT_EQ(storeval(v[0], r.rec, "123456789", &message), 1);
    EXPECT_EQ(rowline(v, 30, r.rec), "******* ABCD 02/03/90   1     ");
}

}  // namespace
