// Point placement: counting characters, frame marks, counts and moments.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "flib/outplots/pltfil.h"
#include "flib/outplots/pltini.h"
#include "flib/outplots/tests/plot_support.h"
#include "flib/outplots/tscale.h"

namespace zolm {
namespace {

using test::kBig;
using test::Plot;
using test::PlotListing;

// A 10 by 10 plot over 0..10 on both axes: one step per unit.
void frame(Plot& p) {
    std::int32_t ia = 0;
    PLTINI(p.f, p.f.size(), ia, -1, -1, 0, 10, 10, "X", -1, 1, 0, 10, 10, "Y", -1, 1);
    ASSERT_EQ(p.f.I(1), 2);
    ASSERT_FLOAT_EQ(p.f.F(11), 1);
}

char cell(Plot& p, std::int64_t col, std::int64_t row) { return p.f.chr(p.f.I(21) - row * p.f.I(20) + col); }

TEST(PlotPoints, CountingCharacters) {
    const std::pair<int, char> cases[] = {{1, '1'}, {3, '3'}, {9, '9'}, {10, 'A'}, {35, 'Z'}, {36, '*'}, {50, '*'}};
    for (auto [hits, shown] : cases) {
        PlotListing l;
        Plot p;
        frame(p);
        std::vector<float> x(static_cast<std::size_t>(hits), 4.0f), y(static_cast<std::size_t>(hits), 6.0f);
        PLTSFL(p.f, x, 1, y, 1, hits, kCountSymbol);
        EXPECT_EQ(cell(p, 4, 6), shown) << hits << " points";
    }
    EXPECT_EQ(count_next('0'), '0');
    EXPECT_EQ(count_next('b'), 'C');
    EXPECT_EQ(count_next('+'), '*');
    EXPECT_EQ(count_next('.'), '.');
}

TEST(PlotPoints, RegionsMarksAndMoments) {
    PlotListing l;
    Plot p;
    frame(p);
    // Strided x (every second value), missing y, a point at the top edge.
    const float x[] = {2, 0, 4, 0, 10, 0, 5, 0, 12, 0};
    const float y[] = {2, 6, 10, kBig, -1};
    PLTSFL(p.f, x, 2, y, 1, 5, kCountSymbol);
    EXPECT_EQ(p.f.I(26), 3);          // (2,2), (4,6), (10,10)
    EXPECT_EQ(p.f.I(22 + 1 + 0), 1);  // the missing y: region b = 0
    EXPECT_EQ(p.f.I(22 + 2 + 0), 1);  // x above, y below
    EXPECT_EQ(cell(p, 10, 10), '1');  // top of the range is inside
    EXPECT_EQ(cell(p, 5, -1), 'M');   // missing y marked on the lower frame
    EXPECT_EQ(cell(p, 11, -1), 'H');  // above wins over below
    EXPECT_NEAR(p.f.F(15), 16.0 / 3, 1e-5);
    EXPECT_NEAR(p.f.F(16), 6.0, 1e-5);
    // Sums of squared deviations and cross-products of (2,2), (4,6), (10,10).
    EXPECT_NEAR(p.f.F(17), 104.0 / 3 - 0, 1e-3);
    EXPECT_NEAR(p.f.F(18), 32.0, 1e-3);
    EXPECT_NEAR(p.f.F(19), 32.0, 1e-3);
}

TEST(PlotPoints, SeriesMeetingInOneCell) {
    PlotListing l;
    Plot p;
    frame(p);
    const float v[] = {3, 3, 3, 3, 7, 1};
    const std::int32_t ix[] = {1, 3, 5, 0};
    const std::int32_t iy[] = {2, 4, 6, 1};
    const PlotSymbol sym[] = {
        {'a', ' ', ' ', ' '}, {'b', ' ', ' ', ' '}, {'c', ' ', ' ', ' '}, {'d', ' ', ' ', ' '}, {'#', ' ', ' ', ' '}};
    PLTMFL(p.f, v, ix, iy, 4, sym);
    EXPECT_EQ(cell(p, 3, 3), '#');
    EXPECT_EQ(cell(p, 7, 1), 'c');
    EXPECT_EQ(p.f.I(26), 3);  // the pair with index 0 is skipped
}

TEST(PlotPoints, TransformedPointsAndLabels) {
    PlotListing l;
    Plot p;
    frame(p);
    // Column NX and row NY (the top of each range) are inside: counted and
    // not marked; above the range is the border, marked "H"; a missing
    // value is marked "M" on the border.
    const float x[] = {10, 10.5f, 3, 3};
    const float y[] = {5, 5, 4, 4};
    PLTFIL(p.f, x, 1, y, 1, 1, 0, "");
    EXPECT_EQ(cell(p, 10, 5), '1');
    EXPECT_EQ(p.f.I(26), 1);
    PLTFIL(p.f, std::span<const float>(x).subspan(1), 1, std::span<const float>(y).subspan(1), 1, 1, 0, "");
    EXPECT_EQ(cell(p, 11, 5), 'H');
    EXPECT_EQ(p.f.I(26), 1);
    const float xt[] = {2};
    const float yt[] = {10};
    PLTFIL(p.f, xt, 1, yt, 1, 1, 0, "");
    EXPECT_EQ(cell(p, 2, 10), '1');
    EXPECT_EQ(p.f.I(26), 2);
    const float xm[] = {kBig};
    const float ym[] = {2};
    PLTFIL(p.f, xm, 1, ym, 1, 1, 0, "");
    EXPECT_EQ(cell(p, 11, 2), 'M');
    EXPECT_EQ(p.f.I(26), 2);
    // A label runs right from its point; another label over it shows "*"
    // where the characters differ.
    PLTFIL(p.f, std::span<const float>(x).subspan(2), 1, std::span<const float>(y).subspan(2), 1, 1, 3, "ABC");
    PLTFIL(p.f, std::span<const float>(x).subspan(3), 1, std::span<const float>(y).subspan(3), 1, 1, 3, "AXC");
    EXPECT_EQ(cell(p, 3, 4), 'A');
    EXPECT_EQ(cell(p, 4, 4), '*');
    EXPECT_EQ(cell(p, 5, 4), 'C');
    // A label at the last column is cut at the frame.
    const float xe[] = {10};
    const float ye[] = {1};
    PLTFIL(p.f, xe, 1, ye, 1, 1, 3, "XYZ");
    EXPECT_EQ(cell(p, 10, 1), 'X');
    EXPECT_EQ(cell(p, 11, 1), '-');
}

TEST(PlotPoints, Tpoint) {
    PlotListing l;
    const float big = kBig;
    struct Case {
        float v;
        std::int32_t code;
        float want;
    } cases[] = {
        {-1.0f, kSqrt, -2 * big}, {0.0f, kLn, -2 * big},   {2.0f, kLinear, 2.0f},  {9.0f, kSqrt, 3.0f},
        {100.0f, kLog, 2.0f},     {big, kLog, big},        {-3.0f, kSquare, 9.0f}, {1e10f, kSquare, 2 * big},
        {-200.0f, kExp, 0.0f},    {200.0f, kExp, 2 * big}, {0.0f, kExp, 1.0f},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(TPOINT(c.v, c.code), c.want) << c.v << " code " << c.code;
}

TEST(PlotPoints, NothingWrittenWithoutAnImage) {
    PlotListing l;
    ggluns().Qttplt = false;
    Plot p;
    std::int32_t ia = 0;
    PLTINI(p.f, 40, ia, -1, -1, 0, 10, 10, "X", -1, 1, 0, 10, 10, "Y", -1, 1);
    ASSERT_EQ(p.f.I(1), 2);
    EXPECT_EQ(ia, 0);
    for (auto& w : std::span(p.words).subspan(40)) w = 0x55555555;
    const float x[] = {1, 2, -5};
    const float y[] = {1, 2, 3};
    PLTSFL(p.f, x, 1, y, 1, 3, kCountSymbol);
    PLTFIL(p.f, x, 1, y, 1, 3, 0, "");
    EXPECT_EQ(p.f.I(26), 4);
    for (auto w : std::span(p.words).subspan(40)) ASSERT_EQ(w, 0x55555555);
}

}  // namespace
}  // namespace zolm
