// Printers of labelled matrices for the listing: rectangular matrices of
// 32-bit floats, 64-bit floats and 32-bit integers, the lower triangle of a
// symmetric matrix in one of four storage modes (optionally as
// correlations), and MATFMT, the choice of decimals for a range of values.
//
// Columns are cut into panels that fit the line size; rows and columns
// whose selection-list entry is 0 are skipped; the list entry is the number
// printed as the label and the index of the name. A negative width asks the
// float printers for the exponent form. Matrices are column-major with
// leading dimension LD; elements outside the array print as blanks.
#pragma once

#include <cstdint>
#include <span>

#include "flib/runtime/print/prtpage.h"

namespace zolm {

void PRTMTX(std::span<const float> x, std::span<const std::int32_t> rowlist, std::span<const std::int32_t> collist,
            std::span<const Name8> rownames, std::span<const Name8> colnames, std::int32_t nrow, std::int32_t ld,
            std::int32_t ncol, std::int32_t width, std::int32_t ndec);
void PRTMTD(std::span<const double> x, std::span<const std::int32_t> rowlist, std::span<const std::int32_t> collist,
            std::span<const Name8> rownames, std::span<const Name8> colnames, std::int32_t nrow, std::int32_t ld,
            std::int32_t ncol, std::int32_t width, std::int32_t ndec);
void PRTMTI(std::span<const std::int32_t> x, std::span<const std::int32_t> rowlist,
            std::span<const std::int32_t> collist, std::span<const Name8> rownames, std::span<const Name8> colnames,
            std::int32_t nrow, std::int32_t ld, std::int32_t ncol, std::int32_t width);

// Lower triangle of a symmetric matrix. |mode| is the storage mode (1 full
// by columns, 2 full by rows, 3 lower triangle packed by columns of order
// LD, 4 lower triangle packed by rows; others count as 1); mode <= 0 leaves
// out the numbers. nvar < 0 takes names by position instead of by list
// entry. scale != 0 divides every value by it; scale 0 prints correlations.
void PRTRIA(std::span<const float> x, std::span<const std::int32_t> list, std::span<const Name8> names,
            std::int32_t nvar, std::int32_t ld, float scale, std::int32_t mode, std::int32_t width, std::int32_t ndec);
void PRTRID(std::span<const double> x, std::span<const std::int32_t> list, std::span<const Name8> names,
            std::int32_t nvar, std::int32_t ld, float scale, std::int32_t mode, std::int32_t width, std::int32_t ndec);

// Decimals for printing values between a and b with nsig significant digits
// and at most maxdig digits in a field of width columns; when they do not
// fit, width becomes negative (exponent form). Delivered in ndec.
void MATFMT(float b, float a, std::int32_t& width, std::int32_t maxdig, std::int32_t nsig, std::int32_t& ndec);

}  // namespace zolm
