#include "flib/runtime/base/decimal.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

namespace zolm::detail {

namespace {

// Sets d to hold no digits yet for the value ax; false when ax is zero,
// whose digits are none.
bool start_digits(double ax, ExactDecimal& d) {
    d.first = 0;
    d.n = 0;
    d.E = 0;
    d.exact = true;
    d.value = ax;
    return ax != 0.0;
}

}  // namespace

void exact_decimal(double ax, ExactDecimal& d) {
    if (!start_digits(ax, d)) return;
    int e2 = 0;
    const double fr = std::frexp(ax, &e2);
    const auto m = static_cast<std::uint64_t>(std::ldexp(fr, 53));
    const int e = e2 - 53 + std::countr_zero(m);
    // With as many decimals as the value has binary fraction digits the
    // fixed form is exact.
    const int decimals = e < 0 ? -e : 0;
    char* b = d.buf.data();
    auto r = std::to_chars(b, b + d.buf.size(), ax, std::chars_format::fixed, decimals);
    std::int32_t len = static_cast<std::int32_t>(r.ptr - b);
    std::int32_t intlen = len;
    if (const void* dot = std::memchr(b, '.', static_cast<std::size_t>(len))) {
        intlen = static_cast<std::int32_t>(static_cast<const char*>(dot) - b);
        std::memmove(b + intlen, b + intlen + 1, static_cast<std::size_t>(len - intlen - 1));
        --len;
    }
    std::int32_t lz = 0;
    while (lz < len && b[lz] == '0') ++lz;
    std::int32_t end = len;
    while (end > lz && b[end - 1] == '0') --end;
    d.first = lz;
    d.n = end - lz;
    d.E = intlen - lz;
}

void decimal_digits(double ax, ExactDecimal& d) {
    if (!start_digits(ax, d)) return;
    char* b = d.buf.data();
    auto r = std::to_chars(b, b + 64, ax, std::chars_format::scientific);
    // "d.ddde+XX" or "de+XX": the digits, then the exponent.
    std::int32_t n = 0;
    const char* p = b;
    for (; p < r.ptr && *p != 'e'; ++p) {
        if (*p != '.') b[n++] = *p;
    }
    int e10 = 0;
    std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), r.ptr, e10);
    while (n > 1 && b[n - 1] == '0') --n;
    if (n == 1 && b[0] == '1') {
        // A power of ten may be the shortest form of a value just below it.
        exact_decimal(ax, d);
        return;
    }
    d.n = n;
    d.E = e10 + 1;
    d.exact = false;
}

int compare_digits(const ExactDecimal& d, const char* digits, std::int32_t e);

namespace {

void upgrade(ExactDecimal& d) {
    if (!d.exact) exact_decimal(d.value, d);
}

}  // namespace

std::int32_t round_at(ExactDecimal& d, std::int32_t p, char* out, std::int32_t cap) {
    if (d.n == 0) return 0;
    std::int64_t keep = static_cast<std::int64_t>(d.E) + p;
    // Shortest digits ending in a 5 just after the cut sit on the rounding
    // boundary; only the exact digits tell on which side the value lies.
    // Digits past the shortest form are not the value's own either.
    if (!d.exact && keep >= 0 &&
        (keep >= d.n || (keep + 1 == d.n && d.digit(static_cast<std::int32_t>(keep)) == '5'))) {
        upgrade(d);
        keep = static_cast<std::int64_t>(d.E) + p;
    }
    if (keep < 0) return 0;
    if (keep == 0) {
        if (d.digit(0) < '5') return 0;
        if (cap < 1) return -1;
        out[0] = '1';
        return 1;
    }
    if (keep > cap) return -1;
    const auto k = static_cast<std::int32_t>(keep);
    for (std::int32_t i = 0; i < k; ++i) out[i] = d.digit(i);
    if (d.digit(k) < '5') return k;
    std::int32_t i = k - 1;
    while (i >= 0 && out[i] == '9') out[i--] = '0';
    if (i >= 0) {
        ++out[i];
        return k;
    }
    if (k + 1 > cap) return -1;
    out[0] = '1';
    out[k] = '0';
    return k + 1;
}

int compare(ExactDecimal& d, const char* digits, std::int32_t e) {
    if (d.n == 0) return -1;
    if (!d.exact) {
        // Shortest digits equal to the constant cannot tell the side.
        const int c = compare_digits(d, digits, e);
        if (c != 0) return c;
        upgrade(d);
    }
    return compare_digits(d, digits, e);
}

int compare_digits(const ExactDecimal& d, const char* digits, std::int32_t e) {
    if (d.E != e) return d.E < e ? -1 : 1;
    const std::int32_t len = static_cast<std::int32_t>(std::strlen(digits));
    const std::int32_t m = d.n > len ? d.n : len;
    for (std::int32_t k = 0; k < m; ++k) {
        const char a = d.digit(k);
        const char b = k < len ? digits[k] : '0';
        if (a != b) return a < b ? -1 : 1;
    }
    return 0;
}

}  // namespace zolm::detail
