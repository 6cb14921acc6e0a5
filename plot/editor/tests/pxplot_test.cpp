#include <gtest/gtest.h>

#include <algorithm>

#include "plot/editor/draw/pxframe.h"
#include "plot/editor/draw/pxplot.h"
#include "plot/editor/tests/px_plot_fixture.h"
#include "plot/editor/work/pxglobal.h"
#include "plot/editor/work/pxwork.h"
#include "plot/graphics/ggdraw.h"
#include "plot/graphics/pltndx.h"

namespace px_test {
namespace {

// The drawn plot on the screen device: frame, ticks and labels, steps with
// symbol 2 and the missing-X marker at the right edge, bars, the tagged
// point, and the legend placed in the emptiest corner on this first
// drawing (stored with the counted points).
TEST_F(PxPlot, StepsBarsMarkersAndLegendOnTheScreen) {
    steps_and_bars();
    on_screen();
    EXPECT_EQ(run("<Enter>"), kPlotLeave);
    ASSERT_EQ(shown.width, 1000);
    EXPECT_EQ(shown_hash("plot.png"), 14486559826231317901u);
    const PXHEADER h = stored(1);
    EXPECT_EQ(h.Numpts, 10);
    EXPECT_GT(h.Ncurve, 0);
    EXPECT_GT(px_axis(h, 8, 1), px_axis(h, 7, 1));
}

// Y tick labels wider than a narrow left margin are drawn whole, right
// of the Y-axis label at the picture's edge: no text leaves the picture
// or runs into another.
TEST_F(PxPlot, WideYTickLabelsKeepClearOfTheAxisLabel) {
    steps_and_bars();
    PXHEADER h = stored(1);
    h.Ylabel = text<24>("Y");
    for (std::size_t k = 0; k < 16; ++k) h.TICLAB[16 + k] = text<8>(k % 2 ? "-1.25" : "-12.5");
    ASSERT_TRUE(write_header_record(1, h));
    ggstate().axsiz(1, 1) = 0.2f;  // the frame 0.2 in from the picture's left edge
    on_screen();
    EXPECT_EQ(run("<Enter>"), kPlotLeave);
    const auto& t = shown.labels;
    std::size_t ticks = 0;
    for (std::size_t a = 0; a < t.size(); ++a) {
        EXPECT_GE(t[a].x0, 0) << t[a].text;
        ticks += t[a].text == "-12.5";
        for (std::size_t b = a + 1; b < t.size(); ++b)
            EXPECT_TRUE(t[a].x1 <= t[b].x0 + 1 || t[b].x1 <= t[a].x0 + 1 || t[a].y1 <= t[b].y0 + 1 ||
                        t[b].y1 <= t[a].y0 + 1)
                << t[a].text << " runs into " << t[b].text;
    }
    EXPECT_GT(ticks, 0u);
}

// The X axis's power-of-ten factor, under the last X tick label near the
// picture's bottom edge, stays whole on the picture, clear of the other
// texts.
TEST_F(PxPlot, TheXFactorStaysOnThePicture) {
    steps_and_bars();
    PXHEADER h = stored(1);
    px_axis(h, 10, 1) = 4;
    ASSERT_TRUE(write_header_record(1, h));
    on_screen();
    EXPECT_EQ(run("<Enter>"), kPlotLeave);
    const auto factor = shown_texts("[x10^4]");
    ASSERT_EQ(factor.size(), 1u);
    EXPECT_GE(factor[0].y0, 0);
    EXPECT_LT(factor[0].y1, shown.height);
    EXPECT_EQ(texts_running_together(), "");
}

// A long X-axis label moves left of the X axis's power-of-ten factor, or
// under it when it cannot; the title stays centred on the frame.
TEST_F(PxPlot, ALongXLabelKeepsClearOfTheFactor) {
    const struct {
        const char* what;
        std::string label;
    } cases[] = {
        {"moved left", "X COORDINATE OF THE SAMPLE POINTS IN METRES AND MORE"},
        {"moved under", std::string(64, 'W')},
    };
    for (const auto& c : cases) {
        steps_and_bars();
        PXHEADER h = stored(1);
        h.Xlabel = text<64>(c.label);
        px_axis(h, 10, 1) = 21;
        ASSERT_TRUE(write_header_record(1, h));
        on_screen();
        EXPECT_EQ(run("<Enter>"), kPlotLeave) << c.what;
        ASSERT_EQ(shown_texts("[x10^21").size(), 1u) << c.what;
        ASSERT_EQ(shown_texts(c.label.substr(0, 10)).size(), 1u) << c.what;
        EXPECT_EQ(texts_running_together(), "") << c.what;
        const auto title = shown_texts("Plot 1");
        ASSERT_EQ(title.size(), 1u) << c.what;
        const PxFrame f = px_frame();
        const float middle = (f.origin[0] + 0.5f * f.size[0]) * 100;  // 100 pixels an inch
        EXPECT_NEAR((title[0].x0 + title[0].x1) / 2.0f, middle, 2) << c.what;
    }
}

// On the recording device: one picture per drawing, the frame's four
// sides, the points, and nothing left in graphics mode afterwards.
TEST_F(PxPlot, CallLogOfOneDrawing) {
    steps_and_bars();
    EXPECT_EQ(run("<Enter>"), kPlotLeave);
    EXPECT_EQ(pictures(), 1);
    EXPECT_EQ(log.back(), "END");
    EXPECT_FALSE(ggstate().Qgraph);
    EXPECT_EQ(backend->beeps, 1);  // the drawing is ready
}

// Zoom, reset and legend keep their change when the plot is left with
// Enter; Escape undoes every change made during the display.
TEST_F(PxPlot, ZoomResetLegendAndEscape) {
    struct Case {
        const char* what;
        const char* keys;
        int function;
        int pictures;
        bool changed;  // the stored axes differ from the first drawing's
    } cases[] = {
        {"zoom, then Enter", "9<Right><Right><Right><Up><Up>Z<Right><Right><Up><Enter><Enter>", kPlotLeave, 2, true},
        {"zoom, then Escape", "9<Right><Right><Right><Up><Up>Z<Right><Right><Up><Enter><Esc>", kPlotCancel, 2, false},
        {"reset, then Enter", "R<Enter>", kPlotLeave, 2, true},
        {"reset, zoom, Escape", "RZ<Right><Up><Enter><Esc>", kPlotCancel, 3, false},
        {"legend box, then Enter", "9<Right><Up>L<Right><Up><Enter><Enter>", kPlotLeave, 2, true},
        {"zoom on one spot beeps, the box is given up", "Z<Enter><Esc><Enter>", kPlotLeave, 1, false},
        {"a box ended by another key is given up", "Z<Right>x<Enter>", kPlotLeave, 1, false},
        {"redraw key draws again", "<F6><Enter>", kPlotLeave, 2, false},
    };
    for (const Case& c : cases) {
        zolm::test::Keep keep;
        PXHEADER h = make(1, 1, {2, 2}, {8, 8});
        keep.headers.push_back(h);
        keep.points = {pt(1, 3, 3, "A111"), pt(1, 6, 5, "A111"), point(1, -1, 0, 0)};
        store(keep);
        pxheader() = PXHEADER{};
        log.clear();
        ASSERT_EQ(run(c.keys), c.function) << c.what;
        EXPECT_EQ(pictures(), c.pictures) << c.what;
        const PXHEADER after = stored(1);
        EXPECT_EQ(after.Axis != h.Axis, c.changed) << c.what;
        EXPECT_EQ(backend->left(), 0u) << c.what;
    }
}

// The point commands on the drawn plot, with scripted keys: the cursor
// starts below left of the frame, nearest to the point (3, 3).
TEST_F(PxPlot, PointCommandsByKeys) {
    struct Case {
        const char* keys;
        int pictures;
        std::int16_t flag1, flag2, code1, code2;  // Dataflag and Linecode of both points afterwards
        const char* tag1;
    } cases[] = {
        {"-<Enter>", 2, 2, 2, 10, 10, ""}, {"-+<Enter>", 3, 1, 1, 10, 10, ""},
        {"+<Enter>", 1, 1, 1, 10, 10, ""}, {"*<Enter>", 2, 2, 2, 10, 10, ""},
        {"M<Enter>", 2, 1, 1, 11, 11, ""}, {"THi<Enter><Enter>", 1, 1, 1, 11, 10, "Hi"},
    };
    for (const Case& c : cases) {
        zolm::test::Keep keep;
        keep.headers.push_back(make(1, 1, {2, 2}, {8, 8}));
        keep.points = {pt(1, 3, 3, "A111"), pt(1, 6, 5, "A111"), point(1, -1, 0, 0)};
        store(keep);
        pxheader() = PXHEADER{};
        log.clear();
        EXPECT_EQ(run(c.keys), kPlotLeave) << c.keys;
        EXPECT_EQ(pictures(), c.pictures) << c.keys;
        PXPOINT p1, p2;
        ASSERT_TRUE(read_point_record(1, p1));
        ASSERT_TRUE(read_point_record(2, p2));
        EXPECT_EQ(p1.Dataflag, c.flag1) << c.keys;
        EXPECT_EQ(p2.Dataflag, c.flag2) << c.keys;
        EXPECT_EQ(p1.Linecode, c.code1) << c.keys;
        EXPECT_EQ(p2.Linecode, c.code2) << c.keys;
        EXPECT_EQ(trimmed(p1.Ptag), c.tag1) << c.keys;
        EXPECT_EQ(backend->left(), 0u) << c.keys;
    }
}

TEST_F(PxPlot, ZoomAndResetRanges) {
    pxheader().Axis.fill(0);
    // Linear: SCALE2 with 8 X and 4 Y intervals.
    ASSERT_TRUE(px_set_axes({1.2f, 10}, {9.7f, 0.3f}));
    EXPECT_EQ(shown_range(pxheader()), (std::array<float, 4>{1, 10, 0, 10}));
    // Logarithmic: whole decades around the box.
    px_axis(pxheader(), 4, 1) = 1;
    ASSERT_TRUE(px_set_axes({0.5f, 0}, {2.3f, 4}));
    EXPECT_FLOAT_EQ(px_axis(pxheader(), 1, 1), 0);
    EXPECT_FLOAT_EQ(px_axis(pxheader(), 2, 1), 3);
    EXPECT_FLOAT_EQ(px_axis(pxheader(), 3, 1), 1);
    ASSERT_TRUE(px_set_axes({-1.5f, 0}, {-0.2f, 4}));
    EXPECT_FLOAT_EQ(px_axis(pxheader(), 1, 1), -2);
    EXPECT_FLOAT_EQ(px_axis(pxheader(), 2, 1), 0);
    // An empty range changes nothing.
    const auto before = pxheader().Axis;
    EXPECT_FALSE(px_set_axes({3, 1}, {3, 2}));
    EXPECT_EQ(pxheader().Axis, before);
}

// Several selected plots share the first plot's frame and range; each keeps
// its own range; a plot with another point count is marked -1.
TEST_F(PxPlot, SelectedPlotsShareTheFirstFrame) {
    zolm::test::Keep keep;
    keep.headers = {make(1, 1), make(2, 4, {0, 0}, {100, 100}), make(3, 7)};
    keep.points = {pt(1, 5, 5, "A011"), pt(1, 6, 6, "A011"), point(1, -1, 0, 0),  pt(2, 5, 5, "A011"),
                   pt(2, 6, 6, "A011"), point(2, -1, 0, 0),  pt(3, 5, 5, "A011"), point(3, -1, 0, 0)};
    store(keep);
    EXPECT_EQ(run("<Enter>", {1, 2, 3}), kPlotLeave);
    EXPECT_EQ(ptcount, (std::vector<std::int32_t>{0, 0, -1}));
    EXPECT_EQ(shown_range(stored(2)), shown_range(keep.headers[1]));
    EXPECT_NE(shown_range(stored(2)), shown_range(stored(1)));
    // The point (5, 5) of every plot was drawn at the same place.
    GGPOST(5, 5, 1);
    const std::string at = "M " + std::to_string(ggstate().GGpix[0]) + " " + std::to_string(ggstate().GGpix[1]);
    EXPECT_EQ(std::count(log.begin(), log.end(), at), 3);

    // Only the second plot drawn: the others are still counted against it,
    // and a tag given there goes to the same point of plot 1, not plot 3.
    log.clear();
    EXPECT_EQ(run("THi<Enter><Enter>", {1, 2, 3}, 2), kPlotLeave);
    EXPECT_EQ(ptcount, (std::vector<std::int32_t>{0, 2, -1}));  // the search counted plot 2's points
    for (std::int32_t rec : {1, 4, 7}) {
        PXPOINT p;
        ASSERT_TRUE(read_point_record(rec, p));
        EXPECT_EQ(trimmed(p.Ptag), rec == 7 ? "" : "Hi") << rec;
    }
}

TEST_F(PxPlot, HelpPrintAndEscapeWhileDrawing) {
    steps_and_bars();
    // Help shows the command line in the message bar (a fill, then text).
    EXPECT_EQ(run("H<Enter>"), kPlotLeave);
    EXPECT_EQ(logged("F ").size(), 1u);
    // Print without a hardcopy device.
    log.clear();
    EXPECT_EQ(run("P<Enter>"), kPlotPrint);
    EXPECT_TRUE(seen("Hardcopy Print Not available.   Press any key to continue..."));
    // Escape typed ahead stops the drawing before the plot.
    log.clear();
    keys("<Esc>");
    backend->ahead = 1;
    ptcount.assign(1, 0);
    int function = 0;
    const std::vector<std::int16_t> one{1};
    PXPLOT(one, ptcount, 1, 0, function);
    EXPECT_EQ(function, kPlotCancel);
    EXPECT_EQ(backend->left(), 0u);
}

// At debug level 3 each drawing pass first shows its trace and waits for
// a key: the shown plot, the selection with each point count, and the
// smallest first data record of the pass before.
TEST_F(PxPlot, DebugTraceOfEachPass) {
    steps_and_bars();
    pcunits().ndebug() = 3;
    EXPECT_EQ(run("<Enter>R<Enter><Enter>"), kPlotLeave);
    EXPECT_TRUE(seen("@100: THISPLOT, NPICK, PINDEX()/PTCOUNT: 0 1 1/0"));
    EXPECT_TRUE(seen("= JDFIRST 0"));
    // The reset's pass shows the first data record the drawing met.
    EXPECT_TRUE(seen("= JDFIRST " + std::to_string(stored(1).Npdata)));
    EXPECT_EQ(backend->left(), 0u);
}

}  // namespace
}  // namespace px_test
