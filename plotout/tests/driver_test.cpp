#include <gtest/gtest.h>

#include "plotout/device.h"
#include "plotout/driver.h"
#include "plotout/player.h"
#include "plotout/tests/fixtures.h"

namespace zolm::plotout {
namespace {

using namespace testing;

TEST(Driver, LoaderChecksTheImageLength) {
    ScratchDir dir;
    const std::string good = DriverBytes(kHpglSig, 0x0301, "HPGL");
    std::string smallHeader = good;
    smallHeader[8] = 0x10;  // header shorter than the fields the programs use
    std::string bigHeader = std::string(1792 - kDriverMinHeader, '\0');
    std::string maxImage = good.substr(0, kDriverMinHeader) + bigHeader + good.substr(kDriverMinHeader);
    maxImage[8] = static_cast<char>(1792 & 0xff);
    maxImage[9] = static_cast<char>(1792 >> 8);
    struct Case {
        std::string bytes;
        int result;
    };
    const std::vector<Case> cases = {
        {good, 0x0301},
        {maxImage, 0x0301},            // 2048 bytes: the largest driver
        {maxImage + "x", kDriverBad},  // one byte over
        {good + "x", kDriverBad},
        {good.substr(0, good.size() - 1), kDriverBad},
        {smallHeader, kDriverBad},
        {"", kDriverBad},
    };
    for (const Case& c : cases) {
        WriteFile(dir / "d.drv", c.bytes);
        DriverImage image;
        EXPECT_EQ(LoadDriver(dir / "d.drv", image), c.result) << c.bytes.size();
    }
    DriverImage image;
    EXPECT_EQ(LoadDriver(dir / "none.drv", image), kDriverMissing);
    WriteFile(dir / "d.drv", maxImage);
    ASSERT_EQ(LoadDriver(dir / "d.drv", image), 0x0301);
    EXPECT_FALSE(image.IsScreen());
    EXPECT_EQ(image.Device(), "HPGL");
    EXPECT_EQ(image.Signature(), kHpglSig);
    EXPECT_EQ(image.PenFor(3), 5);    // the pen table sits at the end of the image
    EXPECT_EQ(image.PenFor(259), 5);  // low byte of the pen number
}

// The plot-file copy device, entry by entry.
TEST(PlotFileCopy, PictureModesAndAttributes) {
    DriverImage driver;
    const std::string bytes = DriverBytes(kHpglSig, 1, "HPGL");
    ASSERT_EQ(driver.Load(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())), 1);
    const std::string sig(kHpglSig.begin(), kHpglSig.end());

    PlotFileCopyDevice copy(driver);
    ASSERT_EQ(copy.Open(1), 0);
    EXPECT_EQ(copy.BeginPicture(0), 0);
    EXPECT_EQ(copy.Point(gkit::kDevMove, 1, -1), 0);
    EXPECT_EQ(copy.Attribute(gkit::kDevPen, 4), 4);
    EXPECT_EQ(copy.Point(gkit::kDevOp13, 2, 3), 4);  // hands back the current pen
    EXPECT_EQ(copy.EndPicture(), 0);
    EXPECT_EQ(driver.Word(0x24), 4);
    EXPECT_EQ(driver.Word(0x34), 1);
    EXPECT_EQ(driver.Word(0x36), -1);
    const std::string first = sig + std::string(
                                        "\x02\x05\x01\x00\xff\xff\x07\x04\x00"
                                        "\x0d\x02\x00\x03\x00\x03",
                                        15);
    EXPECT_EQ(copy.Output(), first);
    // Mode 0 starts again after the signature; closing cuts what follows.
    copy.BeginPicture(0);
    copy.EndPicture();
    copy.Close();
    EXPECT_EQ(copy.Output(), sig + "\x02\x03");
    // Mode 1 adds at the end; mode 2 on an old file overwrites its last byte.
    copy.BeginPicture(1);
    copy.EndPicture();
    EXPECT_EQ(copy.Output(), sig + "\x02\x03\x02\x03");
    copy.BeginPicture(2);
    copy.EndPicture();
    EXPECT_EQ(copy.Output(), sig + "\x02\x03\x02\x02\x03");

    // An existing file must carry the driver's signature.
    PlotFileCopyDevice old(driver);
    old.SetExisting("ZPLOTPS1\x02\x03");
    EXPECT_EQ(old.Open(0), kDevUnsuitable);
    old.SetExisting("ZPL");
    EXPECT_EQ(old.Open(0), kDevReadWrite);
}

TEST(PlotFileCopy, LongTextAndManyRecordsPassTheBuffer) {
    DriverImage driver;
    const std::string bytes = DriverBytes(kHpglSig, 1, "HPGL");
    ASSERT_EQ(driver.Load(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())), 1);
    gkit::DevPlotWriter w(kHpglSig);
    w.BeginPicture();
    for (int i = 0; i < 100; ++i) w.Draw(i, 2 * i);
    w.Text(std::string(255, 'T'));
    w.Text(std::string(120, 'U'));
    w.EndPicture();
    PlotFileCopyDevice copy(driver);
    ASSERT_EQ(copy.Open(1), 0);
    kit::MemorySource src(w.Bytes());
    EXPECT_EQ(Play(src, kHpglSig, copy, false, 0, [](int) {}).status, 0);
    copy.Close();
    EXPECT_EQ(copy.Output(), w.Bytes());
}

}  // namespace
}  // namespace zolm::plotout
