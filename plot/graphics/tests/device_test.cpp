#include <gtest/gtest.h>

#include <filesystem>

#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/records.h"
#include "plot/graphics/ggdevice.h"
#include "plot/graphics/ggscreen.h"
#include "plot/graphics/tests/gg_fixture.h"

namespace gg_test {
namespace {

using DeviceTest = GraphicsTest;

// GGGETRES by driver type and name, through GGLODDRV on the printer.
TEST_F(DeviceTest, ResolutionByDriverType) {
    struct Case {
        std::string name;
        int type;
        std::string code;  // word 50
        int maxX, maxY;
        float resx, resy;
        int kpdev;  // after the load
    };
    const Case cases[] = {
        {"HIDMPX", 1, "C1", 8000, 10000, 1000, 1000, 3},
        {"HIDMP", 1, "C2", 8000, 10000, 200, 200, 3},
        {"HIDMP", 1, "CM", 8000, 10000, 254, 254, 3},
        {"HIDMP", 1, "CN", 8000, 10000, 1016, 1016, 3},
        {"IBM7A", 1, "  ", 2400, 1800, 240, 180, 3},
        {"JISP", 1, "  ", 2400, 1800, 254, 254, 3},
        {"LASER", 1, "  ", 2400, 1800, 1000, 1000, 3},
        // A plotter's longer side is 10 inches, its units as long both ways
        // (a plot keeps its shape on the plotter).
        {"PLOT", 2, "  ", 9999, 7999, 1000, 1000, 3},
        {"PLOT", 2, "  ", 7999, 9999, 1000, 1000, 3},
    };
    for (const Case& c : cases) {
        gkit::DriverSpec s = spec(c.name, c.type, c.maxX, c.maxY);
        s.resolutionCode = {c.code[0], c.code[1]};
        entry(3, driver("p.drv", s), "LPT1:");
        GGLODDRV(3);
        EXPECT_EQ(ggluns().Kpdev, c.kpdev) << c.name << c.code;
        EXPECT_FLOAT_EQ(ggstate().GGres[0], c.resx) << c.name << c.code;
        EXPECT_FLOAT_EQ(ggstate().GGres[1], c.resy) << c.name << c.code;
    }
    // The printer draws into the hardcopy work file, not on its port.
    put_text(ggnames().GGhcfile, dir / "work");
    GGLODDRV(3);
    EXPECT_EQ(ports.back(), dir / "work");
}

TEST_F(DeviceTest, TheScreenPageNeverDependsOnTheHardcopyPage) {
    entry(1, driver("s.drv", spec("VGA", 0, 639, 479)));
    GGLODDRV(1);
    ASSERT_EQ(ggluns().Kpdev, 1);
    // No hardcopy device: a 10 by 8 inch page.
    EXPECT_FLOAT_EQ(ggstate().GGres[0], 64);
    EXPECT_FLOAT_EQ(ggstate().GGres[1], 60);
    EXPECT_FLOAT_EQ(ggstate().GGsize[0], 10);
    EXPECT_FLOAT_EQ(ggstate().GGsize[1], 8);
    EXPECT_EQ(ports.back(), "CON:");
    // A printer page of 8 by 10.5 inches leaves the screen as it was.
    ggstate().HCsize = {8.0f, 10.5f};
    GGLODDRV(1);
    EXPECT_FLOAT_EQ(ggstate().GGres[0], 64);
    EXPECT_FLOAT_EQ(ggstate().GGsize[1], 8);
}

TEST_F(DeviceTest, BadResolutionOrTypeLeavesNoDevice) {
    start("<Enter><Enter>");
    gkit::DriverSpec hidmp = spec("HIDMP", 1, 8000, 10000);
    hidmp.resolutionCode = {'C', '9'};
    const std::string name = driver("p.drv", hidmp);
    entry(3, name);
    GGLODDRV(3);
    EXPECT_EQ(ggluns().Kpdev, 0);
    const auto shown = rows(0, 8);
    EXPECT_EQ(shown[0], " GGLODDRV Error: Bad HIDMP Resolution --");
    EXPECT_EQ(shown[1], " File = " + name);
    EXPECT_EQ(shown[2], "Driver Name      : HIDMP");
    EXPECT_EQ(shown[7], " GDbuf(50)       :14659 \"C9\"");
    EXPECT_EQ(shown[8], " Press any key....");

    entry(2, driver("q.drv", spec("ODD", 7, 100, 100)));
    GGLODDRV(2);
    EXPECT_EQ(ggluns().Kpdev, 0);
    EXPECT_EQ(rows(0, 0)[0], " GGLODDRV Error: Bad GDtype --");
    EXPECT_EQ(backend->left(), 0u);
}

// A hardcopy driver that cannot be loaded falls back to the screen; a screen
// that cannot be loaded leaves no device.
TEST_F(DeviceTest, FailedLoadFallsBackToTheScreen) {
    start("<Enter><Enter>");
    entry(1, driver("s.drv", spec("VGA", 0, 639, 479)));
    const std::string missing = testkit::fitting_name(dir, "missing.drv", 64, in_dir);
    entry(2, missing, "plot.out");
    ggstate().Hardcopy = 2;
    GGLODDRV(2);
    EXPECT_EQ(ggluns().Kpdev, 1);
    EXPECT_EQ(ggstate().Hardcopy, 0);
    EXPECT_FLOAT_EQ(ggstate().GGres[0], 64);
    EXPECT_EQ(rows(0, 3), (std::vector<std::string>{" GGLODDRV Error: Cannot load driver --", " File = " + missing,
                                                    " Port/Disk file = plot.out", " lddrv(), initplot() =   -1   -3"}));

    entry(1, testkit::fitting_name(dir, "nothing.drv", 64, in_dir));
    GGLODDRV(1);
    EXPECT_EQ(ggluns().Kpdev, 0);
    EXPECT_EQ(backend->left(), 0u);
}

TEST_F(DeviceTest, DeviceZeroIsAProgramBug) {
    start("<Enter>");
    GGLODDRV(0);
    EXPECT_EQ(ggluns().Kpdev, 0);
    EXPECT_EQ(rows(0, 1), (std::vector<std::string>{"Program Bug: DEVCODE=0 in GGLODDRV.", "  Press any key..."}));
    EXPECT_TRUE(log.empty());
}

// Fonts: the bitmap font and a font already loaded read no file; a font
// that cannot be loaded leaves the bitmap font with a message.
TEST_F(DeviceTest, FontsFallBackToBitmap) {
    entry(1, driver("s.drv", spec("VGA", 0, 639, 479)));
    for (const char* code : {"SR", "BM"}) {
        ggstate().FontID = font_id({code[0], code[1]});
        GGLODDRV(1);
        EXPECT_EQ(trimmed(ggnames().Fonts[0]), code);
    }
    start("<Enter>");
    put_text(pcstuff().PGMPATH, dir.path() + "/");
    ggstate().FontID = font_id({'T', 'R'});
    GGLODDRV(1);
    EXPECT_EQ(trimmed(ggnames().Fonts[0]), "BM");
    EXPECT_EQ(font_code(ggstate().FontID), (Text<2>{'B', 'M'}));
    EXPECT_EQ(rows(0, 3)[0], " GGLODDRV Error: Cannot load selected font --");
    // The font's name whole, over the rows it needs.
    const auto tr_rows = gg_break_rows(" LDFONT()    = -1 : " + dir.path() + "/TR.FNT");
    EXPECT_EQ(rows(2, 1 + static_cast<int>(tr_rows.size())), tr_rows);
    EXPECT_EQ(backend->left(), 0u);
    // A code outside the font table (a plot file's blank settings block)
    // takes the configuration's font without a message.
    ggsizes().FontID = font_id({'B', 'M'});
    for (const Text<2> code : {Text<2>{'Q', '!'}, Text<2>{' ', ' '}}) {
        ggstate().FontID = font_id(code);
        GGLODDRV(1);
        EXPECT_EQ(trimmed(ggnames().Fonts[0]), "BM");
        EXPECT_EQ(font_code(ggstate().FontID), (Text<2>{'B', 'M'}));
    }
    EXPECT_EQ(backend->left(), 0u);
}

// Above debug level 2 a driver load shows the records, two screens each
// ended by a key.
TEST_F(DeviceTest, DebugDump) {
    start("<Enter><Enter>");
    const std::string name = driver("s.drv", spec("VGA", 0, 639, 479));
    entry(1, name);
    pcunits().ndebug() = 3;
    put_text(pcstuff().BUILDDATE, "04/09/91");
    GGLODDRV(1);
    EXPECT_EQ(backend->left(), 0u);
    const auto pages = gg_dump_pages("Here");
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0][3], " Here -- Program Built : 04/09/91");
    EXPECT_EQ(pages[0][4], " LunGG/SAV, Kpdev, Qttplt:          0         0         1         F");
    EXPECT_EQ(pages[0][9], " GGres(2)      :    64.0000   60.0000");
    EXPECT_EQ(pages[0][7], " GGdel(3)      :            1           1           1");
    EXPECT_EQ(pages[0].back(), " Press any key to continue...");
    EXPECT_EQ(pages[1][2], " GGdriver(SCR) : " + name);
    EXPECT_EQ(pages[1][5], " Fonts(3)      : SR SR SR");
}

// A shipped stroke font loads once; asked for again it reads no file. A file
// that is no font leaves the bitmap font with the kit's status -2.
TEST_F(DeviceTest, StrokeFontFiles) {
    const std::string shipped = std::string(ZOLM_BIN_DIR) + "/TR.FNT";
    if (!std::filesystem::exists(shipped)) GTEST_SKIP() << "no stroke fonts (hershey-fonts-data)";
    entry(1, driver("s.drv", spec("VGA", 0, 639, 479)));
    put_text(pcstuff().PGMPATH, dir.path() + "/");
    std::filesystem::copy_file(shipped, dir / "TR.FNT");
    ggstate().FontID = font_id({'T', 'R'});
    GGLODDRV(1);
    EXPECT_EQ(trimmed(ggnames().Fonts[0]), "TR");
    EXPECT_EQ(trimmed(ggnames().Fonts[1]), "TR");
    ASSERT_NE(ggkit().Font(), nullptr);
    std::filesystem::remove(dir / "TR.FNT");
    bool qerror = true;
    std::string name;
    GGLODFNT(qerror, name);
    EXPECT_FALSE(qerror);

    start("<Enter>");
    dir.put("DR.FNT", "not a font");
    ggstate().FontID = font_id({'D', 'R'});
    GGLODDRV(1);
    EXPECT_EQ(trimmed(ggnames().Fonts[0]), "BM");
    // The font's name whole, over the rows it needs.
    const auto dr_rows = gg_break_rows(" LDFONT()    = -2 : " + dir.path() + "/DR.FNT");
    EXPECT_EQ(rows(2, 1 + static_cast<int>(dr_rows.size())), dr_rows);
}

}  // namespace
}  // namespace gg_test
