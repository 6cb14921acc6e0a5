// Decimal digits of a double and rounding of them at any decimal place,
// half away from zero, so that every edited digit is the correctly rounded
// digit of the binary value. The digits start as the shortest form that
// reads back as the value; where that form cannot decide a rounding or a
// comparison (it lies exactly on the boundary, or is a power of ten), the
// exact expansion of the value takes its place.
#pragma once

#include <array>
#include <cstdint>

namespace zolm::detail {

struct ExactDecimal {
    // value ~ 0.d1 d2 ... dn x 10^E, d1 not zero; n = 0 for zero.
    std::array<char, 1100> buf;  // left uninitialised: filled before use
    std::int32_t first = 0;
    std::int32_t n = 0;
    std::int32_t E = 0;
    bool exact = true;   // digits are the exact expansion
    double value = 0.0;  // the value, for the upgrade to the exact expansion
    char digit(std::int32_t k) const { return k < n ? buf[static_cast<std::size_t>(first + k)] : '0'; }
};

// Digits of a finite, non-negative value.
void decimal_digits(double ax, ExactDecimal& d);
// The exact expansion of a finite, non-negative value.
void exact_decimal(double ax, ExactDecimal& d);

// Digits of round(value x 10^p) without leading zeros (none for 0) into
// out; returns their count, or -1 when more than cap are needed.
std::int32_t round_at(ExactDecimal& d, std::int32_t p, char* out, std::int32_t cap);

// Compares value with 0.digits x 10^e (digits without a leading zero):
// -1, 0 or 1.
int compare(ExactDecimal& d, const char* digits, std::int32_t e);

}  // namespace zolm::detail
