#include <gtest/gtest.h>

#include <array>
#include <filesystem>

#include "flib/runtime/records.h"
#include "platform/kit/process.h"
#include "plot/editor/pxdoplot.h"
#include "plot/editor/tests/px_plot_fixture.h"
#include "sx/sxscreen.h"

namespace px_test {
namespace {

// The plot commands of the viewer: print and export go through the
// hardcopy work file to the plot-file output programs of the program
// directory; the screen device is current again afterwards.
class PxDoPlot : public PxPlot {
protected:
    void SetUp() override {
        PxPlot::SetUp();
        on_screen();
        ASSERT_TRUE(put_text(pcstuff().PGMPATH, std::string(ZOLM_BIN_DIR) + "/"));
        ASSERT_TRUE(put_text(pcstuff().PLTPATH, dir.path() + "/"));
        ASSERT_TRUE(put_text(ggnames().GGhcfile, dir / "work"));
        steps_and_bars();
    }
    // Writes a hardcopy driver (kind 2 a plotter, 1 a printer) as the
    // entry of device 2 or 3.
    void hardcopy_driver(int device, const char* name, int kind, const char* impl, const char* port) {
        gkit::DriverSpec s = gg_test::spec(name, kind, 10299, 7649);
        s.device = impl;
        const auto bytes = gkit::MakeDriverImage(s);
        const std::string file = std::string(name) + ".drv";
        dir.put(file, std::string(bytes.begin(), bytes.end()));
        put_text(ggnames().GGdriver[static_cast<std::size_t>(device - 1)], dir / file);
        put_text(ggnames().GGdevcode[static_cast<std::size_t>(device - 1)], port);
    }
    void plotter() { hardcopy_driver(2, "ZPLOTHP1", 2, "HPGL", "COM1:"); }
    int command(int function, const std::string& script, std::int16_t count = 1) {
        keys(script);
        std::vector<std::int16_t> selection{1, 2, 3};
        ptcount.assign(3, 0);
        std::int16_t keep = 0, maxppx = 0;
        std::array<std::uint8_t, kit::kImageBytes> work{};
        PXDOPLOT(work, selection, ptcount, count, keep, maxppx, function);
        EXPECT_EQ(backend->left(), 0u) << script;
        return function;
    }
    // The screen's rows, one text.
    std::string message() const {
        std::string all;
        for (int r = 0; r < 25; ++r) all += row(r) + "\n";
        return all;
    }
};

TEST_F(PxDoPlot, HpglExportRendersOutside) {
    plotter();
    EXPECT_EQ(command(kDoExportHpgl, "out<Enter><Enter>"), kPlotLeave);
    const std::string hpgl = kit_test::read_text(dir / "out.HGL");
    EXPECT_NE(hpgl.find("PD"), std::string::npos);
    EXPECT_EQ(trimmed(ggnames().GGhpglfile), dir / "out.HGL");
    EXPECT_FALSE(ggstate().Qexport);
    EXPECT_EQ(ggluns().Kpdev, 1);
    EXPECT_TRUE(sxscreen().Qchanged);  // the plot's curves were counted
    EXPECT_FALSE(std::filesystem::exists("COM1:"));
    EXPECT_TRUE(gg_test::rendered_outside(dir / "out.HGL", dir / "hgl.png", false));
}

TEST_F(PxDoPlot, PostscriptExportRendersOutside) {
    put_text(ggnames().GGpsfile, dir / "old.PS");
    EXPECT_EQ(command(kDoExportPs, "<Esc>"), kPlotCancel);  // the dialog cancelled: the name stays
    EXPECT_EQ(trimmed(ggnames().GGpsfile), dir / "old.PS");
    put_text(ggnames().GGpsfile, "");
    EXPECT_EQ(command(kDoExportPs, "page<Enter><Enter>"), kPlotLeave);
    const std::string ps = kit_test::read_text(dir / "page.PS");
    ASSERT_TRUE(ps.starts_with("%!PS")) << ps.substr(0, 40);
    EXPECT_TRUE(ptflags().Topost);
    EXPECT_EQ(ggluns().Kpdev, 1);
    EXPECT_TRUE(gg_test::rendered_outside(dir / "page.PS", dir / "ps.png", true));
}

// Print on the printer: the page goes through the hardcopy work file to
// the printer program (here a stand-in that keeps what it is given).
TEST_F(PxDoPlot, PrintHandsThePageToThePrinter) {
    dir.put("devout", "#!/bin/sh\ncp \"$1\" \"$(dirname \"$0\")/printed\"\n");
    std::filesystem::permissions(dir / "devout", std::filesystem::perms::owner_all);
    ASSERT_TRUE(put_text(pcstuff().PGMPATH, dir.path() + "/"));
    hardcopy_driver(3, "LASER", 1, "PS", "LPT1:");
    ggstate().Hardcopy = 3;
    EXPECT_EQ(command(kDoPrint, "<Enter><Enter>"), kPlotLeave);
    const std::string printed = kit_test::read_text(dir / "printed");
    EXPECT_TRUE(printed.starts_with("LASER")) << printed.substr(0, 8);
    EXPECT_GT(printed.size(), 1000u);
    EXPECT_EQ(ggluns().Kpdev, 1);
    EXPECT_TRUE(seen("Creating plot for Printer ..."));
}

TEST_F(PxDoPlot, RefusalsAndTheScreen) {
    // No hardcopy device; no plotter for HP-GL (the hardcopy setting kept).
    EXPECT_EQ(command(kDoPrint, ""), kPlotCancel);
    EXPECT_NE(message().find("PRINT not available."), std::string::npos);
    ggstate().Hardcopy = 3;
    EXPECT_EQ(command(kDoExportHpgl, ""), kPlotCancel);
    EXPECT_NE(message().find("HPGL export not available"), std::string::npos);
    EXPECT_EQ(ggstate().Hardcopy, 3);
    EXPECT_FALSE(ggstate().Qexport);
    // A command this routine does not know.
    EXPECT_EQ(command(99, "<Enter>"), kPlotCancel);
    EXPECT_TRUE(seen("Program BUG in PXDOPLOT - bad action"));
    // Several plots go to the matrix, which is not built: said so.
    EXPECT_EQ(command(kDoShow, "", 2), kPlotCancel);
    EXPECT_NE(message().find("Plot Matrix not available"), std::string::npos);
    // Shown on the screen, in one frame when MODE is Common.
    pxglobal().Qcommon = true;
    EXPECT_EQ(command(kDoShow, "<Enter>", 2), kPlotLeave);
    EXPECT_EQ(ggluns().Kpdev, 1);
}

}  // namespace
}  // namespace px_test
