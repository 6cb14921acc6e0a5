/*
 * Implements two byte sources behind one read, write and seek interface: one over a vector held in
 * memory and one over an owned POSIX descriptor, plus an opener that gives a descriptor source
 * only for a regular file. Each source keeps its own position, which reads and writes advance and
 * seek only moves; the descriptor source reads and writes with pread and pwrite at that position,
 * so the descriptor's own offset plays no part.
 */
#include "platform/kit/bytesource.h"

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace zolm::kit {

std::size_t MemorySource::read(void* buf, std::size_t n) {
    // Signed so that a position at the end gives 0 rather than wrapping; with 10 bytes and pos_ 10
    // the read gives 0.
    const auto have = static_cast<std::int64_t>(bytes_.size()) - pos_;
    if (have <= 0 || n == 0) return 0;
    const std::size_t take = std::min<std::size_t>(n, static_cast<std::size_t>(have));
    std::memcpy(buf, bytes_.data() + pos_, take);
    pos_ += static_cast<std::int64_t>(take);
    return take;
}

std::size_t MemorySource::write(const void* buf, std::size_t n) {
    if (n == 0) return 0;
    // A write of 4 bytes at position 8 of a 10-byte buffer gives end 12: the buffer grows by 2 and
    // the first 2 bytes overwrite what was there.
    const std::size_t end = static_cast<std::size_t>(pos_) + n;
    if (end > bytes_.size()) bytes_.resize(end);
    std::memcpy(bytes_.data() + pos_, buf, n);
    pos_ = static_cast<std::int64_t>(end);
    return n;
}

bool MemorySource::seek(std::int64_t pos) {
    if (pos < 0 || pos > static_cast<std::int64_t>(bytes_.size())) return false;
    pos_ = pos;
    return true;
}

FdSource::~FdSource() {
    if (fd_ >= 0) ::close(fd_);
}

std::size_t FdSource::read(void* buf, std::size_t n) {
    std::size_t got = 0;
    auto* p = static_cast<char*>(buf);
    while (got < n) {
        // Reading at pos_ + got lets a short read be taken up where it stopped.
        ssize_t r = ::pread(fd_, p + got, n - got, pos_ + static_cast<std::int64_t>(got));
        // A pipe is read in order only.
        if (r < 0 && errno == ESPIPE) r = ::read(fd_, p + got, n - got);
        if (r < 0 && errno == EINTR) continue;
        // Only a real error marks the source failed; r == 0 is the end of the file and just stops
        // the loop.
        if (r < 0) failed_ = true;
        if (r <= 0) break;
        got += static_cast<std::size_t>(r);
    }
    // The position advances by what was read, even when the loop stopped early.
    pos_ += static_cast<std::int64_t>(got);
    return got;
}

std::size_t FdSource::write(const void* buf, std::size_t n) {
    std::size_t put = 0;
    const auto* p = static_cast<const char*>(buf);
    while (put < n) {
        const std::int64_t at = pos_ + static_cast<std::int64_t>(put);
        ssize_t r = ::pwrite(fd_, p + put, n - put, at);
        // A FIFO or a terminal takes bytes only in order: a write that goes
        // on where the last one ended is passed on, one at another position
        // fails.
        if (r < 0 && errno == ESPIPE && at == end_) r = ::write(fd_, p + put, n - put);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        put += static_cast<std::size_t>(r);
        // end_ records the furthest byte written, the only place where an in-order write on a FIFO
        // is let through.
        end_ = std::max(end_, at + static_cast<std::int64_t>(r));
    }
    pos_ += static_cast<std::int64_t>(put);
    return put;
}

bool FdSource::seek(std::int64_t pos) {
    if (pos < 0) return false;
    // Any position from 0 up is taken, even past the size; a read there gives 0 bytes.
    pos_ = pos;
    return true;
}

bool FdSource::sync() {
    int r;
    do r = ::fsync(fd_);
    while (r != 0 && errno == EINTR);
    return r == 0;
}

std::int64_t FdSource::size() {
    struct stat st {};
    // A failed fstat gives a size of 0.
    if (::fstat(fd_, &st) != 0) return 0;
    return static_cast<std::int64_t>(st.st_size);
}

std::unique_ptr<FdSource> open_read_source(const std::string& name) {
    // O_NONBLOCK keeps the open itself from waiting on a FIFO; only regular
    // files are accepted afterwards.
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return nullptr;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return nullptr;
    }
    const int fl = ::fcntl(fd, F_GETFL);
    // Blocking mode is restored so later reads wait for bytes as usual; when F_GETFL fails the
    // descriptor stays non-blocking.
    if (fl >= 0) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
    return std::make_unique<FdSource>(fd);
}

}  // namespace zolm::kit
