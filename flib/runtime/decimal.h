// Exact decimal expansion of a double and rounding of it at any decimal
// place, half away from zero; the number routines round through it so that
// every edited digit is the correctly rounded digit of the binary value.
#pragma once

#include <array>
#include <cstdint>

namespace zolm::detail {

struct ExactDecimal {
    // value = 0.d1 d2 ... dn x 10^E, d1 not zero; n = 0 for zero.
    std::array<char, 1100> buf{};
    std::int32_t first = 0;
    std::int32_t n = 0;
    std::int32_t E = 0;
    char digit(std::int32_t k) const { return k < n ? buf[static_cast<std::size_t>(first + k)] : '0'; }
};

// Expansion of a finite, non-negative value.
void exact_decimal(double ax, ExactDecimal& d);

// Digits of round(value x 10^p) without leading zeros (none for 0) into
// out; returns their count, or -1 when more than cap are needed.
std::int32_t round_at(const ExactDecimal& d, std::int32_t p, char* out, std::int32_t cap);

// Compares value with 0.digits x 10^e: -1, 0 or 1.
int compare(const ExactDecimal& d, const char* digits, std::int32_t e);

}  // namespace zolm::detail
