/*
 * Checks PXSAVCUR, which asks whether changed plots are saved before they are left, and CLRPLT,
 * which clears the screen for text. PXSAVCUR returns 2 to go on and 1 to stay with the plots. With
 * Qchanged clear, or with chart mode on, it asks nothing. A typed name is saved under PLTPATH with
 * the PLTTYPE extension, and the open file is left as it is.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "flib/outplots/plotfile_reader.h"
#include "flib/runtime/base/records.h"
#include "plot/editor/menus/pxsavcur.h"
#include "plot/editor/tests/px_fixture.h"
#include "sx/core/sxtext.h"

namespace px_test {
namespace {

class PxSave : public PxTest {
protected:
    void SetUp() override {
        PxTest::SetUp();
        dir.put("old.plt", "old");
        dir.put("open.plt", "open");
        put_text(pxglobal().Plotfile, dir / "open.plt");
        // The trailing slash and the extension turn a typed name such as saved into dir/saved.plt.
        put_text(pcstuff().PLTPATH, dir.path() + "/");
        put_text(pcstuff().PLTTYPE, ".plt");
    }
    std::string message() const { return std::string(sx_trim(sxscrc().text)); }
};

TEST_F(PxSave, UnchangedPlotsOrAChartFileNeedNoQuestion) {
    std::string file = trimmed(pxglobal().Plotfile);
    std::int16_t result = 0;
    PXSAVCUR(file, result);
    EXPECT_EQ(result, 2);
    sxscreen().Qchanged = true;
    ptflags().Chartmode = true;
    PXSAVCUR(file, result);
    EXPECT_EQ(result, 2);
    EXPECT_TRUE(backend->waits.empty());
    EXPECT_TRUE(sxscreen().Qchanged);
}

TEST_F(PxSave, ChangedPlotsAreSavedOrGivenUpOnlyAsTheUserSays) {
    zolm::test::Keep keep;
    keep.plots(3);
    store(keep);
    const std::string d = dir.path() + "/";
    struct Case {
        std::string keys;
        std::int16_t result;
        bool changed;
        std::string file;
    } cases[] = {
        {"<Esc>", 1, true, d + "open.plt"},                  // cancel: back to the plots
        {"n", 2, false, d + "open.plt"},                     // give them up
        {"<Enter><Esc>", 1, true, d + "open.plt"},           // no name given
        {"<Enter>saved<Enter>", 2, false, d + "saved.plt"},  // saved
    };
    for (const auto& c : cases) {
        keys(c.keys);
        // Set again for each case, since giving up or saving clears it.
        sxscreen().Qchanged = true;
        std::string file = d + "open.plt";
        std::int16_t result = 0;
        PXSAVCUR(file, result);
        EXPECT_EQ(result, c.result) << c.keys;
        EXPECT_EQ(sxscreen().Qchanged, c.changed) << c.keys;
        EXPECT_EQ(file, c.file) << c.keys;
        EXPECT_EQ(backend->left(), 0u) << c.keys;
    }
    // Only the last case wrote saved.plt; read back, it must hold the three stored plots.
    const auto read = read_plot_file(file_bytes(d + "saved.plt"), {});
    ASSERT_EQ(read.outcome, PlotFileRead::Outcome::ok);
    EXPECT_EQ(read.plots.size(), 3u);
    EXPECT_EQ(sx_test::read_text_file(d + "open.plt"), "open");
}

TEST_F(PxSave, AFailedSaveKeepsThePlotsUnsaved) {
    zolm::test::Keep keep;
    keep.plots(3);
    store(keep);
    keys("<Enter>big<Enter>x");
    sxscreen().Qchanged = true;
    std::string file = trimmed(pxglobal().Plotfile);
    std::int16_t result = 0;
    {
        // Files are capped at 200 bytes within this scope, so the save of three plots fails. The
        // result is 1 and the plots stay marked as changed.
        FileSizeLimit limit(200);
        PXSAVCUR(file, result);
    }
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(sxscreen().Qchanged);
    EXPECT_TRUE(sxscreen().Qfatal);
    EXPECT_FALSE(message().empty());
}

TEST_F(PxSave, ClearingForTheTextScreenDrawsTheStatusLines) {
    sx_put(5, 10, "left over", sxscreen().attr(kText));
    sxscreen().Jcontext = 5;
    put_text(sxviewc().Fname, "/d/p.plt");
    SXERR("old message");
    kit::ScreenImage save{};
    // CLRPLT writes the title row with the file name and the menu line on row 23, and blanks the
    // rows between. It also clears the warning and leaves the resulting screen in save.
    CLRPLT(save);
    EXPECT_EQ(row(0, 0, 23), "ZOLM PLOT File: /d/p.plt");
    EXPECT_EQ(row(5), std::string(80, ' '));
    EXPECT_NE(row(23).find("Select"), std::string::npos);
    EXPECT_FALSE(sxscreen().Qwarn);
    kit::ScreenImage now{};
    scr->save(now);
    EXPECT_EQ(save, now);
}

}  // namespace
}  // namespace px_test
