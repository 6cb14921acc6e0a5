// dBASE filter: writer.
//
// Each field is formatted by its field type from the cell's value. A value
// that does not fit its field is an error (70), never cut: the file is then
// not written. A character field holds its text without a terminating zero,
// so a text as long as the field keeps its last character. Missing values
// (empty cells, and numbers that are not finite) are written blank, a
// logical one as "?".
#include "convert/filters/biff_bytes.h"
#include "convert/filters/dbase.h"
#include "convert/filters/dfile.h"
#include "convert/filters/store.h"
#include "convert/filters/values.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace zolm::filters {

namespace {

constexpr int kMaxNumericLength = 19;
constexpr std::size_t kMaxNameLength = 10;
constexpr int kMemoLength = 10;
constexpr int kMaxFieldLength = 254;
constexpr int kMaxDecimals = 15;
constexpr std::uint32_t kMaxDbf2Rows = 64000;
constexpr int kDbf2MaxFields = 32;
constexpr int kDbf2MaxRecord = 1000;

struct OutField {
    char type = 'C';
    int length = 0;
    int decimals = 0;
    int offset = 0;
    std::uint32_t flags = 0;
    std::string name;
};

char FieldType(const DFileColumn& col, DbaseKind kind) {
    switch (col.type) {
        case kCellInteger:
            return (col.flags & kFmtLogical) ? 'L' : 'N';
        case kCellDouble:
            if (kind == DbaseKind::Dbf2) return 'N';
            if (FormatIsDateOrTime(col.flags)) return 'D';
            if (col.flags & kFmtMemo) return 'M';
            return 'N';
        default:
            return 'C';
    }
}

std::string Folded(const std::string& name) {
    std::string f = name;
    for (char& ch : f)
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    return f;
}

// Field names hold 10 characters, and a table's fields need names of their
// own (letters compared without regard to case). Names that fit and are
// the first of their kind stay; a longer name is cut to 10, and a name
// another field already has gets its last characters replaced by a number
// (AVERAGEHEIGHT1 and AVERAGEHEIGHT2 become AVERAGEHEI and AVERAGEHE2).
// Every name written otherwise than the column's goes into the notes.
void UniqueFieldNames(std::vector<OutField>& fields) {
    std::set<std::string> taken;
    std::vector<bool> done(fields.size(), false);
    for (std::size_t c = 0; c < fields.size(); ++c)
        if (fields[c].name.size() <= kMaxNameLength && taken.insert(Folded(fields[c].name)).second) done[c] = true;
    for (std::size_t c = 0; c < fields.size(); ++c) {
        if (done[c]) continue;
        const std::string wanted = fields[c].name.substr(0, kMaxNameLength);
        std::string name = wanted;
        for (int n = 2; !taken.insert(Folded(name)).second; ++n) {
            const std::string number = std::to_string(n);
            name = wanted.substr(0, kMaxNameLength - number.size()) + number;
        }
        DFileNote("field name " + fields[c].name + " written as " + name);
        fields[c].name = name;
    }
}

// Field definitions from the column attributes; 0 (error 70) for a column
// that no field of the format can hold.
int MakeFields(DFileHandle* h, DbaseKind kind, std::vector<OutField>& out) {
    const int columns = static_cast<int>(h->columns);
    if (kind == DbaseKind::Dbf2 && columns > kDbf2MaxFields) return DFileError(kErrColumn);
    int offset = 1;
    for (int c = 0; c < columns; ++c) {
        DFileColumn& col = h->columnTable[static_cast<std::size_t>(c)];
        OutField fd;
        fd.type = FieldType(col, kind);
        fd.flags = col.flags;
        switch (fd.type) {
            case 'L':
                fd.length = 1;
                break;
            case 'D':
                fd.length = 8;
                break;
            case 'M':
                fd.length = kMemoLength;
                break;
            case 'N':
                fd.length = std::min<int>(col.width, kMaxNumericLength);
                fd.decimals = col.type == kCellDouble ? col.decimals : 0;
                break;
            default:
                fd.length = col.width;
                break;
        }
        if (fd.length < 1 || fd.length > kMaxFieldLength) return DFileError(kErrColumn);
        if (fd.type == 'N' &&
            (fd.decimals < 0 || fd.decimals > kMaxDecimals || (fd.decimals > 0 && fd.decimals > fd.length - 2)))
            return DFileError(kErrColumn);
        col.width = static_cast<std::int16_t>(fd.length);
        fd.name.assign(col.name, strnlen(col.name, sizeof col.name));
        fd.offset = offset;
        offset += fd.length;
        out.push_back(std::move(fd));
    }
    if (offset > 0xFFFF || (kind == DbaseKind::Dbf2 && offset > kDbf2MaxRecord)) return DFileError(kErrColumn);
    UniqueFieldNames(out);
    return 1;
}

void PutName(LeBuffer& b, const std::string& name) {
    b.text(name);
    b.zeros(11 - name.size());
}

void Header(LeBuffer& b, DbaseKind kind, const std::vector<OutField>& fields, std::uint32_t rows, int recordLength) {
    int day = 1, month = 1, year = 1900;
    DFileToday(&day, &month, &year);
    const int columns = static_cast<int>(fields.size());
    if (kind == DbaseKind::Dbf2) {
        b.u8(2);
        b.u16(rows);
        b.u8(static_cast<unsigned>(year - 1900) & 0xFF);
        b.u8(static_cast<unsigned>(month));
        b.u8(static_cast<unsigned>(day));
        b.u16(static_cast<unsigned>(recordLength));
        for (const OutField& fd : fields) {
            PutName(b, fd.name);
            b.u8(static_cast<unsigned char>(fd.type));
            b.u8(static_cast<unsigned>(fd.length));
            b.zeros(2);
            b.u8(static_cast<unsigned>(fd.decimals));
        }
        if (columns < kDbf2MaxFields) b.u8(0x0D);
        b.zeros(520 - b.size());
        b.u8(columns < kDbf2MaxFields ? 0 : 0x0D);
        return;
    }
    b.u8(kind == DbaseKind::Dbf4 ? 0x43 : 0x03);
    b.u8(static_cast<unsigned>(year - 1900) & 0xFF);
    b.u8(static_cast<unsigned>(month));
    b.u8(static_cast<unsigned>(day));
    b.u32(rows);
    b.u16(static_cast<unsigned>(32 * columns + 33 + (kind == DbaseKind::Dbf3 ? 1 : 0)));
    b.u16(static_cast<unsigned>(recordLength));
    b.zeros(20);
    for (const OutField& fd : fields) {
        PutName(b, fd.name);
        b.u8(static_cast<unsigned char>(fd.type));
        b.zeros(4);
        b.u8(static_cast<unsigned>(fd.length));
        b.u8(static_cast<unsigned>(fd.decimals));
        b.zeros(14);
    }
    b.u8(0x0D);
    if (kind == DbaseKind::Dbf3) b.u8(0);
}

// Right-aligned text of a number in the field; false when it does not fit.
bool PutNumber(char* place, const OutField& fd, double v) {
    char text[400];
    const int n = std::snprintf(text, sizeof text, "%*.*f", fd.length, fd.decimals, v);
    if (n < 0 || n > fd.length) return false;
    std::memcpy(place, text, static_cast<std::size_t>(n));
    return true;
}

bool NumericValue(const DFileCell& c, double* v, bool* present) {
    *present = true;
    if (c.type == kCellInteger) {
        *v = c.intValue;
    } else if (c.type == kCellDouble) {
        *v = c.doubleValue;
    } else if (c.type == kCellText) {
        // A text that reads whole as a number stands for it; a blank text
        // is missing; other texts cannot go into a number field.
        const char* p = c.text;
        while (*p == ' ') ++p;
        if (*p == '\0') {
            *present = false;
            return true;
        }
        char* end = nullptr;
        *v = std::strtod(p, &end);
        while (end && *end == ' ') ++end;
        return end != nullptr && *end == '\0';
    } else {
        *present = false;
        return true;
    }
    if (!std::isfinite(*v)) *present = false;
    return true;
}

// Formats one cell into its field (already blank); false when it cannot.
bool PutField(char* place, const OutField& fd, const DFileCell& c) {
    double v = 0;
    bool present = false;
    switch (fd.type) {
        case 'C': {
            std::string text;
            if (c.type == kCellText) text.assign(c.text, strnlen(c.text, kMaxCellText));
            else if (c.type == kCellInteger || c.type == kCellDouble) text = CellToText(c);
            std::memcpy(place, text.data(), std::min<std::size_t>(text.size(), static_cast<std::size_t>(fd.length)));
            return true;
        }
        case 'L':
            if (!NumericValue(c, &v, &present)) return false;
            place[0] = !present ? '?' : (v != 0 ? 'T' : 'F');
            return true;
        case 'D': {
            if (!NumericValue(c, &v, &present)) return false;
            if (!present) return true;
            int day = 0, month = 0, year = 0;
            DateGetDay(v, &day, &month, &year);
            if (year < 0 || year > 9999) return false;
            char text[16];
            std::snprintf(text, sizeof text, "%04d%02d%02d", year, month, day);
            std::memcpy(place, text, 8);
            return true;
        }
        case 'M': {
            if (!NumericValue(c, &v, &present)) return false;
            if (!present) return true;
            if (v < 0 || v > 9999999999.0) return false;
            char text[16];
            std::snprintf(text, sizeof text, "%010lld", static_cast<long long>(v));
            std::memcpy(place, text, kMemoLength);
            return true;
        }
        default:
            if (!NumericValue(c, &v, &present)) return false;
            if (!present) return true;
            return PutNumber(place, fd, v);
    }
}

bool Write(DFileFileObject* f, const void* p, std::size_t n) {
    std::int64_t put = 0;
    return DFileFileWrite(f, p, static_cast<std::int64_t>(n), &put) == 1;
}

}  // namespace

int DbaseWrite(DFileHandle* h) {
    if (!DFileValidHandle(h)) return DFileError(kErrNullPointer);
    const DbaseKind kind = DbaseKindOf(h->formatIndex);
    if (kind == DbaseKind::None) return DFileError(kErrFormatIndex);
    DFileFileObject* f = h->file.get();
    std::vector<OutField> fields;
    if (!MakeFields(h, kind, fields)) return 0;
    if (kind == DbaseKind::Dbf2 && h->rows > kMaxDbf2Rows) return DFileError(kErrDimensions);
    const int recordLength = fields.empty() ? 1 : fields.back().offset + fields.back().length;

    LeBuffer header;
    Header(header, kind, fields, h->rows, recordLength);
    if (!Write(f, header.data(), header.size())) return DFileError(kErrOpen);

    const std::size_t length = static_cast<std::size_t>(recordLength);
    std::vector<char> out;
    out.reserve(std::max<std::size_t>(65536, length));
    DFileCell cell;
    for (std::uint32_t r = 0; r < h->rows; ++r) {
        const std::size_t at = out.size();
        out.resize(at + length, ' ');
        for (std::size_t c = 0; c < fields.size(); ++c) {
            if (h->abortWord) return DFileError(kErrAborted);
            cell.row = static_cast<std::uint16_t>(r);
            cell.column = static_cast<std::uint16_t>(c);
            cell.type = kCellEmpty;
            cell.flags = 0;
            DFileLoadCell(h, cell);
            if (cell.flags & kFmtDeleted) out[at] = '*';
            const OutField& fd = fields[c];
            if (!PutField(out.data() + at + static_cast<std::size_t>(fd.offset), fd, cell))
                return DFileError(kErrColumn);
        }
        if (out.size() >= 65536) {
            if (!Write(f, out.data(), out.size())) return DFileError(kErrOpen);
            out.clear();
        }
    }
    if (!out.empty() && !Write(f, out.data(), out.size())) return DFileError(kErrOpen);
    return 1;
}

}  // namespace zolm::filters
