// SFCVOD, SFCVOU and SFCVOW: a covariance or correlation matrix data set.
#include <cstdint>
#include <span>

#include "flib/casedata/savefile/sfwrite.h"

namespace zolm {

namespace {

// Reads entry i counting from 1 and gives zero for any i outside 1 to size, so a short or empty
// vector yields zeros instead of an out-of-range read.
template <class T>
T at(std::span<const T> a, std::int64_t i) {
    return i >= 1 && i <= static_cast<std::int64_t>(a.size()) ? a[static_cast<std::size_t>(i - 1)] : T{0};
}

// The second group of vectors SFCVOW writes: variances, vector B2, sums of
// weights.
struct SecondGroup {
    // vb2 is written as it stands, s2 is squared, and sw2 is read with the same stride k as the
    // first sample sizes.
    std::span<const float> vb2, s2, sw2;
};

// The rows of the full symmetric matrix, then the variances, vector B, the
// sample sizes and the sums of weights (and the second group, when given),
// each a record of weight 1.
template <class T>
void matrix_out(std::span<const T> c, std::int32_t n, T d, std::span<const T> vb, std::span<const T> s,
                std::span<float> r, std::int32_t k, std::span<const float> ns, std::span<const float> sw,
                const SecondGroup* second = nullptr) {
    // Nothing is written unless n is positive and r holds at least n floats, but SFREPO below is
    // still called.
    if (n > 0 && r.size() >= static_cast<std::size_t>(n)) {
        // The first n entries of r are the single output record, which is reused for every row.
        const auto row = r.first(static_cast<std::size_t>(n));
        auto put = [&](std::int32_t j, T v) { row[static_cast<std::size_t>(j - 1)] = static_cast<float>(v); };
        for (std::int32_t i = 1; i <= n; ++i) {
            for (std::int32_t j = 1; j <= n; ++j) {
                // c holds the lower triangle packed row after row, so element (a, b) with a >= b
                // is at a(a-1)/2+b; for i=2, j=3 this gives a=3, b=2 and position 3*2/2+2 = 5.
                const std::int64_t a = i > j ? i : j, b = i > j ? j : i;
                const T e = at(c, a * (a - 1) / 2 + b);
                // A positive d divides every element by d. Otherwise each element is divided by
                // s(i)*s(j), and a zero product writes 0.
                if (d > 0) {
                    put(j, e / d);
                } else {
                    const T p = at(s, i) * at(s, j);
                    put(j, p != 0 ? e / p : T{0});
                }
            }
            SFDOUT(1.0f, row, n);
        }
        // The variances are the squares of s.
        for (std::int32_t j = 1; j <= n; ++j) put(j, at(s, j) * at(s, j));
        SFDOUT(1.0f, row, n);
        for (std::int32_t j = 1; j <= n; ++j) put(j, at(vb, j));
        SFDOUT(1.0f, row, n);
        // Sample size j is read at (j-1)*k+1; with k=3 and n=2 that is positions 1 and 4.
        for (std::int32_t j = 1; j <= n; ++j)
            row[static_cast<std::size_t>(j - 1)] = at(ns, static_cast<std::int64_t>(j - 1) * k + 1);
        SFDOUT(1.0f, row, n);
        for (std::int32_t j = 1; j <= n; ++j)
            row[static_cast<std::size_t>(j - 1)] = j == 1 || k == 1 ? at(sw, j) : 0.0f;
        SFDOUT(1.0f, row, n);
        // Only SFCVOW passes a second group, which adds three more records.
        if (second != nullptr) {
            for (std::int32_t j = 1; j <= n; ++j) put(j, at(second->s2, j) * at(second->s2, j));
            SFDOUT(1.0f, row, n);
            for (std::int32_t j = 1; j <= n; ++j) put(j, at(second->vb2, j));
            SFDOUT(1.0f, row, n);
            for (std::int32_t j = 1; j <= n; ++j)
                row[static_cast<std::size_t>(j - 1)] = at(second->sw2, static_cast<std::int64_t>(j - 1) * k + 1);
            SFDOUT(1.0f, row, n);
        }
    }
    SFREPO();
}

}  // namespace

void SFCVOD(std::span<const double> c, std::int32_t n, std::int32_t /*unused*/, double d, std::span<const double> vb,
            std::span<const double> s, std::span<float> r, std::int32_t k, std::span<const float> ns,
            std::span<const float> sw) {
    matrix_out<double>(c, n, d, vb, s, r, k, ns, sw);
}

void SFCVOU(std::span<const float> c, std::int32_t n, std::int32_t /*unused*/, float d, std::span<const float> vb,
            std::span<const float> s, std::span<float> r, std::int32_t k, std::span<const float> ns,
            std::span<const float> sw) {
    matrix_out<float>(c, n, d, vb, s, r, k, ns, sw);
}

void SFCVOW(std::span<const float> c, std::int32_t n, std::int32_t /*unused*/, float d, std::span<const float> vb,
            std::span<const float> s, std::span<float> r, std::int32_t k, std::span<const float> ns,
            std::span<const float> sw, std::span<const float> vb2, std::span<const float> s2,
            std::span<const float> sw2) {
    const SecondGroup second{vb2, s2, sw2};
    matrix_out<float>(c, n, d, vb, s, r, k, ns, sw, &second);
}

}  // namespace zolm
