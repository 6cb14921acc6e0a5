// The work-file writer: header blocks and point records byte for byte, and
// every rewrite of a header block.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "flib/outplots/tests/plot_support.h"
#include "flib/runtime/base/memory.h"
#include "flib/runtime/base/workspace.h"
#include "flib/runtime/base/wsarrays.h"
#include "flib/runtime/run/pcconsole.h"
#include "flib/runtime/tests/print_support.h"
#include "plot/editor/tests/px_fixture.h"
#include "plot/hostplot/pywrite.h"

namespace px_test {
namespace {

using zolm::test::Plot;

// Reads one direct-access record whole. A read that does not return 0 fails the test but still
// returns what the buffer holds, so the byte checks that follow report against it.
std::vector<std::uint8_t> raw(int unit, std::int32_t rec) {
    std::vector<std::uint8_t> data;
    EXPECT_EQ(run_units().read_direct(unit, rec, data), 0);
    return data;
}

// Takes n bytes from offset at as text. There is no bounds check, so at + n must stay inside the
// record; HeaderBlockBytes asserts the 1644-byte size first for this reason.
std::string bytes_text(const std::vector<std::uint8_t>& d, std::size_t at, std::size_t n) {
    return std::string(d.begin() + static_cast<std::ptrdiff_t>(at), d.begin() + static_cast<std::ptrdiff_t>(at + n));
}

std::int16_t i16(const std::vector<std::uint8_t>& d, std::size_t at) { return pxbytes::get_i16(&d[at]); }
float r4(const std::vector<std::uint8_t>& d, std::size_t at) { return pxbytes::get_r4(&d[at]); }

// Blank-fills or cuts to exactly n characters, the fixed-width form the header stores:
// padded("AGE", 24) is AGE followed by 21 blanks.
std::string padded(std::string s, std::size_t n) {
    s.resize(n, ' ');
    return s;
}

// Every test starts with the work files open on GGLUN1, a two-word title that the header joins as
// "SALES BY REGION", and program code 2D, which shows in the creation line.
class PyWriteTest : public PxTest {
protected:
    void SetUp() override {
        PxTest::SetUp();
        workspace_startup(false, kWorkspaceWords, {}, {});
        ws::assign(ws::TITL, zolm::test::names8({"SALES BY", " REGION"}));
        pcunits().set_program_code('2', 'D');
        ggluns().LunGG = GGLUN1;
        // Slots 5 and 6 give the first axis its data range 0..4, and slots 7 and 8 give the second
        // axis -0.52..2.40. HeaderBlockBytes finds these as the first axis's limits and as the
        // last two of the second axis's six values.
        p.f.set(5, 0);
        p.f.set(6, 4);
        p.f.set(7, -0.52);
        p.f.set(8, 2.40);
    }
    // A plot with labels INCOME and AGE, the vertical axis logarithmic.
    void head() { PYHEAD(p.f, "INCOME", 0, "AGE", 1); }
    // Reads back the header of the plot whose number the last PYHEAD left in slot 33: 1 for the
    // first plot, 2 for the next. It only makes sense after head().
    PXHEADER block() { return stored(p.f.I(33)); }

    Plot p;
};

TEST_F(PyWriteTest, HeaderBlockBytes) {
    // Distinct values, so the settings check can tell that the first entry, 1, is the one that
    // reaches the block.
    ggsizes().Pencode = {1, 2, 3, 4, 5};
    head();
    const auto d = raw(GGLUN1, 1);
    ASSERT_EQ(d.size(), 1644u);
    EXPECT_EQ(p.f.I(33), 1);
    EXPECT_EQ(bytes_text(d, 0, 64), padded("SALES BY REGION", 64));
    EXPECT_EQ(bytes_text(d, 64, 64), padded("INCOME", 64));
    EXPECT_EQ(bytes_text(d, 128, 24), padded("AGE", 24));
    EXPECT_EQ(bytes_text(d, 408, 144), std::string(144, ' '));
    EXPECT_TRUE(
        std::regex_match(bytes_text(d, 552, 64),
                         std::regex(" Created by program 2D on \\d\\d/\\d\\d/\\d\\d at \\d\\d:\\d\\d:\\d\\d {18}")))
        << bytes_text(d, 552, 64);
    EXPECT_EQ(bytes_text(d, 616, 400), std::string(400, ' '));
    // Axis(4..6, 1), Axis(1..6, 2): linear first axis over the data 0..4;
    // logarithmic second axis from the decade below to the decade above.
    EXPECT_EQ(r4(d, 1016 + 12), 0.0f);
    EXPECT_EQ(r4(d, 1016 + 16), 0.0f);
    EXPECT_EQ(r4(d, 1016 + 20), 4.0f);
    const float second[] = {-1, 3, 1, 1, -0.52f, 2.40f};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(r4(d, 1076 + 4 * static_cast<std::size_t>(i)), second[i]) << i;
    EXPECT_EQ(pxbytes::get_i32(&d[1136]), 1);       // Npdata
    EXPECT_EQ(i16(d, 1140 + 52), 1);                // settings: Pencode(1) from the defaults
    EXPECT_EQ(i16(d, 1140 + kPlotSetKeepflag), 2);  // keep flag
    EXPECT_EQ(i16(d, 1140 + 96), 2);                // size flag
    EXPECT_EQ(std::vector<std::uint8_t>(d.begin() + 1238, d.begin() + 1628), std::vector<std::uint8_t>(390, 0));
    // The lengths match the texts above: 15 for SALES BY REGION, 6 for INCOME, 3 for AGE and 46
    // for the creation line, whose last 18 of 64 characters are blanks.
    const std::int16_t tail[] = {1, 0, 15, 6, 3, 46, 0, 0};  // Nplot, Nptype, lengths, 1640, 1642
    for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(i16(d, 1628 + 2 * i), tail[i]) << 1628 + 2 * i;

    // The next plot takes the next number and the next point record.
    pxglobal().Maxdata = 7;
    head();
    EXPECT_EQ(p.f.I(33), 2);
    EXPECT_EQ(block().Npdata, 7);
}

TEST_F(PyWriteTest, HeaderLabelsAreCut) {
    const std::string x(80, 'X'), y(30, 'Y');
    // An 80-character first-axis label and a 30-character second-axis label. The header keeps 64
    // and 24 characters, and the stored lengths follow the cut text, not the arguments.
    PYHEAD(p.f, x, 0, y, 0);
    const auto h = block();
    EXPECT_EQ(h.Lxlab, 64);
    EXPECT_EQ(h.Lylab, 24);
    EXPECT_EQ(full_text(h.Ylabel), std::string(24, 'Y'));
}

TEST_F(PyWriteTest, PointRecordBytes) {
    head();
    // Each record is 26 bytes: two 16-bit ones, the 16-bit code at 4, the values as four-byte
    // reals at 6 and 10, four characters at 14 and the eight-character tag at 18. For example, 1.5
    // is stored as 00 00 C0 3F.
    PYDATA(p.f, 1.5f, -2, {'A', 'B', 'C', 'D'}, "(PLTSFL)", 10);
    PYDATA(p.f, 3, 4, {0, 0, 0, 0}, "(PLTFIL)", 11);
    PYDATA(p.f, 5, 6, {'1', '1', '1', '0'}, "(PLTQQG)", 10);  // fourth character "0": not written
    // The result is 3, not 4, because Maxdata is the next free record: records 1 and 2 were
    // written and the PLTQQG call was skipped.
    EXPECT_EQ(pxglobal().Maxdata, 3);
    // Codes -1 and 9999 write end markers. Their values become -1 and 9999 whatever was passed,
    // with $EOD and $EOF in place of the four characters.
    PYDATA(p.f, 0, 0, {0, 0, 0, 0}, "(PLTPRT)", -1);
    PYDATA(p.f, 0, 0, {0, 0, 0, 0}, "(PLTPRT)", 9999);
    EXPECT_EQ(pxglobal().Maxdata, 5);
    const std::vector<std::vector<std::uint8_t>> want = {
        {1,    0,   1,   0,   10,  0,   0,   0,   0xC0, 0x3F, 0,   0,   0,
         0xC0, 'A', 'B', 'C', 'D', '(', 'P', 'L', 'T',  'S',  'F', 'L', ')'},
        {1,    0,   1,   0,   11,  0,   0,   0,   0x40, 0x40, 0,   0,   0x80,
         0x40, '*', '0', '1', ' ', '(', 'P', 'L', 'T',  'F',  'I', 'L', ')'},
        {1,    0,   1,   0,   0xFF, 0xFF, 0,   0,   0x80, 0xBF, 0,   0,   0x80,
         0xBF, '$', 'E', 'O', 'D',  '(',  'P', 'L', 'T',  'P',  'R', 'T', ')'},
        {1,    0,   1,   0,   0x0F, 0x27, 0,   0x3C, 0x1C, 0x46, 0,   0x3C, 0x1C,
         0x46, '$', 'E', 'O', 'F',  '(',  'P', 'L',  'T',  'P',  'R', 'T',  ')'},
    };
    for (std::size_t r = 0; r < want.size(); ++r)
        EXPECT_EQ(raw(GGLUN2, static_cast<std::int32_t>(r + 1)), want[r]) << r;
}

TEST_F(PyWriteTest, HistogramCountsAndCountAxis) {
    // points is the number of records expected. Trailing zero counts write none, but a zero
    // between counts does, so {3, 0, 7, 0, 0} gives 3. A negative top skips the axis checks.
    struct Case {
        std::vector<std::int32_t> counts;
        std::int32_t least_top;
        std::int32_t points;
        float top, step;
    };
    const Case cases[] = {
        {{3, 0, 7, 0, 0}, 0, 3, 7, 1}, {{95, 4}, 0, 2, 100, 10}, {{2}, 12, 1, 12, 2},  // the least top raises the axis
        {{0, 0}, 0, 0, -1, -1},        // no count: no point (the axis as the tick labels widen it)
        {{20000}, 0, 1, 20000, 1000},  // above every round step: the ninth entry
    };
    for (const auto& c : cases) {
        // A fresh header per case, so each case checks its own block and reads its points from the
        // Maxdata it starts with.
        head();
        const std::int32_t first = pxglobal().Maxdata;
        // The bars start at 10 and are 5 wide, so point i has X 10 + 5i and its count as Y. The
        // last argument is the least top of the count axis: 12 makes the axis for {2} end at 12
        // with step 2.
        PYHIST(p.f, c.counts, 10, 5, c.least_top);
        EXPECT_EQ(pxglobal().Maxdata - first, c.points) << c.counts[0];
        const auto h = block();
        if (c.top >= 0) {
            // Axis[15..17] are the start, top and step of the second, counting axis. Axis[25]
            // holds the number of counts passed, trailing zeros included.
            EXPECT_EQ(h.Axis[15], 0) << c.counts[0];
            EXPECT_EQ(h.Axis[16], c.top) << c.counts[0];
            EXPECT_EQ(h.Axis[17], c.step) << c.counts[0];
        }
        EXPECT_EQ(h.Axis[25], static_cast<float>(c.counts.size())) << c.counts[0];
        for (std::int32_t i = 0; i < c.points; ++i) {
            PXPOINT pt;
            ASSERT_TRUE(read_point_record(first + i, pt));
            EXPECT_EQ(pt.Xval, 10.0f + 5.0f * static_cast<float>(i));
            EXPECT_EQ(pt.Yval, static_cast<float>(c.counts[static_cast<std::size_t>(i)]));
            EXPECT_EQ(std::string(pt.Ptag.data(), 8), "(PYHIST)");
        }
    }
}

TEST_F(PyWriteTest, FailedPointWriteTurnsTheWorkFilesOff) {
    std::vector<std::string> lines;
    services().console.line = [&](std::string_view t) { lines.emplace_back(t); };
    head();
    // Non-zero device values and a false Qttplt make the reset after the failure visible. Closing
    // GGLUN2 makes the next point write fail.
    ggluns().LUNSAV = 33;
    ggluns().Kpdev = 1;
    ggluns().Qttplt = false;
    pxglobal().Maxdata = 12;
    run_units().close(GGLUN2);
    PYDATA(p.f, 1, 2, {'A', 'B', 'C', 'D'}, "(PLTSFL)", 10);
    EXPECT_EQ(lines, (std::vector<std::string>{"", " ** FATAL WORKFILE ERROR on GGLUN2 in PYDATA()",
                                               "    MAXDATA =     12.  GRAPHICS BEING DISABLED"}));
    // The failed record does not advance Maxdata. The work-file unit, LUNSAV and Kpdev are zeroed,
    // and Qttplt is set.
    EXPECT_EQ(pxglobal().Maxdata, 12);
    EXPECT_EQ(ggluns().LunGG, 0);
    EXPECT_EQ(ggluns().LUNSAV, 0);
    EXPECT_EQ(ggluns().Kpdev, 0);
    EXPECT_TRUE(ggluns().Qttplt);
}

// The work files number at most 32767 plots: a further one is refused and
// the work files are turned off, the plots made kept for the plot file.
TEST_F(PyWriteTest, PlotNumbersDoNotWrap) {
    std::vector<std::string> lines;
    services().console.line = [&](std::string_view t) { lines.emplace_back(t); };
    ggluns().LUNSAV = 33;
    ggluns().Kpdev = 1;
    pxglobal().Maxplt = 32767;
    // With Maxplt already at 32767, the header is refused: slot 33 gets 0 and Maxplt does not
    // move.
    head();
    EXPECT_EQ(p.f.I(33), 0);
    EXPECT_EQ(pxglobal().Maxplt, 32767);
    EXPECT_EQ(lines, (std::vector<std::string>{"", " ** PLOT WORKFILE FULL: 32767 PLOTS.  GRAPHICS BEING DISABLED"}));
    EXPECT_EQ(ggluns().LunGG, 0);
    // Unlike after a failed point write, LUNSAV keeps its 33 while LunGG and Kpdev are zeroed.
    EXPECT_EQ(ggluns().LUNSAV, 33);
    EXPECT_EQ(ggluns().Kpdev, 0);
    EXPECT_TRUE(ggluns().Qttplt);
}

TEST_F(PyWriteTest, TitlesNotesAndLabels) {
    head();
    // JCODE 0 sets the texts as given, cut to the lengths passed, so "MY TITLE AND MORE" with 8
    // keeps MY TITLE.
    PLTITL(p.f, "MY TITLE AND MORE", 8, "NEW X", 5, "", 0, 0);
    auto h = block();
    EXPECT_EQ(full_text(h.Title), padded("MY TITLE", 64));
    EXPECT_EQ(h.Ltitle, 8);
    EXPECT_EQ(full_text(h.Xlabel), padded("NEW X", 64));
    EXPECT_EQ(h.Lxlab, 5);
    EXPECT_EQ(trimmed(h.Ylabel), "AGE") << "a label length of 0 keeps the label";

    // JCODE 1 replaces the title with a fixed one and cuts the 28-character second-axis label to
    // 24.
    PLTITL(p.f, "", 0, "", 0, "NEW Y LABEL THAT IS TOO LONG", 28, 1);
    h = block();
    EXPECT_EQ(trimmed(h.Title), "Values from the Normal Distribution lie on the line");
    EXPECT_EQ(h.Ltitle, 51);
    EXPECT_EQ(full_text(h.Ylabel), "NEW Y LABEL THAT IS TOO ");
    EXPECT_EQ(h.Lylab, 24);

    // JCODE 3 writes the title-length argument, 57, into the title as the number of points.
    PLTITL(p.f, "", 57, "", 0, "", 0, 3);
    h = block();
    EXPECT_EQ(trimmed(h.Title), "Quantile-Quantile Plot  (Based on  57 Points)");
    EXPECT_EQ(h.Ltitle, 45);

    // The regression note: count, correlation and a third figure; with a
    // length that is a multiple of 3 also the line and its RMS.
    const std::string fields = std::string("   25   ") + "0.931   " + "  0.8650" + "  1.234 " + "+0.567  " + " 0.123  ";
    PLTITL(p.f, fields, 2, "", 0, "", 0, 2);
    h = block();
    EXPECT_EQ(trimmed(h.Note), "N =   25  R =0.931    0.8650");
    EXPECT_EQ(h.Lnote, 28);
    PLTITL(p.f, fields, 3, "", 0, "", 0, 2);
    h = block();
    EXPECT_EQ(trimmed(h.Note), "N =   25  R =0.931    0.8650  Y =  1.234+0.567 *X  RMS = 0.123");
    EXPECT_EQ(h.Lnote, 62);
}

TEST_F(PyWriteTest, SymbolLegends) {
    head();
    // A and a share a symbol row; the legend of the first one stays.
    PLTITL(p.f, padded("FIRST", 20) + padded("SECOND", 20) + padded("THIRD", 20), 3, "AbA", 3, "", 0, 4);
    auto h = block();
    EXPECT_EQ(h.NLEG, 2);
    EXPECT_EQ(trimmed(h.Legend[0]), "FIRST");
    EXPECT_EQ(trimmed(h.Legend[1]), "SECOND");
    EXPECT_EQ(h.Symbol[33 + 128], 1);
    EXPECT_EQ(h.Symbol[34 + 128], 2);
    EXPECT_EQ(trimmed(h.Xlabel), "AbA") << "the symbol argument is also the first-axis label";

    // 25 symbols: the legends stop at 20, the last ones sharing legend 20.
    head();
    std::string symbols, legends;
    // Letters A to Y with legends L1 to L25. T is the 20th letter, so T through Y all point at
    // legend 20, whose text is the last one given, L25.
    for (int i = 0; i < 25; ++i) {
        symbols += static_cast<char>('A' + i);
        legends += padded("L" + std::to_string(i + 1), 20);
    }
    PLTITL(p.f, legends, 25, symbols, 0, "", 0, 4);
    h = block();
    EXPECT_EQ(h.NLEG, 20);
    for (int k = 'T' - 31; k <= 'Y' - 31; ++k) EXPECT_EQ(h.Symbol[static_cast<std::size_t>(k - 1 + 128)], 20) << k;
    EXPECT_EQ(trimmed(h.Legend[19]), "L25");

    // Characters of code 128 or more stay within the table (its last row).
    head();
    // Code 200 lies past the table and lands in its last row, 63.
    PLTITL(p.f, padded("HIGH", 20), 1, "\xC8", 0, "", 0, 4);
    h = block();
    EXPECT_EQ(h.Symbol[63 + 128], 1);
}

TEST_F(PyWriteTest, CorrespondenceAndGroupPlots) {
    head();
    // JCODE 5 sets fixed tick labels and fixed first 15 axis values, whatever the data range.
    PLTITL(p.f, "", 0, "", 0, "", 0, 5);
    auto h = block();
    const char* labels[] = {"        ", "Supp.Row", "Row     ", "Column  ", "Supp.Col", "        ", "        "};
    for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(full_text(h.TICLAB[i]), labels[i]) << i;
    const float axis[] = {-2.5f, 2.5f, 1, 0, -1.5f, 1.5f, 0, 0, 6, 0, 0, 0, 0, 0, 0};
    for (std::size_t i = 0; i < 15; ++i) EXPECT_EQ(h.Axis[i], axis[i]) << i;

    // A plot of a group: place 2 of 3, type 2, a legend per symbol of the
    // second label word; the data end 4 gives the first axis 1..4.
    head();
    // With JCODE -2, the second-axis text holds a group label, the symbols AB and the place 2 of 3
    // as 4-character numbers. Nptype becomes 2, and the 16-character title gives one legend per
    // symbol.
    PLTITL(p.f, "ALPHA   BETA    ", 16, "X TEXT", 6, std::string("GROUPLAB") + "AB      " + "   2   3", 24, -2);
    h = block();
    EXPECT_EQ(h.Npmini, (std::array<std::int16_t, 2>{2, 3}));
    EXPECT_EQ(h.Nptype, 2);
    std::string rgv;
    for (const auto& w : h.RGV) rgv += full_text(w);
    // RGV keeps, in this order, the first-axis text padded to 64, the first 16 characters of the
    // second-axis text and the title padded to 64.
    EXPECT_EQ(rgv, padded("X TEXT", 64) + "GROUPLABAB      " + padded("ALPHA   BETA", 64));
    EXPECT_EQ(trimmed(h.Note), "X TEXT");
    EXPECT_EQ(h.Lnote, 6);
    EXPECT_EQ(h.NLEG, 2);
    EXPECT_EQ(trimmed(h.Legend[0]), " ALPHA");
    EXPECT_EQ(trimmed(h.Legend[1]), " BETA");
    EXPECT_EQ(h.Symbol['A' - 32 + 128], 1);
    EXPECT_EQ(h.Symbol['B' - 32 + 128], 2);
    // The first axis runs from 1 to the data end 4 from slot 6, in steps of 1.
    EXPECT_EQ(h.Axis[0], 1);
    EXPECT_EQ(h.Axis[1], 4);
    EXPECT_EQ(h.Axis[2], 1);
    EXPECT_EQ(trimmed(h.Xlabel), "INCOME") << "a group plot keeps its labels";
}

TEST_F(PyWriteTest, RefusedRewritesLeaveTheBlock) {
    head();
    const auto before = raw(GGLUN1, 1);
    // Captures the listing, where refusals are reported; it is cleared before each case so each
    // message is checked on its own.
    test::Listing l(test::kAsSetUp);
    struct Case {
        std::int32_t jcode;
        std::string ylab;
        const char* message;
    };
    const Case cases[] = {
        {6, "", "Bad JCODE in PLTITL -->     6"},
        {-1, std::string("GROUPLAB") + "AB      " + "  2x   3", "Bad YLAB(3) in PLTITL -->  2x   3"},
    };
    for (const auto& c : cases) {
        l.clear();
        PLTITL(p.f, "TEXT", 4, "X", 1, c.ylab, 24, c.jcode);
        EXPECT_NE(l.text().find(c.message), std::string::npos) << l.text();
        EXPECT_EQ(raw(GGLUN1, 1), before) << c.jcode;
    }
    // Without the work files nothing is read or written.
    ggluns().LunGG = 0;
    l.clear();
    PLTITL(p.f, "TEXT", 4, "X", 1, "", 0, 0);
    EXPECT_EQ(raw(GGLUN1, 1), before);
    // Not even a message is listed.
    EXPECT_EQ(l.text(), "");
    // A plot number outside the work file is a read failure.
    ggluns().LunGG = GGLUN1;
    // Only one plot was written, so plot number 9 has no block to read.
    p.f.set(33, 9);
    PLTITL(p.f, "TEXT", 4, "X", 1, "", 0, 0);
    EXPECT_NE(l.text().find("reading GGLUN1 in PLTITL"), std::string::npos) << l.text();
}

}  // namespace
}  // namespace px_test
