/*
 * Tests the overlay manager against copies of the sample program file, installed under various
 * names in a fresh temporary directory for each test. The sample's entries call back into this
 * executable, and the value they pass shows which entry ran. Further tests cover failures, each of
 * which must give status 4 and a known start of message without running any entry, and the
 * case-blind lookup.
 */
#include "platform/overlay/overlay.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "testkit/files.h"

namespace fs = std::filesystem;
using zolm::overlay::CallProgramEntry;
using zolm::overlay::FindProgramFile;

// Set to 42 by the sample's ZOLMPGM and to 7 by OTHERENTRY; it stays 0 when no entry ran.
static int g_callbackValue = 0;
extern "C" __attribute__((visibility("default"))) void OverlayTestHostCallback(int value) { g_callbackValue = value; }

namespace {

class OverlayTest : public ::testing::Test {
protected:
    // Reset before each test so that a nonzero value proves an entry ran within it.
    void SetUp() override { g_callbackValue = 0; }
    // Installs the sample program file under NAME.
    void Install(const std::string& name) { fs::copy_file(OVERLAY_SAMPLE, dir_ / name); }
    // tmp_ is declared before dir_, so it is built first and dir_ can take its path.
    testkit::TempDir tmp_{"zolm-overlay"};
    fs::path dir_ = tmp_.path();
};

TEST_F(OverlayTest, EntryRunsAndCallsBackIntoTheHost) {
    Install("zolmxa4.ovl");
    // The file is installed in lower case and asked for in upper case.
    auto r = CallProgramEntry(dir_, "ZOLMXA4.OVL");
    EXPECT_EQ(r.status, 0) << r.message;
    EXPECT_EQ(g_callbackValue, 42);
    r = CallProgramEntry(dir_, "zolmxa4.ovl", "OTHERENTRY");
    EXPECT_EQ(r.status, 0) << r.message;
    EXPECT_EQ(g_callbackValue, 7);
}

TEST_F(OverlayTest, FailuresGiveStatusFourAndAMessage) {
    Install("zolmxa4.ovl");
    { std::ofstream(dir_ / "zolmyb8.ovl") << "not a shared object"; }
    struct Case {
        fs::path dir;
        std::string file;
        const char* entry;
        const char* messageStart;
    } cases[] = {
        {dir_, "ZOLMXB5.OVL", "ZOLMPGM", "Program file not found: "},
        {dir_, "zolmxa4.ovl", "NOSUCHENTRY", "Program file "},
        {dir_, "ZOLMYB8.OVL", "ZOLMPGM", "Program file cannot be loaded: "},
        {"relative/dir", "zolmxa4.ovl", "ZOLMPGM", "Program directory is not known"},
        {dir_, "../x.ovl", "ZOLMPGM", "Program file not found: "},
    };
    for (const auto& c : cases) {
        auto r = CallProgramEntry(c.dir, c.file, c.entry);
        EXPECT_EQ(r.status, 4) << c.file;
        // rfind at position 0 returns 0 only when the message begins with the expected text.
        EXPECT_EQ(r.message.rfind(c.messageStart, 0), 0u) << r.message;
        EXPECT_EQ(g_callbackValue, 0);
    }
}

TEST_F(OverlayTest, LookupPrefersExactNameAndIgnoresCaseOtherwise) {
    Install("zolmxd1.ovl");
    // This one is installed in upper case, so a lower-case request must still find it.
    Install("ZOLMXE1.OVL");
    EXPECT_EQ(FindProgramFile(dir_, "ZOLMXD1.OVL").filename(), "zolmxd1.ovl");
    EXPECT_EQ(FindProgramFile(dir_, "ZOLMXE1.OVL").filename(), "ZOLMXE1.OVL");
    EXPECT_EQ(FindProgramFile(dir_, "zolmxe1.ovl").filename(), "ZOLMXE1.OVL");
    EXPECT_TRUE(FindProgramFile(dir_, "zolmxh1.ovl").empty());
    // A directory whose name matches must not count as a program file.
    fs::create_directory(dir_ / "zolmxj1.ovl");
    EXPECT_TRUE(FindProgramFile(dir_, "ZOLMXJ1.OVL").empty()) << "a directory is no program file";
}

}  // namespace
