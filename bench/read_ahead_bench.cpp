// What the reading threads cost beside the work they take over: a data
// file of (10F8.3) records read through the unit with the fields of each
// line converted ahead (the data step's road), on 0 (the ordinary reading
// on the reader's thread, the fields left to it), 1, 2 and 3 threads. The
// time is the elapsed time of the whole read, the CPU time that of the
// process (every thread). Beside them the work of one reading thread on
// one line: the line turned into the PC set and its ten fields converted.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "flib/casedata/records/formrc_ahead.h"
#include "flib/casedata/records/formrc_field.h"
#include "flib/instructions/format/format_check.h"
#include "flib/instructions/format/format_compile.h"
#include "flib/runtime/base/reset.h"
#include "flib/runtime/run/flunit.h"
#include "platform/kit/base/cp437.h"
#include "platform/units/iostat.h"
#include "platform/units/units.h"

namespace {

using namespace zolm;

constexpr int kRecords = 400000;
constexpr int kUnit = 60;

// The file of kRecords records of ten F8.3 fields, written once.
const std::string& data_file() {
    static const std::string name = [] {
        std::string n = "/tmp/zolm_read_ahead_bench_" + std::to_string(::getpid());
        std::FILE* f = std::fopen(n.c_str(), "w");
        unsigned seed = 12345;
        for (int r = 0; r < kRecords; ++r) {
            for (int v = 0; v < 10; ++v) {
                seed = seed * 1103515245u + 12345u;
                std::fprintf(f, "%8.3f", static_cast<double>(seed % 1000000) / 1000.0 - 500.0);
            }
            std::fputc('\n', f);
        }
        std::fclose(f);
        return n;
    }();
    return name;
}

std::vector<std::int32_t> compiled_format() {
    std::vector<std::int32_t> forq, table;
    std::int32_t used = 0, longest = 0, expected = 0;
    FORCMP("(10F8.3)", 4, forq, 6, 2, used);
    FORSIM(forq, table, 6, longest, 1, 10, expected, 80);
    return forq;
}

readers::FieldRules rules() {
    readers::FieldRules r;
    r.missing = 1e30f;
    return r;
}

void BM_ReadAheadFields(benchmark::State& state) {
    reset_library();
    const int threads = static_cast<int>(state.range(0));
    const std::string& name = data_file();
    const auto forq = compiled_format();
    std::int64_t lines = 0;
    for (auto _ : state) {
        units::OpenSpec spec;
        spec.file = name;
        spec.status = units::Status::Old;
        run_units().open(kUnit, spec);
        std::shared_ptr<const readers::FieldsAhead> ahead;
        if (threads > 0) ahead = readers::start_fields_ahead(kUnit, forq, 10, 10, rules(), 0, threads);
        std::string kept;
        std::string_view text;
        units::PreparedLine p;
        float sum = 0;
        std::vector<float> x(10);
        const readers::FieldRules r = rules();
        while (run_units().read_prepared_line(kUnit, kept, text, p) == units::IOS_OK) {
            // Each field as the walk takes it: from the line's results, or
            // converted here.
            if (p.work == nullptr) {
                kit::utf8_to_pc_in_place(kept);
                text = kept;
            }
            if (p.work == nullptr || !ahead->take_whole(p.extra, x.data())) {
                for (int k = 0; k < 10; ++k) {
                    readers::BadChar bad;
                    readers::numeric_field(text.data() + 8 * k, 8, 3, 0, r, x[static_cast<std::size_t>(k)], bad);
                }
            }
            sum += x[0];
            ++lines;
        }
        benchmark::DoNotOptimize(sum);
        run_units().close(kUnit);
    }
    state.SetItemsProcessed(lines);
}
BENCHMARK(BM_ReadAheadFields)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

// One reading thread's work on one line.
void BM_FieldsAheadPrepareLine(benchmark::State& state) {
    const auto forq = compiled_format();
    const readers::FieldsAhead work(forq, 10, 10, rules());
    std::string line;
    for (int v = 0; v < 10; ++v) line += v % 2 ? " -12.345" : "499.1230";
    std::vector<std::byte> extra(work.extra_size());
    std::string copy;
    for (auto _ : state) {
        copy = line;
        benchmark::DoNotOptimize(work.prepare(copy.data(), copy.size(), extra.data()));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FieldsAheadPrepareLine);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::remove(data_file().c_str());
    return 0;
}
