// Text helpers of the graphics layer.
#include "plot/graphics/ggtext.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "flib/runtime/base/numconv.h"

namespace zolm {

std::string GGFTOA(float value) {
    std::array<char, 5> field;
    field.fill(' ');
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 2.0e9f) {
        ITOA(field, static_cast<std::int32_t>(value), 1, 5);
    } else {
        FTOA(field, value, 1, 5);
    }
    std::size_t first = 0;
    while (first < field.size() && field[first] == ' ') ++first;
    return std::string(field.begin() + static_cast<std::ptrdiff_t>(first), field.end());
}

std::vector<std::string> gg_axis_numbers(double start, double step, int steps, std::size_t width) {
    std::vector<double> v;
    double big = 0;
    const double tiny = std::fabs(step) * 1e-3;
    for (int k = 0; k <= std::max(steps, 0); ++k) {
        double x = start + step * k;
        if (!std::isfinite(x) || std::fabs(x) < std::max(tiny, 1e-12)) x = 0;
        v.push_back(x);
        big = std::max(big, std::fabs(x));
    }
    const bool exponent = big >= 1e6 || (big > 0 && big < 1e-3);
    const char* form = exponent ? "%.*e" : "%.*f";
    const auto texts = [&](int d, bool& exact, std::size_t& widest) {
        std::vector<std::string> out;
        exact = true;
        widest = 0;
        for (const double x : v) {
            char buf[64];
            std::snprintf(buf, sizeof buf, form, d, x);
            exact = exact && std::fabs(std::strtod(buf, nullptr) - x) <= tiny;
            widest = std::max(widest, std::strlen(buf));
            out.emplace_back(buf);
        }
        return out;
    };
    // The fewest decimals that write every number as it is; then fewer
    // while one would not fit.
    int d = 0;
    bool exact = false;
    std::size_t widest = 0;
    std::vector<std::string> out;
    for (; d <= 4; ++d) {
        out = texts(d, exact, widest);
        if (exact) break;
    }
    d = std::min(d, 4);
    while (d > 0 && widest > width) out = texts(--d, exact, widest);
    return out;
}

std::string GGS10X(std::int32_t iexp, bool qshort) {
    const int e = static_cast<std::int16_t>(iexp & 0xffff);
    std::string text = qshort ? "10^" : "[x10^";
    if (e < 0) text += '-';
    text += std::to_string(std::abs(e));
    text += '~';
    if (!qshort) text += ']';
    return text;
}

std::string gg_cell_text(std::string_view text) {
    std::string shown;
    int level = 0;
    for (const char c : text) {
        if (c == '^') {
            if (level++ >= 0) shown += '^';
        } else if (c == '~') {
            if (level-- <= 0) shown += '_';
        } else {
            shown += c;
        }
    }
    return shown;
}

std::int32_t GGSTRLEN(std::string_view text, std::int32_t n) {
    std::int32_t last = std::min<std::int32_t>(n, static_cast<std::int32_t>(text.size()));
    while (last > 0 && static_cast<unsigned char>(text[static_cast<std::size_t>(last - 1)]) <= 32) --last;
    return last;
}

std::int16_t GGINTCHR(std::string_view text, int i) {
    if (i < 1 || static_cast<std::size_t>(i) > text.size()) return 0;
    int v = static_cast<unsigned char>(text[static_cast<std::size_t>(i - 1)]) - 31;
    if (v > 64) v -= 32;
    if (v < 1 || v > 64) return 0;
    const int c = v + 31;  // the character, lower case folded onto upper case
    if (c >= '1' && c <= '9') return static_cast<std::int16_t>(c - '0');
    if (c >= 'A' && c <= 'Z') return static_cast<std::int16_t>(c - 'A' + 10);
    if (c == ' ') return 36;
    return 0;
}

}  // namespace zolm
