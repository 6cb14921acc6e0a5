// Summary statistics over a list of values: counts, extremes, sums, mean,
// standard deviation (two passes about the mean), standard error and t.
#include <cmath>

#include "flib/casedata/transform/trfunc.h"
#include "flib/casedata/transform/trfunc_common.h"

namespace zolm {

namespace {

// The statistic KIND of X(1..N). Present values and the extremes are taken
// from `seen`, which is the value itself or (for the double twin) the value
// rounded to single precision.
template <typename T, typename Seen>
T stat(std::span<const T> X, std::int32_t N, std::int32_t KIND, Seen seen) {
    const float miss = trfunc::threshold();
    const T result = static_cast<T>(miss);
    const std::size_t total = trfunc::count(X, N);
    std::size_t n = 0;
    auto lo = seen(static_cast<T>(miss));
    auto hi = seen(static_cast<T>(-miss));
    double sum = 0.0;
    for (std::size_t i = 0; i < total; ++i) {
        const auto v = seen(X[i]);
        if (trfunc::missing(v, miss)) continue;
        ++n;
        if (v < lo) lo = v;
        if (v > hi) hi = v;
        sum += static_cast<double>(X[i]);
    }
    if (KIND == 1) return static_cast<T>(n);
    if (KIND == 2) return static_cast<T>(total - n);
    if (n == 0) return result;
    const double mean = sum / static_cast<double>(n);
    switch (KIND) {
        case 3:
            return static_cast<T>(lo);
        case 4:
            return static_cast<T>(hi);
        case 5:
            return trfunc::as<T>(sum);
        case 6:
            return n == total ? trfunc::as<T>(sum) : result;
        case 7:
            return trfunc::as<T>(mean);
        case 8:
        case 9:
        case 10:
            break;
        default:
            return result;
    }
    if (n < 2) return result;
    double s = 0.0;
    for (std::size_t i = 0; i < total; ++i) {
        if (trfunc::missing(seen(X[i]), miss)) continue;
        const double d = static_cast<double>(X[i]) - mean;
        s += d * d;
    }
    const double var = s / static_cast<double>(n - 1);
    if (KIND == 8) return trfunc::as<T>(std::sqrt(var));
    const double sem = std::sqrt(var / static_cast<double>(n));
    if (KIND == 9) return trfunc::as<T>(sem);
    if (sem == 0.0) return result;
    return trfunc::as<T>(mean / sem);
}

}  // namespace

float TRSTAT(std::span<const float> X, std::int32_t N, std::int32_t KIND) {
    return stat<float>(X, N, KIND, [](float v) { return v; });
}

double TRSTAD(std::span<const double> X, std::int32_t N, std::int32_t KIND) {
    return stat<double>(X, N, KIND, [](double v) { return trfunc::narrow(v); });
}

}  // namespace zolm
