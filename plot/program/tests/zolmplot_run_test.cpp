// The plot program run whole on the headless screen from its start-up: a
// portable file opened through the file-type choice and its name, then
// the Plot menu with the charts; without a graphics configuration, the
// hardware set-up first.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "hosts/tests/graphics_config.h"

namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A directory with the package's configuration naming a graphics
// configuration there, and the bundled portable file.
class PlotProgramRun : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/zolmplotrunXXXXXX";
        dir = ::mkdtemp(tmpl);
        std::ofstream(dir / "ZOLM90.CFG")
            << "# ZOLM configuration\nPRINTER:LPT1\nOUTTYPE:.LST\nPLOTINI:" << (dir / "ZOLMPLOT.CFG").string() << "\n";
        fs::copy_file(fs::path(ZOLM_TEST_DATA) / "charts.por", dir / "charts.por");
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // Runs the program on the keys; returns its exit code (3: the key script
    // ran out at a key wait, 124 a program that never waits again).
    int run(const std::string& keys) {
        std::ofstream(dir / "keys.txt") << keys;
        const std::string cmd = "cd '" + dir.string() +
                                "' && timeout 60 env -u DNEWS ZOLMCFG=ZOLM90.CFG ZOLM_SCREEN=headless " +
                                "ZOLM_KEYS=keys.txt ZOLM_SCREEN_DUMP=dump.txt '" +
                                (fs::path(ZOLM_BIN_DIR) / "zolmplot").string() + "' < /dev/null > console.txt 2>&1";
        const int status = std::system(cmd.c_str());
        EXPECT_TRUE(WIFEXITED(status));
        return WEXITSTATUS(status);
    }
    // The Port File type, the offered name erased and charts.por typed,
    // then F6: the keys run out at the open Plot menu.
    static std::string open_charts() {
        std::string keys = "<Right><Enter><End>";
        for (int i = 0; i < 40; ++i) keys += "<Bksp>";
        return keys + "charts.por<Enter><F6>";
    }
    void expect_chart_menu() const {
        const std::string dump = slurp(dir / "dump.txt");
        EXPECT_NE(dump.find("ZOLM PORT File: "), std::string::npos) << dump;
        for (const char* chart : {"Line Graph", "Bar Chart", "QQ Plot", "Histogram"})
            EXPECT_NE(dump.find(chart), std::string::npos) << chart << "\n" << dump.substr(0, 2100);
    }
    fs::path dir;
};

TEST_F(PlotProgramRun, PortFileOpensAndThePlotMenuListsTheCharts) {
    std::ofstream(dir / "ZOLMPLOT.CFG", std::ios::binary)
        << host_test::graphics_config((fs::path(ZOLM_BIN_DIR) / "VGA.DRV").string());
    EXPECT_EQ(run(open_charts()), 3) << slurp(dir / "console.txt");
    expect_chart_menu();
}

// Without a graphics configuration the program first runs the hardware
// set-up: the notice, the screen chosen by device type, maker and model,
// Alt-S saves; the driver checks report, and the configuration written
// reads back with the chosen screen driver. Then the program goes on.
TEST_F(PlotProgramRun, TheHardwareSetUpComesFirstWithoutAConfiguration) {
    EXPECT_EQ(run("<Enter><Enter><Enter><Enter><Alt-S><Enter><Enter><Enter>" + open_charts()), 3)
        << slurp(dir / "console.txt");
    expect_chart_menu();
    const std::string cfg = slurp(dir / "ZOLMPLOT.CFG");
    ASSERT_EQ(cfg.size(), zolm::kGgconfigBytes);
    const std::vector<std::uint8_t> raw(cfg.begin(), cfg.end());
    EXPECT_EQ(zolm::gg_config_take(raw), 0);
    EXPECT_NE(zolm::trimmed(zolm::ggnames().GGdriver[0]).find(".DRV"), std::string::npos)
        << zolm::trimmed(zolm::ggnames().GGdriver[0]);
    zolm::reset_library();
}

}  // namespace
