#include "flib/casedata/formrc_field.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "flib/casedata/formrc_common.h"

namespace zolm::readers {

namespace {

enum class State { empty, number, exponent, missing };

// The value of a number read, with the missing-value code's rules.
float value_of(const Decimal& n, bool negative, std::int32_t d, std::int32_t scale, const FieldRules& r) {
    const std::int64_t power = static_cast<std::int64_t>(n.scale) + scale + n.signed_exponent() - (n.point ? 0 : d);
    const double m = r.missing;
    double v = scaled(n.digits, power);
    // Values typed as the missing code, or beyond twice it, keep their
    // meaning although they cannot be typed exactly. Both rules concern
    // values above 0.999 m only, so smaller ones skip the division.
    if (m > 0 && v > 0.99 * m) {
        const double tolerance = m / 1000.0;
        if (std::fabs(v - m) <= tolerance) {
            v = m;
        } else if (v >= 2.0 * m - tolerance) {
            v = 2.0 * m;
        }
    }
    const auto value = static_cast<float>(v);
    return negative ? -value : value;
}

// The usual field in one pass: blanks, an optional sign, then digits with
// at most one point up to the field's end. Anything else (an empty field,
// an exponent, a blank after the number, a missing-value character) is
// left to the general reader: false, x untouched. Where this reader takes
// a field the general one reads it the same way, as long as the sign and
// point characters are not the missing-value character's class.
bool plain_field(const char* f, std::int32_t w, std::int32_t d, std::int32_t scale, const FieldRules& r, float& x) {
    std::int32_t k = 0;
    while (k < w && is_blank(f[k])) ++k;
    if (k == w) return false;
    bool negative = false;
    if (f[k] == '-' || f[k] == '+') {
        negative = f[k] == '-';
        ++k;
    }
    Decimal n;
    bool digit = false;
    for (; k < w; ++k) {
        const char c = f[k];
        if (is_digit(c)) {
            n.digit(c - '0');
            digit = true;
        } else if (c == '.' && !n.point) {
            n.point = true;
        } else {
            return false;
        }
    }
    if (!digit) return false;
    x = value_of(n, negative, d, scale, r);
    return true;
}

}  // namespace

bool numeric_field(const char* f, std::int32_t w, std::int32_t d, std::int32_t scale, const FieldRules& r, float& x,
                   BadChar& bad) {
    if (r.mchar != kPlus && r.mchar != kMinus && r.mchar != kPoint && plain_field(f, w, d, scale, r, x)) return true;
    return numeric_field_stepwise(f, w, d, scale, r, x, bad);
}

bool numeric_field_stepwise(const char* f, std::int32_t w, std::int32_t d, std::int32_t scale, const FieldRules& r,
                            float& x, BadChar& bad) {
    State st = State::empty;
    Decimal n;
    bool negative = false;
    bool blank_seen = false;  // a blank kept inside the number: no digit may follow
    auto fail = [&](std::int32_t k, char c) {
        bad = {k, c};
        return false;
    };
    for (std::int32_t k = 0; k < w; ++k) {
        const char c = f[k];
        switch (st) {
            case State::empty: {
                if (is_blank(c)) continue;
                if (is_digit(c)) {
                    n.digit(c - '0');
                    st = State::number;
                    continue;
                }
                const std::int32_t cls = char_class(c);
                if (cls == r.mchar) {
                    // A point chosen as the missing-value character is still a
                    // decimal point when a digit follows it.
                    if (cls == kPoint && k + 1 < w && is_digit(f[k + 1])) {
                        n.point = true;
                        st = State::number;
                    } else {
                        st = State::missing;
                    }
                    continue;
                }
                if (cls == kPlus || cls == kMinus) {
                    negative = cls == kMinus;
                    st = State::number;
                    continue;
                }
                if (cls == kPoint) {
                    n.point = true;
                    st = State::number;
                    continue;
                }
                return fail(k, c);
            }
            case State::number: {
                if (is_digit(c)) {
                    if (blank_seen) return fail(k - 1, f[k - 1]);
                    n.digit(c - '0');
                    continue;
                }
                if (is_blank(c)) {
                    switch (r.blank_mode) {
                        case 1:
                            return fail(k, c);
                        case 3:
                            break;
                        case 4:
                            n.digit(0);
                            break;
                        case 5:
                            n.digit(0);
                            continue;
                        default:
                            if (!n.point) return fail(k, c);
                            break;
                    }
                    blank_seen = true;
                    continue;
                }
                const std::int32_t cls = char_class(c);
                if (blank_seen) return fail(k, c);
                if (cls == kPoint && !n.point) {
                    n.point = true;
                    continue;
                }
                if (cls == kClassD || cls == kClassE) {
                    st = State::exponent;
                    continue;
                }
                return fail(k, c);
            }
            case State::exponent: {
                if (is_blank(c)) continue;
                if (is_digit(c)) {
                    n.exponent_digit(c - '0');
                    continue;
                }
                const std::int32_t cls = char_class(c);
                if ((cls == kPlus || cls == kMinus) && !n.exponent_signed && !n.exponent_digits) {
                    n.exponent_signed = true;
                    n.exponent_negative = cls == kMinus;
                    continue;
                }
                return fail(k, c);
            }
            case State::missing:
                if (is_blank(c) || char_class(c) == r.mchar) continue;
                return fail(k, c);
        }
    }
    switch (st) {
        case State::empty:
            if (r.blank_field == 1) x = r.blank_value;
            if (r.blank_field == 2) x = r.missing;
            return true;
        case State::missing:
            x = r.missing;
            return true;
        default:
            break;
    }
    x = value_of(n, negative, d, scale, r);
    return true;
}

void char_field(const char* f, std::int32_t w, const FieldRules& r, float& x) {
    x = r.missing;
    for (std::int32_t k = 0; k < w; ++k) {
        if (is_blank(f[k])) continue;
        if (char_class(f[k]) == r.mchar) return;
        break;
    }
    char text[4] = {' ', ' ', ' ', ' '};
    std::memcpy(text, f, static_cast<std::size_t>(std::clamp(w, 0, 4)));
    std::memcpy(&x, text, 4);
}

}  // namespace zolm::readers
