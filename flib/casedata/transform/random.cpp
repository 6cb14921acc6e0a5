// Wichmann and Hill's combined multiplicative congruential generator
// (Applied Statistics algorithm AS 183) and Box-Muller normal deviates.
//
// Departures from the published algorithm: the first component X belongs to
// the caller (one stream per seed) while Y and Z are shared by the whole
// run; the Y and Z terms are rounded to single precision before the X term
// is added in extended precision, which fixes each deviate to the bit. The
// products are formed in 64 bits so that no seed can overflow them. A
// deviate that would come out as exactly 0 or 1 is moved to the nearest
// single-precision value inside (0, 1).
#include "flib/casedata/transform/random.h"
#include "flib/runtime/base/reset.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zolm {

RANSEED& ranseed() {
    static RANSEED r;
    return r;
}

void start_ranseed() { ranseed() = RANSEED{}; }
const LibraryReset ranseed_joins{start_ranseed};

namespace {

// (a * x) mod m with the sign of x, as a truncating division gives it.
std::int32_t step(std::int32_t x, std::int64_t a, std::int64_t m) {
    return static_cast<std::int32_t>((a * static_cast<std::int64_t>(x)) % m);
}

}  // namespace

void RANDOM(float& U, std::int32_t& SEED) {
    RANSEED& r = ranseed();
    SEED = step(SEED, 171, 30269);
    r[1] = step(r[1], 172, 30307);
    r[2] = step(r[2], 170, 30323);
    const float ty = static_cast<float>(r[1]) / 30307.0f;
    const float tz = static_cast<float>(r[2]) / 30323.0f;
    const long double sum = static_cast<long double>(SEED) / 30269.0L + ty + tz;
    // The fractional part; taken toward minus infinity so that a negative
    // seed still yields a deviate in [0, 1).
    const long double frac = sum - std::floor(sum);
    U = static_cast<float>(frac);
    // The deviates lie strictly between 0 and 1. A fraction within half a
    // single-precision step of 1 rounds up to 1, and a caller's component
    // of 0 can meet Y and Z terms that sum to exactly 1; such deviates
    // become the nearest single-precision values inside, every other
    // deviate stays as it is.
    if (U >= 1.0f) U = std::nextafter(1.0f, 0.0f);
    if (U <= 0.0f) U = std::numeric_limits<float>::min();
}

void RANDG(std::int32_t N, std::span<float> X, float XMEAN, float SD, std::int32_t& SEED) {
    if (N <= 0) return;
    const std::size_t n = std::min(static_cast<std::size_t>(N), X.size());
    for (std::size_t j = 0; j < n; j += 2) {
        float u1 = 0.0f;
        float u2 = 0.0f;
        RANDOM(u1, SEED);
        // ln 0 has no value; a deviate of exactly 0 is taken as the smallest
        // normal single-precision number, which gives a finite tail value.
        if (!(u1 > 0.0f)) u1 = std::numeric_limits<float>::min();
        const float r = static_cast<float>(std::sqrt(-2.0 * std::log(static_cast<double>(u1))) * SD);
        RANDOM(u2, SEED);
        const float t = u2 * 6.283185f;
        X[j] = static_cast<float>(r * std::cos(static_cast<double>(t)) + XMEAN);
        if (j + 1 < n) X[j + 1] = static_cast<float>(r * std::sin(static_cast<double>(t)) + XMEAN);
    }
}

}  // namespace zolm
