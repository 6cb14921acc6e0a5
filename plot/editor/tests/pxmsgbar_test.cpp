#include <gtest/gtest.h>

#include "plot/editor/draw/pxmsgbar.h"
#include "plot/editor/tests/px_draw_fixture.h"
#include "plot/graphics/ggdraw.h"

namespace px_test {
namespace {

using PxMsgBar = PxDrawTest;

// The bar is blanked in pen 0 across the page, the device's pen comes
// back, and the text is written in the label pen with the bitmap font,
// which is put back afterwards.
TEST_F(PxMsgBar, BlanksTheBarAndWritesTheText) {
    ggnames().Fonts[0] = {'S', 'R'};
    ggkit().NewPen(7);
    ggstate().Hchar[2] = 0.2f;
    ggstate().Vspace = 0.125f;
    log.clear();
    PXMSGBAR("Nothing Tagged   ");
    // 1.5 x (0.22857143 + 0.25) inches is 71 device rows.
    ASSERT_GE(log.size(), 4u);
    EXPECT_EQ(log[0], "P 0");
    EXPECT_EQ(log[1], "F 0 0 999 0 999 71 0 71");
    EXPECT_EQ(log[2], "P 7");
    EXPECT_EQ(logged("P "), (std::vector<std::string>{"P 0", "P 7", "P 3"}));
    EXPECT_GT(logged("D ").size(), 20u);
    EXPECT_EQ(trimmed(ggnames().Fonts[0]), "SR");

    // A taller label height makes a taller bar; a blank text only blanks it.
    ggstate().Hchar[2] = 0.5f;
    log.clear();
    PXMSGBAR("   ");
    EXPECT_EQ(log, (std::vector<std::string>{"P 0", "F 0 0 999 0 999 112 0 112", "P 3"}));
}

// On the screen device the bar covers what was drawn below its top edge.
TEST_F(PxMsgBar, CoversThePictureOnTheScreen) {
    on_screen();
    GGON();
    ggkit().NewPen(15);
    for (float y : {0.1f, 0.3f, 2.0f}) {
        GGMOVE(1, y, 0);
        GGDRAW(9, y, 0);
    }
    PXMSGBAR("");
    GGOFF();
    const auto& r = shown;
    ASSERT_EQ(r.width, 1000);
    auto lit = [&r](float y) { return r.at(500, r.height - 1 - static_cast<int>(y * 100)); };
    EXPECT_EQ(lit(0.1f), 0);
    EXPECT_EQ(lit(0.3f), 0);
    EXPECT_EQ(lit(2.0f), 15);
}

}  // namespace
}  // namespace px_test
