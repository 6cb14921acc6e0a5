// Lotus release 3 worksheet filter "WK3": probe, reader and writer.
#include "convert/filters/wk3.h"

#include "convert/filters/dfile.h"
#include "convert/filters/dfile_handle.h"
#include "convert/filters/lotus_format.h"
#include "convert/filters/values.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace zolm::filters {

namespace {

// Record type codes. The range check in Wk3Read depends on the cell records being the contiguous
// codes kRecError through kRecFormula; kRecString is outside that range.
enum : unsigned {
    kRecBof = 0,
    kRecEof = 1,
    kRecPassword = 2,
    kRecDefaultWidth = 6,
    kRecColWidths = 7,
    kRecFormats = 19,
    kRecError = 20,
    kRecNotAvailable = 21,
    kRecLabel = 22,
    kRecNumber = 23,
    kRecSmall = 24,
    kRecFormula = 25,
    kRecString = 26,
};

// The probe requires a beginning record whose body is kBofLength bytes and whose first word is
// kBofWord. The writer's body bytes 0x00, 0x10 give that word when read low byte first.
constexpr unsigned kBofLength = 26, kBofWord = 0x1000;

// Both the probe and the writer compare against this built-in format index.
int Wk3FormatIndex() { return DFileBuiltinIds(2).formats[0]; }

// The cell at (row, column) as stored, or the given defaults where nothing
// is stored (or the handle does not merge cells).
DFileCell Load(DFileHandle* h, unsigned row, unsigned column, DFileCell defaults) {
    defaults.row = static_cast<std::uint16_t>(row);
    defaults.column = static_cast<std::uint16_t>(column);
    // With kOpenNoMerge every cell starts from the defaults, so formats and values are never
    // combined.
    if (h->openFlags & kOpenNoMerge) return defaults;
    DFileCell c = defaults;
    // When the load fails, c is reset so that no partly filled cell is used.
    if (!DFileLoadCell(h, c)) c = defaults;
    return c;
}

// Number and formula records pass 2 decimals; labels, errors and format records pass 0.
DFileCell Defaults(int decimals) {
    DFileCell d;
    d.width = 0;
    d.decimals = static_cast<std::int16_t>(decimals);
    d.flags = 0;
    return d;
}

void CopyText(DFileCell& c, const std::vector<std::uint8_t>& b, std::size_t from) {
    std::size_t n = 0;
    // Copying stops at the first zero byte, the end of the body, or kMaxText characters, whichever
    // comes first. The terminator always follows, so c.text must hold kMaxText + 1 characters.
    while (from + n < b.size() && b[from + n] != 0 && n < static_cast<std::size_t>(kMaxText)) {
        c.text[n] = static_cast<char>(b[from + n]);
        ++n;
    }
    c.text[n] = '\0';
}

// These are the bits a label's prefix character sets; Reformat keeps them on text cells.
constexpr std::uint32_t kAlignment = kFmtAlignLeft | kFmtAlignRight | kFmtCentred | kFmtRepeat;

// Puts a format from a format record on a cell read before it. A value read
// without a date format is a serial number; under a date format it becomes
// a day number (and back), as if the format had come first. A label keeps
// the alignment of its prefix.
void Reformat(DFileCell& c, std::uint32_t flags, int decimals) {
    const bool wasDate = FormatHasDate(c.flags), isDate = FormatHasDate(flags);
    // Example: an integer 3 read before a date format becomes the double 3 + kSerialDateOffset. A
    // dated value whose new format has no date loses the offset again. Each cell is therefore
    // converted exactly once whatever the record order.
    if ((c.type == kCellInteger || c.type == kCellDouble) && wasDate != isDate) {
        double v = c.type == kCellInteger ? c.intValue : c.doubleValue;
        v += isDate ? kSerialDateOffset : -kSerialDateOffset;
        c.type = kCellDouble;
        c.doubleValue = v;
    }
    // A text cell keeps its prefix alignment and takes all other bits from the format.
    if (c.type == kCellText) flags = (flags & ~kAlignment) | (c.flags & kAlignment);
    c.flags = flags;
    c.decimals = static_cast<std::int16_t>(decimals);
}

void SetFormat(DFileCell& c, std::uint8_t formatByte) {
    const LotusFormat f = Wk3DecodeFormat(formatByte);
    Reformat(c, f.flags, f.decimals);
}

// Format record, sub-type 0: the format entries of one row.
bool ApplyRowFormats(DFileHandle* h, const std::vector<std::uint8_t>& b) {
    // The row is in bytes 2-3, and 4-byte entries follow from byte 4. An entry is the format byte,
    // then a word at +2 whose top bit says a count byte follows; it covers count + 1 columns. With
    // count byte 2, three columns take the format. Each cell is loaded, changed and stored, so a
    // value already read keeps its data.
    const unsigned row = LotusGet16(&b[2]);
    std::size_t pos = 4;
    unsigned column = 0;
    while (pos + 4 <= b.size() && column < kMaxColumns) {
        const std::uint8_t format = b[pos];
        const bool repeated = (LotusGet16(&b[pos + 2]) & 0x8000) != 0;
        pos += 4;
        unsigned count = 1;
        if (repeated) {
            // A repeat count cut off by the end of the body ends the row.
            if (pos >= b.size()) break;
            count = b[pos++] + 1u;
        }
        for (unsigned k = 0; k < count && column < kMaxColumns; ++k, ++column) {
            DFileCell c = Load(h, row, column, Defaults(0));
            SetFormat(c, format);
            if (!DFileStoreCell(h, c)) return false;
        }
    }
    return true;
}

// Format record, sub-type 2: the formats of one row copied to another.
bool CopyRowFormats(DFileHandle* h, const std::vector<std::uint8_t>& b) {
    // The target row is in bytes 2-3 and the source row in bytes 6-7; the caller has checked there
    // are 8 bytes. Going through Reformat applies the date conversion and label rule just as a
    // decoded format would.
    const unsigned to = LotusGet16(&b[2]), from = LotusGet16(&b[6]);
    const unsigned columns = std::min<unsigned>(h->columns, kMaxColumns);
    for (unsigned col = 0; col < columns; ++col) {
        const DFileCell src = Load(h, from, col, Defaults(0));
        DFileCell c = Load(h, to, col, Defaults(0));
        Reformat(c, src.flags, src.decimals);
        if (!DFileStoreCell(h, c)) return false;
    }
    return true;
}

// The 10-byte value of a number or formula record at offset 4 into the
// cell. Gives false for a special value already settled on the cell.
bool TakeNumber(DFileCell& c, const std::vector<std::uint8_t>& b) {
    c.type = kCellDouble;
    // When bytes 12-13 are all ones the value is special, and byte 11 picks the kind. Any kind
    // other than those named ends as an empty cell.
    if (LotusGet16(&b[12]) == 0xFFFF) {
        const std::uint8_t top = b[11];
        if (top == 0xC0 || top == 0xD0) {
            // An error value (ERR, NA) is a missing value.
            c.type = kCellEmpty;
            c.flags |= kFmtError;
        } else if (top == 0xE0) {
            // An empty text marks a formula whose string arrives in a following record.
            c.type = kCellText;
            c.text[0] = '\0';
        } else {
            c.type = kCellEmpty;
        }
        return false;
    }
    double v = 0;
    Extended10ToDouble(&b[4], &v);
    // This adds the same offset Reformat would add, so the value matches whichever of format or
    // number came first.
    if (FormatHasDate(c.flags)) v += kSerialDateOffset;
    c.doubleValue = v;
    return true;
}

}  // namespace

double Wk3SmallNumber(std::uint16_t w, bool* integer) {
    static constexpr double kFactors[8] = {5000, 500, 0.05, 0.005, 0.0005, 0.00005, 0.0625, 0.015625};
    // With bit 0 set, bits 1-3 pick a factor and the signed word shifted right by 4 is scaled. For
    // example, 0x0035 gives factor index 2 (0.05) and whole part 3, so the value is 0.15.
    if (w & 1) {
        if (integer) *integer = false;
        const int whole = static_cast<std::int16_t>(w) >> 4;
        return whole * kFactors[(w >> 1) & 7];
    }
    if (integer) *integer = true;
    // With bit 0 clear, the value is the signed word halved: 0x0014 gives 10, and 0xFFFE gives -1.
    // The writer stores integers doubled to match.
    return static_cast<std::int16_t>(w) >> 1;
}

int Wk3Probe(DFileFileObject& file, int formatIndex) {
    // For any other format index the probe answers 0 without reading.
    if (formatIndex != Wk3FormatIndex()) return 0;
    std::uint8_t head[4 + kBofLength];
    std::int64_t got = 0;
    if (!DFileFileRead(&file, head, sizeof head, &got)) return 0;
    // The record type must be 0, its length 26, and the first body word 0x1000; a failed read
    // gives 0.
    return LotusGet16(head) == kRecBof && LotusGet16(head + 2) == kBofLength && LotusGet16(head + 4) == kBofWord ? 1
                                                                                                                 : 0;
}

// Returns 1 at the end record and 0 when a store fails. Otherwise it returns the library error, or
// the result of LotusPassword or LotusStopped.
int Wk3Read(DFileHandle* h) {
    if (!DFileValidHandle(h) || !h->file) return DFileError(kErrNullPointer);
    // Every column starts as left-aligned text of width 10, which later width records may change.
    DFileColSetAllAttributes(h, kCellText, 10, 0, kFmtAlignLeft, nullptr);
    DFileFileObject* file = h->file.get();
    const bool merge = !(h->openFlags & kOpenNoMerge);
    // The sheet's range from the beginning record: its last row and
    // column. A cell beyond it is a damaged address, never a sheet that
    // large.
    unsigned lastRow = 0, lastColumn = 0;
    LotusRecord rec;
    for (;;) {
        // The abort word is checked before each record, so a long read stops between records.
        if (h->abortWord != 0) return DFileError(kErrAborted);
        const LotusNext next = LotusReadRecord(file, rec);
        if (next != LotusNext::Record) return LotusStopped(h, next, rec);
        const auto& b = rec.body;
        // Every cell record begins with row (16-bit), sheet and column bytes;
        // the sheet is not kept.
        const unsigned row = b.size() >= 4 ? LotusGet16(&b[0]) : 0;
        const unsigned col = b.size() >= 4 ? b[3] : 0;
        // The limits come from a beginning record read earlier; before one is read, only row 0,
        // column 0 passes. In the damaged-file test the header gives last row 5 and last column 2,
        // and a cell at row 65535, column 127 is reported as row 65536, column 128 of 6 rows and 3
        // columns.
        if (rec.type >= kRecError && rec.type <= kRecFormula && b.size() >= 4 && (row > lastRow || col > lastColumn))
            return DFileReadError(h, kErrDimensions, kit::ReadUnit::byte, rec.offset,
                                  "the cell at row " + std::to_string(row + 1) + ", column " + std::to_string(col + 1) +
                                      " lies outside the sheet's " + std::to_string(lastRow + 1) + " rows and " +
                                      std::to_string(lastColumn + 1) + " columns that its header gives");
        DFileCell c;
        switch (rec.type) {
            case kRecBof:
                if (b.size() >= 12) {
                    // The writer puts its row and column counts at these same offsets.
                    lastRow = LotusGet16(&b[8]);
                    lastColumn = b[11];
                }
                continue;
            case kRecEof:
                return 1;
            case kRecPassword:
                return LotusPassword(h, rec);
            case kRecDefaultWidth:
                // Every column takes the width in byte 4, with default left-aligned flags.
                if (b.size() >= 5)
                    for (DFileColumn& column : h->columnTable) {
                        column.width = b[4];
                        column.flags = kFmtDefault | kFmtAlignLeft;
                    }
                continue;
            case kRecColWidths:
                // From byte 4 the body holds pairs of column index and width.
                for (std::size_t p = 4; p + 2 <= b.size(); p += 2) h->columnTable[b[p]].width = b[p + 1];
                continue;
            case kRecFormats:
                // Format records are used only when cells are merged. Byte 1 is the sub-type;
                // sub-types other than 0 and 2 are ignored.
                if (!merge || b.size() < 4) continue;
                if (b[1] == 0 && !ApplyRowFormats(h, b)) return 0;
                if (b[1] == 2 && b.size() >= 8 && !CopyRowFormats(h, b)) return 0;
                continue;
            case kRecError:
            case kRecNotAvailable:
                if (b.size() < 4) continue;
                c = Load(h, row, col, Defaults(0));
                c.width = 0;
                // Error and not-available cells become empty error cells that keep any format
                // already stored.
                c.type = kCellEmpty;
                c.flags |= kFmtError;
                break;
            case kRecLabel:
                if (b.size() < 5) continue;
                c = Load(h, row, col, Defaults(0));
                c.type = kCellText;
                c.decimals = 0;
                // Byte 4 is the prefix character, and its alignment flags are added to the stored
                // format. The cell's width becomes the text length.
                c.flags |= LotusPrefixFlags(static_cast<char>(b[4]));
                CopyText(c, b, 5);
                c.width = static_cast<std::int16_t>(std::strlen(c.text));
                break;
            case kRecNumber:
                if (b.size() < 14) continue;
                c = Load(h, row, col, Defaults(2));
                TakeNumber(c, b);
                break;
            case kRecSmall: {
                if (b.size() < 6) continue;
                c = Load(h, row, col, Defaults(2));
                bool integer = false;
                const double v = Wk3SmallNumber(LotusGet16(&b[4]), &integer);
                // Under a date or time format even an integer becomes a double. Only a date format
                // adds the offset, as TakeNumber does.
                if (integer && !FormatIsDateOrTime(c.flags)) {
                    c.type = kCellInteger;
                    c.intValue = static_cast<std::int16_t>(v);
                } else {
                    c.type = kCellDouble;
                    c.doubleValue = v + (FormatHasDate(c.flags) ? kSerialDateOffset : 0.0);
                }
                break;
            }
            case kRecFormula: {
                if (b.size() < 14) continue;
                c = Load(h, row, col, Defaults(2));
                // The formula flag is set before TakeNumber, which can add the error flag on top.
                c.flags |= kFmtFormula;
                const bool plain = TakeNumber(c, b);
                if (!plain && c.type == kCellText) {
                    // The text result follows in a string record.
                    LotusRecord str;
                    // The text is taken only from a string record that comes right after the
                    // formula. Otherwise the reader seeks to str.offset so the main loop reads
                    // that record itself, and the cell becomes 0.
                    if (LotusReadRecord(file, str) == LotusNext::Record && str.type == kRecString) {
                        CopyText(c, str.body, 4);
                    } else {
                        DFileFileSeek(file, str.offset, 0, nullptr);
                        c.type = kCellDouble;
                        c.doubleValue = 0;
                    }
                } else if (plain && !FormatHasDate(c.flags) && b.size() >= 15 && (b[14] == 0x34 || b[14] == 0x33)) {
                    c.type = kCellInteger;
                    c.flags |= kFmtLogical;
                    c.intValue = b[14] == 0x34 ? 1 : 0;
                }
                break;
            }
            default:
                continue;  // other records are skipped
        }
        // Every cell case that breaks out of the switch ends here, and a failed store ends the
        // read with 0.
        if (!DFileStoreCell(h, c)) return 0;
    }
}

int Wk3Write(DFileHandle* h) {
    if (!DFileValidHandle(h) || !h->file) return DFileError(kErrNullPointer);
    if (h->formatIndex != Wk3FormatIndex()) return DFileError(kErrFormatIndex);
    if (!LotusCheckColumns(h)) return 0;
    DFileFileObject* file = h->file.get();
    bool ok = true;
    auto put = [&](unsigned type, const std::vector<std::uint8_t>& body) {
        // The write comes before && ok, so every record is still written after a failure. The
        // failure shows only in the final result.
        ok = LotusWriteRecord(file, type, body) && ok;
    };
    // Capping at 0xFFFF keeps the row inside the 16-bit row field.
    const unsigned rows = std::min<unsigned>(h->rows, 0xFFFF), cols = std::min<unsigned>(h->columns, kMaxColumns);
    std::vector<std::uint8_t> r(kBofLength, 0);
    r[0] = 0x00, r[1] = 0x10, r[2] = 4;
    // The counts go where the reader takes the last row and column, so every cell written passes
    // its range check.
    r[8] = static_cast<std::uint8_t>(rows & 0xFF), r[9] = static_cast<std::uint8_t>(rows >> 8);
    r[11] = static_cast<std::uint8_t>(cols & 0xFF);
    r[16] = 1, r[17] = 2;
    put(kRecBof, r);
    put(kRecDefaultWidth, {0, 0, 0, 0, 10});
    // Four zero bytes come first, so the reader's pairs start at byte 4.
    r.assign(4, 0);
    for (unsigned c = 0; c < cols; ++c)
        if (h->columnTable[c].width != 10) {
            r.push_back(static_cast<std::uint8_t>(c));
            r.push_back(static_cast<std::uint8_t>(h->columnTable[c].width));
        }
    put(kRecColWidths, r);

    std::vector<std::uint8_t> formats;
    for (unsigned row = 0; row < rows; ++row) {
        // This is a format record of sub-type 0, with the row at bytes 2-3 as ApplyRowFormats
        // reads it.
        formats.assign(4, 0);
        formats[2] = static_cast<std::uint8_t>(row & 0xFF);
        formats[3] = static_cast<std::uint8_t>(row >> 8);
        for (unsigned col = 0; col < cols; ++col) {
            if (h->abortWord != 0) return DFileError(kErrAborted);
            DFileCell c;
            c.row = static_cast<std::uint16_t>(row);
            c.column = static_cast<std::uint16_t>(col);
            DFileLoadCell(h, c);
            r.clear();
            // The cell header is the row word, sheet byte 0 and the column byte, the layout the
            // reader takes.
            LotusPut16(r, row);
            r.push_back(0);
            r.push_back(static_cast<std::uint8_t>(col));
            // Integers from -16384 to 16383 are written doubled with bit 0 clear, so
            // Wk3SmallNumber halves them back: 7 is written as 14.
            if (c.type == kCellInteger && c.intValue >= -16384 && c.intValue <= 16383) {
                LotusPut16(r, static_cast<std::uint16_t>(c.intValue * 2));
                put(kRecSmall, r);
            } else if (c.type == kCellInteger || c.type == kCellDouble) {
                double v = c.type == kCellInteger ? c.intValue : c.doubleValue;
                // This removes the date offset the reader adds.
                if (c.type == kCellDouble && FormatHasDate(c.flags)) v -= kSerialDateOffset;
                std::uint8_t ext[10];
                DoubleToExtended10(v, ext);
                r.insert(r.end(), ext, ext + 10);
                put(kRecNumber, r);
            } else if (c.type == kCellText) {
                r.push_back(static_cast<std::uint8_t>(LotusPrefixOf(c.flags)));
                // At most 255 characters follow the prefix byte, then a zero terminator.
                const std::size_t n = std::min<std::size_t>(strnlen(c.text, sizeof c.text), 255);
                r.insert(r.end(), c.text, c.text + n);
                r.push_back(0);
                put(kRecLabel, r);
            }
            const std::uint8_t format = Wk3EncodeFormat(c.flags, c.decimals);
            // Every column gets an entry, even an empty cell, so entry k describes column k. None
            // of the entries sets the repeat bit.
            formats.insert(formats.end(), {format, 0, 0, 0});
        }
        put(kRecFormats, formats);
    }
    put(kRecEof, {});
    // Any failed record write makes the result kErrOpen.
    return ok ? 1 : DFileError(kErrOpen);
}

}  // namespace zolm::filters
