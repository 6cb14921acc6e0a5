// Test support: a Sixel image read back from the bytes a terminal is sent,
// so that tests compare what the terminal would show with the picture.
#pragma once

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace kit_test {

// A Sixel image read back: its size, its colours and its pixels.
struct SixelImage {
    int width = 0, height = 0;
    std::vector<int> pixels;  // -1 where no colour was put
    std::vector<std::array<int, 3>> colours = std::vector<std::array<int, 3>>(16, {-1, -1, -1});
    int at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

inline int read_number(const std::string& s, std::size_t& i) {
    int n = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') n = n * 10 + (s[i++] - '0');
    return n;
}

inline SixelImage read_sixel(const std::string& bytes) {
    SixelImage img;
    std::size_t i = bytes.find("\x1bP");
    if (i == std::string::npos) return img;
    i = bytes.find('q', i) + 1;
    const std::size_t end = std::min(bytes.find("\x1b\\", i), bytes.size());
    int x = 0, y = 0, colour = 0;
    while (i < end) {
        const char c = bytes[i];
        if (c == '"') {
            read_number(bytes, ++i);  // aspect 1;1
            read_number(bytes, ++i);
            img.width = read_number(bytes, ++i);
            img.height = read_number(bytes, ++i);
            img.pixels.assign(static_cast<std::size_t>(img.width * img.height), -1);
        } else if (c == '#') {
            colour = read_number(bytes, ++i);
            if (i < end && bytes[i] == ';') {
                read_number(bytes, ++i);  // 2: RGB
                auto& rgb = img.colours[static_cast<std::size_t>(colour)];
                for (int& v : rgb) v = read_number(bytes, ++i);
            }
        } else if (c == '$') {
            x = 0, ++i;
        } else if (c == '-') {
            x = 0, y += 6, ++i;
        } else {
            int n = 1;
            if (c == '!') n = read_number(bytes, ++i);
            const int bits = bytes[i++] - 63;
            for (int k = 0; k < n; ++k, ++x)
                for (int b = 0; b < 6; ++b)
                    if ((bits >> b & 1) && x < img.width && y + b < img.height)
                        img.pixels[static_cast<std::size_t>((y + b) * img.width + x)] = colour;
        }
    }
    return img;
}

}  // namespace kit_test
