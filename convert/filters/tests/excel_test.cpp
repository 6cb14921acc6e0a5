// The Excel filter: worksheets of other programs, hand-built records for
// the cases the rules turn on, the writer's records, and an outside reader
// on the writer's files.
#include "dbase_excel_expected.h"
#include "test_util.h"

#include "convert/filters/dfile_status.h"
#include "convert/filters/excel.h"
#include "convert/filters/values.h"
#include "platform/kit/base/cp437.h"

#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zolm::filters::test {
namespace {

// Little-endian pieces of hand-built records.
std::string W(unsigned v) { return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }
// Two words, low half first, so L(0x3FF00001) gives the bytes 01 00 F0 3F.
std::string L(std::uint32_t v) { return W(v & 0xFFFF) + W(v >> 16); }
// Copies the 8 bytes of the double into an integer and writes it as two 32-bit halves, low half
// first. This gives the double's little-endian byte image whatever the host's order.
std::string D(double v) {
    std::uint64_t b = 0;
    std::memcpy(&b, &v, 8);
    return L(static_cast<std::uint32_t>(b)) + L(static_cast<std::uint32_t>(b >> 32));
}
// A record is its type word, its length word, then the body. The length word keeps only the low 16
// bits of the body size.
std::string Rec(unsigned type, const std::string& body) {
    return W(type) + W(static_cast<unsigned>(body.size())) + body;
}
// Each int becomes one byte, so record fields can be spelled out byte by byte.
std::string B(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes) s += static_cast<char>(b);
    return s;
}

// The records of a file: type and body.
std::vector<std::pair<unsigned, std::string>> Records(const std::string& s) {
    std::vector<std::pair<unsigned, std::string>> out;
    std::size_t i = 0;
    // Stops when fewer than 4 bytes remain for a header. A body cut short by the end of the string
    // comes back shorter, because substr clamps. The index then passes the end and the loop ends.
    while (i + 4 <= s.size()) {
        const unsigned type = static_cast<std::uint8_t>(s[i]) | static_cast<std::uint8_t>(s[i + 1]) << 8;
        const std::size_t n = static_cast<std::uint8_t>(s[i + 2]) | static_cast<std::uint8_t>(s[i + 3]) << 8;
        out.emplace_back(type, s.substr(i + 4, n));
        i += 4 + n;
    }
    return out;
}
// Reads a little-endian word at the offset with no bounds check. The caller must know the body
// holds at+2 bytes.
unsigned U16(const std::string& s, std::size_t at) {
    return static_cast<std::uint8_t>(s[at]) | static_cast<std::uint8_t>(s[at + 1]) << 8;
}
std::uint32_t U32(const std::string& s, std::size_t at) {
    return U16(s, at) | static_cast<std::uint32_t>(U16(s, at + 2)) << 16;
}
// Rebuilds a double from its 8 little-endian bytes, the inverse of D.
double F64(const std::string& s, std::size_t at) {
    const std::uint64_t b = U32(s, at) | static_cast<std::uint64_t>(U32(s, at + 4)) << 32;
    double v = 0;
    std::memcpy(&v, &b, 8);
    return v;
}

// Every test of this group uses OpenedFile built with the name sheet.xls.
class Excel : public OpenedFile {
protected:
    Excel() : OpenedFile("sheet.xls") {}
};

// ---- real files ------------------------------------------------------------

TEST_F(Excel, ReadsWorksheetsOfOtherProgramsCellForCell) {
    struct Case {
        const char* file;
        const char* code;
    };
    const Case cases[] = {
        {"vin_biff4_xlrd.xls", "XLS4"}, {"vin_excel3_poi.xls", "XLS3"}, {"vin_excel4_poi.xls", "XLS4"},
        {"xlsx_biff2.xls", "XLS2"},     {"xlsx_biff3.xls", "XLS3"},     {"xlsx_biff4.xls", "XLS4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = std::string(ZOLM_TEST_DATA) + "/excel/" + c.file;
        // The zeroed buffer and its size go to the detector, so the code it writes stays within 25
        // bytes and ends in a zero.
        char code[25] = {};
        ASSERT_EQ(DFileDetectFormatCode(path.c_str(), code, sizeof code), 1);
        EXPECT_STREQ(code, c.code);
        // Closes the handle the previous case opened before h_ takes the next file.
        if (h_) DFileClose(h_);
        ASSERT_EQ(DFileOpenRead(&h_, path.c_str(), nullptr, 0), 1);
        EXPECT_EQ(CompareCells(h_, ReadCsv(path + ".expected.csv"), CompareOptions{}), "");
    }
}

// Each format string must give the exact flag word and decimal count. For example "0.000" gives
// flags 0x1 with 3 decimals, and the empty string gives 0 and 0.
TEST_F(Excel, FormatStringsGiveFlagsAndDecimals) {
    struct Case {
        const char* format;
        std::uint32_t flags;
        int decimals;
    };
    const Case cases[] = {
        {"0.00%", 0x9, 2},    {"m/d/yy", 0x40, 0},      {"h:mm:ss", 0x400, 0}, {"m/d/yy h:mm", 0x200, 0},
        {"#,##0", 0x10, 0},   {"General", 0x800000, 0}, {"0.00E+00", 0x3, 2},  {"d-mmm", 0x80, 0},
        {"mmm-yy", 0x100, 0}, {"$#,##0.0_)", 0x15, 1},  {"0.000", 0x1, 3},     {"", 0, 0},
    };
    for (const Case& c : cases) {
        // Starts at -1 so the test sees that the function writes the decimals even where there are
        // none, as for "General" or the empty string.
        int decimals = -1;
        EXPECT_EQ(FormatStringFlags(c.format, &decimals), c.flags) << c.format;
        EXPECT_EQ(decimals, c.decimals) << c.format;
    }
}

// RK numbers in the well-known layout: bit 0 asks for a division by 100, bit 1 marks a 30-bit
// integer in the upper bits, and otherwise the upper 30 bits are the high half of a double. 0x0A
// is integer 2. 0x3FF00001 is 1.0 divided by 100. 0xFFFFFFFE shifts arithmetically to -1.
TEST_F(Excel, RkNumbers) {
    EXPECT_EQ(ExcelRkValue(0x0000000A), 2.0);
    EXPECT_EQ(ExcelRkValue(0x3FF00001), 0.01);
    EXPECT_EQ(ExcelRkValue(0x3FF00000), 1.0);
    EXPECT_EQ(ExcelRkValue(0xFFFFFFFE), -1.0);
    EXPECT_EQ(ExcelRkValue(0x00000193), 1.0);  // 100 / 100
    // 6023 / 100 rounds once, to the double nearest 60.23. Multiplying by 0.01 rounds twice and
    // need not give that same double, so exact equality demands the division.
    EXPECT_EQ(ExcelRkValue((6023u << 2) | 3), 60.23) << "the hundredths as written, not 6023 * 0.01";
}

// A BIFF3 or BIFF4 worksheet with the records no tool at hand writes: format
// strings, cell formats, column information, RK numbers, logical and error
// cells, formulas with each kind of result, and a row record.
std::string HandBuilt(bool biff4) {
    // BIFF4 format strings carry a 2-byte word before the length byte; BIFF3 ones start with the
    // length. The length is one byte, so the text can be at most 255 bytes.
    const auto format = [biff4](const std::string& text) {
        return biff4 ? Rec(0x041E, W(0) + B({static_cast<int>(text.size())}) + text)
                     : Rec(0x001E, B({static_cast<int>(text.size())}) + text);
    };
    // Cell format: font 0, format index, protection byte, alignment byte.
    const auto xf = [biff4](int formatIndex, int protection, int align) {
        // The body is the same 12 bytes in both versions; only the record type differs.
        return biff4 ? Rec(0x0443, B({0, formatIndex, protection, 0, align, 0}) + std::string(6, '\0'))
                     : Rec(0x0243, B({0, formatIndex, protection, 0, align, 0}) + std::string(6, '\0'));
    };
    // Every cell record starts with row, column and cell-format index, each one word.
    const auto cell = [](unsigned type, unsigned row, unsigned col, unsigned xfIndex, const std::string& rest) {
        return Rec(type, W(row) + W(col) + W(xfIndex) + rest);
    };
    // The formula record type differs between the two versions. Every formula cell below uses it.
    const unsigned formula = biff4 ? 0x0406 : 0x0206;
    // The first record: 0x10 in the second word marks a worksheet. The detection test shows 0x20
    // refused as a chart.
    std::string s = Rec(biff4 ? 0x0409 : 0x0209, W(0) + W(0x10) + W(0));
    // The format strings take indices 0 to 3 in the order they are read. The format index of each
    // cell format below refers to this order.
    s += format("General") + format("0.00%") + format("m/d/yy") + format("#,##0.000");
    s += xf(0, 0x01, 0);  // 0: general, locked
    s += xf(1, 0x01, 3);  // 1: percent, right
    s += xf(2, 0x03, 1);  // 2: date, locked and hidden, left
    s += xf(3, 0x00, 2);  // 3: comma with 3 decimals, not locked, centred
    s += xf(9, 0x01, 4);  // 4: a format index beyond the strings read: decimals 2, fill
    // Column information for columns 1 through 300, width 12*256+1. Columns past 255 must not
    // widen the sheet, which is still read with 6 columns.
    s += Rec(0x007D, W(1) + W(300) + W(12 * 256 + 1) + std::string(5, '\0'));
    // A row record for row 0, spanning columns 0 to 8. Read with kOpenRowMarks it gives row 0 the
    // mark 20, and its column span does not raise the column count.
    s += Rec(0x0208, W(0) + W(0) + W(8) + W(0x8000 | 255) + std::string(8, '\0'));
    // RK 2 under cell format 0 ("General").
    s += cell(0x027E, 0, 0, 0, L(0x0000000A));
    // RK 0.01 under cell format 1, the percent format.
    s += cell(0x027E, 0, 1, 1, L(0x3FF00001));
    // A serial 61 under the date format comes back as 2415079. Dates are thus moved into the
    // reader's own day count.
    s += cell(0x0203, 0, 2, 2, D(61));
    s += cell(0x0203, 0, 3, 3, D(1234.5));
    // A text with a word for its length. Its cell format 4 points past the format strings and
    // falls back to the flags and decimals of row 0 column 4 in wants.
    s += cell(0x0204, 0, 4, 4, W(5) + "hello");
    // Value 1 with a zero flag byte: a logical true, read as integer 1 with kFmtLogical.
    s += cell(0x0205, 1, 0, 0, B({1, 0}));
    s += cell(0x0205, 1, 1, 0, B({0x2A, 1}));  // #N/A
    // A formula whose result word ends in 0xFFFF holds no double. The first byte gives the kind of
    // result, here 1 with value 1 in byte 2, read as a logical.
    s += cell(formula, 1, 2, 0, B({1, 0, 1, 0, 0, 0, 0xFF, 0xFF}) + std::string(6, '\0'));
    // Kind 0: a text result. The text comes in the record that follows.
    s += cell(formula, 1, 3, 0, B({0, 0, 0, 0, 0, 0, 0xFF, 0xFF}) + std::string(6, '\0'));
    // The text record for the formula just before it. The reader must join the two in this order
    // to give "abc".
    s += Rec(0x0207, W(3) + "abc");
    // Kind 2: an error result, read as an empty cell with kFmtFormula and kFmtError.
    s += cell(formula, 1, 4, 0, B({2, 0, 7, 0, 0, 0, 0xFF, 0xFF}) + std::string(6, '\0'));
    // A numeric result stored as a plain double. It takes the percent flags and decimals of cell
    // format 1.
    s += cell(formula, 1, 5, 1, D(0.25) + std::string(6, '\0'));
    s += cell(0x0203, 2, 0, 77, D(5));  // a cell format not in the table
    // The end record: reading stops here, so the sheet has rows 0 to 2 only.
    s += Rec(0x000A, "");
    s += cell(0x0203, 3, 0, 0, D(99));  // after the end: not read
    return s;
}

TEST_F(Excel, HandBuiltBiff3AndBiff4Records) {
    // The same records are built and read once as BIFF3 and once as BIFF4.
    for (bool biff4 : {false, true}) {
        SCOPED_TRACE(biff4 ? "BIFF4" : "BIFF3");
        // Clears the error word, so LastError shows only what this open recorded.
        DFileClearError();
        ASSERT_EQ(Open(HandBuilt(biff4), nullptr, kOpenRowMarks), 1) << LastError();
        EXPECT_EQ(Code(), biff4 ? "XLS4" : "XLS3");
        // The open still returns 1. The unknown cell format is recorded as kErrFilterFlags without
        // failing the file.
        EXPECT_EQ(LastError(), kErrFilterFlags) << "the cell whose format is not in the table";
        std::uint32_t rows = 0, columns = 0;
        DFileGetDimensions(h_, &rows, &columns, nullptr);
        // 3 rows, because the cell after the end record is skipped. 6 columns, from the cells in
        // columns 0 to 5.
        EXPECT_EQ(rows, 3u);
        EXPECT_EQ(columns, 6u);
        int width = 0, mark = -1;
        DFileColGetAttributes(h_, 0, nullptr, &width, nullptr, nullptr, nullptr, 0);
        // Column 0 has no column record and is read as width 10.
        EXPECT_EQ(width, 10);
        DFileColGetAttributes(h_, 1, nullptr, &width, nullptr, nullptr, nullptr, 0);
        EXPECT_EQ(width, 13) << "12 characters and a part";
        DFileRowGetMark(h_, 0, &mark);
        EXPECT_EQ(mark, 20);

        struct Want {
            std::uint32_t row, col;
            int type;
            double value;
            std::uint32_t flags;
            int decimals;
        };
        // One row per cell of HandBuilt: its type, value, flags and decimals as the reader must
        // give them.
        const Want wants[] = {
            {0, 0, kCellDouble, 2, 0x800000, 0},
            {0, 1, kCellDouble, 0.01, 0x9 | kFmtAlignRight, 2},
            {0, 2, kCellDouble, 2415079, 0x40 | kFmtAlignLeft | kFmtHidden, 0},
            {0, 3, kCellDouble, 1234.5, 0x11 | kFmtCentred | kFmtUnprotected, 2},
            {0, 4, kCellText, 0, kFmtRepeat, 2},
            {1, 0, kCellInteger, 1, 0x800000 | kFmtLogical, 0},
            {1, 1, kCellEmpty, 0, 0x800000 | kFmtError, 0},
            {1, 2, kCellInteger, 1, 0x800000 | kFmtFormula | kFmtLogical, 0},
            {1, 3, kCellText, 0, 0x800000 | kFmtFormula, 0},
            {1, 4, kCellEmpty, 0, 0x800000 | kFmtFormula | kFmtError, 0},
            {1, 5, kCellDouble, 0.25, 0x9 | kFmtAlignRight | kFmtFormula, 2},
            {2, 0, kCellDouble, 5, 0, 0},
        };
        // The value is checked only in the member its type uses. The two texts are checked after
        // the loop.
        for (const Want& w : wants) {
            SCOPED_TRACE(::testing::Message() << "row " << w.row << " column " << w.col);
            const DFileCell c = Cell(w.row, w.col);
            EXPECT_EQ(c.type, w.type);
            if (w.type == kCellDouble) {
                EXPECT_DOUBLE_EQ(c.doubleValue, w.value);
            }
            if (w.type == kCellInteger) {
                EXPECT_EQ(c.intValue, w.value);
            }
            EXPECT_EQ(c.flags, w.flags);
            EXPECT_EQ(c.decimals, w.decimals);
        }
        EXPECT_STREQ(Cell(0, 4).text, "hello");
        EXPECT_STREQ(Cell(1, 3).text, "abc");
    }
}

TEST_F(Excel, TextsArriveInThePcCharacterSet) {
    // "Grösse" with a sharp s and "Zoë": Windows ANSI unless a code-page
    // record names another set; BIFF2 without one keeps its bytes.
    const std::string ansi =
        "Gr\xF6\xDF"
        "e Zo\xEB";
    const std::string pc =
        "Gr\x94\xE1"
        "e Zo\x89";
    // The first records for BIFF2, BIFF3 and BIFF4, each marking a worksheet.
    const std::string bof2 = Rec(0x0009, W(2) + W(0x10));
    const std::string bof3 = Rec(0x0209, W(0) + W(0x10) + W(0));
    const std::string bof4 = Rec(0x0409, W(0) + W(0x10) + W(0));
    // A code-page record naming the code page n.
    const auto page = [](unsigned n) { return Rec(0x0042, W(n)); };
    // A BIFF3/4 text cell: row, column, cell format, then a length word and the bytes.
    const auto label = [](const std::string& text) {
        return Rec(0x0204, W(0) + W(0) + W(0) + W(static_cast<unsigned>(text.size())) + text);
    };
    // A BIFF2 text cell: row, column, three attribute bytes, then a length byte and the bytes.
    const auto label2 = [](const std::string& text) {
        return Rec(0x0004, W(0) + W(0) + B({0, 0, 0, static_cast<int>(text.size())}) + text);
    };
    // Each case gives a file, the text the reader must return and how many notes it must leave.
    // For example, the euro sign has no PC letter and becomes "?" with one note.
    const struct {
        const char* what;
        std::string file;
        std::string text;
        std::size_t lost;
    } cases[] = {
        {"BIFF4 without a code page", bof4 + label(ansi), pc, 0},
        {"BIFF3 without a code page", bof3 + label(ansi), pc, 0},
        {"BIFF4, code page 1252", bof4 + page(1252) + label(ansi), pc, 0},
        {"BIFF4, code page 0x8001", bof4 + page(0x8001) + label(ansi), pc, 0},
        {"BIFF4, code page 850",
         bof4 + page(850) +
             label("Gr\x94\xE1"
                   "e Zo\x89"),
         pc, 0},
        {"BIFF4, code page 437", bof4 + page(437) + label(pc), pc, 0},
        {"BIFF2 without a code page", bof2 + label2(pc), pc, 0},
        {"BIFF2, code page 0x8001", bof2 + page(0x8001) + label2(ansi), pc, 0},
        {"BIFF4, the euro sign", bof4 + label("5 \x80"), "5 ?", 1},
        {"BIFF3 formula text",
         bof3 + Rec(0x0206, W(0) + W(0) + W(0) + B({0, 0, 0, 0, 0, 0, 0xFF, 0xFF})) +
             Rec(0x0207, W(static_cast<unsigned>(ansi.size())) + ansi),
         pc, 0},
    };
    // An end record is appended to every case, so each file ends as a complete sheet.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(Open(c.file + Rec(0x000A, "")), 1) << LastError();
        EXPECT_EQ(std::string(Cell(0, 0).text), c.text);
        const auto notes = DFileNoteLines();
        EXPECT_EQ(notes.size(), c.lost);
        // The check on notes.empty() keeps notes[0] from being read when the count above has
        // already failed.
        if (c.lost > 0 && !notes.empty()) {
            EXPECT_NE(notes[0].find("1 character of the texts has no place in the PC character set"), std::string::npos)
                << notes[0];
        }
    }
}

TEST_F(Excel, Biff2CellsTakeTheirFormatFromTheFormatStrings) {
    // BIFF2 cell records carry three attribute bytes in place of a cell-format index. The first
    // byte here is 0x40 or 0. The second picks the format string by its index.
    const auto cell = [](unsigned type, unsigned col, std::initializer_list<int> attrs, const std::string& rest) {
        return Rec(type, W(0) + W(col) + B(attrs) + rest);
    };
    std::string s = Rec(0x0009, W(2) + W(0x10));
    // Three format strings, indices 0 to 2: general, date, percent.
    s += Rec(0x001E, B({7}) + "General") + Rec(0x001E, B({6}) + "m/d/yy") + Rec(0x001E, B({4}) + "0.0%");
    // Column width record: first column 0, last column 1, width 0. Column 0 is read back with
    // width 0.
    s += Rec(0x0024, B({0, 1}) + W(0));
    // The 16-bit value 40000 is above the range of a signed 16-bit integer, so the reader must
    // give a double.
    s += cell(0x0002, 0, {0x40, 0, 0}, W(40000));
    s += cell(0x0002, 1, {0x40, 1, 0}, W(61));
    // The first attribute byte is 0 here rather than 0x40, and the cell comes back with
    // kFmtUnprotected.
    s += cell(0x0003, 2, {0, 2, 0}, D(0.5));
    s += cell(0x0002, 3, {0x40, 0, 1}, W(7));
    // Value 0x2A with flag 1: an error value.
    s += cell(0x0005, 4, {0x40, 0, 0}, B({0x2A, 1}));
    s += cell(0x0006, 5, {0x40, 0, 0}, D(2.5) + B({1, 0, 0}));  // recalculate flag set
    s += cell(0x0004, 6, {0x40, 0, 0}, B({2}) + "hi");
    ASSERT_EQ(Open(s), 1);
    EXPECT_EQ(Code(), "XLS2");
    int width = -1;
    DFileColGetAttributes(h_, 0, nullptr, &width, nullptr, nullptr, nullptr, 0);
    EXPECT_EQ(width, 0);
    // The 40000 cell takes kFmtAlignRight, while the cells of columns 1 and 3 take kFmtAlignLeft.
    EXPECT_EQ(Cell(0, 0).type, kCellDouble) << "40000 does not fit a 16-bit integer cell";
    EXPECT_EQ(Cell(0, 0).doubleValue, 40000);
    EXPECT_EQ(Cell(0, 0).flags, 0x800000u | kFmtAlignRight);
    EXPECT_EQ(Cell(0, 1).doubleValue, 2415079) << "a date";
    EXPECT_EQ(Cell(0, 1).flags, 0x40u | kFmtAlignLeft);
    EXPECT_EQ(Cell(0, 2).flags, 0x9u | kFmtUnprotected | kFmtAlignRight);
    EXPECT_EQ(Cell(0, 2).decimals, 2);
    EXPECT_EQ(Cell(0, 3).type, kCellInteger);
    EXPECT_EQ(Cell(0, 3).intValue, 7);
    EXPECT_EQ(Cell(0, 3).flags, 0x800000u | kFmtAlignLeft);
    EXPECT_EQ(Cell(0, 4).type, kCellEmpty) << "an error value is missing, not 42";
    EXPECT_TRUE(Cell(0, 4).flags & kFmtError);
    EXPECT_EQ(Cell(0, 5).doubleValue, 2.5) << "the recalculate flag is no error";
    EXPECT_STREQ(Cell(0, 6).text, "hi");
}

TEST_F(Excel, DetectionAndDamagedFiles) {
    const std::string bof4 = Rec(0x0409, W(0) + W(0x10) + W(0));
    const std::string number = Rec(0x0203, W(0) + W(0) + W(0) + D(1.5));
    // Detection.
    EXPECT_EQ(Open(Rec(0x0409, W(0) + W(0x20) + W(0))), 0) << "a chart is not a worksheet";
    EXPECT_EQ(LastError(), kErrUnknownFormat);
    // The same worksheet record with 8 bytes of body is also refused.
    EXPECT_EQ(Open(Rec(0x0409, W(0) + W(0x10) + W(0) + W(0))), 0) << "a first record of 8 bytes";
    // A password.
    EXPECT_EQ(Open(bof4 + Rec(0x002F, W(0) + W(0)) + number), 0);
    EXPECT_EQ(LastError(), kErrPassword);
    // A record of 4096 bytes stops the reading; the cells before it stay.
    DFileClearError();
    // The header is built by hand to claim a 4096-byte body. The open returns 1 with
    // kErrRecordLong, and the number read before it stays.
    ASSERT_EQ(Open(bof4 + number + W(0x0204) + W(4096) + std::string(4096, 'x')), 1);
    EXPECT_EQ(LastError(), kErrRecordLong);
    EXPECT_EQ(Cell(0, 0).doubleValue, 1.5);
    // Records too short for their fields, cut off files, columns beyond 255:
    // passed by without a crash.
    const std::string cases[] = {
        bof4 + Rec(0x0203, W(0) + W(0)),
        bof4 + Rec(0x0204, W(0) + W(0) + W(0) + W(500) + "ab"),
        bof4 + Rec(0x0206, W(0) + W(0) + W(0) + B({0, 0, 0, 0, 0, 0, 0xFF, 0xFF})),
        bof4 + Rec(0x0203, W(0) + W(300) + W(0) + D(1)),
        bof4 + Rec(0x007D, W(200) + W(0xFFFF) + W(512)),
        bof4 + Rec(0x0443, B({0, 0})),
        bof4 + number.substr(0, 9),
        Rec(0x0009, W(2) + W(0x10)) + Rec(0x0004, W(0) + W(0) + B({0, 0, 0, 200}) + "ab"),
    };
    // Each damaged file must still open and report at most 256 columns.
    for (const std::string& c : cases) {
        EXPECT_EQ(Open(c), 1);
        std::uint32_t rows = 9, columns = 9;
        DFileGetDimensions(h_, &rows, &columns, nullptr);
        EXPECT_LE(columns, 256u);
    }
    // h_ still holds the last case, the BIFF2 text: its text is cut to the two bytes its record
    // holds.
    EXPECT_STREQ(Cell(0, 0).text, "ab") << "a text no longer than its record";
}

// ---- the writer ------------------------------------------------------------

class ExcelWriter : public Excel {
public:
    // One cell to write. value is used for integer and double cells, text only for text cells.
    struct Put {
        std::uint32_t row, col;
        int type;
        double value;
        std::uint32_t flags;
        int decimals;
        const char* text;
    };

protected:
    // Writes the cells with the given column widths; the writer's result.
    int Write(const std::string& file, const char* code, const std::vector<Put>& cells, std::vector<int> widths = {}) {
        DFileHandle* w = nullptr;
        if (DFileOpenWrite(&w, dir.file(file).c_str(), code, 0) != 1) return 0;
        for (std::size_t c = 0; c < widths.size(); ++c)
            DFileColSetAttributes(w, static_cast<int>(c), kCellDouble, widths[c], 0, 0, nullptr);
        for (const Put& p : cells) {
            DFileSetCursor(w, p.row, p.col, 0);
            DFileCellSetAttributes(w, p.type, 10, p.decimals, p.flags);
            // Integers pass through a 16-bit signed cast, so values outside -32768..32767 are not
            // kept.
            if (p.type == kCellInteger) DFileCellSetInteger(w, static_cast<std::int16_t>(p.value));
            if (p.type == kCellDouble) DFileCellSetDouble(w, p.value);
            if (p.type == kCellText) DFileCellSetText(w, p.text);
        }
        // Errors recorded while cells were placed are cleared. Only what DFileClose records
        // decides the result.
        DFileClearError();
        DFileClose(w);
        return LastError() == 0;
    }
    // The cell records of a written file: (row, column) to (type, body).
    std::map<std::pair<unsigned, unsigned>, std::pair<unsigned, std::string>> Cells(const std::string& file) {
        std::map<std::pair<unsigned, unsigned>, std::pair<unsigned, std::string>> out;
        for (const auto& [type, body] : Records(dir.read(file)))
            if ((type >= 0x0002 && type <= 0x0005) || (type >= 0x0203 && type <= 0x0205))
                out[{U16(body, 0), U16(body, 2)}] = {type, body};
        return out;
    }
};

TEST_F(ExcelWriter, EachCellGetsTheCellFormatItsFlagsCallFor) {
    // The same day serves for the date and the date-with-time cells.
    const double march1900 = DateToDay(1, 3, 1900);
    const std::vector<Put> cells = {
        {0, 0, kCellDouble, 1234.5, kFmtComma, 2, ""},
        {0, 1, kCellDouble, 1234, kFmtComma, 0, ""},
        {0, 2, kCellDouble, march1900, kFmtDateDMY, 0, ""},
        {0, 3, kCellDouble, 1.125, kFmtAlignLeft | kFmtFixed, 3, ""},
        {0, 4, kCellDouble, 1.125, kFmtFixed, 3, ""},
        {0, 5, kCellDouble, 1.5, 0, 1, ""},
        {0, 6, kCellDouble, 1.5, kFmtFixed, 7, ""},
        {0, 7, kCellDouble, 9, kFmtCurrency | kFmtFixed, 2, ""},
        {0, 8, kCellDouble, 0.5, kFmtPercent, 0, ""},
        {0, 9, kCellDouble, 1e20, kFmtScientific, 2, ""},
        {0, 10, kCellDouble, march1900 + 0.5, kFmtDateTime, 0, ""},
        {0, 11, kCellDouble, 0.75, kFmtTimeHMS, 0, ""},
        {0, 12, kCellText, 0, kFmtCentred, 0, "mid"},
        {0, 13, kCellText, 0, 0, 0, "plain"},
        {0, 14, kCellText, 0, kFmtRepeat, 0, "-"},
        {0, 15, kCellInteger, 1, kFmtLogical, 0, ""},
        {0, 16, kCellInteger, -7, 0, 0, ""},
        {0, 17, kCellDouble, 3, kFmtRepeat, 0, ""},
    };
    // The cell-format index each of the 18 cells must get, column by column. For example plain
    // text, the logical, the integer and the repeat-flagged number all share index 15.
    const unsigned xfs[] = {26, 27, 32, 19, 37, 35, 40, 24, 29, 23, 30, 34, 20, 15, 22, 15, 15, 15};
    for (const char* code : {"XLS3", "XLS4"}) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(Write("f.xls", code, cells));
        const auto got = Cells("f.xls");
        ASSERT_EQ(got.size(), cells.size());
        // The word at byte 4 of each cell body, after row and column, is its cell-format index.
        for (unsigned c = 0; c < cells.size(); ++c) EXPECT_EQ(U16(got.at({0, c}).second, 4), xfs[c]) << "column " << c;
        EXPECT_EQ(got.at({0, 2}).first, 0x0203u);
        // The date is written as the serial the reader turns back into its own day count.
        EXPECT_EQ(F64(got.at({0, 2}).second, 6), 61.0) << "1 March 1900 is serial 61";
        EXPECT_EQ(got.at({0, 15}).first, 0x0205u) << "a logical cell";
        // After row, column and format index, value 1 and flag 0 make a logical true.
        EXPECT_EQ(got.at({0, 15}).second.substr(6), B({1, 0}));
        EXPECT_EQ(got.at({0, 16}).first, 0x0203u);
        // In BIFF3 and BIFF4 an integer cell is written as a double record.
        EXPECT_EQ(F64(got.at({0, 16}).second, 6), -7.0);
        // A text body: length word 3, then the bytes.
        EXPECT_EQ(got.at({0, 12}).second.substr(6), W(3) + "mid");
    }
    // BIFF2: the attribute bytes name the format string.
    ASSERT_TRUE(Write("f2.xls", "XLS2", cells));
    const auto got = Cells("f2.xls");
    // In BIFF2 the three attribute bytes sit at body offset 4. The second names format string 4
    // for a comma number with 2 decimals.
    EXPECT_EQ(got.at({0, 0}).second.substr(4, 3), B({0x40, 4, 0}));
    EXPECT_EQ(got.at({0, 2}).second.substr(4, 3), B({0x40, 10, 0}));
    // BIFF2 bodies have one byte more before the value, so the double starts at offset 7.
    EXPECT_EQ(F64(got.at({0, 2}).second, 7), 61.0);
    EXPECT_EQ(got.at({0, 3}).second.substr(4, 3), B({0x40, 2, 1}));
    EXPECT_EQ(got.at({0, 15}).first, 0x0005u);
    EXPECT_EQ(got.at({0, 15}).second.substr(7), B({1, 0}));
    // Unlike the BIFF2 integer record that gives 40000 above, -7 goes into a number record.
    EXPECT_EQ(got.at({0, 16}).first, 0x0003u) << "a negative integer as a number record";
}

TEST_F(ExcelWriter, IndexRecordPointsAtTheRowBlocks) {
    std::vector<Put> cells;
    // 70 rows of one cell each fill three blocks of 32 rows: 0 to 31, 32 to 63, 64 to 69.
    for (std::uint32_t r = 0; r < 70; ++r) cells.push_back({r, 0, kCellDouble, static_cast<double>(r), 0, 0, ""});
    for (const char* code : {"XLS3", "XLS4"}) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(Write("rows.xls", code, cells));
        const std::string s = dir.read("rows.xls");
        const auto records = Records(s);
        ASSERT_GE(records.size(), 3u);
        // The index record must be the third record of the file.
        ASSERT_EQ(records[2].first, 0x020Bu);
        const std::string& index = records[2].second;
        // 12 fixed bytes, then one 4-byte file offset for each of the three row blocks.
        ASSERT_EQ(index.size(), 12u + 4 * 3);
        // The word at offset 6 is 70, one past the last row, 69.
        EXPECT_EQ(U16(index, 6), 70u);
        const auto typeAt = [&s](std::uint32_t at) { return U16(s, at); };
        // Each offset in the index is a byte position in the file, so the record type found there
        // is read straight from the file.
        EXPECT_EQ(typeAt(U32(index, 0)), 0x0218u) << "the record after the format strings";
        EXPECT_EQ(typeAt(U32(index, 8)), std::string(code) == "XLS3" ? 0x0243u : 0x0443u);
        for (unsigned b = 0; b < 3; ++b) {
            const std::uint32_t at = U32(index, 12 + 4 * b);
            EXPECT_EQ(typeAt(at), 0x0208u);
            // Each block starts with a row record whose row word, right after the 4-byte header,
            // is 0, 32 and then 64.
            EXPECT_EQ(U16(s, at + 4), 32 * b) << "the block's first row";
        }
        unsigned xfCount = 0;
        for (const auto& [type, body] : records) xfCount += type == 0x0243 || type == 0x0443;
        // The writer emits 41 cell-format records whatever the cells use.
        EXPECT_EQ(xfCount, 41u);
        EXPECT_EQ(records.back().first, 0x000Au);
    }
}

TEST_F(ExcelWriter, ColumnWidthRecordsDoNotOverlap) {
    // Only column 2 holds a cell. The widths still cover columns 0 to 2.
    const std::vector<Put> cells = {{0, 2, kCellDouble, 1, 0, 0, ""}};
    ASSERT_TRUE(Write("w.xls", "XLS4", cells, {5, 12, 0}));
    std::vector<std::array<unsigned, 3>> infos;
    for (const auto& [type, body] : Records(dir.read("w.xls")))
        if (type == 0x007D) infos.push_back({U16(body, 0), U16(body, 2), U16(body, 4)});
    // In BIFF4 each set column gets its own record, and the zero width of column 2 is written as
    // 10 characters. One record at 2560 then covers columns 3 to 255, so no column is named twice.
    const std::vector<std::array<unsigned, 3>> want = {
        {0, 0, 5 * 256}, {1, 1, 12 * 256}, {2, 2, 10 * 256}, {3, 255, 2560}};
    EXPECT_EQ(infos, want);
    ASSERT_TRUE(Write("w2.xls", "XLS2", cells, {5, 5, 7}));
    std::vector<std::array<unsigned, 3>> widths;
    for (const auto& [type, body] : Records(dir.read("w2.xls")))
        if (type == 0x0024)
            widths.push_back({static_cast<std::uint8_t>(body[0]), static_cast<std::uint8_t>(body[1]), U16(body, 2)});
    // In BIFF2 a record for all columns 0 to 255 at 2560 comes first. Then columns 0 and 1, with
    // equal width 5, share one record, and column 2 gets its own.
    const std::vector<std::array<unsigned, 3>> want2 = {{0, 255, 2560}, {0, 1, 5 * 256}, {2, 2, 7 * 256}};
    EXPECT_EQ(widths, want2);
}

// A sheet of every kind of cell, with a missing one.
const std::vector<ExcelWriter::Put>& Sample() {
    // Built once and shared by the tests. Row 2 column 2 is missing, and so are row 3 columns 0, 2
    // and 3, so the sheet is 4 by 4 with empty cells.
    static const std::vector<ExcelWriter::Put> cells = {
        {0, 0, kCellText, 0, 0, 0, "name"},
        {0, 1, kCellText, 0, 0, 0, "value"},
        {0, 2, kCellText, 0, 0, 0, "when"},
        {0, 3, kCellText, 0, 0, 0, "ok"},
        {1, 0, kCellText, 0, kFmtAlignLeft, 0, "alpha"},
        {1, 1, kCellDouble, -1234.5, kFmtComma, 2, ""},
        {1, 2, kCellDouble, static_cast<double>(DateToDay(4, 7, 1991)), kFmtDateDMY, 0, ""},
        {1, 3, kCellInteger, 1, kFmtLogical, 0, ""},
        {2, 0, kCellText, 0, 0, 0, "beta"},
        {2, 1, kCellInteger, 40, 0, 0, ""},
        {2, 3, kCellInteger, 0, kFmtLogical, 0, ""},
        {3, 1, kCellDouble, 0.125, kFmtPercent | kFmtFixed, 2, ""},
    };
    return cells;
}

TEST_F(ExcelWriter, OwnReaderTakesBackEveryFormat) {
    for (const char* code : {"XLS2", "XLS3", "XLS4"}) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(Write("back.xls", code, Sample()));
        // Closes the handle of the previous version before reading the new file into h_.
        if (h_) DFileClose(h_);
        ASSERT_EQ(DFileOpenRead(&h_, dir.file("back.xls").c_str(), nullptr, 0), 1);
        EXPECT_EQ(Code(), code);
        std::uint32_t rows = 0, columns = 0;
        DFileGetDimensions(h_, &rows, &columns, nullptr);
        EXPECT_EQ(rows, 4u);
        EXPECT_EQ(columns, 4u);
        EXPECT_STREQ(Cell(1, 0).text, "alpha");
        EXPECT_EQ(Cell(1, 1).doubleValue, -1234.5);
        EXPECT_TRUE(Cell(1, 1).flags & kFmtComma);
        EXPECT_EQ(Cell(1, 2).doubleValue, DateToDay(4, 7, 1991));
        EXPECT_TRUE(FormatHasDate(Cell(1, 2).flags));
        EXPECT_EQ(Cell(1, 3).intValue, 1);
        EXPECT_TRUE(Cell(1, 3).flags & kFmtLogical);
        // The check passes whether 40 comes back as an integer or as a double.
        EXPECT_EQ(Cell(2, 1).type == kCellInteger ? Cell(2, 1).intValue : Cell(2, 1).doubleValue, 40);
        // The missing cell reads as empty.
        EXPECT_EQ(Cell(2, 2).type, kCellEmpty);
        EXPECT_EQ(Cell(3, 1).doubleValue, 0.125);
        EXPECT_EQ(Cell(3, 1).decimals, 2);
    }
}

TEST_F(ExcelWriter, TextsAreWrittenInTheSetTheFileDeclares) {
    // BIFF3 and BIFF4 declare Windows ANSI (code page 0x8001); BIFF2
    // declares none and keeps the PC bytes. A box-drawing line has no
    // place in ANSI.
    const std::string pc =
        "Gr\x94\xE1"
        "e Zo\x89";
    // The second text holds a byte that the case table shows written to BIFF3/4 as "?".
    const std::vector<Put> cells = {{0, 0, kCellText, 0, 0, 0, pc.c_str()},
                                    {0, 1, kCellText, 0, 0, 0,
                                     "a\xC4"
                                     "b"}};
    const struct {
        const char* code;
        std::string bytes;
        std::string line;
    } cases[] = {
        {"XLS2", pc,
         "a\xC4"
         "b"},
        {"XLS3",
         "Gr\xF6\xDF"
         "e Zo\xEB",
         "a?b"},
        {"XLS4",
         "Gr\xF6\xDF"
         "e Zo\xEB",
         "a?b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        ASSERT_TRUE(Write("names.xls", c.code, cells));
        const auto written = Cells("names.xls");
        const auto notes = DFileNoteLines();
        // BIFF3 and BIFF4 leave one note, for the byte written as "?"; BIFF2 leaves none.
        EXPECT_EQ(notes.size(), std::string(c.code) == "XLS2" ? 0u : 1u);
        EXPECT_EQ(written.at({0, 0}).second.substr(8), c.bytes) << "the text follows its length at byte 8";
        EXPECT_EQ(written.at({0, 1}).second.substr(8), c.line);
        // Read back, every version gives the first text as the same PC bytes.
        ASSERT_EQ(Open(dir.read("names.xls")), 1);
        EXPECT_EQ(std::string(Cell(0, 0).text), pc) << "the own reader takes the letters back";
    }
}

TEST_F(ExcelWriter, SheetLongerThanTheFormatHoldsIsRefused) {
    // A file already there: a refused write must leave its content as it was.
    dir.write("long.xls", "old");
    // Row 16384 is refused in every version with kErrDimensions; row 16383 is accepted in BIFF4.
    std::vector<Put> cells = {{16384, 0, kCellDouble, 1, 0, 0, ""}};
    for (const char* code : {"XLS2", "XLS3", "XLS4"}) {
        EXPECT_FALSE(Write("long.xls", code, cells)) << code;
        EXPECT_EQ(LastError(), kErrDimensions);
        EXPECT_EQ(dir.read("long.xls"), "old");
    }
    cells[0].row = 16383;
    EXPECT_TRUE(Write("long.xls", "XLS4", cells));
}

TEST_F(ExcelWriter, XlrdReadsTheSameCells) {
    const std::string python = PythonWith("xlrd");
    // The test is skipped when PythonWith finds no python3 with xlrd.
    if (python.empty()) GTEST_SKIP() << "python3 with xlrd (python3-xlrd) is not installed";
    // The script prints the BIFF version and the sheet size, then each cell as its xlrd type
    // number and value. xlrd uses 0 for empty, 1 text, 2 number, 3 date and 4 boolean.
    dir.write("read.py",
              "import sys, xlrd\n"
              "book = xlrd.open_workbook(sys.argv[1])\n"
              "sheet = book.sheet_by_index(0)\n"
              "print(book.biff_version, sheet.nrows, sheet.ncols)\n"
              "for r in range(sheet.nrows):\n"
              "    print('|'.join('%d:%r' % (c.ctype, c.value) for c in sheet.row(r)))\n");
    for (const char* code : {"XLS3", "XLS4"}) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(Write("ours.xls", code, Sample()));
        const std::string out = Shell(python + " " + dir.file("read.py") + " " + dir.file("ours.xls") + " 2>&1");
        const std::string version = std::string(code) == "XLS3" ? "30" : "40";
        // xlrd must see the date as a date cell, the integer 40 as a number, and the missing cells
        // as empty.
        EXPECT_EQ(out, version +
                           " 4 4\n"
                           "1:'name'|1:'value'|1:'when'|1:'ok'\n"
                           "1:'alpha'|2:-1234.5|3:33423.0|4:1\n"
                           "1:'beta'|2:40.0|0:''|4:0\n"
                           "0:''|2:0.125|0:''|0:''\n");
    }
}

// Real worksheets read by our reader and written again by our writer: xlrd
// reads from our file the cells it read from the original.
TEST_F(ExcelWriter, XlrdReadsRealWorksheetsBackFromOurWriter) {
    const std::string python = PythonWith("xlrd");
    if (python.empty()) GTEST_SKIP() << "python3 with xlrd (python3-xlrd) is not installed";
    // Writes each row as CSV with texts quoted and numbers bare. Empty cells become None, which
    // the csv module writes as an empty field.
    dir.write("tocsv.py",
              "import csv, sys, xlrd\n"
              "sheet = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)\n"
              "w = csv.writer(sys.stdout, quoting=csv.QUOTE_NONNUMERIC, lineterminator='\\n')\n"
              "for r in range(sheet.nrows):\n"
              "    w.writerow([c.value if c.ctype != 0 else None for c in sheet.row(r)])\n");
    struct Case {
        const char* file;
        const char* code;
    };
    // The BIFF4 file from xlrd is written back as BIFF3, so the copy also crosses versions.
    for (const Case& c :
         {Case{"vin_excel3_poi.xls", "XLS3"}, Case{"vin_excel4_poi.xls", "XLS4"}, Case{"vin_biff4_xlrd.xls", "XLS3"}}) {
        SCOPED_TRACE(c.file);
        const std::string path = std::string(ZOLM_TEST_DATA) + "/excel/" + c.file;
        DFileHandle* r = nullptr;
        DFileHandle* w = nullptr;
        ASSERT_EQ(DFileOpenRead(&r, path.c_str(), nullptr, 0), 1);
        ASSERT_EQ(DFileOpenWrite(&w, dir.file("copy.xls").c_str(), c.code, 0), 1);
        std::uint32_t rows = 0, columns = 0;
        DFileGetDimensions(r, &rows, &columns, nullptr);
        for (std::uint32_t row = 0; row < rows; ++row)
            for (std::uint32_t col = 0; col < columns; ++col) {
                DFileSetCursor(r, row, col, 0);
                // DFileSetCursor has placed the cell at row and column in the handle's cursor.
                const DFileCell cell = r->cursor;
                if (cell.type == kCellEmpty) continue;
                DFileSetCursor(w, row, col, 0);
                // Each cell keeps the type, width, decimals and flags the reader gave it.
                DFileCellSetAttributes(w, cell.type, cell.width, cell.decimals, cell.flags);
                if (cell.type == kCellInteger) DFileCellSetInteger(w, cell.intValue);
                if (cell.type == kCellDouble) DFileCellSetDouble(w, cell.doubleValue);
                if (cell.type == kCellText) DFileCellSetText(w, cell.text);
            }
        DFileClose(r);
        DFileClearError();
        // The close must succeed and record no error.
        ASSERT_EQ(DFileClose(w), 1);
        ASSERT_EQ(LastError(), 0);
        dir.write("copy.csv", Shell(python + " " + dir.file("tocsv.py") + " " + dir.file("copy.xls") + " 2>&1"));
        const CsvRows got = ReadCsv(dir.file("copy.csv"));
        const CsvRows want = ReadCsv(path + ".expected.csv");
        int bad = 0;
        // Rows are compared up to the longer of the two files, and up to 12 fields each. A field
        // one side lacks counts as empty.
        for (std::size_t i = 0; i < std::max(got.size(), want.size()); ++i)
            for (std::size_t k = 0; k < 12; ++k) {
                const CsvField none;
                const CsvField& g = i < got.size() && k < got[i].size() ? got[i][k] : none;
                const CsvField& e = i < want.size() && k < want[i].size() ? want[i][k] : none;
                // Our copy holds the letters the PC set has, the others as "?".
                const bool same = (g.text.empty() && e.text.empty()) ||
                                  (g.quoted == e.quoted && kit::utf8_to_pc(g.text) == kit::utf8_to_pc(e.text)) ||
                                  (!g.quoted && !e.quoted &&
                                   std::strtod(g.text.c_str(), nullptr) == std::strtod(e.text.c_str(), nullptr));
                // Every mismatch is counted, but only the first five of each file are reported.
                if (!same && bad++ < 5)
                    ADD_FAILURE() << "row " << i << " column " << k << ": " << g.text << " / " << e.text;
            }
    }
}

// A caller that sets the abort word while cells come in stops the reading
// of either filter with error 146.
TEST_F(Excel, AbortWordStopsTheReadersOfBothFilters) {
    // The callback sets the abort word on event 2 and otherwise lets the reading go on by
    // returning 1.
    const auto abortAtFirstCell = [](int event, DFileHandle* h, long, long, long, long) -> int {
        if (event == 2) DFileSetAbort(h, 1, 0);
        return 1;
    };
    // One file for each filter, the Excel and the dBase reader.
    for (const char* file : {"excel/xlsx_biff4.xls", "dbase/shapelib_03.dbf"}) {
        SCOPED_TRACE(file);
        const std::string path = std::string(ZOLM_TEST_DATA) + "/" + file;
        DFileHandle* h = nullptr;
        DFileClearError();
        // The open must return 0 and leave kErrAborted.
        EXPECT_EQ(DFileOpenReadEx(&h, path.c_str(), nullptr, 0, abortAtFirstCell), 0);
        EXPECT_EQ(LastError(), kErrAborted);
    }
}

}  // namespace
}  // namespace zolm::filters::test
