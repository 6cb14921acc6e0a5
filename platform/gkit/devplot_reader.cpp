// Reading the device plot file: opening it and the record reader.
#include "platform/gkit/devplot.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/kit/files/bytesource.h"

namespace zolm::gkit {

namespace {
// Operand bytes by opcode 0..18; opcode 18 adds its text after the length byte.
constexpr std::array<int, kDevMaxOpcode + 1> kOperandSizes = {0, 0, 0, 0, 0, 4, 4, 2, 2, 2, 2, 8, 4, 4, 0, 0, 0, 0, 1};
constexpr std::size_t kReadChunk = 64 * 1024;
}  // namespace

int DevOperandSize(int opcode) {
    if (opcode < 0 || opcode > kDevMaxOpcode) return -1;
    return kOperandSizes[static_cast<std::size_t>(opcode)];
}

// A pipe, FIFO or terminal is read in order and cannot go back to an
// earlier picture: the source refuses a seek on it.
std::unique_ptr<kit::ByteSource> OpenPlotFile(const std::string& path) { return kit::open_stream_source(path); }

std::int16_t DevPlotRecord::Word(std::size_t i) const {
    const std::size_t at = 2 * i;
    if (at + 1 >= operands.size()) return 0;
    return static_cast<std::int16_t>(operands[at] | (operands[at + 1] << 8));
}

DevPlotReader::DevPlotReader(kit::ByteSource& source) : source_(source), buffer_(kReadChunk) {}

// Copies up to n bytes to out, refilling the buffer from the source as it
// empties; returns the count copied (short at the end of the source, or when
// the source failed, which sets failed_).
std::size_t DevPlotReader::Take(std::uint8_t* out, std::size_t n) {
    std::size_t done = 0;
    while (done < n) {
        if (begin_ == end_) {
            // After a failed read the bytes that follow are unknown: the
            // bytes it did return are taken, then nothing more.
            if (failed_) break;
            begin_ = 0;
            end_ = source_.read(buffer_.data(), buffer_.size());
            if (source_.failed()) failed_ = true;
            if (end_ == 0) break;
        }
        const std::size_t k = std::min(n - done, end_ - begin_);
        std::memcpy(out + done, buffer_.data() + begin_, k);
        begin_ += k;
        done += k;
        offset_ += k;
    }
    return done;
}

bool DevPlotReader::ReadSignature(DevSignature& signature) {
    if (Take(signature.data(), signature.size()) == signature.size()) return true;
    Stop(failed_ ? DevPlotStatus::kReadError : DevPlotStatus::kTruncated, offset_, -1);
    return false;
}

void DevPlotReader::Stop(DevPlotStatus status, std::uint64_t at, int opcode) {
    if (stop_ != DevPlotStatus::kRecord) return;
    stop_ = status;
    stopAt_ = at;
    stopOpcode_ = opcode;
}

kit::ReadStatus DevPlotReader::Stopped(const std::string& fileName) const {
    std::string what;
    switch (stop_) {
        case DevPlotStatus::kRecord:
        case DevPlotStatus::kEnd:
            return {};
        case DevPlotStatus::kBadOpcode:
            what = "unknown opcode " + std::to_string(stopOpcode_);
            break;
        case DevPlotStatus::kTruncated:
            what = stopOpcode_ < 0 ? "the file ends inside its " + std::to_string(kDevSignatureSize) + "-byte signature"
                                   : "the file ends inside a record of opcode " + std::to_string(stopOpcode_);
            break;
        case DevPlotStatus::kReadError:
            what = "the file could not be read";
            break;
    }
    return kit::read_failure(static_cast<int>(stop_), fileName, kit::ReadUnit::byte, stopAt_, what);
}

DevPlotStatus DevPlotReader::Next(DevPlotRecord& record) {
    // A record that a failed read cut short, or a failed read in place of the
    // next record, is a read error, not an end of the file.
    DevPlotStatus status = NextRecord(record);
    if (failed_ && (status == DevPlotStatus::kEnd || status == DevPlotStatus::kTruncated)) {
        status = DevPlotStatus::kReadError;
    }
    if (status == DevPlotStatus::kReadError) Stop(status, offset_, record.opcode);
    else if (status != DevPlotStatus::kRecord && status != DevPlotStatus::kEnd)
        Stop(status, record.offset, record.opcode);
    return status;
}

DevPlotStatus DevPlotReader::NextRecord(DevPlotRecord& record) {
    record.offset = offset_;
    record.size = 0;
    std::uint8_t opcode = 0;
    if (Take(&opcode, 1) == 0) return DevPlotStatus::kEnd;
    record.opcode = opcode;
    const int size = DevOperandSize(opcode);
    if (size < 0) return DevPlotStatus::kBadOpcode;
    if (opcode == kDevText) {
        std::uint8_t n = 0;
        if (Take(&n, 1) != 1) return DevPlotStatus::kTruncated;
        record.size = Take(record.operands.data(), n);
        return record.size == n ? DevPlotStatus::kRecord : DevPlotStatus::kTruncated;
    }
    const auto want = static_cast<std::size_t>(size);
    record.size = Take(record.operands.data(), want);
    return record.size == want ? DevPlotStatus::kRecord : DevPlotStatus::kTruncated;
}

bool DevPlotReader::Seek(std::uint64_t offset) {
    begin_ = end_ = 0;
    if (!source_.seek(static_cast<std::int64_t>(offset))) return false;
    offset_ = offset;
    return true;
}

}  // namespace zolm::gkit
