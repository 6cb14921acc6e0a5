// Variable lists across the line: PLINSV's sorted list with its heading and
// checks, PLINPV's given order and page breaks.
#include <gtest/gtest.h>

#include <vector>

#include "flib/runtime/print/plinsv.h"
#include "flib/runtime/tests/print_support.h"

namespace zolm {
namespace {

using test::expect_golden;
using test::Listing;
using test::names8;

const auto kVarNames = names8(
    {"weight", "AGE", "income", "Zeta", "beta", "HEIGHT", "alpha2", "alpha10", "X", "savings", "CITY", "GROUPING"});
const std::vector<std::int32_t> kNums{3, 5, 8, 13, 21, 34, 55, 89, 144, 233, 377, 610};

TEST(PrintVarlist, PlinsvTwelveVariablesFivePerLine) {
    Listing out(80);
    std::vector<std::int32_t> order(12);
    PLINSV(1, 5, 4, 2, 8, kNums, kVarNames, 12, order);
    expect_golden("print_plinsv.txt", out.text());
    // The heading asks for 5 lines it counts and 2 the buffer's writer
    // counts, the list for 1 more before its first line.
    EXPECT_EQ(out.records()[0].page_line, 5);
    EXPECT_EQ(out.records()[2].page_line, 5 + 1);
    EXPECT_EQ(out.cap.lines_reserved([&] { PLINSV(1, 5, 4, 2, 8, kNums, kVarNames, 12, order); }), 5 + 2);
    // Names compare without regard to case.
    EXPECT_EQ(order[0], 2);   // AGE
    EXPECT_EQ(order[11], 4);  // Zeta
}

TEST(PrintVarlist, PlinsvRefusesBadLists) {
    struct Case {
        const char* what;
        std::vector<std::int32_t> nums;
        std::vector<Name8> names;
        std::int32_t n;
    };
    const Case cases[] = {
        {"no variables", {1}, names8({"A"}), 0},
        {"first number 0", {0, 2}, names8({"A", "B"}), 2},
        {"negative number", {1, -2}, names8({"A", "B"}), 2},
        {"blank name", {1, 2}, names8({"A", ""}), 2},
        {"arrays shorter than n", {1, 2}, names8({"A", "B"}), 3},
    };
    for (const auto& c : cases) {
        Listing out(80);
        std::vector<std::int32_t> order(c.names.size());
        PLINSV(1, 5, 4, 2, 8, c.nums, c.names, c.n, order);
        EXPECT_TRUE(out.records().empty()) << c.what;
        // Not a line asked for: a full page does not start a new one.
        EXPECT_TRUE(out.cap.page_breaks(0, [&] { PLINSV(1, 5, 4, 2, 8, c.nums, c.names, c.n, order); }).empty())
            << c.what;
        EXPECT_TRUE(out.records().empty()) << c.what;
    }
}

TEST(PrintVarlist, PlinpvGivenOrderPositionsAndPageBreaks) {
    Listing out(80, 6);
    pcunits()[15] = 4;
    // Positions as numbers, 3 per line, names cut to 4 characters; the page
    // fills after two lines and the third starts a new page.
    const std::vector<std::int32_t> none{0};
    PLINPV(0, 3, 3, 1, 4, none, kVarNames, 7);
    expect_golden("print_plinpv.txt", out.text());
    EXPECT_EQ(out.pages(), 1);
}

}  // namespace
}  // namespace zolm
