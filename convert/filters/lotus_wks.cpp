// Lotus worksheet filter "WKS": probe, reader and writer.
#include "convert/filters/lotus_wks.h"

#include "convert/filters/dfile.h"
#include "convert/filters/lotus_format.h"
#include "convert/filters/values.h"

#include <algorithm>
#include <cstring>

namespace zolm::filters {

namespace {

// Record types read by number. The writer also emits types 2, 0x24, 0x25, 0x26, 0x2A, 0x2F and
// 0x64 with fixed bodies, which the reader's default case skips.
enum : unsigned {
    kRecBof = 0,
    kRecEof = 1,
    kRecRange = 6,
    kRecWindow = 7,
    kRecColWidth = 8,
    kRecInteger = 13,
    kRecNumber = 14,
    kRecLabel = 15,
    kRecFormula = 16,
    kRecString = 51,
    kRecPassword = 75,
};

// Gives 0 when the index has no format code or the code is not this filter's; the probe then
// refuses the file and the writer keeps kErrFormatIndex.
unsigned VersionOfIndex(int formatIndex) {
    char code[32] = {};
    if (!DFileGetFormatCodeByIndex(formatIndex, code, sizeof code)) return 0;
    return LotusWksVersion(code);
}

// Text of a label or string record from offset 'from', up to its zero.
void CopyText(DFileCell& c, const LotusRecord& rec, std::size_t from) {
    // Stops at a zero byte, the end of the body or kMaxText characters, and always writes the
    // terminator, so c.text needs kMaxText + 1 bytes; a text without its zero still comes through.
    std::size_t n = 0;
    while (from + n < rec.body.size() && rec.body[from + n] != 0 && n < static_cast<std::size_t>(kMaxText)) {
        c.text[n] = static_cast<char>(rec.body[from + n]);
        ++n;
    }
    c.text[n] = '\0';
}

// Format, column and row of a cell record.
DFileCell CellHead(const LotusRecord& rec) {
    // Cell records start with the format byte, then the column at bytes 1 and 2 and the row at
    // bytes 3 and 4; every caller has checked that the body holds them.
    const LotusFormat f = LotusDecodeFormat(rec.body[0]);
    DFileCell c;
    c.column = LotusGet16(&rec.body[1]);
    c.row = LotusGet16(&rec.body[3]);
    c.width = 0;
    c.decimals = static_cast<std::int16_t>(f.decimals);
    c.flags = f.flags;
    return c;
}

// Overwrites every column, so a column-width record read before the window record loses its width;
// LotusWksWrite puts the window record first.
void SetAllColumns(DFileHandle* h, const LotusFormat& f, int width) {
    for (DFileColumn& col : h->columnTable) {
        col.flags = f.flags;
        col.decimals = static_cast<std::int16_t>(f.decimals);
        col.width = static_cast<std::int16_t>(width);
    }
}

// Stores a cell; cells past the last column a handle holds are left out
// (the open names them in a note).
bool Store(DFileHandle* h, const DFileCell& c) {
    // columnsOffered rises to column + 1 even for a cell left out, and a left-out cell returns
    // true so the reading goes on; LotusCheckColumns later sees the full width.
    h->columnsOffered = std::max<std::uint32_t>(h->columnsOffered, c.column + 1u);
    if (c.column >= kMaxColumns) return true;
    return DFileStoreCell(h, c) == 1;
}

}  // namespace

// WK1 and WR1 share 0x406, so the probe accepts the same files for both.
unsigned LotusWksVersion(const char* code) {
    if (DFileEqualNoCase(code, "WKS")) return 0x404;
    if (DFileEqualNoCase(code, "WK1")) return 0x406;
    if (DFileEqualNoCase(code, "WRK")) return 0x405;
    if (DFileEqualNoCase(code, "WR1")) return 0x406;
    if (DFileEqualNoCase(code, "WKQ")) return 0xA0B;
    return 0;
}

// For WK1 the file must begin 00 00 02 00 06 04, that is type 0, length 2 and version 0x406; a
// file shorter than six bytes never matches.
int LotusWksProbe(DFileFileObject& file, int formatIndex) {
    std::uint8_t head[6];
    std::int64_t got = 0;
    if (!DFileFileRead(&file, head, 6, &got)) return 0;
    const unsigned version = VersionOfIndex(formatIndex);
    return version != 0 && LotusGet16(head) == kRecBof && LotusGet16(head + 2) == 2 && LotusGet16(head + 4) == version
               ? 1
               : 0;
}

int LotusWksRead(DFileHandle* h) {
    if (!DFileValidHandle(h) || !h->file) return DFileError(kErrNullPointer);
    DFileColSetAllAttributes(h, kCellText, 10, 0, kFmtAlignLeft, nullptr);
    DFileFileObject* file = h->file.get();
    // The sheet's range from its range record: a cell beyond its last
    // column or row is a damaged address, never a sheet that large.
    bool ranged = false;
    // Checked before the switch for types 13 to 16. With a range of last column 3 and last row 9,
    // a cell at column 5 stops the reading with kErrDimensions, naming column 6 and the sheet's 10
    // rows and 4 columns.
    unsigned lastColumn = 0, lastRow = 0;
    LotusRecord rec;
    for (;;) {
        // Checked once per record, so an abort ends the reading between records.
        if (h->abortWord != 0) return DFileError(kErrAborted);
        const LotusNext next = LotusReadRecord(file, rec);
        if (next != LotusNext::Record) return LotusStopped(h, next, rec);
        const auto& b = rec.body;
        if (ranged && rec.type >= kRecInteger && rec.type <= kRecFormula && b.size() >= 5 &&
            (LotusGet16(&b[1]) > lastColumn || LotusGet16(&b[3]) > lastRow))
            return DFileReadError(h, kErrDimensions, kit::ReadUnit::byte, rec.offset,
                                  "the cell at row " + std::to_string(LotusGet16(&b[3]) + 1) + ", column " +
                                      std::to_string(LotusGet16(&b[1]) + 1) + " lies outside the sheet's " +
                                      std::to_string(lastRow + 1) + " rows and " + std::to_string(lastColumn + 1) +
                                      " columns that its range record gives");
        switch (rec.type) {
            case kRecRange:
                if (b.size() >= 8) {
                    ranged = true;
                    lastColumn = LotusGet16(&b[4]);
                    lastRow = LotusGet16(&b[6]);
                }
                break;
            case kRecEof:
                return 1;
            case kRecPassword:
                return LotusPassword(h, rec);
            case kRecWindow:
                // Byte 4 is the format and bytes 6 and 7 the width given to every column.
                if (b.size() >= 8) SetAllColumns(h, LotusDecodeFormat(b[4]), LotusGet16(&b[6]));
                break;
            case kRecColWidth:
                // The width byte is kept as read, and a column index of kMaxColumns or more is
                // ignored.
                if (b.size() >= 3 && LotusGet16(&b[0]) < kMaxColumns) h->columnTable[LotusGet16(&b[0])].width = b[2];
                break;
            case kRecInteger: {
                if (b.size() < 7) break;
                DFileCell c = CellHead(rec);
                // A date or time format makes the value a double, shifted by kSerialDateOffset
                // only when the format has a date; otherwise the value is signed, so 0xFFFF reads
                // as -1.
                const std::uint16_t raw = LotusGet16(&b[5]);
                if (FormatIsDateOrTime(c.flags)) {
                    c.type = kCellDouble;
                    c.doubleValue = raw + (FormatHasDate(c.flags) ? kSerialDateOffset : 0.0);
                } else {
                    c.type = kCellInteger;
                    c.intValue = static_cast<std::int16_t>(raw);
                }
                // Only a failed store ends the reading, with 0; a left-out column is not a
                // failure.
                if (!Store(h, c)) return 0;
                break;
            }
            case kRecNumber: {
                if (b.size() < 13) break;
                DFileCell c = CellHead(rec);
                c.type = kCellDouble;
                c.doubleValue = LotusGetDouble(&b[5]);
                if (FormatHasDate(c.flags)) c.doubleValue += kSerialDateOffset;
                if (!Store(h, c)) return 0;
                break;
            }
            case kRecLabel: {
                if (b.size() < 6) break;
                DFileCell c = CellHead(rec);
                c.type = kCellText;
                // Byte 5 is the prefix that sets the alignment, and the text starts at byte 6.
                c.flags |= LotusPrefixFlags(static_cast<char>(b[5]));
                CopyText(c, rec, 6);
                if (!Store(h, c)) return 0;
                break;
            }
            case kRecFormula: {
                if (b.size() < 13) break;
                DFileCell c = CellHead(rec);
                c.flags |= kFmtFormula;
                if ((b[12] == 0x7F || b[12] == 0xFF) && b[11] >= 0xF0) {
                    // A text result follows in a string record; anything else
                    // is an error value, kept as a missing value.
                    LotusRecord str;
                    // Reads the next record ahead. Unless it reads as a string record with a body,
                    // the file is sought back to that record's header so the main loop reads it
                    // next.
                    if (LotusReadRecord(file, str) == LotusNext::Record && str.type == kRecString &&
                        str.body.size() >= 1) {
                        const LotusFormat f = LotusDecodeFormat(str.body[0]);
                        c.type = kCellText;
                        c.flags = f.flags;
                        c.decimals = static_cast<std::int16_t>(f.decimals);
                        CopyText(c, str, 5);
                    } else {
                        DFileFileSeek(file, str.offset, 0, nullptr);
                        c.type = kCellEmpty;
                        c.flags |= kFmtError;
                    }
                } else {
                    c.type = kCellDouble;
                    c.doubleValue = LotusGetDouble(&b[5]);
                    if (FormatHasDate(c.flags)) c.doubleValue += kSerialDateOffset;
                }
                if (!Store(h, c)) return 0;
                break;
            }
            default:
                break;  // other records, and every type above 75, are skipped
        }
    }
}

int LotusWksWrite(DFileHandle* h) {
    if (!DFileValidHandle(h) || !h->file) return DFileError(kErrNullPointer);
    // The width check comes before any record, so a refused sheet gets nothing written.
    if (!LotusCheckColumns(h)) return 0;
    DFileFileObject* file = h->file.get();
    bool ok = true;
    // Records after a failed one are still attempted, and ok stays false from the first failure.
    auto put = [&](unsigned type, const std::vector<std::uint8_t>& body) {
        ok = LotusWriteRecord(file, type, body) && ok;
    };
    std::vector<std::uint8_t> r;
    const unsigned version = VersionOfIndex(h->formatIndex);
    if (version != 0) {
        LotusPut16(r, version);
        put(kRecBof, r);
    } else {
        DFileError(kErrFormatIndex);
    }
    // Columns past kMaxColumns are not written, and the range's last row is capped at 0xFFFF, so
    // 70000 rows give 65535.
    const unsigned rows = h->rows, cols = std::min<unsigned>(h->columns, kMaxColumns);
    r.clear();
    LotusPut16(r, 0);
    LotusPut16(r, 0);
    // An empty sheet gets the range A1..A1 rather than a wrapped -1.
    LotusPut16(r, cols > 0 ? cols - 1 : 0);
    LotusPut16(r, rows > 0 ? std::min(rows - 1, 0xFFFFu) : 0);
    put(kRecRange, r);
    put(2, {0xFF});
    put(0x2F, {50});
    put(0x24, {0});
    r.assign(242, 0);
    std::memcpy(r.data(), "|&f", 3);
    put(0x25, r);
    r.assign(242, 0);
    std::memcpy(r.data(), "|Page #", 7);
    put(0x26, r);
    put(0x2A, std::vector<std::uint8_t>(16, 0));
    r.clear();
    LotusPut16(r, 0);
    LotusPut16(r, 0);
    // LotusWksRead takes byte 4, 0xF1, as the format of every column (class 7, special 1: general,
    // protected). It takes bytes 6 and 7, the 15 below, as their width; the body is 31 bytes.
    r.push_back(0xF1);
    r.push_back(0);
    for (unsigned v : {15u, 7u, 20u, 0u, 0u, 0u, 0u, 0u, 0u, 4u, 4u, 72u}) LotusPut16(r, v);
    r.push_back(0);
    put(kRecWindow, r);
    for (unsigned c = 0; c < cols; ++c) {
        r.clear();
        LotusPut16(r, c & 0xFF);
        // The column index keeps its low byte, and the width goes out one more than the handle's.
        r.push_back(static_cast<std::uint8_t>(h->columnTable[c].width + 1));
        put(kRecColWidth, r);
    }
    put(0x64, std::vector<std::uint8_t>(32, 0));

    // Cells go out row by row, columns left to right. The abort word is checked per cell, and
    // cells DFileLoadCell does not give are skipped.
    for (unsigned row = 0; row < rows; ++row)
        for (unsigned col = 0; col < cols; ++col) {
            if (h->abortWord != 0) return DFileError(kErrAborted);
            DFileCell c;
            c.row = static_cast<std::uint16_t>(row);
            c.column = static_cast<std::uint16_t>(col);
            if (!DFileLoadCell(h, c)) continue;
            r.clear();
            // This is the same layout CellHead reads: format byte, column, row, then the value
            // from byte 5.
            r.push_back(LotusEncodeFormat(c.flags, c.decimals));
            LotusPut16(r, col);
            LotusPut16(r, row);
            switch (c.type) {
                case kCellInteger:
                    LotusPut16(r, static_cast<std::uint16_t>(c.intValue));
                    put(kRecInteger, r);
                    break;
                case kCellDouble:
                    // Date formats subtract kSerialDateOffset, undoing the shift the reader adds;
                    // integer cells get no shift.
                    LotusPutDouble(r, FormatHasDate(c.flags) ? c.doubleValue - kSerialDateOffset : c.doubleValue);
                    put(kRecNumber, r);
                    break;
                case kCellText: {
                    r.push_back(static_cast<std::uint8_t>(LotusPrefixOf(c.flags)));
                    // Text is cut to 254 bytes, so a label body is at most 5 + 1 + 254 + 1 = 261
                    // bytes, far under kLotusMaxRecord.
                    const std::size_t n = std::min<std::size_t>(strnlen(c.text, sizeof c.text), 254);
                    r.insert(r.end(), c.text, c.text + n);
                    r.push_back(0);
                    put(kRecLabel, r);
                    break;
                }
                default:
                    // Any other cell type, empty cells among them, writes no record.
                    break;
            }
        }
    put(kRecEof, {});
    // A file that did not get all its bytes is not reported as written.
    return ok ? 1 : DFileError(kErrOpen);
}

}  // namespace zolm::filters
