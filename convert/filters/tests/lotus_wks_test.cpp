/*
 * Tests the older Lotus family: WKS, WK1, WRK and WKQ, which the reader tells apart by the
 * beginning record's version word, plus WR1, which the writer takes as a code. Unit tests pin the
 * format byte in both directions and the label prefixes. Reading tests build record streams with
 * Bof and Cell, write them through the fixture's Open and inspect cells with At, which copies each
 * cell's attributes and value from the getters. Writing tests call WriteSheet, split the output
 * into records with Records and check them byte by byte, then read the file back. The last tests
 * cover the 256-column limit and round trips with the xlsx package.
 */
#include "convert/filters/dfile.h"
#include "convert/filters/lotus_format.h"
#include "convert/filters/values.h"
#include "lotus_cells.h"
#include "test_util.h"

#include <gtest/gtest.h>

namespace zolm::filters {
namespace {

using test::Add16;
using test::Record;

// A clear high bit adds kFmtUnprotected (0x22 decodes to currency, fixed and unprotected). Bits 4
// to 6 pick the class, and the low nibble gives decimals below class 7. In class 7 (0xF0 to 0xFF)
// the low nibble picks a special format and decimals are 0.
TEST(LotusFormatByte, ReadsFlagsAndDecimals) {
    const struct {
        std::uint8_t byte;
        std::uint32_t flags;
        int decimals;
    } cases[] = {
        {0x22, kFmtCurrency | kFmtFixed | kFmtUnprotected, 2},
        {0x80, kFmtFixed, 0},
        {0x83, kFmtFixed, 3},
        {0x91, kFmtScientific | kFmtFixed, 1},
        {0xB0, kFmtPercent, 0},
        {0xC2, kFmtComma | kFmtFixed, 2},
        {0xD4, kFmtFixed, 4},  // class 5: no class flag, decimals kept
        {0xF0, kFmtBar, 0},
        {0xF1, kFmtGeneral, 0},
        {0xF2, kFmtDateDMY, 0},
        {0xF3, kFmtDateDM, 0},
        {0xF4, kFmtDateMY, 0},
        {0xF5, kFmtText, 0},
        {0xFD, kFmtText, 0},
        {0xF6, kFmtHidden, 0},
        {0xF7, kFmtDateTime, 0},
        {0xF8, kFmtDateTime, 0},
        {0xF9, kFmtDateDMY, 0},
        {0xFB, kFmtTimeHMS, 0},
        {0xFC, kFmtTimeHMS, 0},
        {0xFE, 0, 0},
        {0xFF, 0, 0},
    };
    for (const auto& c : cases) {
        const LotusFormat f = LotusDecodeFormat(c.byte);
        EXPECT_EQ(f.flags, c.flags) << std::hex << int(c.byte);
        EXPECT_EQ(f.decimals, c.decimals) << std::hex << int(c.byte);
    }
}

// Flags are tested in a fixed order, fixed first. Currency with fixed and unprotected therefore
// gives 0x02, class 0 with the high bit clear. Among the specials, bar beats a date and date-time
// beats day-month-year. No flags give general, 0xF1.
TEST(LotusFormatByte, WritesFixedFirstAndSpecialsInOrder) {
    const struct {
        std::uint32_t flags;
        int decimals;
        std::uint8_t byte;
    } cases[] = {
        {kFmtCurrency | kFmtFixed | kFmtUnprotected, 2, 0x02},  // fixed is tested first
        {kFmtCurrency, 2, 0xA2},
        {kFmtScientific, 3, 0x93},
        {kFmtPercent | kFmtUnprotected, 1, 0x31},
        {kFmtComma, 0, 0xC0},
        {kFmtBar | kFmtDateDMY, 0, 0xF0},
        {kFmtDateTime | kFmtDateDMY, 0, 0xF7},
        {kFmtDateDMY, 0, 0xF2},
        {kFmtDateDM, 0, 0xF3},
        {kFmtDateMY, 0, 0xF4},
        {kFmtTimeHMS, 0, 0xFB},
        {kFmtText, 0, 0xF5},
        {kFmtHidden, 0, 0xF6},
        {0, 0, 0xF1},
        {kFmtDefault, 0, 0xFF},
    };
    for (const auto& c : cases) EXPECT_EQ(LotusEncodeFormat(c.flags, c.decimals), c.byte) << std::hex << c.flags;
}

TEST(LotusFormatByte, LabelPrefixes) {
    EXPECT_EQ(LotusPrefixFlags('"'), kFmtAlignRight);
    EXPECT_EQ(LotusPrefixFlags('\\'), kFmtRepeat);
    EXPECT_EQ(LotusPrefixFlags('^'), kFmtCentred);
    EXPECT_EQ(LotusPrefixFlags('\''), kFmtAlignLeft);
    // Any character that is not a known prefix reads as left-aligned.
    EXPECT_EQ(LotusPrefixFlags('x'), kFmtAlignLeft);
    // When left and right are both set, writing picks the apostrophe.
    EXPECT_EQ(LotusPrefixOf(kFmtAlignLeft | kFmtAlignRight), '\'');
    EXPECT_EQ(LotusPrefixOf(kFmtAlignRight), '"');
    EXPECT_EQ(LotusPrefixOf(kFmtCentred), '^');
    EXPECT_EQ(LotusPrefixOf(kFmtRepeat), '\\');
    // With no alignment flag, writing also uses the apostrophe.
    EXPECT_EQ(LotusPrefixOf(0), '\'');
}

// A beginning record whose body is only the 16-bit version word, two bytes long.
std::string Bof(unsigned version) {
    std::vector<int> b;
    Add16(b, version);
    return Record(0, b);
}

// A cell record: format byte, column, row, then the value bytes.
std::string Cell(unsigned type, int format, unsigned col, unsigned row, const std::vector<int>& value) {
    // Column and row are 16 bits each, little-endian, after the one format byte.
    std::vector<int> b{format};
    Add16(b, col);
    Add16(b, row);
    b.insert(b.end(), value.begin(), value.end());
    return Record(type, b);
}

std::vector<int> Bytes(const std::string& s) {
    std::vector<int> v;
    // Each character as 0 to 255, so bytes at or above 0x80 stay positive.
    for (unsigned char c : s) v.push_back(c);
    return v;
}

std::vector<int> DoubleBytes(double d) {
    std::vector<std::uint8_t> out;
    // The record bytes of a double as LotusPutDouble writes them.
    LotusPutDouble(out, d);
    return std::vector<int>(out.begin(), out.end());
}

class LotusWks : public test::Started {
protected:
    // The code goes to DFileOpenRead as given; the reader detects the format when it is null.
    // Returns null when the file is refused.
    DFileHandle* Open(const std::string& bytes, const char* code = nullptr) {
        dir.write("in.wk1", bytes);
        DFileHandle* h = nullptr;
        DFileOpenRead(&h, dir.file("in.wk1").c_str(), code, 0);
        return h;
    }
    // Only the value member matching the type is filled; the others stay zero.
    struct Got {
        int type = 0, width = 0, decimals = 0;
        std::uint32_t flags = 0;
        std::int16_t i = 0;
        double d = 0;
        char text[600] = {};
    };
    Got At(DFileHandle* h, unsigned row, unsigned col) {
        Got g;
        EXPECT_EQ(DFileSetCursor(h, row, col, 0), 1);
        DFileCellGetAttributes(h, &g.type, &g.width, &g.decimals, &g.flags);
        if (g.type == kCellInteger) DFileCellGetInteger(h, &g.i);
        if (g.type == kCellDouble) DFileCellGetDouble(h, &g.d);
        if (g.type == kCellText) DFileCellGetText(h, g.text, sizeof g.text);
        return g;
    }
};

// Each version word yields its own code, and the same 1.5 is read from a type-14 number record.
TEST_F(LotusWks, DetectsEachFormatByItsVersionWord) {
    const struct {
        unsigned version;
        const char* code;
    } cases[] = {{0x404, "WKS"}, {0x406, "WK1"}, {0x405, "WRK"}, {0xA0B, "WKQ"}};
    for (const auto& c : cases) {
        DFileHandle* h = Open(Bof(c.version) + Cell(14, 0x02, 0, 0, DoubleBytes(1.5)) + Record(1, {}));
        ASSERT_NE(h, nullptr) << c.code;
        char code[32] = {};
        DFileGetFormatCode(h, code, sizeof code);
        EXPECT_STREQ(code, c.code);
        EXPECT_EQ(At(h, 0, 0).d, 1.5);
        DFileClose(h);
    }
    // A Symphony 1 file carries the version word of release 2 and is taken
    // as "WK1"; asked for by its own code it reads the same.
    DFileHandle* h = Open(Bof(0x406) + Cell(14, 0x02, 0, 0, DoubleBytes(2.5)) + Record(1, {}), "WR1");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(At(h, 0, 0).d, 2.5);
    DFileClose(h);
    // A beginning record of another length is no worksheet of this family.
    EXPECT_EQ(Open(Record(0, {6, 4, 0}) + Record(1, {})), nullptr);
}

TEST_F(LotusWks, ReadsCellRecords) {
    // In record 7, byte 4 (0x72: high bit clear, class 7, nibble 2) becomes column 0's flags, date
    // and unprotected, and byte 6 its width, 12.
    std::vector<int> window(31, 0);
    window[4] = 0x72;  // unprotected, date
    window[6] = 12;
    std::vector<int> width;
    // Record 8 sets column 2 to width 20.
    Add16(width, 2);
    width.push_back(20);
    const std::string file = Bof(0x406) + Record(7, window) + Record(8, width) +
                             Cell(13, 0x22, 0, 0, {0xD2, 0x04}) +  // 1234, currency 2
                             Cell(13, 0x72, 1, 0, {0x8F, 0x82}) +  // 33423 as a date
                             Cell(13, 0xF1, 2, 0, {0xFF, 0xFF}) +  // -1
                             Cell(14, 0x22, 0, 1, DoubleBytes(1234.5)) + Cell(14, 0xF2, 1, 1, DoubleBytes(33423.5)) +
                             Cell(15, 0xF1, 2, 1, Bytes("^mid\0")) + Cell(15, 0xF1, 3, 1, Bytes("\"right\0")) +
                             Cell(15, 0xF1, 4, 1, Bytes("\\-\0")) + Record(1, {}) +
                             Cell(14, 0x02, 9, 9, DoubleBytes(9));  // after the end: not read
    DFileHandle* h = Open(file);
    ASSERT_NE(h, nullptr);
    std::uint32_t rows = 0, cols = 0;
    DFileGetDimensions(h, &rows, &cols, nullptr);
    EXPECT_EQ(rows, 2u);
    EXPECT_EQ(cols, 5u);

    Got g = At(h, 0, 0);
    EXPECT_EQ(g.type, kCellInteger);
    EXPECT_EQ(g.i, 1234);
    EXPECT_EQ(g.flags, kFmtCurrency | kFmtFixed | kFmtUnprotected);
    EXPECT_EQ(g.decimals, 2);
    // A cell reports width 0; widths live on the columns.
    EXPECT_EQ(g.width, 0);
    g = At(h, 0, 1);
    EXPECT_EQ(g.type, kCellDouble);
    EXPECT_EQ(g.d, 2448441.0);  // 4 July 1991
    EXPECT_EQ(At(h, 0, 2).i, -1);
    g = At(h, 1, 0);
    EXPECT_EQ(g.type, kCellDouble);
    EXPECT_EQ(g.d, 1234.5);
    EXPECT_EQ(g.flags, kFmtCurrency | kFmtFixed | kFmtUnprotected);
    EXPECT_EQ(At(h, 1, 1).d, 2448441.5);
    g = At(h, 1, 2);
    EXPECT_STREQ(g.text, "mid");
    EXPECT_EQ(g.flags, kFmtGeneral | kFmtCentred);
    EXPECT_EQ(At(h, 1, 3).flags, kFmtGeneral | kFmtAlignRight);
    EXPECT_EQ(At(h, 1, 4).flags, kFmtGeneral | kFmtRepeat);

    int type = 0, cw = 0, dec = 0;
    std::uint32_t flags = 0;
    DFileColGetAttributes(h, 0, &type, &cw, &dec, &flags, nullptr, 0);
    EXPECT_EQ(cw, 12);
    EXPECT_EQ(flags, kFmtDateDMY | kFmtUnprotected);
    DFileColGetAttributes(h, 2, nullptr, &cw, nullptr, nullptr, nullptr, 0);
    EXPECT_EQ(cw, 20);
    DFileClose(h);
}

TEST_F(LotusWks, FormulaResults) {
    // A formula result with top two bytes 0xFF marks a text result, whose string comes from the
    // type-51 record after it.
    std::vector<int> textResult(8, 0);
    textResult[6] = 0xFF, textResult[7] = 0xFF;
    std::vector<int> errResult = {0, 0, 0, 0, 0, 0, 0xF0, 0x7F};
    std::vector<int> plain = DoubleBytes(7.25);
    // A formula record carries the 8-byte result before the formula bytes.
    plain.push_back(0);  // formula bytes follow the result
    const std::string file = Bof(0x406) + Cell(16, 0x02, 0, 0, plain) + Cell(16, 0x02, 1, 0, textResult) +
                             Cell(51, 0xF1, 1, 0, Bytes("abc\0")) +  // the string result
                             Cell(16, 0x02, 2, 0, errResult) +       // an error value: no string record follows
                             Cell(14, 0xF1, 3, 0, DoubleBytes(4)) + Record(1, {});
    DFileHandle* h = Open(file);
    ASSERT_NE(h, nullptr);
    Got g = At(h, 0, 0);
    EXPECT_EQ(g.d, 7.25);
    // The formula flag adds to what format byte 0x02 decodes to.
    EXPECT_EQ(g.flags, kFmtFormula | kFmtFixed | kFmtUnprotected);
    g = At(h, 0, 1);
    EXPECT_EQ(g.type, kCellText);
    EXPECT_STREQ(g.text, "abc");
    // Format 0xF1 of the string record gives general; the formula record's 0x02 is not carried
    // over.
    EXPECT_EQ(g.flags, kFmtGeneral);  // from the string record alone
    // An error value is a missing value, and the record after it is read.
    g = At(h, 0, 2);
    EXPECT_EQ(g.type, kCellEmpty);
    EXPECT_EQ(g.flags & kFmtError, kFmtError);
    EXPECT_EQ(At(h, 0, 3).d, 4.0);
    DFileClose(h);
}

TEST_F(LotusWks, DamagedAndProtectedFiles) {
    // A password record refuses the file.
    EXPECT_EQ(Open(Bof(0x406) + Record(75, {1, 2, 3}) + Record(1, {})), nullptr);
    EXPECT_EQ(LastError(), 16);

    // A record of 4096 bytes or more stops the reading; the cells read so
    // far stay.
    std::string big = Record(0x70, {});
    // Sets the length field to 0x1000, 4096 bytes.
    big[2] = 0x00, big[3] = 0x10;
    DFileHandle* h = Open(Bof(0x406) + Cell(14, 0x02, 0, 0, DoubleBytes(3)) + big + std::string(16, 'x'));
    ASSERT_NE(h, nullptr);
    // The handle still opens with error 123 set, keeping the cell before the long record.
    EXPECT_EQ(LastError(), 123);
    EXPECT_EQ(At(h, 0, 0).d, 3.0);
    DFileClose(h);

    // Cut short records and records too short for their type are passed by.
    std::string cut = Bof(0x406) + Cell(14, 0x02, 1, 1, DoubleBytes(5)) + Record(14, {0x02, 0, 0}) +
                      Record(15, {0x02, 0, 0, 0}) + Record(16, {}) + Record(7, {1}) + Record(8, {}) +
                      Cell(14, 0x02, 300, 0, DoubleBytes(1)) + Cell(14, 0x02, 0, 0, DoubleBytes(6));
    // Cuts three bytes off the last cell, so the cell with 6 at 0,0 is never read.
    cut.resize(cut.size() - 3);
    h = Open(cut);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(At(h, 1, 1).d, 5.0);
    std::uint32_t rows = 0, cols = 0;
    DFileGetDimensions(h, &rows, &cols, nullptr);
    EXPECT_EQ(rows, 2u);
    // Records too short for their type, and the cell at column 300, add nothing to the 2-by-2
    // range.
    EXPECT_EQ(cols, 2u);
    DFileClose(h);
}

// Records of a file written by the writer, as (type, body).
std::vector<std::pair<unsigned, std::string>> Records(const std::string& bytes) {
    std::vector<std::pair<unsigned, std::string>> out;
    std::size_t p = 0;
    // Stops once fewer than the four header bytes remain; substr clamps a body that runs past the
    // end.
    while (p + 4 <= bytes.size()) {
        const auto u = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
        const unsigned type = u(p) | (u(p + 1) << 8), len = u(p + 2) | (u(p + 3) << 8);
        out.emplace_back(type, bytes.substr(p + 4, len));
        p += 4 + len;
    }
    return out;
}

class LotusWksWrite : public LotusWks {
protected:
    // A sheet of 3 rows and 5 columns with cells of every kind.
    void WriteSheet(const std::string& name, const char* code) {
        DFileHandle* h = nullptr;
        ASSERT_EQ(DFileOpenWrite(&h, dir.file(name).c_str(), code, 0), 1);
        DFileSetDimensions(h, 3, 5, 1);
        DFileColSetAttributes(h, 1, kCellDouble, 12, 2, 0, nullptr);
        DFileSetCursor(h, 0, 0, 0);
        DFileCellSetAttributes(h, kCellInteger, 0, 0, kFmtGeneral);
        DFileCellSetInteger(h, -42);
        DFileSetCursor(h, 0, 1, 0);
        DFileCellSetAttributes(h, kCellDouble, 0, 2, kFmtCurrency | kFmtFixed | kFmtUnprotected);
        DFileCellSetDouble(h, 1234.5);
        DFileSetCursor(h, 1, 2, 0);
        DFileCellSetAttributes(h, kCellDouble, 0, 0, kFmtDateDMY);
        DFileCellSetDouble(h, 2448441.0);
        DFileSetCursor(h, 2, 4, 0);
        DFileCellSetAttributes(h, kCellText, 0, 0, kFmtAlignRight);
        DFileCellSetText(h, "label");
        EXPECT_EQ(DFileClose(h), 1);
    }
};

TEST_F(LotusWksWrite, RecordsOfASheet) {
    WriteSheet("out.wk1", "WK1");
    const auto recs = Records(dir.read("out.wk1"));
    ASSERT_GE(recs.size(), 12u);
    EXPECT_EQ(recs[0].first, 0u);
    // The version word 0x0406 that the reader takes as WK1.
    EXPECT_EQ(recs[0].second, std::string("\x06\x04", 2));
    EXPECT_EQ(recs[1].first, 6u);
    // The range record holds first column, first row, last column and last row: 4 and 2 for 5
    // columns and 3 rows.
    EXPECT_EQ(recs[1].second, std::string("\0\0\0\0\x04\0\x02\0", 8));  // range 0, 0, 4, 2
    EXPECT_EQ(recs[6].first, 0x26u);
    EXPECT_EQ(recs[6].second.size(), 242u);
    EXPECT_EQ(recs[6].second.substr(0, 8), std::string("|Page #\0", 8));
    EXPECT_EQ(recs[8].first, 7u);
    EXPECT_EQ(recs[8].second.size(), 31u);
    // Byte 4 holds format 0xF1 and byte 6 holds 15, the places ReadsCellRecords reads as the
    // column default format and width.
    EXPECT_EQ(recs[8].second.substr(4, 4), std::string("\xF1\0\x0F\0", 4));
    // Column widths: the column's width + 1.
    EXPECT_EQ(recs[9].first, 8u);
    // Column 1 was set to 12 and goes out as 13, 0x0D.
    EXPECT_EQ(recs[10].second, std::string("\x01\0\x0D", 3));
    // The integer cell, and the currency cell written as fixed (tested first).
    std::vector<std::pair<unsigned, std::string>> cells;
    for (const auto& r : recs)
        if (r.first >= 13 && r.first <= 15) cells.push_back(r);
    ASSERT_EQ(cells.size(), 4u);
    // Format 0xF1, column 0, row 0, then 0xFFD6, the 16-bit -42.
    EXPECT_EQ(cells[0].second, std::string("\xF1\0\0\0\0\xD6\xFF", 7));
    // Currency with fixed and unprotected encodes as 0x02, fixed being tested first.
    EXPECT_EQ(static_cast<unsigned char>(cells[1].second[0]), 0x02);
    // Column 4, row 2, then the '"' prefix of right alignment and a closing zero.
    EXPECT_EQ(cells[3].second, std::string("\xF1\x04\0\x02\0\"label\0", 12));
    // The date goes out as its serial number.
    double serial = LotusGetDouble(reinterpret_cast<const std::uint8_t*>(cells[2].second.data() + 5));
    EXPECT_EQ(serial, 33423.0);
    EXPECT_EQ(recs.back().first, 1u);
    EXPECT_EQ(recs.back().second, "");
}

TEST_F(LotusWksWrite, ReadsBackWithVersionWordsOfEachFormat) {
    for (const char* code : {"WKS", "WKQ", "WK1", "WR1", "WRK"}) {
        WriteSheet("out.wks", code);
        DFileHandle* h = Open(dir.read("out.wks"), code);
        ASSERT_NE(h, nullptr) << code;
        EXPECT_EQ(At(h, 0, 0).i, -42);
        Got g = At(h, 0, 1);
        EXPECT_EQ(g.d, 1234.5);
        EXPECT_EQ(g.decimals, 2);
        // Written as 0x02, the currency cell decodes as class 0, so only fixed and unprotected
        // come back.
        EXPECT_EQ(g.flags, kFmtFixed | kFmtUnprotected);
        g = At(h, 1, 2);
        EXPECT_EQ(g.d, 2448441.0);
        EXPECT_EQ(g.flags, kFmtDateDMY);
        g = At(h, 2, 4);
        EXPECT_STREQ(g.text, "label");
        EXPECT_EQ(g.flags, kFmtGeneral | kFmtAlignRight);
        DFileClose(h);
    }
}

TEST_F(LotusWksWrite, AnEmptySheetHasARangeOfOneCell) {
    DFileHandle* h = nullptr;
    ASSERT_EQ(DFileOpenWrite(&h, dir.file("empty.wk1").c_str(), "WK1", 0), 1);
    EXPECT_EQ(DFileClose(h), 1);
    const auto recs = Records(dir.read("empty.wk1"));
    ASSERT_GE(recs.size(), 2u);
    // With no cells written, the range record is all zeros: the single cell at 0,0.
    EXPECT_EQ(recs[1].second, std::string(8, '\0'));
}

// Cells beyond the worksheet's 256 columns are never dropped silently: the
// sheet is refused with a note naming the limit and the old file stays.
// 256 columns are written whole.
TEST_F(LotusWksWrite, ColumnsBeyondTheWorksheetAreRefusedNotDropped) {
    struct Case {
        const char* code;
        std::uint32_t columns;
        int closed;
    };
    // Past 256 columns, close returns 0 for WK1, WKS and WK3 alike; exactly 256 closes with 1.
    for (const Case& c : {Case{"WK1", 300, 0}, Case{"WKS", 257, 0}, Case{"WK3", 300, 0}, Case{"WK1", 256, 1}}) {
        SCOPED_TRACE(std::string(c.code) + " " + std::to_string(c.columns));
        dir.write("wide", "old contents");
        DFileHandle* h = nullptr;
        ASSERT_EQ(DFileOpenWrite(&h, dir.file("wide").c_str(), c.code, 0), 1);
        for (std::uint32_t col = 0; col < c.columns; ++col) {
            DFileSetCursor(h, 0, col, 0);
            DFileCellSetAttributes(h, kCellInteger, 0, 0, 0);
            DFileCellSetInteger(h, static_cast<std::int16_t>(col));
        }
        // Clears the error so that the code and notes checked next come from DFileClose alone.
        DFileClearError();
        EXPECT_EQ(DFileClose(h), c.closed);
        char notes[200] = {};
        DFileGetNotes(notes, sizeof notes);
        if (c.closed == 0) {
            EXPECT_EQ(LastError(), kErrColumn);
            EXPECT_STREQ(notes,
                         "the worksheet holds at most 256 columns (A to IV), the sheet has more: nothing was "
                         "written\n");
            // The refused sheet leaves the file's earlier contents in place.
            EXPECT_EQ(dir.read("wide"), "old contents");
        } else {
            EXPECT_STREQ(notes, "");
            ASSERT_EQ(DFileOpenRead(&h, dir.file("wide").c_str(), nullptr, 0), 1);
            std::uint32_t cols = 0;
            DFileGetDimensions(h, nullptr, &cols, nullptr);
            EXPECT_EQ(cols, 256u);
            std::int16_t v = 0;
            ASSERT_EQ(DFileSetCursor(h, 0, 255, 0), 1);
            // Column 255, the last of 256, is read back whole.
            EXPECT_EQ(DFileCellGetInteger(h, &v), 1);
            EXPECT_EQ(v, 255);
            DFileClose(h);
        }
    }
}

TEST_F(LotusWks, ReadsTheFileTheXlsxPackageWrote) {
    const std::string file = std::string(ZOLM_TEST_DATA) + "/lotus/xlsx.wk1";
    DFileHandle* h = nullptr;
    ASSERT_EQ(DFileOpenRead(&h, file.c_str(), nullptr, 0), 1);
    char code[32] = {};
    DFileGetFormatCode(h, code, sizeof code);
    EXPECT_STREQ(code, "WK1");
    test::ExpectSameCells(test::HandleCells(h), test::ParseCells(test::ReadFile(file + ".cells")), "xlsx.wk1");
    DFileClose(h);
}

TEST_F(LotusWksWrite, TheXlsxPackageReadsOurFile) {
    if (test::XlsxModule().empty()) GTEST_SKIP() << "node or the xlsx package (.npm-tools) is missing";
    const std::string source = std::string(ZOLM_TEST_DATA) + "/lotus/xlsx.wk1";
    DFileHandle* in = nullptr;
    ASSERT_EQ(DFileOpenRead(&in, source.c_str(), nullptr, 0), 1);
    const test::CellList cells = test::HandleCells(in);
    DFileClose(in);
    // Copy every cell into a new sheet through the interface.
    DFileHandle* h = nullptr;
    ASSERT_EQ(DFileOpenWrite(&h, dir.file("ours.wk1").c_str(), "WK1", 0), 1);
    for (const auto& [at, cell] : cells) {
        // Rows grow with the cell being copied and never fall below 7; the column count stays at
        // 3.
        DFileSetDimensions(h, std::max<std::uint32_t>(7, at.first + 1), 3, 1);
        DFileSetCursor(h, at.first, at.second, 0);
        if (cell.first == "text") {
            DFileCellSetAttributes(h, kCellText, 0, 0, kFmtAlignLeft);
            DFileCellSetText(h, cell.second.c_str());
        } else {
            // Every number goes out as a double; ExpectSameCells compares numbers by value, so
            // integers read back the same.
            DFileCellSetAttributes(h, kCellDouble, 0, 0, kFmtGeneral);
            DFileCellSetDouble(h, std::strtod(cell.second.c_str(), nullptr));
        }
    }
    DFileClose(h);
    // Unlike the WK3 test, negative numbers are compared here too.
    test::ExpectSameCells(test::CellsByXlsx(dir.file("ours.wk1")), cells, "ours.wk1 read by xlsx");
}

}  // namespace
}  // namespace zolm::filters
