// The chart drawers: their counts against the reference values of
// data/chart_reference.py (output in data/chart_reference.txt), each chart
// of the bundled portable file drawn on the screen device, and exported as
// HP-GL and PostScript, rendered by the programs that read those files.
#include <gtest/gtest.h>

#include <sstream>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "chart_draw.h"
#include "platform/kit/files/bytesource.h"
#include "plot/program/charts/ptchart.h"
#include "plot/program/charts/ptcharts.h"
#include "plot/program/charts/pterror.h"
#include "plot/program/charts/ptframe.h"
#include "plot/program/charts/pthist.h"
#include "plot/program/charts/ptstats.h"
#include "plot/program/menus/pxsetall.h"
#include "plot/program/sources/ptport.h"

namespace {

using namespace zolm;

TEST(ChartCounts, MeansAndStandardErrors) {
    struct Case {
        std::vector<float> values;
        float mean, se;
    };
    const Case table[] = {
        {{2, 4, 6}, 4, 1.154701f},
        {{5}, 5, 0},                              // one value: a bar of length 0
        {{2, 1e23f, 4, 6, 3e30f}, 4, 1.154701f},  // missing values left out
        {{1e23f}, 0, 0},                          // no valid value
    };
    for (const Case& c : table) {
        const auto r = mean_and_error(c.values);
        EXPECT_NEAR(r[0], c.mean, 1e-5) << c.values.size();
        EXPECT_NEAR(r[1], c.se, 1e-5) << c.values.size();
    }
}

// The value axis of an error-bar chart holds every bar: both ends are
// padded by the largest standard error.
TEST(ChartCounts, ErrorBarRangeHoldsTheLongestBar) {
    ERRST e;
    e.Emean[0] = 10;
    e.Emean[1] = 20;
    e.Ese[0] = 1;
    e.Ese[1] = 5;
    const auto r = error_range(e, 2);
    EXPECT_FLOAT_EQ(r[0], 4);  // 10 - 1 - 5
    EXPECT_FLOAT_EQ(r[1], 26);
}

// The normal curve is drawn on the bars' scale: its area is the bars'
// area (the sum of the relative frequencies times the interval width),
// whatever intervals the axis took, by default or by the user's number.
TEST(ChartCounts, NormalCurveAreaIsTheBarsArea) {
    // 10,000 values of mean 50 and spread 10 (Box-Muller over a fixed
    // generator), twelve heights, and the steps 1..20.
    std::vector<float> many;
    std::uint32_t seed = 12345;
    const auto uniform = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return (static_cast<double>(seed >> 8) + 0.5) / 16777216.0;
    };
    while (many.size() < 10000) {
        const double u = uniform(), v = uniform();
        many.push_back(static_cast<float>(50 + 10 * std::sqrt(-2 * std::log(u)) * std::cos(6.283185307 * v)));
    }
    const std::vector<float> twelve{142, 150, 139, 156, 148, 161, 145, 152, 158, 147, 143, 155};
    std::vector<float> steps;
    for (int v = 1; v <= 20; ++v) steps.push_back(static_cast<float>(v));
    for (const std::vector<float>* data : std::array<const std::vector<float>*, 3>{&many, &twelve, &steps}) {
        for (std::int32_t nintv : {0, 7, 30}) {
            const std::int32_t k = nintv != 0 ? nintv : default_intervals(static_cast<std::int32_t>(data->size()));
            const Intervals r = count_intervals(*data, k);
            double bars = 0;
            for (float f : r.freq) bars += f * r.width;
            // The whole curve, none of it left of the intervals' start.
            Intervals whole = r;
            whole.start = -1e30f;
            const auto points = normal_curve(whole);
            ASSERT_EQ(points.size(), 61u);
            double area = 0;
            for (std::size_t j = 1; j < points.size(); ++j)
                area += (points[j - 1][0] - points[j][0]) * (points[j - 1][1] + points[j][1]) / 2;
            // The curve spans 3.5 standard deviations each way: 0.99953 of
            // the density's area.
            EXPECT_NEAR(area, bars * 0.99953, bars * 1e-3) << data->size() << " values, nintv " << nintv;
            // The peak, on the mean, is the density there on the bars' scale.
            EXPECT_NEAR(points[30][0], r.mean, 1e-3 * r.sd);
            EXPECT_NEAR(points[30][1], r.width / (r.sd * std::sqrt(6.28318)), 1e-6);
            // Drawn, the curve keeps to the right of the intervals' start.
            for (const auto& p : normal_curve(r)) EXPECT_GT(p[0], r.start);
        }
    }
    // Values outside the intervals lower the curve by the share counted.
    Intervals half = count_intervals(steps, 12);
    const float full = normal_curve(half)[30][1];
    for (float& f : half.freq) f /= 2;
    EXPECT_NEAR(normal_curve(half)[30][1], full / 2, 1e-6);
    half.sd = 0;
    EXPECT_TRUE(normal_curve(half).empty());
}

// Side-by-side bars stay inside the plot area, in order, without overlap.
TEST(ChartCounts, ParallelBarsStayInsideThePlotArea) {
    for (int n : {1, 2, 5, 16}) {
        for (int m : {1, 3, 16}) {
            float last = 0;
            for (int k = 1; k <= n; ++k) {
                for (int j = 1; j <= m; ++j) {
                    const auto b = parallel_bar(k, j, n, m, 8);
                    EXPECT_GE(b[0], last - 1e-4f) << n << " " << m << " " << k << " " << j;
                    EXPECT_GT(b[1], b[0]);
                    EXPECT_LE(b[1], 8.0f) << n << " " << m << " " << k << " " << j;
                    last = b[1];
                }
            }
        }
    }
}

TEST(ChartCounts, BoxStatisticsPositions) {
    // The values 10, 20, ... in descending order: the statistics name the
    // positions of the sorted values.
    for (const auto& [n, median, lower, upper] : std::vector<std::array<int, 4>>{
             {1, 1, 1, 1}, {2, 1, 1, 2}, {3, 2, 1, 3}, {4, 2, 1, 3}, {7, 4, 2, 6}, {11, 6, 3, 9}, {15, 8, 4, 12}}) {
        std::vector<float> v;
        for (int k = n; k >= 1; --k) v.push_back(static_cast<float>(10 * k));
        v.push_back(2e23f);
        const BoxStat b = box_stat(v);
        EXPECT_EQ(b.n, n);
        EXPECT_EQ(b.median, 10.0f * static_cast<float>(median)) << n;
        EXPECT_EQ(b.lower, 10.0f * static_cast<float>(lower)) << n;
        EXPECT_EQ(b.upper, 10.0f * static_cast<float>(upper)) << n;
        EXPECT_EQ(b.max, 10.0f * static_cast<float>(n));
    }
    EXPECT_EQ(box_stat({1e23f}).n, 0);
}

TEST(ChartCounts, WhiskersOutliersAndTheMeanLine) {
    // 1..9 and 30: median 5, quartiles 2 and 8; whiskers 9 from the median,
    // kept within the data at the low end.
    std::vector<float> v{1, 2, 3, 4, 5, 6, 7, 8, 9, 30};
    BoxStat b = box_stat(v);
    EXPECT_EQ(b.median, 5);
    EXPECT_EQ(b.lower, 2);
    EXPECT_EQ(b.upper, 8);
    EXPECT_EQ(whisker_ends(b), (std::array<float, 2>{1, 14}));
    EXPECT_TRUE(outlier(b, 30));
    EXPECT_FALSE(outlier(b, 14));  // on the whisker's end
    EXPECT_FALSE(outlier(b, 1));
    // The mean line: drawn at the upper quartile, not at the lower one.
    b.mean = b.upper;
    EXPECT_TRUE(mean_in_box(b));
    b.mean = b.lower;
    EXPECT_FALSE(mean_in_box(b));
}

TEST(ChartCounts, MidRanksAndNormalScores) {
    std::vector<float> x{1, 2, 2, 3, 5, 5, 5, 8};
    RANK(x, 8);
    EXPECT_EQ(x, (std::vector<float>{1, 2.5f, 2.5f, 4, 6, 6, 6, 8}));
    std::vector<float> all{4, 4, 4};
    RANK(all, 3);
    EXPECT_EQ(all, (std::vector<float>{2, 2, 2}));
    EXPECT_NEAR(normal_score(1, 8), -1.40507f, 2e-4);
    EXPECT_NEAR(normal_score(2.5f, 8), -0.64335f, 2e-4);
    EXPECT_NEAR(normal_score(8, 8), 1.40507f, 2e-4);
    EXPECT_NEAR(normal_score(1, 20), -1.84133f, 2e-4);
    EXPECT_EQ(normal_score(2000000, 2000000), 4.75f);
}

TEST(ChartCounts, PieSlicesFrom15Degrees) {
    const Frequencies f = count_distinct({3, 1, 3, 2, 1, 3});
    EXPECT_EQ(f.values, (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(f.counts, (std::vector<float>{2, 1, 3}));
    const auto s = pie_slices(f.counts, f.total);
    ASSERT_EQ(s.size(), 3u);
    EXPECT_FLOAT_EQ(s[0][0], 15);
    EXPECT_FLOAT_EQ(s[0][1], 135);
    EXPECT_FLOAT_EQ(s[1][1], 195);
    EXPECT_FLOAT_EQ(s[2][1], 375);
    // One category: the whole circle less a tenth of a degree.
    const Frequencies one = count_distinct({7, 7, 7});
    const auto whole = pie_slices(one.counts, one.total);
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_FLOAT_EQ(whole[0][1], 374.9f);
    EXPECT_TRUE(pie_slices(one.counts, 0).empty());
}

TEST(ChartCounts, HistogramIntervalsIncludeTheirUpperEdge) {
    const std::vector<float> v{0.5f, 2, 2, 3.5f, 4, 4, 6, 9.5f, 10, 11, 2e23f};
    const Intervals r = count_intervals(v, ChartAxis{0, 2, 5});
    ASSERT_EQ(r.n, 5);
    EXPECT_EQ(r.valid, 10);
    const std::vector<float> counts{3, 3, 1, 0, 2};  // 11 lies outside every interval
    for (int j = 0; j < 5; ++j)
        EXPECT_FLOAT_EQ(r.freq[static_cast<std::size_t>(j)] * 10, counts[static_cast<std::size_t>(j)]) << j;
    EXPECT_DOUBLE_EQ(r.mean, 5.25);
    // Default numbers of intervals from the number of cases.
    EXPECT_EQ(default_intervals(100), 18);
    EXPECT_EQ(default_intervals(10), 10);
    EXPECT_EQ(default_intervals(1), 2);
    // A constant variable: a range of 2, no spread.
    const Intervals c = count_intervals(std::vector<float>{4, 4, 4}, 5);
    EXPECT_LE(c.start, 3.0f);
    EXPECT_GE(c.start + c.width * static_cast<float>(c.n), 5.0f);
    EXPECT_EQ(c.sd, 0);
}

// A scatterplot matrix panel's histogram counts in intervals SCALE2 makes
// over the panel's X axis with the default number asked for (from the
// number of cases), not in the axis's own steps: a panel from 0 to 100
// (5 steps of 20) with 100 cases asks for 18 and gets 17 of 6, the last
// reaching past the axis; 12000 cases ask for 34 and get 34 of 3. A value
// outside every interval (0, on the first lower edge) is not counted.
TEST(ChartCounts, PanelHistogramsCountInIntervalsOverThePanelsAxis) {
    const std::vector<float> v{0, 3, 6, 6.5f, 50, 99, 100, 2e23f};
    const struct {
        std::int32_t ncase;
        float start, width;
        std::int32_t n;
        std::vector<std::pair<int, int>> counts;  // interval (from 0), count; the others 0
    } cases[] = {
        {100, 0, 6, 17, {{0, 2}, {1, 1}, {8, 1}, {16, 2}}},
        {12000, 0, 3, 34, {{0, 1}, {1, 1}, {2, 1}, {16, 1}, {32, 1}, {33, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ncase);
        const Intervals r = panel_intervals(v, ChartAxis{0, 20, 5}, default_intervals(c.ncase));
        EXPECT_FLOAT_EQ(r.start, c.start);
        EXPECT_FLOAT_EQ(r.width, c.width);
        ASSERT_EQ(r.n, c.n);
        EXPECT_EQ(r.valid, 7);
        std::vector<int> want(static_cast<std::size_t>(c.n)), got;
        for (const auto& [j, k] : c.counts) want[static_cast<std::size_t>(j)] = k;
        for (float f : r.freq) got.push_back(static_cast<int>(std::lround(f * 7)));
        EXPECT_EQ(got, want);
    }
}

// Every valid value falls in exactly one interval, also a value on an
// edge that the interval width reaches only approximately in single
// precision: 1..20 with the default intervals (0, 1.8, ..., 21.6).
TEST(ChartCounts, HistogramCountsEveryValueOnce) {
    std::vector<float> v;
    for (int i = 1; i <= 20; ++i) v.push_back(static_cast<float>(i));
    const Intervals r = count_intervals(v, default_intervals(20));
    ASSERT_EQ(r.n, 12);
    EXPECT_FLOAT_EQ(r.start, 0);
    EXPECT_FLOAT_EQ(r.width, 1.8f);
    std::vector<int> counts;
    float sum = 0;
    for (float f : r.freq) {
        counts.push_back(static_cast<int>(std::lround(f * 20)));
        sum += f;
    }
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 2, 2, 2, 1, 2, 2, 2, 2, 1, 1}));
    EXPECT_FLOAT_EQ(sum, 1.0f);
    // Each edge between two intervals lies in the lower one.
    for (std::int32_t j = 1; j < r.n; ++j) {
        const float edge = r.edge(j);
        const Intervals one = count_intervals(std::vector<float>{edge}, ChartAxis{r.start, r.width, r.n});
        EXPECT_FLOAT_EQ(one.freq[static_cast<std::size_t>(j - 1)], 1.0f) << j;
    }
}

// Values on an edge the axis labels with a decimal that is no binary
// fraction count in the interval below it, whether the intervals come
// from the data (SCALE2 over the widened range, k asked for) or from a
// scatterplot matrix panel's axis: SCALE2's tenth is 0.099999994, and its
// edges summed in single precision fall short of 2, 0.3 and 0.03.
TEST(ChartCounts, ValuesOnDecimalEdgesCountBelowThem) {
    std::vector<float> ones_and_twos;
    for (int i = 0; i < 10; ++i) ones_and_twos.insert(ones_and_twos.end(), {1, 2});
    struct Case {
        std::vector<float> values;
        std::int32_t k;  // intervals asked for; 0: the axis below
        ChartAxis axis;
        float start, width;
        std::vector<int> counts;
    };
    const std::vector<Case> cases{
        {ones_and_twos, default_intervals(20), {}, 0.9f, 0.1f, {10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 0}},
        {{0.3f, 0.7f}, 8, {}, 0.24f, 0.06f, {1, 0, 0, 0, 0, 0, 0, 1}},
        {{0.01f, 0.02f, 0.03f, 0.07f}, 10, {}, 0, 0.0075f, {0, 1, 1, 1, 0, 0, 0, 0, 0, 1}},
        {{1.2f, 2.4f, 3.6f, 4.8f}, 10, {}, 0.8f, 0.4f, {1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0}},
        {ones_and_twos, 0, {0.9f, 0.099999994f, 12}, 0.9f, 0.1f, {10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 0}},
        {{0.3f, 0.7f, 0.7f, 1.0f}, 0, {0.24f, 0.06f, 8}, 0.24f, 0.06f, {1, 0, 0, 0, 0, 0, 0, 2}},
        {{0.1f, 0.3f, 0.7f}, 0, {0, 0.1f, 10}, 0, 0.1f, {1, 0, 1, 0, 0, 0, 1, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.values) + " k=" + std::to_string(c.k));
        const Intervals r = c.k > 0 ? count_intervals(c.values, c.k) : count_intervals(c.values, c.axis);
        EXPECT_FLOAT_EQ(r.start, c.start);
        EXPECT_FLOAT_EQ(r.width, c.width);
        std::vector<int> counts;
        for (float f : r.freq) counts.push_back(static_cast<int>(std::lround(f * static_cast<float>(r.valid))));
        EXPECT_EQ(counts, c.counts);
    }
}

class ChartDraw : public chart_test::ChartDrawTest {
protected:
    void SetUp() override {
        ChartDrawTest::SetUp();
        bundled();
    }
    // Draws the chart on the screen, as its dialog or the dispatch does,
    // and leaves it with a key.
    void draw_on_screen() {
        keys("x");
        PTVARS& v = ptvars();
        if (v.Ptype == 2) {
            put_text(ptbuf().Label[8], "BAR CHART");
            if (ptopts().Layout > 1) {
                charts::MFREQ(v.Xvars[0], v.Yvars[0]);
            } else {
                charts::FREQ(v.Xvars[0], 0);
            }
        } else if (v.Ptype == 6) {
            put_text(ptbuf().Label[8], "ERROR BAR CHART");
            INIPLT();
            if (ptopts().Layout == 1) {
                charts::GETERR();
            } else {
                charts::GETMRR(v.Yvars[0]);
            }
        } else if (v.Ptype == 10) {
            charts::UFREQ(v.Xvars[0], 0, 0, 0, 0, 0);
        } else {
            DOPLOT();
        }
        EXPECT_EQ(backend->left(), 0u);
    }
    // Exports the current chart; the file's contents.
    std::string export_as(bool postscript) {
        const std::string name = postscript ? "chart.PS" : "chart.HGL";
        std::filesystem::remove(dir / name);  // no question about replacing it
        keys(name.substr(0, name.find('.')) + "<Enter><Enter>");
        int action = postscript ? 63 : 38;
        kit::ScreenImage screen{};
        scr->save(screen);
        PXPS(screen, action);
        EXPECT_EQ(backend->left(), 0u);
        EXPECT_EQ(ggluns().Kpdev, 1);
        EXPECT_FALSE(ggstate().Qexport);
        return testkit::read_text(dir / name);
    }
    // The chart drawn on the screen and exported both ways.
    std::uint64_t check(const std::string& name) {
        pictures = 0;
        plotter();
        draw_on_screen();
        EXPECT_EQ(pictures, 1) << name;
        const std::string hgl = export_as(false);
        EXPECT_NE(hgl.find("PD"), std::string::npos) << name;
        EXPECT_TRUE(gg_test::rendered_outside(dir / "chart.HGL", dir / (name + "-hgl.png"), false));
        const std::string ps = export_as(true);
        EXPECT_TRUE(ps.starts_with("%!PS")) << name;
        EXPECT_TRUE(gg_test::rendered_outside(dir / "chart.PS", dir / (name + "-ps.png"), true));
        if (const char* keep = std::getenv("ZOLM_KEEP_PNG"))
            for (const std::string& f : {name + "-ps.png", std::string("chart.PS")})
                std::filesystem::copy_file(dir / f, std::filesystem::path(keep) / (f == "chart.PS" ? name + ".ps" : f),
                                           std::filesystem::copy_options::overwrite_existing);
        draw_on_screen();
        return shown_hash(name + ".png");
    }
};

// A chart keeps its page's shape (10 by 8 inches, its border drawn round
// it) in both exports: the HP-GL file on the plotter's square units (it was
// 1.35 wide:high, the plotter's area) and the PostScript page (the plot
// turned a quarter turn; it was 1.25 only because the page's area is).
TEST_F(ChartDraw, ExportsKeepThePagesShape) {
    choose(1, {2, 4});
    for (const bool postscript : {false, true}) {
        SCOPED_TRACE(postscript ? "PostScript" : "HP-GL");
        const std::string text = export_as(postscript);
        double x0 = 1e18, x1 = -1e18, y0 = 1e18, y1 = -1e18;
        const auto take = [&](double x, double y) {
            x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        };
        if (postscript) {
            std::istringstream in(text);
            for (std::string line; std::getline(in, line);) {
                double a = 0, b = 0;
                char verb[16] = {};
                if (std::sscanf(line.c_str(), "%lf %lf %15s", &a, &b, verb) == 3 && std::string(verb) == "lineto")
                    take(-b, a);
            }
        } else {
            for (std::size_t at = text.find("PD"); at != std::string::npos; at = text.find("PD", at + 1)) {
                double x = 0, y = 0;
                if (std::sscanf(text.c_str() + at, "PD%lf,%lf", &x, &y) == 2) take(x, y);
            }
        }
        ASSERT_GT(y1, y0);
        EXPECT_NEAR((x1 - x0) / (y1 - y0), 1.25, 0.025) << x1 - x0 << " by " << y1 - y0;
    }
}

TEST_F(ChartDraw, LineGraph) {
    choose(1, {2, 4});  // WEIGHT and SCORE, each with a missing value
    EXPECT_EQ(check("line"), 11389777839013782159u);
}

TEST_F(ChartDraw, Scatterplot) {
    choose(4, {1}, {2});
    EXPECT_EQ(check("scatter"), 6496171027454147040u);
}

TEST_F(ChartDraw, ScatterplotMatrixWithAHistogramPanel) {
    choose(4, {1, 2}, {1, 4});
    EXPECT_EQ(check("matrix"), 3545374964504094516u);
}

TEST_F(ChartDraw, PieChart) {
    choose(3, {3});
    EXPECT_EQ(check("pie"), 5407627191313965212u);
}

TEST_F(ChartDraw, Histogram) {
    choose(4, {1}, {1});
    EXPECT_EQ(check("histogram"), 16870396265203300761u);
    EXPECT_EQ(ptvars().Ptype, 10);
}

TEST_F(ChartDraw, BoxPlot) {
    choose(5, {1, 2, 4});
    EXPECT_EQ(check("box"), 144981889984203603u);
    EXPECT_EQ(boxst().nbox, 3);
    EXPECT_EQ(boxst().box[1].n, 19);  // WEIGHT has one missing value
}

TEST_F(ChartDraw, NormalProbabilityPlot) {
    choose(7, {1, 4});
    EXPECT_EQ(check("normal"), 16387625045346908992u);
    // On the exported page the upright Y title keeps clear of the widest
    // tick label ("-0.75"): left of the first panel, between the page's
    // border and the axis, the strokes of the title and those of the labels
    // stand apart by a character and a column's width (about 0.15 inch,
    // 72 points to the picture's inch; half a character gave 9 points).
    struct Stroke {
        float x0, y0, x1, y1;
    };
    std::vector<Stroke> strokes;
    {
        std::istringstream in(testkit::read_text(dir / "chart.PS"));
        float cx = 0, cy = 0;
        for (std::string line; std::getline(in, line);) {
            float a = 0, b = 0;
            char verb[16] = {};
            if (std::sscanf(line.c_str(), "%f %f %15s", &a, &b, verb) != 3) continue;
            // The page stands landscape: the picture's x runs down the page.
            if (std::string(verb) == "lineto") strokes.push_back({cx, cy, -b, a});
            if (std::string(verb) == "moveto" || std::string(verb) == "lineto") cx = -b, cy = a;
        }
    }
    std::vector<float> sides;  // the x of each long vertical line, from the left
    for (const Stroke& t : strokes)
        if (std::abs(t.x0 - t.x1) < 0.01f && std::abs(t.y0 - t.y1) > 100) sides.push_back(t.x0);
    std::sort(sides.begin(), sides.end());
    sides.erase(std::unique(sides.begin(), sides.end()), sides.end());
    ASSERT_GE(sides.size(), 2u);
    const float border = sides[0], axis = sides[1];
    std::vector<std::pair<float, float>> spans;
    for (const Stroke& t : strokes) {
        const float lo = std::min(t.x0, t.x1), hi = std::max(t.x0, t.x1);
        if (lo > border + 0.5f && hi < axis - 0.5f) spans.push_back({lo, hi});
    }
    std::sort(spans.begin(), spans.end());
    ASSERT_FALSE(spans.empty());
    float reach = spans[0].second, gap = 0;
    for (const auto& [lo, hi] : spans) {
        if (lo > reach + 0.01f) {
            gap = lo - reach;  // the first gap: the title's right edge to the labels
            break;
        }
        reach = std::max(reach, hi);
    }
    EXPECT_GT(gap, 10.5f);
}

TEST_F(ChartDraw, QuantilePlot) {
    choose(8, {2});
    EXPECT_EQ(check("quantile"), 11578593721172110068u);
}

TEST_F(ChartDraw, QuantileQuantilePlot) {
    choose(9, {1}, {2});
    EXPECT_EQ(check("qq"), 2993727411946616840u);
}

TEST_F(ChartDraw, ErrorBars) {
    choose(6, {2, 4});
    EXPECT_EQ(check("errorbar"), 14015164384007858686u);
    ptopts().Layout = 2;
    choose(6, {1, 2}, {3});  // grouped by GROUP
    EXPECT_EQ(check("errorbar-groups"), 2748628096802266799u);
    EXPECT_EQ(errst().Ngrp, 3);
}

TEST_F(ChartDraw, BarCharts) {
    choose(2, {3});
    EXPECT_EQ(check("bar"), 14050190170860235257u);
    ptopts().Orient = 2;
    EXPECT_EQ(check("bar-horizontal"), 4895329586954189757u);
    ptopts().Orient = 1;
    ptopts().Layout = 2;
    put_text(ptbuf().Label[4], "GROUP");
    choose(2, {3}, {3});
    EXPECT_EQ(check("bar-stacked"), 10510664113527009404u);
    ptopts().Layout = 3;
    EXPECT_EQ(check("bar-parallel"), 3493802753322867162u);
}

// An exported grouped bar chart shows each group as the legend does, in its
// own colour: the PostScript page, rendered, holds the paper colour of each
// of the three groups' pens (14, 4 and 2) in the bars and legend hatches,
// for the stacked and the side-by-side layout.
TEST_F(ChartDraw, ExportedGroupsHaveTheirColoursAndHatches) {
    ptopts().Layout = 2;
    put_text(ptbuf().Label[4], "GROUP");
    choose(2, {3}, {3});
    for (int layout : {2, 3}) {
        SCOPED_TRACE(layout);
        ptopts().Layout = static_cast<std::int16_t>(layout);
        check("groups");
        int w = 0, h = 0;
        std::vector<std::uint32_t> rgb;
        ASSERT_TRUE(kit::read_png_rgb(dir / "groups-ps.png", w, h, rgb));
        // Red, green and blue of the pens on paper.
        const std::array<std::array<int, 3>, 3> colours{{{128, 77, 0}, {204, 0, 0}, {0, 153, 0}}};
        for (const auto& c : colours) {
            const auto near = [&c](std::uint32_t p) {
                const int r = static_cast<int>((p >> 16) & 0xFF), g = static_cast<int>((p >> 8) & 0xFF),
                          b = static_cast<int>(p & 0xFF);
                return std::abs(r - c[0]) + std::abs(g - c[1]) + std::abs(b - c[2]) < 60;
            };
            EXPECT_GT(std::count_if(rgb.begin(), rgb.end(), near), 20) << c[0] << " " << c[1] << " " << c[2];
        }
        const std::string ps = testkit::read_text(dir / "chart.PS");
        // Yellow (14) prints dark, in brown.
        EXPECT_NE(ps.find(".5 .3 0 setrgbcolor"), std::string::npos);
        EXPECT_EQ(ps.find(".85 .65 0 setrgbcolor"), std::string::npos);
    }
}

// On paper each slice and bar is drawn as its legend shows it: the pie's
// slices hatched in their legend colours (each colour set for its slice
// and again for its legend sample), and the scatterplot matrix's histogram
// panel hatched on a pen plotter like every other bar, not filled solid.
TEST_F(ChartDraw, HardcopySlicesAndBarsMatchTheirLegend) {
    choose(3, {3});
    check("pie");
    const std::string ps = testkit::read_text(dir / "chart.PS");
    for (const char* colour : {".5 .3 0 setrgbcolor", ".8 0 0 setrgbcolor", "0 .6 0 setrgbcolor"}) {
        std::size_t n = 0;
        for (std::size_t at = ps.find(colour); at != std::string::npos; at = ps.find(colour, at + 1)) ++n;
        EXPECT_GE(n, 2u) << colour;
    }
    choose(4, {1, 2}, {1, 4});
    check("matrix");
    const std::string hgl = testkit::read_text(dir / "chart.HGL");
    std::size_t strokes = 0;
    for (std::size_t at = hgl.find("PD"); at != std::string::npos; at = hgl.find("PD", at + 1)) ++strokes;
    // Filled solid, the panel's bars alone take thousands of strokes.
    EXPECT_LT(strokes, 3000u);
}

// The texts of a picture that run into each other or off the picture:
// their boxes overlap (by more than a pixel) or leave the raster.
std::vector<std::string> crowded_texts(const kit::Raster& r) {
    std::vector<std::string> out;
    const auto& t = r.labels;
    for (std::size_t a = 0; a < t.size(); ++a) {
        if (t[a].x0 < 0 || t[a].y0 < 0 || t[a].x1 >= r.width || t[a].y1 >= r.height)
            out.push_back("\"" + t[a].text + "\" leaves the picture");
        for (std::size_t b = a + 1; b < t.size(); ++b) {
            // (x0, y0) is a box's top left corner, (x1, y1) its bottom right.
            const bool apart =
                t[a].x1 <= t[b].x0 + 1 || t[b].x1 <= t[a].x0 + 1 || t[a].y1 <= t[b].y0 + 1 || t[b].y1 <= t[a].y0 + 1;
            if (!apart) out.push_back("\"" + t[a].text + "\" runs into \"" + t[b].text + "\"");
        }
    }
    return out;
}

// The numbers and labels beside the axes, and the axis titles, neither run
// into each other nor off the picture: wide Y numbers with the Y title,
// the numbers of neighbouring panels in a matrix, category labels of
// narrow bars with the X title below them, long labels of horizontal bars,
// the group labels of many error bars with the group variable's name.
TEST_F(ChartDraw, TextsBesideTheAxesKeepApart) {
    std::vector<std::vector<float>> rows;
    for (int k = 1; k <= 16; ++k)
        rows.push_back({static_cast<float>(k), -0.00003f * static_cast<float>(k),
                        static_cast<float>(12000 + 1000 * (k % 10)), 148 + 1.75f * static_cast<float>(k),
                        40 + 1.5f * static_cast<float>(k), static_cast<float>(12000 + 1000 * k)});
    data({"K", "SMALL", "CODE", "HEIGHT", "WEIGHT", "GROUP"}, rows);
    const struct {
        const char* name;
        std::int32_t type, orient;
        std::vector<std::int32_t> x, y;
    } cases[] = {
        {"small numbers", 4, 1, {1}, {2}},  {"matrix", 4, 1, {4, 5}, {4, 5}},
        {"quantiles", 8, 1, {4, 5}, {}},    {"narrow bars", 2, 1, {3}, {}},
        {"horizontal bars", 2, 2, {3}, {}}, {"error bars of 16 groups", 6, 1, {4}, {6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ptopts().Orient = static_cast<std::int16_t>(c.orient);
        ptopts().Layout = c.type == 6 ? 2 : 1;
        choose(c.type, c.x, c.y);
        // Axis titles wider than the gaps between the labels.
        put_text(ptbuf().Label[0], "CATEGORY CODE");
        put_text(ptbuf().Label[4], "SMALL VALUES OF THE RUN");
        pictures = 0;
        draw_on_screen();
        ASSERT_EQ(pictures, 1);
        EXPECT_EQ(crowded_texts(picture), std::vector<std::string>{});
        // Every category of the bars (12000.0 ..) and group of the error
        // bars (13000.00 ..) is labelled.
        std::size_t categories = 0;
        for (const auto& l : picture.labels) categories += l.text.find("000.0") == 2;
        EXPECT_EQ(categories, c.type == 2 ? 10u : c.type == 6 ? 16u : 0u);
    }
}

// Each panel of a quantile plot of several variables is named outside the
// panels (the first beside its Y axis, the others over their panels), clear
// of the points and of the chart's title: no name lies inside the plot area,
// and no text runs into another.
TEST_F(ChartDraw, QuantilePanelNamesStandOutsideThePanels) {
    std::vector<std::vector<float>> rows;
    for (int k = 1; k <= 40; ++k) {
        const auto f = static_cast<float>(k);
        rows.push_back({2.5f * f, 45 + 0.25f * f, 90 - 0.25f * f, 2 + 0.25f * f});
    }
    // The first spans the scale; the others' lowest points lie in the
    // middle of their panels, at the top and at the foot.
    data({"WIDE", "MIDDLE", "HIGH", "LOW"}, rows);
    choose(8, {1, 2, 3, 4});
    for (std::size_t k = 0; k < 4; ++k) put_text(ptbuf().Label[k], "VARIABLE V" + std::to_string(k + 1));
    pictures = 0;
    draw_on_screen();
    ASSERT_EQ(pictures, 1);
    // The plot area, 8 by 6 inches from (1, 1) on the 10 by 8 inch page.
    const float px = static_cast<float>(picture.width) / 10, py = static_cast<float>(picture.height) / 8;
    const float left = px, top = static_cast<float>(picture.height) - 7 * py;
    int names = 0;
    for (const auto& l : picture.labels) {
        if (!l.text.starts_with("VARIABLE")) continue;
        ++names;
        EXPECT_TRUE(static_cast<float>(l.x1) < left || static_cast<float>(l.y1) < top)
            << l.text << " at " << l.x0 << ".." << l.x1 << ", " << l.y0 << ".." << l.y1;
        int marks = 0;
        for (int y = l.y0; y <= l.y1; ++y)
            for (int x = l.x0; x <= l.x1; ++x) marks += picture.at(x, y) == 4;
        EXPECT_EQ(marks, 0) << l.text;
    }
    EXPECT_EQ(names, 4);
    EXPECT_EQ(crowded_texts(picture), std::vector<std::string>{});
}

// Scatterplot and Q-Q matrices of 2 x 2, 3 x 3 and 4 x 4 variables with
// names of 8 letters, one of them in millions (numbers of 7 characters):
// every number beside the panels stands on its own tick, centred, or, at a
// panel's end, reaching from it into the panel's extent (one that has no
// room is left out, never moved aside); each panel of the bottom row and
// of the left column numbers both ends of its axis, so that its range
// reads; and no text runs into another.
TEST_F(ChartDraw, MatrixNumbersStandOnTheirTicks) {
    std::vector<std::vector<float>> rows;
    for (int k = 1; k <= 12; ++k) {
        const auto f = static_cast<float>(k);
        rows.push_back({148 + 1.75f * f, 40 + 1.5f * f, 600000 * f, -0.5f + 0.125f * f});
    }
    const std::vector<std::string> names{"HEIGHTCM", "WEIGHTKG", "INCOMEKD", "SCORECHG"};
    data(names, rows);
    const auto number = [](const std::string& t) {
        return !t.empty() && t.find_first_not_of("0123456789.-+eE") == std::string::npos;
    };
    for (const std::int32_t type : {4, 9}) {
        for (int n = 2; n <= 4; ++n) {
            const std::string name = std::string(type == 4 ? "scatter" : "qq") + std::to_string(n);
            SCOPED_TRACE(name);
            std::vector<std::int32_t> vars;
            for (int k = 1; k <= n; ++k) vars.push_back(k);
            choose(type, vars, vars);
            for (int k = 0; k < n; ++k) {
                put_text(ptbuf().Label[static_cast<std::size_t>(k)], names[static_cast<std::size_t>(k)]);
                put_text(ptbuf().Label[static_cast<std::size_t>(4 + k)], names[static_cast<std::size_t>(k)]);
            }
            pictures = 0;
            draw_on_screen();
            ASSERT_EQ(pictures, 1);
            EXPECT_EQ(crowded_texts(picture), std::vector<std::string>{});
            // The page is 10 by 8 inches; the panels share the plot area
            // from (1, 1), 8 by 6 inches; ticks reach 0.15 inch out of it.
            const float px = static_cast<float>(picture.width) / 10, py = static_cast<float>(picture.height) / 8;
            const auto in_text = [&](int x, int y) {
                for (const auto& l : picture.labels)
                    if (x >= l.x0 && x <= l.x1 && y >= l.y0 && y <= l.y1) return true;
                return false;
            };
            // The middles of the tick lines crossing a line of pixels
            // (along x at height y, or along y at column x).
            const auto ticks = [&](bool across, int fixed, int from, int to) {
                std::vector<float> found;
                int run = -1;
                for (int t = from; t <= to + 1; ++t) {
                    const int x = across ? t : fixed, y = across ? fixed : t;
                    const bool ink = t <= to && !in_text(x, y) && picture.at(x, y) == 15;
                    if (ink && run < 0) run = t;
                    if (!ink && run >= 0) {
                        found.push_back(static_cast<float>(run + t - 1) / 2);
                        run = -1;
                    }
                }
                return found;
            };
            const int below = static_cast<int>(static_cast<float>(picture.height) - 0.92f * py);
            const int left = static_cast<int>(0.92f * px);
            const std::vector<float> xTicks =
                ticks(true, below, static_cast<int>(0.9f * px), static_cast<int>(9.1f * px));
            const std::vector<float> yTicks =
                ticks(false, left, static_cast<int>(0.9f * py), static_cast<int>(7.1f * py));
            ASSERT_GT(xTicks.size(), static_cast<std::size_t>(n));
            ASSERT_GT(yTicks.size(), static_cast<std::size_t>(n));
            std::vector<int> columns(static_cast<std::size_t>(n)), rowsShown(static_cast<std::size_t>(n));
            for (const auto& l : picture.labels) {
                if (!number(l.text) || l.vertical) continue;
                const float mx = static_cast<float>(l.x0 + l.x1) / 2, my = static_cast<float>(l.y0 + l.y1) / 2;
                const bool xNumber = my > static_cast<float>(picture.height) - py;
                const std::vector<float>& on = xNumber ? xTicks : yTicks;
                const float middle = xNumber ? mx : my;
                const float lo = static_cast<float>(xNumber ? l.x0 : l.y0),
                            hi = static_cast<float>(xNumber ? l.x1 : l.y1);
                float nearest = 1.0e9f;
                for (const float t : on)
                    nearest = std::min({nearest, std::fabs(t - middle), std::fabs(t - lo), std::fabs(t - hi)});
                EXPECT_LE(nearest, 1.5f) << l.text << " at " << l.x0 << ".." << l.x1 << ", " << l.y0 << ".." << l.y1;
                // Panel k of the bottom row (from the left) or of the left
                // column (from the top) whose side the number stands on.
                const float along = xNumber ? (mx / px - 1) / 8 : (my / py - 1) / 6;
                const auto k = static_cast<std::size_t>(std::clamp(static_cast<int>(along * n), 0, n - 1));
                ++(xNumber ? columns : rowsShown)[k];
            }
            for (int k = 0; k < n; ++k) {
                EXPECT_GE(columns[static_cast<std::size_t>(k)], 1) << "column " << k + 1;
                EXPECT_GE(rowsShown[static_cast<std::size_t>(k)], 1) << "row " << k + 1;
            }
            // Both ends of each panel's axis numbered: a number starting
            // at the panel's left side and one ending at its right (the
            // bottom row), one whose top is at its top and one whose foot
            // is at its foot (the left column), in pixels of the picture.
            const float h = static_cast<float>(picture.height);
            for (int k = 1; k <= n; ++k) {
                SCOPED_TRACE("panel " + std::to_string(k));
                const std::array<float, 4> bottom = panel_frame(k, n), side = panel_frame(1, k);
                bool ends[4] = {false, false, false, false};
                for (const auto& l : picture.labels) {
                    if (!number(l.text) || l.vertical) continue;
                    const auto near = [](int at, float edge) {
                        return std::fabs(static_cast<float>(at) - edge) <= 2.5f;
                    };
                    if (static_cast<float>(l.y0) > h - py) {
                        ends[0] = ends[0] || near(l.x0, bottom[0] * px);
                        ends[1] = ends[1] || near(l.x1, (bottom[0] + bottom[2]) * px);
                    } else if (static_cast<float>(l.x1) < px) {
                        ends[2] = ends[2] || near(l.y0, h - (side[1] + side[3]) * py);
                        ends[3] = ends[3] || near(l.y1, h - side[1] * py);
                    }
                }
                EXPECT_TRUE(ends[0] && ends[1]) << "X axis";
                EXPECT_TRUE(ends[2] && ends[3]) << "Y axis";
            }
            shown_hash(name + ".png");
        }
    }
}

// Scatterplot matrices of 2 x 2 to 4 x 4 variables near 50, 2.5E7, 1.2E-4
// and -3000 (and of two near 123456) on a screen of 640 by 480 pixels:
// every panel of the left column and of the bottom row keeps at least two
// numbers of its own beside its axis, within its extent.
TEST_F(ChartDraw, EveryMatrixAxisKeepsTwoNumbers) {
    put_driver(1, "VGA12", 0, "SCREEN", "CON:", 640, 480);
    GGLODDRV(1);
    const auto number = [](const std::string& t) {
        return t.find_first_of("0123456789") != std::string::npos &&
               t.find_first_not_of("0123456789.-+e") == std::string::npos;
    };
    for (const bool near : {false, true}) {
        std::vector<std::vector<float>> rows;
        for (int k = 1; k <= 40; ++k) {
            const auto t = static_cast<float>(k);
            if (near) {
                rows.push_back({123456 + 40 * std::sin(t), 123456 + 60 * std::cos(t)});
            } else {
                rows.push_back({50 + 12 * std::sin(t), 2.5e7f + 5e6f * std::cos(1.3f * t),
                                1.2e-4f + 3e-5f * std::sin(0.7f * t), -3000 + 600 * std::cos(0.5f * t)});
            }
        }
        data(near ? std::vector<std::string>{"NEAR1", "NEAR2"}
                  : std::vector<std::string>{"VAR1", "VAR2", "VAR3", "VAR4"},
             rows);
        for (int n = 2; n <= (near ? 2 : 4); ++n) {
            SCOPED_TRACE((near ? "near " : "wide ") + std::to_string(n));
            std::vector<std::int32_t> vars;
            for (int k = 1; k <= n; ++k) vars.push_back(k);
            choose(4, vars, vars);
            pictures = 0;
            draw_on_screen();
            ASSERT_EQ(pictures, 1);
            // The plot area: 1 to 9 inches across, 1 to 7 up the 10 by 8
            // inch page. The panel a number stands beside, from its middle:
            // the one whose extent holds it.
            const float px = static_cast<float>(picture.width) / 10, py = static_cast<float>(picture.height) / 8;
            const auto panel = [&](float middle, float from, float size, float) {
                return static_cast<std::size_t>(std::clamp(static_cast<int>((middle - from) / size), 0, n - 1));
            };
            std::vector<int> xs(static_cast<std::size_t>(n)), ys(static_cast<std::size_t>(n));
            for (const auto& l : picture.labels) {
                if (!number(l.text) || l.vertical) continue;
                const float mx = static_cast<float>(l.x0 + l.x1) / 2, my = static_cast<float>(l.y0 + l.y1) / 2;
                const auto tall = static_cast<float>(l.y1 - l.y0);
                if (my > static_cast<float>(picture.height) - py) {
                    ++xs[panel(mx, px, 8 * px / static_cast<float>(n), static_cast<float>(l.x1 - l.x0) / 4)];
                } else if (mx < px) {
                    ++ys[panel(my, py, 6 * py / static_cast<float>(n), tall)];
                }
            }
            for (int k = 0; k < n; ++k) {
                EXPECT_GE(xs[static_cast<std::size_t>(k)], 2) << "column " << k + 1;
                EXPECT_GE(ys[static_cast<std::size_t>(k)], 2) << "row " << k + 1;
            }
            EXPECT_EQ(crowded_texts(picture), std::vector<std::string>{});
            shown_hash((near ? "near" : "wide") + std::to_string(n) + ".png");
        }
    }
}

// The upright row titles of 4 x 4 scatterplot and Q-Q matrices with names
// of 8 letters, on a screen of 640 by 480 pixels with the factory spacing
// of stacked letters: each stays within its own panel's height, clear of
// its neighbours, shortened to the letters that fit.
TEST_F(ChartDraw, MatrixRowTitlesKeepWithinTheirPanels) {
    put_driver(1, "VGA12", 0, "SCREEN", "CON:", 640, 480);
    GGLODDRV(1);
    ggstate().Vspace = 0.09142857f;
    std::vector<std::vector<float>> rows;
    for (int k = 1; k <= 12; ++k) {
        const auto f = static_cast<float>(k);
        rows.push_back({f, f * f, 50 - f, 7 * f - 3});
    }
    const std::vector<std::string> names{"ALPHAVAL", "BRAVOVAL", "CHARLIEV", "DELTAVAL"};
    data(names, rows);
    for (const std::int32_t type : {4, 9}) {
        SCOPED_TRACE(type == 4 ? "scatterplot" : "Q-Q");
        choose(type, {1, 2, 3, 4}, {1, 2, 3, 4});
        for (std::size_t k = 0; k < 4; ++k) {
            put_text(ptbuf().Label[k], names[k]);
            put_text(ptbuf().Label[4 + k], names[k]);
        }
        pictures = 0;
        draw_on_screen();
        ASSERT_EQ(pictures, 1);
        std::vector<kit::RasterLabel> titles;
        for (const auto& l : picture.labels)
            if (l.vertical) titles.push_back(l);
        ASSERT_EQ(titles.size(), 4u);
        // The plot area is 6 inches high from 1 inch above the page's foot;
        // row k (from the top) a quarter of it.
        const float py = static_cast<float>(picture.height) / 8;
        for (std::size_t k = 0; k < 4; ++k) {
            const auto& t = titles[k];
            SCOPED_TRACE(t.text);
            EXPECT_FALSE(t.text.empty());
            EXPECT_EQ(names[k].rfind(t.text, 0), 0u);
            const float top = static_cast<float>(picture.height) - (7 - 1.5f * static_cast<float>(k)) * py;
            EXPECT_GE(static_cast<float>(t.y0), top + 1);
            EXPECT_LE(static_cast<float>(t.y1), top + 1.5f * py - 1);
        }
        shown_hash(type == 4 ? "scatter-rows.png" : "qq-rows.png");
    }
}

// Y numbers of 7 and 8 characters on a screen of 640 by 480 pixels, wider
// than the room left of the axis: each ends clear of the axis and of its
// tick, and no text runs into another (the Y title among them).
TEST_F(ChartDraw, WideYNumbersKeepClearOfTheAxis) {
    put_driver(1, "VGA12", 0, "SCREEN", "CON:", 640, 480);
    GGLODDRV(1);
    std::vector<std::vector<float>> rows;
    for (int k = 1; k <= 12; ++k) {
        const auto f = static_cast<float>(k);
        rows.push_back({1.234560f + 0.000004f * f, -9.87640f - 0.00002f * f, 1.23450f + 0.00001f * f});
    }
    data({"SEVEN", "NEGATIVE", "QQ"}, rows);
    const struct {
        const char* name;
        std::int32_t type;
        std::vector<std::int32_t> x, y;
    } cases[] = {{"line graph", 1, {1}, {}}, {"quantile plot", 8, {2}, {}}, {"Q-Q plot", 9, {3}, {1}}};
    const auto number = [](const std::string& t) {
        return !t.empty() && t.find_first_not_of("0123456789.-+eE") == std::string::npos;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        choose(c.type, c.x, c.y);
        pictures = 0;
        draw_on_screen();
        ASSERT_EQ(pictures, 1);
        EXPECT_EQ(crowded_texts(picture), std::vector<std::string>{});
        const float px = static_cast<float>(picture.width) / 10, py = static_cast<float>(picture.height) / 8;
        int shown = 0, wide = 0;
        for (const auto& l : picture.labels) {
            // The Y numbers: left of the axis, beside the plot area.
            if (!number(l.text) || l.vertical || static_cast<float>(l.x0) >= px) continue;
            if (static_cast<float>(l.y0) > static_cast<float>(picture.height) - py) continue;
            ++shown;
            wide += l.text.size() >= 7;
            EXPECT_LT(static_cast<float>(l.x1), px - 1) << l.text;
            // Nor does its tick run into it.
            EXPECT_EQ(picture.at(l.x1 + 1, (l.y0 + l.y1) / 2), 0) << l.text;
        }
        EXPECT_GE(shown, 2);
        EXPECT_GE(wide, 1);
        shown_hash(std::string("wide-") + std::to_string(c.type) + ".png");
    }
}

// A vertical axis title reads from the top down, as the plot editor writes
// its Y title: of the title "W." the heavy W stands above the dot in the
// box the title takes on the picture; the title keeps its place beside the
// axis, clear of the numbers.
TEST_F(ChartDraw, VerticalTitlesReadFromTheTopDown) {
    const struct {
        const char* name;
        std::int32_t type;
        std::vector<std::int32_t> x, y;
    } cases[] = {{"scatterplot", 4, {1}, {2}}, {"quantile plot", 8, {2}, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        choose(c.type, c.x, c.y);
        // The scatterplot's Y title, the quantile plot's variable label.
        put_text(ptbuf().Label[4], "W.");
        put_text(ptbuf().Label[0], "W.");
        pictures = 0;
        draw_on_screen();
        ASSERT_EQ(pictures, 1);
        const auto title = std::find_if(picture.labels.begin(), picture.labels.end(),
                                        [](const kit::RasterLabel& l) { return l.vertical && l.text == "W."; });
        ASSERT_NE(title, picture.labels.end());
        const int middle = (title->y0 + title->y1) / 2;
        std::array<int, 2> ink{0, 0};  // above and below the middle
        for (int y = title->y0; y <= title->y1; ++y) {
            for (int x = title->x0; x <= title->x1; ++x) {
                if (picture.at(x, y) == title->colour) ++ink[y <= middle ? 0 : 1];
            }
        }
        EXPECT_GT(ink[0], 2 * ink[1]) << "ink above and below the middle: " << ink[0] << ", " << ink[1];
        EXPECT_EQ(crowded_texts(picture), std::vector<std::string>{});
    }
}

// P after a chart prints it once on the printer (here a stand-in for the
// printer program that keeps what it is given) and returns without a
// second prompt; the screen is the device again.
TEST_F(ChartDraw, PrintOnKeyPrintsOnce) {
    dir.put("devout", "#!/bin/sh\ncp \"$1\" \"$(dirname \"$0\")/printed\"\n");
    std::filesystem::permissions(dir / "devout", std::filesystem::perms::owner_all);
    ASSERT_TRUE(put_text(pcstuff().PGMPATH, dir.path() + "/"));
    put_driver(3, "HPLSR300", 1, "PS", "LPT1:");
    ggstate().Hardcopy = 3;
    choose(1, {1});
    keys("p<Enter><Enter>");  // P; the printer is ready; the end of printing
    DOPLOT();
    EXPECT_EQ(backend->left(), 0u);
    EXPECT_TRUE(testkit::read_text(dir / "printed").starts_with("HPLSR300"));
    EXPECT_EQ(pictures, 1);
    EXPECT_EQ(ggluns().Kpdev, 1);
    EXPECT_FALSE(ptflags().Inhard);
}

// The File menu's Print draws the current chart again on the printer, the
// printer being the output device for the print only; without a hardcopy
// device it is refused and the screen stays the device.
TEST_F(ChartDraw, PrintItemPrintsTheChartOnThePrinter) {
    dir.put("devout", "#!/bin/sh\ncp \"$1\" \"$(dirname \"$0\")/printed\"\n");
    std::filesystem::permissions(dir / "devout", std::filesystem::perms::owner_all);
    ASSERT_TRUE(put_text(pcstuff().PGMPATH, dir.path() + "/"));
    put_driver(3, "HPLSR300", 1, "PS", "LPT1:");
    choose(1, {1});
    kit::ScreenImage screen{};
    for (const std::int16_t hardcopy : {0, 3}) {
        ggstate().Hardcopy = hardcopy;
        keys(hardcopy == 0 ? "" : "<Enter><Enter>");  // the printer is ready; the end of printing
        int action = 62;
        scr->save(screen);
        PXPS(screen, action);
        EXPECT_EQ(backend->left(), 0u) << hardcopy;
        EXPECT_EQ(ggluns().Kpdev, 1) << hardcopy;
        EXPECT_FALSE(ptflags().Inhard);
        EXPECT_EQ(std::filesystem::exists(dir / "printed"), hardcopy != 0);
    }
    EXPECT_TRUE(testkit::read_text(dir / "printed").starts_with("HPLSR300"));
    EXPECT_EQ(pictures, 0);  // nothing drawn on the screen
}

// 16 slices are drawn; 17 categories give the message in the chart, which
// still waits for its key.
// The numbers of one axis share one form: a line graph of values up to
// 10000 writes its value axis "0", "2000", .. "10000" (never "1e+04" beside
// "8000"); values of 2.5 .. 12.5 get one decimal each ("2.5", "7.5",
// "12.5", never "2.50" beside "12.5"); tiny values all in exponent form.
TEST_F(ChartDraw, EachAxisWritesItsNumbersInOneForm) {
    std::vector<std::vector<float>> rows;
    for (int k = 0; k <= 10; ++k)
        rows.push_back(
            {1000.0f * static_cast<float>(k), 2.5f + static_cast<float>(k), 0.00002f * static_cast<float>(k + 1)});
    data({"BIG", "HALF", "TINY"}, rows);
    const auto form = [](const std::string& t) {
        if (t.find('e') != std::string::npos) return std::string("e") + std::to_string(t.size() - t.find('e'));
        const auto dot = t.find('.');
        return dot == std::string::npos ? std::string("0") : std::to_string(t.size() - dot - 1);
    };
    for (std::int32_t var : {1, 2, 3}) {
        SCOPED_TRACE(var);
        choose(1, {var});
        pictures = 0;
        draw_on_screen();
        ASSERT_EQ(pictures, 1);
        // The value axis' numbers: the labels written right of their place.
        std::set<std::string> forms;
        int numbers = 0;
        for (const auto& l : picture.labels) {
            const std::string& t = l.text;
            if (t.empty() || t.find_first_not_of("0123456789.-+e") != std::string::npos) continue;
            if (l.x1 >= picture.width / 10) continue;  // the case numbers along the X axis
            forms.insert(form(t));
            ++numbers;
        }
        EXPECT_GE(numbers, 3);
        std::string shown;
        for (const auto& l : picture.labels) shown += "[" + l.text + "@" + std::to_string(l.x0) + "]";
        EXPECT_EQ(forms.size(), 1u) << shown;
    }
}

// However small the values or narrow the span, every number of the value
// axis differs from the others and reads back within half a step of its
// tick: values near 1e-20 once all read "0", the lowest tick of 1e-12 ..
// 3e-12 "0.0e+00", and every tick of 1000001 .. 1000003 "1.0000e+06".
TEST_F(ChartDraw, AxisNumbersReadBackAsTheirTicks) {
    const std::vector<std::array<float, 2>> spans{{1e-20f, 3e-20f}, {1e-12f, 3e-12f},    {1000001.0f, 1000003.0f},
                                                  {1e-4f, 3e-4f},   {1e21f, 3e21f},      {5.0f, 95.0f},
                                                  {-3e-9f, 2e-9f},  {0.50001f, 0.50003f}};
    for (const auto& [lo, hi] : spans) {
        SCOPED_TRACE(testing::Message() << lo << " .. " << hi);
        data({"V"}, {{lo}, {(lo + hi) / 2}, {hi}});
        choose(1, {1});
        draw_on_screen();
        const ChartAxis axis = chart_axis(lo, hi, 5);
        std::vector<std::string> numbers;  // the value axis' numbers, from the bottom up
        // Numbers too wide for the margin give their power of ten to a
        // factor over the axis, "[x10^6~]".
        double factor = 1;
        for (const auto& l : picture.labels)
            if (const auto at = l.text.find("x10^"); at != std::string::npos && l.x0 < picture.width / 10)
                factor = std::pow(10.0, std::atoi(l.text.c_str() + at + 4));
        for (const auto& l : picture.labels)
            if (l.x0 < picture.width / 10 &&
                l.y0 < picture.height * 7 / 8 + 10 &&  // left of the axis, above the X numbers
                l.text.find_first_not_of("0123456789.-+e") == std::string::npos)
                numbers.push_back(l.text);
        ASSERT_EQ(numbers.size(), static_cast<std::size_t>(axis.steps + 1));
        EXPECT_EQ(std::set<std::string>(numbers.begin(), numbers.end()).size(), numbers.size());
        for (int k = 0; k <= axis.steps; ++k) {
            const double tick = static_cast<double>(axis.start) + static_cast<double>(axis.step) * k;
            EXPECT_NEAR(std::strtod(numbers[static_cast<std::size_t>(k)].c_str(), nullptr) * factor, tick,
                        static_cast<double>(axis.step) / 2)
                << numbers[static_cast<std::size_t>(k)];
        }
    }
}

TEST_F(ChartDraw, TooManyCategories) {
    std::vector<std::vector<float>> rows;
    for (int k = 1; k <= 16; ++k) rows.push_back({static_cast<float>(k), static_cast<float>(k % 2)});
    data({"A", "B"}, rows);
    choose(3, {1});
    draw_on_screen();
    EXPECT_EQ(shown_hash("pie16.png"), 16883289470090016658u);  // colours again from the 15th
    rows.push_back({17, 0});
    data({"A", "B"}, rows);
    draw_on_screen();
    EXPECT_EQ(shown_hash("pie17.png"), 4570056658136286293u);
    choose(2, {1});
    draw_on_screen();
    EXPECT_EQ(shown_hash("bar17.png"), 9477357753789097031u);
    EXPECT_EQ(pictures, 3);
}

// A grouped bar chart of more than 16 categories or groups shows its
// message in place of the bars. The data may hold as many of each as it
// holds cases: 200,000 of both are refused as 17 are, without a table of
// their product.
TEST_F(ChartDraw, GroupedBarChartOfTooManyCategories) {
    std::map<std::int32_t, std::vector<std::uint64_t>> hashes;  // by layout: stacked, side by side
    for (int cases : {17, 200000}) {
        ChartScratch out;
        ASSERT_TRUE(out.begin(2));
        out.add_name("X");
        out.add_name("G");
        for (int i = 0; i < cases; ++i) out.add_case(std::array{static_cast<float>(i), static_cast<float>(i)});
        ASSERT_TRUE(out.commit());
        ptflags().Chartmode = true;
        choose(2, {1}, {2});
        for (std::int32_t layout : {2, 3}) {
            ptopts().Layout = layout;
            pictures = 0;
            draw_on_screen();
            EXPECT_EQ(pictures, 1);
            hashes[layout].push_back(shown_hash("many.png"));
        }
    }
    for (const auto& [layout, h] : hashes) EXPECT_EQ(h[0], h[1]) << "layout " << layout;
}

// Charts with nothing to draw say so and draw nothing.
TEST_F(ChartDraw, NoData) {
    data({"A", "B"}, {{2e23f, 1}, {3e30f, 2}});
    for (std::int32_t type : {1, 3, 4}) {
        choose(type, {1}, {2});
        keys("");
        DOPLOT();
        EXPECT_TRUE(shown("no data")) << type;
    }
    choose(4, {1}, {1});
    keys("");
    DOPLOT();
    EXPECT_TRUE(shown("no data"));
    // The error-bar chart of a variable without a valid value (drawn by its
    // dialog) shows no bar of 0 +- 0.
    choose(6, {1});
    keys("");
    charts::GETERR();
    EXPECT_TRUE(shown("no data"));
    EXPECT_EQ(pictures, 0);
    EXPECT_FALSE(ptflags().Inhard);
}

}  // namespace

// The category labels of a side-by-side bar chart ("1.0" .. "3.0"), an
// upright column under each group of bars, stay above the X title on the
// screen: under the middle of the picture, the lowest row of the labels'
// ink lies above the title's highest.
TEST_F(ChartDraw, ParallelBarLabelsKeepAboveTheXTitle) {
    std::vector<std::vector<float>> rows;
    for (int i = 1; i <= 30; ++i) rows.push_back({static_cast<float>(i % 3 + 1), static_cast<float>(i % 2 + 1)});
    data({"VAR1", "VAR2"}, rows);
    ptopts().Orient = 1;
    ptopts().Layout = 3;
    choose(2, {1}, {2});
    pictures = 0;
    draw_on_screen();
    ASSERT_EQ(pictures, 1);
    shown_hash("bar-labels.png");  // kept to look at with ZOLM_KEEP_PNG
    const kit::Raster& r = picture;
    // The plot area's bottom: the lowest row with a long run of ink above
    // the page's border.
    int bottom = -1;
    for (int y = 0; y < r.height * 9 / 10; ++y) {
        int run = 0, longest = 0;
        for (int x = 0; x < r.width; ++x) longest = std::max(longest, run = r.at(x, y) != 0 ? run + 1 : 0);
        if (longest > r.width / 2) bottom = y;
    }
    ASSERT_GT(bottom, 0);
    int labelsEnd = -1, titleTop = r.height;
    for (int y = bottom + 2; y < r.height - 2; ++y)
        for (int x = r.width * 2 / 5; x < r.width * 3 / 5; ++x) {
            if (r.at(x, y) == 2) labelsEnd = y;
            if (r.at(x, y) != 2 && r.at(x, y) != 0) titleTop = std::min(titleTop, y);
        }
    ASSERT_GT(labelsEnd, bottom);
    ASSERT_LT(titleTop, r.height);
    EXPECT_LT(labelsEnd, titleTop);
}

// Y numbers in powers of ten too wide for the room left of the Y axis, on
// a screen of 640 by 480 pixels: a scatterplot and a quantile plot of
// values near 1.3E7 write them without the power, every one left of the
// axis and its ticks, and the factor stands over the axis, left of it.
TEST_F(ChartDraw, WideYNumbersGiveTheirPowerToAFactorOverTheAxis) {
    put_driver(1, "VGA12", 0, "SCREEN", "CON:", 640, 480);
    GGLODDRV(1);
    std::vector<std::vector<float>> rows;
    for (int k = 0; k < 30; ++k) {
        const auto f = static_cast<float>(k);
        rows.push_back({1234567.5f + 1000.3f * f, 12345678.0f + 33333.7f * f});
    }
    data({"VAR1", "VAR2"}, rows);
    const struct {
        const char* name;
        std::int32_t type;
        std::vector<std::int32_t> x, y;
    } cases[] = {{"scatterplot", 4, {1}, {2}}, {"quantile plot", 8, {2}, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        choose(c.type, c.x, c.y);
        pictures = 0;
        draw_on_screen();
        ASSERT_EQ(pictures, 1);
        const float px = static_cast<float>(picture.width) / 10, py = static_cast<float>(picture.height) / 8;
        // The Y axis stands an inch from the left, the plot area's top an
        // inch from the page's top; the ticks reach 0.15 inch left of it.
        const float ticks = 0.85f * px, top = py;
        int numbers = 0, factors = 0;
        for (const auto& l : picture.labels) {
            if (l.vertical || static_cast<float>(l.x0) >= px) continue;  // the left margin's texts
            if (l.text.find("x10") != std::string::npos) {
                ++factors;
                EXPECT_NE(l.text.find('7'), std::string::npos) << l.text;
                EXPECT_LT(static_cast<float>(l.y1), top) << "the factor stands over the axis";
                EXPECT_LT(static_cast<float>(l.x1), ticks);
                continue;
            }
            if (l.text.find_first_not_of("0123456789.-+e") != std::string::npos || l.y1 > picture.height - py) continue;
            ++numbers;
            EXPECT_LT(static_cast<float>(l.x1), ticks) << l.text << " runs into the frame";
        }
        EXPECT_EQ(factors, 1);
        EXPECT_GE(numbers, 3);
        EXPECT_EQ(crowded_texts(picture), std::vector<std::string>{});
    }
}

// The numbers an axis has no room for are left out evenly: in a matrix
// of scatterplots of the bundled file on a screen of 640 by 480 pixels,
// the numbers along the foot of each column stand a whole number of
// steps apart, the same number each time, from the column's first; the
// column's last number (at its end, shown whatever the step) aside.
TEST_F(ChartDraw, NumbersLeftOutKeepAnEvenStep) {
    put_driver(1, "VGA12", 0, "SCREEN", "CON:", 640, 480);
    GGLODDRV(1);
    bundled();
    choose(4, {1, 2}, {1, 2, 3});
    pictures = 0;
    draw_on_screen();
    ASSERT_EQ(pictures, 1);
    const float px = static_cast<float>(picture.width) / 10, py = static_cast<float>(picture.height) / 8;
    for (int column = 0; column < 2; ++column) {
        SCOPED_TRACE(column + 1);
        const float left = (1 + 4.0f * static_cast<float>(column)) * px, right = left + 4 * px;
        std::vector<std::pair<int, double>> shown;  // place and value
        for (const auto& l : picture.labels) {
            const float x = (static_cast<float>(l.x0) + static_cast<float>(l.x1)) / 2;
            if (l.vertical || x < left || x > right ||
                static_cast<float>(l.y0) < static_cast<float>(picture.height) - py ||
                l.text.find_first_not_of("0123456789.-") != std::string::npos)
                continue;
            shown.emplace_back(l.x0, std::strtod(l.text.c_str(), nullptr));
        }
        std::sort(shown.begin(), shown.end());
        ASSERT_GE(shown.size(), 3u);
        std::string texts;
        for (const auto& s : shown) texts += " " + std::to_string(s.second);
        const double pace = shown[1].second - shown[0].second;
        for (std::size_t k = 2; k + 1 < shown.size(); ++k)
            EXPECT_NEAR(shown[k].second - shown[k - 1].second, pace, 1e-3 * std::fabs(pace)) << texts;
    }
}
