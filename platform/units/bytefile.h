// A file with one buffer for reading and writing, addressed by byte
// position: the buffer over a kit::File, which holds the descriptor and
// makes the transfers.  Regular files are read and written at the current
// position; pipes, terminals and borrowed descriptors (standard input and
// output, even when redirected to a file) are read and written in order and
// cannot be positioned.  A descriptor that does not wait (a FIFO the unit
// opened itself) is waited on only when it has no bytes yet, or no room
// for more, beside the ending signals' wake-up, so that a writer that holds
// it open and writes nothing, or a reader that reads nothing, never keeps a
// signal from ending the program in order.
#pragma once

#include "platform/kit/files/files.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace zolm::units {

// Told of the bytes a file written in order holds, as each write puts them
// there: on the thread that wrote them, one call at a time, before the
// buffer that held them is used again.
class WriteWatch {
public:
    virtual ~WriteWatch() = default;
    virtual void written(std::int64_t at, std::span<const std::uint8_t> bytes) = 0;
};

class ByteFile {
public:
    ByteFile();
    ByteFile(const ByteFile&) = delete;
    ByteFile& operator=(const ByteFile&) = delete;
    ~ByteFile();

    // Takes over fd (closed by close() unless owns is false).  Returns 0 or errno.
    int attach(int fd, bool owns);
    // Flushes and closes; returns 0 or errno.
    int close();
    bool is_open() const { return file_.is_open(); }
    bool seekable() const { return seekable_; }
    // The descriptor (for positioned reads that leave the buffer alone).
    int descriptor() const { return file_.descriptor(); }

    // Reads up to out.size() bytes at the position; got < size only at end of file.
    int read(std::span<std::uint8_t> out, std::size_t& got) {
        // The usual read: bytes already in the read buffer.
        if (!dirty_ && file_.is_open() && out.size() <= rlen_ - rpos_) {
            if (!out.empty()) std::memcpy(out.data(), buf_.data() + rpos_, out.size());
            rpos_ += out.size();
            got = out.size();
            return 0;
        }
        return read_slow(out, got);
    }
    // The next n bytes when the read buffer already holds them (nullptr
    // otherwise): valid until the next call on the file; pass() then reads
    // past them.
    const std::uint8_t* buffered(std::size_t n) const {
        return !dirty_ && file_.is_open() && n <= rlen_ - rpos_ ? buf_.data() + rpos_ : nullptr;
    }
    void pass(std::size_t n) { rpos_ += n; }
    // Reads one byte: the byte, -1 at end of file, -2 on error.
    int getc() {
        if (rpos_ < rlen_) return buf_[rpos_++];
        return getc_slow();
    }
    // Reads the bytes up to the next line feed (consumed, not stored) into
    // out.  Returns 1 for a line, 0 at end of file with nothing read, 2 for
    // a line longer than max (reading stops after its first max bytes, the
    // rest is left unread), -1 on error (err set).
    int read_line(std::string& out, std::size_t max, int& err);
    int write(std::span<const std::uint8_t> in) {
        // The usual write: into the write buffer, which has room.
        if (dirty_ && in.size() <= buf_.size() - wlen_) {
            if (!in.empty()) std::memcpy(buf_.data() + wlen_, in.data(), in.size());
            wlen_ += in.size();
            size_ = std::max(size_, base_ + static_cast<std::int64_t>(wlen_));
            return 0;
        }
        return write_slow(in);
    }
    // Room for n bytes at the position in the write buffer, taken as a
    // write of n bytes takes it: the caller puts the bytes there before
    // any other call. Null where the usual write would not go into the
    // buffer (write() then writes them).
    std::uint8_t* reserve(std::size_t n) {
        if (!dirty_ || n > buf_.size() - wlen_) return nullptr;
        std::uint8_t* p = buf_.data() + wlen_;
        wlen_ += n;
        size_ = std::max(size_, base_ + static_cast<std::int64_t>(wlen_));
        return p;
    }
    // Writes a framed record: its leading marker (the first `lead` bytes of
    // head), the data, the bytes of more after them, and its trailing marker
    // (the first `trail` bytes of tail), as four writes would.
    int write_framed(const std::array<std::uint8_t, 4>& head, std::size_t lead, std::span<const std::uint8_t> data,
                     const std::array<std::uint8_t, 4>& tail, std::size_t trail,
                     std::span<const std::uint8_t> more = {}) {
        // The usual record: into the write buffer, which has room for the
        // whole markers as well.
        const std::size_t n = data.size() + more.size();
        if (dirty_ && n + 8 <= buf_.size() - wlen_) {
            std::uint8_t* p = buf_.data() + wlen_;
            std::memcpy(p, head.data(), 4);
            p += lead;
            if (!data.empty()) std::memcpy(p, data.data(), data.size());
            p += data.size();
            if (!more.empty()) std::memcpy(p, more.data(), more.size());
            p += more.size();
            std::memcpy(p, tail.data(), 4);
            wlen_ += lead + n + trail;
            size_ = std::max(size_, base_ + static_cast<std::int64_t>(wlen_));
            return 0;
        }
        if (int e = write({head.data(), lead})) return e;
        if (int e = write(data)) return e;
        if (int e = write(more)) return e;
        return write({tail.data(), trail});
    }
    // Rewrites bytes at an earlier position without moving the position.
    int patch(std::int64_t at, std::span<const std::uint8_t> in);

    std::int64_t tell() const { return base_ + static_cast<std::int64_t>(dirty_ ? wlen_ : rpos_); }
    std::int64_t size() const { return size_; }
    int seek(std::int64_t pos);
    // Cuts the file at the position.
    int truncate();
    int flush();
    // Whether bytes were lost since the last forget_lost(): a write of the
    // buffer or a patch the system refused.
    bool lost() const { return lost_; }
    void forget_lost() { lost_ = false; }
    // For a file that will be flushed to disk when it is complete: what is
    // written is sent on to the disk in steps as it is written, so that the
    // final flush has only the last step to wait for.
    void write_through(bool on) { write_through_ = on; }
    // For a file written in order and read only after (the cases the data
    // step keeps for the steps after it): each full buffer is written on a
    // thread of the file's own while the next one fills. A write the system
    // refuses is reported by the next write, flush or other use of the
    // file; every other use waits for the writing first. Off again (and at
    // close) once what was handed over is written.
    int write_behind(bool on);
    // For a follower of the file while it is written in order: the bytes
    // of each write are shown to watch once the file holds them (by the
    // writing thread, or by a flush), starting from the position now with
    // nothing waiting in the buffer. Null (and a close) stops it.
    int report_writes(std::shared_ptr<WriteWatch> watch);

private:
    struct Behind;
    // Waits until what was handed to the writing thread is written: its
    // error, or 0.
    int settle();
    // Hands the full buffer to the writing thread and takes an empty one.
    int hand_over();
    int getc_slow();
    int write_slow(std::span<const std::uint8_t> in);
    int read_slow(std::span<std::uint8_t> out, std::size_t& got);
    // Reads what there is of a file read in order (at least one byte, 0 at
    // its end), waiting for it.
    std::optional<std::size_t> read_in_order(std::span<std::byte> room);
    int fill();
    void drop_read();

    kit::File file_;
    bool seekable_ = false;
    std::vector<std::uint8_t> buf_;
    std::int64_t base_ = 0;  // file position of buf_[0]
    std::size_t rpos_ = 0;   // read cursor in buf_
    std::size_t rlen_ = 0;   // bytes of buf_ valid for reading
    std::size_t wlen_ = 0;   // bytes of buf_ waiting to be written (write mode)
    bool dirty_ = false;     // buffer holds unwritten bytes starting at base_
    std::int64_t size_ = 0;  // size of the file including unwritten bytes
    bool write_through_ = false;
    bool lost_ = false;
    std::int64_t sent_ = 0;  // write_through: bytes before it are sent on to the disk
    std::unique_ptr<Behind> behind_;
    std::shared_ptr<WriteWatch> watch_;  // report_writes
};

}  // namespace zolm::units
