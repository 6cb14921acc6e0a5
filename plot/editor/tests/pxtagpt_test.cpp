#include <gtest/gtest.h>

#include <algorithm>

#include "plot/editor/draw/pxmarkpt.h"
#include "plot/editor/draw/pxtagpt.h"
#include "plot/editor/tests/px_draw_fixture.h"
#include "plot/editor/work/pxglobal.h"
#include "plot/editor/work/pxwork.h"
#include "plot/graphics/ggdraw.h"

namespace px_test {
namespace {

// Plots 1-3 of 20 points and plot 4 of 19: point i of plot p at
// (0.4 i, 2 p), symbol "A" for odd i and "B" for even i. Plot units
// equal data values over a 10 by 10 frame; the legend box of plot 1
// covers (8..9.5, 8..9.5).
class PxPoints : public PxDrawTest {
protected:
    void SetUp() override {
        PxDrawTest::SetUp();
        GGSTATE& g = ggstate();
        for (int j = 1; j <= 2; ++j) {
            g.axsiz(1, j) = 0;
            g.axsiz(2, j) = 10;
            g.axsiz(3, j) = 0;
        }
        zolm::test::Keep keep;
        for (std::int16_t p = 1; p <= 4; ++p) {
            PXHEADER h = header(p, static_cast<std::int32_t>(keep.points.size()) + 1, "Plot");
            h.Axis.fill(0);
            px_axis(h, 2, 1) = 10;
            px_axis(h, 2, 2) = 10;
            px_axis(h, 7, 1) = 0.8f;
            px_axis(h, 8, 1) = 0.95f;
            px_axis(h, 7, 2) = 0.95f;
            px_axis(h, 8, 2) = 0.8f;
            h.Ncurve = 0;
            h.Symbol.fill(0);
            h.PLOTSET = plotset_from_state();
            keep.headers.push_back(h);
            for (int i = 1; i <= (p == 4 ? 19 : 20); ++i) {
                PXPOINT q = point(p, 10, 0.4f * static_cast<float>(i), 2.0f * p);
                q.Psymb = text<4>(i % 2 != 0 ? "A011" : "B021");
                keep.points.push_back(q);
            }
            keep.points.push_back(point(p, -1, 0, 0));
        }
        store(keep);
        PXGETBUF(1);
        GGSCAL(1, 0, 10, 0, 10);
        GGSCAL(2, 0, 10, 0, 10);
    }
    // Point i of plot p.
    PXPOINT at(int p, int i) {
        PXPOINT q;
        EXPECT_TRUE(read_point_record(rec(p, i), q));
        return q;
    }
    void put(int p, int i, const PXPOINT& q) { ASSERT_TRUE(write_point_record(rec(p, i), q)); }
    static std::int32_t rec(int p, int i) { return 21 * (p - 1) + i; }
    static std::string tag(const PXPOINT& q) { return std::string(q.Ptag.begin(), q.Ptag.end()); }

    const std::vector<std::int16_t> sel{1, 2, 3, 4};
    std::vector<std::int32_t> ptcount{0, 0, 0, -1};
};

using PxGetTag = PxDrawTest;

TEST_F(PxGetTag, EditsUpToEightCharacters) {
    struct Case {
        const char* keys;
        const char* tag;
        int count, function, beeps;
    } cases[] = {
        {"ab<Enter>", "ab      ", 2, 2, 0},
        {"abcdefghi<Enter>", "abcdefgh", 8, 2, 1},
        {"<Backspace>a<Backspace><Backspace>b<Enter>", "b       ", 1, 2, 2},
        {"ab<Esc>", "        ", 0, 1, 0},
        {"a<Down><Enter>", "a       ", 1, 2, 1},
    };
    ggnames().Fonts[0] = {'S', 'R'};
    for (const Case& c : cases) {
        keys(c.keys);
        std::string tag;
        int count = -1, function = -1;
        PXGETTAG("(     1,      2)  OLD TAG:            NEW TAG:", tag, count, function);
        EXPECT_EQ(tag, c.tag) << c.keys;
        EXPECT_EQ(count, c.count) << c.keys;
        EXPECT_EQ(function, c.function) << c.keys;
        EXPECT_EQ(backend->beeps, c.beeps) << c.keys;
        EXPECT_EQ(backend->left(), 0u) << c.keys;
        EXPECT_EQ(trimmed(ggnames().Fonts[0]), "SR") << c.keys;
    }
}

// Tagging the nearest shown point: typed text, the old tag again, a
// placeholder shown as its number, blanks erasing; in the hosts' viewer an
// empty answer erases the tag to blanks and the message bar says so.
TEST_F(PxPoints, TagsTheNearestShownPoint) {
    constexpr auto kViewer = TagAnswers::erase_on_empty;
    struct Case {
        const char* what;
        const char* old;
        const char* keys;
        const char* tag;
        std::int16_t linecode;
        TagAnswers answers = TagAnswers::keep_on_empty;
    } cases[] = {
        {"typed", "old", "Hi<Enter>", "Hi      ", 11},
        {"nothing typed: the old tag shows", "old", "<Enter>", "old     ", 11},
        {"placeholder: its number", "(      )", "<Enter>", "PT#    7", 11},
        {"blanks erase", "old", "  <Enter>", "(Erased)", 10},
        {"Escape changes nothing", "old", "x<Esc>", "old     ", 10},
        {"viewer: typed", "old", "Hi<Enter>", "Hi      ", 11, kViewer},
        {"viewer: nothing typed erases", "old", "<Enter>", "        ", 10, kViewer},
        {"viewer: blanks erase", "(      )", "  <Enter>", "        ", 10, kViewer},
        {"viewer: Escape changes nothing", "old", "<Esc>", "old     ", 10, kViewer},
    };
    for (const Case& c : cases) {
        PXPOINT q = at(1, 7);
        q.Ptag = text<8>(c.old);
        q.Linecode = 10;
        put(1, 7, q);
        keys(c.keys);
        float x = 2.75f, y = 2.1f;
        log.clear();
        px_tag_point(sel, ptcount, 4, 0, 1, x, y, c.answers);
        EXPECT_EQ(tag(at(1, 7)), c.tag) << c.what;
        // The bar is blanked for the answer, and again for "Nothing
        // Tagged" or the viewer's "(Erased)"; a taken answer blanks it no
        // more (the plot under it is put back).
        const bool escaped = std::string(c.keys).ends_with("<Esc>");
        const bool erased = c.answers == kViewer && c.linecode == 10 && !escaped;
        EXPECT_EQ(logged("F 0 0 999").size(), escaped || erased ? 2u : 1u) << c.what;
        EXPECT_EQ(at(1, 7).Linecode, c.linecode) << c.what;
        EXPECT_FLOAT_EQ(x, 2.8f) << c.what;  // the cursor moved onto the point
        EXPECT_FLOAT_EQ(y, 2) << c.what;
        EXPECT_EQ(pxheader().Nplot, 1) << c.what;
    }
    // A hidden point is never tagged: the next shown one is.
    PXPOINT q = at(1, 7);
    q.Dataflag = 2;
    put(1, 7, q);
    keys("Z<Enter>");
    float x = 2.9f, y = 2;
    PXTAGPT(sel, ptcount, 4, 0, 1, x, y);
    EXPECT_EQ(tag(at(1, 8)), "Z       ");
}

// A new tag takes the place of the one drawn at the point: the old one is
// drawn out in the background first, so that more strokes follow the
// cursor's going than for a point that had no tag drawn.
TEST_F(PxPoints, ANewTagRubsOutTheOldOne) {
    const auto strokes = [&](std::int16_t linecode) {
        PXPOINT q = at(1, 7);
        q.Ptag = text<8>("TALL");
        q.Linecode = linecode;
        put(1, 7, q);
        keys("X<Enter>");
        float x = 2.75f, y = 2.1f;
        log.clear();
        PXTAGPT(sel, ptcount, 4, 0, 1, x, y);
        EXPECT_EQ(tag(at(1, 7)), "X       ");
        // The cursor's last pixel is written as it goes.
        const auto last =
            std::find_if(log.rbegin(), log.rend(), [](const std::string& l) { return l.starts_with("W "); });
        return std::count_if(log.rbegin(), last, [](const std::string& l) { return l.starts_with("D "); });
    };
    const auto untagged = strokes(10);
    const auto tagged = strokes(11);
    EXPECT_GT(tagged, untagged);
}

// With plot 1 alone on the screen, its 7th point's tag goes to the 7th
// points of plots 2 and 3; plot 4 (another point count) is left alone.
TEST_F(PxPoints, TagsTheSamePointOfTheOtherPlots) {
    keys("Hi<Enter>");
    float x = 2.8f, y = 2;
    PXTAGPT(sel, ptcount, 4, 1, 1, x, y);
    for (int p = 1; p <= 3; ++p) {
        EXPECT_EQ(tag(at(p, 7)), "Hi      ") << p;
        EXPECT_EQ(at(p, 7).Linecode, 11) << p;
        EXPECT_EQ(tag(at(p, 6)), "        ") << p;
    }
    EXPECT_EQ(tag(at(4, 7)), "        ");
}

TEST_F(PxPoints, ShowHideFlipAndMark) {
    // Hide: the nearest shown point's symbol ("A", odd points) in range.
    EXPECT_GT(PXMARKPT(sel, ptcount, 4, 0, 1, 2.8f, 2, kMarkHide), 0);
    EXPECT_EQ(at(1, 7).Dataflag, 2);
    EXPECT_EQ(at(3, 1).Dataflag, 2);
    EXPECT_EQ(at(2, 8).Dataflag, 1);
    // Show finds only hidden points; after showing them, none is left.
    EXPECT_GT(PXMARKPT(sel, ptcount, 4, 0, 1, 0, 0, kMarkShow), 0);
    EXPECT_EQ(at(1, 7).Dataflag, 1);
    EXPECT_EQ(PXMARKPT(sel, ptcount, 4, 0, 1, 0, 0, kMarkShow), 0);
    // Flip swaps every point of the plots taking part (only plot 2 here).
    EXPECT_GT(PXMARKPT(sel, ptcount, 4, 2, 1, 0, 0, kMarkFlip), 0);
    EXPECT_EQ(at(2, 5).Dataflag, 2);
    EXPECT_EQ(at(1, 5).Dataflag, 1);
    // Mark toggles the tags of shown points; a placeholder stays hidden.
    PXPOINT q = at(1, 3);
    q.Ptag = text<8>("(Erased)");
    put(1, 3, q);
    q = at(1, 4);
    q.Linecode = 11;
    put(1, 4, q);
    EXPECT_GT(PXMARKPT(sel, ptcount, 4, 1, 1, 0, 0, kMarkTags), 0);
    EXPECT_EQ(at(1, 3).Linecode, 10);
    EXPECT_EQ(at(1, 4).Linecode, 10);
    EXPECT_EQ(at(1, 5).Linecode, 11);
    EXPECT_EQ(at(2, 5).Linecode, 10);  // hidden, and not in the picture
    // Points outside the displayed range are left alone.
    px_axis(pxheader(), 2, 1) = 1;
    PXPUTBUF(1);
    EXPECT_GT(PXMARKPT(sel, ptcount, 4, 1, 1, 0, 0, kMarkFlip), 0);
    EXPECT_EQ(at(1, 2).Dataflag, 2);
    EXPECT_EQ(at(1, 3).Dataflag, 1);
}

// Hide with the cursor in the legend box removes the box.
TEST_F(PxPoints, HideInTheLegendRemovesTheBox) {
    // A legend is drawn there.
    pxheader().NLEG = 1;
    ASSERT_TRUE(write_header_record(1, pxheader()));
    EXPECT_GT(PXMARKPT(sel, ptcount, 4, 0, 1, 9, 9, kMarkHide), 0);
    const PXHEADER h = stored(1);
    for (int row : {7, 8})
        for (int col : {1, 2}) EXPECT_EQ(px_axis(h, row, col), 0);
    EXPECT_EQ(at(1, 1).Dataflag, 1);
}

}  // namespace
}  // namespace px_test
