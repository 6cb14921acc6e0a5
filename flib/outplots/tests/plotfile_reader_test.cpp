// Reading plot files: the round trip through the writer, the damaged-file
// table, missing plot numbers, the group records and the older layout.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "flib/outplots/plotfile_batch.h"
#include "flib/outplots/plotfile_reader.h"
#include "flib/outplots/tests/plotfile_support.h"

namespace zolm {
namespace {

using test::Keep;
using test::point;
using test::text;

// A whole file from descriptive records and key-only records (kind, plot).
struct HandFile {
    // The framed bytes of the whole file, grown by each add call in the order the records are
    // added.
    std::vector<std::uint8_t> bytes;
    void add(const PlotRecordBytes& r, bool open = false) { frame_plot_record(bytes, r, open); }
    // Builds a key-only record: PLOT, KURV and KODE as 32-bit integers at bytes 0, 4 and 8, X and
    // Y as 4-byte reals at 12 and 16, and the tail text from byte 20 on. The rest stays blank, and
    // the tail is cut at length - 20 so it ends inside the record.
    void add(std::int32_t plot, std::int32_t kurv, std::int32_t kode, float x, float y, std::string_view tail,
             std::size_t length) {
        PlotRecordBytes r(length, ' ');
        pxbytes::put_i32(&r[0], plot);
        pxbytes::put_i32(&r[4], kurv);
        pxbytes::put_i32(&r[8], kode);
        pxbytes::put_r4(&r[12], x);
        pxbytes::put_r4(&r[16], y);
        std::memcpy(&r[20], tail.data(), std::min(tail.size(), length - 20));
        add(r);
    }
};

// Plot 4 gets a one-member group so that write_all also writes its group records. Keepflag is set
// on every header so that the headers that are read back can be compared field by field with the
// ones written.
TEST(PlotFileReader, WriteReadWriteGivesTheSameBytes) {
    Keep k;
    k.plots(12);
    k.headers[3].Nptype = 1;
    k.headers[3].Npmini = {1, 1};
    k.headers[3].RGV[0] = text<8>("Group X");
    k.headers[3].RGV[10] = text<8>("Group T");
    for (auto& h : k.headers) h.PLOTSET[kPlotSetKeepflag] = 1;
    k.write_all();

    const auto read = read_plot_file(k.file, {});
    ASSERT_EQ(read.outcome, PlotFileRead::Outcome::ok) << read.error;
    ASSERT_EQ(read.plots.size(), 12u);
    EXPECT_EQ(std::string(read.date.data(), 8), "12/13/26");
    // The reader hands back the end record as one more point after the work-file points, so there
    // is one point more than was written.
    EXPECT_EQ(read.points.back().Linecode, kPlotEndKode);
    EXPECT_EQ(read.points.size(), k.points.size() + 1);
    EXPECT_EQ(read.plots[3].Nptype, 1);
    EXPECT_EQ(std::string(read.plots[3].RGV[10].data(), 8), "Group T ");
    for (std::size_t i = 0; i < read.plots.size(); ++i) {
        // Headers differ only in where their points lie.
        auto h = read.plots[i];
        // Npdata is taken from the written header before comparing; every other field must match.
        h.Npdata = k.headers[i].Npdata;
        EXPECT_EQ(h, k.headers[i]) << "plot " << i + 1;
    }

    Keep again;
    again.headers = read.plots;
    // The end-record point is dropped because finish writes its own end record; with it kept, the
    // rewritten file would have one record too many.
    again.points.assign(read.points.begin(), read.points.end() - 1);
    again.write_all();
    EXPECT_EQ(again.file, k.file);
}

TEST(PlotFileReader, TwoPlotGoldenFile) {
    Keep k;
    k.plots(2);
    k.headers[1].Nptype = 3;
    k.headers[1].Npmini = {2, 3};
    k.headers[1].RGV[8] = text<8>("Y group");
    k.write_all();
    std::ifstream in(ZOLM_TEST_DATA "/two_plots.plt", std::ios::binary);
    const std::vector<std::uint8_t> golden{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(k.file, golden);
    // With append set, plots are numbered on from Maxplt: plot 1 reads back as 6, and plot 2's
    // first point (the fourth point, three per plot) as 7.
    const auto read = read_plot_file(golden, {.Maxplt = 5, .Maxdata = 40, .append = true});
    ASSERT_EQ(read.outcome, PlotFileRead::Outcome::ok) << read.error;
    ASSERT_EQ(read.plots.size(), 2u);
    EXPECT_EQ(read.plots[0].Nplot, 6);
    EXPECT_EQ(read.plots[1].Npdata, 40);
    EXPECT_EQ(read.plots[1].PLOTSET[kPlotSetKeepflag], 0);  // included plots are not kept yet
    EXPECT_EQ(read.points[3].Plotnum, 7);
}

// A plot's descriptive records frame to 1,710 bytes: 34 + 88 + 46 + 88 + 148 + 126 + 488 + 412 +
// 280. The 32- and 44-byte records carry one-byte markers and the others two-byte markers. So plot
// 2 starts at 1,710 and the points at 3,420. Record numbers in the errors count from 1: 18
// descriptive records and 6 points put the end record at 25, the first point at 19, and plot 2's
// second record at 11.
TEST(PlotFileReader, DamagedFiles) {
    Keep k;
    k.plots(2);
    k.write_all();
    const auto& f = k.file;
    // Byte offsets: plot 2's records start at 1,710, the points at 3,420.
    auto patched = [&](std::size_t at, std::int32_t v) {
        auto b = f;
        pxbytes::put_i32(&b[at], v);
        return b;
    };
    const std::size_t plot2 = 1710, points = 3420;
    struct Case {
        std::string name;
        std::vector<std::uint8_t> bytes;
        PlotFileRead::Outcome outcome;
        std::string error;
        std::size_t plots;
    };
    using O = PlotFileRead::Outcome;
    const std::vector<Case> cases = {
        {"empty", {}, O::not_plot_file, "", 0},
        {"point first", std::vector<std::uint8_t>(f.begin() + points, f.end()), O::not_plot_file, "", 0},
        {"format word", patched(1 + 20, 0x41414141), O::not_plot_file, "", 0},
        {"no end record", std::vector<std::uint8_t>(f.begin(), f.end() - 34), O::damaged,
         "ERROR    1: Unexpected END= on Plotfile at record   25", 2},
        {"cut record", std::vector<std::uint8_t>(f.begin(), f.end() - 3), O::damaged,
         "ERROR    1: Unexpected ERR= on Plotfile at record   25", 2},
        {"kind out of order", patched(plot2 + 36 + 8, 3), O::damaged,
         "ERROR    2: Unexpected CODE on Plotfile at record   11", 1},
        {"wrong plot number", patched(plot2 + 36, 1), O::damaged,
         "ERROR    2: Unexpected CODE on Plotfile at record   11", 1},
        {"unknown kind", patched(points + 1 + 8, 7), O::damaged,
         "ERROR    1: Unexpected CODE on Plotfile at record   19", 2},
        {"plot numbers go back", patched(plot2 + 1, 1), O::damaged, "PLOTFILE ERROR: NPLOT(     1) < MAXPLT(     2)",
         1},
        {"plot number too large", patched(plot2 + 1, 40000), O::damaged,
         "ERROR    1: Unexpected CODE on Plotfile at record   10", 1},
        {"point of no plot", patched(points + 1, 9), O::damaged,
         "ERROR    1: Unexpected CODE on Plotfile at record   19", 2},
        {"legend count", patched(530 + 2 + 4, 21), O::damaged, "ERROR    5: Unexpected CODE on Plotfile at record    7",
         0},
    };
    // Each case uses default options. The plot count is the number of plots read before the damage
    // was found.
    for (const auto& c : cases) {
        const auto read = read_plot_file(c.bytes, {});
        EXPECT_EQ(read.outcome, c.outcome) << c.name;
        EXPECT_EQ(read.error, c.error) << c.name;
        EXPECT_EQ(read.plots.size(), c.plots) << c.name;
    }
}

// One plot's records, except the end record, are renumbered as plot 3. KURV is set to 3 wherever
// it was 1 and in the record with KODE -1, so the file holds only plot 3 while plots 1 and 2 are
// absent.
TEST(PlotFileReader, MissingPlotNumbersGetPlaceholders) {
    Keep k;
    k.plots(1);
    k.write_all();
    HandFile h;
    auto records = split_plot_records(k.file).records;
    for (std::size_t i = 0; i + 1 < records.size(); ++i) {
        auto r = records[i].data;
        pxbytes::put_i32(&r[0], 3);
        if (pxbytes::get_i32(&r[8]) == -1 || pxbytes::get_i32(&r[4]) == 1) pxbytes::put_i32(&r[4], 3);
        h.add(r);
    }
    h.add(3, 3, kPlotEndKode, 9999, 9999, "$EOF$EOF$EOF", 32);
    const auto read = read_plot_file(h.bytes, {});
    ASSERT_EQ(read.outcome, PlotFileRead::Outcome::ok) << read.error;
    ASSERT_EQ(read.plots.size(), 3u);
    // Each absent number gets a placeholder header: a title of length 14 and an Npdata of -1.
    EXPECT_EQ(read.missing, (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(std::string(read.plots[1].Title.data(), 15), "<No such Plot> ");
    EXPECT_EQ(read.plots[1].Npdata, -1);
    EXPECT_EQ(read.plots[1].Ltitle, 14);
    EXPECT_EQ(read.plots[2].Nplot, 3);
    EXPECT_EQ(read.points[0].Plotnum, 3);
}

TEST(PlotFileReader, OlderLayoutIsConverted) {
    HandFile h;
    // The first record carries its text from byte 12, not from byte 20 as the key-only records do.
    PlotRecordBytes first(32, ' ');
    pxbytes::put_i32(&first[0], 1);
    pxbytes::put_i32(&first[4], 1);
    pxbytes::put_i32(&first[8], 1);
    std::memcpy(&first[12], "01/02/91$..$10:11:12", 20);
    h.add(first);
    // The count in KURV is 80 while the title field is 64 wide, so Ltitle is expected to stop at
    // 64.
    h.add(1, 6, 2, 0, 0, "Dose", 84);
    h.add(1, 8, 3, 0, 0, "Response", 44);
    h.add(1, 80, 4, 0, 0, std::string(70, 'x'), 84);  // count past the width
    PlotRecordBytes axes(148, 0);
    pxbytes::put_i32(&axes[0], 1);
    pxbytes::put_i32(&axes[4], 1);  // positive: one further record follows
    pxbytes::put_i32(&axes[8], 5);
    std::memcpy(&axes[20], "AXIS", 4);
    pxbytes::put_r4(&axes[24 + 4 * 4], 1.0f);
    h.add(axes);
    h.add(1, 0, 5, 0, 0, "ignored", 32);
    // Two arrays of 16-bit values start at bytes 24 and 152 (24 + 128), and slot i uses element i
    // of each. The test expects slot 1 to pack into Symbol[0] as 3*512 + 1*32 + 1*8 + 3, and slot
    // 2 into Symbol[1] as 1*512 + 511.
    PlotRecordBytes symbols(280, 0);
    pxbytes::put_i32(&symbols[0], 1);
    pxbytes::put_i32(&symbols[4], 2);
    pxbytes::put_i32(&symbols[8], 5);
    std::memcpy(&symbols[20], "SYMB", 4);
    pxbytes::put_i16(&symbols[24 + 0], 3);           // slot 1: s = 3
    pxbytes::put_i16(&symbols[24 + 128 + 0], 213);   //         t = 213
    pxbytes::put_i16(&symbols[24 + 2], 1);           // slot 2: s = 1
    pxbytes::put_i16(&symbols[24 + 128 + 2], 9999);  //         t = 9999
    h.add(symbols);
    h.add(1, 1, 5, 0, 0, "0       1       2", 276);
    // The KODE 9 records are straight lines; they come back as points with codes 8 and 9 and the
    // symbols in the want table below.
    h.add(1, 0, 10, 1.5f, 2.5f, "A1  whatever", 32);
    h.add(1, 0, 11, 2.5f, 3.5f, "A1  tagged", 32);
    h.add(1, 0, 9, 0, 0, "AXIS", 32);
    h.add(1, 0, 9, 1, 1, "LINE", 32);
    h.add(1, 1, -1, 0, 0, "", 32);
    h.add(1, 1, kPlotEndKode, 9999, 9999, "$EOF$EOF$EOF", 32);

    // The defaults are all zeros except a 7 at byte 60. Symbol[64] is expected to take 7*256 + 7
    // from it, and pencode5 gives Symbol[76] its value of 4*256 + 4.
    PlotFileReadOptions o;
    o.defaults.fill(0);
    pxbytes::put_i16(&o.defaults[60], 7);  // fifth Pencode of the defaults
    o.pencode5 = 4;
    const auto read = read_plot_file(h.bytes, o);
    ASSERT_EQ(read.outcome, PlotFileRead::Outcome::ok) << read.error;
    EXPECT_TRUE(read.old_layout);
    ASSERT_EQ(read.plots.size(), 1u);
    const auto& p = read.plots[0];
    EXPECT_EQ(p.Ltitle, 64);
    EXPECT_EQ(p.Lylab, 8);
    EXPECT_EQ(p.Symbol[0], 3 * 512 + 1 * 32 + 1 * 8 + 3);
    EXPECT_EQ(p.Symbol[1], 1 * 512 + 511);
    EXPECT_EQ(p.Symbol[64], 7 * 256 + 7);
    // Two curves from the symbols record, one more for each straight line.
    EXPECT_EQ(p.Ncurve, 4);
    EXPECT_EQ(p.Symbol[27], 2 * 32 + 3);
    EXPECT_EQ(p.Symbol[12], 3 * 32 + 3);
    EXPECT_EQ(p.Symbol[64 + 12], 4 * 256 + 4);
    EXPECT_EQ(read.recompute_axes, (std::vector<std::size_t>{0}));
    EXPECT_EQ(p.PLOTSET[kPlotSetKeepflag], 1);
    // Five converted points and the end record make six; the loop checks the first five.
    ASSERT_EQ(read.points.size(), 6u);
    struct Want {
        std::int16_t code;
        std::string symb, tag;
    };
    // Points without a tag read back as "(UNUSED)". The point with code 11 keeps its own tag, and
    // the closing point is blank.
    const std::vector<Want> want = {{10, "A1  ", "(UNUSED)"},
                                    {11, "A1  ", "tagged  "},
                                    {8, ";303", "(UNUSED)"},
                                    {9, ",104", "(UNUSED)"},
                                    {-1, "    ", "        "}};
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(read.points[i].Linecode, want[i].code) << i;
        EXPECT_EQ(read.points[i].Dataflag, 1) << i;
        EXPECT_EQ(std::string(read.points[i].Psymb.data(), 4), want[i].symb) << i;
        EXPECT_EQ(std::string(read.points[i].Ptag.data(), 8), want[i].tag) << i;
    }
}

}  // namespace
}  // namespace zolm
