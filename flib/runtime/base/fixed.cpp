/*
 * Writes numbers into fixed-width columns of a byte array: DDECOD edits a value with a set count
 * of decimals, and DTOAF tries that first and falls back to an exponent form. Both write only when
 * the field lies inside the array. A field that cannot hold the value is filled with asterisks.
 * FTOAF widens a float and goes through DTOAF.
 */
#include <algorithm>
#include <cmath>

#include "flib/runtime/base/field.h"
#include "flib/runtime/base/numconv.h"
#include "flib/runtime/base/rounder.h"

namespace zolm {

using detail::blanks;
using detail::field;
using detail::stars;

void DDECOD(double x, std::int32_t nd, std::span<char> buf, std::int32_t icol, std::int32_t iw) {
    char* f = field(buf, icol, iw);
    if (f == nullptr) return;
    blanks(f, iw);
    // Decimals are clamped to 0..16, and the point sits d+1 columns from the right end, so the
    // number is right-aligned. Example: x=-3.14159, d=2, iw=6 gives pc=3 and digits "314", so the
    // field becomes " -3.14".
    const std::int32_t d = std::clamp<std::int32_t>(nd, 0, 16);
    // Offset of the point inside the field.
    const std::int32_t pc = iw - d - 1;
    if (pc < 0 || !std::isfinite(x)) {
        stars(f, iw);
        return;
    }
    // Negative zero is printed without a sign.
    const bool neg = std::signbit(x) && x != 0.0;
    detail::Rounder dec(std::fabs(x));
    char r[400];
    const std::int32_t len = dec.round_at(d, r, static_cast<std::int32_t>(sizeof r));
    if (len < 0 || len - d > pc) {
        stars(f, iw);
        return;
    }
    f[pc] = '.';
    // Decimals: the last d digits of the rounded value, zero-padded.
    for (std::int32_t k = 0; k < d; ++k) {
        const std::int32_t src = len - d + k;
        f[pc + 1 + k] = src >= 0 ? r[src] : '0';
    }
    const std::int32_t ni = std::max(len - d, 0);
    const std::int32_t avail = pc - (neg ? 1 : 0);
    std::int32_t lead = pc;  // leftmost column written left of the point
    if (ni == 0) {
        if (avail < 0) {
            stars(f, iw);
            return;
        }
        // Below 1, the leading "0" is written only when a column is free: 0.25 with d=1 shows
        // "0.3" in 3 columns but ".3" in 2.
        if (avail >= 1) f[--lead] = '0';
    } else {
        if (ni > avail) {
            stars(f, iw);
            return;
        }
        for (std::int32_t k = ni - 1; k >= 0; --k) f[--lead] = r[k];
    }
    if (neg) f[--lead] = '-';
}

void DTOAF(std::span<char> buf, double x, std::int32_t icol, std::int32_t iw, std::int32_t nd) {
    char* f = field(buf, icol, iw);
    if (f == nullptr) return;
    constexpr double kLimit = 32767.0 * 32767.0;
    if (!std::isfinite(x)) {
        stars(f, iw);
        return;
    }
    // Fixed form is tried only for a non-negative nd and a magnitude up to 32767², and it is kept
    // unless DDECOD starred the field.
    if (nd >= 0 && std::fabs(x) <= kLimit) {
        DDECOD(x, nd, buf, icol, iw);
        if (f[0] != '*') return;
    }
    // The exponent is truncated toward zero, so 0.5 gets e=0 while 123456 gets e=5. k is the
    // exponent part's width: "E", the sign and 1-3 digits.
    const std::int32_t e = x == 0.0 ? 0 : static_cast<std::int32_t>(1.0000001 * std::log10(std::fabs(x)));
    const std::int32_t ae = e < 0 ? -e : e;
    const std::int32_t k = ae <= 9 ? 3 : ae <= 99 ? 4 : ae <= 999 ? 5 : 0;
    const std::int32_t m = iw - k;
    // Where no exponent form can be formed the field shows asterisks rather
    // than whatever stood there.
    if (k == 0 || m < 3) {
        stars(f, iw);
        return;
    }
    // Example: 123456 with iw=10 gives k=3 and m=7, so the mantissa 1.23456 is edited with 4
    // decimals in the first 7 columns.
    DDECOD(x / std::pow(10.0, e), m - 3, buf, icol, m);
    ITOA(buf, e, icol + m + 1, k - 1);
    // "E" and "+" are placed after ITOA has written, so ITOA cannot overwrite them.
    f[m] = 'E';
    if (e >= 0) f[m + 1] = '+';
}

void FTOAF(std::span<char> buf, float x, std::int32_t icol, std::int32_t iw, std::int32_t nd) {
    DTOAF(buf, static_cast<double>(x), icol, iw, nd);
}

}  // namespace zolm
