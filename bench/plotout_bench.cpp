// penout and pageout translating a plot file of a million records.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <sstream>

#include "platform/gkit/devplot.h"
#include "plotout/driver.h"
#include "plotout/hpgl.h"
#include "plotout/postscript.h"

namespace {

using namespace zolm;

// Eight-character signature, written into the plot file and also given to the HPGL driver image.
const gkit::DevSignature kSig = {'Z', 'P', 'L', 'O', 'T', 'H', 'P', '1'};

// A million records: pictures of 1,000 records with a window, pens, moves,
// draws and some text.
const std::string& MillionRecords() {
    // Built once and shared by both benchmarks, so generating the file stays outside the timing.
    static const std::string bytes = [] {
        gkit::DevPlotWriter w(kSig);
        int records = 0;
        while (records < 1'000'000) {
            w.BeginPicture();
            w.Window(0, 0, 10000, 10000);
            // BeginPicture and Window count as two records, and EndPicture as one more.
            records += 2;
            for (int i = 0; i < 996 && records < 1'000'000; ++i, ++records) {
                const int x = (i * 37) % 10000, y = (i * 91) % 10000;
                // In every 50 records there is one pen change and one text. The rest are moves on
                // multiples of 5 and draws otherwise: i = 10 gives Move(370, 910).
                switch (i % 50) {
                    case 0:
                        w.Pen(i % 8);
                        break;
                    case 1:
                        w.Text("LBlabel\x03");
                        break;
                    default:
                        if (i % 5 == 0) {
                            w.Move(x, y);
                        } else {
                            w.Draw(x, -y);
                        }
                }
            }
            w.EndPicture();
            ++records;
        }
        return w.Bytes();
    }();
    return bytes;
}

// Output goes to /dev/null, so the timing covers translation and formatting but no disk writes.
struct NullFile {
    std::FILE* f = std::fopen("/dev/null", "wb");
    ~NullFile() { std::fclose(f); }
};

void BM_Penout(benchmark::State& state) {
    const std::string& bytes = MillionRecords();
    std::array<std::uint8_t, plotout::kPenTableSize> pens{};
    // Identity pen table: pen k maps to k.
    for (std::size_t k = 0; k < pens.size(); ++k) pens[k] = static_cast<std::uint8_t>(k);
    plotout::DriverImage driver;
    // The driver is built once, outside the loop. Pageout needs none.
    driver.Load(plotout::MakeDriverImage(kSig, 1, "HPGL", pens, 1016, 1016));
    NullFile sink;
    std::ostringstream err;
    for (auto _ : state) {
        // Each iteration reads from the start with a new source and reader. The signature is read
        // before the translator sees the records.
        kit::MemorySource src(bytes);
        gkit::DevPlotReader reader(src);
        gkit::DevSignature sig{};
        reader.ReadSignature(sig);
        plotout::TextOut out(sink.f);
        benchmark::DoNotOptimize(plotout::PenoutTranslate(reader, driver, out, "bench", err));
    }
    // Plot-file bytes per iteration, so the report gives input throughput.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_Penout)->Unit(benchmark::kMillisecond);

void BM_Pageout(benchmark::State& state) {
    const std::string& bytes = MillionRecords();
    NullFile sink;
    std::ostringstream err;
    for (auto _ : state) {
        kit::MemorySource src(bytes);
        gkit::DevPlotReader reader(src);
        gkit::DevSignature sig{};
        reader.ReadSignature(sig);
        plotout::TextOut out(sink.f);
        benchmark::DoNotOptimize(plotout::PageoutTranslate(reader, out, "bench", err));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_Pageout)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
