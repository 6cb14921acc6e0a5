// DIF filter: writer.
#include "convert/filters/dif.h"

#include "convert/filters/dfile.h"
#include "convert/filters/values.h"

#include <cstring>
#include <string>

namespace zolm::filters {

namespace {

// Buffers lines, each ending in CRLF, and writes them in chunks once 8192 bytes gather. ok_ stays
// false after any failed write. Flush must be called at the end or the tail is never written.
class Lines {
public:
    explicit Lines(DFileFileObject* file) : file_(file) {}
    void Put(const std::string& line) {
        out_ += line;
        out_ += "\r\n";
        if (out_.size() >= 8192) Flush();
    }
    void Flush() {
        // The write comes before `&& ok_`, so it still runs after an earlier failure.
        if (!out_.empty()) ok_ = DFileWriteBytes(file_, out_.data(), static_cast<std::int64_t>(out_.size())) && ok_;
        out_.clear();
    }
    bool ok() const { return ok_; }

private:
    DFileFileObject* file_;
    std::string out_;
    bool ok_ = true;
};

// The value text of a number item: the cell's display text, so that the
// reader finds its format again in the "$", ",", "%", "E", "/" and ":".
std::string NumberText(const DFileCell& c) {
    // Works on a copy, so the caller's cell keeps its logical flag.
    DFileCell plain = c;
    plain.flags &= ~kFmtLogical;
    return CellToText(plain);
}

}  // namespace

// Header topics come in triples (topic, "0,number", string) as DifRead's header loop expects.
// VECTORS carries the columns and TUPLES the rows. Each row opens with "-1,0 BOT", and the final
// "-1,0 EOD" is what DifRead needs to return 1.
int DifWrite(DFileHandle* h) {
    if (!DFileValidHandle(h) || !h->file) return DFileError(kErrNullPointer);
    if (h->formatIndex != DFileBuiltinIds(4).formats[0]) return DFileError(kErrFormatIndex);
    Lines out(h->file.get());
    const std::string empty = "\"\"";
    out.Put("TABLE");
    out.Put("0,1");
    out.Put("\"Quorvex\"");
    out.Put("VECTORS");
    out.Put("0," + std::to_string(h->columns));
    out.Put(empty);
    out.Put("TUPLES");
    out.Put("0," + std::to_string(h->rows));
    out.Put(empty);
    out.Put("DATA");
    out.Put("0,0");
    out.Put(empty);
    for (std::uint32_t row = 0; row < h->rows; ++row) {
        out.Put("-1,0");
        out.Put("BOT");
        // Columns past kMaxColumns are not written, even though VECTORS states h->columns.
        for (std::uint32_t col = 0; col < h->columns && col < kMaxColumns; ++col) {
            if (h->abortWord != 0) return DFileError(kErrAborted);
            DFileCell c;
            c.row = static_cast<std::uint16_t>(row);
            c.column = static_cast<std::uint16_t>(col);
            DFileLoadCell(h, c);
            switch (c.type) {
                case kCellInteger:
                    if (c.flags & kFmtLogical) {
                        // A logical value is written as 1 or 0 with a TRUE or FALSE indicator,
                        // which DifNumberCell maps back to kFmtLogical.
                        out.Put(c.intValue != 0 ? "0,1" : "0,0");
                        out.Put(c.intValue != 0 ? "TRUE" : "FALSE");
                    } else {
                        out.Put("0," + NumberText(c));
                        out.Put("V");
                    }
                    break;
                case kCellDouble:
                    out.Put("0," + NumberText(c));
                    out.Put("V");
                    break;
                // The text is put between quotes as it stands; DifRead strips them with
                // StripQuotes.
                case kCellText: {
                    out.Put("1,0");
                    std::string quoted(1, '"');
                    quoted.append(c.text, strnlen(c.text, sizeof c.text));
                    quoted += '"';
                    out.Put(quoted);
                    break;
                }
                // Empty and other cell types become an empty string item, so every column of a row
                // still has an item and the reader's column count stays aligned.
                default:
                    out.Put("1,0");
                    out.Put(empty);
                    break;
            }
        }
    }
    out.Put("-1,0");
    out.Put("EOD");
    out.Flush();
    // Failed writes are reported as kErrOpen. An abort above returns before EOD is written or the
    // buffer flushed.
    return out.ok() ? 1 : DFileError(kErrOpen);
}

}  // namespace zolm::filters
