/*
 * Adapts the shared token scanner to a buffer read from position 1, passing back a token's value,
 * kind, length and word, and turns a number token's characters into a double.
 */
#include "flib/instructions/reader/gethng.h"

#include "flib/instructions/reader/scan_core.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <limits>
#include <string>

namespace zolm {

void GETHNG(std::span<const char> buf, std::int32_t& pos, float& value, std::span<char> word, std::int32_t units,
            std::int32_t& length, std::int32_t& kind, std::int32_t& status) {
    const auto n = static_cast<std::int32_t>(buf.size());
    // Positions outside 1..n read as -1, so the scanner never reads outside the buffer.
    auto fetch = [&](std::int32_t p) -> int {
        if (p < 1 || p > n) return -1;
        return static_cast<unsigned char>(buf[static_cast<std::size_t>(p - 1)]);
    };
    const scan::Result r =
        scan::next_token(fetch, pos < 1 ? 1 : pos, units > 0,
                         std::min<std::size_t>(word.size(), static_cast<std::size_t>(std::abs(units))));
    value = r.value;
    kind = r.kind;
    status = r.status;
    length = r.kind == kEndText ? 0 : r.last - r.start + 1;
    // At the end of the text, length is 0 and pos becomes n + 1.
    pos = r.kind == kEndText ? n + 1 : r.last;
    scan::fill_word(r, word, units);
}

double number_value(std::string_view chars) {
    std::string s;
    for (const char c : chars) {
        if (c == ' ' || c == '\t') continue;
        s += (c == 'D' || c == 'd' || c == 'e') ? 'E' : c;
    }
    const bool negative = !s.empty() && s.front() == '-';
    // std::from_chars accepts no leading plus sign, so the sign is removed here and applied at the
    // end.
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) s.erase(0, 1);
    if (!s.empty() && s.front() == '.') s.insert(0, "0");
    double v = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    // On overflow the exponent's sign decides: 1.5D400 gives infinity, 2E-400 gives 0.
    if (r.ec == std::errc::result_out_of_range) {
        const auto e = s.find('E');
        v = e != std::string::npos && s.compare(e + 1, 1, "-") == 0 ? 0.0 : std::numeric_limits<double>::infinity();
    }
    return negative ? -v : v;
}

}  // namespace zolm
