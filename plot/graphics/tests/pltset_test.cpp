// Axes recomputed from the data ranges kept with a plot.
#include <gtest/gtest.h>

#include "plot/graphics/pltset.h"
#include "plot/graphics/tests/gg_fixture.h"

namespace zolm {
namespace {

class AxisSetup : public gg_test::GraphicsTest {};

TEST_F(AxisSetup, LogarithmicAndLinearAxes) {
    ggstate().axsiz(1, 1) = 1;
    ggstate().axsiz(1, 2) = 1;
    std::array<float, 30> axis{};
    std::array<Text<8>, 32> ticlab{};
    axis[3] = 1;  // X logarithmic, data -0.5 .. 2.3
    axis[4] = -0.5f;
    axis[5] = 2.3f;
    axis[15 + 4] = 3;  // Y linear, data 3 .. 97
    axis[15 + 5] = 97;
    EXPECT_TRUE(PLTSET(axis, ticlab));
    EXPECT_EQ(axis[0], -1);
    EXPECT_EQ(axis[1], 3);
    EXPECT_EQ(axis[2], 1);
    EXPECT_EQ(axis[8], 5);  // five labels, -1 .. 3
    EXPECT_EQ(std::string(ticlab[0].data(), 8), "10^-1~  ");
    EXPECT_EQ(std::string(ticlab[4].data(), 8), "10^3~   ");
    // The Y axis covers its data in whole steps, labelled from the first.
    EXPECT_LE(axis[15], 3);
    EXPECT_GE(axis[16], 97);
    EXPECT_GT(axis[17], 0);
    EXPECT_FLOAT_EQ(axis[16], axis[15] + (axis[15 + 8] - 1) * axis[17]);  // labels every step
    EXPECT_NE(ticlab[16][0], ' ');
}

TEST_F(AxisSetup, UnsetAxisSizesAreReported) {
    ggstate().axsiz(1, 1) = 0;
    ggstate().axsiz(1, 2) = 1;
    std::array<float, 30> axis{};
    std::array<Text<8>, 32> ticlab{};
    axis[5] = 10;
    axis[15 + 5] = 10;
    EXPECT_FALSE(PLTSET(axis, ticlab));
    EXPECT_LT(axis[0], axis[1]);  // computed all the same
}

}  // namespace
}  // namespace zolm
