// The probability functions of the transformation language on top of the
// numerical library's distribution functions; the chi-square and F
// quantiles are found by doubling an upper bound and then bisecting.
#include "flib/casedata/transform/trprob.h"

#include <cmath>
#include <limits>

#include "flib/casedata/transform/trfunc_common.h"
#include "flib/numerics/chisq.h"
#include "flib/numerics/fdist.h"
#include "flib/numerics/normal.h"
#include "flib/numerics/tdist.h"

namespace zolm {

namespace {

// Degrees of freedom: [0.5, 1.0E9], rounded to the nearest whole number.
bool degrees(float v, std::int32_t& df) {
    if (!(v >= 0.5f && v <= 1.0e9f)) return false;
    df = static_cast<std::int32_t>(static_cast<double>(v) + 0.5);
    return true;
}

// The x with cdf(x) = p within 5.0E-6 in probability, searching up from
// [0, hi]; false when 100 doublings of hi do not reach p.
template <typename Cdf>
bool invert(float p, float hi, Cdf cdf, float& x) {
    float lo = 0.0f;
    int doublings = 0;
    while (cdf(hi) < p) {
        if (doublings == 100 || hi > std::numeric_limits<float>::max() / 2.0f) return false;
        lo = hi;
        hi = 2.0f * hi;
        ++doublings;
    }
    float mid = hi;
    for (int step = 0; step < 100; ++step) {
        mid = (lo + hi) / 2.0f;
        const float f = cdf(mid);
        if (std::fabs(p - f) < 5.0e-6f) break;
        if (p < f) hi = mid;
        else if (p > f) lo = mid;
    }
    x = mid;
    return true;
}

}  // namespace

float TRPROB(std::span<const float> X, std::int32_t N, std::int32_t KIND) {
    const float miss = trfunc::threshold();
    if (KIND < 1 || KIND > 8 || N < 1 || static_cast<std::size_t>(N) > X.size()) return miss;
    float p = X[0];
    if (trfunc::missing(p, miss)) return miss;
    const bool inverse = KIND >= 5;
    if (inverse) {
        if (!(p < 1.0f && p >= -1.0e-4f)) return miss;
        if (p < 0.0f) p = 0.0f;
    }
    const int family = inverse ? KIND - 4 : KIND;  // 1 normal, 2 t, 3 chi-square, 4 F
    const std::int32_t want = family == 1 ? 1 : (family == 4 ? 3 : 2);
    if (N != want) return miss;
    std::int32_t df1 = 0;
    std::int32_t df2 = 0;
    if (want >= 2 && !degrees(X[1], df1)) return miss;
    if (want == 3 && !degrees(X[2], df2)) return miss;

    switch (KIND) {
        case 1:
            return GAUCDF(p);
        case 2:
            return TCDF(p, df1);
        case 3:
            return 1.0f - CHTAIL(p, df1);
        case 4:
            return 1.0f - FTAIL(p, df1, df2);
        case 5:
            return GCDFI(p);
        case 6:
            return TCDFI(p, df1);
        default:
            break;
    }
    if (p < 1.0e-6f) return 0.0f;
    float x = miss;
    const bool found = KIND == 7 ? invert(
                                       p, static_cast<float>(df1), [&](float v) { return CHICDF(v, df1); }, x)
                                 : invert(
                                       p, 1.0f, [&](float v) { return FCDF(v, df1, df2); }, x);
    return found ? x : miss;
}

}  // namespace zolm
