// Cases per second of the two record readers over a data file: ten values
// per record, as F8.3 fields for the formatted reader and separated by
// blanks for the free-format reader. Each reads the file over and over.
// Beside them, a format whose nested groups only move the column
// ("(F1.0,9999(9999(X)),T5,F1.0)"): its passes are not walked one by one,
// so a case of it costs about as much as a case of two plain fields.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "flib/casedata/records/formrc.h"
#include "flib/casedata/records/formst.h"
#include "flib/casedata/records/freerc.h"
#include "flib/instructions/format/format_check.h"
#include "flib/instructions/format/format_compile.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/reset.h"
#include "flib/runtime/run/flunit.h"
#include "platform/units/units.h"

namespace {

using namespace zolm;

constexpr int kRecords = 200000;
constexpr int kUnit = 60;
const float kMissing = std::ldexp(1.0f, 108);

// A data file of kRecords records, written once per kind.
std::string data_file(bool fixed) {
    const std::string name = std::string("/tmp/zolm_readers_bench_") + (fixed ? "f" : "v") + std::to_string(::getpid());
    std::FILE* f = std::fopen(name.c_str(), "w");
    unsigned seed = 12345;
    for (int r = 0; r < kRecords; ++r) {
        for (int v = 0; v < 10; ++v) {
            seed = seed * 1103515245u + 12345u;
            // Up to 8 characters each: ten values fit 80 columns in both layouts.
            const double x = fixed ? static_cast<double>(seed % 2000000) / 1000.0 - 1000.0
                                   : static_cast<double>(seed % 200000) / 1000.0 - 100.0;
            if (fixed) std::fprintf(f, "%8.3f", x);
            else std::fprintf(f, v == 0 ? "%.3f" : " %.3f", x);
        }
        std::fputc('\n', f);
    }
    std::fclose(f);
    return name;
}

void open_data(const std::string& name) {
    zolm::units::OpenSpec spec;
    spec.file = name;
    spec.status = zolm::units::Status::Old;
    run_units().open(kUnit, spec);
}

void quiet() {
    services().runtime.write_record = [](std::int32_t, char, std::string_view) {};
}

// Reads the cases of data file name by format, over and over, nv values a
// case; the file is removed at the end.
void read_formatted(benchmark::State& state, const std::string& name, const char* format, std::int32_t nv) {
    open_data(name);
    std::vector<std::int32_t> forq, table;
    std::int32_t used = 0, longest = 0, expected = 0;
    FORCMP(format, 4, forq, 6, 2, used);
    FORSIM(forq, table, 6, longest, 1, nv, expected, 80);
    std::vector<char> rec(80, ' '), mark(80, ' ');
    std::vector<float> x(static_cast<std::size_t>(nv));
    std::vector<Name8> names(static_cast<std::size_t>(nv), name8("V"));
    std::int32_t unit = kUnit, pending = 0, column = 0, errors = 0, page_lines = 0, records = expected;
    std::int32_t caseno = 1;
    std::int64_t cases = 0;
    for (auto _ : state) {
        std::int32_t stat = 0;
        FORMRC(x, stat, caseno, rec, mark, nv, names, forq, 4, false, nv, unit, 0, 0, 2, records, 1, 80, column, errors,
               10, 39, 2, 8, 5, 6, 132, 59, page_lines, pending, 4, kMissing, 0.0f, "DATA", 1, 0);
        if (stat == kCaseRead) {
            ++caseno;
            ++cases;
        } else {
            run_units().rewind(kUnit);
            caseno = 1;
            records = expected;
        }
        benchmark::DoNotOptimize(x.data());
    }
    state.SetItemsProcessed(cases);
    run_units().close(kUnit);
    std::remove(name.c_str());
}

void BM_FormattedCases(benchmark::State& state) {
    reset_library();
    quiet();
    read_formatted(state, data_file(true), "(10F8.3)", 10);
}
BENCHMARK(BM_FormattedCases);

void BM_FreeCases(benchmark::State& state) {
    quiet();
    const std::string name = data_file(false);
    open_data(name);
    std::vector<char> rec(80, ' '), mark(80, ' ');
    std::vector<float> x(10);
    std::vector<std::int32_t> codes(10, 0);
    std::int32_t unit = kUnit, pending = 0, column = 0, errors = 0, records = 1;
    std::int32_t caseno = 1;
    std::int64_t cases = 0;
    for (auto _ : state) {
        std::int32_t stat = 0;
        FREERC(x, stat, caseno, rec, mark, 10, 10, unit, 0, 0, kFreeRecords, records, 80, column, errors, 10, 39,
               kMissing, 8, 5, 6, 132, pending, 4, false, 10, codes, codes, 0);
        if (stat == kCaseRead) {
            ++caseno;
            ++cases;
        } else {
            run_units().rewind(kUnit);
            caseno = 1;
            column = 0;
        }
        benchmark::DoNotOptimize(x.data());
    }
    state.SetItemsProcessed(cases);
    run_units().close(kUnit);
    std::remove(name.c_str());
}
BENCHMARK(BM_FreeCases);

// Records "1   5" read by a format whose groups only move the column,
// 9999 x 9999 passes of X between the two fields.
void BM_FormattedMoveOnlyGroups(benchmark::State& state) {
    reset_library();
    quiet();
    const std::string name = std::string("/tmp/zolm_readers_bench_m") + std::to_string(::getpid());
    std::FILE* f = std::fopen(name.c_str(), "w");
    for (int r = 0; r < 1000; ++r) std::fputs("1   5\n", f);
    std::fclose(f);
    read_formatted(state, name, "(F1.0,9999(9999(X)),T5,F1.0)", 2);
}
BENCHMARK(BM_FormattedMoveOnlyGroups);

}  // namespace

BENCHMARK_MAIN();
