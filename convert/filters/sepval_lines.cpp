/*
 * Reads the file through a 64 KiB buffer that Fill refills after moving the unread tail to its
 * front. Next scans each chunk for LF or a zero byte, keeps up to keep characters and sets the
 * ending LineEnd reports. SkipByteOrderMark is called before the first Next.
 */
#include "convert/filters/sepval_lines.h"

#include <cstring>

namespace zolm::filters {

bool TextLineReader::Fill() {
    if (eof_) return false;
    if (pos_ < end_) std::memmove(buf_.data(), buf_.data() + pos_, end_ - pos_);
    end_ -= pos_;
    pos_ = 0;
    std::int64_t got = 0;
    DFileFileRead(file_, buf_.data() + end_, static_cast<std::int64_t>(buf_.size() - end_), &got);
    if (got <= 0) {
        eof_ = true;
        return false;
    }
    end_ += static_cast<std::size_t>(got);
    return true;
}

void TextLineReader::SkipByteOrderMark() {
    while (end_ - pos_ < 3 && Fill()) {
    }
    if (end_ - pos_ >= 3 && std::memcmp(buf_.data() + pos_, "\xEF\xBB\xBF", 3) == 0) pos_ += 3;
}

// lastCR outlives a refill, so a CR that ends one chunk and an LF that starts the next still make
// CR LF. The CR is popped only when raw <= keep shows it was kept: "ab\r\n" with keep 2 gives "ab"
// with nothing to pop.
bool TextLineReader::Next(std::string& line, std::size_t keep) {
    line.clear();
    lineEnd_ = "";
    bool any = false, lastCR = false;
    std::size_t raw = 0;
    for (;;) {
        if (pos_ >= end_ && !Fill()) return any;
        any = true;
        const char* p = buf_.data() + pos_;
        const std::size_t n = end_ - pos_;
        std::size_t i = 0;
        while (i < n && p[i] != '\n' && p[i] != '\0') ++i;
        if (line.size() < keep) line.append(p, std::min(i, keep - line.size()));
        if (i > 0) lastCR = p[i - 1] == '\r';
        raw += i;
        pos_ += i;
        if (i < n) {
            ++pos_;  // the LF or zero byte
            // CR LF: the CR belongs to the line end.
            const bool crlf = p[i] == '\n' && lastCR;
            if (crlf && raw <= keep) line.pop_back();
            lineEnd_ = crlf ? "\r\n" : "\n";
            return true;
        }
    }
}

}  // namespace zolm::filters
