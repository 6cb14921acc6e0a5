#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "flib/casedata/records/formrc_common.h"
#include "flib/casedata/records/formrc_field.h"
#include "flib/casedata/records/narrowed_read.h"

namespace zolm::readers {
namespace {

// The one-pass reading of a field gives what the character-by-character
// reader gives: the same float, bit for bit, the same bad character.
void expect_same(const std::string& field, std::int32_t d, std::int32_t scale, const FieldRules& r) {
    float fast = 12345.0f, slow = 12345.0f;
    BadChar bf, bs;
    const auto w = static_cast<std::int32_t>(field.size());
    const bool a = numeric_field(field.data(), w, d, scale, r, fast, bf);
    const bool b = numeric_field_stepwise(field.data(), w, d, scale, r, slow, bs);
    ASSERT_EQ(a, b) << "'" << field << "'";
    if (a) {
        ASSERT_EQ(std::bit_cast<std::uint32_t>(fast), std::bit_cast<std::uint32_t>(slow))
            << "'" << field << "' d=" << d << " scale=" << scale << ": " << fast << " vs " << slow;
    } else {
        ASSERT_EQ(bf.offset, bs.offset) << "'" << field << "'";
        ASSERT_EQ(bf.ch, bs.ch) << "'" << field << "'";
    }
}

TEST(FieldReading, OnePassAgreesOnAwkwardFields) {
    const char* fields[] = {"  12.345",
                            "-500.000",
                            "+500.000",
                            "   -.001",
                            "      0.",
                            "     .  ",
                            "       -",
                            "       +",
                            "12345678",
                            "-0000000",
                            "    -0.0",
                            "1.2.3   ",
                            "  12 345",
                            "12.34   ",
                            "   12   ",
                            "1E5     ",
                            "1.5D-3  ",
                            "  -1e+2 ",
                            "--5     ",
                            "+-5     ",
                            "5-      ",
                            "  $12   ",
                            "        ",
                            "\t\t12.5 ",
                            "99999999999999999999.5",
                            "0.000000000000000000000000001",
                            "123456789012345678901234567890",
                            ".1234567890123456789012",
                            "-99999.99",
                            "1234567.",
                            "  16777217",
                            "0.1",
                            "3.4028236e38",
                            "-2E-45",
                            "9",
                            ".",
                            "-",
                            "  ..5",
                            "5..",
                            "1,5",
                            "٣",
                            "\xA0\x31\x32",  // a no-break space before 12
                            "+.",
                            "-1.",
                            "\t-12.5",
                            " -.5",
                            "1 .5",
                            "00000001",
                            "9999.999",
                            "1234567"};
    // The missing-value character in its classes: the default, the point,
    // the sign classes and a letter.
    const std::int32_t mchars[] = {39, kPoint, kPlus, kMinus, kBlank, kClassE, 0};
    for (const std::int32_t mchar : mchars) {
        for (const std::int32_t mode : {1, 2, 3, 4, 5}) {
            FieldRules r;
            r.mchar = mchar;
            r.blank_mode = mode;
            r.missing = 1e30f;
            for (const char* f : fields) {
                for (const std::int32_t d : {0, 2, 3, 9}) {
                    for (const std::int32_t scale : {0, -3, 4}) expect_same(f, d, scale, r);
                }
            }
            // The missing code typed, and values beyond twice it.
            r.missing = 99.0f;
            for (const char* f : {"99.0", "98.95", "99.099", "200", "197.9", "-99", "-198"}) expect_same(f, 0, 0, r);
        }
    }
}

// The float of digits x 10^power decided without the division is the float
// of the division's double: at the midpoints between floats (where the
// division's double ties), next to them, and over random digits.
TEST(FieldReading, QuickScalingGivesTheDivisionsFloat) {
    std::int64_t decided = 0, cases = 0;
    auto check = [&](std::uint64_t digits, std::int64_t power) {
        float quick = 0;
        ++cases;
        if (!scaled_float_quick(digits, power, quick)) return;
        ++decided;
        const auto exact = static_cast<float>(scaled(digits, power));
        ASSERT_EQ(std::bit_cast<std::uint32_t>(quick), std::bit_cast<std::uint32_t>(exact)) << digits << "e" << power;
    };
    // Midpoints where the product rounds to the other float.
    for (const std::uint64_t digits : {2654857700000ULL, 2563715300000ULL, 3285507700000ULL}) check(digits, -5);
    // Floats in [2^24, 2^25) are even numbers: odd ones are midpoints, typed
    // with up to eight decimals, and the numbers next to them.
    for (std::uint64_t m = (1u << 24) + 1; m < (1u << 24) + 400000; m += 2) {
        std::uint64_t ten = 1;
        for (std::int64_t k = 1; k <= 8; ++k) {
            ten *= 10;
            for (const std::uint64_t digits : {m * ten, m * ten + 1, m * ten - 1}) check(digits, -k);
        }
        if (HasFatalFailure()) return;
    }
    // Away from the midpoints it decides nearly every value.
    decided = cases = 0;
    for (std::uint64_t digits = 1; digits < 1'000'000; ++digits) {
        for (std::int64_t power = -1; power >= -8; --power) check(digits, power);
        if (HasFatalFailure()) return;
    }
    std::mt19937_64 rng(20261213);
    for (int i = 0; i < 2'000'000; ++i) {
        check(rng() >> (11 + rng() % 50), -1 - static_cast<std::int64_t>(rng() % 22));
        if (HasFatalFailure()) return;
    }
    // Outside its range the quick way leaves the value to the division.
    float out = 7.0f;
    EXPECT_FALSE(scaled_float_quick(0, -1, out));
    EXPECT_FALSE(scaled_float_quick(5, 0, out));
    EXPECT_FALSE(scaled_float_quick(5, -23, out));
    EXPECT_FALSE(scaled_float_quick((std::uint64_t{1} << 53) + 1, -1, out));
    EXPECT_EQ(out, 7.0f);
    EXPECT_GT(decided, cases * 99 / 100);
}

// A record's fields converted in one call are those converted one by one:
// the same floats, bit for bit, the same fields left bad, a character
// field passed over, whichever reader the rules choose.
TEST(FieldReading, RecordAtOnceAsFieldByField) {
    // Each field's text, one after the other: a plain number, an exponent,
    // a bad character, a sign and a point alone, a character field, a sign
    // after letters, 21 digits, a blank after the number.
    const std::string rec =
        std::string(" -12.345") + "  1.5e3" + "   7x" + "   +0." + "25ab" + "cd-499.1" + "230000000123456789012" + "3 ";
    const std::vector<FieldSpot> spots = {{1, 8, 3, 0},   {9, 7, 2, 0},  {16, 5, 0, 0},   {21, 6, 1, 1},
                                          {27, 4, -1, 0}, {31, 8, 3, 0}, {39, 21, 4, -2}, {60, 2, 0, 0}};
    FieldRules minus;
    minus.mchar = kMinus;
    for (const FieldRules& r : {FieldRules{}, minus}) {
        SCOPED_TRACE("missing-value class " + std::to_string(r.mchar));
        // No flag left by the tests before.
        t_narrowed_field = {};
        std::vector<std::byte> values(spots.size() * 4, std::byte{0x5A});
        std::vector<unsigned char> ok(spots.size(), 0);
        const std::size_t n = numeric_fields(rec.data(), spots, r, values.data(), ok.data());
        std::size_t want_n = 0;
        for (std::size_t k = 0; k < spots.size(); ++k) {
            const FieldSpot& s = spots[k];
            float one = 0;
            BadChar bad;
            // A value that lost digits to single precision is left to the
            // walk, which notes it (the 21 digits).
            NarrowedField lost;
            const bool converted =
                s.decimals >= 0 &&
                numeric_field(rec.data() + s.column - 1, s.width, s.decimals, s.scale, r, one, bad) &&
                !take_narrowed(lost);
            want_n += converted ? 1 : 0;
            EXPECT_EQ(ok[k], converted ? 1 : 0) << "field " << k;
            std::uint32_t got = 0;
            std::memcpy(&got, values.data() + k * 4, 4);
            EXPECT_EQ(got, converted ? std::bit_cast<std::uint32_t>(one) : 0x5A5A5A5Au) << "field " << k;
        }
        EXPECT_EQ(n, want_n);
    }
}

// Fields of up to eight characters converted in one call take the word of
// each from one load of the record (or, near the record's start, its
// bytes one by one): every field of that road must be the general
// reader's float, bit for bit, at any width and column, and every field
// it leaves (bad, lost digits, other shapes) left the same way.
TEST(FieldReading, RecordRoadAgreesWithGeneralReader) {
    const char* texts[] = {"-0",       "-0.000",   "  .000",   "0",        "99999.9",  "999999.9", "1234567",
                           "-123456",  "00012.50", "-.5",      "5.",       ".",        "-",        " - 5",
                           "\t5",      "+5",       "5 ",       "1.2.3",    "99999",    "99900",    "199998",
                           "99999.",   "100000.",  "16777217", "0.000001", "-499.999", "1e5",      "12345678",
                           "4.500001", "0.1",      "3.3",      "-.",       "--1",      "9",        "1-"};
    FieldRules coded;
    coded.missing = 99999.0f;
    FieldRules point;
    point.mchar = kPoint;
    FieldRules blanks;
    blanks.blank_mode = 4;
    blanks.blank_field = 1;
    blanks.blank_value = 7;
    for (const FieldRules& r : {FieldRules{}, coded, point, blanks}) {
        for (const char* text : texts) {
            const std::string t = text;
            for (std::int32_t w = static_cast<std::int32_t>(t.size()); w <= 8; ++w) {
                // The field right-aligned in w columns, alone at the start of
                // the record and after a number that would run on into it.
                const std::string field = std::string(static_cast<std::size_t>(w) - t.size(), ' ') + t;
                for (const std::int32_t column : {1, 3, 9}) {
                    std::string rec = column == 1 ? "" : std::string(static_cast<std::size_t>(column - 2), ' ') + "1";
                    rec += field + "x";
                    for (const std::int32_t d : {0, 3, 9}) {
                        for (const std::int32_t scale : {0, -2, 3}) {
                            const FieldSpot spot{column, w, d, scale};
                            std::byte value[4] = {};
                            unsigned char ok = 0;
                            numeric_fields(rec.data(), std::span(&spot, 1), r, value, &ok);
                            float x = 0;
                            BadChar bad;
                            NarrowedField lost;
                            t_narrowed_field = {};
                            const bool converted =
                                numeric_field_stepwise(field.data(), w, d, scale, r, x, bad) && !take_narrowed(lost);
                            t_narrowed_field = {};
                            SCOPED_TRACE("'" + field + "' column " + std::to_string(column) + " d " +
                                         std::to_string(d) + " scale " + std::to_string(scale) + " mchar " +
                                         std::to_string(r.mchar));
                            ASSERT_EQ(ok, converted ? 1 : 0);
                            if (converted) {
                                std::uint32_t got;
                                std::memcpy(&got, value, 4);
                                ASSERT_EQ(got, std::bit_cast<std::uint32_t>(x));
                            }
                        }
                    }
                }
            }
        }
    }
}

// A field of fewer than seven digits and up to eight decimals is the
// quotient of its digits by the power of ten in single precision: for
// every such number, that is the single nearest the double quotient, as
// the general reader rounds it, and a field of it reads so.
TEST(FieldReading, FewDigitsInSingleAsThroughTheDouble) {
    for (std::int32_t k = 1; k <= 8; ++k) {
        for (std::uint64_t digits = 0; digits < 1000000; ++digits) {
            float single = 0;
            ASSERT_TRUE(few_digits_float(digits, -k, single));
            const auto twice = static_cast<float>(scaled(digits, -k));
            if (std::bit_cast<std::uint32_t>(single) != std::bit_cast<std::uint32_t>(twice)) {
                FAIL() << digits << " / 10^" << k;
            }
        }
    }
    // Other numbers are left to the double.
    float untouched = 5;
    EXPECT_FALSE(few_digits_float(1000000, -3, untouched));
    EXPECT_FALSE(few_digits_float(12, -9, untouched));
    EXPECT_FALSE(few_digits_float(12, 0, untouched));
    EXPECT_EQ(untouched, 5);
    for (const char* field : {"  999999", " .999999", "-.000001", "0.000000", "-0.00000", "12345.6", "1.00000001"}) {
        expect_same(field, 8, 0, FieldRules{});
        expect_same(field, 3, 0, FieldRules{});
    }
}

// A million random fields of the kinds data files hold.
TEST(FieldReading, OnePassAgreesOnRandomFields) {
    std::mt19937_64 rng(20261213);
    const std::string alphabet = "0123456789012345678901234567890123456789 .-+eE";
    FieldRules r;
    r.missing = 1e30f;
    char buf[32];
    for (int i = 0; i < 1'000'000; ++i) {
        std::string field;
        const int w = 1 + static_cast<int>(rng() % 16);
        switch (rng() % 3) {
            case 0: {  // a number as a program writes it
                const double v =
                    std::ldexp(static_cast<double>(rng() >> 11), -static_cast<int>(rng() % 70)) * (rng() % 2 ? 1 : -1);
                std::snprintf(buf, sizeof buf, "%*.*f", w, static_cast<int>(rng() % 8), v);
                field = buf;
                break;
            }
            case 1: {  // digits with a point somewhere
                for (int k = 0; k < w; ++k) field += static_cast<char>('0' + rng() % 10);
                if (rng() % 2) field[rng() % field.size()] = '.';
                if (rng() % 3 == 0) field[0] = rng() % 2 ? '-' : '+';
                break;
            }
            default:  // anything of the number's characters
                for (int k = 0; k < w; ++k) field += alphabet[rng() % alphabet.size()];
        }
        expect_same(field, static_cast<std::int32_t>(rng() % 5), 0, r);
        if (HasFatalFailure()) return;
    }
}

// A field whose digits the single cannot give back is flagged, by both
// readers, with the number as written; one whose single writes back as the
// text (its shortest form, or to as many digits as were written) is not.
TEST(FieldReading, DigitsASingleCannotGiveBackAreFlagged) {
    const struct {
        const char* field;
        std::int32_t d;
        bool lost;
        double text;
    } cases[] = {
        {"     45.2", 0, false, 0},
        {"  45.200001", 0, false, 0},
        {" 45.2000000", 0, false, 0},
        {"   16777216", 0, false, 0},
        {"  0.1000000", 0, false, 0},
        {" 123456789", 0, true, 123456789},
        {"1234.567891", 0, true, 1234.567891},
        {"-123456789", 0, true, 123456789},
        {"  16777217", 0, true, 16777217},
        {"  1234567891", 6, true, 1234.567891},
        {"1.23456789E8", 0, true, 123456789},
        {"  999999999", 0, true, 999999999},
    };
    const FieldRules r;
    for (const auto& c : cases) {
        const std::string f = c.field;
        const auto w = static_cast<std::int32_t>(f.size());
        for (const bool stepwise : {false, true}) {
            float x = 0;
            BadChar bad;
            t_narrowed_field = {};
            ASSERT_TRUE(stepwise ? numeric_field_stepwise(f.data(), w, c.d, 0, r, x, bad)
                                 : numeric_field(f.data(), w, c.d, 0, r, x, bad))
                << f;
            NarrowedField got;
            EXPECT_EQ(take_narrowed(got), c.lost) << f << (stepwise ? " stepwise" : "");
            if (c.lost) {
                EXPECT_EQ(got.text, c.text) << f;
            }
            EXPECT_FALSE(take_narrowed(got)) << "the flag is taken once: " << f;
        }
    }
}

}  // namespace
}  // namespace zolm::readers
