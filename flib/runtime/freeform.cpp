// The compact free form: at most 8 columns, fixed notation where it keeps
// enough digits, else an integer mantissa with an exponent.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "flib/runtime/decimal.h"
#include "flib/runtime/field.h"
#include "flib/runtime/numconv.h"

namespace zolm {

namespace {

using detail::ExactDecimal;

constexpr std::int32_t num_digits(std::int32_t v) {
    std::int32_t n = 1;
    while (v >= 10) {
        v /= 10;
        ++n;
    }
    return n;
}

// Text of at most 8 characters built right to left.
struct Text {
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

constexpr double kPow10[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                               1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr double kTwo52 = 4503599627370496.0;

// Sign of a x s - k, exactly (s and k exact doubles, a x s normal).
int exact_cmp(double a, double s, double k) {
    const double y = a * s;
    if (y != k) return y < k ? -1 : 1;
    const double err = std::fma(a, s, -y);
    return err < 0 ? -1 : err > 0 ? 1 : 0;
}

// Rounding of one positive value at decimal places. Where the scaled value
// is small enough the product and its exact error decide the rounding;
// otherwise the value's decimal digits do.
class Rounder {
public:
    explicit Rounder(double ax) : ax_(ax) {}

    // Count of digits before the point: least E with value < 10^E.
    std::int32_t E() {
        if (ax_ >= 1.0 && ax_ < 1e22) {
            std::int32_t e = 1;
            while (e <= 22 && ax_ >= kPow10[e]) ++e;
            return e;
        }
        if (ax_ < 1.0 && ax_ >= 1e-21) {
            // value < 10^-k while value x 10^k < 1.
            std::int32_t k = 0;
            while (k < 22 && exact_cmp(ax_, kPow10[k + 1], 1.0) < 0) ++k;
            return -k;
        }
        return decimal().E;
    }

    // Digits of round(value x 10^p), half away from zero.
    std::int32_t round_at(std::int32_t p, char* out, std::int32_t cap) {
        if (p >= 0 && p <= 22 && ax_ >= 1e-200) {
            const double s = kPow10[p];
            const double y = ax_ * s;
            if (y < kTwo52) {
                const double err = std::fma(ax_, s, -y);
                const double q = std::floor(y);
                const double t = y - q;
                auto r = static_cast<std::uint64_t>(q) + ((t - 0.5) + err >= 0.0 ? 1u : 0u);
                return digits_of(r, out, cap);
            }
        }
        return detail::round_at(decimal(), p, out, cap);
    }

    // Whether the value reaches the fixed-notation floor of D characters,
    // (10^(D-3) - 0.5) / 10^D, or 5 x 10^-D for D <= 3.
    bool above_floor(std::int32_t D) {
        // value x 2 x 10^D against 2 x 10^(D-3) - 1 (or 10).
        const double k = D <= 3 ? 10.0 : 2.0 * kPow10[D - 3] - 1.0;
        if (ax_ >= 1e-200) return exact_cmp(ax_, 2.0 * kPow10[D], k) >= 0;
        return false;
    }

private:
    static std::int32_t digits_of(std::uint64_t r, char* out, std::int32_t cap) {
        char t[24];
        std::int32_t n = 0;
        while (r != 0) {
            t[n++] = static_cast<char>('0' + r % 10);
            r /= 10;
        }
        if (n > cap) return -1;
        for (std::int32_t k = 0; k < n; ++k) out[k] = t[n - 1 - k];
        return n;
    }

    ExactDecimal& decimal() {
        if (!have_) {
            detail::decimal_digits(ax_, dec_);
            have_ = true;
        }
        return dec_;
    }

    double ax_;
    bool have_ = false;
    ExactDecimal dec_;
};

// Fixed notation with P decimals into D characters; false when it cannot.
bool fixed_text(Rounder& dec, std::int32_t D, std::int32_t P, Text& t) {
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
bool large_text(Rounder& dec, std::int32_t E, std::int32_t D, Text& t) {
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
bool small_text(Rounder& dec, std::int32_t E, std::int32_t D, Text& t) {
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
    Text t;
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

void DTOA(std::span<char> buf, double x, std::int32_t icol, std::int32_t iw) {
    free_form(buf, x, icol, iw);
}

}  // namespace zolm
