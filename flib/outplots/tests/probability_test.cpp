// Normal probability and quantile-quantile printer plots.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "flib/numerics/normal.h"
#include "flib/outplots/pltfil.h"
#include "flib/outplots/pltini.h"
#include "flib/outplots/pltnpr.h"
#include "flib/outplots/pltqqq.h"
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

// The top border of an image without its tick marks and dots.
std::string frame_marks(const std::string& image_line) {
    std::string s;
    for (char c : image_line)
        if (c != '.' && c != '+' && c != ' ') s += c;
    return s;
}

std::string first_line(const std::string& text, const std::string& start) {
    const std::size_t at = text.find(start);
    if (at == std::string::npos) return "";
    return text.substr(at, text.find('\n', at) - at);
}

TEST(QuantilePlot, ShorterSampleInterpolatedWithLegend) {
    PlotListing l;
    Plot p;
    std::vector<float> x, y;
    for (int i = 10; i >= 1; --i) x.push_back(static_cast<float>(i) * 2);  // out of order on purpose
    for (int i = 1; i <= 20; ++i) y.push_back(static_cast<float>(i * i) / 10);
    std::vector<std::int32_t> ix(10), iy(20);
    l.clear();
    PLTQQG(p.f, x, ix, 10, y, iy, 20, "SHORT", "LONG", p.f.size(), 20, 10);
    EXPECT_EQ(p.f.I(26), 20);
    EXPECT_EQ(ix[0], 10);
    EXPECT_EQ(ix[9], 1);
    expect_golden("quantile_plot.txt", l.text());
    EXPECT_NE(l.text().find("    (BASED ON  20 POINTS)"), std::string::npos);
    EXPECT_NE(l.text().find("    A = 10 CASES, B = 11 CASES, ..., AND * = 36 OR MORE CASES IN THE PLOT."),
              std::string::npos);
}

// A sample of 5 has no eighths or sixteenths inside it: its border shows
// the quartiles and the median only; the sample of 20 shows all seven.
TEST(QuantilePlot, LevelsOutsideTheSampleGetNoMark) {
    PlotListing l;
    Plot p;
    const std::vector<float> x{1, 2, 3, 4, 5};
    std::vector<float> y;
    for (int i = 1; i <= 20; ++i) y.push_back(static_cast<float>(i));
    std::vector<std::int32_t> ix(5), iy(20);
    l.clear();
    PLTQQG(p.f, x, ix, 5, y, iy, 20, "FIVE", "TWENTY", p.f.size(), 40, 20);
    const std::string text = l.text();
    EXPECT_EQ(frame_marks(first_line(text, "          .")), "QMQ");
    // The right border (image column NX+12) read from the top down.
    std::string right;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::string line = text.substr(at, end - at);
        if (line.size() > 52 && (line[10] == '-' || line[10] == '+') &&
            std::isalpha(static_cast<unsigned char>(line[52])))
            right += line[52];
        at = end + 1;
    }
    EXPECT_EQ(right, "HEQMQEH");
}

}  // namespace
}  // namespace zolm

namespace zolm {
namespace {

TEST(RankMarks, RoundedFractionsOfTheCount) {
    const struct {
        std::int64_t n;
        std::array<std::int64_t, 4> r;
    } cases[] = {{20, {1, 3, 5, 10}}, {40, {3, 5, 10, 20}}, {1, {0, 0, 0, 1}}};
    for (const auto& c : cases) EXPECT_EQ(rank_marks(c.n), c.r) << c.n;
}

// A tallied scatter plot becomes the quantile plot of its margins: 20
// points in order along both axes, the 10th smallest and the 10th largest
// marked "M" on the borders.
TEST(RankMarks, TalliedPlotIntoQuantilePairs) {
    PlotListing l;
    test::Plot p;
    std::int32_t ia = 0;
    PLTINI(p.f, p.f.size(), ia, 0, 0, 0, 20, 20, "X", 1, 1, 0, 40, 10, "Y", 1, 1);
    ASSERT_EQ(p.f.I(1), 30002);
    std::vector<float> x, y;
    for (int i = 1; i <= 20; ++i) {
        x.push_back(static_cast<float>((i * 7) % 20));
        y.push_back(static_cast<float>(i * 2));
    }
    PLTFIL(p.f, x, 1, y, 1, 20, 0, "");
    ASSERT_EQ(p.f.I(26), 20);
    PLTQQQ(p.f, 1, 0, "");
    EXPECT_EQ(p.f.I(1), 2);
    EXPECT_EQ(p.f.I(26), 20);
    EXPECT_GT(p.f.F(19), 0.0f);  // the pairs rise together
    expect_golden("quantile_tallies.txt", image_text(p.f));
    const std::string top = image_text(p.f).substr(0, image_text(p.f).find('\n'));
    EXPECT_EQ(std::count(top.begin(), top.end(), 'M'), 2);
}

}  // namespace
}  // namespace zolm

namespace zolm {
namespace {

// A frame 20 by 20 with one probability or count axis whose 40 data values
// 1..40 (in scrambled order) have been tallied along the other axis.
void tallied_probability_plot(test::Plot& p, std::int32_t kx, std::int32_t ky) {
    std::int32_t ia = 0;
    PLTINI(p.f, p.f.size(), ia, kx, ky, 0, 40, 20, "X", 1, 1, 0, 40, 20, "Y", 1, 1);
    std::vector<float> v;
    for (int i = 1; i <= 40; ++i) v.push_back(static_cast<float>((i * 17) % 40 + 1));
    PLTFIL(p.f, v, 1, v, 1, 40, 0, "");
    ASSERT_EQ(p.f.I(26), 40);
}

float correlation(const PlotArray& f) { return f.F(19) / std::sqrt(f.F(17) * f.F(18)); }

// A count axis is rescaled to 1..n with its own ticks, and the i-th
// smallest value is placed at i: the points lie on a straight line.
TEST(ProbabilityCompletion, CountAxisTakesTheRanks) {
    PlotListing l;
    test::Plot p;
    tallied_probability_plot(p, 1, 0);
    ASSERT_EQ(p.f.I(1), 10001);
    PLTPPP(p.f, 0, 0, "");
    EXPECT_EQ(p.f.I(1), 2);
    EXPECT_EQ(p.f.F(5), 1.0f);
    EXPECT_EQ(p.f.F(6), 40.0f);
    EXPECT_EQ(p.f.I(26), 40);
    EXPECT_NEAR(p.f.F(15), 20.5f, 1e-3);
    EXPECT_GT(correlation(p.f), 0.99f);
    expect_golden("count_axis.txt", image_text(p.f));
}

// Expected normal values against the data: a rising line; with the rank
// marks the 10th smallest and 10th largest of 20 points get "M" on the top
// border (vertical probability axis) or the right border (horizontal).
TEST(ProbabilityCompletion, NormalAxisWithRankMarks) {
    PlotListing l;
    for (const bool vertical : {true, false}) {
        test::Plot p;
        std::int32_t ia = 0;
        PLTINI(p.f, p.f.size(), ia, vertical ? 0 : 100, vertical ? 100 : 0, 0, 20, 20, "X", 1, 1, 0, 20, 20, "Y", 1, 1);
        std::vector<float> v;
        for (int i = 1; i <= 20; ++i) v.push_back(static_cast<float>((i * 7) % 20 + 1));
        PLTFIL(p.f, v, 1, v, 1, 20, 0, "");
        PLTPPP(p.f, 1, 0, "");
        EXPECT_EQ(p.f.I(1), 2);
        EXPECT_EQ(p.f.I(26), 20);
        EXPECT_GT(correlation(p.f), 0.95f);
        const std::string img = image_text(p.f);
        std::string border;
        std::size_t start = 0;
        for (std::size_t end = img.find('\n'); end != std::string::npos; end = img.find('\n', start = end + 1)) {
            const std::string line = img.substr(start, end - start);
            if (vertical && border.empty()) border = line;
            if (!vertical && line.size() > 31) border += line[31];
        }
        EXPECT_EQ(std::count(border.begin(), border.end(), 'M'), 2) << vertical << "\n" << img;
        for (const char m : {'H', 'E', 'Q'}) EXPECT_EQ(std::count(border.begin(), border.end(), m), 2) << m << img;
        if (vertical) expect_golden("normal_axis_marks.txt", img);
    }
}

// A detrended normal axis: each point's expected value less its standard
// value from the mean and spread of the data; normal-looking data stay
// near 0 and inside the axis.
TEST(ProbabilityCompletion, DetrendedAxisStaysNearZero) {
    PlotListing l;
    test::Plot p;
    std::int32_t ia = 0;
    PLTINI(p.f, p.f.size(), ia, -1, 100, 0, 20, 20, "X", 1, 1, 0, 1, 20, "Y", 1, 1);
    ASSERT_EQ(p.f.I(1), 20100);
    ASSERT_LT(p.f.F(8), 1.0f);
    std::vector<float> v;
    for (int i = 1; i <= 30; ++i) v.push_back(10.0f + 3.0f * GCDFI((static_cast<float>(i) - 0.5f) / 30.0f));
    std::vector<float> zero(v.size(), 0.0f);
    PLTFIL(p.f, v, 1, zero, 1, 30, 0, "");
    ASSERT_EQ(p.f.I(26), 30);
    PLTPPP(p.f, 0, 0, "");
    EXPECT_EQ(p.f.I(26), 30);
    EXPECT_LT(std::fabs(p.f.F(16)), 0.1f);
}

}  // namespace
}  // namespace zolm
