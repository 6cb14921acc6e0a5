#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "flib/runtime/base/records.h"
#include "platform/gkit/driver.h"
#include "plot/graphics/ggdevice.h"
#include "plot/graphics/ggsetup.h"
#include "plot/graphics/tests/gg_fixture.h"

namespace gg_test {
namespace {

using SetupTest = GraphicsTest;

std::vector<std::uint8_t> shipped_library() {
    const std::string text = testkit::read_text(std::string(ZOLM_BIN_DIR) + "/DRIVERS.DRV");
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

// A model with code "000" is copied unchanged with the colour table after
// it; an adapted model gets its words patched and its code in the name.
TEST_F(SetupTest, DriverFilesOfModels) {
    const auto library = shipped_library();
    std::string name;
    ASSERT_EQ(gg_make_driver_file(library, {"screen", "ZPLOTSC1", "000"}, nullptr, dir.path() + "/", name), 0);
    EXPECT_EQ(name, dir / "ZPLOTSC1.DRV");
    gkit::DriverImage image;
    ASSERT_EQ(gkit::LoadDriver(name, image), 0);
    EXPECT_EQ(image.PenFor(3), 3);
    EXPECT_EQ(image.PenFor(200), 15);  // the colour table stops at the last pen
    const std::string shipped = testkit::read_text(std::string(ZOLM_BIN_DIR) + "/VGA.DRV");
    EXPECT_EQ(testkit::read_text(name), shipped);

    // An 8-character code gets the model code over its characters 6 to 8.
    const DriverPatch patch{{14, 15}, {1023, 767}};
    ASSERT_EQ(gg_make_driver_file(library, {"big", "ZPLOTSC1", "002"}, &patch, dir.path() + "/", name), 0);
    EXPECT_EQ(name, dir / "ZPLOT002.DRV");
    ASSERT_EQ(gkit::LoadDriver(name, image), 0);
    EXPECT_EQ(image.GdWord(15), 1023);
    EXPECT_EQ(image.GdWord(16), 767);

    EXPECT_EQ(gg_make_driver_file(library, {"x", "ZPLOTSC1", "002"}, nullptr, dir.path() + "/", name), 'G');
    const DriverPatch outside{{4000}, {1}};
    EXPECT_EQ(gg_make_driver_file(library, {"x", "ZPLOTSC1", "002"}, &outside, dir.path() + "/", name), 'G');
    EXPECT_EQ(gg_make_driver_file(library, {"x", "NOSUCH", "000"}, nullptr, dir.path() + "/", name), 'A');
    EXPECT_EQ(gg_make_driver_file(library, {"x", "ZPLOTSC1", "000"}, nullptr, dir / "none/", name), 'E');
}

// Every model of the shipped list, screen, plotter and printer, gets from
// the set-up a driver whose pen table is its standalone driver's: the
// plotter's colours go to the pens of their inks on paper (a yellow, white
// or light grey line in black, light cyan in the cyan pen), never to pen n
// for colour n.
TEST_F(SetupTest, EveryModelGetsThePensOfItsStandaloneDriver) {
    const auto library = shipped_library();
    std::vector<gkit::DriverImage> standalone;
    for (const char* f : {"VGA.DRV", "HP7475.DRV", "LASER.DRV"}) {
        gkit::DriverImage& d = standalone.emplace_back();
        ASSERT_GE(gkit::LoadDriver(std::string(ZOLM_BIN_DIR) + "/" + f, d), 0) << f;
    }
    const auto records = gg_list_records(testkit::read_text(std::string(ZOLM_BIN_DIR) + "/DRIVERS.LST"));
    const auto index = gg_list_records(testkit::read_text(std::string(ZOLM_BIN_DIR) + "/DRIVERS.NDX"));
    DriverMakers makers;
    ASSERT_EQ(gg_read_makers(records, makers), 0);
    int plotters = 0;
    for (int m = 1; m <= static_cast<int>(makers.names.size()); ++m) {
        std::vector<DriverModel> models;
        ASSERT_EQ(gg_read_models(records, m, models), 0);
        for (const DriverModel& model : models) {
            SCOPED_TRACE(model.code8 + model.code3);
            DriverPatch patch;
            if (model.code3 != "000") {
                ASSERT_EQ(gg_read_index(index, model.code8, model.code3, patch), 0);
            }
            std::string name;
            ASSERT_EQ(gg_make_driver_file(library, model, &patch, dir.path() + "/", name), 0);
            gkit::DriverImage made;
            ASSERT_GE(gkit::LoadDriver(name, made), 0);
            const auto own = std::find_if(standalone.begin(), standalone.end(), [&](const gkit::DriverImage& d) {
                return d.Signature() == made.Signature();
            });
            ASSERT_NE(own, standalone.end());
            for (int colour = 0; colour < 256; ++colour) EXPECT_EQ(made.PenFor(colour), own->PenFor(colour)) << colour;
            if (made.Device() != "HPGL") continue;
            ++plotters;
            // Black, blue, green, cyan, red, magenta; brown and the greys
            // in black; light colours in their dark partner's pen.
            const int inks[16] = {1, 4, 3, 5, 2, 6, 1, 1, 1, 4, 3, 5, 2, 6, 1, 1};
            for (int colour = 0; colour < 16; ++colour) EXPECT_EQ(made.PenFor(colour), inks[colour]) << colour;
        }
    }
    EXPECT_GE(plotters, 1);
}

// The shipped index adapts the screen driver to 1024 by 768.
TEST_F(SetupTest, DriverIndex) {
    const auto records = gg_list_records(testkit::read_text(std::string(ZOLM_BIN_DIR) + "/DRIVERS.NDX"));
    DriverPatch patch;
    ASSERT_EQ(gg_read_index(records, "ZPLOTSC1", "002", patch), 0);
    EXPECT_EQ(patch.offsets, (std::vector<int>{14, 15}));
    EXPECT_EQ(patch.values, (std::vector<int>{1023, 767}));
    std::string name;
    ASSERT_EQ(gg_make_driver_file(shipped_library(), {"big", "ZPLOTSC1", "002"}, &patch, dir.path() + "/", name), 0);
    gkit::DriverImage image;
    ASSERT_EQ(gkit::LoadDriver(name, image), 0);
    EXPECT_EQ(image.GdWord(15), 1023);

    const std::string header = "ZPLOTSC1  2 14 15  0  0  0  0(3X,2I6)";
    const std::pair<std::vector<std::string>, char> cases[] = {
        {{"OTHER     1  1  0  0  0  0  0(3X,I6)", "002     1"}, 'G'},
        {{"ZPLOTSC1  9  1  2  3  4  5  6(3X,I6)", "002     1"}, 'H'},
        {{"ZPLOTSC1  x  1  0  0  0  0  0(3X,I6)", "002     1"}, 'H'},
        {{"ZPLOTSC1  2 14 15  0  0  0  0(3X,2I6", "002     1"}, 'H'},
        {{"ZPLOTSC1  1 -1  0  0  0  0  0(3X,I6)", "002     1"}, 'H'},
        {{header, "001     1     2"}, 'I'},
        {{header, "002  abcd     2"}, 'L'},
    };
    for (const auto& [lines, letter] : cases) {
        std::string text;
        for (const auto& l : lines) text += l + "\n";
        EXPECT_EQ(gg_read_index(gg_list_records(text), "ZPLOTSC1", "002", patch), letter) << lines[0];
    }
}

TEST_F(SetupTest, HardcopyDevice) {
    const auto never = []() -> int {
        ADD_FAILURE() << "asked";
        return 0;
    };
    EXPECT_EQ(gg_choose_hardcopy(false, false, never), 0);
    EXPECT_EQ(gg_choose_hardcopy(true, false, never), 2);
    EXPECT_EQ(gg_choose_hardcopy(false, true, never), 3);
    EXPECT_EQ(gg_choose_hardcopy(true, true, [] { return 3; }), 3);
    EXPECT_EQ(gg_choose_hardcopy(true, true, [] { return 2; }), 2);
    EXPECT_EQ(gg_choose_hardcopy(true, true, [] { return 0; }), -1);  // Escape
}

// The sizes are the screen page's (10 by 8 inches), from its height and
// the screen's resolution ratio, whatever print device there is.
TEST_F(SetupTest, SizesForThePage) {
    entry(1, driver("s.drv", spec("VGA", 0, 639, 479)));
    GGLODDRV(1);
    gg_reset_sizes();
    const GGSIZES& s = ggsizes();
    EXPECT_NEAR(s.Xfactor, 0.8f, 1e-6);
    EXPECT_NEAR(s.Hchar[0], 0.0930233f, 1e-6);
    EXPECT_NEAR(s.Hchar[1], 0.1860465f, 1e-6);
    EXPECT_NEAR(s.Vspace, 0.0930233f, 1e-6);
    EXPECT_NEAR(s.Axsiz[3], 0.7441860f, 1e-6);  // y axis offset
    EXPECT_NEAR(s.Axsiz[4], 6.2455814f, 1e-6);  // y axis length
    EXPECT_NEAR(s.Axsiz[5], 0.1860465f, 1e-6);  // y tick offset
    EXPECT_NEAR(s.Axsiz[0], 1.3081395f, 1e-6);  // x axis offset, times 60/64
    EXPECT_NEAR(s.Axsiz[1], 8.1558140f, 1e-6);
    EXPECT_NEAR(s.Axsiz[2], 0.1744186f, 1e-6);
    EXPECT_EQ(s.Pencode, (std::array<std::int16_t, 5>{14, 14, 14, 14, 14}));  // 16 pens, at most 14
    EXPECT_EQ(s.Titloc, 1);
    EXPECT_EQ(s.Sizeflag, 2);
    // A plotter's page of 10 by 10 inches changes nothing.
    const GGSIZES screen = ggsizes();
    ggstate().HCsize = {10.0f, 10.0f};
    gg_reset_sizes();
    EXPECT_TRUE(pack_ggsizes(ggsizes()) == pack_ggsizes(screen));
    // A configuration's own colours stay, whatever prints; a colour the
    // screen does not have becomes its usual one.
    ggsizes().Pencode = {15, 1, 9, 0, 15};
    gg_reset_sizes();
    EXPECT_EQ(ggsizes().Pencode, (std::array<std::int16_t, 5>{15, 1, 9, 14, 15}));
    gkit::DriverSpec eight = spec("EGA8", 0, 639, 479);
    eight.pens = 8;
    entry(1, driver("s8.drv", eight));
    GGLODDRV(1);
    gg_reset_sizes();
    EXPECT_EQ(ggsizes().Pencode, (std::array<std::int16_t, 5>{7, 1, 7, 7, 7}));
}

}  // namespace
}  // namespace gg_test
