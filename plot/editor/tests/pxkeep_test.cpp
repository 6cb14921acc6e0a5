/*
 * Tests PXKEEP, which writes work-file plots into a plot file either as a new file or by appending
 * to one held open on LUNSAV. The fixture stores three plots with keep flag 1, and `expected`
 * rebuilds the bytes the batch writer would give for a chosen list of plots. The tests cover how
 * plots are chosen, the keep marks set afterwards, the counters LastPlot and Nkept, and failed
 * writes. A failed new file leaves the old file alone, and a failed append leaves the file as it
 * was before the call.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "flib/outplots/plotfile_reader.h"
#include "flib/runtime/base/records.h"
#include "platform/units/iostat.h"
#include "plot/editor/tests/px_fixture.h"
#include "plot/editor/work/pxkeep.h"
#include "testkit/files.h"

namespace px_test {
namespace {

class PxKeepTest : public PxTest {
protected:
    void SetUp() override {
        PxTest::SetUp();
        keep.plots(3);
        // Every plot starts flagged, so a minimum of 1 selects all three unless a test clears a
        // flag.
        for (auto& h : keep.headers) h.PLOTSET[kPlotSetKeepflag] = 1;
    }
    // What the batch writer makes of `plots` (work-file numbers), with the
    // stamp of the file under test.
    std::vector<std::uint8_t> expected(const std::vector<std::uint8_t>& got, std::vector<int> plots,
                                       std::int32_t base = 0) {
        zolm::test::Keep want;
        // The date and time are copied out of the file under test so that the comparison does not
        // depend on when either file was written.
        std::copy_n(got.begin() + 13, 8, want.stamp.date.begin());
        std::copy_n(got.begin() + 25, 8, want.stamp.time.begin());
        want.points = keep.points;
        auto w = want.writer(base);
        for (int p : plots) {
            // Plot numbers are 1-based, so plot p is headers[p - 1].
            auto h = keep.headers[static_cast<std::size_t>(p - 1)];
            EXPECT_TRUE(w.add(h, false));
        }
        EXPECT_TRUE(w.finish());
        return want.file;
    }
    // A plot file of the work files' plots 1-2 kept open for appending on
    // LUNSAV, positioned at its end record.
    void open_for_append(const std::string& path) {
        zolm::test::Keep first = keep;
        first.headers.resize(2);
        // Writes plots 1 and 2 as a complete file, end record included.
        first.write_all();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(first.file.data()), static_cast<std::streamsize>(first.file.size()));
        units::OpenSpec spec;
        spec.file = path;
        spec.status = units::Status::Old;
        spec.form = units::Form::Unformatted;
        ASSERT_EQ(run_units().open(40, spec), 0);
        std::vector<std::uint8_t> rec;
        // Reads records until the status is no longer OK, which leaves the unit at the end of the
        // file.
        while (run_units().read_record(40, rec) == units::IOS_OK) {
        }
        ASSERT_EQ(run_units().backspace(40), 0);  // past the end of file
        ASSERT_EQ(run_units().backspace(40), 0);  // back over the end record
        ggluns().LUNSAV = 40;
        pxglobal().LastPlot = 2;
        pxglobal().Nkept = 2;
    }
    zolm::test::Keep keep;
};

TEST_F(PxKeepTest, ANewFileIsRenamedOverTheOldOneAndPlotsAreMarkedKept) {
    store(keep);
    const std::string path = dir / "saved.plt";
    dir.put("saved.plt", "old contents");
    // Plot 2 is made current first, so the later check on Nplot shows that keeping leaves the
    // current plot as it was.
    PXGETBUF(2);
    PXKEEP(path, {}, 0, 1, false);
    const auto got = file_bytes(path);
    ASSERT_GT(got.size(), 40u);
    EXPECT_EQ(got, expected(got, {1, 2, 3}));
    for (std::int32_t p = 1; p <= 3; ++p) EXPECT_EQ(unpack_ggsizes(stored(p).PLOTSET).Keepflag, 1);
    EXPECT_EQ(pxglobal().Nkept, 3);
    EXPECT_EQ(pxheader().Nplot, 2);
    EXPECT_FALSE(sxscreen().Qfatal);

    // Written, read and written again: the same bytes.
    const auto read = read_plot_file(got, {});
    ASSERT_EQ(read.outcome, PlotFileRead::Outcome::ok);
    for (const auto& h : read.plots) ASSERT_TRUE(write_header_record(h.Nplot, h));
    for (std::size_t i = 0; i < read.points.size(); ++i)
        ASSERT_TRUE(write_point_record(static_cast<std::int32_t>(i + 1), read.points[i]));
    // Maxdata is set to the number of points written back, so the second keep sees exactly those
    // points.
    pxglobal().Maxdata = static_cast<std::int32_t>(read.points.size());
    PXKEEP(path, {}, 0, 1, false);
    const auto again = file_bytes(path);
    EXPECT_EQ(again, expected(again, {1, 2, 3}));
}

TEST_F(PxKeepTest, ListsAndKeepFlagsChooseThePlots) {
    // With a minimum of 1, the unflagged plot 2 is skipped, which gives plots 1 and 3.
    keep.headers[1].PLOTSET[kPlotSetKeepflag] = 0;  // included, not changed since
    store(keep);
    const std::string path = dir / "sel.plt";
    PXKEEP(path, {}, 0, 1, false);
    auto got = file_bytes(path);
    EXPECT_EQ(got, expected(got, {1, 3}));
    EXPECT_EQ(sxscrc().text.substr(0, 12), "Copying plot");

    const std::array<std::int16_t, 2> list{3, 2};
    // An explicit list of two plots is written in list order, even with a minimum of 0, and plot 2
    // is then marked kept.
    PXKEEP(path, list, 2, 0, false);
    got = file_bytes(path);
    EXPECT_EQ(got, expected(got, {3, 2}));
    EXPECT_EQ(unpack_ggsizes(stored(2).PLOTSET).Keepflag, 1);

    // Every plot below the minimum: the file holds only the end record.
    for (std::int32_t p = 1; p <= 3; ++p) {
        PXGETBUF(p);
        ggstate().Keepflag = 0;
        PXPUTBUF(p);
    }
    // Every flag is now 0 and the minimum is 1, so no plot passes; the last message names the last
    // plot skipped.
    PXKEEP(path, {}, 0, 1, false);
    got = file_bytes(path);
    ASSERT_EQ(got.size(), 34u);
    EXPECT_EQ(plot_record_key(std::span(got).subspan(1, 32)).KODE, kPlotEndKode);
    EXPECT_EQ(sxscrc().text, "Skipping plot  3");
}

TEST_F(PxKeepTest, NothingToKeepCreatesNoFile) {
    const std::string path = dir / "none.plt";
    PXKEEP(path, {}, 0, 0, false);  // no plots
    pxglobal().Maxplt = 2;          // plots but no points
    // Plots without points still give no file, yet Nkept is expected to follow Maxplt.
    PXKEEP(path, {}, 0, 0, false);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(pxglobal().Nkept, 2);
}

TEST_F(PxKeepTest, AFailedNewFileKeepsTheOldOne) {
    store(keep);
    const std::string path = dir / "full.plt";
    dir.put("full.plt", "old contents");
    sxscreen().Jcontext = 5;
    // With a context and file name set, the restored status line shows that file name once the
    // error box is removed.
    put_text(sxviewc().Fname, "/d/p.plt");
    // The key answers the wait of the error message.
    keys("x");
    {
        // Writes past 500 bytes fail, so the new file cannot be finished.
        FileSizeLimit limit(500);
        PXKEEP(path, {}, 0, 0, false);
    }
    // Once the box goes, the status line is back in place of the last
    // "Copying plot" line.
    EXPECT_EQ(row(0, 0, 23), "ZOLM PLOT File: /d/p.plt");
    EXPECT_FALSE(sxscreen().Qwarn);
    EXPECT_EQ(file_bytes(path),
              std::vector<std::uint8_t>({'o', 'l', 'd', ' ', 'c', 'o', 'n', 't', 'e', 'n', 't', 's'}));
    // Only the old file remains, so the failed attempt left nothing else behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
    // The system's reason stays in view until a key (the message's start
    // and end, when the file's path makes it longer than the row).
    const std::string message = "cannot write " + path + ": File too large";
    const std::string waiting = message + "  <Press any key>";
    // When the message and prompt fit in 79 columns, the whole message is shown; otherwise its
    // first 20 characters, "..." and the last 56 characters of the message and prompt together.
    EXPECT_TRUE(
        seen(waiting.size() <= 79 ? message : message.substr(0, 20) + "..." + waiting.substr(waiting.size() - 56)))
        << row(0);
    EXPECT_TRUE(sxscreen().Qfatal);
}

TEST_F(PxKeepTest, AppendingAddsPlotsAndStepsBackOverTheEndRecord) {
    store(keep);
    const std::string path = dir / "kept.plt";
    open_for_append(path);
    pxglobal().Nkept = 2;
    const std::array<std::int16_t, 1> third{3};
    // Appending plot 3 to a file that holds plots 1-2 moves LastPlot to 3.
    PXKEEP(path, third, 1, 0, true);
    EXPECT_EQ(pxglobal().LastPlot, 3);
    EXPECT_EQ(pxglobal().Nkept, 3);
    // The next call writes nothing: no plot was made since.
    PXKEEP(path, third, 1, 0, true);
    std::vector<std::uint8_t> rec;
    // The record read next is the new end record, which names plot 3, so the unit was left just
    // before it for later appends.
    ASSERT_EQ(run_units().read_record(40, rec), 0);
    EXPECT_EQ(plot_record_key(rec).KODE, kPlotEndKode);
    EXPECT_EQ(plot_record_key(rec).PLOT, 3);
    run_units().close(40);
    const auto read = read_plot_file(file_bytes(path), {});
    ASSERT_EQ(read.outcome, PlotFileRead::Outcome::ok) << read.error;
    ASSERT_EQ(read.plots.size(), 3u);
    EXPECT_EQ(read.plots[2].Title, keep.headers[2].Title);
}

TEST_F(PxKeepTest, AFailedAppendLeavesAReadableFile) {
    store(keep);
    const std::string path = dir / "kept.plt";
    open_for_append(path);
    const auto before = file_bytes(path);
    pxglobal().Nkept = 1;
    keys("x");
    {
        // There is room for 300 more bytes, which is not enough for the appended plots.
        FileSizeLimit limit(before.size() + 300);
        PXKEEP(path, {}, 0, 0, true);
    }
    EXPECT_TRUE(sxscreen().Qfatal);
    // LastPlot stays at 2 and the bytes are unchanged, so the partly written append was undone.
    EXPECT_EQ(pxglobal().LastPlot, 2);
    run_units().close(40);
    EXPECT_EQ(file_bytes(path), before);
    EXPECT_EQ(read_plot_file(file_bytes(path), {}).plots.size(), 2u);
}

}  // namespace
}  // namespace px_test
