// Rearranging the rows of a matrix in place by a permutation vector, such as
// the index vector that the sorts return: new row K is old row IPERM(K).
//
// A is stored by columns with leading dimension LDA (element (i, j), from 1,
// at A[(j-1)*LDA + i - 1]); WORK holds one row (NCOL elements).
//
// The vector is checked before anything moves. Return value: 0 done (IPERM
// returned unchanged); 1 IPERM is not a permutation of 1..N: A and IPERM are
// left as they were and, when `report` is given, it receives the listing
// record of the error (carriage-control blank first), which the caller
// writes after making room for two lines and then registers an error of
// level 3; 2 the arrays are too short for LDA, N and NCOL (nothing changed).
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace zolm {

// Rows of a matrix of 32-bit integers.
int32_t PRMUIM(std::span<int32_t> A, int32_t LDA, int32_t N, int32_t NCOL, std::span<int32_t> IPERM,
               std::span<int32_t> WORK, std::string* report = nullptr);

// Rows of a matrix of 32-bit reals.
int32_t PRMURM(std::span<float> A, int32_t LDA, int32_t N, int32_t NCOL, std::span<int32_t> IPERM,
               std::span<float> WORK, std::string* report = nullptr);

// Rows of a matrix of character elements of NW words (4 characters each):
// element (i, j) is the 4*NW characters from ((j-1)*LDA + i - 1)*4*NW on;
// WORK holds one row (NCOL elements).
int32_t PRMUCM(std::span<char> A, int32_t LDA, int32_t N, int32_t NCOL, std::span<int32_t> IPERM, std::span<char> WORK,
               int32_t NW, std::string* report = nullptr);

}  // namespace zolm
