// Outside programs read what penout and pageout write.
#include <gtest/gtest.h>

#include <cstdlib>

#include <sys/wait.h>
#include <regex>
#include <sstream>

#include "plotout/hpgl.h"
#include "plotout/postscript.h"
#include "plotout/tests/fixtures.h"

namespace zolm::plotout {
namespace {

using namespace testing;

bool Installed(const std::string& tool) {
    return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs a command line made of scratch paths only; its output goes to log.
int Shell(const std::string& command, const std::string& log) {
    const int rc = std::system((command + " >" + log + " 2>&1").c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

TEST(Consumers, Hp2xxRendersPenoutOutput) {
    if (!Installed("hp2xx")) GTEST_SKIP() << "hp2xx is not installed";
    ScratchDir dir;
    WriteFile(dir / "hp.drv", DriverBytes(kHpglSig, 1, "HPGL"));
    WriteFile(dir / "p.dev", SmallPlot(kHpglSig, kHpglText1, kHpglText2));
    std::ostringstream err;
    ASSERT_EQ(RunPenout({dir / "p.dev", dir / "hp.drv", dir / "p.hpgl"}, err), 0);
    // hp2xx overflows a buffer on a long name: it is given the names in
    // its working directory.
    ASSERT_EQ(Shell("cd " + dir.path() + " && hp2xx -m png -f p.png p.hpgl", dir / "log"), 0) << ReadFile(dir / "log");
    const std::string log = ReadFile(dir / "log");
    EXPECT_NE(log.find("HPGL command(s) ignored: 0"), std::string::npos) << log;
    EXPECT_EQ(ReadFile(dir / "p.png").substr(1, 3), "PNG");
}

TEST(Consumers, GhostscriptRendersOnePagePerPictureInsideThePage) {
    if (!Installed("gs")) GTEST_SKIP() << "Ghostscript is not installed";
    ScratchDir dir;
    WriteFile(dir / "p.dev", SmallPlot(kPsSig, kPsText1, kPsText2));
    std::ostringstream err;
    ASSERT_EQ(RunPageout({dir / "p.dev", dir / "p.ps"}, stdout, err), 0);
    const std::string gs = "gs -dSAFER -dBATCH -dNOPAUSE -q ";
    ASSERT_EQ(
        Shell(gs + "-sDEVICE=png16m -r20 -sOutputFile=" + (dir / "page%d.png") + " " + (dir / "p.ps"), dir / "log"), 0)
        << ReadFile(dir / "log");
    EXPECT_EQ(ReadFile(dir / "page1.png").substr(1, 3), "PNG");
    EXPECT_EQ(ReadFile(dir / "page2.png").substr(1, 3), "PNG");
    EXPECT_FALSE(std::filesystem::exists(dir / "page3.png"));

    ASSERT_EQ(Shell(gs + "-sDEVICE=bbox " + (dir / "p.ps"), dir / "bbox"), 0);
    const std::string boxes = ReadFile(dir / "bbox");
    const std::regex box("%%BoundingBox: (-?\\d+) (-?\\d+) (-?\\d+) (-?\\d+)");
    int pages = 0;
    for (auto it = std::sregex_iterator(boxes.begin(), boxes.end(), box); it != std::sregex_iterator(); ++it, ++pages) {
        // The drawing lies inside the US letter and A4 pages, clear of the edges.
        EXPECT_GE(std::stoi((*it)[1]), 17) << boxes;
        EXPECT_GE(std::stoi((*it)[2]), 35) << boxes;
        EXPECT_LE(std::stoi((*it)[3]), 594) << boxes;
        EXPECT_LE(std::stoi((*it)[4]), 756) << boxes;
    }
    EXPECT_EQ(pages, 2) << boxes;
}

}  // namespace
}  // namespace zolm::plotout
