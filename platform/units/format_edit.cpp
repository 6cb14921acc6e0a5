// Editing of single numeric fields for output (I, F, E, D, G) and input.
// Digits come from std::to_chars, which rounds the exact binary value
// correctly (ties to even) and does not depend on the locale.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "platform/units/format.h"
#include "platform/units/iostat.h"

namespace zolm::units {

namespace {

// |x| as decimal digits: value = 0.D1D2D3... x 10^exp; empty digits mean zero.
struct Decimal {
    // Digits without a point, most significant first; exp places the point, so "123" with exp 4
    // stands for 1230.
    std::string digits;
    int exp = 0;
};

// Each dropped zero moves the point, so the value stays the same: "0012" with exp 4 becomes "12"
// with exp 2. All zeros become the empty zero.
void strip_leading_zeros(Decimal& dec) {
    std::size_t z = 0;
    while (z < dec.digits.size() && dec.digits[z] == '0') ++z;
    dec.digits.erase(0, z);
    dec.exp -= static_cast<int>(z);
    if (dec.digits.empty()) dec.exp = 0;
}

// Rounded to nsig (>= 1) significant digits.
Decimal round_significant(double ax, int nsig) {
    Decimal dec;
    if (ax == 0) return dec;
    std::string buf(static_cast<std::size_t>(nsig) + 32, '\0');
    // Scientific form with nsig-1 decimals yields exactly nsig digits: 1234.6 with nsig 3 gives
    // "1.23e+03".
    auto r = std::to_chars(buf.data(), buf.data() + buf.size(), ax, std::chars_format::scientific, nsig - 1);
    std::string_view s(buf.data(), static_cast<std::size_t>(r.ptr - buf.data()));
    std::size_t e = s.find('e');
    for (std::size_t i = 0; i < e; ++i)
        if (s[i] != '.') dec.digits.push_back(s[i]);
    int ex = 0;
    // from_chars does not accept a leading '+', so it is stepped over. The d.ddd exponent is one
    // less than the 0.ddd one, so "1.23e+03" becomes digits "123" with exp 4.
    std::from_chars(s.data() + e + 1 + (s[e + 1] == '+'), s.data() + s.size(), ex);
    dec.exp = ex + 1;
    return dec;
}

// Rounded to a multiple of 10^-pos.
Decimal round_fixed(double ax, int pos) {
    Decimal dec;
    if (ax == 0) return dec;
    if (pos >= 0) {
        std::string buf(static_cast<std::size_t>(pos) + 400, '\0');
        // For example, 0.25 with pos 1 rounds to "0.2" (tie to even), giving digits "02" with exp
        // 1, then "2" with exp 0 after stripping.
        auto r = std::to_chars(buf.data(), buf.data() + buf.size(), ax, std::chars_format::fixed, pos);
        std::string_view s(buf.data(), static_cast<std::size_t>(r.ptr - buf.data()));
        std::size_t point = s.find('.');
        if (point == std::string_view::npos) point = s.size();
        dec.exp = static_cast<int>(point);
        for (char ch : s)
            if (ch != '.') dec.digits.push_back(ch);
        strip_leading_zeros(dec);
        return dec;
    }
    // Rounding left of the decimal point: count the significant digits kept.
    Decimal whole = round_significant(ax, 17);
    int nsig = whole.exp + pos;
    if (nsig >= 1) return round_significant(ax, nsig);
    // ax lies below the kept place. 60 with pos -2 rounds to 100, while exactly 50 or less rounds
    // to zero because the test is strict. nsig < 0 always gives zero.
    if (nsig == 0) {
        // Rounds to 0 or to 10^-pos.
        double half = 0.5 * std::pow(10.0, -pos);
        if (ax > half) {
            dec.digits.assign(1, '1');
            dec.exp = 1 - pos;
        }
    }
    return dec;
}

void stars(int w, std::string& out) { out.append(static_cast<std::size_t>(w), '*'); }

void right_justify(std::string_view text, int w, std::string& out) {
    if (static_cast<int>(text.size()) > w) return stars(w, out);
    out.append(static_cast<std::size_t>(w) - text.size(), ' ');
    out.append(text);
}

// Infinity and NaN in any real field.
bool edit_special(double v, int w, std::string& out) {
    if (std::isnan(v)) {
        right_justify("NaN", w, out);
        return true;
    }
    if (std::isinf(v)) {
        std::string t = v < 0 ? "-" : "";
        // "Infinity" is used only when w leaves at least eight places after any sign; otherwise
        // "Inf" is used, and stars if even that does not fit.
        t += (w - static_cast<int>(t.size()) >= 8) ? "Infinity" : "Inf";
        right_justify(t, w, out);
        return true;
    }
    return false;
}

// The fixed form of |v| x 10^scale with d decimals, sign given; "" when it
// cannot fit w.
void fixed_text(double v, int w, int d, int scale, std::string& out) {
    const bool neg = std::signbit(v);
    // Rounding at d+scale places and then moving the point by scale gives d decimals of v x
    // 10^scale: 0.5 with d 2 and scale 1 prints "5.00".
    Decimal dec = round_fixed(std::fabs(v), d + scale);
    if (!dec.digits.empty()) dec.exp += scale;
    std::string ip, fp;
    // Places past the kept digits, and those between the point and a small value's first digit,
    // are filled with zeros.
    for (int i = 0; i < dec.exp; ++i)
        ip.push_back(static_cast<std::size_t>(i) < dec.digits.size() ? dec.digits[static_cast<std::size_t>(i)] : '0');
    for (int i = dec.exp; i < dec.exp + d; ++i)
        fp.push_back(i >= 0 && static_cast<std::size_t>(i) < dec.digits.size() ? dec.digits[static_cast<std::size_t>(i)]
                                                                               : '0');
    std::string t = neg ? "-" : "";
    const bool optional_zero = ip.empty() && d > 0;
    t += ip.empty() ? "0" : ip;
    t += '.';
    t += fp;
    // The zero before the point is dropped only when the field is otherwise too narrow: -0.25 in
    // F5.3 becomes "-.250" instead of stars.
    if (static_cast<int>(t.size()) > w && optional_zero) t.erase(neg ? 1 : 0, 1);
    right_justify(t, w, out);
}

}  // namespace

void edit_int(std::int64_t v, int w, std::string& out) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    right_justify(std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)), w, out);
}

void edit_fixed(double v, int w, int d, int scale, std::string& out) {
    if (edit_special(v, w, out)) return;
    fixed_text(v, w, d, scale, out);
}

void edit_exp(double v, int w, int d, int scale, char letter, std::string& out) {
    if (edit_special(v, w, out)) return;
    // Outside -d < scale < d+2 the form cannot be built, so the field is stars.
    if (scale <= -d || scale >= d + 2) return stars(w, out);
    const bool neg = std::signbit(v);
    // A positive scale puts scale digits before the point and d-scale+1 after it. Zero or negative
    // scale puts -scale zeros after "0." and then d+scale digits. For example, 1234.6 with d 3 and
    // scale 1 gives nsig 4, digits "1235" and ex 3, so "1.235E+03".
    const int nsig = scale > 0 ? d + 1 : d + scale;
    Decimal dec = round_significant(std::fabs(v), nsig);
    int ex = 0;
    if (dec.digits.empty()) {
        // Zero prints as nsig zeros with exponent +00.
        dec.digits.assign(static_cast<std::size_t>(nsig), '0');
    } else {
        ex = dec.exp - scale;
    }
    std::string t = neg ? "-" : "";
    bool optional_zero = false;
    if (scale <= 0) {
        optional_zero = true;
        t += "0.";
        t.append(static_cast<std::size_t>(-scale), '0');
        t += dec.digits;
    } else {
        t.append(dec.digits, 0, static_cast<std::size_t>(scale));
        t += '.';
        t.append(dec.digits, static_cast<std::size_t>(scale));
    }
    const int aex = ex < 0 ? -ex : ex;
    if (aex > 999) return stars(w, out);
    char eb[8];
    // Three-digit exponents drop the letter to keep the four-character width, as in "+123"; above
    // 999 the field is stars.
    if (aex <= 99) {
        std::snprintf(eb, sizeof eb, "%c%c%02d", letter, ex < 0 ? '-' : '+', aex);
    } else {
        std::snprintf(eb, sizeof eb, "%c%03d", ex < 0 ? '-' : '+', aex);
    }
    t += eb;
    if (static_cast<int>(t.size()) > w && optional_zero) t.erase(neg ? 1 : 0, 1);
    right_justify(t, w, out);
}

void edit_general(double v, int w, int d, int scale, std::string& out) {
    if (edit_special(v, w, out)) return;
    const double a = std::fabs(v);
    // The value ranges of the fixed form: with s digits before the point,
    // 10^(s-1) - 0.5x10^(s-1-d) <= |v| < 10^s - 0.5x10^(s-d), s = 0..d.
    auto p10 = [](int n) { return std::pow(10.0, n); };
    // s counts the digits before the point in the fixed form; -1 means the E form is used.
    int s = -1;
    if (a == 0) {
        s = 1;
    } else if (a >= 0.1 - 0.5 * p10(-d - 1) && a < p10(d) - 0.5) {
        for (s = 0; s < d; ++s)
            if (a < p10(s) - 0.5 * p10(s - d)) break;
    }
    // Only the E form applies the scale factor. The fixed form passes 0, keeps d significant
    // digits with d-s decimals, and leaves four trailing blanks where the exponent would stand.
    if (s < 0) return edit_exp(v, w, d, scale, 'E', out);
    // The fixed part needs w-4 of at least 1, which also keeps out[before] within the string
    // below.
    if (w <= 4) return stars(w, out);
    const std::size_t before = out.size();
    fixed_text(v, w - 4, d - s, 0, out);
    // A fixed part that overflowed becomes stars across the whole width rather than stars followed
    // by blanks.
    if (out[before] == '*' && out.find_first_not_of('*', before) == std::string::npos) {
        out.resize(before);
        return stars(w, out);
    }
    out.append(4, ' ');
}

// Blanks are ignored anywhere, so "1 2" reads as 12 and an all-blank field as 0. One sign is
// allowed, and only before the first digit.
int read_int_field(std::string_view field, std::int64_t& v) {
    v = 0;
    bool neg = false, sign = false, digits = false;
    for (char c : field) {
        if (c == ' ') continue;
        if ((c == '+' || c == '-') && !sign && !digits) {
            sign = true;
            neg = c == '-';
            continue;
        }
        if (c < '0' || c > '9') return IOS_BAD_NUMBER;
        digits = true;
        const int dv = c - '0';
        // Checked before multiplying, so v never passes the int64 maximum; the sign is applied
        // only at the end.
        if (v > (std::numeric_limits<std::int64_t>::max() - dv) / 10) return IOS_BAD_NUMBER;
        v = v * 10 + dv;
    }
    if (sign && !digits) return IOS_BAD_NUMBER;
    if (neg) v = -v;
    return IOS_OK;
}

namespace {

// Splits a real input field into sign, significant digits and a power of
// ten, then lets from_chars round the exact decimal value once.
template <class T>
int read_real(std::string_view field, int d, int scale, T& v) {
    v = 0;
    std::string digits;
    bool neg = false, sign = false, point = false, any = false;
    long long pow10 = 0;
    std::size_t i = 0;
    const std::size_t n = field.size();
    auto skip = [&] {
        while (i < n && field[i] == ' ') ++i;
    };
    skip();
    if (i < n && (field[i] == '+' || field[i] == '-')) {
        neg = field[i] == '-';
        sign = true;
        ++i;
    }
    for (; i < n; ++i) {
        char c = field[i];
        if (c == ' ') continue;
        if (c >= '0' && c <= '9') {
            any = true;
            // Leading zeros are not stored, but after the point each one lowers pow10, so "0.005"
            // gives digits "5" with pow10 -3.
            if (c == '0' && digits.empty()) {
                if (point) --pow10;
                continue;
            }
            // At most 800 digits are kept. Further digits before the point only raise pow10, and
            // further digits after it are dropped.
            if (digits.size() < 800) {
                digits.push_back(c);
                if (point) --pow10;
            } else if (!point) {
                ++pow10;
            }
            continue;
        }
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        break;
    }
    bool has_exp = false;
    long long ex = 0;
    if (i < n) {
        char c = field[i];
        if (c == 'E' || c == 'e' || c == 'D' || c == 'd') {
            ++i;
            skip();
        } else if (c != '+' && c != '-') {
            return IOS_BAD_NUMBER;
        }
        bool eneg = false;
        if (i < n && (field[i] == '+' || field[i] == '-')) {
            eneg = field[i] == '-';
            ++i;
        }
        bool edigits = false;
        for (; i < n; ++i) {
            char e = field[i];
            if (e == ' ') continue;
            if (e < '0' || e > '9') return IOS_BAD_NUMBER;
            edigits = true;
            // Exponent digits past 100000 are still checked but no longer added, which keeps ex
            // from overflowing; the magnitude test below then decides.
            if (ex < 100000) ex = ex * 10 + (e - '0');
        }
        if (!edigits) return IOS_BAD_NUMBER;
        has_exp = true;
        if (eneg) ex = -ex;
    }
    // An all-blank field is zero; a lone sign, point or exponent is an error.
    if (!any) {
        if (sign || point || has_exp) return IOS_BAD_NUMBER;
        return IOS_OK;  // an empty field is zero
    }
    // Without a point, the last d digits are decimals: "1234" read with d 2 is 12.34. An exponent
    // overrides the scale factor; without one, the value is divided by 10^scale.
    if (!point) pow10 -= d;
    if (has_exp) {
        pow10 += ex;
    } else {
        pow10 -= scale;
    }
    // Only zeros were read, as in "-0.0", which gives a signed zero.
    if (digits.empty()) {
        v = neg ? -T(0) : T(0);
        return IOS_OK;
    }
    // magnitude is the decimal exponent of the 0.digits form. Values beyond ±400 are settled
    // without from_chars: tiny ones become signed zero and huge ones an error.
    const long long magnitude = pow10 + static_cast<long long>(digits.size());
    if (magnitude < -400) {
        v = neg ? -T(0) : T(0);
        return IOS_OK;
    }
    if (magnitude > 400) return IOS_BAD_NUMBER;
    digits += 'e';
    digits += std::to_string(pow10);
    T x{};
    // from_chars reads the whole number as one decimal text, such as "1234e-2", so it is rounded
    // once. Results out of the type's range, which float reaches sooner, are caught here: too
    // large is an error, too small is zero.
    auto r = std::from_chars(digits.data(), digits.data() + digits.size(), x);
    if (r.ec == std::errc::result_out_of_range) {
        if (magnitude > 0) return IOS_BAD_NUMBER;
        x = 0;
    } else if (r.ec != std::errc()) {
        return IOS_BAD_NUMBER;
    }
    v = neg ? -x : x;
    return IOS_OK;
}

}  // namespace

// Both overloads share the template, so a float is rounded directly from the decimal text rather
// than through a double.
int read_real_field(std::string_view field, int d, int scale, double& v) { return read_real(field, d, scale, v); }
int read_real_field(std::string_view field, int d, int scale, float& v) { return read_real(field, d, scale, v); }

}  // namespace zolm::units
