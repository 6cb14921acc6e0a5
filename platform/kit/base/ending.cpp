#include "platform/kit/base/ending.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <utility>
#include <vector>

namespace zolm::kit {

namespace {

// A signal handler can reach only what is at file scope and may call only
// async-signal-safe functions: names live in fixed slots, each marked used
// once its name is complete; every record keeps the process that made it.

constexpr std::array<int, 4> kEndingSignals = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};
constexpr std::array<int, 5> kFaultSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr std::size_t kSignalCount = kEndingSignals.size() + kFaultSignals.size();

constexpr std::array<int, kSignalCount> all_signals() {
    std::array<int, kSignalCount> out{};
    std::size_t i = 0;
    for (int s : kEndingSignals) out[i++] = s;
    for (int s : kFaultSignals) out[i++] = s;
    return out;
}
constexpr std::array<int, kSignalCount> kSignals = all_signals();

// The actions that were there before ours, to hand a signal on to.
std::array<struct sigaction, kSignalCount> g_old{};
struct sigaction g_old_alarm {};

// ------------------------------------------------ files

namespace {

// A registered file is named from the root: the program may change its
// directory before it ends.
std::string absolute_name(const std::string& path) {
    if (path.empty() || path.front() == '/') return path;
    std::vector<char> buf(PATH_MAX);
    return ::getcwd(buf.data(), buf.size()) != nullptr ? std::string(buf.data()) + "/" + path : path;
}

}  // namespace

constexpr std::size_t kExitSlots = 128;
constexpr std::size_t kExitPathMax = PATH_MAX;

struct ExitSlot {
    std::atomic<int> used{0};
    std::atomic<pid_t> owner{0};
    std::atomic<int> held{-1};  // a descriptor locking the file, or -1
    // Removed only while it is still the file as registered (the same
    // inode, size and change time): set before used, read by the handler.
    bool unless_changed = false;
    struct stat as_made {};
    char path[kExitPathMax] = {};
};

// Whether the slot's file may go: always, or while it is as registered.
bool may_remove(const ExitSlot& s) noexcept {
    if (!s.unless_changed) return true;
    struct stat now {};
    if (::lstat(s.path, &now) != 0) return false;
    return now.st_dev == s.as_made.st_dev && now.st_ino == s.as_made.st_ino && now.st_size == s.as_made.st_size &&
           now.st_mtim.tv_sec == s.as_made.st_mtim.tv_sec && now.st_mtim.tv_nsec == s.as_made.st_mtim.tv_nsec &&
           now.st_ctim.tv_sec == s.as_made.st_ctim.tv_sec && now.st_ctim.tv_nsec == s.as_made.st_ctim.tv_nsec;
}

// Lets go the slot's hold on its file.
void let_go(ExitSlot& s) {
    const int fd = s.held.exchange(-1);
    if (fd >= 0) ::close(fd);
}

std::array<ExitSlot, kExitSlots> g_exit_slots;
std::mutex g_exit_mutex;  // guards registration, not the handler

void unlink_registered() noexcept {
    const pid_t self = ::getpid();
    for (ExitSlot& s : g_exit_slots)
        if (s.used.load() == 1 && s.owner.load() == self && may_remove(s)) ::unlink(s.path);
}

// ------------------------------------------------ terminal

constexpr std::size_t kLeaveMax = 64;
std::atomic<int> g_term_fd{-1};
std::atomic<pid_t> g_term_owner{0};
std::atomic<int> g_term_on{0};
termios g_term_modes{};
char g_term_leave[kLeaveMax] = {};
std::size_t g_term_leave_len = 0;

void restore_terminal_now() noexcept {
    const int fd = g_term_fd.load();
    if (fd < 0 || g_term_owner.load() != ::getpid() || g_term_on.exchange(0) == 0) return;
    std::size_t done = 0;
    while (done < g_term_leave_len) {
        const ssize_t n = ::write(fd, g_term_leave + done, g_term_leave_len - done);
        if (n <= 0 && errno != EINTR) break;
        if (n > 0) done += static_cast<std::size_t>(n);
    }
    ::tcsetattr(fd, TCSANOW, &g_term_modes);
}

// ------------------------------------------------ child programs

// The children waited for; 0 marks a free slot.
constexpr std::size_t kChildSlots = 8;
struct ChildSlot {
    std::atomic<pid_t> pid{0};
    std::atomic<pid_t> owner{0};
};
std::array<ChildSlot, kChildSlots> g_children;

// The signal passed on to the children already (0: none).
std::atomic<int> g_passed_on{0};

void pass_to_children(int sig) noexcept {
    const pid_t self = ::getpid();
    g_passed_on.store(sig);
    for (ChildSlot& c : g_children) {
        const pid_t pid = c.pid.load();
        if (pid > 0 && c.owner.load() == self) ::kill(pid, sig);
    }
}

// Waits up to ticks times 10 ms for the child to end: true when it did.
bool child_ended(pid_t child, int ticks) noexcept {
    const struct timespec tick = {0, 10 * 1000 * 1000};
    for (int i = 0; i < ticks; ++i) {
        int status = 0;
        const pid_t r = ::waitpid(child, &status, WNOHANG);
        if (r == child || (r < 0 && errno != EINTR)) return true;
        ::nanosleep(&tick, nullptr);
    }
    return false;
}

// Passes the signal on and waits for each child to end: a little while,
// then it is killed. A hang-up or an interrupt from the terminal reached
// the children as well: they are given a moment to end in their own order
// first.
void end_children(int sig) noexcept {
    const pid_t self = ::getpid();
    for (ChildSlot& c : g_children) {
        const pid_t child = c.pid.load();
        if (child <= 0 || c.owner.load() != self) continue;
        c.pid.store(0);
        // A child that has the signal already is not sent it again: from
        // the same sender it would ask the child to end at once, without
        // its own orderly end.
        const bool passed = g_passed_on.load() == sig;
        if ((sig == SIGHUP || sig == SIGINT || passed) && child_ended(child, 100)) continue;
        if (!passed) ::kill(child, sig);
        ::kill(child, SIGCONT);
        if (child_ended(child, 200)) continue;
        ::kill(child, SIGKILL);
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }
}

// ------------------------------------------------ orderly ending

// How long a program that is busy may take to reach its next key wait
// before the signal ends it without its actions.
constexpr unsigned kOrderlySeconds = 2;

std::mutex g_action_mutex;
std::vector<std::pair<int, std::function<void()>>>& actions() {
    static auto& list = *new std::vector<std::pair<int, std::function<void()>>>;  // never destroyed
    return list;
}
int g_next_action = 1;
std::atomic<int> g_action_count{0};
std::atomic<int> g_running_actions{0};
std::atomic<int> g_end_held{0};  // OrderlyEndHeld scopes open
bool g_actions_ran = false;
std::atomic<pid_t> g_action_owner{0};
volatile std::sig_atomic_t g_pending = 0;
// Who sent the pending signal (0: the system, as a terminal's keys do).
std::atomic<pid_t> g_pending_from{0};
// The wake-up pipe: reading and writing end, both non-blocking.
std::atomic<int> g_wake_read{-1};
std::atomic<int> g_wake_write{-1};

int signal_index(int sig) {
    for (std::size_t i = 0; i < kSignals.size(); ++i)
        if (kSignals[i] == sig) return static_cast<int>(i);
    return -1;
}

// What every way out by a signal does, then the signal's own action: the
// one that was there before us, or the default that ends the program.
void clean_up_for(int sig) noexcept {
    restore_terminal_now();
    end_children(sig == SIGHUP || sig == SIGINT || sig == SIGQUIT || sig == SIGTERM ? sig : SIGTERM);
    unlink_registered();
}

void hand_on(int sig) noexcept {
    const int i = signal_index(sig);
    if (i >= 0) ::sigaction(sig, &g_old[static_cast<std::size_t>(i)], nullptr);
    ::raise(sig);
}

bool orderly_kind(int sig) { return sig == SIGHUP || sig == SIGINT || sig == SIGTERM; }

// The sender of a signal as the system gives it: a process, or 0 for the
// system itself (a terminal's keys, its hang-up).
pid_t sender_of(const siginfo_t* info) {
    if (info == nullptr || info->si_code == SI_KERNEL) return 0;
    return info->si_pid;
}

// Whether sig, coming while an orderly end is pending, asks for nothing
// more: only the pending signal sent again by the same sender (a person
// who asks again) ends the program at once. A stop reaches a program by
// more than one road at once: a signal to its process group comes also
// through a parent program that passes it on, the terminal hangs up when
// the shell in it goes, and a closed terminal hangs up more than once (the
// terminal to its foreground programs, the shell to its jobs, the window to
// its group); these are the same stop, and the actions go on.
bool same_stop(int sig, pid_t from) {
    if (g_pending == 0 || g_action_owner.load() != ::getpid()) return false;
    return sig == SIGHUP || (orderly_kind(sig) && (sig != g_pending || from != g_pending_from.load()));
}

void on_signal(int sig, siginfo_t* info, void*) {
    const int saved = errno;
    const pid_t from = sender_of(info);
    if (same_stop(sig, from)) {
        errno = saved;
        return;
    }
    if (orderly_kind(sig) && g_pending == 0 && (g_action_count.load() > 0 || g_running_actions.load() != 0) &&
        g_action_owner.load() == ::getpid()) {
        // The program ends at its next key wait, after its actions (or
        // after those already running).
        g_pending_from.store(from);
        g_pending = sig;
        wake_key_wait();
        pass_to_children(sig);
        if (g_running_actions.load() == 0) ::alarm(kOrderlySeconds);
        errno = saved;
        return;
    }
    clean_up_for(sig);
    hand_on(sig);
    errno = saved;
}

// The program did not reach a key wait in time: the pending signal ends it
// without its actions.
void on_alarm(int) {
    const int saved = errno;
    const int sig = g_pending;
    if (sig != 0 && g_action_owner.load() == ::getpid() && g_end_held.load() > 0) {
        // A held step finishes first; the grace time starts again.
        ::alarm(kOrderlySeconds);
    } else if (sig != 0 && g_action_owner.load() == ::getpid()) {
        clean_up_for(sig);
        hand_on(sig);
        sigset_t just;
        sigemptyset(&just);
        sigaddset(&just, sig);
        ::pthread_sigmask(SIG_UNBLOCK, &just, nullptr);  // held while this handler runs
        ::_exit(128 + sig);
    }
    errno = saved;
}

void at_exit_removal() { remove_registered_files(); }

std::once_flag g_install_once;

void install() {
    std::atexit(at_exit_removal);
    struct sigaction sa {};
    sa.sa_sigaction = on_signal;
    // Calls under way go on (a wait for a child, a read); a key wait's
    // poll() returns all the same and looks at the pending signal.
    sa.sa_flags = SA_RESTART | SA_SIGINFO;
    sigemptyset(&sa.sa_mask);
    for (int sig : kSignals) sigaddset(&sa.sa_mask, sig);
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        struct sigaction old {};
        ::sigaction(kSignals[i], nullptr, &old);
        g_old[i] = old;
        // A signal the program was started ignoring stays ignored.
        if (old.sa_handler == SIG_IGN) continue;
        ::sigaction(kSignals[i], &sa, nullptr);
    }
}

void install_alarm() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction old {};
        ::sigaction(SIGALRM, nullptr, &old);
        g_old_alarm = old;
        if (old.sa_handler != SIG_DFL) return;  // the program's own alarm stays its own
        struct sigaction sa {};
        sa.sa_handler = on_alarm;
        sa.sa_flags = SA_RESTART;
        sigemptyset(&sa.sa_mask);
        for (int sig : kSignals) sigaddset(&sa.sa_mask, sig);
        ::sigaction(SIGALRM, &sa, nullptr);
    });
}

[[noreturn]] void end_by(int sig) {
    sigset_t block, old;
    sigemptyset(&block);
    for (int s : kSignals) sigaddset(&block, s);
    ::pthread_sigmask(SIG_BLOCK, &block, &old);
    ::alarm(0);
    clean_up_for(sig);
    const int i = signal_index(sig);
    if (i >= 0) ::sigaction(sig, &g_old[static_cast<std::size_t>(i)], nullptr);
    sigset_t just;
    sigemptyset(&just);
    sigaddset(&just, sig);
    ::raise(sig);  // taken as soon as it is let through
    ::pthread_sigmask(SIG_UNBLOCK, &just, nullptr);
    // An earlier handler took the signal and returned: we end all the same.
    ::_exit(128 + sig);
}

}  // namespace

void watch_ending_signals() { std::call_once(g_install_once, install); }

// ------------------------------------------------ files

namespace {

void register_removal(const std::string& path, const struct stat* as_made) {
    const std::string name = absolute_name(path);
    if (name.empty() || name.size() >= kExitPathMax) return;
    watch_ending_signals();
    std::lock_guard<std::mutex> hold(g_exit_mutex);
    const pid_t self = ::getpid();
    for (ExitSlot& s : g_exit_slots)
        if (s.used.load() == 1 && s.owner.load() == self && name == s.path) return;
    for (ExitSlot& s : g_exit_slots) {
        // A slot of another process (the parent we were forked from) is ours to reuse.
        if (s.used.load() != 0 && s.owner.load() == self) continue;
        s.used.store(0);
        let_go(s);
        std::memcpy(s.path, name.c_str(), name.size() + 1);
        s.unless_changed = as_made != nullptr;
        if (as_made != nullptr) s.as_made = *as_made;
        s.owner.store(self);
        s.used.store(1);
        return;
    }
}

}  // namespace

void remove_at_exit(const std::string& path) { register_removal(path, nullptr); }

void remove_at_exit_unless_changed(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
    register_removal(path, &st);
}

void hold_until_kept(const std::string& path) {
    remove_at_exit(path);
    const std::string name = absolute_name(path);
    std::lock_guard<std::mutex> hold(g_exit_mutex);
    const pid_t self = ::getpid();
    for (ExitSlot& s : g_exit_slots) {
        if (s.used.load() != 1 || s.owner.load() != self || name != s.path || s.held.load() >= 0) continue;
        const int fd = ::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            return;
        }
        s.held.store(fd);
        return;
    }
}

void keep_at_exit(const std::string& path) {
    const std::string name = absolute_name(path);
    std::lock_guard<std::mutex> hold(g_exit_mutex);
    const pid_t self = ::getpid();
    for (ExitSlot& s : g_exit_slots)
        if (s.used.load() == 1 && s.owner.load() == self && name == s.path) {
            s.used.store(0);
            let_go(s);
        }
}

void remove_registered_files() {
    std::lock_guard<std::mutex> hold(g_exit_mutex);
    unlink_registered();
    const pid_t self = ::getpid();
    for (ExitSlot& s : g_exit_slots)
        if (s.owner.load() == self) s.used.store(0);
}

ExitSignalsHeld::ExitSignalsHeld() {
    watch_ending_signals();
    sigset_t block;
    sigemptyset(&block);
    for (int sig : kEndingSignals) sigaddset(&block, sig);
    ::pthread_sigmask(SIG_BLOCK, &block, &old_);
}

ExitSignalsHeld::~ExitSignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &old_, nullptr); }

// ------------------------------------------------ terminal

void watch_terminal(int fd, const termios& modes, std::string_view leave) {
    watch_ending_signals();
    ExitSignalsHeld held;
    g_term_on.store(0);
    g_term_modes = modes;
    g_term_leave_len = std::min(leave.size(), kLeaveMax);
    std::memcpy(g_term_leave, leave.data(), g_term_leave_len);
    g_term_owner.store(::getpid());
    g_term_fd.store(fd);
}

void restore_terminal_on(bool on) { g_term_on.store(on ? 1 : 0); }

void forget_terminal() {
    g_term_on.store(0);
    g_term_fd.store(-1);
}

// ------------------------------------------------ child program

void wait_child_at_exit(long pid) {
    if (pid <= 0) return;
    watch_ending_signals();
    for (ChildSlot& c : g_children) {
        pid_t free = 0;
        if (c.pid.compare_exchange_strong(free, static_cast<pid_t>(pid))) {
            c.owner.store(::getpid());  // registered with the signals held (see run_program)
            return;
        }
    }
}

void forget_child(long pid) {
    if (pid <= 0) return;
    for (ChildSlot& c : g_children) {
        pid_t mine = static_cast<pid_t>(pid);
        c.pid.compare_exchange_strong(mine, 0);
    }
}

// ------------------------------------------------ orderly ending

int add_ending_action(std::function<void()> action) {
    watch_ending_signals();
    install_alarm();
    std::lock_guard<std::mutex> hold(g_action_mutex);
    const pid_t self = ::getpid();
    if (g_action_owner.load() != self) {
        // Those of the parent we were forked from are not ours to run.
        actions().clear();
        g_action_owner.store(self);
    }
    const int id = g_next_action++;
    actions().emplace_back(id, std::move(action));
    g_action_count.store(static_cast<int>(actions().size()));
    return id;
}

void drop_ending_action(int id) {
    std::lock_guard<std::mutex> hold(g_action_mutex);
    auto& list = actions();
    list.erase(std::remove_if(list.begin(), list.end(), [id](const auto& a) { return a.first == id; }), list.end());
    g_action_count.store(static_cast<int>(list.size()));
}

int wake_descriptor() {
    static std::once_flag once;
    std::call_once(once, [] {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
        g_wake_write.store(fds[1]);
        g_wake_read.store(fds[0]);
    });
    return g_wake_read.load();
}

void wake_key_wait() {
    const int fd = g_wake_write.load();
    if (fd < 0) return;
    const int saved = errno;
    const char b = 1;
    // A full pipe wakes the wait as well as one more byte would.
    (void)!::write(fd, &b, 1);
    errno = saved;
}

void drain_wake() {
    const int fd = g_wake_read.load();
    if (fd < 0) return;
    char buf[64];
    while (::read(fd, buf, sizeof buf) > 0) {
    }
}

void wait_for_bytes(int fd) {
    const int wake = wake_descriptor();
    for (;;) {
        // The orderly end of a signal that came before the wait.
        end_if_signalled();
        pollfd p[2] = {{fd, POLLIN, 0}, {wake, POLLIN, 0}};
        const int n = ::poll(p, wake >= 0 ? 2 : 1, 1000);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0 || p[0].revents != 0) return;
        // The wake-up of a mark (a signal's, a resized terminal's): looked
        // at on the next round.
        drain_wake();
    }
}

bool wait_for_room(int fd) {
    // The ending actions' own writes (the listing's last lines): the
    // reader is given a second, and the program's end is not held up.
    if (g_running_actions.load() != 0 || (g_end_held.load() > 0 && pending_signal() != 0)) {
        pollfd p = {fd, POLLOUT, 0};
        int n = 0;
        while ((n = ::poll(&p, 1, 1000)) < 0 && errno == EINTR) {
        }
        return n != 0;
    }
    const int wake = wake_descriptor();
    for (;;) {
        end_if_signalled();
        pollfd p[2] = {{fd, POLLOUT, 0}, {wake, POLLIN, 0}};
        const int n = ::poll(p, wake >= 0 ? 2 : 1, 1000);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0 || p[0].revents != 0) return true;
        drain_wake();
    }
}

int pending_signal() {
    // Asked for every record of a batch run: the mark is looked at before
    // the process number is asked of the system.
    const int sig = g_pending;
    return sig != 0 && g_action_owner.load() == ::getpid() ? sig : 0;
}

void run_ending_actions() {
    std::vector<std::pair<int, std::function<void()>>> todo;
    {
        std::lock_guard<std::mutex> hold(g_action_mutex);
        if (g_action_owner.load() != ::getpid() || g_actions_ran) return;
        g_actions_ran = true;
        todo.swap(actions());
        // A first signal while they run waits for them; a second one ends
        // the program at once.
        g_running_actions.store(1);
        g_action_count.store(0);
    }
    ::alarm(0);
    for (auto it = todo.rbegin(); it != todo.rend(); ++it) {
        try {
            it->second();
        } catch (...) {
            // An action that fails leaves the others to run.
        }
    }
    g_running_actions.store(0);
}

OrderlyEndHeld::OrderlyEndHeld() { g_end_held.fetch_add(1); }

OrderlyEndHeld::~OrderlyEndHeld() { g_end_held.fetch_sub(1); }

void end_if_signalled() {
    const int sig = pending_signal();
    // An action that waits for a key goes on: the end comes after it; so
    // does a held step.
    if (sig == 0 || g_running_actions.load() != 0 || g_end_held.load() > 0) return;
    run_ending_actions();
    end_by(sig);
}

}  // namespace zolm::kit
