// The records of a SAVE written during the data step.
#include "flib/casedata/savefile/save_ahead.h"

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <array>
#include <bit>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "flib/casedata/savefile/sf_core.h"
#include "flib/casedata/savefile/sf_output.h"
#include "flib/casedata/savefile/sftout_detail.h"
#include "flib/instructions/paragraphs/probch.h"
#include "flib/instructions/paragraphs/sfstat.h"
#include "flib/runtime/base/problm.h"
#include "flib/runtime/base/wsarrays.h"
#include "flib/runtime/run/flunit.h"
#include "platform/kit/base/ending.h"
#include "platform/kit/files/names.h"
#include "platform/units/framing.h"
#include "platform/units/iostat.h"

namespace zolm::sf {

namespace {

// Records are gathered into blocks of this size and sent on to the disk
// as each is written.
constexpr std::size_t kBlockBytes = std::size_t{256} << 10;
// The disk keeps at least this much room free beside what is written
// ahead: on a disk running short, the save goes the usual way, so that
// the scratch file never runs out of room because of it.
constexpr unsigned long long kRoomToSpare = 256ull << 20;

// A channel that only counts the bytes of what is written to it.
class CountingChannel final : public cases::RecordChannel {
public:
    int read_record(std::vector<std::uint8_t>&) override { return units::IOS_END; }
    int write_record(std::span<const std::uint8_t> data, bool open) override {
        std::array<std::uint8_t, 4> m{};
        const int lead = units::put_leading_marker(data.size(), open, m);
        bytes_ += static_cast<std::int64_t>(lead) + static_cast<std::int64_t>(data.size()) +
                  units::put_trailing_marker(data.size(), lead, m);
        return units::IOS_OK;
    }
    int read_line(std::string&) override { return units::IOS_END; }
    int write_line(std::string_view) override { return units::IOS_OK; }
    int rewind() override { return units::IOS_OK; }
    int backspace() override { return units::IOS_OK; }
    std::int64_t bytes() const { return bytes_; }

private:
    std::int64_t bytes_ = 0;
};

// The SAVE makes a new save file of the problem's cases as the data step
// keeps them: what the save writes for each is then its weight and values.
bool plain_save() {
    const auto& pr = problm();
    const auto& sf = sfstat();
    return pr.save_unit == -1 && pr.save_new && sf.save_form == 1 && sf.write_unit <= 0 && pr.nkept == 0 &&
           pr.append_len == 0 && pr.nappend == 0 && pr.nderived == 0 && pr.nsave_missing == 0 && !probop().complete &&
           !pr.save_file.empty() && !kit::is_device_name(pr.save_file);
}

// The length of the file's first record and the description the save
// would write for a data set of the problem's first n variables.
std::int64_t description_bytes(std::int32_t n) {
    CountingChannel c;
    cases::RecordOut first;
    first.put_int(-1);
    c.write_record(first.bytes(), false);
    cases::SaveFileWriter w;
    if (w.description(c, planned_case_set(n)) != units::IOS_OK) return -1;
    return c.bytes();
}

bool room_to_spare(int fd) {
    struct statvfs v {};
    if (::fstatvfs(fd, &v) != 0) return false;
    return static_cast<unsigned long long>(v.f_bavail) * v.f_frsize >= kRoomToSpare;
}

}  // namespace

// Writes the blocks handed to it, one after another from where the records
// start, on a thread of its own, sends each on to the disk and makes sure of
// what it has written every so often: the data step only fills the blocks.
// Filled blocks wait their turn in a queue, so that the data step goes on
// while the writer waits for the disk; a written block is filled again.
class AheadWriter {
public:
    // Records of up to record_bytes are gathered into blocks, the last
    // record of a block begun before kBlockBytes.
    AheadWriter(kit::File& file, std::int64_t at, std::size_t record_bytes)
        : file_(file), block_bytes_(kBlockBytes + record_bytes), end_(at), sent_(at), synced_(at) {
        free_.reserve(kBlocks);
        fill_ = make_block();
        thread_ = kit::thread_without_signals([this] { run(); });
    }
    ~AheadWriter() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            changed_.notify_all();
        }
        thread_.join();
    }
    AheadWriter(const AheadWriter&) = delete;
    AheadWriter& operator=(const AheadWriter&) = delete;

    // The block the data step fills.
    std::uint8_t* block() const { return fill_.get(); }
    // Hands over the first used bytes of the block filled, and takes an
    // empty one (a written one, or a new one while there are fewer than
    // kBlocks); false once a write has failed or the disk runs short, or
    // when there is no memory for a block.
    bool hand(std::size_t used) {
        {
            std::unique_lock lock(mutex_);
            if (failed_) return false;
            queue_[(head_ + count_) % kBlocks] = {std::move(fill_), used};
            ++count_;
            changed_.notify_all();
            changed_.wait(lock, [this] { return !free_.empty() || blocks_ < kBlocks || failed_; });
            if (failed_) return false;
            if (!free_.empty()) {
                fill_ = std::move(free_.back());
                free_.pop_back();
                return true;
            }
        }
        fill_ = make_block();
        return fill_ != nullptr;
    }
    // Hands over the first used bytes of the block filled (none when used
    // is 0) as the last: the writer makes sure of the rest on the disk once
    // it has written them, and gives the blocks back. False once a write
    // has failed or the disk runs short.
    bool last(std::size_t used) {
        std::lock_guard lock(mutex_);
        if (failed_) return false;
        if (used > 0) {
            queue_[(head_ + count_) % kBlocks] = {std::move(fill_), used};
            ++count_;
        }
        ended_ = true;
        changed_.notify_all();
        return true;
    }
    // Waits until every block handed over is written and, after last(), on
    // the disk; false if one was not.
    bool finish() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return (count_ == 0 && !writing_ && (!ended_ || done_)) || failed_; });
        return !failed_;
    }

private:
    // At most so many blocks, the one the data step fills among them: their
    // memory is all the writer takes.
    static constexpr std::size_t kBlocks = 16;
    // What is written is made sure of on the disk after each so many bytes,
    // so that the commit has little left to wait for.
    static constexpr std::int64_t kSyncBytes = std::int64_t{2} << 20;

    using Block = std::unique_ptr<std::uint8_t[]>;
    struct Queued {
        Block block;
        std::size_t used = 0;
    };

    // A new block, its bytes left as they come: each is written before it
    // is read. Null when there is no memory for it.
    Block make_block() {
        ++blocks_;
        return Block(new (std::nothrow) std::uint8_t[block_bytes_]);
    }

    void run() {
        for (;;) {
            Queued work;
            bool rest = false;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [this] { return count_ > 0 || stopping_ || (ended_ && !done_); });
                if (stopping_) return;
                if (count_ > 0) {
                    work = std::move(queue_[head_]);
                    head_ = (head_ + 1) % kBlocks;
                    --count_;
                } else {
                    rest = true;
                }
                writing_ = true;
            }
            const bool ok = rest ? sync() : write(work.block.get(), work.used);
            std::vector<Block> written;
            {
                std::lock_guard lock(mutex_);
                writing_ = false;
                if (work.block) free_.push_back(std::move(work.block));
                // With the last block written the blocks go here, not in
                // the data step.
                if (rest) {
                    done_ = true;
                    written.swap(free_);
                }
                if (!ok) failed_ = true;
                changed_.notify_all();
            }
            if (!ok) return;
        }
    }
    bool write(const std::uint8_t* block, std::size_t used) {
        if (!file_.write_at(static_cast<std::uint64_t>(end_), std::as_bytes(std::span(block, used)))) return false;
        end_ += static_cast<std::int64_t>(used);
        // Sent on to the disk now, and made sure of now and then, so that
        // the commit has little left to wait for.
        ::sync_file_range(file_.descriptor(), sent_, end_ - sent_, SYNC_FILE_RANGE_WRITE);
        sent_ = end_;
        if (end_ - synced_ >= kSyncBytes && !sync()) return false;
        return room_to_spare(file_.descriptor());
    }
    // A failure to make sure of what is written is a failed write; a file
    // system that keeps no such promise has nothing to wait for.
    bool sync() {
        if (synced_ == end_) return true;
        if (::fdatasync(file_.descriptor()) != 0 && errno != EINVAL) return false;
        synced_ = end_;
        return true;
    }

    kit::File& file_;
    const std::size_t block_bytes_;
    std::int64_t end_, sent_, synced_;
    std::mutex mutex_;
    std::condition_variable changed_;
    Block fill_;                         // the block the data step fills
    std::array<Queued, kBlocks> queue_;  // blocks waiting to be written, from head_
    std::size_t head_ = 0, count_ = 0;
    std::vector<Block> free_;  // written blocks, to be filled again
    std::size_t blocks_ = 0;   // blocks made so far
    bool writing_ = false, stopping_ = false, failed_ = false, ended_ = false, done_ = false;
    std::thread thread_;
};

void save_ahead_drop() {
    SaveAhead& a = sfwork().ahead;
    a.writer.reset();  // joined before the file goes
    a.file.abandon();
    a.on = false;
    a.used = 0;
}

void save_ahead_begin(std::int32_t ntotal) {
    save_ahead_drop();
    if (ntotal <= 0 || !plain_save()) return;
    SaveAhead& a = sfwork().ahead;
    a.at = description_bytes(ntotal);
    if (a.at <= 0) return;
    if (!a.file.begin(problm().save_file, kit::FileKind::save_file) || a.file.direct() ||
        !room_to_spare(a.file.file().descriptor())) {
        save_ahead_drop();
        return;
    }
    a.values = ntotal;
    a.cases = 0;
    a.used = 0;
    try {
        a.writer = std::make_shared<AheadWriter>(a.file.file(), a.at, 16 + 4 * static_cast<std::size_t>(ntotal));
    } catch (...) {
        save_ahead_drop();  // no room or no thread: the save goes the usual way
        return;
    }
    if (!a.writer->block()) {
        save_ahead_drop();
        return;
    }
    a.on = true;
}

void save_ahead_case(float w, std::span<const float> x) {
    SaveAhead& a = sfwork().ahead;
    if (!a.on) return;
    // The data record as the save writes it: the 4-byte leading marker,
    // kind 0, the weight, the values in the machine's byte order, the
    // trailing marker.
    const std::size_t n = static_cast<std::size_t>(a.values);
    const std::size_t length = 8 + 4 * n;
    std::array<std::uint8_t, 4> lead{}, trail{};
    const int nl = units::put_leading_marker(length, true, lead);
    const int nt = units::put_trailing_marker(length, nl, trail);
    std::uint8_t* p = a.writer->block() + a.used;
    std::memcpy(p, lead.data(), static_cast<std::size_t>(nl));
    p += nl;
    std::memset(p, 0, 4);
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(p + 4, &w, 4);
        std::memcpy(p + 8, x.data(), 4 * n);
    } else {
        cases::RecordOut r;
        r.put_int(0);
        r.put_real(w);
        for (std::size_t i = 0; i < n; ++i) r.put_real(x[i]);
        std::memcpy(p, r.bytes().data(), length);
    }
    std::memcpy(p + length, trail.data(), static_cast<std::size_t>(nt));
    a.used += static_cast<std::size_t>(nl) + length + static_cast<std::size_t>(nt);
    ++a.cases;
    if (a.used >= kBlockBytes) {
        if (!a.writer->hand(a.used)) save_ahead_drop();
        a.used = 0;
    }
}

void save_ahead_end(bool whole) {
    SaveAhead& a = sfwork().ahead;
    if (!a.on) return;
    // The writer finishes while the report is written; the save waits for it.
    if (!whole || !a.writer->last(a.used)) {
        save_ahead_drop();
        return;
    }
    a.used = 0;
}

bool save_ahead_take(std::int32_t unit, std::int32_t values, std::int32_t& saved) {
    SaveAhead& a = sfwork().ahead;
    SFWORK& w = sfwork();
    if (!a.on) return false;
    struct Dropped {
        ~Dropped() { save_ahead_drop(); }
    } dropped;
    const auto& pr = problm();
    // The description has just been written where the records begin.
    std::int64_t at = -1;
    if (values != a.values || !content_is(probch().save_content, "DATA") || pr.nkept != 0 || pr.nderived != 0 ||
        pr.nsave_missing != 0 || pr.append_len != 0 || pr.nappend != 0 || probop().complete ||
        sfstat().save_form != 1 || sfstat().write_unit != unit || !w.rewriting || w.io_status != 0 ||
        w.rewrite.direct() || run_units().flush(unit) != units::IOS_OK ||
        run_units().position(unit, at) != units::IOS_OK || at != a.at)
        return false;
    // Every record written and on the disk.
    if (!a.writer || !a.writer->finish()) return false;
    a.writer.reset();
    std::vector<std::byte> head(static_cast<std::size_t>(a.at));
    const auto got = w.rewrite.file().read_at(0, head);
    if (!got || *got != head.size() || !a.file.file().write_at(0, head)) return false;
    if (!w.rewrite.take_over(a.file)) return false;
    // The unit goes on at the end of the file taken over.
    run_units().close(unit);
    units::OpenSpec spec;
    spec.file = w.rewrite.write_name();
    spec.status = units::Status::Old;
    spec.form = units::Form::Unformatted;
    spec.append = true;
    spec.write_through = true;
    if (const int st = run_units().open(unit, spec); st != units::IOS_OK) note_status(st);
    saved += a.cases;
    return true;
}

}  // namespace zolm::sf
