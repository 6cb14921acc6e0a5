/*
 * Tests VARPRT, which derives print formats from the placement table and can print the variable
 * table with page headings. It also tests FORANA, which builds the reading format for a record
 * length and reports the data format by record kind. The printed tables are compared with a golden
 * file. Placement tables come from compiling a format with FORCMP and simulating it with FORSIM.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "flib/instructions/format/format_check.h"
#include "flib/instructions/format/format_compile.h"
#include "format_support.h"

namespace zolm {
namespace {

using Words = std::vector<std::int32_t>;

// The format is simulated with a record length of 0, so no record-length check is made; only the
// placement table is returned.
Words table_for(const std::string& text, std::int32_t variables, std::int32_t cases = 1) {
    Words fmt;
    std::int32_t used = 0;
    FORCMP(text, 4, fmt, 6, static_cast<std::int32_t>((text.size() + 3) / 4), used);
    Words table;
    std::int32_t longest = 0, records = 0;
    FORSIM(fmt, table, 6, longest, cases, variables, records, 0);
    return table;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\n";
    return s;
}

// The golden file's text; ZOLM_UPDATE_GOLDEN=1 rewrites it from actual.
std::string golden(const std::string& name, const std::string& actual) {
    const std::string path = std::string(ZOLM_TEST_DATA) + "/" + name;
    // When the variable is set, the file is written before it is read back, so the comparison
    // passes and the file then holds actual.
    if (std::getenv("ZOLM_UPDATE_GOLDEN") != nullptr) std::ofstream(path, std::ios::binary) << actual;
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(FormatPrint, PrintFormatsFromInputFields) {
    test::FormatRun run;
    const Words table = table_for("(F8.3,F8.0,A4,E10.2,2PF6.1,I3)", 7);
    // The first six entries start at 0 and are filled from the fields. The seventh is preset to 55
    // and must keep that value.
    std::vector<std::int32_t> formats = {0, 0, 0, 0, 0, 0, 55};
    VARPRT(table, std::string(56, ' '), 7, 1, formats, false);
    // The A4 field gets a negative value. With false, no table is printed.
    EXPECT_EQ(formats, (std::vector<std::int32_t>{93, 80, -40, 112, 71, 30, 55}));
    EXPECT_TRUE(run.lines.empty());
}

TEST(FormatPrint, VariableTables) {
    // The names are eight characters each, one per variable, in table order.
    const std::string names = "HEIGHT  WEIGHT  SEX     AGE     INCOME  ";
    std::string all;
    {
        test::FormatRun run;
        const Words table = table_for("(2F4.0/T10,A2,1X,E10.3,2PF6.1)", 5);
        std::vector<std::int32_t> formats(5, 0);
        VARPRT(table, names, 5, 1, formats, true);
        all += joined(run.lines);
    }
    {
        test::FormatRun run;
        // Three fields per record with 2 cases per record give placements for 3 variables across
        // two records.
        const Words table = table_for("(3(F3.0,A1))", 3, 2);
        std::vector<std::int32_t> formats(3, 0);
        VARPRT(table, names, 3, 2, formats, true);
        EXPECT_EQ(formats, (std::vector<std::int32_t>{30, -10, 30}));
        all += joined(run.lines);
    }
    EXPECT_EQ(all, golden("format_varprt.txt", all));
}

TEST(FormatPrint, HeadingAgainAfterPageBreak) {
    test::FormatRun run;
    // A page length of 12 with 20 variables forces a page break, and the heading line must be
    // printed again after it.
    pcunits().page_length() = 12;
    pcunits().page_lines() = 0;
    pcunits().page_number() = 1;
    const Words table = table_for("(20F2.0)", 20);
    std::vector<std::int32_t> formats(20, 0);
    VARPRT(table, std::string(160, 'N'), 20, 1, formats, true);
    int headings = 0;
    for (const auto& l : run.lines) headings += l.rfind("   VARIABLE  RECORD", 0) == 0;
    EXPECT_GE(headings, 2);
    int entries = 0;
    for (const auto& l : run.lines) entries += l.find("NNNNNNNN") != std::string::npos;
    EXPECT_EQ(entries, 10);
}

TEST(FormatPrint, ReadingFormats) {
    struct Case {
        std::int32_t length;
        const char* reading;
    };
    // The reading format uses A8 items in groups of at most 255. For example 8000 = 3*255*8 +
    // 235*8, 85 gives a trailing A5, and 0 gives an empty string.
    const Case cases[] = {
        {80, "(     10A 8    )"},
        {85, "(     10A 8,A 5)"},
        {5, "(       A 5    )"},
        {7992, "(    999A 8    )"},
        {8000, "(  3(255A 8),    235A 8    )"},
        {40000, "( 19(255A 8),    155A 8    )"},
        {8160, "(  4(255A 8))"},
        {0, ""},
    };
    for (const auto& c : cases) {
        test::FormatRun run;
        pcunits().print_level() = 2;
        std::string reading;
        FORANA("(F8.2)", 2, kRecFree, c.length, reading);
        EXPECT_EQ(reading, c.reading) << c.length;
        // Only the 40000 case exceeds 32767; it prints the warning and sets decision 1.
        if (c.length > 32767) {
            EXPECT_EQ(run.lines,
                      (std::vector<std::string>{"", " *** WARNING *** RECORD LENGTH (    40000) EXCEEDS 32767."}));
            EXPECT_EQ(run.decision(), 1);
        } else {
            EXPECT_TRUE(run.lines.empty()) << c.length;
        }
    }
}

TEST(FormatPrint, DataFormatReport) {
    struct Case {
        std::int32_t kind;
        std::vector<std::string> lines;
    };
    // A format kind prints the trimmed format and the longest record, binary prints only its
    // label, and slash prints the longest record. The kinds 1 and 7 lie outside
    // kRecFormat..kRecSlash and print nothing.
    const Case cases[] = {
        {kRecFormat, {"", " DATA FORMAT:", " (2F4.0/3F4.0)", " THE LONGEST RECORD MAY HAVE UP TO   80 CHARACTERS."}},
        {kRecBinary, {"", " DATA FORMAT: BINARY"}},
        {kRecSlash, {"", " DATA FORMAT: SLASH", " THE LONGEST RECORD MAY HAVE UP TO   80 CHARACTERS."}},
        {1, {}},
        {7, {}},
    };
    for (const auto& c : cases) {
        test::FormatRun run;
        std::string reading = "untouched";
        FORANA("  (2F4.0/3F4.0)     ", 5, c.kind, 80, reading);
        EXPECT_EQ(run.lines, c.lines) << c.kind;
        // For binary and for kinds out of range, the reading string must not be touched.
        if (c.kind == kRecBinary || c.kind < kRecFormat || c.kind > kRecSlash) {
            EXPECT_EQ(reading, "untouched");
        }
    }
    // Below print level 3 only the reading format is built.
    test::FormatRun run;
    pcunits().print_level() = 2;
    std::string reading;
    FORANA("(F8.2)", 2, kRecFormat, 80, reading);
    EXPECT_TRUE(run.lines.empty());
}

}  // namespace
}  // namespace zolm
