// An indexed-colour raster: what the graphics kit's screen device draws and
// the screen shows in place of its text cells (in the terminal as coloured
// block cells; headless kept in memory and written as a PNG).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/kit/base/status.h"

namespace zolm::kit {

// The 16 colours of the PC screen as 0xRRGGBB.
inline constexpr std::array<std::uint32_t, 16> kPcPalette{0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa,
                                                          0xaa5500, 0xaaaaaa, 0x555555, 0x5555ff, 0x55ff55, 0x55ffff,
                                                          0xff5555, 0xff55ff, 0xffff55, 0xffffff};

// A text drawn on a raster: the pixel box its strokes fill (x0 <= x1,
// y0 <= y1, y from the top), its characters (CP437) and colour, and whether
// it runs up the picture. A text terminal shows it in character cells.
struct RasterLabel {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool vertical = false;
    std::uint8_t colour = 15;
    std::string text;
};

struct Raster {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // row by row from the top, colour indexes 0..15
    std::array<std::uint32_t, 16> palette = kPcPalette;
    std::vector<RasterLabel> labels;  // the texts drawn, in order

    Raster() = default;
    Raster(int w, int h, std::uint8_t background = 0)
        : width(w), height(h), pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), background) {}
    std::uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    void set(int x, int y, std::uint8_t c) {
        if (x >= 0 && y >= 0 && x < width && y < height) pixels[static_cast<std::size_t>(y) * width + x] = c;
    }
};

// Writes a raster as an 8-bit RGB PNG file (through a new file renamed over
// the old one).
Status write_png(const std::string& path, const Raster& raster);
// Reads a PNG file back as RGB rows (0xRRGGBB per pixel); false when it is no
// PNG this reader takes.
bool read_png_rgb(const std::string& path, int& width, int& height, std::vector<std::uint32_t>& rgb);

}  // namespace zolm::kit
