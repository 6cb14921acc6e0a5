/*
 * Tests the format compiler FORCMP. It checks the words written for valid format text and, for
 * invalid text, the error banner, the message, the shown text and the '$' marker. It also checks
 * acceptance against a gfortran-generated list, that only the given number of words is read, and
 * the element scanner NEXTFM and the size-text builder BLDFMT. Each case runs under a fresh
 * test::FormatRun, whose lines, units and decision() record what the compiler printed and decided.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <string>
#include <vector>

#include "flib/instructions/format/format_compile.h"
#include "format_support.h"

namespace zolm {
namespace {

using Words = std::vector<std::int32_t>;
// Passed to FORCMP as the unit for error output; the error tests check that every unit written to
// equals this one.
constexpr std::int32_t kErrUnit = 6;

// Passes 4 characters per word and the word count rounded up, so "(F8.3)" of 6 characters gives 2
// words and "(10F8.3)" of 8 gives 2 as well. It then checks that the reported count of used words
// matches what was written.
Words compile(const std::string& text, test::FormatRun& run) {
    Words out;
    std::int32_t used = -1;
    FORCMP(text, 4, out, kErrUnit, static_cast<std::int32_t>((text.size() + 3) / 4), used);
    EXPECT_EQ(used, static_cast<std::int32_t>(out.size()));
    return out;
}

struct Good {
    const char* text;
    Words words;
};

TEST(FormatCompile, CompiledWords) {
    // The last word is the 1-based position of the word that reading reverts to. In "(10F8.3)" it
    // is 1, the outer group's first word. In the fifth case it is 18, the word that opens 3(A1).
    const Good cases[] = {
        {"(10F8.3)", {7, 1, 2, 6, 1, 10, 8, 3, 8, 1}},
        {"(2F4.0/3F4.0)", {7, 1, 3, 6, 1, 2, 4, 0, 6, 1, 3, 4, 0, 8, 1}},
        // The inner group is the last opened at the outer level: reading reverts to it.
        {"(2(F4.0/),A4)", {7, 1, 2, 6, 7, 2, 1, 1, 1, 4, 0, 6, 9, 5, 3, 1, 4, 8, 5}},
        {"(F4.0,(2X))", {7, 1, 2, 6, 1, 1, 4, 0, 7, 1, 0, 5, 2, 9, 9, 8, 9}},
        {"(I2,2(F3.0),3(A1),F1.0)",
         {7, 1, 2, 6, 1, 1, 2, 0, 7, 2, 0, 1, 1, 3, 0, 9, 9, 7, 3, 0, 3, 1, 1, 9, 18, 1, 1, 1, 0, 8, 18}},
        // Five levels, the outer one included.
        {"(2(3(4(5(F1.0)))))",
         {7, 1, 2, 6, 7, 2, 0, 7, 3, 0, 7, 4, 0, 7, 5, 0, 1, 1, 1, 0, 9, 14, 9, 11, 9, 8, 9, 5, 8, 5}},
        {"(/(F2.0//)/)", {7, 1, 4, 6, 6, 7, 1, 2, 1, 1, 2, 0, 6, 6, 9, 6, 6, 8, 6}},
        {"(T10,A4,5X,I3,C2,X)", {7, 1, 2, 6, 4, 10, 3, 1, 4, 5, 5, 1, 1, 3, 0, 4, 2, 5, 1, 8, 1}},
        // Scale factors: joined to the next field only, with or without a comma.
        {"(2PF8.2,E10.3)", {7, 1, 2, 6, 2, 1, 8, 2, 2, -1, 1, 10, 3, 8, 1}},
        {"(-1P,3E12.4E2,D9.2)", {7, 1, 2, 6, -2, 3, 12, 4, -1, -1, 1, 9, 2, 8, 1}},
        {"(0P,F8.2,1P/G9.1)", {7, 1, 3, 6, 1, 1, 8, 2, 6, -2, 1, 9, 1, 1, 8, 1}},
        // Lower case, blanks, I with a minimum digit count, F without decimals.
        {"  ( 3 f8.2 , i4.2 , f8.0,i3 )  ", {7, 1, 2, 6, 1, 3, 8, 2, 1, 1, 4, 0, 1, 1, 8, 0, 1, 1, 3, 0, 8, 1}},
        {"(F20.9,A4,F1.1)", {7, 1, 2, 6, 1, 1, 20, 9, 3, 1, 4, 1, 1, 1, 1, 8, 1}},
    };
    // A valid text must print nothing and leave the run's decision at 0.
    for (const auto& c : cases) {
        test::FormatRun run;
        EXPECT_EQ(compile(c.text, run), c.words) << c.text;
        EXPECT_TRUE(run.lines.empty()) << c.text;
        EXPECT_EQ(run.decision(), 0) << c.text;
    }
}

struct Bad {
    const char* text;
    std::vector<std::string> message;  // the lines after the banner line
    // When '\0' is given, the '$' falls past the end of the shown text, as for an unclosed group
    // or empty text.
    char under;                        // the text character under the "$" ('\0': past the end)
};

TEST(FormatCompile, ErrorsShowTheMessageAndMarker) {
    // An ILLEGAL message quotes the text from the bad character onward, cut to 16 characters, as
    // the H-field case shows.
    const Bad cases[] = {
        {"10F8.3", {" FORMAT MUST START WITH LEFT PARENTHESIS."}, '1'},
        {"2(F8.3)", {" FORMAT MUST START WITH LEFT PARENTHESIS."}, '2'},
        {"(F25.2)", {" FORMAT ELEMENT FIELD WIDTH IS 25 MAXIMUM IS 20."}, 'F'},
        {"(F8.10)", {" NUMBER OF DECIMAL DIGITS IS 10 MAXIMUM IS 9."}, 'F'},
        {"(F3.5)", {" FIELD WIDTH IS LESS THAN NUMBER OF DECIMAL PLACES."}, 'F'},
        {"(I3.5)", {" FIELD WIDTH IS LESS THAN NUMBER OF DECIMAL PLACES."}, 'I'},
        {"(F8.2,F0.0)", {" FIELD WIDTH IS ZERO."}, 'F'},
        {"(E)", {" FIELD WIDTH IS ZERO."}, 'E'},
        {"(A)", {" FIELD WIDTH IS ZERO."}, 'A'},
        {"(F1.0,A5)", {" MAXIMUM FIELD SIZE(4) FOR A - TYPE FORMAT EXCEEDED."}, 'A'},
        {"(T0)", {" COLUMN NOT SPECIFIED FOR TAB OR COLUMN COMMAND."}, 'T'},
        {"(A1,C)", {" COLUMN NOT SPECIFIED FOR TAB OR COLUMN COMMAND."}, 'C'},
        {"((((((F1.0))))))", {" TOO MANY SETS OF PARENTHESES.", " ONLY 5 LEVELS OF NESTING ARE AVAILABLE."}, '('},
        {"(F8.2,,F8.2)", {" TWO ADJACENT COMMAS FOUND."}, ','},
        {"(F8.2 F8.2)", {" A COMMA OR SLASH IS MISSING."}, 'F'},
        {"(2(F8.2)X)", {" A COMMA OR SLASH IS MISSING."}, 'X'},
        {"(F8.2) X", {" EXTRA CHARACTER(S) FOUND AFTER CLOSING RIGHT PARENTHESIS."}, 'X'},
        {"(2(F8.2)", {" NUMBER OF LEFT PARENTHESES IS NOT EQUAL TO", " NUMBER OF RIGHT PARENTHESES."}, '\0'},
        {"(", {" NUMBER OF LEFT PARENTHESES IS NOT EQUAL TO", " NUMBER OF RIGHT PARENTHESES."}, '\0'},
        {"(F8.2,Q3)", {" ILLEGAL Q3)"}, 'Q'},
        {"(F8.2,H3abcdefghijklmnopq)", {" ILLEGAL H3abcdefghijklmn"}, 'H'},
        {"(F8.2,3)", {" ILLEGAL 3)"}, '3'},
        {"(0F8.2)", {" ILLEGAL 0F8.2)"}, '0'},
        {"(-F8.2)", {" ILLEGAL -F8.2)"}, '-'},
        {"(P,F8.2)", {" ILLEGAL P,F8.2)"}, 'P'},
        {"(F8.2,.)", {" ILLEGAL .)"}, '.'},
        {"(5T3)", {" ILLEGAL 5T3)"}, '5'},
        {"(F8)", {" ILLEGAL F8)"}, 'F'},
        {"(I2,E10.)", {" ILLEGAL E10.)"}, 'E'},
        {"(,F8.2)", {" ILLEGAL ,F8.2)"}, ','},
        {"(F8.2,)", {" ILLEGAL )"}, ')'},
        {"", {" FORMAT MUST START WITH LEFT PARENTHESIS."}, '\0'},
    };
    for (const auto& c : cases) {
        test::FormatRun run;
        compile(c.text, run);
        // The output is a blank line, the banner, the message lines, the shown text and the marker
        // line: four more lines than the message.
        ASSERT_EQ(run.lines.size(), c.message.size() + 4) << c.text;
        EXPECT_EQ(run.lines[0], "") << c.text;
        EXPECT_EQ(run.lines[1], " *** FORMAT ERROR AT OR NEAR THE '$' BELOW.") << c.text;
        for (std::size_t k = 0; k < c.message.size(); ++k) EXPECT_EQ(run.lines[2 + k], c.message[k]) << c.text;
        const std::string shown = run.lines[c.message.size() + 2];
        const std::string marker = run.lines[c.message.size() + 3];
        const std::string text = c.text;
        // The shown line is two blanks followed by the text without trailing blanks; an empty text
        // shows as an empty line.
        EXPECT_EQ(shown, text.empty() ? "" : "  " + text.substr(0, text.find_last_not_of(' ') + 1)) << c.text;
        // The marker line must be blanks with a single '$' as its last character, so its column is
        // the line length minus one.
        ASSERT_EQ(marker.find_first_not_of(' '), marker.size() - 1) << c.text;
        EXPECT_EQ(marker.back(), '$') << c.text;
        const std::size_t at = marker.size() - 1;
        // The character of the shown line in the '$' column is the one pointed at; a column beyond
        // the shown line counts as '\0'.
        EXPECT_EQ(at < shown.size() ? shown[at] : '\0', c.under) << c.text;
        // Every format error must set decision 3.
        EXPECT_EQ(run.decision(), 3) << c.text;
        for (auto u : run.units) EXPECT_EQ(u, kErrUnit);
    }
}

// Forms the compiler's own rules leave open are taken or refused as gfortran
// does (see the generating script).
TEST(FormatCompile, AcceptsWhatFortranAccepts) {
    // Each data line is a format, a '|', then "accepted" or "refused".
    std::ifstream in(std::string(ZOLM_TEST_DATA) + "/format_gfortran_accept.txt");
    ASSERT_TRUE(in.good());
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        const auto bar = line.find('|');
        const std::string fmt = line.substr(0, bar);
        test::FormatRun run;
        compile(fmt, run);
        // Decision 0 counts as accepted; any other decision counts as refused.
        EXPECT_EQ(run.decision() == 0 ? "accepted" : "refused", line.substr(bar + 1)) << fmt;
        ++n;
    }
    // Stops a missing or truncated data file from passing with few or no checks.
    EXPECT_GE(n, 10);
}

TEST(FormatCompile, FirstErrorLeavesTheWordsWrittenSoFar) {
    test::FormatRun run;
    // Compilation stops at F25.0. The words for F1.0, the slash and A2 remain, and F0.0 is never
    // reached.
    EXPECT_EQ(compile("(F1.0/A2,F25.0,F0.0)", run), (Words{7, 1, 2, 6, 1, 1, 1, 0, 6, 3, 1, 2}));
    // One error: one message and its decision.
    EXPECT_EQ(std::count(run.lines.begin(), run.lines.end(), " *** FORMAT ERROR AT OR NEAR THE '$' BELOW."), 1);
    EXPECT_EQ(run.decision(), 3);
}

TEST(FormatCompile, LongTextIsShownAroundTheError) {
    test::FormatRun run;
    std::string text = "(";
    for (int k = 0; k < 60; ++k) text += "F1.0,";
    // The text is 311 characters long, with the missing comma between the last F1.0 and F2.0.
    text += "F1.0 F2.0)";
    compile(text, run);
    // The five lines are the blank line, the banner, one message, the shown text and the marker.
    ASSERT_EQ(run.lines.size(), 5u);
    const std::string& shown = run.lines[3];
    const std::string& marker = run.lines[4];
    // The shown line is limited to 132 characters, so only a window of the text around the error
    // appears.
    EXPECT_LE(shown.size(), 132u);
    ASSERT_LT(marker.size() - 1, shown.size());
    // The marker column must land on the element after the missing comma.
    EXPECT_EQ(shown.substr(marker.size() - 1), "F2.0)");
}

TEST(FormatCompile, OnlyTheGivenWordsAreRead) {
    test::FormatRun run;
    Words out;
    std::int32_t used = 0;
    // Two words of 4 characters cover only "(F8.2)  ", so "junk" is never read.
    FORCMP("(F8.2)  junk", 4, out, kErrUnit, 2, used);
    EXPECT_EQ(out, (Words{7, 1, 2, 6, 1, 1, 8, 2, 8, 1}));
    // A one-character value holds no A2 field.
    FORCMP("(A2)", 1, out, kErrUnit, 4, used);
    ASSERT_GE(run.lines.size(), 3u);
    EXPECT_EQ(run.lines[2], " MAXIMUM FIELD SIZE(1) FOR A - TYPE FORMAT EXCEEDED.");
}

// NEXTM scans one element starting at 1-based pos and leaves pos on the next character. For "
// 10F8.3," pos ends at 9, the comma.
TEST(FormatScan, Elements) {
    struct Case {
        const char* text;
        std::int32_t kind, repeat, width, decimals, scale, next;
    };
    // The cases show that an unknown letter gives -1, a number or sign without a letter gives -3,
    // and only blanks give -2. A scale factor followed by a comma comes back as the comma with its
    // scale, and a repeat of 11 nines is held to 999999999.
    const Case cases[] = {
        {"  10F8.3,", 1, 10, 8, 3, 0, 9},
        {"e12.4e3)", 10, 1, 12, 4, 0, 8},
        {"-2P 3D9.1", 11, 3, 9, 1, -2, 10},
        {"0pF4.1", 1, 1, 4, 1, 0, 7},
        {"A4", 3, 1, 4, 0, 0, 3},
        {"T 12,", 4, 1, 12, 0, 0, 5},
        {"12X", 5, 12, 0, 0, 0, 4},
        {"3(", 6, 3, 0, 0, 0, 3},
        {")", 7, 1, 0, 0, 0, 2},
        {" ,", 8, 1, 0, 0, 0, 3},
        {"/", 9, 1, 0, 0, 0, 2},
        {"Z", -1, 1, 0, 0, 0, 2},
        {"12,", -3, 12, 0, 0, 0, 3},
        {"+", -3, 1, 0, 0, 0, 2},
        {"1P,", 8, 1, 0, 0, 1, 4},
        {"99999999999F1.0", 1, 999999999, 1, 0, 0, 16},
        {"   ", -2, 1, 0, 0, 0, 4},
    };
    for (const auto& c : cases) {
        std::int32_t pos = 1, kind = 0, repeat = 0, width = 0, decimals = 0, scale = 0;
        NEXTFM(c.text, pos, kind, repeat, width, decimals, scale);
        EXPECT_EQ(kind, c.kind) << c.text;
        EXPECT_EQ(repeat, c.repeat) << c.text;
        EXPECT_EQ(width, c.width) << c.text;
        EXPECT_EQ(decimals, c.decimals) << c.text;
        EXPECT_EQ(scale, c.scale) << c.text;
        EXPECT_EQ(pos, c.next) << c.text;
    }
}

// BLDFMT writes width and decimals into 4 blank-padded characters; for kind 3 only the width is
// written.
TEST(FormatScan, SizeText) {
    std::array<char, 4> t{};
    BLDFMT(1, 8, 3, t);
    EXPECT_EQ(std::string(t.data(), 4), "8.3 ");
    BLDFMT(-2, 20, 9, t);
    EXPECT_EQ(std::string(t.data(), 4), "20.9");
    BLDFMT(3, 4, 0, t);
    EXPECT_EQ(std::string(t.data(), 4), "4   ");
}

}  // namespace
}  // namespace zolm
