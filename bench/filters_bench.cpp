// Stores a million numeric cells (4000 rows by 250 columns) in a handle's
// cell store and reads them back through the cursor; reports the peak
// resident memory of the process.
#include "convert/filters/dfile.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <string>

using namespace zolm::filters;

namespace {

// Both callbacks report 1 without touching the handle or the file, so opening the empty file costs
// only the library's own work.
int EmptyReader(DFileHandle*) { return 1; }
int AnyProbe(DFileFileObject&, int) { return 1; }

constexpr unsigned kRows = 4000, kCols = 250;

// The first call starts the library, registers the BENCH filter with the two callbacks and makes
// an empty temporary file. The statics keep all of this for the process, so later calls only open
// a new handle on that file.
DFileHandle* OpenEmpty() {
    static bool ready = false;
    static std::string name;
    if (!ready) {
        DFileStartup(0, 0);
        const int f = DFileRegisterFilter("BEN", "Bench", 0, 0x23, kFilterVersion, 0);
        DFileSetFilterSlot(f, 1, DFileSlot(&AnyProbe));
        DFileSetFilterSlot(f, 3, DFileSlot(&EmptyReader));
        DFileRegisterFormat(f, "BENCH", "Bench");
        char tmpl[] = "/tmp/zolmbenchXXXXXX";
        const int fd = ::mkstemp(tmpl);
        ::close(fd);
        name = tmpl;
        ready = true;
    }
    DFileHandle* h = nullptr;
    DFileOpenRead(&h, name.c_str(), "BENCH", 0);
    return h;
}

double PeakMegabytes() {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    // On Linux ru_maxrss is in kilobytes, so 2048000 becomes 2000 MB. It is the peak of the whole
    // process, not of one iteration.
    return static_cast<double>(ru.ru_maxrss) / 1024.0;
}

void StoreMillionCells(benchmark::State& state) {
    for (auto _ : state) {
        DFileHandle* h = OpenEmpty();
        if (h == nullptr) {
            state.SkipWithError("open failed");
            return;
        }
        DFileCell c;
        c.type = kCellDouble;
        for (unsigned r = 0; r < kRows; ++r)
            for (unsigned col = 0; col < kCols; ++col) {
                // kRows and kCols are both below 65,536, so the 16-bit casts keep every index.
                c.row = static_cast<std::uint16_t>(r);
                c.column = static_cast<std::uint16_t>(col);
                // col/1000 stays below 1 for col < 250, so every cell holds a distinct value: row
                // 12, column 7 holds 12.007.
                c.doubleValue = r + col / 1000.0;
                if (!DFileStoreCell(h, c)) {
                    state.SkipWithError("store failed");
                    DFileClose(h);
                    return;
                }
            }
        double sum = 0;
        for (unsigned r = 0; r < kRows; ++r)
            for (unsigned col = 0; col < kCols; ++col) {
                double v = 0;
                DFileSetCursor(h, r, col, 0);
                DFileCellGetDouble(h, &v);
                sum += v;
            }
        benchmark::DoNotOptimize(sum);
        // Overwritten on each iteration, so the counter shows the pool of the last run.
        state.counters["pool_pages"] = static_cast<double>(h->pool->iMaxTotalPages);
        DFileClose(h);
    }
    state.counters["cells"] = kRows * kCols;
    state.counters["peak_MB"] = PeakMegabytes();
}

}  // namespace

// Two fixed iterations. Each one stores and reads a full million cells.
BENCHMARK(StoreMillionCells)->Unit(benchmark::kMillisecond)->Iterations(2);

BENCHMARK_MAIN();
