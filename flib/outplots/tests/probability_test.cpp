// Normal probability and quantile-quantile printer plots.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flib/outplots/pltnpr.h"
#include "flib/outplots/tests/plot_support.h"

namespace zolm {
namespace {

using test::expect_golden;
using test::image_text;
using test::Plot;
using test::PlotListing;

// Cases at the 21 positions of a frame 20 steps wide over 0..10.
const std::vector<std::int32_t> kCounts{0, 1, 0, 1, 2, 1, 3, 2, 4, 3, 5, 3, 4, 2, 3, 1, 2, 1, 0, 1, 0};
constexpr PlotSymbol kStar{'*', ' ', ' ', ' '};

std::string normal_plot(PlotListing& l, float xsd, const PlotSymbol& sym, std::int32_t nplot) {
    Plot p;
    std::int32_t ia = 0;
    l.clear();
    PLTNPR(p.f, p.f.size(), ia, 0, 10, 20, 12, 5.0f, xsd, kCounts, "SCORE", 5, sym, nplot);
    EXPECT_EQ(p.f.I(1), 2);
    return nplot > 0 ? l.text() : image_text(p.f);
}

TEST(NormalProbabilityPlot, ThreeForms) {
    PlotListing l;
    const std::string normal = normal_plot(l, 0, kStar, 1);
    const std::string detrended = normal_plot(l, 2.0f, kStar, 1);
    const std::string half = normal_plot(l, -1, kStar, 1);
    expect_golden("normal_probability.txt", normal + "\n" + detrended + "\n" + half);
    EXPECT_NE(normal.find("ON THE LINE INDICATED BY THE SYMBOL  /  ."), std::string::npos);
    EXPECT_NE(detrended.find("ON THE LINE INDICATED BY THE SYMBOL  -  ."), std::string::npos);
    // The half-normal form starts at 0 and has neither line nor note.
    EXPECT_EQ(half.find("VALUES FROM NORMAL DISTRIBUTION"), std::string::npos);
    EXPECT_EQ(half.find('/'), std::string::npos);
}

TEST(NormalProbabilityPlot, OwnSymbolAndUnprinted) {
    PlotListing l;
    // A symbol of its own: the points carry it, no line and no note.
    const std::string own = normal_plot(l, 0, {'O', ' ', ' ', ' '}, 1);
    EXPECT_NE(own.find('O'), std::string::npos);
    EXPECT_EQ(own.find('/'), std::string::npos);
    EXPECT_EQ(own.find("VALUES FROM NORMAL DISTRIBUTION"), std::string::npos);
    // Built but not printed.
    const std::string image = normal_plot(l, 0, kStar, 0);
    EXPECT_EQ(l.text(), "");
    EXPECT_NE(image.find('/'), std::string::npos);
}

}  // namespace
}  // namespace zolm
