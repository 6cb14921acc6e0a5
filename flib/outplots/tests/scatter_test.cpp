// Scatter plots of the printer-plot table: ranges found from the cases,
// frames built and filled, plots printed in pairs or as matrix rows.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "flib/outplots/makplt.h"
#include "flib/outplots/tests/plot_support.h"
#include "flib/runtime/base/problm.h"
#include "flib/runtime/base/records.h"
#include "flib/runtime/base/wsarrays.h"
#include "flib/runtime/run/flunit.h"
#include "flib/runtime/tests/ws_support.h"

namespace zolm {
namespace {

using test::PlotListing;

// The data step's first scratch unit.
constexpr int kUnit = 2;

// Cases in the data step's scratch records on an unformatted scratch unit:
// a count word, the case number, the use value, then the values; a record
// with use value -100 ends them.
struct ScratchCases {
    explicit ScratchCases(const std::vector<std::vector<float>>& cases) {
        const std::int32_t units[] = {kUnit};
        FLINIT(units, 1);
        flunit().open[0] = 1;
        units::OpenSpec spec;
        spec.status = units::Status::Scratch;
        spec.form = units::Form::Unformatted;
        EXPECT_EQ(run_units().open(kUnit, spec), 0);
        std::int32_t caseno = 0;
        for (const auto& c : cases) write(++caseno, 1.0f, c);
        write(0, -100.0f, {});
    }
    ~ScratchCases() { run_units().close(kUnit); }
    ScratchCases(const ScratchCases&) = delete;
    ScratchCases& operator=(const ScratchCases&) = delete;

    static void write(std::int32_t caseno, float use, const std::vector<float>& v) {
        std::vector<std::uint8_t> r(12 + 4 * v.size());
        const auto n = static_cast<std::int32_t>(v.size());
        std::memcpy(r.data(), &n, 4);
        std::memcpy(r.data() + 4, &caseno, 4);
        std::memcpy(r.data() + 8, &use, 4);
        if (!v.empty()) std::memcpy(r.data() + 12, v.data(), 4 * v.size());
        EXPECT_EQ(run_units().write_record(kUnit, r), 0);
    }
};

PlotEntry entry(std::int32_t plot, std::int32_t x, std::int32_t y) {
    PlotEntry e;
    e.plot = plot;
    e.x = x;
    e.y = y;
    e.label = std::string(8, ' ');
    return e;
}

struct Section {
    std::vector<float> minima, maxima;
    std::vector<std::int32_t> images;
    std::vector<PlotEntry> entries;
    std::vector<Name8> names;
    ScatterSection s;

    Section(std::vector<PlotEntry> e, std::int32_t nvalues) : entries(std::move(e)) {
        const auto nv = static_cast<std::size_t>(nvalues);
        minima.assign(nv + 1, test::kBig);
        maxima.assign(nv + 1, -test::kBig);
        for (std::size_t v = 1; v <= nv; ++v) names.push_back(name8(("V" + std::to_string(v)).c_str()));
        names.push_back(name8("CASENO"));
        s.lun1 = kUnit;
        s.nvalues = nvalues;
        s.lcase = nvalues + 1;
        s.wpp = 1500;
        s.total = static_cast<std::int32_t>(entries.size());
        s.kplot = s.total;
        s.width = 20;
        s.height = 10;
    }
    void run() {
        images.assign(static_cast<std::size_t>(s.kplot * s.wpp), 0);
        s.minima = minima;
        s.maxima = maxima;
        s.images = images;
        s.entries = entries;
        s.names = names;
        PLTSCA(s);
    }
};

std::size_t count_of(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

const std::vector<std::vector<float>> kCases{
    {1, 2, 10, 20, 1}, {2, 4, 12, 18, 2}, {3, 5, 15, 16, 1}, {4, 8, 11, 14, 2}, {5, 9, 18, 12, 1}};

// Three X variables against two Y variables, one entry per plot: six
// plots, printed two by two on pages of their own, each over the range its
// variables take in the cases.
TEST(ScatterPlots, SixPlotsInPairs) {
    PlotListing l;
    ScratchCases sc(kCases);
    std::vector<PlotEntry> e;
    for (std::int32_t y : {4, 5})
        for (std::int32_t x : {1, 2, 3}) e.push_back(entry(static_cast<std::int32_t>(e.size()) + 1, x, y));
    Section s(e, 5);
    s.minima[1] = 3;  // V2's range is known: it is not scanned
    s.maxima[1] = 6;
    l.clear();
    s.run();
    EXPECT_EQ(l.pages(), 3);
    EXPECT_EQ(s.minima[0], 1.0f);
    EXPECT_EQ(s.maxima[0], 5.0f);
    EXPECT_EQ(s.minima[1], 3.0f);
    EXPECT_EQ(s.maxima[1], 6.0f);
    EXPECT_EQ(s.minima[3], 12.0f);
    EXPECT_EQ(s.maxima[3], 20.0f);
    const std::string text = l.text();
    for (const char* name : {"V1", "V2", "V3"}) EXPECT_EQ(count_of(text, name), 2u) << name;
    // V2's known range leaves three of its cases outside the frame; a case
    // on a plot's last data column or row is inside and counted.
    for (std::size_t k = 0; k < 6; ++k) {
        const PlotArray f(std::span<std::int32_t>(s.images).subspan(k * 1500, 1500));
        EXPECT_EQ(f.I(26), k % 3 == 1 ? 2 : 5) << k;
    }
}

// A missing value takes no part in the range; its case is marked "M" on
// the frame instead of stretching the axis.
TEST(ScatterPlots, MissingValuesStayOutOfTheRange) {
    PlotListing l;
    ScratchCases sc({{1, 10}, {test::kBig, 12}, {3, 14}});
    Section s({entry(1, 1, 2)}, 2);
    s.run();
    EXPECT_EQ(s.minima[0], 1.0f);
    EXPECT_EQ(s.maxima[0], 3.0f);
    const PlotArray f(std::span<std::int32_t>(s.images).first(1500));
    EXPECT_EQ(f.I(26), 2);  // (3, 14) is on the last data column
    EXPECT_EQ(count_of(test::image_text(f), "M"), 1u);
}

// A variable with no valid value has no range: the plot is reported as one
// whose data are all missing (not as of zero range), not drawn on an
// invented axis full of "M" marks.
TEST(ScatterPlots, VariableWithoutValuesIsReportedNotDrawn) {
    PlotListing l;
    ScratchCases sc({{1, test::kBig}, {2, test::kBig}, {3, test::kBig}});
    Section s({entry(1, 1, 2)}, 2);
    l.clear();
    s.run();
    const std::string text = l.text();
    EXPECT_EQ(count_of(text, " ALL DATA TO BE PLOTTED ON VERTICAL AXIS ARE MISSING.\n PLOT CAN NOT BE PRODUCED.\n"), 1u)
        << text;
    EXPECT_EQ(text.find("ZERO RANGE"), std::string::npos) << text;
    EXPECT_EQ(text.find("MMM"), std::string::npos) << text;
}

// As matrix rows: the plots of a line side by side, under one page with
// the counts and correlations when the statistics setting asks for them.
TEST(ScatterPlots, MatrixRows) {
    PlotListing l;
    ScratchCases sc(kCases);
    lpplot()[3] = 1;
    Section s({entry(1, 1, 4), entry(2, 2, 4), entry(3, 3, 4)}, 5);
    s.s.matrix = true;
    s.s.per_line = 3;
    l.clear();
    s.run();
    const std::string text = l.text();
    EXPECT_EQ(l.pages(), 0);
    EXPECT_NE(text.find("-  N     R\n"), std::string::npos) << text;
    for (const char* stats : {"   5 -1.00\n", "   5 -0.99\n", "   5 -0.73\n"})
        EXPECT_NE(text.find(stats), std::string::npos) << stats << text;
}

// A matrix line of twelve plots is more than a row holds: the row printer
// refuses it with its message, and no part of it is printed as a row of
// its own without its column titles.
TEST(ScatterPlots, MatrixLineOfMoreThanTenPlots) {
    PlotListing l;
    ScratchCases sc(kCases);
    lpplot()[3] = 1;
    std::vector<PlotEntry> e;
    for (std::int32_t k = 1; k <= 12; ++k) e.push_back(entry(k, 1 + (k - 1) % 3, 4));
    Section s(e, 5);
    s.s.matrix = true;
    s.s.per_line = 12;
    s.s.width = 5;
    s.s.wpp = 600;
    l.clear();
    s.run();
    const std::string text = l.text();
    EXPECT_EQ(count_of(text, "THE NUMBER OF PLOTS EXCEEDS TEN OR IS NOT POSITIVE."), 1u) << text;
    EXPECT_EQ(count_of(text, "  N     R"), 0u) << text;
}

}  // namespace
}  // namespace zolm

namespace zolm {
namespace {

// The whole table from the workspace: with the matrix setting on, the
// first section (three X variables against one Y) is printed as a matrix
// row and the second section as a pair of plots; the setting is back as it
// was, the ranges found in the data are not kept as bounds (a later
// problem's plots find their own) and the work arrays are released.
TEST(ScatterPlots, MatrixSectionThenPairs) {
    PlotListing l;
    ScratchCases sc(kCases);
    test::fresh_workspace({4, 2, 2, 1, 2, 2});
    std::vector<Name8> names;
    for (const char* n : {"V1", "V2", "V3", "V4", "V5", "CASENO"}) names.push_back(name8(n));
    ws::assign(1, names);
    ws::assign(2, std::vector<float>(6, test::kBig));
    ws::assign(3, std::vector<float>(6, -test::kBig));
    std::vector<std::int32_t> table;
    const std::int32_t rows[][3] = {{1, 1, 4}, {2, 2, 4}, {3, 3, 4}, {4, 1, 5}, {5, 2, 5}};
    for (const auto& r : rows) {
        const std::int32_t row[12] = {r[0], r[1], r[2], 0, 0, 0, 0x20202020, 0x20202020, -1, -1, 1, 1};
        table.insert(table.end(), row, row + 12);
    }
    ws::assign(4, table);
    problm().ntotal = 5;
    LPPLOT& lp = lpplot();
    lp[1] = 20;
    lp[2] = 10;
    lp[3] = 1;
    lp[6] = 3;
    lp[7] = 2;
    lp[9] = 3;
    lp[10] = 5;
    lp[11] = 5;
    lp.set_flag(13, true);
    l.clear();
    MAKPLT(1, 2, 3, 4, 5, 6, kUnit, 0, 0, 6);
    const std::string text = l.text();
    EXPECT_EQ(count_of(text, "  N     R"), 1u) << text;
    EXPECT_EQ(count_of(text, "N =    5"), 2u) << text;
    EXPECT_EQ(l.pages(), 1);
    EXPECT_TRUE(lp.flag(13));
    EXPECT_EQ(ws::floats(2)[0], test::kBig);
    EXPECT_EQ(ws::floats(3)[4], -test::kBig);
    for (std::int32_t j : {4, 5, 6}) EXPECT_EQ(ws::size(j), 0) << j;
}

}  // namespace
}  // namespace zolm
