// Excel filter: format probe and reader of BIFF2, BIFF3 and BIFF4
// worksheets.
//
// Every record's length is checked against the fields a record type needs
// before any of them is read; a record too short for its type is passed by.
// Error values (error cells and formulas whose result is an error) are
// missing values: empty cells with the error flag, never 0 or the error code.
#include "convert/filters/biff_bytes.h"
#include "convert/filters/dbase_codepage.h"
#include "convert/filters/dfile.h"
#include "convert/filters/excel.h"
#include "convert/filters/store.h"
#include "convert/filters/values.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace zolm::filters {

namespace {

constexpr std::uint32_t kMaxRecord = 4096;
constexpr std::size_t kMaxCellFormats = 256;
constexpr std::size_t kMaxFormatStrings = 64;
constexpr std::size_t kMaxFormatLength = 39;

struct CellFormat {
    std::uint32_t flags = 0;
    int decimals = 0;
};

struct Record {
    unsigned type = 0;
    std::int64_t offset = 0;  // of the record header
    std::vector<std::uint8_t> bytes;
    std::size_t size() const { return bytes.size(); }
    const std::uint8_t* at(std::size_t i) const { return bytes.data() + i; }
};

struct Reader {
    DFileHandle* h = nullptr;
    std::vector<CellFormat> cellFormats;
    std::vector<CellFormat> formatStrings;  // flags and decimals of each string read
    DFileCell cell;
    // The used area the dimensions record gives (one past its last row and
    // column): a cell outside it is a damaged address.
    bool dimensions = false;
    unsigned rowsEnd = 0, columnsEnd = 0;
    // The character set of the texts: Windows ANSI for BIFF3 and BIFF4,
    // the PC set for BIFF2, unless a code-page record names another; and
    // the count of characters the PC set lacks.
    DbaseCodepage page = DbaseCodepage::Pc;
    int lost = 0;
};

// The cell records the reader takes.
bool IsCellRecord(unsigned type) {
    switch (type) {
        case 0x0002:
        case 0x0003:
        case 0x0004:
        case 0x0005:
        case 0x0006:
        case 0x0203:
        case 0x0204:
        case 0x0205:
        case 0x0206:
        case 0x0406:
        case 0x027E:
            return true;
        default:
            return false;
    }
}

bool ReadExactly(DFileFileObject* f, void* buffer, std::int64_t n) {
    std::int64_t got = 0;
    return DFileFileRead(f, buffer, n, &got) == 1 && got == n;
}

// 1 a record, 0 end of file, 2 the file ends inside a record, -1 a record
// too long (error 123 reported, with the file and the offset).
int NextRecord(DFileHandle* h, Record& r) {
    DFileFileObject* f = h->file.get();
    DFileFileTell(f, &r.offset);
    std::uint8_t head[4];
    std::int64_t got = 0;
    if (DFileFileRead(f, head, 4, &got) != 1 || got != 4) return got == 0 ? 0 : 2;
    r.type = Le16(head);
    const unsigned length = Le16(head + 2);
    if (length >= kMaxRecord) {
        DFileReadError(h, kErrRecordLong, kit::ReadUnit::byte, r.offset,
                       "record of " + std::to_string(length) + " bytes is too long; reading stopped");
        return -1;
    }
    r.bytes.resize(length);
    if (length > 0 && !ReadExactly(f, r.bytes.data(), length)) return 2;
    return 1;
}

std::uint32_t AlignmentFlags(unsigned align) {
    switch (align & 7) {
        case 1:
            return kFmtAlignLeft;
        case 2:
            return kFmtCentred;
        case 3:
            return kFmtAlignRight;
        case 4:
            return kFmtRepeat;
        default:
            return 0;
    }
}

void AddFormatString(Reader& rd, const std::uint8_t* text, std::size_t available, unsigned length) {
    if (rd.formatStrings.size() >= kMaxFormatStrings) return;
    const std::size_t n = std::min<std::size_t>({length, available, kMaxFormatLength});
    const std::string s(reinterpret_cast<const char*>(text), n);
    CellFormat cf;
    cf.flags = FormatStringFlags(s.c_str(), &cf.decimals);
    rd.formatStrings.push_back(cf);
}

void AddCellFormat(Reader& rd, const Record& r) {
    if (r.size() < 5 || rd.cellFormats.size() >= kMaxCellFormats) return;
    CellFormat cf{0, 2};
    const unsigned format = *r.at(1);
    if (format < rd.formatStrings.size()) cf = rd.formatStrings[format];
    cf.flags |= AlignmentFlags(*r.at(4));
    if (!(*r.at(2) & 0x1)) cf.flags |= kFmtUnprotected;
    if (*r.at(2) & 0x2) cf.flags |= kFmtHidden;
    rd.cellFormats.push_back(cf);
}

void ColumnWidths(Reader& rd, unsigned first, unsigned last, unsigned w) {
    int width = static_cast<int>(w / 256);
    if (width == 0 && w != 0) width = 1;
    if ((w & 0xFF) != 0) width += 1;
    last = std::min(last, 255u);
    for (unsigned c = first; c <= last; ++c) rd.h->columnTable[c].width = static_cast<std::int16_t>(width);
}

// A fresh cell at the record's row and column with its column's width and
// decimals; false when the record is too short or the column out of range.
bool StartCell(Reader& rd, const Record& r, std::size_t need, DFileCell& c) {
    if (r.size() < need) return false;
    const unsigned column = Le16(r.at(2));
    // A column past the handle's is left out; the open names it in a note.
    rd.h->columnsOffered = std::max<std::uint32_t>(rd.h->columnsOffered, column + 1u);
    if (column >= static_cast<unsigned>(kMaxColumns)) return false;
    const DFileColumn& col = rd.h->columnTable[column];
    c.row = Le16(r.at(0));
    c.column = static_cast<std::uint16_t>(column);
    c.type = kCellEmpty;
    c.width = col.width;
    c.decimals = col.decimals;
    c.flags = 0;
    c.intValue = 0;
    c.doubleValue = 0;
    c.text[0] = '\0';
    return true;
}

// The cell-format entry named by the index at offset 4 (BIFF3 and BIFF4).
void TakeXf(Reader& rd, const Record& r, DFileCell& c) {
    const unsigned index = Le16(r.at(4));
    if (index < rd.cellFormats.size()) {
        c.flags = rd.cellFormats[index].flags;
        c.decimals = static_cast<std::int16_t>(rd.cellFormats[index].decimals);
    } else {
        DFileError(kErrFilterFlags);
    }
}

// Flags of the three attribute bytes of a BIFF2 cell of type t. The format
// index of the second byte names one of the file's number-format strings.
void TakeAttributes(Reader& rd, const Record& r, int t, DFileCell& c) {
    const std::uint8_t* a = r.at(4);
    std::uint32_t f = 0;
    if (!(a[0] & 0x40)) f |= kFmtUnprotected;
    if (a[0] & 0x80) f |= kFmtHidden;
    const unsigned format = a[1] & 0x3F;
    if (format < rd.formatStrings.size()) f |= rd.formatStrings[format].flags;
    const unsigned align = a[2] & 7;
    if (align != 0) f |= AlignmentFlags(align);
    else if ((t == kCellInteger || t == kCellDouble) && !FormatIsDateOrTime(f)) f |= kFmtAlignRight;
    else f |= kFmtAlignLeft;
    c.flags = f;
}

void Text(Reader& rd, DFileCell& c, const std::uint8_t* p, std::size_t available, unsigned length) {
    const std::size_t n = std::min<std::size_t>({length, available, static_cast<std::size_t>(kMaxText)});
    std::memcpy(c.text, p, n);
    c.text[n] = '\0';
    rd.lost += DbaseToPc(rd.page, c.text, static_cast<int>(n));
    c.type = kCellText;
}

void Number(DFileCell& c, double v) {
    c.type = kCellDouble;
    c.doubleValue = FormatHasDate(c.flags) ? v + kSerialDateOffset : v;
}

void Missing(DFileCell& c) {
    c.type = kCellEmpty;
    c.flags |= kFmtError;
}

void DecimalsBiff2(DFileCell& c) {
    if (FormatIsDateOrTime(c.flags)) return;
    if (c.flags & kFmtPercent) c.decimals = 2;
    if (c.flags & kFmtFixed) c.decimals = 2;
    if (c.flags & kFmtScientific) c.decimals = 6;
}

void DecimalsBiff3(DFileCell& c) {
    if (FormatIsDateOrTime(c.flags)) return;
    if ((c.flags & kFmtFixed) && !(c.flags & kFmtScientific)) c.decimals = 2;
    if (c.flags & kFmtPercent) c.decimals = 2;
}

// The text result of a formula: the next record when it is of the string
// type, else the file position goes back and the result stays missing.
void FormulaText(Reader& rd, unsigned stringType, bool wideLength, DFileCell& c) {
    DFileFileObject* f = rd.h->file.get();
    std::int64_t back = 0;
    DFileFileTell(f, &back);
    Record s;
    if (NextRecord(rd.h, s) == 1 && s.type == stringType) {
        const std::size_t lengthBytes = wideLength ? 2 : 1;
        if (s.size() >= lengthBytes) {
            const unsigned n = wideLength ? Le16(s.at(0)) : *s.at(0);
            Text(rd, c, s.at(lengthBytes), s.size() - lengthBytes, n);
            return;
        }
    }
    DFileFileSeek(f, back, 0, nullptr);
    Missing(c);
}

// The result (8 bytes at offset at) of a formula record.
void FormulaResult(Reader& rd, const Record& r, std::size_t at, bool biff2, DFileCell& c) {
    c.flags |= kFmtFormula;
    const std::uint8_t* v = r.at(at);
    if (v[6] == 0xFF && v[7] == 0xFF) {
        c.decimals = 0;
        if (v[0] == 0) {
            FormulaText(rd, biff2 ? 0x0007 : 0x0207, !biff2, c);
        } else if (v[0] == 1) {
            c.type = kCellInteger;
            c.intValue = v[2];
            c.flags |= kFmtLogical;
        } else {
            Missing(c);
        }
        return;
    }
    Number(c, LeDouble(v));
    if (biff2) {
        c.decimals = 0;
        DecimalsBiff2(c);
    } else {
        DecimalsBiff3(c);
    }
}

// Acts on one record: 1 go on, 0 stop with success, -1 stop with failure.
int Handle(Reader& rd, const Record& r) {
    DFileCell& c = rd.cell;
    if (rd.dimensions && IsCellRecord(r.type) && r.size() >= 4 &&
        (Le16(r.at(0)) >= rd.rowsEnd || Le16(r.at(2)) >= rd.columnsEnd)) {
        DFileReadError(rd.h, kErrDimensions, kit::ReadUnit::byte, r.offset,
                       "the cell at row " + std::to_string(Le16(r.at(0)) + 1) + ", column " +
                           std::to_string(Le16(r.at(2)) + 1) + " lies outside the sheet's " +
                           std::to_string(rd.rowsEnd) + " rows and " + std::to_string(rd.columnsEnd) +
                           " columns that its dimensions record gives");
        return -1;
    }
    switch (r.type) {
        case 0x0000:  // dimensions: first row, last row + 1, first column, last column + 1
        case 0x0200:
            if (r.size() >= 8) {
                rd.dimensions = true;
                rd.rowsEnd = Le16(r.at(2));
                rd.columnsEnd = Le16(r.at(6));
            }
            return 1;
        case 0x000A:
            return 0;
        case 0x002F:
            DFileReadError(rd.h, kErrPassword, kit::ReadUnit::byte, r.offset, "the file is protected by a password");
            return -1;
        case 0x0042:  // code page of the texts
            if (r.size() >= 2) {
                const unsigned number = Le16(r.at(0));
                rd.page = SheetCodepageOf(number);
                if (rd.page == DbaseCodepage::Unknown)
                    DFileReadNote(rd.h, kit::ReadUnit::byte, r.offset,
                                  "the code page " + std::to_string(number) +
                                      " names a character set this reader does not know; the texts are read as PC "
                                      "texts");
            }
            return 1;
        case 0x001E:
            if (r.size() >= 1) AddFormatString(rd, r.at(1), r.size() - 1, *r.at(0));
            return 1;
        case 0x041E:
            if (r.size() >= 3) AddFormatString(rd, r.at(3), r.size() - 3, *r.at(2));
            return 1;
        case 0x0243:
        case 0x0443:
            AddCellFormat(rd, r);
            return 1;
        case 0x0024:
            if (r.size() >= 4) ColumnWidths(rd, *r.at(0), *r.at(1), Le16(r.at(2)));
            return 1;
        case 0x007D:
            if (r.size() >= 6 && Le16(r.at(0)) < static_cast<unsigned>(kMaxColumns))
                ColumnWidths(rd, Le16(r.at(0)), Le16(r.at(2)), Le16(r.at(4)));
            return 1;
        case 0x0208:
            if (r.size() >= 13) {
                const unsigned height = Le16(r.at(6));
                int mark = static_cast<int>(height);
                if (height & 0x8000) mark = 20;
                if (*r.at(12) & 0x20) mark = 0;
                DFileRowSetMark(rd.h, Le16(r.at(0)), mark);
            }
            return 1;
        case 0x0002:  // BIFF2 integer
            if (!StartCell(rd, r, 9, c)) return 1;
            TakeAttributes(rd, r, kCellInteger, c);
            if (FormatIsDateOrTime(c.flags) || Le16(r.at(7)) >= 0x7FFF) {
                Number(c, Le16(r.at(7)));
            } else {
                c.type = kCellInteger;
                c.intValue = static_cast<std::int16_t>(Le16(r.at(7)));
            }
            break;
        case 0x0003:  // BIFF2 number
            if (!StartCell(rd, r, 15, c)) return 1;
            TakeAttributes(rd, r, kCellDouble, c);
            Number(c, LeDouble(r.at(7)));
            DecimalsBiff2(c);
            break;
        case 0x0004:  // BIFF2 label
            if (!StartCell(rd, r, 8, c)) return 1;
            TakeAttributes(rd, r, kCellText, c);
            c.decimals = 0;
            Text(rd, c, r.at(8), r.size() - 8, *r.at(7));
            break;
        case 0x0005:  // BIFF2 logical or error
            if (!StartCell(rd, r, 9, c)) return 1;
            TakeAttributes(rd, r, kCellInteger, c);
            c.decimals = 0;
            if (*r.at(8) != 0) {
                Missing(c);
            } else {
                c.type = kCellInteger;
                c.intValue = *r.at(7);
                c.flags |= kFmtLogical;
            }
            break;
        case 0x0006:  // BIFF2 formula
            if (!StartCell(rd, r, 15, c)) return 1;
            TakeAttributes(rd, r, kCellDouble, c);
            FormulaResult(rd, r, 7, true, c);
            break;
        case 0x0203:  // number
            if (!StartCell(rd, r, 14, c)) return 1;
            TakeXf(rd, r, c);
            Number(c, LeDouble(r.at(6)));
            DecimalsBiff3(c);
            break;
        case 0x0204:  // label
            if (!StartCell(rd, r, 8, c)) return 1;
            TakeXf(rd, r, c);
            Text(rd, c, r.at(8), r.size() - 8, Le16(r.at(6)));
            break;
        case 0x0205:  // logical or error
            if (!StartCell(rd, r, 8, c)) return 1;
            TakeXf(rd, r, c);
            c.decimals = 0;
            if (*r.at(7) != 0) {
                Missing(c);
            } else {
                c.type = kCellInteger;
                c.intValue = *r.at(6);
                c.flags |= kFmtLogical;
            }
            break;
        case 0x0206:
        case 0x0406:  // formula
            if (!StartCell(rd, r, 14, c)) return 1;
            TakeXf(rd, r, c);
            FormulaResult(rd, r, 6, false, c);
            break;
        case 0x027E:  // RK number
            if (!StartCell(rd, r, 10, c)) return 1;
            TakeXf(rd, r, c);
            Number(c, ExcelRkValue(Le32(r.at(6))));
            DecimalsBiff3(c);
            break;
        default:
            return 1;
    }
    if (!DFileStoreCell(rd.h, c)) return -1;
    return 1;
}

int ReadRecords(Reader& rd) {
    DFileHandle* h = rd.h;
    Record r;
    for (;;) {
        if (h->abortWord) return DFileError(kErrAborted);
        const int got = NextRecord(h, r);
        if (got == 2) {
            // The record's header or its length says more bytes follow:
            // the file is cut, not ended.
            h->cutShort = "the file ends inside the record that begins at byte " + std::to_string(r.offset);
            DFileReadNote(h, kit::ReadUnit::byte, r.offset, "the file ends inside a record");
        }
        if (got != 1) return 1;
        const int done = Handle(rd, r);
        if (done < 0) return 0;
        if (done == 0) return 1;
    }
}

}  // namespace

int ExcelProbe(DFileFileObject& file, int formatIndex) {
    unsigned want = 0;
    switch (ExcelKindOf(formatIndex)) {
        case ExcelKind::Biff2:
            want = 0x0009;
            break;
        case ExcelKind::Biff3:
            want = 0x0209;
            break;
        case ExcelKind::Biff4:
            want = 0x0409;
            break;
        default:
            return 0;
    }
    std::uint8_t head[4];
    if (!ReadExactly(&file, head, 4)) return 0;
    const unsigned length = Le16(head + 2);
    if (length != 4 && length != 6) return 0;
    std::uint8_t body[6];
    if (!ReadExactly(&file, body, length)) return 0;
    return Le16(head) == want && Le16(body + 2) == 0x10 ? 1 : 0;
}

int ExcelRead(DFileHandle* h) {
    if (!DFileValidHandle(h)) return DFileError(kErrNullPointer);
    if (ExcelKindOf(h->formatIndex) == ExcelKind::None) return DFileError(kErrFormatIndex);
    for (int c = 0; c < kMaxColumns; ++c) DFileColSetAttributes(h, c, kCellText, 10, 0, kFmtAlignLeft, nullptr);
    Reader rd;
    rd.h = h;
    rd.page = ExcelKindOf(h->formatIndex) == ExcelKind::Biff2 ? DbaseCodepage::Pc : DbaseCodepage::Ansi;
    const int result = ReadRecords(rd);
    if (rd.lost > 0)
        DFileNote(h->fileName + ": " + std::to_string(rd.lost) +
                  (rd.lost == 1 ? " character of the texts has no place in the PC character set and is read as \"?\""
                                : " characters of the texts have no place in the PC character set and are read as "
                                  "\"?\""));
    return result;
}

}  // namespace zolm::filters
