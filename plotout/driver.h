// Device driver files. A driver is data, never code: a small image that
// names a built-in device implementation and carries the device's signature,
// kind, resolution and pen table. Layout (little-endian words):
//   0..7        device signature (the first 8 bytes of plot files made for it)
//   8           n: header length; the file is exactly n + 256 bytes long
//   10          kind: low byte 0 a screen device, else a hardcopy device
//   12..19      device implementation, ASCII, blank-padded ("HPGL", "PS",
//               "SCREEN")
//   20, 22      x and y resolution in device units per inch
//   0x24..0x2a  current values of the attributes of opcodes 7 to 10
//   0x34, 0x36  current x and y
//   n (even)    the last 256 bytes: the pen table
#pragma once

#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "platform/gkit/devplot.h"

namespace zolm::plotout {

inline constexpr std::size_t kDriverMaxSize = 2048;
inline constexpr std::size_t kDriverMinHeader = 0x5e;
inline constexpr std::size_t kPenTableSize = 256;

// Results of the driver loader (a kind word, 0 or more, on success).
inline constexpr int kDriverMissing = -3;
inline constexpr int kDriverBad = -2;

// A loaded driver image.
class DriverImage {
public:
    DriverImage() = default;
    // Takes an image after checking its length against its header; returns
    // the kind word, or kDriverBad.
    int Load(std::span<const std::uint8_t> bytes);

    gkit::DevSignature Signature() const;
    int Kind() const { return Word(10) & 0xffff; }
    bool IsScreen() const { return (Kind() & 0xff) == 0; }
    // The implementation name, without its padding.
    std::string Device() const;
    // The plotter pen for a plot-file pen number (low byte of the number).
    int PenFor(int pen) const;
    // Attribute words kept up to date by the plot-file copy device.
    void SetWord(std::size_t offset, int value);
    int Word(std::size_t offset) const;

private:
    std::vector<std::uint8_t> bytes_;
};

// Loads a driver file; returns the kind word, kDriverMissing when the file
// cannot be opened, kDriverBad when it is unreadable or of the wrong length.
int LoadDriver(const std::string& path, DriverImage& image);

// The start shared by devout and penout (PlotFile DriverFile Output): checks
// the argument count and loads the driver the second argument names; on a
// failure writes the program's message (usage is its usage line) to err and
// returns false.
bool StartWithDriver(const std::vector<std::string>& args, const char* usage, DriverImage& driver, std::ostream& err);

// Makes a driver image (for the package's driver files and for tests).
std::vector<std::uint8_t> MakeDriverImage(const gkit::DevSignature& signature, int kind, const std::string& device,
                                          std::span<const std::uint8_t, kPenTableSize> pens, int xResolution,
                                          int yResolution);

}  // namespace zolm::plotout
