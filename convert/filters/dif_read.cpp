// DIF filter: probe and reader.
#include "convert/filters/dif.h"

#include "convert/filters/dfile.h"
#include "convert/filters/sepval_lines.h"
#include "convert/filters/values.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace zolm::filters {

namespace {

constexpr std::size_t kTopicLine = 511, kValueLine = 8190;
constexpr std::size_t kTitleBytes = 64;
// A string item is read whole up to this length to find its closing quote
// (its first kTopicLine characters count); a text of more lines than fit in
// it is not looked for further.
constexpr std::size_t kMaxString = 2048;

enum Keyword { kNone = 0, kTable = 1, kVectors = 2, kTuples = 3, kData = 4, kBot = 7, kEod = 8 };

Keyword KeywordOf(const std::string& s) {
    static const struct {
        const char* text;
        Keyword word;
    } kWords[] = {{"TABLE", kTable}, {"VECTORS", kVectors}, {"TUPLES", kTuples},
                  {"DATA", kData},   {"BOT", kBot},         {"EOD", kEod}};
    for (const auto& w : kWords)
        if (DFileEqualNoCase(s.c_str(), w.text)) return w.word;
    return kNone;
}

bool Is(const std::string& s, const char* word) { return DFileEqualNoCase(s.c_str(), word); }

// A decimal integer, held within the int range.
long ToLong(const std::string& s) {
    errno = 0;
    const long v = std::strtol(s.c_str(), nullptr, 10);
    return std::clamp<long>(v, INT_MIN / 2, INT_MAX / 2);
}

// The lines of a DIF file, with room to put back lines read ahead.
class DifLines {
public:
    explicit DifLines(DFileFileObject* file) : in_(file) { in_.SkipByteOrderMark(); }
    // The next line, at most keep characters; false at the end of the file.
    bool Next(std::string& line, std::size_t keep) {
        if (!ahead_.empty()) {
            line = std::move(ahead_.back().first);
            lineEnd_ = ahead_.back().second;
            ahead_.pop_back();
            if (line.size() > keep) line.resize(keep);
            ++number_;
            return true;
        }
        if (!in_.Next(line, keep)) return false;
        lineEnd_ = in_.LineEnd();
        ++number_;
        return true;
    }
    // The number of the line Next gave last (from 1; 0 before the first).
    long Number() const { return number_; }
    // The end of the line Next gave last ("" for a last line without one).
    const std::string& LineEnd() const { return lineEnd_; }
    // Lines to be read again, the last one given first.
    void PutBack(std::string line, std::string lineEnd) {
        ahead_.emplace_back(std::move(line), std::move(lineEnd));
        --number_;
    }

private:
    TextLineReader in_;
    std::vector<std::pair<std::string, std::string>> ahead_;
    std::string lineEnd_;
    long number_ = 0;
};

// A type-value line: a decimal integer, then a comma.
bool TypeValueLine(const std::string& s) {
    std::size_t i = !s.empty() && s[0] == '-' ? 1 : 0;
    const std::size_t digits = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    return i > digits && i < s.size() && s[i] == ',';
}

// A string line that begins with a quote runs on over the lines after it,
// which with their line breaks belong to the text, up to the first line
// that ends with a quote and is followed by a type-value line (or by the
// end of the file). A quote never closed so leaves the string line as it
// was, and the lines after it are items again.
void JoinQuotedLines(DifLines& in, std::string& s) {
    if (s.empty() || s.front() != '"') return;
    // True when the text ends with this line.
    const auto closes = [&in](const std::string& line, std::size_t least) {
        if (line.size() < least || line.back() != '"') return false;
        std::string next;
        if (!in.Next(next, kValueLine)) return true;
        const bool item = TypeValueLine(next);
        in.PutBack(std::move(next), in.LineEnd());
        return item;
    };
    std::string lineEnd = in.LineEnd();
    if (closes(s, 2)) return;
    std::vector<std::pair<std::string, std::string>> taken;
    std::string joined = s, line;
    bool closed = false;
    while (!closed && !lineEnd.empty() && joined.size() < kMaxString && in.Next(line, kValueLine)) {
        joined += lineEnd;
        joined += line;
        lineEnd = in.LineEnd();
        taken.emplace_back(line, lineEnd);
        closed = closes(line, 1);
    }
    if (closed) {
        s = std::move(joined);
        return;
    }
    for (auto it = taken.rbegin(); it != taken.rend(); ++it) in.PutBack(std::move(it->first), std::move(it->second));
}

void PutHeader(DFileHandle* h, const DifHeader& head) {
    auto& w = h->workBuffer;
    if (w.size() < kTitleBytes + 4) return;
    std::fill(w.begin(), w.begin() + kTitleBytes, 0);
    std::memcpy(w.data(), head.title.data(), std::min(head.title.size(), kTitleBytes - 1));
    const auto put16 = [&](std::size_t at, int v) {
        w[at] = static_cast<std::uint8_t>(v & 0xFF);
        w[at + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
    };
    put16(kTitleBytes, head.vectors);
    put16(kTitleBytes + 2, head.tuples);
}

}  // namespace

DifHeader DifGetHeader(const DFileHandle* h) {
    DifHeader head;
    if (h == nullptr || h->workBuffer.size() < kTitleBytes + 4) return head;
    const auto& w = h->workBuffer;
    head.title.assign(reinterpret_cast<const char*>(w.data()),
                      strnlen(reinterpret_cast<const char*>(w.data()), kTitleBytes));
    head.vectors = static_cast<std::int16_t>(w[kTitleBytes] | (w[kTitleBytes + 1] << 8));
    head.tuples = static_cast<std::int16_t>(w[kTitleBytes + 2] | (w[kTitleBytes + 3] << 8));
    return head;
}

DFileCell DifNumberCell(const std::string& v, const std::string& s) {
    DFileCell c;
    c.type = kCellInteger;
    c.flags = kFmtAlignLeft;
    if (Is(s, "TRUE") || Is(s, "FALSE")) {
        c.flags = kFmtLogical | kFmtAlignLeft;
    } else if (Is(s, "ERROR") || Is(s, "NA")) {
        // An error value or a value not available: the number beside the
        // indicator means nothing, so the cell is missing.
        c.type = kCellEmpty;
        c.flags = kFmtError | kFmtAlignLeft;
        return c;
    }
    const auto has = [&](char ch) { return v.find(ch) != std::string::npos; };
    if (has('$')) {
        c.flags |= kFmtCurrency;
    } else if (has('E') || has('e')) {
        c.type = kCellDouble;
        c.flags |= kFmtScientific;
    } else if (has(',')) {
        c.flags |= kFmtComma;
    } else if (has('%')) {
        c.type = kCellDouble;
        c.flags |= kFmtPercent;
    } else if (has('/') && has(':')) {
        c.type = kCellDouble;
        c.flags |= kFmtDateTime;
    } else if (has('/')) {
        c.type = kCellDouble;
        c.flags |= kFmtDateDMY;
    } else if (has(':')) {
        c.type = kCellDouble;
        c.flags |= kFmtTimeHMS;
    }
    if (has('.')) {
        c.type = kCellDouble;
        c.flags |= kFmtFixed;
    } else if (Is(s, "V")) {
        c.flags |= kFmtGeneral;
    }
    c.width = c.type == kCellInteger ? 7 : 9;
    c.decimals = 0;
    if (c.type == kCellDouble) {
        const std::size_t point = v.find('.');
        c.decimals = static_cast<std::int16_t>(
            point == std::string::npos ? 2 : std::min<std::size_t>(v.size() - point - 1, 255));
    }
    double value = 0;
    const char* t = v.c_str();
    if (c.flags & kFmtScientific) ParseNumber(t, &value);
    else if (c.flags & kFmtCurrency) ParseCurrency(&value, t);
    else if (c.flags & kFmtComma) ParseComma(&value, t);
    else if (c.flags & kFmtPercent) {
        ParsePercentText(&value, t);
        value *= 0.01;
    } else if (!FormatIsDateOrTime(c.flags)) ParseNumber(t, &value);
    else if (FormatHasDate(c.flags) && FormatHasTime(c.flags)) ParseDateTime(&value, t);
    else if (FormatHasDate(c.flags)) ParseDate(&value, t);
    else ParseTime(&value, t);
    if (c.type == kCellInteger && value >= -32768.0 && value <= 32767.0) {
        c.intValue = static_cast<std::int16_t>(value);
    } else {
        c.type = kCellDouble;
        c.doubleValue = value;
    }
    return c;
}

int DifProbe(DFileFileObject& file, int formatIndex) {
    if (formatIndex != DFileBuiltinIds(4).formats[0]) return 0;
    TextLineReader in(&file);
    in.SkipByteOrderMark();
    std::string first, second;
    if (!in.Next(first, 64) || first.size() > 63 || !Is(first, "TABLE")) return 0;
    return in.Next(second, 64) && !second.empty() && second[0] == '0' ? 1 : 0;
}

int DifRead(DFileHandle* h) {
    if (!DFileValidHandle(h) || !h->file) return DFileError(kErrNullPointer);
    DFileColSetAllAttributes(h, kCellText, 10, 0, kFmtAlignLeft, nullptr);
    DifLines in(h->file.get());
    const auto fail = [&](int number, long line, const char* what) {
        return DFileReadError(h, number, kit::ReadUnit::line, line, what);
    };
    // An empty line counts as a failed read: no error number, yet the
    // text names the line.
    const auto read = [&](std::string& s, std::size_t keep) {
        if (!in.Next(s, keep)) {
            fail(0, in.Number() + 1, "the file ends before the end of the data (EOD)");
            return false;
        }
        if (!s.empty()) return true;
        fail(0, in.Number(), "empty line");
        return false;
    };

    DifHeader head;
    std::string topic, number, text;
    for (;;) {
        if (!read(topic, kTopicLine) || !read(number, kTopicLine) || !read(text, kTopicLine)) return 0;
        const std::size_t comma = number.find(',');
        if (comma == std::string::npos) return fail(kErrDifComma, in.Number(), "no comma in the number line");
        const Keyword k = KeywordOf(topic);
        if (k == kTable) head.title = text.substr(0, 63);
        if (k == kVectors) head.vectors = static_cast<int>(ToLong(number.substr(comma + 1)));
        if (k == kTuples) head.tuples = static_cast<int>(ToLong(number.substr(comma + 1)));
        PutHeader(h, head);
        if (k == kData) break;
    }

    long row = -1, col = -1;
    std::string line, s;
    for (;;) {
        if (h->abortWord != 0) return DFileError(kErrAborted);
        if (!read(line, kValueLine)) return 0;
        const std::size_t comma = line.find(',');
        if (comma == std::string::npos) return fail(kErrDifComma, in.Number(), "no comma in the type and number line");
        if (!read(s, kMaxString)) return 0;
        const long type = ToLong(line.substr(0, comma));
        if (type == 1) JoinQuotedLines(in, s);
        if (s.size() > kTopicLine) s.resize(kTopicLine);
        if (type == -1) {
            const Keyword k = KeywordOf(s);
            if (k == kEod) return 1;
            if (k == kBot) {
                ++row;
                col = -1;
            }
            continue;
        }
        if (type != 0 && type != 1) continue;
        ++col;
        // Items before the first row, or past the last column or row the
        // store holds, cannot become cells.
        if (row >= 0)
            h->columnsOffered = std::max<std::uint32_t>(h->columnsOffered, static_cast<std::uint32_t>(col) + 1u);
        if (row < 0 || col >= kMaxColumns) continue;
        if (row > 0xFFFF) return fail(kErrDimensions, in.Number(), "more than 65536 rows");
        DFileCell c;
        if (type == 0) {
            c = DifNumberCell(line.substr(comma + 1), s);
        } else {
            c.type = kCellText;
            c.width = static_cast<std::int16_t>(std::min<std::size_t>(s.size() + 1, 0x7FFF));
            c.decimals = 0;
            c.flags = 0;
            DFileCopyText(c.text, StripQuotes(s.c_str()).c_str(), sizeof c.text);
        }
        c.row = static_cast<std::uint16_t>(row);
        c.column = static_cast<std::uint16_t>(col);
        if (!DFileStoreCell(h, c)) return 0;
    }
}

}  // namespace zolm::filters
