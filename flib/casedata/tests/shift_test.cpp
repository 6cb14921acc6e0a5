/*
 * Checks SHIFT, which moves 8-character labels within their field, and the bit helpers IBTCNT,
 * IBTOR and IBTAND. Single labels run through a parameter table with SHIFT's group arguments left
 * empty. Grouped runs go through a small fixture that puts two leading names before the labels and
 * passes a count and a start position. Every target starts as question marks, so an entry SHIFT
 * leaves unwritten stays visible. The bit helpers are compared with the native integer operators
 * and std::popcount.
 */
#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "flib/casedata/savefile/shift.h"
#include "platform/kit/base/tests/case_names.h"

using namespace zolm;

namespace {

// Takes all 8 characters, so trailing blanks take part in every comparison.
std::string text(const Name8& n) { return std::string(n.data(), 8); }

std::vector<Name8> labels(std::initializer_list<const char*> l) {
    std::vector<Name8> v;
    for (const char* s : l) v.push_back(name8(s));
    return v;
}

// right picks right alignment, s is the shift, and in and out are the label before and after.
struct UngroupedCase {
    bool right;
    std::int32_t s;
    const char* in;
    const char* out;
};

class ShiftUngrouped : public ::testing::TestWithParam<UngroupedCase> {};

TEST_P(ShiftUngrouped, MovesEachLabel) {
    const auto& c = GetParam();
    const auto src = labels({c.in});
    std::vector<Name8> dst = labels({"????????"});
    // Ungrouped, so the start, count and counts arguments stay empty.
    SHIFT(c.right, false, src, {}, dst, c.s, 1, 8, {}, {});
    EXPECT_EQ(text(dst[0]), c.out) << c.in;
}

// In this table a left shift moves no further than the label's trailing blanks: 'ABCDEFG ' with s
// 2 moves one place, and a full label does not move. A right shift with s 0 sets the label flush
// right.
INSTANTIATE_TEST_SUITE_P(
    Labels, ShiftUngrouped,
    ::testing::Values(UngroupedCase{false, 2, "AB      ", "  AB    "}, UngroupedCase{false, 2, "ABCDEFG ", " ABCDEFG"},
                      UngroupedCase{false, 2, "ABCDEFGH", "ABCDEFGH"}, UngroupedCase{false, 0, "AB      ", "AB      "},
                      UngroupedCase{true, 0, "AB      ", "      AB"}, UngroupedCase{true, 0, "        ", "        "},
                      UngroupedCase{true, 3, "AB      ", "      AB"}, UngroupedCase{true, 3, "ABCDEF  ", "ABCDEF  "}),
    kit_test::case_names([](const UngroupedCase& c) {
        return std::string(c.right ? "right " : "left ") + std::to_string(c.s) + " " + c.in;
    }));

TEST(Shift, OutOfRangeShiftLeavesTargetAlone) {
    const auto src = labels({"AB"});
    // -1 lies below zero and 9 lies past the 8-character width; both leave the target as it was.
    for (const std::int32_t s : {-1, 9}) {
        std::vector<Name8> dst = labels({"????????"});
        SHIFT(true, false, src, {}, dst, s, 1, 8, {}, {});
        EXPECT_EQ(text(dst[0]), "????????");
    }
}

// A group: two leading names, then the labels; counts(1) holds their number.
struct Group {
    std::vector<Name8> src, dst;
    std::vector<std::int32_t> first{3}, cnt{2};
    std::vector<float> counts;
    // dst matches src in size, so every entry, the leading names included, can be checked.
    Group(std::initializer_list<const char*> l, float n) : src(labels({"HEAD1", "HEAD2"})), counts{n} {
        for (const char* s : l) src.push_back(name8(s));
        dst.assign(src.size(), name8("????????"));
    }
    void run(bool right, std::int32_t s) { SHIFT(right, true, src, first, dst, s, 1, 8, cnt, counts); }
};

// Worked example: '*1.50000' and '*2.25000' lose their mark and keep two decimals each, giving
// '1.50' and '2.25'.
TEST(Shift, GroupedNumberLabelsShareTheirDigits) {
    Group g({"*1.50000", "*2.25000", "*LAST", "*9.00000"}, 4);
    g.run(false, 0);
    EXPECT_EQ(text(g.dst[0]), "HEAD1   ");
    EXPECT_EQ(text(g.dst[1]), "HEAD2   ");
    EXPECT_EQ(text(g.dst[2]), "1.50    ");
    EXPECT_EQ(text(g.dst[3]), "2.25    ");
    EXPECT_EQ(text(g.dst[4]), "LAST    ");
    EXPECT_EQ(text(g.dst[5]), "9.00000 ");  // after LAST: pass 2 has stopped
}

TEST(Shift, GroupedWithoutNumberLabelsIsACopy) {
    Group g({"LOW", "HIGH"}, 2);
    g.run(false, 0);
    EXPECT_EQ(text(g.dst[2]), "LOW     ");
    EXPECT_EQ(text(g.dst[3]), "HIGH    ");
}

// The numbers come out four characters wide, '10.5' and '3.00', and the plain label is cut to the
// same four.
TEST(Shift, GroupedShortensPlainLabelsBesideNumberLabels) {
    Group g({"*10.5000", "ABCDEFG", "*3.00000"}, 3);
    g.run(false, 0);
    EXPECT_EQ(text(g.dst[2]), "10.5    ");
    EXPECT_EQ(text(g.dst[3]), "ABCD    ");
    EXPECT_EQ(text(g.dst[4]), "3.00    ");
}

// The label ends flush right with s 0 and with one blank at the right with s 1; a left shift of 2
// puts two blanks before it.
TEST(Shift, GroupedRightAlignKeepsEveryDigit) {
    Group g({"*1.50000", "*2.25000"}, 2);
    g.run(true, 0);
    EXPECT_EQ(text(g.dst[2]), "    1.50");
    EXPECT_EQ(text(g.dst[3]), "    2.25");
    Group h({"*1.50000", "*2.25000"}, 2);
    h.run(true, 1);
    EXPECT_EQ(text(h.dst[2]), "   1.50 ");
    Group m({"*1.50000", "*2.25000"}, 2);
    m.run(false, 2);
    EXPECT_EQ(text(m.dst[2]), "  1.50  ");
}

// A count of 1000 with one label reads no further than the arrays hold.
TEST(Shift, GroupedCountBeyondTheArraysStopsAtTheirEnd) {
    Group g({"*1.50000"}, 1000);
    g.run(false, 0);
    EXPECT_EQ(text(g.dst[2]), "1.5     ");
}

TEST(Bits, AgreeWithIntegerArithmetic) {
    EXPECT_EQ(IBTCNT(0), 0);
    EXPECT_EQ(IBTCNT(255), 8);
    EXPECT_EQ(IBTCNT(2147483647), 31);
    EXPECT_EQ(IBTOR(12, 10), 14);
    EXPECT_EQ(IBTAND(12, 10), 8);
    EXPECT_EQ(IBTOR(0, 0), 0);
    EXPECT_EQ(IBTAND(5, 0), 0);
    EXPECT_EQ(IBTOR(-3, 0), 3);
    // Only non-negative values take part in the comparison with the native operators.
    const std::int32_t values[] = {0, 1, 2, 3, 31, 32, 33, 1023, 4096, 65535, 123456789, 2147483647};
    for (const auto a : values) {
        EXPECT_EQ(IBTCNT(a), std::popcount(static_cast<std::uint32_t>(a))) << a;
        for (const auto b : values) {
            EXPECT_EQ(IBTOR(a, b), a | b) << a << " " << b;
            EXPECT_EQ(IBTAND(a, b), a & b) << a << " " << b;
        }
    }
}

}  // namespace
