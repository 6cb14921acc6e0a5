#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "flib/runtime/base/records.h"
#include "plot/editor/menus/pxlist.h"
#include "plot/editor/menus/pxsort.h"
#include "plot/editor/tests/px_fixture.h"
#include "plot/editor/work/pxglobal.h"
#include "plot/graphics/pltndx.h"
#include "sx/core/sxscreen.h"

namespace px_test {
namespace {

class PxDataList : public PxTest {
protected:
    // Plot 1 with n plain points, or the golden's mixture when n is 0.
    void plot(int n) {
        zolm::test::Keep keep;
        PXHEADER h = header(1, 1, "P");
        h.Ncurve = 0;
        h.Symbol.fill(0);
        h.Numpts = 0;
        keep.headers.push_back(h);
        keep.headers.push_back(header(2, 1, "Q"));
        auto add = [&](std::int16_t plot, std::int16_t kind, float x, float y, const char* symb, const char* tag) {
            PXPOINT p = point(plot, kind, x, y);
            p.Psymb = text<4>(symb);
            p.Ptag = text<8>(tag);
            keep.points.push_back(p);
        };
        if (n == 0) {
            add(1, 10, 1.5f, -2, "A111", "");
            add(2, 10, 7, 7, "Z111", "other");
            add(1, 11, 12345.6f, 0.001f, "B221", "peak");
            add(1, 8, 0, 0, "C111", "");
            add(1, 10, -3, 1e6f, "B221", "(......)");
            add(1, 11, 0, 0, "D011", "(left");
        } else {
            for (int i = 1; i <= n; ++i) add(1, 10, static_cast<float>(i), 0, "A111", "");
        }
        add(1, -1, 0, 0, "$EOD", "");
        store(keep);
        pxheader() = h;
    }
};

// The coordinate file of a plot whose points are of several kinds, with
// another plot's point between them.
TEST_F(PxDataList, CoordinateFileGolden) {
    plot(0);
    const std::string file = dir / "plot.dat";
    ASSERT_TRUE(px_write_coordinates(file).ok);
    EXPECT_EQ(testkit::read_text(file), testkit::read_text(std::string(ZOLM_TEST_DATA) + "/coordinates.dat"));
}

// Save Coordinate offers plot.dat in the plot directory.
TEST_F(PxDataList, SaveCoordinatesDialog) {
    plot(0);
    ASSERT_TRUE(put_text(pcstuff().PLTPATH, dir.path() + "/"));
    keys("<Enter>");
    int key = 0;
    PXDAF(key);
    EXPECT_EQ(key, 2);
    EXPECT_EQ(backend->left(), 0u);
    EXPECT_EQ(testkit::read_text(dir / "plot.dat"),
              testkit::read_text(std::string(ZOLM_TEST_DATA) + "/coordinates.dat"));
    keys("<Esc>");
    PXDAF(key);
    EXPECT_EQ(key, 1);
}

// A failed write is reported and leaves the old file.
TEST_F(PxDataList, FailedWriteKeepsTheOldFile) {
    plot(200);  // 8 kB of coordinates; the work files stay below the limit
    const std::string file = dir / "plot.dat";
    dir.put("plot.dat", "old coordinates\n");
    {
        FileSizeLimit limit(6000);
        EXPECT_FALSE(px_write_coordinates(file).ok);
    }
    EXPECT_EQ(testkit::read_text(file), "old coordinates\n");
}

// 35 points: 34 on the first page, the 35th alone on the next; Escape on
// a full page stops.
TEST_F(PxDataList, Pages) {
    plot(35);
    keys("<Enter><Enter>");
    int key = 0;
    PXLIST(key);
    EXPECT_EQ(backend->left(), 0u);
    ASSERT_EQ(backend->waits.size(), 2u);
    EXPECT_TRUE(shown_at(0, "Press ENTER for More -- ESCAPE to Stop"));
    EXPECT_TRUE(shown_at(0, "  34  A  1  "));
    EXPECT_FALSE(shown_at(0, "  35  A"));
    EXPECT_TRUE(shown_at(1, "  35  A  1  "));
    EXPECT_TRUE(shown_at(1, "No more data.  Press any key to continue"));
    keys("<Up><Esc>");
    PXLIST(key);
    EXPECT_EQ(key, 1);
    EXPECT_EQ(backend->beeps, 1);
}

// A plot loaded from a file and not drawn yet (Numpts 0) whose one curve
// is drawn with a solid line: its points' codes carry no line digit. The
// listing, the coordinate file and a sort by curve number all show curve 1
// for every point and leave the curve table, in memory and stored, as it
// was.
TEST_F(PxDataList, ListingAndSavingLeaveTheCurveTableAlone) {
    zolm::test::Keep keep;
    PXHEADER h = header(1, 1, "P");
    h.Numpts = 0;
    h.Ncurve = 1;
    h.Symbol.fill(0);
    const std::size_t slot = static_cast<std::size_t>(curve_slot('A') - 1);
    h.Symbol[slot] = static_cast<std::int16_t>('A' * 512 + 0 * 32 + 0 * 8 + 1);  // curve 1, solid line
    h.Symbol[64 + slot] = 14 * 256 + 14;
    h.Symbol[128 + slot] = 1;
    keep.headers.push_back(h);
    for (int i = 1; i <= 12; ++i) {
        PXPOINT p = point(1, 10, static_cast<float>(i), static_cast<float>(i * i));
        p.Psymb = text<4>("A");
        keep.points.push_back(p);
    }
    PXPOINT end = point(1, -1, 0, 0);
    end.Psymb = text<4>("$EOD");
    keep.points.push_back(end);
    store(keep);
    pxheader() = h;

    keys("<Esc>");
    int key = 0;
    PXLIST(key);
    EXPECT_TRUE(shown_at(0, "  12  A  1  "));
    EXPECT_FALSE(shown_at(0, "  12  A 12  "));
    const std::string file = dir / "plot.dat";
    ASSERT_TRUE(px_write_coordinates(file).ok);
    const std::string written = testkit::read_text(file);
    for (int i = 1; i <= 12; ++i) {
        char line[16];
        std::snprintf(line, sizeof line, "%4d  A  1", i);
        EXPECT_NE(written.find(line), std::string::npos) << line << "\n" << written;
    }
    ASSERT_TRUE(px_sort_points(std::vector<int>{4}));
    for (const PXHEADER& after : {pxheader(), stored(1)}) {
        EXPECT_EQ(after.Ncurve, 1);
        EXPECT_EQ(after.Symbol, h.Symbol);
    }
}

}  // namespace
}  // namespace px_test
