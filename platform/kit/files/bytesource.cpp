/*
 * Implements byte sources over memory and over an owned POSIX descriptor, openers that check what
 * kind of file a name is, helpers that read a source to its end, and a std::streambuf through
 * which an istream reads any source. Each source keeps its own position; the descriptor source
 * uses pread and pwrite at it, falling back to read and write in order when the descriptor cannot
 * be positioned. SourceStream owns a source and hands it to a SourceStreamBuf, whose buffer
 * refills from the source on underflow and is emptied on every seek so that the next read starts
 * at the new position.
 */
#include "platform/kit/files/bytesource.h"

#include <algorithm>
#include <ios>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace zolm::kit {

std::size_t MemorySource::read(void* buf, std::size_t n) {
    // Signed so that a position at the end gives 0 rather than wrapping.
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
    // Any position from 0 up is taken, even past the size; a read there gives 0 bytes.
    if (pos < 0) return false;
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
    // Blocking mode is restored so later reads wait for bytes as usual.
    if (fl >= 0) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
    return std::make_unique<FdSource>(fd);
}

namespace {
// A descriptor that may be a pipe: a seek is refused where the descriptor
// cannot be positioned.
class StreamSource : public FdSource {
public:
    using FdSource::FdSource;
    // lseek with SEEK_CUR fails on a pipe or FIFO, so the seek is refused there; on a positionable
    // descriptor the plain FdSource seek applies.
    bool seek(std::int64_t pos) override { return ::lseek(fd(), 0, SEEK_CUR) >= 0 && FdSource::seek(pos); }
};
}  // namespace

std::unique_ptr<FdSource> open_stream_source(const std::string& name) {
    int fd;
    // Without O_NONBLOCK, opening a FIFO for reading waits for a writer, and a signal during that
    // wait makes the open return EINTR, so it is tried again.
    do fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return nullptr;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        errno = EISDIR;
        return nullptr;
    }
    return std::make_unique<StreamSource>(fd);
}

std::unique_ptr<FdSource> open_update_source(const std::string& name) {
    // No O_TRUNC, so an existing file keeps its bytes; 0666 is the mode of a new file, less the
    // process umask.
    const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    return std::make_unique<FdSource>(fd);
}

std::optional<std::string> read_rest(ByteSource& src, std::size_t max) {
    std::string out;
    constexpr std::size_t kPiece = 65536;
    while (out.size() < max) {
        // Reading in pieces of at most 65536 bytes grows the string only as far as bytes arrive;
        // with max 100000 the first piece asks 65536 and the second at most 34464.
        const std::size_t want = std::min(kPiece, max - out.size());
        const std::size_t at = out.size();
        out.resize(at + want);
        const std::size_t got = src.read(out.data() + at, want);
        // Shrinks back to what was read, so no unread bytes stay in the string.
        out.resize(at + got);
        // A failed read discards everything read so far.
        if (src.failed()) return std::nullopt;
        // A short piece marks the end; a source of exactly max bytes ends by the loop condition
        // with no further read.
        if (got < want) break;
    }
    return out;
}

std::optional<std::string> read_regular_file(const std::string& name, std::size_t max) {
    const auto src = open_read_source(name);
    if (!src) return std::nullopt;
    return read_rest(*src, max);
}

SourceStreamBuf::int_type SourceStreamBuf::underflow() {
    // Bytes still in the buffer are handed out without reading the source.
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    const std::size_t got = src_.read(buf_.data(), buf_.size());
    setg(buf_.data(), buf_.data(), buf_.data() + got);
    // The stream takes an exception from its buffer for a bad stream.
    if (got == 0 && src_.failed()) throw std::ios_base::failure("the bytes cannot be read");
    if (got == 0) return traits_type::eof();
    return traits_type::to_int_type(*gptr());
}

SourceStreamBuf::pos_type SourceStreamBuf::seekoff(off_type off, std::ios_base::seekdir dir,
                                                   std::ios_base::openmode which) {
    std::int64_t base = 0;
    if (dir == std::ios_base::cur) {
        // The source stands past all bytes buffered, so those not yet consumed are taken off:
        // after one fill of 65536 with 100 consumed, egptr - gptr is 65436 and base is 100.
        base = src_.tell() - static_cast<std::int64_t>(egptr() - gptr());
        // Asking the position keeps what the buffer holds.
        if (off == 0) return pos_type(static_cast<off_type>(base));
    } else if (dir == std::ios_base::end) {
        // For end the base is the source's size; for beg it stays 0.
        base = src_.size();
    }
    return seekpos(pos_type(static_cast<off_type>(base + off)), which);
}

SourceStreamBuf::pos_type SourceStreamBuf::seekpos(pos_type pos, std::ios_base::openmode which) {
    const auto at = static_cast<std::int64_t>(static_cast<off_type>(pos));
    // Only the input side can be positioned; -1 tells the stream the seek failed.
    if (!(which & std::ios_base::in) || !src_.seek(at)) return pos_type(off_type(-1));
    // Emptying the buffer makes the next underflow read from the new position.
    setg(buf_.data(), buf_.data(), buf_.data());
    return pos;
}

SourceStream::SourceStream(std::unique_ptr<ByteSource> src)
    : std::istream(nullptr),
      opened_(src != nullptr),
      src_(opened_ ? std::move(src) : std::make_unique<MemorySource>()),
      buf_(*src_) {
    // The istream base is built with no buffer because buf_ does not exist yet at that point.
    rdbuf(&buf_);
    if (!opened_) setstate(std::ios_base::failbit);
}

}  // namespace zolm::kit
