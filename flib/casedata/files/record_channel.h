// The records of a save file or portable file as the codecs read and write
// them: framed binary records or text lines, one at a time, on some
// channel. The codecs never see a unit number or a file; the data step
// hands them its unit (through the unit table), the other programs and the
// tests a byte source.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kit/files/bytesource.h"

namespace zolm::cases {

// Every routine returns an I/O status of the unit table (iostat.h): 0 ok,
// -1 end of file, positive an error.
class RecordChannel {
public:
    virtual ~RecordChannel() = default;
    // One framed binary record (its data bytes).
    virtual int read_record(std::vector<std::uint8_t>& data) = 0;
    // open asks for the 4-byte leading marker.
    virtual int write_record(std::span<const std::uint8_t> data, bool open) = 0;
    // One text line without its line end (LF or CR LF).
    virtual int read_line(std::string& line) = 0;
    virtual int write_line(std::string_view line) = 0;
    // Back to the start; one record or line back.
    virtual int rewind() = 0;
    virtual int backspace() = 0;
    // Where the next record or line starts: a byte offset for a binary
    // file, a line number (from 1) for a text file; -1 when unknown.
    virtual std::int64_t where() const { return -1; }
    // Whether the last line or record read ran into the end of the file:
    // a line with no line end (its last field may have lost digits), a
    // record shorter than its markers say. The file was cut inside it.
    virtual bool cut() const { return false; }
};

// Whether the text file name ends inside a line: it holds bytes and the
// last of them is no line end. size receives its size (0 when it cannot
// be read, which counts as not cut).
bool file_ends_inside_line(const std::string& name, std::int64_t& size);

// Where the lines that hold nothing but blanks at the end of the text
// file name start: the byte after the line end of its last line that
// holds anything else (0 when none does). The file's size when it has
// no such trailing lines, or cannot be read, or when the line after that
// line end is blanks with no line end of its own: a line cut short in
// the leading blanks of its first field, which the data hold.
std::int64_t blank_lines_start(const std::string& name);
// The same of a source, whose position it leaves where it was.
std::int64_t blank_lines_start(kit::ByteSource& src);

// A channel over a byte source, producing and accepting the bytes the unit
// table does: records framed as framing.h lays them out, lines ended by LF
// (CR LF accepted, a byte-order mark at the start skipped).
class ByteChannel : public RecordChannel {
public:
    ByteChannel(kit::ByteSource& source, bool binary) : src_(source), binary_(binary) {}
    int read_record(std::vector<std::uint8_t>& data) override;
    int write_record(std::span<const std::uint8_t> data, bool open) override;
    int read_line(std::string& line) override;
    int write_line(std::string_view line) override;
    int rewind() override;
    int backspace() override;
    std::int64_t where() const override { return binary_ ? src_.tell() : line_ + 1; }
    bool cut() const override { return cut_; }
    // The byte the next read starts at, and the source read.
    std::int64_t offset() const { return src_.tell(); }
    kit::ByteSource& source() { return src_; }

private:
    int fail() const;
    int cut_short();  // a record the end of the file cuts short
    kit::ByteSource& src_;
    bool binary_;
    std::int64_t line_ = 0;  // lines before the position (text)
    bool cut_ = false;       // the last line or record read was cut short
    std::vector<std::uint8_t> chunk_;
};

}  // namespace zolm::cases
