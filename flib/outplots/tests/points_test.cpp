// Point placement: counting characters, frame marks, counts and moments.
#include <gtest/gtest.h>

#include <algorithm>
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

// Every value inside a variable's own range (no bounds stated) is drawn
// inside the frame and counted, at any size and axis scale: its ends
// included, which the scale may put half a step beyond the first and the
// last data column. The cell a value lands on stands for it within half a
// step; N, the moments and the cells' counts take every complete case.
TEST(PlotPoints, TheDataRangeIsAlwaysInsideTheFrame) {
    struct Range {
        float lo, hi;
    };
    const Range ranges[] = {{1, 5},           {1, 60},       {0, 100},           {-3.7f, 12.2f},
                            {0.001f, 0.009f}, {2.5f, 2.75f}, {1000001, 1000004}, {-50, -2},
                            {0.3f, 870},      {7, 7000}};
    const std::int32_t widths[] = {10, 13, 20, 27, 33, 50};
    const std::int32_t heights[] = {8, 10, 20};
    const std::int32_t scales[] = {kLinear, kSqrt, kLn, kLog};
    constexpr int kSteps = 24;
    for (const Range& r : ranges) {
        for (const std::int32_t scale : scales) {
            if (scale != kLinear && r.lo <= 0) continue;
            for (const std::int32_t nx : widths) {
                for (const std::int32_t ny : heights) {
                    SCOPED_TRACE(testing::Message()
                                 << r.lo << ".." << r.hi << " scale " << scale << " size " << nx << "," << ny);
                    PlotListing l;
                    Plot p;
                    std::int32_t ia = 0;
                    PLTINI(p.f, p.f.size(), ia, -1, -1, r.lo, r.hi, nx, "X", -1, scale, r.lo, r.hi, ny, "Y", -1, scale);
                    ASSERT_EQ(p.f.I(1), 2);
                    // The data cells that hold a point, and the points they count.
                    const auto occupied = [&](Plot& pl) {
                        std::vector<std::pair<std::int64_t, std::int64_t>> at;
                        std::int64_t total = 0;
                        for (std::int64_t row = 0; row <= ny; ++row) {
                            for (std::int64_t col = 0; col <= nx; ++col) {
                                const char c = cell(pl, col, row);
                                if (c == ' ') continue;
                                at.emplace_back(col, row);
                                total += c <= '9' ? c - '0' : c - 'A' + 10;
                            }
                        }
                        return std::pair(at, total);
                    };
                    // The marks of points below or above a range on the frame.
                    const auto out_marks = [&](Plot& pl) {
                        int n = 0;
                        for (std::int64_t row = -1; row <= ny + 1; ++row) {
                            for (std::int64_t col = -1; col <= nx + 1; ++col) {
                                const bool border = row == -1 || row == ny + 1 || col == -1 || col == nx + 1;
                                const char c = cell(pl, col, row);
                                n += border && (c == 'L' || c == 'H');
                            }
                        }
                        return n;
                    };
                    // The cell of one value stands for it within half a step,
                    // where single precision tells the steps apart (a step
                    // of 1.5e-4 at 1000, SQRT of 1000001..1000004, it does
                    // not: the point is then only kept inside the frame).
                    const auto near = [](double t, float origin, float step, std::int64_t k) {
                        if (step < std::fabs(origin) * 1e-5f) return true;
                        return std::fabs(origin + static_cast<double>(k) * step - t) <= step * 0.5001;
                    };
                    // The lower and the upper end alone, each in a frame of its own.
                    for (const float end : {r.lo, r.hi}) {
                        Plot q;
                        std::int32_t ib = 0;
                        PLTINI(q.f, q.f.size(), ib, -1, -1, r.lo, r.hi, nx, "X", -1, scale, r.lo, r.hi, ny, "Y", -1,
                               scale);
                        const float v[] = {end};
                        PLTFIL(q.f, v, 1, v, 1, 1, 0, "");
                        EXPECT_EQ(q.f.I(26), 1) << "end " << end;
                        const auto at = occupied(q).first;
                        ASSERT_EQ(at.size(), 1u) << "end " << end << "\n" << test::image_text(q.f);
                        const double t = TPOINT(end, scale);
                        EXPECT_TRUE(near(t, q.f.F(12), q.f.F(11), at[0].first)) << "end " << end;
                        EXPECT_TRUE(near(t, q.f.F(14), q.f.F(13), at[0].second)) << "end " << end;
                    }
                    // All values, with a case missing each value.
                    std::vector<float> x, y;
                    for (int i = 0; i <= kSteps; ++i) {
                        const float a = r.lo + (r.hi - r.lo) * static_cast<float>(i) / kSteps;
                        x.push_back(std::clamp(a, r.lo, r.hi));
                        y.push_back(std::clamp(r.hi - (r.hi - r.lo) * static_cast<float>(i) / kSteps, r.lo, r.hi));
                    }
                    x.push_back(kBig);
                    y.push_back(r.lo);
                    x.push_back(r.hi);
                    y.push_back(kBig);
                    PLTFIL(p.f, x, 1, y, 1, static_cast<std::int32_t>(x.size()), 0, "");
                    EXPECT_EQ(p.f.I(26), kSteps + 1) << test::image_text(p.f);
                    EXPECT_EQ(occupied(p).second, kSteps + 1) << test::image_text(p.f);
                    EXPECT_EQ(out_marks(p), 0) << test::image_text(p.f);
                    // On a linear axis the points of one series go the same way.
                    if (scale == kLinear) {
                        Plot s;
                        std::int32_t ic = 0;
                        PLTINI(s.f, s.f.size(), ic, -1, -1, r.lo, r.hi, nx, "X", -1, 1, r.lo, r.hi, ny, "Y", -1, 1);
                        PLTSFL(s.f, x, 1, y, 1, static_cast<std::int32_t>(x.size()), kCountSymbol);
                        EXPECT_EQ(s.f.I(26), kSteps + 1) << test::image_text(s.f);
                        EXPECT_EQ(out_marks(s), 0) << test::image_text(s.f);
                    }
                }
            }
        }
    }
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
