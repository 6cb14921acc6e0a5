// The portable file's numbers: base-30 fields read as the double nearest
// to their exact value, and a double written in as many base-30 digits
// as give it back. Both are exact: a first guess in long double is checked
// against the field's value in whole numbers of any size, and moved by a
// unit in its last place until it is the nearest.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "convert/spssport/spssport.h"

namespace zolm::convert {

namespace {

constexpr char kDigits30[] = "0123456789ABCDEFGHIJKLMNOPQRST";

int digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'T') return c - 'A' + 10;
    return -1;
}

// A whole number of any size, in 32-bit words, the lowest first, without
// zero words at the top.
class Natural {
public:
    explicit Natural(std::uint64_t v = 0) {
        for (; v != 0; v >>= 32) words_.push_back(static_cast<std::uint32_t>(v));
    }
    // this = this * k + add
    void times(std::uint32_t k, std::uint32_t add = 0) {
        std::uint64_t carry = add;
        for (std::uint32_t& w : words_) {
            const std::uint64_t p = std::uint64_t{w} * k + carry;
            w = static_cast<std::uint32_t>(p);
            carry = p >> 32;
        }
        if (carry != 0) words_.push_back(static_cast<std::uint32_t>(carry));
        trim();
    }
    // this = this * 15^n
    void times_15(int n) {
        constexpr std::uint32_t k15to8 = 2562890625u;  // 15^8, the largest that fits a word
        for (; n >= 8; n -= 8) times(k15to8);
        std::uint32_t rest = 1;
        for (; n > 0; --n) rest *= 15;
        if (rest != 1) times(rest);
    }
    // this = this * 2^n
    void shift(int n) {
        if (words_.empty() || n <= 0) return;
        const int bits = n % 32;
        if (bits != 0) {
            std::uint32_t carry = 0;
            for (std::uint32_t& w : words_) {
                const std::uint32_t next = w >> (32 - bits);
                w = (w << bits) | carry;
                carry = next;
            }
            if (carry != 0) words_.push_back(carry);
        }
        words_.insert(words_.begin(), static_cast<std::size_t>(n / 32), 0);
    }
    friend int compare(const Natural& a, const Natural& b) {
        if (a.words_.size() != b.words_.size()) return a.words_.size() < b.words_.size() ? -1 : 1;
        for (std::size_t i = a.words_.size(); i-- > 0;)
            if (a.words_[i] != b.words_[i]) return a.words_[i] < b.words_[i] ? -1 : 1;
        return 0;
    }

private:
    void trim() {
        while (!words_.empty() && words_.back() == 0) words_.pop_back();
    }
    std::vector<std::uint32_t> words_;
};

// The sign of x 30^e - y 2^p (30^e = 15^e 2^e).
int compare_scaled(Natural x, int e, std::uint64_t y, int p) {
    Natural z(y);
    if (e >= 0) x.times_15(e);
    else z.times_15(-e);
    if (e >= p) x.shift(e - p);
    else z.shift(p - e);
    return compare(x, z);
}

// A positive finite double as f 2^q, f a whole number below 2^53 (below
// 2^52 for a subnormal one) and q at least -1074.
void split(double d, std::uint64_t& f, int& q) {
    int e = 0;
    const double m = std::frexp(d, &e);
    f = static_cast<std::uint64_t>(std::ldexp(m, 53));
    q = e - 53;
    if (q < -1074) {
        f >>= -1074 - q;
        q = -1074;
    }
}

constexpr double kLargest = std::numeric_limits<double>::max();

// The double nearest to n 30^e (halves to the even one); beyond the
// largest double the largest. digits: n's number of base-30 digits.
double nearest(const Natural& n, std::size_t digits, int e, long double guess) {
    const auto places = static_cast<int>(digits);
    // 30^209 is beyond the largest double; 30^-220 below half the least.
    if (places - 1 + e >= 209) return kLargest;
    if (places + e <= -220) return 0;
    double d = guess > static_cast<long double>(kLargest) ? kLargest : static_cast<double>(guess);
    if (!(d > 0)) d = std::numeric_limits<double>::denorm_min();
    // The guess is a unit or two in the last place from the nearest.
    for (;;) {
        std::uint64_t f = 0;
        int q = 0;
        split(d, f, q);
        // Above the midpoint with the next double, or at it while f is odd.
        const int up = compare_scaled(n, e, 2 * f + 1, q - 1);
        if (up > 0 || (up == 0 && (f & 1) != 0)) {
            if (d == kLargest) return kLargest;
            d = std::nextafter(d, kLargest);
            continue;
        }
        // The double below a power of 2 lies half as far.
        const bool power = f == (std::uint64_t{1} << 52) && q > -1074;
        const int down = power ? compare_scaled(n, e, 4 * f - 1, q - 2) : compare_scaled(n, e, 2 * f - 1, q - 1);
        if (down < 0 || (down == 0 && (f & 1) != 0)) {
            d = std::nextafter(d, 0.0);
            if (d == 0) return 0;
            continue;
        }
        return d;
    }
}

std::string digits30(std::uint64_t n) {
    std::string s;
    do {
        s.insert(s.begin(), kDigits30[n % 30]);
        n /= 30;
    } while (n > 0);
    return s;
}

}  // namespace

bool spss_number(std::string_view field, double& value) {
    std::size_t i = 0;
    const auto blanks = [&] {
        while (i < field.size() && field[i] == ' ') ++i;
    };
    blanks();
    bool negative = false;
    if (i < field.size() && (field[i] == '-' || field[i] == '+')) negative = field[i++] == '-';
    // The digits of the whole part and the fraction run together, without
    // those in front: the value is their number times 30^(exponent -
    // fraction digits).
    std::string digits;
    std::int64_t fraction = 0;
    bool any = false;
    for (; i < field.size() && digit_value(field[i]) >= 0; ++i, any = true)
        if (!digits.empty() || field[i] != '0') digits += field[i];
    if (i < field.size() && field[i] == '.') {
        for (++i; i < field.size() && digit_value(field[i]) >= 0; ++i, any = true, ++fraction)
            if (!digits.empty() || field[i] != '0') digits += field[i];
    }
    // An exponent beyond any double's is held at a size that still says so.
    constexpr std::int64_t kExponentCap = 1'000'000;
    std::int64_t e = 0;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) {
        const bool down = field[i++] == '-';
        bool seen = false;
        for (; i < field.size() && digit_value(field[i]) >= 0; ++i, seen = true)
            e = std::min(e * 30 + digit_value(field[i]), kExponentCap);
        if (!seen || !any) return false;
        if (down) e = -e;
    }
    blanks();
    if (i != field.size()) return false;
    const std::int64_t power = e - fraction;
    if (!any) {
        value = 0;
        return true;
    }
    if (digits.empty()) {
        value = negative ? -0.0 : 0.0;
        return true;
    }
    Natural n;
    std::uint64_t small = 0;  // n while it is below 2^53
    long double lead = 0;     // the first 20 digits
    constexpr std::uint64_t k2to53 = std::uint64_t{1} << 53;
    for (std::size_t k = 0; k < digits.size(); ++k) {
        const int d = digit_value(digits[k]);
        n.times(30, static_cast<std::uint32_t>(d));
        if (small <= k2to53) small = small * 30 + static_cast<std::uint64_t>(d);
        if (k < 20) lead = lead * 30 + d;
    }
    if (small <= k2to53 && power >= -13 && power <= 13) {
        // Both n and 30^|power| are doubles: one rounding gives the nearest.
        double p = 1;
        for (std::int64_t k = 0; k < (power < 0 ? -power : power); ++k) p *= 30;
        value = power < 0 ? static_cast<double>(small) / p : static_cast<double>(small) * p;
    } else {
        const std::int64_t unread =
            static_cast<std::int64_t>(digits.size()) - std::min<std::int64_t>(20, digits.size());
        const std::int64_t at = std::clamp<std::int64_t>(power + unread, -1000, 1000);
        const long double guess = lead * std::pow(30.0L, static_cast<long double>(at));
        value = nearest(n, digits.size(), static_cast<int>(std::clamp<std::int64_t>(power, -100000, 100000)), guess);
    }
    if (negative) value = -value;
    return true;
}

namespace {

// a written with `digits` base-30 digits, rounded to the nearest (halves
// up): m with that many digits and e such that
// (2m - 1) 30^e <= 2a < (2m + 1) 30^e; f 2^q is a.
void nearest_digits(double a, std::uint64_t f, int q, int digits, std::uint64_t& m, int& e) {
    std::uint64_t lo = 1;
    for (int k = 1; k < digits; ++k) lo *= 30;
    const std::uint64_t hi = lo * 30;
    const long double wide = a;
    e = static_cast<int>(std::floor(std::log(wide) / std::log(30.0L))) - (digits - 1);
    m = static_cast<std::uint64_t>(std::llround(wide / std::pow(30.0L, static_cast<long double>(e))));
    for (;;) {
        while (compare_scaled(Natural(2 * m + 1), e, f, q + 1) <= 0) ++m;
        while (m > 0 && compare_scaled(Natural(2 * m - 1), e, f, q + 1) > 0) --m;
        if (m >= hi) {
            m = (m + 15) / 30;
            ++e;
        } else if (m < lo) {
            m *= 30;
            --e;
        } else {
            break;
        }
    }
    while (m % 30 == 0) {
        m /= 30;
        ++e;
    }
}

}  // namespace

std::string spss_number_text(double v) {
    if (v == 0 && std::signbit(v)) return "-0";
    if (v == 0 || !std::isfinite(v)) return "0";
    std::string out = v < 0 ? "-" : "";
    const double a = std::fabs(v);
    // 30^11: a whole number below it is written digit by digit; any other
    // number with the fewest digits (twelve at most) that read back as
    // itself, and an exponent. Twelve always do; fewer keep a reader that
    // rounds less carefully from a wrong last bit (0.1 is ".3").
    constexpr std::uint64_t kWhole = 17714700000000000ULL;
    if (a == std::floor(a) && a < static_cast<double>(kWhole)) return out + digits30(static_cast<std::uint64_t>(a));
    std::uint64_t f = 0;
    int q = 0;
    split(a, f, q);
    std::string text;
    for (int digits = 1; digits <= 12; ++digits) {
        std::uint64_t m = 0;
        int e = 0;
        nearest_digits(a, f, q, digits, m, e);
        text = digits30(m);
        if (e != 0) text += (e > 0 ? "+" : "-") + digits30(static_cast<std::uint64_t>(e > 0 ? e : -e));
        double back = 0;
        if (digits == 12 || (spss_number(text, back) && back == a)) break;
    }
    return out + text;
}

}  // namespace zolm::convert
