// Edit descriptors against texts written and read by gfortran
// (tests/data/make_format_cases.py), and the errors of format texts.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/units/format.h"
#include "platform/units/iostat.h"
#include "platform/units/units.h"

namespace zolm::units {
namespace {

// Cuts s at every sep and keeps empty fields: "a\t\tb" gives "a", "", "b", a trailing sep gives a
// last empty field, and an empty s gives one empty string.
std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : s) {
        if (c == sep) {
            out.push_back(cur);
            cur.clear();
        } else {
            cur.push_back(c);
        }
    }
    out.push_back(cur);
    return out;
}

// Rows of a tab-separated data file under ZOLM_TEST_DATA, with blank lines and lines starting with
// '#' skipped. A file that fails to open is reported and gives no rows, so the callers' row-count
// asserts stop the test.
std::vector<std::vector<std::string>> load(const char* name) {
    std::ifstream in(std::string(ZOLM_TEST_DATA) + "/" + name);
    EXPECT_TRUE(in) << name;
    std::vector<std::vector<std::string>> rows;
    std::string line;
    while (std::getline(in, line))
        if (!line.empty() && line[0] != '#') rows.push_back(split(line, '\t'));
    return rows;
}

// Drops the first and last character, so "[ 1.5]" gives " 1.5" and blanks at either end of a field
// stay significant.
std::string unbracket(const std::string& s) { return s.substr(1, s.size() - 2); }

TEST(FormatOutput, MatchesGfortran) {
    auto rows = load("format_output.txt");
    ASSERT_GT(rows.size(), 100u);
    for (const auto& row : rows) {
        ASSERT_GE(row.size(), 3u);
        Format f;
        ASSERT_EQ(compile_format(row[0], f), IOS_OK) << row[0];
        // texts is filled completely before any item is made, so the vector never reallocates
        // under the string_views that the A items hold.
        std::vector<std::string> texts;  // keeps A items alive
        for (const auto& v : split(row[1], ' ')) texts.push_back(v);
        std::vector<OutItem> items;
        for (const auto& v : texts) {
            std::string body = v.substr(1);
            if (v[0] == 'I') items.emplace_back(std::int64_t{std::stoll(body)});
            if (v[0] == 'R') items.emplace_back(std::strtod(body.c_str(), nullptr));
            // The view skips the type letter, so "Aabc" writes "abc".
            if (v[0] == 'A') items.emplace_back(std::string_view(texts[&v - texts.data()]).substr(1));
        }
        std::vector<std::string> got;
        EXPECT_EQ(format_lines(f, items, got), IOS_OK) << row[0];
        std::vector<std::string> want;
        for (std::size_t i = 2; i < row.size(); ++i) want.push_back(unbracket(row[i]));
        EXPECT_EQ(got, want) << row[0] << " " << row[1];
    }
}

// Each row holds a format, a bracketed record and the expected value. The item type is picked from
// the row: a format containing 'A' reads text, an expected value without 'E' reads an int32, and
// any other value reads a double.
TEST(FormatInput, MatchesGfortran) {
    auto rows = load("format_input.txt");
    ASSERT_GT(rows.size(), 30u);
    for (const auto& row : rows) {
        ASSERT_EQ(row.size(), 3u);
        Format f;
        ASSERT_EQ(compile_format(row[0], f), IOS_OK) << row[0];
        const std::string rec = unbracket(row[1]);
        if (row[0].find('A') != std::string::npos) {
            std::string s;
            InItem item = &s;
            ASSERT_EQ(read_internal(rec, f, {&item, 1}), IOS_OK) << row[0];
            while (!s.empty() && s.back() == ' ') s.pop_back();
            EXPECT_EQ(s, row[2]) << row[0] << " [" << rec << "]";
        } else if (row[2].find('E') == std::string::npos) {
            // The -99 start value shows up if the read leaves the item untouched.
            std::int32_t n = -99;
            InItem item = &n;
            ASSERT_EQ(read_internal(rec, f, {&item, 1}), IOS_OK) << row[0] << " [" << rec << "]";
            EXPECT_EQ(n, std::stoi(row[2])) << row[0] << " [" << rec << "]";
        } else {
            double x = -99;
            InItem item = &x;
            ASSERT_EQ(read_internal(rec, f, {&item, 1}), IOS_OK) << row[0] << " [" << rec << "]";
            EXPECT_EQ(x, std::strtod(row[2].c_str(), nullptr)) << row[0] << " [" << rec << "]";
        }
    }
}

// Number fields that fail to parse, overflow or meet the wrong item type. "1e999" is rejected
// while "1e-999" reads, and an A descriptor given a double item gives IOS_ITEM_TYPE.
TEST(FormatInput, BadFieldsAndTypes) {
    struct Case {
        const char* fmt;
        const char* rec;
        int status;
    } cases[] = {
        {"(F10.2)", "1.2.3", IOS_BAD_NUMBER}, {"(F10.2)", "abc", IOS_BAD_NUMBER},
        {"(F10.2)", "1.5E", IOS_BAD_NUMBER},  {"(F10.2)", "-", IOS_BAD_NUMBER},
        {"(F10.2)", "1e999", IOS_BAD_NUMBER}, {"(I5)", "1.5", IOS_BAD_NUMBER},
        {"(I5)", "1-2", IOS_BAD_NUMBER},      {"(I12)", "99999999999", IOS_BAD_NUMBER},
        {"(F10.2)", "1e-999", IOS_OK},        {"(A5)", "abc", IOS_ITEM_TYPE},
    };
    for (const auto& c : cases) {
        Format f;
        ASSERT_EQ(compile_format(c.fmt, f), IOS_OK);
        double x = 0;
        std::int32_t n = 0;
        InItem item = c.fmt[1] == 'I' ? InItem(&n) : InItem(&x);
        EXPECT_EQ(read_internal(c.rec, f, {&item, 1}), c.status) << c.fmt << " [" << c.rec << "]";
    }
}

// A real read through Iw takes the number as Fw.0 does; the read that
// goes on past a bad field names the first one and takes every record.
TEST(FormatInput, IntoRealsAndPastBadFields) {
    Format f;
    ASSERT_EQ(compile_format("(I2,F5.1)", f), IOS_OK);
    float a = 0;
    double b = 0;
    InItem items[] = {&a, &b};
    EXPECT_EQ(read_internal(" 1  2.5", f, items), IOS_OK);
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(b, 2.5);
    // The first record "  1" fills x[0]. On the second record "  x5 z3", 2X skips two blanks and
    // I2 meets "x5" at column 2, so the fault is on item 1 of record 1 (both counted from 0).
    ASSERT_EQ(compile_format("(F3.0/2X,I2,F3.0)", f), IOS_OK);
    float x[3] = {};
    InItem xs[] = {&x[0], &x[1], &x[2]};
    const std::vector<std::string> lines{"  1", "  x5 z3", "  7", "next"};
    // Hands out the lines in order and answers IOS_END after the last one. `at` counts the records
    // taken, which is checked below.
    struct Lines final : RecordSource {
        const std::vector<std::string>& l;
        std::size_t at = 0;
        explicit Lines(const std::vector<std::string>& v) : l(v) {}
        int next(std::string_view& r) override {
            if (at >= l.size()) return IOS_END;
            r = l[at++];
            return IOS_OK;
        }
    } src(lines);
    ReadFault fault;
    EXPECT_EQ(format_read_all(f, xs, src, fault), IOS_BAD_NUMBER);
    EXPECT_EQ(fault.item, 1u);
    EXPECT_EQ(fault.record, 1u);
    EXPECT_EQ(fault.column, 2u);
    EXPECT_EQ(fault.field, "x5");
    EXPECT_EQ(descriptor_text(fault.op, fault.width, fault.d), "I2");
    EXPECT_EQ(src.at, 2u);  // the read took both its records, no more
}

TEST(FormatInput, RecordsAndEnd) {
    Format f;
    // The '/' ends the first record, so a and b come from two separate records.
    ASSERT_EQ(compile_format("(I2/I2)", f), IOS_OK);
    std::int32_t a = 0, b = 0;
    InItem items[] = {&a, &b};
    std::string_view two[] = {"12", "34"};
    EXPECT_EQ(read_internal(two, f, items), IOS_OK);
    EXPECT_EQ(a, 12);
    EXPECT_EQ(b, 34);
    EXPECT_EQ(read_internal("12", f, items), IOS_END);  // the second record is missing
    // Reversion starts a new record for the remaining items.
    ASSERT_EQ(compile_format("(2F3.1)", f), IOS_OK);
    float x[3] = {};
    InItem xs[] = {&x[0], &x[1], &x[2]};
    // With F3.1 and no decimal point in the field, " 11" reads as 1.1 and " 22" as 2.2. The third
    // item reverts to a new record, where " 33" gives 3.3.
    std::string_view recs[] = {" 11 22", " 33"};
    EXPECT_EQ(read_internal(recs, f, xs), IOS_OK);
    EXPECT_FLOAT_EQ(x[2], 3.3f);
}

// Every text must fail with IOS_FORMAT, give a message and report a position inside the text. pos
// starts at 999, which is past the end of every text here, so a position left unset fails the
// check.
TEST(FormatCompile, Errors) {
    const char* bad[] = {"",
                         "I5",
                         "(I5",
                         "(I)",
                         "(F8)",
                         "(F8.)",
                         "(E8.0)",
                         "(Q5)",
                         "(0I5)",
                         "(-2I5)",
                         "(P)",
                         "(T)",
                         "('abc",
                         "(I5) x",
                         "(3'ab')",
                         "(I99999)",
                         "(2(2(2(2(2(2(2(2(2(2(2(2(2(2(2(2(I1))))))))))))))))",
                         "(I5))"};
    for (const char* text : bad) {
        Format f;
        std::size_t pos = 999;
        std::string msg;
        EXPECT_EQ(compile_format(text, f, &pos, &msg), IOS_FORMAT) << text;
        EXPECT_FALSE(msg.empty()) << text;
        EXPECT_LE(pos, std::string_view(text).size()) << text;
    }
    Format f;
    // Blanks anywhere and lower-case descriptors are accepted.
    EXPECT_EQ(compile_format(" ( 2 ( I3 , 1X ) , t 10 , tl 2 , tr1 , a , 1p , e12.4 ) ", f), IOS_OK);
}

TEST(FormatWrite, Errors) {
    Format f;
    std::vector<std::string> out;
    const OutItem one[] = {std::int64_t{1}};
    ASSERT_EQ(compile_format("('no data')", f), IOS_OK);
    EXPECT_EQ(format_lines(f, one, out), IOS_FORMAT);  // items left and nothing to take them
    ASSERT_EQ(compile_format("(F8.2)", f), IOS_OK);
    EXPECT_EQ(format_lines(f, one, out), IOS_ITEM_TYPE);
    ASSERT_EQ(compile_format("(32767(32767/),I2)", f), IOS_OK);
    EXPECT_EQ(format_lines(f, one, out), IOS_FORMAT);  // stops instead of looping on
    // The tab and the three 32767X moves reach column 32767 + 3 × 32767 = 131068, and the line is
    // still written.
    ASSERT_EQ(compile_format("(T32767,32767X,32767X,32767X,I1)", f), IOS_OK);
    EXPECT_EQ(format_lines(f, one, out), IOS_OK);
    // 32767 × 32767 = 1073676289 blanks before I1: the record is refused as too long.
    ASSERT_EQ(compile_format("(32767(32767X),I1)", f), IOS_OK);
    EXPECT_EQ(format_lines(f, one, out), IOS_TOO_LONG);
}

// Every call appends to s: " Infinity" (width 9), "-Inf" (width 4), "  NaN" (width 5), "**" for
// Infinity in width 2, and "****" for the G field.
TEST(FormatWrite, SpecialValues) {
    std::string s;
    edit_fixed(INFINITY, 9, 2, 0, s);
    edit_fixed(-INFINITY, 4, 2, 0, s);
    edit_exp(NAN, 5, 2, 0, 'E', s);
    edit_fixed(INFINITY, 2, 2, 0, s);
    edit_general(1.0, 4, 1, 0, s);  // no room for the number before its 4 blanks
    EXPECT_EQ(s, " Infinity-Inf  NaN******");
}

// Where a format places a record's items: repeat counts, groups, X, T, "/"
// and reversion; a format that places no more items gives fewer.
TEST(FormatPlaces, ItemsStandWhereAReadTakesThem) {
    // Each place is written as line:column:width, counting lines and columns from 0 and joining
    // the items with blanks.
    struct Case {
        const char* format;
        std::size_t n;
        std::string places;  // line:column:width per item
    };
    const Case cases[] = {
        {"(9X,A4,F13.6,F13.6,F13.6,F13.6,F13.6/(6F13.6))", 3, "0:9:4 0:13:13 0:26:13"},
        {"(E16.9,12X,A4,3E16.9/2E16.9)", 7, "0:0:16 0:28:4 0:32:16 0:48:16 0:64:16 1:0:16 1:16:16"},
        {"(2(1X,A2),T10,I3)", 3, "0:1:2 0:4:2 0:9:3"},
        {"(F4.0/(F2.0))", 4, "0:0:4 1:0:2 2:0:2 3:0:2"},
        {"('x')", 2, ""},
        {"(F4.0,'x')", 3, "0:0:4 1:0:4 2:0:4"},
    };
    for (const Case& c : cases) {
        Format f;
        ASSERT_EQ(compile_format(c.format, f), 0) << c.format;
        std::string got;
        for (const FieldPlace& p : place_fields(f, c.n, 100))
            got += (got.empty() ? "" : " ") + std::to_string(p.line) + ":" + std::to_string(p.column) + ":" +
                   std::to_string(p.width);
        EXPECT_EQ(got, c.places) << c.format;
    }
    // An item past the lines a case may take is not placed.
    Format f;
    ASSERT_EQ(compile_format("(F4.0/F4.0/F4.0)", f), 0);
    EXPECT_EQ(place_fields(f, 3, 1).size(), 2u);
}

}  // namespace
}  // namespace zolm::units
