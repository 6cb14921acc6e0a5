// A plot file of the plot programs given as a device plot file.
#include "plotout/notdevplot.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/gkit/devplot.h"
#include "platform/gkit/driver.h"
#include "platform/kit/files/kinds.h"
#include "platform/kit/files/names.h"

namespace zolm::plotout {

bool IsProgramsPlotFile(kit::ByteSource& source) {
    if (!source.seek(0)) return false;
    std::array<std::uint8_t, 64> b{};
    const std::size_t got = source.read(b.data(), b.size());
    // The first record's leading marker: its size in its first byte's low
    // two bits, 4 x the record's length in its bytes.
    const std::size_t n = static_cast<std::size_t>(b[0] & 3) + 1;
    if (got < n + 24) return false;
    std::uint64_t marker = 0;
    for (std::size_t i = 0; i < n; ++i) marker |= static_cast<std::uint64_t>(b[i]) << (8 * i);
    if ((marker >> 2) < 32) return false;
    const std::uint32_t kind =
        b[n + 8] | (b[n + 9] << 8) | (b[n + 10] << 16) | (static_cast<std::uint32_t>(b[n + 11]) << 24);
    const std::string_view word(reinterpret_cast<const char*>(&b[n + 20]), 4);
    return kind == 1 && (word == "V2.0" || word == "$..$");
}

bool IsDeviceDriverFile(kit::ByteSource& source) {
    if (!source.seek(0)) return false;
    std::vector<std::uint8_t> b(gkit::kDriverMaxSize + 5);
    b.resize(source.read(b.data(), b.size()));
    const std::int64_t size = source.size();
    if (!source.seek(0) || b.size() < 10) return false;
    // The first image: its header's length and the pen table after it (a
    // driver file), or the header alone (the first of the library's).
    const std::size_t header = static_cast<std::size_t>(b[8] | b[9] << 8);
    const std::size_t image = header + gkit::kPenTableSize;
    if (image > gkit::kDriverMaxSize || header > b.size()) return false;
    std::vector<std::uint8_t> whole(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(header));
    whole.resize(image, 0);
    gkit::DriverImage driver;
    if (driver.Load(whole) < 0) return false;
    // It names the device implementation it is bound to, in letters and
    // digits, as a driver does and a picture's records never do.
    const std::string device = driver.Device();
    if (std::string_view(reinterpret_cast<const char*>(b.data()), 5) != "ZPLOT" || device.empty() ||
        !std::all_of(device.begin(), device.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }))
        return false;
    // The whole file, or the first of the library's records.
    return size == static_cast<std::int64_t>(image) || size == static_cast<std::int64_t>(header) ||
           (b.size() >= header + 5 && std::string_view(reinterpret_cast<const char*>(b.data()) + header, 5) == "ZPLOT");
}

bool TellShortPlotFile(kit::ByteSource& source, const std::string& name, std::ostream& err) {
    // Read again rather than sized: a device tells no size.
    std::array<std::uint8_t, gkit::kDevSignatureSize> b{};
    if (!source.seek(0)) return false;
    const std::size_t size = source.read(b.data(), b.size());
    if (size >= b.size() || source.failed()) return false;
    if (size == 0) {
        err << "\"" << name << "\" is empty, not a device plot file.\n";
    } else {
        err << "\"" << name << "\" ends after " << size << (size == 1 ? " byte" : " bytes") << ", before the "
            << gkit::kDevSignatureSize << " of a device plot file's signature.\n";
    }
    return true;
}

void TellPlotFileKind(kit::ByteSource& source, const std::string& name, std::ostream& err) {
    if (TellShortPlotFile(source, name, err)) return;
    if (IsProgramsPlotFile(source)) {
        err << "\"" << name << "\" is a plot file of the plot programs, which zolmplot opens, not a device plot file.\n"
            << "zolmplot makes a device plot file at each Print or export: the last is kept as ZOLMPLOT&.TMP in the "
               "scratch directory.\n";
        return;
    }
    // The translators' outputs by the opening they write, the rest by the
    // kinds of file the package knows.
    std::array<char, 16> b{};
    const std::size_t got = source.seek(0) ? source.read(reinterpret_cast<std::uint8_t*>(b.data()), b.size()) : 0;
    const std::string_view head(b.data(), got);
    std::string what;
    if (head.starts_with("SP1;")) {
        what = "HP-GL (as penout writes it)";
    } else if (head.starts_with("%!PS")) {
        what = "PostScript";
    } else if (IsDeviceDriverFile(source)) {
        // Known by its contents under any name.
        what = kit::kind_words(kit::FileKind::device_driver);
    } else {
        const kit::FileKind kind = kit::file_kind(kit::local_name(name).value_or(name));
        if (kind == kit::FileKind::person || kind == kit::FileKind::none || kind == kit::FileKind::device_plot_file)
            return;
        what = kit::kind_words(kind);
    }
    err << "\"" << name << "\" is " << what << ", not a device plot file.\n";
}

}  // namespace zolm::plotout
