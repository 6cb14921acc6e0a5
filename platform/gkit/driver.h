// Device driver files (the kit's lddrv). A driver is data, never code: a
// small image that names a built-in device implementation and describes the
// device. Layout, in 2-byte little-endian words numbered from 1 (byte offset
// = 2 x (word - 1)):
//   1-4     driver name and device signature (the first 8 bytes of plot files
//           made for it); "HIDMP", "IBM7" and "JIS" choose a printer's
//           resolution rule
//   5       n: header length; the file is exactly n + 256 bytes long
//   6       kind: low byte 0 a screen-like raster device, 1 a printer,
//           2 a plotter-like device
//   7, 8    two device values passed through
//   9-12    number of pens, background, palette, line style
//   13-16   drawable area in device units: minimum x, minimum y, maximum x,
//           maximum y
//   19-22   current values of the attributes of plot-file opcodes 7 to 10
//           (19 the pen, 22 the line style)
//   27, 28  current x and y
//   31-34   device implementation, ASCII, blank-padded ("HPGL", "PS",
//           "SCREEN")
//   35, 36  x and y resolution in device units per inch
//   50      resolution code of "HIDMP" drivers, two characters
//   n       the last 256 bytes: the pen table
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/gkit/devplot.h"

namespace zolm::gkit {

inline constexpr std::size_t kDriverMaxSize = 2048;
inline constexpr std::size_t kDriverMinHeader = 100;  // up to and with word 50
inline constexpr std::size_t kPenTableSize = 256;

// Byte offsets of the words devout keeps up to date.
inline constexpr std::size_t kDriverAttributes = 36;  // words 19-22
inline constexpr std::size_t kDriverCurrentX = 52;    // word 27
inline constexpr std::size_t kDriverCurrentY = 54;    // word 28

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
    bool Loaded() const { return !bytes_.empty(); }

    DevSignature Signature() const;
    int Kind() const { return Word(10) & 0xffff; }
    // The device type of the graphics layer: the kind word's low byte.
    int Type() const { return Kind() & 0xff; }
    bool IsScreen() const { return Type() == 0; }
    // The implementation name, without its padding.
    std::string Device() const;
    // The plotter pen for a plot-file pen number (low byte of the number).
    int PenFor(int pen) const;
    // The signed word at a byte offset (0 outside the image).
    int Word(std::size_t offset) const;
    void SetWord(std::size_t offset, int value);
    // Word n of the header, counted from 1.
    int GdWord(int n) const { return n < 1 ? 0 : Word(2 * static_cast<std::size_t>(n - 1)); }
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

// Loads a driver file; returns the kind word, kDriverMissing when the file
// cannot be opened, kDriverBad when it is unreadable or of the wrong length.
int LoadDriver(const std::string& path, DriverImage& image);

// What a driver image says about its device.
struct DriverSpec {
    DevSignature name{};
    int kind = 0;
    std::string device;  // implementation name, at most 8 characters
    int r1 = 0, r2 = 0;
    int pens = 16, background = 0, palette = 0, lineStyle = 1;
    int minX = 0, minY = 0, maxX = 0, maxY = 0;
    int xResolution = 0, yResolution = 0;
    std::array<char, 2> resolutionCode{' ', ' '};
    std::array<std::uint8_t, kPenTableSize> penTable{};
};

// The pen table a driver file gets after its header, by the device's kind
// (the kind word's low byte) and number of pens: a plotter-like device (2)
// sends each colour to the pen of its ink on paper (the pens of a plotter's
// carousel: 1 black, 2 red, 3 green, 4 blue, 5 cyan, 6 magenta; brown and
// the greys in black, light colours in their dark partner's pen), any
// other colour i to pen i; neither beyond the last pen, pens - 1. The hardware set-up puts it
// after a record of the driver library, which holds headers only.
std::array<std::uint8_t, kPenTableSize> ColourTable(int kind, int pens);

// Makes a driver image (for the package's driver files and for tests).
std::vector<std::uint8_t> MakeDriverImage(const DriverSpec& spec);
std::vector<std::uint8_t> MakeDriverImage(const DevSignature& signature, int kind, const std::string& device,
                                          std::span<const std::uint8_t, kPenTableSize> pens, int xResolution,
                                          int yResolution);

}  // namespace zolm::gkit
