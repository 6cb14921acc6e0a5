#include "flib/casedata/records/freerc_ahead.h"

#include <bit>
#include <cfloat>
#include <cstring>

#include "flib/casedata/records/formrc_common.h"
#include "platform/kit/base/cp437.h"
#include "platform/units/units.h"

namespace zolm::readers {

namespace {

// The digits of a number after its sign, if any, read from the eight
// bytes at p (the line holds them): when a blank ends them within those
// bytes and each is a digit or a point, with at least one digit and at
// most one point, their value (as Decimal counts it, leading zeros adding
// nothing), the power of ten of the point and their length. False leaves
// them to the scan of byte after byte. The bytes of the word are classed
// all at once.
bool word_number(const char* p, std::uint64_t& digits, std::int32_t& power, std::int32_t& length) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    const std::uint64_t blanks = (bytes_equal(v, ' ') | bytes_equal(v, '\t'));
    if (blanks == 0) return false;
    const auto t = static_cast<unsigned>(std::countr_zero(blanks)) / 8;  // the number's length
    if (t == 0) return false;
    // The number in the top bytes.
    v <<= 8 * (8 - t);
    const std::uint64_t digit = digit_bytes(v);
    const std::uint64_t point = bytes_equal(v, '.');
    const std::uint64_t number = kHigh << (8 * (8 - t));
    if (((digit | point) & number) != number) return false;
    const std::uint64_t points = point & number;
    if ((points & (points - 1)) != 0 || (digit & number) == 0) return false;
    std::uint64_t val = v & ((digit >> 7) * 0xFF) & 0x0F0F0F0F0F0F0F0FULL;
    power = 0;
    if (points != 0) {
        // The digits before the point move one byte on, into its place.
        const auto at = static_cast<unsigned>(std::countr_zero(points)) / 8;
        const std::uint64_t before = (std::uint64_t{1} << (8 * at)) - 1;
        val = ((val & before) << 8) | (val & ~before);
        power = -static_cast<std::int32_t>(7 - at);
    }
    val = val * 10 + (val >> 8);
    val = (((val & 0x000000FF000000FFULL) * (100 + (1000000ULL << 32))) +
           (((val >> 16) & 0x000000FF000000FFULL) * (1 + (10000ULL << 32)))) >>
          32;
    digits = val & 0xFFFFFFFFULL;
    length = static_cast<std::int32_t>(t);
    return true;
}

}  // namespace

FreeLinesAhead::FreeLinesAhead(std::int32_t nv, std::int32_t mchar)
    : nv_(nv), mchar_(mchar), extra_(nv >= 1 && nv <= kMostValues ? static_cast<std::size_t>(nv) * 4 + 4 : 0) {
    for (int c = 0; c < 256; ++c) {
        const char ch = static_cast<char>(c);
        const std::int32_t cls = char_class(ch);
        std::uint8_t r = 0;
        if (is_digit(ch)) r |= kDigit;
        if (ch == ' ' || ch == '\t') r |= kBlank;
        if (cls == kPoint) r |= kPointChar;
        // A value that starts with a sign or a point is a number unless
        // that is the missing-value character.
        if (!is_digit(ch) && (cls == kPlus || cls == kMinus || cls == kPoint) && cls != mchar) r |= kStarts;
        role_[static_cast<std::size_t>(c)] = r;
    }
}

// The line is plain when the scan would read from it, value by value, just
// what is noted here: a number that starts with a digit (or with a sign or
// point that is not the missing-value character), its digits and at most
// one point, ended by a blank or the line's end. A comma, an exponent, a
// character that is no part of a number, a number of seven significant
// digits or more (it may have lost digits, which the scan notes with its
// case) or a count of values other than nv leaves the line to the scan.
std::size_t FreeLinesAhead::prepare(char* line, std::size_t size, std::byte* extra) const {
    // A line of ASCII, the usual one, is already in the PC set.
    if (!all_ascii(line, size)) size = kit::utf8_to_pc_in_place(line, size);
    if (extra_ == 0) return size;
    extra[nv_ * 4] = std::byte{0};
    const char* p = line;
    const char* const end = line + size;
    std::int32_t n = 0;
    const auto role = [&](char c) { return role_[static_cast<unsigned char>(c)]; };
    for (;;) {
        while (p < end && (role(*p) & kBlank) != 0) ++p;
        if (p == end) break;
        if (n == nv_) return size;
        bool negative = false;
        if ((role(*p) & kDigit) == 0) {
            if ((role(*p) & kStarts) == 0) return size;
            if (*p == '+' || *p == '-') {
                negative = *p == '-';
                ++p;
            }
        }
        Decimal d;
        bool mantissa = false;
        if constexpr (std::endian::native == std::endian::little) {
            // The usual number, ended by a blank within eight bytes.
            std::int32_t length = 0;
            if (std::uint64_t digits = 0; end - p >= 8 && word_number(p, digits, d.scale, length)) {
                d.digits = digits;
                p += length;
                mantissa = true;
                goto converted;
            }
        }
        for (; p < end; ++p) {
            const std::uint8_t r = role(*p);
            if ((r & kDigit) != 0) {
                d.digit(*p - '0');
                mantissa = true;
            } else if ((r & kBlank) != 0) {
                break;
            } else if (!d.point && (r & kPointChar) != 0) {
                d.point = true;
            } else {
                return size;
            }
        }
    converted:
        if (!mantissa || d.digits >= 1000000) return size;
        float value = 0;
        if (!few_digits_float(d.digits, d.scale, value) && !scaled_float_quick(d.digits, d.scale, value)) {
            const double v = scaled(d.digits, d.scale);
            if (!(v <= FLT_MAX)) return size;
            value = static_cast<float>(v);
        }
        if (negative) value = -value;
        std::memcpy(extra + static_cast<std::size_t>(n) * 4, &value, 4);
        ++n;
    }
    if (n == nv_) extra[nv_ * 4] = std::byte{1};
    return size;
}

std::shared_ptr<const FreeLinesAhead> start_free_ahead(std::int32_t unit, std::int32_t nv, std::int32_t mchar,
                                                       std::int64_t least, int threads) {
    auto work = std::make_shared<const FreeLinesAhead>(nv, mchar);
    if (!run_units().start_read_ahead(unit, work, least, threads)) return nullptr;
    return work;
}

}  // namespace zolm::readers
