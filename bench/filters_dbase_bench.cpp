// Reads a dBASE III table of 100,000 records by 10 fields (4 character, 4
// numeric, a date and a logical field) with the filter library, and the same
// file with the npm package xlsx in node (its own timing of readFile, node's
// start-up left out). The library's cell store holds 65,536 rows, so the
// full table is read with a cell callback that takes every cell; a table of
// 60,000 records is also read into the store, and by xlsx for comparison.
// The files are generated in the temporary directory at the first run.
#include "convert/filters/dfile.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using namespace zolm::filters;

namespace {

std::string MakeTable(unsigned records) {
    const std::string name =
        (std::filesystem::temp_directory_path() / ("zolm_bench_" + std::to_string(records) + ".dbf")).string();
    if (std::filesystem::exists(name)) return name;
    struct Field {
        const char* name;
        char type;
        int length, decimals;
    };
    const Field fields[10] = {{"NAME", 'C', 12, 0},   {"CITY", 'C', 10, 0}, {"CODE", 'C', 6, 0},  {"NOTE", 'C', 20, 0},
                              {"AMOUNT", 'N', 12, 3}, {"COUNT", 'N', 8, 0}, {"RATE", 'N', 10, 4}, {"SCORE", 'N', 9, 2},
                              {"BORN", 'D', 8, 0},    {"OK", 'L', 1, 0}};
    int recordLength = 1;
    for (const Field& f : fields) recordLength += f.length;
    std::string head(32, '\0');
    head[0] = 3;
    head[1] = 126;
    head[2] = 1;
    head[3] = 1;
    for (int i = 0; i < 4; ++i) head[4 + i] = static_cast<char>((records >> (8 * i)) & 0xFF);
    const int headerLength = 32 * 10 + 33;
    head[8] = static_cast<char>(headerLength & 0xFF);
    head[9] = static_cast<char>(headerLength >> 8);
    head[10] = static_cast<char>(recordLength & 0xFF);
    head[11] = static_cast<char>(recordLength >> 8);
    for (const Field& f : fields) {
        std::string d(32, '\0');
        std::snprintf(d.data(), 11, "%s", f.name);
        d[11] = f.type;
        d[16] = static_cast<char>(f.length);
        d[17] = static_cast<char>(f.decimals);
        head += d;
    }
    head += '\x0D';
    std::ofstream out(name, std::ios::binary);
    out << head;
    char rec[256];
    for (unsigned i = 0; i < records; ++i) {
        std::snprintf(rec, sizeof rec, " %-12s%-10s%-6u%-20.20s%12.3f%8u%10.4f%9.2f%04u%02u%02u%c",
                      ("name" + std::to_string(i)).c_str(), i % 3 ? "Lausanne" : "Graz", i % 100000,
                      "a note of some length", i * 1.001, i % 5000, (i % 977) / 977.0, (i % 1000) / 10.0, 1950 + i % 60,
                      1 + i % 12, 1 + i % 28, i % 2 ? 'T' : 'F');
        out.write(rec, recordLength);
    }
    out << '\x1A';
    return name;
}

long g_cells = 0;
int Count(int event, DFileHandle*, long, long, long, long) {
    if (event == 2) ++g_cells;
    return 1;
}

void Start() {
    static const bool started = DFileStartup(0, 0) == 1;
    (void)started;
}

void BM_Dbase100kCallback(benchmark::State& state) {
    Start();
    const std::string file = MakeTable(100000);
    for (auto _ : state) {
        g_cells = 0;
        DFileHandle* h = nullptr;
        if (DFileOpenReadEx(&h, file.c_str(), "DBF3PLUS", kOpenCallbackOnly, &Count) != 1) {
            state.SkipWithError("open failed");
            return;
        }
        DFileClose(h);
        benchmark::DoNotOptimize(g_cells);
    }
    state.counters["cells"] = static_cast<double>(g_cells);
}
BENCHMARK(BM_Dbase100kCallback)->Unit(benchmark::kMillisecond);

void BM_Dbase60kStore(benchmark::State& state) {
    Start();
    const std::string file = MakeTable(60000);
    for (auto _ : state) {
        DFileHandle* h = nullptr;
        if (DFileOpenRead(&h, file.c_str(), "DBF3PLUS", 0) != 1) {
            state.SkipWithError("open failed");
            return;
        }
        std::uint32_t rows = 0;
        DFileGetDimensions(h, &rows, nullptr, nullptr);
        benchmark::DoNotOptimize(rows);
        DFileClose(h);
    }
}
BENCHMARK(BM_Dbase60kStore)->Unit(benchmark::kMillisecond);

// Milliseconds xlsx's readFile takes on the file, measured inside node; -1
// when node or the package is missing.
double XlsxMilliseconds(const std::string& file) {
    const std::filesystem::path repo = std::filesystem::path(__FILE__).parent_path().parent_path();
    const std::string module = (repo / ".npm-tools" / "node_modules" / "xlsx").string();
    if (!std::filesystem::exists(module)) return -1;
    const std::string command =
        "node -e 'const X=require(process.argv[1]); const t=process.hrtime.bigint();"
        " const wb=X.readFile(process.argv[2]); const ws=wb.Sheets[wb.SheetNames[0]];"
        " const n=Object.keys(ws).length; console.log(Number(process.hrtime.bigint()-t)/1e6, n)' " +
        module + " " + file + " 2>/dev/null";
    FILE* p = ::popen(command.c_str(), "r");
    if (p == nullptr) return -1;
    double ms = -1;
    long n = 0;
    if (std::fscanf(p, "%lf %ld", &ms, &n) != 2) ms = -1;
    ::pclose(p);
    return ms;
}

void XlsxRead(benchmark::State& state, unsigned records) {
    const std::string file = MakeTable(records);
    for (auto _ : state) {
        const double ms = XlsxMilliseconds(file);
        if (ms < 0) {
            state.SkipWithError("node or .npm-tools/node_modules/xlsx is missing");
            return;
        }
        state.SetIterationTime(ms / 1000.0);
    }
}
void BM_Xlsx100k(benchmark::State& state) { XlsxRead(state, 100000); }
void BM_Xlsx60k(benchmark::State& state) { XlsxRead(state, 60000); }
BENCHMARK(BM_Xlsx100k)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Xlsx60k)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
