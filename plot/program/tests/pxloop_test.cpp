// The plot program's key loop on the headless screen, from the first File
// menu to Quit.
#include <gtest/gtest.h>

#include <string>

#include "chart_support.h"
#include "flib/runtime/pcstuff.h"
#include "flib/runtime/records.h"
#include "platform/kit/headless.h"
#include "platform/kit/keys.h"
#include "plot/editor/pxinit.h"
#include "plot/program/ptrecords.h"
#include "plot/program/pxloop.h"
#include "sx/sxscreen.h"

namespace {

using namespace zolm;

class PxLoopTest : public chart_test::ChartScreenTest {
protected:
    void run(const std::string& keys) {
        start(keys);
        sx_define_windows();
        define_plot_windows();
        ASSERT_TRUE(put_text(pcstuff().SCRPATH, dir.path() + "/"));
        ASSERT_TRUE(put_text(pcstuff().PLTPATH, dir.path() + "/"));
        bind(69, "<Alt-Q>");
        bind(65, "<Alt-E>");
        plot_key_loop();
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
// is refused.
TEST_F(PxLoopTest, ChartKeysArrive) {
    dir.put("data.por",
            "   1   2CODE    DATA    LABEL                                      0   0   2   4\n"
            "   1   1   2\nX       Y       \n(2F5.1)\n  1.5  2.5\n");
    bind(71, "<Alt-L>");
    // Alt-B is the standard key of PostScript export.
    run("<Right><Enter><Enter><Enter><Alt-B><Alt-L><Esc><Alt-Q>");
    EXPECT_TRUE(shown("NO PLOT TO SAVE/PRINT"));
    EXPECT_TRUE(shown("Select Variables for LINE GRAPH ..."));
    EXPECT_EQ(ptvars().Ptype, 1);
    EXPECT_EQ(backend->left(), 0u);
}

TEST_F(PxLoopTest, NoFileChosenThenQuit) {
    // Edit with no file: the message, and the file-type choice again.
    run("<Esc><Alt-E><Esc><Alt-Q>");
    EXPECT_EQ(ptvars().Psource, kSourceNone);
    EXPECT_TRUE(shown("Please Select A File First"));
    EXPECT_EQ(backend->left(), 0u);
}

}  // namespace
