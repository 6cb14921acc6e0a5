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

namespace {
// Decimals enough to tell apart any two ticks a single-precision axis holds.
constexpr int kMostDecimals = 12;
}  // namespace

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

namespace {

// The place of the last digit of v written with seven significant digits
// (a single's worth): 0.05 gives 0.01, 123456.7 gives 0.1; 0 for 0.
double last_digit(double v) {
    if (v == 0 || !std::isfinite(v)) return 0;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6e", std::fabs(v));
    const char* e = std::strchr(buf, 'e');
    if (e == nullptr) return 0;
    int decimals = 6;
    while (decimals > 0 && buf[1 + decimals] == '0') --decimals;
    return std::pow(10.0, std::atoi(e + 1) - decimals);
}

}  // namespace

std::vector<std::string> gg_axis_numbers(double start, double step, int steps, std::size_t width) {
    const double st = std::fabs(step);
    // The ticks are taken at the round values the scale chose, without the
    // noise that single precision leaves on them far from 0: the step is
    // its own leading digits (at most seven, a single's worth), and the
    // start the nearest multiple of that step, or, where the axis starts off
    // the step's grid, the start with the fewest decimals, whichever lies
    // within a few units in the last place of the start as a single.
    double unit = 0;  // the place of the last digit of every tick
    double first = start, pace = step;
    if (st > 0 && std::isfinite(st) && std::isfinite(start)) {
        unit = std::pow(10.0, std::floor(std::log10(st)));
        for (int k = 0; k < 7; ++k) {
            const double q = st / unit;
            if (std::fabs(q - std::round(q)) <= 1e-5 * q) break;
            unit /= 10;
        }
        pace = std::copysign(std::round(st / unit) * unit, step);
        const float single = static_cast<float>(start);
        const double place = std::fabs(static_cast<double>(std::nextafter(single, 2 * single)) - single);
        const double noise = std::min(4 * place, st / 4);
        const auto near = [&](double x) { return std::isfinite(x) && std::fabs(x - start) <= noise; };
        if (const double grid = std::round(start / std::fabs(pace)) * std::fabs(pace); near(grid)) {
            first = grid;
        } else {
            const double own = unit;  // the step's last digit
            bool found = false;
            for (int k = 0; k < kMostDecimals && !found; ++k) {
                const double x = std::round(start / unit) * unit;
                if (near(x)) {
                    first = x;
                    found = true;
                } else {
                    unit /= 10;
                }
            }
            if (!found) unit = std::min(own, last_digit(start));
        }
    }
    // The ticks at their round values, and as the axis holds them.
    std::vector<double> v, held;
    double big = 0;
    const double tiny = st * 1e-3;
    for (int k = 0; k <= std::max(steps, 0); ++k) {
        double x = first + pace * k, h = start + step * k;
        if (unit > 0 && std::fabs(x / unit) < 1e15) x = std::round(x / unit) * unit;
        if (!std::isfinite(x) || std::fabs(x) <= tiny) x = 0;
        if (!std::isfinite(h) || std::fabs(h) <= tiny) h = 0;
        v.push_back(x);
        held.push_back(h);
        big = std::max(big, std::fabs(x));
    }
    const bool exponent = big >= 1e6 || (big > 0 && big < 1e-3);
    const char* form = exponent ? "%.*e" : "%.*f";
    const auto texts = [&](const std::vector<double>& values, int d, bool& exact, std::size_t& widest) {
        std::vector<std::string> out;
        exact = true;
        widest = 0;
        for (const double x : values) {
            char buf[64];
            std::snprintf(buf, sizeof buf, form, d, x);
            exact = exact && std::fabs(std::strtod(buf, nullptr) - x) <= tiny;
            widest = std::max(widest, std::strlen(buf));
            out.emplace_back(buf);
        }
        return out;
    };
    // The fewest decimals that write every number as it is (within a
    // thousandth of a step), so that every tick reads apart from its
    // neighbours. Where a number would not fit its width, fewer: each
    // then the tick as the axis holds it, rounded to the decimals kept, so
    // that it reads back as its tick within half its last digit (the round
    // value's own digits below those kept might round the other way).
    int d = 0;
    bool exact = false;
    std::size_t widest = 0;
    std::vector<std::string> out;
    for (; d <= kMostDecimals; ++d) {
        out = texts(v, d, exact, widest);
        if (exact) break;
    }
    d = std::min(d, kMostDecimals);
    while (d > 0 && widest > width) out = texts(held, --d, exact, widest);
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
