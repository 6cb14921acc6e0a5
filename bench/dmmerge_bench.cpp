// A SAVE of a few cases into a save file of millions: the data manager's
// walk over the old file's records (plan_other_data_sets) and the whole
// merge (merge_save_file: the walk of both files, the copy of the kept
// records into a new file and its rename), over a file of two million
// cases of ten values (44-byte records) and a data set of twelve cases.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "flib/casedata/files/record_channel.h"
#include "hosts/datamgr/dmmerge.h"
#include "platform/kit/files/bytesource.h"

namespace {

using namespace zolm;

constexpr int kCases = 2000000;

// Appends one framed record whose first word is first, size bytes long.
void put(cases::ByteChannel& ch, std::int32_t first, std::size_t size) {
    std::vector<std::uint8_t> data(size, 0);
    std::memcpy(data.data(), &first, 4);
    ch.write_record(data, true);
}

// A save file of one data set (CODE code) of n cases.
void make_save_file(const std::string& name, const char* code, int n) {
    kit::MemorySource out;
    cases::ByteChannel ch(out, true);
    put(ch, -1, 80);
    std::vector<std::uint8_t> head(72, ' ');
    const std::int32_t type = 1;
    std::memcpy(head.data(), &type, 4);
    std::memcpy(head.data() + 8, code, std::strlen(code));
    std::memcpy(head.data() + 16, "DATA", 4);
    ch.write_record(head, true);
    for (int i = 0; i < n; ++i) put(ch, 0x3F800000, 44);  // weight 1.0, ten values
    put(ch, -1, 8);
    put(ch, -2, 72);
    std::FILE* f = std::fopen(name.c_str(), "wb");
    if (f == nullptr) return;
    std::fwrite(out.bytes().data(), 1, out.bytes().size(), f);
    std::fclose(f);
}

struct Files {
    std::string dir, old, fresh, target;
    Files() {
        char tmpl[] = "/tmp/zolm-dmbench-XXXXXX";
        dir = ::mkdtemp(tmpl) ? tmpl : "/tmp";
        old = dir + "/big.sav";
        fresh = dir + "/fresh.sav";
        target = dir + "/target.sav";
        make_save_file(old, "BIG", kCases);
        make_save_file(fresh, "ADDED", 12);
    }
    ~Files() { std::filesystem::remove_all(dir); }
};

Files& files() {
    static Files f;
    return f;
}

void BM_plan_other_data_sets(benchmark::State& state) {
    Files& f = files();
    for (auto _ : state) {
        const auto src = kit::open_read_source(f.old);
        dm::KeptRecords kept;
        benchmark::DoNotOptimize(dm::plan_other_data_sets(*src, name8("ADDED"), name8("DATA"), kept, "BIG.SAV"));
    }
    state.SetItemsProcessed(state.iterations() * kCases);
}
BENCHMARK(BM_plan_other_data_sets)->Unit(benchmark::kMillisecond);

void BM_merge_save_file(benchmark::State& state) {
    Files& f = files();
    for (auto _ : state) {
        const std::string m = dm::merge_save_file(f.old, f.fresh, f.target, name8("ADDED"), name8("DATA"));
        if (!m.empty()) state.SkipWithError(m.c_str());
    }
    state.SetItemsProcessed(state.iterations() * kCases);
}
BENCHMARK(BM_merge_save_file)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
