#include "flib/outplots/tscale.h"

#include <gtest/gtest.h>

#include <cmath>

#include "flib/outplots/pltszt.h"
#include "flib/outplots/tests/plot_support.h"
#include "flib/runtime/base/pcstuff.h"

namespace zolm {
namespace {

using test::PlotListing;

struct Scaled {
    AxisScale s;
    std::int32_t nlab;
};

Scaled scale(float lo, float hi, std::int32_t n, std::int32_t nlab, std::int32_t trans = kLinear) {
    Scaled r{{}, nlab};
    TSCALE(lo, hi, n, r.s.tmin, r.s.tmax, r.s.orig, r.s.endv, r.s.step, r.s.iphase, r.s.iwid, 8, r.nlab, trans);
    return r;
}

TEST(Tscale, NiceStepsAndOrigins) {
    PlotListing l;
    struct Case {
        float lo, hi;
        std::int32_t n, nlab, trans;
        float step, orig, endv;
    } cases[] = {
        {0, 100, 50, 5, kLinear, 2, 0, 100},           // the worked example
        {0, 100, 50, 0, kLinear, 2, 0, 100},           // 0 asks for the same table
        {3, 9, 20, 5, kLinear, 0.3f, 3, 9},            // above zero: centred, not below zero
        {0.5f, 9, 20, 5, kLinear, 0.5f, 0, 10},        // above zero: never starts below zero
        {-3, 10, 20, 5, kLinear, 0.7f, -3.5f, 10.5f},  // crossing zero: centred
        {1, 10000, 40, 5, kLog, 0.1f, 0, 4},           // common logarithm of the range
    };
    for (const Case& c : cases) {
        const Scaled r = scale(c.lo, c.hi, c.n, c.nlab, c.trans);
        SCOPED_TRACE(testing::Message() << c.lo << ".." << c.hi << " over " << c.n);
        EXPECT_FLOAT_EQ(r.s.step, c.step);
        EXPECT_FLOAT_EQ(r.s.orig, c.orig);
        EXPECT_FLOAT_EQ(r.s.endv, c.endv);
        EXPECT_EQ(r.nlab, 5);
    }
}

TEST(Tscale, NoScaleForAnEmptyRange) {
    PlotListing l;
    EXPECT_EQ(scale(5, 5, 20, 5).s.step, 0);
    const Scaled sq = scale(-9, -4, 20, 5, kSqrt);
    EXPECT_EQ(sq.s.tmin, 0);
    EXPECT_EQ(sq.s.tmax, 0);
    EXPECT_EQ(sq.s.step, 0);
    EXPECT_EQ(scale(0, 1, 0, 5).s.step, 0);
}

TEST(Tscale, LogarithmOfARangeFromZeroStartsAtATinyFractionOfTheTop) {
    PlotListing l;
    const Scaled r = scale(0, 1000, 20, 5, kLn);
    EXPECT_NEAR(r.s.tmin, std::log(0.01), 1e-5);
    EXPECT_NEAR(r.s.tmax, std::log(1000.0), 1e-5);
}

TEST(Tscale, ChosenTickSpacing) {
    PlotListing l;
    const Scaled r = scale(0, 100, 40, -1);
    EXPECT_GE(r.nlab, 5);
    EXPECT_LE(r.nlab, 8);
    EXPECT_GT(r.s.step, 0);
    EXPECT_LE(r.s.orig, 0);
    EXPECT_GE(r.s.endv, 100);
}

struct Size {
    std::int32_t w, t, plots, need, err;
};

Size size(std::int32_t jw, std::int32_t jt, std::int32_t jp, std::int32_t avail, std::int32_t kx = -1,
          std::int32_t ky = -1) {
    Size s{};
    PLTSZT(jw, jt, jp, avail, kx, ky, s.w, s.t, s.plots, s.need, s.err);
    return s;
}

TEST(Pltszt, FitsTheRequestToLineAndWorkspace) {
    PlotListing l;
    // One 50 by 40 plot: 40 + ((50+4+11)/4)(40+11) = 856 words.
    Size s = size(50, 40, 1, 10000);
    EXPECT_EQ(s.w, 50);
    EXPECT_EQ(s.need, 856);
    EXPECT_EQ(s.err, 0);
    // A multiple of 3: room for 7 gives 6, room for 2 still gives 3 and shrinks.
    s = size(50, 40, -3, 856 * 7 + 10);
    EXPECT_EQ(s.plots, 6);
    s = size(50, 40, -3, 856 * 2 + 10);
    EXPECT_EQ(s.plots, 3);
    EXPECT_EQ(s.err, 1);
    EXPECT_LT(s.w, 50);
    EXPECT_NE(l.text().find("TO FIT AVAILABLE MEMORY."), std::string::npos);
    // Tally cells of both axes kinds 0 are counted for the size settled on.
    s = size(50, 40, 1, 10000, 0, 0);
    EXPECT_EQ(s.need, 856 + 50 * 2 + 40 * 2);
    // A shrunk plot keeps the tally words of the size it settles on.
    s = size(50, 40, 1, 700, 0, 0);
    ASSERT_EQ(s.err, 1);
    const auto tally = [](std::int32_t n) { return n * std::max(1, 100 / n); };
    EXPECT_EQ(s.need, 40 + ((s.w + 15) / 4) * (s.t + 11) + tally(s.w) + tally(s.t));
}

TEST(Pltszt, WarningsAndRefusals) {
    PlotListing l;
    Size s = size(0, 20, 5, 10000);
    EXPECT_EQ(s.err, -2);
    EXPECT_EQ(s.plots, 1);
    EXPECT_EQ(s.need, 0);
    EXPECT_NE(l.text().find(" *** WARNING *** BAD PLOT SIZE REQUEST.  SIZE =  0, 20."), std::string::npos);

    l.clear();
    QINTER() = true;
    pcunits().line_size() = 80;
    s = size(100, 50, 1, 100000);
    EXPECT_EQ(s.w, 64);
    EXPECT_EQ(s.t, 32);
    EXPECT_NE(l.text().find(" *** WARNING *** PLOT SIZE ADJUSTED TO SIZE = 64, 32. TO FIT LINESIZE = 80."),
              std::string::npos);
    QINTER() = false;

    l.clear();
    s = size(50, 40, 1, 200);
    EXPECT_EQ(s.err, -1);
    EXPECT_EQ(s.need, 0);
    EXPECT_NE(l.text().find("FOR PLOTS."), std::string::npos);

    // Without character plots a plot needs its header only, and no warning.
    l.clear();
    ggluns().Qttplt = false;
    s = size(50, 40, 1, 10000);
    EXPECT_EQ(s.need, 40);
    s = size(0, 40, 1, 10000);
    EXPECT_EQ(l.text(), "");
}

}  // namespace
}  // namespace zolm
