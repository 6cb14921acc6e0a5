// Test support for drawing plots: the plot editor's work files with a
// screen driver of 1000 by 800 device units showing a 10 by 8 inch page
// (100 units per inch each way), drawn on the recording device (its call
// log) or on the screen device (a raster written as PNG).
#pragma once

#include <cstdlib>

#include <string>
#include <vector>

#include "flib/runtime/base/records.h"
#include "platform/gkit/raster_device.h"
#include "platform/kit/pictures/raster.h"
#include "platform/kit/pictures/tests/png_hash.h"
#include "plot/editor/tests/px_fixture.h"
#include "plot/graphics/ggdevice.h"
#include "plot/graphics/ggrecords.h"
#include "plot/graphics/tests/gg_fixture.h"

namespace px_test {

class PxDrawTest : public PxTest {
protected:
    void SetUp() override {
        PxTest::SetUp();
        services().graphics.devices = [this](const gkit::DriverImage&, const std::string&) {
            return std::make_unique<gkit::RecordingDevice>(log);
        };
        const auto bytes = gkit::MakeDriverImage(gg_test::spec("VGA", 0, 999, 799));
        dir.put("s.drv", std::string(bytes.begin(), bytes.end()));
        put_text(ggnames().GGdriver[0], driver_name("s.drv"));
        put_text(ggnames().GGdevcode[0], "CON:");
        GGSTATE& g = ggstate();
        g.FontID = font_id({'B', 'M'});
        g.Pencode = {1, 2, 3, 4, 5};
        ggsizes().Pencode = g.Pencode;
        ggluns().Kpdev = 1;
        GGLODDRV(1);
        ASSERT_EQ(ggluns().Kpdev, 1);
        log.clear();
    }
    // Draws on the screen device from now on; the pictures shown go to shown.
    void on_screen() {
        services().graphics.devices = gkit::StandardDevices([this](const kit::Raster& r) { shown = r; });
        GGLODDRV(1);
        ASSERT_EQ(ggluns().Kpdev, 1);
    }
    // The pixel hash of the last picture shown, written as a PNG file.
    std::uint64_t shown_hash(const std::string& name) {
        const std::string path = dir / name;
        EXPECT_TRUE(kit::write_png(path, shown).ok);
        // ZOLM_KEEP_PNG names a folder that keeps a copy to look at.
        if (const char* keep = std::getenv("ZOLM_KEEP_PNG")) {
            EXPECT_TRUE(kit::write_png(std::string(keep) + "/" + name, shown).ok);
        }
        int w = 0, h = 0;
        return kit_test::png_pixel_hash(path, w, h);
    }
    // The log lines starting with prefix.
    std::vector<std::string> logged(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& l : log)
            if (l.starts_with(prefix)) out.push_back(l);
        return out;
    }

    // The first two texts of the last picture shown that run into each
    // other (their boxes share more than a pixel's edge), or "" when
    // every text keeps clear of the others.
    std::string texts_running_together() const {
        const auto& t = shown.labels;
        for (std::size_t a = 0; a < t.size(); ++a)
            for (std::size_t b = a + 1; b < t.size(); ++b)
                if (!(t[a].x1 <= t[b].x0 + 1 || t[b].x1 <= t[a].x0 + 1 || t[a].y1 <= t[b].y0 + 1 ||
                      t[b].y1 <= t[a].y0 + 1))
                    return "'" + t[a].text + "' runs into '" + t[b].text + "'";
        return "";
    }
    // The texts of the last picture shown that start with prefix.
    std::vector<kit::RasterLabel> shown_texts(const std::string& prefix) const {
        std::vector<kit::RasterLabel> out;
        for (const auto& l : shown.labels)
            if (l.text.starts_with(prefix)) out.push_back(l);
        return out;
    }

    std::vector<std::string> log;
    kit::Raster shown;
};

}  // namespace px_test
