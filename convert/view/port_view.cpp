/*
 * Shows the first lines of a ZOLM portable text file in the view buffer once open_own_format
 * accepts it. LineReader feeds lines to a loop that finds where the bracketed data format closes
 * and keeps at most kViewShown lines past it. A file whose format never closes is refused.
 */
#include <algorithm>

#include "convert/formats/formats.h"
#include "convert/view/view.h"
#include "convert/view/view_items.h"
#include "platform/kit/files/bytesource.h"

namespace zolm::convert {

namespace {

constexpr std::size_t kLineRead = 299;

// Reads the lines of a text file (either line end), each cut to kLineRead
// characters.
class LineReader {
public:
    explicit LineReader(kit::ByteSource& in) : in_(in) {}
    // Gives false only when the source ends before a new line's first byte, so a last line without
    // a line end still counts.
    bool next(std::string& line) {
        line.clear();
        bool any = false;
        for (;;) {
            if (at_ == got_) {
                got_ = in_.read(buf_, sizeof buf_);
                at_ = 0;
                if (got_ == 0) return any;
            }
            const char c = buf_[at_++];
            any = true;
            if (c == '\n') break;
            if (c != '\r' && line.size() < kLineRead) line += c;
        }
        return true;
    }

private:
    kit::ByteSource& in_;
    char buf_[4096];
    std::size_t at_ = 0, got_ = 0;
};

}  // namespace

int ViewPortFile(const std::string& name, long& total, ViewContext& view) {
    total = 0;
    const auto in = open_own_format(name, "ZOLM", view);
    if (!in) return -1;
    LineReader lines(*in);
    std::string line, code_name;
    int n = 0, shown = 0;
    int depth = 0, format_end = 0;  // the line that ends the data format
    bool in_format = false;
    while (lines.next(line)) {
        ++n;
        show_status(view.progress, printed("Processing (%d)", n));
        if (n == 1) code_name = line.substr(std::min<std::size_t>(8, line.size()), 8);
        // The format opens on the first line after the third that starts with '('; depth then
        // counts brackets across lines until it falls back to zero.
        if (format_end == 0 && !in_format && n > 3 && line.starts_with("(")) in_format = true;
        if (in_format && format_end == 0)
            for (const char c : line) {
                if (c == '(') ++depth;
                if (c == ')' && --depth == 0) {
                    format_end = n;
                    break;
                }
            }
        const int limit = format_end == 0 ? kViewRows : std::min(format_end + kViewShown, kViewRows);
        if (shown < limit) {
            view.buffer.append_line(line);
            ++shown;
        }
        if (format_end != 0 && shown >= limit) break;
        // Esc after the format has closed keeps what was read; before that it aborts the view.
        if (view.progress.escape()) {
            if (format_end != 0) break;
            view.message = kViewAbort;
            return -1;
        }
    }
    if (in->failed()) {
        view.message = open_message(name);
        return -1;
    }
    if (format_end == 0) {
        view.message =
            printed("* The file \"%s\" is not ZOLM portfile. err=%d, line=%d", name.c_str(), 3, n + 1).substr(0, 78);
        return -1;
    }
    view.progress.clear(0, 80);
    view.progress.show(0, printed("ZOLM code: %s  ", code_name.c_str()));
    // Once at least kViewShown lines are kept, one more is reported, e.g. 57 shown gives a total
    // of 58.
    total = shown + (shown >= kViewShown ? 1 : 0);
    return shown;
}

}  // namespace zolm::convert
