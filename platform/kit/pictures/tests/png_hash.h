// Test support: a hash of the pixels of a PNG file, for pictures compared
// with a known hash.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/kit/pictures/raster.h"

namespace kit_test {

// FNV-1a over the pixels as 0xRRGGBB words; 0 when the file is no PNG.
inline std::uint64_t png_pixel_hash(const std::string& png, int& width, int& height) {
    std::vector<std::uint32_t> rgb;
    if (!zolm::kit::read_png_rgb(png, width, height, rgb)) return 0;
    std::uint64_t h = 14695981039346656037ull;
    for (std::uint32_t v : rgb) {
        for (int i = 0; i < 4; ++i) {
            h ^= (v >> (8 * i)) & 0xff;
            h *= 1099511628211ull;
        }
    }
    return h;
}

}  // namespace kit_test
