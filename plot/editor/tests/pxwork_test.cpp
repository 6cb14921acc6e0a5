/*
 * Tests the plot work-file layer. It covers the factory page layout in ggsizes, work-file names
 * built from the scratch path and type, and PXGETBUF/PXPUTBUF moving headers between memory and
 * the work file. Each header carries its settings packed in PLOTSET, and every fetch unpacks them
 * into ggstate, even when the fetch reads nothing or its plot number is bad.
 */
#include <gtest/gtest.h>

#include "plot/editor/tests/px_fixture.h"

namespace px_test {
namespace {

TEST_F(PxTest, FactorySettingsGiveTheDefaultPageLayout) {
    const auto& s = ggsizes();
    const struct {
        const char* what;
        float got, want;
    } cases[] = {
        {"X offset", s.Axsiz[0], 0.875f},    {"X length", s.Axsiz[1], 8.78f},
        {"X tick offset", s.Axsiz[2], 0.1f}, {"Y offset", s.Axsiz[3], 0.73142856f},
        {"Y length", s.Axsiz[4], 6.5f},      {"Y tick offset", s.Axsiz[5], 0.1f},
        {"title", s.Hchar[1], 0.18285714f},  {"tick marks", s.Hchar[0], 0.09142857f},
        {"Vspace", s.Vspace, 0.09142857f},   {"Xfactor", s.Xfactor, 0.8f},
    };
    // The expected values are floats, so they are compared within 1e-5.
    for (const auto& c : cases) EXPECT_NEAR(c.got, c.want, 1e-5) << c.what;
    EXPECT_EQ(s.Keepflag, 2);
    EXPECT_EQ(s.Titloc, 1);
    EXPECT_EQ(std::string(font_code(s.FontID).data(), 2), "SR");
    // At start the settings in force equal the defaults field for field.
    EXPECT_EQ(pack_ggsizes(ggstate()), pack_ggsizes(s));
    EXPECT_TRUE(sxscreen().Qmacmod);
}

TEST_F(PxTest, WorkFileNamesFollowTheScratchPathAndType) {
    // With a blank scratch path the name is bare; a path is put in front as given, and the letter
    // goes between ZOLMPLOT and the type.
    put_text(pcstuff().SCRTYPE, ".TMP");
    pcstuff().SCRPATH.fill(' ');
    EXPECT_EQ(plot_work_file_name('@'), "ZOLMPLOT@.TMP");
    put_text(pcstuff().SCRPATH, "/tmp/");
    EXPECT_EQ(plot_work_file_name('#'), "/tmp/ZOLMPLOT#.TMP");
}

TEST_F(PxTest, HeadersMoveBetweenMemoryAndTheWorkFile) {
    zolm::test::Keep keep;
    keep.plots(2);
    store(keep);
    PXGETBUF(2);
    EXPECT_EQ(pxheader(), keep.headers[1]);
    EXPECT_EQ(ggstate().Keepflag, 2);

    // The settings in force are stored with the header.
    ggstate().Titloc = 3;
    // PXPUTBUF stores the settings in force with the header. Fetching plot 1 brings back its
    // stored Titloc 0, and fetching plot 2 restores 3.
    pxheader().Ltitle = 4;
    PXPUTBUF(2);
    PXGETBUF(1);
    EXPECT_EQ(ggstate().Titloc, 0);
    PXGETBUF(2);
    EXPECT_EQ(pxheader().Ltitle, 4);
    EXPECT_EQ(ggstate().Titloc, 3);
}

TEST_F(PxTest, FetchingTheCurrentPlotReadsNothingButAppliesSettings) {
    zolm::test::Keep keep;
    keep.plots(1);
    store(keep);
    PXGETBUF(1);
    pxheader().Ltitle = 9;  // changed in memory, not stored
    ggstate().Titloc = 7;
    // Plot 1 is already current, so the in-memory Ltitle 9 survives. Its stored settings are still
    // applied, resetting Titloc from 7 to 0.
    PXGETBUF(1);
    EXPECT_EQ(pxheader().Ltitle, 9);
    EXPECT_EQ(ggstate().Titloc, 0);

    // With the defaults in use every fetch takes them.
    pxglobal().Qusedef = true;
    // With Qusedef set, the fetched header's PLOTSET is replaced by the defaults, so Titloc
    // becomes the default 1.
    PXGETBUF(1);
    EXPECT_EQ(pxheader().PLOTSET, pack_ggsizes(ggsizes()));
    EXPECT_EQ(ggstate().Titloc, 1);
}

TEST_F(PxTest, BackgroundAndPaletteFollowTheDefaults) {
    zolm::test::Keep keep;
    keep.plots(1);
    auto set = unpack_ggsizes(keep.headers[0].PLOTSET);
    set.Palette = 3;
    set.Bcolor = 4;
    keep.headers[0].PLOTSET = pack_ggsizes(set);
    store(keep);
    ggsizes().Palette = 1;
    // The palette comes from the defaults (1), not the stored 3, and Bcolor comes back 0 rather
    // than the stored 4.
    PXGETBUF(1);
    EXPECT_EQ(ggstate().Palette, 1);
    EXPECT_EQ(ggstate().Bcolor, 0);
}

TEST_F(PxTest, BadPlotNumbersAreReportedAndNothingIsWritten) {
    // One key answers each of the two error waits that follow.
    keys("xx");
    zolm::test::Keep keep;
    keep.plots(2);
    store(keep);
    PXGETBUF(1);
    pxheader().Ltitle = 30;
    for (std::int32_t n : {0, 3}) {
        PXPUTBUF(n);
        // Record 0 is below the range and 3 is above two plots. Each bad put shows its message at
        // the latest wait.
        EXPECT_TRUE(shown_at(backend->waits.size() - 1, pxbadrec_text("PUT", n))) << n;
    }
    EXPECT_EQ(backend->left(), 0u);
    std::vector<std::uint8_t> data;
    // No record 3 was created, and plot 1 still holds its stored header.
    EXPECT_NE(run_units().read_direct(GGLUN1, 3, data), 0);
    EXPECT_EQ(stored(1), keep.headers[0]);
    EXPECT_EQ(pxbadrec_text("GET", 3), "Bad NREC in PXGETBUF: NREC,MAXPLT=      3      2");

    // A bad fetch keeps the header and still applies its settings.
    ggstate().Titloc = 5;
    ggstate().Qgraph = true;
    // Plot 7 does not exist. The header in memory is kept, but the settings are still reset.
    PXGETBUF(7);
    EXPECT_EQ(pxheader().Ltitle, 30);
    EXPECT_EQ(ggstate().Titloc, 0);
    EXPECT_EQ(sxscrc().text.substr(0, 20), "Bad NREC in PXGETBUF");
}

}  // namespace
}  // namespace px_test
