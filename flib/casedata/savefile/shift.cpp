/*
 * Copies labels from source into target and moves each one right within its first nc characters.
 * In grouped mode it first strips the "*" from a group's number labels and cuts the whole group to
 * its longest significant length. SHIFT checks its arguments, then either moves the k labels
 * itself or hands each group to shift_grouped's three passes. The bit functions work with division
 * and remainder on magnitudes.
 */
#include "flib/casedata/savefile/shift.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>

#include "flib/runtime/base/chars.h"
#include "platform/kit/base/trim.h"

namespace zolm {

namespace {

const Name8 kLast = name8("LAST");
const Name8 kStarLast = name8("*LAST");

bool is_null(const Name8& n) {
    return std::all_of(n.begin(), n.end(), [](char c) { return c == '\0'; });
}

// Trailing blanks of the first nc characters.
std::int32_t trailing(const Name8& n, std::int32_t nc) {
    // Counts only within the first nc characters: "AB      " with nc 8 gives 6.
    if (nc <= 0) return 0;
    const std::string_view head(n.data(), static_cast<std::size_t>(nc));
    return nc - static_cast<std::int32_t>(kit::trim_right(head).size());
}

// Writes the label's non-blank part (nc - t characters) from position at
// (1-based) on, in a field of nc blanks.
void place(Name8& label, std::int32_t nc, std::int32_t t, std::int32_t at) {
    // Characters past nc survive from the copy. Example: nc 8, "AB", t 6 and at 7 give "      AB".
    Name8 work = label;
    std::fill_n(work.begin(), nc, ' ');
    for (std::int32_t i = 0; i < nc - t && at - 1 + i < nc; ++i) {
        work[static_cast<std::size_t>(at - 1 + i)] = label[static_cast<std::size_t>(i)];
    }
    label = work;
}

void copy_chars(Name8& to, const Name8& from, std::int32_t nc) { std::copy_n(from.begin(), nc, to.begin()); }

void shift_grouped(bool right, std::span<const Name8> source, std::span<Name8> target, std::int32_t s, std::int32_t nc,
                   std::int32_t m, std::int32_t c) {
    const auto slots = static_cast<std::int32_t>(std::min(source.size(), target.size()));
    // The two slots just before the group are copied over unchanged.
    for (const std::int32_t lead : {m - 1, m - 2}) {
        if (lead >= 1 && lead <= slots)
            target[static_cast<std::size_t>(lead - 1)] = source[static_cast<std::size_t>(lead - 1)];
    }
    const std::int32_t last = std::min(slots, m + c - 1);
    bool numbers = false;
    std::int32_t widest = 0;
    // Pass 1: number labels lose their "*"; the widest significant part.
    for (std::int32_t q = m; q <= last; ++q) {
        Name8& label = target[static_cast<std::size_t>(q - 1)];
        label = source[static_cast<std::size_t>(q - 1)];
        if (is_null(label) || label[0] != '*') continue;
        numbers = true;
        // A label that CMPCHR matches to *LAST becomes LAST and leaves widest alone.
        if (CMPCHR(label, kStarLast, -nc)) {
            copy_chars(label, kLast, nc);
            continue;
        }
        // Drops the '*' and measures the part before the trailing zeros: "*1.50000" becomes
        // "1.50000 " with p 3, the length of "1.5".
        std::copy(label.begin() + 1, label.begin() + nc, label.begin());
        label[static_cast<std::size_t>(nc - 1)] = ' ';
        std::int32_t p = nc - 1;
        while (p > 0 && label[static_cast<std::size_t>(p - 1)] == '0') --p;
        widest = std::max(widest, p);
    }
    // Pass 2: every label of the group ends after the same digits.
    if (numbers && widest != nc && widest + 1 >= 2 && widest + 1 <= nc - 1) {
        for (std::int32_t q = m; q <= last; ++q) {
            Name8& label = target[static_cast<std::size_t>(q - 1)];
            if (is_null(label) || CMPCHR(label, kLast, -nc)) break;
            std::fill(label.begin() + widest, label.begin() + nc - 1, ' ');
        }
    }
    // Pass 3: the move to the right.
    if (!right && s == 0) return;
    for (std::int32_t q = m; q <= last; ++q) {
        Name8& label = target[static_cast<std::size_t>(q - 1)];
        const std::int32_t t = trailing(label, nc);
        if (is_null(label) || t == nc) continue;
        if (right) {
            // This leaves s trailing blanks, unlike the ungrouped move: nc 8, "1.5", t 5 and s 2
            // give "   1.5  ".
            if (t > s) place(label, nc, t, t + 1 - s);
        } else {
            place(label, nc, t, std::min(t, s) + 1);
        }
    }
}

}  // namespace

void SHIFT(bool right, bool grouped, std::span<const Name8> source, std::span<const std::int32_t> first,
           std::span<Name8> target, std::int32_t s, std::int32_t k, std::int32_t nc, std::span<const std::int32_t> cnt,
           std::span<const float> counts) {
    // A bad nc or s, or k <= 0, leaves target untouched.
    if (nc < 1 || nc > 8 || s < 0 || s > nc || k <= 0) return;
    if (!grouped) {
        const auto n = std::min<std::size_t>({static_cast<std::size_t>(k), source.size(), target.size()});
        for (std::size_t i = 0; i < n; ++i) {
            Name8& label = target[i];
            copy_chars(label, source[i], nc);
            if (!right && s == 0) continue;
            const std::int32_t t = trailing(label, nc);
            if (t == nc) continue;
            if (right) {
                // A label with more than s trailing blanks goes all the way to the field's end;
                // otherwise it stays where it is.
                if (t > s) place(label, nc, t, t + 1);
            } else if (t > 0) {
                place(label, nc, t, std::min(t, s) + 1);
            }
        }
        return;
    }
    const auto groups = std::min<std::size_t>({static_cast<std::size_t>(k), first.size(), cnt.size()});
    for (std::size_t g = 0; g < groups; ++g) {
        // |cnt(g)| is one past the count's 1-based place in counts. A value of 1 or less, or a
        // first slot of 0, skips the group.
        const std::int32_t m = std::abs(first[g]);
        const std::int32_t at = std::abs(cnt[g]) - 1;
        if (m == 0 || at < 1 || at > static_cast<std::int32_t>(counts.size())) continue;
        const float v = counts[static_cast<std::size_t>(at - 1)];
        // The count is truncated, made non-negative and capped at 1e9, and a non-finite value
        // counts as 0. Example: 3.7 gives 3 labels, slots m to m + 2.
        const double c = std::isfinite(v) ? std::min(std::fabs(std::trunc(static_cast<double>(v))), 1.0e9) : 0.0;
        shift_grouped(right, source, target, s, nc, m, static_cast<std::int32_t>(c));
    }
}

std::int32_t IBTCNT(std::int32_t n) {
    // Sums the popcount of each base-32 digit of the 64-bit magnitude: 37 = 1·32 + 5 gives 1 + 2 =
    // 3.
    std::int64_t x = std::llabs(static_cast<std::int64_t>(n));
    std::int32_t c = 0;
    while (x > 0) {
        c += std::popcount(static_cast<std::uint64_t>(x % 32));
        x /= 32;
    }
    return c;
}

std::int32_t IBTOR(std::int32_t a, std::int32_t b) {
    std::int64_t x = std::llabs(static_cast<std::int64_t>(a)), y = std::llabs(static_cast<std::int64_t>(b));
    std::int64_t r = 0;
    // Builds the result from the lowest bit up until both magnitudes run out: 5 and 3 give 7.
    for (std::int64_t bit = 1; x > 0 || y > 0; bit *= 2, x /= 2, y /= 2) {
        if (x % 2 != 0 || y % 2 != 0) r += bit;
    }
    return static_cast<std::int32_t>(r);
}

std::int32_t IBTAND(std::int32_t a, std::int32_t b) {
    std::int64_t x = std::llabs(static_cast<std::int64_t>(a)), y = std::llabs(static_cast<std::int64_t>(b));
    std::int64_t r = 0;
    // Stops once either magnitude is 0, since no common bit can remain: 6 and 3 give 2.
    for (std::int64_t bit = 1; x > 0 && y > 0; bit *= 2, x /= 2, y /= 2) {
        if (x % 2 != 0 && y % 2 != 0) r += bit;
    }
    return static_cast<std::int32_t>(r);
}

}  // namespace zolm
