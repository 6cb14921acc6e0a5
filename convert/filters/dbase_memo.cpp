#include "convert/filters/dbase_memo.h"

#include <algorithm>

#include "convert/filters/dfile_types.h"
#include "platform/kit/files/names.h"

namespace zolm::filters {

DbaseMemoFile::DbaseMemoFile(const std::string& dbfName) {
    if (dbfName.empty()) return;
    const auto dot = dbfName.find_last_of('.');
    const auto slash = dbfName.find_last_of('/');
    const std::string stem =
        dot == std::string::npos || (slash != std::string::npos && dot < slash) ? dbfName : dbfName.substr(0, dot);
    const auto path = kit::resolve_name(stem + ".dbt");
    if (path) src_ = kit::open_read_source(*path);
    ReadHeader();
}

DbaseMemoFile::DbaseMemoFile(std::unique_ptr<kit::ByteSource> src) : src_(std::move(src)) { ReadHeader(); }

void DbaseMemoFile::ReadHeader() {
    std::uint8_t head[22] = {};
    if (!src_) return;
    size_ = static_cast<std::uint64_t>(std::max<std::int64_t>(0, src_->size()));
    if (src_->read(head, sizeof head) == sizeof head) {
        const unsigned size = head[20] | (head[21] << 8);
        if (size >= 64 && size % 64 == 0) blockSize_ = size;
    }
}

DbaseMemoFile::Read DbaseMemoFile::Text(std::uint64_t block, std::string& out, std::uint64_t* stored) {
    out.clear();
    if (!src_ || block == 0) return Read::unreadable;
    // A block number too large to name a place in any file lies past its
    // end all the same.
    if (block >= size_ / blockSize_ + 1 || block * blockSize_ >= size_) return Read::past_end;
    const auto start = static_cast<std::int64_t>(block * blockSize_);
    if (!src_->seek(start)) return Read::unreadable;
    std::uint8_t head[8];
    const std::size_t got = src_->read(head, sizeof head);
    std::uint64_t length = 0;
    bool ends_at_mark = true;
    if (got == 8 && head[0] == 0xFF && head[1] == 0xFF && head[2] == 0x08 && head[3] == 0x00) {
        length = static_cast<std::uint64_t>(head[4]) | (head[5] << 8) | (head[6] << 16) |
                 (static_cast<std::uint64_t>(head[7]) << 24);
        if (stored) *stored = length;
        // The length counts the head's 8 bytes: a shorter one is damaged.
        if (length < 8) return Read::too_short;
        length -= 8;
        // The memo's length must stay inside the file.
        if (length > size_ - static_cast<std::uint64_t>(start) - 8) return Read::runs_past_end;
        ends_at_mark = false;
    } else {
        if (!src_->seek(start)) return Read::unreadable;
        length = kScanLimit;
    }
    std::uint8_t buf[4096];
    constexpr auto most = static_cast<std::size_t>(kMaxCellText);
    while (length > 0) {
        const std::size_t n = src_->read(buf, static_cast<std::size_t>(std::min<std::uint64_t>(length, sizeof buf)));
        if (n == 0) break;
        length -= n;
        for (std::size_t i = 0; i < n; ++i) {
            if (ends_at_mark && buf[i] == 0x1A) return Read::whole;
            if (out.size() == most) {
                if (src_->failed()) break;
                return Read::cut;
            }
            out += static_cast<char>(buf[i]);
        }
    }
    if (src_->failed()) {
        out.clear();
        return Read::unreadable;
    }
    // A dBASE III memo ends at its mark: one that runs on to the end of the
    // file (or past the search's limit) has lost it.
    return ends_at_mark ? Read::no_end_mark : Read::whole;
}

}  // namespace zolm::filters
