// The eigen family and the index sort side by side with LAPACK's dsyev and
// std::sort. After the runs the ratios ours / reference are printed.
#include "flib/numerics/eigen.h"
#include "flib/numerics/sort.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <numeric>
#include <random>
#include <string>
#include <vector>

// LAPACK's symmetric eigensolver with the Fortran calling convention: every argument is passed by
// pointer, followed by the hidden lengths of the two character arguments.
extern "C" void dsyev_(const char* jobz, const char* uplo, const int* n, double* a, const int* lda, double* w,
                       double* work, const int* lwork, int* info, std::size_t, std::size_t);

namespace {

constexpr int kOrder = 100;
constexpr int kKeys = 1000000;

// A symmetric n by n matrix in row-major order. It comes from a fixed seed, so both
// implementations solve the same problem.
std::vector<double> random_full(int n) {
    std::mt19937_64 rng(1);
    std::uniform_real_distribution<double> u(-1, 1);
    std::vector<double> a(static_cast<std::size_t>(n * n));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j <= i; ++j) a[i * n + j] = a[j * n + i] = u(rng);
    return a;
}

// The lower triangle, row by row: row i takes columns 0 to i, so n = 100 gives 5050 values.
// full[j*n+i] equals full[i*n+j] by symmetry.
std::vector<double> packed_of(const std::vector<double>& full, int n) {
    std::vector<double> p;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j <= i; ++j) p.push_back(full[j * n + i]);
    return p;
}

void eigen_ours(benchmark::State& state, bool vectors) {
    const int n = kOrder;
    const auto packed = packed_of(random_full(n), n);
    // All workspaces are made outside the loop, so only the routines themselves are timed.
    std::vector<double> d(n), e(n), e2(n), w(n), aw(packed.size()), z(n * n);
    std::vector<double> rv1(n), rv2(n), rv3(n), rv4(n), rv6(n);
    std::vector<int32_t> ind(n);
    for (auto _ : state) {
        int32_t ierr = 0;
        zolm::DEVAL3(packed, n, d, e, e2, w, aw, ind, ierr, rv1);
        // DEVEC3 takes aw rather than packed, after DEVAL3 has been given aw in the same
        // iteration, so the two calls must keep this order.
        if (vectors) zolm::DEVEC3(aw, n, d, e, e2, w, ind, ierr, rv1, rv2, rv3, rv4, rv6, z, n, n);
        benchmark::DoNotOptimize(w.data());
        benchmark::DoNotOptimize(z.data());
    }
}

void eigen_lapack(benchmark::State& state, bool vectors) {
    const int n = kOrder;
    const auto full = random_full(n);
    std::vector<double> a(full.size()), w(n);
    int lwork = -1, info = 0;
    double query = 0;
    a = full;
    // Workspace query: with lwork = -1, dsyev only writes its preferred workspace size into query.
    dsyev_(vectors ? "V" : "N", "L", &n, a.data(), &n, w.data(), &query, &lwork, &info, 1, 1);
    lwork = static_cast<int>(query);
    std::vector<double> work(static_cast<std::size_t>(lwork));
    for (auto _ : state) {
        // dsyev overwrites a, so the matrix is restored before each call.
        std::copy(full.begin(), full.end(), a.begin());
        dsyev_(vectors ? "V" : "N", "L", &n, a.data(), &n, w.data(), work.data(), &lwork, &info, 1, 1);
        benchmark::DoNotOptimize(w.data());
    }
}

void BM_eigen_values_ours(benchmark::State& s) { eigen_ours(s, false); }
void BM_eigen_values_dsyev(benchmark::State& s) { eigen_lapack(s, false); }
void BM_eigen_vectors_ours(benchmark::State& s) { eigen_ours(s, true); }
void BM_eigen_vectors_dsyev(benchmark::State& s) { eigen_lapack(s, true); }

std::vector<float> random_keys() {
    std::mt19937 rng(2);
    std::normal_distribution<float> g(0, 1000);
    std::vector<float> x(kKeys);
    for (auto& v : x) v = g(rng);
    return x;
}

void BM_sort_index_SORTRM(benchmark::State& state) {
    auto x = random_keys();
    // The std version below builds 1-based indices and subtracts 1 to reach x.
    std::vector<int32_t> keys = {1}, dir = {1}, index(kKeys);
    for (auto _ : state) {
        zolm::SORTRM(x, 1, kKeys, keys, dir, 1, index);
        benchmark::DoNotOptimize(index.data());
    }
}

void BM_sort_index_std(benchmark::State& state) {
    const auto x = random_keys();
    std::vector<int32_t> index(kKeys);
    for (auto _ : state) {
        // Reset on each iteration, since the previous sort left index permuted.
        std::iota(index.begin(), index.end(), 1);
        std::sort(index.begin(), index.end(), [&](int32_t a, int32_t b) { return x[a - 1] < x[b - 1]; });
        benchmark::DoNotOptimize(index.data());
    }
}

BENCHMARK(BM_eigen_values_ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_eigen_values_dsyev)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_eigen_vectors_ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_eigen_vectors_dsyev)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_sort_index_SORTRM)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_sort_index_std)->Unit(benchmark::kMillisecond);

// Console output plus the time per iteration of every run, for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Keyed by run name. It holds GetAdjustedRealTime, which is in milliseconds here because every
    // benchmark uses that unit.
    std::map<std::string, double> seconds;
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& r : runs)
            if (!r.error_occurred && r.iterations > 0) seconds[r.benchmark_name()] = r.GetAdjustedRealTime();
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto ratio = [&](const char* what, const char* ours, const char* ref) {
        const auto a = reporter.seconds.find(ours), b = reporter.seconds.find(ref);
        // A ratio is skipped when either run is absent, for example under a filter, or when the
        // reference time isn't positive. 12 ms over 4 ms prints 3.00.
        if (a == reporter.seconds.end() || b == reporter.seconds.end() || b->second <= 0) return;
        std::printf("%-44s %6.2f\n", what, a->second / b->second);
    };
    std::printf("\nRatios (time of ours / time of reference):\n");
    ratio("eigenvalues 100x100, DEVAL3 / dsyev N", "BM_eigen_values_ours", "BM_eigen_values_dsyev");
    ratio("eigenvectors 100x100, DEVAL3+DEVEC3 / dsyev V", "BM_eigen_vectors_ours", "BM_eigen_vectors_dsyev");
    ratio("index sort 1e6 keys, SORTRM / std::sort", "BM_sort_index_SORTRM", "BM_sort_index_std");
    benchmark::Shutdown();
    return 0;
}
