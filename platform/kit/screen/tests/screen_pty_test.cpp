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

#include "platform/kit/pictures/raster.h"
#include "platform/kit/screen/screen.h"
#include "platform/kit/screen/term.h"

namespace zolm::kit {
namespace {

bool canonical(int fd) {
    termios t{};
    return ::tcgetattr(fd, &t) == 0 && (t.c_lflag & ICANON) != 0 && (t.c_lflag & ECHO) != 0;
}

// Child side: the pty becomes its controlling terminal, then a screen runs:
// a key, a hand-over to a "command", a key; or, with die set, a fatal
// signal while the screen is up; or, with nohup set, a hang-up it was
// started ignoring while the screen is up, then a key.
[[noreturn]] void run_child(int master, const char* slave_name, bool die, bool nohup = false) {
    ::close(master);  // only the parent holds the terminal's other end
    ::setsid();
    if (nohup) ::signal(SIGHUP, SIG_IGN);
    const int fd = ::open(slave_name, O_RDWR);  // becomes the controlling tty
    if (fd < 0) ::_exit(5);
    ::setenv("TERM", "xterm", 1);  // as a terminal window sets it
    {
        auto backend = std::make_unique<TerminalBackend>();
        if (!backend->error().empty()) ::_exit(6);
        Screen scr(std::move(backend));
        scr.write_at(0, 3, 2, "PTY READY");
        if (die) {
            scr.flush();
            ::raise(SIGTERM);
        }
        if (nohup) {
            ::raise(SIGHUP);
            scr.write_at(0, 5, 2, "HUP TAKEN");
            scr.flush();
            const Key k = scr.wait_key();
            scr.write_at(0, 6, 2, "NOHUP GOT " + std::to_string(key_code(k)));
            scr.flush();
            scr.wait_key();
            ::_exit(9);
        }
        const Key k = scr.wait_key();
        scr.write_at(0, 4, 2, "GOT " + std::to_string(key_code(k)));
        scr.suspend();
        if (!canonical(fd)) ::_exit(8);
        if (::write(fd, "HANDED\n", 7) != 7) ::_exit(9);
        scr.resume();
        scr.wait_key();
    }
    ::_exit(canonical(fd) ? 0 : 7);
}

// Reads from fd into buf until it holds want, for up to 30 seconds (a
// loaded machine can be slow to run the child); then
// moves the text up to and including want from buf into got.
bool read_until(int fd, std::string& buf, const std::string& want, std::string* got = nullptr) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::size_t at;
    while ((at = buf.find(want)) == std::string::npos) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
        if (left <= 0) return false;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left)) <= 0) continue;
        char chunk[4096];
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n <= 0) return false;
        buf.append(chunk, static_cast<std::size_t>(n));
    }
    if (got != nullptr) *got = buf.substr(0, at + want.size());
    buf.erase(0, at + want.size());
    return true;
}

// What fd holds now, read without waiting for more.
std::string available(int fd) {
    std::string got;
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 0) <= 0 || (p.revents & POLLIN) == 0) return got;
        char chunk[4096];
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n <= 0) return got;
        got.append(chunk, static_cast<std::size_t>(n));
    }
}

// The next number the child told on its pipe fd, waited for up to 30
// seconds; -1 when none came.
int next_told(int fd) {
    pollfd p{fd, POLLIN, 0};
    int n = -1;
    if (::poll(&p, 1, 30000) <= 0 || ::read(fd, &n, sizeof n) != static_cast<ssize_t>(sizeof n)) return -1;
    return n;
}

struct Pty {
    int master = -1;
    std::string slave;
    Pty() {
        master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return;
        slave = ::ptsname(master);
        resize(80, 25);
    }
    ~Pty() {
        if (master >= 0) ::close(master);
    }
    // The window's size changed: the terminal tells its program.
    void resize(int cols, int rows) const {
        winsize ws{};
        ws.ws_col = static_cast<unsigned short>(cols);
        ws.ws_row = static_cast<unsigned short>(rows);
        ::ioctl(master, TIOCSWINSZ, &ws);
    }
};

// In a forked child: the pseudo-terminal becomes the child's terminal, as
// a window's is (its messages go there too), with TERM set to term (unset
// for none).
void enter_terminal(int master, const char* slave_name, const char* term, bool nohup = false) {
    ::close(master);
    ::setsid();
    if (nohup) ::signal(SIGHUP, SIG_IGN);
    const int fd = ::open(slave_name, O_RDWR);
    if (fd < 0) ::_exit(5);
    ::dup2(fd, 2);
    if (term != nullptr) {
        ::setenv("TERM", term, 1);
    } else {
        ::unsetenv("TERM");
    }
}

TEST(TerminalPty, DrawsReadsKeysHandsOverAndRestores) {
    Pty pty;
    if (pty.slave.empty()) GTEST_SKIP() << "no pseudo-terminals here";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) run_child(pty.master, pty.slave.c_str(), false);

    std::string buf, got;
    if (read_until(pty.master, buf, "PTY READY", &got)) {
        EXPECT_NE(got.find("\x1b[?1049h"), std::string::npos);  // alternate screen
        EXPECT_NE(got.find("\x1b[4;3HPTY READY"), std::string::npos);
        const std::string ctrl_left = "\x1b[1;5D";
        EXPECT_EQ(::write(pty.master, ctrl_left.data(), ctrl_left.size()), static_cast<ssize_t>(ctrl_left.size()));
        // The hand-over: screen mode left, the command's output, all redrawn.
        EXPECT_TRUE(read_until(pty.master, buf, "HANDED", &got));
        EXPECT_NE(got.find("GOT 515"), std::string::npos);
        EXPECT_NE(got.find("\x1b[?1049l"), std::string::npos);
        EXPECT_TRUE(read_until(pty.master, buf, "GOT 515", &got));
        EXPECT_NE(got.find("\x1b[?1049h"), std::string::npos);
        EXPECT_NE(got.find("PTY READY"), std::string::npos);
        EXPECT_EQ(::write(pty.master, "q", 1), 1);
        EXPECT_TRUE(read_until(pty.master, buf, "\x1b[?1049l"));  // screen mode left
    } else {
        ADD_FAILURE() << "no screen from the child: " << buf;
        ::kill(child, SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "5 no pty, 6 no terminal, 7 or 8 not restored";
}

TEST(TerminalPty, FatalSignalRestoresTheTerminal) {
    Pty pty;
    if (pty.slave.empty()) GTEST_SKIP() << "no pseudo-terminals here";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) run_child(pty.master, pty.slave.c_str(), true);
    std::string buf;
    EXPECT_TRUE(read_until(pty.master, buf, "PTY READY"));
    EXPECT_TRUE(read_until(pty.master, buf, "\x1b[0m\x1b[?25h\x1b[?1049l"));
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status));
    if (WIFSIGNALED(status)) {
        EXPECT_EQ(WTERMSIG(status), SIGTERM);
    }
    EXPECT_TRUE(canonical(pty.master));  // the pty's modes are back
}

// Started under nohup: the hang-up is ignored, the screen stays in its
// mode (keys are read one by one, without echo) and keys still come.
TEST(TerminalPty, AnIgnoredHangUpLeavesTheScreenAsItIs) {
    Pty pty;
    if (pty.slave.empty()) GTEST_SKIP() << "no pseudo-terminals here";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) run_child(pty.master, pty.slave.c_str(), false, true);
    std::string buf;
    EXPECT_TRUE(read_until(pty.master, buf, "HUP TAKEN"));
    EXPECT_FALSE(canonical(pty.master));
    const std::string down = "\x1b[B";
    EXPECT_EQ(::write(pty.master, down.data(), down.size()), static_cast<ssize_t>(down.size()));
    std::string got;
    EXPECT_TRUE(read_until(pty.master, buf, "NOHUP GOT ", &got));
    EXPECT_TRUE(read_until(pty.master, buf, "480"));
    EXPECT_EQ(got.find("^["), std::string::npos);
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
}

TEST(TerminalPty, HangUpEndsTheProgramInsteadOfWaiting) {
    Pty pty;
    if (pty.slave.empty()) GTEST_SKIP() << "no pseudo-terminals here";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) run_child(pty.master, pty.slave.c_str(), false);
    std::string buf;
    EXPECT_TRUE(read_until(pty.master, buf, "PTY READY"));
    ::close(pty.master);  // the terminal goes away while a key is awaited
    pty.master = -1;
    int status = 0;
    pid_t done = 0;
    for (int i = 0; i < 500 && done == 0; ++i) {
        done = ::waitpid(child, &status, WNOHANG);
        if (done == 0) ::usleep(10000);
    }
    if (done == 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        FAIL() << "the program kept waiting for a key after the hang-up";
    }
    // Ended by the hang-up signal, or by the closed input with exit code 4.
    EXPECT_TRUE((WIFSIGNALED(status) && WTERMSIG(status) == SIGHUP) || (WIFEXITED(status) && WEXITSTATUS(status) == 4));
}

// Child side for the tests below: the pty becomes the controlling terminal
// (with SIGHUP ignored, as under nohup, when asked), TERM is set to term
// (taken out when null) and a screen is opened; then the screen shows
// "PTY READY" and the child either waits for two keys, showing each
// ("GOT n"), or, with polling set, only looks for keys over and over.
[[noreturn]] void run_screen_child(int master, const char* slave_name, const char* term, bool polling = false,
                                   bool nohup = false) {
    enter_terminal(master, slave_name, term, nohup);
    Screen scr(terminal_or_exit());
    scr.write_at(0, 3, 2, "PTY READY");
    scr.flush();
    if (polling) {
        for (;;) {
            if (scr.key_waiting()) scr.wait_key();
            ::usleep(1000);
        }
    }
    for (int i = 0; i < 2; ++i) {
        const Key k = scr.wait_key();
        scr.write_at(0, 4 + i, 2, "GOT " + std::to_string(key_code(k)));
        scr.flush();
    }
    ::_exit(0);
}

// Waits up to seconds for the child to end: its exit code, 128 + signal,
// or -1 when it was still running (it is then killed). Meanwhile what the
// child writes to the terminal's other end master is read (onto out, when
// given), as a terminal window reads it: a child whose last screen does not
// fit in the terminal's buffer would otherwise wait for room for ever.
int child_end(pid_t child, int seconds, int master = -1, std::string* out = nullptr) {
    int status = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (::waitpid(child, &status, WNOHANG) == child) {
            const std::string rest = master >= 0 ? available(master) : std::string();
            if (out != nullptr) *out += rest;
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        if (master >= 0) {
            pollfd p{master, POLLIN, 0};
            if (::poll(&p, 1, 10) > 0) {
                const std::string got = available(master);
                if (out != nullptr) *out += got;
            }
        } else {
            ::usleep(10000);
        }
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    return -1;
}

TEST(TerminalPty, ATerminalTypeWithoutAScreenGetsAMessageAndNoSequences) {
    struct Case {
        const char* term;  // null: TERM not set
        const char* message;
    };
    const Case cases[] = {
        {nullptr, "The screen needs a terminal: TERM is not set."},
        {"", "The screen needs a terminal: TERM is not set."},
        {"dumb", "The screen needs a terminal that can show a screen; TERM=dumb cannot."},
        {"adm3a", "The screen needs an xterm-like terminal; TERM=adm3a is not one it knows."},
    };
    for (const Case& c : cases) {
        const std::string what = c.term != nullptr ? std::string("TERM=") + c.term : "no TERM";
        Pty pty;
        if (pty.slave.empty()) GTEST_SKIP() << "no pseudo-terminals here";
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) run_screen_child(pty.master, pty.slave.c_str(), c.term);
        std::string buf, got;
        EXPECT_TRUE(read_until(pty.master, buf, c.message, &got)) << what << ": " << buf;
        EXPECT_EQ(child_end(child, 30, pty.master), 4) << what;
        EXPECT_EQ(got.find('\x1b'), std::string::npos) << what << ": the terminal was sent sequences";
        EXPECT_TRUE(canonical(pty.master)) << what;
    }
}

TEST(TerminalPty, KnownTerminalTypesGetTheScreen) {
    for (const char* term : {"xterm-256color", "screen-256color", "tmux-256color", "linux", "rxvt-unicode-256color"}) {
        Pty pty;
        if (pty.slave.empty()) GTEST_SKIP() << "no pseudo-terminals here";
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) run_screen_child(pty.master, pty.slave.c_str(), term);
        std::string buf;
        EXPECT_TRUE(read_until(pty.master, buf, "PTY READY")) << term << ": " << buf;
        ::kill(child, SIGKILL);
        child_end(child, 30, pty.master);
    }
}

// Made smaller than 80 x 25 while the screen is up, the terminal shows a
// note instead of a jumbled screen; keys typed meanwhile wait, and the
// screen comes back whole when it is enlarged.
TEST(TerminalPty, ATerminalMadeTooSmallShowsANoteUntilEnlarged) {
    Pty pty;
    if (pty.slave.empty()) GTEST_SKIP() << "no pseudo-terminals here";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) run_screen_child(pty.master, pty.slave.c_str(), "xterm-256color");
    std::string buf, got;
    ASSERT_TRUE(read_until(pty.master, buf, "PTY READY"));
    pty.resize(60, 20);
    EXPECT_TRUE(read_until(pty.master, buf, "Enlarge it to go on.", &got)) << buf;
    EXPECT_NE(got.find("this terminal has 60 x 20."), std::string::npos) << got;
    EXPECT_EQ(::write(pty.master, "a", 1), 1);
    // The key waits: nothing of the screen is drawn into the small terminal.
    // Had it been taken at once, "GOT 97" would come before the screen is
    // drawn again whole.
    pty.resize(100, 30);
    EXPECT_TRUE(read_until(pty.master, buf, "GOT 97", &got)) << buf;
    EXPECT_NE(got.find("PTY READY"), std::string::npos) << "the screen is drawn again whole, then the key";
    EXPECT_EQ(::write(pty.master, "b", 1), 1);
    EXPECT_TRUE(read_until(pty.master, buf, "GOT 98"));
    EXPECT_EQ(child_end(child, 30, pty.master), 0);
}

// Output written between key waits (a listing running on) does not go
// into a terminal made too small for it either.
TEST(TerminalPty, OutputBetweenKeyWaitsWaitsForTheTerminalToBeEnlarged) {
    Pty pty;
    if (pty.slave.empty()) GTEST_SKIP() << "no pseudo-terminals here";
    // The child tells the number of each line it has drawn on one pipe and
    // draws on until told to stop on the other: it reaches no key wait
    // while the terminal is small.
    int told[2], stop[2];
    ASSERT_EQ(::pipe(told), 0);
    ASSERT_EQ(::pipe(stop), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(told[0]);
        ::close(stop[1]);
        ::fcntl(stop[0], F_SETFL, O_NONBLOCK);
        enter_terminal(pty.master, pty.slave.c_str(), "xterm-256color");
        Screen scr(terminal_or_exit());
        char c = 0;
        for (int i = 0; ::read(stop[0], &c, 1) != 1; ++i) {
            // Each on cells of its own, so that each is sent whole.
            scr.write_at(0, i % 25, 10 * ((i / 25) % 8), "LINE " + std::to_string(i));
            scr.flush();
            if (::write(told[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) ::_exit(10);
            ::usleep(2000);  // a listing's pace
        }
        scr.write_at(0, 24, 60, "LINES END");
        scr.flush();
        scr.wait_key();
        ::_exit(0);
    }
    ::close(told[1]);
    ::close(stop[0]);
    std::string buf;
    ASSERT_TRUE(read_until(pty.master, buf, "LINE 3"));
    pty.resize(60, 20);
    // At the next output: the child is still drawing, far from a key wait.
    ASSERT_TRUE(read_until(pty.master, buf, "Enlarge it to go on."));
    // Five more lines drawn after the message: none of them is sent.
    int drawn = -1;
    for (pollfd p{told[0], POLLIN, 0}; ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN) != 0;) {
        int n = 0;
        if (::read(told[0], &n, sizeof n) != static_cast<ssize_t>(sizeof n)) break;
        drawn = n;
    }
    ASSERT_GE(drawn, 3);
    for (int n = drawn; n >= 0 && n < drawn + 5;) n = next_told(told[0]);
    const std::string after = buf + available(pty.master);
    EXPECT_EQ(after.find("LINE"), std::string::npos) << after;
    EXPECT_EQ(::write(stop[1], "x", 1), 1);
    pty.resize(80, 25);
    EXPECT_TRUE(read_until(pty.master, buf, "LINES END"));
    EXPECT_EQ(::write(pty.master, "q", 1), 1);
    EXPECT_EQ(child_end(child, 30, pty.master), 0);
    ::close(told[0]);
    ::close(stop[1]);
}

// Stopped and continued (the shell sets its own modes meanwhile), the
// program takes its modes back and draws the screen again: a key needs
// no Enter.
TEST(TerminalPty, AProgramContinuedAfterAStopTakesItsTerminalBack) {
    Pty pty;
    if (pty.slave.empty()) GTEST_SKIP() << "no pseudo-terminals here";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) run_screen_child(pty.master, pty.slave.c_str(), "xterm-256color");
    std::string buf;
    ASSERT_TRUE(read_until(pty.master, buf, "PTY READY"));
    ::kill(child, SIGSTOP);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, WUNTRACED), child);
    ASSERT_TRUE(WIFSTOPPED(status));
    termios shell{};
    ::tcgetattr(pty.master, &shell);
    shell.c_lflag |= ICANON | ECHO;
    ::tcsetattr(pty.master, TCSANOW, &shell);
    buf.clear();
    ::kill(child, SIGCONT);
    EXPECT_TRUE(read_until(pty.master, buf, "PTY READY")) << "the screen is drawn again";
    EXPECT_FALSE(canonical(pty.master));
    EXPECT_EQ(::write(pty.master, "a", 1), 1);
    EXPECT_TRUE(read_until(pty.master, buf, "GOT 97")) << buf;
    EXPECT_EQ(::write(pty.master, "b", 1), 1);
    EXPECT_EQ(child_end(child, 30, pty.master), 0);
}

// A picture in view when the terminal is resized is drawn again, to the
// new size, not replaced by the text cells under it.
TEST(TerminalPty, APictureInViewIsDrawnAgainAfterAResize) {
    Pty pty;
    if (pty.slave.empty()) GTEST_SKIP() << "no pseudo-terminals here";
    // Written by the child after the picture, on the terminal itself: all
    // that comes before it is the first picture (a title a terminal takes
    // in silence).
    const std::string shown = "\x1b]2;PICTURE SHOWN\x07";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        enter_terminal(pty.master, pty.slave.c_str(), "xterm-256color");
        ::setenv("ZOLM_GRAPHICS", "blocks", 1);
        Screen scr(terminal_or_exit());
        scr.write_at(0, 3, 2, "TEXT UNDER THE PICTURE");
        scr.flush();
        Raster picture(64, 48);
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x) picture.set(x, y, y % 2 == 0 ? 14 : 1);
        scr.show_raster(picture);
        if (::write(2, shown.data(), shown.size()) != static_cast<ssize_t>(shown.size())) ::_exit(10);
        scr.wait_key();
        ::_exit(0);
    }
    const std::string half_block = "\xe2\x96\x80";
    std::string buf, first;
    ASSERT_TRUE(read_until(pty.master, buf, shown, &first)) << buf;
    ASSERT_NE(first.find(half_block), std::string::npos) << first;
    pty.resize(100, 30);
    // What the redraw sent, up to the key that ends the program, and all
    // it sent before it ended.
    std::string got;
    EXPECT_TRUE(read_until(pty.master, buf, half_block, &got)) << buf;
    EXPECT_EQ(::write(pty.master, "q", 1), 1);
    EXPECT_EQ(child_end(child, 30, pty.master, &buf), 0);
    const std::string after = got + buf;
    EXPECT_EQ(after.find("TEXT UNDER THE PICTURE"), std::string::npos) << "the text drew over the picture";
}

// The bytes typed at the terminal fd and not read yet.
int unread(int fd) {
    int typed = 0;
    return ::ioctl(fd, FIONREAD, &typed) == 0 ? typed : 0;
}

// Waits in the child until more than count bytes typed are unread.
void until_typed(int fd, int count) {
    while (unread(fd) <= count) ::usleep(1000);
}

// An answer is a key typed after its prompt shows, however late the
// program begins to wait for it: here it begins only once the key is
// there. A key typed before the prompt showed is set aside for the read
// after the answer.
TEST(TerminalPty, AKeyTypedOnSeeingThePromptAnswersItAndOneTypedBeforeWaits) {
    Pty pty;
    if (pty.slave.empty()) GTEST_SKIP() << "no pseudo-terminals here";
    int told[2];  // the child tells how many typed bytes it saw unread
    ASSERT_EQ(::pipe(told), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(told[0]);
        enter_terminal(pty.master, pty.slave.c_str(), "xterm");
        Screen scr(terminal_or_exit());
        scr.write_at(0, 3, 2, "WORKING");
        until_typed(2, 0);  // typed while the program works
        scr.write_at(0, 4, 2, "PRESS ANY KEY");
        const int seen = unread(2);
        if (::write(told[1], &seen, sizeof seen) != static_cast<ssize_t>(sizeof seen)) ::_exit(10);
        until_typed(2, seen);  // typed on seeing the prompt
        const Key answer = scr.wait_answer_key();
        const Key after = scr.wait_key();
        scr.write_at(0, 5, 2, "GOT " + std::to_string(key_code(answer)) + " THEN " + std::to_string(key_code(after)));
        scr.wait_key();
        ::_exit(0);
    }
    ::close(told[1]);
    std::string buf;
    ASSERT_TRUE(read_until(pty.master, buf, "WORKING")) << buf;
    EXPECT_EQ(::write(pty.master, "a", 1), 1);
    ASSERT_TRUE(read_until(pty.master, buf, "PRESS ANY KEY")) << buf;
    EXPECT_GE(next_told(told[0]), 0);
    EXPECT_EQ(::write(pty.master, "x", 1), 1);
    EXPECT_TRUE(read_until(pty.master, buf, "GOT 120 THEN 97")) << buf;
    EXPECT_EQ(::write(pty.master, "q", 1), 1);
    EXPECT_EQ(child_end(child, 30, pty.master), 0);
    ::close(told[0]);
}

// Keys typed while the program starts reach the terminal in line mode,
// which makes the Enter an LF: Down and Enter typed then are Down and
// Enter, while an LF typed once the screen is up stays Ctrl-J.
TEST(TerminalPty, AnEnterTypedBeforeTheScreenIsUpIsAnEnter) {
    Pty pty;
    if (pty.slave.empty()) GTEST_SKIP() << "no pseudo-terminals here";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        enter_terminal(pty.master, pty.slave.c_str(), "xterm");
        until_typed(2, 3);  // the whole line, in line mode: Esc [ B and the LF the Enter became
        Screen scr(terminal_or_exit());
        const Key down = scr.wait_key();
        const Key enter = scr.wait_key();
        scr.write_at(0, 3, 2, "TYPED BEFORE " + std::to_string(key_code(down)) + " " + std::to_string(key_code(enter)));
        scr.flush();
        const Key after = scr.wait_key();
        scr.write_at(0, 4, 2, "TYPED AFTER " + std::to_string(key_code(after)));
        scr.wait_key();
        ::_exit(0);
    }
    EXPECT_EQ(::write(pty.master, "\x1b[B\r", 4), 4);
    std::string buf;
    const std::string before = "TYPED BEFORE " + std::to_string(key_code(key_from_scan(scan::kDown))) + " " +
                               std::to_string(key_code(key_from_char(13)));
    EXPECT_TRUE(read_until(pty.master, buf, before)) << buf;
    EXPECT_EQ(::write(pty.master, "\n", 1), 1);
    EXPECT_TRUE(read_until(pty.master, buf, "TYPED AFTER " + std::to_string(key_code(key_from_char(10))))) << buf;
    EXPECT_EQ(::write(pty.master, "q", 1), 1);
    EXPECT_EQ(child_end(child, 30, pty.master), 0);
}

// A program that only looks for keys (a long job that can be stopped by
// a key) ends when the terminal goes away, also under nohup where no
// hang-up signal comes: it never goes on looking.
TEST(TerminalPty, ClosedTerminalEndsAProgramThatOnlyLooksForKeys) {
    for (const bool nohup : {false, true}) {
        Pty pty;
        if (pty.slave.empty()) GTEST_SKIP() << "no pseudo-terminals here";
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) run_screen_child(pty.master, pty.slave.c_str(), "xterm", true, nohup);
        std::string buf;
        ASSERT_TRUE(read_until(pty.master, buf, "PTY READY"));
        ::close(pty.master);
        pty.master = -1;
        const int rc = child_end(child, 30);
        EXPECT_TRUE(rc == 4 || rc == 128 + SIGHUP) << "nohup " << nohup << ": " << rc;
    }
}

TEST(TerminalPty, NoTerminalGetsAMessageAndExit4) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto run = [] {
        ::setsid();  // a new session has no controlling terminal
        terminal_or_exit();
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(4), "The screen needs a terminal: cannot open /dev/tty");
}

}  // namespace
}  // namespace zolm::kit
