// Writing and reading one million cases of 10 variables on a save file:
// one data record per case through SFDOUT, and back through SFDINP; and the
// SAVE paragraph's records alone: one CaseWriter for the data set, one
// record per case, as the raw data of a problem are saved.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "flib/casedata/savefile/sf_core.h"
#include "flib/casedata/savefile/sfread.h"
#include "flib/casedata/savefile/sfwrite.h"
#include "flib/instructions/paragraphs/probch.h"
#include "flib/instructions/paragraphs/sfstat.h"
#include "flib/runtime/base/blbuf.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/problm.h"
#include "flib/runtime/base/workspace.h"
#include "flib/runtime/base/wsarrays.h"
#include "flib/runtime/run/flunit.h"
#include "fuzz/sf_fuzz_support.h"

namespace {

using namespace zolm;

constexpr std::int64_t kCases = 1000000;
constexpr std::int32_t kVars = 10;

// Builds a fresh temporary directory and a problem of kVars variables named V1 to V10, whose save
// file is dir/bench.sav with code BENCH. It returns the directory so the caller can remove it with
// everything written there.
std::string set_up() {
    char tmpl[] = "/tmp/zolm-sfbench-XXXXXX";
    const std::string dir = ::mkdtemp(tmpl) ? tmpl : "/tmp";
    fuzz::start_quiet_run();
    auto& pr = problm();
    pr.ntotal = pr.ninput = kVars;
    std::vector<Name8> names;
    for (int i = 0; i < kVars; ++i) names.push_back(name8("V" + std::to_string(i + 1)));
    ws::assign(ws::VNAM, names);
    pr.save_file = dir + "/bench.sav";
    pr.save_new = true;
    pr.save_unit = -1;
    sfstat().save_form = 1;
    probch().save_code = name8("BENCH");
    return dir;
}

// SFTDOT comes before the cases and SFREPO after them, in the order the save-file calls are made
// here. Case c stores c + i in variable i with weight 1, so for case 5 the values are 5 to 14.
void write_file() {
    SFTDOT();
    std::vector<float> x(kVars);
    for (std::int64_t c = 0; c < kCases; ++c) {
        for (int i = 0; i < kVars; ++i) x[static_cast<std::size_t>(i)] = static_cast<float>(c + i);
        SFDOUT(1.0f, x, kVars);
    }
    SFREPO();
}

// Each iteration writes a new file in a new directory and removes it, so set-up and removal are
// timed along with the writes. The counter is kCases per iteration divided by the elapsed time,
// which gives cases per second.
void BM_WriteMillionCases(benchmark::State& state) {
    for (auto _ : state) {
        const std::string dir = set_up();
        write_file();
        std::filesystem::remove_all(dir);
    }
    state.counters["cases/s"] =
        benchmark::Counter(static_cast<double>(kCases), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_WriteMillionCases)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SaveRecords(benchmark::State& state) {
    for (auto _ : state) {
        // Set-up and the removal after the writes run with the timer paused, so only the
        // CaseWriter records and SFREPO count.
        state.PauseTiming();
        const std::string dir = set_up();
        probch().save_content = name8("DATA");
        SFTDOT();
        std::vector<float> x(kVars);
        state.ResumeTiming();
        {
            // The inner block ends the CaseWriter before SFREPO is called. Only x[0] changes from
            // case to case.
            CaseWriter out(kVars);
            for (std::int64_t c = 0; c < kCases; ++c) {
                x[0] = static_cast<float>(c);
                out.write(1.0f, x);
            }
        }
        SFREPO();
        state.PauseTiming();
        std::filesystem::remove_all(dir);
        state.ResumeTiming();
    }
    state.counters["cases/s"] =
        benchmark::Counter(static_cast<double>(kCases), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SaveRecords)->Name("SAVE/record")->Unit(benchmark::kMillisecond)->Iterations(3);

// The file is written once, outside the timed loop. Each iteration opens it again through FLOPEN
// and SFOPEN and reads cases until SFDINP returns a nonzero kind.
void BM_ReadMillionCases(benchmark::State& state) {
    const std::string dir = set_up();
    write_file();
    double sum = 0;
    for (auto _ : state) {
        auto& pr = problm();
        pr.input_kind = 1;
        std::string name = dir + "/bench.sav";
        std::int32_t unit = -1;
        FLOPEN(name, 4, 1, unit);
        pr.input_unit = unit;
        probch().input_code = name8("BENCH");
        std::int32_t nvars = 100, weight = 7;
        std::vector<std::int32_t> positions;
        std::vector<Name8> names, file_names;
        SFOPEN(nvars, positions, names, file_names, weight);
        std::vector<float> x(kVars);
        float w = 0;
        std::int32_t kind = 0;
        std::int64_t n = 0;
        for (;;) {
            SFDINP(w, x, x, positions, kind, kVars);
            if (kind != 0) break;
            sum += x[0];
            ++n;
        }
        // A short or long read marks the run as failed instead of reporting a rate for an
        // incomplete file.
        if (n != kCases) state.SkipWithError("wrong number of cases");
    }
    benchmark::DoNotOptimize(sum);
    state.counters["cases/s"] =
        benchmark::Counter(static_cast<double>(kCases), benchmark::Counter::kIsIterationInvariantRate);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ReadMillionCases)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
