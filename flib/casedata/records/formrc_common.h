// What the formatted and the free-format record readers share: character
// classes, decimal numbers built digit by digit, the listing lines of a
// rejected record, reading the next record of the data unit (prompt, echo,
// keyboard data) and the switch of data units at an end of file.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "flib/runtime/base/chars.h"

namespace zolm::readers {

// Character classes of the package's class table used by the readers.
inline constexpr std::int32_t kClassE = 14, kClassD = 13, kClassN = 23, kBlank = 36, kPlus = 37, kMinus = 38,
                              kSlash = 40, kComma = 43, kPoint = 44, kDollar = 47;

inline bool is_blank(char c) { return c == ' ' || c == '\t'; }
inline bool is_digit(char c) { return c >= '0' && c <= '9'; }
inline std::int32_t char_class(char c) { return intchr_code(static_cast<unsigned char>(c)); }

// A decimal number being typed: up to 19 significant digits are kept, the
// others only move the decimal exponent.
struct Decimal {
    std::uint64_t digits = 0;
    std::int32_t scale = 0;  // power of ten applied to digits
    bool point = false;
    std::int32_t exponent = 0;  // typed exponent (its magnitude, capped)
    bool exponent_negative = false;
    bool exponent_signed = false;
    bool exponent_digits = false;

    void digit(std::int32_t d) {
        if (digits < 100000000000000000ULL) {
            digits = digits * 10 + static_cast<std::uint64_t>(d);
            if (point) --scale;
        } else if (!point) {
            ++scale;
        }
    }
    void exponent_digit(std::int32_t d) {
        exponent_digits = true;
        if (exponent < 100000) exponent = exponent * 10 + d;
    }
    std::int32_t signed_exponent() const { return exponent_negative ? -exponent : exponent; }
};

// Bytes looked at eight at a time in a word.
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

// Whether the size bytes at text are all ASCII (which the PC set keeps as
// they are), looked at 32 bytes at a time.
inline bool all_ascii(const char* text, std::size_t size) {
    std::uint64_t high = 0;
    std::size_t i = 0;
    for (; i + 32 <= size; i += 32) {
        std::uint64_t w[4];
        std::memcpy(w, text + i, 32);
        high |= w[0] | w[1] | w[2] | w[3];
    }
    for (; i + 8 <= size; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, text + i, 8);
        high |= w;
    }
    for (; i < size; ++i) high |= static_cast<unsigned char>(text[i]);
    return (high & 0x8080808080808080ULL) == 0;
}

// digits x 10^power, correctly rounded to the nearest double; huge powers
// give 0 or infinity. The usual case (both factors exact in a double, one
// rounding) is inline; the rest goes through the C library's conversion.
double scaled_by_text(std::uint64_t digits, std::int64_t power);
inline double scaled(std::uint64_t digits, std::int64_t power) {
    static constexpr double kPowers[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                           1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (digits == 0) return 0.0;
    if (digits <= (std::uint64_t{1} << 53) && power >= -22 && power <= 22) {
        const double d = static_cast<double>(digits);
        return power >= 0 ? d * kPowers[power] : d / kPowers[-power];
    }
    return scaled_by_text(digits, power);
}

// (float) scaled(digits, power) for the usual field, decided without a
// division: digits x 10^power for -22 <= power < 0 and digits up to 2^53,
// as the product with the reciprocal power. That product lies within three
// units in the last place of the double the division gives, so both round
// to the same float unless the product lies that close to the midpoint
// between two floats: then, and outside the range, false (out untouched)
// and the caller takes the division.
inline bool scaled_float_quick(std::uint64_t digits, std::int64_t power, float& out) {
    static constexpr double kInverse[23] = {1e0,   1e-1,  1e-2,  1e-3,  1e-4,  1e-5,  1e-6,  1e-7,
                                            1e-8,  1e-9,  1e-10, 1e-11, 1e-12, 1e-13, 1e-14, 1e-15,
                                            1e-16, 1e-17, 1e-18, 1e-19, 1e-20, 1e-21, 1e-22};
    if (digits == 0 || digits > (std::uint64_t{1} << 53) || power >= 0 || power < -22) return false;
    const double q = static_cast<double>(digits) * kInverse[-power];
    // The 29 bits a float drops from a double's fraction: the midpoint is
    // 2^28. The results lie between 1e-22 and 2^53, far inside the range
    // of normal floats, where this holds in every binade.
    const std::uint64_t dropped = std::bit_cast<std::uint64_t>(q) & ((std::uint64_t{1} << 29) - 1);
    if (dropped - ((std::uint64_t{1} << 28) - 8) <= 16) return false;
    out = static_cast<float>(q);
    return true;
}

// (float) scaled(digits, power) for a number of fewer than seven digits
// and up to eight decimals (-8 <= power < 0), else false (out untouched):
// the digits and the power of ten are both exact singles, and their
// quotient is the single nearest the number. It is also the single nearest
// the double nearest the number: the two roundings could differ only
// where the double fell on a midpoint between two singles that the number
// is not on; the number is D / 10^k and a midpoint M / 2^e (M < 2^25), so
// the distance between them is at least 1 / (10^k 2^e), relatively at
// least 1 / (10^k 2^25), which is more than the double's 2^-53 for k <= 8.
// (The tests compare the two for every such number.)
inline bool few_digits_float(std::uint64_t digits, std::int64_t power, float& out) {
    static constexpr float kPowers[9] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f};
    if (digits >= 1000000 || power >= 0 || power < -8) return false;
    out = static_cast<float>(static_cast<std::int32_t>(digits)) / kPowers[-power];
    return true;
}

// Two upper-case hexadecimal digits of a byte.
std::string hex2(unsigned char c);

// An integer right-justified in w columns (asterisks when it does not fit).
std::string int_w(std::int64_t v, std::int32_t w);

// Writes a line to the listing unit; its first character is its carriage
// control.
void listing(std::int32_t unit, std::string_view line);

// Writes the characters of a record area (trailing blanks cut) as listing
// lines of at most line_size characters: the record copy and its marker
// line under it.
void list_area(std::int32_t unit, std::span<const char> area, std::int32_t line_size);

// The record area: the first 8 x nw characters of rec.
std::span<char> record_area(std::span<char> rec, std::int32_t nw);

// Where the next record of a case comes from and what the reader knows of
// the run (the words of the case reader's records passed to the readers).
struct DataSource {
    std::int32_t& unit;        // data unit: -1 end of file, -2 read failure
    std::int32_t& pending;     // a data unit read before the instruction input (0 none)
    std::int32_t instruction;  // the instruction input unit
    std::int32_t listing;      // the listing unit
    bool qinter;               // interactive run
};

enum class Read { record, end_of_file, failure };

// Reads the next record into rec (8 x nw characters): the "..." prompt for
// data typed in an interactive run (with a reserved line when reserve is
// set), the echo of a record taken from the instruction input, and a fresh
// page count for keyboard data. whole, when given, receives the whole line
// read (valid until the next read), also what did not fit in rec.
Read next_record(DataSource& src, std::span<char> rec, std::int32_t nw, bool reserve,
                 std::string_view* whole = nullptr);

// The end of a data unit: a data file of its own is closed; the pending
// unit, when it was the one read, is closed too and the reading goes on at
// the instruction input (true), after the reader's prompt.
bool switch_at_end(DataSource& src);

// True when the first min(4, reclen) characters of rec end the data
// ("/END", "END ", "END/", "$END" and the like, either case).
bool end_of_data_line(std::span<const char> rec, std::int32_t reclen);

}  // namespace zolm::readers
