#include "sx/core/sxjoin.h"

#include "sx/tests/sx_test_util.h"

namespace sx_test {
namespace {

TEST(SxWord, ForwardAndBackward) {
    struct Case {
        std::string text;
        int start, direction, want;
    } cases[] = {
        {"abc def", 2, 4, 5},    // to the next word
        {"abc def", 6, 4, 8},    // from inside the last word: length + 1
        {"a=b,(c)", 1, 4, 3},    // every delimiter ends a word
        {"x  +  y", 1, 4, 7},    // a run of delimiters is skipped
        {"abc def", 1, -4, 0},   // nothing before column 1
        {"abc def", 6, -4, 5},   // back to the start of the word
        {"abc def", 5, -4, 1},   // from a word's start to the word before
        {"   abc", 3, -4, 0},    // only delimiters before
        {"ab'cd<ef", 7, -4, 4},  // apostrophe and less-than delimit
    };
    for (const auto& c : cases) EXPECT_EQ(SXWORD(c.text, c.start, c.direction), c.want) << c.text << " " << c.start;
}

using SxJoin = SxScreenTest;

TEST_F(SxJoin, WrapBreaksAtTheWordBeforeColumn79) {
    std::string head, tail;
    const std::string row = std::string(74, 'a') + " bbbbb";  // last word starts at column 76
    SXWRAP(row, "c", head, tail);
    EXPECT_EQ(head, std::string(74, 'a') + " ");
    EXPECT_EQ(tail, "bbbbbc");
    // Without a delimiter the break falls after column 64.
    SXWRAP(std::string(80, 'x'), "y", head, tail);
    EXPECT_EQ(head.size(), 64u);
    EXPECT_EQ(tail, std::string(16, 'x') + "y");
    // What fits stays whole.
    SXWRAP("abc", "def", head, tail);
    EXPECT_EQ(head, "abcdef");
    EXPECT_EQ(tail, "");
}

// A wide line is broken where its quoted texts read the same to the
// instruction reader, which reads a line end inside a quoted text as one
// blank: at a word outside them, at a single blank inside one, or before
// the quoted text.
TEST_F(SxJoin, ABreakNeverChangesAQuotedText) {
    const std::string input = "/INPUT VARIABLES ARE 5. FORMAT IS '(F6.1,F8.3,F2.0,F8.2,F3.0)'. FILE IS 'small.dat'.";
    const std::string words(60, 'w');
    const struct {
        std::string text;
        bool quoted;
        std::vector<std::string> want;
    } cases[] = {
        // The word "small" starts inside the quoted name: the break goes before it.
        {input, false, {input.substr(0, input.find("'small")), "'small.dat'."}},
        // A single blank inside the quoted text: the break stays at the word.
        {"TITLE IS '" + words + " second word'.", false, {"TITLE IS '" + words + " ", "second word'."}},
        // Two blanks inside it would become one: before the quoted text.
        {"TITLE IS '" + words + "  second word'.", false, {"TITLE IS ", "'" + words + "  second word'."}},
        // Quoted from column 1 with nowhere to break it as it reads: the
        // break at the word stays (nothing else can keep the line).
        {"'" + std::string(70, 'a') + ".bbbbbbbbbbbbb'", false, {"'" + std::string(70, 'a') + ".", "bbbbbbbbbbbbb'"}},
        // A line that begins inside a quoted text (the line before ended
        // in one) breaks at its single blank, not at the "/".
        {"aaa bbb" + std::string(60, 'c') + "/dddddddddd' X.",
         true,
         {"aaa ", "bbb" + std::string(60, 'c') + "/dddddddddd' X."}},
        {"aaa bbb" + std::string(60, 'c') + "/dddddddddd' X.",
         false,
         {"aaa bbb" + std::string(60, 'c') + "/", "dddddddddd' X."}},
        // Outside quotation marks, and after a "#", the word rule holds.
        {std::string(70, 'a') + " # it's " + std::string(10, 'z'),
         false,
         {std::string(70, 'a') + " # it'", "s " + std::string(10, 'z')}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(sx_break_lines(c.text, c.quoted), c.want);
    }
    // Typing that wraps a row breaks by the same rule.
    std::string head, tail;
    SXWRAP(input.substr(0, 80), input.substr(80), head, tail);
    EXPECT_EQ(tail, "'small.dat'.");
}

TEST_F(SxJoin, CatOfEmptyPiecesAndClippedResult) {
    std::string r = "old";
    SXCAT("", 1, 0, "", 1, 0, r, 80);
    EXPECT_EQ(r, "");
    SXCAT("def", 2, 3, "abc", 1, 2, r, 80);
    EXPECT_EQ(r, "abef");
}

TEST(SxShift, OpensAndClosesGaps) {
    std::vector<std::int16_t> idx = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 0};
    std::int32_t count = 10;
    SXSHIFTR(idx, 5, 5, count);
    EXPECT_EQ(count, 10);
    SXSHIFTR(idx, 5, 6, count);  // open one entry at line 5
    EXPECT_EQ(count, 11);
    EXPECT_EQ(idx, (std::vector<std::int16_t>{1, 2, 3, 4, 0, 5, 6, 7, 8, 9, 10, 0}));
    SXSHIFTR(idx, 7, 5, count);  // close two entries
    EXPECT_EQ(count, 9);
    EXPECT_EQ(idx, (std::vector<std::int16_t>{1, 2, 3, 4, 6, 7, 8, 9, 10, 0, 0, 0}));
}

}  // namespace
}  // namespace sx_test
