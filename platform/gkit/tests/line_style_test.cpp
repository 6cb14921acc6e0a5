// Line styles on the kit's own devices: the screen raster's dashes and the
// device plot file's style records and picture windows.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/gkit/devplot.h"
#include "platform/gkit/kit.h"
#include "platform/gkit/linestyle.h"
#include "platform/gkit/raster_device.h"

#include <unistd.h>

namespace zolm::gkit {
namespace {

// Row y of a raster as text: '#' for a pixel set, '.' for the background.
std::string Row(const kit::Raster& r, int y) {
    std::string s;
    for (int x = 0; x < r.width; ++x) s += r.at(x, y) != 0 ? '#' : '.';
    return s;
}

// A raster 80 pixels wide dashes in steps of one pixel; 160 wide in steps
// of two; every style past the last pattern starts the patterns again.
TEST(RasterLineStyle, DashesFollowTheStylesPattern) {
    struct Case {
        int style;
        int width;
        std::string row;  // the first 24 pixels of a line from x = 0
    };
    const std::vector<Case> cases{
        {1, 80, "########################"},   // solid
        {0, 80, "########################"},   // below 2: solid
        {2, 80, "###..###..###..###..###."},   // dashes
        {3, 80, "#.#.#.#.#.#.#.#.#.#.#.#."},   // short dashes
        {4, 80, "######..#..######..#..##"},   // dash and dot
        {5, 80, "#...#...#...#...#...#..."},   // dots
        {6, 80, "#########...#########..."},   // long dashes
        {7, 80, "###..###..###..###..###."},   // the patterns again
        {3, 160, "##..##..##..##..##..##.."},  // steps of two pixels
    };
    for (const Case& c : cases) {
        RasterDevice d({0, 0, c.width - 1, 9}, {});
        d.BeginPicture();
        d.LineStyle(c.style);
        d.Move(0, 5);
        d.Draw(c.width - 1, 5);
        EXPECT_EQ(Row(d.raster(), 4).substr(0, 24), c.row) << "style " << c.style << " width " << c.width;
    }
}

// The pattern runs on along connected lines and over moves (a line graph's
// line broken by its markers stays dashed); a line of no length is a dot
// whatever the style; solid again draws every pixel.
TEST(RasterLineStyle, PatternRunsOnAlongLinesAndOverMoves) {
    RasterDevice d({0, 0, 79, 9}, {});
    d.BeginPicture();
    d.LineStyle(2);
    d.Move(0, 1);
    d.Draw(7, 1);
    d.Draw(15, 1);
    d.Move(20, 1);
    d.Draw(27, 1);
    d.Move(40, 1);
    d.Draw(40, 1);
    EXPECT_EQ(Row(d.raster(), 8).substr(0, 42), "###..###..###..#....##..###.............#.");
    d.LineStyle(1);
    d.Move(0, 3);
    d.Draw(15, 3);
    EXPECT_EQ(Row(d.raster(), 6).substr(0, 16), "################");
}

// The plot file device writes each style change as an opcode 8 record and
// declares, as each picture's window, the area its lines take, so that a
// program spreading the window over a page keeps the picture's shape; a
// picture without lines keeps the device's area.
TEST(PlotFileDevice, StylesAndTheWindowOfWhatWasDrawn) {
    const DevSignature sig{'T', 'E', 'S', 'T', 'D', 'R', 'V', '1'};
    PlotFileDevice d(sig, "", {0, 0, 7999, 10499});
    d.BeginPicture();
    d.Move(100, 200);
    d.Draw(8019 - 100, 200);
    d.LineStyle(3);
    d.Move(50, 6457);  // a move alone draws nothing
    d.Move(100, 6000);
    d.Draw(200, 6457);
    d.EndPicture();
    d.BeginPicture();
    d.EndPicture();
    d.BeginPicture();
    d.Move(10, 500);
    d.Draw(900, 500);  // a line along x keeps the area's height
    d.EndPicture();

    kit::MemorySource src(d.Bytes());
    DevPlotReader reader(src);
    DevSignature read{};
    ASSERT_TRUE(reader.ReadSignature(read));
    std::vector<std::string> windows, styles;
    DevPlotRecord r;
    while (reader.Next(r) == DevPlotStatus::kRecord) {
        if (r.opcode == kDevWindow)
            windows.push_back(std::to_string(r.Word(0)) + " " + std::to_string(r.Word(1)) + " " +
                              std::to_string(r.Word(2)) + " " + std::to_string(r.Word(3)));
        if (r.opcode == kDevLineStyle) styles.push_back(std::to_string(r.Word(0)));
    }
    EXPECT_EQ(windows, (std::vector<std::string>{"100 200 7919 6457", "0 0 7999 10499", "10 0 900 10499"}));
    EXPECT_EQ(styles, std::vector<std::string>{"3"});
}

// Marks and characters drawn after a dashed line are solid on every device:
// the kit sets the solid style for them and puts the dashed one back, and
// the screen's pattern runs on along the line where it stood, so the line
// between the marks stays dashed.
TEST(KitLineStyle, MarksAfterADashedLineAreSolid) {
    std::vector<std::string> log;
    Kit kit;
    ASSERT_EQ(kit.LoadDriverFile("/nonexistent"), kKitNoDriver);
    DriverSpec spec;
    spec.device = "RECORD";
    spec.kind = 2;
    spec.maxX = 79;
    spec.maxY = 9;
    const auto image = MakeDriverImage(spec);
    const std::string path = ::testing::TempDir() + "/mark-" + std::to_string(::getpid()) + ".drv";
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(image.data(), 1, image.size(), f);
    std::fclose(f);
    ASSERT_EQ(kit.LoadDriverFile(path), 0);
    RasterDevice* raster = nullptr;
    ASSERT_EQ(
        kit.InitPlot(
            "",
            [&](const DriverImage&, const std::string&) {
                auto d = std::make_unique<RasterDevice>(std::array<int, 4>{0, 0, 79, 9}, RasterDevice::Presenter{});
                raster = d.get();
                return d;
            }),
        0);
    kit.BeginPicture();
    kit.SetLineStyle(2);
    kit.MoveTo(0, 8);
    kit.DrawTo(7, 8);
    // A mark: a stroke across the line, longer than a dash and its gap.
    kit.DrawSolid([&] {
        kit.MoveTo(0, 5);
        kit.DrawTo(19, 5);
    });
    EXPECT_EQ(kit.Geodev().GdWord(22), 2);
    kit.MoveTo(8, 8);
    kit.DrawTo(15, 8);
    EXPECT_EQ(Row(raster->raster(), 4).substr(0, 20), "####################");
    // The line's pattern ran on from its eighth pixel over the mark.
    EXPECT_EQ(Row(raster->raster(), 1).substr(0, 16), "###..###..###..#");
    unlink(path.c_str());
}

// A text written again from the same place (a tag as it is typed) takes
// the place of the one before; another text is kept beside it.
TEST(RasterLabels, ATextWrittenAgainTakesThePlaceOfTheOneBefore) {
    RasterDevice d({0, 0, 639, 479}, {});
    d.BeginPicture();
    d.Label(10, 400, 30, 420, false, "NEW TAG:");
    d.Label(40, 400, 50, 420, false, "A");
    d.Label(40, 400, 60, 420, false, "AB");
    d.Label(40, 400, 50, 420, false, "A");
    ASSERT_EQ(d.raster().labels.size(), 2u);
    EXPECT_EQ(d.raster().labels[0].text, "NEW TAG:");
    EXPECT_EQ(d.raster().labels[1].text, "A");
    EXPECT_EQ(d.raster().labels[1].x1, 50);
}

TEST(LineStyles, PlotterTypes) {
    EXPECT_EQ(HpglLineType(1), 0);
    EXPECT_EQ(HpglLineType(0), 0);
    EXPECT_EQ(HpglLineType(-4), 0);
    EXPECT_EQ(HpglLineType(2), 3);
    EXPECT_EQ(HpglLineType(3), 2);
    EXPECT_EQ(HpglLineType(4), 4);
    EXPECT_EQ(HpglLineType(7), 3);
    EXPECT_TRUE(DashPattern(32767).size() >= 2);
}

}  // namespace
}  // namespace zolm::gkit
