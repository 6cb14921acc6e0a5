// The swap executor and the data-manager run: how each end of a child is
// told, the argument vector and directory the data manager gets, and the
// terminal handed over and taken back around the child.
#include "convert/trax/trax_swap.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <memory>

#include "convert/trax/trax_dmrun.h"
#include "platform/kit/screen/screen.h"
#include "testkit/files.h"
#include "trax_test_support.h"

namespace {

using namespace zolm;
using namespace zolm::convert;
using trax_test::InTempDir;
namespace fs = std::filesystem;

TEST(SwapRun, EveryEndOfAChildIsTold) {
    InTempDir t;
    const struct {
        const char* body;  // nullptr: no such program
        int status;
        int exit_code;
    } cases[] = {
        {"exit 0", 0, 0},
        {"exit 1", 0, 1},
        {"exit 4", 0, 4},
        {"kill -KILL $$", 0, 128 + 9},
        {"kill -TERM $$", 0, 128 + 15},
        {nullptr, kSwapNotFound, -1},
    };
    for (const auto& c : cases) {
        const fs::path program = c.body ? t.script("child", c.body) : t.dir() / "bin" / "none";
        SwapExitCode();
        EXPECT_EQ(SwapRun("", 0, {program.string()}, nullptr), c.status) << (c.body ? c.body : "none");
        EXPECT_EQ(SwapExitCode(), c.exit_code) << (c.body ? c.body : "none");
    }
    // A file that is not executable, and one the system cannot run.
    t.write("plain", "exit 0\n");
    EXPECT_EQ(SwapRun("", 0, {(t.dir() / "plain").string()}, nullptr), kSwapDenied);
    EXPECT_EQ(SwapExitCode(), -1);
    t.write("garbage", std::string("\x7f"
                                   "ELF not really",
                                   15));
    fs::permissions(t.dir() / "garbage", fs::perms::owner_all);
    EXPECT_EQ(SwapRun("", 0, {(t.dir() / "garbage").string()}, nullptr), kSwapBadFormat);
    EXPECT_EQ(SwapExitCode(), -1);
    // A run that did not start leaves no exit code of an earlier child.
    ASSERT_EQ(SwapRun("", 0, {t.script("ok", "exit 0").string()}, nullptr), 0);
    EXPECT_EQ(SwapRun("", 0, {(t.dir() / "plain").string()}, nullptr), kSwapDenied);
    EXPECT_EQ(SwapExitCode(), -1);
    // Without a program the user's shell starts.
    const testkit::ScopedEnv shell("SHELL", t.script("shell", "exit 6").string());
    EXPECT_EQ(SwapRun("", 0, {}, nullptr), 0);
    EXPECT_EQ(SwapExitCode(), 6);
}

// The shell F5 opens is a person's: the run lock handed down to trax (its
// descriptor and the variable naming it) stays out of it.
TEST(SwapRun, TheShellGetsNoPartOfTheRunLock) {
    InTempDir t;
    const int opened = ::open((t.dir() / "ZOLM.LCK").c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(opened, 0);
    const int lock = ::fcntl(opened, F_DUPFD, 20);
    ::close(opened);
    const std::string fd = std::to_string(lock);
    const testkit::ScopedEnv handed("ZOLM_LOCK_FD", fd);
    const testkit::ScopedEnv shell(
        "SHELL", t.script("shell", "test -z \"${ZOLM_LOCK_FD+set}\" && ! test -e /proc/$$/fd/" + fd).string());
    EXPECT_EQ(SwapRun("", 0, {}, nullptr), 0);
    EXPECT_EQ(SwapExitCode(), 0);
    ::close(lock);
}

// A back end that notes when the terminal is handed over and taken back,
// and whether the child had run by then; taking it back, it finds the
// terminal as the child left it (a cell changed).
class RecordingBackend : public kit::ScreenBackend {
public:
    explicit RecordingBackend(fs::path mark) : mark_(std::move(mark)) {}
    void show(kit::CellBuffer& cells) override { cells.clear_changes(); }
    kit::Key wait_key(kit::CellBuffer&) override { return {}; }
    std::optional<kit::Key> poll_key() override { return std::nullopt; }
    void discard_keys() override {}
    void suspend() override { log += fs::exists(mark_) ? "suspend-after " : "suspend "; }
    void resume(kit::CellBuffer& cells) override {
        log += fs::exists(mark_) ? "resume-after " : "resume ";
        cells.put(0, 0, {'#', 0x4f});
        show(cells);
    }
    std::string log;

private:
    fs::path mark_;
};

TEST(SwapRun, TerminalHandedOverAndScreenRestored) {
    InTempDir t;
    auto backend = std::make_unique<RecordingBackend>(t.dir() / "ran");
    RecordingBackend& rec = *backend;
    kit::Screen screen(std::move(backend));
    screen.write_at(0, 0, 0, "CONVERTER");
    const fs::path child = t.script("child", "touch '" + (t.dir() / "ran").string() + "'");
    for (const int keep : {1, 0}) {
        fs::remove(t.dir() / "ran");
        rec.log.clear();
        SwapSaveScreen(keep);
        ASSERT_EQ(SwapRun("", 0, {child.string()}, &screen), 0);
        EXPECT_EQ(rec.log, "suspend resume-after ");
        EXPECT_EQ(screen.cells().at(0, 0).ch, keep ? 'C' : '#') << keep;
        screen.write_at(0, 0, 0, "C");
    }
    // A program that cannot start does not take the terminal.
    rec.log.clear();
    EXPECT_EQ(SwapRun("", 0, {(t.dir() / "none").string()}, &screen), kSwapNotFound);
    EXPECT_EQ(rec.log, "");
}

TEST(RunDataManager, ArgumentsDirectoryAndResults) {
    InTempDir t;
    const struct {
        const char* body;  // of the program directory's zolmdmpc; nullptr: none there
        int result;
        const char* message;
    } cases[] = {
        {"exit 0", 0, ""},
        {"echo; echo ' why it failed '; exit 1", 1, "* Error in conversion. Check the import/export files. (error=1)"},
        {"exit 4", 4, "* Error in conversion. Check the import/export files. (error=4)"},
        {"kill -KILL $$", 137, "* Error in conversion. Check the import/export files. (error=137)"},
        {nullptr, 2, ""},
    };
    for (const auto& c : cases) {
        fs::remove_all(t.dir() / "bin");
        fs::create_directories(t.dir() / "bin");
        if (c.body) t.script("zolmdmpc", "printf '%s|' \"$@\" > args.txt; pwd >> args.txt; " + std::string(c.body));
        std::string message;
        std::vector<std::string> said;
        EXPECT_EQ(RunDataManager(t.dir() / "bin", message, said), c.result) << c.message;
        if (c.body) {
            EXPECT_EQ(message, c.message);
        } else {
            EXPECT_EQ(message,
                      "* Error in running \"zolmdmpc XA ZOLMTRAX.INP\": the data manager zolmdmpc is not in "
                      "the program directory " +
                          (t.dir() / "bin").string() + " (error=2).");
        }
        if (c.body) {
            EXPECT_EQ(t.read("args.txt"), "XA|ZOLMTRAX.INP|" + fs::current_path().string() + "\n");
        }
        // What it said on its console, without blank lines and margins.
        EXPECT_EQ(said, c.result == 1 ? std::vector<std::string>{"why it failed"} : std::vector<std::string>{});
    }
    const SWAPDATA& s = swapdata();
    EXPECT_TRUE(s.use_ems && s.use_xms && s.overwrite_file && s.restore_dir && s.save_screen);
    EXPECT_FALSE(s.use_partner);
    std::string message;
    std::vector<std::string> said;
    EXPECT_EQ(RunDataManager({}, message, said), 2);
    EXPECT_EQ(message,
              "* Error in running \"zolmdmpc XA ZOLMTRAX.INP\": the data manager zolmdmpc is not in the program "
              "directory (none) (error=2).");
}

}  // namespace
