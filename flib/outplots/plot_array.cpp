/*
 * Reads and writes a plot array word by word. Header words are read as reals and truncated, and
 * characters are packed P to a word with character 1 in the low byte. The image bounds come from
 * header words 2 to 4. A few helpers turn an image line and column into a character position and
 * read the package settings the plots use.
 */
#include "flib/outplots/plot_array.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/records.h"

namespace zolm {

std::int32_t PlotArray::I(std::int64_t n) const {
    const float f = F(n);
    // Non-finite values and values beyond 2e9 give 0, so the cast can never overflow a 32-bit
    // integer.
    if (!std::isfinite(f) || std::fabs(f) > 2.0e9f) return 0;
    return static_cast<std::int32_t>(f);
}

char PlotArray::chr(std::int64_t k) const {
    const std::int32_t p = chars_per_word();
    if (k < 1) return ' ';
    // Character k lies in word (k-1)/P+1 at byte (k-1)%P; with P 4, k 6 is word 2, shifted by 8.
    const std::int64_t n = (k - 1) / p + 1;
    if (!has(n)) return ' ';
    const auto v = static_cast<std::uint32_t>(w_[static_cast<std::size_t>(n - 1)]);
    return static_cast<char>((v >> (8 * ((k - 1) % p))) & 0xFFu);
}

void PlotArray::put(std::int64_t k, char c) {
    const std::int32_t p = chars_per_word();
    if (k < 1) return;
    const std::int64_t n = (k - 1) / p + 1;
    if (!has(n)) return;
    auto v = static_cast<std::uint32_t>(w_[static_cast<std::size_t>(n - 1)]);
    const int shift = static_cast<int>(8 * ((k - 1) % p));
    // The old byte is cleared before the new one is set; the cast through unsigned char keeps a
    // negative char from spreading into the word's other bytes.
    v = (v & ~(0xFFu << shift)) | (static_cast<std::uint32_t>(static_cast<unsigned char>(c)) << shift);
    w_[static_cast<std::size_t>(n - 1)] = static_cast<std::int32_t>(v);
}

bool PlotArray::in_image(std::int64_t k) const {
    const std::int64_t p = chars_per_word();
    const std::int64_t header = I(2);
    const std::int64_t lines = I(3);
    const std::int64_t per_line = I(4);
    // Header word 2 must be 40, or no position counts as image.
    if (header != kPlotHeader || lines <= 0 || per_line <= 0) return false;
    const std::int64_t first = header * p + 1;
    // With P 4, 50 lines and 26 words a line, the image runs from character 161 to (40+54*26)*4 =
    // 5776, cut at the array's end.
    const std::int64_t last = std::min<std::int64_t>((header + (lines + 4) * per_line) * p, size() * p);
    return k >= first && k <= last;
}

std::int64_t image_position(const PlotArray& f, std::int64_t line, std::int64_t col) {
    const std::int64_t p = chars_per_word();
    return static_cast<std::int64_t>(f.I(2)) * p + (line - 1) * static_cast<std::int64_t>(f.I(4)) * p + col;
}

std::string image_chars(const PlotArray& f, std::int64_t line, std::int64_t lo, std::int64_t hi) {
    std::string s;
    for (std::int64_t k = lo; k <= hi; ++k) {
        const std::int64_t at = image_position(f, line, k);
        s += f.in_image(at) ? f.chr(at) : ' ';
    }
    return s;
}

std::int32_t chars_per_word() { return std::clamp(pcunits()[28], 1, 4); }

float plot_big() { return pcmiss().word[0]; }

bool character_plots() { return ggluns().Qttplt; }

char count_next(char c) {
    const char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Blank, 1 to 9, A to Z, then '*'; '+' and '-' also become '*', and '*' stays '*'. Lowercase
    // letters step as their uppercase forms.
    if (u == ' ') return '1';
    if (u >= '1' && u <= '8') return static_cast<char>(u + 1);
    if (u == '9') return 'A';
    if (u >= 'A' && u <= 'Y') return static_cast<char>(u + 1);
    if (u == 'Z' || u == '+' || u == '-' || u == '*') return '*';
    return c;
}

}  // namespace zolm
