/*
 * Tests the point sort: PXINTSRT's stable multi-key ordering of fixed-width float rows, and
 * px_sort_points and the PXSORT dialog working on a stored plot. The PxSort fixture writes one
 * plot's header and points into the work file through the base fixture's store and makes that
 * header current. listed() then reads the plot back from its stored Npdata record. The tests check
 * that a sort appends a sorted copy after the existing records and points the header at it, that
 * more than 500 points are refused with nothing changed, and that the keys box refuses bad input.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plot/editor/menus/pxsort.h"
#include "plot/editor/tests/px_fixture.h"
#include "plot/editor/work/pxglobal.h"
#include "plot/editor/work/pxwork.h"
#include "sx/core/sxscreen.h"

namespace px_test {
namespace {

// The stable multi-key order: words compared in the keys' order, ties
// in their input order.
TEST(PxIntSrt, StableByKeysInTurn) {
    // Each case is a flattened table of two-column rows, 1-based column keys, and the expected
    // 0-based row order. Case 1: column 1 holds 3,1,2,1, so rows 1 and 3 tie at 1 and keep their
    // input order, giving 1,3,2,0. Case 2: column 2 puts rows 0,2,3 (value 1) before row 1 (value
    // 2), and column 1 orders those three as 3,2,0.
    struct Case {
        std::vector<float> entries;  // width 2
        std::vector<int> keys;
        std::vector<int> order;
    } cases[] = {
        {{3, 1, 1, 2, 2, 1, 1, 1}, {1}, {1, 3, 2, 0}},
        {{3, 1, 1, 2, 2, 1, 1, 1}, {2, 1}, {3, 2, 0, 1}},
        {{5, 0, 5, 0, 5, 0}, {1, 2}, {0, 1, 2}},
        {{7, 7}, {1}, {0}},
        {{}, {1}, {}},
        {{2, 1, 1, 2}, {}, {0, 1}},
    };
    // The last two cases fix the edge behaviour: an empty table gives an empty order, and no keys
    // leave the rows in input order.
    for (const Case& c : cases) EXPECT_EQ(PXINTSRT(c.entries, 2, c.keys), c.order);
}

class PxSort : public PxTest {
protected:
    // Plot 1's points: (x, y, first character of the symbol, kind).
    struct Pt {
        float x, y;
        char id;
        // Stored as the point's Linecode, which listed() reports back.
        std::int16_t kind = 10;
    };
    // Writes plot 1 as a header with no curves or symbols, followed by its points and an end
    // record. It also copies the header into memory so the sort works on this plot.
    void plot(const std::vector<Pt>& pts) {
        zolm::test::Keep keep;
        PXHEADER h = header(1, 1, "P");
        h.Ncurve = 0;
        h.Symbol.fill(0);
        h.Numpts = 0;
        keep.headers.push_back(h);
        for (const Pt& p : pts) {
            PXPOINT q = point(1, p.kind, p.x, p.y);
            // The symbol is four characters, the identifier letter followed by "011", so key 3
            // compares the letter.
            q.Psymb = text<4>((std::string(1, p.id) + "011").c_str());
            keep.points.push_back(q);
        }
        // Linecode -1 ends the plot's list; listed() stops on it.
        keep.points.push_back(point(1, -1, 0, 0));
        store(keep);
        pxheader() = h;
    }
    // The plot's list as the header work file has it: x values and kinds.
    std::vector<std::pair<float, int>> listed() {
        std::vector<std::pair<float, int>> out;
        const PXHEADER h = stored(1);
        // Starts at the stored header's Npdata, so after a sort it reads the appended copy rather
        // than the original records.
        for (std::int32_t rec = h.Npdata;; ++rec) {
            PXPOINT p;
            if (!read_point_record(rec, p) || p.Linecode == -1 || p.Linecode == 9999) break;
            out.push_back({p.Xval, p.Linecode});
        }
        return out;
    }
};

TEST_F(PxSort, SortedListAtTheEnd) {
    // Keys {2, -1} sort by y ascending, then x descending. The y values 0, 3, 3, 3, 5, 5 give 9
    // first, then 5, 4, 2 at y = 3, then 3, 1 at y = 5; a negative key reverses its column.
    plot({{1, 5, 'A'}, {2, 3, 'A'}, {9, 0, 'A', 8}, {3, 5, 'A'}, {4, 3, 'A'}, {5, 3, 'A'}});
    const std::int32_t maxdata = pxglobal().Maxdata;
    ASSERT_TRUE(px_sort_points(std::vector<int>{2, -1}));
    const std::vector<std::pair<float, int>> expected{{9, 8}, {5, 10}, {4, 10}, {2, 10}, {3, 10}, {1, 10}};
    EXPECT_EQ(listed(), expected);
    // The copy starts where the work file ended. Maxdata grows by 7: six points plus the end
    // record.
    EXPECT_EQ(stored(1).Npdata, maxdata);
    EXPECT_EQ(pxglobal().Maxdata, maxdata + 7);
    // Sorting again appends another copy.
    ASSERT_TRUE(px_sort_points(std::vector<int>{1}));
    // Sorting by x alone still leaves the kind-8 point at the front, ahead of x = 1.
    EXPECT_EQ(pxglobal().Maxdata, maxdata + 14);
    EXPECT_EQ(listed().front().first, 9);
    EXPECT_EQ(listed()[1].first, 1);
}

// Key 3 orders by the symbol's letter, with each letter's points kept in input order. With -3 the
// B points come first, still in their own order.
TEST_F(PxSort, ByIdentifierKeepsEachCurvesOrder) {
    plot({{1, 0, 'B'}, {2, 0, 'A'}, {3, 0, 'B'}, {4, 0, 'A'}});
    ASSERT_TRUE(px_sort_points(std::vector<int>{3}));
    const std::vector<std::pair<float, int>> expected{{2, 10}, {4, 10}, {1, 10}, {3, 10}};
    EXPECT_EQ(listed(), expected);
    ASSERT_TRUE(px_sort_points(std::vector<int>{-3}));
    const std::vector<std::pair<float, int>> descending{{1, 10}, {3, 10}, {2, 10}, {4, 10}};
    EXPECT_EQ(listed(), descending);
}

TEST_F(PxSort, MoreThan500Refused) {
    std::vector<Pt> pts;
    // The points are 501 down to 1 in x, so an ascending sort would move 1 to the front. After the
    // refusal, 501 stays first.
    for (int i = 0; i < 501; ++i) pts.push_back({static_cast<float>(501 - i), 0, 'A'});
    plot(pts);
    const std::int32_t maxdata = pxglobal().Maxdata, npdata = pxheader().Npdata;
    EXPECT_FALSE(px_sort_points(std::vector<int>{1}));
    EXPECT_EQ(sxscrc().text.substr(0, 41), "Too many points to sort.  Maximum is 500.");
    EXPECT_EQ(pxglobal().Maxdata, maxdata);
    EXPECT_EQ(pxheader().Npdata, npdata);
    EXPECT_EQ(listed().front().first, 501);
    pts.pop_back();
    plot(pts);
    EXPECT_TRUE(px_sort_points(std::vector<int>{1}));
    EXPECT_EQ(listed().front().first, 2);
}

// The keys box: a bad number and no keys are refused; Enter on a blank
// field sorts by the keys given; Escape sorts nothing.
TEST_F(PxSort, KeysBox) {
    plot({{2, 0, 'A'}, {1, 0, 'A'}});
    const std::int32_t maxdata = pxglobal().Maxdata;
    keys("5<Enter><Esc>");
    PXSORT();
    // left() == 0 shows every scripted key was consumed. "5" is refused as a bad key number, and
    // Escape leaves without sorting, so Maxdata is unchanged.
    EXPECT_EQ(backend->left(), 0u);
    EXPECT_EQ(pxglobal().Maxdata, maxdata);
    EXPECT_TRUE(seen("Bad Number"));
    // Enter on an empty list reports "No Sort Keys Given". Key 1 is then entered, and Enter on the
    // blank field sorts.
    keys("<Enter>1<Enter><Enter>");
    PXSORT();
    EXPECT_EQ(backend->left(), 0u);
    EXPECT_TRUE(seen("No Sort Keys Given"));
    const std::vector<std::pair<float, int>> expected{{1, 10}, {2, 10}};
    EXPECT_EQ(listed(), expected);
}

}  // namespace
}  // namespace px_test
