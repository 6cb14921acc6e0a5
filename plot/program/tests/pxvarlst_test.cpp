// The variable list on the headless screen, and the sort of chart values.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "chart_support.h"
#include "flib/runtime/base/pcstuff.h"
#include "plot/program/charts/pxvarlst.h"
#include "plot/program/sources/ptrecords.h"
#include "plot/program/sources/ptscratch.h"
#include "sx/core/sxscreen.h"

namespace {

using namespace zolm;

class PxVarLstTest : public chart_test::ChartScreenTest {
protected:
    // A data file of nvar variables V1, V2, ... in the scratch files, then
    // the list run with the keys for a chart of the type.
    void run(const std::string& keys, int nvar, std::int32_t type, int list) {
        start(keys);
        sx_define_windows();
        ASSERT_TRUE(put_text(pcstuff().SCRPATH, dir.path() + "/"));
        // The scratch data must be begun, named, given one case of all 1.0 and committed before
        // the list can show the names.
        ChartScratch out;
        ASSERT_TRUE(out.begin(nvar));
        for (int k = 1; k <= nvar; ++k) out.add_name("V" + std::to_string(k));
        out.add_case(std::vector<float>(static_cast<std::size_t>(nvar), 1.0f));
        ASSERT_TRUE(out.commit());
        // Ptype is set first because the chart type chooses which selections the list accepts. For
        // example, type 3 takes one variable and type 1 takes up to four.
        ptvars().Ptype = type;
        // The list argument picks the list: 1 fills Nx and Xvars, and 2 fills Ny, as the checks
        // below read them.
        PXVARLST(-1, 52, list, result, screen);
    }

    kit::ScreenImage screen{};
    int result = 0;
};

TEST_F(PxVarLstTest, MarkedVariablesGoToTheChartRecords) {
    // Line graph: the first and third variables.
    run("<Space><Down><Down><Space><Enter>", 5, 1, 1);
    // Result 2 is an accepted list; Escape gives 1.
    EXPECT_EQ(result, 2);
    EXPECT_EQ(ptvars().Nx, 2);
    EXPECT_EQ(ptvars().Xvars[0], 1);
    EXPECT_EQ(ptvars().Xvars[1], 3);
    // Label[1] holds the second marked name, padded to 8 characters.
    EXPECT_EQ(std::string(ptbuf().Label[1].data(), 8), "V3      ");
    EXPECT_EQ(backend->left(), 0u);
}

TEST_F(PxVarLstTest, SelectionsTheChartCannotTakeAreRefused) {
    struct Case {
        const char* keys;
        std::int32_t type;
        int list;
        const char* message;
        std::int32_t count;
    };
    // Each row refuses a first try and then succeeds, so the result is still 2. In row 3, five
    // variables are marked for a line graph and refused. The next Space unmarks the fifth, where
    // the cursor stands, leaving 4. In row 1, Space likewise unmarks the second of two, leaving
    // one for the pie chart.
    const Case table[] = {
        {"<Space><Down><Space><Enter><Space><Enter>", 3, 1, "Only one variable is allowed, please try again", 1},
        {"<Enter><Space><Enter>", 1, 1, "No variables were selected, please try again", 1},
        {"<Space><Down><Space><Down><Space><Down><Space><Down><Space><Enter><Space><Enter>", 1, 1,
         "At most 4 variables are allowed, please try again", 4},
        {"<Enter><Space><Enter>", 6, 2, "Grouping variable is not selected, please try again", 1},
        {"<Space><Down><Space><Enter><Space><Enter>", 2, 2, "Only 1 grouping variable is allowed", 1},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.keys);
        run(c.keys, 6, c.type, c.list);
        EXPECT_TRUE(shown(c.message));
        EXPECT_EQ(result, 2);
        EXPECT_EQ(c.list == 1 ? ptvars().Nx : ptvars().Ny, c.count);
        EXPECT_EQ(backend->left(), 0u);
        // Removing the scratch files lets the next row's run build its data anew.
        remove_chart_scratch();
    }
}

TEST_F(PxVarLstTest, LongListsScrollInTwentyRowsAndEscapeKeepsTheLists) {
    // Nx is preset to 3 so that a Space followed by Escape can be shown to leave the list count
    // unchanged.
    ptvars().Nx = 3;
    run("<Space><Esc>", 25, 1, 1);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(ptvars().Nx, 3);
    // Twenty rows above row 22: the first name on row 2, the twentieth on row 21.
    ASSERT_FALSE(backend->waits.empty());
    const auto& c = backend->waits[0];
    // The list starts on row 2, so the twentieth name sits on row 21 and the twenty-first is not
    // drawn on row 22.
    EXPECT_NE(row_text(c, 2).find("V1 "), std::string::npos);
    EXPECT_NE(row_text(c, 21).find("V20 "), std::string::npos);
    EXPECT_EQ(row_text(c, 22).find("V21"), std::string::npos);
}

// The inputs include empty, single, duplicated, random, sorted, reversed, all-equal and
// three-valued data. Ordered input and many equal keys each test how QCKSRT partitions.
TEST(ChartSort, SortsIntoAscendingOrder) {
    // A fixed seed makes the random input the same on every run.
    std::mt19937 gen(7);
    std::uniform_real_distribution<float> d(-100, 100);
    std::vector<std::vector<float>> inputs{{}, {3}, {5, 1, 4, 1, 5, 9}};
    std::vector<float> random(3000), sorted(5000), reversed(5000), equal(2000, 2.5f), few(4000);
    for (auto& x : random) x = d(gen);
    for (std::size_t i = 0; i < sorted.size(); ++i) sorted[i] = static_cast<float>(i);
    reversed.assign(sorted.rbegin(), sorted.rend());
    for (std::size_t i = 0; i < few.size(); ++i) few[i] = static_cast<float>(i % 3);
    for (auto* v : {&random, &sorted, &reversed, &equal, &few}) inputs.push_back(*v);
    // Taking v by value gives each case a fresh copy, and std::sort of the same copy gives the
    // expected order.
    for (auto v : inputs) {
        std::vector<float> want = v;
        std::sort(want.begin(), want.end());
        QCKSRT(static_cast<std::int32_t>(v.size()), v);
        EXPECT_EQ(v, want) << v.size();
    }
    // Only the first n values are sorted.
    std::vector<float> part{3, 2, 1, 0};
    // With n = 3 only the first three values are sorted, and the trailing 0 keeps its place.
    QCKSRT(3, part);
    EXPECT_EQ(part, (std::vector<float>{1, 2, 3, 0}));
}

}  // namespace
