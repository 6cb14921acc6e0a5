// The Excel filter: worksheets of other programs, hand-built records for
// the cases the rules turn on, the writer's records, and an outside reader
// on the writer's files.
#include "dbase_excel_expected.h"
#include "test_util.h"

#include "convert/filters/excel.h"
#include "convert/filters/values.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace zolm::filters::test {
namespace {

std::unique_ptr<DFileByteSource> Bytes(const std::string& s)
{
    return std::make_unique<DFileMemorySource>(std::vector<std::uint8_t>(s.begin(), s.end()));
}

// Little-endian pieces of hand-built records.
std::string W(unsigned v) { return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }
std::string L(std::uint32_t v) { return W(v & 0xFFFF) + W(v >> 16); }
std::string D(double v)
{
    std::uint64_t b = 0;
    std::memcpy(&b, &v, 8);
    return L(static_cast<std::uint32_t>(b)) + L(static_cast<std::uint32_t>(b >> 32));
}
std::string Rec(unsigned type, const std::string& body) { return W(type) + W(static_cast<unsigned>(body.size())) + body; }
std::string B(std::initializer_list<int> bytes)
{
    std::string s;
    for (int b : bytes) s += static_cast<char>(b);
    return s;
}

// The records of a file: type and body.
std::vector<std::pair<unsigned, std::string>> Records(const std::string& s)
{
    std::vector<std::pair<unsigned, std::string>> out;
    std::size_t i = 0;
    while (i + 4 <= s.size()) {
        const unsigned type = static_cast<std::uint8_t>(s[i]) | static_cast<std::uint8_t>(s[i + 1]) << 8;
        const std::size_t n = static_cast<std::uint8_t>(s[i + 2]) | static_cast<std::uint8_t>(s[i + 3]) << 8;
        out.emplace_back(type, s.substr(i + 4, n));
        i += 4 + n;
    }
    return out;
}
unsigned U16(const std::string& s, std::size_t at)
{
    return static_cast<std::uint8_t>(s[at]) | static_cast<std::uint8_t>(s[at + 1]) << 8;
}
std::uint32_t U32(const std::string& s, std::size_t at) { return U16(s, at) | static_cast<std::uint32_t>(U16(s, at + 2)) << 16; }
double F64(const std::string& s, std::size_t at)
{
    const std::uint64_t b = U32(s, at) | static_cast<std::uint64_t>(U32(s, at + 4)) << 32;
    double v = 0;
    std::memcpy(&v, &b, 8);
    return v;
}

class Excel : public Started {
protected:
    void TearDown() override
    {
        if (h_) DFileClose(h_);
        Started::TearDown();
    }
    int Open(const std::string& bytes, const char* code = nullptr, std::uint32_t flags = 0)
    {
        if (h_) DFileClose(h_);
        h_ = nullptr;
        return DFileOpenReadSource(&h_, "sheet.xls", Bytes(bytes), code, flags);
    }
    DFileCell Cell(std::uint32_t row, std::uint32_t column)
    {
        DFileCell c;
        c.row = static_cast<std::uint16_t>(row);
        c.column = static_cast<std::uint16_t>(column);
        DFileLoadCell(h_, c);
        return c;
    }
    std::string Code()
    {
        char code[25] = {};
        DFileGetFormatCode(h_, code, sizeof code);
        return code;
    }
    DFileHandle* h_ = nullptr;
};

// ---- real files ------------------------------------------------------------

TEST_F(Excel, ReadsWorksheetsOfOtherProgramsCellForCell)
{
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
        char code[25] = {};
        ASSERT_EQ(DFileDetectFormatCode(path.c_str(), code, sizeof code), 1);
        EXPECT_STREQ(code, c.code);
        if (h_) DFileClose(h_);
        ASSERT_EQ(DFileOpenRead(&h_, path.c_str(), nullptr, 0), 1);
        EXPECT_EQ(CompareCells(h_, ReadCsv(path + ".expected.csv"), CompareOptions {}), "");
    }
}

TEST_F(Excel, FormatStringsGiveFlagsAndDecimals)
{
    struct Case {
        const char* format;
        std::uint32_t flags;
        int decimals;
    };
    const Case cases[] = {
        {"0.00%", 0x9, 2},       {"m/d/yy", 0x40, 0},      {"h:mm:ss", 0x400, 0},  {"m/d/yy h:mm", 0x200, 0},
        {"#,##0", 0x10, 0},      {"General", 0x800000, 0}, {"0.00E+00", 0x3, 2},   {"d-mmm", 0x80, 0},
        {"mmm-yy", 0x100, 0},    {"$#,##0.0_)", 0x15, 1},  {"0.000", 0x1, 3},      {"", 0, 0},
    };
    for (const Case& c : cases) {
        int decimals = -1;
        EXPECT_EQ(FormatStringFlags(c.format, &decimals), c.flags) << c.format;
        EXPECT_EQ(decimals, c.decimals) << c.format;
    }
}

TEST_F(Excel, RkNumbers)
{
    EXPECT_EQ(ExcelRkValue(0x0000000A), 2.0);
    EXPECT_DOUBLE_EQ(ExcelRkValue(0x3FF00001), 0.01);
    EXPECT_EQ(ExcelRkValue(0x3FF00000), 1.0);
    EXPECT_EQ(ExcelRkValue(0xFFFFFFFE), -1.0);
    EXPECT_DOUBLE_EQ(ExcelRkValue(0x00000193), 1.0);  // 100 / 100
}

// A BIFF3 or BIFF4 worksheet with the records no tool at hand writes: format
// strings, cell formats, column information, RK numbers, logical and error
// cells, formulas with each kind of result, and a row record.
std::string HandBuilt(bool biff4)
{
    const auto format = [biff4](const std::string& text) {
        return biff4 ? Rec(0x041E, W(0) + B({static_cast<int>(text.size())}) + text)
                     : Rec(0x001E, B({static_cast<int>(text.size())}) + text);
    };
    // Cell format: font 0, format index, protection byte, alignment byte.
    const auto xf = [biff4](int formatIndex, int protection, int align) {
        return biff4 ? Rec(0x0443, B({0, formatIndex, protection, 0, align, 0}) + std::string(6, '\0'))
                     : Rec(0x0243, B({0, formatIndex, protection, 0, align, 0}) + std::string(6, '\0'));
    };
    const auto cell = [](unsigned type, unsigned row, unsigned col, unsigned xfIndex, const std::string& rest) {
        return Rec(type, W(row) + W(col) + W(xfIndex) + rest);
    };
    const unsigned formula = biff4 ? 0x0406 : 0x0206;
    std::string s = Rec(biff4 ? 0x0409 : 0x0209, W(0) + W(0x10) + W(0));
    s += format("General") + format("0.00%") + format("m/d/yy") + format("#,##0.000");
    s += xf(0, 0x01, 0);  // 0: general, locked
    s += xf(1, 0x01, 3);  // 1: percent, right
    s += xf(2, 0x03, 1);  // 2: date, locked and hidden, left
    s += xf(3, 0x00, 2);  // 3: comma with 3 decimals, not locked, centred
    s += xf(9, 0x01, 4);  // 4: a format index beyond the strings read: decimals 2, fill
    s += Rec(0x007D, W(1) + W(300) + W(12 * 256 + 1) + std::string(5, '\0'));
    s += Rec(0x0208, W(0) + W(0) + W(8) + W(0x8000 | 255) + std::string(8, '\0'));
    s += cell(0x027E, 0, 0, 0, L(0x0000000A));
    s += cell(0x027E, 0, 1, 1, L(0x3FF00001));
    s += cell(0x0203, 0, 2, 2, D(61));
    s += cell(0x0203, 0, 3, 3, D(1234.5));
    s += cell(0x0204, 0, 4, 4, W(5) + "hello");
    s += cell(0x0205, 1, 0, 0, B({1, 0}));
    s += cell(0x0205, 1, 1, 0, B({0x2A, 1}));  // #N/A
    s += cell(formula, 1, 2, 0, B({1, 0, 1, 0, 0, 0, 0xFF, 0xFF}) + std::string(6, '\0'));
    s += cell(formula, 1, 3, 0, B({0, 0, 0, 0, 0, 0, 0xFF, 0xFF}) + std::string(6, '\0'));
    s += Rec(0x0207, W(3) + "abc");
    s += cell(formula, 1, 4, 0, B({2, 0, 7, 0, 0, 0, 0xFF, 0xFF}) + std::string(6, '\0'));
    s += cell(formula, 1, 5, 1, D(0.25) + std::string(6, '\0'));
    s += cell(0x0203, 2, 0, 77, D(5));  // a cell format not in the table
    s += Rec(0x000A, "");
    s += cell(0x0203, 3, 0, 0, D(99));  // after the end: not read
    return s;
}

TEST_F(Excel, HandBuiltBiff3AndBiff4Records)
{
    for (bool biff4 : {false, true}) {
        SCOPED_TRACE(biff4 ? "BIFF4" : "BIFF3");
        DFileClearError();
        ASSERT_EQ(Open(HandBuilt(biff4), nullptr, kOpenRowMarks), 1) << LastError();
        EXPECT_EQ(Code(), biff4 ? "XLS4" : "XLS3");
        EXPECT_EQ(LastError(), kErrFilterFlags) << "the cell whose format is not in the table";
        std::uint32_t rows = 0, columns = 0;
        DFileGetDimensions(h_, &rows, &columns, nullptr);
        EXPECT_EQ(rows, 3u);
        EXPECT_EQ(columns, 6u);
        int width = 0, mark = -1;
        DFileColGetAttributes(h_, 0, nullptr, &width, nullptr, nullptr, nullptr, 0);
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

TEST_F(Excel, Biff2CellsTakeTheirFormatFromTheFormatStrings)
{
    const auto cell = [](unsigned type, unsigned col, std::initializer_list<int> attrs, const std::string& rest) {
        return Rec(type, W(0) + W(col) + B(attrs) + rest);
    };
    std::string s = Rec(0x0009, W(2) + W(0x10));
    s += Rec(0x001E, B({7}) + "General") + Rec(0x001E, B({6}) + "m/d/yy") + Rec(0x001E, B({4}) + "0.0%");
    s += Rec(0x0024, B({0, 1}) + W(0));
    s += cell(0x0002, 0, {0x40, 0, 0}, W(40000));
    s += cell(0x0002, 1, {0x40, 1, 0}, W(61));
    s += cell(0x0003, 2, {0, 2, 0}, D(0.5));
    s += cell(0x0002, 3, {0x40, 0, 1}, W(7));
    s += cell(0x0005, 4, {0x40, 0, 0}, B({0x2A, 1}));
    s += cell(0x0006, 5, {0x40, 0, 0}, D(2.5) + B({1, 0, 0}));  // recalculate flag set
    s += cell(0x0004, 6, {0x40, 0, 0}, B({2}) + "hi");
    ASSERT_EQ(Open(s), 1);
    EXPECT_EQ(Code(), "XLS2");
    int width = -1;
    DFileColGetAttributes(h_, 0, nullptr, &width, nullptr, nullptr, nullptr, 0);
    EXPECT_EQ(width, 0);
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

TEST_F(Excel, DetectionAndDamagedFiles)
{
    const std::string bof4 = Rec(0x0409, W(0) + W(0x10) + W(0));
    const std::string number = Rec(0x0203, W(0) + W(0) + W(0) + D(1.5));
    // Detection.
    EXPECT_EQ(Open(Rec(0x0409, W(0) + W(0x20) + W(0))), 0) << "a chart is not a worksheet";
    EXPECT_EQ(LastError(), kErrUnknownFormat);
    EXPECT_EQ(Open(Rec(0x0409, W(0) + W(0x10) + W(0) + W(0))), 0) << "a first record of 8 bytes";
    // A password.
    EXPECT_EQ(Open(bof4 + Rec(0x002F, W(0) + W(0)) + number), 0);
    EXPECT_EQ(LastError(), kErrPassword);
    // A record of 4096 bytes stops the reading; the cells before it stay.
    DFileClearError();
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
    for (const std::string& c : cases) {
        EXPECT_EQ(Open(c), 1);
        std::uint32_t rows = 9, columns = 9;
        DFileGetDimensions(h_, &rows, &columns, nullptr);
        EXPECT_LE(columns, 256u);
    }
    EXPECT_STREQ(Cell(0, 0).text, "ab") << "a text no longer than its record";
}

}  // namespace
}  // namespace zolm::filters::test
