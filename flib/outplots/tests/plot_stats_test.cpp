// Regression statistics under a printer plot and printer histograms.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "flib/outplots/pltfil.h"
#include "flib/outplots/plthis.h"
#include "flib/outplots/pltini.h"
#include "flib/outplots/pltsta.h"
#include "flib/outplots/pltszt.h"
#include "flib/outplots/tests/plot_support.h"

namespace zolm {
namespace {

using test::expect_golden;
using test::image_text;
using test::Plot;
using test::PlotListing;

struct Reference {
    std::vector<float> x, y;
    std::map<std::string, double> value;
};

// The sample and its statistics computed independently
// (data/regression_reference.py).
Reference read_reference() {
    Reference r;
    std::ifstream in(std::string(ZOLM_TEST_DATA) + "/regression_reference.txt");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream s(line);
        if (std::isdigit(static_cast<unsigned char>(line[0]))) {
            float a = 0, b = 0;
            s >> a >> b;
            r.x.push_back(a);
            r.y.push_back(b);
        } else {
            std::string key;
            double v = 0;
            s >> key >> v;
            r.value[key] = v;
        }
    }
    return r;
}

// Line `line` of the image (from 1), trailing blanks cut.
std::string image_line(const PlotArray& f, std::int64_t line) {
    std::string s;
    const std::int64_t c = f.I(20);
    for (std::int64_t k = 1; k <= c; ++k) s += f.chr(f.I(2) * 4 + (line - 1) * c + k);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// A frame of nx by ny steps over 0..13 by 0..10 holding the points.
void plotted(Plot& p, std::int32_t nx, std::int32_t ny, const std::vector<float>& x, const std::vector<float>& y) {
    std::int32_t ia = 0;
    PLTINI(p.f, p.f.size(), ia, -1, -1, 0, 13, nx, "X", 1, 1, 0, 10, ny, "Y", 1, 1);
    ASSERT_EQ(p.f.I(1), 2);
    PLTSFL(p.f, x, 1, y, 1, static_cast<std::int32_t>(x.size()), kCountSymbol);
}

TEST(PlotRegressionStats, MatchIndependentReference) {
    PlotListing l;
    const Reference ref = read_reference();
    ASSERT_EQ(ref.x.size(), 12u);
    Plot p;
    plotted(p, 40, 10, ref.x, ref.y);
    const PlotRegression s = plot_regression(p.f);
    EXPECT_EQ(s.n, 12);
    EXPECT_NEAR(s.r, ref.value.at("r"), 1e-5);
    EXPECT_NEAR(s.slope, ref.value.at("slope"), 1e-5);
    EXPECT_NEAR(s.intercept, ref.value.at("intercept"), 1e-5);
    EXPECT_NEAR(s.resms, ref.value.at("resms"), 1e-4);
    EXPECT_NEAR(s.sx, ref.value.at("sx"), 1e-5);
    EXPECT_NEAR(s.sy, ref.value.at("sy"), 1e-5);
    ASSERT_TRUE(s.has_p);
    EXPECT_NEAR(s.p, ref.value.at("p"), 1e-4);
}

// The table is cut to the plot's width: 19, 29, 42 or 50 characters.
TEST(PlotRegressionStats, TableCutToPlotWidth) {
    PlotListing l;
    const Reference ref = read_reference();
    const struct {
        std::int32_t nx;
        std::size_t width;
    } cases[] = {{10, 19}, {17, 29}, {30, 42}, {40, 50}};
    const std::string head = "                                    MEAN    S.D.";  // cut after MEAN at 42
    const std::string rule = "--REGRESSION LINE--  -RES.MS-    X";
    for (const auto& c : cases) {
        Plot p;
        plotted(p, c.nx, 10, ref.x, ref.y);
        const std::int32_t lines = p.f.I(3);
        PLTSTA(p.f, 4);
        EXPECT_EQ(p.f.I(3), lines + 4) << c.nx;
        const std::int64_t ny = 10;
        EXPECT_EQ(image_line(p.f, ny + 6), "N =   12") << c.nx;
        const std::string t1 = image_line(p.f, ny + 9), t2 = image_line(p.f, ny + 10), t3 = image_line(p.f, ny + 11);
        EXPECT_EQ(t1, c.width == 50 ? head : c.width == 42 ? head.substr(0, 40) : "") << c.nx;
        EXPECT_EQ(t2.substr(0, std::min(c.width, rule.size())), rule.substr(0, std::min(c.width, rule.size())));
        EXPECT_LE(t2.size(), c.width) << c.nx;
        EXPECT_LE(t3.size(), c.width) << c.nx;
        EXPECT_EQ(t3.substr(0, 2), "Y=") << c.nx;
        EXPECT_EQ(t3.substr(10, 7), "+.26853") << c.nx;
        EXPECT_EQ(t3.find("3.2518") != std::string::npos, c.width >= 29) << c.nx;
        EXPECT_EQ(t3.find("4.95") != std::string::npos, c.width >= 42) << c.nx;  // mean of Y
        EXPECT_EQ(t3.find("1.973") != std::string::npos, c.width >= 50) << c.nx;
    }
}

TEST(PlotRegressionStats, SignificanceLineAndPrintedLines) {
    PlotListing l;
    const Reference ref = read_reference();
    Plot p;
    plotted(p, 40, 10, ref.x, ref.y);
    const std::int32_t lines = p.f.I(3);
    PLTSTA(p.f, 2);
    EXPECT_EQ(p.f.I(3), lines);  // the significance line lies beyond the printed lines
    EXPECT_EQ(image_line(p.f, 17).substr(0, 8), "R = .491");
    EXPECT_EQ(image_line(p.f, 18).substr(0, 8), "P = .105");
}

TEST(PlotRegressionStats, DegenerateSamples) {
    PlotListing l;
    {
        // Two points: no significance, no residual mean square.
        Plot p;
        plotted(p, 20, 10, {1, 5}, {2, 8});
        PLTSTA(p.f, 4);
        const PlotRegression s = plot_regression(p.f);
        EXPECT_FALSE(s.has_p);
        EXPECT_EQ(s.resms, 0.0f);
        EXPECT_NEAR(s.r, 1.0f, 1e-6f);
        EXPECT_EQ(image_line(p.f, 18), "");
        EXPECT_EQ(image_line(p.f, 17).substr(0, 8), "R = 1.00");
    }
    {
        // All points on one vertical line: slope and r are 0, and the line
        // crosses neither the bottom nor the top border.
        Plot p;
        plotted(p, 20, 10, {6, 6, 6}, {2, 5, 9});
        PLTSTA(p.f, 6);
        const PlotRegression s = plot_regression(p.f);
        EXPECT_EQ(s.slope, 0.0f);
        EXPECT_EQ(s.r, 0.0f);
        EXPECT_EQ(image_line(p.f, 1).find('Y'), std::string::npos);
        EXPECT_EQ(image_line(p.f, 13).find('Y'), std::string::npos);
        // The level line y = 16/3 meets both side borders in one row.
        const std::string row = image_line(p.f, 7);
        EXPECT_EQ(row[9], 'Y');
        EXPECT_EQ(row[31], 'Y');
    }
}

// The line y = x on a square frame enters at the bottom left corner
// column and leaves through the top right.
TEST(PlotRegressionStats, LineMarksOnTheBorders) {
    PlotListing l;
    Plot p;
    std::int32_t ia = 0;
    PLTINI(p.f, p.f.size(), ia, -1, -1, 0, 10, 10, "X", 1, 1, 0, 10, 10, "Y", 1, 1);
    const std::vector<float> v{0, 2, 4, 6, 8, 10};
    PLTSFL(p.f, v, 1, v, 1, 6, kCountSymbol);
    PLTSTA(p.f, 3);
    const std::string img = image_text(p.f);
    // Top and right borders meet in the top right corner, bottom and left
    // in the bottom left one.
    EXPECT_EQ(image_line(p.f, 1), "         .+....+....+Y") << img;
    EXPECT_EQ(image_line(p.f, 13), "         Y+....+....+.") << img;
    EXPECT_EQ(image_line(p.f, 17).find("R ="), std::string::npos);  // no counts asked
}

}  // namespace
}  // namespace zolm

namespace zolm {
namespace {

// The cells of data column p from the bottom row up, trailing blanks cut.
std::string bar(const PlotArray& f, std::int64_t p) {
    std::string s;
    const std::int64_t c = f.I(20);
    for (std::int64_t q = 0; q <= f.I(10); ++q) s += f.chr(f.I(21) + p - q * c);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

TEST(PrinterHistogram, BarsAndLegend) {
    const struct {
        float step;
        std::vector<std::int32_t> counts;
        std::vector<std::string> bars;
        std::string legend;
    } cases[] = {
        {1, {5, 0, 1}, {"#####", "", "#"}, " EACH '#' REPRESENTS 1 RESPONSE.\n"},
        {4,
         {6, 8, 3},
         {"#*", "##", "*"},
         " '#' REPRESENTS      4 RESPONSES, '*' REPRESENTS LESS THAN      4 RESPONSES.\n"},
        // A step of 1.2 counts as 2 cases a character.
        {1.2f, {3, 4}, {"#*", "##"}, " '#' REPRESENTS      2 RESPONSES, '*' REPRESENTS LESS THAN      2 RESPONSES.\n"},
        // A count past the height is cut at NY+1 cells.
        {1, {40}, {std::string(11, '#')}, " EACH '#' REPRESENTS 1 RESPONSE.\n"},
    };
    for (const auto& c : cases) {
        PlotListing l;
        Plot p;
        std::int32_t ia = 0;
        PLTINI(p.f, p.f.size(), ia, -1, -1, 0, 10, 10, "X", 1, 1, 0, 10, 10, "COUNT", 5, 1);
        ASSERT_EQ(p.f.I(1), 2);
        p.f.set(13, c.step);  // the vertical step alone decides the cases per character
        l.clear();
        PLTHIS(p.f, c.counts, static_cast<std::int32_t>(c.counts.size()), {'#', ' ', ' ', ' '},
               pcunits().listing_unit());
        EXPECT_EQ(l.text(), c.legend) << c.step;
        for (std::size_t i = 0; i < c.bars.size(); ++i) EXPECT_EQ(bar(p.f, static_cast<std::int64_t>(i)), c.bars[i]);
        EXPECT_EQ(bar(p.f, static_cast<std::int64_t>(c.bars.size())), "") << c.step;
    }
}

TEST(PrinterHistogram, NeedsReadyFrameAndStaysInsideIt) {
    PlotListing l;
    Plot p;
    std::int32_t ia = 0;
    PLTINI(p.f, p.f.size(), ia, -1, -1, 0, 2, 2, "X", 1, 1, 0, 10, 10, "COUNT", 5, 1);
    p.f.set(13, 1);
    // More bars than data columns: the right border stays as it was.
    const std::string before = image_text(p.f);
    const std::vector<std::int32_t> counts{1, 1, 1, 7, 7};
    PLTHIS(p.f, counts, 5, {'#', ' ', ' ', ' '}, pcunits().listing_unit());
    EXPECT_EQ(bar(p.f, 2), "#");  // the last data column
    const std::string after = image_text(p.f);
    std::size_t diff = 0;
    for (std::size_t k = 0; k < before.size() && k < after.size(); ++k) diff += before[k] != after[k];
    EXPECT_EQ(diff, 3u);
    // A frame that is not ready gets nothing.
    p.f.set(1, -1);
    l.clear();
    PLTHIS(p.f, counts, 5, {'#', ' ', ' ', ' '}, pcunits().listing_unit());
    EXPECT_EQ(l.text(), "");
}

}  // namespace
}  // namespace zolm

namespace zolm {
namespace {

TEST(ScatterPrintDriver, StatisticsCodeFromSettings) {
    const struct {
        std::int32_t s, line, code;
    } cases[] = {{0, 0, 1}, {1, 0, 2}, {2, 0, 8}, {1, 1, 6}, {2, 1, 24}, {0, 1, 3}};
    for (const auto& c : cases) EXPECT_EQ(plot_statistics_code(c.s, c.line), c.code) << c.s << " " << c.line;
}

// A scatter plot printed with the full table and the fitted line.
TEST(ScatterPrintDriver, PlotWithTableAndLine) {
    PlotListing l;
    const Reference ref = read_reference();
    Plot p;
    plotted(p, 40, 10, ref.x, ref.y);
    l.clear();
    const std::int32_t set[] = {2, 1, 0};
    PLTPRA(1, p.f, 0, "", 0, nullptr, 0, "", set);
    expect_golden("scatter_with_statistics.txt", l.text());
    EXPECT_NE(l.text().find("P = .105"), std::string::npos);
}

// A plot array of just the words the sizing gives one plot holds its
// table: the same listing as from a roomy array.
TEST(ScatterPrintDriver, PlotSizedToItsImagePrintsItsTable) {
    PlotListing l;
    const Reference ref = read_reference();
    std::int32_t kwide = 0, ktall = 0, kplot = 0, kavail = 0, kerror = 0;
    PLTSZT(40, 10, 1, 100000, -1, -1, kwide, ktall, kplot, kavail, kerror);
    ASSERT_EQ(kerror, 0);
    ASSERT_EQ(kplot, 1);
    Plot p(kavail);
    plotted(p, kwide, ktall, ref.x, ref.y);
    l.clear();
    const std::int32_t set[] = {2, 1, 0};
    PLTPRA(1, p.f, 0, "", 0, nullptr, 0, "", set);
    expect_golden("scatter_with_statistics.txt", l.text());
}

}  // namespace
}  // namespace zolm
