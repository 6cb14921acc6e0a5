/*
 * Reads one real number from a buffer whose positions count from 1, starting at IPOS and stopping
 * at ILAST. The number may have leading blanks or tabs, a sign, digits with at most one point, and
 * an E or D exponent. The digits and the decimal scale go to make_value, which builds the float
 * with one rounding through std::from_chars. VAL is first set to pcmiss().word[0] and keeps that
 * value whenever no number is taken, the decimal scale exceeds ±38 or the conversion fails. IPOS
 * is moved past what was used, or to ILAST+1 when the scan reaches the end.
 */
#include <algorithm>
#include <charconv>
#include <cstring>

#include "flib/runtime/base/numconv.h"
#include "flib/runtime/base/pcunits.h"

namespace zolm {

namespace {

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }
constexpr bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The value of the mantissa digits times 10^scale, correctly rounded to a
// 32-bit float; false when it lies beyond the float range.
bool make_value(const char* mant, std::int32_t mlen, bool neg, std::int32_t scale, float& out) {
    // At most 120 significant digits are kept; each further digit adds one to the exponent
    // instead, so the magnitude is unchanged.
    constexpr std::int32_t kKeep = 120;  // more than a float's rounding can see
    char text[kKeep + 24];
    std::int32_t n = 0;
    if (neg) text[n++] = '-';
    std::int32_t digits = 0;
    bool sticky = false;
    std::int32_t dropped = 0;
    for (std::int32_t i = 0; i < mlen; ++i) {
        const char c = mant[i];
        if (!is_digit(c)) continue;
        // Leading zeros are skipped, so a mantissa such as "000" keeps no digits and gives a
        // signed zero.
        if (digits == 0 && c == '0') continue;
        if (digits < kKeep) {
            text[n++] = c;
            ++digits;
        } else {
            ++dropped;
            sticky = sticky || c != '0';
        }
    }
    if (digits == 0) {
        out = neg ? -0.0f : 0.0f;
        return true;
    }
    // A nonzero digit among those dropped becomes one trailing '1' that takes one of the dropped
    // places, so the text stays just above any exact halfway value that from_chars would otherwise
    // round differently.
    if (sticky) {
        text[n++] = '1';
        --dropped;
    }
    text[n++] = 'e';
    // The exponent is the decimal scale plus the dropped count; "-1.25" becomes the text
    // "-125e-2".
    auto r = std::to_chars(text + n, text + sizeof text, scale + dropped);
    n = static_cast<std::int32_t>(r.ptr - text);
    float v = 0.0f;
    auto res = std::from_chars(text, text + n, v);
    // A value beyond the float range makes from_chars fail, and the caller's missing value stays.
    if (res.ec != std::errc()) return false;
    out = v;
    return true;
}

}  // namespace

void ATOFLO(std::span<const char> buf, std::int32_t ilast, std::int32_t& ipos, float& val) {
    val = pcmiss().word[0];
    if (ipos > ilast) return;
    // Positions past the buffer are clipped, and ch returns '\0' there, so any look-ahead beyond
    // the last character ends the current run of characters.
    const std::int32_t last =
        static_cast<std::int32_t>(std::min<std::int64_t>(ilast, static_cast<std::int64_t>(buf.size())));
    auto ch = [&](std::int32_t k) { return k <= last ? buf[static_cast<std::size_t>(k - 1)] : '\0'; };
    std::int32_t i = std::max(ipos, 1);
    while (i <= last && is_blank(ch(i))) ++i;
    // An all-blank field moves IPOS past ILAST and leaves the missing value.
    if (i > last) {
        ipos = ilast + 1;
        return;
    }
    bool neg = false;
    if (ch(i) == '+' || ch(i) == '-') {
        neg = ch(i) == '-';
        ++i;
    }
    const std::int32_t mstart = i;
    std::int32_t ndig = 0, nfrac = 0;
    bool point = false;
    while (i <= last) {
        const char c = ch(i);
        if (is_digit(c)) {
            ++ndig;
            if (point) ++nfrac;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
        ++i;
    }
    // When no digit is found (a lone sign or point), IPOS stops at the character that ended the
    // scan and VAL stays missing.
    if (ndig == 0) {
        ipos = i;
        return;
    }
    const char* mant = buf.data() + (mstart - 1);
    const std::int32_t mlen = i - mstart;
    // Each fraction digit lowers the scale by one: "12.50" gives the digits 1250 with scale -2.
    std::int32_t scale = -nfrac;
    const char e = ch(i);
    if (e == 'E' || e == 'e' || e == 'D' || e == 'd') {
        // Blanks are allowed between the exponent letter and its sign or digits.
        std::int32_t j = i + 1;
        while (j <= last && is_blank(ch(j))) ++j;
        bool eneg = false;
        if (ch(j) == '+' || ch(j) == '-') {
            eneg = ch(j) == '-';
            ++j;
            // Two signs after the letter reject the number, with IPOS left on the second sign.
            if (ch(j) == '+' || ch(j) == '-') {
                ipos = j;
                return;
            }
        }
        std::int32_t ex = 0, edig = 0;
        while (j <= last && is_digit(ch(j))) {
            // Accumulation stops growing above 3000, which keeps the int small; any such exponent
            // then fails the ±38 check.
            if (ex <= 3000) ex = ex * 10 + (ch(j) - '0');
            ++edig;
            ++j;
        }
        if (edig > 0) {
            ipos = j > last ? ilast + 1 : j;
            scale += eneg ? -ex : ex;
            // With an out-of-range scale, IPOS is already past the exponent but VAL stays missing;
            // "1E-39" reads as missing.
            if (scale < -38 || scale > 38) return;
        } else if (nfrac > 0) {
            ipos = j > last ? ilast + 1 : j;
            return;
        } else {
            ipos = i;
        }
    } else {
        ipos = i > last ? ilast + 1 : i;
    }
    float v = 0.0f;
    if (make_value(mant, mlen, neg, scale, v)) val = v;
}

}  // namespace zolm
