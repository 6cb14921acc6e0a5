// The option dialogs of the bar chart, error-bar chart and histogram on the
// headless screen, with the bundled portable file.
#include <gtest/gtest.h>

#include <string>

#include "chart_draw.h"
#include "plot/program/charts/pterror.h"
#include "plot/program/menus/pxsetall.h"
#include "plot/program/menus/pxsetopt.h"

namespace {

using namespace zolm;

class PxSetOpt : public chart_test::ChartDrawTest {
protected:
    void SetUp() override {
        ChartDrawTest::SetUp();
        bundled();
    }
};

// The variable selection of the charts without options: two lists for a
// scatterplot, then the chart; Escape leaves without one.
TEST_F(PxSetOpt, VariableSelection) {
    ptvars().Ptype = 4;
    keys("<Space><Enter><Down><Space><Enter>x");
    PXSETALL();
    EXPECT_TRUE(shown("Select Variables for Scatterplot ..."));
    EXPECT_TRUE(shown("Y-Axis (Use <SPACE> bar to select variable.)"));
    EXPECT_EQ(pictures, 1);
    EXPECT_EQ(ptvars().Xvars[0], 1);
    EXPECT_EQ(ptvars().Yvars[0], 2);
    EXPECT_EQ(trimmed(ptbuf().Label[8]), "SCATTERPLOT");
    EXPECT_EQ(backend->left(), 0u);
    ptvars().Ptype = 3;
    keys("<Esc>");
    PXSETALL();
    EXPECT_TRUE(shown("Select Variable for PIE CHART ..."));
    EXPECT_EQ(pictures, 1);
    EXPECT_EQ(backend->left(), 0u);
}

TEST_F(PxSetOpt, ErrorBarsUngroupedAndAConflictingGroup) {
    ptvars().Ptype = 6;
    // Down to the variable button, mark HEIGHT, done: the chart; a key ends it.
    keys("<Down><Enter><Space><Enter>x");
    PXSETERR();
    EXPECT_EQ(pictures, 1);
    EXPECT_EQ(ptopts().Layout, 1);
    EXPECT_EQ(trimmed(ptbuf().Label[8]), "ERROR BAR CHART");
    EXPECT_NEAR(errst().Emean[0], 169.96f, 1e-3);  // data/chart_reference.txt
    EXPECT_NEAR(errst().Ese[0], 1.573655f, 1e-4);
    EXPECT_EQ(backend->left(), 0u);
    // Grouping YES, HEIGHT shown and also chosen as the group: refused
    // until the key; then Escape leaves without a chart.
    keys("<Right><Enter><Enter><Space><Enter><Enter><Space><Enter><Enter><Esc>");
    PXSETERR();
    EXPECT_TRUE(shown(" Grouping Variable Conflicts with Display Variable"));
    EXPECT_EQ(pictures, 1);
    EXPECT_EQ(backend->left(), 0u);
}

TEST_F(PxSetOpt, GroupedErrorBars) {
    ptvars().Ptype = 6;
    // YES; the display variable HEIGHT; the group variable GROUP.
    keys("<Right><Enter><Enter><Space><Enter><Enter><Down><Down><Space><Enter>x");
    PXSETERR();
    EXPECT_EQ(pictures, 1);
    EXPECT_EQ(ptopts().Layout, 2);
    EXPECT_EQ(errst().Ngrp, 3);
    EXPECT_EQ(backend->left(), 0u);
}

TEST_F(PxSetOpt, BarChartDialog) {
    ptvars().Ptype = 2;
    // Horizontal; the layout stays None; the variable GROUP.
    keys("<Right><Enter><Down><Enter><Down><Down><Space><Enter>x");
    PXSETBAR();
    EXPECT_EQ(pictures, 1);
    EXPECT_EQ(ptopts().Orient, 2);
    EXPECT_EQ(ptvars().Xvars[0], 3);
    EXPECT_EQ(ptvars().Yvars[0], 0);
    EXPECT_EQ(trimmed(ptbuf().Label[8]), "BAR CHART");
    EXPECT_EQ(backend->left(), 0u);
    // Stacked with no group variable yet: the group list is left with
    // Escape, and Escape leaves the dialog.
    keys("<Down><Right><Enter><Enter><Esc><Esc>");
    PXSETBAR();
    EXPECT_EQ(pictures, 1);
    EXPECT_EQ(backend->left(), 0u);
}

TEST_F(PxSetOpt, HistogramDialog) {
    ptvars().Ptype = 10;
    // Overlay with no variable: incomplete; then HEIGHT, user intervals
    // (0 refused, then 6), normal curve.
    keys("<Up><Enter><Enter><Up><Up><Enter><Space><Enter><Right><Enter>0<Enter>6<Enter><Right><Enter>x");
    PXSETHIS();
    EXPECT_TRUE(shown("Variable Selection not Complete, try again"));
    EXPECT_TRUE(shown("invalid values entered, please try again"));
    EXPECT_EQ(pictures, 1);
    EXPECT_EQ(ptopts().Layout, 2);
    EXPECT_EQ(ptopts().Nintv, 6);
    EXPECT_EQ(ptopts().Overlay, 2);
    EXPECT_EQ(backend->left(), 0u);
}

}  // namespace
