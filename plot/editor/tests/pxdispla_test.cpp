#include <gtest/gtest.h>

#include <array>
#include <fstream>

#include "plot/editor/menus/pxdispla.h"
#include "plot/editor/menus/pxmodmen.h"
#include "plot/editor/tests/px_fixture.h"
#include "plot/editor/work/pxglobal.h"
#include "plot/editor/work/pxselect.h"
#include "plot/graphics/ggrecords.h"
#include "sx/core/sxtext.h"

namespace px_test {
namespace {

TEST(PxSelection, LabelsLookupAddAndDelete) {
    const std::pair<int, const char*> labels[] = {{1, "A"},   {26, "Z"},   {27, "AA"}, {52, "AZ"},
                                                  {53, "BA"}, {225, "HQ"}, {702, "ZZ"}};
    for (const auto& [p, want] : labels) EXPECT_EQ(selection_label(p), want) << p;

    std::array<std::int16_t, 5> sel{};
    std::int16_t count = 0;
    for (std::int16_t p : {4, 9, 4, 2}) PXADDMRK(sel, 5, count, p);
    EXPECT_EQ(count, 3);  // 4 only once
    std::int16_t at = 0;
    PXLOOKUP(2, sel, count, at);
    EXPECT_EQ(at, 3);  // "C"
    PXDELMRK(sel, 5, count, 9);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(sel[0], 4);
    EXPECT_EQ(sel[1], 2);
    PXLOOKUP(2, sel, count, at);
    EXPECT_EQ(at, 2);  // moved up to "B"
    PXLOOKUP(9, sel, count, at);
    EXPECT_EQ(at, 0);
}

class PxList : public PxTest {
protected:
    // n plots; plots 4-7 form a group, plot 10 a group of one; plot 2
    // has long labels, plot 3 none.
    void plots(int n) {
        zolm::test::Keep keep;
        keep.plots(n);
        for (auto& h : keep.headers) {
            const std::string y = "Y of " + std::to_string(h.Nplot);
            const std::string x = "X of " + std::to_string(h.Nplot);
            h.Ylabel = text<24>(y);
            h.Lylab = static_cast<std::int16_t>(y.size());
            h.Xlabel = text<64>(x);
            h.Lxlab = static_cast<std::int16_t>(x.size());
            if (h.Nplot >= 4 && h.Nplot <= 7) {
                h.Nptype = 1;
                h.Npmini = {static_cast<std::int16_t>(h.Nplot - 3), 4};
            }
            if (h.Nplot == 10) {
                h.Nptype = 1;
                h.Npmini = {1, 1};
            }
        }
        if (n >= 3) {
            auto& two = keep.headers[1];
            two.Ylabel = text<24>("A Y label of 24 letters.");
            two.Lylab = 24;
            const std::string x = "An X-axis label that runs past forty characters";
            two.Xlabel = text<64>(x);
            two.Lxlab = static_cast<std::int16_t>(x.size());
            two.Note = text<64>("a note");
            two.Lnote = 6;
            auto& three = keep.headers[2];
            three.Lylab = three.Lxlab = three.Ltitle = 0;
        }
        store(keep);
    }
    struct Run {
        int function = 0, key = 0;
        std::vector<std::int16_t> selected;
        std::int16_t line = 0, offset = 0;
    };
    // Runs the list on keys from the selection given and the cursor on
    // plot `plot` (absolute, as the program enters).
    Run list(const std::string& script, std::vector<std::int16_t> selected, int plot, std::int16_t capacity = 225) {
        keys(script);
        sxscreen().Jcontext = 5;
        std::array<std::int16_t, 225> sel{};
        std::copy(selected.begin(), selected.end(), sel.begin());
        auto count = static_cast<std::int16_t>(selected.size());
        Run r;
        r.line = static_cast<std::int16_t>(plot);
        r.offset = -1;
        kit::ScreenImage image{};
        PXDISPLA(sel, capacity, count, r.line, r.offset, image, r.function, r.key);
        r.selected.assign(sel.begin(), sel.begin() + count);
        EXPECT_EQ(backend->left(), 0u) << script;
        return r;
    }
    // Rows 0-24 of a screen, and for the list rows the colours: "m" the
    // cursor line, "b" a selected plot, blank the Text colour.
    std::string picture(const kit::CellBuffer& c) const {
        std::string out;
        const int text = sxscreen().attr(kText), mark = sxscreen().attr(kMark);
        const int bright = WXBRIT(text);
        for (int r = 0; r < 25; ++r) out += row_text(c, r) + "\n";
        for (int r = 2; r <= 21; ++r) {
            std::string a;
            for (int col = 0; col < 80; ++col) {
                const int at = c.at(r, col).attr;
                a += at == mark ? 'm' : at == bright ? 'b' : at == text ? ' ' : '?';
            }
            out += a + "\n";
        }
        return out;
    }
};

TEST_F(PxList, ScreenShowsLettersBracketsLabelsAndMarkers) {
    plots(20);
    const auto r = list("<Down><F1>", {3, 5, 12}, 2);
    EXPECT_EQ(r.function, 28);
    const std::string got = picture(backend->waits.at(1));
    const std::string path = std::string(ZOLM_SOURCE_DIR) + "/plot/editor/tests/data/plot_list_20.txt";
    if (got != sx_test::read_text_file(path)) {
        std::ofstream(::testing::TempDir() + "plot_list_20.actual", std::ios::binary) << got;
        ADD_FAILURE() << "the list differs from " << path << "; written to "
                      << ::testing::TempDir() + "plot_list_20.actual";
    }
    // The first selected plot is loaded on the way out.
    EXPECT_EQ(pxheader().Nplot, 3);
    EXPECT_EQ(sxscreen().Stlist, 0);
    EXPECT_EQ(sxscreen().Stcur, 3);
}

TEST_F(PxList, KeysMoveSelectAndLeave) {
    plots(20);
    struct Case {
        std::string keys;
        std::vector<std::int16_t> selected;
        int plot;
        std::vector<std::int16_t> want;  // selection on leaving
        int current;                     // plot loaded
        int offset, line;
    } cases[] = {
        {"<F1>", {9}, 2, {2}, 2, 1, 1},                        // one old selection is dropped
        {"<F1>", {}, 4, {4, 5, 6, 7}, 4, 3, 1},                // the group's first plot takes the group
        {"+<F1>", {}, 4, {4, 5, 6, 7}, 4, 3, 5},               // "+" on it selects the group, cursor after
        {"+<F1>", {}, 6, {6}, 6, 5, 2},                        // inside the group only the plot
        {"+<Up><Up>+<F1>", {2, 3}, 9, {2, 3, 9, 8}, 2, 5, 4},  // letters in the order chosen
        {"-<F1>", {3, 9, 5}, 9, {3, 5}, 3, 5, 5},              // deselect: later letters move up
        {"<Esc><F1>", {3, 9}, 1, {1}, 1, 0, 1},                // Esc empties the selection
        {"<Up><F1>", {}, 1, {20}, 20, 5, 15},                  // up from plot 1 to the last
        {"<Down><F1>", {}, 20, {1}, 1, 0, 1},                  // down from the last to plot 1
        {"<Down><Down><PgDn><F1>", {}, 1, {20}, 20, 5, 15},    // from line 3: plots 6-20
        {"<PgDn><PgUp><F1>", {}, 5, {5}, 5, 0, 5},             // back to the first page
        {"+<Home>+<F1>", {}, 18, {18, 6}, 18, 5, 2},           // Home: the page's first line
        {"<Ins><F1>", {}, 1, {1}, 1, 0, 1},                    // refused, the list goes on
    };
    for (const auto& c : cases) {
        const auto r = list(c.keys, c.selected, c.plot);
        EXPECT_EQ(r.selected, c.want) << c.keys << " from " << c.plot;
        EXPECT_EQ(pxheader().Nplot, c.current) << c.keys << " from " << c.plot;
        EXPECT_EQ(r.offset, c.offset) << c.keys << " from " << c.plot;
        EXPECT_EQ(r.line, c.line) << c.keys << " from " << c.plot;
        EXPECT_EQ(r.function, 28) << c.keys;
    }
}

TEST_F(PxList, EmptyListFewPlotsAndAFullSelection) {
    // No plots: Esc leaves at once, nothing selected or loaded.
    auto r = list("<Esc>", {}, 1);
    EXPECT_EQ(r.function, 1);
    EXPECT_TRUE(r.selected.empty());
    EXPECT_EQ(pxheader().Nplot, 0);

    plots(5);
    r = list("<End><F1>", {}, 1);
    EXPECT_EQ(r.selected, (std::vector<std::int16_t>{5}));
    const kit::CellBuffer& shown = backend->waits.at(0);
    EXPECT_EQ(row_text(shown, 8, 1, 5), "    5");
    EXPECT_EQ(row_text(shown, 9, 1, 10), std::string(10, ' '));                    // no sixth line
    EXPECT_EQ(row_text(shown, 19, 1, 5), std::string(5, static_cast<char>(196)));  // no More PgDn

    // The capacity reached: a message, the selection as it was.
    r = list("+<F1>", {1, 2}, 3, 2);
    EXPECT_EQ(r.selected, (std::vector<std::int16_t>{1, 2}));
    EXPECT_EQ(std::string(sx_trim(sxscrc().text)), "At most   2 plots can be selected.");
}

TEST_F(PxList, TwoLetterLabelsCoverTheNumbersFirstColumns) {
    plots(230);
    std::vector<std::int16_t> all;
    for (std::int16_t p = 1; p <= 225; ++p) all.push_back(p);
    list("<F1>", all, 225);
    // The last page, plots 216-230: plot 225 on line 10, plot 226 not
    // selected.
    const kit::CellBuffer& shown = backend->waits.at(0);
    EXPECT_EQ(row_text(shown, 4, 1, 5), "HH216");
    EXPECT_EQ(row_text(shown, 13, 1, 5), "HQ225");
    EXPECT_EQ(row_text(shown, 14, 1, 5), "  226");
    EXPECT_EQ(std::string(sx_trim(sxscrc().text)), "");
    EXPECT_EQ(row_text(shown, 0, 61, 79), "225 of 230 Selected");
}

TEST_F(PxList, ModeMenuSwitchesAndAppliesDefaults) {
    plots(2);
    PXGETBUF(2);
    sxscreen().Jcontext = 5;
    PXMODMEN(45);
    EXPECT_TRUE(pxglobal().Qcommon);
    EXPECT_EQ(sxscreen().Stcommon, 1);
    EXPECT_EQ(std::string(sx_trim(sxscrc().text)), "Single Frame for multiple selections");
    PXMODMEN(47);
    PXMODMEN(47);
    EXPECT_FALSE(pxglobal().Qusedef);
    EXPECT_EQ(std::string(sx_trim(sxscrc().text)), "Size/Color/Font on plot-by-plot basis.");

    ggsizes().Vspace = 0.5f;
    PXMODMEN(46);
    const auto set = unpack_ggsizes(stored(2).PLOTSET);
    EXPECT_EQ(set.Vspace, 0.5f);
    EXPECT_EQ(set.Keepflag, 2);
    EXPECT_EQ(set.Sizeflag, 2);
    EXPECT_TRUE(sxscreen().Qchanged);
    EXPECT_NE(unpack_ggsizes(stored(1).PLOTSET).Vspace, 0.5f);
}

}  // namespace
}  // namespace px_test
