// Sorting in memory: the order of the cases of a data matrix by key
// variables, the alphabetical order of eight-character names, and an
// in-place ascending sort of a vector with an index carried along.
//
// The data matrix X is stored by columns, one column of LDX values per case:
// value v of case i (both from 1) is X[(i-1)*LDX + v - 1]. KEYS(k) names the
// row of the k-th key, most significant first; KDIR(k) < 0 sorts that key
// decreasing, > 0 increasing, and 0 (SORTRM, SORTIM) compares the element's
// four bytes as characters in the package's character order (SORTDM treats 0
// as increasing). INDEX(1..N) receives the case numbers in sorted order; the
// data are never moved. Equal keys keep no particular order.
//
// Nonsensical sizes (N, NKEY or LDX below 1) return at once with INDEX
// untouched, as do arrays too short for the sizes and keys outside 1..LDX.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace zolm {

// Case order of a matrix of 32-bit reals; character keys allowed.
void SORTRM(std::span<float> X, int32_t LDX, int32_t N, std::span<const int32_t> KEYS, std::span<const int32_t> KDIR,
            int32_t NKEY, std::span<int32_t> INDEX);

// Case order of a matrix of 32-bit integers; character keys allowed.
void SORTIM(std::span<int32_t> X, int32_t LDX, int32_t N, std::span<const int32_t> KEYS, std::span<const int32_t> KDIR,
            int32_t NKEY, std::span<int32_t> INDEX);

// Case order of a matrix of 64-bit reals; numeric keys only.
void SORTDM(std::span<double> X, int32_t LDX, int32_t N, std::span<const int32_t> KEYS, std::span<const int32_t> KDIR,
            int32_t NKEY, std::span<int32_t> INDEX);

// Alphabetical order of N eight-character (blank-padded) names in the
// package's character order.
void SORTNV(std::span<const std::array<char, 8>> NAMES, int32_t N, std::span<int32_t> INDEX);

// Sorts X(1..N) ascending in place, stably; INDEX(i) is the position before
// the call of the value that ends in X(i).
void COSORT(std::span<float> X, std::span<int32_t> INDEX, int32_t N);

// Rank of a character in the sorts' order: blank and TAB first, digits,
// letters without regard to case, the punctuation of the character code in
// its fixed order, then every other character (all equal).
int CHARORDER(unsigned char c);

}  // namespace zolm
