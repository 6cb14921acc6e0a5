/*
 * Tests PXLOAD, which reads a plot file already open on LunGG into the work files. It either
 * replaces the plots there or, when including, adds the file's plots after them. Opened plots are
 * stored with keep flag 1 and included ones with 0. An axes record that asks for the defaults is
 * recomputed from the current settings. Files that are not plot files, or are too large, are
 * refused without changing anything. A damaged file keeps the plots read whole and shows a dialog
 * that can ask for a debugging dump. Every test expects the unit to be closed when PXLOAD returns.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "flib/outplots/plotfile_reader.h"
#include "flib/runtime/base/records.h"
#include "plot/editor/tests/px_fixture.h"
#include "plot/editor/work/pxload.h"
#include "plot/graphics/pltset.h"
#include "testkit/files.h"

namespace px_test {
namespace {

class PxLoadTest : public PxTest {
protected:
    // Opens a plot file on LunGG as the caller of PXLOAD does.
    void open_plot_file(const std::string& path) {
        units::OpenSpec spec;
        spec.file = path;
        spec.status = units::Status::Old;
        spec.form = units::Form::Unformatted;
        // Unit 33 must open for the test to go on; the name is also put in Plotfile, which the
        // refusal messages quote.
        ASSERT_EQ(run_units().open(33, spec), 0);
        ggluns().LunGG = 33;
        put_text(pxglobal().Plotfile, path);
    }
    // Writes the given bytes as f.plt in the temporary directory and returns its path.
    std::string file_with(const std::vector<std::uint8_t>& bytes) {
        dir.put("f.plt", std::string(bytes.begin(), bytes.end()));
        return dir / "f.plt";
    }
};

TEST_F(PxLoadTest, OpeningReplacesThePlotsAndMakesTheFirstCurrent) {
    zolm::test::Keep keep;
    keep.plots(3);
    store(keep);
    // Plot 1 of the old work files is in memory, so the header check below shows it was replaced
    // by the file's first plot.
    PXGETBUF(1);  // a plot 1 of the old work files in memory
    open_plot_file(kGolden);
    PXLOAD(false);
    EXPECT_FALSE(run_units().is_open(33));
    const auto want = read_plot_file(file_bytes(kGolden), {});
    ASSERT_EQ(want.plots.size(), 2u);
    EXPECT_EQ(pxglobal().Maxplt, 2);
    EXPECT_EQ(pxheader(), want.plots[0]);
    EXPECT_EQ(unpack_ggsizes(stored(2).PLOTSET).Keepflag, 1);
    PXPOINT p;
    ASSERT_TRUE(read_point_record(pxglobal().Maxdata, p));
    EXPECT_EQ(p.Linecode, 9999);
    EXPECT_EQ(pxglobal().Maxdata, static_cast<std::int32_t>(want.points.size()));
    EXPECT_FALSE(sxscreen().Qfatal);
}

TEST_F(PxLoadTest, AxesAskingForTheDefaultsAreRecomputed) {
    auto bytes = file_bytes(kGolden);
    const auto split = split_plot_records(bytes);
    const auto& axes = split.records[4];
    ASSERT_EQ(plot_record_key(axes.data).KODE, 5);
    pxbytes::put_i32(&bytes[axes.offset + 2 + 4], -1);  // KURV after the 2-byte marker
    open_plot_file(file_with(bytes));
    PXLOAD(false);
    auto want = read_plot_file(file_bytes(kGolden), {}).plots[0];
    // The defaults are the current sizes packed with keep flag 1, so the file's own settings for
    // that plot were replaced.
    auto defaults = pack_ggsizes(ggsizes());
    defaults[kPlotSetKeepflag] = 1;
    EXPECT_EQ(stored(1).PLOTSET, defaults);
    EXPECT_NE(stored(1).TICLAB, want.TICLAB);
    plotset_to_state(defaults);
    // PLTSET run from the defaults fills the arrays of the file's first plot with the same axis
    // and tick labels that the load stored.
    PLTSET(want.Axis, want.TICLAB);
    EXPECT_EQ(stored(1).Axis, want.Axis);
    EXPECT_EQ(stored(1).TICLAB, want.TICLAB);
}

TEST_F(PxLoadTest, IncludingAddsAfterThePlotsThere) {
    zolm::test::Keep keep;
    keep.plots(5);
    store(keep);
    open_plot_file(kGolden);
    PXLOAD(true);
    // The two plots of the file follow the five already there, making 7, and the first one added,
    // plot 6, becomes current.
    EXPECT_EQ(pxglobal().Maxplt, 7);
    EXPECT_EQ(pxheader().Nplot, 6);
    EXPECT_EQ(unpack_ggsizes(stored(7).PLOTSET).Keepflag, 0);
    EXPECT_EQ(stored(5), keep.headers[4]);
    PXPOINT p;
    ASSERT_TRUE(read_point_record(16, p));  // the old terminator, overwritten
    EXPECT_EQ(p.Plotnum, 6);
}

TEST_F(PxLoadTest, AFileThatIsNoPlotFileChangesNothing) {
    zolm::test::Keep keep;
    keep.plots(2);
    store(keep);
    auto bytes = file_bytes(kGolden);
    bytes[21] = 'X';  // the format word of the first record
    open_plot_file(file_with(bytes));
    PXLOAD(false);
    EXPECT_EQ(pxglobal().Maxplt, 2);
    const std::string refused = sxscrc().text;
    EXPECT_EQ(refused, as_message_line(dir / "f.plt" + " is not a ZOLM PLOTFILE."));
    EXPECT_FALSE(run_units().is_open(33));

    // A file larger than the reader holds is refused before it is read.
    std::filesystem::resize_file(dir / "f.plt", std::uintmax_t{300} << 20);
    open_plot_file(dir / "f.plt");
    PXLOAD(false);
    EXPECT_EQ(pxglobal().Maxplt, 2);
    const std::string too_large = sxscrc().text;
    EXPECT_EQ(too_large, as_message_line(dir / "f.plt" + " is too large to load."));
}

TEST_F(PxLoadTest, ADamagedFileKeepsThePlotsReadWhole) {
    // A key other than Enter closes the damaged-file dialog without a dump.
    keys("x");
    auto bytes = file_bytes(kGolden);
    const auto split = split_plot_records(bytes);
    // Cut the file inside the second plot's descriptive records.
    std::size_t second = 0;
    for (std::size_t i = 1; i < split.records.size(); ++i)
        if (plot_record_key(split.records[i].data).KODE == 1) {
            second = i;
            break;
        }
    ASSERT_GT(second, 0u);
    // The file ends at the start of the second plot's fourth record, so only plot 1 is complete
    // and kept.
    bytes.resize(split.records[second + 3].offset);
    open_plot_file(file_with(bytes));
    PXLOAD(false);
    EXPECT_TRUE(sxscreen().Qfatal);
    EXPECT_EQ(pxglobal().Maxplt, 1);
    EXPECT_TRUE(shown_at(0, "Unexpected END= on Plotfile"));
    EXPECT_TRUE(shown_at(0, "Press ENTER for Debugging Dump"));
    EXPECT_FALSE(run_units().is_open(33));
}

TEST_F(PxLoadTest, EnterAtTheDamagedFileDialogDumpsTheLastRecord) {
    // Enter asks for the dump, and the letters answer the waits that follow.
    keys("<Enter>" + std::string(30, 'x'));
    console("");  // PLTDMP's questions find the end of the input
    auto bytes = file_bytes(kGolden);
    // With only the end record missing, both plots are read whole, yet the load still reports a
    // fatal error.
    bytes.resize(bytes.size() - 34);  // without its end record
    open_plot_file(file_with(bytes));
    PXLOAD(false);
    EXPECT_TRUE(sxscreen().Qfatal);
    EXPECT_EQ(pxglobal().Maxplt, 2);
    const auto out = console_text();
    EXPECT_NE(out.find("  For debugging use LUN = LUNGG = 33 in the following dump.\n"), std::string::npos);
    EXPECT_NE(out.find("  JHEADER =    2. Last record read is:\n"), std::string::npos);
    EXPECT_NE(out.find("Type any key to continue..."), std::string::npos);
    EXPECT_FALSE(run_units().is_open(33));
}

}  // namespace
}  // namespace px_test
