// Byte sources: the filter library reads and writes files through this small
// interface (read, write, seek, tell, size) so that tests and fuzz targets can
// feed bytes from memory instead of a file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zolm::filters {

class DFileByteSource {
public:
    virtual ~DFileByteSource() = default;
    // Reads up to n bytes at the current position; gives the number read.
    virtual std::size_t read(void* buf, std::size_t n) = 0;
    // Writes n bytes at the current position; gives the number written.
    virtual std::size_t write(const void* buf, std::size_t n) = 0;
    // Moves to an absolute position (0..size for reading); false when refused.
    virtual bool seek(std::int64_t pos) = 0;
    virtual std::int64_t tell() const = 0;
    virtual std::int64_t size() = 0;
    // Puts what was written on the storage; false when that fails.
    virtual bool sync() { return true; }
};

// Bytes held in memory; writes extend the buffer.
class DFileMemorySource : public DFileByteSource {
public:
    explicit DFileMemorySource(std::vector<std::uint8_t> bytes = {}) : bytes_(std::move(bytes)) {}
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
class DFileFdSource : public DFileByteSource {
public:
    explicit DFileFdSource(int fd) : fd_(fd) {}
    ~DFileFdSource() override;
    DFileFdSource(const DFileFdSource&) = delete;
    DFileFdSource& operator=(const DFileFdSource&) = delete;
    std::size_t read(void* buf, std::size_t n) override;
    std::size_t write(const void* buf, std::size_t n) override;
    bool seek(std::int64_t pos) override;
    std::int64_t tell() const override { return pos_; }
    std::int64_t size() override;
    bool sync() override;
    int fd() const { return fd_; }

private:
    int fd_;
    std::int64_t pos_ = 0;
    std::int64_t end_ = 0;  // end of what was written
};

// Opens an existing regular file read-only (never a device, FIFO or directory).
// Gives null and sets errno on failure.
std::unique_ptr<DFileFdSource> DFileOpenFdRead(const std::string& name);

}  // namespace zolm::filters
