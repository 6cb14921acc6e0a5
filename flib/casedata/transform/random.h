// Random numbers of the transformation language: the uniform generator
// behind "RNDU" and the normal deviates behind "RNDG".
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace zolm {

// The two components of the uniform generator that every seed of a run
// shares: word 1 the Y component, word 2 the Z component.
struct RANSEED {
    std::array<std::int32_t, 2> word{3429, 502};

    // Word n, counted from 1.
    std::int32_t& operator[](int n) { return word[static_cast<std::size_t>(n - 1)]; }
    std::int32_t operator[](int n) const { return word[static_cast<std::size_t>(n - 1)]; }
};

// The run's RANSEED; start_ranseed() gives it the values of the per-run
// set-up (3429 and 502).
RANSEED& ranseed();
void start_ranseed();

// One uniform deviate U, 0 < U < 1, from the caller's component SEED
// (advanced by one step) and the run's shared components.
void RANDOM(float& U, std::int32_t& SEED);

// N normal deviates with mean XMEAN and standard deviation SD into X(1..N),
// two uniform deviates per pair (Box-Muller). Only the elements X holds are
// filled; N <= 0 draws nothing.
void RANDG(std::int32_t N, std::span<float> X, float XMEAN, float SD, std::int32_t& SEED);

}  // namespace zolm
