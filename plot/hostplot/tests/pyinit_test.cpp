// Start-up of a host's plot work files and graphics, and the viewer's
// import of a plot file into them.
#include <gtest/gtest.h>

#include "flib/outplots/plotfile_reader.h"
#include "flib/runtime/base/records.h"
#include "flib/runtime/run/pcconsole.h"
#include "flib/runtime/run/services.h"
#include "plot/editor/tests/px_fixture.h"
#include "plot/hostplot/pyhooks.h"
#include "plot/hostplot/pyinit.h"
#include "plot/hostplot/pykeep.h"
#include "plot/hostplot/pyload.h"
#include "sx/core/sxscreen.h"

namespace px_test {
namespace {

class PyInitTest : public PxTest {
protected:
    void SetUp() override {
        PxTest::SetUp();
        run_units().close(GGLUN1);
        run_units().close(GGLUN2);
        // The list is captured itself, not through the fixture: the hook also
        // runs with no file descriptor left, when the sanitizers cannot
        // check the fixture's type.
        services().console.line = [&out = lines](std::string_view t) { out.emplace_back(t); };
        put_text(pcstuff().SCRTYPE, ".TMP");
    }
    std::vector<std::string> lines;
};

// In a batch run the work files open and start empty, and the graphics
// stay off without an error: the plots still reach the plot file. (The
// interactive run on a screen is the host run tests'.)
TEST_F(PyInitTest, InABatchRunOnlyTheWorkFilesStart) {
    {
        const std::int16_t mode = 2;
        pcstuff().RUNMODE = mode;
        auto& g = pxglobal();
        g.Maxplt = 7;
        g.Maxdata = 9;
        g.LastPlot = 100003;
        g.Nkept = 7;
        g.Qusedef = g.Qcommon = true;
        ggluns().Kpdev = 1;
        hostplot::use_host_plots(services());
        EXPECT_EQ(services().plinfo.pyinit(1), PlotStart::started) << mode;
        EXPECT_TRUE(run_units().is_open(GGLUN1));
        EXPECT_TRUE(run_units().is_open(GGLUN2));
        EXPECT_EQ(g.Maxplt, 0);
        EXPECT_EQ(g.Maxdata, 1);
        EXPECT_EQ(g.LastPlot, 0);
        EXPECT_EQ(g.Nkept, 0);
        EXPECT_FALSE(g.Qusedef || g.Qcommon);
        EXPECT_EQ(ggluns().Kpdev, 0);
        EXPECT_TRUE(lines.empty());
        run_units().close(GGLUN1);
        run_units().close(GGLUN2);
    }
}

TEST_F(PyInitTest, WorkFilesThatCannotBeOpenedDisableThePlots) {
    pcstuff().RUNMODE = 2;
    ggluns().Kpdev = 1;
    bool qerror = false;
    {
        NoMoreFiles limit;
        hostplot::PYINIT(1, qerror);
    }
    EXPECT_TRUE(qerror);
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[0], "Fatal Error opening Plotting Scratch File");
    EXPECT_EQ(lines[1], "File Name: ZOLPLOT@.TMP");
    EXPECT_EQ(lines[2].substr(0, 12), "Error Code: ");
    EXPECT_EQ(lines[4], "----- ZOLM PLOT Initialization Error -----");
    EXPECT_EQ(lines[5], "High resolution graphics will be disabled.");
    EXPECT_EQ(ggluns().Kpdev, 0);
    EXPECT_FALSE(run_units().is_open(GGLUN1));
}

TEST_F(PyInitTest, DebuggingReportsTheOpens) {
    pcstuff().RUNMODE = 2;
    pcunits().ndebug() = 3;
    bool qerror = true;
    hostplot::PYINIT(1, qerror);
    EXPECT_FALSE(qerror);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], " In PYINIT, where =  1");
    EXPECT_EQ(lines[1], " Opening " + run_units().file_name(GGLUN1) + " SCRATCH DIRECT UNFORMATTED");
}

// "Import to View": a plot file's plots follow the run's plots; they are
// shown and saved from the viewer but never appended to the run's plot
// file at the end of the problem.
TEST_F(PxTest, ImportedPlotsFollowTheRunsPlotsAndAreNotKeptAtTheEnd) {
    zolm::test::Keep keep;
    keep.plots(3);
    for (auto& h : keep.headers) h.PLOTSET[kPlotSetKeepflag] = 2;
    store(keep);
    pxglobal().Nkept = 3;
    const std::string path = dir / "run.plt";
    const auto golden = file_bytes(kGolden);
    dir.put("run.plt", std::string(golden.begin(), golden.end()));
    const auto run_file = file_bytes(path);
    ggluns().LUNSAV = 40;
    put_text(ggluns().plotfile, path);

    put_text(pxglobal().Plotfile, kGolden);
    hostplot::PXLOAD(true);
    EXPECT_EQ(pxglobal().Maxplt, 5);
    EXPECT_EQ(pxheader().Nplot, 4);
    const auto want = read_plot_file(golden, {});
    EXPECT_EQ(stored(4).Title, want.plots[0].Title);
    EXPECT_EQ(pxbytes::get_i16(&stored(5).PLOTSET[kPlotSetKeepflag]), 0);
    EXPECT_EQ(pxbytes::get_i16(&stored(3).PLOTSET[kPlotSetKeepflag]), 2);

    hostplot::keep_problem_plots();
    EXPECT_EQ(file_bytes(path), run_file);
    const std::string saved = dir / "all.plt";
    hostplot::PYKEEP(saved, {}, 0, 0, false);
    EXPECT_EQ(read_plot_file(file_bytes(saved), {}).plots.size(), 5u);

    // A file that is not a plot file changes nothing.
    dir.put("text.plt", "no plots here\n");
    put_text(pxglobal().Plotfile, dir / "text.plt");
    hostplot::PXLOAD(true);
    const std::string refused = sxscrc().text;
    EXPECT_EQ(refused, as_message_line(dir / "text.plt" + " is not a ZOLM PLOTFILE."));
    EXPECT_EQ(pxglobal().Maxplt, 5);
}

}  // namespace
}  // namespace px_test
