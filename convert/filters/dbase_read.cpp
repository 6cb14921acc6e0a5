// dBASE filter: format probe and reader.
//
// A field's bytes become a cell of its column's type. A blank numeric, date
// or memo field, a logical field holding "?" (or anything but a yes or no
// letter) and a number or date that cannot be read are missing values: they
// are stored as empty cells carrying the column's attributes, never as 0 or
// as a made-up day; the texts of a number or date field that are no numbers
// or no dates are noted once for the field (those of records marked deleted
// are not). Every whole record is a row: the cells of a record marked
// deleted carry the deleted flag, and the caller decides what to do with
// them, so the rows keep the record numbers of the file.
#include "convert/filters/biff_bytes.h"
#include "convert/filters/dbase.h"
#include "convert/filters/dbase_codepage.h"
#include "convert/filters/dbase_memo.h"
#include "convert/filters/dfile.h"
#include "convert/filters/store.h"
#include "convert/filters/values.h"
#include "platform/kit/base/shown.h"
#include "platform/kit/base/trim.h"
#include "platform/kit/files/bytesource.h"
#include "platform/kit/files/names.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zolm::filters {

namespace {

constexpr std::size_t kDbf2HeaderSize = 521;
constexpr int kDbf2MaxFields = 32;
constexpr int kMaxNameLength = 19;

struct Field {
    char name[kMaxNameLength + 1] = {};
    int columnType = kCellEmpty;
    std::uint32_t flags = 0;
    int length = 0;
    int decimals = 0;
    int offset = 0;     // within the record, after the deletion mark
    bool memo = false;  // a memo field read from the memo file
};

struct Header {
    std::vector<Field> fields;
    std::uint32_t records = 0;
    std::uint32_t recordLength = 0;
    std::int64_t dataStart = 0;
    std::uint8_t language = 0;  // the language byte (dBASE III and later)
};

bool ReadExactly(DFileFileObject* f, void* buffer, std::int64_t n) {
    std::int64_t got = 0;
    return DFileFileRead(f, buffer, n, &got) == 1 && got == n;
}

Field MakeField(const std::uint8_t* name, int nameBytes, char type, int length, int decimals) {
    Field fd;
    int n = 0;
    while (n < nameBytes && n < kMaxNameLength && name[n] != 0) {
        fd.name[n] = static_cast<char>(name[n]);
        ++n;
    }
    DbaseFieldColumn(type, &fd.columnType, &fd.flags);
    fd.length = length;
    fd.decimals = decimals;
    return fd;
}

// Reads the header and field descriptors; 0 with the error number set, and
// the byte where the damage lies, when the header is damaged.
int ReadHeader(DFileHandle* h, DbaseKind kind, Header& hd) {
    DFileFileObject* f = h->file.get();
    const auto bad = [h](int number, std::int64_t at, const std::string& what) {
        return DFileReadError(h, number, kit::ReadUnit::byte, at, what);
    };
    const auto cut = [&](const char* what) {
        std::int64_t at = 0;
        DFileFileSize(f, &at);
        return bad(kErrUnknownFormat, at, std::string("the file ends inside the ") + what);
    };
    std::vector<std::int64_t> at;  // offset of each field's descriptor
    std::int64_t recordLengthAt = 0;
    if (kind == DbaseKind::Dbf2) {
        std::uint8_t b[kDbf2HeaderSize];
        if (!ReadExactly(f, b, sizeof b)) return cut("header");
        hd.records = Le16(b + 1);
        hd.recordLength = Le16(b + 6);
        recordLengthAt = 6;
        for (int i = 0; i < kDbf2MaxFields; ++i) {
            const std::uint8_t* d = b + 8 + 16 * i;
            if (d[0] == 0x0D || d[11] == 0 || d[12] == 0) break;
            hd.fields.push_back(MakeField(d, 11, static_cast<char>(d[11]), d[12], d[15]));
            at.push_back(8 + 16 * i);
        }
        hd.dataStart = static_cast<std::int64_t>(kDbf2HeaderSize);
    } else {
        std::uint8_t b[32];
        if (!ReadExactly(f, b, sizeof b)) return cut("header");
        hd.records = Le32(b + 4);
        hd.language = b[29];
        const unsigned headerLength = Le16(b + 8);
        hd.recordLength = Le16(b + 10);
        recordLengthAt = 10;
        if (headerLength < 33)
            return bad(kErrUnknownFormat, 8, "header length " + std::to_string(headerLength) + " is too small");
        const unsigned n = (headerLength - 32) / 32;
        for (unsigned i = 0; i < n; ++i) {
            std::uint8_t d[32];
            if (!ReadExactly(f, d, 1)) return cut("field descriptors");
            if (d[0] == 0x0D) break;
            if (!ReadExactly(f, d + 1, 31)) return cut("field descriptors");
            hd.fields.push_back(MakeField(d, 11, static_cast<char>(d[11]), d[16], d[17]));
            at.push_back(32 + 32 * static_cast<std::int64_t>(i));
        }
        hd.dataStart = headerLength;
    }
    // The fields must fill the record after its deletion mark, each taking
    // at least one byte: a record length that disagrees with them is
    // damaged, and the records could not be told apart.
    std::uint32_t offset = 1;
    for (std::size_t i = 0; i < hd.fields.size(); ++i) {
        Field& fd = hd.fields[i];
        if (fd.length < 1) return bad(kErrUnknownFormat, at[i], "field " + std::string(fd.name) + " has no length");
        fd.offset = static_cast<int>(offset);
        offset += static_cast<std::uint32_t>(fd.length);
    }
    if (offset != hd.recordLength)
        return bad(kErrUnknownFormat, recordLengthAt,
                   "the record length " + std::to_string(hd.recordLength) + " does not match the fields, which take " +
                       std::to_string(offset) + " bytes with the deletion mark");
    return 1;
}

// A field's text: up to its first NUL, without the blanks around it.
std::string_view FieldText(const char* p, int n) {
    const std::string_view s(p, static_cast<std::size_t>(n));
    return kit::trim(s.substr(0, s.find('\0')));
}

// A number as dBASE writes it: sign, digits, point, exponent; the whole text.
bool ReadNumber(std::string_view s, double* value) {
    if (s.empty()) return false;
    if (s.front() == '+') s.remove_prefix(1);
    if (s.empty() || !(std::isdigit(static_cast<unsigned char>(s.front())) || s.front() == '-' || s.front() == '.'))
        return false;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), *value);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// A calendar date: month 1 to 12 and a day that the month has. February 29
// follows the leap rule of the day-number routine, which counts Julian
// years up to 1752 and Gregorian ones after.
bool CalendarDate(int day, int month, int year) {
    static const int kDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12 || day < 1 || day > kDays[month - 1]) return false;
    if (month == 2 && day == 29) {
        const bool leap = year % 4 == 0 && (year <= 1752 || year % 100 != 0 || year % 400 == 0);
        if (!leap) return false;
    }
    return true;
}

bool Digits(std::string_view s, int* out) {
    int v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    *out = v;
    return true;
}

// Fills the cell's value from the field's bytes; leaves it empty (missing)
// when the field holds no value.
// Texts are turned from the file's character set into the PC set; lost
// counts the characters the PC set does not have.
void FieldValue(const Field& fd, const char* p, DFileCell& c, DbaseCodepage page, int& lost) {
    c.type = kCellEmpty;
    switch (fd.columnType) {
        case kCellText: {
            const int n = std::min(fd.length, kMaxText);
            int k = 0;
            while (k < n && p[k] != '\0') {
                c.text[k] = p[k];
                ++k;
            }
            c.text[k] = '\0';
            c.type = kCellText;
            lost += DbaseToPc(page, c.text, k);
            break;
        }
        case kCellInteger: {
            const std::string_view s = FieldText(p, fd.length);
            if (s.empty()) break;
            switch (s.front()) {
                case '1':
                case 'T':
                case 't':
                case 'Y':
                case 'y':
                    c.intValue = 1;
                    c.type = kCellInteger;
                    break;
                case '0':
                case 'F':
                case 'f':
                case 'N':
                case 'n':
                    c.intValue = 0;
                    c.type = kCellInteger;
                    break;
                default:
                    break;  // "?" and anything else: unknown
            }
            break;
        }
        case kCellDouble: {
            const std::string_view s = FieldText(p, fd.length);
            if (fd.flags & kFmtDateDMY) {
                int year = 0, month = 0, day = 0;
                if (s.size() == 8 && Digits(s.substr(0, 4), &year) && Digits(s.substr(4, 2), &month) &&
                    Digits(s.substr(6, 2), &day) && CalendarDate(day, month, year)) {
                    c.doubleValue = static_cast<double>(DateToDay(day, month, year));
                    c.type = kCellDouble;
                }
            } else if (ReadNumber(s, &c.doubleValue)) {
                c.type = kCellDouble;
            }
            break;
        }
        default:
            break;
    }
}

// The texts of a number field that are no number, and of a date field that
// are no date, in the records not marked deleted: read as missing values and
// noted once for the field, with how many and the first.
struct NotNumbers {
    std::uint32_t count = 0;
    std::uint32_t firstRecord = 0;  // from 1
    std::string first;
};

void NoteNotNumbers(DFileHandle* h, const std::vector<Field>& fields, const std::vector<NotNumbers>& found) {
    for (std::size_t j = 0; j < found.size(); ++j) {
        const NotNumbers& n = found[j];
        if (n.count == 0) continue;
        const bool date = (fields[j].flags & kFmtDateDMY) != 0;
        DFileNote(h->fileName + ": field " + fields[j].name + ": " + std::to_string(n.count) +
                  (n.count == 1
                       ? (date ? " value is no date" : " value is no number") + std::string(" and is read as missing")
                       : (date ? " values are no dates" : " values are no numbers") +
                             std::string(" and are read as missing")) +
                  " (first: record " + std::to_string(n.firstRecord) + ", \"" +
                  kit::shown_text(n.first, kit::TextSet::pc) + "\")");
    }
}

// The memos of a field that the memo file cannot give (read as missing),
// and those that run to its end without their end mark (read up to
// there): noted once for the field, with how many and the first.
struct MemoTrouble {
    std::uint32_t lost = 0;
    std::string firstLost;  // where and why
    std::uint32_t unmarked = 0;
    std::string firstUnmarked;
};

void NoteMemoTrouble(DFileHandle* h, const std::vector<Field>& fields, const std::vector<MemoTrouble>& found) {
    for (std::size_t j = 0; j < found.size(); ++j) {
        const MemoTrouble& m = found[j];
        const std::string field = h->fileName + ": field " + fields[j].name + ": ";
        if (m.lost > 0)
            DFileNote(field + std::to_string(m.lost) +
                      (m.lost == 1 ? " memo cannot be read from the memo file and is read as missing"
                                   : " memos cannot be read from the memo file and are read as missing") +
                      " (first: " + m.firstLost + ")");
        if (m.unmarked > 0)
            DFileNote(field + std::to_string(m.unmarked) + (m.unmarked == 1 ? " memo runs" : " memos run") +
                      " to the end of the memo file without the end mark and " + (m.unmarked == 1 ? "is" : "are") +
                      " read up to there (first: " + m.firstUnmarked + ")");
    }
}

// A memo field's value: the memo's text (empty for a blank field). A memo
// longer than a cell holds is cut, and the caller is told; a field that
// names no block, or a block the memo file cannot give, is missing and
// counted in trouble, as is a memo that lost its end mark.
void MemoValue(DFileHandle* h, const Field& fd, const char* p, DbaseMemoFile& memo, DFileCell& c, DbaseCodepage page,
               int& lost, MemoTrouble& trouble) {
    c.type = kCellEmpty;
    const std::string_view field = FieldText(p, fd.length);
    if (field.empty()) return;
    const std::string record = "record " + std::to_string(c.row + 1);
    // A deleted record is no case of what is made of the file: its memos
    // are not noted.
    const bool deleted = (c.flags & kFmtDeleted) != 0;
    const auto missing = [&](const std::string& why) {
        if (!deleted && trouble.lost++ == 0) trouble.firstLost = record + ", " + why;
    };
    double block = 0;
    if (!ReadNumber(field, &block) || block < 0 || block > 4e9 ||
        block != static_cast<double>(static_cast<std::uint64_t>(block))) {
        missing("the field holds \"" + kit::shown_text(std::string(field), kit::TextSet::pc) +
                "\", which is no block number");
        return;
    }
    // Block 0 is the memo file's header: a field that names it has no memo.
    if (block == 0) return;
    const auto number = static_cast<std::uint64_t>(block);
    const std::string at = "block " + std::to_string(number);
    std::string text;
    std::uint64_t stored = 0;
    switch (memo.Text(number, text, &stored)) {
        case DbaseMemoFile::Read::past_end:
            return missing(at + " lies past the end of the memo file");
        case DbaseMemoFile::Read::runs_past_end:
            return missing(at + " is damaged: the length of its memo runs past the end of the memo file");
        case DbaseMemoFile::Read::too_short:
            return missing(at + " is damaged: the length of its memo, " + std::to_string(stored) +
                           ", is less than the 8 bytes of the memo's head");
        case DbaseMemoFile::Read::unreadable:
            return missing(at + " cannot be read");
        case DbaseMemoFile::Read::no_end_mark:
            if (!deleted && trouble.unmarked++ == 0) trouble.firstUnmarked = record + ", " + at;
            break;
        case DbaseMemoFile::Read::cut:
            DFileNote(h->fileName + ": the memo of field " + fd.name + ", " + record + " (" + at +
                      ") is cut to its first " + std::to_string(kMaxCellText) + " characters");
            break;
        case DbaseMemoFile::Read::whole:
            break;
    }
    std::copy(text.begin(), text.end(), c.text);
    c.text[text.size()] = '\0';
    c.type = kCellText;
    lost += DbaseToPc(page, c.text, static_cast<int>(text.size()));
}

}  // namespace

DbaseKind DbaseKindOf(int formatIndex) {
    char code[25] = {};
    if (formatIndex < 0 || !DFileGetFormatCodeByIndex(formatIndex, code, sizeof code)) return DbaseKind::None;
    if (std::strcmp(code, "DBF2") == 0) return DbaseKind::Dbf2;
    if (std::strcmp(code, "DBF3") == 0) return DbaseKind::Dbf3;
    if (std::strcmp(code, "DBF3PLUS") == 0) return DbaseKind::Dbf3Plus;
    if (std::strcmp(code, "DBF4") == 0) return DbaseKind::Dbf4;
    return DbaseKind::None;
}

void DbaseFieldColumn(char fieldType, int* columnType, std::uint32_t* flags) {
    switch (fieldType) {
        case 'C':
            *columnType = kCellText;
            *flags = 0x800800;
            break;
        case 'D':
            *columnType = kCellDouble;
            *flags = 0x800040;
            break;
        case 'F':
        case 'N':
            *columnType = kCellDouble;
            *flags = 0;
            break;
        case 'M':
            *columnType = kCellDouble;
            *flags = kFmtMemo;
            break;
        case 'L':
            *columnType = kCellInteger;
            *flags = 0x810000;
            break;
        default:
            *columnType = kCellEmpty;
            *flags = 0;
            break;
    }
}

int DbaseProbe(DFileFileObject& file, int formatIndex) {
    const DbaseKind kind = DbaseKindOf(formatIndex);
    if (kind == DbaseKind::None) return 0;
    if (kind == DbaseKind::Dbf2) {
        std::uint8_t b[kDbf2HeaderSize];
        if (!ReadExactly(&file, b, sizeof b)) return 0;
        return b[0] == 2 && (b[520] == 0 || b[520] == 0x0D) ? 1 : 0;
    }
    std::uint8_t b[32];
    if (!ReadExactly(&file, b, sizeof b)) return 0;
    const long headerLength = Le16(b + 8);
    const long p = ((headerLength - 32) / 32 + 1) * 32;
    switch (kind) {
        case DbaseKind::Dbf4:
            if (b[0] != 0x8B && b[0] != 0x63 && b[0] != 0x43) return 0;
            break;
        case DbaseKind::Dbf3:
            if ((b[0] != 0x03 && b[0] != 0x83) || headerLength - p == 1) return 0;
            break;
        default:
            if ((b[0] != 0x03 && b[0] != 0x83) || headerLength - p == 2) return 0;
            break;
    }
    if (headerLength < 32 || !DFileFileSeek(&file, p, 0, nullptr)) return 0;
    std::uint8_t mark = 0;
    return ReadExactly(&file, &mark, 1) && mark == 0x0D ? 1 : 0;
}

int DbaseRead(DFileHandle* h) {
    if (!DFileValidHandle(h)) return DFileError(kErrNullPointer);
    const DbaseKind kind = DbaseKindOf(h->formatIndex);
    if (kind == DbaseKind::None) return DFileError(kErrFormatIndex);
    DFileFileObject* f = h->file.get();
    Header hd;
    if (!ReadHeader(h, kind, hd)) return 0;

    // Only whole records become rows, at most as many as the header
    // counts: a last record cut short is left out, and the end mark (0x1A)
    // where a record would begin ends the records. Fewer records than the
    // count is a file cut short (cutShort).
    std::int64_t size = 0;
    DFileFileSize(f, &size);
    const std::int64_t available = std::max<std::int64_t>(0, size - hd.dataStart);
    const std::int64_t records =
        std::min<std::int64_t>(hd.records, available / static_cast<std::int64_t>(hd.recordLength));
    // The store holds 65536 rows; a larger table is refused rather than
    // folded onto itself. A caller that takes cells through its callback
    // alone gets every record.
    if (records > static_cast<std::int64_t>(kRowIndexCapacity) && !(h->openFlags & kOpenCallbackOnly))
        return DFileError(kErrDimensions);

    // Memo fields give their texts from the memo file beside the file.
    const bool memos =
        std::any_of(hd.fields.begin(), hd.fields.end(), [](const Field& fd) { return (fd.flags & kFmtMemo) != 0; });
    DbaseMemoFile memo(memos ? h->fileName : std::string());
    // Fields past the columns a handle holds are left out, and counted so
    // that the caller can tell.
    const int columns = static_cast<int>(std::min<std::size_t>(hd.fields.size(), kMaxColumns));
    h->columnsOffered = std::max(h->columnsOffered, static_cast<std::uint32_t>(hd.fields.size()));
    for (int j = 0; j < columns; ++j) {
        Field& fd = hd.fields[static_cast<std::size_t>(j)];
        if ((fd.flags & kFmtMemo) && memo.open()) {
            fd.columnType = kCellText;
            fd.flags = 0x800800;
            fd.memo = true;
        }
        DFileColSetAttributes(h, j, fd.columnType, fd.length, fd.decimals, fd.flags, fd.name);
    }
    DFileSetDimensions(h, 0, static_cast<std::uint32_t>(columns), 0);
    if (!DFileFileSeek(f, hd.dataStart, 0, nullptr)) return 1;

    // Texts in the character set the language byte names become PC-set
    // texts; a language this reader does not know is named in a note.
    const DbaseCodepage page = kind == DbaseKind::Dbf2 ? DbaseCodepage::Pc : DbaseCodepageOf(hd.language);
    if (page == DbaseCodepage::Unknown)
        DFileReadNote(h, kit::ReadUnit::byte, 29,
                      "the language byte " + std::to_string(hd.language) +
                          " names a character set this reader does not know; the texts are read as PC texts");
    int lost = 0;
    const std::size_t length = hd.recordLength;
    const std::size_t perChunk = std::max<std::size_t>(1, 65536 / length);
    std::vector<char> chunk(perChunk * length);
    DFileCell cell;
    std::vector<NotNumbers> notNumbers(hd.fields.size());
    std::vector<MemoTrouble> memoTrouble(hd.fields.size());
    std::uint32_t row = 0;
    std::int64_t done = 0;
    bool endMark = false;
    std::uint32_t badMarks = 0;
    std::uint32_t badMarkRecord = 0;  // from 1
    std::uint8_t badMark = 0;
    while (done < records) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::int64_t>(records - done, perChunk));
        std::int64_t got = 0;
        DFileFileRead(f, chunk.data(), static_cast<std::int64_t>(want * length), &got);
        if (got <= 0) break;
        const std::size_t whole = static_cast<std::size_t>(got) / length;
        for (std::size_t r = 0; r < whole && !endMark; ++r) {
            const char* rec = chunk.data() + r * length;
            if (rec[0] == '\x1A') {
                endMark = true;
                break;
            }
            const std::uint32_t deleted = rec[0] == '*' ? std::uint32_t{kFmtDeleted} : 0u;
            // A deletion mark other than a blank or "*" is damage: the
            // record is read as one not deleted, and noted.
            if (rec[0] != ' ' && rec[0] != '*' && badMarks++ == 0) {
                badMarkRecord = row + 1;
                badMark = static_cast<std::uint8_t>(rec[0]);
            }
            for (int j = 0; j < columns; ++j) {
                if (h->abortWord) return DFileError(kErrAborted);
                const Field& fd = hd.fields[static_cast<std::size_t>(j)];
                cell.row = static_cast<std::uint16_t>(row);
                cell.column = static_cast<std::uint16_t>(j);
                cell.width = static_cast<std::int16_t>(fd.length);
                cell.decimals = static_cast<std::int16_t>(fd.decimals);
                cell.flags = fd.flags | deleted;
                if (fd.memo) {
                    MemoValue(h, fd, rec + fd.offset, memo, cell, page, lost, memoTrouble[static_cast<std::size_t>(j)]);
                } else {
                    FieldValue(fd, rec + fd.offset, cell, page, lost);
                    if (cell.type == kCellEmpty && fd.columnType == kCellDouble &&
                        (fd.flags == 0 || (fd.flags & kFmtDateDMY))) {
                        const std::string_view text = FieldText(rec + fd.offset, fd.length);
                        NotNumbers& n = notNumbers[static_cast<std::size_t>(j)];
                        // A deleted record is no case of what is made of
                        // the file: its values are not noted.
                        if (!deleted && !text.empty() && n.count++ == 0) {
                            n.firstRecord = row + 1;
                            n.first = text;
                        }
                    }
                }
                if (!DFileStoreCell(h, cell)) return 0;
            }
            ++row;
        }
        done += static_cast<std::int64_t>(whole);
        if (endMark || whole < want) break;
    }
    if (badMarks > 0)
        DFileReadNote(h, kit::ReadUnit::byte, hd.dataStart + static_cast<std::int64_t>(badMarkRecord - 1) * length,
                      "record " + std::to_string(badMarkRecord) + " is damaged: its deletion mark, byte " +
                          std::to_string(badMark) + " (\"" +
                          kit::shown_text(std::string(1, static_cast<char>(badMark)), kit::TextSet::pc) +
                          "\"), is neither a blank nor \"*\"; it is read as a record not deleted" +
                          (badMarks > 1 ? " (" + std::to_string(badMarks) + " records are so)" : std::string()));
    NoteNotNumbers(h, hd.fields, notNumbers);
    NoteMemoTrouble(h, hd.fields, memoTrouble);
    // Whole records after those the header counts are not read: the
    // header's count holds; a note says how many are left so (none for the
    // end mark after the last).
    if (!endMark && row == hd.records && records == hd.records) {
        const std::int64_t end = hd.dataStart + static_cast<std::int64_t>(row) * hd.recordLength;
        const std::int64_t more = available / static_cast<std::int64_t>(hd.recordLength) - records;
        std::uint8_t mark = 0;
        if (more > 0 && DFileFileSeek(f, end, 0, nullptr) && ReadExactly(f, &mark, 1) && mark != 0x1A) {
            h->uncountedRecords = static_cast<std::uint64_t>(more);
            DFileReadNote(h, kit::ReadUnit::byte, end,
                          "the file holds " + std::to_string(more) + (more == 1 ? " whole record" : " whole records") +
                              " after the " + std::to_string(hd.records) + " its header gives; " +
                              (more == 1 ? "it is" : "they are") + " not read");
        }
    }
    if (row < hd.records) {
        // The end mark may stand alone after the last whole record.
        const std::int64_t end = hd.dataStart + static_cast<std::int64_t>(row) * hd.recordLength;
        std::uint8_t mark = 0;
        if (!endMark && end < size && DFileFileSeek(f, end, 0, nullptr) && ReadExactly(f, &mark, 1))
            endMark = mark == 0x1A;
        // The caller is told where the records end; what it makes of the
        // records before is its own (the converter takes none of a file
        // cut short).
        const std::string of = " of the " + std::to_string(hd.records) + " its header gives";
        // Records the header counts are missing: the file is cut short,
        // whether its end mark stands where the next would begin or it
        // ends there or inside a record without one.
        const bool inside = !endMark && available > static_cast<std::int64_t>(row) * hd.recordLength;
        h->cutShort =
            std::string("the file ends ") + (inside ? "inside" : "before") + " record " + std::to_string(row + 1) + of;
        if (endMark)
            DFileReadNote(
                h, kit::ReadUnit::byte, end,
                "the end mark of the file stands where record " + std::to_string(row + 1) + of + " would begin");
        else DFileReadNote(h, kit::ReadUnit::byte, size, h->cutShort);
    }
    if (lost > 0)
        DFileNote(h->fileName + ": " + std::to_string(lost) +
                  (lost == 1 ? " character of the texts has no place in the PC character set and is read as \"?\""
                             : " characters of the texts have no place in the PC character set and are read as "
                               "\"?\""));
    return 1;
}

}  // namespace zolm::filters
