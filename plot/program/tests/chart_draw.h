// Test support of the chart drawers: a data file in the chart scratch
// files, a screen driver of 1000 by 800 device units showing the 10 by 8
// inch page on the screen device (its pictures kept as rasters), and a
// plotter description for HP-GL export.
#pragma once

#include <cstdlib>
#include <filesystem>

#include <string>
#include <vector>

#include "chart_support.h"
#include "flib/runtime/base/records.h"
#include "platform/gkit/raster_device.h"
#include "platform/kit/files/bytesource.h"
#include "platform/kit/pictures/raster.h"
#include "platform/kit/pictures/tests/png_hash.h"
#include "plot/graphics/ggdevice.h"
#include "plot/graphics/ggrecords.h"
#include "plot/graphics/tests/gg_fixture.h"
#include "plot/program/sources/ptport.h"
#include "plot/program/sources/ptrecords.h"
#include "plot/program/sources/ptscratch.h"

namespace chart_test {

class ChartDrawTest : public ChartScreenTest {
protected:
    void SetUp() override {
        ChartScreenTest::SetUp();
        sx_define_windows();
        ASSERT_TRUE(put_text(pcstuff().SCRPATH, dir.path() + "/"));
        ASSERT_TRUE(put_text(pcstuff().PLTPATH, dir.path() + "/"));
        ASSERT_TRUE(put_text(pcstuff().PGMPATH, std::string(ZOLM_BIN_DIR) + "/"));
        ASSERT_TRUE(put_text(ggnames().GGhcfile, dir / "work"));
        put_driver(1, "VGA12", 0, "SCREEN", "CON:");
        services().graphics.devices = gkit::StandardDevices([this](const kit::Raster& r) {
            picture = r;
            ++pictures;
        });
        GGSTATE& g = ggstate();
        g.FontID = font_id({'B', 'M'});
        ggluns().Kpdev = 1;
        GGLODDRV(1);
        ASSERT_EQ(ggluns().Kpdev, 1);
    }
    // A new key script, on a screen with the library's windows.
    void keys(const std::string& script) {
        start(script);
        sx_define_windows();
    }
    // A driver file of kind (0 screen, 1 printer, 2 plotter) as the entry
    // of device 1..3, named name.DRV; a screen of width by height pixels.
    void put_driver(int device, const std::string& name, int kind, const char* impl, const std::string& port,
                    int width = 1000, int height = 800) {
        gkit::DriverSpec s = gg_test::spec(name, kind, width - 1, height - 1);
        if (kind != 0) s = gg_test::spec(name, kind, 10299, 7649);
        s.device = impl;
        const auto bytes = gkit::MakeDriverImage(s);
        dir.put(name + ".DRV", std::string(bytes.begin(), bytes.end()));
        put_text(ggnames().GGdriver[static_cast<std::size_t>(device - 1)], driver_name(name + ".DRV"));
        put_text(ggnames().GGdevcode[static_cast<std::size_t>(device - 1)], port);
    }
    void plotter() { put_driver(2, "ZPLOTHP1", 2, "HPGL", "COM1:"); }
    // The data file: variable names and cases (1.0E23 or more is missing).
    static void data(const std::vector<std::string>& names, const std::vector<std::vector<float>>& rows) {
        ChartScratch out;
        ASSERT_TRUE(out.begin(static_cast<std::int32_t>(names.size())));
        for (const auto& n : names) out.add_name(n);
        for (const auto& r : rows) out.add_case(r);
        ASSERT_TRUE(out.commit());
        ptflags().Chartmode = true;
    }
    // The bundled portable file of 20 cases (HEIGHT, WEIGHT, GROUP, SCORE)
    // in the scratch files.
    static void bundled() {
        const std::string text = testkit::read_text(std::string(ZOLM_TEST_DATA) + "/charts.por");
        kit::MemorySource m(text);
        ASSERT_TRUE(read_portable_source(m, "charts.por").ok);
        ptflags().Chartmode = true;
        ASSERT_EQ(ptvars().Ncase, 20);
    }
    // The chart's type and variable lists, with their labels.
    static void choose(std::int32_t type, std::vector<std::int32_t> x, std::vector<std::int32_t> y = {}) {
        PTVARS& v = ptvars();
        v.Ptype = type;
        v.Nx = static_cast<std::int32_t>(x.size());
        v.Ny = static_cast<std::int32_t>(y.size());
        for (std::size_t k = 0; k < x.size(); ++k) {
            v.Xvars[k] = x[k];
            put_text(ptbuf().Label[k], "V" + std::to_string(x[k]));
        }
        for (std::size_t k = 0; k < y.size(); ++k) {
            v.Yvars[k] = y[k];
            put_text(ptbuf().Label[4 + k], "V" + std::to_string(y[k]));
        }
    }
    // The pixel hash of the last picture shown, written as a PNG file.
    std::uint64_t shown_hash(const std::string& name) {
        const std::string path = dir / name;
        EXPECT_TRUE(kit::write_png(path, picture).ok);
        // ZOLM_KEEP_PNG names a directory that keeps a copy to look at.
        if (const char* keep = std::getenv("ZOLM_KEEP_PNG"))
            std::filesystem::copy_file(path, std::filesystem::path(keep) / name,
                                       std::filesystem::copy_options::overwrite_existing);
        int w = 0, h = 0;
        return kit_test::png_pixel_hash(path, w, h);
    }

    kit::Raster picture;
    int pictures = 0;
};

}  // namespace chart_test
