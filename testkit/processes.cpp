/*
 * These Linux test helpers poll /proc and hold file locks from a child process. wait_until checks
 * a condition every 2 ms for up to 10 seconds, and signal_taken and runs_program use it to wait
 * until a signal is no longer pending in a process or until the process's command name matches.
 * LateLockHolder forks a child that takes an exclusive flock on a file, reports over a pipe
 * whether it got the lock, and can write its pid into the file some milliseconds after another
 * open of the file is seen. The destructor kills and reaps that child.
 */
#include "testkit/processes.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace testkit {

namespace {

template <class Holds>
bool wait_until(Holds holds) {
    // Returns false if the condition still fails after 10 seconds.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!holds()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// The signals pending in process pid, for its threads and as a whole.
std::uint64_t pending(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    std::uint64_t mask = 0;
    while (std::getline(in, line)) {
        // SigPnd holds the signals pending for the thread whose status is read and ShdPnd those
        // pending for the whole process; both are hexadecimal masks and are ORed together.
        if (line.rfind("SigPnd:", 0) == 0 || line.rfind("ShdPnd:", 0) == 0)
            mask |= std::stoull(line.substr(line.find(':') + 1), nullptr, 16);
    }
    return mask;
}

}  // namespace

bool signal_taken(pid_t pid, int sig) {
    // Signal numbers start at 1, so signal sig is bit sig-1; signal 10, for example, is bit 9.
    const std::uint64_t bit = std::uint64_t{1} << (sig - 1);
    // True once the bit clears within 10 seconds, false on timeout.
    return wait_until([&] { return (pending(pid) & bit) == 0; });
}

bool runs_program(pid_t pid, std::string_view name) {
    return wait_until([&] {
        std::ifstream in("/proc/" + std::to_string(pid) + "/comm");
        std::string comm;
        std::getline(in, comm);
        // comm holds at most 15 characters of the name, so a longer name never matches.
        return comm == name;
    });
}

LateLockHolder::LateLockHolder(const std::string& file, int writes_after_ms) {
    int ready[2];
    // On a pipe or fork failure no child is kept.
    if (::pipe(ready) != 0) return;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(ready[0]);
        ::close(ready[1]);
        return;
    }
    if (child == 0) {
        ::close(ready[0]);
        const int fd = ::open(file.c_str(), O_RDWR | O_CREAT, 0600);
        // The inotify watch on IN_OPEN lets the child see when another process opens the file.
        const int watch = ::inotify_init1(IN_CLOEXEC);
        const bool held = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && watch >= 0 &&
                          ::inotify_add_watch(watch, file.c_str(), IN_OPEN) >= 0;
        (void)!::write(ready[1], held ? "y" : "n", 1);
        if (held && writes_after_ms >= 0) {
            pollfd opened{watch, POLLIN, 0};
            // The child waits up to 30 seconds for an open, then after writes_after_ms writes its
            // pid at offset 0, left-aligned in 12 columns and followed by a newline.
            if (::poll(&opened, 1, 30000) == 1) {
                ::usleep(static_cast<useconds_t>(writes_after_ms) * 1000);
                char number[32];
                const int n = std::snprintf(number, sizeof number, "%-12ld\n", static_cast<long>(::getpid()));
                (void)!::pwrite(fd, number, static_cast<std::size_t>(n), 0);
            }
        }
        // The child never exits on its own, so it keeps the lock until it is killed.
        for (;;) ::pause();
    }
    ::close(ready[1]);
    char held = 0;
    // A child that dies before writing makes read return 0, which is treated like 'n'.
    const bool answered = ::read(ready[0], &held, 1) == 1;
    ::close(ready[0]);
    if (answered && held == 'y') {
        pid_ = child;
        return;
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
}

LateLockHolder::~LateLockHolder() {
    // Killing the child releases its lock, and waitpid reaps it so that no zombie is left.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

}  // namespace testkit
