// The plot program run whole on the headless screen from its start-up: a
// portable file opened through the file-type choice and its name, then
// the Plot menu with the charts.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "hosts/tests/graphics_config.h"

namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(PlotProgramRun, PortFileOpensAndThePlotMenuListsTheCharts) {
    char tmpl[] = "/tmp/zolmplotrunXXXXXX";
    const fs::path dir = ::mkdtemp(tmpl);
    const fs::path bin = ZOLM_BIN_DIR;
    std::ofstream(dir / "ZOLMPLOT.CFG", std::ios::binary) << host_test::graphics_config((bin / "VGA.DRV").string());
    std::ofstream(dir / "ZOLM90.CFG") << "# ZOLM configuration\nPRINTER:LPT1\nOUTTYPE:.LST\nPLOTINI:"
                                      << (dir / "ZOLMPLOT.CFG").string() << "\n";
    fs::copy_file(fs::path(ZOLM_TEST_DATA) / "charts.por", dir / "charts.por");
    // The Port File type, the offered name erased and charts.por typed,
    // then F6: the keys run out at the open Plot menu.
    std::string keys = "<Right><Enter><End>";
    for (int i = 0; i < 40; ++i) keys += "<Bksp>";
    keys += "charts.por<Enter><F6>";
    std::ofstream(dir / "keys.txt") << keys;
    const std::string cmd = "cd '" + dir.string() +
                            "' && timeout 60 env -u DNEWS ZOLMCFG=ZOLM90.CFG ZOLM_SCREEN=headless " +
                            "ZOLM_KEYS=keys.txt ZOLM_SCREEN_DUMP=dump.txt '" + (bin / "zolmplot").string() +
                            "' < /dev/null > console.txt 2>&1";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    // 3: the key script ran out at a key wait (124 would be a program that
    // never waits again).
    EXPECT_EQ(WEXITSTATUS(status), 3) << slurp(dir / "console.txt");
    const std::string dump = slurp(dir / "dump.txt");
    EXPECT_NE(dump.find("ZOLM PORT File: "), std::string::npos) << dump;
    for (const char* chart : {"Line Graph", "Bar Chart", "QQ Plot", "Histogram"})
        EXPECT_NE(dump.find(chart), std::string::npos) << chart << "\n" << dump.substr(0, 2100);
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
