// The pager in a real terminal: the test starts this test program again in
// a detached tmux session (its own server socket), where the demo below
// runs the pager on the terminal, and drives it with send-keys.
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/base/reset.h"
#include "flib/runtime/run/services.h"
#include "platform/kit/files/environ.h"
#include "platform/kit/processes/process.h"
#include "platform/kit/screen/screen.h"
#include "sx/console/pcpager.h"
#include "sx/tests/sx_test_util.h"
#include "sx/tests/tmux_session.h"

namespace sx_test {
namespace {

// The demo half runs only in the session SmokeInTmux starts. ZOLM_SX_PAGER_DEMO names the result
// file and ZOLM_SX_PAGER_OUT the output file.
TEST(PagerTerminalDemo, Run) {
    const char* result = std::getenv("ZOLM_SX_PAGER_DEMO");
    if (result == nullptr) GTEST_SKIP() << "runs only inside the tmux smoke test";
    const std::string outfile = std::getenv("ZOLM_SX_PAGER_OUT");
    reset_library();
    // Unbinding sends the library to the program's real terminal screen rather than a test screen.
    sx_bind_screen(nullptr);
    kit::Screen& scr = kit::screen();
    scr.define_window(1, 0, 0, 24, 79, 31);
    scr.clear_window(1);
    for (int i = 1; i <= 30; ++i) scr.write_console(1, "screen line " + std::to_string(i) + "\r\n");
    ASSERT_TRUE(put_text(pcstuff().OUTFILE, outfile));
    std::int32_t answer = 0;
    PCPRTPAG(11, answer);
    // The driver polls this file for the answer.
    std::ofstream(result) << answer << "\n";
}

TEST(PagerTerminal, SmokeInTmux) {
    if (!kit::find_program("tmux")) GTEST_SKIP() << "tmux is not installed: terminal smoke test skipped";
    // The process id keeps concurrent runs in separate directories.
    const std::string dir = ::testing::TempDir() + "zolm_sx_tmux_" + std::to_string(::getpid());
    std::filesystem::create_directories(dir);
    const std::string out = dir + "/out.txt", result = dir + "/result.txt", pane = dir + "/pane.txt";
    {
        std::ofstream f(out);
        for (int i = 1; i <= 40; ++i) f << "file line " << i << "\n";
    }
    char exe[4096] = {};
    // Reading /proc/self/exe gives the path of this binary so the session can run it again. The
    // size limit leaves room for the terminating zero.
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    ASSERT_GT(n, 0);
    Tmux t("zolm-sx");
    // env -u ZOLM_SCREEN drops that variable from the demo's environment. The session is 100
    // columns by 30 rows.
    ASSERT_TRUE(t.tmux({"new-session", "-d", "-s", "demo", "-x", "100", "-y", "30", "env", "-u", "ZOLM_SCREEN",
                        "ZOLM_SX_PAGER_DEMO=" + result, "ZOLM_SX_PAGER_OUT=" + out, "TERM=xterm-256color", exe,
                        "--gtest_filter=PagerTerminalDemo.Run"}));
    std::string seen;
    ASSERT_TRUE(t.wait_for("ENTER for more...", pane, &seen)) << seen;
    EXPECT_NE(seen.find("screen line 30"), std::string::npos) << seen;
    EXPECT_NE(seen.find("PgUp PgDn,  (H)elp,  (Q)uit,  (N)oPause,  (D)os"), std::string::npos) << seen;
    t.tmux({"send-keys", "-t", "demo", "Up"});
    EXPECT_TRUE(t.wait_for("file line 16", pane, &seen)) << seen;  // lines 16..39
    EXPECT_EQ(seen.find("file line 40"), std::string::npos) << seen;
    // h opens the help box, Space closes it, and q quits the pager.
    t.tmux({"send-keys", "-t", "demo", "h"});
    EXPECT_TRUE(t.wait_for("Turns off page pausing", pane, &seen)) << seen;
    t.tmux({"send-keys", "-t", "demo", "Space"});
    t.tmux({"send-keys", "-t", "demo", "q"});
    // Waits at most 600 × 50 ms, 30 seconds, for the demo to write its answer.
    for (int i = 0; i < 600 && read_text_file(result).empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Quitting reaches the result file as answer 2.
    EXPECT_EQ(read_text_file(result), "2\n");
    std::error_code gone;  // what the demo takes away as it ends may go first
    std::filesystem::remove_all(dir, gone);
}

}  // namespace
}  // namespace sx_test
