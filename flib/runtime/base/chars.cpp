/*
 * Character utilities over byte arrays whose positions count from 1. They cover fills and copies
 * clipped to the arrays, get and put of one byte, character codes, an abbreviation compare, search
 * for the last non-blank and for a pattern, upper-casing, and a listing write of names. Reads
 * outside an array see a blank and writes outside are dropped. MOVEIB instead calls stop_run when
 * a move would leave its array. Code comparisons go through kIntchr or kCmpchr, so letter case and
 * blank versus tab make no difference to them.
 */
#include "flib/runtime/base/chars.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/layout.h"
#include "flib/runtime/base/pcunits.h"

namespace zolm {

namespace {

constexpr std::int32_t kBlank = 36;

constexpr std::array<std::uint8_t, 256> make_codes(bool cmpchr) {
    std::array<std::uint8_t, 256> t{};
    for (auto& c : t) c = 56;
    for (int c = '0'; c <= '9'; ++c) t[c] = static_cast<std::uint8_t>(c - '0');
    for (int c = 'A'; c <= 'Z'; ++c) {
        t[c] = static_cast<std::uint8_t>(10 + c - 'A');
        t[c + 32] = static_cast<std::uint8_t>(10 + c - 'A');
    }
    t[' '] = 36;
    t['\t'] = 36;
    const char punct[] = "+-*/(),.";
    for (int i = 0; punct[i] != '\0'; ++i) t[static_cast<unsigned char>(punct[i])] = static_cast<std::uint8_t>(37 + i);
    t['\''] = 45;
    t['`'] = 45;
    t['='] = 46;
    t['$'] = 47;
    t['<'] = 48;
    t['>'] = 49;
    t['%'] = 50;
    t['#'] = 51;
    t['@'] = 52;
    t[':'] = 53;
    t['|'] = 54;
    t['_'] = 55;
    if (cmpchr) t['!'] = 57;
    return t;
}

constexpr std::array<std::uint8_t, 256> kIntchr = make_codes(false);
constexpr std::array<std::uint8_t, 256> kCmpchr = make_codes(true);

// The codes of A, E, I, O and U under the mapping above.
constexpr bool is_vowel_code(std::int32_t c) { return c == 10 || c == 14 || c == 18 || c == 24 || c == 30; }

// Byte at position k (from 1), or a blank outside the array.
inline unsigned char at(std::span<const char> b, std::int64_t k) {
    return (k >= 1 && k <= static_cast<std::int64_t>(b.size()))
               ? static_cast<unsigned char>(b[static_cast<std::size_t>(k - 1)])
               : static_cast<unsigned char>(' ');
}

// Clips positions first..first+n-1 to the array; returns false when empty.
inline bool clip(std::size_t size, std::int64_t& first, std::int64_t& n) {
    // Example: first -2 and n 5 in an array of 10 become first 1 and n 2, the positions that
    // overlap 1..10.
    if (n <= 0) return false;
    std::int64_t last = first + n - 1;
    first = std::max<std::int64_t>(first, 1);
    last = std::min<std::int64_t>(last, static_cast<std::int64_t>(size));
    n = last - first + 1;
    return n > 0;
}

void fill(std::span<char> buf, std::int32_t i1, std::int32_t i2, char c) {
    // A start before position 1 makes the fill do nothing at all, while an end past the array is
    // clipped.
    if (i1 < 1 || i1 > i2) return;
    std::int64_t first = i1;
    std::int64_t n = static_cast<std::int64_t>(i2) - i1 + 1;
    if (!clip(buf.size(), first, n)) return;
    std::memset(buf.data() + first - 1, c, static_cast<std::size_t>(n));
}

// Copies n bytes from src position k to dst position j, dropping any byte
// whose source or target lies outside its array.
void copy(std::int32_t n, std::int32_t k, std::span<const char> src, std::int32_t j, std::span<char> dst) {
    if (n <= 0) return;
    std::int64_t s = k, d = j, len = n;
    // lo and hi bound the offsets whose source and target both lie inside. With k 0, j 1, n 3 and
    // arrays of 10, lo is 1 and hi is 3, so source positions 1..2 go to target positions 2..3.
    // memmove keeps overlapping moves correct.
    std::int64_t lo = std::max<std::int64_t>({0, 1 - s, 1 - d});
    std::int64_t hi = std::min<std::int64_t>(
        {len, static_cast<std::int64_t>(src.size()) - s + 1, static_cast<std::int64_t>(dst.size()) - d + 1});
    if (hi <= lo) return;
    std::memmove(dst.data() + (d + lo - 1), src.data() + (s + lo - 1), static_cast<std::size_t>(hi - lo));
}

}  // namespace

std::int32_t intchr_code(unsigned char c) { return kIntchr[c]; }

void MOVBLK(std::span<char> buf, std::int32_t i1, std::int32_t i2) { fill(buf, i1, i2, ' '); }

void MOVZER(std::span<char> buf, std::int32_t i1, std::int32_t i2) { fill(buf, i1, i2, '\0'); }

void MOVEST(std::int32_t n, std::int32_t k, std::span<const char> src, std::int32_t j, std::span<char> dst) {
    copy(n, k, src, j, dst);
}

void MOVECH(std::int32_t n, std::int32_t k, std::string_view src, std::int32_t j, std::span<char> dst) {
    copy(n, k, std::span<const char>(src.data(), src.size()), j, dst);
}

void MOVENC(std::int32_t n, std::int32_t i, std::span<const char> src, std::int32_t k, std::span<char> dst) {
    copy(n, i, src, k, dst);
}

// Moves the words from LOCEND to LEXOLD-1 by NSPACE places and zeroes the words the block leaves.
// With locend 5, lexold 8 and nspace 2, words 5..7 go to 7..9 and 5..6 are cleared. With nspace
// -2, they go to 3..5 and 6..7 are cleared.
void MOVEIB(std::int32_t nspace, std::span<std::int32_t> ib, std::int32_t locend, std::int32_t lexold) {
    const std::int64_t nmove = static_cast<std::int64_t>(lexold) - locend;
    if (nmove <= 0) return;
    const std::int64_t size = static_cast<std::int64_t>(ib.size());
    const std::int64_t from = locend;
    const std::int64_t to = static_cast<std::int64_t>(locend) + nspace;
    // The words cleared afterwards: those the block leaves behind.
    const std::int64_t clr = nspace > 0 ? from : static_cast<std::int64_t>(lexold) + nspace;
    const std::int64_t nclr = nspace > 0 ? nspace : -static_cast<std::int64_t>(nspace);
    // Any source, target or cleared range outside 1..size reaches stop_run before anything moves.
    if (from < 1 || to < 1 || from + nmove - 1 > size || to + nmove - 1 > size ||
        (nclr > 0 && (clr < 1 || clr + nclr - 1 > size))) {
        stop_run("MOVEIB", 1);
    }
    std::memmove(ib.data() + to - 1, ib.data() + from - 1, static_cast<std::size_t>(nmove) * sizeof(std::int32_t));
    if (nclr > 0) std::fill_n(ib.data() + clr - 1, nclr, 0);
}

char GETCHR(std::span<const char> buf, std::int32_t k) { return static_cast<char>(at(buf, k)); }

void PUTCHR(std::span<char> buf, std::int32_t k, char ch) {
    if (k >= 1 && static_cast<std::size_t>(k) <= buf.size()) buf[static_cast<std::size_t>(k - 1)] = ch;
}

std::int32_t INTCHR(std::span<const char> buf, std::int32_t k) { return kIntchr[at(buf, k)]; }

void INTCHS(std::span<const char> buf, std::int32_t ipos, std::int32_t n, std::span<std::int32_t> codes) {
    // No more codes are written than the codes array holds.
    const std::int32_t m = std::min<std::int32_t>(n, static_cast<std::int32_t>(codes.size()));
    for (std::int32_t k = 0; k < m; ++k)
        codes[static_cast<std::size_t>(k)] = kIntchr[at(buf, static_cast<std::int64_t>(ipos) + k)];
}

bool CMPCHR(std::span<const char> a, std::span<const char> b, std::int32_t n) {
    // The first characters must always agree by compare code. N in -1..1 compares nothing more.
    if (kCmpchr[at(a, 1)] != kCmpchr[at(b, 1)]) return false;
    if (n >= -1 && n <= 1) return true;
    if (n < 0) {
        const std::int64_t m = -static_cast<std::int64_t>(n);
        // Whole-array fast path; positions past an array read as blanks.
        if (static_cast<std::int64_t>(a.size()) >= m && static_cast<std::int64_t>(b.size()) >= m) {
            const auto* pa = reinterpret_cast<const unsigned char*>(a.data());
            const auto* pb = reinterpret_cast<const unsigned char*>(b.data());
            for (std::int64_t i = 1; i < m; ++i) {
                if (pa[i] != pb[i] && kCmpchr[pa[i]] != kCmpchr[pb[i]]) return false;
            }
            return true;
        }
        // Past both arrays every position reads as a blank on both sides.
        const std::int64_t end = std::min<std::int64_t>(m, static_cast<std::int64_t>(std::max(a.size(), b.size())));
        for (std::int64_t i = 2; i <= end; ++i) {
            if (kCmpchr[at(a, i)] != kCmpchr[at(b, i)]) return false;
        }
        return true;
    }
    // A positive N reads A as an abbreviation of B. Each character of A from position 2 must match
    // the next unmatched character of B, but a vowel of A that does not match is passed over. A
    // blank in A ends the compare with success. For example, A "PLOT" matches B "PLT" with N 4.
    std::int64_t j = 2;
    for (std::int64_t i = 2; i <= n; ++i) {
        // Past its array A reads as blanks, which ends the abbreviation.
        const std::int32_t c = kCmpchr[at(a, i)];
        if (c == kBlank) return true;
        if (c == kCmpchr[at(b, j)]) {
            ++j;
        } else if (!is_vowel_code(c)) {
            return false;
        }
    }
    return true;
}

std::int32_t LNBC(std::span<const char> buf, std::int32_t n) {
    // The scan starts at position min(N, size) and moves down; 0 means every position is blank.
    std::int64_t i = std::min<std::int64_t>(n, static_cast<std::int64_t>(buf.size()));
    // Positions past the array read as blanks.
    for (; i >= 1; --i) {
        if (kIntchr[static_cast<unsigned char>(buf[static_cast<std::size_t>(i - 1)])] != kBlank) break;
    }
    return static_cast<std::int32_t>(std::max<std::int64_t>(i, 0));
}

std::int32_t INDXX(std::span<const char> s, std::int32_t ls, std::span<const char> p, std::int32_t lp,
                   std::int32_t i0) {
    // The result is -1 for bad lengths or a start whose pattern would run past LS, 0 when the
    // pattern is not found, or else the first matching start. Matching is by code, so case does
    // not matter.
    if (ls <= 0 || lp <= 0 || i0 <= 0 || static_cast<std::int64_t>(i0) + lp - 1 > ls) return -1;
    // From one past the array on, S reads as blanks only: the first such
    // start decides for all later ones.
    const std::int64_t last =
        std::min<std::int64_t>(static_cast<std::int64_t>(ls) - lp + 1, static_cast<std::int64_t>(s.size()) + 1);
    for (std::int64_t i = i0; i <= last; ++i) {
        std::int64_t k = 1;
        while (k <= lp && kIntchr[at(p, k)] == kIntchr[at(s, i + k - 1)]) ++k;
        if (k > lp) return static_cast<std::int32_t>(i);
    }
    return 0;
}

void CAPSTR(std::span<char> buf, std::int32_t n) {
    // A zero or negative N changes nothing.
    const std::size_t m = std::min<std::size_t>(n > 0 ? static_cast<std::size_t>(n) : 0, buf.size());
    for (std::size_t i = 0; i < m; ++i) {
        const char c = buf[i];
        if (c >= 'a' && c <= 'z') buf[i] = static_cast<char>(c - 32);
    }
}

void LWNAME(std::span<const char> names, std::int32_t n) {
    const auto& text = inchar().text;
    // The layout is taken from characters 21..36 of inchar().text, and the names are written as
    // items of 8 characters.
    const Layout layout = parse_layout(std::string_view(text.data() + 20, 16));
    write_items(pcunits().listing_unit(), layout, names, n, 8);
}

}  // namespace zolm
