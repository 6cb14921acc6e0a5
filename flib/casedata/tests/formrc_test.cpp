/*
 * Tests the formatted case reader FORMRC through ReaderBench. Each test builds a fresh bench,
 * because the library's state and hooks are global. It compiles a format with format(), queues
 * data lines or opens a data file on a unit, then calls formrc once per case number. The checks
 * cover the status returned, the values left in x, the captured listing, the error count and the
 * decision level. Some tests bypass the compiler and put damaged words straight into forq. Two
 * tests open a fixture file through the unit table, to show how the reader ends a file or moves on
 * to the instruction input.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "flib/casedata/records/lreadd.h"
#include "flib/runtime/base/chars.h"
#include "formrc_support.h"

namespace zolm {
namespace {

using test::kM;
using test::ReaderBench;
using test::text4;

// The data-error row of a bad field: the character between apostrophes in
// columns 64 to 66 of the row.
std::string illegal_shown(const std::vector<std::string>& listing) {
    // This returns the character of the first " ++" row long enough to have apostrophes at indexes
    // 64 and 66. For the WEIGHT row of the data-error table, the returned character is X. It
    // returns an empty string when no row matches. That empty string never equals a bad character,
    // so an unexpected good read fails the comparison.
    for (const auto& l : listing) {
        if (l.rfind(" ++", 0) == 0 && l.size() >= 67 && l[64] == '\'' && l[66] == '\'') return l.substr(65, 1);
    }
    return "";
}

// One row of the field table is one format, one record and the reader settings, with either the
// value expected or the character the listing should show as illegal.
struct Field {
    const char* format;
    const char* record;
    std::int32_t blank_mode;   // blank inside a number
    std::int32_t blank_field;  // empty field
    char mchar;
    float value;      // expected value when good
    const char* bad;  // the illegal character shown, or nullptr for a good field
};

TEST(FormattedFields, ConvertOrRejectEachField) {
    const float kPrior = 7.0f;
    // The rows show blank_mode's effect on "12 ". With mode 2, the blank is illegal. With mode 4,
    // it counts as a zero and gives 120. With mode 3, it is dropped and gives 12. For "1 2", only
    // mode 5 gives a value, 102. An empty field gives kM with blank_field 2, 0 with 1, and the
    // prior value 7 with 3. A number too large for a float gives kM or -kM, and 9E99 gives 2*kM.
    const Field cases[] = {
        // Blanks inside numbers by mode.
        {"(F3.0)", "12 ", 2, 2, '*', 0, " "},
        {"(F3.0)", "12 ", 4, 2, '*', 120, nullptr},
        {"(F3.0)", "12 ", 3, 2, '*', 12, nullptr},
        {"(F4.0)", "1.5 ", 2, 2, '*', 1.5f, nullptr},
        {"(F3.0)", "1 2", 5, 2, '*', 102, nullptr},
        {"(F3.0)", "1 2", 1, 2, '*', 0, " "},
        {"(F3.0)", "1 2", 2, 2, '*', 0, " "},
        {"(F3.0)", "1 2", 3, 2, '*', 0, " "},
        {"(F3.0)", "1 2", 4, 2, '*', 0, " "},
        {"(F3.0)", " 12", 1, 2, '*', 12, nullptr},
        // Empty fields by the blank rule.
        {"(F3.0)", "   ", 2, 2, '*', kM, nullptr},
        {"(F3.0)", "   ", 2, 1, '*', 0, nullptr},
        {"(F3.0)", "   ", 2, 3, '*', kPrior, nullptr},
        // The missing-value character.
        {"(F3.0)", " * ", 2, 2, '*', kM, nullptr},
        {"(F3.0)", "** ", 2, 2, '*', kM, nullptr},
        {"(F3.0)", "*5 ", 2, 2, '*', 0, "5"},
        {"(F3.0)", "5* ", 2, 2, '*', 0, "*"},
        {"(F3.0)", " . ", 2, 2, '.', kM, nullptr},
        {"(F3.0)", " .5", 2, 2, '.', 0.5f, nullptr},
        {"(F3.0)", " -9", 2, 2, 'X', -9, nullptr},
        {"(F3.0)", " x ", 2, 2, 'X', kM, nullptr},
        // Implied and typed decimals, exponents, scale.
        {"(F8.2)", "    1234", 2, 2, '*', 12.34f, nullptr},
        {"(F8.2)", "  12.345", 2, 2, '*', 12.345f, nullptr},
        {"(F6.0)", "1.5E2 ", 2, 2, '*', 150, nullptr},
        {"(F6.0)", "1.5D-1", 2, 2, '*', 0.15f, nullptr},
        {"(F6.0)", "1E 2  ", 2, 2, '*', 100, nullptr},
        {"(E10.0)", " 3.2452E32", 2, 2, '*', kM, nullptr},
        {"(E10.0)", "-3.2452E32", 2, 2, '*', -kM, nullptr},
        {"(E10.0)", "    9E99  ", 2, 2, '*', 2 * kM, nullptr},
        {"(2PF6.1)", "   1.5", 2, 2, '*', 150, nullptr},
        {"(I3)", "-12", 2, 2, '*', -12, nullptr},
        {"(F20.0)", "12345678901234567890", 2, 2, '*', 12345678901234567890.0f, nullptr},
        // Characters a number cannot hold.
        {"(F4.0)", "1..2", 2, 2, '*', 0, "."},
        {"(F4.0)", "1-2 ", 2, 2, '*', 0, "-"},
        {"(F4.0)", "A   ", 2, 2, '*', 0, "A"},
        {"(F4.0)", "E5  ", 2, 2, '*', 0, "E"},
        {"(F5.0)", "1E+-2", 2, 2, '*', 0, "-"},
        {"(F4.0)", "12 .", 3, 2, '*', 0, "."},
        // Character fields.
        {"(A4)", "AB  ", 2, 2, '*', text4("AB"), nullptr},
        {"(A4)", "    ", 2, 2, '*', text4(""), nullptr},
        {"(A4)", " *AB", 2, 2, '*', kM, nullptr},
        {"(A2)", "ZZ", 2, 2, '*', text4("ZZ"), nullptr},
    };
    for (const auto& c : cases) {
        // Each case needs its own bench, so that errors, the listing and the compiled format of
        // one case do not carry over into the next.
        ReaderBench b;
        b.blank_mode = c.blank_mode;
        b.blank_field = c.blank_field;
        // The missing-value character is passed as the library's internal character code, not as
        // the raw byte.
        b.mchar = intchr_code(static_cast<unsigned char>(c.mchar));
        b.format(c.format);
        b.data = {c.record};
        const std::int32_t stat = b.formrc(1);
        const std::string what = std::string(c.format) + " '" + c.record + "' mode " + std::to_string(c.blank_mode);
        // A bad field must give the with-errors status, kM in x[0], the right character in the
        // table and exactly one counted error. A good field must give its value and write nothing
        // to the listing.
        if (c.bad) {
            EXPECT_EQ(stat, kCaseWithErrors) << what;
            EXPECT_EQ(b.x[0], kM) << what;
            EXPECT_EQ(illegal_shown(b.listing), c.bad) << what;
            EXPECT_EQ(b.errors, 1) << what;
        } else {
            EXPECT_EQ(stat, kCaseRead) << what;
            EXPECT_EQ(b.x[0], c.value) << what;
            EXPECT_TRUE(b.listing.empty()) << what;
        }
    }
}

TEST(FormattedRecords, DataErrorTableWithMarkedRecord) {
    // The two A4 fields take columns 1 to 8, so each F5.0 field covers the next five columns:
    // variable 3 has 9 to 13, variable 4 has 14 to 18, and so on. label1 and label2 make the two
    // text fields the case label. That is why JOHNSMIT follows the case number in the heading.
    ReaderBench b(6);
    b.names[2] = name8("WEIGHT");
    b.label1 = 1;
    b.label2 = 2;
    b.format("(2A4,4F5.0)");
    b.data = {"JOHNSMIT   1X 2.3..   4- 5-    6", "ANNABELL    1    2    3    4"};
    EXPECT_EQ(b.formrc(1), kCaseWithErrors);
    EXPECT_EQ(b.x[0], text4("JOHN"));
    EXPECT_EQ(b.x[1], text4("SMIT"));
    for (int i = 2; i < 6; ++i) EXPECT_EQ(b.x[static_cast<std::size_t>(i)], kM) << i;
    // There is one row per bad field, each with its first illegal character and that character's
    // hex code. The last line puts a '$' under each illegal character. For example, the X in
    // column 13 has its '$' at index 13, because the record line carries a blank carriage control
    // in front.
    const std::vector<std::string> want = {
        "",
        " ++ D A T A   E R R O R(S)  IN CASE NO.     1  JOHNSMIT",
        " ++    VARIABLE     RECORD   COLUMNS      CONTENTS OF FIELD    ILLEGAL",
        " ++  INDEX   NAME     NO.  BEGIN  END           IN ERROR      CHARACTER  HEX",
        " ++  ----- --------  ----  ----- -----  ----------------------  ---     ----",
        " ++      3 WEIGHT       1      9    13  '   1X'                 'X'      58",
        " ++      4 V4           1     14    18  ' 2.3.'                 '.'      2E",
        " ++      5 V5           1     19    23  '.   4'                 ' '      20",
        " ++      6 V6           1     24    28  '- 5- '                 ' '      20",
        " ++",
        " ++ RECORD CONTAINING ERROR(S)",
        " JOHNSMIT   1X 2.3..   4- 5-    6",
        "             $    $   $  $",
    };
    EXPECT_EQ(b.listing, want);
    EXPECT_EQ(b.errors, 1);
    // The marker line is clean for the next case.
    b.listing.clear();
    // The second record reads cleanly. This shows that the marks and the error state from case 1
    // do not carry over.
    EXPECT_EQ(b.formrc(2), kCaseRead);
    EXPECT_TRUE(b.listing.empty());
    EXPECT_EQ(b.values()[5], 4);
}

TEST(FormattedRecords, TooManyCasesWithErrorsEndTheData) {
    ReaderBench b;
    // With at most one case with errors allowed, the second bad case (" Y") goes over the limit.
    // The reader then stops the data instead of returning the case, counts two errors and raises
    // the decision to level 2.
    b.max_errors = 1;
    b.format("(F2.0)");
    b.data = {" X", " 1", " Y", " 2"};
    EXPECT_EQ(b.formrc(1), kCaseWithErrors);
    EXPECT_EQ(b.formrc(2), kCaseRead);
    b.listing.clear();
    EXPECT_EQ(b.formrc(3), kDataEnded);
    EXPECT_EQ(b.errors, 2);
    ASSERT_GE(b.listing.size(), 2u);
    EXPECT_EQ(b.listing[b.listing.size() - 2], "");
    EXPECT_EQ(b.listing.back(), " MAXIMUM NUMBER OF DATA ERRORS EXCEEDED.");
    EXPECT_EQ(b.decision(), 2);
}

TEST(FormattedRecords, EndOfDataLines) {
    // In the first list each line ends the data. None of them consumes the "   2" that follows, so
    // exactly one line stays queued. In the second list the lines are read as ordinary A4 data.
    for (const char* line : {"/END", "END", "end ", "End/", "$END", "$ END", "/ END", "END$ 12"}) {
        ReaderBench b;
        b.format("(F4.0)");
        b.data = {"   1", line, "   2"};
        EXPECT_EQ(b.formrc(1), kCaseRead) << line;
        EXPECT_EQ(b.formrc(2), kDataEnded) << line;
        EXPECT_TRUE(b.listing.empty()) << line;
        EXPECT_EQ(b.data.size(), 1u) << line;
    }
    for (const char* line : {"ENDS", " END", "/E"}) {
        ReaderBench b;
        b.format("(A4)");
        b.data = {line};
        EXPECT_EQ(b.formrc(1), kCaseRead) << line;
    }
}

TEST(FormattedRecords, DataEndingInsideACaseIsReported) {
    const std::vector<std::string> want = {"", " *** DATA ERROR *** END OF DATA FOUND AT CASE      2.",
                                           "                   ONE OR MORE RECORDS MAY BE MISSING FROM YOUR FILE."};
    for (const char* last : {"", "/END"}) {
        ReaderBench b(2);
        // The format takes two records per case. Line "   3" starts case 2, and then the data runs
        // out, either at the end of the lines or at /END. That is reported at level 2. When the
        // lines end exactly on a case boundary, the reader returns kEndOfFile and writes nothing.
        b.format("(F4.0/F4.0)");
        b.data = {"   1", "   2", "   3"};
        if (*last) b.data.push_back(last);
        EXPECT_EQ(b.formrc(1), kCaseRead);
        EXPECT_EQ(b.formrc(2), kDataEnded) << last;
        EXPECT_EQ(b.listing, want) << last;
        EXPECT_EQ(b.decision(), 2) << last;
    }
    ReaderBench b(2);
    b.format("(F4.0/F4.0)");
    b.data = {"   1", "   2"};
    EXPECT_EQ(b.formrc(1), kCaseRead);
    EXPECT_EQ(b.formrc(2), kEndOfFile);
    EXPECT_TRUE(b.listing.empty());
}

TEST(FormattedRecords, ShortRecordReadsBlanks) {
    ReaderBench b(3);
    b.format("(3F4.0)");
    // The record holds only the first field. The fields past its end read as blanks, so with
    // blank_field 2 they become kM.
    b.data = {"   1"};
    EXPECT_EQ(b.formrc(1), kCaseRead);
    EXPECT_EQ(b.values(), (std::vector<float>{1, kM, kM}));
}

TEST(FormattedRecords, SeveralCasesInOnePass) {
    ReaderBench b(2);
    // Four F2.0 fields per record with two variables give two cases from each record, handed out
    // one case per call.
    b.cases_per_pass = 2;
    b.format("(4F2.0)");
    b.data = {" 1 2 3 4", " 5 6 7 8"};
    std::vector<std::vector<float>> got;
    for (std::int32_t c = 1; c <= 4; ++c) {
        ASSERT_EQ(b.formrc(c), kCaseRead) << c;
        got.push_back(b.values());
    }
    EXPECT_EQ(got, (std::vector<std::vector<float>>{{1, 2}, {3, 4}, {5, 6}, {7, 8}}));
    // The pass spread over records and groups.
    ReaderBench g(1);
    // With three cases per pass, one pass spans the single-field record and the two-field record.
    // In this way four records give six cases in order.
    g.cases_per_pass = 3;
    g.format("(F2.0/2(F2.0))");
    g.data = {" 1", " 2 3", " 4", " 5 6"};
    std::vector<float> v;
    for (std::int32_t c = 1; c <= 6; ++c) {
        ASSERT_EQ(g.formrc(c), kCaseRead) << c;
        v.push_back(g.x[0]);
    }
    EXPECT_EQ(v, (std::vector<float>{1, 2, 3, 4, 5, 6}));
}

TEST(FormattedRecords, FirstCaseReportsItsRecords) {
    ReaderBench b(1);
    // This format takes three records per case. At detail 3 the first case reports that count and
    // warns that two records are ignored, which raises the decision to 1. Cases after the first
    // are read silently. Case 3 then finds no lines and returns kEndOfFile.
    b.detail = 3;
    b.format("(F2.0//)");
    b.data = {" 1", "xx", "yy", " 2", "", ""};
    EXPECT_EQ(b.formrc(1), kCaseRead);
    EXPECT_EQ(b.listing,
              (std::vector<std::string>{"", " RECORDS FOR EACH CASE ON INPUT FILE:    3", "",
                                        " *** WARNING ***    2 EXTRA RECORDS IGNORED AT END OF EACH CASE READ."}));
    EXPECT_EQ(b.decision(), 1);
    b.listing.clear();
    EXPECT_EQ(b.formrc(2), kCaseRead);
    EXPECT_EQ(b.x[0], 2);
    EXPECT_EQ(b.formrc(3), kEndOfFile);
    EXPECT_TRUE(b.listing.empty());
    // Nothing is said for another input type, or when the count is right.
    ReaderBench q(1);
    // The same check stays silent for type word CORR.
    q.type_word = "CORR";
    q.format("(F2.0/)");
    q.data = {" 1", ""};
    EXPECT_EQ(q.formrc(1), kCaseRead);
    EXPECT_TRUE(q.listing.empty());
}

TEST(FormattedRecords, GroupsReversionAndColumnMoves) {
    struct Walked {
        const char* format;
        std::int32_t nv;
        std::vector<std::string> records;
        std::vector<float> values;
    };
    // These formats show a reversion to an inner group, repeated groups with skips, T tab moves
    // back and forth, and X skips. They also include huge repeat counts of skips only, where the
    // column moves without any field being read.
    const Walked cases[] = {
        {"(I2,(F2.0))", 4, {" 1 2", " 3", " 4"}, {1, 2, 3, 4}},
        {"(2(F2.0,1X),A1)", 3, {" 1  2 Z"}, {1, 2, text4("Z")}},
        {"(T5,F2.0,T1,F2.0)", 2, {" 1   2"}, {2, 1}},
        {"(F1.0,2X,F1.0)", 2, {"1  2"}, {1, 2}},
        // Passes that only move the column (their speed: bench/readers_bench.cpp).
        {"(F1.0,9999(9999(X)),T5,F1.0)", 2, {"1   5"}, {1, 5}},
        {"(F1.0,9999(9999(2X)),F1.0)", 2, {"1   5"}, {1, kM}},
        {"(F1.0,(2X))", 2, {"1", "2", "3"}, {1, kM}},
    };
    for (const auto& c : cases) {
        ReaderBench b(c.nv);
        b.format(c.format);
        b.data.assign(c.records.begin(), c.records.end());
        const std::int32_t stat = b.formrc(1);
        // Only the last row has three records and a kM value. The 2X-only rows of the other kind
        // have one record and check kM as an ordinary value.
        if (c.values.back() == kM && c.records.size() == 3) {
            // A group without fields at the end of the format reads on to the end of the data.
            EXPECT_EQ(stat, kDataEnded) << c.format;
            continue;
        }
        EXPECT_EQ(stat, kCaseRead) << c.format;
        EXPECT_EQ(b.values(), c.values) << c.format;
    }
}

TEST(FormattedRecords, DamagedFormatIsAReadFailure) {
    const std::vector<std::vector<std::int32_t>> damaged = {
        {},
        {7, 1, 1, 6, 1, 1, 4},                                                  // ends inside an item
        {7, 1, 1, 6, 42, 8, 1},                                                 // unknown code
        {7, 1, 1, 6, 1, 1, 4, 0, 8, 99},                                        // reversion past the end
        {7, 1, 1, 6, 1, 1, 4, 0, 8, 3},                                         // reversion to no group
        {7, 1, 1, 6, 1, 1, 99, 0, 8, 1},                                        // field too wide
        {7, 1, 1, 6, 1, 0, 4, 0, 8, 1},                                         // no repeat
        {7, 1, 1, 6, 9, 1, 8, 1},                                               // closes a group never opened
        {7, 1, 1, 6, 7, 1, 0, 7, 1, 0, 7, 1, 0, 7, 1, 0, 7, 1, 0, 1, 1, 1, 0},  // six levels
    };
    for (const auto& words : damaged) {
        ReaderBench b(2);
        // The compiler is bypassed: the words go straight into forq. Every list must give a read
        // failure and leave formst().position back at 1.
        b.forq = words;
        b.data = {"1234", "5678", "9999"};
        EXPECT_EQ(b.formrc(1), kReadFailure) << ::testing::PrintToString(words);
        EXPECT_EQ(formst().position, 1);
    }
}

TEST(FormattedRecords, AreaSmallerThanTheRecordIsRefused) {
    ReaderBench b;
    b.format("(F4.0)");
    b.data = {"   1"};
    // The record area is cut to 4 characters, smaller than the 80 the bench's reclen needs.
    b.rec.resize(4);
    EXPECT_EQ(b.formrc(1), kReadFailure);
}

// The fixture of three cases opened as the data file through the unit table.
std::int32_t open_fixture() {
    // This resets the unit table before opening the fixture file. It returns -1 when FLOPEN fails,
    // so the callers' ASSERT_GT stops the test.
    FLINIT(kStandardUnits, kMaxKinds);
    std::string name = std::string(ZOLM_TEST_DATA) + "/formrc_cases.dat";
    std::int32_t unit = -1;
    return FLOPEN(name, 4, 2, unit) ? unit : -1;
}

// A data file of its own: byte-order mark and CR LF line ends are read,
// and the file is closed at its end.
TEST(FormattedRecords, DataFileIsClosedAtItsEnd) {
    ReaderBench b(2);
    const std::int32_t unit = open_fixture();
    ASSERT_GT(unit, 0);
    b.unit = unit;
    b.format("(2F4.0)");
    std::vector<float> got;
    std::int32_t c = 1;
    // Cases are read until the status is no longer kCaseRead. The fixture holds three cases of two
    // values.
    while (b.formrc(c) == kCaseRead) {
        got.push_back(b.x[0]);
        got.push_back(b.x[1]);
        ++c;
    }
    EXPECT_EQ(got, (std::vector<float>{1, 2, 3, 4, 5, 6}));
    // After the end of the file the reader's unit is the old number plus 1000, and the file is no
    // longer open.
    EXPECT_EQ(b.unit, unit + 1000);
    EXPECT_FALSE(run_units().is_open(unit));
}

// Data read first from a file, then from the instruction input.
TEST(FormattedRecords, PendingUnitGoesOnAtTheInstructionInput) {
    ReaderBench b(2);
    const std::int32_t unit = open_fixture();
    ASSERT_GT(unit, 0);
    // The data starts on the file, with the instruction input as the pending unit and qinter on.
    // After three file cases, case 4 prompts, reads "   7   8" from the queued lines and switches
    // both unit and pending to 5. The "end" line then ends the data at case 5.
    b.unit = b.pending = unit;
    b.qinter = true;
    b.format("(2F4.0)");
    b.data = {"   7   8", "end"};
    for (std::int32_t c = 1; c <= 3; ++c) ASSERT_EQ(b.formrc(c), kCaseRead) << c;
    b.listing.clear();
    ASSERT_EQ(b.formrc(4), kCaseRead);
    EXPECT_EQ(b.values(), (std::vector<float>{7, 8}));
    EXPECT_EQ(b.unit, 5);
    EXPECT_EQ(b.pending, 5);
    EXPECT_FALSE(run_units().is_open(unit));
    EXPECT_EQ(b.listing,
              (std::vector<std::string>{"", " ONLY     3 CASES FOUND.  TYPE 'END' OR ENTER MORE DATA:", " ..."}));
    EXPECT_EQ(b.formrc(5), kDataEnded);
}

}  // namespace
}  // namespace zolm
