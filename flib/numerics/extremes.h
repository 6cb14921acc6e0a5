// The K most extreme values of each of a list of variables, kept case by
// case with their case numbers and case labels.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "flib/numerics/lin_missing.h"

namespace zolm {

// Adds case ICASE (values X, variable v at X[v-1]) to the tables EXT, ICAS
// and LAB (K rows by NV columns, by columns, most extreme first). IVAR(i) = v
// keeps the largest values of variable v, -v those farthest from CENTER(v),
// 0 leaves list i unused. IFIRST = 0 initialises the tables first and is set
// to 1. With ILAB != 0 a new entry's label is the four characters of the
// first case-label variable LABV1 followed by those of the second, LABV2
// (the problem's label variables; 0 = not named, that half keeps its
// contents). Lists naming a variable outside X or CENTER are skipped; tables
// too short for K and NV: nothing changes.
void EXTRMS(std::span<const float> X, std::span<const int32_t> IVAR, int32_t ICASE, std::span<float> EXT,
            std::span<int32_t> ICAS, std::span<std::array<char, 8>> LAB, int32_t K, int32_t NV, int32_t& IFIRST,
            int32_t ILAB, std::span<const float> CENTER, int32_t LABV1 = 0, int32_t LABV2 = 0,
            float XMISS = LIN_MISSING_DEFAULT);

}  // namespace zolm
