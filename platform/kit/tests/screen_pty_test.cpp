// The terminal back end on a pseudo-terminal: screen mode on, cells drawn,
// keys decoded from the terminal, and the terminal put back at the end.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "platform/kit/screen.h"
#include "platform/kit/term.h"

namespace zolm::kit {
namespace {

// Child side: the pty becomes its controlling terminal, then a screen runs.
[[noreturn]] void run_child(const char* slave_name) {
  ::setsid();
  const int fd = ::open(slave_name, O_RDWR);  // becomes the controlling tty
  if (fd < 0) ::_exit(5);
  {
    auto backend = std::make_unique<TerminalBackend>();
    if (!backend->error().empty()) ::_exit(6);
    Screen scr(std::move(backend));
    scr.write_at(0, 3, 2, "PTY READY");
    const Key k = scr.wait_key();
    scr.write_at(0, 4, 2, "GOT " + std::to_string(key_code(k)));
    scr.wait_key();
  }
  termios t{};
  ::tcgetattr(fd, &t);
  ::_exit((t.c_lflag & ICANON) != 0 && (t.c_lflag & ECHO) != 0 ? 0 : 7);
}

// Reads from fd into out until it holds want, for up to 5 seconds.
bool read_until(int fd, std::string& out, const std::string& want) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (out.find(want) == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now()).count();
    if (left <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left)) <= 0) continue;
    char buf[4096];
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) return false;
    out.append(buf, static_cast<std::size_t>(n));
  }
  return true;
}

TEST(TerminalPty, DrawsReadsKeysAndRestoresTheTerminal) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  const std::string slave = ::ptsname(master);
  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  ASSERT_EQ(::ioctl(master, TIOCSWINSZ, &ws), 0);

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) run_child(slave.c_str());

  std::string out;
  const bool ready = read_until(master, out, "PTY READY");
  if (ready) {
    EXPECT_NE(out.find("\x1b[?1049h"), std::string::npos);  // alternate screen
    EXPECT_NE(out.find("\x1b[4;3HPTY READY"), std::string::npos);
    const std::string ctrl_left = "\x1b[1;5D";
    EXPECT_EQ(::write(master, ctrl_left.data(), ctrl_left.size()),
              static_cast<ssize_t>(ctrl_left.size()));
    EXPECT_TRUE(read_until(master, out, "GOT 515"));
    EXPECT_EQ(::write(master, "q", 1), 1);
    EXPECT_TRUE(read_until(master, out, "\x1b[?1049l"));  // screen mode left
  } else {
    ADD_FAILURE() << "no screen from the child: " << out;
    ::kill(child, SIGKILL);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "5 no pty, 6 no terminal, 7 not restored";
  ::close(master);
}

TEST(TerminalPty, NoTerminalGetsAMessageAndExit4) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto run = [] {
    ::setsid();  // a new session has no controlling terminal
    terminal_or_exit();
  };
  EXPECT_EXIT(run(), ::testing::ExitedWithCode(4),
              "The screen needs a terminal: cannot open /dev/tty");
}

}  // namespace
}  // namespace zolm::kit
