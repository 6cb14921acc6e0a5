/*
 * Tests PXUPDATE, which copies one group of the current plot's header fields to the stored headers
 * of the other selected plots, choosing the group by the dialog key. The fixture stores four
 * plots, each with its own title location, a shared coloured curve 1 and a legend. It then loads
 * plot 1 and changes fields of every group in memory only, along with the settings in force. Each
 * case checks that plot 2 takes that group alone, that unselected plot 3 is untouched, and that
 * plot 4 takes the group unless its curves differ.
 */
#include <gtest/gtest.h>

#include <array>

#include "plot/editor/dialogs/pxupdate.h"
#include "plot/editor/tests/px_fixture.h"

namespace px_test {
namespace {

class PxUpdateTest : public PxTest {
protected:
    // Four plots; plot 1, the current one, is then edited in memory.
    void SetUp() override {
        PxTest::SetUp();
        keep = {};
        keep.plots(4);
        for (auto& h : keep.headers) {
            auto s = unpack_ggsizes(h.PLOTSET);
            // Titles at 11 to 14 make each plot's own location distinguishable from the edited
            // value 5.
            s.Titloc = static_cast<std::int16_t>(10 + h.Nplot);
            s.Keepflag = 1;
            h.PLOTSET = pack_ggsizes(s);
            h.Symbol[64] = 0x0505;  // curve 1 coloured: all plots share it
            h.NLEG = 1;
            h.Numpts = 12;
            h.Axis[7] = 0.9f;
            h.Axis[22] = 0.8f;
        }
        // Only plot 4 has a second curve, so the symbols dialog must not copy to it.
        keep.headers[3].Symbol[65] = 0x0101;  // plot 4 has a second curve
        store(keep);
        PXGETBUF(1);
        auto& h = pxheader();
        h.Axis[0] = -7;
        h.TICLAB[0] = text<8>("edited");
        h.Title = text<64>("New title");
        h.Ltitle = 9;
        h.Symbol[0] = 0x1234;
        h.NLEG = 2;
        for (auto& l : h.Legend) l = text<20>("legend");
        // The settings in force differ from every stored plot's, so the tests can see whether a
        // copy took them.
        ggstate().Titloc = 5;
        ggstate().Xfactor = 2.5f;
    }
    zolm::test::Keep keep;
};

TEST_F(PxUpdateTest, EachDialogCopiesItsOwnGroup) {
    struct Case {
        std::int16_t key;
        std::function<void(const PXHEADER& h, const GGSIZES& s)> check;
    };
    const Case cases[] = {
        {kEditAxis,
         [](const PXHEADER& h, const GGSIZES& s) {
             EXPECT_EQ(h.Axis[0], -7);
             EXPECT_EQ(h.TICLAB[0], text<8>("edited"));
             EXPECT_NE(h.Ltitle, 9);
             EXPECT_GT(s.Titloc, 10);  // its own
         }},
        {kEditTitles,
         [](const PXHEADER& h, const GGSIZES& s) {
             EXPECT_EQ(h.Title, text<64>("New title"));
             EXPECT_EQ(h.Ltitle, 9);
             EXPECT_EQ(s.Titloc, 5);
             EXPECT_NE(h.Axis[0], -7);
         }},
        {kEditSymbols,
         [](const PXHEADER& h, const GGSIZES&) {
             EXPECT_EQ(h.Symbol[0], 0x1234);
             EXPECT_EQ(h.NLEG, 2);
             // Another legend count: the legend box is placed anew.
             EXPECT_EQ(h.Numpts, 0);
             EXPECT_EQ(h.Axis[6], h.Axis[7]);
             EXPECT_EQ(h.Axis[21], h.Axis[22]);
             EXPECT_EQ(h.Legend[15], text<20>("legend"));
             EXPECT_EQ(h.Legend[16], text<20>(""));
         }},
        {kEditSizes,
         [](const PXHEADER& h, const GGSIZES& s) {
             EXPECT_EQ(s.Xfactor, 2.5f);
             // Sizes copies Xfactor 2.5 but keeps plot 2's own Titloc (10 + 2), and stores
             // Keepflag 2 in place of the fixture's 1.
             EXPECT_EQ(s.Titloc, 12);  // its own title location stays
             EXPECT_EQ(s.Keepflag, 2);
             EXPECT_NE(h.Ltitle, 9);
         }},
    };
    // Count 3 takes plots 2, 1 and 4, so the current plot is in the list as well.
    const std::array<std::int16_t, 3> list{2, 1, 4};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // PXUPDATE writes the work file, so each case rebuilds the fixture from scratch.
        TearDown();
        SetUp();
        PXUPDATE(list, 3, c.key);
        EXPECT_EQ(pxheader().Nplot, 1);
        // After the update the current plot stays 1, and its settings in force are still those
        // edited in memory.
        EXPECT_EQ(ggstate().Titloc, 5);
        const auto two = stored(2);
        c.check(two, unpack_ggsizes(two.PLOTSET));
        EXPECT_EQ(unpack_ggsizes(stored(1).PLOTSET).Keepflag, 2);
        EXPECT_EQ(stored(3), keep.headers[2]);                             // not selected
        if (c.key == kEditSymbols) EXPECT_EQ(stored(4), keep.headers[3]);  // other curves: left alone
        else if (c.key != kEditSizes) c.check(stored(4), unpack_ggsizes(stored(4).PLOTSET));
    }
}

// With a count of 1, only plot 1 is written. Its stored Bcolor is 0 even though 6 is in force,
// Qmacmod is set, and plot 2 is left as stored.
TEST_F(PxUpdateTest, OneSelectedPlotIsOnlyStored) {
    ggstate().Bcolor = 6;
    const std::array<std::int16_t, 2> list{1, 2};
    PXUPDATE(list, 1, kEditAxis);
    EXPECT_EQ(stored(1).Axis[0], -7);
    EXPECT_EQ(unpack_ggsizes(stored(1).PLOTSET).Bcolor, 0);
    EXPECT_TRUE(sxscreen().Qmacmod);
    EXPECT_EQ(stored(2), keep.headers[1]);
}

}  // namespace
}  // namespace px_test
