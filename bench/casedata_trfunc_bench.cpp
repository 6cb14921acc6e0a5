// Cost of the random numbers and of the list functions whose work grows
// faster than the list: medians and trimmed means (insertion sort) and RANK
// (counting).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "flib/casedata/transform/random.h"
#include "flib/casedata/transform/trfunc.h"
#include "flib/casedata/transform/trsort.h"
#include "flib/runtime/base/pcunits.h"

namespace {

using namespace zolm;

// Input lists for the list functions. Every call starts from seed 4711, apart from the seeds used
// in BM_RANDOM and BM_RANDG.
std::vector<float> shuffled(std::size_t n) {
    std::vector<float> v(n);
    std::int32_t seed = 4711;
    for (float& x : v) RANDOM(x, seed);
    return v;
}

void BM_RANDOM(benchmark::State& state) {
    std::int32_t seed = 1;
    float u = 0.0f;
    for (auto _ : state) {
        RANDOM(u, seed);
        benchmark::DoNotOptimize(u);
    }
}
BENCHMARK(BM_RANDOM);

void BM_RANDG(benchmark::State& state) {
    std::int32_t seed = 1;
    float x = 0.0f;
    for (auto _ : state) {
        // Asks for one value into a one-element span over x, so each iteration times a single draw
        // plus the call's own setup.
        RANDG(1, std::span<float>(&x, 1), 0.0f, 1.0f, seed);
        benchmark::DoNotOptimize(x);
    }
}
BENCHMARK(BM_RANDG);

void BM_TRMEDI_MED(benchmark::State& state) {
    // Set once, outside the timed loop, so every iteration runs with the same value in place.
    pcmiss().word[0] = 0x1p108f;
    const auto base = shuffled(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        // A fresh copy on each pass. If a call reorders x, the next call would otherwise get a
        // sorted list, which is insertion sort's linear best case.
        auto x = base;
        benchmark::DoNotOptimize(TRMEDI(x, static_cast<std::int32_t>(x.size()), 3));
    }
}
// Tenfold steps show the growth. A quadratic cost rises about 100 times from 10 to 100, and again
// from 100 to 1000.
BENCHMARK(BM_TRMEDI_MED)->Arg(10)->Arg(100)->Arg(1000);

void BM_TRSORT_RANK(benchmark::State& state) {
    pcmiss().word[0] = 0x1p108f;
    const auto base = shuffled(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        auto x = base;
        // Zeros double the length while TRSORT still gets base.size() as its count, so the second
        // half is room past the n inputs.
        x.resize(2 * base.size());
        TRSORT(x, static_cast<std::int32_t>(base.size()), 2);
        benchmark::DoNotOptimize(x.data());
    }
}
BENCHMARK(BM_TRSORT_RANK)->Arg(10)->Arg(100)->Arg(1000);

void BM_TRSTAT_SD(benchmark::State& state) {
    pcmiss().word[0] = 0x1p108f;
    const auto x = shuffled(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(TRSTAT(x, static_cast<std::int32_t>(x.size()), 8));
}
BENCHMARK(BM_TRSTAT_SD)->Arg(10)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
