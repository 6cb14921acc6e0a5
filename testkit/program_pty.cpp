#include "testkit/program_pty.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>

extern char** environ;

namespace testkit {

namespace {

int exit_code(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

}  // namespace

PtyProgram::~PtyProgram() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    if (master_ >= 0) ::close(master_);
}

bool PtyProgram::start(const std::string& dir, const std::vector<std::string>& argv,
                       const std::vector<std::string>& env, bool ignore_hangup) {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return false;
    const std::string slave = ::ptsname(master_);
    slave_ = slave;
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows_);
    ws.ws_col = static_cast<unsigned short>(cols_);
    ::ioctl(master_, TIOCSWINSZ, &ws);

    // Everything the child needs is made before the fork.
    std::vector<std::string> vars;
    const auto taken_out = [&](std::string_view v) {
        for (const char* name :
             {"ZOLM_SCREEN=", "ZOLM_KEYS=", "ZOLM_KEYS_FILE=", "ZOLM_KEYS_PLACE=", "ZOLM_SCREEN_DUMP=", "TERM="})
            if (v.starts_with(name)) return true;
        for (const std::string& e : env) {
            const std::string name = e.substr(0, e.find('=')) + "=";
            if (v.starts_with(name)) return true;
        }
        return false;
    };
    for (char** e = environ; *e != nullptr; ++e)
        if (!taken_out(*e)) vars.emplace_back(*e);
    // A terminal window sets TERM; a test may set another or take it out.
    bool term_given = false;
    for (const std::string& e : env) term_given = term_given || e == "TERM" || e.starts_with("TERM=");
    if (!term_given) vars.emplace_back("TERM=xterm");
    for (const std::string& v : env)
        if (v.find('=') != std::string::npos) vars.push_back(v);
    std::vector<char*> envp, args;
    for (std::string& v : vars) envp.push_back(v.data());
    envp.push_back(nullptr);
    std::vector<std::string> argcopy = argv;
    for (std::string& a : argcopy) args.push_back(a.data());
    args.push_back(nullptr);

    pid_ = ::fork();
    if (pid_ < 0) return false;
    if (pid_ == 0) {
        ::setsid();
        const int fd = ::open(slave.c_str(), O_RDWR);  // the controlling terminal
        if (fd < 0) ::_exit(126);
        ::ioctl(fd, TIOCSCTTY, 0);
        ::dup2(fd, 0);
        ::dup2(fd, 1);
        ::dup2(fd, 2);
        if (fd > 2) ::close(fd);
        struct sigaction sa {};
        sa.sa_handler = ignore_hangup ? SIG_IGN : SIG_DFL;
        sigemptyset(&sa.sa_mask);
        ::sigaction(SIGHUP, &sa, nullptr);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        if (::chdir(dir.c_str()) != 0) ::_exit(126);
        ::execve(args[0], args.data(), envp.data());
        ::_exit(127);
    }
    return true;
}

bool PtyProgram::read_some(int timeout_ms) {
    if (master_ < 0) return false;
    pollfd p{master_, POLLIN, 0};
    if (::poll(&p, 1, timeout_ms) <= 0) return false;
    char chunk[4096];
    const ssize_t n = ::read(master_, chunk, sizeof chunk);
    if (n <= 0) return false;
    output_.append(chunk, static_cast<std::size_t>(n));
    return true;
}

bool PtyProgram::wait_for(std::string_view text, int seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (output_.find(text) == std::string::npos) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
        if (left <= 0) return false;
        if (!read_some(static_cast<int>(left)) && !running()) return output_.find(text) != std::string::npos;
    }
    return true;
}

void PtyProgram::drain(int milliseconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
        if (left <= 0) return;
        read_some(static_cast<int>(left));
    }
}

namespace {

// Whether process pid is blocked in a poll without a time limit, as
// /proc/PID/syscall shows it: the call's number, then its arguments.
bool blocked_in_poll(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
    std::string number, fds, nfds, timeout;
    if (!(in >> number >> fds >> nfds >> timeout)) return false;
#ifdef SYS_poll
    // The time limit is an int: -1 shows in 32 or in 64 bits.
    if (number == std::to_string(SYS_poll)) return timeout == "0xffffffff" || timeout == "0xffffffffffffffff";
#endif
    return number == std::to_string(SYS_ppoll) && timeout == "0x0";
}

}  // namespace

bool PtyProgram::wait_key_wait(int seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        read_some(2);
        if (!running() || !blocked_in_poll(pid_)) continue;
        // Bytes typed at the terminal reach the program's side through a
        // kernel work queue, so the input can look empty while typed keys
        // are still on their way. A poll of the slave that finds no input
        // runs that queue first (the line discipline flushes it), so after
        // it the count of unread bytes holds every byte typed and not read.
        const int slave = ::open(slave_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (slave < 0) return false;
        pollfd in{slave, POLLIN, 0};
        const bool pending = ::poll(&in, 1, 0) > 0 && (in.revents & POLLIN) != 0;
        int typed = 0;
        const bool empty = !pending && ::ioctl(slave, FIONREAD, &typed) == 0 && typed == 0;
        ::close(slave);
        if (!empty || !blocked_in_poll(pid_)) continue;
        // Blocked for good with every typed byte read: what it wrote before
        // it blocked is in the terminal or on its way through the same kind
        // of queue, which a poll of our end (read_some) runs before it
        // looks.
        while (read_some(0)) {
        }
        return true;
    }
    return false;
}

void PtyProgram::type(std::string_view bytes) {
    if (master_ >= 0) (void)!::write(master_, bytes.data(), bytes.size());
}

void PtyProgram::resize(int cols, int rows) {
    cols_ = cols;
    rows_ = rows;
    if (master_ < 0) return;
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    ::ioctl(master_, TIOCSWINSZ, &ws);
}

void PtyProgram::signal(int sig) {
    if (pid_ > 0) ::kill(pid_, sig);
}

void PtyProgram::hang_up() {
    if (master_ >= 0) ::close(master_);
    master_ = -1;
}

bool PtyProgram::running() {
    if (pid_ <= 0) return false;
    // Looked at without reaping it: wait_end takes its status.
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
}

int PtyProgram::wait_end(int seconds) {
    if (pid_ <= 0) return -1;
    int status = 0;
    // Bounded by the clock, not by the reads: a program that writes in many
    // small pieces gets the same time as one that writes at once.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        const pid_t r = ::waitpid(pid_, &status, WNOHANG);
        if (r == pid_) {
            pid_ = -1;
            // What it wrote last may still wait in the terminal.
            while (read_some(50)) {
            }
            return exit_code(status);
        }
        // Reading keeps a program that writes to a full terminal going.
        if (master_ < 0 || !read_some(10)) ::usleep(10000);
    }
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return -1;
}

bool PtyProgram::line_mode() const {
    termios t{};
    return master_ >= 0 && ::tcgetattr(master_, &t) == 0 && (t.c_lflag & ICANON) != 0 && (t.c_lflag & ECHO) != 0;
}

std::vector<std::string> terminal_rows(std::string_view term) {
    std::vector<std::string> rows(25, std::string(80, ' '));
    int row = 0, col = 0;
    for (std::size_t i = 0; i < term.size();) {
        const auto c = static_cast<unsigned char>(term[i]);
        if (c == 0x1B) {
            // A sequence ends at its final byte; only a cursor move counts.
            const bool csi = i + 1 < term.size() && term[i + 1] == '[';
            std::size_t end = i + (csi ? 2 : 1);
            while (end < term.size() && (term[end] < 0x40 || term[end] > 0x7E)) ++end;
            if (csi && end < term.size() && term[end] == 'H') {
                int r = 1, k = 1;
                std::sscanf(std::string(term.substr(i + 2, end - i - 2)).c_str(), "%d;%d", &r, &k);
                row = r - 1;
                col = k - 1;
            }
            i = end + 1;
            continue;
        }
        const std::size_t len = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        if (c >= 0x20 && row >= 0 && row < 25 && col >= 0 && col < 80)
            rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = c < 0x80 ? static_cast<char>(c) : '#';
        if (c >= 0x20) ++col;
        i += len;
    }
    return rows;
}

std::string terminal_text(std::string_view term) {
    std::string text;
    for (const std::string& r : terminal_rows(term)) text += r + "\n";
    return text;
}

std::string unwrapped(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 3, "\u2502") == 0) {
            i += 2;
            continue;
        }
        if (text[i] != ' ' && text[i] != '\n' && text[i] != '\r') out += text[i];
    }
    return out;
}

}  // namespace testkit
