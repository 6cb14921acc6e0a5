// Writing the device plot file, record by record, into memory.
#include "platform/gkit/devplot.h"

namespace zolm::gkit {

// The signature fills the first 8 bytes, so the first record's opcode lies at offset 8.
DevPlotWriter::DevPlotWriter(const DevSignature& signature) : bytes_(signature.begin(), signature.end()) {}

void DevPlotWriter::Word(int value) {
    // Values are cut to 16 bits, low byte first: -1 is written as 0xff 0xff, and 70000 as 70000 -
    // 65536 = 4464.
    const auto v = static_cast<std::uint16_t>(value);
    bytes_.push_back(static_cast<char>(v & 0xff));
    bytes_.push_back(static_cast<char>(v >> 8));
}

void DevPlotWriter::Op(std::uint8_t opcode) { bytes_.push_back(static_cast<char>(opcode)); }

void DevPlotWriter::Point(std::uint8_t opcode, int x, int y) {
    Op(opcode);
    Word(x);
    Word(y);
}

void DevPlotWriter::Attribute(std::uint8_t opcode, int value) {
    Op(opcode);
    Word(value);
}

void DevPlotWriter::Window(int x1, int y1, int x2, int y2) {
    Op(kDevWindow);
    Word(x1);
    Word(y1);
    Word(x2);
    Word(y2);
}

void DevPlotWriter::SetWindow(std::size_t at, int x1, int y1, int x2, int y2) {
    // A window record is 9 bytes (the opcode and four words). It must lie wholly inside the bytes
    // and begin with opcode 11; otherwise nothing changes.
    if (at + 9 > bytes_.size() || bytes_[at] != static_cast<char>(kDevWindow)) return;
    std::size_t i = at + 1;
    for (const int v : {x1, y1, x2, y2}) {
        const auto w = static_cast<std::uint16_t>(v);
        bytes_[i++] = static_cast<char>(w & 0xff);
        bytes_[i++] = static_cast<char>(w >> 8);
    }
}

bool DevPlotWriter::Text(std::string_view text) {
    // The length has to fit the one byte after the opcode, so a longer text is refused rather than
    // cut.
    if (text.size() > 255) return false;
    Op(kDevText);
    bytes_.push_back(static_cast<char>(text.size()));
    bytes_.append(text);
    return true;
}

void DevPlotWriter::Raw(std::uint8_t opcode, std::span<const std::uint8_t> operands) {
    Op(opcode);
    // The operand bytes are appended exactly as given, whatever their count.
    bytes_.append(reinterpret_cast<const char*>(operands.data()), operands.size());
}

}  // namespace zolm::gkit
