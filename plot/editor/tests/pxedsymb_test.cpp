#include <gtest/gtest.h>

#include <array>

#include <string>
#include <vector>

#include "plot/editor/dialogs/pxedsymb.h"
#include "plot/editor/dialogs/pxstat.h"
#include "plot/editor/tests/px_draw_fixture.h"
#include "plot/editor/work/pxglobal.h"
#include "sx/core/sxscreen.h"

namespace px_test {
namespace {

class PxEdSymb : public PxDrawTest {
protected:
    void SetUp() override {
        PxDrawTest::SetUp();
        sxscreen().fkey(30) = 819;  // Alt-R Reset Fields
    }
    // A curve in slot of character id: curve number, legend, symbol 0,
    // colours 3 and 4, solid line.
    void curve(char id, int number, int legend = 0) {
        CurveSymbol a;
        a.curve = static_cast<std::int16_t>(number > 0 ? number : -1);
        a.legend = static_cast<std::int16_t>(legend);
        a.Symcolor = 3;
        a.lincolor = 4;
        a.Linpat = 1;
        PXCVTSYM(symbol, id - 31, a, 2);
        ++ncurve;
    }
    int dialog(const std::string& script) {
        keys(script);
        std::array<std::uint8_t, kit::kImageBytes> screen{};
        int key = 0;
        PXEDSYMB(screen, symbol, ncurve, legend, nleg, numpts, axis, key);
        EXPECT_EQ(backend->left(), 0u) << script;
        EXPECT_EQ(sxscreen().Ndialog, 0);
        return key;
    }
    SymbolRow row(char id) const {
        for (const SymbolRow& r : px_symbol_rows(symbol))
            if (r.id == id) return r;
        return {};
    }
    std::array<std::int16_t, 192> symbol{};
    std::int16_t ncurve = 0, nleg = 0, numpts = 7;
    std::array<Text<20>, 20> legend{};
    std::array<float, 30> axis{};
};

TEST_F(PxEdSymb, RowsByCurveThenSlot) {
    curve(static_cast<char>(40 + 31), 3);
    curve(static_cast<char>(50 + 31), 1);
    curve(static_cast<char>(34 + 31), 1);
    const auto rows = px_symbol_rows(symbol);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].id, 34 + 31);
    EXPECT_EQ(rows[1].id, 50 + 31);
    EXPECT_EQ(rows[2].id, 40 + 31);
    EXPECT_EQ(px_line_sample(1), "\xC4\xC4\xC4");
    EXPECT_EQ(px_symbol_char(2), 'o');
    EXPECT_EQ(px_symbol_char('A'), 'A');
}

// Cells typed, with the refusals and their messages.
TEST_F(PxEdSymb, CellsAndMessages) {
    struct Case {
        const char* what;
        int number;  // curve A's number
        const char* keys;
        int key;
        int curve;          // A's number after
        const char* shown;  // a message
    } cases[] = {
        {"a new curve number", 2, "<Tab>5<F3>", 65, 5, ""},
        {"0 refused", 2, "<Tab>0<Enter>7<F3>", 65, 7, "Enter Curve Number between 1 and 16"},
        {"17 refused", 2, "<Tab>17<Enter><Esc>", 1, 2, "Enter Curve Number between 1 and 16"},
        {"the current 0 kept", 0, "<Tab>0<F3>", 65, 0, ""},
    };
    for (const Case& c : cases) {
        symbol.fill(0);
        ncurve = 0;
        curve('A', c.number);
        EXPECT_EQ(dialog(c.keys), c.key) << c.what;
        EXPECT_EQ(row('A').curve, c.curve) << c.what;
        if (*c.shown) {
            EXPECT_TRUE(seen(c.shown)) << c.what;
        }
    }
    // A symbol from the list, the colours and line kept by Enter (a
    // chooser field opens its list on Enter, Enter there keeps the value).
    symbol.fill(0);
    curve('A', 1);
    EXPECT_EQ(dialog("<Tab><Tab><Enter><Down><Enter><Enter><Enter><Enter><Enter><Enter><Enter><F3>"), 65);
    EXPECT_EQ(row('A').symbol, 1);
    EXPECT_EQ(row('A').symbolColour, 3);
    EXPECT_EQ(row('A').lineType, 1);
    EXPECT_EQ(row('A').lineColour, 4);
    // A stepped line; Tab passes the chooser fields.
    EXPECT_EQ(dialog("<Tab><Tab><Tab><Tab><Enter><Down><Down><Down><Down><Enter><Tab><F3>"), 65);
    EXPECT_EQ(row('A').lineType, 9);
}

// Escape in a chooser (symbol type, symbol colour, line type, line colour)
// goes back to its field with the value as it was; the dialog stays, with
// what was typed in it, and Exit/Save keeps that.
TEST_F(PxEdSymb, EscapeInAChooserGoesBackToItsField) {
    const std::vector<std::pair<const char*, const char*>> roads{
        {"symbol type", "Mine<Tab><Tab><Enter><Down><Down><Esc><F3>"},
        {"symbol colour", "Mine<Tab><Tab><Tab><Enter><Down><Esc><F3>"},
        {"line type", "Mine<Tab><Tab><Tab><Tab><Enter><Down><Esc><F3>"},
        {"line colour", "Mine<Tab><Tab><Tab><Tab><Tab><Enter><Down><Esc><F3>"},
        {"a second Escape in the list", "Mine<Tab><Tab><Enter><Esc><Enter><Esc><F3>"},
    };
    for (const auto& [what, keys] : roads) {
        SCOPED_TRACE(what);
        symbol.fill(0);
        legend = {};
        ncurve = 0;
        curve('A', 1);
        EXPECT_EQ(dialog(keys), 65);
        const SymbolRow a = row('A');
        EXPECT_EQ(a.symbol, 0);
        EXPECT_EQ(a.symbolColour, 3);
        EXPECT_EQ(a.lineType, 1);
        EXPECT_EQ(a.lineColour, 4);
        EXPECT_EQ(a.legend, 1);
        EXPECT_EQ(std::string(legend[0].data(), 4), "Mine");
    }
    // Escape on the field itself still leaves the dialog without storing.
    symbol.fill(0);
    legend = {};
    ncurve = 0;
    curve('A', 1);
    EXPECT_EQ(dialog("Mine<Tab><Tab><Enter><Esc><Esc>"), 1);
    EXPECT_EQ(row('A').legend, 0);
}

// Legends: the first free one is taken; 20 in use refuse another; the
// first legend of a plot sends its legend box to be placed afresh.
TEST_F(PxEdSymb, Legends) {
    curve('A', 1);
    curve('B', 2);
    axis[6] = 0.5f;
    axis[7] = 0.9f;
    EXPECT_EQ(dialog("<Down>Second<F3>"), 65);
    EXPECT_EQ(row('B').legend, 1);
    EXPECT_EQ(std::string(legend[0].data(), 6), "Second");
    EXPECT_EQ(nleg, 1);
    EXPECT_EQ(numpts, 0);
    EXPECT_EQ(axis[6], 0);
    EXPECT_EQ(axis[7], 0);
    // Only a text changed: the box stays.
    numpts = 7;
    axis[6] = 0.5f;
    EXPECT_EQ(dialog("<Down>Other<F3>"), 65);
    EXPECT_EQ(numpts, 7);
    EXPECT_EQ(axis[6], 0.5f);
    // All 20 in use.
    for (auto& l : legend) l = text<20>("used");
    EXPECT_EQ(dialog("new<Enter><Esc>"), 1);
    EXPECT_TRUE(seen("At most 20 legends may be given."));
    EXPECT_EQ(row('A').legend, 0);
    EXPECT_EQ(dialog("<Down>kept<F3>"), 65);
    EXPECT_EQ(std::string(legend[0].data(), 4), "kept");
}

// Twelve curves scroll; Escape after changes leaves everything as it was.
TEST_F(PxEdSymb, ScrollAndEscape) {
    for (int k = 0; k < 12; ++k) curve(static_cast<char>('A' + k), k + 1);
    const auto before = symbol;
    EXPECT_EQ(dialog("<Ctrl-End><Esc>"), 1);
    EXPECT_TRUE(shown_at(0, " More PgDn "));
    EXPECT_FALSE(shown_at(0, " More PgUp "));
    EXPECT_TRUE(seen(" More PgUp "));
    EXPECT_EQ(dialog("x<Tab>9<Enter><Enter><Down><Enter><Esc>"), 1);
    EXPECT_EQ(symbol, before);
    EXPECT_EQ(legend, (std::array<Text<20>, 20>{}));
    // Reset clears the table and asks for the dialog again.
    EXPECT_EQ(dialog("<Alt-R>"), 43);
    EXPECT_EQ(ncurve, 0);
    EXPECT_EQ(px_symbol_rows(symbol).size(), 0u);
    // Without curves the dialog does not open.
    EXPECT_EQ(dialog(""), 1);
    EXPECT_TRUE(sxscrc().text.starts_with("Program Bug - NCURVE = 0 in PXEDSYMB"));
}

// The curves of a plot's points are registered before the dialog.
TEST_F(PxEdSymb, CurvesFromThePoints) {
    zolm::test::Keep keep;
    PXHEADER h = header(1, 1, "P");
    h.Ncurve = 0;
    h.Symbol.fill(0);
    keep.headers.push_back(h);
    for (const char* s : {"A111", "B222", "A111"}) {
        PXPOINT p = point(1, 10, 1, 1);
        p.Psymb = text<4>(s);
        keep.points.push_back(p);
    }
    keep.points.push_back(point(1, -1, 0, 0));
    store(keep);
    pxheader() = h;
    PXSETSYM();
    EXPECT_EQ(pxheader().Ncurve, 2);
    EXPECT_EQ(px_symbol_rows(pxheader().Symbol).size(), 2u);
}

}  // namespace
}  // namespace px_test
