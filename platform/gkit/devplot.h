// The device plot file: an 8-byte device signature followed by records of
// one opcode byte (0..18) and its operand bytes, little-endian, until the end
// of the file. The graphics kit's file device writes it with DevPlotWriter;
// devout, penout and pageout read it with DevPlotReader.
#pragma once

#include "platform/kit/base/status.h"
#include "platform/kit/files/bytesource.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zolm::gkit {

inline constexpr std::size_t kDevSignatureSize = 8;
inline constexpr int kDevMaxOpcode = 18;
using DevSignature = std::array<std::uint8_t, kDevSignatureSize>;

// Opcodes of the device plot file.
enum DevOpcode : std::uint8_t {
    kDevNop = 0,
    kDevEndFile = 1,
    kDevBeginPicture = 2,
    kDevEndPicture = 3,
    kDevMove = 5,
    kDevDraw = 6,
    kDevPen = 7,
    kDevLineStyle = 8,
    kDevWindow = 11,
    kDevOp12 = 12,
    kDevOp13 = 13,
    kDevText = 18,
};

// Fixed operand bytes of an opcode (for 18 the length byte only), or -1 for
// a byte that is no opcode.
int DevOperandSize(int opcode);

// Opens a named plot file for reading; nullptr when it cannot be opened.
using SourceOpener = std::function<std::unique_ptr<kit::ByteSource>(const std::string& path)>;

// Opens a plot file as the plot programs take it: a regular file, a device,
// a FIFO or a pipe (read in order; the open of a FIFO waits for its writer),
// never a directory. A source that is read in order refuses every seek.
// nullptr when the file cannot be opened.
std::unique_ptr<kit::ByteSource> OpenPlotFile(const std::string& path);

// One record: its opcode, the file offset of the opcode byte and its
// operand bytes (for opcode 18 the text without its length byte).
struct DevPlotRecord {
    std::uint8_t opcode = 0;
    std::uint64_t offset = 0;
    std::size_t size = 0;
    std::array<std::uint8_t, 256> operands{};

    // The i-th signed little-endian word of the operands.
    std::int16_t Word(std::size_t i) const;
    std::span<const std::uint8_t> Bytes() const { return {operands.data(), size}; }
};

enum class DevPlotStatus {
    kRecord,     // a record was read
    kEnd,        // the file ended at a record boundary
    kBadOpcode,  // a byte above 18 where an opcode belongs
    kTruncated,  // the file ended inside a record
    kReadError,  // the source failed to read (not an end of the file)
};

// Reads the records of a device plot file, buffering the source.
class DevPlotReader {
public:
    explicit DevPlotReader(kit::ByteSource& source);
    // Reads the 8 signature bytes at the start; false when the file is shorter
    // or could not be read that far (Failed tells which).
    bool ReadSignature(DevSignature& signature);
    // Reads the next record; on kBadOpcode and kTruncated, record.opcode and
    // record.offset tell what and where. Once the source failed and the bytes
    // it gave are used up, every call gives kReadError.
    DevPlotStatus Next(DevPlotRecord& record);
    // True once a read of the source failed.
    bool Failed() const { return failed_; }
    // How the reading of the file named fileName ended: ok until
    // ReadSignature or Next failed; then the kind (the DevPlotStatus as a
    // number) and what went wrong at which byte offset, naming the file.
    kit::ReadStatus Stopped(const std::string& fileName) const;
    // Goes back (or forward) to a record boundary, e.g. a picture's opcode 2.
    bool Seek(std::uint64_t offset);

private:
    std::size_t Take(std::uint8_t* out, std::size_t n);
    DevPlotStatus NextRecord(DevPlotRecord& record);
    kit::ByteSource& source_;
    bool failed_ = false;
    std::vector<std::uint8_t> buffer_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    std::uint64_t offset_ = 0;  // file offset of buffer_[begin_]
    // The first failure: its status (kRecord: none), offset and opcode.
    void Stop(DevPlotStatus status, std::uint64_t at, int opcode);
    DevPlotStatus stop_ = DevPlotStatus::kRecord;
    std::uint64_t stopAt_ = 0;
    int stopOpcode_ = -1;  // -1: inside the signature
};

// Builds a device plot file in memory, record by record.
class DevPlotWriter {
public:
    explicit DevPlotWriter(const DevSignature& signature);
    void BeginPicture() { Op(kDevBeginPicture); }
    void EndPicture() { Op(kDevEndPicture); }
    void Move(int x, int y) { Point(kDevMove, x, y); }
    void Draw(int x, int y) { Point(kDevDraw, x, y); }
    void Pen(int pen) { Attribute(kDevPen, pen); }
    // A record without operands (0..4, 14..17).
    void Op(std::uint8_t opcode);
    // Opcodes 5, 6 and 13: two words.
    void Point(std::uint8_t opcode, int x, int y);
    // Opcodes 7 to 10: one word.
    void Attribute(std::uint8_t opcode, int value);
    // Opcode 11: the picture's coordinate range.
    void Window(int x1, int y1, int x2, int y2);
    // Opcode 18; false (nothing written) for a text longer than 255 bytes.
    bool Text(std::string_view text);
    // Any opcode with the operand bytes given (for opcode 12 and for tests).
    void Raw(std::uint8_t opcode, std::span<const std::uint8_t> operands);

    const std::string& Bytes() const { return bytes_; }
    std::size_t Size() const { return bytes_.size(); }
    // Sets the range of the window record whose opcode byte lies at offset
    // at (nothing when no window record lies there).
    void SetWindow(std::size_t at, int x1, int y1, int x2, int y2);

private:
    void Word(int value);
    std::string bytes_;
};

}  // namespace zolm::gkit
