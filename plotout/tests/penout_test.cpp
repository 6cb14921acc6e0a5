#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "plotout/hpgl.h"
#include "plotout/tests/fixtures.h"

namespace zolm::plotout {
namespace {

using namespace testing;

struct Penout {
    ScratchDir dir;
    std::string plot = dir / "plot.dev";
    std::string driver = dir / "hp.drv";
    std::string out = dir / "out.hpgl";
    std::ostringstream err;
    Penout() { WriteFile(driver, DriverBytes(kHpglSig, 1, "HPGL")); }
    int Run(const std::string& plotBytes) {
        WriteFile(plot, plotBytes);
        return RunPenout({plot, driver, out}, err);
    }
};

const std::string kSig(kHpglSig.begin(), kHpglSig.end());

TEST(Penout, GoldenTwoPictures) {
    Penout p;
    EXPECT_EQ(p.Run(SmallPlot(kHpglSig, kHpglText1, kHpglText2)), 0);
    EXPECT_EQ(p.err.str(), "");
    EXPECT_EQ(ReadFile(p.out), ReadFile(ZOLM_TEST_DATA "/golden.hpgl"));
}

TEST(Penout, SignatureAloneAndPenTable) {
    Penout p;
    EXPECT_EQ(p.Run(kSig), 0);
    EXPECT_EQ(ReadFile(p.out), "SP1;");
    // Pen 3 maps to table entry 0x85, whose low 7 bits give pen 5; a pen
    // number of 256 or more uses its low byte.
    EXPECT_EQ(p.Run(kSig + std::string("\x07\x03\x00\x07\x03\x01\x07\xff\xff", 9)), 0);
    EXPECT_EQ(ReadFile(p.out), "SP1;PU;SP5;PU;SP5;PU;SP127;");
}

// A text goes out only as whole instructions: a label without its end
// would turn the rest of the plot into label text, and bytes of another
// device are nothing a plotter takes.
TEST(Penout, TextsGoOutOnlyAsWholeInstructions) {
    const auto text = [](const std::string& t) { return std::string("\x12") + static_cast<char>(t.size()) + t; };
    const std::string move("\x05\x01\x00\x02\x00", 5);
    const struct {
        const char* name;
        std::string text;
        bool kept;
    } cases[] = {
        {"a label", "LBFirst\x03;", true},
        {"instructions and a label", "SI.2,.3;DI0,1;LBa;b\r\n\x03", true},
        {"a label without its end", "LBFirst;", false},
        {"another device's text", "/Helvetica findfont 12 scalefont setfont (First) show", false},
        {"a changed terminator", "DT#;LBx#", false},
        {"control bytes", std::string("PU\x00\x1b.", 5), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Penout p;
        EXPECT_EQ(p.Run(kSig + text(c.text) + move), 0) << p.err.str();
        EXPECT_EQ(ReadFile(p.out), "SP1;" + (c.kept ? c.text : "") + "PU1,2;");
    }
}

// A plot file refused at a bad record leaves no output file, and an old one
// as it was.
TEST(Penout, DamagedPlotFilesLeaveNoOutput) {
    struct Case {
        std::string tail;
        std::string message;
    };
    const std::vector<Case> cases = {
        {std::string("\x05\x01\x00\x02\x00\x13", 6), "ERROR: Unrecognized command (19).\n"},
        {std::string("\x06\x01\x00\x02", 4), "ERROR: Unexpected end of file while reading \"$\"\n"},
        {std::string("\x12\x04"
                     "LB",
                     4),
         "ERROR: Unexpected end of file while reading \"$\"\n"},
    };
    for (const bool old : {false, true}) {
        for (const Case& c : cases) {
            Penout p;
            if (old) WriteFile(p.out, "old output");
            EXPECT_EQ(p.Run(kSig + c.tail), 4);
            std::string message = c.message;
            if (auto at = message.find('$'); at != std::string::npos) message.replace(at, 1, p.plot);
            EXPECT_EQ(p.err.str(), message);
            if (old) EXPECT_EQ(ReadFile(p.out), "old output");
            else EXPECT_FALSE(std::filesystem::exists(p.out));
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(p.dir.path()), {}), old ? 3 : 2)
                << "nothing left beside";
        }
    }
}

TEST(Penout, ErrorsBeforeTranslationLeaveTheOldOutput) {
    struct Case {
        std::vector<std::string> args;
        std::string plot;
        std::string message;
    };
    Penout p;
    const std::string usage = "Usage : penout PlotFile DriverFile OutputFile\n";
    const std::string missing = p.dir / "none.drv";
    const std::string badDriver = p.dir / "bad.drv";
    WriteFile(badDriver, DriverBytes(kHpglSig, 1, "HPGL") + "x");
    const std::vector<Case> cases = {
        {{}, kSig, usage},
        {{p.plot, p.driver}, kSig, "Invalid number of parameters.\n" + usage},
        {{p.plot, missing, p.out}, kSig, "ERROR: Cannot find device driver \"" + missing + "\"\n"},
        {{p.plot, badDriver, p.out}, kSig, "ERROR: Cannot load device driver \"" + badDriver + "\"\n"},
        {{p.dir / "none.dev", p.driver, p.out},
         kSig,
         "ERROR: Cannot open plot file \"" + (p.dir / "none.dev") + "\"\n"},
        {{p.plot, p.driver, p.out}, "ZPLOTXX1", "ERROR: Inconsistent driver and plot file.\n"},
        {{p.plot, p.driver, p.out},
         "ZPLOT",
         "ERROR: Inconsistent driver and plot file.\n\"" + p.plot +
             "\" ends after 5 bytes, before the 8 of a device plot file's signature.\n"},
        {{p.plot, p.driver, p.out, p.out}, kSig, "Invalid number of parameters.\n" + usage},
        {{p.plot, p.driver, p.dir / "no/such/dir/out"},
         kSig,
         "ERROR: Cannot open output file \"" + (p.dir / "no/such/dir/out") + "\": cannot write a new file beside " +
             (p.dir / "no/such/dir/out") + ": No such file or directory\n"},
    };
    for (const Case& c : cases) {
        WriteFile(p.out, "old output");
        WriteFile(p.plot, c.plot);
        std::ostringstream err;
        EXPECT_EQ(RunPenout(c.args, err), 4);
        EXPECT_EQ(err.str(), c.message);
        EXPECT_EQ(ReadFile(p.out), "old output");
    }
    // Nothing but the files made here is left in the directory.
    int files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(p.dir.path())) ++files;
    EXPECT_EQ(files, 4);
}

// A plot file that cannot be read to its end is a failure, wherever the read
// breaks off: no output is made and an old one stays as it was.
TEST(Penout, ReadErrorLeavesNoOutput) {
    const std::string plot = SmallPlot(kHpglSig, kHpglText1, kHpglText2);
    for (const std::size_t readable : {std::size_t{3}, std::size_t{8}, std::size_t{20}, plot.size() - 1}) {
        for (const bool old : {true, false}) {
            Penout p;
            WriteFile(p.plot, plot);
            if (old) WriteFile(p.out, "old output");
            EXPECT_EQ(RunPenout({p.plot, p.driver, p.out}, p.err, FailingAfter(plot, readable)), 4) << readable;
            EXPECT_EQ(p.err.str(), "ERROR: Cannot read plot file \"" + p.plot + "\"\n") << readable;
            if (old) {
                EXPECT_EQ(ReadFile(p.out), "old output") << readable;
            } else {
                EXPECT_FALSE(std::filesystem::exists(p.out)) << readable;
            }
            // No temporary file is left beside the output.
            int files = 0;
            for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(p.dir.path())) ++files;
            EXPECT_EQ(files, old ? 3 : 2) << readable;
        }
    }
}

}  // namespace
}  // namespace zolm::plotout
