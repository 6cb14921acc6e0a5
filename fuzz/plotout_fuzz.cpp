// Feeds arbitrary bytes to the device plot file reader through penout's and
// pageout's translators, devout's player and the texts' reader, and to the
// driver loader. Whatever the bytes, the PostScript written stays whole
// (every save restored, every string closed, no foreign name) and so does
// the HP-GL (every label ended, no stray byte).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "platform/gkit/devlabel.h"
#include "platform/gkit/devplot.h"
#include "platform/gkit/tests/failing_source.h"
#include "plotout/device.h"
#include "plotout/driver.h"
#include "plotout/hpgl.h"
#include "plotout/notdevplot.h"
#include "plotout/player.h"
#include "plotout/postscript.h"
#include "plotout/tests/ps_structure.h"

using namespace zolm;

namespace {

// Stops the run on PostScript a printer would refuse.
void CheckPostScript(const std::string& ps) {
    const std::string fault = plotout::testing::PostScriptFault(ps);
    if (fault.empty()) return;
    std::fprintf(stderr, "broken PostScript: %s\n", fault.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    plotout::DriverImage loaded;
    loaded.Load(bytes);

    const std::array<std::uint8_t, plotout::kPenTableSize> pens{};
    gkit::DevSignature sig{};
    if (size >= sig.size()) std::copy_n(data, sig.size(), sig.begin());
    const auto image = plotout::MakeDriverImage(sig, 1, "HPGL", pens, 1016, 1016);
    plotout::DriverImage driver;
    driver.Load(image);
    std::ostringstream err;
    {
        kit::MemorySource src(bytes);
        gkit::DevPlotReader reader(src);
        if (reader.ReadSignature(sig)) {
            plotout::TextOut out;
            plotout::PenoutTranslate(reader, driver, out, "fuzz", err);
            // Whole instructions: no label left open, no stray byte.
            if (!plotout::IsWholeHpgl(out.Text())) {
                std::fprintf(stderr, "broken HP-GL\n");
                std::abort();
            }
        }
    }
    {
        kit::MemorySource src(bytes);
        gkit::DevPlotReader reader(src);
        if (reader.ReadSignature(sig)) {
            plotout::TextOut out;
            plotout::PageoutTranslate(reader, out, "fuzz", err);
            CheckPostScript(out.Text());
        }
        err << reader.Stopped("fuzz").message;
    }
    {
        kit::MemorySource src(bytes);
        plotout::PlotFileCopyDevice copy(driver);
        copy.Open(1);
        // Only that playing never crashes is checked: any outcome will do.
        (void)plotout::Play(src, driver.Signature(), copy, false, 0, [](int) {});
        copy.Close();
    }
    {
        gkit::testing::FailingSource src(std::string(bytes.begin(), bytes.end()), size / 2);
        gkit::DevPlotReader reader(src);
        if (reader.ReadSignature(sig)) {
            plotout::TextOut out;
            plotout::PenoutTranslate(reader, driver, out, "fuzz", err);
        }
    }
    {
        gkit::testing::FailingSource src(std::string(bytes.begin(), bytes.end()), size / 2);
        plotout::PlotFileCopyDevice copy(driver);
        copy.Open(1);
        // Only that playing never crashes is checked: any outcome will do.
        (void)plotout::Play(src, driver.Signature(), copy, false, 0, [](int) {});
    }
    {
        // The texts a screen shows, and the tests for a plot file of the
        // plot programs, for a driver file and for a file too short for a
        // signature.
        kit::MemorySource src(bytes);
        gkit::DevPlotReader reader(src);
        gkit::DevLabelReader labels;
        gkit::DevPlotRecord r;
        if (reader.ReadSignature(sig))
            while (reader.Next(r) == gkit::DevPlotStatus::kRecord) (void)labels.Take(r.opcode, r.Word(0), r.Word(1));
        kit::MemorySource again(bytes);
        (void)plotout::IsProgramsPlotFile(again);
        (void)plotout::IsDeviceDriverFile(again);
        (void)plotout::TellShortPlotFile(again, "fuzz", err);
    }
    {
        kit::MemorySource src(bytes);
        plotout::PsDevice ps;
        ps.Open(4);
        // Only that playing never crashes is checked: any outcome will do.
        (void)plotout::Play(src, driver.Signature(), ps, false, 0, [](int) {});
        ps.Close();
        CheckPostScript(ps.Output());
    }
    return 0;
}
