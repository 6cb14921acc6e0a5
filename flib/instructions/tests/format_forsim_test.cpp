/*
 * Tests FORSIM, which follows a compiled format through as many values as are asked for. It fills
 * a placement table of several words per value, starting with record, first column and last
 * column, and it reports the longest record and the number of records. It also checks the
 * agreement with gfortran placements, the infinite-loop message and the record-length message.
 * Every damaged word list must stop the run by throwing StopRun. Formats come from FORCMP, so the
 * compiler and the simulator are checked together.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "flib/instructions/format/format_check.h"
#include "flib/instructions/format/format_compile.h"
#include "flib/runtime/base/hooks.h"
#include "format_support.h"

namespace zolm {
namespace {

using Words = std::vector<std::int32_t>;
constexpr std::int32_t kErrUnit = 6;

// A well-formed compile ends with kFmtEnd followed by the reversion position, so kFmtEnd is the
// second-to-last word.
Words compiled(const std::string& text) {
    Words out;
    std::int32_t used = 0;
    FORCMP(text, 4, out, kErrUnit, static_cast<std::int32_t>((text.size() + 3) / 4), used);
    EXPECT_TRUE(out.size() >= 2 && out[out.size() - 2] == kFmtEnd) << text;
    return out;
}

struct Result {
    // A -1 left in these fields shows that FORSIM did not set them.
    Words table;
    std::int32_t longest = -1;
    std::int32_t records = -1;
};

// A recl of 0 asks for no record-length check; cases is the number of cases per record.
Result simulate(const Words& format, std::int32_t variables, std::int32_t cases = 1, std::int32_t recl = 0) {
    Result r;
    FORSIM(format, r.table, kErrUnit, r.longest, cases, variables, r.records, recl);
    return r;
}

// "record first last" of every value, ";"-separated.
std::string places(const Words& table) {
    std::string s;
    // The stop at e + 2 < size keeps the three reads inside the table even if the last entry is
    // short.
    for (std::size_t e = 0; e + 2 < table.size(); e += kVarEntryWords) {
        if (!s.empty()) s += ";";
        s += std::to_string(table[e]) + " " + std::to_string(table[e + 1]) + " " + std::to_string(table[e + 2]);
    }
    return s;
}

// These are the exact lines printed when the last group must be repeated but holds no data field.
const std::vector<std::string> kLoop = {
    "", " ***  ERROR IN THE INPUT FORMAT", " FORMAT HAS INFINITE LOOP. LAST GROUP WILL BE REPEATED",
    " TO READ ALL VARIABLES, BUT IT CONTAINS NO", " FORMAT ELEMENTS THAT DESCRIBE DATA."};

TEST(FormatSimulate, PlacesEveryVariable) {
    test::FormatRun run;
    // Two values fall on record 1 at columns 1-4 and 5-8, and three on record 2 at 1-4, 5-8 and
    // 9-12. That gives a longest record of 12 and 2 records.
    const Result r = simulate(compiled("(2F4.0/3F4.0)"), 5);
    EXPECT_EQ(r.table,
              (Words{1, 1, 4, 4, 0, 1, 1, 5, 8, 4, 0, 1, 2, 1, 4, 4, 0, 1, 2, 5, 8, 4, 0, 1, 2, 9, 12, 4, 0, 1}));
    EXPECT_EQ(r.longest, 12);
    EXPECT_EQ(r.records, 2);
    EXPECT_TRUE(run.lines.empty());
}

TEST(FormatSimulate, FieldKinds) {
    test::FormatRun run;
    // T3 starts A4 at column 3 (3-6). E9.2 then takes 7-15, F6.1 takes 16-21, 2X skips 22-23 and
    // I2 takes 24-25, so the longest record is 25.
    const Result r = simulate(compiled("(T3,A4,1PE9.2,F6.1,2X,I2)"), 4);
    EXPECT_EQ(r.table, (Words{1, 3, 6, 4, 0, 3, 1, 7, 15, 9, 2, -2, 1, 16, 21, 6, 1, 1, 1, 24, 25, 2, 0, 1}));
    EXPECT_EQ(r.longest, 25);
}

// Placements that gfortran gives the same formats (see the generating script).
TEST(FormatSimulate, AgreesWithFortranPlacement) {
    std::ifstream in(std::string(ZOLM_TEST_DATA) + "/format_gfortran_placement.txt");
    ASSERT_TRUE(in.good());
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        const auto a = line.find('|');
        // A data line is the format, the number of values and either the expected places() text or
        // LOOP.
        const auto b = line.find('|', a + 1);
        const std::string fmt = line.substr(0, a);
        const std::int32_t values = std::stoi(line.substr(a + 1, b - a - 1));
        const std::string want = line.substr(b + 1);
        test::FormatRun run;
        const Result r = simulate(compiled(fmt), values);
        if (want == "LOOP") {
            EXPECT_EQ(run.lines, kLoop) << fmt;
            EXPECT_EQ(run.decision(), 3) << fmt;
        } else {
            EXPECT_EQ(places(r.table), want) << fmt;
            EXPECT_TRUE(run.lines.empty()) << fmt;
        }
        ++n;
    }
    EXPECT_GE(n, 15);
}

TEST(FormatSimulate, InfiniteLoopIsReported) {
    // None of these formats can place all three values, because the group repeated at the end
    // holds only X, slash or T elements.
    for (const char* fmt : {"(F4.0,(2X))", "(2X)", "(F1.0,(/))", "(F1.0,(T5,3(1X)))"}) {
        test::FormatRun run;
        const Result r = simulate(compiled(fmt), 3);
        EXPECT_EQ(run.lines, kLoop) << fmt;
        EXPECT_EQ(run.decision(), 3) << fmt;
        for (auto u : run.units) EXPECT_EQ(u, kErrUnit);
    }
}

TEST(FormatSimulate, RecordLengthCheck) {
    const Words fmt = compiled("(2F4.0/3F4.0)");
    {
        test::FormatRun run;
        // A RECLEN of 10 is less than the longest record of 12, so the message is printed and
        // decision 3 is set.
        simulate(fmt, 5, 1, 10);
        EXPECT_EQ(run.lines,
                  (std::vector<std::string>{"", " ***  ERROR IN THE INPUT FORMAT",
                                            " RECORD LENGTH  SPECIFIED IN RECLEN COMMAND  IS     10 CHARACTERS.",
                                            " BASED ON THE FORMAT, THE LONGEST RECORD MUST BE    12 CHARACTERS.",
                                            " EITHER THE FORMAT IS INCORRECTLY SPECIFIED OR THE NUMBER OF",
                                            " CHARACTERS PER DATA RECORD IS GREATER THAN THE NUMBER SPECIFIED",
                                            " IN THE RECLEN COMMAND."}));
        EXPECT_EQ(run.decision(), 3);
    }
    // Passing 12 shows that an equal length is accepted, and passing 0 shows that no check is
    // made.
    for (std::int32_t recl : {0, 12, 80}) {
        test::FormatRun run;
        simulate(fmt, 5, 1, recl);
        EXPECT_TRUE(run.lines.empty()) << recl;
    }
}

TEST(FormatSimulate, SeveralCasesPerRecord) {
    test::FormatRun run;
    const Result r = simulate(compiled("(3F2.0)"), 2, 3);
    // Six values (2 variables times 3 cases) fill three two-column fields per record over two
    // records.
    EXPECT_EQ(places(r.table), "1 1 2;1 3 4;1 5 6;2 1 2;2 3 4;2 5 6");
    EXPECT_EQ(r.records, 2);
}

TEST(FormatSimulate, NothingToPlace) {
    test::FormatRun run;
    // With zero values, the table stays empty and the longest record and record count are 0.
    const Result r = simulate(compiled("(F2.0)"), 0);
    EXPECT_TRUE(r.table.empty());
    EXPECT_EQ(r.longest, 0);
    EXPECT_EQ(r.records, 0);
}

TEST(FormatSimulate, HugeRepeatsEndAtOnce) {
    test::FormatRun run;
    // Nested repeats near a billion must end with the record number held at INT32_MAX. With six
    // words per entry, as 30 words for 5 values show above, table[6] is the second value's record.
    const Result r = simulate(compiled("(F1.0,999999999(999999999(999999999(/),99999X)),F1.0)"), 2);
    EXPECT_EQ(r.table[6], INT32_MAX);
    // Here the skipped columns saturate instead, giving INT32_MAX as the first column of the only
    // value and as the longest record.
    const Result c = simulate(compiled("(999999999(999999999(99999X)),F1.0)"), 1);
    EXPECT_EQ(c.table[1], INT32_MAX);
    EXPECT_EQ(c.longest, INT32_MAX);
    EXPECT_TRUE(run.lines.empty());
}

TEST(FormatSimulate, DamagedFormatStopsTheRun) {
    const Words damaged[] = {
        {},
        {7, 1, 1, 6},
        {7, 1, 1, 6, 0},
        {7, 1, 1, 6, 12, 1},
        {1, 1, 4, 0, 8, 1},
        {7, 1, 2, 6, 1, 1, 0, 0, 8, 1},                 // width 0
        {7, 1, 2, 6, 1, -1, 4, 0, 8, 1},                // negative repeat
        {7, 1, 2, 6, 1, 1, 4, 0, 8, 3},                 // reversion not to a group
        {7, 1, 2, 6, 1, 1, 4, 0, 8, 99},                // reversion outside
        {7, 1, 2, 6, 7, 2, 0, 1, 1, 4, 0, 8, 1},        // group never closed
        {7, 1, 2, 6, 7, 2, 0, 1, 1, 4, 0, 9, 1, 8, 1},  // end of the wrong group
        {7, 1, 2, 6, 9, 1, 8, 1},
        {7, 1, 2, 6, 4, 0, 1, 1, 4, 0, 8, 1},  // column 0
        {7, 1, 2, 6, 7, 1, 0, 7, 1, 0, 7, 1, 0, 7, 1, 0, 7, 1, 0, 1, 1, 1, 0},
        {7, 1, 2, 6, 1, 1, 4},
    };
    // A list counts as damaged only if FORSIM throws StopRun naming itself; returning normally is
    // a test failure.
    for (const auto& w : damaged) {
        test::FormatRun run;
        Result r;
        try {
            FORSIM(w, r.table, kErrUnit, r.longest, 1, 2, r.records, 0);
            ADD_FAILURE() << "no stop for a damaged format of " << w.size() << " words";
        } catch (const StopRun& s) {
            EXPECT_EQ(s.routine(), "FORSIM");
        }
        // Before stopping, FORSIM must print the six termination lines, whatever the damage.
        EXPECT_EQ(run.lines,
                  (std::vector<std::string>{"", " *** AN ERROR OCCURRED WHILE COMPILING YOUR FILE FORMAT.",
                                            "     TRY USING FEWER GROUP SPECIFICATIONS.  REPORT THE",
                                            "     ERROR TO ZOLM IF THAT DOES NOT HELP.", "", " PROGRAM TERMINATED"}));
    }
}

}  // namespace
}  // namespace zolm
