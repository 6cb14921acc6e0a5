// Matrix input from the data set found on a save file (SFCRID, SFCRIN,
// SFCWIN) and the raw data of the problem saved as a new data set (INSAV2).
#pragma once

#include <cstdint>
#include <span>

#include "flib/instructions/reader/records.h"

namespace zolm {

// Reads the correlation or covariance matrix of the data set found by the
// search for the np requested positions: the packed lower triangle into
// matrix, and (mode other than 1) the standard deviations, vector B,
// sample sizes and sums of weights of the requested variables. x holds nvt
// values and buffer nvt + NV; map receives for each position its
// requested ordinal. special: 1 when the matrix was possibly computed with
// special missing-value formulas; df the degrees of freedom; d1 the first
// sum of weights in file order. Messages go to unit.
void SFCRID(std::int32_t nvt, std::int32_t np, std::span<float> x, std::span<float> buffer, std::span<double> matrix,
            std::span<const std::int32_t> positions, std::span<const std::int32_t> requested,
            std::span<std::int32_t> map, std::span<double> vb, std::span<double> sd, std::span<float> sw,
            std::span<float> ns, std::int32_t unit, std::int32_t& special, std::int32_t& df,
            std::span<const Name8> names, float& d1, std::int32_t mode);

// SFCRID in single precision; its special-formula table has a heading and
// rows of its own.
void SFCRIN(std::int32_t nvt, std::int32_t np, std::span<float> x, std::span<float> buffer, std::span<float> matrix,
            std::span<const std::int32_t> positions, std::span<const std::int32_t> requested,
            std::span<std::int32_t> map, std::span<float> vb, std::span<float> sd, std::span<float> sw,
            std::span<float> ns, std::int32_t unit, std::int32_t& special, std::int32_t& df,
            std::span<const Name8> names, float& d1, std::int32_t mode);
// SFCRIN (without a page break after a failure), then the optional second
// group of vectors: vector B2, the standard deviations from A2, the sums of
// weights D2 of the requested variables and D2's first value in file order.
// single: 1 when the data set has no second group (the first one is copied),
// 0 when it was read.
void SFCWIN(std::int32_t nvt, std::int32_t np, std::span<float> x, std::span<float> buffer, std::span<float> matrix,
            std::span<const std::int32_t> positions, std::span<const std::int32_t> requested,
            std::span<std::int32_t> map, std::span<float> vb, std::span<float> sd, std::span<float> sw,
            std::span<float> ns, std::int32_t unit, std::int32_t& special, std::int32_t& df,
            std::span<const Name8> names, float& d1, std::int32_t mode, std::span<float> vb2, std::span<float> sd2,
            std::span<float> sw2, float& d2, std::int32_t& single);

// Saves the problem's raw data: a new data set through SFTOUR (names in
// workspace array j1, j2 the list's name buffer), then every case of the
// scratch file on unit raw (and its further values on unit more, when
// above 0), closed by SFREPO. j3 is the case buffer's array.
void INSAV2(std::int32_t j1, std::int32_t j2, std::int32_t j3, std::int32_t raw, std::int32_t more);

}  // namespace zolm
