// One weighted case added to running means and sums of squares or
// cross-products, in double precision, without a second pass over the data.
#pragma once

#include <cstdint>
#include <span>

#include "flib/numerics/lin_missing.h"

namespace zolm {

// Adds case X(1..N) with frequency F and weight W (used only when both lie
// strictly between 0 and the missing threshold) to SUMF, SUMW (sum of F*W),
// MEAN and CP: MODE <= 0 means only, 1 also one sum of squares per variable,
// >= 2 the packed lower triangle of cross-products; ICENT = 0 raw sums,
// nonzero sums about the means. SUMF or SUMW <= 0 starts afresh. Arrays too
// short for N and MODE: nothing changes.
void FMCLMD(int32_t N, float F, float W, std::span<const float> X, double& SUMF, double& SUMW, std::span<double> MEAN,
            std::span<double> CP, int32_t MODE, int32_t ICENT, float XMISS = LIN_MISSING_DEFAULT);
// FMCLMD in single precision: the sums in 32-bit reals, the product F*W
// and each step rounded to 32 bits before use.
void FMCLMS(int32_t N, float F, float W, std::span<const float> X, float& SUMF, float& SUMW, std::span<float> MEAN,
            std::span<float> CP, int32_t MODE, int32_t ICENT, float XMISS = LIN_MISSING_DEFAULT);

// Variable by variable: adds case X(1..N) to SUMF, SUMW (sum of F*W), MEAN
// and SSQ (sum of weighted squared deviations) of each variable whose value
// is not missing; the k-th accumulator of each array is element
// (k-1)*LD + 1. The leading variables whose sums are not positive start
// afresh (up to the first with data). F and W as FMCLMD.
void FMVLMD(int32_t LD, int32_t N, float F, float W, std::span<const float> X, std::span<double> SUMF,
            std::span<double> SUMW, std::span<double> MEAN, std::span<double> SSQ, float XMISS = LIN_MISSING_DEFAULT);
void FMVLMS(int32_t LD, int32_t N, float F, float W, std::span<const float> X, std::span<float> SUMF,
            std::span<float> SUMW, std::span<float> MEAN, std::span<float> SSQ, float XMISS = LIN_MISSING_DEFAULT);

}  // namespace zolm
