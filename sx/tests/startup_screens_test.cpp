/*
 * Checks the start-up screens drawn through the library: the sign-on panel, the banner that names
 * the run's input and output files, the configuration and start-up file warnings, and the exit
 * taken on a headless screen whose key script runs out. Most cases use the fixture's scripted
 * screen. They call start(script) to bind a fresh one before a call, then read either the live
 * cells or the copy kept at each key wait. A backend that copies the cells at its first poll
 * catches the banner text. The exit case runs in a death-test child that is set up through
 * environment variables.
 */
#include "sx/console/startup_screens.h"

#include <cstdlib>

#include <unistd.h>

#include "platform/kit/screen/headless.h"
#include "sx/core/sxtext.h"
#include "sx/tests/sx_test_util.h"

namespace sx_test {
namespace {

using StartScreens = SxScreenTest;

TEST_F(StartScreens, SignOnPanel) {
    std::int32_t done = 0;
    // The panel goes into window 20 with attribute 0x1F, and done comes back as 8.
    MXSIGNON(20, 0x1F, done);
    EXPECT_EQ(done, 8);
    EXPECT_EQ(scr->cells().at(6, 14).ch, 201);
    EXPECT_EQ(scr->cells().at(14, 19).ch, 218);
    EXPECT_NE(row(8).find("Z O L M"), std::string::npos);
    EXPECT_EQ(attr(0, 0), 0x1F);
    // 31 is 0x1F, so the window keeps the attribute it was given.
    EXPECT_EQ(scr->window(20)->attr, 31);  // back to the Text colour
}

TEST_F(StartScreens, FileBanner) {
    start("");
    show_file_banner("data.inp", "NUL", "ZOLMRUN&.TMP", 0);
    // With no key scripted and a wait of 0, the banner is already cleared from row 0 when the call
    // returns.
    EXPECT_EQ(row_text(backend->shown, 0), std::string(80, ' '));  // cleared after
    start("x");
    // With ahead set to 1, poll_key hands over the single scripted key, so the 60000 wait ends
    // early and left() drops to 0.
    backend->ahead = 1;
    scr->set_cursor(5, 5);
    show_file_banner("ZOLMRUN&.TMP  ", "result.out", "ZOLMRUN&.TMP", 60000);
    EXPECT_EQ(backend->left(), 0u);  // the key ended the wait
    EXPECT_EQ(scr->cursor_row(), 0);
}

TEST_F(StartScreens, FileBannerText) {
    // The banner as shown before it is cleared: a key ends it at once.
    struct Probe : RecordingBackend {
        using RecordingBackend::RecordingBackend;
        std::optional<kit::Key> poll_key() override {
            // Only the first poll copies the cells, so the snapshot is the banner as drawn, before
            // any clearing.
            if (!seen) seen = true, shown_at_poll = shown;
            return RecordingBackend::poll_key();
        }
        bool seen = false;
        kit::CellBuffer shown_at_poll;
    };
    auto b = std::make_unique<Probe>(std::vector<kit::Key>{});
    Probe* p = b.get();
    kit::Screen s(std::move(b));
    sx_bind_screen(&s);
    show_file_banner("ZOLMRUN&.TMP", "out.txt", "ZOLMRUN&.TMP", 0);
    EXPECT_EQ(row_text(p->shown_at_poll, 13, 5, 43), "ZOLM Program Input File : (from Editor)");
    EXPECT_EQ(row_text(p->shown_at_poll, 15, 5, 37), "ZOLM Program Output File: out.txt");
    EXPECT_EQ(row_text(p->shown_at_poll, 17, 5, 7), "...");
    // Resetting seen makes the next call's first poll take a new snapshot.
    p->seen = false;
    show_file_banner("", "NUL", "x", 0);
    EXPECT_EQ(row_text(p->shown_at_poll, 13, 5, 37), "ZOLM Program Output File: <none> ");
    sx_bind_screen(scr.get());
}

TEST_F(StartScreens, ConfigurationWarnings) {
    start("x");
    warn_missing_config("/home/u/my.cfg   ");
    // Each warning is read from the screen as it stood at its first key wait.
    const auto& w = backend->waits.at(0);
    EXPECT_EQ(sx_trim(row_text(w, 16)), " WARNING: Environment Name ZOLMCFG = /home/u/my.cfg");
    EXPECT_EQ(row_text(w, 17, 0, 50), "          defines a nonexistent configuration file.");
    EXPECT_EQ(sx_trim(row_text(w, 18)), "          Program will create it.  Press any key to continue...");

    start("x");
    warn_config_format("ZOLM90.CFG", 7, "COLOURS:");
    const auto& f = backend->waits.at(0);
    EXPECT_EQ(sx_trim(row_text(f, 16)), " Format error in ZOLM Configuration File: ZOLM90.CFG");
    EXPECT_EQ(row_text(f, 17, 0, 28), " Line #:    7  Tag: COLOURS: ");
    EXPECT_EQ(row_text(f, 18, 0, 2), "   ");
    EXPECT_EQ(row_text(f, 19, 0, 35), " Program will use standard settings.");
    EXPECT_EQ(row_text(f, 20, 0, 28), " Press any key to continue...");

    // A tag that would command a terminal is shown as text.
    start("x");
    // The escape byte comes out as the two characters ^[ in the tag field.
    warn_config_format("ZOLM90.CFG", 1, "\x1b]0;INJE");
    EXPECT_EQ(sx_trim(row_text(backend->waits.at(0), 17)), " Line #:    1  Tag: ^[]0;INJE");

    start("x");
    warn_startup_file("Open/Read", "ZOLMINIT.INI");
    // The operation is padded to 11 columns: "Open/Read" (9) gets 2 spaces and "Reading" (7) gets
    // 4 spaces before "program".
    EXPECT_EQ(row_text(backend->waits.at(0), 20, 0, 70),
              " Unexpected Fatal error Open/Read  program startup file: ZOLMINIT.INI  ");
    EXPECT_EQ(row_text(backend->waits.at(0), 21, 0, 29), " Press any key to continue ...");
}

// A program on the headless screen whose key script runs out at a key
// wait ends with exit code 3 and leaves the screen dump.
TEST(StartScreensHeadless, ScriptRunOutExitsWith3AndDumps) {
    // The threadsafe style re-runs this test body in the child, so everything above EXPECT_EXIT
    // runs twice.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The same name in the death test's child, which inherits the tag.
    if (std::getenv("ZOLM_SX_TEST_TAG") == nullptr) ::setenv("ZOLM_SX_TEST_TAG", std::to_string(::getpid()).c_str(), 1);
    const std::string dump = ::testing::TempDir() + "zolm_sx_warn_dump_" + std::getenv("ZOLM_SX_TEST_TAG") + ".txt";
    // Removes any dump left behind so that the later find cannot match stale text.
    std::remove(dump.c_str());
    auto run = [&] {
        ::setenv("ZOLM_SCREEN", "headless", 1);
        ::setenv("ZOLM_KEYS", "", 1);
        ::setenv("ZOLM_SCREEN_DUMP", dump.c_str(), 1);
        sx_bind_screen(nullptr);
        // ZOLM_KEYS is empty, so the script runs out at this warning's key wait; if exit(0) is
        // reached instead, the child's code is 0 and the expectation fails.
        warn_startup_file("Reading", "ZOLMINIT.INI");
        std::exit(0);
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(kit::kScriptEndExit), "");
    // The parent reads the dump after the child has exited.
    const std::string text = read_text_file(dump);
    EXPECT_NE(text.find(" Unexpected Fatal error Reading    program startup file: ZOLMINIT.INI"), std::string::npos);
    std::remove(dump.c_str());
}

}  // namespace
}  // namespace sx_test
