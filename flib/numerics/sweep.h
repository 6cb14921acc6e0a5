// Sweeping variables of a packed symmetric cross-product, covariance or
// correlation matrix into and out of a regression-type equation.
//
// A holds the lower triangle row after row (element (i, j), j <= i, from 1,
// at A[i(i-1)/2 + j - 1]). ISTAT holds one small whole number per variable:
// 0 leave alone, positive enter, negative remove, 2 the dependent variable.
// One call carries out every pivot asked for that the tolerance allows and
// reports in WORK(1) the requests left undone (-1 when none was made), in
// WORK(2) (N >= 2) 1 when a pivot had the wrong sign, and in WORK(3) (N >= 3)
// the sum of the logarithms of the absolute pivots of the variables entered.
// DWORK is the reference diagonal of the tolerance tests: taken from A when
// TOL >= 0, the caller's when TOL < 0. The tolerance is |TOL|, 1.0E-5 for 0.
//
// A removal whose pivot is zero is not carried out (it stays a request and
// is counted in WORK(1)). Arrays too short for N: nothing is done.
#pragma once

#include <cstdint>
#include <span>

namespace zolm {

// Double-precision sweep.
void DPVTLM(int32_t N, std::span<double> A, std::span<float> ISTAT, std::span<double> WORK, std::span<double> DWORK,
            float TOL);

// DPVTLM entering the requests level by level: a status up to 1 is level 0,
// 1.0001 level 1, 1.0002 level 2, ... Every variable of a level that
// qualifies enters before any of the next; a refusal by the tolerance check
// ends its level. Pivots take whole steps whatever the status's fraction,
// and no sign clamp follows them.
void DPVOLM(int32_t N, std::span<double> A, std::span<float> ISTAT, std::span<double> WORK, std::span<double> DWORK,
            float TOL);

// Single-precision twin of DPVTLM.
void PVTLOM(int32_t N, std::span<float> A, std::span<float> ISTAT, std::span<float> WORK, std::span<float> DWORK,
            float TOL);

}  // namespace zolm
