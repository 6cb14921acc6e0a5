// The editor in a real terminal: the test starts this test program again
// in a detached tmux session (its own server socket), where the demo below
// runs the editor on the terminal, and types into it with send-keys.
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/run/pcgetcfg.h"
#include "platform/kit/files/environ.h"
#include "platform/kit/processes/process.h"
#include "platform/kit/screen/screen.h"
#include "sx/editor/sxedit.h"
#include "sx/tests/sxedit_fixture.h"
#include "sx/tests/tmux_session.h"

namespace sx_test {
namespace {

TEST(EditorTerminalDemo, Run) {
    const char* dir = std::getenv("ZOLM_SX_EDIT_DEMO");
    if (dir == nullptr) GTEST_SKIP() << "runs only inside the tmux smoke test";
    reset_library();
    sx_bind_screen(nullptr);
    PCSTUFF& p = pcstuff();
    put_text(p.SCRPATH, dir);
    put_text(p.HOME, dir);
    put_text(p.SCRTYPE, ".TMP");
    put_text(p.EDITINI, std::string(dir) + "ZOLMEDIT.CFG");
    put_text(p.COLORS, kStandardColors);
    p.MENUMODE = 1;
    std::vector<std::int16_t> index(4000, 0);
    std::int32_t quit = 0;
    std::string code = "  ";
    std::int16_t group = 0;
    SX(index, quit, code, group, 7);
    std::ofstream(std::string(dir) + "result.txt") << quit << "\n";
}

TEST(EditorTerminal, SmokeInTmux) {
    if (!kit::find_program("tmux")) GTEST_SKIP() << "tmux is not installed: terminal smoke test skipped";
    const std::string dir = "/tmp/zsxt" + std::to_string(::getpid()) + "/";
    std::error_code gone;  // what the demo takes away as it ends may go first
    std::filesystem::remove_all(dir, gone);
    std::filesystem::create_directories(dir);
    const std::string pane = dir + "pane.txt", result = dir + "result.txt";
    char exe[4096] = {};
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    ASSERT_GT(n, 0);
    Tmux t("zolm-sxedit");
    ASSERT_TRUE(
        t.tmux({"new-session", "-d", "-s", "demo", "-x", "100", "-y", "30", "env", "-u", "ZOLM_SCREEN",
                "ZOLM_SX_EDIT_DEMO=" + dir, "TERM=xterm-256color", exe, "--gtest_filter=EditorTerminalDemo.Run"}));
    std::string seen;
    // The menu bar is drawn after the status line: wait for the later one.
    ASSERT_TRUE(t.wait_for(" Help      File      Edit", pane, &seen)) << seen;
    // On a loaded machine the terminal may show the bar before the line.
    EXPECT_TRUE(t.wait_for("LINE:", pane, &seen)) << seen;
    t.tmux({"send-keys", "-t", "demo", "-l", "hello"});
    t.tmux({"send-keys", "-t", "demo", "Enter"});
    t.tmux({"send-keys", "-t", "demo", "-l", "world"});
    EXPECT_TRUE(t.wait_for("world", pane, &seen)) << seen;
    EXPECT_NE(seen.find("LINE:  2"), std::string::npos) << seen;
    // Alt-D: the DOS command runs on the terminal, which comes back after a key.
    t.tmux({"send-keys", "-t", "demo", "M-d"});
    EXPECT_TRUE(t.wait_for("DOS Command>", pane, &seen)) << seen;
    t.tmux({"send-keys", "-t", "demo", "-l", "echo dos ran >" + dir + "dos.txt; echo shown here"});
    t.tmux({"send-keys", "-t", "demo", "Enter"});
    EXPECT_TRUE(t.wait_for("Press any key to return to ZOLM...", pane, &seen)) << seen;
    EXPECT_NE(seen.find("shown here"), std::string::npos) << seen;
    EXPECT_EQ(read_text_file(dir + "dos.txt"), "dos ran\n");
    t.tmux({"send-keys", "-t", "demo", "q"});
    EXPECT_TRUE(t.wait_for("LINE:", pane, &seen)) << seen;
    // F2 opens the FILE pulldown above the key legend; RIGHT moves along the bar.
    t.tmux({"send-keys", "-t", "demo", "F2"});
    EXPECT_TRUE(t.wait_for("ReVert to Saved", pane, &seen)) << seen;
    t.tmux({"send-keys", "-t", "demo", "Right"});
    EXPECT_TRUE(t.wait_for("COpy/Append", pane, &seen)) << seen;
    EXPECT_EQ(seen.find("ReVert to Saved"), std::string::npos) << seen;
    t.tmux({"send-keys", "-t", "demo", "Escape"});
    // Alt-S saves the text under a name asked for; QUIT then does not ask.
    t.tmux({"send-keys", "-t", "demo", "M-s"});
    EXPECT_TRUE(t.wait_for("Save as File:", pane, &seen)) << seen;
    t.tmux({"send-keys", "-t", "demo", "-l", dir + "out.txt"});
    t.tmux({"send-keys", "-t", "demo", "Enter"});
    for (int i = 0; i < 600 && read_text_file(dir + "out.txt").empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(read_text_file(dir + "out.txt"), "hello\nworld\n");
    t.tmux({"send-keys", "-t", "demo", "F7"});
    for (int i = 0; i < 600 && read_text_file(result).empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(read_text_file(result), "-1\n");
    EXPECT_EQ(read_saved(dir + "ZOLMEDIT.TMP").lines, (std::vector<std::string>{"hello", "world"}));
    std::filesystem::remove_all(dir, gone);
}

}  // namespace
}  // namespace sx_test
