#include "hosts/datamgr/dmmerge.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "flib/casedata/files/record_channel.h"
#include "flib/casedata/files/savefile_codec.h"
#include "platform/kit/files/bytesource.h"
#include "platform/kit/files/holders.h"
#include "platform/kit/files/rewrite.h"
#include "platform/units/iostat.h"

#include <sys/stat.h>
#include <unistd.h>

namespace zolm::dm {

namespace {

// The end-of-file record: -2, -2, "EOF " fourteen times, -2, -2, with its
// 4-byte leading marker and its trailing marker.
std::vector<std::uint8_t> end_of_file_record() {
    std::vector<std::uint8_t> r = {0x23, 0x01, 0x00, 0x00};
    const auto word = [&](const char* four) {
        for (int i = 0; i < 4; ++i) r.push_back(static_cast<std::uint8_t>(four[i]));
    };
    word("\xFE\xFF\xFF\xFF");
    word("\xFE\xFF\xFF\xFF");
    for (int i = 0; i < 14; ++i) word("EOF ");
    word("\xFE\xFF\xFF\xFF");
    word("\xFE\xFF\xFF\xFF");
    r.push_back(0x01);
    r.push_back(0x31);
    return r;
}

// A source read through a buffer of its own. A save file is mostly small
// records (a case of ten values is 44 bytes), and reading each one's
// markers and words straight from the file costs a system call apiece:
// millions of them for a large data set. The size is taken once; the file
// is held while it is read.
class BufferedReader : public kit::ByteSource {
public:
    explicit BufferedReader(kit::ByteSource& src) : src_(src), size_(src.size()), pos_(src.tell()) {}
    std::size_t read(void* buf, std::size_t n) override {
        auto* out = static_cast<std::uint8_t*>(buf);
        std::size_t got = 0;
        while (got < n) {
            if (pos_ >= start_ && pos_ < start_ + static_cast<std::int64_t>(filled_)) {
                const auto from = static_cast<std::size_t>(pos_ - start_);
                const std::size_t take = std::min(n - got, filled_ - from);
                std::memcpy(out + got, buf_.data() + from, take);
                got += take;
                pos_ += static_cast<std::int64_t>(take);
                continue;
            }
            if (!src_.seek(pos_)) break;
            if (n - got >= buf_.size()) {  // a long read goes straight through
                const std::size_t r = src_.read(out + got, n - got);
                got += r;
                pos_ += static_cast<std::int64_t>(r);
                break;
            }
            start_ = pos_;
            filled_ = src_.read(buf_.data(), buf_.size());
            if (filled_ == 0) break;
        }
        return got;
    }
    std::size_t write(const void*, std::size_t) override { return 0; }
    bool seek(std::int64_t pos) override {
        if (pos < 0) return false;
        pos_ = pos;
        return true;
    }
    std::int64_t tell() const override { return pos_; }
    std::int64_t size() override { return size_; }
    bool failed() const override { return src_.failed(); }

private:
    kit::ByteSource& src_;
    std::int64_t size_;
    std::int64_t pos_;
    std::int64_t start_ = 0;  // the offset of buf_'s first byte
    std::size_t filled_ = 0;  // the bytes of buf_ read
    std::vector<std::uint8_t> buf_ = std::vector<std::uint8_t>(std::size_t{1} << 18);
};

bool copy_bytes(kit::ByteSource& src, std::int64_t from, std::int64_t to, kit::File& out) {
    std::array<std::uint8_t, 65536> buf;
    if (!src.seek(from)) return false;
    while (from < to) {
        const auto n = src.read(buf.data(), static_cast<std::size_t>(std::min<std::int64_t>(to - from, buf.size())));
        if (n == 0) return false;
        if (!out.write(std::as_bytes(std::span(buf.data(), n)))) return false;
        from += static_cast<std::int64_t>(n);
    }
    return true;
}

// Adds the records of fresh (its data set, the ranges after its first
// record, without its end-of-file record) to the save file at path in
// place: from the start of its end-of-file record (its end when it has
// none), then a new end-of-file record. The file keeps its inode, and so
// every name it has. An addition that cannot be written whole is taken
// back: the file is cut back to where the addition began and its old tail
// written again.
std::string add_in_place(const std::string& path, const KeptRecords& kept, kit::ByteSource& fresh,
                         const KeptRecords& added, const std::vector<std::uint8_t>& eof, const std::string& target) {
    const std::string unwritten = "OUTPUT FILE " + target + " CANNOT BE WRITTEN: ";
    // Only under the save file's hold (taken before its data sets were read).
    if (!kit::held_by_this_program(path)) return unwritten + "IT IS NOT HELD BY THIS RUN: IT IS LEFT AS IT WAS.";
    kit::File file;
    if (kit::Status st = file.open_path(path, kit::Access::read_write); !st) return unwritten + st.message;
    const auto size = file.size();
    if (!size) return unwritten + file.error_text();
    const auto from =
        static_cast<std::uint64_t>(kept.ended ? kept.ranges.back().first : static_cast<std::int64_t>(*size));
    // The old tail (the end-of-file record and what may follow it), kept
    // for a take-back.
    constexpr std::uint64_t kMostTail = std::uint64_t{1} << 20;
    if (*size - from > kMostTail)
        return "OUTPUT FILE " + target + " HAS " + std::to_string(*size - from) +
               " BYTES AFTER ITS END RECORD: IT IS LEFT AS IT WAS.";
    std::vector<std::byte> tail(static_cast<std::size_t>(*size - from));
    if (const auto got = file.read_at(from, tail); !got || *got != tail.size()) return unwritten + file.error_text();
    bool ok = file.seek(from);
    for (std::size_t i = 1; ok && i + (added.ended ? 1 : 0) < added.ranges.size(); ++i)
        ok = copy_bytes(fresh, added.ranges[i].first, added.ranges[i].second, file);
    ok = ok && file.write(std::as_bytes(std::span(eof)));
    if (ok) {
        // Shorter than the old tail only when something followed the end
        // record: that goes with it.
        const auto end = file.tell();
        ok = end && (*end >= *size || ::ftruncate(file.descriptor(), static_cast<off_t>(*end)) == 0) && file.sync();
    }
    if (ok && file.close()) return "";
    const std::string why = file.error_text();
    // The take-back: the file as it was, under every name.
    const bool back = file.is_open() && ::ftruncate(file.descriptor(), static_cast<off_t>(from)) == 0 &&
                      file.write_at(from, tail) && file.sync();
    return unwritten + why +
           (back ? std::string(": IT IS LEFT AS IT WAS.") : std::string(": THE DATA SET COULD NOT BE TAKEN BACK."));
}

}  // namespace

std::string plan_other_data_sets(kit::ByteSource& src, const Name8& code, const Name8& content, KeptRecords& kept,
                                 const std::string& shown) {
    const std::string damaged =
        "OUTPUT FILE " + shown + " IS NOT A SAVE FILE OF THE PACKAGE OR IS DAMAGED: IT IS LEFT AS IT WAS.";
    kept = KeptRecords{};
    BufferedReader buffered(src);
    cases::ByteChannel channel(buffered, true);
    std::vector<std::uint8_t> rec;
    std::int32_t w = 0;
    std::int64_t at = channel.where();
    const auto next = [&](std::int32_t& first) {
        at = channel.where();
        const int st = channel.read_record(rec);
        if (st == units::IOS_END) return 0;
        if (st != units::IOS_OK || !cases::first_word(rec, first)) return -1;
        return 1;
    };
    if (next(w) != 1 || w != -1) return damaged;
    kept.ranges.emplace_back(at, channel.where());
    for (;;) {
        const int r = next(w);
        if (r < 0) return damaged;
        if (r == 0) return "";  // no end-of-file record: one is written
        if (w == -2) {
            kept.ended = true;
            kept.ranges.emplace_back(at, channel.where());
            return "";
        }
        if (w < 1 || w > 4 || rec.size() < cases::kHeaderBytes) return damaged;
        // A data set: its header up to its end-of-data record.
        const auto text = [&](std::size_t from) {
            return std::span(reinterpret_cast<const char*>(rec.data()) + from, 8);
        };
        const bool same = cases::same_text(text(8), code, 8) && cases::same_text(text(16), content, 8);
        const std::int64_t start = at;
        do {
            if (next(w) != 1) return damaged;
        } while (w != -1);
        if (!same) kept.ranges.emplace_back(start, channel.where());
        else kept.dropped = true;
    }
}

std::string merge_save_file(const std::string& old_path, const std::string& fresh_path, const std::string& target,
                            const Name8& code, const Name8& content) {
    const std::string unread = "OUTPUT FILE " + target + " CANNOT BE READ: IT IS LEFT AS IT WAS.";
    const std::unique_ptr<kit::FdSource> old = kit::open_read_source(old_path);
    const std::unique_ptr<kit::FdSource> fresh = kit::open_read_source(fresh_path);
    if (!old || !fresh) return unread;
    KeptRecords kept, added;
    if (std::string m = plan_other_data_sets(*old, code, content, kept, target); !m.empty()) return m;
    // The new file: its first record, the data set, its end-of-file record.
    if (std::string m = plan_other_data_sets(*fresh, name8(""), name8(""), added, target);
        !m.empty() || added.ranges.size() < 2)
        return unread;
    // A file of several names is written in place, or not at all: a new
    // file renamed over one of its names would part them.
    struct stat st {};
    if (::stat(old_path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink > 1) {
        if (kept.dropped)
            return "OUTPUT FILE " + target + " HAS OTHER NAMES (HARD LINKS) AND HOLDS A DATA SET OF THE SAME CODE " +
                   "AND CONTENT: REPLACING IT WOULD PART THE NAMES. IT IS LEFT AS IT WAS; SAVE UNDER ANOTHER CODE " +
                   "OR INTO ANOTHER FILE.";
        return add_in_place(old_path, kept, *fresh, added, end_of_file_record(), target);
    }
    // The file merged is written beside the old one, which stays as it was
    // until the new one is renamed over it.
    const std::string left = ": IT IS LEFT AS IT WAS.";
    kit::SafeRewrite rw;
    if (kit::Status st = rw.begin(target, kit::FileKind::save_file); !st)
        return "OUTPUT FILE " + target + " CANNOT BE WRITTEN: " + st.message + left;
    bool ok = true;
    // The old file without its end-of-file record, the new data set, and
    // the end-of-file record.
    for (std::size_t i = 0; ok && i + (kept.ended ? 1 : 0) < kept.ranges.size(); ++i)
        ok = copy_bytes(*old, kept.ranges[i].first, kept.ranges[i].second, rw.file());
    for (std::size_t i = 1; ok && i + (added.ended ? 1 : 0) < added.ranges.size(); ++i)
        ok = copy_bytes(*fresh, added.ranges[i].first, added.ranges[i].second, rw.file());
    const auto eof = end_of_file_record();
    ok = ok && rw.file().write(std::as_bytes(std::span(eof)));
    if (!ok) {
        const std::string why = rw.file().error_text();
        rw.abandon();
        return "OUTPUT FILE " + target + " CANNOT BE WRITTEN: " + why + left;
    }
    if (kit::Status st = rw.commit(); !st) return "OUTPUT FILE " + target + " CANNOT BE WRITTEN: " + st.message + left;
    return "";
}

}  // namespace zolm::dm
