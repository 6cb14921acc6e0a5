// Byte sources: the one way the package's readers of files (save and
// portable files, plot files, the converter's foreign files) take their
// bytes, so that tests and fuzz targets can feed bytes from memory instead
// of a file. A source is read, written and positioned by byte offset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <memory>
#include <optional>
#include <span>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

namespace zolm::kit {

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Reads up to n bytes at the position; gives the number read. Fewer
    // than n means the end of the source, unless failed() says otherwise.
    virtual std::size_t read(void* buf, std::size_t n) = 0;
    // Writes n bytes at the position; gives the number written. A source
    // opened for reading writes nothing.
    virtual std::size_t write(const void* buf, std::size_t n) = 0;
    // Moves to an absolute position (0..size for reading); false when refused.
    virtual bool seek(std::int64_t pos) = 0;
    virtual std::int64_t tell() const = 0;
    virtual std::int64_t size() = 0;
    // Puts what was written on the storage; false when that fails.
    virtual bool sync() { return true; }
    // True once a read failed for another reason than the end of the source
    // (a short read then means the bytes could not be read).
    virtual bool failed() const { return false; }
};

// Bytes held in memory; writes extend the buffer.
class MemorySource : public ByteSource {
public:
    explicit MemorySource(std::vector<std::uint8_t> bytes = {}) : bytes_(std::move(bytes)) {}
    explicit MemorySource(std::span<const std::uint8_t> bytes) : bytes_(bytes.begin(), bytes.end()) {}
    explicit MemorySource(std::string_view bytes) : bytes_(bytes.begin(), bytes.end()) {}
    std::size_t read(void* buf, std::size_t n) override;
    std::size_t write(const void* buf, std::size_t n) override;
    bool seek(std::int64_t pos) override;
    std::int64_t tell() const override { return pos_; }
    std::int64_t size() override { return static_cast<std::int64_t>(bytes_.size()); }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
    std::int64_t pos_ = 0;
};

// An open POSIX file descriptor, owned and closed by the source.
class FdSource : public ByteSource {
public:
    explicit FdSource(int fd) : fd_(fd) {}
    ~FdSource() override;
    FdSource(const FdSource&) = delete;
    FdSource& operator=(const FdSource&) = delete;
    std::size_t read(void* buf, std::size_t n) override;
    std::size_t write(const void* buf, std::size_t n) override;
    bool seek(std::int64_t pos) override;
    std::int64_t tell() const override { return pos_; }
    std::int64_t size() override;
    bool sync() override;
    bool failed() const override { return failed_; }
    int fd() const { return fd_; }

private:
    int fd_;
    std::int64_t pos_ = 0;
    std::int64_t end_ = 0;  // end of what was written
    bool failed_ = false;
};

// Opens an existing regular file read-only (never a device, FIFO or
// directory). Gives null and sets errno on failure.
std::unique_ptr<FdSource> open_read_source(const std::string& name);
// Opens any file but a directory read-only: a regular file, or a pipe,
// FIFO or terminal, which is read in order and refuses a seek to another
// place. Gives null and sets errno on failure (EISDIR for a directory).
std::unique_ptr<FdSource> open_stream_source(const std::string& name);
// Opens a file (the name as it stands) for reading and writing, created
// when missing, its contents kept. Gives null and sets errno on failure.
std::unique_ptr<FdSource> open_update_source(const std::string& name);

// The rest of the source, at most max bytes; nothing when a read fails.
std::optional<std::string> read_rest(ByteSource& src, std::size_t max = SIZE_MAX);

// The bytes of a regular file (the name taken as it stands, see
// open_read_source), at most max of them; nothing when the file cannot be
// opened or read.
std::optional<std::string> read_regular_file(const std::string& name, std::size_t max = SIZE_MAX);

// A source read as a std::istream, for readers that parse a stream: the
// bytes go through a buffer, positioning goes to the source, and a failed
// read sets the stream's badbit.
class SourceStreamBuf : public std::streambuf {
public:
    explicit SourceStreamBuf(ByteSource& src) : src_(src), buf_(kSize) {}

protected:
    int_type underflow() override;
    pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode which) override;
    pos_type seekpos(pos_type pos, std::ios_base::openmode which) override;

private:
    static constexpr std::size_t kSize = 65536;
    ByteSource& src_;
    std::vector<char> buf_;
};

// An input stream that owns its source. Without a source (a file that did
// not open) the stream has failed from the start and reads nothing.
class SourceStream : public std::istream {
public:
    explicit SourceStream(std::unique_ptr<ByteSource> src);
    SourceStream(const SourceStream&) = delete;
    SourceStream& operator=(const SourceStream&) = delete;

private:
    bool opened_;
    std::unique_ptr<ByteSource> src_;
    SourceStreamBuf buf_;
};

}  // namespace zolm::kit
