// The token rules shared by the scanner of the stored text (GETHNG) and the
// loader's scanner (LODHNG), over a character source that may read more
// text on demand: fetch(pos) gives the character at pos or -1 past the end.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>

#include "flib/instructions/reader/gethng.h"
#include "flib/runtime/base/chars.h"
#include "flib/runtime/base/numconv.h"

namespace zolm::scan {

inline constexpr std::int32_t kDigitLast = 9;
inline constexpr std::int32_t kLetterLast = 35;
inline constexpr std::int32_t kBlankCode = 36;
inline constexpr std::int32_t kPlus = 37, kMinus = 38, kPeriod = 44, kQuote = 45, kUnder = 55;
inline constexpr std::int32_t kOpen = 41, kClose = 42;

inline std::int32_t code(int ch) { return ch < 0 ? -1 : intchr_code(static_cast<unsigned char>(ch)); }
inline bool is_digit(int ch) {
    const auto c = code(ch);
    return c >= 0 && c <= kDigitLast;
}
inline bool is_letter(int ch) {
    const auto c = code(ch);
    return c > kDigitLast && c <= kLetterLast;
}
inline bool is_name_char(int ch) {
    const auto c = code(ch);
    return (c >= 0 && c <= kLetterLast) || c == kUnder;
}

struct Result {
    std::int32_t start = 0;  // first character of the token
    std::int32_t last = 0;   // last character
    std::int32_t kind = kEndText;
    std::int32_t status = 0;
    float value = 0.0f;
    std::string text;  // the token's first characters (a string unquoted), at most keep of them
};

// Reads one token from pos, keeping its first keep characters in text (the
// caller's word: a text sentence may take thousands); Fetch is
// int(std::int32_t pos).
template <class Fetch>
Result next_token(Fetch&& fetch, std::int32_t pos, bool signs, std::size_t keep_chars) {
    Result r;
    std::int32_t blanks = 0;
    while (code(fetch(pos)) == kBlankCode) {
        ++pos;
        if (++blanks > kLongestRun) {
            r.status = 1;
            r.start = r.last = pos - 1;
            return r;
        }
    }
    const int ch = fetch(pos);
    r.start = pos;
    r.last = pos - 1;
    if (ch < 0) return r;
    auto keep = [&r, keep_chars](int c) {
        if (r.text.size() < keep_chars) r.text.push_back(static_cast<char>(c));
    };
    const int c1 = fetch(pos + 1);
    const bool sign = code(ch) == kPlus || code(ch) == kMinus;
    const bool point_digit = code(ch) == kPeriod && is_digit(c1);
    const bool number = is_digit(ch) || point_digit ||
                        (signs && sign && (is_digit(c1) || (code(c1) == kPeriod && is_digit(fetch(pos + 2)))));
    if (number) {
        std::int32_t p = pos;
        std::string digits;
        auto take = [&](int c) {
            if (digits.size() < 30) digits.push_back(static_cast<char>(c));
            keep(c);
            ++p;
        };
        if (sign) take(fetch(p));
        bool period = false;
        for (;;) {
            const int c = fetch(p);
            if (is_digit(c)) {
                take(c);
            } else if (code(c) == kPeriod && !period) {
                period = true;
                take(c);
            } else {
                break;
            }
        }
        // Exponent: D or E, up to 20 blanks, an optional sign and digits.
        const int e = fetch(p);
        if (e == 'E' || e == 'e' || e == 'D' || e == 'd') {
            std::int32_t q = p + 1;
            std::int32_t nb = 0;
            while (code(fetch(q)) == kBlankCode && nb < 20) {
                ++q;
                ++nb;
            }
            std::int32_t s = q;
            if (code(fetch(s)) == kPlus || code(fetch(s)) == kMinus) ++s;
            if (is_digit(fetch(s))) {
                take('E');
                p = q;
                if (s != q) take(fetch(p));
                while (is_digit(fetch(p))) take(fetch(p));
            }
        }
        r.kind = kNumber;
        r.last = p - 1;
        std::int32_t ip = 1;
        float v = 0.0f;
        ATOFLO(std::span<const char>(digits.data(), digits.size()), static_cast<std::int32_t>(digits.size()), ip, v);
        r.value = v;
        return r;
    }
    if (is_letter(ch) || code(ch) == kUnder) {
        std::int32_t p = pos;
        std::int32_t run = 0;
        while (is_name_char(fetch(p))) {
            keep(fetch(p));
            ++p;
            if (++run > kLongestRun) {
                r.status = 1;
                break;
            }
        }
        r.kind = kName;
        r.last = p - 1;
        // X(n): the single letter X, "(", a whole number of at least 1,
        // any blanks, ")".
        if (run == 1 && (ch == 'X' || ch == 'x') && code(fetch(p)) == kOpen && is_digit(fetch(p + 1))) {
            std::int32_t q = p + 1;
            double n = 0;
            while (is_digit(fetch(q)) && n < 1e9) n = n * 10 + (fetch(q++) - '0');
            while (is_digit(fetch(q))) ++q;
            std::int32_t nb = 0;
            while (code(fetch(q)) == kBlankCode && nb <= kLongestRun) {
                ++q;
                ++nb;
            }
            if (code(fetch(q)) == kClose && n >= 1) {
                r.text = "X(";
                r.value = static_cast<float>(n);
                r.last = q;
            }
        }
        return r;
    }
    if (code(ch) == kQuote) {
        std::int32_t p = pos + 1;
        std::int32_t run = 0;
        for (;;) {
            const int c = fetch(p);
            if (c < 0) break;
            if (code(c) == kQuote) {
                if (code(fetch(p + 1)) == kQuote) {
                    keep(c);
                    p += 2;
                    continue;
                }
                break;
            }
            keep(c);
            ++p;
            if (++run > kLongestRun) {
                r.status = 1;
                break;
            }
        }
        r.kind = kString;
        r.last = fetch(p) < 0 ? p - 1 : p;
        return r;
    }
    keep(ch);
    r.kind = kSpecial;
    r.last = pos;
    return r;
}

// Fills word with the token's first characters, blank-filled.
inline void fill_word(const Result& r, std::span<char> word, std::int32_t units) {
    const std::size_t n = std::min<std::size_t>(word.size(), static_cast<std::size_t>(std::abs(units)));
    std::fill(word.begin(), word.end(), ' ');
    std::copy_n(r.text.begin(), std::min(n, r.text.size()), word.begin());
}

}  // namespace zolm::scan
