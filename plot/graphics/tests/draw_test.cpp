#include <gtest/gtest.h>

#include <algorithm>

#include "flib/runtime/base/records.h"
#include "platform/gkit/font.h"
#include "plot/graphics/ggaxis.h"
#include "plot/graphics/ggdevice.h"
#include "plot/graphics/ggdraw.h"
#include "plot/graphics/gglegend.h"
#include "plot/graphics/tests/gg_fixture.h"

namespace gg_test {
namespace {

// A screen of 1000 by 800 device units showing a 10 by 8 inch page: 100
// units per inch each way.
class DrawTest : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        entry(1, driver("s.drv", spec("VGA", 0, 999, 799)));
        ggstate().FontID = font_id({'B', 'M'});
        GGLODDRV(1);
        ASSERT_EQ(ggluns().Kpdev, 1);
        log.clear();
    }
};

TEST_F(DrawTest, SymbolStrokes) {
    GGMOVE(5, 4, 0);  // (500, 400)
    log.clear();
    std::int32_t sx = 0, sy = 0;
    GGSYMSIZ(0.35f, sx, sy);
    ASSERT_EQ(sx, 4);
    ASSERT_EQ(sy, 5);
    // Symbol 1 (a diamond) is drawn from the pen position.
    GGSYMB(1, 0.35f);
    EXPECT_EQ(log, (std::vector<std::string>{"D 500 400", "D 500 390", "D 492 400", "D 500 410", "D 508 400",
                                             "D 500 390", "D 500 400"}));
    // Negative: reached with the pen up, and back to the centre at the end.
    log.clear();
    GGSYMB(-11, 0.35f);
    EXPECT_EQ(log, (std::vector<std::string>{"M 500 400", "D 492 400", "D 508 400", "D 500 400", "M 500 400"}));
    // A character starts with the pen up; a negative entry lifts the pen.
    log.clear();
    GGSYMB('!', 0.35f);
    EXPECT_EQ(log, (std::vector<std::string>{"M 500 415", "D 500 400", "M 500 390", "D 500 385"}));
    log.clear();
    GGSYMB(129, 0.35f);  // code 1 again
    EXPECT_EQ(log.size(), 7u);
    log.clear();
    for (int code : {0, 14, 23, 26, 32, 128, 256, -128}) GGSYMB(code, 0.35f);
    EXPECT_TRUE(log.empty());
}

TEST_F(DrawTest, ScalingAndPenPositions) {
    GGSCAL(1, 1, 9, 0, 100);  // 1 inch shows 0, 9 inches 100
    GGSCAL(2, 1, 7, -3, 3);
    GGMOVE(50, 0, 1);
    EXPECT_EQ(log.back(), "M 500 400");
    EXPECT_FLOAT_EQ(ggstate().GGxy[0], 5);
    GGDRAW(100, 3, 1);
    EXPECT_EQ(log.back(), "D 900 700");
    EXPECT_FLOAT_EQ(ggstate().GGold[0], 5);
    // Beyond the drawable area: clamped at the maximum only.
    GGMOVE(20, -2, 0);
    EXPECT_EQ(log.back(), "M 999 -200");
    // Equal positions or equal values change nothing.
    const auto org = ggstate().GGorg, del = ggstate().GGdel;
    GGSCAL(1, 2, 2, 0, 1);
    GGSCAL(2, 1, 3, 5, 5);
    GGSCAL(4, 1, 3, 5, 6);
    EXPECT_EQ(ggstate().GGorg, org);
    EXPECT_EQ(ggstate().GGdel, del);
    // A position that is no number stays inside the device's range.
    GGMOVE(1e30f, -1e30f, 0);
    EXPECT_EQ(log.back(), "M 999 -32768");
}

TEST_F(DrawTest, LinesSetStyleAndPenOnlyWhenTheyChange) {
    GGLINE(1, 1, 0, 3, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"L 3", "P 2", "D 100 100", "L 1"}));
    log.clear();
    GGLINE(2, 1, 0, 1, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"D 200 100"}));
    log.clear();
    GGLINE(3, 1, 0, 0, 2);  // style 0 moves
    EXPECT_EQ(log, (std::vector<std::string>{"L 0", "M 300 100", "L 1"}));
}

// A bar: outline from the right edge on the y1 side, hatching inside, and
// the pen back at the bar's centre point.
TEST_F(DrawTest, BarsAndHatching) {
    ggstate().Hchar[4] = 0.5f;  // bars at most 1 inch wide; hatch lines 33 units apart
    GGBOX(2, 1, 0, 4, 3, 0, 10, 0, 3);
    EXPECT_EQ(log, (std::vector<std::string>{"P 3", "M 250 100", "D 150 100", "D 150 300", "D 250 300", "D 250 100",
                                             "M 200 100"}));
    // The limits cut the bar.
    log.clear();
    GGBOX(2, 1, 0, 4, 3, 1.75f, 2.25f, 0, 3);
    EXPECT_EQ(log[0], "M 225 100");
    EXPECT_EQ(log[1], "D 175 100");
    // Parallel to the y1 edge, and across it.
    log.clear();
    GGBOX(2, 1, 0, 4, 3, 0, 10, 4, 3);
    EXPECT_EQ(std::vector<std::string>(log.begin() + 5, log.begin() + 7),
              (std::vector<std::string>{"M 150 133", "D 250 133"}));
    EXPECT_EQ(log.size(), 5u + 2u * 6u + 1u);  // lines at 33, 66, ..., 198 units up
    log.clear();
    GGBOX(2, 1, 0, 4, 3, 0, 10, 5, 3);
    EXPECT_EQ(std::vector<std::string>(log.begin() + 5, log.begin() + 7),
              (std::vector<std::string>{"M 183 100", "D 183 300"}));
    EXPECT_EQ(log.size(), 5u + 2u * 3u + 1u);
    // Diagonals join a point on the y1 edge and one on the side edge, both
    // turning their corners.
    log.clear();
    GGBOX(2, 1, 0, 4, 3, 0, 10, 2, 3);
    EXPECT_EQ(std::vector<std::string>(log.begin() + 5, log.begin() + 7),
              (std::vector<std::string>{"M 183 100", "D 150 133"}));
    EXPECT_EQ(log.size(), 5u + 2u * 9u + 1u);  // 33 .. 297 along 300 units of outline
    EXPECT_EQ(log[log.size() - 3], "M 250 297");
    EXPECT_EQ(log[log.size() - 2], "D 247 300");
    log.clear();
    GGBOX(2, 1, 0, 4, 3, 0, 10, 3, 3);
    EXPECT_EQ(std::vector<std::string>(log.begin() + 5, log.begin() + 7),
              (std::vector<std::string>{"M 217 100", "D 250 133"}));
}

// The legend box: entries sorted by curve number (curve -1 first), at most
// 20 of them, inside the box's outline.
TEST_F(DrawTest, LegendBox) {
    ggstate().Hchar[3] = 0.25f;
    ggstate().Hchar[4] = 0.2f;
    std::array<float, 30> axis{};
    axis[6] = 0.5f;  // left and right edge: Axis(7,1), Axis(8,1)
    axis[7] = 0.75f;
    axis[15 + 6] = 0.75f;  // top and bottom edge: Axis(7,2), Axis(8,2)
    axis[15 + 7] = 0.5f;
    const std::vector<std::string> texts{"one", "two", "three"};
    std::array<std::int32_t, 64> numbers{};
    numbers[2] = 1;  // slot 3: curve 2
    numbers[4] = 2;  // slot 5: curve 1
    numbers[8] = 3;  // slot 9: curve -1 (all bits of its curve field set)
    std::vector<int> unpacked;
    const LegendUnpack unpack = [&unpacked](int c) {
        unpacked.push_back(c);
        LegendSlot s;
        s.curve = c == 3 ? 2 : c == 5 ? 1 : c == 9 ? -1 : 30 - c;
        s.Symcode = c == 5 ? 40 : 1;  // a character code is drawn centred
        s.Linpat = c == 9 ? 0 : 2;
        s.lincolor = 4;
        return s;
    };
    GGLEGEND(texts, 3, axis, {1, 1}, {8, 6}, numbers, unpack);
    EXPECT_EQ(unpacked, (std::vector<int>{3, 5, 9, 9, 5, 3}));
    EXPECT_NE(std::find(log.begin(), log.end(), "M 500 550"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "D 700 550"), log.end());
    EXPECT_EQ(std::count(log.begin(), log.end(), "P 4"), 2);  // line samples for slots 5 and 3 only

    // 25 slots with legend numbers: the first 20 are listed, by curve.
    numbers.fill(1);
    for (int c = 21; c <= 64; ++c) numbers[static_cast<std::size_t>(c - 1)] = c <= 25 ? 1 : 0;
    unpacked.clear();
    GGLEGEND(texts, 3, axis, {1, 1}, {8, 6}, numbers, unpack);
    ASSERT_EQ(unpacked.size(), 40u);
    EXPECT_EQ(std::vector<int>(unpacked.begin() + 20, unpacked.begin() + 24), (std::vector<int>{9, 5, 3, 20}));
    EXPECT_EQ(std::count_if(unpacked.begin(), unpacked.end(), [](int c) { return c > 20; }), 0);
    // An unset box or no legends draws nothing.
    log.clear();
    GGLEGEND(texts, 0, axis, {1, 1}, {8, 6}, numbers, unpack);
    axis[7] = 0.5f;
    GGLEGEND(texts, 3, axis, {1, 1}, {8, 6}, numbers, unpack);
    EXPECT_TRUE(log.empty());
}

// Where the characters of a text start, relative to the pen: each character
// is drawn by a move to its place and its strokes.
std::vector<std::string> places(const std::vector<std::string>& log) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i + 1 < log.size(); ++i) {
        if (log[i][0] == 'M' && log[i + 1][0] == 'M') out.push_back(log[i].substr(2));
    }
    return out;
}

TEST_F(DrawTest, TextPositionsWithExponentsAndSymbols) {
    // Height 0.35: cells of 7 x 4 = 28 units (0.28 in) by 7 x 5 = 35 (0.35 in).
    // Positions in 4-byte reals are truncated to device units (1.14 in shows
    // as 113).
    GGMOVE(1, 1, 0);
    log.clear();
    GGTEXT(0.35f, 0, 1, "x^2~y", 5, -1, -1);
    // x, then 2 raised by half the text height, then y on the base line; the
    // controls take no room; the pen ends after the text.
    EXPECT_EQ(places(log), (std::vector<std::string>{"113 117", "141 134", "169 117"}));
    EXPECT_EQ(log.back(), "M 184 99");
    // The raised digit is drawn at 0.8 of the height: step 4 x 3 instead of 5 x 4.
    const auto two = std::find(log.begin(), log.end(), "M 141 134");
    ASSERT_NE(two, log.end());
    EXPECT_EQ(*(two + 1), "M 132 142");  // '2' starts at grid point (0, 7)

    // "\5" draws plot symbol 5 centred (pen returns), half a cell on as the
    // escape takes no room of its own; "\^" a caret; a text ending in "\"
    // stops there.
    GGMOVE(1, 1, 0);
    log.clear();
    GGTEXT(0.35f, 0, 1, "\\5", 2, -1, 0);
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[0], "M 121 100");
    EXPECT_EQ(log[1], "M 121 100");  // symbol 5 from its centre, pen up
    EXPECT_EQ(log[log.size() - 2], "M 121 100");
    GGMOVE(1, 1, 0);
    log.clear();
    GGTEXT(0.35f, 0, 1, "\\^", 2, -1, 0);
    EXPECT_EQ(log[1], "M 92 105");  // '^' starts at grid point (1, 6)
    GGMOVE(1, 1, 0);
    log.clear();
    GGTEXT(0.35f, 0, 1, "a\\", 2, -1, 0);
    EXPECT_EQ(places(log).size(), 1u);
    // Centred and right-justified texts start half and all their width left.
    for (auto [just, place] : {std::pair{0, "485 117"}, std::pair{1, "457 117"}}) {
        GGMOVE(5, 1, 0);
        log.clear();
        GGTEXT(0.35f, 0, 1, "ab", 2, just, -1);
        EXPECT_EQ(places(log)[0], place);
    }
    // Nothing for an empty text.
    log.clear();
    GGTEXT(0.35f, 0, 1, "ab", 0, -1, -1);
    EXPECT_TRUE(log.empty());
}

// The layer's own font (the bitmap characters, 32..126) draws every letter
// of the PC character set: an accented letter as its base letter and more
// strokes (its accent; an i gives its dot up to it), "ae", "ss" and the
// Greek letters that look like Latin ones as their first letter, and a code
// that is no letter as "?"; never a blank, and never a plot symbol (0x81
// once drew symbol 1, 0x90 nothing).
TEST_F(DrawTest, EveryLetterOfThePcSetInTheLayersFont) {
    const auto draws = [this](unsigned char c) {
        GGMOVE(1, 1, 0);
        log.clear();
        const std::string text(1, static_cast<char>(c));
        GGTEXT(0.35f, 0, 1, text, 1, -1, -1);
        return std::count_if(log.begin(), log.end(), [](const std::string& l) { return l[0] == 'D'; });
    };
    int letters = 0;
    for (int code = 128; code < 256; ++code) {
        SCOPED_TRACE(code);
        const auto near = gkit::NearestLetterOf(static_cast<unsigned char>(code));
        const auto drawn = draws(static_cast<unsigned char>(code));
        if (code == 255) {
            EXPECT_EQ(drawn, 0);  // the fixed blank
            continue;
        }
        EXPECT_GT(drawn, 0);
        if (!near) {
            EXPECT_EQ(drawn, draws('?'));
            continue;
        }
        ++letters;
        const auto base = draws(static_cast<unsigned char>(near->letters[0]));
        if (near->accent == gkit::Accent::none) {
            EXPECT_EQ(drawn, base);
        } else if (near->letters != "i") {
            EXPECT_GT(drawn, base);
        }
    }
    EXPECT_EQ(letters, 42);
}

// A picture is begun and ended once; an end without a begun picture writes
// nothing.
TEST_F(DrawTest, PicturesAreBracketed) {
    GGOFF();
    EXPECT_TRUE(log.empty());
    GGON();
    GGON();
    GGOFF();
    GGOFF();
    EXPECT_EQ(log, (std::vector<std::string>{"BEGIN", "M 0 0", "END", "BEGIN", "M 0 0", "END"}));
    EXPECT_FALSE(ggstate().Qgraph);
}

// Frame sides: the stretch before the first tick, a tick mark at every
// spacing, the last tick at the side's end, and the stretch after it.
TEST_F(DrawTest, AxisSidesAndTicks) {
    ggstate().Hchar[0] = 0.25f;
    ggstate().Pencode[0] = 3;
    GGAXIS(1, 1, 2, 1, -1, 0.5f, false);
    EXPECT_EQ(log,
              (std::vector<std::string>{"P 3", "M 100 100", "D 150 100", "D 150 75", "D 150 100", "D 250 100",
                                        "D 250 75", "D 250 100", "D 350 100", "D 350 75", "D 350 100", "D 400 100"}));
    // Spacing 0: one interval, ticks at both ends; a vertical side marks to
    // the left for a positive direction.
    log.clear();
    GGAXIS(1, 1, 2, 0, 2, 0, false);
    EXPECT_EQ(log, (std::vector<std::string>{"P 3", "M 100 100", "D 100 100", "D 75 100", "D 100 100", "D 100 300",
                                             "D 75 300", "D 100 300", "D 100 300"}));
    // A logarithmic side gets minor ticks at 2, 4, 6 and 8 in each decade.
    log.clear();
    GGAXIS(1, 1, 1, 1, -1, 0, true);
    for (const char* minor : {"D 130 80", "D 160 80", "D 177 80", "D 190 80"}) {
        EXPECT_NE(std::find(log.begin(), log.end(), minor), log.end()) << minor;
    }
    // A side that is not a whole number of spacings still ends at its end;
    // a spacing that would make countless ticks is bounded.
    log.clear();
    GGAXIS(1, 1, 2.5f, 1, -1, 0, false);
    EXPECT_EQ(log.back(), "D 350 100");
    log.clear();
    GGAXIS(1, 1, 2, 1e-30f, -1, 0, false);
    EXPECT_LT(log.size(), 5000u);
}

TEST_F(DrawTest, AxisLabelsAndFactor) {
    ggstate().Hchar = {0.25f, 0.25f, 0.25f, 0.25f, 0.25f};
    ggstate().Vspace = 0.25f;
    // Two labels on three ticks: the first and the last tick; below the side.
    GGAXLB(1, 2, 2, 1, -1, 0.5f, {"0", "2", "", "3"}, 2, 3);
    std::vector<std::string> moves;
    for (const auto& l : log)
        if (l == "M 150 150" || l == "M 350 150" || l == "M 250 150" || l == "M 350 75") moves.push_back(l);
    moves.erase(std::unique(moves.begin(), moves.end()), moves.end());
    EXPECT_EQ(moves, (std::vector<std::string>{"M 150 150", "M 350 150", "M 350 75"}));
    EXPECT_EQ(log.back(), "M 100 200");
    // Blank labels are skipped.
    log.clear();
    GGAXLB(1, 1, 2, 1, -1, 0.5f, {"", "  "}, 2, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"M 100 100"}));
}

// The smallest and largest device x any pen position of the log reaches.
std::pair<int, int> x_reach(const std::vector<std::string>& log) {
    int lo = 1 << 30, hi = -(1 << 30);
    for (const auto& l : log) {
        if (l.size() < 3 || (l[0] != 'M' && l[0] != 'D')) continue;
        const int x = std::stoi(l.substr(2));
        lo = std::min(lo, x);
        hi = std::max(hi, x);
    }
    return {lo, hi};
}

// Tick labels never run together and are never cut: a label that would
// touch the one before it (or leave the room a matrix gives it) is left out,
// and labels wider than the margin are written smaller, whole, between the
// picture's edge and the axis.
TEST_F(DrawTest, AxisLabelsStayApartAndWhole) {
    // Cells of 0.21 in: a 3-character label is 0.63 in wide, the ticks
    // 0.5 in apart; labels are anchored 0.5 in below the side (y 250).
    ggstate().Hchar = {0.25f, 0.25f, 0.25f, 0.25f, 0.25f};
    ggstate().Vspace = 0.25f;
    const std::vector<std::string> hundreds{"100", "200", "300", "400", "500", "600", "700"};
    const struct {
        float roomEnd;
        std::vector<std::string> anchors;
    } cases[] = {
        {1e30f, {"M 100 250", "M 200 250", "M 300 250", "M 400 250"}},  // every other one
        {3.2f, {"M 100 250", "M 200 250"}},                             // "300" would reach 3.315
    };
    // A label's anchor: a move to a tick's place on the label line.
    const auto anchors_of = [&](int every) {
        std::vector<std::string> anchors;
        for (const auto& l : log)
            if (l[0] == 'M' && l.ends_with(" 250") && std::stoi(l.substr(2)) % every == 0) anchors.push_back(l);
        return anchors;
    };
    for (const auto& c : cases) {
        log.clear();
        gg_axis_labels(1, 3, 3, 0.5f, -1, 0, hundreds, 7, 0, AxisLabelRoom{-1e30f, c.roomEnd});
        EXPECT_EQ(anchors_of(50), c.anchors) << c.roomEnd;
    }
    // Labels of unequal widths stay evenly spaced: with ticks 0.75 in
    // apart, "9" (one cell) leaves room for "10.8" after it, but the labels
    // shown are every second one from the first.
    log.clear();
    gg_axis_labels(1, 3, 3.75f, 0.75f, -1, 0, {"1.80", "3.60", "5.40", "7.20", "9", "10.8"}, 6, 0, AxisLabelRoom{});
    EXPECT_EQ(anchors_of(25), (std::vector<std::string>{"M 100 250", "M 250 250", "M 400 250"}));
    // A Y label of 8 characters (1.68 in) left of a side 1 in from the
    // picture's edge, where the gap (0.42 in) leaves 0.58 in, is written
    // smaller: it starts right of the edge and ends before the tips of the
    // side's ticks (0.21 in long); one on the right side likewise between
    // the ticks and the picture's other edge (10 in).
    // The label's strokes: the log but for the last move, back to the side.
    const auto drawn = [&] { return x_reach(std::vector<std::string>(log.begin(), log.end() - 1)); };
    log.clear();
    GGAXLB(1, 1, 2, 0, 2, 0, {"-0.00036"}, 1, 0);
    EXPECT_GE(drawn().first, 0);
    EXPECT_LT(drawn().second, 100 - 21);
    EXPECT_GT(drawn().second, 40);  // as wide as the room allows
    log.clear();
    GGAXLB(9, 1, 2, 0, -2, 0, {"-0.00036"}, 1, 0);
    EXPECT_LE(drawn().second, 999);
    EXPECT_GT(drawn().first, 900 + 21);
}

// A left side's factor that does not fit between an upright axis label
// filling the side and the axis goes over the axis's top end when it stays
// under the texts above (the room's top), starting right of the axis
// label; else it stays beside the axis and ends left of its ticks.
TEST_F(DrawTest, AxisFactorBesideALongAxisLabel) {
    ggstate().Hchar = {0.1f, 0.1f, 0.1f, 0.1f, 0.1f};
    ggstate().Vspace = 0.05f;
    const struct {
        float top;
        bool over;
    } cases[] = {{1e30f, true}, {3.1f, false}};
    for (const auto& c : cases) {
        AxisLabelRoom room;
        room.keepLo = 0, room.keepHi = 8, room.keepRight = 0.75f;  // the axis label, 0.75 in wide
        room.top = c.top;
        log.clear();
        gg_axis_labels(1, 1, 2, 1, 2, 0, {" ", " ", " "}, 3, -5, room);
        int lo = 1 << 30, hi = -(1 << 30);
        for (const auto& l : std::vector<std::string>(log.begin(), log.end() - 1)) {
            if (l.size() < 3 || l[0] != 'D') continue;
            const int y = std::stoi(l.substr(l.rfind(' ') + 1));
            lo = std::min(lo, y);
            hi = std::max(hi, y);
        }
        const auto [left, right] = x_reach(std::vector<std::string>(log.begin(), log.end() - 1));
        ASSERT_LT(lo, hi) << c.top;  // the factor was drawn
        if (c.over) {
            EXPECT_GT(lo, 300) << "over the top end";
            EXPECT_GE(left, 75) << "right of the axis label";
        } else {
            EXPECT_LE(hi, 310) << "under the room's top";
            EXPECT_LT(right, 100 - 10) << "left of the ticks";
        }
    }
}

// A bottom side's factor stays over the floor a matrix gives it (the foot
// of its frame's row, where the frame below ends): it goes right of the
// last label, on the labels' line, where the room along the side holds
// it, else it rises onto the floor; without a floor it hangs under the
// last label.
TEST_F(DrawTest, BottomFactorStaysOverTheFloor) {
    ggstate().Hchar = {0.1f, 0.1f, 0.1f, 0.1f, 0.1f};
    ggstate().Vspace = 0.05f;
    const struct {
        float floor, hi;
        bool beside;
    } cases[] = {{-1e30f, 1e30f, false}, {2.7f, 1e30f, true}, {2.7f, 3.1f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.floor << " " << c.hi);
        AxisLabelRoom room;
        room.floor = c.floor;
        room.hi = c.hi;
        log.clear();
        const FactorBox box = gg_axis_labels(1, 3, 2, 1, -1, 0, {"1.0", "2.0", "3.0"}, 3, 6, room);
        ASSERT_LT(box[0], box[2]);
        // The labels' line: 0.15 in under the side, the labels 0.1 high.
        if (c.floor < 0) {
            EXPECT_LT(box[3], 3 - 0.15f - 0.1f) << "under the labels";
        } else {
            EXPECT_GE(box[1], c.floor);
        }
        if (c.beside) {
            EXPECT_GT(box[0], 3.0f) << "right of the last label";
            EXPECT_GT(box[3], 3 - 0.15f - 0.1f) << "on the labels' line";
        } else if (c.floor > 0) {
            EXPECT_LT(box[0], 3.0f);
        }
    }
}

// The plotter waits for the user; Escape leaves graphics off.
TEST_F(DrawTest, PlotterPrompt) {
    start("<Esc><Enter>");
    entry(2, driver("hp.drv", spec("PLOT", 2, 10299, 7649)), "COM1:");
    ggluns().Kpdev = 2;
    GGON();
    EXPECT_EQ(rows(1, 1)[0], " Press ENTER when Plotter is ready or ESCAPE to cancel...");
    EXPECT_FALSE(ggstate().Qgraph);
    EXPECT_EQ(std::count(log.begin(), log.end(), "BEGIN"), 0);
    GGON();
    EXPECT_TRUE(ggstate().Qgraph);
    // A plotter on a port draws into the hardcopy work file (handed on
    // at the end of the picture).
    EXPECT_EQ(ports.back(), trimmed(ggnames().GGhcfile));
    EXPECT_EQ(backend->beeps, 2);
    GGOFF();
    EXPECT_EQ(log.back(), "END");
}

}  // namespace
}  // namespace gg_test
