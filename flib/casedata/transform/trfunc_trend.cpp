// Least-squares line of y on x: slope, intercept and correlation, for y at
// the positions 1..N or for (x, y) pairs; sums about the means in double
// precision.
#include <cmath>
#include <vector>

#include "flib/casedata/transform/trfunc.h"
#include "flib/casedata/transform/trfunc_common.h"

namespace zolm {

namespace {

// Twins differ only in how the x values are held: `xval` rounds them.
template <typename T, typename XVal>
T trend(std::span<const T> X, std::int32_t N, std::int32_t KIND, XVal xval) {
    const float miss = trfunc::threshold();
    const T result = static_cast<T>(miss);
    // KIND 1 to 3 read the values as y at the positions 1..N and KIND 4 to 6 read them as (x, y)
    // pairs; 1 and 4 give the slope, 2 and 5 the intercept, 3 and 6 the correlation.
    if (KIND < 1 || KIND > 6) return result;
    const std::size_t total = trfunc::count(X, N);
    const bool pairs = KIND >= 4;
    std::vector<double> xs;
    std::vector<double> ys;
    if (pairs) {
        // Pairs are taken two values at a time, so an odd last value has no partner and is
        // dropped; a pair is skipped whole when either of its values is missing.
        for (std::size_t i = 0; i + 1 < total; i += 2) {
            if (trfunc::missing(X[i], miss) || trfunc::missing(X[i + 1], miss)) continue;
            xs.push_back(xval(X[i]));
            ys.push_back(static_cast<double>(X[i + 1]));
        }
    } else {
        for (std::size_t j = 0; j < total; ++j) {
            if (trfunc::missing(X[j], miss)) continue;
            // x is the position from 1, so a missing value leaves a gap in x and does not shift
            // later values: 2, missing, 6 give the points (1, 2) and (3, 6), slope 2.
            xs.push_back(xval(static_cast<T>(j + 1)));
            ys.push_back(static_cast<double>(X[j]));
        }
    }
    const std::size_t n = xs.size();
    // One point or none gives no line.
    if (n <= 1) return result;
    double mx = 0.0;
    double my = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        mx += xs[i];
        my += ys[i];
    }
    mx /= static_cast<double>(n);
    my /= static_cast<double>(n);
    double sxx = 0.0;
    double syy = 0.0;
    double sxy = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double dx = xs[i] - mx;
        const double dy = ys[i] - my;
        sxx += dx * dx;
        syy += dy * dy;
        sxy += dx * dy;
    }
    // When all x are equal, sxx is 0 and there is no slope, so every KIND gets the threshold.
    if (sxx <= 0.0) return result;
    const double slope = sxy / sxx;
    switch (KIND) {
        case 1:
        case 4:
            return trfunc::as<T>(slope);
        case 2:
        case 5:
            // The line passes through the means: points (1, 2) and (3, 6) give 4 - 2 x 2 = 0.
            return trfunc::as<T>(my - slope * mx);
        default:
            // When y is constant, syy is 0 and the correlation is undefined.
            if (syy <= 0.0) return result;
            return trfunc::as<T>(sxy / std::sqrt(sxx * syy));
    }
}

}  // namespace

float TRTRND(std::span<const float> X, std::int32_t N, std::int32_t KIND) {
    return trend<float>(X, N, KIND, [](float x) { return static_cast<double>(x); });
}

double TRTRDD(std::span<const double> X, std::int32_t N, std::int32_t KIND) {
    // x is rounded to single precision before it is widened, so positions and x match what TRTRND
    // uses; y keeps full precision.
    return trend<double>(X, N, KIND, [](double x) { return static_cast<double>(trfunc::narrow(x)); });
}

}  // namespace zolm
