/*
 * Checks the character routines against worked examples: abbreviation-aware comparison, character
 * codes, searching, block moves and fills, integer shifts and name-list output. Counts far past
 * the arrays are included to show that positions beyond an array read as blanks and that no access
 * leaves the array.
 */
#include <gtest/gtest.h>

#include <array>
#include <numeric>
#include <string>

#include "flib/runtime/base/chars.h"
#include "flib/runtime/base/numconv.h"
#include "flib/runtime/base/pcunits.h"
#include "test_support.h"

using namespace zolm;

TEST(Cmpchr, ExamplesAndAbbreviations) {
    struct Case {
        const char* a;
        const char* b;
        std::int32_t n;
        bool want;
    };
    // A positive count lets an abbreviation that drops vowels match, as CASE against CS. A
    // negative count compares position by position, ignoring letter case. A count of 0 never
    // matches.
    const Case cases[] = {
        {"CASE    ", "CS      ", 8, true},  // vowels of A skipped, A ends at a blank
        {"CS      ", "CASE    ", 4, false},
        {"case", "CASE", -4, true},
        {"CASE", "CX", 1, true},
        {"CASE", "DASE", 4, false},  // first characters always compared
        {"VARIABLE", "VRBL", 8, true},
        {"VARIABLE", "VARS", 8, false},
        {"VARI    ", "VARIABLE", 8, true},  // B may go on beyond the match
        {"VARS    ", "VARIABLE", 8, false},
        {"CAT ", "CAT!", -4, false},
        {"A\tB ", "A B\t", -4, true},  // tab equals blank
        {"A!", "A;", -2, false},       // "!" has its own code here
        {"A;", "A?", -2, true},        // all other bytes share one code
        {"AB", "AB", -8, true},        // positions past both arrays are blanks
        {"ABC", "AB", -3, false},
        {"X", "Y", 0, false},
        {"XA", "XB", -1, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CMPCHR(std::string_view(c.a), std::string_view(c.b), c.n), c.want)
            << c.a << " / " << c.b << " / " << c.n;
    }
}

TEST(Intchr, CodesAndLnbc) {
    const std::string all = "09AZaz \t+-*/(),.'`=$<>%#@:|_!;";
    // The codes run: digits 0..9, letters 10..35 in either case, blank and tab 36, then the
    // punctuation. Apostrophe and backquote share 45; "!", ";" and a byte such as 0xE9 all get 56.
    const std::int32_t want[] = {0,  9,  10, 35, 10, 35, 36, 36, 37, 38, 39, 40, 41, 42, 43,
                                 44, 45, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 56};
    std::array<std::int32_t, 30> codes{};
    INTCHS(all, 1, 30, codes);
    for (std::size_t k = 0; k < codes.size(); ++k) EXPECT_EQ(codes[k], want[k]) << k;
    EXPECT_EQ(INTCHR(std::string_view("\xE9"), 1), 56);
    // LNBC counts a tab as blank. A count of 0 gives 0, and a count past the text is clipped to
    // it.
    EXPECT_EQ(LNBC(std::string_view("AB\t  "), 5), 2);
    EXPECT_EQ(LNBC(std::string_view("   "), 3), 0);
    EXPECT_EQ(LNBC(std::string_view("AB"), 0), 0);
    EXPECT_EQ(LNBC(std::string_view("AB"), 10), 2);
}

TEST(Indxx, Examples) {
    struct Case {
        const char* s;
        std::int32_t ls;
        const char* p;
        std::int32_t lp, i0, want;
    };
    // INDXX starts at the 1-based i0 and ignores letter case, so "bc" from 3 is found at 5. It
    // returns 0 when the pattern is absent and -1 when the pattern cannot fit, the length is 0 or
    // i0 is 0.
    const Case cases[] = {
        {"ABCABC", 6, "bc", 2, 2, 2}, {"ABCABC", 6, "bc", 2, 3, 5}, {"ABC", 3, "BC", 2, 3, -1},
        {"ABC", 3, "X", 1, 1, 0},     {"ABC", 0, "A", 1, 1, -1},    {"ABC", 3, "A", 1, 0, -1},
        {"A;B", 3, "?", 1, 1, 2},     {"A\tB", 3, " B", 2, 1, 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(INDXX(std::string_view(c.s), c.ls, std::string_view(c.p), c.lp, c.i0), c.want)
            << c.s << " " << c.p << " " << c.i0;
    }
}

TEST(Moves, BlockMovesAndFills) {
    std::string b = "abcdefgh";
    // MOVBLK blanks positions first through last: 2..3 here. A range starting at 0, or one whose
    // first lies past its last, changes nothing.
    MOVBLK(b, 0, 5);
    MOVBLK(b, 6, 5);
    EXPECT_EQ(b, "abcdefgh");
    MOVBLK(b, 2, 3);
    EXPECT_EQ(b, "a  defgh");
    MOVZER(b, 7, 20);  // clipped to the array
    EXPECT_EQ(b, std::string("a  def\0\0", 8));
    b = "abcdefgh";
    // Four characters from position 1 go to position 3. Overlap is handled as with memmove, so
    // "abcd" arrives intact.
    MOVEST(4, 1, std::string_view(b), 3, std::span<char>(b));  // overlapping
    EXPECT_EQ(b, "ababcdgh");
    // The copy starts at position 2 of "XYZ" and goes to position 7; whatever would land past
    // position 8 is lost.
    MOVECH(3, 2, "XYZ", 7, b);  // the part past the end is dropped
    EXPECT_EQ(b, "ababcdYZ");
    std::string dst = "....";
    MOVENC(2, 1, std::string_view("hi"), 2, dst);
    EXPECT_EQ(dst, ".hi.");
    MOVENC(0, 1, std::string_view("hi"), 1, dst);
    EXPECT_EQ(dst, ".hi.");
    std::string c = "ab1Z;x";
    // Only the first five characters are capitalized, so the x at position 6 stays lower case.
    CAPSTR(c, 5);
    EXPECT_EQ(c, "AB1Z;x");
    PUTCHR(c, 6, 'q');
    // A position past the end is ignored and the string does not grow.
    PUTCHR(c, 7, 'q');
    EXPECT_EQ(GETCHR(c, 6), 'q');
    EXPECT_EQ(c.size(), 6u);
}

TEST(Moves, MoveibShiftsAndClears) {
    std::array<std::int32_t, 10> ib{};
    std::iota(ib.begin(), ib.end(), 1);  // IB(k) = k
    // Elements 5..7 move two places up, and the two positions they leave, 5 and 6, become 0.
    // Element 10 is not touched.
    MOVEIB(2, ib, 5, 8);
    EXPECT_EQ(ib, (std::array<std::int32_t, 10>{1, 2, 3, 4, 0, 0, 5, 6, 7, 10}));
    std::iota(ib.begin(), ib.end(), 1);
    MOVEIB(-2, ib, 5, 8);
    EXPECT_EQ(ib, (std::array<std::int32_t, 10>{1, 2, 5, 6, 7, 0, 0, 8, 9, 10}));
    std::iota(ib.begin(), ib.end(), 1);
    MOVEIB(3, ib, 8, 8);  // nothing to move
    EXPECT_EQ(ib[7], 8);
    // Shifting 5..7 by four would reach positions 9..11, past the ten elements, so the run is
    // stopped.
    EXPECT_THROW(MOVEIB(4, ib, 5, 8), StopRun);  // would leave the array
}

TEST(Lwname, NameListLayouts) {
    test::Capture cap;
    std::string names;
    for (int k = 0; k < 20; ++k) {
        std::string n = "NAME" + std::to_string(k);
        n.resize(8, ' ');
        names += n;
    }
    struct Case {
        std::int32_t w;
        std::size_t first_len;
        std::size_t lines;
    };
    for (const Case& c : {Case{80, 79, 2}, Case{128, 127, 2}}) {
        cap.records.clear();
        // The name format uses eight-character names, and each line has one column fewer than the
        // width: 79 or 127.
        MKAFMT(8, c.w, 1, 4, std::span<char>(inchar().text).subspan(20, 16));
        LWNAME(names, 20);
        ASSERT_EQ(cap.records.size(), c.lines) << c.w;
        EXPECT_EQ(cap.records[0].cc, ' ');
        EXPECT_EQ(cap.records[0].text.size(), c.first_len);
        EXPECT_EQ(cap.records[0].text.substr(0, 16), "NAME0   NAME1   ");
    }
    // Line size 80: nine names and seven characters of the tenth, then on.
    EXPECT_EQ(cap.records.size(), 2u);
    cap.records.clear();
    MKAFMT(8, 80, 1, 4, std::span<char>(inchar().text).subspan(20, 16));
    LWNAME(names, 20);
    // Columns 73..79 hold "NAME9" and two of its blanks.
    EXPECT_EQ(cap.records[0].text.substr(72), "NAME9  ");
    EXPECT_EQ(cap.records[1].text.substr(0, 8), "NAME10  ");
}

TEST(Chars, HugeCountsStayBounded) {
    // Counts far past the arrays: positions there read as blanks.
    EXPECT_TRUE(CMPCHR(std::string_view("AB"), std::string_view("ab "), -2147483647));
    EXPECT_TRUE(CMPCHR(std::string_view("AB"), std::string_view("ABC"), 2147483647));
    EXPECT_EQ(INDXX(std::string_view("ABC"), 2147483647, std::string_view("C "), 2, 1), 3);
    EXPECT_EQ(INDXX(std::string_view("ABC"), 2147483647, std::string_view("X"), 1, 1), 0);
    // Blanks past the end of "ABC" match the blank pattern, so the match is at 4.
    EXPECT_EQ(INDXX(std::string_view("ABC"), 2147483647, std::string_view("  "), 2, 1), 4);
    std::string b = "abc";
    MOVBLK(b, 2, 2147483647);
    EXPECT_EQ(b, "a  ");
    // A negative length moves nothing.
    MOVEST(2147483647, 1, std::string_view("xyz"), -5, b);
    EXPECT_EQ(b, "a  ");
}
