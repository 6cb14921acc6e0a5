// The shared chart set-up: the kit device of a chart, the page geometry,
// the range of a variable, the dispatch by chart type, print on key and
// the print and export entry.
#include <gtest/gtest.h>

#include <string>

#include "chart_draw.h"
#include "plot/program/charts/ptchart.h"
#include "plot/program/charts/ptframe.h"
#include "plot/program/menus/pxsetall.h"

namespace {

using namespace zolm;

class ChartSetup : public chart_test::ChartDrawTest {};

TEST_F(ChartSetup, DeviceNamesForTheKit) {
    struct Case {
        const char* driver;
        const char* port;
        int device;
        const char* cdev;
        const char* cport;
    };
    const Case table[] = {
        {"C:\\ZOLM\\VGA12.DRV", "CON:    ", 1, "VGA2", "CON:"},
        {"/opt/zolm/HERCULES.DRV", "CON:", 1, "HGC1", "CON:"},
        {"/opt/zolm/MYSCREEN.DRV", "CON:", 1, "MYSCREEN", "CON:"},  // not in the table: its own name
        {"HPLSR300.DRV", "LPT1:xyz", 3, "HPPJ4", "LPT1:"},          // the port's first 5 characters
        {"HOWTEK.DRV", "LPT2:", 3, "EPSLQC3", "LPT2:"},
        {"VGA12.DRV", "LPT1:", 3, "VGA12", "LPT1:"},  // a screen name is no printer
        {"C:\\D\\HIDMP.DRV", "COM1:", 2, "DMPL1", "COM1:"},
        {"C:\\D\\HP7475.DRV", "COM2:", 2, "HPGL1", "COM2:"},
        {"LONGERNAME12.DRV", "CON:", 1, "LONGERNA", "CON:"},
    };
    for (const Case& c : table) {
        COVDEV(c.driver, c.port, c.device);
        EXPECT_EQ(trimmed(ptwork().Cdev), c.cdev) << c.driver;
        EXPECT_EQ(trimmed(ptwork().Cport), c.cport) << c.driver;
    }
    // While exporting: the export device and file, whatever is configured.
    put_text(ggnames().GGpsfile, "/tmp/out.PS");
    put_text(ggnames().GGhpglfile, "/tmp/out.HGL");
    ggstate().Qexport = true;
    ptflags().Topost = true;
    COVDEV("VGA12.DRV", "CON:", 1);
    EXPECT_EQ(trimmed(ptwork().Cdev), "PS1");
    EXPECT_EQ(trimmed(ptwork().Cport), "/tmp/out.PS");
    ptflags().Topost = false;
    COVDEV("VGA12.DRV", "CON:", 1);
    EXPECT_EQ(trimmed(ptwork().Cdev), "HPGL1");
    EXPECT_EQ(trimmed(ptwork().Cport), "/tmp/out.HGL");
    ggstate().Qexport = false;
}

TEST_F(ChartSetup, PageGeometryByChartType) {
    struct Case {
        std::int32_t type, nx, ny;
        float w, h;
    };
    const Case table[] = {
        {5, 2, 0, 4, 6}, {6, 4, 1, 2, 6}, {1, 3, 0, 8, 6}, {10, 1, 0, 8, 6}, {4, 2, 3, 4, 2}, {9, 4, 2, 2, 3},
    };
    for (const Case& c : table) {
        ptvars().Ptype = c.type;
        ptvars().Nx = c.nx;
        ptvars().Ny = c.ny;
        ptlabs().Gsize = {0, 0};
        INIPLT();
        EXPECT_FLOAT_EQ(ptlabs().Gsize[0], c.w) << c.type;
        EXPECT_FLOAT_EQ(ptlabs().Gsize[1], c.h) << c.type;
    }
    // A pie keeps the height it had when there is no second list.
    ptvars().Ptype = 3;
    ptvars().Nx = 1;
    ptvars().Ny = 0;
    INIPLT();
    EXPECT_FLOAT_EQ(ptlabs().Gsize[0], 8);
    EXPECT_FLOAT_EQ(ptlabs().Gsize[1], 3);
    EXPECT_FLOAT_EQ(ptchart().Prad, 2.25f);
    EXPECT_FLOAT_EQ(ptchart().Phalf[0], 4);
    EXPECT_FLOAT_EQ(ptlabs().Goff[1], 0.1f);
}

TEST_F(ChartSetup, RangeOfAVariableSkipsMissingValues) {
    data({"A", "B"}, {{3, 1e23f}, {-2, 2e30f}, {7.5f, 1e24f}, {1e23f, 5e25f}});
    ptvars().Xvars = {1, 2, 0, 0};
    ptvars().Yvars = {2, 0, 0, 0};
    float lo = 0, hi = 0;
    MINMAX(1, 1, lo, hi);
    EXPECT_EQ(lo, -2);
    EXPECT_EQ(hi, 7.5f);
    MINMAX(2, 1, lo, hi);  // every value missing
    EXPECT_EQ(lo, 1.0E35f);
    EXPECT_EQ(hi, -1.0E35f);
    MINMAX(1, 3, lo, hi);  // no variable at that entry
    EXPECT_EQ(lo, 1.0E35f);
}

TEST_F(ChartSetup, DispatchByType) {
    data({"A", "B"}, {{1, 2}, {2, 3}});
    // A scatterplot of one variable against itself is a histogram.
    choose(4, {1}, {1});
    ptopts().Layout = 3;
    keys("x");
    DOPLOT();
    EXPECT_EQ(ptvars().Ptype, 10);
    EXPECT_EQ(ptopts().Layout, 1);
    EXPECT_EQ(trimmed(ptbuf().Label[8]), "HISTOGRAM");
    choose(4, {1}, {2});
    keys("x");
    DOPLOT();
    EXPECT_EQ(ptvars().Ptype, 4);
    EXPECT_EQ(trimmed(ptbuf().Label[8]), "SCATTERPLOT");
    // A type outside 1 to 9 draws a line graph.
    for (std::int32_t type : {0, 11, -3}) {
        choose(type, {1});
        keys("x");
        DOPLOT();
        EXPECT_EQ(trimmed(ptbuf().Label[8]), "LINE PLOT") << type;
    }
    EXPECT_EQ(trimmed(ptwork().Cdev), "VGA2");
    EXPECT_EQ(pictures, 5);
}

TEST_F(ChartSetup, PrintOnKey) {
    // Any key but P ends the chart; P without a hardcopy device is refused.
    keys("xP");
    EXPECT_FALSE(PRTACT());
    ggstate().Hardcopy = 0;
    EXPECT_FALSE(PRTACT());
    EXPECT_TRUE(shown("print is not available"));
    // P with a printer: the printer's device, drawn once more.
    put_driver(3, "HPLSR300", 1, "PS", "LPT1:");
    ggstate().Hardcopy = 3;
    keys("p");
    EXPECT_TRUE(PRTACT());
    EXPECT_EQ(ggluns().Kpdev, 3);
    EXPECT_TRUE(ptflags().Inhard);
    EXPECT_EQ(trimmed(ptwork().Cdev), "HPPJ4");
    EXPECT_TRUE(shown("Printer is working, please wait..."));
    // After the hardcopy picture: no second prompt, the screen again.
    EXPECT_FALSE(PRTACT());
    EXPECT_EQ(ggluns().Kpdev, 1);
    EXPECT_EQ(backend->left(), 0u);
}

TEST_F(ChartSetup, ExportCancelledDrawsNothing) {
    choose(1, {1});
    keys("<Esc>");
    int action = 63;
    kit::ScreenImage screen{};
    scr->save(screen);
    PXPS(screen, action);
    EXPECT_EQ(action, 1);
    EXPECT_EQ(pictures, 0);
    EXPECT_FALSE(ptflags().Inhard);
    EXPECT_FALSE(ggstate().Qexport);
    // HP-GL needs no plotter of the user's: the name dialog offers the plot
    // directory and "*.HGL" (here cancelled).
    keys("<Esc>");
    action = 38;
    PXPS(screen, action);
    EXPECT_EQ(action, 1);
    EXPECT_TRUE(shown("Name for HPGL File:"));
    // The field shows the first 60 characters of a longer name.
    EXPECT_TRUE(shown((trimmed(pcstuff().PLTPATH) + "*.HGL").substr(0, 60)));
    EXPECT_EQ(ggluns().Kpdev, 1);
}

}  // namespace
