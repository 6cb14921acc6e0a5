// Trimmed means, the trimmed t (trimmed mean over its Winsorized standard
// error, after Tukey and McLaughlin), medians and the half interquartile
// distance, all from the values sorted in place by straight insertion.
#include <cmath>

#include "flib/casedata/transform/trfunc.h"
#include "flib/casedata/transform/trfunc_common.h"

namespace zolm {

namespace {

template <typename T>
T medi(std::span<T> X, std::int32_t N, std::int32_t KIND) {
    const float miss = trfunc::threshold();
    const T result = static_cast<T>(miss);
    const std::size_t total = trfunc::count(X, N);
    if (KIND < 1 || KIND > 4) return result;
    const bool trim = KIND <= 2;
    const std::size_t first = trim ? 1 : 0;
    if (total <= first) return result;
    std::span<T> v = X.subspan(first, total - first);

    // Missing values become the threshold, so that they sort to the end.
    std::size_t n = 0;
    for (T& x : v) {
        if (trfunc::missing(x, miss)) x = static_cast<T>(miss);
        else ++n;
    }
    for (std::size_t i = 1; i < v.size(); ++i) {
        const T key = v[i];
        std::size_t j = i;
        while (j > 0 && v[j - 1] > key) {
            v[j] = v[j - 1];
            --j;
        }
        v[j] = key;
    }
    if (n == 0) return result;
    // s(k): the k-th smallest value present, k from 1.
    auto s = [&](std::size_t k) { return static_cast<double>(v[k - 1]); };

    if (KIND == 3) {
        const std::size_t k = (n + 1) / 2;
        return trfunc::as<T>((s(k) + s(n + 1 - k)) / 2.0);
    }
    if (KIND == 4) {
        const std::size_t k = (n - 1) / 4 + 1;
        return trfunc::as<T>((s(n + 1 - k) - s(k)) / 2.0);
    }

    const double x1 = static_cast<double>(X[0]);
    const double limit = static_cast<double>(static_cast<std::int64_t>(n) + 1 - KIND) / 2.0;
    if (!(x1 > -1.0 && x1 < limit)) return result;
    const auto m = static_cast<std::size_t>(x1);
    const std::size_t h = n - 2 * m;
    const double a = s(m + 1);
    const double b = s(n - m);
    double sum = 0.0;
    for (std::size_t k = m + 1; k <= n - m; ++k) sum += s(k);
    const double tmean = sum / static_cast<double>(h);
    if (KIND == 1) return trfunc::as<T>(tmean);
    if (a == b) return result;
    const double md = static_cast<double>(m);
    const double w = (sum + md * (a + b)) / static_cast<double>(n);
    double ww = md * ((a - w) * (a - w) + (b - w) * (b - w));
    for (std::size_t k = m + 1; k <= n - m; ++k) ww += (s(k) - w) * (s(k) - w);
    const double hd = static_cast<double>(h);
    return trfunc::as<T>(tmean / std::sqrt(ww / (hd * (hd - 1.0))));
}

}  // namespace

float TRMEDI(std::span<float> X, std::int32_t N, std::int32_t KIND) { return medi<float>(X, N, KIND); }

double TRMEDD(std::span<double> X, std::int32_t N, std::int32_t KIND) { return medi<double>(X, N, KIND); }

}  // namespace zolm
