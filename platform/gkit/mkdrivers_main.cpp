// Makes the driver files shipped in the program directory: a screen, an
// HP-GL pen plotter and a PostScript printer, and the driver library
// "DRIVERS.DRV" that "DRIVERS.LST" (data/) lists them from: each driver's
// header one after another, its length word (bytes 8-9) the record's
// length; the set-up puts the pen table of the device's kind after it.
// Usage: zolm_mkdrivers DIR
#include <cstdio>
#include <fstream>
#include <string>

#include "platform/gkit/driver.h"

namespace {

using zolm::gkit::DriverSpec;

DriverSpec Driver(const char* name, int kind, const char* device, int maxX, int maxY, int resolution, int pens) {
    DriverSpec s;
    s.name.fill(' ');
    for (std::size_t i = 0; name[i] != '\0' && i < s.name.size(); ++i) s.name[i] = static_cast<std::uint8_t>(name[i]);
    s.kind = kind;
    s.device = device;
    s.maxX = maxX;
    s.maxY = maxY;
    s.xResolution = s.yResolution = resolution;
    s.pens = pens;
    return s;
}

// Writes a driver file, its pen table the one of its kind, and its header
// into the driver library, where the set-up finds it by its code and puts
// the same pen table after it.
bool Write(const std::string& path, const DriverSpec& spec, std::ofstream& library) {
    DriverSpec withPens = spec;
    withPens.penTable = zolm::gkit::ColourTable(spec.kind, spec.pens);
    const auto bytes = zolm::gkit::MakeDriverImage(withPens);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    library.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size() - zolm::gkit::kPenTableSize));
    // Closed before the check: a full disk shows only when the buffer goes out.
    out.close();
    return !out.fail();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "Usage: zolm_mkdrivers DIR\n");
        return 4;
    }
    const std::string dir = std::string(argv[1]) + "/";
    std::ofstream library(dir + "DRIVERS.DRV", std::ios::binary | std::ios::trunc);
    const bool ok = Write(dir + "VGA.DRV", Driver("ZPLOTSC1", 0, "SCREEN", 639, 479, 64, 16), library) &&
                    Write(dir + "HP7475.DRV", Driver("ZPLOTHP1", 2, "HPGL", 10299, 7649, 1016, 8), library) &&
                    Write(dir + "LASER.DRV", Driver("ZPLOTPS1", 1, "PS", 7999, 10499, 1000, 2), library) &&
                    library.flush();
    library.close();
    const bool written = ok && !library.fail();
    if (!written) std::fprintf(stderr, "Cannot write the driver files in %s\n", argv[1]);
    return written ? 0 : 4;
}
