// Small regression steps: one active-set step of a bounded quadratic
// minimisation over a packed symmetric matrix, and a least-squares fit of at
// most 4 coefficients to at most 10 points.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "flib/numerics/lin_missing.h"

namespace zolm {

// One step of minimising a quadratic in M parameters. A (order N = NS + 1,
// NS = M + NC, packed) holds the quadratic form in rows 1..M and the linear
// term in row N; the routine fills the NC equality-constraint rows from C
// (M by NC, by columns) and CB, moves X into [XLO, XHI], pulls towards XTG
// with weights WP, and sweeps rows in and out (status codes in ISTAT: 20
// free, 21/22 held at the lower/upper bound, 40 fixed, 3x constraint rows,
// negative = swept). Returns the step in STEP, IRET 0 success, 1 an equality
// constraint left unsatisfied, 2 infeasible start stopped by a bound, and
// FEAS true when X satisfied the constraints. Bounds at or beyond the square
// root of the missing threshold XMISS count as absent. Inconsistent orders
// or arrays too short for them: IRET = -1 and nothing changes.
void QPSTEP(std::span<double> A, std::span<const float> C, std::span<const float> CB, std::span<double> X,
            std::span<const float> XLO, std::span<const float> XHI, std::span<int32_t> ISTAT, std::span<double> STEP,
            std::span<double> DREF, std::span<double> DMIN, std::span<double> WORK, std::span<int32_t> IROW, int32_t M,
            int32_t NC, int32_t NS, int32_t N, int32_t ND, float TOL, int32_t& IRET, bool& FEAS,
            std::span<const float> XTG, std::span<const float> WP, float XMISS = LIN_MISSING_DEFAULT);

// Least-squares coefficients B(1..JP) of the JP regressors in columns 1..JP
// of A (leading dimension NA) for the observations in column JP+1, by
// Householder orthogonalisation; B(1) is held within -80..80. IER = 1 when a
// column is no larger than TOL (or the arrays do not hold the problem). For
// JP > 4 or N > 10 the two message records go to `listing` (when given) and
// nothing else happens.
void REGRES(int32_t N, int32_t JP, std::span<float> A, std::span<float> B, float TOL, int32_t NA, int32_t NCOL,
            int32_t NB, int32_t& IER, std::vector<std::string>* listing = nullptr);

}  // namespace zolm
