#include <gtest/gtest.h>

#include "plot/editor/draw/pxmarker.h"
#include "plot/editor/tests/px_draw_fixture.h"
#include "plot/graphics/ggdraw.h"

namespace px_test {
namespace {

using PxMarker = PxDrawTest;

// Cursor keys move by the step's device rows (1, 3, 5, 10, 20, 30, 50, 75,
// 100; columns times the aspect factor, 1 on this device), kept within the
// drawable area; a digit sets the step; the ending key comes back with
// typed letters as capitals; the palette and background keys do nothing
// on a device without palettes and background colours.
TEST_F(PxMarker, KeysMoveTheCursorByItsStep) {
    struct Case {
        const char* keys;
        float x, y;  // start, plot units
        float x2, y2;
        int step, function, key;
    } cases[] = {
        {"<Up><Enter>", 5, 4, 5, 4.2f, 5, 2, 13},
        {"1<Right>z", 5, 4, 5.01f, 4, 1, 0, 'Z'},
        {"9<Down><Down><Esc>", 5, 4, 5, 2, 9, 1, 27},
        {"<Home><PgDn><PgDn><Enter>", 5, 4, 5.2f, 3.8f, 5, 2, 13},
        {"9<Left><Left><End><Enter>", 1.5f, 0.5f, 0, 0, 9, 2, 13},
        {"<Ctrl-P><Ctrl-B><Enter>", 5, 4, 5, 4, 5, 2, 13},
    };
    for (const Case& c : cases) {
        keys(c.keys);
        float x2 = -1, y2 = -1;
        int step = 0, function = -1, key = -1;  // step 0 is taken as 5
        PXMARKER(1, c.x, c.y, x2, y2, step, function, key);
        EXPECT_NEAR(x2, c.x2, 1e-5) << c.keys;
        EXPECT_NEAR(y2, c.y2, 1e-5) << c.keys;
        EXPECT_EQ(step, c.step) << c.keys;
        EXPECT_EQ(function, c.function) << c.keys;
        if (c.function == 0) {
            EXPECT_EQ(key, c.key) << c.keys;
        }
        EXPECT_EQ(ggstate().Palette, 0) << c.keys;  // the device has no palettes
    }
}

TEST_F(PxMarker, PaletteKeyCyclesWhenTheDeviceHasPalettes) {
    gkit::DriverSpec s = gg_test::spec("VGA", 0, 999, 799);
    s.palette = 3;
    const auto bytes = gkit::MakeDriverImage(s);
    dir.put("p.drv", std::string(bytes.begin(), bytes.end()));
    put_text(ggnames().GGdriver[0], driver_name("p.drv"));
    GGLODDRV(1);
    keys("<Ctrl-P><Ctrl-P><Ctrl-P><Ctrl-P><Enter>");
    float x2, y2;
    int step = 5, function, key;
    PXMARKER(1, 5, 4, x2, y2, step, function, key);
    EXPECT_EQ(ggstate().Palette, 1);
    EXPECT_EQ(ggsizes().Palette, 1);
}

// Every figure is drawn by inverting pixels: drawn twice it leaves the
// picture as it was; outside the drawable area nothing is touched.
TEST_F(PxMarker, FiguresInvertPixelsAndDrawnTwiceVanish) {
    on_screen();
    auto picture = [this](int times, int mode) {
        GGON();
        ggkit().NewPen(2);
        GGMOVE(1, 1, 0);
        GGDRAW(9, 7, 0);
        for (int i = 0; i < times; ++i) PXMARK1(500, 400, 300, 200, 12, 12, mode);
        PXXORPIX(-5, 400);
        PXXORPIX(500, 800);
        GGOFF();
        return shown;
    };
    const kit::Raster plain = picture(0, kCursorHair);
    for (int mode : {kCursorCross, kCursorBox, kCursorHair}) {
        EXPECT_EQ(picture(2, mode).pixels, plain.pixels) << mode;
        const kit::Raster once = picture(1, mode);
        EXPECT_NE(once.pixels, plain.pixels) << mode;
        // (500, 400) lies on the diagonal (pen 2): the cross inverts it to
        // 15 XOR 2; the lines of the other figures, every third pixel from
        // their ends, pass it by.
        EXPECT_EQ(once.at(500, 799 - 400), mode == kCursorCross ? 13 : 2) << mode;
    }
    // The cross-hair runs across the whole area: every third pixel.
    const kit::Raster hair = picture(1, kCursorHair);
    EXPECT_EQ(hair.at(0, 799 - 400), 15);
    EXPECT_EQ(hair.at(1, 799 - 400), 0);
    EXPECT_EQ(hair.at(999, 799 - 400), 15);
    EXPECT_EQ(hair.at(500, 799 - 799), 0);
    EXPECT_EQ(hair.at(500, 799 - 798), 15);
}

// Box mode leaves the anchor's cross-hair for the caller; mode 4 removes
// it and returns at once.
TEST_F(PxMarker, BoxModeKeepsTheAnchorUntilMode4) {
    on_screen();
    float x2, y2;
    int step = 5, function, key;
    GGON();
    keys("<Right><Enter>");
    PXMARKER(2, 5, 4, x2, y2, step, function, key);
    EXPECT_NEAR(x2, 5.2f, 1e-5);
    GGOFF();
    EXPECT_EQ(shown.at(0, 799 - 400), 15);
    EXPECT_EQ(std::count(shown.pixels.begin(), shown.pixels.end(), 15), 334 + 267);

    GGON();
    keys("<Right><Enter>");
    PXMARKER(2, 5, 4, x2, y2, step, function, key);
    PXMARKER(4, 5, 4, x2, y2, step, function, key);
    GGOFF();
    EXPECT_EQ(std::count(shown.pixels.begin(), shown.pixels.end(), 0), 1000 * 800);
}

}  // namespace
}  // namespace px_test
