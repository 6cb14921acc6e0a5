// The raw-data source: free format over several lines, an edit-descriptor
// format, bad cases skipped, and the digits of the form's number fields.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart_support.h"
#include "platform/kit/files/bytesource.h"
#include "plot/program/sources/ptraw.h"

namespace {

using namespace zolm;
using chart_test::ChartTest;
using Cases = std::vector<std::vector<float>>;

kit::Status read(const std::string& text, const std::string& format, std::int32_t nv, std::int32_t& n) {
    kit::MemorySource m(text);
    return read_raw_source(m, format, nv, n);
}

using RawSourceTest = ChartTest;

TEST_F(RawSourceTest, FreeFormatRunsOverLines) {
    std::string t;
    for (int i = 1; i <= 15; ++i) t += std::to_string(i) + "\n";
    std::int32_t n = 5;
    const kit::Status r = read(t, "*", 3, n);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(n, 5);
    EXPECT_EQ(ptvars().Ncase, 5);
    EXPECT_EQ(cases(), (Cases{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}, {13, 14, 15}}));
}

TEST_F(RawSourceTest, FreeFormatItems) {
    // Commas and blanks, a repeat count, an empty item, a slash ending the
    // case, a bad number spoiling its case (the next starts on the next
    // line), and an incomplete last case.
    const std::string t = "1,2 3\n2*4.5 6\n7,,9\n1 / 5 5\n1 2 x 4\n5 6\n7\n7.5e1 8 -9\n10 11\n";
    std::int32_t n = 100;
    const kit::Status r = read(t, " ", 3, n);
    ASSERT_TRUE(r.ok) << r.message;
    const auto got = cases();
    ASSERT_EQ(got.size(), 6u);
    EXPECT_EQ(got[0], (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(got[1], (std::vector<float>{4.5f, 4.5f, 6}));
    EXPECT_EQ(got[2][0], 7);
    EXPECT_GE(got[2][1], 1.0e23f);
    EXPECT_EQ(got[3][0], 1);
    EXPECT_GE(got[3][2], 1.0e23f);
    EXPECT_EQ(got[4], (std::vector<float>{5, 6, 7}));
    EXPECT_EQ(got[5], (std::vector<float>{75, 8, -9}));
}

TEST_F(RawSourceTest, EditDescriptorFormat) {
    std::string t;
    for (int i = 0; i < 7; ++i) t += "  1.5  2.5  3.5\n";
    t[2] = 'x';  // the first line's first field does not convert
    std::int32_t n = 100;
    const kit::Status r = read(t, "(3F5.1)", 3, n);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(n, 6);
    EXPECT_EQ(cases()[0], (std::vector<float>{1.5f, 2.5f, 3.5f}));
    // The number of cases asked for bounds the reading; a faulty case
    // counts among them.
    n = 2;
    ASSERT_TRUE(read(t, "(3F5.1)", 3, n).ok);
    EXPECT_EQ(ptvars().Ncase, 1);
}

// Every edit descriptor the hosts' case reader takes reads the same
// numbers here: Iw among them.
TEST_F(RawSourceTest, EveryEditDescriptorOfTheHostsReader) {
    struct Case {
        std::string format, text;
        std::int32_t nv;
        Cases want;
    };
    const std::vector<Case> table{
        {"(I2,F5.1)", " 1  2.5\n 2  3.5\n", 2, {{1, 2.5f}, {2, 3.5f}}},
        {"(I2,I3)", " 1 25\n", 2, {{1, 25}}},
        {"(F5.1,E10.3)", "  2.5 1.250E+01\n", 2, {{2.5f, 12.5f}}},
        {"(2X,F3.0,T1,F2.0)", "12345\n", 2, {{345, 12}}},
        {"(F3.0/F3.0)", "  1\n  2\n  3\n  4\n", 2, {{1, 2}, {3, 4}}},
        {"(3F2.0)", " 1 2 3\n 4 5 6\n", 3, {{1, 2, 3}, {4, 5, 6}}},
        {"(2(I1,1X),F3.1)", "1 2 15\n", 3, {{1, 2, 1.5f}}},
        {"(F2.0)", " 1\n 2\n 3\n", 3, {{1, 2, 3}}},  // the format runs over as many lines as the case needs
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.format);
        std::int32_t n = 100;
        const kit::Status r = read(c.text, c.format, c.nv, n);
        ASSERT_TRUE(r.ok) << r.message;
        EXPECT_EQ(r.message, "");
        EXPECT_EQ(cases(), c.want);
    }
}

// A field that does not read is named, by case, variable, line, columns
// and descriptor: alone when no case read, in a note when others did. The
// case's other lines are passed over with it.
TEST_F(RawSourceTest, AFieldThatDoesNotReadIsNamed) {
    struct Case {
        std::string format, text;
        std::int32_t nv, stored;
        std::string message;
    };
    const std::vector<Case> table{
        {"(I2,F5.1)", " 1  2.x\n", 2, 0,
         "No usable case: case 1, VAR2 \"2.x\" (line 1, columns 3-7, F5.1) did not read"},
        {"(I2,F5.1)", " 1  2.5\n x  3.5\n 3  4.5\n", 2, 2,
         "1 case skipped: case 2, VAR1 \"x\" (line 2, columns 1-2, I2) did not read"},
        {"(F3.0/F3.0)", "  1\n  y\n  3\n  4\n", 2, 1,
         "1 case skipped: case 1, VAR2 \"y\" (line 2, columns 1-3, F3.0) did not read"},
        {"(F3.0)", "  q\n", 1, 0, "No usable case: case 1, VAR1 \"q\" (line 1, columns 1-3, F3.0) did not read"},
        {"*", "1 2\n3 zz\n", 2, 1, "1 case skipped: case 2, VAR2 \"zz\" (line 2) did not read"},
        {"(I2,A3)", " 1abc\n", 2, 0, "FORMAT cannot be used: VAR2 would be read as text (A), which no chart shows"},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.format + " " + c.text);
        std::int32_t n = 100;
        const kit::Status r = read(c.text, c.format, c.nv, n);
        EXPECT_EQ(r.ok, c.stored > 0);
        EXPECT_EQ(r.message, c.message);
        if (c.stored > 0) {
            EXPECT_EQ(n, c.stored);
        }
    }
    // The cases after a spoiled one start on its next case's first line.
    std::int32_t n = 100;
    ASSERT_TRUE(read("  1\n  y\n  3\n  4\n", "(F3.0/F3.0)", 2, n).ok);
    EXPECT_EQ(cases(), (Cases{{3, 4}}));
}

TEST_F(RawSourceTest, TwelveVariablesAreNamedByNumber) {
    std::int32_t n = 1;
    ASSERT_TRUE(read("1 2 3 4 5 6 7 8 9 10 11 12\n", "*", 12, n).ok);
    const auto names = this->names();
    ASSERT_EQ(names.size(), 12u);
    EXPECT_EQ(names[0], "VAR1");
    EXPECT_EQ(names[9], "VAR10");
    EXPECT_EQ(names[11], "VAR12");
    EXPECT_EQ(data_bytes(), 48u);
}

TEST_F(RawSourceTest, Refused) {
    struct Case {
        std::string text, format;
        std::int32_t nv, n;
        std::string message;
    };
    const std::vector<Case> table{
        {"", "*", 3, 5, "No usable case in the data file"},
        {"a b c\n", "*", 3, 5, "No usable case: case 1, VAR1 \"a\" (line 1) did not read"},
        {"1 2 3\n", "*", 3, 0, "No case read: # of Cases is 0"},
        {"1 2 3\n", "(3F2.0)", 3, 0, "No case read: # of Cases is 0"},
        {"1 2 3\n", "*", 0, 5, "The number of variables must be 1 to 16300"},
        {"1 2 3\n", "(3Q5.1)", 3, 5, "FORMAT cannot be used: "},
        {"1 2 3\n", "(5X)", 3, 5, "FORMAT cannot be used: "},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.format + " " + c.text);
        std::int32_t n = c.n;
        const kit::Status r = read(c.text, c.format, c.nv, n);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message.substr(0, c.message.size()), c.message);
        EXPECT_TRUE(is_blank(ptchar().Varfile));
    }
}

TEST(RawSourceForm, AtoiTakesDigitsUpToABlank) {
    const std::vector<std::tuple<std::string, std::int32_t, std::int32_t>> table{
        {"123456", 6, 123456}, {"12 3", 4, 12}, {"7", 1, 7}, {"", 0, 0}, {"999999", 3, 999}};
    for (const auto& [text, len, want] : table) {
        std::int32_t got = -1;
        ATOI(got, text, len);
        EXPECT_EQ(got, want) << text;
    }
}

}  // namespace

namespace {

TEST(RawSourceForm, AcceptanceChecksInOrder) {
    struct Case {
        const char *vars, *cases, *format;
        std::int32_t nvar, ncases;
        const char* message;
    };
    const Case table[] = {
        {"3", "100", "(3F5.1)", 3, 100, ""},
        {"123456", "999999", "*", 123456, 999999, ""},
        {"3", "12a", "*", 0, 0, "invalid values entered, please try again"},
        {"3", " 12", "*", 0, 0, "invalid values entered, please try again"},
        {"x", "", "", 0, 0, "invalid values entered, please try again"},
        {"3", "5", "F5.1", 0, 0, "FORMAT is not enclosed by ( )"},
        {"3", "5", "", 0, 0, "Raw Data File Information not complete, try again"},
        {"", "5", "*", 0, 0, "Raw Data File Information not complete, try again"},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(std::string(c.vars) + "|" + c.cases + "|" + c.format);
        const zolm::RawFormEntry e = zolm::check_raw_form(c.vars, c.cases, c.format);
        EXPECT_EQ(e.message, c.message);
        if (e.message.empty()) {
            EXPECT_EQ(e.nvar, c.nvar);
            EXPECT_EQ(e.ncases, c.ncases);
        }
    }
}

}  // namespace
