// Rows moved in place along the cycles of a permutation. The vector is
// checked first (every entry in 1..N, none twice, marked by sign in IPERM
// itself and restored), so that a vector that is not a permutation leaves
// the matrix as it was instead of half moved.
#include "flib/numerics/permute.h"

#include <cstddef>
#include <cstdlib>

namespace zolm {

namespace {

// True when IPERM(1..n) is a permutation of 1..n; IPERM is left unchanged.
bool is_permutation(std::span<int32_t> perm, int32_t n) {
    const auto sn = static_cast<std::size_t>(n);
    for (std::size_t j = 0; j < sn; ++j)
        if (perm[j] < 1 || perm[j] > n) return false;
    bool ok = true;
    for (std::size_t j = 0; j < sn && ok; ++j) {
        const auto target = static_cast<std::size_t>(std::abs(perm[j]) - 1);
        if (perm[target] < 0) ok = false;  // seen twice
        else perm[target] = -perm[target];
    }
    for (std::size_t j = 0; j < sn; ++j) perm[j] = std::abs(perm[j]);
    return ok;
}

// Each element is e consecutive units of T (e > 1: the characters of a
// character element).
template <class T>
int32_t permute_rows(std::span<T> A, int32_t LDA, int32_t N, int32_t NCOL, std::span<int32_t> IPERM, std::span<T> WORK,
                     std::string* report, const char* name, std::size_t e = 1) {
    if (N <= 1) return 0;
    if (NCOL < 0 || LDA < N || e == 0 || IPERM.size() < static_cast<std::size_t>(N) ||
        WORK.size() / e < static_cast<std::size_t>(NCOL) ||
        (NCOL > 0 && A.size() / e < static_cast<std::size_t>(LDA) * static_cast<std::size_t>(NCOL - 1) +
                                        static_cast<std::size_t>(N)))
        return 2;
    if (!is_permutation(IPERM, N)) {
        if (report)
            *report = std::string(" * * * ERROR - VECTOR I IS NOT A PERMUTATION IN SUBROUTINE") + " " + name + ".";
        return 1;
    }
    const auto lda = static_cast<std::size_t>(LDA);
    const auto ncol = static_cast<std::size_t>(NCOL) * e;  // units of a row
    // Unit u (0-based) of row `row`: unit u % e of the element in column u / e.
    auto at = [&](int32_t row, std::size_t u) -> T& {
        return A[((u / e) * lda + static_cast<std::size_t>(row - 1)) * e + u % e];
    };
    auto perm = [&](int32_t j) -> int32_t& { return IPERM[static_cast<std::size_t>(j - 1)]; };

    // Visited entries are marked negative and restored at the end.
    for (int32_t j = 1; j <= N; ++j) {
        int32_t l = perm(j);
        if (l < 0) continue;
        if (l == j) {
            perm(j) = -j;
            continue;
        }
        for (std::size_t c = 0; c < ncol; ++c) WORK[c] = at(j, c);
        int32_t k = j;
        while (l != j) {
            for (std::size_t c = 0; c < ncol; ++c) at(k, c) = at(l, c);
            perm(k) = -l;
            k = l;
            l = perm(k);
        }
        for (std::size_t c = 0; c < ncol; ++c) at(k, c) = WORK[c];
        perm(k) = -j;
    }
    for (int32_t j = 1; j <= N; ++j) perm(j) = -perm(j);
    return 0;
}

}  // namespace

int32_t PRMUIM(std::span<int32_t> A, int32_t LDA, int32_t N, int32_t NCOL, std::span<int32_t> IPERM,
               std::span<int32_t> WORK, std::string* report) {
    return permute_rows(A, LDA, N, NCOL, IPERM, WORK, report, "PRMUIM");
}

int32_t PRMURM(std::span<float> A, int32_t LDA, int32_t N, int32_t NCOL, std::span<int32_t> IPERM,
               std::span<float> WORK, std::string* report) {
    return permute_rows(A, LDA, N, NCOL, IPERM, WORK, report, "PRMURM");
}

int32_t PRMUCM(std::span<char> A, int32_t LDA, int32_t N, int32_t NCOL, std::span<int32_t> IPERM, std::span<char> WORK,
               int32_t NW, std::string* report) {
    if (N <= 1) return 0;
    if (NW < 1) return 2;
    return permute_rows(A, LDA, N, NCOL, IPERM, WORK, report, "PRMUCM", static_cast<std::size_t>(NW) * 4);
}

}  // namespace zolm
