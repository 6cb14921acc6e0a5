// The pty helper's key wait, against a program that answers each key at
// once: when the helper says the program waits with every key taken, the
// answer to the key typed last has been read.
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "testkit/program_pty.h"

namespace {

// Run as the program on the terminal (this executable started again with
// TESTKIT_PTY_ECHO set): raw keys, each answered by "<key>", "q" ends.
// It runs before the tests' main, so the test framework never starts.
[[maybe_unused]] const bool echo_program = [] {
    if (std::getenv("TESTKIT_PTY_ECHO") == nullptr) return false;
    termios t{};
    ::tcgetattr(0, &t);
    ::cfmakeraw(&t);
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    ::tcsetattr(0, TCSANOW, &t);
    (void)!::write(1, "ready\n", 6);
    for (;;) {
        pollfd p{0, POLLIN, 0};
        ::poll(&p, 1, -1);
        char c = 0;
        if (::read(0, &c, 1) != 1 || c == 'q') ::_exit(0);
        const char out[3] = {'<', c, '>'};
        (void)!::write(1, out, sizeof out);
    }
}();

// Typed keys and the program's answers pass the terminal through the
// kernel's queues: a helper that looked only at the terminal's input could
// say "waiting" before a key reached the program or its answer reached us.
TEST(PtyProgram, AKeyWaitComesAfterTheAnswerToEveryKeyTyped) {
    testkit::PtyProgram p;
    ASSERT_TRUE(p.start(".", {"/proc/self/exe"}, {"TESTKIT_PTY_ECHO=1"}));
    ASSERT_TRUE(p.wait_for("ready"));
    int missed = 0;
    constexpr int kRounds = 20000;
    for (int i = 0; i < kRounds; ++i) {
        p.clear_output();
        const std::string key(1, static_cast<char>('a' + i % 16));
        p.type(key);
        ASSERT_TRUE(p.wait_key_wait(30)) << "round " << i;
        if (p.output().find("<" + key + ">") == std::string::npos) ++missed;
    }
    p.type("q");
    EXPECT_EQ(p.wait_end(), 0);
    EXPECT_EQ(missed, 0) << "of " << kRounds << " keys";
}

}  // namespace
