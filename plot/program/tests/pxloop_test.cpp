// The plot program's key loop on the headless screen, from the first File
// menu to Quit.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "chart_support.h"
#include "flib/outplots/tests/plotfile_support.h"
#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/base/records.h"
#include "platform/kit/screen/headless.h"
#include "platform/kit/screen/keys.h"
#include "plot/editor/menus/pxinit.h"
#include "plot/editor/work/pxwork.h"
#include "plot/graphics/ggrecords.h"
#include "plot/program/menus/pxloop.h"
#include "plot/program/sources/ptrecords.h"
#include "sx/core/sxscreen.h"

namespace {

using namespace zolm;

class PxLoopTest : public chart_test::ChartScreenTest {
protected:
    void run(const std::string& keys, bool workfiles = false) {
        start(keys);
        sx_define_windows();
        define_plot_windows();
        ASSERT_TRUE(put_text(pcstuff().SCRPATH, dir.path() + "/"));
        ASSERT_TRUE(put_text(pcstuff().PLTPATH, dir.path() + "/"));
        // The package's help file.
        ASSERT_TRUE(put_text(pcstuff().PGMPATH, std::string(ZOLM_BIN_DIR) + "/"));
        if (workfiles) {
            std::string failed;
            ASSERT_EQ(open_plot_work_files(failed), 0) << failed;
            PXDEFINI();
        }
        // Keys of the test's own, over the factory table.
        bind(69, "<Alt-Q>");
        bind(65, "<Alt-E>");
        plot_key_loop();
    }
    // The loop on a file of two plots, opened as its first action. Their
    // curves are not registered yet: the symbols dialog registers them
    // from the points first, in the plots' pen.
    void run_on_plots(const std::string& keys) {
        zolm::test::Keep k;
        k.plots(2);
        GGSIZES settings{};
        settings.Pencode = {1, 1, 1, 1, 1};
        settings.Keepflag = 2;
        const auto packed = pack_ggsizes(settings);
        for (auto& h : k.headers) {
            h.Ncurve = 0;
            h.Symbol = {};
            std::copy(packed.begin(), packed.end(), h.PLOTSET.begin());
        }
        k.write_all();
        dir.put("two.plt", std::string(k.file.begin(), k.file.end()));
        run("<Enter><Enter><Enter>" + keys, true);
    }
    static void bind(int function, const std::string& name) {
        sxscreen().fkey(function) = static_cast<std::int16_t>(kit::key_code(kit::parse_key_script(name).keys.at(0)));
    }
};

TEST_F(PxLoopTest, ChartModeLeavesOutThePlotEditorsMenus) {
    dir.put("data.por",
            "   1   2CODE    DATA    LABEL                                      0   0   2   4\n"
            "   1   1   2\nX       Y       \n(2F5.1)\n  1.5  2.5\n");
    // The portable kind and its file, then Edit (not offered in chart mode), Quit.
    run("<Right><Enter><Enter><Enter><Alt-E><Alt-Q>");
    EXPECT_TRUE(ptflags().Chartmode);
    EXPECT_EQ(ptvars().Ncase, 1);
    EXPECT_FALSE(shown("Axis Values"));
    EXPECT_EQ(backend->left(), 0u);
}

// A key bound to a chart function arrives as that chart, though the screen
// library keeps those functions as its macro slots; export before any chart
// is refused, and a chart's dialog given up leaves no chart chosen.
TEST_F(PxLoopTest, ChartKeysArrive) {
    dir.put("data.por",
            "   1   2CODE    DATA    LABEL                                      0   0   2   4\n"
            "   1   1   2\nX       Y       \n(2F5.1)\n  1.5  2.5\n");
    bind(71, "<Alt-L>");
    // Alt-B is the standard key of PostScript export.
    run("<Right><Enter><Enter><Enter><Alt-B><Alt-L><Esc><Alt-Q>");
    EXPECT_TRUE(shown("NO PLOT TO SAVE/PRINT"));
    EXPECT_TRUE(shown("Select Variables for LINE GRAPH ..."));
    EXPECT_EQ(ptvars().Ptype, 0);
    EXPECT_EQ(backend->left(), 0u);
}

TEST_F(PxLoopTest, NoFileChosenThenQuit) {
    // Edit with no file: the message, and the file-type choice again.
    run("<Esc><Alt-E><Esc><Alt-Q>");
    EXPECT_EQ(ptvars().Psource, kSourceNone);
    EXPECT_TRUE(shown("Please Select A File First"));
    EXPECT_EQ(backend->left(), 0u);
}

// Each menu item of plot-file mode reaches its routine: the item is chosen
// by its letter, the routine's screen is seen, and Escape leads back to the
// plot list (through the reopened pull-down) and Quit.
TEST_F(PxLoopTest, PlotFileMenuItemsReachTheirRoutines) {
    struct Case {
        const char* item;
        const char* keys;
        const char* seen;
    };
    const Case cases[] = {
        {"Axis Values", "<Alt-E>A<Esc><Esc>", "Tick Mark Range"},
        {"Title & Labels", "<Alt-E>T<Esc><Esc>", "Title Location:"},
        {"Lines & Symbols", "<Alt-E>L<Esc><Esc>", "Curve     Symbol       Line"},
        {"Colors & Sizes", "<Alt-E>C<Esc><Esc>", "Values for Selected Plot(s)"},
        {"Reset Fields", "<Alt-E>R<Esc>", "Reset Fields: in a dialog, the reset key takes the fields back"},
        {"List Data", "<F5>L<Esc><Esc>", "No more data.  Press any key to continue"},
        {"Sort Data", "<F5>S<Esc><Esc>", "Primary Key:"},
        {"Plot Defaults", "<F5>P<Esc><Esc>", "Default Values for All Plots"},
        {"Matrix Zoom", "<F8>M<Esc>", "Matrix Zoom: in a matrix of small plots, press the zoom key, move the"},
        {"Save Coordinate", "<F2>d<Esc><Esc>", "Save Plot Coordinates As File:"},
        {"Print", "<F2>P<Esc>", "PRINT not available."},
        {"General Info", "<F1><Enter><Esc><Esc>", "Plot Program Overview"},
        {"Creating Plots", "<F1><Down><Enter><Esc><Esc>", "Each menu opens with its key or from the bar"},
        {"the help key on an item", "<Alt-E><F1><Esc><Esc>", "Axis Values sets the range, tick step and tick labels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        TearDown();
        SetUp();
        run_on_plots(std::string(c.keys) + "<Alt-Q>");
        EXPECT_EQ(ptvars().Psource, kSourcePlotFile);
        EXPECT_TRUE(shown(c.seen));
        EXPECT_FALSE(shown("not part of this program yet"));
        EXPECT_EQ(backend->left(), 0u);
    }
}

// An accepted dialog's change reaches the plot's stored header; the key that
// left it (the Edit menu's) reopens that menu, and Quit asks about the
// unsaved change.
TEST_F(PxLoopTest, AnAcceptedDialogIsStoredInThePlot) {
    run_on_plots("<Alt-E>TGrowth<Alt-E><Esc><Alt-Q>n");
    PXHEADER h;
    ASSERT_TRUE(read_header_record(1, h));
    EXPECT_EQ(std::string(h.Title.data(), 6), "Growth");
    EXPECT_EQ(backend->left(), 0u);
}

// Redefine Keys keeps the menus open: Enter on an item asks for its new key,
// a separator cannot take one, and Escape leaves the bar.
TEST_F(PxLoopTest, RedefineKeysGivesAnItemANewKey) {
    run_on_plots("<F5>KL<Alt-Z><Esc><Alt-Q>");
    EXPECT_TRUE(shown("To change a ZOLM PLOT keystroke definition, select the"));
    EXPECT_TRUE(shown("Press the key you want to assign to 'List Data"));
    EXPECT_EQ(sxscreen().fkey(36), kit::key_code(kit::parse_key_script("<Alt-Z>").keys.at(0)));
    EXPECT_FALSE(shown("ACTION ="));
    EXPECT_EQ(backend->left(), 0u);
}

// Ctrl-Enter in Redefine Keys gives the open pulldown's own bar entry a new
// key; the Help menu's has none to change.
TEST_F(PxLoopTest, RedefineKeysGivesABarMenuItsKey) {
    run_on_plots("<F5>K<Ctrl-Enter><Alt-Z><Left><Left><Left><Left><Ctrl-Enter><Esc><Alt-Q>");
    EXPECT_TRUE(shown("Press the key you want to assign to 'OPTIONS"));
    EXPECT_EQ(sxscreen().fkey(67), kit::key_code(kit::parse_key_script("<Alt-Z>").keys.at(0)));
    EXPECT_TRUE(shown("Cannot change key definition for this item"));
    EXPECT_EQ(backend->left(), 0u);
}

// Listing, sorting and saving coordinates take one plot: with two selected
// each is refused and the list comes back.
TEST_F(PxLoopTest, OnePlotOptionsRefuseASelectionOfTwo) {
    run_on_plots("++<F5>L<F5>S<F2>d<Esc><Alt-Q>");
    EXPECT_TRUE(shown("2 of 2 Selected"));
    EXPECT_TRUE(shown("Only one plot can be selected for this option"));
    EXPECT_FALSE(shown("No more data.  Press any key to continue"));
    EXPECT_FALSE(shown("Primary Key:"));
    EXPECT_FALSE(shown("Save Plot Coordinates As File:"));
    EXPECT_EQ(backend->left(), 0u);
}

// Plot Defaults left with Escape leaves the graphics configuration as it
// was; left any other way it is marked changed, to be written at the end.
TEST_F(PxLoopTest, PlotDefaultsMarkTheConfigurationChanged) {
    run_on_plots("<F5>P<Esc><Esc><Alt-Q>");
    EXPECT_FALSE(ggcfgflags().changed);
    EXPECT_EQ(backend->left(), 0u);
    TearDown();
    SetUp();
    run_on_plots("<F5>P<Alt-E><Esc><Alt-Q>");
    EXPECT_TRUE(ggcfgflags().changed);
    EXPECT_EQ(backend->left(), 0u);
}

}  // namespace
