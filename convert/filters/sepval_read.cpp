// Separated-value text filter: format rules, probe, line splitting and reader.
#include "convert/filters/sepval.h"

#include "convert/filters/dfile.h"
#include "convert/filters/sepval_lines.h"
#include "convert/filters/values.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace zolm::filters {

namespace {

constexpr char kQuote = '"';
constexpr std::size_t kProbeLine = 8190;

// A record whose quoted field runs on past this many bytes takes no more
// lines: a quote left open by mistake cannot swallow the rest of the file.
constexpr std::size_t kMaxRecord = std::size_t{1} << 20;

bool FormatOfIndex(int formatIndex, SepvalFormat& f) {
    char code[32] = {};
    return DFileGetFormatCodeByIndex(formatIndex, code, sizeof code) && SepvalFormatOf(code, f);
}

// The quote state of a row read so far: whether it ends inside a field that
// begins with a quote, whose line break then belongs to that field's text.
class QuoteScan {
public:
    explicit QuoteScan(char sep) : sep_(sep) {}
    // Scans the row from where the last call stopped.
    bool OpenAt(const std::string& row) {
        for (; next_ < row.size(); ++next_) {
            const char ch = row[next_];
            if (next_ == start_) quotedField_ = ch == kQuote;
            if (ch == kQuote) inside_ = !inside_;
            else if (ch == sep_ && !inside_) start_ = next_ + 1;
        }
        return inside_ && quotedField_;
    }

private:
    char sep_;
    bool inside_ = false, quotedField_ = false;
    std::size_t start_ = 0, next_ = 0;
};

// Reads one row: a line, joined with the lines after it (and the line
// breaks between) while a quoted field is open at its end. lines receives
// the number of lines the row took.
bool NextRow(TextLineReader& in, std::string& row, char sep, std::size_t& lines) {
    lines = 0;
    if (!in.Next(row)) return false;
    lines = 1;
    QuoteScan scan(sep);
    std::string more;
    while (row.size() < kMaxRecord && scan.OpenAt(row)) {
        const std::string lineEnd = in.LineEnd();
        if (lineEnd.empty() || !in.Next(more)) break;
        ++lines;
        row += lineEnd;
        row += more;
    }
    return true;
}

// The lines that had more fields than the sheet's columns: the reader
// keeps their first columns and says what it left out.
struct ColumnsCut {
    std::size_t lines = 0, first = 0, widest = 0;
    void Add(std::size_t line, std::size_t fields) {
        if (lines++ == 0) first = line;
        widest = std::max(widest, fields);
    }
    void Note() const {
        if (lines == 0) return;
        const std::string limit = std::to_string(kMaxColumns);
        const std::string widestText = std::to_string(widest);
        if (lines == 1) {
            DFileNote("the sheet holds at most " + limit + " columns: line " + std::to_string(first) + " has " +
                      widestText + "; its columns after the " + limit + "th were left out");
        } else {
            DFileNote("the sheet holds at most " + limit + " columns: " + std::to_string(lines) +
                      " lines have more, the first line " + std::to_string(first) + ", the widest " + widestText +
                      " columns; their columns after the " + limit + "th were left out");
        }
    }
};

}  // namespace

bool SepvalFormatOf(const char* code, SepvalFormat& f) {
    static const struct {
        const char* code;
        SepvalFormat format;
    } kFormats[] = {
        {"TAB", {'\t', SepvalNumbers::Never, false}}, {"TXT", {'\t', SepvalNumbers::Always, false}},
        {"CSV", {',', SepvalNumbers::Never, false}},  {"QSV", {',', SepvalNumbers::Unquoted, true}},
        {"ISV", {',', SepvalNumbers::Always, false}}, {"SSV", {' ', SepvalNumbers::Never, false}},
        {"SIV", {' ', SepvalNumbers::Never, false}},
    };
    for (const auto& k : kFormats)
        if (DFileEqualNoCase(code, k.code)) {
            f = k.format;
            return true;
        }
    return false;
}

std::size_t SepvalSplit(const std::string& line, char sep, std::vector<SepvalField>& fields) {
    fields.clear();
    const std::size_t n = line.size();
    std::size_t start = 0, count = 0;
    for (;;) {
        // A separator ends the field only outside quotes (an even count so far).
        std::size_t i = start;
        bool inside = false;
        while (i < n && !(line[i] == sep && !inside)) {
            if (line[i] == kQuote) inside = !inside;
            ++i;
        }
        // Fields past the store's columns are only counted.
        if (++count <= static_cast<std::size_t>(kMaxColumns)) {
            SepvalField& f = fields.emplace_back();
            std::size_t a = start, b = i;
            f.empty = a == b;
            if (b - a >= 2 && line[a] == kQuote) {
                ++a;
                if (line[b - 1] == kQuote) --b;
                f.quoted = true;
            }
            // A quote inside is dropped and the character after it kept, so
            // a doubled quote gives one.
            for (std::size_t k = a; k < b && f.text.size() < static_cast<std::size_t>(kMaxText); ++k) {
                if (line[k] == kQuote) {
                    if (++k >= b) break;
                }
                f.text += line[k];
            }
        }
        if (i >= n) return count;
        start = i + 1;
    }
}

bool SepvalIsNumber(const std::string& text, double* value) {
    if (text.empty() || !DFileLooksNumeric(text.c_str(), nullptr, nullptr, nullptr)) return false;
    const char* first = text.data();
    const char* last = first + text.size();
    if (*first == '+' && last - first > 1 && first[1] != '+' && first[1] != '-') ++first;
    double v = 0;
    const auto [end, ec] = std::from_chars(first, last, v, std::chars_format::general);
    if (ec != std::errc() || end != last) return false;
    if (value) *value = v;
    return true;
}

int SepvalProbe(DFileFileObject& file, int formatIndex) {
    SepvalFormat f;
    if (!FormatOfIndex(formatIndex, f)) return 0;
    TextLineReader in(&file);
    in.SkipByteOrderMark();
    std::string line;
    if (!in.Next(line, kProbeLine) || line.empty()) return 0;
    bool tab = false;
    for (const char ch : line) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\t') tab = true;
        else if (c != '\r' && (c < ' ' || c > '~')) return 0;
    }
    return f.separator == '\t' && !tab ? 0 : 1;
}

int SepvalRead(DFileHandle* h) {
    if (!DFileValidHandle(h) || !h->file) return DFileError(kErrNullPointer);
    SepvalFormat f;
    if (!FormatOfIndex(h->formatIndex, f)) return DFileError(kErrFormatIndex);
    DFileColSetAllAttributes(h, kCellText, 10, 0, kFmtAlignLeft, nullptr);
    TextLineReader in(h->file.get());
    in.SkipByteOrderMark();
    std::string line;
    std::vector<SepvalField> fields;
    DFileCell c;
    ColumnsCut cut;
    std::size_t lineNumber = 1, lines = 0;
    for (std::uint32_t row = 0; NextRow(in, line, f.separator, lines); ++row, lineNumber += lines) {
        // Every line is a row; a file with more than the store holds is
        // refused rather than cut.
        if (row > 0xFFFF)
            return DFileReadError(h, kErrDimensions, kit::ReadUnit::line, static_cast<std::int64_t>(lineNumber),
                                  "more than 65536 rows");
        const std::size_t count = SepvalSplit(line, f.separator, fields);
        if (count > fields.size()) cut.Add(lineNumber, count);
        for (std::size_t j = 0; j < fields.size(); ++j) {
            if (h->abortWord != 0) return DFileError(kErrAborted);
            const SepvalField& field = fields[j];
            c.row = static_cast<std::uint16_t>(row);
            c.column = static_cast<std::uint16_t>(j);
            c.decimals = 0;
            c.flags = kFmtAlignLeft;
            double v = 0;
            const bool numbers =
                f.numbers == SepvalNumbers::Always || (f.numbers == SepvalNumbers::Unquoted && !field.quoted);
            if (field.empty) {
                // Nothing between the separators: an empty cell, not 0.
                c.type = kCellEmpty;
                c.width = 0;
            } else if (numbers && SepvalIsNumber(field.text, &v)) {
                int sign = 0, exponent = 0, decimals = 0;
                DFileLooksNumeric(field.text.c_str(), &sign, &exponent, &decimals);
                c.type = kCellDouble;
                c.width = 0;
                c.decimals = static_cast<std::int16_t>(std::min(decimals, 255));
                if (sign) c.flags |= kFmtBar;
                if (exponent) c.flags |= kFmtScientific;
                c.doubleValue = v;
            } else {
                c.type = kCellText;
                c.width = static_cast<std::int16_t>(field.text.size());
                std::copy(field.text.begin(), field.text.end(), c.text);
                c.text[field.text.size()] = '\0';
            }
            if (!DFileStoreCell(h, c)) return 0;
        }
    }
    cut.Note();
    return 1;
}

}  // namespace zolm::filters
