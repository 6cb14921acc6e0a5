/*
 * Checks GETCNM, which reads the CODES sentence of a GROUP paragraph and matches each element
 * against a table of names with parallel codes. read_codes loads a one-paragraph problem through
 * Session, sets the missing word, pre-fills every output vector with marker values and then calls
 * GETCNM, so a test can tell which entries the call wrote. Returned positions are 1-based table
 * positions: a number matches by its code and a name by its name. Parameterised suites cover TO/BY
 * ranges and faults, and in the fault cases the listing lines must appear in the given order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "flib/instructions/reader/getcnm.h"
#include "flib/instructions/reader/getme.h"
#include "flib/runtime/base/pcunits.h"
#include "instr_support.h"
#include "platform/kit/base/tests/case_names.h"

using namespace zolm;
using test::Session;

namespace {

// Stored as the missing word before every GETCNM call; a name in the list gets this value in
// values, so the tests compare against the constant and not a literal.
const float kMissing = std::ldexp(1.0f, 108);

struct Table {
    std::vector<Name8> names;
    std::vector<float> codes;
};

// Six names with codes 10 through 60, so code 10*k sits at position k: for example 40 finds INCOME
// at position 4.
Table standard_table() {
    Table t;
    const char* n[] = {"AGE", "SEX", "RACE", "INCOME", "CITY", "STATE"};
    for (int i = 0; i < 6; ++i) {
        t.names.push_back(name8(n[i]));
        t.codes.push_back(10.0f * static_cast<float>(i + 1));
    }
    return t;
}

struct Result {
    // -9 here, and the -5 and "?" fills in read_codes, are values GETCNM is not expected to
    // return, so an untouched field stays recognisable.
    std::int32_t n = -9, ierr = -9, sub = 0;
    std::vector<std::int32_t> pos;
    std::vector<Name8> names;
    std::vector<float> values;
};

// Reads the CODES command of the GROUP paragraph paragraph_text.
Result read_codes(Session& s, const std::string& paragraph_text, std::int32_t cap, std::int32_t mode,
                  const Table& t = standard_table(), std::int32_t nt = 6) {
    s.feed("/GROUP " + paragraph_text + "\n/END\n");
    Session::load();
    pcmiss().word[0] = kMissing;
    Result r;
    // The vectors are sized by the absolute value of cap, because a negative cap still allows that
    // many entries.
    const auto room = static_cast<std::size_t>(std::abs(cap));
    r.pos.assign(room, -5);
    r.names.assign(room, name8("?"));
    r.values.assign(room, -5.0f);
    GETCNM(name8("GROUP"), name8("CODES"), r.sub, cap, r.n, r.pos, mode, r.ierr, t.names, r.names, nt, t.codes,
           r.values);
    return r;
}

// Keeps only the first n positions; max guards against a negative n so the iterator range is never
// reversed.
std::vector<std::int32_t> first(const Result& r) { return {r.pos.begin(), r.pos.begin() + std::max(r.n, 0)}; }

// 20 is the code at position 2 and 60 the code at position 6; a number gets a blank name and its
// own value, while a name gets its name and the missing value.
TEST(Getcnm, NumbersAndNamesKeepTheirOrder) {
    Session s;
    const Result r = read_codes(s, "CODES = 20, CITY, 60.", 8, -3);
    EXPECT_EQ(r.ierr, 0) << s.listing;
    EXPECT_EQ(first(r), (std::vector<std::int32_t>{2, 5, 6}));
    EXPECT_EQ(r.names[0], Name8{});
    EXPECT_EQ(r.names[1], name8("CITY"));
    EXPECT_EQ(r.values[0], 20.0f);
    EXPECT_EQ(r.values[1], kMissing);
    EXPECT_EQ(r.names[3], name8("?"));  // beyond the list: untouched
}

struct RangeCase {
    const char* sentence;
    std::vector<std::int32_t> pos;
};

class GetcnmRanges : public ::testing::TestWithParam<RangeCase> {};

TEST_P(GetcnmRanges, Expand) {
    Session s;
    const Result r = read_codes(s, GetParam().sentence, 10, -3);
    EXPECT_EQ(r.ierr, 0) << GetParam().sentence << "\n" << s.listing;
    EXPECT_EQ(first(r), GetParam().pos) << GetParam().sentence;
}

// A name range steps over table positions from the first name toward the second and stops at or
// before the second: SEX TO STATE BY 2 gives 2, 4, 6, and CITY TO SEX BY -1 gives 5 down to 2.
// Without BY the step is 1. A number range steps through the codes, so 40 TO 60 BY 10 gives
// positions 4, 5, 6.
INSTANTIATE_TEST_SUITE_P(Lists, GetcnmRanges,
                         ::testing::Values(RangeCase{"CODES = SEX TO CITY BY 1.", {2, 3, 4, 5}},
                                           RangeCase{"CODES = SEX TO CITY BY 2.", {2, 4}},
                                           RangeCase{"CODES = SEX TO STATE BY 2.", {2, 4, 6}},
                                           RangeCase{"CODES = CITY TO SEX BY -1.", {5, 4, 3, 2}},
                                           RangeCase{"CODES = SEX TO CITY.", {2, 3, 4, 5}},
                                           RangeCase{"CODES = AGE TO STATE BY 1, 10.", {1, 2, 3, 4, 5, 6, 1}},
                                           RangeCase{"CODES = 60, SEX TO CITY BY 2, 10, RACE.", {6, 2, 4, 1, 3}},
                                           RangeCase{"CODES = 10, 40 TO 60 BY 10.", {1, 4, 5, 6}}),
                         kit_test::case_names([](const RangeCase& c) { return std::string(c.sentence); }));

// The period right after the step 2 ends only the CODES sentence, so WIDTH in the same paragraph
// is still read by GETME and the paragraph is not deleted.
TEST(Getcnm, PeriodRightAfterTheStepClosesOnlyTheSentence) {
    Session s;
    const Result r = read_codes(s, "CODES = 20, AGE TO RACE BY 2. WIDTH = 7.", 10, -3);
    EXPECT_EQ(r.ierr, 0) << s.listing;
    EXPECT_EQ(first(r), (std::vector<std::int32_t>{2, 1, 3}));
    std::int32_t sub = 0, count = 0, status = -1;
    bool logical = false;
    std::vector<std::int32_t> iv(1, 0);
    GETME(name8("GROUP"), name8("WIDTH"), sub, 1, 1, count, logical, iv, {}, {}, -2, status);
    EXPECT_EQ(status, 0) << s.listing;
    EXPECT_EQ(count, 1);
    EXPECT_EQ(iv[0], 7);
    EXPECT_FALSE(s.has("DELETED")) << s.listing;
}

TEST(Getcnm, SubscriptAndRunNumbers) {
    Session s;
    Table t;
    for (const char* n : {"A", "A", "B", "C"}) t.names.push_back(name8(n));
    t.codes = {1, 2, 3, 4};
    // With the runs flag, a position counts runs of equal neighbouring names: A, A is run 1, B is
    // run 2 and C is run 3, so C, A, B gives 3, 1, 2. The subscript flag lets CODES(2) through and
    // returns 2 in sub.
    const Result r = read_codes(s, "CODES(2) = C, A, B.", 5, -(3 + kCnmRuns + kCnmSubscript), t, 4);
    EXPECT_EQ(r.ierr, 0) << s.listing;
    EXPECT_EQ(r.sub, 2);
    EXPECT_EQ(first(r), (std::vector<std::int32_t>{3, 1, 2}));
}

// A positive cap demands exact names, so INCM fails with 10. The same text with cap -4 accepts
// INCM as an abbreviation of INCOME, and it also matches the lower-case income.
TEST(Getcnm, NamesMatchExactlyOrByAbbreviation) {
    Session s;
    EXPECT_EQ(read_codes(s, "CODES = INCM.", 4, -3).ierr, 10);
    Session s2;
    const Result r = read_codes(s2, "CODES = INCM, income.", -4, -3);
    EXPECT_EQ(r.ierr, 0) << s2.listing;
    EXPECT_EQ(first(r), (std::vector<std::int32_t>{4, 4}));
}

// When the paragraph has no CODES sentence, n and ierr are 0 and the marker values stay in place.
TEST(Getcnm, AbsentSentenceLeavesTheListsAlone) {
    Session s;
    const Result r = read_codes(s, "WIDTH = 3.", 4, -3);
    EXPECT_EQ(r.n, 0);
    EXPECT_EQ(r.ierr, 0);
    EXPECT_EQ(r.pos[0], -5);
    EXPECT_EQ(r.names[0], name8("?"));
}

// With nt 0 no name can match, so even AGE gives 10.
TEST(Getcnm, EmptyTableAcceptsNoName) {
    Session s;
    const Result r = read_codes(s, "CODES = AGE.", 4, -3, Table{}, 0);
    EXPECT_EQ(r.ierr, 10);
}

// The no-store flag writes positions only for numbers: 30 sets pos[0] to 3, while CITY fills
// names[1] and leaves pos[1] at its marker.
TEST(Getcnm, NoStoreGivesNamesWithoutPositions) {
    Session s;
    const Result r = read_codes(s, "CODES = 30, CITY.", 4, -(3 + kCnmNoStore));
    EXPECT_EQ(r.ierr, 0) << s.listing;
    EXPECT_EQ(r.n, 2);
    EXPECT_EQ(r.pos[0], 3);
    EXPECT_EQ(r.pos[1], -5);
    EXPECT_EQ(r.names[1], name8("CITY"));
}

struct FaultCase {
    const char* sentence;
    std::int32_t cap, mode, ierr;
    std::vector<const char*> lines;  // listing lines, in order
};

class GetcnmFaults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(GetcnmFaults, Messages) {
    const auto& c = GetParam();
    Session s;
    const Result r = read_codes(s, c.sentence, c.cap, c.mode);
    EXPECT_EQ(r.ierr, c.ierr) << c.sentence << "\n" << s.listing;
    // Each search starts one past the previous match, so the lines must occur in order, and a line
    // listed three times must appear three times.
    std::size_t at = 0;
    for (const char* line : c.lines) {
        const auto found = s.listing.find(line, at);
        ASSERT_NE(found, std::string::npos) << c.sentence << ": " << line << "\n" << s.listing;
        at = found + 1;
    }
}

// Numbers absent from the codes give -1 with one mistake line each. SEX TO CITY BY -1 steps away
// from CITY and gives 8. A zero step, or a range longer than cap, gives 7, and three plain numbers
// over a cap of 2 give 9. Two numbers with no comma between them give 1 and delete the paragraph.
INSTANTIATE_TEST_SUITE_P(
    Errors, GetcnmFaults,
    ::testing::Values(
        FaultCase{"CODES = 20, 99, 70.",
                  8,
                  -3,
                  -1,
                  {" *** MISTAKE ***         0.1E+03 IS NOT ACCEPTABLE IN THE CODES    SENTENCE",
                   "                  OF THE GROUP    PARAGRAPH.", " *** MISTAKE ***         0.7E+02"}},
        FaultCase{
            "CODES(3) = 5.", 8, -(3 + kCnmSubscript), -1, {" *** MISTAKE ***", " SENTENCE CODES   ( 3) IS IN ERROR."}},
        FaultCase{
            "CODES = AGE, WHO.",
            8,
            -3,
            10,
            {" *** ERROR IN THE CODES COMMAND OF THE GROUP PARAGRAPH.", " 'WHO'  IS NOT AN ACCEPTABLE LIST ELEMENT."}},
        FaultCase{"CODES = SEX TO CITY BY -1.",
                  8,
                  -3,
                  8,
                  {" A 'NAME1 TO NAME2' OR 'NAME1 TO NAME2 BY NUMBER' LIST",
                   " REDUCES TO 'NAME1'.  THE ERROR IS AT OR BEFORE   . . . -1"}},
        FaultCase{
            "CODES = SEX TO CITY BY 0.", 8, -3, 7, {" IMPROPER USE OF 'TO' CAUSED TOO MANY ENTRIES IN THE LIST."}},
        FaultCase{
            "CODES = AGE TO STATE BY 1.",
            4,
            -3,
            7,
            {" IMPROPER USE OF 'TO' CAUSED TOO MANY ENTRIES IN THE LIST.", " THE ERROR IS AT OR BEFORE   . . . TO 1"}},
        FaultCase{"CODES = 10, 20, 30.", 2, -3, 9, {" AT MOST    2 ENTRIES MAY BE STATED."}},
        FaultCase{"CODES = SEX, 20, SEX.",
                  8,
                  -(3 + kCnmDuplicates),
                  12,
                  {" 'SEX'  APPEARS TWICE IN THE LIST.", " 'SEX'  APPEARS TWICE IN THE LIST.",
                   " 'SEX'  APPEARS TWICE IN THE LIST."}},
        FaultCase{"CODES = 10 20.", 8, -3, 1, {" *** GROUP PARAGRAPH IS DELETED."}},
        FaultCase{"CODES.", 8, -3, 300, {" MISSING EQUAL SIGN."}}),
    kit_test::case_names([](const FaultCase& c) { return std::string(c.sentence); }));

}  // namespace
