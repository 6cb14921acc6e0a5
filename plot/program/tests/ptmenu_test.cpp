// The menu bar's table and its moves.
#include <gtest/gtest.h>

#include <vector>

#include "flib/runtime/base/reset.h"
#include "plot/program/menus/ptmenu.h"

namespace {

using namespace zolm;

class PtMenuTest : public ::testing::Test {
protected:
    void SetUp() override { reset_library(); }
};

TEST_F(PtMenuTest, MovesBetweenTheBarMenus) {
    struct Case {
        int from, step;
        bool chart;
        int to;
    };
    const Case table[] = {
        // Chart mode cycles through Help, File, Plot and Quit.
        {2, 1, true, 6},
        {6, 1, true, 7},
        {7, 1, true, 2},
        {1, 1, true, 2},
        {1, -1, true, 2},
        {2, -1, true, 1},
        {6, -1, true, 2},
        {7, -1, true, 6},
        // Plot-file mode passes over Plot.
        {5, 1, false, 7},
        {7, -1, false, 5},
        {8, 1, false, 1},
        {1, -1, false, 8},
        {3, 1, false, 4},
    };
    for (const Case& c : table)
        EXPECT_EQ(bar_move(c.from, c.step, c.chart), c.to) << c.from << " " << c.step << " " << c.chart;
}

TEST_F(PtMenuTest, TheFileMenuFollowsTheMode) {
    const PXMENUS& m = pxmenus();
    EXPECT_EQ(m.first[2], 11);
    EXPECT_EQ(m.first[9] - 1, kMenuItems);
    // Letters by position in the text.
    EXPECT_EQ(m.letter[15], 10);  // the "d" of "Save Coordinate"
    EXPECT_EQ(m.letter[20], 6);   // the "c" of "Postscript Expt"
    EXPECT_EQ(m.letter[37], 2);   // "Scatterplot"
    EXPECT_EQ(m.letter[38], 3);   // "Box Plot"
    EXPECT_EQ(m.letter[41], 5);   // "Quantile Plot"
    EXPECT_EQ(m.letter[3], 0);
    EXPECT_EQ(m.text[3], std::string(15, '_'));

    prepare_file_menu(true);
    for (int i = 12; i <= 18; ++i) {
        EXPECT_EQ(m.letter[i], 0) << i;
        EXPECT_EQ(m.function[i], -1) << i;
    }
    EXPECT_EQ(m.function[11], 56);
    EXPECT_EQ(m.function[19], 38);

    prepare_file_menu(false);
    std::vector<int> functions, letters;
    for (int i = 12; i <= 18; ++i) {
        functions.push_back(m.function[i]);
        letters.push_back(m.letter[i]);
    }
    EXPECT_EQ(functions, (std::vector<int>{57, 58, 59, 55, 60, 61, 62}));
    EXPECT_EQ(letters, (std::vector<int>{1, 1, 6, 10, 8, 3, 1}));
    EXPECT_EQ(m.text[15], "Save Coordinate");
}

}  // namespace
