/*
 * Tests the runtime's numeric editing and reading routines against hand-worked examples and
 * against randomized comparisons with printf and strtof. Each editing routine takes a character
 * span, a one-based start column and a field width. The `edit` helper gives every routine a field
 * pre-filled with a marker, so the result shows both what was written and what was left untouched.
 * ATOFLO tests set the missing-value word first, because unreadable input yields that word.
 * Randomized tests use fixed seeds, skip cases where printf and the routines legitimately differ,
 * and check that enough cases survived the skips.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "flib/runtime/base/numconv.h"
#include "flib/runtime/base/pcunits.h"

using namespace zolm;

namespace {

// Field of IW columns edited by fn, starting from fill.
template <class Fn>
std::string edit(std::int32_t iw, Fn fn, char fill = '?') {
    // The marker fill makes untouched columns visible: a routine that writes nothing returns the
    // marker characters unchanged.
    std::string s(static_cast<std::size_t>(iw), fill);
    fn(std::span<char>(s));
    return s;
}

// Each wrapper passes start column 1 and the string's full width, so the whole string is one
// field.
std::string itoa(std::int32_t v, std::int32_t iw) {
    return edit(iw, [&](std::span<char> b) { ITOA(b, v, 1, iw); });
}
std::string ddecod(double x, std::int32_t nd, std::int32_t iw) {
    return edit(iw, [&](std::span<char> b) { DDECOD(x, nd, b, 1, iw); });
}
std::string dtoaf(double x, std::int32_t iw, std::int32_t nd) {
    return edit(iw, [&](std::span<char> b) { DTOAF(b, x, 1, iw, nd); });
}
std::string ftoa(float x, std::int32_t iw) {
    return edit(iw, [&](std::span<char> b) { FTOA(b, x, 1, iw); });
}
std::string dtoa(double x, std::int32_t iw) {
    return edit(iw, [&](std::span<char> b) { DTOA(b, x, 1, iw); });
}

}  // namespace

TEST(Itoa, Examples) {
    struct Case {
        std::int32_t v, iw;
        const char* want;
    };
    // An oversized value fills the field with asterisks rather than being truncated. INT32_MIN
    // needs 11 columns, one for the sign and ten for the digits.
    const Case cases[] = {
        {-5, 2, "-5"},
        {-15, 2, "**"},
        {0, 3, "  0"},
        {123, 3, "123"},
        {1234, 3, "***"},
        {-123, 5, " -123"},
        {7, 1, "7"},
        {-1, 1, "*"},
        {std::numeric_limits<std::int32_t>::min(), 11, "-2147483648"},
        {std::numeric_limits<std::int32_t>::min(), 10, "**********"},
        {std::numeric_limits<std::int32_t>::max(), 10, "2147483647"},
    };
    for (const auto& c : cases) EXPECT_EQ(itoa(c.v, c.iw), c.want) << c.v << " in " << c.iw;
    // A width of 0 leaves the field untouched.
    EXPECT_EQ(edit(3, [](std::span<char> b) { ITOA(b, 5, 1, 0); }), "???");
}

TEST(Itoa, FieldOutsideArrayIsNotWritten) {
    // Columns 3 to 5 run past the 4-column span, so nothing is written. A start column of 0 below
    // is also refused.
    EXPECT_EQ(edit(4, [](std::span<char> b) { ITOA(b, 5, 3, 3); }), "????");
    EXPECT_EQ(edit(4, [](std::span<char> b) { ITOA(b, 5, 0, 2); }), "????");
    // Columns 3 to 4 fit, so only they change and the first two keep the marker.
    EXPECT_EQ(edit(4, [](std::span<char> b) { ITOA(b, 5, 3, 2); }), "?? 5");
}

TEST(Itoa, MatchesPrintf) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<std::int32_t> any(std::numeric_limits<std::int32_t>::min(),
                                                    std::numeric_limits<std::int32_t>::max());
    std::uniform_int_distribution<int> width(1, 12);
    for (int k = 0; k < 20000; ++k) {
        std::int32_t v = any(rng);
        // Reducing every third value below 1000 keeps narrow widths from overflowing in nearly
        // every case, so the right-justified path is tested as well as the asterisk path.
        if (k % 3 == 0) v %= 1000;
        const int w = width(rng);
        char want[32];
        int n = std::snprintf(want, sizeof want, "%*d", w, v);
        // printf pads but never shortens, so a result longer than the width marks an overflow,
        // which ITOA shows as asterisks.
        std::string expect = n > w ? std::string(static_cast<std::size_t>(w), '*') : std::string(want);
        ASSERT_EQ(itoa(v, w), expect) << v << " in " << w;
    }
}

TEST(Itoaz, ExamplesAndPrintf) {
    EXPECT_EQ(edit(4,
                   [](std::span<char> b) {
                       std::memcpy(b.data(), "abcd", 4);
                       // The two leading columns keep their old "ab": unlike ITOA, ITOAZ does not
                       // blank the unused part of its field.
                       ITOAZ(b, 255, 1, 4);
                   }),
              "abFF");
    EXPECT_EQ(edit(3, [](std::span<char> b) { ITOAZ(b, 0, 1, 3); }), "??0");
    EXPECT_EQ(edit(2, [](std::span<char> b) { ITOAZ(b, 256, 1, 2); }), "**");
    // The value is edited as its 32-bit pattern, so -1 gives eight F digits.
    EXPECT_EQ(edit(8, [](std::span<char> b) { ITOAZ(b, -1, 1, 8); }), "FFFFFFFF");
    std::mt19937 rng(11);
    for (int k = 0; k < 20000; ++k) {
        // A random shift of 0 to 30 bits spreads magnitudes from a single hex digit up to the full
        // 32 bits.
        const auto v = static_cast<std::int32_t>(rng() >> (rng() % 31));
        const int w = 1 + static_cast<int>(rng() % 9);
        char want[32];
        int n = std::snprintf(want, sizeof want, "%*X", w, static_cast<unsigned>(v));
        std::string got = edit(w, [&](std::span<char> b) {
            // Blanks are pre-filled because ITOAZ leaves leading columns alone. This lets the
            // field match printf's space padding.
            std::memset(b.data(), ' ', b.size());
            ITOAZ(b, v, 1, w);
        });
        ASSERT_EQ(got, n > w ? std::string(static_cast<std::size_t>(w), '*') : std::string(want)) << v;
    }
}

TEST(Ddecod, Examples) {
    struct Case {
        double x;
        std::int32_t nd, iw;
        const char* want;
    };
    // The cases show the leading "0" being dropped when the field lacks room, such as "-.5" in 3
    // columns. With nd 0 a trailing point is kept. NaN and infinities give asterisks. The 1/3
    // cases show an nd too large for the field still giving 16 decimals rather than asterisks.
    const Case cases[] = {
        {0.0, 2, 6, "  0.00"},
        {-0.5, 1, 3, "-.5"},
        {1234.5, 1, 5, "*****"},
        {1234.5, 1, 6, "1234.5"},
        {-1234.5, 1, 6, "******"},
        {0.25, 2, 3, ".25"},
        {0.125, 2, 6, "  0.13"},
        {-0.125, 2, 6, " -0.13"},
        {2.5, 0, 3, " 3."},
        {-0.5, 1, 2, "**"},
        {9.96, 1, 4, "10.0"},
        {0.001, 1, 5, "  0.0"},
        {-0.001, 1, 5, " -0.0"},
        {1.0, 3, 3, "***"},
        {std::nan(""), 2, 6, "******"},
        {-INFINITY, 2, 6, "******"},
        {1.0 / 3.0, 20, 18, "0.3333333333333333"},
        {1.0 / 3.0, 20, 17, ".3333333333333333"},
    };
    for (const auto& c : cases) EXPECT_EQ(ddecod(c.x, c.nd, c.iw), c.want) << c.x << " " << c.nd << " " << c.iw;
}

TEST(Ddecod, MatchesPrintfOutsideExactTies) {
    std::mt19937_64 rng(3);
    std::uniform_real_distribution<double> mant(-10.0, 10.0);
    std::uniform_int_distribution<int> expo(-8, 12);
    std::uniform_int_distribution<int> decs(0, 16);
    int checked = 0;
    for (int k = 0; k < 30000; ++k) {
        const double x = mant(rng) * std::pow(10.0, expo(rng));
        const int d = decs(rng);
        // An exact tie is a value that is an odd multiple of 2^-(d+1).
        const double t = std::ldexp(std::fabs(x), d + 1);
        if (t == std::floor(t) && std::fmod(t, 2.0) == 1.0) continue;
        // Zero is skipped, which also keeps negative zero out of the printf comparison.
        if (x == 0.0) continue;
        char want[400];
        std::snprintf(want, sizeof want, "%.*f", d, x);
        std::string w(want);
        // printf writes no point for "%.0f", but DDECOD always does, as in " 3.".
        if (d == 0) w += '.';
        // The package writes no "0" before the point when the field has no
        // room for it; compare in a field wide enough for the leading zero.
        const int iw = static_cast<int>(w.size());
        ASSERT_EQ(ddecod(x, d, iw), w) << x << " with " << d;
        ++checked;
    }
    // This guards against the skips removing so many cases that the comparison means little.
    EXPECT_GT(checked, 20000);
}

TEST(Ddecod, ExactTiesRoundAwayFromZero) {
    // Exact binary ties round away from zero. Ties-to-even would give 0 and -2 here, and 0.62 for
    // 0.625.
    EXPECT_EQ(ddecod(0.5, 0, 3), " 1.");
    EXPECT_EQ(ddecod(-2.5, 0, 3), "-3.");
    EXPECT_EQ(ddecod(0.375, 2, 5), " 0.38");
    EXPECT_EQ(ddecod(0.625, 2, 5), " 0.63");
    // Just below a decimal tie in binary: rounds down as printf does.
    EXPECT_EQ(ddecod(0.145, 2, 5), " 0.14");
    EXPECT_EQ(ddecod(1.005, 2, 5), " 1.00");
}

TEST(Dtoaf, Examples) {
    struct Case {
        double x;
        std::int32_t iw, nd;
        const char* want;
    };
    // With nd -1 the routine always uses exponent form. For 0.05 the mantissa stays below 1,
    // giving "0.5000E-1". With nd 0 or more, fixed form is used when it fits. Otherwise it falls
    // back to exponent form with fewer mantissa digits, as with 12345.678 in 6 columns giving
    // "1.E+4". Fixed "2000000000." would need 11 columns, so 2e9 in 10 columns uses exponent form.
    const Case cases[] = {
        {12345.678, 10, -1, " 1.2346E+4"},
        {0.05, 10, -1, " 0.5000E-1"},
        {12345.678, 10, 2, "  12345.68"},
        {12345.678, 6, 2, " 1.E+4"},
        {-12345.678, 8, 1, "-12345.7"},
        {-12345.678, 7, 1, "-1.2E+4"},
        {2e9, 10, 0, " 2.0000E+9"},
        {1.5e-20, 10, 3, "     0.000"},
        {1.5e-20, 10, -1, " 0.150E-19"},
        {1.5e100, 10, -1, " 1.50E+100"},
        {1e-300, 8, -1, " 1.E-300"},
        {1e200, 5, -1, "*****"},
        {5.0, 4, -1, "****"},
        {std::nan(""), 8, 2, "********"},
    };
    for (const auto& c : cases) EXPECT_EQ(dtoaf(c.x, c.iw, c.nd), c.want) << c.x << " " << c.iw << " " << c.nd;
}

TEST(FreeForm, Examples) {
    struct Case {
        double x;
        std::int32_t iw;
        const char* want;
    };
    // Free-form output keeps as many significant digits as 8 columns allow. Large or tiny values
    // become an integer mantissa with an E exponent and no point, as with 12345678 giving
    // "12346E3".
    const Case cases[] = {
        {0.0, 8, " 0.00000"},
        {1.0, 8, " 1.00000"},
        {-1.0, 8, "-1.00000"},
        {3.14159265, 8, " 3.14159"},
        {12.5, 8, " 12.5000"},
        {-0.75, 8, "-.750000"},
        {1234.5678, 8, " 1234.57"},
        {99999.99, 8, " 100000."},
        {1234567, 8, " 1234567"},
        {12345678, 8, " 12346E3"},
        {0.001234, 8, " .001234"},
        {0.00012346, 8, " 1235E-7"},
        {1.2345e-9, 8, " 123E-11"},
        {6.02e23, 8, " 6020E20"},
        {3.14159265, 6, " 3.142"},
        {1234.5678, 6, " 1235."},
        {12345678, 6, " 123E5"},
        {12.5, 4, " 13."},
        {0.001234, 4, "****"},
        // Wider fields use only their rightmost 8 columns.
        {1.0, 10, "   1.00000"},
        {1.0, 1, "*"},
        {std::nan(""), 8, "********"},
        {INFINITY, 8, "********"},
        // Rounding that adds a digit.
        {999999.7, 8, " 1000000"},
        {9999999.7, 8, " 10000E3"},
        {9.999999e9, 8, " 10000E6"},
        {9.99999999e13, 8, " 1000E11"},
        {0.99999996, 8, " 1.00000"},
        {0.00099994, 8, " 9999E-7"},
        {0.00099996, 8, " .001000"},
        {9.99996e-11, 8, " 100E-12"},
        {1e-10, 8, " 100E-12"},
        {1e-100, 8, " 10E-101"},
        {1e-99, 8, " 10E-100"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dtoa(c.x, c.iw), c.want) << c.x << " in " << c.iw;
    }
}

TEST(FreeForm, FloatAndDoubleAgreeOnFloatValues) {
    std::mt19937 rng(5);
    for (int k = 0; k < 20000; ++k) {
        std::uint32_t bits = rng();
        float f;
        std::memcpy(&f, &bits, 4);
        // Random bit patterns include NaN, infinities and subnormals. Widths run from 2 to 10, so
        // the cases cover both fields narrower than 8 and fields wider than 8.
        const std::int32_t iw = 2 + static_cast<std::int32_t>(rng() % 9);
        const std::string a = ftoa(f, iw);
        ASSERT_EQ(a, dtoa(static_cast<double>(f), iw));
        ASSERT_EQ(a.size(), static_cast<std::size_t>(iw));
        if (std::isfinite(f) && a.find('*') == std::string::npos && a.find('E') == std::string::npos) {
            // A fixed-notation text reads back close to the value.
            const double back = std::strtod(a.c_str(), nullptr);
            const int n = std::min(iw, 8);
            // For iw 8 the bound is max(|f|·1e-5, 6e-7), that is, about one unit in the last shown
            // digit.
            ASSERT_LE(std::fabs(back - f), std::max(std::fabs(f) * std::pow(10.0, 3 - n), 0.6 * std::pow(10.0, 2 - n)))
                << a << " " << f;
        }
    }
}

TEST(Atoflo, Examples) {
    // ATOFLO returns this word for unreadable or out-of-range input, so every missing expectation
    // below is 1.0e30.
    zolm::pcmiss().word[0] = 1.0e30f;
    struct Case {
        const char* text;
        std::int32_t ipos;
        float val;
        std::int32_t end;
    };
    // Each case gives the text, the start column, the value read and the final column. Lowercase
    // "d" is read as an exponent letter. A blank may follow "E". "1E39", a value below the float
    // range, and a huge exponent all give the missing word. A start past the text also gives it.
    const Case cases[] = {
        {" -12.5E+1,", 1, -125.0f, 10},
        {"1.5E", 1, 1.0e30f, 5},
        {"15E", 1, 15.0f, 3},
        {".", 1, 1.0e30f, 2},
        {"   ", 1, 1.0e30f, 4},
        {"12 ", 1, 12.0f, 3},
        {"1.2.3", 1, 1.2f, 4},
        {"-x", 1, 1.0e30f, 2},
        {"2d3", 1, 2000.0f, 4},
        {"2E -3)", 1, 0.002f, 6},
        {"2E+-3", 1, 1.0e30f, 4},
        {"1.E", 1, 1.0f, 3},
        {"1E39", 1, 1.0e30f, 5},
        {"100E37", 1, 1.0e30f, 7},
        {"1E-38", 1, 1.0e-38f, 6},
        {"0.00001E-38", 1, 1.0e30f, 12},
        {"5", 2, 1.0e30f, 2},
        {"\t+.5", 1, 0.5f, 5},
        {"1E99999999999", 1, 1.0e30f, 14},
    };
    for (const auto& c : cases) {
        std::string s(c.text);
        std::int32_t ipos = c.ipos;
        float v = 0.0f;
        // ipos is in-out: it is read as the start column and left at the column where reading
        // stopped.
        ATOFLO(s, static_cast<std::int32_t>(s.size()), ipos, v);
        EXPECT_EQ(v, c.val) << c.text;
        EXPECT_EQ(ipos, c.end) << c.text;
    }
}

TEST(Atoflo, MatchesStrtofOnWellFormedInput) {
    std::mt19937_64 rng(9);
    for (int k = 0; k < 30000; ++k) {
        char text[64];
        const int digits = 1 + static_cast<int>(rng() % 12);
        // A point position equal to digits places no point, giving a plain integer.
        const int point = static_cast<int>(rng() % (digits + 1));
        int n = 0;
        if (rng() % 2) text[n++] = '-';
        for (int i = 0; i < digits; ++i) {
            if (i == point) text[n++] = '.';
            text[n++] = static_cast<char>('0' + rng() % 10);
        }
        // Exponents run from -25 to 24, all well inside float range, so strtof's correctly rounded
        // result is a fair reference.
        if (rng() % 2) n += std::snprintf(text + n, sizeof text - n, "E%d", static_cast<int>(rng() % 50) - 25);
        text[n] = '\0';
        std::int32_t ipos = 1;
        float v = 0.0f;
        ATOFLO(std::string_view(text, n), n, ipos, v);
        // Well-formed text is consumed in full, so ipos ends one past its last character.
        ASSERT_EQ(ipos, n + 1) << text;
        ASSERT_EQ(v, std::strtof(text, nullptr)) << text;
    }
}

TEST(Mkafmt, Layouts) {
    struct Case {
        std::int32_t nch, lsize, icc, nwords;
        const char* want;
    };
    // Each line writes 8-character words into lsize columns, less one when a carriage-control
    // column is used. For 132 columns, 131 = 16·8 + 3, giving "16A 8,A 3". For 80 columns, 79 =
    // 9·8 + 7. With icc 0, 80 = 10·8 and there is no remainder. A buffer of only 3 words is left
    // blank.
    const Case cases[] = {
        {8, 132, 1, 5, "(1H , 16A 8,A 3)    "}, {8, 80, 1, 5, "(1H ,  9A 8,A 7)    "},
        {8, 128, 1, 4, "(1H , 15A 8,A 7)"},     {8, 80, 0, 4, "(     10A 8    )"},
        {8, 5, 1, 4, "(1H ,   A 4    )"},       {8, 1, 1, 4, "(1H ,   A      )"},
        {8, 80, 1, 3, "            "},
    };
    for (const auto& c : cases) {
        // The buffer holds 4·nwords characters, and the expectations show it padded with blanks to
        // its full length.
        std::string s(static_cast<std::size_t>(4 * c.nwords), '?');
        MKAFMT(c.nch, c.lsize, c.icc, c.nwords, s);
        EXPECT_EQ(s, c.want) << c.lsize;
    }
}

TEST(FreeForm, FixedNotationMatchesPrintfOutsideExactTies) {
    std::mt19937 rng(17);
    std::lognormal_distribution<double> mag(0.0, 5.0);
    int checked = 0;
    for (int k = 0; k < 50000; ++k) {
        const float f = static_cast<float>((rng() & 1u) ? mag(rng) : -mag(rng));
        const std::int32_t iw = 3 + static_cast<std::int32_t>(rng() % 6);
        const std::string got = ftoa(f, iw);
        // Only fixed-notation results are compared. Results with an exponent or asterisks are
        // skipped.
        if (got.find_first_of("E*") != std::string::npos) continue;
        const auto dot = got.find('.');
        // The number of decimals is taken from the routine's own output, and printf is then asked
        // for the same precision.
        const int decimals = dot == std::string::npos ? 0 : static_cast<int>(got.size() - dot - 1);
        const double scaled = std::fabs(static_cast<double>(f)) * std::pow(10.0, decimals);
        // This skips values that lie exactly halfway at that precision, where the away-from-zero
        // rounding seen in the Ddecod tests would differ from printf.
        if (scaled - std::floor(scaled) == 0.5) continue;
        char want[64];
        std::snprintf(want, sizeof want, "%.*f", decimals, static_cast<double>(f));
        std::string w(want);
        if (dot == std::string::npos) {
            // Integer form: no point at all.
        } else if (w.rfind("0.", 0) == 0) {
            w.erase(0, 1);  // no "0" before the point
        } else if (w.rfind("-0.", 0) == 0) {
            w.erase(1, 1);
        }
        // A shown point with no decimals after it must appear in the expected text too.
        if (decimals == 0 && dot != std::string::npos) w += '.';
        std::string trimmed = got.substr(got.find_first_not_of(' '));
        ASSERT_EQ(trimmed, w) << f << " in " << iw;
        ++checked;
    }
    EXPECT_GT(checked, 20000);
}

TEST(Atoflo, GarbageNeverReadsPastTheText) {
    std::mt19937 rng(23);
    const char alphabet[] = "0123456789+-.eEdD \t,x";
    for (int k = 0; k < 20000; ++k) {
        std::string s(rng() % 40, ' ');
        // About one character in eight is an arbitrary byte outside the alphabet, so the test also
        // feeds bytes the parser does not expect.
        for (auto& c : s) c = (rng() % 8 == 0) ? static_cast<char>(rng()) : alphabet[rng() % (sizeof alphabet - 1)];
        const auto n = static_cast<std::int32_t>(s.size());
        std::int32_t ipos = 1 + static_cast<std::int32_t>(rng() % 3);
        // ILAST may also claim more than the text holds.
        const std::int32_t ilast = (k % 5 == 0) ? n + 1000 : n;
        const std::int32_t start = ipos;
        float v = 0.0f;
        ATOFLO(s, ilast, ipos, v);
        ASSERT_GE(ipos, start);
        // ipos never moves back, and it stops at most one past ilast. The bound stays at start
        // when ipos begins past ilast.
        ASSERT_LE(ipos, std::max(ilast + 1, start));
    }
}

TEST(FreeForm, ExponentFormsMatchPrintfRounding) {
    std::mt19937_64 rng(29);
    std::uniform_real_distribution<double> mant(1.0, 10.0);
    std::uniform_int_distribution<int> expo(-60, 60);
    int checked = 0;
    for (int k = 0; k < 40000; ++k) {
        const double x = mant(rng) * std::pow(10.0, expo(rng));
        const std::int32_t iw = 5 + static_cast<std::int32_t>(rng() % 4);
        const std::string got = dtoa(x, iw);
        const auto e = got.find('E');
        if (e == std::string::npos || got.find('*') != std::string::npos) continue;
        // The mantissa is the text from the first non-blank column to the "E". Because x is always
        // positive, it holds only digits.
        const std::string m = got.substr(got.find_first_not_of(' '), e - got.find_first_not_of(' '));
        const bool neg_exp = got[e + 1] == '-';
        const int ex = std::stoi(got.substr(e + (neg_exp ? 2 : 1)));
        // The mantissa is the value rounded to its own number of digits.
        char want[64];
        // printf is asked for exactly as many significant digits as the mantissa shows. For
        // 12345678 in 8 columns, m "12346" gives "%.4e", which yields 1.2346e+07.
        std::snprintf(want, sizeof want, "%.*e", static_cast<int>(m.size()) - 1, x);
        std::string digits;
        for (const char* p = want; *p != 'e'; ++p) {
            if (*p != '.') digits += *p;
        }
        const int pexp = std::atoi(std::strchr(want, 'e') + 1);
        const int place = neg_exp ? -ex : ex;
        // The last printf digit sits at 10^(pexp − len + 1). When this matches the routine's
        // exponent, the digits must be identical. In the example, 7 − 5 + 1 = 3 matches "E3".
        if (pexp - static_cast<int>(m.size()) + 1 == place) {
            ASSERT_EQ(m, digits) << x << " in " << iw << ": " << got;
            ++checked;
        } else {
            // A mantissa short of its planned digits: still the value
            // rounded at the exponent's place.
            const long double unit = std::pow(10.0L, place);
            // Otherwise the mantissa must be within half a unit of its last place. The small
            // relative allowance absorbs error in the long double power of ten.
            ASSERT_LE(std::fabs(static_cast<long double>(x) - std::stold(m) * unit), 0.5L * unit * (1 + 1e-12L))
                << x << " in " << iw << ": " << got;
        }
    }
    // At least 20000 cases must reach the exact digit comparison, so the looser fallback branch
    // cannot carry the test alone.
    EXPECT_GT(checked, 20000);
}
