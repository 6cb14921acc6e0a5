// Rows of a plot matrix printed side by side.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "flib/outplots/pltfil.h"
#include "flib/outplots/pltini.h"
#include "flib/outplots/pltprm.h"
#include "flib/outplots/tests/plot_support.h"

namespace zolm {
namespace {

using test::expect_golden;
using test::Plot;
using test::PlotListing;

// Plots of one vertical variable over 0..8 against horizontal variables of
// the given ranges, each holding the same points scaled to its range.
struct Row {
    std::vector<std::unique_ptr<Plot>> plots;
    std::vector<PlotArray*> arrays;

    explicit Row(const std::vector<float>& xmax, float ymax = 8) {
        for (float top : xmax) {
            plots.push_back(std::make_unique<Plot>(2000));
            PlotArray& f = plots.back()->f;
            std::int32_t ia = 0;
            PLTINI(f, f.size(), ia, -1, -1, 0, top, 12, "X", 1, 1, 0, ymax, 8, "Y", 1, 1);
            const std::vector<float> x{top * 0.1f, top * 0.5f, top * 0.9f, top * 0.7f};
            const std::vector<float> y{1, 4, 7, 2};
            PLTSFL(f, x, 1, y, 1, 4, kCountSymbol);
            arrays.push_back(&f);
        }
    }
};

TEST(PlotMatrixRow, FirstMiddleAndLastRowsWithStatistics) {
    PlotListing l;
    Row row({10, 100, 1000});
    l.clear();
    PLTPRM(3, row.arrays, 101);
    const std::string first = l.text();
    l.clear();
    PLTPRM(3, row.arrays, 2);
    const std::string middle = l.text();
    l.clear();
    PLTPRM(3, row.arrays, 3);
    const std::string last = l.text();
    expect_golden("matrix_rows.txt", first + "--\n" + middle + "--\n" + last);
    // The statistics column: its heading beside the first data line, then
    // the count and correlation of each plot.
    EXPECT_NE(first.find("-  N     R\n"), std::string::npos);
    EXPECT_NE(first.find("-   4  0.77\n"), std::string::npos);
    // A middle row ends with the last data line: 9 data lines and its top border.
    EXPECT_EQ(std::count(middle.begin(), middle.end(), '\n'), 10);
}

// The tick labels of neighbouring plots in a row keep a blank between
// them: the right label of one plot ("10", "1.0") and the left label of the
// next ("0.") never read as one number ("100.", "1.00."). The label that
// would touch is left out, as one cut at the plot's edge is.
TEST(PlotMatrixRow, NeighbouringTickLabelsKeepApart) {
    const std::vector<std::vector<float>> rows = {{8, 8}, {1, 10}, {8, 8, 8}};
    for (const auto& tops : rows) {
        PlotListing l;
        Row row(tops);
        l.clear();
        PLTPRM(static_cast<std::int32_t>(tops.size()), row.arrays, 3);
        std::istringstream in(l.text());
        std::string line;
        const auto width = static_cast<std::size_t>(row.arrays[0]->I(9) + 2);
        int label_lines = 0;
        while (std::getline(in, line)) {
            if (line.find_first_of("+-") != std::string::npos) continue;  // the frame and data lines
            ++label_lines;
            // The first plot takes the leading blank and NX+12 characters,
            // every further one NX+2.
            for (std::size_t at = 1 + width + 10; at < line.size(); at += width) {
                EXPECT_TRUE(line[at - 1] == ' ' || line[at] == ' ') << "[" << line << "] at " << at;
            }
        }
        EXPECT_GE(label_lines, 2);
    }
}

// The tick label at a plot's right border is printed whole, also when it
// is wider than the room the frame leaves there: 0..1000 ends with "1000",
// never "100", alone and as the last plot of a row.
TEST(PlotMatrixRow, TheLastTickLabelIsWhole) {
    for (const auto& tops : std::vector<std::vector<float>>{{1000}, {8, 1000}, {10, 10000}}) {
        PlotListing l;
        Row row(tops);
        l.clear();
        PLTPRM(static_cast<std::int32_t>(tops.size()), row.arrays, 3);
        const std::string text = l.text();
        const std::string whole = tops.back() == 1000 ? "  1000\n" : " 10000\n";
        EXPECT_NE(text.find(whole), std::string::npos) << text;
    }
}

// Each axis writes its tick labels in one form: whole numbers all with
// their point or all without ("90" beside "100", never "90." beside
// "100"), on both axes of every plot of a row.
TEST(PlotMatrixRow, TickLabelsOfAnAxisShareOneForm) {
    for (const auto& [tops, ymax] : std::vector<std::pair<std::vector<float>, float>>{
             {{10, 100, 1000}, 8}, {{180}, 180}, {{100, 8}, 100}, {{0.5f}, 8}}) {
        PlotListing l;
        Row row(tops, ymax);
        l.clear();
        PLTPRM(static_cast<std::int32_t>(tops.size()), row.arrays, 3);
        std::istringstream in(l.text());
        std::vector<std::string> y, x;  // the labels left of the frame, and those under it
        for (std::string line; std::getline(in, line);) {
            const bool frame = line.find_first_of("+-") != std::string::npos && line.size() > 10;
            std::istringstream words(frame ? line.substr(0, 10) : line);
            for (std::string w; words >> w;)
                if (std::isdigit(static_cast<unsigned char>(w[0])) != 0) (frame ? y : x).push_back(w);
        }
        for (const auto* labels : {&x, &y}) {
            const auto pointed =
                std::count_if(labels->begin(), labels->end(), [](const std::string& w) { return w.back() == '.'; });
            const auto whole = std::count_if(labels->begin(), labels->end(),
                                             [](const std::string& w) { return w.find('.') == std::string::npos; });
            EXPECT_TRUE(pointed == 0 || whole == 0) << ::testing::PrintToString(*labels) << "\n" << l.text();
            EXPECT_FALSE(labels->empty()) << l.text();
        }
    }
}

TEST(PlotMatrixRow, RefusedRows) {
    PlotListing l;
    {
        Row row(std::vector<float>(11, 10.0f));
        l.clear();
        PLTPRM(11, row.arrays, 1);
        EXPECT_NE(l.text().find("THE NUMBER OF PLOTS EXCEEDS TEN OR IS NOT POSITIVE."), std::string::npos);
        EXPECT_EQ(l.text().find("+...."), std::string::npos);
    }
    {
        Row row({10, 10});
        Row other({10}, 16);
        row.arrays[1] = other.arrays[0];
        l.clear();
        PLTPRM(2, row.arrays, 1);
        EXPECT_EQ(l.text(), " VERTICAL AXIS DOES NOT MATCH.\n");
    }
}

}  // namespace
}  // namespace zolm

namespace zolm {
namespace {

// A row in the workspace: tallied plots are completed into the quantile
// plots of their margins before the row is printed, and the statistics
// setting adds the column of counts and correlations.
TEST(PlotMatrixRow, WorkspaceRowCompletedAndPrinted) {
    test::PlotListing l;
    constexpr std::int64_t kWpp = 2000;
    std::vector<std::int32_t> w(2 * kWpp);
    for (std::int64_t k = 0; k < 2; ++k) {
        PlotArray f(std::span<std::int32_t>(w).subspan(static_cast<std::size_t>(k * kWpp), kWpp));
        std::int32_t ia = 0;
        PLTINI(f, f.size(), ia, 0, 0, 0, 10, 12, "X", 1, 1, 0, 8, 8, "Y", 1, 1);
        const std::vector<float> x{9, 1, 5, 3}, y{1, 4, 7, 2};
        PLTFIL(f, x, 1, y, 1, 4, 0, "");
    }
    ASSERT_EQ(PlotArray(std::span<std::int32_t>(w).subspan(kWpp, kWpp)).I(1), 30002);
    const std::vector<std::int32_t> set{1, 0, 0};
    l.clear();
    PLTP10(1, 2, w, kWpp, set, 0, "");
    const PlotArray second(std::span<std::int32_t>(w).subspan(kWpp, kWpp));
    EXPECT_EQ(second.I(1), 2);
    EXPECT_GT(second.F(19), 0.0f);  // the quantile pairs rise together
    EXPECT_NE(l.text().find("-  N     R\n"), std::string::npos) << l.text();
    EXPECT_NE(l.text().find("-   4  1.00\n          -             -             -   4  1.00\n"), std::string::npos)
        << l.text();
}

}  // namespace
}  // namespace zolm
