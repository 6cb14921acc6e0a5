#include "platform/units/read_ahead.h"

#include <sched.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/kit/base/ending.h"

namespace zolm::units {

namespace {

// Bytes read at a time, and blocks in flight beside those the threads
// fill: a few hundred kilobytes keep the reader busy between two
// hand-overs without weighing on the run's memory.
constexpr std::size_t kBlockBytes = 256 * 1024;
constexpr std::size_t kSpareBlocks = 3;
// Lines a block takes at most (the results of each line are kept beside
// it): more short lines wait for the next block.
constexpr std::size_t kBlockLines = 8192;
// Lines ahead of the one taken whose bytes are fetched into the cache.
constexpr std::size_t kFetchAhead = 4;
// A file of fewer bytes is prepared by one thread: more would not pay for
// their start. The most threads, and the hardware threads left to the
// rest of the run (the reader's own and one more).
constexpr std::int64_t kSharedBytes = std::int64_t{8} << 20;
constexpr unsigned kMostThreads = 3;
constexpr unsigned kLeftThreads = 2;

}  // namespace

std::string_view text_line_body(std::string_view raw, bool file_start) {
    if (file_start && raw.starts_with("\xEF\xBB\xBF")) raw.remove_prefix(3);
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    return raw;
}

int usable_cores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0) return std::max(CPU_COUNT(&set), 1);
    return static_cast<int>(std::max(std::thread::hardware_concurrency(), 1u));
}

int read_ahead_threads(std::int64_t bytes) {
    const auto cores = static_cast<unsigned>(usable_cores());
    if (cores < 2) return 0;
    if (bytes < kSharedBytes || cores < kLeftThreads + 2) return 1;
    return static_cast<int>(std::min(kMostThreads, cores - kLeftThreads));
}

ReadAhead::ReadAhead(int fd, std::int64_t from, std::shared_ptr<const LineWork> work, int threads)
    : fd_(fd),
      work_(std::move(work)),
      extra_size_(work_->extra_size()),
      blocks_(threads > 0 ? static_cast<std::size_t>(threads) + kSpareBlocks : 1),
      pos_(from),
      end_(from) {
    for (Block& b : blocks_) {
        b.bytes = std::make_unique_for_overwrite<char[]>(kBlockBytes);
        b.lines = kit::make_line_array<Line>(kBlockLines);
        b.extra = std::make_unique_for_overwrite<std::byte[]>(std::max<std::size_t>(kBlockLines * extra_size_, 1));
        free_.push_back(&b);
    }
    for (int t = 0; t < threads; ++t) {
        {
            std::lock_guard lock(mutex_);
            ++running_;
        }
        try {
            threads_.push_back(kit::thread_without_signals([this] { run(); }));
        } catch (...) {
            std::lock_guard lock(mutex_);
            --running_;
            if (threads_.empty()) throw;
            break;  // the threads that started do the work
        }
    }
}

ReadAhead::~ReadAhead() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    free_changed_.notify_all();
    for (std::thread& t : threads_)
        if (t.joinable()) t.join();
}

void ReadAhead::run() {
    try {
        for (;;) {
            Block* b = nullptr;
            {
                std::unique_lock lock(mutex_);
                free_changed_.wait(lock, [this] { return stopping_ || read_over_ || !free_.empty(); });
                if (stopping_ || read_over_) break;
                b = free_.back();
                free_.pop_back();
            }
            bool read = false;
            {
                std::lock_guard reading(read_mutex_);
                if (!read_end_) {
                    b->seq = next_seq_++;
                    this->read(*b, pos_);
                    read_end_ = b->last;
                    read = true;
                }
            }
            if (read) prepare(*b);
            std::lock_guard lock(mutex_);
            if (!read) {
                free_.push_back(b);
                read_over_ = true;
                free_changed_.notify_all();
                break;
            }
            // Once given, the block is the reader's.
            const bool last = b->last;
            full_.push_back(b);
            full_changed_.notify_one();
            if (last) {
                read_over_ = true;
                free_changed_.notify_all();
                break;
            }
        }
    } catch (...) {
        // The reader goes on the ordinary way from the last line it took:
        // a block this thread did not give leaves a gap that ends the
        // blocks given.
        std::lock_guard lock(mutex_);
        read_over_ = true;
        free_changed_.notify_all();
    }
    std::lock_guard lock(mutex_);
    --running_;
    full_changed_.notify_one();
}

void ReadAhead::read(Block& b, std::int64_t& pos) {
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
    std::size_t p = 0, count = 0;
    while (count < kBlockLines && p < got) {
        char* start = b.bytes.get() + p;
        const void* nl = std::memchr(start, '\n', got - p);
        if (nl == nullptr) break;
        const auto raw = static_cast<std::size_t>(static_cast<const char*>(nl) - start);
        const std::string_view body = text_line_body({start, raw}, b.base + static_cast<std::int64_t>(p) == 0);
        const auto at = static_cast<std::size_t>(body.data() - b.bytes.get());
        b.lines[count++] = {static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(body.size()),
                            static_cast<std::uint32_t>(p + raw + 1)};
        p += raw + 1;
    }
    b.count = count;
    pos += static_cast<std::int64_t>(p);
    // A block without a whole line (a line longer than a block), the end of
    // the file or a failed read: what is left is the ordinary reader's.
    b.last = failed || b.count == 0 || (at_end && p == got) || (at_end && b.count < kBlockLines);
}

void ReadAhead::prepare(Block& b) {
    for (std::size_t k = 0; k < b.count; ++k) {
        Line& l = b.lines[k];
        l.length = static_cast<std::uint32_t>(
            work_->prepare(b.bytes.get() + l.start, l.length, b.extra.get() + k * extra_size_));
    }
}

bool ReadAhead::fill_here() {
    if (read_end_) {
        over_ = true;
        return false;
    }
    Block& b = blocks_.front();
    b.seq = next_seq_++;
    try {
        read(b, pos_);
        read_end_ = b.last;
        prepare(b);
    } catch (...) {
        // The ordinary reader goes on from the last line taken.
        over_ = true;
        return false;
    }
    current_ = &b;
    ++want_;
    index_ = 0;
    return true;
}

bool ReadAhead::advance() {
    while (current_ == nullptr || index_ == current_->count) {
        if (over_) return false;
        if (threads_.empty()) {
            if (!fill_here()) return false;
            continue;
        }
        std::unique_lock lock(mutex_);
        if (current_ != nullptr) {
            over_ = current_->last;
            free_.push_back(current_);
            current_ = nullptr;
            free_changed_.notify_one();
            if (over_) return false;
        }
        // The blocks in the file's order: the next one, once prepared.
        const auto found = [this] {
            return std::find_if(full_.begin(), full_.end(), [this](const Block* b) { return b->seq == want_; });
        };
        full_changed_.wait(lock, [&] { return running_ == 0 || found() != full_.end(); });
        const auto it = found();
        if (it == full_.end()) {
            over_ = true;
            return false;
        }
        current_ = *it;
        full_.erase(it);
        ++want_;
        index_ = 0;
    }
    return true;
}

void ReadAhead::take() {
    const Line& l = current_->lines[index_];
    // The block was prepared on another core: the bytes and results of the
    // line a few ahead are fetched into this one's cache while this one is
    // taken.
    if (index_ + kFetchAhead < current_->count) {
        const Line& a = current_->lines[index_ + kFetchAhead];
        const char* bytes = current_->bytes.get() + a.start;
        __builtin_prefetch(bytes);
        __builtin_prefetch(bytes + std::min<std::size_t>(a.length, kit::kCacheLine));
        const std::byte* more = current_->extra.get() + (index_ + kFetchAhead) * extra_size_;
        __builtin_prefetch(more);
        if (extra_size_ > kit::kCacheLine) __builtin_prefetch(more + kit::kCacheLine);
    }
    end_ = current_->base + l.end;
    ++index_;
}

}  // namespace zolm::units
