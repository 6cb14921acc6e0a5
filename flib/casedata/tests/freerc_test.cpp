/*
 * Tests the free-format case reader FREERC through ReaderBench, and the FreeLinesAhead line
 * scanner. Most tests queue data lines, call freerc per case number or through read_all, and check
 * the status, the values, the listing and the error count. The tests cover number and text
 * parsing, bit-exact rounding of decimals, data-error listings, words that end the data, and
 * records cut at the record length. They also cover the record kinds: records per case, checked,
 * stream, slash-terminated and binary. The binary and fixture-file tests open their own units
 * through run_units() and close them at the end.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "flib/casedata/records/freerc_ahead.h"
#include "flib/runtime/base/chars.h"
#include "formrc_support.h"
#include "platform/units/units.h"
#include "real_records.h"
#include "testkit/files.h"

namespace zolm {
namespace {

using test::kM;
using test::ReaderBench;
using test::text4;

// Reads cases until the reader stops giving them; each case's status and values.
struct Cases {
    std::vector<std::int32_t> stats;
    std::vector<std::vector<float>> values;
};

// read_all stops at the first status other than read, with errors or deleted, or after limit
// cases. That stopping status is still pushed to stats but gets no values. So a run that ends at
// kEndOfFile has one more status than value rows.
Cases read_all(ReaderBench& b, std::int32_t limit = 20) {
    Cases out;
    for (std::int32_t c = 1; c <= limit; ++c) {
        const std::int32_t st = b.freerc(c);
        out.stats.push_back(st);
        if (st != kCaseRead && st != kCaseWithErrors && st != kCaseDeleted) break;
        out.values.push_back(b.values());
    }
    return out;
}

struct Values {
    const char* record;
    std::int32_t nv;
    char mchar;
    std::vector<float> values;
    std::int32_t stat;
};

TEST(FreeValues, NumbersMissingValuesAndBadValues) {
    // In each row, nv is how many variables the case has. The rows cover empty fields between
    // commas giving kM, blank-separated exponents, -0 keeping its sign, and a missing-value
    // character alone or leading a word. A bad value or an exponent out of range is taken as kM
    // and makes the case one with errors. A 23-digit integer is rounded to the nearest float.
    const Values cases[] = {
        {"5,,6", 3, '*', {5, kM, 6}, kCaseRead},
        {",5,6", 3, '*', {kM, 5, 6}, kCaseRead},
        {"5 ,6", 2, '*', {5, 6}, kCaseRead},
        {"5, ,6", 3, '*', {5, kM, 6}, kCaseRead},
        {"  5\t6  ", 2, '*', {5, 6}, kCaseRead},
        {"*abc 7", 2, '*', {kM, 7}, kCaseRead},
        {"1E 5", 1, '*', {100000}, kCaseRead},
        {"1E5 3", 2, '*', {100000, 3}, kCaseRead},
        {"-1.5e-2 +3 .25", 3, '*', {-0.015f, 3, 0.25f}, kCaseRead},
        {"2D+1,-0", 2, '*', {20, -0.0f}, kCaseRead},
        {"3.2452E32", 1, '*', {3.2452E32f}, kCaseRead},
        {".5 . 3", 3, '.', {0.5f, kM, 3}, kCaseRead},
        {"x 3", 2, 'X', {kM, 3}, kCaseRead},
        {". 4", 2, '*', {kM, 4}, kCaseWithErrors},
        {"- 4", 2, '*', {kM, 4}, kCaseWithErrors},
        {"1x2 3", 2, '*', {kM, 3}, kCaseWithErrors},
        {"1.2.3 4", 2, '*', {kM, 4}, kCaseWithErrors},
        {"1E5E 4", 2, '*', {kM, 4}, kCaseWithErrors},
        {"1E99 4", 2, '*', {kM, 4}, kCaseWithErrors},
        {"12345678901234567890123 1", 2, '*', {1.2345679e22f, 1}, kCaseRead},
    };
    for (const auto& c : cases) {
        ReaderBench b(c.nv);
        b.mchar = intchr_code(static_cast<unsigned char>(c.mchar));
        b.data = {c.record};
        // The loop compares the values and also each value's sign bit, because EXPECT_EQ treats -0
        // and 0 as equal.
        EXPECT_EQ(b.freerc(1), c.stat) << c.record;
        const auto got = b.values();
        for (std::size_t i = 0; i < c.values.size(); ++i) {
            EXPECT_EQ(got[i], c.values[i]) << c.record << " value " << i + 1;
            EXPECT_EQ(std::signbit(got[i]), std::signbit(c.values[i])) << c.record << " value " << i + 1;
        }
        EXPECT_EQ(b.errors, c.stat == kCaseWithErrors ? 1 : 0) << c.record;
    }
}

// Numbers with decimals as programs write them: each value is the float
// its digits over the power of ten round to, bit for bit, near the
// midpoints between two floats too.
TEST(FreeValues, DecimalsRoundAsTheirQuotient) {
    std::vector<std::string> texts;
    std::vector<float> want;
    // The text places the decimal point in the digit string and pads with leading zeros when
    // needed. For example, digits 1 with 22 decimals become "0.", then 21 zeros, then 1. The
    // expected value is the double quotient of the digits over the power of ten, converted to
    // float.
    const auto add = [&](std::uint64_t digits, int decimals, bool negative) {
        std::string t = std::to_string(digits);
        if (static_cast<int>(t.size()) <= decimals) t.insert(0, static_cast<std::size_t>(decimals + 1 - t.size()), '0');
        t.insert(t.size() - static_cast<std::size_t>(decimals), ".");
        texts.push_back((negative ? "-" : "") + t);
        const auto v = static_cast<float>(static_cast<double>(digits) / std::pow(10.0, decimals));
        want.push_back(negative ? -v : v);
    };
    // Halfway between two floats of 2^24 to 2^25, typed with decimals.
    add(167772170, 1, false);
    add(3355443400, 2, true);
    add(1, 22, false);
    std::uint64_t seed = 20261216;
    for (int i = 0; i < 400; ++i) {
        // A 64-bit linear congruential step from a fixed seed gives the same 400 cases on every
        // run. Each case has up to 11 digits, 1 to 9 decimals and a sign taken from the low bit.
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        add((seed >> 20) % 100000000000ULL, static_cast<int>((seed >> 8) % 9) + 1, (seed & 1) != 0);
    }
    // A case of one value on each record.
    ReaderBench b(1);
    b.data.assign(texts.begin(), texts.end());
    for (std::size_t i = 0; i < want.size(); ++i) {
        ASSERT_EQ(b.freerc(static_cast<std::int32_t>(i + 1)), kCaseRead) << texts[i];
        EXPECT_EQ(std::bit_cast<std::uint32_t>(b.values()[0]), std::bit_cast<std::uint32_t>(want[i])) << texts[i];
    }
}

TEST(FreeValues, BadRecordIsListedWithItsMarks) {
    ReaderBench b(3);
    // Only the first record is read. The A2 value fails and so does the value after it, so
    // variables 2 and 3 are kM. The mark line puts '$' under the A, the slash and the x. As the
    // listing shows, the error line comes first, followed by a blank line and then the record.
    b.data = {"1 A2/ 3.x", "4 5 6"};
    EXPECT_EQ(b.freerc(1), kCaseWithErrors);
    EXPECT_EQ(b.values(), (std::vector<float>{1, kM, kM}));
    EXPECT_EQ(b.listing, (std::vector<std::string>{" *** DATA ERROR *** NON NUMERIC CHARACTERS IN CASE NO.      1", "",
                                                   " 1 A2/ 3.x", "   $ $   $"}));
    EXPECT_EQ(b.errors, 1);
    b.listing.clear();
    EXPECT_EQ(b.freerc(2), kCaseRead);
    EXPECT_TRUE(b.listing.empty());
}

TEST(FreeValues, TextValuesAndLabels) {
    struct Text {
        const char* record;
        std::vector<float> values;
    };
    // label1 and label2 make the first two values a text label. Ten letters fill ABCD and EFGH,
    // and the rest of the word is not kept. The tind code 8 makes variable 4 text, so "XY" and "3"
    // are stored as text. A value led by '*' is kM, whether it is text or not.
    const Text cases[] = {
        {"ABCDEFGHIJ 5 XY", {text4("ABCD"), text4("EFGH"), 5, text4("XY")}},
        {"AB 5 XY", {text4("AB"), text4(""), 5, text4("XY")}},
        {"*X 5 *", {kM, kM, 5, kM}},
        {"1,2,3", {text4("1"), text4(""), 2, text4("3")}},
    };
    for (const auto& c : cases) {
        ReaderBench b(4);
        b.label1 = 1;
        b.label2 = 2;
        b.tind = {0, 0, 0, 8};
        b.data = {c.record};
        EXPECT_EQ(b.freerc(1), kCaseRead) << c.record;
        EXPECT_EQ(b.values(), c.values) << c.record;
    }
    // With the text rules off every value is a number.
    ReaderBench b(2);
    b.label1 = 1;
    // With timing 2, "AB" is parsed as a number and fails.
    b.timing = 2;
    b.data = {"AB 5"};
    EXPECT_EQ(b.freerc(1), kCaseWithErrors);
    EXPECT_EQ(b.values(), (std::vector<float>{kM, 5}));
    // A negative code of the second list marks a text variable too.
    ReaderBench n(2);
    n.tind = {0, 0};
    n.ints = {0, -1};
    n.data = {"5 WXYZ"};
    EXPECT_EQ(n.freerc(1), kCaseRead);
    EXPECT_EQ(n.values(), (std::vector<float>{5, text4("WXYZ")}));
}

TEST(FreeValues, EndOfDataWords) {
    // Each of these lines ends the data at a case boundary without any message, so the decision
    // stays 0.
    for (const char* line : {"END", "end", "END/", "/END", "$ end", "  END  1 2"}) {
        ReaderBench b(2);
        b.data = {"1 2", line, "3 4"};
        EXPECT_EQ(b.freerc(1), kCaseRead) << line;
        EXPECT_EQ(b.freerc(2), kDataEnded) << line;
        EXPECT_TRUE(b.listing.empty()) << line;
        EXPECT_EQ(b.decision(), 0) << line;
    }
    // As the first text value too.
    ReaderBench t(2);
    t.label1 = 1;
    t.data = {"END"};
    EXPECT_EQ(t.freerc(1), kDataEnded);
    // Inside a case it is reported.
    ReaderBench b(3);
    b.data = {"1 2", "END"};
    EXPECT_EQ(b.freerc(1), kDataEnded);
    EXPECT_EQ(b.listing,
              (std::vector<std::string>{"", " *** DATA ERROR *** END OF DATA FOUND WHILE READING CASE      1",
                                        " ONE OR MORE RECORDS MAY BE MISSING FROM YOUR FILE."}));
    EXPECT_EQ(b.decision(), 2);
    // ENDS and a text value END after the first are data.
    ReaderBench d(2);
    // With only label2 set, variable 1 is a number. "END" as variable 2 is stored as text, and
    // "ENDS" as variable 1 is a bad number.
    d.label2 = 2;
    d.data = {"1 END", "ENDS 1"};
    EXPECT_EQ(d.freerc(1), kCaseRead);
    EXPECT_EQ(d.values(), (std::vector<float>{1, text4("END")}));
    EXPECT_EQ(d.freerc(2), kCaseWithErrors);
}

TEST(FreeValues, EndOfFile) {
    ReaderBench b(3);
    // Case 2 gets "4 5" and then the lines run out before its third value. That counts as data
    // ending inside a case, and the column is reset to 0. When the lines end exactly on a case,
    // the reader returns kEndOfFile without a message.
    b.data = {"1 2", "3", "4 5"};
    EXPECT_EQ(b.freerc(1), kCaseRead);
    EXPECT_EQ(b.freerc(2), kDataEnded);
    EXPECT_EQ(b.listing,
              (std::vector<std::string>{"", " *** DATA ERROR *** END OF DATA FOUND WHILE READING CASE      2",
                                        " ONE OR MORE RECORDS MAY BE MISSING FROM YOUR FILE."}));
    EXPECT_EQ(b.column, 0);
    ReaderBench q(3);
    q.data = {"1 2 3"};
    EXPECT_EQ(q.freerc(1), kCaseRead);
    EXPECT_EQ(q.freerc(2), kEndOfFile);
    EXPECT_TRUE(q.listing.empty());
}

// A record longer than the record length is read up to it: the first such
// record of the file is reported with the length to give, and a number the
// record's end cuts is a data error of its case, not a shorter number.
TEST(FreeKinds, RecordLongerThanTheRecordLength) {
    ReaderBench b(2);
    // In the first line, 77 blanks put "1234" in columns 78 to 81. The 80-column cut leaves "123",
    // so the value is a data error and is taken as kM, and 7 comes from the next record. In the
    // third line, "12" ends exactly at column 80, so it is read whole and 6 comes from the next
    // record. Only the first long record (84 characters) gets the warning, through long_reported.
    b.data = {std::string(77, ' ') + "1234 56", "7", std::string(78, ' ') + "12 34 5", "6"};
    const Cases got = read_all(b);
    ASSERT_GE(got.stats.size(), 2u);
    EXPECT_EQ(got.stats[0], kCaseWithErrors);
    EXPECT_EQ(got.values[0], (std::vector<float>{kM, 7}));
    // The cut falls between two values: no data error, the rest unread.
    EXPECT_EQ(got.stats[1], kCaseRead);
    EXPECT_EQ(got.values[1], (std::vector<float>{12, 6}));
    EXPECT_EQ(b.errors, 1);
    EXPECT_EQ(b.listing,
              (std::vector<std::string>{
                  "", " *** WARNING *** A DATA RECORD HAS 84 CHARACTERS, MORE THAN THE RECORD LENGTH 80.",
                  " ONLY THE FIRST 80 CHARACTERS OF EACH RECORD ARE READ.  STATE RECLEN = 84 IN THE INPUT PARAGRAPH.",
                  " *** DATA ERROR *** THE LAST VALUE OF A RECORD OF CASE 1 RUNS ON PAST THE RECORD LENGTH 80.",
                  " IT IS TAKEN AS MISSING."}));
    // With the length given, the same records read whole.
    ReaderBench whole(2, 84);
    whole.data = {std::string(77, ' ') + "1234 56"};
    EXPECT_EQ(whole.freerc(1), kCaseRead);
    EXPECT_EQ(whole.values(), (std::vector<float>{1234, 56}));
    EXPECT_TRUE(whole.listing.empty());
}

TEST(FreeKinds, RecordsPerCase) {
    // Case 1 takes two records; case 2 would need a third and is deleted,
    // the record it would need starting case 3, whose last record holds
    // more data than it needs.
    ReaderBench b(3);
    // Case 1 sets records to 2 ("1 2" and "3"). Case 2 ("4", "5", "6 7") would need three records.
    // Case 3 ("6 7", "8 9 10") holds more than three values. Case 4 reads "11 12" and "13". Both
    // deletions count as errors.
    b.data = {"1 2", "3", "4", "5", "6 7", "8 9 10", "11 12", "13"};
    const Cases got = read_all(b);
    EXPECT_EQ(got.stats, (std::vector<std::int32_t>{kCaseRead, kCaseDeleted, kCaseDeleted, kCaseRead, kEndOfFile}));
    EXPECT_EQ(got.values[0], (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(got.values[3], (std::vector<float>{11, 12, 13}));
    EXPECT_EQ(b.records, 2);
    EXPECT_EQ(b.errors, 2);
    EXPECT_EQ(b.listing,
              (std::vector<std::string>{"", " *** DATA ERROR ***  CASE NO.      2 IS DELETED.",
                                        " IT WOULD TAKE   3 RECORD(S) TO READ     3 VARIABLES.",
                                        " BUT, AS DEFINED BY CASE ONE, THERE MUST BE   2 RECORD(S) PER CASE.", "",
                                        " *** DATA ERROR *** RECORD FOR CASE      3",
                                        " CONTAINS MORE DATA THAN IS REQUESTED. CASE DELETED."}));
}

TEST(FreeKinds, MoreDataInTheLastRecord) {
    // Kind 4 goes on with a new record; kind 7 at the extra data.
    for (const std::int32_t kind : {kFreeRecords, kFreeChecked}) {
        ReaderBench b(2);
        b.kind = kind;
        b.data = {"1 2 3 4", "5 6"};
        const Cases got = read_all(b);
        ASSERT_GE(got.stats.size(), 2u);
        EXPECT_EQ(got.stats[0], kCaseDeleted) << kind;
        EXPECT_EQ(b.listing, (std::vector<std::string>{" *** DATA ERROR *** RECORD FOR CASE      1",
                                                       " CONTAINS MORE DATA THAN IS REQUESTED. CASE DELETED."}));
        EXPECT_EQ(got.values[1], kind == kFreeRecords ? (std::vector<float>{5, 6}) : (std::vector<float>{3, 4}))
            << kind;
    }
}

TEST(FreeKinds, StreamAndSlash) {
    ReaderBench s(3);
    // A stream ignores record ends: three values are taken at a time from the whole run of
    // numbers, commas and blanks alike.
    s.kind = kFreeStream;
    s.data = {"1 2 3 4 5", "6,7 8 9"};
    Cases got = read_all(s);
    EXPECT_EQ(got.values, (std::vector<std::vector<float>>{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}));
    EXPECT_EQ(got.stats.back(), kEndOfFile);

    struct Slashed {
        std::vector<std::string> records;
        std::vector<std::int32_t> stats;
        std::vector<std::vector<float>> values;
    };
    // In these rows, stats holds raw status numbers in the order read_all returned them. A slash
    // ends a case, and empty slashes are skipped. A case that a slash ends early keeps the values
    // already read, and the rest stay at the bench's initial 7.0, as in {1, 2, 7}. A value after a
    // full case and before its slash, like the 4 in the fifth row, is dropped.
    const Slashed cases[] = {
        {{"1 2 3/4 5 6/"}, {0, 0, 1}, {{1, 2, 3}, {4, 5, 6}}},
        {{"1 2", "3 / 4 5 6"}, {0, 0, 1}, {{1, 2, 3}, {4, 5, 6}}},
        {{"/ 1 2 3 / 4/5 6 7"}, {0, 0, 1}, {{1, 2, 3}, {5, 6, 7}}},
        {{"1 2/ 3 4 5/"}, {3, 0, 1}, {{1, 2, 7}, {3, 4, 5}}},
        {{"1 2 3 4/ 5 6", "7/8 9 1/"}, {3, 0, 0, 1}, {{1, 2, 3}, {5, 6, 7}, {8, 9, 1}}},
        {{"1 2 3"}, {0, 1}, {{1, 2, 3}}},
    };
    for (const auto& c : cases) {
        ReaderBench b(3);
        b.kind = kFreeSlash;
        b.data.assign(c.records.begin(), c.records.end());
        got = read_all(b);
        EXPECT_EQ(got.stats, c.stats) << c.records[0];
        EXPECT_EQ(got.values, c.values) << c.records[0];
    }
    ReaderBench b(5);
    b.kind = kFreeSlash;
    // With five variables, a slash after the third deletes the case. The message gives the
    // variable number where the slash was found.
    b.data = {"1 2 3/"};
    EXPECT_EQ(b.freerc(1), kCaseDeleted);
    EXPECT_EQ(b.listing, (std::vector<std::string>{"", " *** DATA ERROR *** SLASH FOUND AFTER VARIABLE    3",
                                                   " IN CASE NO.     1 THE CASE IS NOT USED."}));
    EXPECT_EQ(b.errors, 1);
}

TEST(FreeKinds, TooManyDataErrorsEndTheData) {
    ReaderBench b(2);
    b.max_errors = 1;
    // Case 1 has a bad value. Case 2 finds "2 3 4" with too much data, is deleted, and that second
    // error goes over max_errors 1, so the data ends with the decision at level 2.
    b.data = {"1 x", "2 3 4", "5 6"};
    EXPECT_EQ(b.freerc(1), kCaseWithErrors);
    b.listing.clear();
    EXPECT_EQ(b.freerc(2), kDataEnded);
    EXPECT_EQ(b.listing, (std::vector<std::string>{" *** DATA ERROR *** RECORD FOR CASE      2",
                                                   " CONTAINS MORE DATA THAN IS REQUESTED. CASE DELETED.", "",
                                                   " MAXIMUM NUMBER OF DATA ERRORS EXCEEDED."}));
    EXPECT_EQ(b.decision(), 2);
}

TEST(FreeKinds, BinaryRecords) {
    const testkit::TempDir dir("zolm-freerc");
    const std::string file = dir / "binary.dat";
    // The file gets four binary records of floats. NaN and infinity are read as missing. The last
    // record has only one value for two variables.
    test::write_real_records(file, {{1.5f, -2.0f}, {3.0f, kM}, {NAN, INFINITY}, {4.0f}});
    ReaderBench b(2);
    units::OpenSpec spec;
    spec.file = file;
    spec.status = units::Status::Old;
    spec.form = units::Form::Unformatted;
    // Unit 41 is opened unformatted, so the reader takes raw float records instead of text lines.
    ASSERT_EQ(run_units().open(41, spec), 0);
    b.unit = 41;
    b.kind = kFreeBinary;
    EXPECT_EQ(b.freerc(1), kCaseRead);
    EXPECT_EQ(b.values(), (std::vector<float>{1.5f, -2.0f}));
    EXPECT_EQ(b.freerc(2), kCaseRead);
    EXPECT_EQ(b.values(), (std::vector<float>{3.0f, kM}));
    EXPECT_EQ(b.freerc(3), kCaseRead);  // no numbers: missing
    EXPECT_EQ(b.values(), (std::vector<float>{kM, kM}));
    EXPECT_EQ(b.freerc(4), kReadFailure);  // one value short
    EXPECT_EQ(b.freerc(5), kEndOfFile);
    run_units().close(41);
}

// The fixture file: byte-order mark, CR LF line ends and a tab.
TEST(FreeKinds, DataFile) {
    ReaderBench b(3);
    units::OpenSpec spec;
    spec.file = std::string(ZOLM_TEST_DATA) + "/freerc_cases.dat";
    spec.status = units::Status::Old;
    // Unit 42 is opened on the fixture file and closed after reading. The fixture's second case
    // has its middle value missing.
    ASSERT_EQ(run_units().open(42, spec), 0);
    b.unit = 42;
    const Cases got = read_all(b);
    EXPECT_EQ(got.values, (std::vector<std::vector<float>>{{1, 2, 3}, {4, kM, 6}}));
    EXPECT_EQ(got.stats.back(), kEndOfFile);
    run_units().close(42);
}

// The lines the reading ahead scans itself (nv plain numbers and blanks)
// with the values the scan gives them, and the lines it leaves to the
// scan, with '.' or '-' as the missing-value character (a value that
// starts with it is left to the scan).
TEST(FreeKinds, PlainLinesAreScannedAhead) {
    struct Line {
        const char* text;
        bool plain_point, plain_minus;  // plain with each missing-value character
        std::vector<float> values;
    };
    // Each row gives a line and whether the scan treats it as plain under '.' and under '-' as the
    // missing-value character. Every line that is not plain is left to the full reader. A value
    // that starts with the missing character is never plain: "-0" under '-' and ".25" under '.'
    // both fail. Six-digit integers are plain and seven-digit ones are not.
    const std::vector<Line> table{
        {" -1.5  2 +3", true, false, {-1.5f, 2, 3}},
        {"\t.25\t-0 999999", false, false, {}},
        {"\t0.25\t+0 999999 ", true, true, {0.25f, 0, 999999}},
        {"-0 1 -.5", true, false, {-0.0f, 1, -0.5f}},
        {"0.1 1. 000001", true, true, {0.1f, 1, 1}},
        {"1 2", false, false, {}},          // too few
        {"1 2 3 4", false, false, {}},      // too many
        {"1,2,3", false, false, {}},        // commas
        {"1 2 1E3", false, false, {}},      // an exponent
        {"1 2 1.5D2", false, false, {}},    // another
        {"1 2 1234567", false, false, {}},  // seven digits
        {"1 2 x", false, false, {}},        // no number
        {"1 2 1.2.3", false, false, {}},    // two points
        {"1 2 +", false, false, {}},        // a sign alone
        {"1 2 3/", false, false, {}},       // a slash
    };
    for (const char mchar : {'.', '-'}) {
        // The scanner is built for three values with the internal code of the missing character.
        const readers::FreeLinesAhead ahead(3, intchr_code(static_cast<unsigned char>(mchar)));
        for (const Line& l : table) {
            SCOPED_TRACE(std::string(l.text) + ", missing " + mchar);
            std::string line = l.text;
            std::vector<std::byte> extra(ahead.extra_size());
            // prepare must consume the whole line. It also fills the extra buffer, whose size the
            // scanner reports, and take then reads from that buffer.
            EXPECT_EQ(ahead.prepare(line.data(), line.size(), extra.data()), line.size());
            std::vector<float> x(3, 7.0f);
            const bool plain = mchar == '.' ? l.plain_point : l.plain_minus;
            // take reports whether the line was plain. Only when it was are the three values
            // compared bit for bit, so -0 keeps its sign.
            ASSERT_EQ(ahead.take(extra.data(), x.data()), plain);
            if (!plain) continue;
            for (std::size_t i = 0; i < x.size(); ++i)
                EXPECT_EQ(std::bit_cast<std::uint32_t>(x[i]), std::bit_cast<std::uint32_t>(l.values[i])) << i;
        }
    }
}

}  // namespace
}  // namespace zolm
