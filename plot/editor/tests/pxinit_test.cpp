#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>

#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/records.h"
#include "plot/editor/menus/pxinit.h"
#include "plot/editor/tests/px_fixture.h"
#include "testkit/files.h"

namespace px_test {
namespace {

class PxInitTest : public sx_test::SxScreenTest {
protected:
    kit::ScreenImage area{};
    testkit::TempDir dir;
};

TEST_F(PxInitTest, WorkFilesThatCannotBeOpenedStopTheStart) {
    start("x");
    put_text(pcstuff().SCRTYPE, ".TMP");
    bool qerror = false;
    // The fixture's members are reached before the limit: with no file
    // descriptor left, the sanitizers cannot check an object's type.
    kit::ScreenImage& saved = area;
    {
        NoMoreFiles limit;
        PXINIT(saved, qerror);
    }
    EXPECT_TRUE(qerror);
    EXPECT_EQ(row(19).substr(0, 41), "Fatal Error opening Plotting Scratch File");
    EXPECT_EQ(row(20).substr(0, 24), "File Name: ZOLMPLOT@.TMP");
    EXPECT_EQ(row(22).substr(0, 41), "---- Fatal ZOLM Initialization Error ----");
    EXPECT_EQ(backend->left(), 0u);
    EXPECT_EQ(pcunits()[9], 30);
    EXPECT_EQ(pcunits()[27], 31);
}

// Without a graphics configuration the user sets the hardware up from the
// factory settings; the configuration is written and the layer comes up.
// Giving up stops the start.
TEST_F(PxInitTest, WithoutAGraphicsConfigurationTheHardwareIsSetUp) {
    for (const char* f : {"DRIVERS.LST", "DRIVERS.DRV", "DRIVERS.NDX"})
        dir.put(f, testkit::read_text(std::string(ZOLM_BIN_DIR) + "/" + f));
    std::vector<std::string> log;
    const auto prepare = [&](const std::string& keys) {
        start(keys);
        sx_define_windows();
        put_text(pcstuff().PGMPATH, dir.path() + "/");
        put_text(pcstuff().PLOTINI, dir / "ZOLMPLOT.CFG");
        services().graphics.devices = [&](const gkit::DriverImage&, const std::string&) {
            return std::make_unique<gkit::RecordingDevice>(log);
        };
    };

    prepare("<Enter><Esc><Enter>");  // the notice, Escape at the device menu, the closing screen
    ggsizes().Xfactor = 5;
    bool qerror = false;
    PXINIT(area, qerror);
    EXPECT_TRUE(qerror);
    EXPECT_FALSE(std::filesystem::exists(dir / "ZOLMPLOT.CFG"));

    // The notice, Screen, its maker and model, Alt-S, the three checks.
    prepare("<Enter><Enter><Enter><Enter><Alt-S><Enter><Enter><Enter>");
    ggsizes().Xfactor = 5;
    qerror = true;
    PXINIT(area, qerror);
    EXPECT_FALSE(qerror);
    EXPECT_EQ(backend->left(), 0u);
    EXPECT_TRUE(std::filesystem::exists(dir / "ZOLMPLOT.CFG"));
    // The driver made in the program directory is named without it.
    EXPECT_EQ(trimmed(ggnames().GGdriver[0]), "ZPLOTSC1.DRV");
    EXPECT_TRUE(std::filesystem::exists(dir / "ZPLOTSC1.DRV"));
    EXPECT_FLOAT_EQ(ggsizes().Xfactor, 0.8f);
    EXPECT_EQ(ggluns().Kpdev, 1);
    EXPECT_TRUE(run_units().is_open(GGLUN1));
    EXPECT_TRUE(run_units().is_open(GGLUN2));
    EXPECT_EQ(pxglobal().Maxdata, 1);
}

}  // namespace
}  // namespace px_test
