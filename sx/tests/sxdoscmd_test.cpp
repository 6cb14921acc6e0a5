// The editor's DOS command item.
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>

#include "flib/runtime/base/pcstuff.h"
#include "sx/core/sxtext.h"
#include "sx/tests/sxedit_fixture.h"
#include "sx/widgets/sxdoscmd.h"

namespace sx_test {
namespace {

// SHELL is saved in SetUp and restored or unset in TearDown, because the tests point it at other
// programs.
class SxDosCmd : public SxScreenTest {
protected:
    void SetUp() override {
        SxScreenTest::SetUp();
        const char* shell = std::getenv("SHELL");
        old_shell = shell != nullptr ? shell : "";
        had_shell = shell != nullptr;
        // The process id in the file name keeps test processes that run at the same time apart;
        // the file is removed both before and after each test.
        made = "/tmp/zsxdos" + std::to_string(::getpid()) + ".txt";
        std::remove(made.c_str());
    }
    void TearDown() override {
        if (had_shell) ::setenv("SHELL", old_shell.c_str(), 1);
        else ::unsetenv("SHELL");
        std::remove(made.c_str());
        SxScreenTest::TearDown();
    }
    // A marker is written at row 5 before the dialog runs, so that finding it afterwards proves
    // the screen was restored. Every scripted key must also have been consumed.
    void run(const std::string& keys) {
        start(keys);
        sx_define_windows();
        sx_put(5, 0, "editor text", 0x17);
        kit::ScreenImage image{};
        SXDOSCMD(image);
        EXPECT_EQ(backend->left(), 0u) << keys;
        EXPECT_EQ(row(5, 0, 10), "editor text") << keys;  // the screen is back
    }
    std::string last() const {
        const auto& d = sxviewc().Doscmd;
        return std::string(sx_trim(std::string_view(d.data(), d.size())));
    }
    std::string old_shell, made;
    bool had_shell = false;
};

// CWD is preset to "stale/" so that the check after the run proves the dialog reset it from
// getcwd(), with a trailing slash.
TEST_F(SxDosCmd, RunsTheCommandKeepsItAndFollowsTheDirectory) {
    ::setenv("SHELL", "/bin/sh", 1);
    put_text(pcstuff().CWD, "stale/");
    const std::string cmd = "echo ran >>" + made;
    // ENTER submits the command, and SPACE answers the "Press any key" pause.
    run(cmd + "<Enter><Space>");
    EXPECT_EQ(read_text_file(made), "ran\n");
    EXPECT_EQ(last(), cmd);
    const auto& after = backend->waits.back();
    EXPECT_EQ(row_text(after, 0, 0, 33), "Press any key to return to ZOLM...");
    char buf[4096];
    ASSERT_NE(::getcwd(buf, sizeof buf), nullptr);
    EXPECT_EQ(trimmed(pcstuff().CWD), std::string(buf) + "/");

    // The last command is offered again; ESCAPE runs nothing.
    run("<Enter><Space>");
    EXPECT_EQ(read_text_file(made), "ran\nran\n");
    run("<Esc>");
    EXPECT_EQ(read_text_file(made), "ran\nran\n");
    EXPECT_EQ(last(), cmd);
}

// /bin/true returns at once. A blank answer opens the shell with no key pause and is kept as ".".
TEST_F(SxDosCmd, BlankAnswerOpensTheShellWithoutAKeyWait) {
    ::setenv("SHELL", "/bin/true", 1);
    run("<Enter>");
    EXPECT_EQ(last(), ".");
    // The help key is a wrong key here; the question comes again, blank
    // after the shell itself was opened.
    run("<F1><Enter>");
    EXPECT_EQ(last(), ".");
}

using SxEditDos = SxEditTest;

TEST_F(SxEditDos, AltDRunsACommandAndTheEditorGoesOn) {
    const std::string made = dir + "made.txt";
    edit("ab<Alt-D>echo ran >" + made + "<Enter><Space>c<F7>n");
    EXPECT_EQ(read_text_file(made), "ran\n");
    EXPECT_EQ(read_saved(work()).lines, std::vector<std::string>{"abc"});
}

}  // namespace
}  // namespace sx_test
