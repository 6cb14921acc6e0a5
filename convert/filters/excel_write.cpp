// Excel filter: writer of BIFF2, BIFF3 and BIFF4 worksheets.
//
// The worksheet carries a fixed set of workbook settings, a fixed table of
// number formats and (BIFF3, BIFF4) cell formats; each cell gets the format
// its format flags call for. Records are collected in memory and written in
// large pieces; a failed write fails the writer (error 10), so the old file
// is kept.
#include "convert/filters/biff_bytes.h"
#include "convert/filters/dbase_codepage.h"
#include "convert/filters/dfile.h"
#include "convert/filters/excel.h"
#include "convert/filters/store.h"
#include "convert/filters/values.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <vector>

namespace zolm::filters {

namespace {

// The worksheets of these formats hold at most this many rows.
constexpr std::uint32_t kMaxSheetRows = 16384;
// The rows are written in blocks of this many. The index record holds each block's start offset.
constexpr int kRowBlock = 32;
// The width in characters used for a column whose width is 0 or less, and for the columns past the
// sheet's.
constexpr int kDefaultWidth = 10;
// The longest label written. The BIFF2 label record holds its length in one byte.
constexpr std::size_t kMaxLabel = 255;

// A format's position here is the format number that Biff2Attributes writes in the second
// attribute byte. Biff2Head writes the strings in this order, so the numbers match.
constexpr std::array<std::string_view, 15> kBiff2Formats = {
    "General",
    "0",
    "0.0",
    "#,##0",
    "#,##0.00",
    "$#,##0_);($#,##0)",
    "$#,##0.00_);($#,##0.00)",
    "0%",
    "0.00%",
    "0.00E+00",
    "m/d/yy",
    "d-mmm",
    "mmm-yy",
    "m/d/yy h:mm:ss",
    "h:mm:ss",
};

// A format's position here is the format index that each XfDef names. For example, kXfs[24] names
// 7, the currency format with two decimals. The count record written just before these strings
// holds 30, the size of this array.
constexpr std::array<std::string_view, 30> kBiff34Formats = {
    "General",
    "0",
    "0.00",
    "#,##0",
    "#,##0.00",
    "\"$\"#,##0_);\\(\"$\"#,##0\\)",
    "\"$\"#,##0_);[Red]\\(\"$\"#,##0\\)",
    "\"$\"#,##0.00_);\\(\"$\"#,##0.00\\)",
    "\"$\"#,##0.00_);[Red]\\(\"$\"#,##0.00\\)",
    "0%",
    "0.00%",
    "0.00E+00",
    "#\\ ?/?",
    "#\\ ??",
    "m/d/yy",
    "d\\-mmm\\-yy",
    "d\\-mmm",
    "mmm\\-yy",
    "h:mm\\ AM/PM",
    "h:mm:ss\\ AM/PM",
    "h:mm",
    "h:mm:ss",
    "m/d/yy\\ h:mm",
    "#,###0\\ ;\\(#,##0\\)",
    "m/d/yy h:mm:ss",
    "0.0",
    "0.000",
    "0.0000",
    "0.00000",
    "0.000000",
};

// One cell-format entry: a font index, a format index into kBiff34Formats, and whether it is a
// style entry (written with parent 0xFFF) or a cell entry (parent 0).
struct XfDef {
    unsigned font, format;
    bool style;
};

// The 41 cell formats: styles, then the formats cells are written with.
constexpr std::array<XfDef, 41> kXfs = {{
    {0, 0, true},   {1, 0, true},  {1, 0, true},   {2, 0, true},   {2, 0, true},   {0, 0, true},   {0, 0, true},
    {0, 0, true},   {0, 0, true},  {0, 0, true},   {0, 0, true},   {0, 0, true},   {0, 0, true},   {0, 0, true},
    {0, 0, true},   {0, 0, false}, {5, 4, true},   {5, 8, true},   {5, 9, true},   {0, 0, false},  {0, 0, false},
    {0, 0, false},  {0, 0, false}, {0, 11, false}, {0, 7, false},  {0, 5, false},  {0, 4, false},  {0, 3, false},
    {0, 10, false}, {0, 9, false}, {0, 24, false}, {0, 16, false}, {0, 15, false}, {0, 17, false}, {0, 21, false},
    {0, 25, false}, {0, 2, false}, {0, 26, false}, {0, 27, false}, {0, 28, false}, {0, 29, false},
}};

// Records collected in memory, written in pieces of about 64 KB.
class Out {
public:
    // Out writes through f_ but does not own or close it.
    explicit Out(DFileFileObject* f) : f_(f) {}
    int lost = 0;  // characters of the texts that ANSI lacks, written as "?"
    // Puts a 4-byte header (type, body length) before the body. The length is written as 16 bits,
    // so every body must stay under 64 KB. The buffer is flushed once it reaches 64 KB, and
    // written_ keeps position() correct across flushes.
    void record(unsigned type, const LeBuffer& b) {
        LeBuffer head;
        head.u16(type);
        head.u16(static_cast<unsigned>(b.size()));
        buf_.insert(buf_.end(), head.data(), head.data() + head.size());
        buf_.insert(buf_.end(), b.data(), b.data() + b.size());
        if (buf_.size() >= 65536) flush();
    }
    // A record whose body is one 16-bit value.
    void word(unsigned type, unsigned value) {
        LeBuffer b;
        b.u16(value);
        record(type, b);
    }
    // The offset the next record will start at, counted from the first byte this Out wrote. It
    // counts both flushed and buffered bytes.
    std::int64_t position() const { return written_ + static_cast<std::int64_t>(buf_.size()); }
    // A failed write only clears ok_. written_ still advances, so later positions keep their
    // planned values, and the caller learns of the failure from ok() at the end.
    void flush() {
        if (buf_.empty()) return;
        std::int64_t put = 0;
        if (DFileFileWrite(f_, buf_.data(), static_cast<std::int64_t>(buf_.size()), &put) != 1) ok_ = false;
        written_ += static_cast<std::int64_t>(buf_.size());
        buf_.clear();
    }
    // Writes a record again over itself at an earlier position.
    void rewrite(std::int64_t at, unsigned type, const LeBuffer& b) {
        // The buffer is flushed first so that every byte is in the file before the seek. The new
        // body must have the same length as the old one, or it would overwrite the records that
        // follow.
        flush();
        LeBuffer r;
        r.u16(type);
        r.u16(static_cast<unsigned>(b.size()));
        r.bytes().insert(r.bytes().end(), b.data(), b.data() + b.size());
        std::int64_t put = 0;
        if (!DFileFileSeek(f_, at, 0, nullptr) ||
            DFileFileWrite(f_, r.data(), static_cast<std::int64_t>(r.size()), &put) != 1)
            ok_ = false;
    }
    // False once any write or seek has failed.
    bool ok() const { return ok_; }

private:
    DFileFileObject* f_;
    std::vector<std::uint8_t> buf_;
    std::int64_t written_ = 0;
    bool ok_ = true;
};

// A format shows decimals when the Fixed flag is set or the decimal count is nonzero. For example,
// Comma with 2 decimals picks "#,##0.00" rather than "#,##0".
bool WithDecimals(std::uint32_t f, int n) { return (f & kFmtFixed) || n != 0; }

// The width is capped at 255 so that width * 256 fits the 16-bit width field (255 * 256 = 65280).
// The reader divides by 256 again.
int ColumnWidth(const DFileHandle* h, std::uint32_t c) {
    const int w = h->columnTable[c].width;
    return w <= 0 ? kDefaultWidth : std::min(w, 255);
}

// The cell's value as a number for a number record; dates as serials.
double SheetNumber(const DFileCell& c) {
    // The reader adds kSerialDateOffset to date values, so subtracting it here returns the same
    // serial number the sheet held.
    const double v = c.type == kCellInteger ? c.intValue : c.doubleValue;
    return FormatHasDate(c.flags) ? v - kSerialDateOffset : v;
}

// A text cell with the logical flag is not logical. It is written as text.
bool IsLogical(const DFileCell& c) {
    return (c.type == kCellInteger || c.type == kCellDouble) && (c.flags & kFmtLogical);
}
bool LogicalValue(const DFileCell& c) { return c.type == kCellInteger ? c.intValue != 0 : c.doubleValue != 0; }

// ---- BIFF2 ---------------------------------------------------------------

void Biff2Attributes(LeBuffer& b, std::uint32_t f, int n) {
    // 0x40 marks a locked cell, which is the bit the reader tests for protection. The hidden flag
    // is not written.
    b.u8((f & kFmtUnprotected) ? 0 : 0x40);
    const bool dec = WithDecimals(f, n);
    unsigned format = 0;
    // The order of this chain decides between several set flags. Currency wins over Comma and
    // Percent, and the date kinds win over Scientific. For example, Currency and Comma with 2
    // decimals give format 6.
    if (f & kFmtCurrency) format = dec ? 6 : 5;
    else if (f & kFmtComma) format = dec ? 4 : 3;
    else if (f & kFmtPercent) format = dec ? 8 : 7;
    else if (f & kFmtDateDMY) format = 10;
    else if (f & kFmtDateDM) format = 11;
    else if (f & kFmtDateMY) format = 12;
    else if (f & kFmtDateTime) format = 13;
    else if (f & kFmtTimeHMS) format = 14;
    else if (f & kFmtScientific) format = 9;
    else if (f & kFmtFixed) format = 2;
    b.u8(format);
    // Alignment codes 1 to 4 are the same codes the reader's AlignmentFlags maps back.
    unsigned align = 0;
    if (f & kFmtAlignLeft) align = 1;
    else if (f & kFmtCentred) align = 2;
    else if (f & kFmtAlignRight) align = 3;
    else if (f & kFmtRepeat) align = 4;
    b.u8(align);
}

// Writes row, column, three attribute bytes, then the value. An empty cell, or any other cell
// type, writes no record.
void Biff2Cell(Out& out, const DFileCell& c) {
    LeBuffer b;
    b.u16(c.row);
    b.u16(c.column);
    Biff2Attributes(b, c.flags, c.decimals);
    // The value byte is followed by 0, which the reader takes as "not an error" rather than as an
    // error cell.
    if (IsLogical(c)) {
        b.u8(LogicalValue(c) ? 1 : 0);
        b.u8(0);
        out.record(0x0005, b);
    } else if (c.type == kCellInteger && c.intValue >= 0) {
        b.u16(static_cast<unsigned>(c.intValue));
        out.record(0x0002, b);
    } else if (c.type == kCellInteger || c.type == kCellDouble) {
        // A negative integer does not fit the unsigned integer record.
        b.f64(SheetNumber(c));
        out.record(0x0003, b);
    } else if (c.type == kCellText) {
        // The length fits the one-byte field. BIFF2 texts are written as stored, with no
        // character-set conversion, which matches the reader taking BIFF2 texts as PC texts.
        const std::size_t n = std::min(strnlen(c.text, kMaxCellText), kMaxLabel);
        b.u8(static_cast<unsigned>(n));
        b.text(std::string_view(c.text, n));
        out.record(0x0004, b);
    }
}

// Writes the BIFF2 start record, then dimensions, column widths, the 15 format strings, and one
// font, in that order. The start record carries type 0x10 at its second word, which ExcelProbe
// checks.
void Biff2Head(Out& out, DFileHandle* h) {
    LeBuffer b;
    b.u16(7);
    b.u16(0x10);
    out.record(0x0009, b);
    b.clear();
    b.u16(0);
    // The dimensions record holds one past the last row and column, which is the count of rows and
    // columns.
    b.u16(h->rows);
    b.u16(0);
    b.u16(h->columns);
    out.record(0x0000, b);
    const auto widths = [&out](unsigned first, unsigned last, unsigned width) {
        LeBuffer w;
        w.u8(first);
        w.u8(last);
        w.u16(width * 256);
        out.record(0x0024, w);
    };
    // A record first gives all 256 columns the default width. Then each run of equal widths gets
    // its own record: widths 12, 12, 8 give (0,1,12) and (2,2,8).
    widths(0, 255, 10);
    for (std::uint32_t c = 0; c < h->columns;) {
        std::uint32_t last = c;
        while (last + 1 < h->columns && ColumnWidth(h, last + 1) == ColumnWidth(h, c)) ++last;
        widths(c, last, static_cast<unsigned>(ColumnWidth(h, c)));
        c = last + 1;
    }
    for (std::string_view s : kBiff2Formats) {
        b.clear();
        b.u8(static_cast<unsigned>(s.size()));
        b.text(s);
        out.record(0x001E, b);
    }
    // The font height 200 is in twentieths of a point.
    b.clear();
    b.u16(200);
    b.u16(0);
    b.u8(4);
    b.text("Helv");
    out.record(0x0031, b);
}

// ---- BIFF3 and BIFF4 -----------------------------------------------------

unsigned CellXf(const DFileCell& c) {
    // Returns the position in kXfs. The position is valid because Biff34Head writes every entry in
    // table order. Text and any type that is not a number get 15 or one of the alignment entries
    // 19 to 22.
    const std::uint32_t f = c.flags;
    if (c.type == kCellText) {
        if (f & kFmtAlignLeft) return 19;
        if (f & kFmtCentred) return 20;
        if (f & kFmtAlignRight) return 21;
        if (f & kFmtRepeat) return 22;
        return 15;
    }
    if (c.type != kCellInteger && c.type != kCellDouble) return 15;
    if (f & kFmtLogical) return 15;
    const bool dec = WithDecimals(f, c.decimals);
    if (f & kFmtScientific) return 23;
    if (f & kFmtCurrency) return dec ? 24 : 25;
    if (f & kFmtComma) return dec ? 26 : 27;
    if (f & kFmtPercent) return dec ? 28 : 29;
    // DateTime is tested before the date-only kinds, because a format string can set it together
    // with them.
    if (f & kFmtDateTime) return 30;
    if (f & kFmtDateDMY) return 32;
    if (f & kFmtDateDM) return 31;
    if (f & kFmtDateMY) return 33;
    if (f & kFmtTimeHMS) return 34;
    if (f & kFmtAlignLeft) return 19;
    if (f & kFmtCentred) return 20;
    if (f & kFmtAlignRight) return 21;
    // A plain number picks its format by decimals. For example, 3 gives entry 37, which is format
    // 26 "0.000". 0 or 2 give "0.00", and 6 or more give "0.000000".
    if (!dec) return 15;
    switch (c.decimals) {
        case 1:
            return 35;
        case 0:
        case 2:
            return 36;
        case 3:
            return 37;
        case 4:
            return 38;
        case 5:
            return 39;
        default:
            return c.decimals < 0 ? 36 : 40;
    }
}

// BIFF3 and BIFF4 lay out the same values differently. BIFF3 has a type byte, a used-attributes
// byte, then an alignment-and-parent word. BIFF4 has a type-and-parent word, an alignment byte
// with 0x20, then the used-attributes byte. Bit 0x01 is locked and 0x04 marks a style. Entries 19
// to 22 get alignments 1 to 4.
void XfRecord(Out& out, ExcelKind kind, std::size_t i) {
    const XfDef& x = kXfs[i];
    const bool used = x.style && i != 0;
    const unsigned align = i >= 19 && i <= 22 ? static_cast<unsigned>(i - 18) : 0;
    const unsigned parent = x.style ? 0xFFF : 0;
    LeBuffer b;
    b.u8(x.font);
    b.u8(x.format);
    if (kind == ExcelKind::Biff3) {
        b.u8(0x01 | (x.style ? 0x04 : 0));
        b.u8(used ? 0xF4 : 0);
        b.u16(align | (parent << 4));
    } else {
        b.u16(0x01 | (x.style ? 0x04 : 0) | (parent << 4));
        b.u8(align | 0x20);
        b.u8(used ? 0xF4 : 0);
    }
    // The last six bytes are the same for every entry.
    b.u16(0xCE00);
    b.u32(0);
    out.record(kind == ExcelKind::Biff3 ? 0x0243 : 0x0443, b);
}

// The offsets the index record needs: where that record is, the end of the format strings, the
// first cell-format record, and the first row record of each block.
struct Positions {
    std::int64_t index = 0, afterFormats = 0, firstXf = 0;
    std::vector<std::uint32_t> blocks;
};

// The body's size depends only on p.blocks.size(). That size is fixed before the head is written,
// so the placeholder and the final rewrite have equal length. Offsets are narrowed to 32 bits.
LeBuffer IndexBody(const Positions& p, std::uint32_t rows) {
    LeBuffer b;
    b.u32(static_cast<std::uint32_t>(p.afterFormats));
    b.u16(0);
    b.u16(rows);
    b.u32(static_cast<std::uint32_t>(p.firstXf));
    for (std::uint32_t pos : p.blocks) b.u32(pos);
    return b;
}

// The index record is written here with zero offsets as a placeholder. ExcelWrite rewrites it once
// p is complete.
void Biff34Head(Out& out, DFileHandle* h, ExcelKind kind, Positions& p) {
    LeBuffer b;
    b.u16(0);
    b.u16(0x10);
    b.u16(0);
    out.record(kind == ExcelKind::Biff3 ? 0x0209 : 0x0409, b);
    b.clear();
    b.u8(7);
    b.text("QUORVEX ");
    // The body is padded with zeros to 32 bytes.
    b.zeros(32 - b.size());
    out.record(0x005C, b);
    p.index = out.position();
    out.record(0x020B, IndexBody(p, h->rows));
    // Code page 0x8001 declares Windows ANSI texts, as Biff34Cell assumes.
    for (const auto& [type, value] : std::initializer_list<std::pair<unsigned, unsigned>>{
             {0x0042, 0x8001}, {0x000C, 100}, {0x000D, 1}, {0x000E, 1}, {0x000F, 1}})
        out.word(type, value);
    b.clear();
    b.f64(0.001);
    out.record(0x0010, b);
    for (const auto& [type, value] : std::initializer_list<std::pair<unsigned, unsigned>>{
             {0x0011, 0}, {0x0022, 0}, {0x002A, 0}, {0x002B, 1}, {0x005F, 1}, {0x0082, 0}, {0x0083, 0}, {0x0084, 0}})
        out.word(type, value);
    b.clear();
    b.u16(0);
    b.u16(0);
    out.record(0x0080, b);
    b.clear();
    b.u16(0);
    b.u16(255);
    out.record(0x0225, b);
    b.clear();
    b.u16(1);
    b.u16(1);
    out.record(0x008C, b);
    out.word(0x008D, 0);
    out.word(0x0081, 0x04C1);
    // Five fonts of the same size and name, with attribute values 0, 1, 2, 3 and 0.
    for (unsigned attributes : {0u, 1u, 2u, 3u, 0u}) {
        b.clear();
        b.u16(200);
        b.u16(attributes);
        b.u16(0x7FFF);
        b.u8(13);
        b.text("MS Sans Serif");
        out.record(0x0231, b);
    }
    // The header and footer strings, each with a one-byte length.
    for (const auto& [type, text] :
         std::initializer_list<std::pair<unsigned, std::string_view>>{{0x0014, "&f"}, {0x0015, "Page &p"}}) {
        b.clear();
        b.u8(static_cast<unsigned>(text.size()));
        b.text(text);
        out.record(type, b);
    }
    for (const auto& [type, value] : std::initializer_list<std::pair<unsigned, double>>{
             {0x0026, 0.75}, {0x0027, 0.75}, {0x0028, 1.0}, {0x0029, 1.0}}) {
        b.clear();
        b.f64(value);
        out.record(type, b);
    }
    out.word(0x0040, 0);
    // The count of format strings that follow, which is kBiff34Formats.size().
    out.word(0x0056, 30);
    for (std::string_view s : kBiff34Formats) {
        b.clear();
        // BIFF4 format records carry an extra leading word. The reader of 0x041E takes the length
        // at byte 2 for the same reason.
        if (kind == ExcelKind::Biff4) b.u16(0);
        b.u8(static_cast<unsigned>(s.size()));
        b.text(s);
        out.record(kind == ExcelKind::Biff3 ? 0x001E : 0x041E, b);
    }
    p.afterFormats = out.position();
    for (unsigned code : {5u, 4u, 9u, 6u, 7u, 8u}) {
        b.clear();
        b.u16(0x0020);
        b.u8(47);
        b.u8(1);
        b.u16(0);
        b.u8(code);
        out.record(0x0218, b);
    }
    for (unsigned type : {0x0012u, 0x0019u, 0x0063u, 0x0013u}) out.word(type, 0);
    p.firstXf = out.position();
    // All 41 entries are written in table order, so CellXf's numbers name them.
    for (std::size_t i = 0; i < kXfs.size(); ++i) XfRecord(out, kind, i);
    for (const auto& [xf, style] :
         std::initializer_list<std::pair<unsigned, unsigned>>{{16, 3}, {17, 4}, {0, 0}, {18, 5}}) {
        b.clear();
        // Bit 0x8000 is set on each of the four cell-format indices 16, 17, 0 and 18.
        b.u16(xf | 0x8000);
        b.u8(style);
        b.u8(255);
        out.record(0x0293, b);
    }
    out.word(0x0055, kDefaultWidth);
    // One column-information record per column, then one for the columns
    // beyond the sheet's; their ranges never overlap.
    const auto colinfo = [&out](unsigned first, unsigned last, unsigned width) {
        LeBuffer w;
        w.u16(first);
        w.u16(last);
        w.u16(width * 256);
        w.zeros(5);
        out.record(0x007D, w);
    };
    for (std::uint32_t c = 0; c < h->columns; ++c) colinfo(c, c, static_cast<unsigned>(ColumnWidth(h, c)));
    if (h->columns < static_cast<std::uint32_t>(kMaxColumns)) colinfo(h->columns, 255, kDefaultWidth);
    // First row, row count, first column, column count. The reader takes the counts as the ends of
    // the used area, so every written cell lies inside it.
    b.clear();
    b.u16(0);
    b.u16(h->rows);
    b.u16(0);
    b.u16(h->columns);
    b.u16(0);
    out.record(0x0200, b);
}

// Cells name a cell-format entry instead of attribute bytes. Every number, integers included, is
// written as a double.
void Biff34Cell(Out& out, const DFileCell& c) {
    LeBuffer b;
    b.u16(c.row);
    b.u16(c.column);
    b.u16(CellXf(c));
    if (IsLogical(c)) {
        b.u8(LogicalValue(c) ? 1 : 0);
        b.u8(0);
        out.record(0x0205, b);
    } else if (c.type == kCellInteger || c.type == kCellDouble) {
        b.f64(SheetNumber(c));
        out.record(0x0203, b);
    } else if (c.type == kCellText) {
        // The file declares Windows ANSI texts (code page 0x8001).
        const std::size_t n = std::min(strnlen(c.text, kMaxCellText), kMaxLabel);
        std::string text(c.text, n);
        // The text is converted in place on a copy. The count of characters ANSI lacks is added up
        // for the note at the end.
        out.lost += PcToAnsi(text.data(), static_cast<int>(n));
        b.u16(static_cast<unsigned>(n));
        b.text(text);
        out.record(0x0204, b);
    }
}

// Fixed records that follow the cells and come before the end record.
void Biff34Tail(Out& out) {
    LeBuffer b;
    b.u16(0);
    b.u16(135);
    b.u16(11355);
    b.u16(5730);
    b.u8(0);
    out.record(0x003D, b);
    b.clear();
    b.u16(0x00B6);
    b.u16(0);
    b.u16(0);
    b.u16(0);
    b.u16(0);
    out.record(0x023E, b);
    b.clear();
    b.u8(3);
    b.zeros(14);
    out.record(0x001D, b);
    b.clear();
    b.u16(1);
    b.u16(2);
    b.u8(0xFF);
    b.u8(0xFF);
    out.record(0x0094, b);
}

// Loads the cell at (row, column); 0 when the writer must stop (abort).
int Load(DFileHandle* h, std::uint32_t row, std::uint32_t column, DFileCell& c) {
    // The fields are reset so that nothing from the previous cell carries over into this one.
    if (h->abortWord) return DFileError(kErrAborted);
    c.row = static_cast<std::uint16_t>(row);
    c.column = static_cast<std::uint16_t>(column);
    c.type = kCellEmpty;
    c.flags = 0;
    c.decimals = 0;
    DFileLoadCell(h, c);
    return 1;
}

}  // namespace

int ExcelWrite(DFileHandle* h) {
    if (!DFileValidHandle(h)) return DFileError(kErrNullPointer);
    const ExcelKind kind = ExcelKindOf(h->formatIndex);
    if (kind == ExcelKind::None) return DFileError(kErrFormatIndex);
    // Rows and columns are written as 16-bit fields. The sheet is refused before anything is
    // written when it holds more than the format allows.
    if (h->rows > kMaxSheetRows || h->columns > static_cast<std::uint32_t>(kMaxColumns))
        return DFileError(kErrDimensions);
    Out out(h->file.get());
    DFileCell cell;
    // BIFF2 has no index or row blocks: the head, the cells row by row, then the end record.
    if (kind == ExcelKind::Biff2) {
        Biff2Head(out, h);
        for (std::uint32_t r = 0; r < h->rows; ++r)
            for (std::uint32_t c = 0; c < h->columns; ++c) {
                // On an abort the file is left without its end record, and 0 is returned.
                if (!Load(h, r, c, cell)) return 0;
                Biff2Cell(out, cell);
            }
        out.record(0x000A, LeBuffer{});
        out.flush();
        return out.ok() ? 1 : DFileError(kErrOpen);
    }

    Positions p;
    // The block count rounds up. For example, 70 rows give 3 blocks: rows 0–31, 32–63 and 64–69.
    p.blocks.assign((h->rows + kRowBlock - 1) / kRowBlock, 0);
    Biff34Head(out, h, kind, p);
    for (std::uint32_t block = 0; block < p.blocks.size(); ++block) {
        const std::uint32_t first = block * kRowBlock;
        const std::uint32_t end = std::min(first + kRowBlock, h->rows);
        // A block's offset is that of its first row record. All of a block's row records come
        // before its cells.
        p.blocks[block] = static_cast<std::uint32_t>(out.position());
        for (std::uint32_t r = first; r < end; ++r) {
            LeBuffer b;
            b.u16(r);
            b.u16(0);
            b.u16(h->columns);
            b.u16(255);
            b.u16(0);
            b.u16(0);
            b.u32(0x100);
            out.record(0x0208, b);
        }
        for (std::uint32_t r = first; r < end; ++r)
            for (std::uint32_t c = 0; c < h->columns; ++c) {
                if (!Load(h, r, c, cell)) return 0;
                Biff34Cell(out, cell);
            }
    }
    // The end record may still be in the buffer. rewrite flushes it before it seeks back.
    Biff34Tail(out);
    out.record(0x000A, LeBuffer{});
    // The index placeholder is overwritten now that every block offset is known.
    out.rewrite(p.index, 0x020B, IndexBody(p, h->rows));
    if (out.lost > 0)
        DFileNote(h->fileName + ": " + std::to_string(out.lost) +
                  (out.lost == 1 ? " character of the texts has no place in the Windows character set and is written "
                                   "as \"?\""
                                 : " characters of the texts have no place in the Windows character set and are "
                                   "written as \"?\""));
    // A write failure is reported as kErrOpen, even though the records were all produced.
    return out.ok() ? 1 : DFileError(kErrOpen);
}

}  // namespace zolm::filters
