#include "platform/units/bytefile.h"

#include "platform/kit/base/ending.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace zolm::units {

namespace {
constexpr std::size_t kBufSize = 64 * 1024;
// Bytes of a write-through file sent on to the disk at a time.
constexpr std::int64_t kWriteThroughStep = 8 << 20;
// The buffer of a file written behind: few hand-overs for a long file.
constexpr std::size_t kBehindBufSize = 512 * 1024;
}  // namespace

// The writing thread of a file written behind and the buffer it writes.
struct ByteFile::Behind {
    explicit Behind(int fd) : fd(fd), buf(kBehindBufSize) {}
    ~Behind() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        changed.notify_all();
        if (thread.joinable()) thread.join();
    }
    void start() {
        thread = kit::thread_without_signals([this] { run(); });
    }
    void run() {
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [this] { return busy || stopping; });
            if (!busy) return;
            lock.unlock();
            int err = 0;
            for (std::size_t done = 0; done < len;) {
                const ssize_t n = ::pwrite(fd, buf.data() + done, len - done, static_cast<off_t>(at + done));
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) {
                    err = n < 0 ? errno : EIO;
                    break;
                }
                done += static_cast<std::size_t>(n);
            }
            if (err == 0 && watch) watch->written(at, std::span(buf.data(), len));
            lock.lock();
            if (err != 0 && error == 0) error = err;
            busy = false;
            changed.notify_all();
        }
    }

    const int fd;
    std::vector<std::uint8_t> buf;  // the bytes being written, len of them at at
    std::int64_t at = 0;
    std::size_t len = 0;
    std::shared_ptr<WriteWatch> watch;  // shown each write
    std::mutex mutex;
    std::condition_variable changed;
    bool busy = false, stopping = false;
    int error = 0;  // the first write refused, until reported
    std::thread thread;
};

ByteFile::ByteFile() = default;
ByteFile::~ByteFile() { close(); }

int ByteFile::attach(int fd, bool owns) {
    close();
    file_.adopt(fd, std::string(), owns);
    struct stat st {};
    if (fstat(fd, &st) != 0) return errno;
    // A borrowed descriptor (the standard input and output) shares its file
    // offset with the process that handed it over: it is read and written in
    // order, so that output lands after what is already there and what comes
    // after lands after ours.
    seekable_ = owns && (S_ISREG(st.st_mode) || S_ISBLK(st.st_mode));
    size_ = seekable_ ? st.st_size : 0;
    base_ = 0;
    sent_ = 0;
    write_through_ = false;
    rpos_ = rlen_ = wlen_ = 0;
    dirty_ = false;
    buf_.resize(kBufSize);
    return 0;
}

int ByteFile::close() {
    if (!file_.is_open()) return 0;
    int err = flush();
    behind_.reset();
    watch_.reset();
    if (!file_.close() && err == 0) err = file_.error();
    buf_.clear();
    buf_.shrink_to_fit();
    return err;
}

int ByteFile::write_behind(bool on) {
    if (!on) {
        const int err = settle();
        behind_.reset();
        return err;
    }
    if (behind_ || !file_.is_open() || !seekable_) return 0;
    if (int err = flush()) return err;
    try {
        behind_ = std::make_unique<Behind>(file_.descriptor());
        if (!dirty_) buf_.resize(kBehindBufSize);
    } catch (...) {
        behind_.reset();  // no memory or no thread: written in place
    }
    return 0;
}

int ByteFile::report_writes(std::shared_ptr<WriteWatch> watch) {
    if (watch) {
        if (int err = flush()) return err;
    }
    watch_ = std::move(watch);
    return 0;
}

int ByteFile::settle() {
    if (!behind_) return 0;
    Behind& b = *behind_;
    std::unique_lock lock(b.mutex);
    b.changed.wait(lock, [&b] { return !b.busy; });
    const int err = b.error;
    b.error = 0;
    if (err != 0) lost_ = true;
    return err;
}

int ByteFile::hand_over() {
    if (int err = settle()) {
        // As a failed write: what was not written is dropped.
        base_ += static_cast<std::int64_t>(wlen_);
        wlen_ = 0;
        dirty_ = false;
        return err;
    }
    Behind& b = *behind_;
    try {
        if (!b.thread.joinable()) b.start();
    } catch (...) {
        behind_.reset();
        return flush();  // no thread: written in place from here on
    }
    {
        std::lock_guard lock(b.mutex);
        buf_.swap(b.buf);
        b.at = base_;
        b.len = wlen_;
        b.watch = watch_;
        b.busy = true;
    }
    b.changed.notify_all();
    if (buf_.size() < b.buf.size()) buf_.resize(b.buf.size());
    base_ += static_cast<std::int64_t>(wlen_);
    wlen_ = 0;
    dirty_ = false;
    return 0;
}

int ByteFile::flush() {
    if (int err = settle()) return err;
    if (!dirty_) return 0;
    const auto pending = std::as_bytes(std::span(buf_.data(), wlen_));
    const bool put = seekable_ ? file_.write_at(static_cast<std::uint64_t>(base_), pending) : file_.write(pending);
    if (!put) {
        // Keep the position consistent: what was not written is dropped.
        lost_ = true;
        base_ += static_cast<std::int64_t>(wlen_);
        wlen_ = 0;
        dirty_ = false;
        return file_.error();
    }
    const std::int64_t start = base_;
    if (watch_) watch_->written(start, std::span(buf_.data(), wlen_));
    base_ += static_cast<std::int64_t>(wlen_);
    wlen_ = 0;
    dirty_ = false;
#ifdef __linux__
    // Starts the disk writes of the bytes written since the last step,
    // without waiting for them; errors show at the final flush.
    if (write_through_ && seekable_) {
        sent_ = std::min(sent_, start);  // rewritten from an earlier position
        if (base_ - sent_ >= kWriteThroughStep) {
            ::sync_file_range(file_.descriptor(), sent_, base_ - sent_, SYNC_FILE_RANGE_WRITE);
            sent_ = base_;
        }
    }
#endif
    return 0;
}

void ByteFile::drop_read() {
    base_ += static_cast<std::int64_t>(rpos_);
    rpos_ = rlen_ = 0;
}

int ByteFile::fill() {
    // Called with rpos_ == rlen_ and not dirty.
    if (int err = settle()) return -err;
    drop_read();
    const auto room = std::as_writable_bytes(std::span(buf_));
    const auto n = seekable_ ? file_.read_at(static_cast<std::uint64_t>(base_), room) : read_in_order(room);
    if (!n) return -file_.error();
    rlen_ = *n;
    return static_cast<int>(*n > 0);
}

std::optional<std::size_t> ByteFile::read_in_order(std::span<std::byte> room) {
    for (;;) {
        const auto n = file_.read_some(room);
        if (n || file_.error() != EAGAIN) return n;
        kit::wait_for_bytes(file_.descriptor());
    }
}

int ByteFile::getc_slow() {
    if (!file_.is_open()) return -2;
    if (settle() != 0) return -2;
    if (dirty_ && flush() != 0) return -2;
    int r = fill();
    if (r < 0) return -2;
    if (r == 0) return -1;
    return buf_[rpos_++];
}

int ByteFile::read_slow(std::span<std::uint8_t> out, std::size_t& got) {
    got = 0;
    if (!file_.is_open()) return EBADF;
    if (int err = settle()) return err;
    if (dirty_) {
        if (int err = flush()) return err;
    }
    while (got < out.size()) {
        if (rpos_ == rlen_) {
            // Large reads go straight to the caller's memory.
            if (out.size() - got >= buf_.size()) {
                drop_read();
                const auto rest = std::as_writable_bytes(out.subspan(got));
                const auto n = seekable_ ? file_.read_at(static_cast<std::uint64_t>(base_), rest) : read_in_order(rest);
                if (!n) return file_.error();
                if (*n == 0) return 0;
                got += *n;
                base_ += static_cast<std::int64_t>(*n);
                continue;
            }
            int r = fill();
            if (r < 0) return -r;
            if (r == 0) return 0;
        }
        std::size_t take = std::min(rlen_ - rpos_, out.size() - got);
        std::memcpy(out.data() + got, buf_.data() + rpos_, take);
        rpos_ += take;
        got += take;
    }
    return 0;
}

int ByteFile::read_line(std::string& out, std::size_t max, int& err) {
    out.clear();
    err = 0;
    if (!file_.is_open()) {
        err = EBADF;
        return -1;
    }
    if (dirty_ && (err = flush()) != 0) return -1;
    bool any = false;
    for (;;) {
        if (rpos_ == rlen_) {
            int r = fill();
            if (r < 0) {
                err = -r;
                return -1;
            }
            if (r == 0) return any ? 1 : 0;
        }
        const std::uint8_t* start = buf_.data() + rpos_;
        const std::size_t avail = rlen_ - rpos_;
        const void* nl = std::memchr(start, '\n', avail);
        const std::size_t take = nl ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(nl) - start) : avail;
        any = true;
        if (out.size() + take > max) {
            // Reading stops at the limit: a source without line ends (a
            // device, a damaged file) would otherwise be read for ever.
            const std::size_t room = max - out.size();
            out.append(reinterpret_cast<const char*>(start), room);
            rpos_ += room;
            return 2;
        }
        out.append(reinterpret_cast<const char*>(start), take);
        rpos_ += take;
        if (nl) {
            ++rpos_;
            return 1;
        }
    }
}

int ByteFile::write_slow(std::span<const std::uint8_t> in) {
    if (!file_.is_open()) return EBADF;
    if (!dirty_) {
        drop_read();
        dirty_ = true;
        wlen_ = 0;
    }
    std::size_t done = 0;
    while (done < in.size()) {
        if (wlen_ == buf_.size()) {
            if (int err = behind_ ? hand_over() : flush()) return err;
            dirty_ = true;
        }
        std::size_t take = std::min(buf_.size() - wlen_, in.size() - done);
        std::memcpy(buf_.data() + wlen_, in.data() + done, take);
        wlen_ += take;
        done += take;
    }
    size_ = std::max(size_, tell());
    return 0;
}

int ByteFile::patch(std::int64_t at, std::span<const std::uint8_t> in) {
    if (!file_.is_open() || !seekable_) return EBADF;
    if (int err = settle()) return err;
    const std::int64_t end = at + static_cast<std::int64_t>(in.size());
    if (dirty_ && at >= base_ && end <= base_ + static_cast<std::int64_t>(wlen_)) {
        std::memcpy(buf_.data() + (at - base_), in.data(), in.size());
        return 0;
    }
    if (int err = flush()) return err;
    drop_read();  // the read buffer may hold the old bytes
    if (!file_.write_at(static_cast<std::uint64_t>(at), std::as_bytes(in))) {
        lost_ = true;
        return file_.error();
    }
    size_ = std::max(size_, end);
    return 0;
}

int ByteFile::seek(std::int64_t pos) {
    if (!file_.is_open()) return EBADF;
    if (!seekable_) return ESPIPE;
    if (int err = flush()) return err;
    // Stay inside the read buffer when we can.
    if (pos >= base_ && pos <= base_ + static_cast<std::int64_t>(rlen_)) {
        rpos_ = static_cast<std::size_t>(pos - base_);
        return 0;
    }
    base_ = pos;
    rpos_ = rlen_ = 0;
    return 0;
}

int ByteFile::truncate() {
    if (!file_.is_open()) return EBADF;
    if (!seekable_) return 0;
    if (int err = flush()) return err;
    const std::int64_t pos = tell();
    if (::ftruncate(file_.descriptor(), pos) != 0) return errno;
    size_ = pos;
    // Bytes past the cut may still sit in the read buffer.
    rlen_ = rpos_;
    return 0;
}

}  // namespace zolm::units
