// Linear interpolation between two points, first and last values present,
// position of a value in a list, and recoding by (code, result) pairs.
#include "flib/casedata/transform/trfunc.h"
#include "flib/casedata/transform/trfunc_common.h"

namespace zolm {

namespace {

// `seen` gives the form in which a value is tested for missing.
template <typename T, typename Seen>
T lint(std::span<const T> X, std::int32_t N, std::int32_t KIND, Seen seen) {
    const float miss = trfunc::threshold();
    const T result = static_cast<T>(miss);
    const std::size_t n = trfunc::count(X, N);
    std::size_t first = 0;  // positions from 1; 0 when no value is present
    std::size_t last = 0;
    bool any_missing = false;
    for (std::size_t i = 0; i < n; ++i) {
        if (trfunc::missing(seen(X[i]), miss)) {
            any_missing = true;
        } else {
            if (first == 0) first = i + 1;
            last = i + 1;
        }
    }
    switch (KIND) {
        case 0:
            // x, x1, y1, x2, y2: the five values must all be there.
            if (n < 5 || any_missing || X[1] == X[3]) return result;
            return trfunc::as<T>(static_cast<double>(X[4]) + (static_cast<double>(X[0]) - X[3]) *
                                                                 (static_cast<double>(X[2]) - X[4]) /
                                                                 (static_cast<double>(X[1]) - X[3]));
        case 1:
            return static_cast<T>(last);
        case 2:
            return last == 0 ? result : X[last - 1];
        case 3:
            for (std::size_t j = 2; j <= n; ++j)
                if (X[j - 1] == X[0]) return static_cast<T>(j - 1);
            return 0;
        case 4:
            // Only complete (code, result) pairs are compared.
            for (std::size_t j = 2; j + 1 <= n; j += 2)
                if (X[j - 1] == X[0]) return X[j];
            return result;
        case 5:
            return first == 0 ? result : X[first - 1];
        default:
            return result;
    }
}

}  // namespace

float TRLINT(std::span<const float> X, std::int32_t N, std::int32_t KIND) {
    return lint<float>(X, N, KIND, [](float v) { return v; });
}

double TRLIND(std::span<const double> X, std::int32_t N, std::int32_t KIND) {
    return lint<double>(X, N, KIND, [](double v) { return trfunc::narrow(v); });
}

}  // namespace zolm
