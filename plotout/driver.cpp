// Loading and making device driver images.
#include "plotout/driver.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace zolm::plotout {

namespace {
constexpr std::size_t kDeviceNameAt = 12;
constexpr std::size_t kDeviceNameSize = 8;
}  // namespace

int DriverImage::Load(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kDriverMinHeader + kPenTableSize || bytes.size() > kDriverMaxSize) {
        return kDriverBad;
    }
    const std::size_t n = static_cast<std::size_t>(bytes[8] | (bytes[9] << 8));
    if (n < kDriverMinHeader || n + kPenTableSize != bytes.size()) return kDriverBad;
    bytes_.assign(bytes.begin(), bytes.end());
    return Kind();
}

gkit::DevSignature DriverImage::Signature() const {
    gkit::DevSignature s{};
    if (bytes_.size() >= s.size()) std::copy_n(bytes_.begin(), s.size(), s.begin());
    return s;
}

std::string DriverImage::Device() const {
    if (bytes_.size() < kDeviceNameAt + kDeviceNameSize) return {};
    std::string name(bytes_.begin() + kDeviceNameAt, bytes_.begin() + kDeviceNameAt + kDeviceNameSize);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\0')) name.pop_back();
    return name;
}

int DriverImage::PenFor(int pen) const {
    if (bytes_.size() < kDriverMinHeader + kPenTableSize) return 0;
    const std::size_t table = static_cast<std::size_t>(Word(8) & 0xfffe);
    return bytes_[table + static_cast<std::size_t>(pen & 0xff)] & 0x7f;
}

int DriverImage::Word(std::size_t offset) const {
    if (offset + 1 >= bytes_.size()) return 0;
    return static_cast<std::int16_t>(bytes_[offset] | (bytes_[offset + 1] << 8));
}

void DriverImage::SetWord(std::size_t offset, int value) {
    if (offset + 1 >= bytes_.size()) return;
    bytes_[offset] = static_cast<std::uint8_t>(value & 0xff);
    bytes_[offset + 1] = static_cast<std::uint8_t>((value >> 8) & 0xff);
}

int LoadDriver(const std::string& path, DriverImage& image) {
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, Closer> f(std::fopen(path.c_str(), "rb"));
    if (!f) return kDriverMissing;
    // One byte more than a driver may hold, so that an oversize file shows.
    std::vector<std::uint8_t> bytes(kDriverMaxSize + 1);
    const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), f.get());
    if (std::ferror(f.get())) return kDriverBad;
    bytes.resize(got);
    return image.Load(bytes);
}

bool StartWithDriver(const std::vector<std::string>& args, const char* usage, DriverImage& driver, std::ostream& err) {
    if (args.size() < 3) {
        if (!args.empty()) err << "Invalid number of parameters.\n";
        err << usage << '\n';
        return false;
    }
    const int kind = LoadDriver(args[1], driver);
    if (kind >= 0) return true;
    err << "ERROR: " << (kind == kDriverMissing ? "Cannot find" : "Cannot load") << " device driver \"" << args[1]
        << "\"\n";
    return false;
}

std::vector<std::uint8_t> MakeDriverImage(const gkit::DevSignature& signature, int kind, const std::string& device,
                                          std::span<const std::uint8_t, kPenTableSize> pens, int xResolution,
                                          int yResolution) {
    std::vector<std::uint8_t> bytes(kDriverMinHeader + kPenTableSize, 0);
    auto put = [&bytes](std::size_t at, int v) {
        bytes[at] = static_cast<std::uint8_t>(v & 0xff);
        bytes[at + 1] = static_cast<std::uint8_t>((v >> 8) & 0xff);
    };
    std::copy(signature.begin(), signature.end(), bytes.begin());
    put(8, static_cast<int>(kDriverMinHeader));
    put(10, kind);
    for (std::size_t i = 0; i < kDeviceNameSize; ++i) {
        bytes[kDeviceNameAt + i] = i < device.size() ? static_cast<std::uint8_t>(device[i]) : ' ';
    }
    put(20, xResolution);
    put(22, yResolution);
    std::copy(pens.begin(), pens.end(), bytes.begin() + kDriverMinHeader);
    return bytes;
}

}  // namespace zolm::plotout
