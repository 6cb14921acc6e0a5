// Test support for drawing whole plots: plots stored in the work files
// with their axes set from their data ranges, and the picture of steps,
// bars, a missing value, a tag and a legend.
#pragma once

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "plot/editor/draw/pxplot.h"
#include "plot/editor/tests/px_draw_fixture.h"
#include "plot/editor/work/pxglobal.h"
#include "plot/editor/work/pxwork.h"
#include "plot/graphics/pltndx.h"

namespace px_test {

// Plots in the work files with the plot editor's default frame (a 10 by 8
// inch page); data ranges 0..10 both ways unless a test says otherwise.
class PxPlot : public PxDrawTest {
protected:
    // A plot's header: its axes set from the data ranges (rows 5-6) to the
    // shown ranges, the drawing settings of now.
    PXHEADER make(std::int16_t n, std::int32_t npdata, std::array<float, 2> lo = {0, 0},
                  std::array<float, 2> hi = {10, 10}) {
        PXHEADER h = header(n, npdata, "Plot " + std::to_string(n));
        h.Axis.fill(0);
        h.Ncurve = 0;
        h.Symbol.fill(0);
        for (int i = 1; i <= 2; ++i) {
            px_axis(h, 5, i) = 0;
            px_axis(h, 6, i) = 10;
        }
        pxheader() = h;
        EXPECT_TRUE(px_set_axes(lo, hi));
        h = pxheader();
        h.PLOTSET = plotset_from_state();
        pxheader() = PXHEADER{};
        return h;
    }
    static PXPOINT pt(std::int16_t plot, float x, float y, const char* symb) {
        PXPOINT p = point(plot, 10, x, y);
        p.Psymb = text<4>(symb);
        return p;
    }
    // The picture of the must-show list: steps with symbols and a missing
    // X, bars, a tagged point and a legend of two curves.
    void steps_and_bars() {
        zolm::test::Keep keep;
        PXHEADER h = make(1, 1);
        h.Legend[0] = text<20>("Steps");
        h.Legend[1] = text<20>("Bars");
        h.NLEG = 2;
        h.Symbol[128 + curve_slot('A') - 1] = 1;
        h.Symbol[128 + curve_slot('B') - 1] = 2;
        keep.headers.push_back(h);
        for (float x : {1.0f, 2.0f, 3.0f, 4.5f}) keep.points.push_back(pt(1, x, x * x / 2, "AA21"));
        keep.points.push_back(pt(1, 3.2451855e32f, 6, "AA21"));
        for (float x : {6.0f, 7.0f, 8.0f, 9.0f}) keep.points.push_back(pt(1, x, 10 - x, "BJ02"));
        PXPOINT tagged = pt(1, 7.5f, 8, "C031");
        tagged.Linecode = 11;
        tagged.Ptag = text<8>("peak");
        keep.points.push_back(tagged);
        keep.points.push_back(point(1, -1, 0, 0));
        store(keep);
    }
    int run(const std::string& script, std::vector<std::int16_t> selection = {1}, int thisplot = 0) {
        keys(script);
        ptcount.assign(selection.size(), 7);
        int function = 0;
        PXPLOT(selection, ptcount, static_cast<int>(selection.size()), thisplot, function);
        return function;
    }
    int pictures() const { return static_cast<int>(std::count(log.begin(), log.end(), "BEGIN")); }
    std::array<float, 4> shown_range(const PXHEADER& h) const {
        return {px_axis(h, 1, 1), px_axis(h, 2, 1), px_axis(h, 1, 2), px_axis(h, 2, 2)};
    }
    std::vector<std::int32_t> ptcount;
};

}  // namespace px_test
