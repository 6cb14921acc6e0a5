// The plot file's records and the batch writer: record layouts and markers,
// batching, group records, and the split of a file into framed records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flib/outplots/plotfile_batch.h"
#include "flib/outplots/plotfile_codec.h"
#include "flib/outplots/tests/plotfile_support.h"

namespace zolm {
namespace {

using test::header;
using test::hex;
using test::Keep;
using test::point;
using test::text;

// The group adds records with KODE 2, 3 and 4 after the KODE 6 record, and they carry wider
// leading markers than the plot's own KODE 2 to 4 records.
TEST(PlotFileRecords, KindsHaveTheirLengthsMarkersAndKeys) {
    Keep k;
    k.plots(1);
    k.headers[0].Nptype = 2;
    k.headers[0].Npmini = {1, 2};
    k.headers[0].RGV[0] = text<8>("Weight\t ");
    k.headers[0].RGV[8] = text<8>("Height");
    k.write_all();
    struct Kind {
        std::size_t length;
        std::string lead, trail;
        std::int32_t kurv, kode;
    };
    const std::vector<Kind> kinds = {
        {32, "80", "84", 1, 1},
        {84, "51 01", "01 59", 6, 2},
        {44, "b0", "b4", 6, 3},
        {84, "51 01", "01 59", 6, 4},
        {144, "41 02", "02 49", 0, 5},
        {122, "e9 01", "01 f1", 1, 5},
        {484, "91 07", "07 99", 0, 5},
        {408, "61 06", "06 69", 1, 5},
        {276, "51 04", "04 59", 1, 5},
        {32, "80", "84", 1, 6},
        {84, "53 01 00 00", "01 61", 6, 2},
        {44, "b3 00 00 00", "c0", 6, 3},
        {84, "53 01 00 00", "01 61", 0, 4},
        {32, "80", "84", 1, 10},
        {32, "80", "84", 1, 11},
        {32, "80", "84", 1, -1},
        {32, "80", "84", 1, 9999},
    };
    ASSERT_EQ(k.records.size(), kinds.size());
    std::size_t at = 0;
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        SCOPED_TRACE("record " + std::to_string(i + 1));
        const auto& r = k.records[i];
        EXPECT_EQ(r.size(), kinds[i].length);
        const auto key = plot_record_key(r);
        EXPECT_EQ(key.PLOT, 1);
        EXPECT_EQ(key.KURV, kinds[i].kurv);
        EXPECT_EQ(key.KODE, kinds[i].kode);
        // Each marker byte takes three characters of the hex string, less the last space: "51 01"
        // has 5 characters and gives 2 bytes.
        const std::size_t n = (kinds[i].lead.size() + 1) / 3, m = (kinds[i].trail.size() + 1) / 3;
        EXPECT_EQ(hex(std::span(k.file).subspan(at, n)), kinds[i].lead);
        EXPECT_EQ(hex(std::span(k.file).subspan(at + n + r.size(), m)), kinds[i].trail);
        at += n + r.size() + m;
    }
}

// The first ten plots' descriptive records come first, then their points, then plot 11 whole. The
// end record's KURV holds the plot count, 11.
TEST(PlotFileRecords, ElevenPlotsGoInTwoBatches) {
    Keep k;
    k.plots(11);
    k.write_all();
    std::vector<std::string> want;
    auto descriptive = [&](int p) {
        for (int kode : {1, 2, 3, 4, 5, 5, 5, 5, 5}) want.push_back(std::to_string(p) + ":" + std::to_string(kode));
    };
    auto points = [&](int p) {
        for (int kode : {10, 11, -1}) want.push_back(std::to_string(p) + ":" + std::to_string(kode));
    };
    for (int p = 1; p <= 10; ++p) descriptive(p);
    for (int p = 1; p <= 10; ++p) points(p);
    descriptive(11);
    points(11);
    want.push_back("11:9999");
    EXPECT_EQ(k.keys(), want);
    const auto end = plot_record_key(k.records.back());
    EXPECT_EQ(end.KURV, 11);
    EXPECT_EQ(end.XVALUE, 9999.0f);
}

// A plot's points are taken in work-file order from its Npdata on. The point of plot 1, which was
// never added, is left out.
TEST(PlotFileRecords, PointsFollowWorkFileOrderAndSkipOtherPlots) {
    Keep k;
    k.plots(0);
    k.headers = {header(2, 2, "two"), header(3, 1, "three")};
    // Plot 1 is not kept; plots 2 and 3 interleave; plot 3 lacks its
    // closing record, so the scan runs to the end.
    k.points = {point(3, 10, 1, 1), point(2, 10, 2, 2), point(1, 10, 9, 9),
                point(3, 11, 3, 3), point(2, -1, 0, 0), point(3, 10, 4, 4)};
    auto w = k.writer(5);
    ASSERT_TRUE(w.add(k.headers[0], false));
    ASSERT_TRUE(w.add(k.headers[1], false));
    ASSERT_TRUE(w.finish());
    EXPECT_EQ(w.base(), 7);
    const auto keys = k.keys();
    const std::vector<std::string> tail(keys.end() - 6, keys.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"7:10", "6:10", "7:11", "6:-1", "7:10", "7:9999"}));
    const auto close = plot_record_key(k.records[k.records.size() - 3]);
    EXPECT_EQ(close.KURV, 6);  // the closing record carries the plot number
}

// The first plot's nine records are written, and the second plot fails on its fourth. finish then
// fails as well, and no record past the twelfth is stored.
TEST(PlotFileRecords, AFailedWriteStopsTheFile) {
    Keep k;
    k.plots(2);
    k.fail_after = 12;
    auto w = k.writer();
    EXPECT_TRUE(w.add(k.headers[0], false));
    EXPECT_FALSE(w.add(k.headers[1], false));
    EXPECT_FALSE(w.finish());
    EXPECT_TRUE(w.failed());
    EXPECT_EQ(k.records.size(), 12u);
}

// Npmini is read here as the plot's place in its group and the group's size: plot 4 with {2, 3}
// belongs to the group 3, 4, 5. An empty list stands for every plot.
TEST(PlotFileRecords, GroupRecordsOnlyForAWholeGroupInListOrder) {
    struct Case {
        std::vector<std::int16_t> list;
        std::int16_t plot;
        std::array<std::int16_t, 2> npmini;
        bool want;
    };
    const std::vector<Case> cases = {
        {{}, 4, {2, 3}, true},               // every plot saved
        {{3, 4, 5}, 4, {2, 3}, true},        // the whole group
        {{1, 3, 4, 5, 7}, 5, {3, 3}, true},  // within a longer list
        {{3, 5}, 5, {3, 3}, false},          // a member missing
        {{3, 5, 4}, 4, {2, 3}, false},       // not consecutive
        {{4, 5}, 4, {2, 3}, false},          // first member missing
        {{6, 7, 3, 4}, 4, {2, 3}, false},    // run past the listed count
    };
    for (const auto& c : cases) {
        const auto count = static_cast<std::int16_t>(c.list.size());
        EXPECT_EQ(PXSAVCHK(c.list, count, c.plot, c.npmini), c.want) << "plot " << c.plot << " count " << count;
    }
}

TEST(PlotFileRecords, UsedLengthDropsTrailingControlCharacters) {
    // Trailing blanks and control characters are dropped while inner ones stay: "ab c" gives 4.
    EXPECT_EQ(plot_text_length(std::string_view("ab c \t\r\x01  ")), 4);
    EXPECT_EQ(plot_text_length(std::string_view("    ")), 0);
}

TEST(PlotFileSplit, DamagedFramingIsReportedWithItsOffset) {
    Keep k;
    k.plots(1);
    k.write_all();
    const auto whole = split_plot_records(k.file);
    ASSERT_TRUE(whole.error.empty()) << whole.error;
    ASSERT_EQ(whole.records.size(), k.records.size());
    // Record 1 is 32 bytes plus a one-byte marker at each end, so record 2 starts at 34.
    EXPECT_EQ(whole.records[1].offset, 34u);
    EXPECT_EQ(whole.records[1].data, k.records[1]);

    struct Case {
        std::string name;
        std::vector<std::uint8_t> bytes;
        std::string error;
        std::uint64_t offset;
    };
    // Cutting 3 bytes breaks the 34-byte end record, and the error offset is where that record
    // starts. Byte 33 is the first record's trailing marker. 0x10 announces more data than the
    // four bytes that follow.
    auto cut = std::vector<std::uint8_t>(k.file.begin(), k.file.end() - 3);
    auto bad_trail = k.file;
    bad_trail[33] = 0x88;
    auto short_record = std::vector<std::uint8_t>{0x10, 1, 2, 3, 4, 0x14};
    auto huge = std::vector<std::uint8_t>{0xff, 0xff, 0xff, 0xff, 0};
    const std::vector<Case> cases = {
        {"cut short", cut, "record runs past the end of the file", k.file.size() - 34},
        {"trailing marker", bad_trail, "record markers do not match", 0},
        {"short record", short_record, "record too short", 0},
        {"huge length", huge, "record runs past the end of the file", 0},
    };
    for (const auto& c : cases) {
        const auto got = split_plot_records(c.bytes);
        EXPECT_EQ(got.error, c.error) << c.name;
        EXPECT_EQ(got.error_offset, c.offset) << c.name;
    }
}

TEST(PxRecords, HeaderAndPointLayouts) {
    PXHEADER h = header(7, 40, "Title");
    h.NLEG = 3;
    const auto bytes = pack_pxheader(h);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[0]), 5), "Title");
    // Fields are little-endian: Npdata 40 is 28 00 00 00.
    EXPECT_EQ(hex(std::span(bytes).subspan(1136, 4)), "28 00 00 00");  // Npdata
    EXPECT_EQ(hex(std::span(bytes).subspan(1140 + kPlotSetKeepflag, 2)), "02 00");
    EXPECT_EQ(hex(std::span(bytes).subspan(1238, 2)), "23 01");  // Symbol(1,1)
    EXPECT_EQ(hex(std::span(bytes).subspan(1628, 2)), "07 00");  // Nplot
    EXPECT_EQ(hex(std::span(bytes).subspan(1642, 2)), "03 00");  // NLEG
    EXPECT_EQ(unpack_pxheader(bytes), h);

    const PXPOINT p = point(3, 11, 1.0f, -2.0f);
    const auto pb = pack_pxpoint(p);
    // Three 16-bit fields (plot, data flag, code), then X and Y as little-endian 4-byte reals,
    // then the 4-byte symbol and the 8-byte tag: 26 bytes in all.
    EXPECT_EQ(hex(pb), "03 00 01 00 0b 00 00 00 80 3f 00 00 00 c0 41 30 31 31 74 61 67 20 20 20 20 20");
    EXPECT_EQ(unpack_pxpoint(pb), p);
}

}  // namespace
}  // namespace zolm
