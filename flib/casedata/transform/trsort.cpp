// Sorting by straight insertion and mid-ranks by counting, for the short
// argument lists of the transformation language.
#include "flib/casedata/transform/trsort.h"

#include <vector>

#include "flib/casedata/transform/trfunc_common.h"

namespace zolm {

namespace {

// Ascending straight insertion: a value moves past earlier values only
// while it is strictly smaller.
template <typename T>
void insertion_sort(std::span<T> v) {
    for (std::size_t i = 1; i < v.size(); ++i) {
        const T key = v[i];
        std::size_t j = i;
        // The strict comparison stops a value at an equal one, so equal values keep their order.
        while (j > 0 && key < v[j - 1]) {
            v[j] = v[j - 1];
            --j;
        }
        v[j] = key;
    }
}

template <typename T, typename Result>
void sort_list(std::span<T> X, std::int32_t N, std::int32_t KIND, Result ord_result) {
    if (N <= 0 || KIND <= 0 || KIND > 3) return;
    const std::size_t total = trfunc::count(X, N);
    if (total == 0) return;
    const float miss = trfunc::threshold();
    const T mv = static_cast<T>(miss);

    if (KIND == 3) {
        const double k = static_cast<double>(X[0]);
        // X(1) = k has N - 1 values after it, so k must lie strictly between 0 and N; a fractional
        // k is cut down: k = 2.7 gives want 3, and X[2] is the 2nd smallest once X[1..] is sorted.
        if (!(k > 0.0 && k < static_cast<double>(N))) {
            X[0] = mv;
            return;
        }
        const auto want = static_cast<std::size_t>(1.0 + k);
        std::size_t n = 0;
        for (std::size_t i = 0; i < total; ++i)
            if (!trfunc::missing(X[i], miss)) X[n++] = X[i];
        for (std::size_t i = n; i < total; ++i) X[i] = mv;
        // n includes k itself, so n < want means fewer than k values are present.
        if (n < want) {
            X[0] = mv;
            return;
        }
        insertion_sort(X.subspan(1, n - 1));
        X[0] = ord_result(X[want - 1]);
        return;
    }

    // Every missing value becomes exactly the threshold, so the later equality tests against mv
    // find it.
    for (std::size_t i = 0; i < total; ++i)
        if (trfunc::missing(X[i], miss)) X[i] = mv;

    if (KIND == 1) {
        std::size_t n = 0;
        for (std::size_t i = 0; i < total; ++i)
            if (X[i] != mv) X[n++] = X[i];
        for (std::size_t i = n; i < total; ++i) X[i] = mv;
        // Only the compacted values present are sorted; the threshold tail stays put.
        insertion_sort(X.subspan(0, n));
        return;
    }

    // Ranks go to a separate vector because each count must read the original values.
    std::vector<T> rank(total, mv);
    for (std::size_t i = 0; i < total; ++i) {
        if (X[i] == mv) continue;
        std::size_t below = 0;
        std::size_t tied = 0;
        for (std::size_t j = 0; j < total; ++j) {
            if (X[j] < X[i]) ++below;
            else if (X[j] == X[i]) ++tied;
        }
        // Mid-rank = below + (tied + 1) / 2, where tied includes the value itself: for 3, 5, 5, 8
        // each 5 has below 1 and tied 2, giving rank 2.5.
        rank[i] = static_cast<T>(0.5 + static_cast<double>(below) + 0.5 * static_cast<double>(tied));
    }
    for (std::size_t i = 0; i < total; ++i) X[i] = rank[i];
    // The scratch positions after the list end up holding the threshold.
    const std::size_t scratch_end = std::min(X.size(), 2 * total);
    for (std::size_t i = total; i < scratch_end; ++i) X[i] = mv;
}

}  // namespace

void TRSORT(std::span<float> X, std::int32_t N, std::int32_t KIND) {
    sort_list<float>(X, N, KIND, [](float v) { return v; });
}

void TRSORD(std::span<double> X, std::int32_t N, std::int32_t KIND) {
    // Only the ORD result is rounded; SORT and RANK keep full precision.
    sort_list<double>(X, N, KIND, [](double v) { return static_cast<double>(trfunc::narrow(v)); });
}

}  // namespace zolm
