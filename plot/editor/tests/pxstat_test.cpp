#include <gtest/gtest.h>

#include <array>

#include "flib/runtime/base/records.h"
#include "plot/editor/dialogs/pxstat.h"
#include "plot/editor/tests/px_fixture.h"
#include "sx/core/sxtext.h"
#include "sx/editor/sxedit.h"

namespace px_test {
namespace {

class PxStatus : public PxTest {
protected:
    void SetUp() override {
        PxTest::SetUp();
        put_text(sxviewc().Fname, "/d/plots.plt");
        sxscreen().Jcontext = 5;
    }
    // An 80-column row with texts at their columns.
    static std::string line(std::initializer_list<std::pair<int, std::string>> parts) {
        std::string r(80, ' ');
        for (const auto& [col, text] : parts) r.replace(static_cast<std::size_t>(col), text.size(), text);
        return r;
    }
};

TEST_F(PxStatus, StatusLineShowsTheFileAndThePlotCounts) {
    struct Case {
        int kind, list, cur, nsel, nplot, defaults, common;
        std::string want;
    } cases[] = {
        {5, 0, 5, 0, 12, 0, 0, line({{0, "ZOLM PLOT File: /d/plots.plt"}, {57, "MATRIX"}, {66, "Plot 5 of 12"}})},
        // In the list the longer text moves the field left to end on the edge.
        {5, 1, 5, 3, 12, 1, 1,
         line({{0, "ZOLM PLOT File: /d/plots.plt"}, {43, " DEFAULTS"}, {55, "COMMON"}, {64, "3 of 12 Selected"}})},
        {6, 0, 5, 0, 12, 0, 0, line({{0, "ZOLM SAVE File: /d/plots.plt"}})},
        {7, 0, 5, 0, 12, 0, 0, line({{0, "RAW DATA File: /d/plots.plt"}})},
        {8, 0, 5, 0, 12, 0, 0, line({{0, "ZOLM PORT File: /d/plots.plt"}})},
    };
    for (const auto& c : cases) {
        auto& s = sxscreen();
        s.Jcontext = static_cast<std::int16_t>(c.kind);
        s.Stlist = static_cast<std::int16_t>(c.list);
        s.Stcur = static_cast<std::int16_t>(c.cur);
        s.Stnsel = static_cast<std::int16_t>(c.nsel);
        s.Stnplot = static_cast<std::int16_t>(c.nplot);
        s.Stdefault = static_cast<std::int16_t>(c.defaults);
        s.Stcommon = static_cast<std::int16_t>(c.common);
        s.Qfixit = true;
        SXSTAT();
        EXPECT_EQ(row(0), c.want) << c.kind;
        EXPECT_FALSE(s.Qfixit);
        EXPECT_EQ(scr->cursor_row(), 0);
        EXPECT_EQ(scr->cursor_col(), 0);
    }
}

// A name longer than its room keeps its root and its end, the file's own
// name, with "..." in place of the middle, up to the field of the plot counts.
TEST_F(PxStatus, ALongNameKeepsItsRootAndItsEnd) {
    const std::string deep = "/" + std::string(60, 'd') + "/survey/plots.plt";
    put_text(sxviewc().Fname, deep);
    auto& s = sxscreen();
    s.Stlist = 0, s.Stcur = 5, s.Stnplot = 12, s.Stdefault = 0, s.Stcommon = 0;
    s.Qfixit = true;
    SXSTAT();
    EXPECT_EQ(row(0),
              line({{0, "ZOLM PLOT File: /ddddddd...d/survey/plots.plt"}, {57, "MATRIX"}, {66, "Plot 5 of 12"}}));
    s.Jcontext = 8;
    s.Qfixit = true;
    SXSTAT();
    EXPECT_EQ(row(0), "ZOLM PORT File: /" + std::string(19, 'd') + "..." + std::string(24, 'd') + "/survey/plots.plt");
}

TEST_F(PxStatus, AMessageKeepsTheStatusLineDueUntilItIsCleared) {
    SXERR("Something to say");
    SXSTAT();
    EXPECT_EQ(row(0, 1, 16), "Something to say");
    EXPECT_TRUE(sxscreen().Qfixit);
    SXMSGCLR();
    SXSTAT();
    EXPECT_EQ(row(0, 0, 15), "ZOLM PLOT File: ");
}

TEST_F(PxStatus, LegendCarriesThePlotLabelsAndBlanksChartEntries) {
    sxscreen().Maxrow = 22;
    SXSTAT2(4);
    const std::string labels = row(23);
    for (const char* l : {"Help", "File", "Edit", "Select", "Options", "Plot", "Quit", "Mode"})
        EXPECT_NE(labels.find(l), std::string::npos) << l;
    // Entry 4 (columns 30-39) highlighted.
    EXPECT_EQ(attr(23, 30), WXFLIP(sxscreen().attr(kTitl)));
    EXPECT_NE(attr(23, 20), attr(23, 30));
    // The plot program's legend also shows when its window takes row 23.
    sxscreen().Maxrow = 24;
    scr->clear_window(wunit::kLegend);
    SXSTAT2(0);
    EXPECT_NE(row(23).find("Select"), std::string::npos);

    ptflags().Chartmode = true;
    SXSTAT2(0);
    for (int r : {23, 24}) {
        EXPECT_NE(row(r, 0, 19), std::string(20, ' ')) << r;
        EXPECT_EQ(row(r, 20, 49), std::string(30, ' ')) << r;
        EXPECT_NE(row(r, 50, 69), std::string(20, ' ')) << r;
        EXPECT_EQ(row(r, 70, 79), std::string(10, ' ')) << r;
    }

    // The editor keeps its own labels; the menu shell's screen gets none.
    ptflags().Chartmode = false;
    sxscreen().Jcontext = 2;
    sxscreen().Maxrow = 22;
    SXSTAT2(0);
    EXPECT_NE(row(23).find("Search"), std::string::npos);
    EXPECT_EQ(row(23).find("Select"), std::string::npos);
    scr->clear_window(wunit::kLegend);
    sxscreen().Jcontext = 4;
    SXSTAT2(0);
    EXPECT_EQ(row(23), std::string(80, ' '));
}

TEST_F(PxStatus, DialogLegendNamesKeysAndAnyFunction) {
    PXSTAT2(41);
    EXPECT_EQ(row(23, 6, 9), "Help");
    EXPECT_EQ(row(23, 18, 29), "Exit/No Save");
    EXPECT_EQ(row(23, 36, 44), "Exit/Save");
    EXPECT_EQ(row(23, 50, 61), "Reset Fields");
    EXPECT_EQ(row(23, 65, 78), "Set to Default");
    EXPECT_EQ(row(24, 34, 45), "Any Function");
    EXPECT_NE(row(24, 0, 15), std::string(16, ' '));
}

TEST(PxCvtSym, PacksAndUnpacksTheThreeWords) {
    std::array<std::int16_t, 192> symbol{};
    CurveSymbol a;
    a.Symcode = 5;
    a.curve = 3;
    a.Lintyp = 2;
    a.Linpat = 6;
    a.Symcolor = 12;
    a.lincolor = 7;
    a.legend = 4;
    PXCVTSYM(symbol, 2, a, 2);
    // Slot 2's words in the three columns of the (64,3) array.
    EXPECT_EQ(symbol[1], 5 * 512 + 2 * 32 + 2 * 8 + 6);
    EXPECT_EQ(symbol[65], 12 * 256 + 7);
    EXPECT_EQ(symbol[129], 4);
    CurveSymbol b;
    PXCVTSYM(symbol, 2, b, 1);
    EXPECT_EQ(std::tie(b.Symcode, b.curve, b.Lintyp, b.Linpat, b.Symcolor, b.lincolor, b.legend),
              std::tie(a.Symcode, a.curve, a.Lintyp, a.Linpat, a.Symcolor, a.lincolor, a.legend));

    // No fixed curve: the low nine bits all set, the symbol code kept even
    // where it fills the sign bit.
    for (std::int16_t curve : {0, -1}) {
        a.curve = curve;
        a.Symcode = 127;
        a.Lintyp = 3;
        a.Linpat = 7;
        PXCVTSYM(symbol, 64, a, 2);
        EXPECT_EQ(static_cast<std::uint16_t>(symbol[63]), 0xFFFF);
        PXCVTSYM(symbol, 64, b, 1);
        EXPECT_EQ(b.curve, -1);
        EXPECT_EQ(b.Symcode, 127);
        EXPECT_EQ(b.Lintyp, 0);
        EXPECT_EQ(b.Linpat, 0);
    }

    // Other modes and slots change nothing.
    const auto before = symbol;
    PXCVTSYM(symbol, 2, a, 3);
    PXCVTSYM(symbol, 0, a, 2);
    PXCVTSYM(symbol, 65, a, 2);
    EXPECT_EQ(symbol, before);
}

}  // namespace
}  // namespace px_test
