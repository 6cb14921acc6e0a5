#include "platform/units/read_ahead.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>

namespace zolm::units {

namespace {

// Bytes read at a time, and blocks in flight: a few hundred kilobytes
// keep the reader busy between two hand-overs without weighing on the
// run's memory.
constexpr std::size_t kBlockBytes = 256 * 1024;
constexpr std::size_t kBlocks = 4;
// Lines a block takes at most (the results of each line are kept beside
// it): more short lines wait for the next block.
constexpr std::size_t kBlockLines = 8192;

}  // namespace

std::string_view text_line_body(std::string_view raw, bool file_start) {
    if (file_start && raw.starts_with("\xEF\xBB\xBF")) raw.remove_prefix(3);
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    return raw;
}

ReadAhead::ReadAhead(int fd, std::int64_t from, std::shared_ptr<const LineWork> work)
    : fd_(fd), work_(std::move(work)), extra_size_(work_->extra_size()), blocks_(kBlocks), end_(from) {
    for (Block& b : blocks_) {
        b.bytes = std::make_unique_for_overwrite<char[]>(kBlockBytes);
        b.lines = std::make_unique_for_overwrite<Line[]>(kBlockLines);
        b.extra = std::make_unique_for_overwrite<std::byte[]>(std::max<std::size_t>(kBlockLines * extra_size_, 1));
        free_.push_back(&b);
    }
    // The thread starts with every signal blocked, so that each one goes to
    // a thread that handles it.
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &old);
    try {
        thread_ = std::thread([this, from] {
            try {
                std::int64_t pos = from;
                for (;;) {
                    Block* b = nullptr;
                    {
                        std::unique_lock lock(mutex_);
                        changed_.wait(lock, [this] { return stopping_ || !free_.empty(); });
                        if (stopping_) break;
                        b = free_.back();
                        free_.pop_back();
                    }
                    fill(*b, pos);
                    std::lock_guard lock(mutex_);
                    full_.push_back(b);
                    changed_.notify_all();
                    if (b->last) break;
                }
            } catch (...) {
                // The reader goes on the ordinary way from the last line
                // it took.
            }
            std::lock_guard lock(mutex_);
            done_ = true;
            changed_.notify_all();
        });
    } catch (...) {
        pthread_sigmask(SIG_SETMASK, &old, nullptr);
        throw;
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

ReadAhead::~ReadAhead() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void ReadAhead::fill(Block& b, std::int64_t& pos) {
    b.base = pos;
    b.count = 0;
    b.last = false;
    std::size_t got = 0;
    bool failed = false;
    while (got < kBlockBytes) {
        const ssize_t n = ::pread(fd_, b.bytes.get() + got, kBlockBytes - got, static_cast<off_t>(pos + got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            failed = n < 0;
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    const bool at_end = got < kBlockBytes;
    std::size_t p = 0;
    while (b.count < kBlockLines && p < got) {
        char* start = b.bytes.get() + p;
        const void* nl = std::memchr(start, '\n', got - p);
        if (nl == nullptr) break;
        const auto raw = static_cast<std::size_t>(static_cast<const char*>(nl) - start);
        const std::string_view body = text_line_body({start, raw}, b.base + static_cast<std::int64_t>(p) == 0);
        const auto at = static_cast<std::size_t>(body.data() - b.bytes.get());
        const std::size_t length =
            work_->prepare(b.bytes.get() + at, body.size(), b.extra.get() + b.count * extra_size_);
        b.lines[b.count++] = {static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(length),
                              static_cast<std::uint32_t>(p + raw + 1)};
        p += raw + 1;
    }
    pos += static_cast<std::int64_t>(p);
    // A block without a whole line (a line longer than a block), the end of
    // the file or a failed read: what is left is the ordinary reader's.
    b.last = failed || b.count == 0 || (at_end && p == got) || (at_end && b.count < kBlockLines);
}

bool ReadAhead::next(std::string_view& line, const std::byte*& extra) {
    while (current_ == nullptr || index_ == current_->count) {
        if (over_) return false;
        std::unique_lock lock(mutex_);
        if (current_ != nullptr) {
            over_ = current_->last;
            free_.push_back(current_);
            current_ = nullptr;
            changed_.notify_all();
            if (over_) return false;
        }
        changed_.wait(lock, [this] { return done_ || !full_.empty(); });
        if (full_.empty()) {
            over_ = true;
            return false;
        }
        current_ = full_.front();
        full_.pop_front();
        index_ = 0;
    }
    const Line& l = current_->lines[index_];
    line = std::string_view(current_->bytes.get() + l.start, l.length);
    extra = current_->extra.get() + index_ * extra_size_;
    end_ = current_->base + l.end;
    ++index_;
    return true;
}

}  // namespace zolm::units
