#include <gtest/gtest.h>

#include <array>

#include "plot/editor/draw/pxfindpt.h"
#include "plot/editor/tests/px_fixture.h"
#include "plot/editor/work/pxglobal.h"
#include "plot/graphics/ggrecords.h"

namespace px_test {
namespace {

// Three plots of two points each: plot i at (i, 2) and (3, 4.5 i), their
// records 3i - 2 and 3i - 1, the end markers 3i. Plot units equal data
// values; the frame is 10 by 10 with the legend box over (5..9, 5..9).
class PxFind : public PxTest {
protected:
    void SetUp() override {
        PxTest::SetUp();
        zolm::test::Keep keep;
        keep.plots(3);
        store(keep);
        GGSTATE& st = ggstate();
        st.GGorg = {0, 0, 0};
        st.GGdel = {1, 1, 1};
        for (int j = 1; j <= 2; ++j) {
            st.axsiz(1, j) = 0;
            st.axsiz(2, j) = 10;
            st.axsiz(3, j) = 0;
        }
        range(0, 10, 0, 20);
        axis(7, 1) = 0.5f;
        axis(8, 1) = 0.9f;
        axis(7, 2) = 0.9f;
        axis(8, 2) = 0.5f;
        pxheader().NLEG = 1;
    }
    float& axis(int row, int col) { return pxheader().Axis[static_cast<std::size_t>(row - 1 + 15 * (col - 1))]; }
    void range(float x1, float x2, float y1, float y2) {
        axis(1, 1) = x1;
        axis(2, 1) = x2;
        axis(1, 2) = y1;
        axis(2, 2) = y2;
    }
    void hide(std::int32_t rec) {
        PXPOINT p;
        ASSERT_TRUE(read_point_record(rec, p));
        p.Dataflag = 2;
        ASSERT_TRUE(write_point_record(rec, p));
    }
};

TEST_F(PxFind, NearestPointOfThePlotsTakingPart) {
    struct Case {
        const char* what;
        std::vector<std::int16_t> selection;
        int thisplot;
        float x, y;
        int skip;
        std::int32_t record, number;
    } cases[] = {
        {"nearest", {1, 2, 3}, 0, 2.1f, 2, 0, 4, 1},
        {"a tie goes to the first met", {1, 2, 3}, 0, 1.5f, 2, 0, 1, 1},
        {"second point of its plot", {1, 2, 3}, 0, 3, 13, 0, 8, 2},
        {"only the plot shown", {1, 2, 3}, 2, 1, 2, 0, 4, 1},
        {"plots not selected are passed over", {3}, 0, 1, 2, 0, 7, 1},
        {"none", {7}, 0, 1, 2, 0, -1, 0},
    };
    for (const auto& c : cases) {
        std::array<std::int32_t, 3> count{};
        const auto f =
            PXFINDPT(c.selection, count, static_cast<int>(c.selection.size()), c.thisplot, 1, c.x, c.y, c.skip);
        EXPECT_EQ(f.record, c.record) << c.what;
        EXPECT_EQ(f.number, c.number) << c.what;
        EXPECT_FALSE(f.in_legend) << c.what;
        if (f.record > 0) {
            PXPOINT p;
            ASSERT_TRUE(read_point_record(f.record, p));
            EXPECT_EQ(pxpoint(), p) << c.what;
        }
        // The pen is back at the cursor.
        EXPECT_EQ(ggstate().GGxy[0], c.x) << c.what;
    }
}

TEST_F(PxFind, HiddenPointsRangeNumberingAndTheLegendBox) {
    const std::array<std::int16_t, 3> sel{1, 2, 3};
    std::array<std::int32_t, 3> count{};
    // A hidden point is passed over when hidden points are skipped.
    hide(4);
    auto f = PXFINDPT(sel, count, 3, 0, 1, 2.1f, 2, 2);
    EXPECT_EQ(f.record, 7);
    f = PXFINDPT(sel, count, 3, 0, 1, 2.1f, 2, 1);  // Show looks only for hidden ones
    EXPECT_EQ(f.record, 4);
    EXPECT_EQ(count, (std::array<std::int32_t, 3>{2, 2, 2}));

    // Outside the displayed range a point is not found, but still counted.
    range(2.5f, 10, 0, 20);
    f = PXFINDPT(sel, count, 3, 0, 1, 1, 2, 0);
    EXPECT_EQ(f.record, 7);
    range(0, 10, 0, 20);

    // A plot left out of the numbering keeps -1.
    count = {0, -1, 5};
    f = PXFINDPT(sel, count, 3, 0, 1, 2, 2, 0);
    EXPECT_EQ(f.record, 4);
    EXPECT_EQ(f.number, -1);
    EXPECT_EQ(count, (std::array<std::int32_t, 3>{2, -1, 2}));

    // Inside the legend box: Hide takes the box, the others search on.
    f = PXFINDPT(sel, count, 3, 0, 1, 6, 6, 2);
    EXPECT_TRUE(f.in_legend);
    EXPECT_EQ(f.record, 1);
    f = PXFINDPT(sel, count, 3, 0, 1, 6, 6, 1);
    EXPECT_TRUE(f.in_legend);
    EXPECT_EQ(f.record, 4);
    // A box with no legend texts shows nothing: the points under it are
    // found, by Tag too.
    pxheader().NLEG = 0;
    f = PXFINDPT(sel, count, 3, 0, 1, 6, 6, 2);
    EXPECT_FALSE(f.in_legend);
    EXPECT_EQ(f.record, 2);  // the nearest shown point
    pxheader().NLEG = 1;
    // An unset box (its right edge not right of its left) holds nothing.
    axis(8, 1) = 0.5f;
    f = PXFINDPT(sel, count, 3, 0, 1, 6, 6, 2);
    EXPECT_FALSE(f.in_legend);
}

}  // namespace
}  // namespace px_test
