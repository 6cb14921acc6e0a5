/*
 * Checks ScanFill and Device::Fill. A helper runs ScanFill on a small grid and marks each reported
 * span with '#', so each case compares whole pictures. The second test fills one bar through three
 * devices: one that only draws lines, one that records calls, and a raster.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gkit/polyfill.h"
#include "platform/gkit/raster_device.h"

namespace zolm::gkit {
namespace {

// The covered cells of a fill as rows of "#" and ".", the top row first.
std::vector<std::string> picture(const std::vector<DevPoint>& corners, int w, int h) {
    // Row index h-1-y puts device row 0 in the last string, so rows read top first; .at() throws
    // if a span leaves the w by h grid.
    std::vector<std::string> rows(static_cast<std::size_t>(h), std::string(static_cast<std::size_t>(w), '.'));
    ScanFill(corners, [&](int y, int x0, int x1) {
        // A fatal assertion here returns only from the lambda, so a reversed span is reported and
        // its drawing skipped.
        ASSERT_LE(x0, x1);
        for (int x = x0; x <= x1; ++x)
            rows.at(static_cast<std::size_t>(h - 1 - y)).at(static_cast<std::size_t>(x)) = '#';
    });
    return rows;
}

// Spans include both end columns: the rectangle from (1,1) to (4,3) sets x 1..4 in rows 1..3, four
// '#' in each of three rows, and corner order does not change the picture.
TEST(PolyFill, CoversThePolygonWithItsEdges) {
    struct Case {
        const char* what;
        std::vector<DevPoint> corners;
        std::vector<std::string> rows;
    } cases[] = {
        {"rectangle, corners' rows and columns included",
         {{1, 1}, {4, 1}, {4, 3}, {1, 3}},
         {"......", ".####.", ".####.", ".####.", "......"}},
        {"the same rectangle given clockwise",
         {{1, 1}, {1, 3}, {4, 3}, {4, 1}},
         {"......", ".####.", ".####.", ".####.", "......"}},
        {"triangle", {{0, 0}, {4, 0}, {0, 4}}, {"##....", "##....", "###...", "####..", "#####."}},
        {"concave notch: two spans in a row",
         {{0, 0}, {5, 0}, {5, 3}, {4, 3}, {4, 1}, {1, 1}, {1, 3}, {0, 3}},
         {"......", "##..##", "##..##", "##..##", "######"}},
        {"one row high", {{1, 2}, {4, 2}, {2, 2}}, {"......", "......", ".####.", "......", "......"}},
        {"two corners cover nothing", {{0, 0}, {4, 4}}, {"......", "......", "......", "......", "......"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(picture(c.corners, 6, 5), c.rows) << c.what;
    }
}

// A device without a fill of its own draws one line per row.
class LineDevice : public Device {
public:
    void BeginPicture() override {}
    void EndPicture() override {}
    void Move(int x, int y) override { log.push_back("M " + std::to_string(x) + " " + std::to_string(y)); }
    void Draw(int x, int y) override { log.push_back("D " + std::to_string(x) + " " + std::to_string(y)); }
    void Pen(int) override {}
    void LineStyle(int) override {}
    std::vector<std::string> log;
};

TEST(PolyFill, DevicesFillInTheirOwnWay) {
    const std::vector<DevPoint> bar{{0, 0}, {6, 0}, {6, 2}, {0, 2}};
    LineDevice lines;
    lines.Fill(bar);
    // The base fill draws each row from y 0 up to 2 as a move to its left end and a draw to its
    // right end.
    EXPECT_EQ(lines.log, (std::vector<std::string>{"M 0 0", "D 6 0", "M 0 1", "D 6 1", "M 0 2", "D 6 2"}));

    std::vector<std::string> log;
    RecordingDevice rec(log);
    rec.Fill(bar);
    EXPECT_EQ(log, std::vector<std::string>{"F 0 0 6 0 6 2 0 2"});

    // The screen device sets the pixels in the current pen; y runs up on the
    // device and down in the raster.
    RasterDevice screen({0, 0, 9, 9}, nullptr);
    screen.BeginPicture();
    screen.Pen(12);
    screen.Fill(bar);
    int set = 0;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            // Device rows 0..2 land on raster rows 9..7, so 7 columns by 3 rows give the 21 set
            // pixels counted below.
            const bool inside = x <= 6 && y >= 7;
            EXPECT_EQ(screen.raster().at(x, y), inside ? 12 : 0) << x << "," << y;
            set += inside;
        }
    EXPECT_EQ(set, 21);
}

}  // namespace
}  // namespace zolm::gkit
