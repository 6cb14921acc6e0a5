// Area under a polygon by the trapezoid rule, for y at the positions 1..N
// (step 1) or for (x, y) pairs (step 2), with linear interpolation of the
// values missing between two valid points. The interpolation is also what
// the REPL and FILL transformations use.
#include "flib/casedata/transform/trfunc.h"
#include "flib/casedata/transform/trfunc_common.h"

namespace zolm {

namespace {

// `ends` is the form in which the end values are tested for missing.
template <typename T, typename Ends>
T area(std::span<T> X, std::int32_t N, std::int32_t KIND, Ends ends) {
    const float miss = trfunc::threshold();
    // Only the steps 1 and 2 exist: any other step would walk (and write)
    // values that are not points of a curve.
    if (KIND != 1 && KIND != 2) return static_cast<T>(miss);
    const std::size_t s = static_cast<std::size_t>(KIND);
    const std::size_t n = trfunc::count(X, N);
    // X(k), k from 1.
    auto at = [&](std::size_t k) -> T& { return X[k - 1]; };
    auto gone = [&](std::size_t k) { return k >= 1 && k <= n && trfunc::missing(ends(at(k)), miss); };

    bool end_flag = gone(1) || gone(n);
    if (s == 2) end_flag = end_flag || gone(2) || (n >= 2 && gone(n - 1));

    auto xof = [&](std::size_t k) { return s == 2 ? at(k - 1) : static_cast<T>(k); };
    auto valid = [&](std::size_t k) {
        return !trfunc::missing(at(k), miss) && (s != 2 || !trfunc::missing(at(k - 1), miss));
    };
    auto next_valid = [&](std::size_t from) {
        for (std::size_t k = from; k <= n; k += s)
            if (valid(k)) return k;
        return std::size_t{0};
    };

    T sum = 0;
    std::size_t p = next_valid(s);
    while (p != 0) {
        const std::size_t q = next_valid(p + s);
        if (q == 0) break;
        const T xp = xof(p);
        const T xq = xof(q);
        const T yp = at(p);
        const T yq = at(q);
        if (!end_flag) sum += (yp + yq) * (xq - xp);
        for (std::size_t k = p + s; k < q; k += s) {
            if (s == 2) {
                const T xk = at(k - 1);
                if (trfunc::missing(xk, miss)) continue;
                if (xp != xq) {
                    at(k) = yq + (xk - xq) * (yp - yq) / (xp - xq);
                    continue;
                }
            }
            const T dk = static_cast<T>(static_cast<double>(k) - static_cast<double>(q));
            const T dpq = static_cast<T>(static_cast<double>(p) - static_cast<double>(q));
            at(k) = yq + dk * (yp - yq) / dpq;
        }
        p = q;
        if (q >= n) break;
    }
    // Halved at the end of every walk, also when an unpaired value after
    // the last pair keeps the walk from reaching the end of the list.
    sum /= 2;
    return end_flag ? static_cast<T>(miss) : sum;
}

}  // namespace

float TRAREA(std::span<float> X, std::int32_t N, std::int32_t KIND) {
    return area<float>(X, N, KIND, [](float v) { return v; });
}

double TRARED(std::span<double> X, std::int32_t N, std::int32_t KIND) {
    return area<double>(X, N, KIND, [](double v) { return trfunc::narrow(v); });
}

}  // namespace zolm
