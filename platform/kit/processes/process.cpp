#include "platform/kit/processes/process.h"

#include "platform/kit/base/ending.h"
#include "platform/kit/files/environ.h"
#include "platform/kit/files/runlock.h"
#include "platform/kit/processes/launch.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace zolm::kit {

namespace {

// Who a child is started for: the package's own chain of programs, which
// shares the run lock the driver handed down, or a person (a shell, a
// command typed), who gets no part of it.
enum class StartedFor { package, person };

// The descriptor of the run lock handed down to this program, when it is
// open (a regular file): what a person's command must not inherit.
int handed_down_lock_fd() {
    const auto given = get_env(kRunLockFdVariable);
    if (!given || given->empty()) return -1;
    char* end = nullptr;
    const long fd = std::strtol(given->c_str(), &end, 10);
    if (*end != '\0' || fd < 3 || fd > 1023) return -1;
    struct stat st {};
    if (::fstat(static_cast<int>(fd), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return static_cast<int>(fd);
}

ChildResult spawn(std::span<const std::string> argv, const std::string* output, const std::function<bool()>& stop_asked,
                  StartedFor started_for);

ChildResult not_started(const std::string& program, const std::string& why) {
    ChildResult r;
    r.how = ChildResult::How::not_started;
    r.message = "cannot start " + program + ": " + why;
    return r;
}

}  // namespace

CommandWords split_command(std::string_view text) {
    CommandWords out;
    std::string word;
    bool in_word = false;  // a word has begun (an empty quoted word counts)
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ' ' || c == '\t' || c == '\n') {
            if (in_word) out.words.push_back(std::move(word));
            word.clear();
            in_word = false;
            continue;
        }
        const bool began = in_word;
        in_word = true;
        if (c == '\\') {
            if (i + 1 == text.size()) {
                word += c;  // a backslash at the very end stands for itself
            } else if (text[++i] != '\n') {
                word += text[i];
            } else {
                in_word = began;  // a joined line adds nothing to a word
            }
        } else if (c == '\'') {
            const std::size_t close = text.find('\'', i + 1);
            if (close == std::string_view::npos) {
                out.error = "a single quote is not closed";
                break;
            }
            word.append(text.substr(i + 1, close - i - 1));
            i = close;
        } else if (c == '"') {
            bool closed = false;
            for (++i; i < text.size(); ++i) {
                const char d = text[i];
                if (d == '"') {
                    closed = true;
                    break;
                }
                if (d == '\\' && i + 1 < text.size()) {
                    const char e = text[i + 1];
                    if (e == '\n') {
                        ++i;
                        continue;
                    }
                    if (e == '\\' || e == '"' || e == '$' || e == '`') {
                        word += e;
                        ++i;
                        continue;
                    }
                }
                word += d;
            }
            if (!closed) {
                out.error = "a double quote is not closed";
                break;
            }
        } else {
            word += c;
        }
    }
    if (!out.error.empty()) {
        out.words.clear();
        return out;
    }
    if (in_word) out.words.push_back(std::move(word));
    return out;
}

std::string join_command(const std::vector<std::string>& words) {
    std::string out;
    for (const std::string& w : words) {
        if (!out.empty()) out += ' ';
        if (!w.empty() && w.find_first_of(" \t\n'\"\\") == std::string::npos) {
            out += w;
            continue;
        }
        // Single quotes keep everything but a single quote, which is
        // closed, escaped and opened again.
        out += '\'';
        for (char c : w) {
            if (c == '\'') out += "'\\''";
            else out += c;
        }
        out += '\'';
    }
    return out;
}

ChildResult run_program(std::span<const std::string> argv, const std::string* output) {
    return run_program(argv, output, {});
}

ChildResult run_program(std::span<const std::string> argv, const std::string* output,
                        const std::function<bool()>& stop_asked) {
    return spawn(argv, output, stop_asked, StartedFor::package);
}

namespace {

ChildResult spawn(std::span<const std::string> argv, const std::string* output, const std::function<bool()>& stop_asked,
                  StartedFor started_for) {
    if (argv.empty() || argv[0].empty()) return not_started("a program", "no program was named");
    for (const std::string& a : argv)
        if (a.find('\0') != std::string::npos) return not_started(argv[0], "an argument holds a NUL byte");

    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // The child gets the environment the batch driver would give it.
    // A person's command is no part of the run: it gets neither the run
    // lock's descriptor nor its number, so that a program of the package
    // started from it takes the lock for itself, as one started by hand.
    const std::string lock_entry = std::string(kRunLockFdVariable) + "=";
    const int lock_fd = started_for == StartedFor::person ? handed_down_lock_fd() : -1;
    const std::vector<std::string> env_text = child_environment();
    std::vector<char*> env;
    env.reserve(env_text.size() + 1);
    for (const std::string& e : env_text) {
        if (started_for == StartedFor::person && e.starts_with(lock_entry)) continue;
        env.push_back(const_cast<char*>(e.c_str()));
    }
    env.push_back(nullptr);

    // Before interrupt and quit are ignored below: the handlers see them as
    // the program had them.
    watch_ending_signals();
    // While the child runs, an interrupt or quit typed at the terminal is
    // the child's: we ignore them (as system() does) and restore our own
    // handling afterwards. The child gets them back at their default, and
    // SIGPIPE too whatever we do with it; nothing blocked.
    struct sigaction ignore {
    }, old_int{}, old_quit{};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGINT, &ignore, &old_int);
    ::sigaction(SIGQUIT, &ignore, &old_quit);

    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t defaults, none;
    sigemptyset(&defaults);
    sigemptyset(&none);
    sigaddset(&defaults, SIGPIPE);
    if (old_int.sa_handler != SIG_IGN) sigaddset(&defaults, SIGINT);
    if (old_quit.sa_handler != SIG_IGN) sigaddset(&defaults, SIGQUIT);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (output != nullptr) {
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output->c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    }
    if (lock_fd >= 0) posix_spawn_file_actions_addclose(&actions, lock_fd);

    pid_t pid = 0;
    int rc = 0;
    {
        // A signal that ends us is passed on to the child, which is waited
        // for (ending.h): it is known before such a signal can come.
        ExitSignalsHeld held;
        rc = ::posix_spawnp(&pid, args[0], &actions, &attr, args.data(), env.data());
        if (rc == 0) wait_child_at_exit(pid);
    }
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    int status = 0;
    int wait_error = 0;
    bool interrupted = false;
    if (rc == 0) {
        for (;;) {
            // Asked to stop, the child is looked at every 50 ms; else
            // waited for.
            const bool polling = stop_asked && !interrupted;
            const pid_t got = ::waitpid(pid, &status, polling ? WNOHANG : 0);
            if (got == pid) break;
            if (got < 0) {
                if (errno == EINTR) continue;
                wait_error = errno;
                break;
            }
            if (stop_asked()) {
                interrupted = true;
                ::kill(pid, SIGINT);
                continue;
            }
            const timespec pause{0, 50'000'000};
            ::nanosleep(&pause, nullptr);
        }
    }
    if (rc == 0) forget_child(pid);
    ::sigaction(SIGINT, &old_int, nullptr);
    ::sigaction(SIGQUIT, &old_quit, nullptr);
    if (rc != 0) return not_started(argv[0], std::strerror(rc));
    if (wait_error != 0) return not_started(argv[0], std::strerror(wait_error));

    ChildResult r;
    r.interrupted = interrupted;
    if (WIFEXITED(status)) {
        r.how = ChildResult::How::exited;
        r.exit_code = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        r.how = ChildResult::How::signalled;
        r.signal = WTERMSIG(status);
        const char* what = ::strsignal(r.signal);
        r.message = argv[0] + " was ended by signal " + std::to_string(r.signal) +
                    (what != nullptr ? " (" + std::string(what) + ")" : std::string());
    } else {
        r.how = ChildResult::How::signalled;
        r.message = argv[0] + " ended abnormally";
    }
    return r;
}

}  // namespace

ChildResult run_user_command(std::string_view command) {
    std::string shell = get_env("SHELL").value_or("");
    if (shell.empty()) shell = "/bin/sh";
    const bool blank = command.find_first_not_of(" \t\n") == std::string_view::npos;
    std::vector<std::string> argv{shell};
    if (!blank) argv.insert(argv.end(), {"-c", std::string(command)});
    return spawn(argv, nullptr, {}, StartedFor::person);
}

}  // namespace zolm::kit
