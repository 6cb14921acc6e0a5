// The records of a SAVE written during the data step.
#include "flib/casedata/savefile/save_ahead.h"

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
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

// Makes the save's data records from the scratch file's case records, on a
// thread of its own, as the data step's writes put them in the file: each
// scratch record (its bad-value count, case number, weight and values)
// becomes a data record (kind 0, the weight, the values), gathered into
// blocks written one after another from where the records start, each sent
// on to the disk as it is written and made sure of every so often. The data
// step does nothing for it but write its scratch file.
class AheadWriter {
public:
    // The scratch records are read through fd (owned) from `from`, as far as
    // `written` says the file holds them.
    AheadWriter(kit::File& file, std::int64_t at, int fd, std::int64_t from, std::int32_t values,
                std::shared_ptr<const std::atomic<std::int64_t>> written)
        : file_(file),
          fd_(fd),
          values_(static_cast<std::size_t>(values)),
          written_(std::move(written)),
          end_(at),
          sent_(at),
          synced_(at),
          read_(from) {
        const std::size_t length = 8 + 4 * values_;
        const int nl = units::put_leading_marker(length, true, lead_);
        const int nt = units::put_trailing_marker(length, nl, trail_);
        out_record_ = static_cast<std::size_t>(nl) + length + static_cast<std::size_t>(nt);
        out_trail_ = static_cast<std::size_t>(nt);
        in_length_ = 12 + 4 * values_;
        std::array<std::uint8_t, 4> m{};
        in_lead_ = static_cast<std::size_t>(units::put_leading_marker(in_length_, false, m));
        in_trail_ =
            static_cast<std::size_t>(units::put_trailing_marker(in_length_, static_cast<int>(in_lead_), in_tail_));
        in_record_ = in_lead_ + in_length_ + in_trail_;
        // A case record's markers, as the data step writes them, taken as
        // words of four bytes with the bytes past them masked off.
        in_head_mask_ = mask(in_lead_);
        in_head_ = word(m.data()) & in_head_mask_;
        in_tail_mask_ = mask(in_trail_);
        in_tail_word_ = word(in_tail_.data()) & in_tail_mask_;
        // Four bytes to spare after the last record of each buffer: a
        // marker is read and written as a whole word.
        in_.resize(kBlockBytes + in_record_ + 4);
        out_.resize(kBlockBytes + out_record_ + 4);
        thread_ = kit::thread_without_signals([this] { run(); });
    }
    ~AheadWriter() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            changed_.notify_all();
        }
        thread_.join();
        ::close(fd_);
    }
    AheadWriter(const AheadWriter&) = delete;
    AheadWriter& operator=(const AheadWriter&) = delete;

    // The scratch file's case records end at upto.
    void end(std::int64_t upto) {
        std::lock_guard lock(mutex_);
        upto_ = upto;
        changed_.notify_all();
    }
    // Waits until every case record is made a data record, written and on
    // the disk: false if one was not (or the scratch file never held them
    // all); cases counts them.
    bool finish(std::int32_t& cases) {
        std::unique_lock lock(mutex_);
        closing_ = true;
        changed_.notify_all();
        changed_.wait(lock, [this] { return done_ || failed_; });
        cases = cases_;
        return !failed_;
    }

private:
    // What is written is made sure of on the disk after each so many bytes,
    // so that the commit has little left to wait for.
    static constexpr std::int64_t kSyncBytes = std::int64_t{2} << 20;
    // While the scratch file has nothing new, it is looked at again after this.
    static constexpr auto kPoll = std::chrono::milliseconds(1);

    void run() {
        const bool ok = make_all();
        std::lock_guard lock(mutex_);
        if (ok) {
            done_ = true;
        } else {
            failed_ = true;
        }
        changed_.notify_all();
    }
    bool make_all() {
        std::size_t have = 0;  // bytes of in_ read from read_ on, not yet made records
        std::size_t used = 0;  // bytes of out_ made
        for (;;) {
            std::int64_t upto = -1;
            bool closing = false;
            {
                std::lock_guard lock(mutex_);
                if (stopping_) return false;
                upto = upto_;
                closing = closing_;
            }
            std::int64_t held = written_->load(std::memory_order_acquire);
            if (upto >= 0) held = std::min(held, upto);
            const std::int64_t next = read_ + static_cast<std::int64_t>(have);
            if (held > next) {
                const auto want = std::min(static_cast<std::size_t>(held - next), in_.size() - have);
                const ssize_t got = ::pread(fd_, in_.data() + have, want, static_cast<off_t>(next));
                if (got <= 0) return false;
                have += static_cast<std::size_t>(got);
                std::size_t i = 0;
                for (; have - i >= in_record_; i += in_record_) {
                    const std::uint8_t* r = in_.data() + i;
                    // The markers the data step writes around a case
                    // record of its length, byte for byte.
                    if ((word(r) & in_head_mask_) != in_head_ ||
                        (word(r + in_lead_ + in_length_) & in_tail_mask_) != in_tail_word_)
                        return false;  // not a case record of this data step
                    std::uint8_t* o = out_.data() + used;
                    std::memcpy(o, lead_.data(), 4);
                    std::memset(o + 4, 0, 4);                               // kind 0
                    std::memcpy(o + 8, r + in_lead_ + 8, 4 + 4 * values_);  // the weight and values
                    std::memcpy(o + 12 + 4 * values_, trail_.data(), 4);  // its bytes past the marker overwritten next
                    used += out_record_;
                    ++cases_;
                    if (used >= kBlockBytes) {
                        if (!write(out_.data(), used)) return false;
                        used = 0;
                    }
                }
                if (i > 0) {
                    std::memmove(in_.data(), in_.data() + i, have - i);
                    have -= i;
                    read_ += static_cast<std::int64_t>(i);
                }
                continue;
            }
            if (upto >= 0 && next >= upto) {
                // Every case record read: none may be left cut short.
                if (have != 0 || next != upto) return false;
                return (used == 0 || write(out_.data(), used)) && sync();
            }
            if (closing) return false;  // the scratch file will hold no more
            std::unique_lock lock(mutex_);
            changed_.wait_for(lock, kPoll, [this] { return stopping_ || closing_; });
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
    const int fd_;
    const std::size_t values_;
    const std::shared_ptr<const std::atomic<std::int64_t>> written_;
    std::int64_t end_, sent_, synced_;  // the save's records: written, sent on, made sure of
    std::int64_t read_;                 // the scratch file: the first record not yet made
    // Four bytes as a little-endian word, and the mask of its first n.
    static std::uint32_t word(const std::uint8_t* b) {
        std::uint32_t w;
        std::memcpy(&w, b, 4);
        return w;
    }
    static std::uint32_t mask(std::size_t n) { return n >= 4 ? 0xFFFFFFFFu : (std::uint32_t{1} << (8 * n)) - 1; }

    std::array<std::uint8_t, 4> lead_{}, trail_{}, in_tail_{};
    std::uint32_t in_head_ = 0, in_head_mask_ = 0, in_tail_word_ = 0, in_tail_mask_ = 0;
    std::size_t out_record_ = 0, out_trail_ = 0, in_length_ = 0, in_lead_ = 0, in_trail_ = 0, in_record_ = 0;
    std::vector<std::uint8_t> in_, out_;
    std::int32_t cases_ = 0;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::int64_t upto_ = -1;
    bool stopping_ = false, closing_ = false, done_ = false, failed_ = false;
    std::thread thread_;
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
    const int fd = run_units().reading_descriptor(scratch);
    if (fd < 0) {
        save_ahead_drop();
        return;
    }
    auto written = std::make_shared<std::atomic<std::int64_t>>(0);
    a.scratch = scratch;
    if (run_units().report_writes(scratch, written) != units::IOS_OK) {
        ::close(fd);
        save_ahead_drop();
        return;
    }
    try {
        a.writer = std::make_shared<AheadWriter>(a.file.file(), a.at, fd, from, ntotal, std::move(written));
    } catch (...) {
        save_ahead_drop();  // no room or no thread: the save goes the usual way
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
