// Keeping a host's plots: the end-of-problem append to the run's plot file,
// the saves of the viewer, their refusals and the purge of the plot list.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "flib/instructions/paragraphs/plinfg.h"
#include "flib/outplots/plotfile_reader.h"
#include "flib/outplots/tests/plot_support.h"
#include "flib/runtime/run/pcconsole.h"
#include "flib/runtime/tests/print_support.h"
#include "platform/kit/files/tests/other_holder.h"
#include "platform/kit/files/workfile.h"
#include "platform/kit/screen/screen.h"
#include "platform/kit/widgets/textrows.h"
#include "plot/editor/tests/px_fixture.h"
#include "plot/hostplot/pltmsg.h"
#include "plot/hostplot/pykeep.h"
#include "plot/hostplot/pywrite.h"
#include "sx/core/sxrowsbox.h"
#include "sx/core/sxscreen.h"

namespace px_test {
namespace {

class PyKeepTest : public PxTest {
protected:
    void SetUp() override {
        PxTest::SetUp();
        keep.plots(3);
        for (auto& h : keep.headers) h.PLOTSET[kPlotSetKeepflag] = 2;
        store(keep);
        path = dir / "run.plt";
        // The run's plot file holds plots 1-2 of the work files.
        zolm::test::Keep first = keep;
        first.headers.resize(2);
        first.write_all();
        before = first.file;
        write(before);
        ggluns().LUNSAV = 40;
        put_text(ggluns().plotfile, path);
        pxglobal().Nkept = 2;
        pxglobal().LastPlot = 2;
    }
    void write(const std::vector<std::uint8_t>& bytes) {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // The file before the call without its end record, then `plots` of the
    // work files written as the file's plots from base + 1 on, with the
    // stamp found in the new bytes.
    std::vector<std::uint8_t> appended(const std::vector<std::uint8_t>& got, std::vector<int> plots,
                                       std::int32_t base) {
        std::vector<std::uint8_t> want(before.begin(), before.end() - 34);
        if (got.size() < want.size() + 40) return want;
        zolm::test::Keep add;
        std::copy_n(got.begin() + static_cast<std::ptrdiff_t>(want.size()) + 13, 8, add.stamp.date.begin());
        std::copy_n(got.begin() + static_cast<std::ptrdiff_t>(want.size()) + 25, 8, add.stamp.time.begin());
        add.points = keep.points;
        auto w = add.writer(base);
        for (int p : plots) EXPECT_TRUE(w.add(keep.headers[static_cast<std::size_t>(p - 1)], false));
        EXPECT_TRUE(w.finish());
        want.insert(want.end(), add.file.begin(), add.file.end());
        return want;
    }

    zolm::test::Keep keep;
    std::string path;
    std::vector<std::uint8_t> before;
};

TEST_F(PyKeepTest, TheProblemsPlotsReplaceTheEndRecord) {
    test::Listing l(test::kAsSetUp);
    std::vector<std::string> console;
    services().console.line = [&](std::string_view t) { console.emplace_back(t); };
    hostplot::keep_problem_plots();
    const auto got = file_bytes(path);
    EXPECT_EQ(got, appended(got, {3}, 2));
    EXPECT_EQ(l.text(), " \n  Copying Plots from workfile to " + path + " ...\n \n \n");
    EXPECT_EQ(console, std::vector<std::string>{"Copying plot  3 to " + path});
    EXPECT_EQ(pxglobal().Nkept, 3);
    EXPECT_EQ(pxglobal().LastPlot, 3);
    EXPECT_FALSE(run_units().is_open(40));

    // The plot file reader reads all three plots back.
    const auto read = read_plot_file(got, {});
    ASSERT_EQ(read.outcome, PlotFileRead::Outcome::ok) << read.error;
    ASSERT_EQ(read.plots.size(), 3u);
    EXPECT_EQ(trimmed(read.plots[2].Title), "Plot 3");

    // Nothing new: the file is not touched again.
    hostplot::keep_problem_plots();
    EXPECT_EQ(file_bytes(path), got);
}

// A save from the viewer into a plot file keeps the file's plots: here two
// plots an earlier run kept there. Saved before the end of the problem,
// the work files' plots are added after them, and the end of the problem
// adds none again; saved after it, each replaces its own copy there.
TEST_F(PyKeepTest, AViewerSaveKeepsTheFilesOtherPlots) {
    const auto titles = [&] {
        const auto read = read_plot_file(file_bytes(path), {});
        EXPECT_EQ(read.outcome, PlotFileRead::Outcome::ok) << read.error;
        std::vector<std::string> t;
        for (const PXHEADER& h : read.plots) t.push_back(trimmed(h.Title));
        return t;
    };
    const std::vector<std::string> five{"Plot 1", "Plot 2", "Plot 1", "Plot 2", "Plot 3"};
    for (const bool kept_first : {false, true}) {
        SCOPED_TRACE(kept_first ? "after the keep" : "before the keep");
        write(before);
        pxglobal().Nkept = 0;
        pxglobal().LastPlot = 0;
        if (kept_first) {
            hostplot::keep_problem_plots();
            ASSERT_EQ(titles(), five);
            // Plot 2 of the work files edited in the viewer.
            PXHEADER h = stored(2);
            put_text(h.Title, "Edited");
            ASSERT_TRUE(write_header_record(2, h));
        }
        EXPECT_TRUE(hostplot::PYKEEP(path, {}, 0, 0, false));
        const auto saved = file_bytes(path);
        const std::vector<std::string> edited{"Plot 1", "Plot 2", "Plot 1", "Edited", "Plot 3"};
        EXPECT_EQ(titles(), kept_first ? edited : five);
        // That file is the run's own plot file: it holds every plot, and
        // the end of the problem adds none again.
        EXPECT_EQ(pxglobal().Nkept, 3);
        hostplot::keep_problem_plots();
        EXPECT_EQ(file_bytes(path), saved);
    }
}

// A save from the viewer that is refused or fails leaves the file as it
// was (a damaged plot file too: its plots would go with it) and says why
// in a box that stays until a key typed after it shows: the plot drawn
// again after the save covers the message line. A key typed ahead is
// left for after the box.
TEST_F(PyKeepTest, AFailedViewerSaveSaysWhyInABoxAndLeavesTheFile) {
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
        rlim_t limit;                   // on the size of a file written, 0 for none
        std::vector<std::string> rows;  // shown in the box
    } cases[] = {
        {"file of another kind",
         {'m', 'y', ' ', 'n', 'o', 't', 'e', 's', '\n'},
         0,
         zolm::kit::break_rows("File already exists: " + path + " (not a plot file: left as it was)", kRowsBoxWidth)},
        {"damaged plot file", std::vector<std::uint8_t>(before.begin(), before.end() - 40), 0, {path + " is damaged"}},
        {"file-size limit", before, before.size() + 300, {"cannot write " + path + ": File too large"}},
        {"file past the size limit", before, before.size() - 10, {"cannot write " + path + ": File too large"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write(c.bytes);
        sxscrc().text.clear();
        keys("ax");
        backend->ahead = 1;
        {
            std::optional<FileSizeLimit> limit;
            if (c.limit > 0) limit.emplace(c.limit);
            EXPECT_FALSE(hostplot::PYKEEP(path, {}, 0, 0, false));
        }
        EXPECT_EQ(file_bytes(path), c.bytes);
        // One wait, at the box; "x" answered it, "a" is still to be read.
        ASSERT_EQ(backend->waits.size(), 1u);
        std::string shown;
        for (int r = 0; r < 25; ++r) shown += row_text(backend->waits[0], r) + "\n";
        for (const std::string& r : c.rows) EXPECT_TRUE(seen(r)) << r << "\n" << shown;
        EXPECT_TRUE(seen("Press any key to continue")) << shown;
        EXPECT_EQ(backend->left(), 0u);
        EXPECT_EQ(sx_kit().wait_key().character, 'a');
    }
}

// The name dialog of a save from the viewer refuses, before its question,
// a plot file the save would refuse: one cut short loses no plot to it.
TEST_F(PyKeepTest, AViewerSaveRefusesADamagedPlotFileByName) {
    const struct {
        const char* what;
        std::optional<std::vector<std::uint8_t>> bytes;  // nullopt: no file
        bool refused;
    } cases[] = {
        {"plot file", before, false},
        {"empty file", std::vector<std::uint8_t>{}, false},
        {"no file", std::nullopt, false},
        {"cut short", std::vector<std::uint8_t>(before.begin(), before.end() - 40), true},
        {"without its end record", std::vector<std::uint8_t>(before.begin(), before.end() - 34), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(path);
        if (c.bytes) write(*c.bytes);
        const auto why = hostplot::viewer_save_refusal(path);
        ASSERT_EQ(why.has_value(), c.refused) << why.value_or("");
        if (c.refused) {
            EXPECT_EQ(why->rfind(path + " is damaged (", 0), 0u) << *why;
            EXPECT_TRUE(why->ends_with("): its plots were left as they were")) << *why;
        }
        if (c.bytes) {
            EXPECT_EQ(file_bytes(path), *c.bytes);
        }
    }
}

// An append the file cannot take leaves it byte for byte as it was, its
// end record too: one that fails part way, and one onto a file already
// larger than the file-size limit (where not even the end record could be
// written again).
TEST_F(PyKeepTest, AFailedAppendLeavesTheFileAsItWas) {
    const struct {
        const char* what;
        rlim_t limit;
    } cases[] = {{"limit past the file", before.size() + 300}, {"file past the limit", before.size() - 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write(before);
        pxglobal().Nkept = 2;
        pxglobal().LastPlot = 2;
        sxscrc().text.clear();
        {
            FileSizeLimit limit(c.limit);
            hostplot::keep_problem_plots();
        }
        EXPECT_EQ(sxscrc().text, "cannot write the plot file: File too large");
        EXPECT_EQ(file_bytes(path), before);
        EXPECT_EQ(pxglobal().LastPlot, 2);
        EXPECT_FALSE(run_units().is_open(40));
    }
}

TEST_F(PyKeepTest, RefusalsLeaveTheFile) {
    struct Case {
        const char* what;
        std::function<void()> setup;
        bool end_of_problem;
        std::string message;
    };
    const std::vector<std::uint8_t> no_end(before.begin(), before.end() - 34);
    const Case cases[] = {
        {"no end record", [&] { write(no_end); }, true, "Plot file has no end-of-file record."},
        {"no plot made", [] { pxglobal().Maxplt = 0; }, true, ""},
        {"no plot file", [] { ggluns().LUNSAV = 0; }, true, ""},
    };
    for (const auto& c : cases) {
        write(before);
        store(keep);
        pxglobal().Nkept = 2;
        ggluns().LUNSAV = 40;
        sxscrc().text.clear();
        c.setup();
        const auto old = file_bytes(path);
        hostplot::PYKEEP(path, {}, 0, hostplot::kKeepAll, c.end_of_problem);
        EXPECT_EQ(file_bytes(path), old) << c.what;
        const std::string shown = sxscrc().text;
        EXPECT_EQ(shown, as_message_line(c.message)) << c.what;
        EXPECT_FALSE(run_units().is_open(40)) << c.what;
    }
}

// A batch run shows no screen: a refused end-of-problem keep says why on
// the console, never on a message line, and the run ends as a failure.
TEST_F(PyKeepTest, ABatchKeepSaysWhyWithoutAScreen) {
    pcstuff().RUNMODE = 2;
    write(std::vector<std::uint8_t>(before.begin(), before.end() - 34));
    const auto old = file_bytes(path);
    sxscrc().text.clear();
    hostplot::keep_problem_plots();
    EXPECT_EQ(file_bytes(path), old);
    EXPECT_EQ(sxscrc().text, "");
    EXPECT_FALSE(zolm::kit::screen_is_open());
    const std::string spare = std::string(dir / "run-notkept.plt");
    EXPECT_EQ(lost_output(),
              std::vector<std::string>{"The plots of this problem were not kept in " + path +
                                       ": Plot file has no end-of-file record. (they are in " + spare + ")"});
    // The plot the file did not take is in a plot file of its own.
    const auto read = read_plot_file(file_bytes(spare), {});
    ASSERT_EQ(read.outcome, PlotFileRead::Outcome::ok) << read.error;
    ASSERT_EQ(read.plots.size(), 1u);
    EXPECT_EQ(trimmed(read.plots[0].Title), "Plot 3");
}

// When no file of their own can take the plots either, the run says why.
TEST_F(PyKeepTest, ASpareThatCannotBeMadeSaysWhy) {
    pcstuff().RUNMODE = 2;
    write(std::vector<std::uint8_t>(before.begin(), before.end() - 34));
    // Every name a file of their own could have is taken, beside the plot
    // file and in the current directory (the same folder here).
    const auto was = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    for (int k = 1; k <= 99; ++k)
        testkit::write_text(dir / ("run-notkept" + (k > 1 ? "-" + std::to_string(k) : std::string()) + ".plt"), "");
    hostplot::keep_problem_plots();
    std::filesystem::current_path(was);
    EXPECT_EQ(lost_output(), std::vector<std::string>{"The plots of this problem were not kept in " + path +
                                                      ": Plot file has no end-of-file record. (nor in any other file: "
                                                      "no free name for a file of their own beside it)"});
}

// The listing's line on a plot of the problem is written by the keep: with
// the number the plot got in the file, or, when the file took nothing, the
// words that the plots were not added, why, and where they are.
TEST_F(PyKeepTest, TheListingSaysWhatTheKeepDid) {
    services().console.line = [](std::string_view) {};
    test::Listing l(test::kAsSetUp);
    write(std::vector<std::uint8_t>(before.begin(), before.end() - 34));
    hostplot::claim_added(3, 3, false);
    hostplot::keep_problem_plots();
    EXPECT_EQ(l.text().find("has been added"), std::string::npos) << l.text();
    EXPECT_NE(l.text().find(" *** THE PLOTS OF THIS PROBLEM WERE NOT ADDED TO PLOTFILE " + path +
                            ":\n Plot file has no end-of-file record.\n THEY ARE KEPT IN PLOT FILE " +
                            std::string(dir / "run-notkept.plt") + " INSTEAD.\n"),
              std::string::npos)
        << l.text();

    write(before);
    pxglobal().Nkept = 2;
    l.clear();
    hostplot::claim_added(3, 3, false);
    hostplot::keep_problem_plots();
    EXPECT_EQ(l.text(), " \n  Copying Plots from workfile to " + path +
                            " ...\n \n \n --- Plot   3 has been added to PLOTFILE.\n");
}

// A keep that finds the plot file being written by another program says so
// on the console at once, naming the file and that program, and appends
// its plots once the other lets go.
TEST_F(PyKeepTest, AKeepThatMustWaitSaysSoAtOnce) {
    const std::string real = std::filesystem::weakly_canonical(path).string();
    kit::testing::OtherHolder other(real);
    ASSERT_TRUE(other.taken());
    std::vector<std::string> console;
    services().console.line = [&](std::string_view t) {
        console.emplace_back(t);
        if (t.find("in use") != std::string_view::npos) other.let_go();
    };
    hostplot::keep_problem_plots();
    ASSERT_FALSE(console.empty());
    EXPECT_NE(console[0].find(real + " is in use by another program"), std::string::npos) << console[0];
    EXPECT_NE(console[0].find("waiting for it at most 60 seconds"), std::string::npos) << console[0];
    const auto got = file_bytes(path);
    EXPECT_EQ(got, appended(got, {3}, 2));
}

TEST_F(PyKeepTest, ViewerSavesDoNotStopTheAppend) {
    const std::string saved = dir / "saved.plt";
    const std::array<std::int16_t, 1> marked{3};
    hostplot::PYKEEP(saved, marked, 1, 0, false);
    const auto read = read_plot_file(file_bytes(saved), {});
    ASSERT_EQ(read.plots.size(), 1u);
    EXPECT_EQ(trimmed(read.plots[0].Title), "Plot 3");
    EXPECT_EQ(pxglobal().Nkept, 2);

    hostplot::keep_problem_plots();
    const auto got = file_bytes(path);
    EXPECT_EQ(got, appended(got, {3}, 2));
}

TEST_F(PyKeepTest, OverwriteListRenumbersTheNextProblemsPlots) {
    pxglobal().LastPlot += 100000;
    hostplot::keep_problem_plots();
    EXPECT_EQ(pxglobal().Maxplt, 0);
    EXPECT_EQ(pxglobal().Maxdata, 1);
    EXPECT_EQ(pxglobal().LastPlot, 3);
    EXPECT_EQ(pxglobal().Nkept, 0);

    // The next problem's first plot is plot 1 of the work files and plot 4
    // of the plot file.
    ggluns().LunGG = GGLUN1;
    zolm::test::Plot p;
    PYHEAD(p.f, "X", 0, "Y", 0);
    EXPECT_EQ(p.f.I(33), 1);
    PYDATA(p.f, 1, 2, {'A', 'B', 'C', 'D'}, "(PLTSFL)", 10);
    PYDATA(p.f, 0, 0, {0, 0, 0, 0}, "(PLTPRT)", -1);
    hostplot::keep_problem_plots();
    const auto read = read_plot_file(file_bytes(path), {});
    ASSERT_EQ(read.outcome, PlotFileRead::Outcome::ok) << read.error;
    ASSERT_EQ(read.plots.size(), 4u);
    EXPECT_EQ(trimmed(read.plots[3].Xlabel), "X");
}

// A plot file the PLOT paragraph has just created holds only its end
// record, which names plot 1: the first plots kept there are plots 1, 2, ...
TEST_F(PyKeepTest, AFreshPlotFileGetsItsPlotsFromPlotOne) {
    const auto end = plot_file_end_record();
    std::vector<std::uint8_t> fresh{static_cast<std::uint8_t>(4 * 32)};
    fresh.insert(fresh.end(), end.begin(), end.end());
    fresh.push_back(static_cast<std::uint8_t>(4 * 33));
    write(fresh);
    ggluns().LunGG = GGLUN1;
    test::Listing l(test::kAsSetUp);
    services().console.line = [](std::string_view) {};
    pxglobal().Nkept = 0;
    hostplot::claim_added(1, 1, false);
    hostplot::keep_problem_plots();
    EXPECT_NE(l.text().find(" --- Plot   1 has been added to PLOTFILE.\n"), std::string::npos) << l.text();
    const auto read = read_plot_file(file_bytes(path), {});
    ASSERT_EQ(read.outcome, PlotFileRead::Outcome::ok) << read.error;
    ASSERT_EQ(read.plots.size(), 3u);
    EXPECT_EQ(trimmed(read.plots[0].Title), "Plot 1");
    EXPECT_EQ(pxglobal().LastPlot, 3);
}

// The problem summary's note: the plot file, and that the keep gives the
// numbers (other programs may add plots before it).
TEST_F(PyKeepTest, SummaryNoteNamesThePlotFile) {
    test::Listing l(test::kAsSetUp);
    hostplot::PLTMSG();
    EXPECT_EQ(l.text(), "") << "without the work files there is no note";
    ggluns().LunGG = GGLUN1;
    pxglobal().Nkept = 3;
    hostplot::PLTMSG();
    EXPECT_EQ(l.text(), " PLOTS OF THIS PROBLEM ARE KEPT IN PLOT FILE . . " + path +
                            "\n THEIR NUMBERS THERE ARE LISTED AS THEY ARE ADDED.\n");
    l.clear();
    ggluns().LUNSAV = 0;
    hostplot::PLTMSG();
    EXPECT_EQ(l.text(), " PLOTS OF THIS PROBLEM ARE NOT KEPT: NO PLOT FILE IS NAMED.\n");
}

}  // namespace
}  // namespace px_test
