// The plot program's menu bar on the headless screen: moves between the
// pull-downs by mode, choices, Escape and the refusals.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "chart_support.h"
#include "flib/runtime/base/records.h"
#include "plot/program/menus/pxmenu.h"
#include "sx/core/sxscreen.h"

namespace {

using namespace zolm;

class PxMenuTest : public chart_test::ChartScreenTest {
protected:
    // Opens the bar with function f in the given mode and answers keys.
    void run(const std::string& keys, int f, bool chart, bool open = true) {
        start(keys);
        sx_define_windows();
        ptflags().Chartmode = chart;
        ptflags().Fileopen = open;
        function = f;
        PXMENU(current, resume, function, key);
    }

    std::array<int, 8> current{1, 1, 1, 1, 1, 1, 1, 1};
    int resume = 0, function = 0, key = 0;
};

TEST_F(PxMenuTest, ChoicesAndMovesByMode) {
    struct Case {
        const char* keys;
        int open_with;
        bool chart;
        int function, resume;
    };
    const Case table[] = {
        {"<Enter>", 64, false, 56, 64},                      // File: Open
        {"<Down><Enter>", 64, false, 57, 64},                // File: Include in plot-file mode
        {"<Down><Enter>", 64, true, 38, 64},                 // chart mode: Include to Print are separators
        {"<Right><Enter>", 64, true, 71, 68},                // chart mode: right of File is Plot
        {"<Right><Right><Right><Enter>", 64, true, 56, 64},  // ... then Quit, then File again
        {"<Left><Enter>", 69, false, 36, 67},                // plot-file mode: left of Quit is Options
        {"<Right><Right><Enter>", 67, false, 45, 70},        // Options, Quit, Mode
        {"<Esc>", 65, false, 1, 1},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.keys);
        current.fill(1);
        run(c.keys, c.open_with, c.chart);
        EXPECT_EQ(function, c.function);
        EXPECT_EQ(resume, c.resume);
        EXPECT_EQ(backend->left(), 0u);
    }
}

TEST_F(PxMenuTest, TheHighlightedItemIsKept) {
    run("<Down><Down><Enter>", 65, false);
    EXPECT_EQ(function, 43);
    EXPECT_EQ(current[2], 3);
    run("<Enter>", 65, false);
    EXPECT_EQ(function, 43);
}

TEST_F(PxMenuTest, Refusals) {
    run("", 66, false, false);
    EXPECT_EQ(function, 1);
    EXPECT_EQ(resume, 1);
    EXPECT_TRUE(shown("Open a plot file or a data file first"));
    run("<Enter>", 50, false);
    EXPECT_EQ(function, 1);
    EXPECT_TRUE(shown("ACTION =   50 KEMNU = 0 after WXLOOKUP in PXMENU"));
}

}  // namespace
