// The output viewer over a 100,000-line listing: the time to open it and
// show the first page, and to jump to its end and show the last page.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "menu/mxviewpage.h"

namespace {

using namespace zolm;

constexpr int kLines = 100000;

// A listing of kLines lines of 100 characters, written once.
const std::string& listing() {
    static const std::string name = [] {
        const std::string n = "/tmp/zolm_viewer_bench_" + std::to_string(::getpid());
        std::FILE* f = std::fopen(n.c_str(), "w");
        for (int i = 1; i <= kLines; ++i) std::fprintf(f, "%8d %s\n", i, std::string(91, 'v').c_str());
        std::fclose(f);
        return n;
    }();
    return name;
}

void show(ViewerPage& page) {
    for (std::size_t row = 0; row < ViewerPage::kRows; ++row) benchmark::DoNotOptimize(page.row_text(row));
}

void BM_OpenAndFirstPage(benchmark::State& state) {
    const std::string& name = listing();
    for (auto _ : state) {
        ViewerPage page;
        if (!page.open(name)) state.SkipWithError("cannot open the listing");
        show(page);
    }
}
BENCHMARK(BM_OpenAndFirstPage)->Unit(benchmark::kMillisecond);

void BM_JumpToEnd(benchmark::State& state) {
    ViewerPage page;
    if (!page.open(listing())) state.SkipWithError("cannot open the listing");
    for (auto _ : state) {
        page.to_top();
        page.to_end();
        show(page);
    }
    if (page.line_count() != static_cast<std::size_t>(kLines)) state.SkipWithError("wrong line count");
}
BENCHMARK(BM_JumpToEnd)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::remove(listing().c_str());
    return 0;
}
