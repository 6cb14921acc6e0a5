// The plot array of one printer plot: 40 header words (reals, integer
// quantities truncated when read) followed by the character image and the
// tally cells, all in workspace words. A view over the caller's words,
// addressed from 1 as the library counts them; every access outside the
// words is refused (reads give 0 or a blank, writes are dropped).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

namespace zolm {

inline constexpr std::int32_t kPlotHeader = 40;
// The state word F(1) of a plot whose horizontal (vertical) variable has
// no value at all in the cases plotted: every value is missing. The frame
// builder sees such an axis as of zero range (-1, -2); the caller that
// found the ranges tells the two apart.
inline constexpr std::int32_t kNoHorizontalValues = -3;
inline constexpr std::int32_t kNoVerticalValues = -4;

// A value as a 32-bit real, held to the largest finite reals.
inline float to_real(double v) {
    constexpr double kMax = 3.4028234663852886e38;
    if (v > kMax) return static_cast<float>(kMax);
    if (v < -kMax) return static_cast<float>(-kMax);
    return static_cast<float>(v);
}

// The integer part of a coordinate counted in steps, held to +-1e9; a
// value that is not a number goes below the axis (-1).
inline std::int64_t cell_index(double t) {
    if (std::isnan(t)) return -1;
    return static_cast<std::int64_t>(std::trunc(std::clamp(t, -1.0e9, 1.0e9)));
}

class PlotArray {
public:
    explicit PlotArray(std::span<std::int32_t> words) : w_(words) {}

    std::int32_t size() const { return static_cast<std::int32_t>(w_.size()); }
    bool has(std::int64_t n) const { return n >= 1 && n <= static_cast<std::int64_t>(w_.size()); }

    float F(std::int64_t n) const {
        if (!has(n)) return 0.0f;
        float f;
        std::memcpy(&f, &w_[static_cast<std::size_t>(n - 1)], 4);
        return f;
    }
    void set(std::int64_t n, double v) {
        if (!has(n)) return;
        const float f = to_real(v);
        std::memcpy(&w_[static_cast<std::size_t>(n - 1)], &f, 4);
    }
    void add(std::int64_t n, double v) { set(n, static_cast<double>(F(n)) + v); }
    // Header word n truncated to an integer (0 when out of range).
    std::int32_t I(std::int64_t n) const;

    // Character k of the array counted from 1 (P characters per word).
    char chr(std::int64_t k) const;
    void put(std::int64_t k, char c);
    // Character k when it lies in the image (the lines of the header words 3
    // and 4, plus the four statistics lines); otherwise nothing happens.
    bool in_image(std::int64_t k) const;
    void put_image(std::int64_t k, char c) {
        if (in_image(k)) put(k, c);
    }

    std::span<std::int32_t> words() { return w_; }

private:
    std::span<std::int32_t> w_;
};

// The character position of image line `line`, column `col` (both from 1).
std::int64_t image_position(const PlotArray& f, std::int64_t line, std::int64_t col);
// Characters lo..hi of image line `line`; blanks outside the image.
std::string image_chars(const PlotArray& f, std::int64_t line, std::int64_t lo, std::int64_t hi);

// Characters per workspace word (word 28 of PCUNITS; 4, at most 4).
std::int32_t chars_per_word();
// The missing-value threshold (PCMISS word 1).
float plot_big();
// Character plots wanted (Qttplt of GGLUNS).
bool character_plots();
// The count-character sequence: the character a cell shows after one more
// point ("0" and characters outside the sequence stay as they are).
char count_next(char c);

}  // namespace zolm
