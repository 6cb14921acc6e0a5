// Reads one separated-value text file of 60,000 rows by 10 columns with the
// filter library (as "CSV": every field a text; as "ISV": numbers parsed)
// and with the xlsx package in node (time measured inside node, start-up
// left out), and prints the ratio. The file is made here, in the temporary
// directory, and removed at the end. 60,000 rows: a handle's cell store
// holds at most 65,536 rows.
#include "convert/filters/dfile.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using namespace zolm::filters;

namespace {

constexpr int kRows = 60000, kCols = 10;

// Times in milliseconds, filled by Collector as runs finish and read by main for the ratios.
struct Results {
    double filterCsv = 0, filterIsv = 0, xlsx = 0;
};
Results& Got() {
    static Results r;
    return r;
}

const std::string& CsvFile() {
    // Built once per process, on first use. The process id in the name keeps runs started at the
    // same time from sharing one file.
    static const std::string name = [] {
        const std::string n =
            (std::filesystem::temp_directory_path() / ("zolm_text_bench_" + std::to_string(::getpid()) + ".csv"))
                .string();
        std::ofstream out(n, std::ios::binary);
        for (int r = 0; r < kRows; ++r) {
            for (int c = 0; c < kCols; ++c) {
                if (c > 0) out << ',';
                // Column 0 is text and column 5 is a quoted field with a comma inside, such as
                // "text, 42". The other columns hold numbers, and rows end in CRLF.
                if (c == 0) out << "name" << r;
                else if (c == 5) out << "\"text, " << r % 97 << "\"";
                else out << (r * 0.25 + c) << (c % 3 == 0 ? "" : ".5");
            }
            out << "\r\n";
        }
        return n;
    }();
    return name;
}

// Two levels up from this source file's path as the compiler was given it, which is the directory
// holding bench/.
std::string RepoRoot() { return std::filesystem::path(__FILE__).parent_path().parent_path().string(); }

void ReadWithFilter(benchmark::State& state, const char* code, double Results::*slot) {
    // Started once for both filter benchmarks. If start-up fails, each of them is skipped.
    static const bool started = DFileStartup(0, 0) == 1;
    if (!started) {
        state.SkipWithError("library not started");
        return;
    }
    const std::string& file = CsvFile();
    for (auto _ : state) {
        DFileHandle* h = nullptr;
        // Opening reads the whole file into the handle's cell store, so this is the timed work.
        // The dimensions are fetched only to keep a result alive.
        if (!DFileOpenRead(&h, file.c_str(), code, 0)) {
            state.SkipWithError("open failed");
            return;
        }
        std::uint32_t rows = 0;
        DFileGetDimensions(h, &rows, nullptr, nullptr);
        benchmark::DoNotOptimize(rows);
        DFileClose(h);
    }
    // One item per row, so the report shows rows per second.
    state.SetItemsProcessed(state.iterations() * kRows);
}

void FilterReadsCsv(benchmark::State& state) { ReadWithFilter(state, "CSV", &Results::filterCsv); }

void FilterReadsIsv(benchmark::State& state) { ReadWithFilter(state, "ISV", &Results::filterIsv); }

// The xlsx package reads the file in node; node reports the milliseconds
// of XLSX.readFile alone.
void XlsxReadsCsv(benchmark::State& state) {
    const std::string module = RepoRoot() + "/.npm-tools/node_modules/xlsx";
    // Checks that the package is present and that node runs before any timed work.
    if (!std::filesystem::exists(module) || std::system("node --version >/dev/null 2>&1") != 0) {
        state.SkipWithError("node or the xlsx package (.npm-tools) is missing");
        return;
    }
    const std::string& file = CsvFile();
    const std::string script = "const X=require('" + module +
                               "');const t=process.hrtime.bigint();"
                               "const wb=X.readFile('" +
                               file +
                               "');"
                               "const n=Object.keys(wb.Sheets[wb.SheetNames[0]]).length;"
                               "console.log(Number(process.hrtime.bigint()-t)/1e6, n);";
    for (auto _ : state) {
        FILE* p = ::popen(("node -e \"" + script + "\"").c_str(), "r");
        double ms = 0;
        long cells = 0;
        if (p == nullptr || std::fscanf(p, "%lf %ld", &ms, &cells) != 2) {
            if (p) ::pclose(p);
            state.SkipWithError("node failed");
            return;
        }
        ::pclose(p);
        // Node's own measure of readFile replaces wall time, which would include node's start-up
        // and the pipe.
        state.SetIterationTime(ms / 1000.0);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

class Collector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            const double ms = r.GetAdjustedRealTime();
            const std::string name = r.benchmark_name();
            // Prefix match, because the library appends suffixes such as
            // "/iterations:3/manual_time" to names. Values are in milliseconds, since each
            // benchmark uses that unit.
            if (name.find("FilterReadsCsv") == 0) Got().filterCsv = ms;
            if (name.find("FilterReadsIsv") == 0) Got().filterIsv = ms;
            if (name.find("XlsxReadsCsv") == 0) Got().xlsx = ms;
        }
    }
};

}  // namespace

BENCHMARK(FilterReadsCsv)->Unit(benchmark::kMillisecond);
BENCHMARK(FilterReadsIsv)->Unit(benchmark::kMillisecond);
BENCHMARK(XlsxReadsCsv)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Collector reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const Results& r = Got();
    // Printed only when all three ran. For example, xlsx at 300 ms over CSV at 60 ms prints 5.00.
    if (r.xlsx > 0 && r.filterCsv > 0 && r.filterIsv > 0)
        std::printf("xlsx package / filter library: %.2f (CSV), %.2f (ISV)\n", r.xlsx / r.filterCsv,
                    r.xlsx / r.filterIsv);
    // Calling CsvFile here makes the file if no benchmark did (for example under a filter), so it
    // is removed in every case.
    std::filesystem::remove(CsvFile());
    benchmark::Shutdown();
    return 0;
}
