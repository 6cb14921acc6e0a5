/*
 * Tests the WK3 reader and writer, starting with unit checks of the small-number word and the
 * format word. The rest builds worksheet bytes from records with the helpers below: Wk3Bof, then
 * cell records whose body is Addr plus an Ext, Special or Small value, and Formats records. Each
 * stream goes to the fixture's Open, and each cell is checked through At. The write tests fill a
 * handle through DFileOpenWrite and the setters, check the bytes written, then read those bytes
 * back with the same fixture. The last two tests compare cells with the xlsx package in both
 * directions; the one that runs node is skipped when node or the package is missing.
 */
#include "convert/filters/dfile.h"
#include "convert/filters/lotus_format.h"
#include "convert/filters/values.h"
#include "convert/filters/wk3.h"
#include "lotus_cells.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace zolm::filters {
namespace {

using test::Add16;
using test::Record;

// The cases show the layout. With the lowest bit clear, the upper 15 bits are a signed integer:
// 0x7FFE gives 16383 and 0x8000 gives -16384. With it set, bits 1 to 3 pick a factor and the upper
// 12 bits are a signed multiplier: 0x0019 has index 4 and multiplier 1, giving 0.0005.
TEST(Wk3Values, SmallNumbers) {
    const struct {
        std::uint16_t word;
        double value;
        bool integer;
    } cases[] = {
        {0x0019, 0.0005, false},  // factor index 4, integer 1
        {0xFFFE, -1, true},       // 15-bit integer
        {0x0002, 1, true},         {0x7FFE, 16383, true}, {0x8000, -16384, true}, {0x0011, 5000, false},  // factor 5000
        {0xFFF1, -5000, false},  // integer -1 times 5000
        {0x002D, 0.125, false},  // factor 0.0625 times 2
        {0x001F, 0.015625, false},
    };
    for (const auto& c : cases) {
        // Starts as the opposite of the expected answer, so the check fails unless Wk3SmallNumber
        // wrote the flag.
        bool integer = !c.integer;
        EXPECT_DOUBLE_EQ(Wk3SmallNumber(c.word, &integer), c.value) << std::hex << c.word;
        EXPECT_EQ(integer, c.integer) << std::hex << c.word;
    }
}

// Against LotusDecodeFormat and LotusEncodeFormat in the release-two tests, 0xF2 keeps 2 decimals
// here, 0xFD carries no text flag and 0xFF means kFmtDefault rather than 0. Currency with fixed
// encodes as the currency class 0xA2, not as fixed.
TEST(Wk3Values, FormatWordDiffersFromReleaseTwo) {
    EXPECT_EQ(Wk3DecodeFormat(0xF2).decimals, 2);
    EXPECT_EQ(Wk3DecodeFormat(0xF2).flags, kFmtDateDMY);
    EXPECT_EQ(Wk3DecodeFormat(0xF5).flags, kFmtText);
    EXPECT_EQ(Wk3DecodeFormat(0xFD).flags, 0u);
    EXPECT_EQ(Wk3DecodeFormat(0xFE).flags, 0u);
    EXPECT_EQ(Wk3DecodeFormat(0xFF).flags, kFmtDefault);
    EXPECT_EQ(Wk3DecodeFormat(0x23).flags, kFmtCurrency | kFmtFixed | kFmtUnprotected);
    // Fixed is tested last when writing.
    EXPECT_EQ(Wk3EncodeFormat(kFmtCurrency | kFmtFixed, 2), 0xA2);
    // With no class flag besides fixed, the byte is class 0. The unprotected flag leaves the high
    // bit clear, so 3 decimals give 0x03.
    EXPECT_EQ(Wk3EncodeFormat(kFmtFixed | kFmtUnprotected, 3), 0x03);
    EXPECT_EQ(Wk3EncodeFormat(kFmtDateDMY, 2), 0xF2);
    // A date read back keeps its format.
    const LotusFormat date = Wk3DecodeFormat(0xF2);
    // Round trip: a date format decoded and encoded again gives back the same word.
    EXPECT_EQ(Wk3EncodeFormat(date.flags, date.decimals), 0xF2);
}

// A beginning record whose range (last row at 8, last column at 11) is
// the whole sheet.
std::string Wk3Bof(unsigned lastRow = 0xFFFF, int lastColumn = 0xFF) {
    // The first four body bytes match what the writer puts out (checked in RecordsAndReadBack);
    // the defaults make the range cover every row and column.
    std::vector<int> b(26, 0);
    b[1] = 0x10;
    b[2] = 4;
    b[8] = static_cast<int>(lastRow & 0xFF);
    b[9] = static_cast<int>(lastRow >> 8);
    b[11] = lastColumn;
    return Record(0, b);
}

// Every cell record here starts with these four bytes: the 16-bit row, then the sheet byte, then
// the column byte.
std::vector<int> Addr(unsigned row, int sheet, int col) {
    std::vector<int> b;
    Add16(b, row);
    b.push_back(sheet);
    b.push_back(col);
    return b;
}

std::vector<int> Plus(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The ten-byte extended real that number records (type 23) carry.
std::vector<int> Ext(double v) {
    std::uint8_t e[10];
    DoubleToExtended10(v, e);
    return std::vector<int>(e, e + 10);
}

// A ten-byte value whose top two bytes are 0xFF; byte 7 picks the kind, as the cases in
// SpecialValuesLabelsAndSheets show: 0xE0 reads as empty text, 0xC0 as a missing value with the
// error flag, 0x80 as empty.
std::vector<int> Special(int top) {
    std::vector<int> e(10, 0);
    e[7] = top;
    e[8] = 0xFF, e[9] = 0xFF;
    return e;
}

// Format record for one row: entries (format byte, repeat count or -1).
std::string Formats(unsigned row, const std::vector<std::pair<int, int>>& entries) {
    // Two zero bytes, then the row. Each entry is the format byte and two zero bytes, then a byte
    // with 0x80 when a repeat count follows. A count of n covers n + 1 columns, so {0xF2, 1} spans
    // columns 1 and 2.
    std::vector<int> b{0, 0};
    Add16(b, row);
    for (auto [format, repeat] : entries) {
        b.insert(b.end(), {format, 0, 0, repeat >= 0 ? 0x80 : 0});
        if (repeat >= 0) b.push_back(repeat);
    }
    return Record(19, b);
}

// The 16-bit word of a small-number record (type 24), decoded as in SmallNumbers.
std::vector<int> Small(std::uint16_t w) {
    std::vector<int> b;
    Add16(b, w);
    return b;
}

class Wk3 : public test::Started {
protected:
    // Returns null when the reader refuses the bytes; tests then read the cause with LastError.
    DFileHandle* Open(const std::string& bytes) {
        dir.write("in.wk3", bytes);
        DFileHandle* h = nullptr;
        DFileOpenRead(&h, dir.file("in.wk3").c_str(), nullptr, 0);
        return h;
    }
    // Returns a copy of the handle's cursor cell after a move that must succeed.
    DFileCell At(DFileHandle* h, unsigned row, unsigned col) {
        EXPECT_EQ(DFileSetCursor(h, row, col, 0), 1);
        return h->cursor;
    }
};

// Formats may come before or after the values they cover. A date format adds kSerialDateOffset:
// the small word 32000 is the integer 16000 and comes back as 2431018, and 33423.5 becomes
// 2448441.5.
TEST_F(Wk3, FormatsMergeWithValuesInEitherOrder) {
    const std::string file = Wk3Bof() + Formats(3, {{0x22, -1}, {0xF2, 1}, {0x91, -1}}) +  // columns 0, 1-2, 3
                             Record(23, Plus(Addr(3, 0, 0), Ext(1234.5))) +
                             Record(24, Plus(Addr(3, 0, 1), Small(2 * 16000))) +  // a date as a small integer
                             Record(23, Plus(Addr(3, 0, 2), Ext(33423.5))) +
                             Record(24, Plus(Addr(3, 0, 3), Small(0x0019))) +
                             Record(23, Plus(Addr(5, 0, 0), Ext(-2.5))) +  // value first,
                             Formats(5, {{0x32, -1}}) +                    // format after
                             Record(24, Plus(Addr(6, 0, 0), Small(200))) + Record(1, {});
    DFileHandle* h = Open(file);
    ASSERT_NE(h, nullptr);
    DFileCell c = At(h, 3, 0);
    EXPECT_EQ(c.type, kCellDouble);
    EXPECT_EQ(c.doubleValue, 1234.5);
    EXPECT_EQ(c.flags, kFmtCurrency | kFmtFixed | kFmtUnprotected);
    EXPECT_EQ(c.decimals, 2);
    c = At(h, 3, 1);
    EXPECT_EQ(c.type, kCellDouble);
    EXPECT_EQ(c.doubleValue, 2431018.0);
    EXPECT_EQ(c.flags, kFmtDateDMY);
    EXPECT_EQ(At(h, 3, 2).doubleValue, 2448441.5);
    c = At(h, 3, 3);
    EXPECT_EQ(c.doubleValue, 0.0005);
    // The value comes from word 0x0019 (0.0005); format 0x91 gives scientific with fixed.
    EXPECT_EQ(c.flags, kFmtScientific | kFmtFixed);
    c = At(h, 5, 0);
    EXPECT_EQ(c.doubleValue, -2.5);
    // The row-5 format record follows its value and still applies: 0x32 decodes to percent, fixed
    // and unprotected.
    EXPECT_EQ(c.flags, kFmtPercent | kFmtFixed | kFmtUnprotected);
    c = At(h, 6, 0);
    // Row 6 has no format record, and its small word 200 stays an integer, 100.
    EXPECT_EQ(c.type, kCellInteger);
    EXPECT_EQ(c.intValue, 100);
    EXPECT_EQ(c.decimals, 2);
    DFileClose(h);
}

// Record 6 sets the width read back for column 0 (9), and record 7 the width for column 1 (14).
// Records 20 and 21 give an error cell and an empty cell. Record 25 carries a value with a
// trailing byte, read as a logical formula result. Record 26 supplies the text for the record-25
// cell just before it.
TEST_F(Wk3, SpecialValuesLabelsAndSheets) {
    std::vector<int> widths{0, 0, 0, 0, 1, 14, 3, 7};
    std::vector<int> truth = Plus(Plus(Addr(0, 0, 5), Ext(1)), {0x34});
    std::vector<int> lie = Plus(Plus(Addr(0, 0, 6), Ext(0)), {0x33});
    const std::string file =
        Wk3Bof() + Record(6, {0, 0, 0, 0, 9}) + Record(7, widths) +
        Record(23, Plus(Addr(0, 0, 0), Special(0xE0))) +  // empty text
        Record(23, Plus(Addr(0, 0, 1), Special(0xC0))) +  // error: missing
        Record(23, Plus(Addr(0, 0, 2), Special(0x80))) +  // other special: empty
        Record(20, Addr(0, 0, 3)) + Record(21, Addr(0, 0, 4)) + Record(25, truth) + Record(25, lie) +
        Record(25, Plus(Addr(0, 0, 7), Special(0xE0))) + Record(26, Plus(Addr(0, 0, 7), {'h', 'i', 0})) +
        Record(25, Plus(Addr(0, 0, 8), Special(0xE0))) +  // no string record after it
        Record(22, Plus(Addr(1, 0, 0), {'^', 'a', 'b', 0})) +
        Record(22, Plus(Addr(1, 1, 0), {'"', 'c', 0})) +  // sheet B, same place: the later one stays
        Record(23, Plus(Addr(1, 0, 1), Ext(-7.75))) + Record(1, {});
    DFileHandle* h = Open(file);
    ASSERT_NE(h, nullptr);
    DFileCell c = At(h, 0, 0);
    EXPECT_EQ(c.type, kCellText);
    EXPECT_STREQ(c.text, "");
    c = At(h, 0, 1);
    EXPECT_EQ(c.type, kCellEmpty);
    EXPECT_EQ(c.flags & kFmtError, kFmtError);
    EXPECT_EQ(At(h, 0, 2).type, kCellEmpty);
    EXPECT_EQ(At(h, 0, 3).flags & kFmtError, kFmtError);
    EXPECT_EQ(At(h, 0, 4).type, kCellEmpty);
    c = At(h, 0, 5);
    EXPECT_EQ(c.type, kCellInteger);
    EXPECT_EQ(c.intValue, 1);
    EXPECT_EQ(c.flags, kFmtFormula | kFmtLogical);
    c = At(h, 0, 6);
    EXPECT_EQ(c.intValue, 0);
    EXPECT_EQ(c.flags, kFmtFormula | kFmtLogical);
    c = At(h, 0, 7);
    EXPECT_EQ(c.type, kCellText);
    EXPECT_STREQ(c.text, "hi");
    // A special-text result with no string record after it stays a number cell.
    EXPECT_EQ(At(h, 0, 8).type, kCellDouble);
    // The later cell's text; the prefix flags add to those already there.
    c = At(h, 1, 0);
    EXPECT_STREQ(c.text, "c");
    // Sheet B's label replaces sheet A's text at the same place, while the '^' flag from the first
    // label and the '"' flag from the second both remain.
    EXPECT_EQ(c.flags, kFmtAlignRight | kFmtCentred);
    EXPECT_EQ(At(h, 1, 1).doubleValue, -7.75);
    int width = 0;
    std::uint32_t flags = 0;
    DFileColGetAttributes(h, 1, nullptr, &width, nullptr, &flags, nullptr, 0);
    EXPECT_EQ(width, 14);
    EXPECT_EQ(flags, kFmtDefault | kFmtAlignLeft);
    DFileColGetAttributes(h, 0, nullptr, &width, nullptr, nullptr, nullptr, 0);
    EXPECT_EQ(width, 9);
    DFileClose(h);

    // A file holding a record of type 2 is refused with error 16, the same code the release-two
    // reader gives for a password record.
    EXPECT_EQ(Open(Wk3Bof() + Record(2, {1, 2}) + Record(1, {})), nullptr);
    EXPECT_EQ(LastError(), 16);
}

// The record-19 body starting 0, 2 copies row 1's formats to row 4. Row 1 has two format records,
// and the later one (0x32 on columns 0 and 1) is what row 4 ends up with.
TEST_F(Wk3, FormatRecordCopiesAndLongRepeats) {
    std::vector<int> copy{0, 2};
    Add16(copy, 4);  // to row 4
    Add16(copy, 0);
    Add16(copy, 1);  // from row 1
    const std::string file = Wk3Bof() + Record(23, Plus(Addr(1, 0, 1), Ext(3))) +
                             Record(24, Plus(Addr(1, 0, 2), Small(2 * 100))) +
                             Record(22, Plus(Addr(1, 0, 3), {'^', 'x', 0})) +
                             Formats(1, {{0xF1, -1}, {0xF1, -1}, {0xF2, 1}}) +  // a date put on a value read before
                             Formats(1, {{0x32, 1}}) + Record(23, Plus(Addr(4, 0, 1), Ext(5))) + Record(19, copy) +
                             Formats(2, {{0xF1, 255}, {0x22, 10}}) +  // cut at 256 columns
                             Record(1, {});
    DFileHandle* h = Open(file);
    ASSERT_NE(h, nullptr);
    DFileCell c = At(h, 1, 2);
    EXPECT_EQ(c.type, kCellDouble);
    // The date format arrives after the small value 100 was read and still adds the offset.
    EXPECT_EQ(c.doubleValue, kSerialDateOffset + 100);
    EXPECT_EQ(c.flags, kFmtDateDMY);
    c = At(h, 1, 3);
    // Column 3 takes the 0xF2 of the repeated entry while its label keeps the centred prefix.
    EXPECT_EQ(c.flags, kFmtDateDMY | kFmtCentred);  // a label keeps its alignment
    c = At(h, 4, 1);
    EXPECT_EQ(c.doubleValue, 5.0);
    EXPECT_EQ(c.flags, kFmtPercent | kFmtFixed | kFmtUnprotected);
    std::uint32_t cols = 0;
    DFileGetDimensions(h, nullptr, &cols, nullptr);
    // Repeats of 256 and 11 columns on row 2 stop at 256 columns.
    EXPECT_EQ(cols, 256u);
    DFileClose(h);
}

class Wk3Write : public Wk3 {};

TEST_F(Wk3Write, RecordsAndReadBack) {
    DFileHandle* h = nullptr;
    ASSERT_EQ(DFileOpenWrite(&h, dir.file("out.wk3").c_str(), "WK3", 0), 1);
    DFileSetDimensions(h, 2, 4, 1);
    DFileColSetAttributes(h, 2, kCellDouble, 15, 0, 0, nullptr);
    // Column 2 is set twice; the loop's 15 is the width checked after reading.
    for (int col = 0; col < 4; ++col) DFileColSetAttributes(h, col, kCellDouble, col == 2 ? 15 : 10, 0, 0, nullptr);
    const auto set = [&](unsigned r, unsigned c, int type, int dec, std::uint32_t flags) {
        DFileSetCursor(h, r, c, 0);
        DFileCellSetAttributes(h, type, 0, dec, flags);
    };
    set(0, 0, kCellInteger, 0, kFmtGeneral);
    DFileCellSetInteger(h, 20000);
    set(0, 1, kCellInteger, 0, kFmtGeneral);
    DFileCellSetInteger(h, 100);
    set(0, 2, kCellDouble, 2, kFmtCurrency | kFmtFixed);
    DFileCellSetDouble(h, -1234.5);
    set(1, 0, kCellDouble, 2, kFmtDateDMY);
    DFileCellSetDouble(h, 2448441.0);
    set(1, 3, kCellText, 0, kFmtCentred);
    DFileCellSetText(h, "mid");
    EXPECT_EQ(DFileClose(h), 1);

    const std::string bytes = dir.read("out.wk3");
    ASSERT_GE(bytes.size(), 30u);
    EXPECT_EQ(bytes.substr(0, 4), std::string("\0\0\x1A\0", 4));
    EXPECT_EQ(bytes.substr(4, 4), std::string("\0\x10\x04\0", 4));
    // These header bytes hold the counts written, 2 rows and 4 columns.
    EXPECT_EQ(static_cast<unsigned char>(bytes[4 + 8]), 2);   // rows
    EXPECT_EQ(static_cast<unsigned char>(bytes[4 + 11]), 4);  // columns
    // A column-width record (type 6) giving 10 for column 0, then a type-7 record giving 15 for
    // column 2.
    EXPECT_EQ(bytes.substr(30, 9), std::string("\x06\0\x05\0\0\0\0\0\x0A", 9));
    EXPECT_EQ(bytes.substr(39, 10), std::string("\x07\0\x06\0\0\0\0\0\x02\x0F", 10));
    // 20000 does not fit a small number; 100 becomes the word 200.
    EXPECT_NE(bytes.find(std::string("\x17\0\x0E\0\0\0\0\0", 8)), std::string::npos);
    // A small-number record at column 1 whose word 0x00C8 is 200, twice 100 with the lowest bit
    // clear.
    EXPECT_NE(bytes.find(std::string("\x18\0\x06\0\0\0\0\x01\xC8\0", 10)), std::string::npos);
    // The format record of row 0: four entries after the row.
    EXPECT_NE(bytes.find(std::string("\x13\0\x14\0\0\0\0\0\xF1\0\0\0\xF1\0\0\0\xA2\0\0\0\xF1\0\0\0", 24)),
              std::string::npos);

    h = Open(bytes);
    ASSERT_NE(h, nullptr);
    DFileCell c = At(h, 0, 0);
    // Written as a ten-byte real, 20000 reads back as a double.
    EXPECT_EQ(c.type, kCellDouble);
    EXPECT_EQ(c.doubleValue, 20000.0);
    c = At(h, 0, 1);
    EXPECT_EQ(c.type, kCellInteger);
    EXPECT_EQ(c.intValue, 100);
    c = At(h, 0, 2);
    EXPECT_EQ(c.doubleValue, -1234.5);
    EXPECT_EQ(c.flags, kFmtCurrency | kFmtFixed);
    c = At(h, 1, 0);
    EXPECT_EQ(c.doubleValue, 2448441.0);
    EXPECT_EQ(c.flags, kFmtDateDMY);
    c = At(h, 1, 3);
    EXPECT_STREQ(c.text, "mid");
    EXPECT_EQ(c.flags & kFmtCentred, kFmtCentred);
    int width = 0;
    DFileColGetAttributes(h, 2, nullptr, &width, nullptr, nullptr, nullptr, 0);
    EXPECT_EQ(width, 15);
    DFileClose(h);
}

TEST_F(Wk3, ReadsTheFileTheXlsxPackageWrote) {
    const std::string file = std::string(ZOLM_TEST_DATA) + "/lotus/xlsx.wk3";
    DFileHandle* h = nullptr;
    ASSERT_EQ(DFileOpenRead(&h, file.c_str(), nullptr, 0), 1);
    char code[32] = {};
    DFileGetFormatCode(h, code, sizeof code);
    EXPECT_STREQ(code, "WK3");
    test::ExpectSameCells(test::HandleCells(h), test::ParseCells(test::ReadFile(file + ".cells")), "xlsx.wk3");
    DFileClose(h);
}

// Keeps the texts and the non-negative numbers of the listing. Whole numbers within the int16
// range are written as integers, the rest as doubles, and the file is read back by node.
TEST_F(Wk3Write, TheXlsxPackageReadsOurFile) {
    if (test::XlsxModule().empty()) GTEST_SKIP() << "node or the xlsx package (.npm-tools) is missing";
    // The xlsx package reads negative numbers of these files wrongly (its
    // own ones too: -32768 comes back as -2147450880), so only the texts
    // and the non-negative numbers are compared.
    test::CellList cells;
    for (const auto& [at, cell] :
         test::ParseCells(test::ReadFile(std::string(ZOLM_TEST_DATA) + "/lotus/xlsx.wk3.cells")))
        if (cell.first == "text" || std::strtod(cell.second.c_str(), nullptr) >= 0) cells[at] = cell;
    DFileHandle* h = nullptr;
    ASSERT_EQ(DFileOpenWrite(&h, dir.file("ours.wk3").c_str(), "WK3", 0), 1);
    DFileSetDimensions(h, 7, 3, 1);
    for (const auto& [at, cell] : cells) {
        DFileSetCursor(h, at.first, at.second, 0);
        const double v = std::strtod(cell.second.c_str(), nullptr);
        if (cell.first == "text") {
            DFileCellSetAttributes(h, kCellText, 0, 0, kFmtAlignLeft);
            DFileCellSetText(h, cell.second.c_str());
        } else if (v >= INT16_MIN && v <= INT16_MAX && v == std::trunc(v)) {
            DFileCellSetAttributes(h, kCellInteger, 0, 0, kFmtGeneral);
            DFileCellSetInteger(h, static_cast<std::int16_t>(v));
        } else {
            DFileCellSetAttributes(h, kCellDouble, 0, 0, kFmtGeneral);
            DFileCellSetDouble(h, v);
        }
    }
    DFileClose(h);
    test::ExpectSameCells(test::CellsByXlsx(dir.file("ours.wk3")), cells, "ours.wk3 read by xlsx");
}

}  // namespace
}  // namespace zolm::filters
