// Index sorts of the cases of a data matrix and of name lists, by
// Singleton's partition-exchange sort (Algorithm 347 of the Communications
// of the ACM: median of three, straight insertion for short segments), and
// the stable exchange sort COSORT.
//
// Descending numeric keys are compared with the direction reversed rather
// than by negating the data for the call: the order is the same, the
// caller's matrix is never written, and the most negative integer needs no
// negation. The insertion step keeps its index inside the vector even when
// the keys are not totally ordered (NaN values).
#include "flib/numerics/sort.h"

#include <array>
#include <cstddef>
#include <cstring>

namespace zolm {

namespace {

// Pending segments; the smaller part is always sorted first, so the depth
// stays below log2(N) + 1 for any 32-bit N.
constexpr int kStack = 40;

// Sorts INDEX(1..n), holding 1..n on entry, by cmp(a, b) < 0 / == 0 / > 0
// comparing the keys of items a and b.
template <class Cmp>
void singleton(std::span<int32_t> index, int32_t n, const Cmp& cmp) {
    auto ix = [&](int32_t p) -> int32_t& { return index[static_cast<std::size_t>(p - 1)]; };
    std::array<int32_t, kStack + 1> il{}, iu{};
    int32_t m = 1, i = 1, j = n;
    int32_t k = 0, l = 0, t = 0, tt = 0;

    // Steps 3 to 7: partition i..j about the median of three, push the
    // larger part and keep the smaller.
    auto partition = [&] {
        k = i;
        const int32_t ij = i + (j - i) / 2;
        t = ix(ij);
        if (cmp(ix(i), t) > 0) {
            ix(ij) = ix(i);
            ix(i) = t;
            t = ix(ij);
        }
        l = j;
        if (cmp(ix(j), t) < 0) {
            ix(ij) = ix(j);
            ix(j) = t;
            t = ix(ij);
            if (cmp(ix(i), t) > 0) {
                ix(ij) = ix(i);
                ix(i) = t;
                t = ix(ij);
            }
        }
        for (;;) {
            do --l;
            while (cmp(ix(l), t) > 0);
            tt = ix(l);
            do ++k;
            while (cmp(ix(k), t) < 0);
            if (k > l) break;
            ix(l) = ix(k);
            ix(k) = tt;
        }
        if (l - i > j - k) {
            il[static_cast<std::size_t>(m)] = i;
            iu[static_cast<std::size_t>(m)] = l;
            i = k;
        } else {
            il[static_cast<std::size_t>(m)] = k;
            iu[static_cast<std::size_t>(m)] = j;
            j = l;
        }
        ++m;
    };
    // The next pending segment, false when none is left.
    auto pop = [&] {
        --m;
        if (m == 0) return false;
        i = il[static_cast<std::size_t>(m)];
        j = iu[static_cast<std::size_t>(m)];
        return true;
    };

    bool step2 = true;
    for (;;) {
        if (step2) {
            if (i >= j) {
                if (!pop()) return;
            } else {
                partition();
            }
            step2 = false;
            continue;
        }
        // A long segment is partitioned again; a short one is sorted by insertion.
        if (j - i >= 11) {
            partition();
            continue;
        }
        if (i == 1) {
            step2 = true;
            continue;
        }
        // Straight insertion; the entry before the segment stops the search.
        for (--i;;) {
            ++i;
            if (i == j) break;
            t = ix(i + 1);
            if (cmp(ix(i), t) > 0) {
                k = i;
                do {
                    ix(k + 1) = ix(k);
                    --k;
                } while (k >= 1 && cmp(t, ix(k)) < 0);
                ix(k + 1) = t;
            }
        }
        if (!pop()) return;
    }
}

template <class T>
int compare_values(T a, T b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

// The four bytes of an element as characters, first byte first.
template <class T>
int compare_chars(T a, T b) {
    unsigned char ca[sizeof(T)], cb[sizeof(T)];
    std::memcpy(ca, &a, sizeof(T));
    std::memcpy(cb, &b, sizeof(T));
    for (std::size_t p = 0; p < sizeof(T); ++p) {
        const int ra = CHARORDER(ca[p]), rb = CHARORDER(cb[p]);
        if (ra != rb) return ra < rb ? -1 : 1;
    }
    return 0;
}

template <class T>
void sort_matrix(std::span<T> X, int32_t LDX, int32_t N, std::span<const int32_t> KEYS, std::span<const int32_t> KDIR,
                 int32_t NKEY, std::span<int32_t> INDEX, bool char_keys) {
    if (N < 1 || NKEY < 1 || LDX < 1) return;
    const auto nkey = static_cast<std::size_t>(NKEY);
    if (INDEX.size() < static_cast<std::size_t>(N) || KEYS.size() < nkey || KDIR.size() < nkey ||
        X.size() / static_cast<std::size_t>(LDX) < static_cast<std::size_t>(N))
        return;
    for (std::size_t k = 0; k < nkey; ++k)
        if (KEYS[k] < 1 || KEYS[k] > LDX) return;
    for (int32_t c = 1; c <= N; ++c) INDEX[static_cast<std::size_t>(c - 1)] = c;
    if (N == 1) return;

    const auto ldx = static_cast<std::size_t>(LDX);
    auto value = [&](int32_t item, int32_t row) {
        return X[static_cast<std::size_t>(item - 1) * ldx + static_cast<std::size_t>(row - 1)];
    };

    if (NKEY == 1 && (KDIR[0] != 0 || !char_keys)) {
        // One numeric key: compare its values directly.
        const int32_t row = KEYS[0];
        if (KDIR[0] < 0)
            singleton(INDEX, N, [&](int32_t a, int32_t b) { return compare_values(value(b, row), value(a, row)); });
        else singleton(INDEX, N, [&](int32_t a, int32_t b) { return compare_values(value(a, row), value(b, row)); });
        return;
    }
    singleton(INDEX, N, [&](int32_t a, int32_t b) {
        for (std::size_t k = 0; k < nkey; ++k) {
            const T va = value(a, KEYS[k]), vb = value(b, KEYS[k]);
            int c;
            if (KDIR[k] < 0) c = compare_values(vb, va);
            else if (KDIR[k] == 0 && char_keys) c = compare_chars(va, vb);
            else c = compare_values(va, vb);
            if (c != 0) return c;
        }
        return 0;
    });
}

}  // namespace

void SORTRM(std::span<float> X, int32_t LDX, int32_t N, std::span<const int32_t> KEYS, std::span<const int32_t> KDIR,
            int32_t NKEY, std::span<int32_t> INDEX) {
    sort_matrix(X, LDX, N, KEYS, KDIR, NKEY, INDEX, true);
}

void SORTIM(std::span<int32_t> X, int32_t LDX, int32_t N, std::span<const int32_t> KEYS, std::span<const int32_t> KDIR,
            int32_t NKEY, std::span<int32_t> INDEX) {
    sort_matrix(X, LDX, N, KEYS, KDIR, NKEY, INDEX, true);
}

void SORTDM(std::span<double> X, int32_t LDX, int32_t N, std::span<const int32_t> KEYS, std::span<const int32_t> KDIR,
            int32_t NKEY, std::span<int32_t> INDEX) {
    sort_matrix(X, LDX, N, KEYS, KDIR, NKEY, INDEX, false);
}

void SORTNV(std::span<const std::array<char, 8>> NAMES, int32_t N, std::span<int32_t> INDEX) {
    if (N < 1 || NAMES.size() < static_cast<std::size_t>(N) || INDEX.size() < static_cast<std::size_t>(N)) return;
    for (int32_t c = 1; c <= N; ++c) INDEX[static_cast<std::size_t>(c - 1)] = c;
    if (N == 1) return;
    singleton(INDEX, N, [&](int32_t a, int32_t b) {
        const auto& na = NAMES[static_cast<std::size_t>(a - 1)];
        const auto& nb = NAMES[static_cast<std::size_t>(b - 1)];
        for (std::size_t p = 0; p < na.size(); ++p) {
            const int ra = CHARORDER(static_cast<unsigned char>(na[p]));
            const int rb = CHARORDER(static_cast<unsigned char>(nb[p]));
            if (ra != rb) return ra < rb ? -1 : 1;
        }
        return 0;
    });
}

void COSORT(std::span<float> X, std::span<int32_t> INDEX, int32_t N) {
    if (N < 1 || X.size() < static_cast<std::size_t>(N) || INDEX.size() < static_cast<std::size_t>(N)) return;
    const auto n = static_cast<std::size_t>(N);
    for (std::size_t i = 0; i < n; ++i) INDEX[i] = static_cast<int32_t>(i + 1);
    for (std::size_t m = n - 1; m > 0; --m) {
        bool exchanged = false;
        for (std::size_t i = 0; i < m; ++i) {
            if (X[i] > X[i + 1]) {
                std::swap(X[i], X[i + 1]);
                std::swap(INDEX[i], INDEX[i + 1]);
                exchanged = true;
            }
        }
        if (!exchanged) return;
    }
}

}  // namespace zolm
