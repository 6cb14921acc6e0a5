// Run-time core: the free-form number editor, the output line buffer and
// the word comparison, a million calls each.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "flib/runtime/base/blbuf.h"
#include "flib/runtime/base/chars.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/numconv.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/reset.h"

namespace {

// One million calls per benchmark; the line-buffer loop below steps through it 16 at a time, and
// 1000000 / 16 = 62500 lines leave no number over.
constexpr int kCount = 1000000;

// A fixed seed (42) gives every benchmark and every run the same values. The lognormal spread
// (sigma 4) puts magnitudes over many decades, and the low bit of a separate draw picks the sign,
// so the editor sees small, large, positive and negative numbers alike.
std::vector<float> numbers() {
    std::mt19937 rng(42);
    std::lognormal_distribution<float> mag(0.0f, 4.0f);
    std::vector<float> v(kCount);
    for (auto& x : v) x = (rng() & 1u) ? mag(rng) : -mag(rng);
    return v;
}

// Each call edits one number into the same 8-character field, so only the editor's cost is timed.
void BM_FtoaMillion(benchmark::State& state) {
    const auto v = numbers();
    std::array<char, 8> field{};
    for (auto _ : state) {
        for (float x : v) {
            zolm::FTOA(field, x, 1, 8);
            benchmark::DoNotOptimize(field);
        }
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_FtoaMillion)->Unit(benchmark::kMillisecond);

void BM_LineBufferMillion(benchmark::State& state) {
    const auto v = numbers();
    std::size_t bytes = 0;
    // Every line BLRITE writes reaches this hook rather than an output unit; it counts the text
    // plus one byte per record.
    zolm::services().runtime.write_record = [&](std::int32_t, char, std::string_view text) {
        bytes += text.size() + 1;
    };
    // Set before BLINIT: 16 fields of 8 columns start at columns 1, 9, ..., 121 and end at 128,
    // within the 132 columns.
    zolm::pcunits().line_size() = 132;
    zolm::BLINIT();
    for (auto _ : state) {
        // Sixteen numbers of 8 columns per 132-column line.
        for (int i = 0; i < kCount; i += 16) {
            for (int k = 0; k < 16; ++k) zolm::BLREAL(v[static_cast<std::size_t>(i + k)], 1 + 8 * k, 8, -1);
            zolm::BLRITE(0, 0);
        }
    }
    benchmark::DoNotOptimize(bytes);
    state.SetItemsProcessed(state.iterations() * kCount);
    // Called after the timed loop, so its cost is left out of the measurement.
    zolm::reset_library();
}
BENCHMARK(BM_LineBufferMillion)->Unit(benchmark::kMillisecond);

// The first word comes from i & 7 and the second from (i >> 3) & 7, so all 64 pairs recur every 64
// calls; the length argument alternates between 8 and -8, half the calls each.
void BM_CmpchrMillion(benchmark::State& state) {
    const std::array<std::string, 8> words = {"VARIABLE", "VARIABLS", "VRBL    ", "variable",
                                              "VALUES  ", "CASE    ", "CS      ", "CATEGORY"};
    for (auto _ : state) {
        int hits = 0;
        for (int i = 0; i < kCount; ++i) {
            const auto& a = words[static_cast<std::size_t>(i) & 7u];
            const auto& b = words[static_cast<std::size_t>(i >> 3) & 7u];
            hits += zolm::CMPCHR(a, b, (i & 1) ? 8 : -8);
        }
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_CmpchrMillion)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
