// Eigenvalues and eigenvectors of real symmetric matrices.
//
// Packed symmetric matrices hold the lower triangle row after row: element
// (i, j), j <= i, counted from 1, lies at A[i(i-1)/2 + j - 1]. Eigenvector
// matrices Z are stored by columns with leading dimension NM: element (i, k)
// at Z[(k-1)*NM + i - 1]. Every work array is the caller's; nothing keeps
// state between calls.
//
// When a span is too short for the orders given, or an order is out of range,
// a routine changes nothing and, where it has an error slot, sets it to
// EIGEN_BAD_ARGS.
#pragma once

#include <cstdint>
#include <limits>
#include <span>

namespace zolm {

inline constexpr int32_t EIGEN_BAD_ARGS = std::numeric_limits<int32_t>::min();

// All eigenvalues of a packed symmetric matrix, largest first (W), with the
// tridiagonal form (D, E, E2; E2(1) = 2.0 on return), the Householder record
// AW and the submatrix tags IND. IERR = L > 0 when the L-th eigenvalue in
// ascending order failed to converge. A is not changed.
void DEVAL3(std::span<const double> A, int32_t N, std::span<double> D, std::span<double> E, std::span<double> E2,
            std::span<double> W, std::span<double> AW, std::span<int32_t> IND, int32_t& IERR, std::span<double> RV1);

// Eigenvectors of the first M eigenvalues that DEVAL3 left in W, as unit
// columns of Z (NM by M). IERR = -r when the vector of W(r) did not converge.
void DEVEC3(std::span<const double> AW, int32_t N, std::span<const double> D, std::span<const double> E,
            std::span<const double> E2, std::span<const double> W, std::span<const int32_t> IND, int32_t& IERR,
            std::span<double> RV1, std::span<double> RV2, std::span<double> RV3, std::span<double> RV4,
            std::span<double> RV6, std::span<double> Z, int32_t NM, int32_t M);

// Householder reduction of the packed matrix A to tridiagonal form. A is
// copied into AW, which receives the Householder record; NV is not used.
void TRED3(int32_t N, int32_t NV, std::span<const double> A, std::span<double> D, std::span<double> E,
           std::span<double> E2, std::span<double> AW);

// Implicit QL eigenvalues of a tridiagonal matrix, ascending in W, with the
// submatrix tags in IND; splits are marked by zeros in E2.
void IMTQLV(int32_t N, std::span<const double> D, std::span<const double> E, std::span<double> E2, std::span<double> W,
            std::span<int32_t> IND, int32_t& IERR, std::span<double> RV1);

// QL eigenvalues (and, when IVEC != 0, eigenvectors in Z) of the tridiagonal
// matrix D, E(2..n); n = |N|, N < 0 orders largest first. IERR <= 0 is
// success (minus the number of QL iterations), L > 0 a failure at value L.
void TQL2(int32_t IVEC, int32_t N, std::span<double> D, std::span<double> E, std::span<double> Z, int32_t& IERR,
          int32_t NM);

// Back-transforms M tridiagonal eigenvectors in Z by the Householder record A
// and clears components below 1.0E-16 of their column's largest.
void TRBAK3(int32_t NM, int32_t N, int32_t NV, std::span<const double> A, int32_t M, std::span<double> Z);

// Inverse iteration for the eigenvectors of the tridiagonal matrix belonging
// to W(1..M), submatrix by submatrix (IND); E2(1) tells the order of W.
void TINVIT(int32_t NM, int32_t N, std::span<const double> D, std::span<const double> E, std::span<const double> E2,
            int32_t M, std::span<const double> W, std::span<const int32_t> IND, std::span<double> Z, int32_t& IERR,
            std::span<double> RV1, std::span<double> RV2, std::span<double> RV3, std::span<double> RV4,
            std::span<double> RV6);

}  // namespace zolm
