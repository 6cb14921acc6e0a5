/*
 * Tests for the DIF filter. DifNumberCell turns a numeric item's value text and indicator string
 * into a cell's type, format flags, decimals, width and value. The reader parses the TABLE,
 * VECTORS, TUPLES and DATA header, then the rows of two-line items between each BOT marker and
 * EOD. The writer's output is checked as text and read back for types, flags and values. Format
 * detection and sample files are compared with expected cell lists, and the xlsx package reads a
 * file this writer produced when node and the package are installed.
 */
#include "convert/filters/dif.h"
#include "convert/filters/dfile.h"
#include "convert/filters/values.h"
#include "lotus_cells.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zolm::filters {
namespace {

TEST(DifNumbers, ValueTextAndIndicatorGiveTypeFormatAndValue) {
    const double july4 = DateToDay(4, 7, 1991);
    // v is the value text of a numeric item and s its indicator line. The expected flags are
    // compared bit for bit.
    const struct {
        const char* v;
        const char* s;
        int type;
        std::uint32_t flags;
        int decimals;
        double value;
    } cases[] = {
        {"$1,234", "V", kCellInteger, 0x801004, 0, 1234},  // the comma adds nothing after "$"
        {"12%", "V", kCellDouble, 0x801008, 2, 0.12},
        {"7/4/91", "V", kCellDouble, 0x801040, 2, july4},
        {"12:30", "V", kCellDouble, 0x801400, 2, 12.5 / 24},
        {"7/4/91 18:00", "V", kCellDouble, 0x801200, 2, july4 + 0.75},
        {"1", "TRUE", kCellInteger, 0x11000, 0, 1},
        {"0", "FALSE", kCellInteger, 0x11000, 0, 0},
        {"5", "ERROR", kCellEmpty, 0x1001000, 0, 0},  // an error value is missing, whatever its number
        {"#DIV/0!", "error", kCellEmpty, 0x1001000, 0, 0},
        {"0", "na", kCellEmpty, 0x1001000, 0, 0},
        {"70000", "V", kCellDouble, 0x801000, 0, 70000},
        {"-32768", "V", kCellInteger, 0x801000, 0, -32768},
        {"1.50", "V", kCellDouble, 0x1001, 2, 1.5},
        {"1.5E+03", "V", kCellDouble, 0x1003, 5, 1500},
        {"2e3", "V", kCellDouble, 0x801002, 2, 2000},
        {"-1,234,567", "V", kCellDouble, 0x801010, 0, -1234567},
        {"$12.25", "V", kCellDouble, 0x1005, 2, 12.25},
        {"12.5%", "V", kCellDouble, 0x1009, 2, 0.125},
        {"abc", "V", kCellInteger, 0x801000, 0, 0},
    };
    for (const auto& c : cases) {
        const DFileCell cell = DifNumberCell(c.v, c.s);
        EXPECT_EQ(cell.type, c.type) << c.v;
        EXPECT_EQ(cell.flags, c.flags) << std::hex << c.v;
        EXPECT_EQ(cell.decimals, c.decimals) << c.v;
        // Only integer and double cells have their value compared. Empty cells are checked by
        // type, flags and decimals alone.
        if (cell.type == kCellInteger) {
            EXPECT_EQ(cell.intValue, c.value) << c.v;
        } else if (cell.type == kCellDouble) {
            EXPECT_NEAR(cell.doubleValue, c.value, 1e-9) << c.v;
        }
    }
    const DFileCell na = DifNumberCell("0", "NA");
    EXPECT_EQ(na.type, kCellEmpty);
    EXPECT_EQ(na.flags, 0x1001000u);
    // Two more characters in the value text give a width two larger.
    EXPECT_EQ(DifNumberCell("5", "V").width, 7);
    EXPECT_EQ(DifNumberCell("5.0", "V").width, 9);
}

// Each header section is a keyword line, a "0,n" number line and a string line. Here there are 3
// vectors and 2 tuples.
const char* const kHeader =
    "TABLE\r\n0,1\r\n\"title\"\r\nVECTORS\r\n0,3\r\n\"\"\r\nTUPLES\r\n0,2\r\n\"\"\r\nDATA\r\n0,0\r\n\"\"\r\n";

class Dif : public test::Started {
protected:
    // A null code leaves the format to be found from the file. A failed open returns nullptr.
    DFileHandle* Open(const std::string& bytes, const char* code = nullptr) {
        dir.write("in.dif", bytes);
        DFileHandle* h = nullptr;
        DFileOpenRead(&h, dir.file("in.dif").c_str(), code, 0);
        return h;
    }
};

TEST_F(Dif, ReadsHeaderAndItems) {
    // The "2,0" item is passed by without taking a column, so 3 lands in column 2. An unclosed
    // "\"a" is kept as the text "a". The item after EOD is never read.
    const std::string file = std::string(kHeader) +
                             "-1,0\r\nBOT\r\n0,1.5\r\nV\r\n1,0\r\n\"two words\"\r\n2,0\r\nskipped\r\n0,3\r\nV\r\n"
                             "-1,0\r\nBOT\r\n1,0\r\n\"a\r\n1,0\r\nplain\r\n-1,0\r\nEOD\r\n0,9\r\nV\r\n";
    DFileHandle* h = Open(file);
    ASSERT_NE(h, nullptr);
    const DifHeader head = DifGetHeader(h);
    // The title is kept with its quotes.
    EXPECT_EQ(head.title, "\"title\"");
    EXPECT_EQ(head.vectors, 3);
    EXPECT_EQ(head.tuples, 2);
    test::CellList want = test::ParseCells("0 0 num 1.5\n0 1 text two words\n0 2 num 3\n1 0 text a\n1 1 text plain\n");
    test::ExpectSameCells(test::HandleCells(h), want, "items");
    int width = 0;
    std::uint32_t flags = 9;
    DFileSetCursor(h, 0, 1, 0);
    DFileCellGetAttributes(h, nullptr, &width, nullptr, &flags);
    EXPECT_EQ(width, 12);  // the string line's length + 1
    EXPECT_EQ(flags, 0u);
    DFileClose(h);
}

TEST_F(Dif, ErrorAndNotAvailableItemsAreMissingCells) {
    DFileHandle* h =
        Open(std::string(kHeader) + "-1,0\r\nBOT\r\n0,5\r\nERROR\r\n0,0\r\nNA\r\n0,7\r\nV\r\n-1,0\r\nEOD\r\n");
    ASSERT_NE(h, nullptr);
    for (std::uint32_t col = 0; col < 2; ++col) {
        int type = 0;
        std::uint32_t flags = 0;
        ASSERT_EQ(DFileSetCursor(h, 0, col, 0), 1);
        DFileCellGetAttributes(h, &type, nullptr, nullptr, &flags);
        EXPECT_EQ(type, kCellEmpty) << col;
        EXPECT_TRUE(flags & kFmtError) << col;
    }
    std::int16_t v = 0;
    ASSERT_EQ(DFileSetCursor(h, 0, 2, 0), 1);
    EXPECT_EQ(DFileCellGetInteger(h, &v), 1);
    EXPECT_EQ(v, 7);
    DFileClose(h);
}

// A quoted string item runs on over the lines after it until its closing
// quote; a quote never closed leaves the items after it as they are.
TEST_F(Dif, QuotedStringsReadAcrossLines) {
    const std::string body = std::string(kHeader) + "-1,0\r\nBOT\r\n";
    const struct {
        const char* what;
        std::string items;
        std::vector<const char*> texts;
    } cases[] = {
        {"a line break", "1,0\r\n\"one\ntwo\"\r\n0,3\r\nV\r\n", {"one\ntwo", "3"}},
        {"a CR LF and an empty line", "1,0\r\n\"a\r\n\r\nb\"\r\n1,0\r\n\"c\"\r\n", {"a\r\n\r\nb", "c"}},
        {"a line that ends with a quote inside", "1,0\r\n\"say \"hi\"\nok\"\r\n0,3\r\nV\r\n", {"say \"hi\"\nok", "3"}},
        {"a quote never closed", "1,0\r\n\"a\r\n1,0\r\nplain\r\n", {"a", "plain"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DFileHandle* h = Open(body + c.items + "-1,0\r\nEOD\r\n");
        ASSERT_NE(h, nullptr);
        std::uint32_t rows = 0, cols = 0;
        DFileGetDimensions(h, &rows, &cols, nullptr);
        EXPECT_EQ(rows, 1u);
        ASSERT_EQ(cols, c.texts.size());
        for (unsigned k = 0; k < c.texts.size(); ++k) {
            char text[600] = {};
            DFileSetCursor(h, 0, k, 0);
            DFileCellGetAsText(h, text, sizeof text);
            EXPECT_STREQ(text, c.texts[k]) << k;
        }
        DFileClose(h);
    }
}

TEST_F(Dif, TextsWithLineBreaksRoundTrip) {
    // The texts include CR LF, quotes, and line breaks at the start and at the end, and all of
    // them must come back unchanged.
    const char* const texts[] = {"two\nlines", "dos\r\nbreak", "say \"hi\"\nok", "\nleading", "trailing\n"};
    DFileHandle* h = nullptr;
    ASSERT_EQ(DFileOpenWrite(&h, dir.file("out.dif").c_str(), "DIF", 0), 1);
    for (unsigned c = 0; c < 5; ++c) {
        DFileSetCursor(h, 0, c, 0);
        // Width 0 leaves the width to the writer.
        DFileCellSetAttributes(h, kCellText, 0, 0, 0);
        DFileCellSetText(h, texts[c]);
    }
    DFileSetCursor(h, 1, 0, 0);
    DFileCellSetAttributes(h, kCellText, 0, 0, 0);
    DFileCellSetText(h, "next");
    ASSERT_EQ(DFileClose(h), 1);
    h = Open(dir.read("out.dif"));
    ASSERT_NE(h, nullptr);
    std::uint32_t rows = 0, cols = 0;
    DFileGetDimensions(h, &rows, &cols, nullptr);
    EXPECT_EQ(rows, 2u);
    EXPECT_EQ(cols, 5u);
    char text[600] = {};
    for (unsigned c = 0; c < 5; ++c) {
        DFileSetCursor(h, 0, c, 0);
        DFileCellGetText(h, text, sizeof text);
        EXPECT_STREQ(text, texts[c]) << c;
    }
    DFileSetCursor(h, 1, 0, 0);
    DFileCellGetText(h, text, sizeof text);
    EXPECT_STREQ(text, "next");
    DFileClose(h);
}

TEST_F(Dif, LongLinesAndTitles) {
    // A title of 300 characters keeps 63; of a longer string line the first
    // 511 characters count (the text less its opening quote) and the items
    // after it stay in step.
    const std::string title(300, 't'), text(2000, 'x');
    DFileHandle* h =
        Open("TABLE\n0,1\n" + title + "\nDATA\n0,0\n\"\"\n-1,0\nBOT\n1,0\n\"" + text + "\"\n0,7\nV\n-1,0\nEOD\n");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(DifGetHeader(h).title, std::string(63, 't'));
    char buf[600] = {};
    DFileSetCursor(h, 0, 0, 0);
    DFileCellGetText(h, buf, sizeof buf);
    EXPECT_EQ(std::string(buf), std::string(510, 'x'));
    std::int16_t v = 0;
    DFileSetCursor(h, 0, 1, 0);
    EXPECT_EQ(DFileCellGetInteger(h, &v), 1);
    EXPECT_EQ(v, 7);
    DFileClose(h);
}

TEST_F(Dif, DamagedFiles) {
    const struct {
        std::string bytes;
        int error;
    } cases[] = {
        {"TABLE\r\n0,1\r\n\"\"\r\nDATA\r\n00\r\n\"\"\r\n", 14},  // number line without a comma
        {std::string(kHeader) + "-1,0\r\nBOT\r\n01\r\nV\r\n-1,0\r\nEOD\r\n", 14},
        {std::string(kHeader) + "-1,0\r\nBOT\r\n0,1\r\nV\r\n", 0},                // ends before EOD
        {std::string(kHeader) + "-1,0\r\nBOT\r\n0,1\r\n\r\n-1,0\r\nEOD\r\n", 0},  // an empty line
        {"TABLE\r\n0,1\r\n", 0},
    };
    // The error is cleared before each case so that the cases expecting 0 are not passed by an
    // error left from the one before.
    for (const auto& c : cases) {
        DFileClearError();
        // The code "DIF" forces the DIF reader, so each damaged file fails the open itself instead
        // of being detected as some other format.
        EXPECT_EQ(Open(c.bytes, "DIF"), nullptr) << c.bytes;
        EXPECT_EQ(LastError(), c.error) << c.bytes;
    }
    // Items before the first row, and past the last column, are passed by.
    std::string wide = std::string(kHeader) + "0,5\r\nV\r\n-1,0\r\nBOT\r\n";
    for (int i = 0; i < 300; ++i) wide += "0," + std::to_string(i) + "\r\nV\r\n";
    DFileHandle* h = Open(wide + "-1,0\r\nEOD\r\n");
    ASSERT_NE(h, nullptr);
    std::uint32_t rows = 0, cols = 0;
    DFileGetDimensions(h, &rows, &cols, nullptr);
    EXPECT_EQ(rows, 1u);
    EXPECT_EQ(cols, 256u);
    DFileClose(h);
}

TEST_F(Dif, ProbeNeedsTableThenANumberLine) {
    const struct {
        std::string bytes;
        const char* code;
    } cases[] = {
        {std::string(kHeader) + "-1,0\r\nEOD\r\n", "DIF"},
        {"\xEF\xBB\xBFtable\n0,1\n\"\"\nDATA\n0,0\n\"\"\n-1,0\nEOD\n", "DIF"},  // byte-order mark, any case
        {"TABLE\r\n1,1\r\n\"\"\r\n", "CSV"},
        {"TABLES\r\n0,1\r\n", "CSV"},
    };
    for (const auto& c : cases) {
        dir.write("p.dif", c.bytes);
        char code[32] = {};
        // Detection succeeds even when the file is not DIF: a header word other than TABLE, or a
        // first number line other than "0,1", gives "CSV".
        EXPECT_EQ(DFileDetectFormatCode(dir.file("p.dif").c_str(), code, sizeof code), 1);
        EXPECT_STREQ(code, c.code) << c.bytes;
    }
}

class DifWrite : public Dif {
protected:
    // Width 0 is passed for every cell, so the writer chooses the widths.
    void Set(DFileHandle* h, unsigned r, unsigned c, int type, int dec, std::uint32_t flags) {
        DFileSetCursor(h, r, c, 0);
        DFileCellSetAttributes(h, type, 0, dec, flags);
    }
};

TEST_F(DifWrite, WritesItemsAndReadsBackTheirFormats) {
    DFileHandle* h = nullptr;
    ASSERT_EQ(DFileOpenWrite(&h, dir.file("out.dif").c_str(), "DIF", 0), 1);
    DFileSetDimensions(h, 2, 7, 1);
    Set(h, 0, 0, kCellInteger, 0, kFmtCurrency);
    DFileCellSetInteger(h, 1234);
    Set(h, 0, 1, kCellDouble, 2, kFmtComma);
    DFileCellSetDouble(h, -1234567.891);
    Set(h, 0, 2, kCellDouble, 1, kFmtPercent);
    DFileCellSetDouble(h, 0.125);
    Set(h, 0, 3, kCellDouble, 2, kFmtScientific);
    DFileCellSetDouble(h, 12345);
    Set(h, 0, 4, kCellDouble, 0, kFmtDateDMY);
    DFileCellSetDouble(h, DateToDay(4, 7, 1991));
    Set(h, 0, 5, kCellDouble, 0, kFmtTimeHMS);
    DFileCellSetDouble(h, 0.75);
    Set(h, 0, 6, kCellInteger, 0, kFmtLogical);
    DFileCellSetInteger(h, 1);
    Set(h, 1, 0, kCellText, 0, 0);
    DFileCellSetText(h, "%s%n \"q\"");
    Set(h, 1, 1, kCellDouble, 0, 0);
    DFileCellSetDouble(h, 42);
    Set(h, 1, 2, kCellDouble, 3, kFmtFixed);
    DFileCellSetDouble(h, 2.5);
    EXPECT_EQ(DFileClose(h), 1);

    const std::string text = dir.read("out.dif");
    const std::string head =
        "TABLE\r\n0,1\r\n\"Quorvex\"\r\nVECTORS\r\n0,7\r\n\"\"\r\nTUPLES\r\n0,2\r\n\"\"\r\nDATA\r\n0,0\r\n\"\"\r\n-1,"
        "0\r\nBOT\r\n";
    // The writer derives the header's 7 vectors and 2 tuples from the dimensions that were set.
    EXPECT_EQ(text.substr(0, head.size()), head);
    // The text item is wrapped in quotes with its inner quotes left as they are, and the
    // printf-like characters pass through literally.
    for (const char* item : {"0,$1,234\r\nV\r\n", "0,-1,234,567.89\r\nV\r\n", "0,12.5%\r\nV\r\n", "0,1.23E+04\r\nV\r\n",
                             "0,07/04/1991\r\nV\r\n", "0,18:00:00\r\nV\r\n", "0,1\r\nTRUE\r\n",
                             "1,0\r\n\"%s%n \"q\"\"\r\n", "0,42\r\nV\r\n", "0,2.500\r\nV\r\n", "-1,0\r\nEOD\r\n"})
        EXPECT_NE(text.find(item), std::string::npos) << item;

    h = Open(text);
    ASSERT_NE(h, nullptr);
    const struct {
        unsigned r, c;
        int type;
        std::uint32_t flag;
        double value;
    } back[] = {
        {0, 0, kCellInteger, kFmtCurrency, 1234},  {0, 1, kCellDouble, kFmtComma, -1234567.89},
        {0, 2, kCellDouble, kFmtPercent, 0.125},   {0, 3, kCellDouble, kFmtScientific, 12300},
        {0, 4, kCellDouble, kFmtDateDMY, 2448441}, {0, 5, kCellDouble, kFmtTimeHMS, 0.75},
        {0, 6, kCellInteger, kFmtLogical, 1},      {1, 1, kCellInteger, kFmtGeneral, 42},
        {1, 2, kCellDouble, kFmtFixed, 2.5},
    };
    for (const auto& b : back) {
        DFileSetCursor(h, b.r, b.c, 0);
        // Reading h->cursor directly exposes the type and flags that the loaded cell carries.
        const DFileCell& c = h->cursor;
        EXPECT_EQ(c.type, b.type) << b.r << "," << b.c;
        // Only the expected flag bits have to be set. Other bits may be set as well.
        EXPECT_EQ(c.flags & b.flag, b.flag) << b.r << "," << b.c;
        EXPECT_NEAR(c.type == kCellInteger ? c.intValue : c.doubleValue, b.value, 1e-6) << b.r << "," << b.c;
    }
    DFileSetCursor(h, 1, 0, 0);
    EXPECT_STREQ(h->cursor.text, "%s%n \"q\"");
    DFileClose(h);
}

TEST_F(Dif, ReadsTheFilesOfTheXlsxPackageAndGnumeric) {
    for (const char* name : {"xlsx.dif", "gnumeric.dif"}) {
        const std::string file = std::string(ZOLM_TEST_DATA) + "/dif/" + name;
        DFileHandle* h = nullptr;
        ASSERT_EQ(DFileOpenRead(&h, file.c_str(), nullptr, 0), 1) << name;
        char code[32] = {};
        DFileGetFormatCode(h, code, sizeof code);
        EXPECT_STREQ(code, "DIF");
        // Each sample file sits next to a .cells file that lists the cells it must give.
        test::ExpectSameCells(test::HandleCells(h), test::ParseCells(test::ReadFile(file + ".cells")), name);
        DFileClose(h);
    }
}

TEST_F(DifWrite, TheXlsxPackageReadsOurFile) {
    // Without node and the xlsx package the test is skipped, not failed.
    if (test::XlsxModule().empty()) GTEST_SKIP() << "node or the xlsx package (.npm-tools) is missing";
    // The cells of the Gnumeric file, written again by our writer.
    const std::string source = std::string(ZOLM_TEST_DATA) + "/dif/gnumeric.dif";
    DFileHandle* in = nullptr;
    ASSERT_EQ(DFileOpenRead(&in, source.c_str(), nullptr, 0), 1);
    DFileHandle* h = nullptr;
    ASSERT_EQ(DFileOpenWrite(&h, dir.file("ours.dif").c_str(), "DIF", 0), 1);
    std::uint32_t rows = 0, cols = 0;
    DFileGetDimensions(in, &rows, &cols, nullptr);
    DFileSetDimensions(h, rows, cols, 1);
    test::CellList want;
    for (std::uint32_t r = 0; r < rows; ++r)
        for (std::uint32_t c = 0; c < cols; ++c) {
            DFileSetCursor(in, r, c, 0);
            DFileCell cell = in->cursor;
            if (cell.type == kCellText && cell.text[0] == '\0') continue;  // xlsx drops empty texts
            DFileSetCursor(h, r, c, 0);
            // The cursor is assigned directly, so dirty is set by hand in place of a DFileCellSet
            // call.
            h->cursor = cell;
            h->dirty = 1;
        }
    DFileClose(in);
    DFileClose(h);
    want = test::ParseCells(test::ReadFile(source + ".cells"));
    for (auto it = want.begin(); it != want.end();)
        it = it->second.first == "text" && it->second.second.empty() ? want.erase(it) : std::next(it);
    test::ExpectSameCells(test::CellsByXlsx(dir.file("ours.dif")), want, "ours.dif read by xlsx");
}

}  // namespace
}  // namespace zolm::filters
