// Separated-value text filter: writer.
#include "convert/filters/sepval.h"

#include "convert/filters/dfile.h"
#include "convert/filters/values.h"

namespace zolm::filters {

namespace {

constexpr char kQuote = '"';
constexpr std::size_t kOutBuffer = 8192;

}  // namespace

int SepvalWrite(DFileHandle* h) {
    if (!DFileValidHandle(h) || !h->file) return DFileError(kErrNullPointer);
    SepvalFormat f;
    char code[32] = {};
    if (!DFileGetFormatCodeByIndex(h->formatIndex, code, sizeof code) || !SepvalFormatOf(code, f))
        return DFileError(kErrFormatIndex);
    DFileFileObject* file = h->file.get();
    std::string out;
    bool ok = true;
    // Once a write fails, ok stays false, but the cells are still formatted and later batches are
    // still written. The result shows the failure only at the end.
    const auto flush = [&] {
        if (!out.empty()) ok = DFileWriteBytes(file, out.data(), static_cast<std::int64_t>(out.size())) && ok;
        out.clear();
    };
    const std::uint32_t cols = std::min<std::uint32_t>(h->columns, kMaxColumns);
    for (std::uint32_t row = 0; row < h->rows; ++row) {
        for (std::uint32_t col = 0; col < cols; ++col) {
            if (h->abortWord != 0) return DFileError(kErrAborted);
            DFileCell c;
            c.row = static_cast<std::uint16_t>(row);
            c.column = static_cast<std::uint16_t>(col);
            DFileLoadCell(h, c);
            const std::string text = c.type == kCellEmpty ? std::string() : CellToText(c);
            // A quote in the text quotes the whole field and doubles each quote, so a"b is written
            // as "a""b". Otherwise a separator, CR or LF, or a text cell of a quoting format such
            // as QSV, only wraps the text in quotes.
            if (text.find(kQuote) != std::string::npos) {
                out += kQuote;
                for (const char ch : text) {
                    if (ch == kQuote) out += kQuote;
                    out += ch;
                }
                out += kQuote;
            } else if (text.find_first_of(std::string(1, f.separator) + "\r\n") != std::string::npos ||
                       (f.quoteText && c.type == kCellText)) {
                // A separator or a line break inside quotes stays in the field.
                out += kQuote;
                out += text;
                out += kQuote;
            } else {
                out += text;
            }
            // The separator goes only between cells. Empty cells still take their place, so each
            // row gets cols - 1 separators.
            if (col + 1 < cols) out += f.separator;
            // The batch is checked after each cell, so it can pass kOutBuffer by one cell before
            // it is written.
            if (out.size() >= kOutBuffer) flush();
        }
        out += "\r\n";
    }
    flush();
    return ok ? 1 : DFileError(kErrOpen);
}

}  // namespace zolm::filters
