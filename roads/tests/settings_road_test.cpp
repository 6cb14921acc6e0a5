// The settings road: the menu's settings forms answered "Yes" write to
// ZOLM90.CFG only what the person changed on them. A standard file keeps
// every value the person passed over, and two menus that share one file
// (ZOLMCFG), open at the same time, each changing one field, keep both.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "testkit/files.h"
#include "testkit/program_pty.h"
#include "testkit/program_run.h"

namespace {

namespace fs = std::filesystem;

// The file a first start writes: the standard settings.
const std::string kStandard =
    "# ZOLM Configuration File created: 01/02/03 at 04:05:06\n"
    "SCRTYPE:.TMP\nINPTYPE:.INP\nOUTTYPE:.OUT\nPLTTYPE:.PLT\nPRINTER:PRN\n"
    "COLORS : 31Text  48Mark  48Menu  63Brit  12Flip  63Titl  12Err\n"
    "EDITINI:ZOLMEDIT.CFG\nPLOTINI:ZOLMPLOT.CFG\n"
    "SETRUN : 2Input  2Output 2Rmode  2Vmode  0Omode  0Unused 0Unused 0Unused\n";

// The lines of a configuration text after its time line.
std::string settings(const std::string& cfg) { return cfg.substr(cfg.find('\n') + 1); }

// The menu on the headless screen in dir, its configuration file cfg.
int menu(const std::string& dir, const std::string& cfg, const std::string& keys) {
    testkit::ProgramRun r;
    r.dir = dir;
    r.command = testkit::shell_quote(testkit::program_path("zolmmenu")) + " 1";
    r.keys = keys;
    r.env = "ZOLMCFG=" + testkit::shell_quote(cfg);
    return testkit::run_program(r);
}

// SINGLE CONFIGURE opens the run settings on Input File; NETWORK CONFIGURE
// chains the program defaults and the configuration-file names after them.
const std::string kSingle = "<End><Up><Up><Enter>", kNetwork = "<End><Up><Enter>";
// From Input File to View Mode, one field at a time.
const std::string kToViewMode = "<Enter><Enter><Enter><Enter>";
// A key n times over.
std::string repeat(const std::string& key, int n) {
    std::string keys;
    for (int i = 0; i < n; ++i) keys += key;
    return keys;
}
// The run settings walked through and left with "No".
const std::string kRunNo = "<Enter><Enter><Enter><Enter><Enter><Right><Enter>";

// Each form answered "Yes" after the focus went over every field of it,
// one changed or none: the file holds the standard settings but for that
// one change.
TEST(SettingsRoad, AYesWritesOnlyWhatThePersonChanged) {
    struct Case {
        const char* what;
        std::string keys;
        std::string from, to;  // the change in the file; empty for none
    };
    const std::string run_line = "SETRUN : 2Input  2Output 2Rmode  ";
    const Case cases[] = {
        {"run settings, View Mode to Continuous", kSingle + kToViewMode + "<Right><Enter><Enter>", run_line + "2Vmode",
         run_line + "3Vmode"},
        {"run settings, nothing changed", kSingle + kToViewMode + "<Enter><Enter>", "", ""},
        {"program defaults, nothing changed", kSingle + kRunNo + repeat("<Tab>", 18) + "<Enter>", "", ""},
        {"configuration-file names, nothing changed", kNetwork + kRunNo + "<Up><Enter>" + "<Enter><Enter><Enter>", "",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testkit::TempDir dir;
        dir.put("ZOLM90.CFG", kStandard);
        menu(dir.path(), dir / "ZOLM90.CFG", c.keys);
        std::string expected = settings(kStandard);
        if (!c.from.empty()) expected.replace(expected.find(c.from), c.from.size(), c.to);
        const std::string written = dir.read("ZOLM90.CFG");
        EXPECT_NE(written, kStandard) << "not written";
        EXPECT_EQ(settings(written), expected) << written;
    }
}

// ZOLMCFG naming a person's file or another of the package's own files:
// the menu's "Yes" on the run settings and two runs through the driver
// leave it as it is (no configuration is written there, made or over it),
// the runs go on with the standard settings, and the second run's listing
// names the variable and the file rather than a format error in it.
TEST(SettingsRoad, AFileThatIsNoConfigurationIsLeftAsItIs) {
    const std::string instructions = testkit::read_text(std::string(ZOLM_SOURCE_DIR) + "/examples/example.inp");
    const struct {
        const char* name;
        std::optional<std::string> bytes;  // nothing: no such file
        const char* words;
    } cases[] = {
        {"mine.inp", instructions, "is a person's file: left as it is."},
        {"ZOLMINIT.INI", std::nullopt, "is the start-up file of the package: left as it is."},
        {"ZOLM.LOG", std::nullopt, "is the run log of the package: left as it is."},
        {"KIDEF.KI", std::nullopt, "is a settings file of the package: left as it is."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testkit::TempDir dir;
        for (const char* f : {"example.inp", "example.dat"})
            fs::copy_file(std::string(ZOLM_SOURCE_DIR) + "/examples/" + f, dir / f);
        if (c.bytes) dir.put(c.name, *c.bytes);
        const auto unchanged = [&] {
            if (c.bytes) EXPECT_EQ(dir.read(c.name), *c.bytes);
            else if (fs::exists(dir / c.name))
                EXPECT_EQ(dir.read(c.name).find("# ZOLM Configuration File"), std::string::npos);
            else SUCCEED();
        };
        // The warning's key, then the run settings answered "Yes".
        menu(dir.path(), c.name, "<Enter>" + kSingle + kToViewMode + "<Right><Enter><Enter>");
        unchanged();
        for (const char* out : {"a.out", "b.out"}) {
            testkit::ProgramRun r;
            r.dir = dir.path();
            r.command = testkit::shell_quote(testkit::program_path("zolm")) + " ZA IN=example.inp OUT=" + out + " /Q";
            r.env = "ZOLMCFG=" + std::string(c.name) +
                    " DNEWS=" + testkit::shell_quote(fs::path(testkit::program_path("zolm")).parent_path().string());
            EXPECT_EQ(testkit::run_program(r), 0) << dir.read("out.txt");
            unchanged();
        }
        const std::string listing = dir.read("b.out");
        EXPECT_NE(listing.find("WARNING: Environment Name ZOLMCFG = " + std::string(c.name)), std::string::npos)
            << listing;
        EXPECT_NE(listing.find(c.words), std::string::npos) << listing;
        EXPECT_EQ(listing.find("Format error"), std::string::npos) << listing;
        EXPECT_FALSE(fs::exists(dir / "ZOLM90.CFG"));
    }
}

// The menu's first screen says why the file ZOLMCFG names is left as it
// is, before the key it waits for.
TEST(SettingsRoad, TheWarningOfAFileThatIsNoConfigurationIsOnTheFirstScreen) {
    testkit::TempDir dir;
    dir.put("mine.inp", "/PROBLEM TITLE IS 'MINE'.\n/END\n");
    EXPECT_EQ(menu(dir.path(), (dir / "mine.inp"), ""), 3);
    const testkit::ScreenDump shown = testkit::ScreenDump::read((dir / "dump.txt"));
    EXPECT_TRUE(shown.shows("WARNING: Environment Name ZOLMCFG = " + (dir / "mine.inp"))) << shown.text();
    EXPECT_TRUE(shown.shows("is a person's file: left as it is")) << shown.text();
    EXPECT_TRUE(shown.shows("Press any key to continue...")) << shown.text();
    // The key brings the menu.
    EXPECT_EQ(menu(dir.path(), (dir / "mine.inp"), "<Enter>"), 3);
    EXPECT_TRUE(testkit::ScreenDump::read((dir / "dump.txt")).shows("Exit from ZOLM System"));
    EXPECT_EQ(dir.read("mine.inp"), "/PROBLEM TITLE IS 'MINE'.\n/END\n");
}

// Reads the file until it holds text, for up to ten seconds.
bool file_holds(const std::string& file, const std::string& text) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < until) {
        if (fs::exists(file) && testkit::read_text(file).find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// Menu A opens in a terminal window and waits; menu B, in another folder,
// sets Output Mode to Overwrite and saves; then A sets View Mode to
// Continuous and saves. The file keeps both.
TEST(SettingsRoad, TwoMenusEachChangingOneFieldKeepBoth) {
    testkit::TempDir shared, a, b;
    const std::string cfg = shared / "ZOLM90.CFG";
    shared.put("ZOLM90.CFG", kStandard);

    testkit::PtyProgram menu_a;
    if (!menu_a.start(a.path(), {testkit::program_path("zolmmenu"), "1"},
                      {"TERM=xterm-256color", "ZOLMCFG=" + cfg, "DNEWS=" + a.path()}))
        GTEST_SKIP() << "no pseudo-terminals here";
    ASSERT_TRUE(menu_a.wait_for("Run a ZOLM Program")) << menu_a.output();

    // B: Output Mode (the third field) from Prompt to Overwrite, then Enter
    // to the save row and "Yes".
    menu(b.path(), cfg, kSingle + "<Enter><Enter><Right><Right><Enter><Enter><Enter><Enter>");
    const std::string after_b = testkit::read_text(cfg);
    EXPECT_NE(after_b.find("\nSETRUN : 2Input  2Output 2Rmode  2Vmode  3Omode "), std::string::npos) << after_b;

    // A: SINGLE CONFIGURE, View Mode one to the right, Enter to "Yes".
    menu_a.clear_output();
    menu_a.type("\x1b[F\x1b[A\x1b[A\r");
    ASSERT_TRUE(menu_a.wait_for("Settings for RUN Option")) << menu_a.output();
    menu_a.type("\r\r\r\r\x1b[C\r\r");
    EXPECT_TRUE(file_holds(cfg, "3Vmode")) << testkit::read_text(cfg);
    const std::string after_a = testkit::read_text(cfg);
    EXPECT_NE(after_a.find("\nSETRUN : 2Input  2Output 2Rmode  3Vmode  3Omode  0Unused 0Unused 0Unused\n"),
              std::string::npos)
        << after_a;
    std::string expected = settings(kStandard);
    expected.replace(expected.find("2Vmode  0Omode"), 14, "3Vmode  3Omode");
    EXPECT_EQ(settings(after_a), expected);
}

}  // namespace
