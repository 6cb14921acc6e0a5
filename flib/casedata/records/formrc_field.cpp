#include "flib/casedata/records/formrc_field.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "flib/casedata/records/formrc_common.h"
#include "flib/casedata/records/narrowed_read.h"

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
    // A code read as the missing value is no number narrowed.
    if (v != m && v != 2.0 * m) check_narrowed(n.digits, power, value);
    return negative ? -value : value;
}

// value_of without its division where the quick product decides the float.
[[gnu::always_inline]] inline float value_quick(const Decimal& n, bool negative, std::int32_t d, std::int32_t scale,
                                                const FieldRules& r) {
    const std::int64_t power = static_cast<std::int64_t>(n.scale) + scale + n.signed_exponent() - (n.point ? 0 : d);
    float value;
    // Values near the missing code keep the rules of value_of.
    if (scaled_float_quick(n.digits, power, value) && !(r.missing > 0 && value > 0.98f * r.missing)) {
        check_narrowed(n.digits, power, value);
        // The sign bit set without a branch: signs come at random in data.
        return std::bit_cast<float>(std::bit_cast<std::uint32_t>(value) | (static_cast<std::uint32_t>(negative) << 31));
    }
    return value_of(n, negative, d, scale, r);
}

// The w (1 to 8) characters of a field in the bytes of a word, right
// aligned behind blanks: the field's last character in the top byte.
inline std::uint64_t short_word(const char* f, std::int32_t w) {
    std::uint64_t v = 0;
    if (w >= 4) {
        // Two loads of four that overlap in the middle when w < 8.
        std::uint32_t a, b;
        std::memcpy(&a, f, 4);
        std::memcpy(&b, f + w - 4, 4);
        v = a | (std::uint64_t{b} << (8 * (w - 4)));
    } else {
        for (std::int32_t k = 0; k < w; ++k) v |= std::uint64_t{static_cast<unsigned char>(f[k])} << (8 * k);
    }
    if (w < 8) v = (v << (8 * (8 - w))) | (0x2020202020202020ULL >> (8 * w));
    return v;
}

constexpr std::uint64_t kOnes = 0x0101010101010101ULL, kHigh = 0x8080808080808080ULL, kLow7 = 0x7F7F7F7F7F7F7F7FULL;

// The top bit of each byte of v that equals c.
constexpr std::uint64_t bytes_equal(std::uint64_t v, unsigned char c) {
    const std::uint64_t t = v ^ (kOnes * c);
    return ~(((t & kLow7) + kLow7) | t | kLow7);
}

// The top bit of each byte of v that is a digit.
constexpr std::uint64_t digit_bytes(std::uint64_t v) {
    const std::uint64_t t = v ^ (kOnes * '0');  // digits become 0 to 9
    return ~(((t & kLow7) + kOnes * (0x80 - 10)) | t) & kHigh;
}

// plain_field for fields of at most eight characters, without a branch per
// character: the bytes are classed all at once, the field checked against
// the form blanks, minus sign, digits with at most one point, and the digits
// turned into their value eight at a time.
[[gnu::always_inline]] inline bool short_field(const char* f, std::int32_t w, std::int32_t d, std::int32_t scale,
                                               const FieldRules& r, float& x) {
    const std::uint64_t v = short_word(f, w);
    const std::uint64_t digit = digit_bytes(v);
    const std::uint64_t point = bytes_equal(v, '.');
    // Only blanks and a minus sign: tabs and plus signs are rare in data and
    // fail the check below, leaving such fields to plain_field.
    const std::uint64_t sign = bytes_equal(v, '-');
    const std::uint64_t filled = ~bytes_equal(v, ' ') & kHigh;
    if (filled == 0) return false;
    // The first byte after the blanks, and the sign there if there is one.
    auto s = static_cast<unsigned>(std::countr_zero(filled)) / 8;
    const auto signed_field = static_cast<unsigned>((sign >> (8 * s + 7)) & 1);
    const bool negative = signed_field != 0;
    s += signed_field;
    const std::uint64_t rest = s == 8 ? 0 : kHigh << (8 * s);
    const std::uint64_t points = point & rest;
    if (((digit | point) & rest) != rest || (digit & rest) == 0 || (points & (points - 1)) != 0) return false;
    // The digits' values, 0 in every other byte (leading zeros).
    std::uint64_t val = v & ((digit >> 7) * 0xFF) & 0x0F0F0F0F0F0F0F0FULL;
    Decimal n;
    if (points != 0) {
        // The digits before the point move one byte on, into its place.
        const auto p = static_cast<unsigned>(std::countr_zero(points)) / 8;
        const std::uint64_t before = p == 0 ? 0 : ~0ULL >> (64 - 8 * p);
        val = ((val & before) << 8) | (val & ~before);
        n.point = true;
        n.scale = -static_cast<std::int32_t>(7 - p);
    }
    val = val * 10 + (val >> 8);
    val = (((val & 0x000000FF000000FFULL) * (100 + (1000000ULL << 32))) +
           (((val >> 16) & 0x000000FF000000FFULL) * (1 + (10000ULL << 32)))) >>
          32;
    n.digits = val & 0xFFFFFFFFULL;
    x = value_quick(n, negative, d, scale, r);
    return true;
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
    x = value_quick(n, negative, d, scale, r);
    return true;
}

}  // namespace

bool numeric_field(const char* f, std::int32_t w, std::int32_t d, std::int32_t scale, const FieldRules& r, float& x,
                   BadChar& bad) {
    if (r.mchar != kPlus && r.mchar != kMinus && r.mchar != kPoint) {
        if constexpr (std::endian::native == std::endian::little) {
            if (w <= 8 && short_field(f, w, d, scale, r, x)) return true;
        }
        if (plain_field(f, w, d, scale, r, x)) return true;
    }
    return numeric_field_stepwise(f, w, d, scale, r, x, bad);
}

std::size_t numeric_fields(const char* rec, std::span<const FieldSpot> spots, const FieldRules& r, std::byte* values,
                           unsigned char* ok) {
    // numeric_field's choice of reader, made once for the record.
    const bool quick = r.mchar != kPlus && r.mchar != kMinus && r.mchar != kPoint;
    std::size_t converted = 0;
    for (std::size_t k = 0; k < spots.size(); ++k) {
        const FieldSpot& s = spots[k];
        if (s.decimals < 0) continue;
        const char* f = rec + (s.column - 1);
        float x = 0;
        bool done = false;
        if (quick) {
            if constexpr (std::endian::native == std::endian::little) {
                done = s.width <= 8 && short_field(f, s.width, s.decimals, s.scale, r, x);
            }
            done = done || plain_field(f, s.width, s.decimals, s.scale, r, x);
        }
        BadChar bad;
        if (!done && !numeric_field_stepwise(f, s.width, s.decimals, s.scale, r, x, bad)) continue;
        // A value that lost digits is left to the walk, which notes it.
        if (NarrowedField narrowed; take_narrowed(narrowed)) continue;
        std::memcpy(values + k * 4, &x, 4);
        ok[k] = 1;
        ++converted;
    }
    return converted;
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
