// Loading and making device driver images.
#include "platform/gkit/driver.h"
#include "platform/kit/base/trim.h"

#include <algorithm>
#include <memory>

#include "platform/gkit/paper.h"
#include "platform/kit/files/bytesource.h"

namespace zolm::gkit {

namespace {
// The name's 8 bytes end at byte 68, where kResolutionAt begins.
constexpr std::size_t kDeviceNameAt = 60;  // words 31-34
constexpr std::size_t kDeviceNameSize = 8;
constexpr std::size_t kResolutionAt = 68;      // words 35, 36
// Byte 98 is the last word before kDriverMinHeader (100), so every image that passes Load holds
// both resolution-code characters.
constexpr std::size_t kResolutionCodeAt = 98;  // word 50
}  // namespace

// The span must hold at least a 100-byte header plus the 256-byte pen table and at most
// kDriverMaxSize bytes. Word 5 (bytes 8 and 9, little-endian) must then give a header of at least
// 100 bytes whose length plus 256 is exactly the span's size. For example, a 400-byte file needs
// word 5 = 144.
int DriverImage::Load(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kDriverMinHeader + kPenTableSize || bytes.size() > kDriverMaxSize) {
        return kDriverBad;
    }
    const std::size_t n = static_cast<std::size_t>(bytes[8] | (bytes[9] << 8));
    if (n < kDriverMinHeader || n + kPenTableSize != bytes.size()) return kDriverBad;
    // The bytes are copied only after every check passes, so a rejected image leaves the
    // previously loaded one in place.
    bytes_.assign(bytes.begin(), bytes.end());
    // Kind masks the signed word to 0..65535, so success is never negative and callers can tell it
    // from kDriverBad by sign.
    return Kind();
}

DevSignature DriverImage::Signature() const {
    DevSignature s{};
    // An unloaded (empty) image gives a value-initialised signature.
    if (bytes_.size() >= s.size()) std::copy_n(bytes_.begin(), s.size(), s.begin());
    return s;
}

std::string DriverImage::Device() const {
    if (bytes_.size() < kDeviceNameAt + kDeviceNameSize) return {};
    std::string name(bytes_.begin() + kDeviceNameAt, bytes_.begin() + kDeviceNameAt + kDeviceNameSize);
    // The two-character view holds a blank and a NUL, which a plain "\0" literal could not.
    // Trailing blanks and NULs are dropped, so "PS" padded to 8 bytes comes back as "PS".
    name.resize(kit::trim_right(name, std::string_view(" \0", 2)).size());
    return name;
}

int DriverImage::PenFor(int pen) const {
    if (bytes_.size() < kDriverMinHeader + kPenTableSize) return 0;
    const std::size_t table = bytes_.size() - kPenTableSize;
    // The table is the last 256 bytes, wherever the header ends. Masking with 0xff keeps the index
    // inside it: pen 257 reads entry 1 and pen -1 reads entry 255. The entry's top bit is dropped,
    // giving 0..127.
    return bytes_[table + static_cast<std::size_t>(pen & 0xff)] & 0x7f;
}

int DriverImage::Word(std::size_t offset) const {
    if (offset + 1 >= bytes_.size()) return 0;
    // The word is sign-extended, so bytes 0xFF 0xFF read as -1.
    return static_cast<std::int16_t>(bytes_[offset] | (bytes_[offset + 1] << 8));
}

void DriverImage::SetWord(std::size_t offset, int value) {
    // Writes that would reach past the image are ignored. Only the low 16 bits of value are
    // stored.
    if (offset + 1 >= bytes_.size()) return;
    bytes_[offset] = static_cast<std::uint8_t>(value & 0xff);
    bytes_[offset + 1] = static_cast<std::uint8_t>((value >> 8) & 0xff);
}

int LoadDriver(const std::string& path, DriverImage& image) {
    const auto in = kit::open_read_source(path);
    if (!in) return kDriverMissing;
    // One byte more than a driver may hold, so that an oversize file shows.
    const auto text = kit::read_rest(*in, kDriverMaxSize + 1);
    // A failed read and an unopenable file give different results. An oversize read of
    // kDriverMaxSize + 1 bytes is rejected by Load's size check.
    if (!text) return kDriverBad;
    return image.Load(std::vector<std::uint8_t>(text->begin(), text->end()));
}

std::array<std::uint8_t, kPenTableSize> ColourTable(int kind, int pens) {
    static constexpr int kPenOfInk[16] = {1, 4, 3, 5, 2, 6, 1, 1, 1, 4, 3, 5, 2, 6, 1, 1};
    // Only the kind word's low byte selects the plotter rule, so a kind of 0x0102 counts as a
    // plotter too.
    const bool plotter = (kind & 0xff) == 2;
    // pens of 0 or less sends every entry to pen 0. With pens = 8, colour 10 goes to pen 7.
    const int last = std::clamp(pens - 1, 0, 255);
    std::array<std::uint8_t, kPenTableSize> table{};
    for (std::size_t i = 0; i < table.size(); ++i) {
        const int pen = plotter ? kPenOfInk[PaperColour(static_cast<int>(i))] : static_cast<int>(i);
        table[i] = static_cast<std::uint8_t>(std::min(pen, last));
    }
    return table;
}

std::vector<std::uint8_t> MakeDriverImage(const DriverSpec& spec) {
    // The image has the minimum size: a zero-filled 100-byte header, then the pen table. Word 5 =
    // 100 therefore satisfies Load's length rule (100 + 256).
    std::vector<std::uint8_t> bytes(kDriverMinHeader + kPenTableSize, 0);
    auto word = [&bytes](int n, int v) {
        // Word n sits at byte 2 x (n - 1), so word 5 is at byte 8.
        const std::size_t at = 2 * static_cast<std::size_t>(n - 1);
        bytes[at] = static_cast<std::uint8_t>(v & 0xff);
        bytes[at + 1] = static_cast<std::uint8_t>((v >> 8) & 0xff);
    };
    std::copy(spec.name.begin(), spec.name.end(), bytes.begin());
    word(5, static_cast<int>(kDriverMinHeader));
    word(6, spec.kind);
    word(7, spec.r1);
    word(8, spec.r2);
    word(9, spec.pens);
    word(10, spec.background);
    word(11, spec.palette);
    word(12, spec.lineStyle);
    word(13, spec.minX);
    word(14, spec.minY);
    word(15, spec.maxX);
    word(16, spec.maxY);
    for (std::size_t i = 0; i < kDeviceNameSize; ++i) {
        // A device name longer than 8 characters is cut; a shorter one is blank-padded, and
        // Device() trims the padding again.
        bytes[kDeviceNameAt + i] = i < spec.device.size() ? static_cast<std::uint8_t>(spec.device[i]) : ' ';
    }
    // 68 / 2 + 1 = 35, so x goes to word 35 (byte 68) and y to word 36 (byte 70).
    word(static_cast<int>(kResolutionAt / 2) + 1, spec.xResolution);
    word(static_cast<int>(kResolutionAt / 2) + 2, spec.yResolution);
    bytes[kResolutionCodeAt] = static_cast<std::uint8_t>(spec.resolutionCode[0]);
    bytes[kResolutionCodeAt + 1] = static_cast<std::uint8_t>(spec.resolutionCode[1]);
    std::copy(spec.penTable.begin(), spec.penTable.end(), bytes.begin() + kDriverMinHeader);
    return bytes;
}

// Fields not passed keep DriverSpec's defaults: 16 pens, line style 1, a zero area and a blank
// resolution code.
std::vector<std::uint8_t> MakeDriverImage(const DevSignature& signature, int kind, const std::string& device,
                                          std::span<const std::uint8_t, kPenTableSize> pens, int xResolution,
                                          int yResolution) {
    DriverSpec spec;
    spec.name = signature;
    spec.kind = kind;
    spec.device = device;
    spec.xResolution = xResolution;
    spec.yResolution = yResolution;
    std::copy(pens.begin(), pens.end(), spec.penTable.begin());
    return MakeDriverImage(spec);
}

}  // namespace zolm::gkit
