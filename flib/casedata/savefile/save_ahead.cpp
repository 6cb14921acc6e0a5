// The records of a SAVE written during the data step.
#include "flib/casedata/savefile/save_ahead.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <stdexcept>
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
#include "platform/units/bytefile.h"
#include "platform/units/framing.h"
#include "platform/units/iostat.h"
#include "platform/units/read_ahead.h"

namespace zolm::sf {

namespace {

// Records are gathered into blocks of this size, each written as it fills;
// at most kBlocks of them are held, filled or waiting to be written.
constexpr std::size_t kBlockBytes = std::size_t{512} << 10;
constexpr std::size_t kBlocks = 3;
// A block the data step writes itself on a single core: one huge page of
// memory (where the system gives one), so a write of it pins one page, not
// 512, and a block takes one page fault to make.
constexpr std::size_t kHugePage = std::size_t{2} << 20;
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

// Makes the save's data records from the data step's case records as the
// scratch file takes them, shown each write of it (units::WriteWatch): each
// scratch record (its bad-value count, case number, weight and values)
// becomes a data record (kind 0, the weight, the values) in blocks of
// memory that lie on the disk's blocks, and the full blocks are written
// one after another: through the system's cache on a thread of their own,
// sent on from there as they go; on a single core straight to the disk by
// the data step itself where the file system takes that. The scratch file is read back only for records it
// held before the writer was set up. The commit's sync makes sure of the
// file on the disk before it takes the save file's name.
class AheadWriter {
public:
    AheadWriter(kit::File& file, std::int64_t at, std::int64_t from, std::int32_t values)
        : file_(file),
          values_(static_cast<std::size_t>(values)),
          start_(at),
          end_(at),
          asked_(at),
          next_(from),
          next_block_(at - at % static_cast<std::int64_t>(kit::kDirectBlock)) {
        const std::size_t length = 8 + 4 * values_;
        const int nl = units::put_leading_marker(length, true, lead_);
        const int nt = units::put_trailing_marker(length, nl, trail_);
        out_record_ = static_cast<std::size_t>(nl) + length + static_cast<std::size_t>(nt);
        if (nl != 4 || out_record_ + 4 > kBlockBytes) throw std::length_error("save record");
        split_.resize(out_record_ + 4);
        // On a single core, whole blocks go to the disk past the system's
        // cache where the file system takes that: nothing copied, nothing
        // left to write back on the run's only core. With a core to spare,
        // the copy into the cache runs beside the data step and the disk
        // takes its writes several at a time, which is sooner done.
        if (units::usable_cores() >= 2 || !direct_.open_again(file, kit::direct)) direct_.close();
        // Such a write leaves the core idle while the disk takes the block:
        // the data step writes its blocks itself, with no thread to wake and
        // switch to for each (two switches a block or more on the one core).
        by_step_ = direct_.is_open();
        block_bytes_ = by_step_ ? kHugePage : kBlockBytes;
        in_length_ = 12 + 4 * values_;
        std::array<std::uint8_t, 4> m{}, tail{};
        in_lead_ = static_cast<std::size_t>(units::put_leading_marker(in_length_, false, m));
        in_trail_ = static_cast<std::size_t>(units::put_trailing_marker(in_length_, static_cast<int>(in_lead_), tail));
        in_record_ = in_lead_ + in_length_ + in_trail_;
        // A case record's markers, as the data step writes them, taken as
        // words of four bytes with the bytes past them masked off.
        in_head_mask_ = mask(in_lead_);
        in_head_ = word(m.data()) & in_head_mask_;
        in_tail_mask_ = mask(in_trail_);
        in_tail_word_ = word(tail.data()) & in_tail_mask_;
        carry_.reserve(in_record_ + 4);
        watch_->to = this;
        asked_ = sync_asked_ = sync_done_ = at;
        if (by_step_) return;
        syncer_ = kit::thread_without_signals([this] { make_sure(); });
        try {
            thread_ = kit::thread_without_signals([this] { run(); });
        } catch (...) {
            stop_syncer();
            throw;
        }
    }
    ~AheadWriter() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        {
            // A write of the scratch file being shown ends first.
            std::lock_guard lock(watch_->mutex);
            watch_->to = nullptr;
        }
        if (by_step_) return;
        thread_.join();
        stop_syncer();
    }
    AheadWriter(const AheadWriter&) = delete;
    AheadWriter& operator=(const AheadWriter&) = delete;

    // What the scratch file's unit shows its writes to.
    std::shared_ptr<units::WriteWatch> watch() const { return watch_; }
    // The case records the scratch file already holds up to `to`, read
    // back through fd.
    bool read_back(int fd, std::int64_t to) {
        std::lock_guard lock(watch_->mutex);
        std::vector<std::uint8_t> room(kBlockBytes);
        while (!broken_ && next_ < to) {
            const auto want = static_cast<std::size_t>(std::min<std::int64_t>(to - next_, kBlockBytes));
            const ssize_t got = ::pread(fd, room.data(), want, static_cast<off_t>(next_));
            if (got <= 0) {
                broken();
                break;
            }
            take(next_, std::span(room.data(), static_cast<std::size_t>(got)));
        }
        return !broken_;
    }
    // The scratch file's case records end at upto.
    void end(std::int64_t upto) {
        std::lock_guard lock(watch_->mutex);
        upto_ = upto;
        if (next_ > upto) broken();
        complete_at_end();
    }
    // Waits until every case record is made a data record and written,
    // and the disk has taken it: false if one was not (or the scratch file
    // never held them all); cases counts them.
    bool finish(std::int32_t& cases) {
        {
            std::lock_guard lock(watch_->mutex);
            if (!closing()) broken();  // the scratch file will hold no more
        }
        if (by_step_) return settle_here(cases);
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return done_ || failed_; });
        cases = cases_;
        return !failed_;
    }

private:
    // Shows the writer the scratch file's writes until it goes.
    class Watch final : public units::WriteWatch {
    public:
        void written(std::int64_t at, std::span<const std::uint8_t> bytes) override {
            std::lock_guard lock(mutex);
            if (to != nullptr) to->take(at, bytes);
        }
        std::mutex mutex;  // held while a write is shown, and over the writer's part of it
        AheadWriter* to = nullptr;
    };
    struct FreeBytes {
        void operator()(std::uint8_t* p) const { std::free(p); }
    };
    using Bytes = std::unique_ptr<std::uint8_t, FreeBytes>;
    // A block of the file: block_bytes_ of it from a place on a whole
    // block of the disk's, the save's records in it from `from` (the first
    // holds room for the description before them) to `used`.
    struct Block {
        Bytes bytes;
        std::int64_t at = 0;
        std::size_t from = 0, used = 0;
    };
    static constexpr std::int64_t kSyncBytes = std::int64_t{4} << 20;

    // The bytes of the scratch file at `at`: the whole case records among
    // them made data records, up to the end of the records once it is known.
    void take(std::int64_t at, std::span<const std::uint8_t> bytes) {
        if (broken_ || input_done_ || (upto_ >= 0 && at >= upto_)) return;
        if (at != next_) {
            broken();  // not the bytes that follow the ones taken
            return;
        }
        if (upto_ >= 0)
            bytes = bytes.first(
                static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(bytes.size()), upto_ - at)));
        next_ = at + static_cast<std::int64_t>(bytes.size());
        const std::uint8_t* p = bytes.data();
        std::size_t left = bytes.size();
        if (!carry_.empty()) {
            // The rest of a record the last write cut.
            const std::size_t n = std::min(in_record_ - carry_.size(), left);
            carry_.insert(carry_.end(), p, p + n);
            p += n;
            left -= n;
            if (carry_.size() < in_record_) return;  // this write ends inside it too
            carry_.resize(in_record_ + 4);           // a marker is read as a whole word
            const bool made = make(carry_.data());
            carry_.clear();
            if (!made) return;
        }
        while (left >= in_record_ + 4) {
            if (!block_.bytes && !fresh_block()) return;
            // As many records as both the block and these bytes hold whole
            // (each with four bytes readable past it), in one run.
            const std::size_t n = std::min((left - 4) / in_record_, (block_bytes_ - block_.used) / out_record_);
            if (n == 0) {
                // The record that crosses into the next block.
                if (!make(p)) return;
                p += in_record_;
                left -= in_record_;
                continue;
            }
            std::uint8_t* o = block_.bytes.get() + block_.used;
            for (std::size_t k = 0; k < n; ++k, p += in_record_, o += out_record_) {
                if (!marked(p)) {
                    broken();  // not a case record of this data step
                    return;
                }
                put(o, p);
            }
            left -= n * in_record_;
            block_.used += n * out_record_;
            made_cases_ += static_cast<std::int32_t>(n);
            if (block_.used == block_bytes_) hand_over();
        }
        if (left >= in_record_) {
            // The last whole record: its trailing marker read as a whole
            // word from a copy.
            carry_.assign(p, p + in_record_);
            carry_.resize(in_record_ + 4);
            const bool made = make(carry_.data());
            carry_.clear();
            if (!made) return;
            p += in_record_;
            left -= in_record_;
        }
        carry_.assign(p, p + left);
        complete_at_end();
    }
    // One case record at r (with four bytes readable past it) made a data record.
    bool make(const std::uint8_t* r) {
        if (!marked(r)) {
            broken();  // not a case record of this data step
            return false;
        }
        if (!block_.bytes && !fresh_block()) return false;
        ++made_cases_;
        if (block_.used + out_record_ <= block_bytes_) {
            put(block_.bytes.get() + block_.used, r);
            block_.used += out_record_;
            if (block_.used == block_bytes_) hand_over();
            return true;
        }
        // A record across the end of the block: the rest begins the next.
        put(split_.data(), r);
        const std::size_t first = block_bytes_ - block_.used;
        std::memcpy(block_.bytes.get() + block_.used, split_.data(), first);
        block_.used = block_bytes_;
        hand_over();
        if (!fresh_block()) return false;
        std::memcpy(block_.bytes.get(), split_.data() + first, out_record_ - first);
        block_.used = out_record_ - first;
        return true;
    }
    // Whether r holds the markers the data step writes around a case
    // record of its length, byte for byte.
    bool marked(const std::uint8_t* r) const {
        return (word(r) & in_head_mask_) == in_head_ &&
               (word(r + in_lead_ + in_length_) & in_tail_mask_) == in_tail_word_;
    }
    // The data record of the case record at r, at o (with four bytes to
    // spare after it).
    void put(std::uint8_t* o, const std::uint8_t* r) const {
        std::memcpy(o, lead_.data(), 4);
        std::memset(o + 4, 0, 4);                               // kind 0
        std::memcpy(o + 8, r + in_lead_ + 8, 4 + 4 * values_);  // the weight and values
        std::memcpy(o + 12 + 4 * values_, trail_.data(), 4);    // its bytes past the marker overwritten next
    }
    // The next block of the file to fill: memory written from before, or
    // new while there are fewer than kBlocks; false when the writer has
    // stopped.
    bool fresh_block() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !free_.empty() || blocks_ < kBlocks || failed_ || stopping_; });
        if (failed_ || stopping_) {
            broken_ = true;
            return false;
        }
        if (!free_.empty()) {
            block_.bytes = std::move(free_.back());
            free_.pop_back();
        } else {
            ++blocks_;
            lock.unlock();
            block_.bytes = block_memory();
            if (!block_.bytes) {
                broken();
                return false;
            }
        }
        block_.at = next_block_;
        block_.from = block_.at < start_ ? static_cast<std::size_t>(start_ - block_.at) : 0;
        // The description's room, written over once the save has it.
        if (block_.from > 0) std::memset(block_.bytes.get(), 0, block_.from);
        block_.used = block_.from;
        next_block_ += static_cast<std::int64_t>(block_bytes_);
        return true;
    }
    // Memory for a block, with room past it for a marker written as a
    // whole word; the data step's own block in a huge page if it may.
    Bytes block_memory() const {
        void* p = nullptr;
        if (::posix_memalign(&p, by_step_ ? kHugePage : kit::kDirectBlock, block_bytes_ + kit::kDirectBlock) != 0)
            return nullptr;
        if (by_step_) ::madvise(p, block_bytes_, MADV_HUGEPAGE);  // a wish: small pages do as well
        return Bytes(static_cast<std::uint8_t*>(p));
    }
    // A full block, or the last, on its way to the disk: handed to the
    // writing thread, or written at once by the data step.
    void hand_over() {
        if (by_step_) {
            write_here();
            return;
        }
        {
            std::lock_guard lock(mutex_);
            waiting_.push_back(std::move(block_));
        }
        changed_.notify_all();
        block_ = Block{};
    }
    void write_here() {
        const bool ok = write(block_);
        {
            std::lock_guard lock(mutex_);
            free_.push_back(std::move(block_.bytes));  // the next block's memory
        }
        block_ = Block{};
        if (!ok) broken();
    }
    // The data step's own blocks all written: made sure of on the disk.
    bool settle_here(std::int32_t& cases) {
        std::lock_guard lock(mutex_);
        cases = cases_;
        return !failed_ && (::fdatasync(file_.descriptor()) == 0 || errno == EINVAL);
    }
    // Once every case record is taken: the last block handed over.
    void complete_at_end() {
        if (broken_ || input_done_ || upto_ < 0 || next_ != upto_) return;
        if (!carry_.empty()) {
            broken();  // a record cut short
            return;
        }
        if (block_.bytes && block_.used > block_.from) hand_over();
        input_done_ = true;
        std::lock_guard lock(mutex_);
        closing_ = true;
        cases_ = made_cases_;
        changed_.notify_all();
    }
    bool closing() const { return input_done_ && !broken_; }
    void broken() {
        broken_ = true;
        {
            std::lock_guard lock(mutex_);
            failed_ = true;
        }
        changed_.notify_all();
    }

    void run() {
        for (;;) {
            Block b;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [this] { return !waiting_.empty() || closing_ || failed_ || stopping_; });
                if (failed_ || stopping_) return;
                if (waiting_.empty()) break;  // closing, every block written
                b = std::move(waiting_.front());
                waiting_.pop_front();
            }
            const bool ok = write(b);
            {
                std::lock_guard lock(mutex_);
                free_.push_back(std::move(b.bytes));
                if (!ok) failed_ = true;
            }
            changed_.notify_all();
            if (!ok) return;
        }
        const bool ok = settle();
        {
            std::lock_guard lock(mutex_);
            if (ok) {
                done_ = true;
            } else {
                failed_ = true;
            }
        }
        changed_.notify_all();
    }
    bool write(const Block& b) {
        bool put = false;
        if (b.used == block_bytes_ && direct_.is_open()) {
            put = direct_.write_at(static_cast<std::uint64_t>(b.at),
                                   std::as_bytes(std::span(b.bytes.get(), block_bytes_)));
            if (!put && direct_.error() != EINVAL) return false;
            if (!put) direct_.close();  // the file system takes no such writes after all
        }
        if (!put && !file_.write_at(static_cast<std::uint64_t>(b.at) + b.from,
                                    std::as_bytes(std::span(b.bytes.get() + b.from, b.used - b.from))))
            return false;
        end_ = b.at + static_cast<std::int64_t>(b.used);
        // What went through the cache is sent on to the disk at once,
        // without waiting for it.
        if (!put)
            ::sync_file_range(file_.descriptor(), b.at + static_cast<std::int64_t>(b.from),
                              static_cast<std::int64_t>(b.used - b.from), SYNC_FILE_RANGE_WRITE);
        if (!put && !by_step_ && end_ - asked_ >= kSyncBytes && !ask_sync()) return false;  // see ask_sync
        return room_to_spare(file_.descriptor());
    }
    // What is written is made sure of on the disk (its cache too) every
    // kSyncBytes, on a thread of its own beside the writes, and after the
    // last block while the report is written, so that the commit's sync,
    // which the file's safety needs, finds nothing left to wait for. Blocks
    // written straight to the disk leave nothing in the system's cache: they
    // are made sure of only after the last, which spares the run's only core
    // a sync (and the disk's interrupts) every kSyncBytes. A
    // failure to make sure of it is a failed write; a file system that
    // keeps no such promise has nothing to wait for.
    bool ask_sync() {
        {
            std::lock_guard lock(sync_mutex_);
            if (sync_failed_) return false;
            sync_asked_ = end_;
        }
        sync_changed_.notify_all();
        asked_ = end_;
        return true;
    }
    bool settle() {
        if (!ask_sync()) return false;
        std::unique_lock lock(sync_mutex_);
        sync_changed_.wait(lock, [this] { return sync_done_ >= end_ || sync_failed_; });
        return !sync_failed_;
    }
    void make_sure() {
        std::unique_lock lock(sync_mutex_);
        for (;;) {
            sync_changed_.wait(lock, [this] { return sync_stop_ || sync_asked_ > sync_done_; });
            if (sync_asked_ <= sync_done_) return;  // stopped
            const std::int64_t upto = sync_asked_;
            lock.unlock();
            const bool ok = ::fdatasync(file_.descriptor()) == 0 || errno == EINVAL;
            lock.lock();
            if (ok) {
                sync_done_ = upto;
            } else {
                sync_failed_ = true;
            }
            sync_changed_.notify_all();
            if (!ok) return;
        }
    }
    void stop_syncer() {
        {
            std::lock_guard lock(sync_mutex_);
            sync_stop_ = true;
        }
        sync_changed_.notify_all();
        syncer_.join();
    }

    // Four bytes as a little-endian word, and the mask of its first n.
    static std::uint32_t word(const std::uint8_t* b) {
        std::uint32_t w;
        std::memcpy(&w, b, 4);
        return w;
    }
    static std::uint32_t mask(std::size_t n) { return n >= 4 ? 0xFFFFFFFFu : (std::uint32_t{1} << (8 * n)) - 1; }

    kit::File& file_;
    bool by_step_ = false;  // the data step writes the blocks itself (set once)
    std::size_t block_bytes_ = kBlockBytes;
    const std::size_t values_;
    const std::int64_t start_;
    std::int64_t end_,
        asked_;  // the records written: their end, and where it was to be made sure of (the writing thread's)
    std::array<std::uint8_t, 4> lead_{}, trail_{};
    std::uint32_t in_head_ = 0, in_head_mask_ = 0, in_tail_word_ = 0, in_tail_mask_ = 0;
    std::size_t out_record_ = 0, in_length_ = 0, in_lead_ = 0, in_trail_ = 0, in_record_ = 0;
    const std::shared_ptr<Watch> watch_ = std::make_shared<Watch>();
    kit::File direct_;  // the file again, written past the system's cache (the writing thread's)

    // Under watch_->mutex: the records made.
    std::int64_t next_;                // the scratch file: the first byte not yet taken
    std::int64_t upto_ = -1;           // where its case records end, once known
    std::vector<std::uint8_t> carry_;  // a record cut by the end of a write
    Block block_;                      // being filled
    std::int64_t next_block_;          // where the next block starts in the file
    std::vector<std::uint8_t> split_;  // a record across two blocks
    std::int32_t made_cases_ = 0;
    bool broken_ = false, input_done_ = false;

    // Under mutex_: the blocks between the two sides.
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Block> waiting_;
    std::vector<Bytes> free_;
    std::size_t blocks_ = 0;
    std::int32_t cases_ = 0;
    bool closing_ = false, stopping_ = false, done_ = false, failed_ = false;
    std::thread thread_;

    // Under sync_mutex_: the file made sure of on the disk.
    std::mutex sync_mutex_;
    std::condition_variable sync_changed_;
    std::int64_t sync_asked_ = 0, sync_done_ = 0;
    bool sync_stop_ = false, sync_failed_ = false;
    std::thread syncer_;
};

void save_ahead_drop() {
    SaveAhead& a = sfwork().ahead;
    a.writer.reset();  // joined before the file goes
    if (a.scratch >= 0) run_units().report_writes(a.scratch, nullptr);
    a.scratch = -1;
    a.file.abandon();
    a.on = false;
}

void save_ahead_begin(std::int32_t ntotal, std::int32_t scratch, std::int64_t from) {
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
    // Records the scratch file holds already are read back from it; the
    // rest are shown to the writer as they are written.
    std::int64_t held = 0;
    if (run_units().flush(scratch) != units::IOS_OK || run_units().position(scratch, held) != units::IOS_OK ||
        held < from) {
        save_ahead_drop();
        return;
    }
    try {
        a.writer = std::make_shared<AheadWriter>(a.file.file(), a.at, from, ntotal);
    } catch (...) {
        save_ahead_drop();  // no room or no thread: the save goes the usual way
        return;
    }
    if (held > from) {
        const int fd = run_units().reading_descriptor(scratch);
        const bool read = fd >= 0 && a.writer->read_back(fd, held);
        if (fd >= 0) ::close(fd);
        if (!read) {
            save_ahead_drop();
            return;
        }
    }
    a.scratch = scratch;
    if (run_units().report_writes(scratch, a.writer->watch()) != units::IOS_OK) {
        save_ahead_drop();
        return;
    }
    a.on = true;
}

void save_ahead_end(bool whole) {
    SaveAhead& a = sfwork().ahead;
    if (!a.on) return;
    // The writer finishes while the report is written; the save waits for it.
    std::int64_t upto = 0;
    if (!whole || run_units().position(a.scratch, upto) != units::IOS_OK) {
        save_ahead_drop();
        return;
    }
    a.writer->end(upto);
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
    std::int32_t cases = 0;
    if (!a.writer || !a.writer->finish(cases)) return false;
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
    saved += cases;
    return true;
}

}  // namespace zolm::sf
