// Line styles (opcode 8) through every translator and device: penout's
// HP-GL line types, pageout's dashes, and devout's HP-GL, PostScript and
// screen devices drawing the same.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/kit/screen/headless.h"
#include "plotout/devout.h"
#include "plotout/hpgl.h"
#include "plotout/postscript.h"
#include "plotout/tests/fixtures.h"

namespace zolm::plotout {
namespace {

using namespace testing;

// Two pictures: a solid line, a dashed one (style 3) going on from it, a
// solid one after a move, and style 2 set at the end of the first picture,
// which holds in the second.
std::string StyledPlot(const gkit::DevSignature& sig) {
    gkit::DevPlotWriter w(sig);
    w.BeginPicture();
    w.Window(0, 0, 1000, 1000);
    w.Move(0, 0);
    w.Draw(1000, 0);
    w.Attribute(gkit::kDevLineStyle, 3);
    w.Draw(1000, 1000);
    w.Attribute(gkit::kDevLineStyle, 1);
    w.Move(0, 1000);
    w.Draw(0, 0);
    w.Attribute(gkit::kDevLineStyle, 2);
    w.EndPicture();
    w.BeginPicture();
    w.Window(0, 0, 1000, 1000);
    w.Move(0, 0);
    w.Draw(0, 1000);
    w.EndPicture();
    return w.Bytes();
}

// The plotter's area is 10299 by 7649 units, the pictures 1000 by 1000: a
// step of a pattern is a 600th of the picture's diagonal, the length of a
// line type the pattern's steps in percent of the area's diagonal.
const std::string kHpgl =
    "SP1;PU0,0;PD1000,0;IP0,0,10299,7649;LT2,0.037;PD1000,1000;LT;PU0,1000;PD0,0;LT3,0.092;PU0,0;PD0,1000;";
// A driver of an HP-GL plotter or a PostScript printer with its area.
std::string PlotterDriver(const gkit::DevSignature& sig, int kind, const char* device) {
    gkit::DriverSpec spec;
    spec.name = sig;
    spec.kind = kind;
    spec.device = device;
    spec.maxX = 10299;
    spec.maxY = 7649;
    const auto pens = Pens();
    std::copy(pens.begin(), pens.end(), spec.penTable.begin());
    const auto image = MakeDriverImage(spec);
    return std::string(image.begin(), image.end());
}
// The square pictures keep their shape: 575 points each way, in the middle
// of the page's length.
const std::string kPs =
    "%!PS-Adobe-3.0\n"
    "save\n.01 setlinewidth\n18 683 moveto\n18 108 lineto\n"
    "stroke\n[3 3] 0 setdash\n18 108 moveto\n593 108 lineto\n"
    "stroke\n[] 0 setdash\n593 108 moveto\n"
    "stroke\n593 683 moveto\n18 683 lineto\n"
    "stroke\n[9 6] 0 setdash\n18 683 moveto\n"
    "stroke\nrestore\nshowpage\n"
    "save\n.01 setlinewidth\n[9 6] 0 setdash\n18 683 moveto\n593 683 lineto\n"
    "stroke\nrestore\nshowpage\n";

TEST(LineStyles, PenoutAndPageoutDrawTheDashes) {
    {
        kit::MemorySource src(StyledPlot(kHpglSig));
        gkit::DevPlotReader reader(src);
        gkit::DevSignature sig{};
        ASSERT_TRUE(reader.ReadSignature(sig));
        DriverImage driver;
        const std::string bytes = PlotterDriver(kHpglSig, 2, "HPGL");
        const std::vector<std::uint8_t> image(bytes.begin(), bytes.end());
        ASSERT_GE(driver.Load(image), 0);
        TextOut out;
        std::ostringstream err;
        EXPECT_EQ(PenoutTranslate(reader, driver, out, "p.dev", err), 0);
        EXPECT_EQ(out.Text(), kHpgl);
    }
    {
        kit::MemorySource src(StyledPlot(kPsSig));
        gkit::DevPlotReader reader(src);
        gkit::DevSignature sig{};
        ASSERT_TRUE(reader.ReadSignature(sig));
        TextOut out;
        std::ostringstream err;
        EXPECT_EQ(PageoutTranslate(reader, out, "p.dev", err), 0);
        // pageout marks its output with a comment after the header.
        EXPECT_EQ(out.Text(), "%!PS-Adobe-3.0\n%%Creator: pageout\n" + kPs.substr(kPs.find('\n') + 1));
    }
}

// devout's printer devices write what the translators write.
TEST(LineStyles, DevoutPrintsTheDashes) {
    ScratchDir dir;
    const std::string printed = dir / "printed";
    WriteFile(dir / "print.sh", "#!/bin/sh\ncp \"$1\" " + printed + "\n");
    ASSERT_EQ(::chmod((dir / "print.sh").c_str(), 0755), 0);
    ::setenv("ZOLMPRINT", (dir / "print.sh").c_str(), 1);
    struct Case {
        gkit::DevSignature sig;
        const char* device;
        std::string want;
    };
    for (const Case& c : {Case{kHpglSig, "HPGL", kHpgl}, Case{kPsSig, "PS", kPs}}) {
        WriteFile(dir / "p.dev", StyledPlot(c.sig));
        WriteFile(dir / "d.drv", PlotterDriver(c.sig, 1, c.device));
        std::ostringstream err;
        EXPECT_EQ(RunDevout({dir / "p.dev", dir / "d.drv", "LPT1", "0"}, err, [](int) {}), 0) << err.str();
        EXPECT_EQ(ReadFile(printed), c.want) << c.device;
    }
    ::unsetenv("ZOLMPRINT");
}

// On the screen the dashed side has gaps, the solid sides none.
TEST(LineStyles, DevoutDrawsTheDashesOnTheScreen) {
    ScratchDir dir;
    WriteFile(dir / "p.dev", StyledPlot(kHpglSig));
    gkit::DriverSpec spec;
    spec.name = kHpglSig;
    spec.device = "SCREEN";
    spec.maxX = 79;
    spec.maxY = 79;
    const auto image = MakeDriverImage(spec);
    WriteFile(dir / "s.drv", std::string(image.begin(), image.end()));
    auto backend = std::make_unique<kit::HeadlessBackend>(std::vector<kit::Key>{}, "");
    kit::HeadlessBackend* shown = backend.get();
    kit::Screen screen(std::move(backend));
    std::vector<std::string> sides;  // bottom, right and left side of each picture
    int x0 = -1, x1 = -1, y1 = -1;   // the first picture's frame: both have its window
    std::ostringstream err;
    const int rc = RunDevout(
        {dir / "p.dev", dir / "s.drv", "CON", "-2"}, err,
        [&](int) {
            // The picture's frame, a character cell in from the screen's
            // sides: its bottom row, left and right columns.
            const kit::Raster& r = shown->raster();
            if (x0 < 0) {
                x0 = r.width;
                for (int y = 0; y < r.height; ++y) {
                    for (int x = 0; x < r.width; ++x) {
                        if (r.at(x, y) == 0) continue;
                        x0 = std::min(x0, x);
                        x1 = std::max(x1, x);
                        y1 = std::max(y1, y);
                    }
                }
            }
            std::string bottom, right, left;
            for (int i = 0; i < 12; ++i) {
                bottom += r.at(x0 + i, y1) != 0 ? '#' : '.';
                right += r.at(x1, y1 - 1 - i) != 0 ? '#' : '.';
                left += r.at(x0, y1 - 1 - i) != 0 ? '#' : '.';
            }
            sides.push_back(bottom + " " + right + " " + left);
        },
        gkit::OpenPlotFile, [&screen]() -> kit::Screen& { return screen; });
    ASSERT_EQ(rc, 0) << err.str();
    EXPECT_EQ(sides, (std::vector<std::string>{"############ #.#.#.#.#.#. ############",
                                               "#........... ............ ##..###..###"}));
}

}  // namespace
}  // namespace zolm::plotout
