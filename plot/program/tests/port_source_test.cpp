// The portable-file source: files written by the package's portable writer
// read back, hand-written files for the line layout of each part, and the
// damaged ones.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "chart_support.h"
#include "flib/casedata/files/dataset.h"
#include "flib/casedata/files/portfile_codec.h"
#include "flib/casedata/files/record_channel.h"
#include "platform/kit/files/bytesource.h"
#include "platform/units/format.h"
#include "plot/program/sources/ptport.h"
#include "plot/program/sources/ptsource.h"

namespace {

using namespace zolm;
using chart_test::ChartTest;

Name8 nm(const std::string& s) {
    Name8 n;
    n.fill(' ');
    s.copy(n.data(), std::min<std::size_t>(8, s.size()));
    return n;
}

kit::Status read(const std::string& text) {
    kit::MemorySource m(text);
    return read_portable_source(m, "in.por");
}

// A header line: kind, variables, CODE, CONTENT, LABEL, the two label
// positions, format words and characters per word.
std::string header(int nv, int words, int cpw) {
    char buf[81];
    std::snprintf(buf, sizeof buf, "%4d%4d%-8s%-8s%-40s%4d%4d%4d%4d", 1, nv, "CODE", "DATA", "LABEL", 0, 0, words, cpw);
    return std::string(buf) + "\n";
}

using PortSourceTest = ChartTest;

// 25 variables, grouping tables and print formats, missing values written
// as asterisks, and more than 10,000 cases: the first 10,000 are charted,
// and a note says so.
TEST_F(PortSourceTest, PortableFileWrittenByThePackage) {
    cases::DataSet d;
    d.kind = 4;
    d.values = 25;
    d.code = nm("CX");
    d.content = nm("DATA");
    d.label.fill(' ');
    for (int k = 1; k <= 25; ++k) {
        d.numbers.push_back(k);
        d.names.push_back(nm("V" + std::to_string(k)));
        d.formats.push_back(82);
    }
    d.grouped = true;
    d.groups.code_at.assign(25, 0);
    d.groups.name_at.assign(25, 0);
    d.groups.code_at[1] = d.groups.name_at[1] = 1;
    d.groups.codes = {1, 2};
    d.groups.names = {nm("LOW"), nm("HIGH")};
    const std::string format = "(25F8.2)";
    d.format_words = 2;

    kit::MemorySource m;
    cases::ByteChannel c(m, false);
    ASSERT_EQ(cases::write_portable_description(c, d), 0);
    ASSERT_EQ(cases::write_format_text(c, format), 0);
    units::Format f;
    ASSERT_EQ(units::compile_format(format, f), 0);
    cases::TextWriter t;
    const float miss = std::ldexp(1.0f, 108);
    constexpr int kCases = 10050;
    std::vector<float> x(25);
    for (int i = 0; i < kCases; ++i) {
        for (int k = 0; k < 25; ++k) x[k] = static_cast<float>(i % 100) + 0.25f * k;
        if (i == 1) x[3] = miss;
        ASSERT_EQ(t.write_values(c, f, x, miss), 0);
    }
    const std::string text(m.bytes().begin(), m.bytes().end());
    // The variables' integers take 2 lines (20 + 6), their names 3 (10 + 10 + 5).
    ASSERT_NE(text.find("\nV21     V22     V23     V24     V25"), std::string::npos);

    kit::MemorySource in(m.bytes());
    const kit::Status r = read_portable_source(in, "pkg.por");
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.message, "pkg.por: the first 10,000 of more than 10,000 cases are charted");
    EXPECT_EQ(ptvars().Nvar, 25);
    EXPECT_EQ(ptvars().Ncase, kMaxPortCases);
    const auto n = names();
    ASSERT_EQ(n.size(), 25u);
    EXPECT_EQ(n[24], "V25     ");
    std::vector<float> v;
    ASSERT_TRUE(read_chart_case(2, v));
    EXPECT_GE(v[3], 1.0e23f);  // the asterisks: missing, the case kept
    EXPECT_EQ(v[4], 2.0f);
    ASSERT_TRUE(read_chart_case(kMaxPortCases, v));
    EXPECT_EQ(v[24], 99.0f + 6.0f);
    EXPECT_FALSE(read_chart_case(kMaxPortCases + 1, v));
}

// The data FORMAT runs over lines of whole words: 80 characters a line for
// words of 4, 77 for 7, 72 for 9. (A length of 0 is refused, as the hosts
// refuse it.)
TEST_F(PortSourceTest, FormatTextLinesByWordLength) {
    struct Case {
        int cpw, words;
        std::vector<std::string> lines;
    };
    const std::string f80 = "(2F5.1)" + std::string(73, ' ');
    const std::vector<Case> table{
        {4, 20, {f80}},
        {4, 21, {f80, "    "}},
        {7, 12, {"(2F5.1)" + std::string(70, ' '), std::string(7, ' ')}},
        {9, 10, {"(2F5.1)" + std::string(65, ' '), std::string(18, ' ')}},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.cpw);
        std::string t = header(2, c.words, c.cpw) + "   1   1   2\nX       Y       \n";
        for (const auto& l : c.lines) t += l + "\n";
        t += "  1.5  2.5\n  3.5  4.5\n";
        const kit::Status r = read(t);
        ASSERT_TRUE(r.ok) << r.message;
        EXPECT_EQ(cases(), (std::vector<std::vector<float>>{{1.5f, 2.5f}, {3.5f, 4.5f}}));
    }
}

TEST_F(PortSourceTest, DescriptionSkippedAndBadCaseLinesLeftOut) {
    // Layout 3: a kind-5 block of c = 40 (its record of 1 + 10 integers), then the end.
    std::string t = header(2, 2, 4) + "   3   1   2\nX       Y       \n";
    t += "   5   1   0  40\n   5  82  82  82  82  82  82  82  82  82  82\n   0   0   0   0\n";
    t += "(2F5.1)\n  1.5  2.5\n  abc  2.5\n*****  6.5\n  7.5  8.5\n";
    const kit::Status r = read(t);
    ASSERT_TRUE(r.ok) << r.message;
    const auto got = cases();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0], (std::vector<float>{1.5f, 2.5f}));
    EXPECT_GE(got[1][0], 1.0e23f);
    EXPECT_EQ(got[1][1], 6.5f);
    EXPECT_EQ(got[2], (std::vector<float>{7.5f, 8.5f}));
}

TEST_F(PortSourceTest, RefusedFiles) {
    const std::string names = "   1   1   2\nX       Y       \n";
    const std::vector<std::pair<std::string, std::string>> table{
        {"", "in.por is not a ZOLM port file"},
        {"   1   2CODE    DATA  \n"
         "XX\n",
         "Bad ZOLM file header"},
        {header(2, 2, 4) + "   7   1   2\nX       Y       \n(2F5.1)\n  1.5  2.5\n", "in.por is not a ZOLM port file"},
        {header(0, 2, 4) + names, "in.por is not a ZOLM port file"},
        {header(-5, 2, 4), "in.por is not a ZOLM port file"},
        {header(2, 20, 0) + names + "(2F5.1)\n  1.5  2.5\n", "Bad ZOLM file header"},
        {header(2, 201, 4) + names + "(2F5.1)\n  1.5  2.5\n",
         "in.por ends inside its description: the file is incomplete"},
        {header(2, 2, 4) + names + "(2Q5.1)\n  1.5  2.5\n", "Bad FORMAT in ZOLM port file"},
        {header(2, 2, 4) + names + "(2F5.1)\n", "No usable case in the data file"},
        {header(2, 2, 4) + names + "(2F5.1)\n  abc  2.5\n", "No usable case in the data file"},
        {header(2, 2, 4) + "   2   1   2\nX       Y       \n   3   0   2\n", "Bad ZOLM file header"},
    };
    for (const auto& [text, message] : table) {
        SCOPED_TRACE(text);
        const kit::Status r = read(text);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, message);
        EXPECT_TRUE(is_blank(ptchar().Varfile));
    }
}

}  // namespace

namespace {

// A portable file that ends inside a case was cut: it is refused with the
// file and the case named, never charted with fewer cases, wherever the
// cut falls; a line, wherever it stands, that stops before the end of a
// number field was cut there too (one the file goes on after is said to
// be cut short). A last line without its line end that
// holds all its fields is whole, as every program of the package takes
// it. A cut where a case ends cannot be told from the file's end.
TEST_F(PortSourceTest, CutFilesAreRefused) {
    const std::string head = header(3, 4, 4) + "   1   1   2   3\nX       Y       Z       \n(2F8.1/F12.1)   \n";
    const std::string first = "     1.5     2.5\n         3.5\n", second = "     4.5     5.5\n -0.2999E+33\n";
    ASSERT_TRUE(read(head + first + second).ok);
    EXPECT_EQ(ptvars().Ncase, 2);
    ASSERT_TRUE(read(head + first).ok);
    EXPECT_EQ(ptvars().Ncase, 1);
    ASSERT_TRUE(read(head + first + second.substr(0, second.size() - 1)).ok);
    EXPECT_EQ(ptvars().Ncase, 2);
    const char* inside = "in.por ends inside case 2: the file is incomplete";
    const struct {
        const char* place;
        std::string text;
        const char* message;
    } cuts[] = {
        {"inside a field", head + first + "     4", inside},
        {"in the blanks before a case's first number", head + first + "   ", inside},
        {"at a record end", head + first + "     4.5     5.5\n", inside},
        {"at a record end, its line end lost", head + first + "     4.5     5.5", inside},
        {"inside a continuation record", head + first + "     4.5     5.5\n -0.29", inside},
        {"inside the last field, its line end lost", head + first + second.substr(0, second.size() - 2), inside},
        {"inside the last field, its line end kept", head + first + "     4.5     5.5\n -0.29\n", inside},
        {"a middle line inside a number", head + first + "     4.5  \n -0.2999E+33\n" + first,
         "in.por: a line of case 2 is cut short: the file is damaged"},
        {"inside the description", head.substr(0, head.size() - 6),
         "in.por ends inside its description: the file is incomplete"},
    };
    for (const auto& c : cuts) {
        SCOPED_TRACE(c.place);
        const kit::Status r = read(c.text);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, c.message);
    }
}

}  // namespace

namespace {

// Text fields wherever the FORMAT puts them (inside a repeated group, in
// the part the format reverts to) leave their variables out; the numbers
// of each case go to the variables that stay, and the note names the
// others.
TEST_F(PortSourceTest, TextFieldsAreLeftOutWhereverTheFormatPutsThem) {
    const struct {
        std::string format;
        std::string lines;  // two cases of A, X, B, Y
    } table[] = {
        {"(A4,F4.0,A4,F4.0)  ", "ann    1bob    2\ncy     3dan    4\n"},
        {"(2(A4,F4.0))       ", "ann    1bob    2\ncy     3dan    4\n"},
        {"(A4,F4.0/(A4,F4.0))", "ann    1\nbob    2\ncy     3\ndan    4\n"},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.format);
        const std::string head = header(4, 5, 4) + "   1   1   2   3   4\nA       X       B       Y       \n";
        const kit::Status r = read(head + c.format + "\n" + c.lines);
        ASSERT_TRUE(r.ok) << r.message;
        EXPECT_EQ(r.message, "in.por: text variables left out of the charts: A, B");
        EXPECT_EQ(names(), (std::vector<std::string>{"X       ", "Y       "}));
        EXPECT_EQ(cases(), (std::vector<std::vector<float>>{{1, 2}, {3, 4}}));
    }
}

}  // namespace
