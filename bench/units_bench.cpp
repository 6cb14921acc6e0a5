// Throughput of the listing path (formatted lines), the case-reader path
// (numeric fields from text) and framed binary records.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "platform/units/format.h"
#include "platform/units/iostat.h"
#include "platform/units/units.h"

namespace {

// Throws away each record while counting its bytes, so the format timings include no file writes;
// returning 0 reports every put as succeeding.
class NullSink final : public zolm::units::RecordSink {
public:
    int put(std::string_view r) override {
        bytes += r.size();
        return 0;
    }
    std::size_t bytes = 0;
};

// Ten values of 1234.5678 / (i + 1), e.g. 1234.568 and 617.284 when written as F10.3, each fill
// one field of the line; the compiled format and the items are reused on every iteration.
void BM_WriteTenF(benchmark::State& state) {
    zolm::units::Format f;
    zolm::units::compile_format("(1X,10F10.3)", f);
    std::vector<zolm::units::OutItem> items;
    for (int i = 0; i < 10; ++i) items.emplace_back(1234.5678 / (i + 1));
    NullSink sink;
    for (auto _ : state) benchmark::DoNotOptimize(zolm::units::format_write(f, items, sink));
    state.SetItemsProcessed(state.iterations() * 10);
}
BENCHMARK(BM_WriteTenF);

void BM_WriteTenE(benchmark::State& state) {
    zolm::units::Format f;
    zolm::units::compile_format("(1X,10E12.4)", f);
    std::vector<zolm::units::OutItem> items;
    for (int i = 0; i < 10; ++i) items.emplace_back(1234.5678 / (i + 1));
    NullSink sink;
    for (auto _ : state) benchmark::DoNotOptimize(zolm::units::format_write(f, items, sink));
    state.SetItemsProcessed(state.iterations() * 10);
}
BENCHMARK(BM_WriteTenE);

// Each item points into x, so every iteration overwrites the same ten doubles from the fixed
// record text.
void BM_ReadTenF(benchmark::State& state) {
    zolm::units::Format f;
    zolm::units::compile_format("(10F8.3)", f);
    const std::string rec = "  12.345   1.5   -3.25  1234.5    0.001 123456   7.75    8.0    9.1      10";
    double x[10];
    std::vector<zolm::units::InItem> items;
    for (double& v : x) items.emplace_back(&v);
    for (auto _ : state) benchmark::DoNotOptimize(zolm::units::read_internal(rec, f, items));
    state.SetItemsProcessed(state.iterations() * 10);
}
BENCHMARK(BM_ReadTenF);

// Each iteration rewinds scratch unit 40, writes 1000 records of range(0) bytes of value 7,
// rewinds again and reads them back. Every record is counted once written and once read, so with
// 40 bytes an iteration moves 2000 * 40 = 80000 bytes.
void BM_FramedRecords(benchmark::State& state) {
    zolm::units::Units u;
    zolm::units::OpenSpec s;
    s.status = zolm::units::Status::Scratch;
    s.form = zolm::units::Form::Unformatted;
    u.open(40, s);
    const std::vector<std::uint8_t> rec(static_cast<std::size_t>(state.range(0)), 7);
    std::vector<std::uint8_t> back;
    for (auto _ : state) {
        u.rewind(40);
        for (int i = 0; i < 1000; ++i) u.write_record(40, rec);
        u.rewind(40);
        // Reading stops at the first status other than IOS_OK, which after the 1000 records is the
        // file's end.
        while (u.read_record(40, back) == zolm::units::IOS_OK) {
        }
    }
    state.SetBytesProcessed(state.iterations() * 2000 * state.range(0));
}
BENCHMARK(BM_FramedRecords)->Arg(40)->Arg(4000);

// The rewind before each batch keeps the scratch file at 1000 lines instead of letting it grow
// with the iterations.
void BM_ListingLines(benchmark::State& state) {
    zolm::units::Units u;
    zolm::units::OpenSpec s;
    s.status = zolm::units::Status::Scratch;
    s.carriage_control = true;
    u.open(41, s);
    const std::string line = " Page heading and some text of a listing line, eighty characters or so long....";
    for (auto _ : state) {
        u.rewind(41);
        for (int i = 0; i < 1000; ++i) u.write_line(41, line);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ListingLines);

}  // namespace

BENCHMARK_MAIN();
