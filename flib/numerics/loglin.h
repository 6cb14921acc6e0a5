// Hierarchical log-linear models of a multiway frequency table fitted by
// iterative proportional fitting (LOGLIN), with its marginal tables
// (COLLAP) and one proportional adjustment (ADJUST).
//
// A table of NVAR variables with DIM(1..NVAR) levels stores its cells with
// the first variable varying fastest. A configuration is a column of NVAR
// variable numbers ended by the first 0; its marginal table has the listed
// variables' levels, the first listed fastest. Variable numbers are taken
// by magnitude; any outside 1..NVAR makes the routines do nothing.
#pragma once

#include <cstdint>
#include <span>

namespace zolm {

// The marginal Y of X for CONFIG. MODE 1: Y := sums of the positive cells;
// 2: sums of their logarithms; 3 or more: sums of every cell; 0: X := X - Y;
// negative: X := X + Y for the positive cells of X.
void COLLAP(std::int32_t NVAR, std::span<float> X, std::span<float> Y, std::int32_t NX, std::int32_t NY,
            std::span<const std::int32_t> DIM, std::span<const std::int32_t> CONFIG, std::int32_t MODE);

// Scales the fitted table X so that its marginal Y becomes the observed Z
// (cells whose Y is not positive become 0); E the largest |Z - Y| before.
// With WFLAG, W (marginal-shaped) is scaled the same way.
void ADJUST(std::int32_t NVAR, std::span<float> X, std::span<const float> Y, std::span<const float> Z, std::int32_t NX,
            std::int32_t NY, std::int32_t NZ, std::span<const std::int32_t> DIM, std::span<const std::int32_t> CONFIG,
            float& E, std::span<float> W, bool WFLAG);

// Fits the NCON configurations (columns of CONFIG, NVAR by NCON; one whose
// first entry is negative is collapsed but not fitted) to TABLE, starting
// from FIT. LOCMAR and MARG receive the observed marginals, U is work of NU
// cells, DEV(k) the largest deviation of cycle k. IFAULT: 0; 1 a marginal
// larger than NU or the marginals longer than NMAR (or arrays shorter than
// their stated lengths); 2 no convergence within MAXIT > 1 cycles, or TOT
// equal to 0.
void LOGLIN(std::int32_t NVAR, std::span<const std::int32_t> DIM, std::int32_t NCON,
            std::span<const std::int32_t> CONFIG, std::int32_t NTAB, std::span<float> TABLE, std::span<float> FIT,
            std::span<std::int32_t> LOCMAR, std::int32_t NMAR, std::span<float> MARG, std::span<float> W,
            std::int32_t NU, std::span<float> U, float MAXDEV, std::int32_t MAXIT, std::span<float> DEV,
            std::int32_t& NLAST, float& XMAX, bool WFLAG, std::int32_t unused, std::int32_t& IFAULT, float TOT);

}  // namespace zolm
