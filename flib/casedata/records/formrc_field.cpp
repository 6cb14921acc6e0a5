#include "flib/casedata/records/formrc_field.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "flib/casedata/records/formrc_common.h"
#include "flib/casedata/records/narrowed_read.h"

#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace zolm::readers {

namespace {

enum class State { empty, number, exponent, missing };

// The power of ten that scales the digits of n in a field of d implied
// decimals, scaled by 10^scale.
std::int64_t power_of(const Decimal& n, std::int32_t d, std::int32_t scale) {
    return static_cast<std::int64_t>(n.scale) + scale + n.signed_exponent() - (n.point ? 0 : d);
}

// The value of digits x 10^power read, with the missing-value code's rules.
float value_of(std::uint64_t digits, std::int64_t power, bool negative, const FieldRules& r) {
    const double m = r.missing;
    double v = scaled(digits, power);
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
    if (v != m && v != 2.0 * m) check_narrowed(digits, power, value);
    return negative ? -value : value;
}

float value_of(const Decimal& n, bool negative, std::int32_t d, std::int32_t scale, const FieldRules& r) {
    return value_of(n.digits, power_of(n, d, scale), negative, r);
}

// value_of without its division where the quick product decides the float.
[[gnu::always_inline]] inline float value_quick(std::uint64_t digits, std::int64_t power, bool negative,
                                                const FieldRules& r) {
    float value;
    if (few_digits_float(digits, power, value)) {
        if (!(r.missing > 0 && value > 0.98f * r.missing))
            return std::bit_cast<float>(std::bit_cast<std::uint32_t>(value) |
                                        (static_cast<std::uint32_t>(negative) << 31));
    }
    // Values near the missing code keep the rules of value_of.
    if (scaled_float_quick(digits, power, value) && !(r.missing > 0 && value > 0.98f * r.missing)) {
        check_narrowed(digits, power, value);
        // The sign bit set without a branch: signs come at random in data.
        return std::bit_cast<float>(std::bit_cast<std::uint32_t>(value) | (static_cast<std::uint32_t>(negative) << 31));
    }
    return value_of(digits, power, negative, r);
}

[[gnu::always_inline]] inline float value_quick(const Decimal& n, bool negative, std::int32_t d, std::int32_t scale,
                                                const FieldRules& r) {
    return value_quick(n.digits, power_of(n, d, scale), negative, r);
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

// The kinds of the eight bytes of a word, a bit a byte (bit k: byte k).
struct WordKinds {
    unsigned blank, minus, point, digit;
    std::uint64_t values;  // each digit's value in its byte, 0 in every other
};

[[gnu::always_inline]] inline WordKinds kinds_of(std::uint64_t v) {
#if defined(__SSE2__) && defined(__x86_64__)
    // A byte compared in each lane gives a mask of the bytes at once.
    const __m128i x = _mm_cvtsi64_si128(static_cast<long long>(v));
    const __m128i t = _mm_sub_epi8(x, _mm_set1_epi8('0'));
    const __m128i digit = _mm_cmpeq_epi8(_mm_min_epu8(t, _mm_set1_epi8(9)), t);
    const auto mask = [](__m128i m) { return static_cast<unsigned>(_mm_movemask_epi8(m)) & 0xFFu; };
    return {mask(_mm_cmpeq_epi8(x, _mm_set1_epi8(' '))), mask(_mm_cmpeq_epi8(x, _mm_set1_epi8('-'))),
            mask(_mm_cmpeq_epi8(x, _mm_set1_epi8('.'))), mask(digit),
            static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_and_si128(t, digit)))};
#else
    // The top bit of each byte gathered into the low eight bits.
    const auto gather = [](std::uint64_t high) {
        return static_cast<unsigned>(((high >> 7) * 0x0102040810204080ULL) >> 56);
    };
    const std::uint64_t digit = digit_bytes(v);
    return {gather(bytes_equal(v, ' ')), gather(bytes_equal(v, '-')), gather(bytes_equal(v, '.')), gather(digit),
            v & ((digit >> 7) * 0xFF) & 0x0F0F0F0F0F0F0F0FULL};
#endif
}

// A plain field of at most eight characters in the word v (its last
// character in the top byte, blanks before it), read without a branch per
// character: the bytes are classed all at once, the field checked against
// the form blanks, minus sign, digits with at most one point, and the digits
// turned into their value eight at a time. digits: their value when true.
[[gnu::always_inline]] inline bool word_field(std::uint64_t v, std::int32_t d, std::int32_t scale, const FieldRules& r,
                                              float& x, std::uint64_t& digits) {
    const WordKinds k = kinds_of(v);
    // Every byte a blank, a minus sign, a point or a digit (tabs and plus
    // signs are rare in data: such fields are left to plain_field); the
    // blanks first, the sign, if any, just after them, then at least one
    // digit and at most one point.
    const unsigned after_blanks = k.blank + 1;
    if ((k.blank | k.minus | k.point | k.digit) != 0xFFu || (k.blank & after_blanks) != 0 ||
        (k.minus & ~after_blanks) != 0 || k.digit == 0 || (k.point & (k.point - 1)) != 0)
        return false;
    std::uint64_t val = k.values;
    // The digits before the point, if any, move one byte on, into its place.
    const auto p = static_cast<unsigned>(31 - std::countl_zero(k.point | 1u));
    const std::uint64_t before = (std::uint64_t{1} << (8 * p)) - 1;
    val = ((val & before) << 8) | (val & ~before);
    const std::int64_t power = std::int64_t{scale} - (k.point != 0 ? static_cast<std::int64_t>(7 - p) : d);
    val = val * 10 + (val >> 8);
    val = (((val & 0x000000FF000000FFULL) * (100 + (1000000ULL << 32))) +
           (((val >> 16) & 0x000000FF000000FFULL) * (1 + (10000ULL << 32)))) >>
          32;
    digits = val & 0xFFFFFFFFULL;
    x = value_quick(digits, power, k.minus != 0, r);
    return true;
}

// plain_field for fields of at most eight characters.
[[gnu::always_inline]] inline bool short_field(const char* f, std::int32_t w, std::int32_t d, std::int32_t scale,
                                               const FieldRules& r, float& x) {
    std::uint64_t digits;
    return word_field(short_word(f, w), d, scale, r, x, digits);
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

namespace {

// One field of numeric_fields the general way: true with its value in x
// when it converted without losing digits.
[[gnu::noinline]] bool record_field(const char* f, const FieldSpot& s, const FieldRules& r, bool quick, float& x) {
    bool done = false;
    if (quick) {
        if constexpr (std::endian::native == std::endian::little) {
            done = s.width <= 8 && short_field(f, s.width, s.decimals, s.scale, r, x);
        }
        done = done || plain_field(f, s.width, s.decimals, s.scale, r, x);
    }
    BadChar bad;
    if (!done && !numeric_field_stepwise(f, s.width, s.decimals, s.scale, r, x, bad)) return false;
    // A value that lost digits is left to the walk, which notes it.
    NarrowedField narrowed;
    return !take_narrowed(narrowed);
}

}  // namespace

std::size_t numeric_fields(const char* rec, std::span<const FieldSpot> spots, const FieldRules& rules,
                           std::byte* values, unsigned char* ok) {
    // The rules in registers: the values written may alias nothing of them.
    const FieldRules r = rules;
    // numeric_field's choice of reader, made once for the record.
    const bool quick = r.mchar != kPlus && r.mchar != kMinus && r.mchar != kPoint;
    std::size_t converted = 0;
    for (std::size_t k = 0; k < spots.size(); ++k) {
        const FieldSpot& s = spots[k];
        ok[k] = 0;
        if (s.decimals < 0) continue;
        const char* f = rec + (s.column - 1);
        if constexpr (std::endian::native == std::endian::little) {
            // A field of up to eight characters that has eight bytes of the
            // record ending with it: its word in one load, the bytes before
            // it made blanks.
            if (quick && s.width <= 8 && s.column - 1 + s.width >= 8) {
                std::uint64_t v;
                std::memcpy(&v, f + s.width - 8, 8);
                const auto before = static_cast<unsigned>(8 * (8 - s.width));
                if (before != 0) v = (v & (~0ULL << before)) | (0x2020202020202020ULL >> (64 - before));
                // Fewer than seven digits lose none to single precision.
                float x;
                if (std::uint64_t digits; word_field(v, s.decimals, s.scale, r, x, digits) && digits < 1000000) {
                    std::memcpy(values + k * 4, &x, 4);
                    ok[k] = 1;
                    ++converted;
                    continue;
                }
            }
        }
        if (float x = 0; record_field(f, s, r, quick, x)) {
            std::memcpy(values + k * 4, &x, 4);
            ok[k] = 1;
            ++converted;
        }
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
