#include "platform/kit/process.h"

#include "platform/kit/ending.h"
#include "platform/kit/environ.h"
#include "platform/kit/launch.h"
#include "platform/kit/workfile.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace zolm::kit {

namespace {

ChildResult not_started(const std::string& program, const std::string& why) {
    ChildResult r;
    r.how = ChildResult::How::not_started;
    r.message = "cannot start " + program + ": " + why;
    return r;
}

}  // namespace

std::vector<std::string> split_words(std::string_view text) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
        std::size_t j = i;
        while (j < text.size() && text[j] != ' ' && text[j] != '\t') ++j;
        if (j > i) words.emplace_back(text.substr(i, j - i));
        i = j;
    }
    return words;
}

ChildResult run_program(std::span<const std::string> argv, const std::string* output) {
    if (argv.empty() || argv[0].empty()) return not_started("a program", "no program was named");
    for (const std::string& a : argv)
        if (a.find('\0') != std::string::npos) return not_started(argv[0], "an argument holds a NUL byte");

    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // The child gets the environment the batch driver would give it.
    const std::vector<std::string> env_text = child_environment();
    std::vector<char*> env;
    env.reserve(env_text.size() + 1);
    for (const std::string& e : env_text) env.push_back(const_cast<char*>(e.c_str()));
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
    if (rc == 0) {
        while (::waitpid(pid, &status, 0) < 0) {
            if (errno != EINTR) {
                wait_error = errno;
                break;
            }
        }
    }
    if (rc == 0) forget_child(pid);
    ::sigaction(SIGINT, &old_int, nullptr);
    ::sigaction(SIGQUIT, &old_quit, nullptr);
    if (rc != 0) return not_started(argv[0], std::strerror(rc));
    if (wait_error != 0) return not_started(argv[0], std::strerror(wait_error));

    ChildResult r;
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

ChildResult run_user_command(std::string_view command) {
    std::string shell = get_env("SHELL").value_or("");
    if (shell.empty()) shell = "/bin/sh";
    bool blank = split_words(command).empty();
    if (blank) return run_program(std::vector<std::string>{shell});
    return run_program(std::vector<std::string>{shell, "-c", std::string(command)});
}

}  // namespace zolm::kit
