/*
 * Checks three readers of instruction text. GETHNG scans one token from a 1-based position and
 * returns its kind, its first 8 characters blank-filled, any numeric value, its length and the
 * position it ends on. The ListReader fixture loads a PLOT paragraph and calls GETNAM on its USE
 * sentence against 20 variable names, trimming the returned positions to npos. The last test calls
 * GETMEI repeatedly on one GROUP paragraph whose subscripts may be numbers or names from a word
 * list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flib/instructions/reader/gethng.h"
#include "flib/instructions/reader/getnam.h"
#include "instr_support.h"
#include "platform/kit/base/tests/case_names.h"

using namespace zolm;
using test::Session;

namespace {

struct TokenCase {
    const char* text;
    std::int32_t start;  // where the scan begins
    std::int32_t kind;
    const char* word;  // 8 characters, blank-filled
    float value;
    std::int32_t length;
    // For a token this is its last character; on blank text it is one past the end, as with 4 for
    // three blanks.
    std::int32_t last;  // position left on
};

class Tokens : public ::testing::TestWithParam<TokenCase> {};

TEST_P(Tokens, ScanOneToken) {
    const auto& c = GetParam();
    const std::string text = c.text;
    std::int32_t pos = c.start, len = -1, kind = -1, st = -1;
    float value = -1;
    char word[8];
    GETHNG(text, pos, value, word, 8, len, kind, st);
    EXPECT_EQ(kind, c.kind) << c.text;
    EXPECT_EQ(std::string(word, 8), c.word) << c.text;
    // Among the name cases only X(12) has a value, the subscript 12, so the other non-numbers skip
    // the value check.
    if (c.kind == kNumber || c.value != 0) {
        EXPECT_FLOAT_EQ(value, c.value) << c.text;
    }
    EXPECT_EQ(len, c.length) << c.text;
    EXPECT_EQ(pos, c.last) << c.text;
    EXPECT_EQ(st, 0);
}

// A long name keeps 8 characters but reports length 15. Only a one-letter name directly followed
// by a positive number in parentheses takes that number as its value, so X (12), X(0) and XY(3)
// stop after the name. A doubled quote gives one quote, and an unclosed string runs to the end. An
// exponent may contain a blank or be written with D. 2END stops at E because no digit follows it,
// and a sign followed by a blank is special.
INSTANTIATE_TEST_SUITE_P(
    Kinds, Tokens,
    ::testing::Values(
        TokenCase{"  LINESIZE=", 1, kName, "LINESIZE", 0, 8, 10},
        TokenCase{"VERY_LONG_NAME2 ", 1, kName, "VERY_LON", 0, 15, 15}, TokenCase{"_X1", 1, kName, "_X1     ", 0, 3, 3},
        TokenCase{"X(12)", 1, kName, "X(      ", 12, 5, 5}, TokenCase{"X(12 )", 1, kName, "X(      ", 12, 6, 6},
        TokenCase{"X (12)", 1, kName, "X       ", 0, 1, 1}, TokenCase{"X(0)", 1, kName, "X       ", 0, 1, 1},
        TokenCase{"XY(3)", 1, kName, "XY      ", 0, 2, 2}, TokenCase{"'IT''S'", 1, kString, "IT'S    ", 0, 7, 7},
        TokenCase{"`A B`x", 1, kString, "A B     ", 0, 5, 5}, TokenCase{"'OPEN", 1, kString, "OPEN    ", 0, 5, 5},
        TokenCase{"-.5E3,", 1, kNumber, "-.5E3   ", -500, 5, 5},
        TokenCase{"1.5E 2.", 1, kNumber, "1.5E2   ", 150, 6, 6}, TokenCase{"100./", 1, kNumber, "100.    ", 100, 4, 4},
        TokenCase{"2END", 1, kNumber, "2       ", 2, 1, 1}, TokenCase{"7D-1", 1, kNumber, "7E-1    ", 0.7f, 4, 4},
        TokenCase{".5", 1, kNumber, ".5      ", 0.5f, 2, 2}, TokenCase{"+ 5", 1, kSpecial, "+       ", 0, 1, 1},
        TokenCase{"A = 1", 2, kSpecial, "=       ", 0, 1, 3}, TokenCase{"$", 1, kSpecial, "$       ", 0, 1, 1},
        TokenCase{"   ", 1, kEndText, "        ", 0, 0, 4}),
    kit_test::case_names([](const TokenCase& c) { return std::string(c.text); }));

// The same kind of text read with a negative fifth argument treats the minus as a special
// character.
TEST(Tokens, SignsStartNumbersOnlyForPositiveUnits) {
    const std::string text = "-5";
    std::int32_t pos = 1, len, kind, st;
    float v;
    char word[8];
    GETHNG(text, pos, v, word, -8, len, kind, st);
    EXPECT_EQ(kind, kSpecial);
}

// A run of blanks, or of name characters, longer than kLongestRun sets st to 1; the name is still
// returned as a name.
TEST(Tokens, OverlongRunsAreReported) {
    std::string text(kLongestRun + 5, ' ');
    text += "A";
    std::int32_t pos = 1, len, kind, st;
    float v;
    char word[8];
    GETHNG(text, pos, v, word, 8, len, kind, st);
    EXPECT_EQ(st, 1);
    const std::string name(kLongestRun + 5, 'N');
    pos = 1;
    GETHNG(name, pos, v, word, 8, len, kind, st);
    EXPECT_EQ(st, 1);
    EXPECT_EQ(kind, kName);
}

// GETNAM against a list of 20 variable names V01..V20 with AGE, SEX, WEIGHT.
class ListReader : public ::testing::Test {
protected:
    // Positions 5, 8 and 10 (1-based) become AGE, SEX and WEIGHT, and the expected lists below
    // rely on that.
    void SetUp() override {
        for (int i = 1; i <= 20; ++i) {
            char b[9];
            std::snprintf(b, sizeof b, "V%02d", i);
            names.push_back(name8(b));
        }
        names[4] = name8("AGE");
        names[7] = name8("SEX");
        names[9] = name8("WEIGHT");
    }
    void load(const std::string& sentence) {
        s.feed("/PLOT " + sentence + "\n/END\n");
        Session::load();
    }
    // The defaults give a plain read; resizing to npos means only the positions that were written
    // are compared.
    std::vector<std::int32_t> read(std::int32_t option = -3, std::size_t room = 10, std::int32_t match = 0) {
        std::vector<std::int32_t> pos(room, 0);
        std::vector<Name8> work(40);
        GETNAM(name8("PLOT"), name8("USE"), sub, match, npos, pos, option, status, names, work);
        pos.resize(static_cast<std::size_t>(std::max(npos, 0)));
        return pos;
    }
    Session s;
    std::vector<Name8> names;
    std::int32_t sub = 0, npos = 0, status = 0;
};

// ALL names all 20 variables, but only room 10 positions come back.
TEST_F(ListReader, AllIsCutToTheRoom) {
    load("USE = ALL.");
    EXPECT_EQ(read(), (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

// AGE TO SEX expands to 5 through 8, 12 is a position, X(3) names position 3, and WEIGHT is 10.
TEST_F(ListReader, RangesNamesNumbersAndXn) {
    load("USE = AGE TO SEX, 12, X(3), WEIGHT.");
    EXPECT_EQ(read(), (std::vector<std::int32_t>{5, 6, 7, 8, 12, 3, 10}));
    EXPECT_EQ(status, 0);
}

// A match of -1 lets WGHT and AG stand for WEIGHT and AGE.
TEST_F(ListReader, AbbreviationMode) {
    load("USE = WGHT, AG.");
    EXPECT_EQ(read(-3, 10, -1), (std::vector<std::int32_t>{10, 5}));
}

TEST_F(ListReader, NoneIsAnEmptyList) {
    load("USE = NONE.");
    EXPECT_TRUE(read().empty());
    EXPECT_EQ(status, 0);
}

// Repeated reads of one loaded EACH sentence hand out the next single position each time.
TEST_F(ListReader, EachHandsOutOneNameAtATime) {
    load("USE = EACH.");
    EXPECT_EQ(read(), (std::vector<std::int32_t>{1}));
    EXPECT_EQ(read(), (std::vector<std::int32_t>{2}));
    EXPECT_EQ(read(), (std::vector<std::int32_t>{3}));
}

// V01 is made to fill positions 1 to 3; counting with grouping treats those three as one, so 20
// names give 18.
TEST_F(ListReader, CountOnlyAndGrouping) {
    names[1] = names[0];
    names[2] = names[0];
    load("USE = ALL.");
    read(-(kNamCount + kNamGroup + 3), 40);
    EXPECT_EQ(npos, 18);
}

struct ListError {
    const char* sentence;
    std::int32_t option;
    std::size_t room;
    std::int32_t status;
    const char* message;
};

class ListErrors : public ListReader, public ::testing::WithParamInterface<ListError> {};

// Each case must report its status, the paragraph's error header and the given message.
TEST_P(ListErrors, Report) {
    load(GetParam().sentence);
    read(GetParam().option, GetParam().room);
    EXPECT_EQ(status, GetParam().status) << GetParam().sentence;
    EXPECT_TRUE(s.has(" *** ERROR IN THE USE COMMAND OF THE PLOT PARAGRAPH.\n")) << s.listing;
    EXPECT_TRUE(s.has(GetParam().message)) << s.listing;
}

// HEIGHT is not among the names, so the message lists the allowed words. 21 is past the 20 names.
// The twice flag rejects AGE, 5 because 5 is AGE's own position.
INSTANTIATE_TEST_SUITE_P(
    Errors, ListErrors,
    ::testing::Values(
        ListError{
            "USE = V01 TO V20.", -3, 10, 7,
            " IMPROPER USE OF 'TO' CAUSED TOO MANY ENTRIES IN THE LIST.\n THE ERROR IS AT OR BEFORE   . . . TO V20\n"},
        ListError{"USE = SEX TO AGE.", -3, 10, 8,
                  " A 'NAME1 TO NAME2' OR 'NAME1 TO NAME2 BY NUMBER' LIST\n REDUCES TO 'NAME1'.  THE ERROR IS AT OR "
                  "BEFORE   . . . SEX\n"},
        ListError{"USE = V01, V02, V03.", -3, 2, 9, " AT MOST    2 ENTRIES MAY BE STATED.\n"},
        ListError{"USE = HEIGHT.", -3, 10, 10,
                  " 'HEIGHT'  IS NOT AN ACCEPTABLE LIST ELEMENT.\n IN USE SENTENCE THE FOLLOWING WORDS ARE ALLOWED\n"
                  "  V01      V02      V03      V04      AGE\n"},
        ListError{"USE = 21.", -3, 10, 11, " INTEGER OUT OF RANGE --    21\n"},
        ListError{"USE = AGE, 5.", -(kNamTwice + 3), 10, 12, " 'AGE'  APPEARS TWICE IN THE LIST.\n"},
        ListError{"USE(2) = AGE.", -3, 10, 13, " SUBSCRIPT IS NOT PERMITTED -     2\n"}),
    kit_test::case_names([](const ListError& c) { return std::string(c.sentence); }));

TEST(Subscripts, NameSubscriptIsTranslated) {
    Session s;
    s.feed("/GROUP CODE(WEIGHT) = 1, 2. CODE(3) = 4. CODE(9) = 5. CODE(SIZE) = 6.\n/END\n");
    Session::load();
    const std::vector<Name8> words{name8("AGE"), name8("SEX"), name8("WEIGHT")};
    std::int32_t sub = 0, count = 0, st = 0;
    bool logical = false;
    std::vector<std::int32_t> iv(10);
    std::vector<float> rv(10);
    std::vector<Name8> tv(10);
    // WEIGHT is third in words, so CODE(WEIGHT) gives sub 3 with two values. The calls that follow
    // read the next sentences in turn.
    GETMEI(name8("GROUP"), name8("CODE"), sub, 1, 10, count, logical, iv, rv, tv, -3, st, 5, words);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(sub, 3);
    EXPECT_EQ(count, 2);
    // CODE(3) keeps its numeric subscript 3 and its value 4.
    GETMEI(name8("GROUP"), name8("CODE"), sub, 1, 10, count, logical, iv, rv, tv, -2, st, 5, words);
    EXPECT_EQ(sub, 3);
    EXPECT_EQ(iv[0], 4);
    // 9 exceeds the limit of 5 passed to GETMEI, so the subscript is reported as out of range.
    GETMEI(name8("GROUP"), name8("CODE"), sub, 1, 10, count, logical, iv, rv, tv, -2, st, 5, words);
    EXPECT_NE(st, 0);
    EXPECT_TRUE(s.has(" * * * ERROR - SUBSCRIPT FOR CODE IN PARAGRAPH GROUP IS OUT OF RANGE.\n"));
    // SIZE is not in words, so the subscript error gives status 10 and the unacceptable-element
    // message.
    GETMEI(name8("GROUP"), name8("CODE"), sub, 1, 10, count, logical, iv, rv, tv, -2, st, 5, words);
    EXPECT_EQ(st, 10);
    EXPECT_TRUE(s.has(" *** ERROR IN THE SUBSCRIPT OF A COMMAND IN THE GROUP PARAGRAPH.\n"));
    EXPECT_TRUE(s.has(" 'SIZE'  IS NOT AN ACCEPTABLE LIST ELEMENT.\n"));
}

}  // namespace
