// The compact free form: at most 8 columns, fixed notation where it keeps
// enough digits, else an integer mantissa with an exponent.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "flib/runtime/base/decimal.h"
#include "flib/runtime/base/field.h"
#include "flib/runtime/base/numconv.h"
#include "flib/runtime/base/rounder.h"

namespace zolm {

namespace {

using detail::kPow10;
using detail::Rounder;

constexpr std::int32_t num_digits(std::int32_t v) {
    std::int32_t n = 1;
    while (v >= 10) {
        v /= 10;
        ++n;
    }
    return n;
}

// Text of at most 8 characters built right to left.
struct BuiltText {
    char c[16];
    std::int32_t n = 0;
    void append(const char* s, std::int32_t len) {
        std::memcpy(c + n, s, static_cast<std::size_t>(len));
        n += len;
    }
    void append(char ch) { c[n++] = ch; }
    void append_int(std::int32_t v) {
        char t[12];
        std::int32_t k = 0;
        do {
            t[k++] = static_cast<char>('0' + v % 10);
            v /= 10;
        } while (v != 0);
        while (k > 0) c[n++] = t[--k];
    }
};

// Fixed notation with P decimals into D characters; false when it cannot.
bool fixed_text(Rounder& dec, std::int32_t D, std::int32_t P, BuiltText& t) {
    std::int32_t p = std::max(P, 0);
    char r[24];
    std::int32_t len = dec.round_at(p, r, 20);
    if (len < 0) return false;
    if (P < 0) {
        if (len > D) {
            std::memset(r, '9', static_cast<std::size_t>(D));
            len = D;
        }
        t.append(r, len);
        return true;
    }
    if (len > D - 1) {
        if (P == 0) {
            // The point no longer fits: the integer fills the D characters.
            t.append(r, len);
            return len <= D;
        }
        --len;  // the carry made the dropped decimal a zero
        --p;
    }
    if (len == 0) {
        // A value below 1 that rounds to 0 shows 1 in its last place.
        r[0] = '1';
        len = 1;
    }
    if (len > p) {
        t.append(r, len - p);
        t.append('.');
        t.append(r + (len - p), p);
    } else {
        t.append('.');
        for (std::int32_t k = len; k < p; ++k) t.append('0');
        t.append(r, len);
    }
    return t.n <= D;
}

// Integer mantissa, "E" and exponent for values too large for fixed notation.
bool large_text(Rounder& dec, std::int32_t E, std::int32_t D, BuiltText& t) {
    std::int32_t ex = E - D + 2;
    std::int32_t nd = 1;
    for (std::int32_t k = 10; k <= 10000 && ex >= k; k *= 10) {
        ++ex;
        ++nd;
    }
    if (nd > 4) return false;
    const std::int32_t md = D - 1 - nd;
    if (md < 1) return false;
    char r[24];
    std::int32_t len = dec.round_at(-ex, r, 20);
    if (len <= 0) return false;
    if (len > md) {
        len = md;  // 10^(md-1)
        ++ex;
        if (num_digits(ex) > nd) {
            --len;
            if (len == 0) return false;
            ++ex;
            ++nd;
            if (nd > 4) return false;
        }
    }
    t.append(r, len);
    t.append('E');
    t.append_int(ex);
    return true;
}

// Integer mantissa, "E-" and exponent for values below the fixed floor.
bool small_text(Rounder& dec, std::int32_t E, std::int32_t D, BuiltText& t) {
    std::int32_t ex = D - E - 3;
    std::int32_t nd = 1;
    bool stopped = false;
    for (std::int32_t k = 10; k <= 10000; k *= 10) {
        if (ex == k) {
            --ex;
            stopped = true;
            break;
        }
        if (ex < k) {
            stopped = true;
            break;
        }
        --ex;
        ++nd;
    }
    if (!stopped || nd > 4) return false;
    const std::int32_t md = D - 2 - nd;
    if (md < 1) return false;
    char r[24];
    std::int32_t len = dec.round_at(ex, r, 20);
    if (len <= 0) return false;
    if (len > md) {
        --len;
        --ex;
    }
    t.append(r, len);
    t.append("E-", 2);
    t.append_int(ex);
    return true;
}

void free_form(std::span<char> buf, double x, std::int32_t icol, std::int32_t iw) {
    char* f = detail::field(buf, icol, iw);
    if (f == nullptr) return;
    if (iw == 1) {
        f[0] = '*';
        return;
    }
    detail::blanks(f, iw);
    if (!std::isfinite(x)) {
        detail::stars(f, iw);
        return;
    }
    const std::int32_t n = std::min<std::int32_t>(iw, 8);
    const std::int32_t D = n - 1;
    char* used = f + (iw - n);
    BuiltText t;
    if (x == 0.0) {
        t.append("0.", 2);
        for (std::int32_t k = 0; k < D - 2; ++k) t.append('0');
        std::memcpy(used + (n - t.n), t.c, static_cast<std::size_t>(t.n));
        return;
    }
    const double ax = std::fabs(x);
    Rounder dec(ax);
    const std::int32_t E = dec.E();
    const std::int32_t P = D - std::max(E, 0) - 1;
    bool ok;
    const bool below_ceiling = P >= -1 && ax < kPow10[D] - 0.5;
    if (below_ceiling && dec.above_floor(D)) {
        ok = fixed_text(dec, D, P, t);
    } else if (!below_ceiling) {
        ok = large_text(dec, E, D, t);
    } else {
        ok = small_text(dec, E, D, t);
    }
    if (!ok || t.n > D) {
        detail::stars(f, iw);
        return;
    }
    if (x < 0) used[0] = '-';
    std::memcpy(used + (n - t.n), t.c, static_cast<std::size_t>(t.n));
}

}  // namespace

void FTOA(std::span<char> buf, float x, std::int32_t icol, std::int32_t iw) {
    free_form(buf, static_cast<double>(x), icol, iw);
}

void DTOA(std::span<char> buf, double x, std::int32_t icol, std::int32_t iw) { free_form(buf, x, icol, iw); }

}  // namespace zolm
