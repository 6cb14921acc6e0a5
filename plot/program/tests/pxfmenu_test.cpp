// The File menu on the headless screen: a data file opened for charts after
// a refused one, and the refusals of Save SeLected and ReVert.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "chart_support.h"
#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/base/records.h"
#include "plot/editor/work/pxglobal.h"
#include "plot/program/menus/pxfmenu.h"
#include "plot/program/sources/ptrecords.h"
#include "plot/program/sources/ptscratch.h"
#include "sx/core/sxscreen.h"
#include "testkit/files.h"

namespace {

using namespace zolm;

// Each test runs the File menu once on the headless screen, with the scratch and plot paths both
// pointing at the test's own directory.
class PxFMenuTest : public chart_test::ChartScreenTest {
protected:
    void run(const std::string& keys, int f) {
        start(keys);
        sx_define_windows();
        ASSERT_TRUE(put_text(pcstuff().SCRPATH, dir.path() + "/"));
        ASSERT_TRUE(put_text(pcstuff().PLTPATH, dir.path() + "/"));
        function = f;
        // The function code goes in and the resulting code comes back through the same variable,
        // which the tests read afterwards.
        PXFMENU(selection, 225, count, line, function);
    }

    // The array length matches the 225 passed as the selection's size.
    std::array<std::int16_t, 225> selection{};
    // The list line starts at 7, so a test can tell whether the menu moved it.
    std::int16_t count = 0, line = 7;
    int function = 0;
};

TEST_F(PxFMenuTest, APortableFileOpensChartMode) {
    dir.put("bad.por", "not a portable file\n");
    dir.put("data.por",
            "   1   2CODE    DATA    LABEL                                      0   0   2   4\n"
            "   1   1   2\nX       Y       \n(2F5.1)\n  1.5  2.5\n  3.5  4.5\n");
    // Portable kind, the list of *.POR, the first (refused), then again the second.
    run("<Right><Enter><Enter><Enter><Right><Enter><Enter><Down><Enter>", 56);
    EXPECT_EQ(function, 2);
    EXPECT_TRUE(shown("bad.por is not a ZOLM PORT file"));
    EXPECT_TRUE(ptflags().Chartmode);
    EXPECT_TRUE(ptflags().Fileopen);
    EXPECT_EQ(ptvars().Psource, kSourcePortable);
    EXPECT_EQ(ptvars().Ncase, 2);
    EXPECT_EQ(sxscreen().Jcontext, 8);
    EXPECT_EQ(trimmed(pxglobal().Plotfile), dir / "data.por");
    // After a file opens, the list line is reset to 1.
    EXPECT_EQ(line, 1);
    EXPECT_EQ(backend->left(), 0u);
}

TEST_F(PxFMenuTest, CancelledChoiceKeepsTheListLine) {
    run("<Esc>", 56);
    // Escape gives back function 1 and leaves the list line at 7.
    EXPECT_EQ(function, 1);
    EXPECT_EQ(line, 7);
    EXPECT_FALSE(ptflags().Chartmode);
}

TEST_F(PxFMenuTest, SaveSelectedAndRevertRefusals) {
    // With no keys and no plots marked, function 60 is refused at once.
    run("", 60);
    EXPECT_EQ(function, 1);
    EXPECT_TRUE(shown("No Plots Marked"));
    put_text(pxglobal().Plotfile, "gone.plt");
    // The function is set again because the previous call left it at 1.
    function = 61;
    PXFMENU(selection, 225, count, line, function);
    EXPECT_EQ(function, 1);
    EXPECT_TRUE(shown("Can't REVERT -- Can't find gone.plt"));
}

}  // namespace
