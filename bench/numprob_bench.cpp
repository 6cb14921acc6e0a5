// A million calls of each probability function, over a spread of arguments
// typical of p-values and critical values.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

#include "flib/numerics/beta.h"
#include "flib/numerics/chisq.h"
#include "flib/numerics/fdist.h"
#include "flib/numerics/lgamma.h"
#include "flib/numerics/normal.h"
#include "flib/numerics/tdist.h"

namespace {

using namespace zolm;

// A power of two, so i & (kArgs - 1) cycles through 0 to 1023: i = 1025 gives 1.
constexpr std::size_t kArgs = 1024;
constexpr std::int64_t kCalls = 1'000'000;

// Deterministic spread of values in [lo, hi).
std::array<float, kArgs> spread(float lo, float hi) {
    std::array<float, kArgs> v{};
    std::uint32_t s = 12345u;
    for (float& x : v) {
        // A 32-bit linear congruential step. Unsigned arithmetic wraps it modulo 2^32.
        s = s * 1664525u + 1013904223u;
        // The top 24 bits over 2^24 give a fraction in [0, 1), which is then scaled onto the range
        // from lo to hi.
        x = lo + (hi - lo) * static_cast<float>(s >> 8) / 16777216.0f;
    }
    return v;
}

// Truncates the float spread, so spread_df(1, 60) yields whole numbers from 1 to 59.
std::array<std::int32_t, kArgs> spread_df(std::int32_t lo, std::int32_t hi) {
    std::array<std::int32_t, kArgs> v{};
    const auto f = spread(static_cast<float>(lo), static_cast<float>(hi));
    for (std::size_t i = 0; i < kArgs; ++i) v[i] = static_cast<std::int32_t>(f[i]);
    return v;
}

// Every spread starts from seed 12345, so all the arrays follow one sequence of fractions: zs[i]
// and xs[i] sit at the same relative place in their ranges.
const auto zs = spread(-6.0f, 6.0f);
const auto ps = spread(0.0005f, 0.9995f);
const auto ts = spread(-8.0f, 8.0f);
const auto xs = spread(0.05f, 60.0f);
const auto fs = spread(0.05f, 8.0f);
const auto bx = spread(0.01f, 0.99f);
const auto ab = spread(0.5f, 40.0f);
const auto dfs = spread_df(1, 60);
const auto dfs2 = spread_df(1, 200);
const auto reals = spread(0.5f, 60.0f);

template <typename Call>
void run(benchmark::State& state, Call call) {
    std::size_t i = 0;
    for (auto _ : state) {
        // The argument changes on each call, so no result can be reused across iterations, and the
        // cost covers the whole spread of inputs.
        call(i & (kArgs - 1));
        ++i;
    }
    // One item per call, so the report gives calls per second.
    state.SetItemsProcessed(state.iterations());
}

void BM_GAUCDF(benchmark::State& s) {
    run(s, [](std::size_t i) { benchmark::DoNotOptimize(GAUCDF(zs[i])); });
}
void BM_GCDFI(benchmark::State& s) {
    run(s, [](std::size_t i) { benchmark::DoNotOptimize(GCDFI(ps[i])); });
}
void BM_DLGAM(benchmark::State& s) {
    run(s, [](std::size_t i) {
        double g;
        int ier;
        DLGAM(xs[i], g, ier);
        benchmark::DoNotOptimize(g);
    });
}
void BM_TCDF(benchmark::State& s) {
    run(s, [](std::size_t i) { benchmark::DoNotOptimize(TCDF(ts[i], dfs[i])); });
}
void BM_TCDFI(benchmark::State& s) {
    run(s, [](std::size_t i) { benchmark::DoNotOptimize(TCDFI(ps[i], dfs[i])); });
}
void BM_CHICDF(benchmark::State& s) {
    run(s, [](std::size_t i) { benchmark::DoNotOptimize(CHICDF(xs[i], dfs[i])); });
}
void BM_CHTAIL(benchmark::State& s) {
    run(s, [](std::size_t i) { benchmark::DoNotOptimize(CHTAIL(xs[i], dfs[i])); });
}
void BM_CDTR(benchmark::State& s) {
    run(s, [](std::size_t i) {
        float p, d;
        std::int32_t ier;
        CDTR(xs[i], reals[i], p, d, ier);
        benchmark::DoNotOptimize(p);
    });
}
void BM_FCDF(benchmark::State& s) {
    run(s, [](std::size_t i) { benchmark::DoNotOptimize(FCDF(fs[i], dfs[i], dfs2[i])); });
}
void BM_FTAIL(benchmark::State& s) {
    run(s, [](std::size_t i) { benchmark::DoNotOptimize(FTAIL(fs[i], dfs[i], dfs2[i])); });
}
void BM_BDTR(benchmark::State& s) {
    run(s, [](std::size_t i) {
        float p, d;
        std::int32_t ier;
        // The second shape comes from another position of ab, because ab[i] taken twice would make
        // the two parameters equal on every call.
        BDTR(bx[i], ab[i], ab[(i * 7 + 3) & (kArgs - 1)], p, d, ier);
        benchmark::DoNotOptimize(p);
    });
}
void BM_FCDFR(benchmark::State& s) {
    // Same offset trick as in BM_BDTR, so the two real degrees of freedom differ.
    run(s, [](std::size_t i) { benchmark::DoNotOptimize(FCDFR(fs[i], reals[i], reals[(i * 7 + 3) & (kArgs - 1)])); });
}

}  // namespace

// A fixed million calls per function, which is about 977 passes over the 1024 arguments for each.
BENCHMARK(BM_GAUCDF)->Iterations(kCalls);
BENCHMARK(BM_GCDFI)->Iterations(kCalls);
BENCHMARK(BM_DLGAM)->Iterations(kCalls);
BENCHMARK(BM_TCDF)->Iterations(kCalls);
BENCHMARK(BM_TCDFI)->Iterations(kCalls);
BENCHMARK(BM_CHICDF)->Iterations(kCalls);
BENCHMARK(BM_CHTAIL)->Iterations(kCalls);
BENCHMARK(BM_CDTR)->Iterations(kCalls);
BENCHMARK(BM_FCDF)->Iterations(kCalls);
BENCHMARK(BM_FTAIL)->Iterations(kCalls);
BENCHMARK(BM_BDTR)->Iterations(kCalls);
BENCHMARK(BM_FCDFR)->Iterations(kCalls);

BENCHMARK_MAIN();
