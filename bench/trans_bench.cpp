// Cases per second through the transformation run-time: ten typical
// statements compiled by the TRANSFORM compiler, run on one million cases
// one call per case (block 1); and the data-step benchmark's ten straight
// statements run by their plan's steps as the case reader runs them (one
// TransRun over all the cases).
#include <benchmark/benchmark.h>

#include <deque>
#include <span>
#include <string>
#include <vector>

#include "flib/casedata/transform/random.h"
#include "flib/casedata/transform/trans.h"
#include "flib/instructions/reader/instr_hooks.h"
#include "flib/instructions/reader/lodbuf.h"
#include "flib/instructions/reader/records.h"
#include "flib/instructions/reader/source.h"
#include "flib/instructions/transform/trcomp.h"
#include "flib/runtime/base/blbuf.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/problm.h"
#include "flib/runtime/base/reset.h"
#include "fuzz/instruction_fuzz_support.h"

namespace {

using namespace zolm;

const char* const kStatements[] = {
    "Y = A + B * C.",          "Z = SQRT(ABS(A)) + LN(B + 1).", "IF (A GT 5 AND B LE 3) THEN W = 1.",
    "M1 = MEAN(A, B, C, D).",  "S1 = SD(A, B, C, D).",          "IF (C EQ XMIS) THEN C = 0.",
    "PW = A ** 2 + B ** 0.5.", "T1 = MAX(A, B) - MIN(C, D).",   "Q = A MOD 7.",
    "U = RNDU(17).",
};

const char* const kStraight[] = {
    "S1 = V1 + V2.",       "S2 = V3 * V4.",  "S3 = V5 - V6.", "S4 = V7 / 100.",         "S5 = ABS(V8).",
    "S6 = SQRT(ABS(V9)).", "S7 = V10 ** 2.", "S8 = S1 + S2.", "S9 = LOG(ABS(V1) + 1).", "S10 = S3 GT 0.",
};

// Compiles the statements into block 1 for the case variables A to D (or
// V1 to V10 for the straight ones); returns the number of variables, 0 when
// they do not compile.
std::int32_t compile(bool straight = false) {
    reset_library();
    fuzz::quiet_listing();
    pcmiss().word[0] = 0x1p108f;
    BLINIT();
    static std::deque<std::string> lines;
    lines = {"/TRANSFORM"};
    std::vector<Name8> names;
    if (straight) {
        for (const char* s : kStraight) lines.emplace_back(s);
        for (int i = 1; i <= 10; ++i) names.push_back(name8("V" + std::to_string(i)));
    } else {
        for (const char* s : kStatements) lines.emplace_back(s);
        names = {name8("A"), name8("B"), name8("C"), name8("D")};
    }
    lines.emplace_back("/END");
    fuzz::serve_lines(lines);
    Name8 first;
    LODBUF(first);
    const auto nv = static_cast<std::int32_t>(names.size());
    std::int32_t error = 0, stmt = 0, pos = 0, added = 0;
    RDTRAN(nv, error, stmt, pos, 1, names, added);
    return error == 0 ? nv + added : 0;
}

void run(std::span<float> x, std::int32_t kase, float& w) { TRANS(x, kase, 0, w, 1); }
void run(std::span<double> x, std::int32_t kase, float& w) { TRANT(x, kase, 0, w, 1); }

// One case per iteration; every 13th has C missing.
template <class Real>
void BM_TenStatements(benchmark::State& state) {
    const std::int32_t nv = compile();
    if (nv == 0) {
        state.SkipWithError("the statements did not compile");
        return;
    }
    std::vector<Real> x(static_cast<std::size_t>(nv), Real(0));
    std::int32_t kase = 0;
    for (auto _ : state) {
        ++kase;
        x[0] = static_cast<Real>(kase % 11);
        x[1] = static_cast<Real>(kase % 7);
        x[2] = kase % 13 == 0 ? static_cast<Real>(0x1p108) : Real(2.5);
        x[3] = Real(4);
        float w = 1.0f;
        run(x, kase, w);
        benchmark::DoNotOptimize(x.data());
        benchmark::DoNotOptimize(w);
    }
    state.counters["cases/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TenStatements<float>)->Name("TRANS/ten_statements")->Iterations(1000000);
BENCHMARK(BM_TenStatements<double>)->Name("TRANT/ten_statements")->Iterations(1000000);

// The plan's steps: one case per iteration through one TransRun, as the
// data step runs block 1; every 17th case has V8 missing.
void BM_PlanSteps(benchmark::State& state) {
    const std::int32_t nv = compile(true);
    if (nv == 0) {
        state.SkipWithError("the statements did not compile");
        return;
    }
    std::vector<float> x(static_cast<std::size_t>(nv), 0.0f);
    TransRun run;
    std::int32_t kase = 0;
    for (auto _ : state) {
        ++kase;
        for (std::size_t i = 0; i < 10; ++i) x[i] = static_cast<float>((kase + static_cast<int>(i)) % 19) - 9.5f;
        if (kase % 17 == 0) x[7] = 0x1p108f;
        float w = 1.0f;
        run.run(x, kase, w);
        benchmark::DoNotOptimize(x.data());
        benchmark::DoNotOptimize(w);
    }
    if (!tranwk().block[0].plan.usable) state.SkipWithError("the block has no plan");
    state.counters["cases/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlanSteps)->Name("TransRun/plan_steps")->Iterations(1000000);

}  // namespace

BENCHMARK_MAIN();
