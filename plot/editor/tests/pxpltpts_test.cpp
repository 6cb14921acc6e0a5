#include <gtest/gtest.h>

#include "plot/editor/draw/pxpltpts.h"
#include "plot/editor/tests/px_draw_fixture.h"
#include "plot/editor/work/pxglobal.h"
#include "plot/graphics/ggdraw.h"

namespace px_test {
namespace {

// One plot whose data window 0..8 by 0..6 fills the frame from (1, 1) to
// (9, 7) inches: data value v lies at device unit 100 v + 100.
class PxPltPts : public PxDrawTest {
protected:
    void SetUp() override {
        PxDrawTest::SetUp();
        GGSCAL(1, 1, 9, 0, 8);
        GGSCAL(2, 1, 7, 0, 6);
        ggstate().Hchar[4] = 0.25f;
    }
    // Plot 1 with the points given (symbol codes as written), its header
    // in /PXHEADER/ with no curve table yet.
    void plot(const std::vector<PXPOINT>& points) {
        zolm::test::Keep keep;
        PXHEADER h = header(1, 1, "Plot");
        h.Axis.fill(0);
        px_axis(h, 2, 1) = 8;
        px_axis(h, 2, 2) = 6;
        h.Ncurve = 0;
        h.Symbol.fill(0);
        keep.headers.push_back(h);
        keep.points = points;
        keep.points.push_back(point(1, -1, 0, 0));
        store(keep);
        pxheader() = h;
    }
    static PXPOINT pt(float x, float y, const char* symb, std::int16_t code = 10, std::int16_t flag = 1) {
        PXPOINT p = point(1, code, x, y);
        p.Psymb = text<4>(symb);
        p.Dataflag = flag;
        return p;
    }
    void draw() {
        log.clear();
        PXPLTPTS(pxheader().Ncurve == 0, {1, 1}, {8, 6});
    }
    // The moves and draws of the log.
    std::vector<std::string> strokes() const {
        std::vector<std::string> out;
        for (const auto& l : log)
            if (l[0] == 'M' || l[0] == 'D') out.push_back(l);
        return out;
    }
};

using V = std::vector<std::string>;

// The second character of a symbol code joins a curve's points: 1 straight
// lines, A steps; a line leaving the window is cut at its edge, and a
// point outside only moves the pen.
TEST_F(PxPltPts, CurvesJoinTheirPointsWithinTheWindow) {
    struct Case {
        const char* what;
        std::vector<PXPOINT> points;
        V strokes;
    } cases[] = {
        {"straight lines",
         {pt(1, 1, "A101"), pt(2, 3, "A101"), pt(3, 2, "A101")},
         {"M 200 200", "D 300 400", "D 400 300"}},
        {"steps", {pt(1, 1, "AA01"), pt(2, 3, "AA01")}, {"M 200 200", "D 300 200", "D 300 400"}},
        {"no line", {pt(1, 1, "A001"), pt(2, 3, "A001")}, {"M 200 200", "M 300 400"}},
        {"out at the top and back: cut at y = 6",
         {pt(1, 1, "A101"), pt(2, 10, "A101"), pt(3, 1, "A101")},
         {"M 200 200", "M 200 200", "D 255 700", "M 344 700", "D 400 200", "M 400 200"}},
        {"a point left of the window starts the curve again",
         {pt(-1, 1, "A101"), pt(1, 1, "A101"), pt(2, 2, "A101")},
         {"M 200 200", "D 300 300"}},
        {"two curves keep their own previous points",
         {pt(1, 1, "A101"), pt(1, 5, "A102"), pt(2, 2, "A101"), pt(2, 4, "A102")},
         {"M 200 200", "M 200 600", "M 200 200", "D 300 300", "M 200 600", "D 300 500"}},
    };
    for (const Case& c : cases) {
        plot(c.points);
        draw();
        EXPECT_EQ(strokes(), c.strokes) << c.what;
        EXPECT_EQ(pxheader().Numpts, static_cast<std::int16_t>(c.points.size())) << c.what;
    }
}

// Bars stand on the window's bottom, half as wide as the distance to the
// previous point at most; the first bar of a curve comes with the bar of
// the point before it.
TEST_F(PxPltPts, BarsStandOnTheWindowBottom) {
    plot({pt(1, 2, "AJ01"), pt(2, 3, "AJ01"), pt(3, 1, "AJ01")});
    draw();
    // Each bar's outline: from its top right, left, down, right and up.
    const V bar2{"M 325 400", "D 275 400", "D 275 100", "D 325 100", "D 325 400"};
    const V bar1{"M 225 300", "D 175 300", "D 175 100", "D 225 100", "D 225 300"};
    const V bar3{"M 425 200", "D 375 200", "D 375 100", "D 425 100", "D 425 200"};
    const V s = strokes();
    auto has = [&s](const V& part) { return std::search(s.begin(), s.end(), part.begin(), part.end()) != s.end(); };
    EXPECT_TRUE(has(bar1));
    EXPECT_TRUE(has(bar2));
    EXPECT_TRUE(has(bar3));
    EXPECT_EQ(std::count(s.begin(), s.end(), "D 175 100") + std::count(s.begin(), s.end(), "D 275 100") +
                  std::count(s.begin(), s.end(), "D 375 100"),
              3);
}

// Missing coordinates get markers at the window's edge; a hidden point is
// a dot; a tag is written beside its point.
TEST_F(PxPltPts, MarkersDotsAndTags) {
    const float big = 3.2451855e32f;
    PXPOINT tagged = pt(4, 4, "A011", 11);
    tagged.Ptag = text<8>("Hi");
    plot({pt(big, 3, "A001"), pt(2, -2 * big, "A001"), pt(5, 5, "A001", 10, 2), tagged, pt(big, 9, "A001")});
    log.clear();
    draw();
    const V s = strokes();
    // -29 (X at 2 ** 108) at the right edge, -28 (Y below -2 ** 108) at the
    // bottom, both drawn from a pen-up start and ending where they began.
    ASSERT_GE(s.size(), 2u);
    EXPECT_EQ(s[0], "M 900 400");
    EXPECT_GE(std::count(s.begin(), s.end(), "M 300 100"), 2);
    // The hidden point: a move and a draw on the same spot.
    const auto dot = std::find(s.begin(), s.end(), "M 600 600");
    ASSERT_NE(dot, s.end());
    EXPECT_EQ(*(dot + 1), "D 600 600");
    // The tag: after the point's move, the text starts half a character
    // (12 units) to the right.
    const auto at = std::find(s.begin(), s.end(), "M 500 500");
    ASSERT_NE(at, s.end());
    EXPECT_EQ(*(at + 1), "M 512 500");
    // A missing X with Y above the window is not drawn; every point counts.
    EXPECT_EQ(pxheader().Numpts, 5);
}

// "NO DATA TO PLOT" without points, "NO POINTS IN RANGE" when none lies in
// the window; both centred in the data window.
TEST_F(PxPltPts, EmptyPlotsSaySo) {
    ggstate().Axsiz = {1, 8, 0, 1, 6, 0};
    auto text_log = [this](const char* t) {
        log.clear();
        GGMOVE(5, 4, 0);
        GGTEXT(ggstate().Hchar[2], 0, ggstate().Pencode[2], t, static_cast<int>(std::string(t).size()), 0, 0);
        return strokes();
    };
    plot({});
    draw();
    V drawn = strokes();
    EXPECT_EQ(drawn, text_log("NO DATA TO PLOT"));
    EXPECT_EQ(pxheader().Numpts, 0);
    plot({pt(20, 1, "A101"), pt(1, 20, "A101")});
    draw();
    drawn = strokes();
    EXPECT_EQ(drawn, text_log("NO POINTS IN RANGE"));
    EXPECT_EQ(pxheader().Numpts, 2);
}

// The legend box goes into the corner farthest from the points, only on a
// plot's first drawing with legend texts and no box.
TEST_F(PxPltPts, LegendTakesTheEmptiestCorner) {
    plot({pt(0.5f, 0.5f, "A001"), pt(1, 1, "A001"), pt(7.5f, 0.5f, "A001"), pt(0.5f, 5.5f, "A001")});
    pxheader().NLEG = 1;
    draw();
    const PXHEADER& h = pxheader();
    // The top right corner: the box reaches from a symbol height inside
    // the right edge to at most a quarter of the width, below the top.
    EXPECT_NEAR(px_axis(h, 8, 1), 7.75f / 8, 1e-6);
    EXPECT_FLOAT_EQ(px_axis(h, 7, 1), 0.75f);
    EXPECT_NEAR(px_axis(h, 7, 2), 5.75f / 6, 1e-6);
    EXPECT_GT(px_axis(h, 7, 2), px_axis(h, 8, 2));
    EXPECT_GT(px_axis(h, 8, 2), 0.5f);
    // Drawn again (Numpts set) or without legend texts: left as it is.
    const auto placed = h.Axis;
    px_axis(pxheader(), 7, 1) = 0;
    px_axis(pxheader(), 8, 1) = 0;
    draw();
    EXPECT_EQ(px_axis(pxheader(), 8, 1), 0);
    pxheader().Numpts = 0;
    pxheader().NLEG = 0;
    draw();
    EXPECT_EQ(px_axis(pxheader(), 8, 1), 0);
    pxheader().NLEG = 1;
    pxheader().Numpts = 0;
    draw();
    EXPECT_EQ(pxheader().Axis, placed);
}

}  // namespace
}  // namespace px_test
