// How a program ends by a signal: in a forked child, as a program of the
// package is ended, with the files and actions it registered (a child
// program it waits for: processes/tests/process_test.cpp).
#include "platform/kit/base/ending.h"

#include "testkit/files.h"
#include "testkit/processes.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <utility>
#include <vector>

using namespace zolm::kit;
using testkit::read_text;
using testkit::TempDir;

namespace {

namespace fs = std::filesystem;

// A forked program: set_up runs first (its result, true or false, is told
// the parent), then the program waits for keys: every few milliseconds it
// looks for a signal to end on, as a key wait does.
struct Program {
    pid_t pid = -1;
    bool start(const std::function<bool()>& set_up, bool ignore_hangup = false) {
        int ready[2];
        if (::pipe(ready) != 0) return false;
        pid = ::fork();
        if (pid < 0) return false;
        if (pid == 0) {
            ::close(ready[0]);
            if (ignore_hangup) ::signal(SIGHUP, SIG_IGN);
            const bool ok = set_up();
            (void)!::write(ready[1], ok ? "y" : "n", 1);
            for (;;) {
                end_if_signalled();
                ::usleep(2000);
            }
        }
        ::close(ready[1]);
        char c = 0;
        const bool told = ::read(ready[0], &c, 1) == 1;
        ::close(ready[0]);
        return told && c == 'y';
    }
    // Sends sig and waits up to tries times 10 ms: the signal that ended
    // the program, 0 while it still runs.
    int end(int sig, int tries = 500) {
        ::kill(pid, sig);
        for (int i = 0; i < tries; ++i) {
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return WIFSIGNALED(status) ? WTERMSIG(status) : 1000 + WEXITSTATUS(status);
            }
            ::usleep(10000);
        }
        return 0;
    }
    ~Program() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            int status = 0;
            ::waitpid(pid, &status, 0);
        }
    }
};

// The orderly ending: the actions run (newest first) before the signal
// ends the program as it would have; the files go after them.
TEST(Ending, ActionsRunBeforeTheSignalEndsTheProgram) {
    for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
        TempDir t;
        Program p;
        ASSERT_TRUE(p.start([&] {
            remove_at_exit(t / "scratch");
            t.put("scratch", "x");
            add_ending_action([&] { t.put("saved", t.read("saved") + "first "); });
            const int dropped = add_ending_action([&] { t.put("dropped", "ran"); });
            add_ending_action([&] { t.put("saved", t.read("saved") + "second "); });
            drop_ending_action(dropped);
            return true;
        }));
        EXPECT_EQ(p.end(sig), sig);
        EXPECT_EQ(read_text(t / "saved"), "second first ") << sig;
        EXPECT_FALSE(fs::exists(t / "dropped")) << sig;
        EXPECT_FALSE(fs::exists(t / "scratch")) << sig;
    }
}

// A file registered to go only while unchanged goes at the end when nothing
// was written into it, by exit and by a signal alike; one written into since
// (or replaced under its name) stays.
TEST(Ending, AFileChangedSinceItWasRegisteredStays) {
    for (const int sig : {0, SIGTERM}) {
        SCOPED_TRACE(sig);
        TempDir t;
        const auto set_up = [&] {
            for (const char* name : {"same", "grown", "replaced"}) {
                t.put(name, "END");
                remove_at_exit_unless_changed(t / name);
            }
            ::usleep(20000);  // a later change time for the changed ones
            t.put("grown", "PLOT END");
            t.put("replaced.new", "END");
            fs::rename(t / "replaced.new", t / "replaced");
            return true;
        };
        if (sig == 0) {
            const pid_t pid = ::fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                set_up();
                std::exit(0);
            }
            int status = -1;
            ASSERT_EQ(::waitpid(pid, &status, 0), pid);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        } else {
            Program p;
            ASSERT_TRUE(p.start(set_up));
            EXPECT_EQ(p.end(sig), sig);
        }
        EXPECT_FALSE(fs::exists(t / "same"));
        EXPECT_EQ(read_text(t / "grown"), "PLOT END");
        EXPECT_EQ(read_text(t / "replaced"), "END");
    }
}

// A program busy elsewhere is not kept alive by its actions: a second
// signal ends it at once, and without one the grace time's alarm ends it.
// Each ending is told by its cause: where the second signal is to end the
// program, the alarm is held back in it, so that only that signal can.
TEST(Ending, ABusyProgramEndsAllTheSame) {
    TempDir t;
    for (bool twice : {true, false}) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            remove_at_exit(t / "scratch");
            t.put("scratch", "x");
            add_ending_action([&] { t.put("saved", "yes"); });
            if (twice) {
                sigset_t alarm;
                sigemptyset(&alarm);
                sigaddset(&alarm, SIGALRM);
                ::pthread_sigmask(SIG_BLOCK, &alarm, nullptr);
            }
            t.put("ready", "");
            for (;;) ::usleep(1000);  // never at a key wait
        }
        while (!fs::exists(t / "ready")) ::usleep(1000);
        ::kill(pid, SIGTERM);
        if (twice) {
            // The second comes once the first is taken (now pending).
            ASSERT_TRUE(testkit::signal_taken(pid, SIGTERM));
            ::kill(pid, SIGTERM);
        }
        // Waited for, up to half a minute: a program still there then is
        // one that no signal ended.
        int status = 0;
        bool ended = false;
        for (int i = 0; i < 3000 && !ended; ++i) {
            ended = ::waitpid(pid, &status, WNOHANG) == pid;
            if (!ended) ::usleep(10000);
        }
        if (!ended) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
        }
        ASSERT_TRUE(ended) << twice;
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << twice;
        EXPECT_FALSE(fs::exists(t / "saved")) << twice;
        EXPECT_FALSE(fs::exists(t / "scratch")) << twice;
        fs::remove(t / "ready");
    }
}

// A closed terminal hangs up more than once (the terminal, the shell, the
// window): a hang-up that comes again while the actions run lets them
// finish, and the program then ends by the hang-up.
TEST(Ending, AHangUpThatComesAgainLetsTheActionsFinish) {
    TempDir t;
    Program p;
    ASSERT_TRUE(p.start([&] {
        add_ending_action([&] {
            t.put("started", "");
            while (!fs::exists(t / "go")) ::usleep(1000);
            t.put("saved", "yes");
        });
        return true;
    }));
    ::kill(p.pid, SIGHUP);
    while (!fs::exists(t / "started")) ::usleep(1000);
    ::kill(p.pid, SIGHUP);
    ASSERT_TRUE(testkit::signal_taken(p.pid, SIGHUP));
    t.put("go", "");
    EXPECT_EQ(p.end(0), SIGHUP);
    EXPECT_EQ(read_text(t / "saved"), "yes");
}

// Sends sig to pid from a process of its own, as a parent program that
// passes a signal on, or a second sender, does.
void send_from_another(pid_t pid, int sig) {
    const pid_t sender = ::fork();
    if (sender == 0) {
        ::kill(pid, sig);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(sender, &status, 0);
}

// One stop that reaches the program by several roads at once (the signal
// to its process group, passed on again by a parent program; the hang-up of
// the terminal whose shell went) lets the actions finish, and the program
// ends by the first signal; only the first signal sent again by its own
// sender ends it at once (ABusyProgramEndsAllTheSame).
TEST(Ending, OneStopComingByManyRoadsLetsTheActionsFinish) {
    struct Case {
        int first;
        std::vector<std::pair<int, bool>> then;  // a signal, and whether another process sends it
    };
    const Case cases[] = {
        {SIGTERM, {{SIGHUP, false}, {SIGTERM, true}}},
        {SIGHUP, {{SIGTERM, false}, {SIGTERM, true}}},
        {SIGINT, {{SIGINT, true}, {SIGTERM, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::strsignal(c.first));
        TempDir t;
        Program p;
        ASSERT_TRUE(p.start([&] {
            add_ending_action([&] {
                t.put("started", "");
                while (!fs::exists(t / "go")) ::usleep(1000);
                t.put("saved", "yes");
            });
            return true;
        }));
        ::kill(p.pid, c.first);
        while (!fs::exists(t / "started")) ::usleep(1000);
        for (const auto& [sig, other] : c.then) {
            if (other) send_from_another(p.pid, sig);
            else ::kill(p.pid, sig);
            ASSERT_TRUE(testkit::signal_taken(p.pid, sig));
        }
        t.put("go", "");
        EXPECT_EQ(p.end(0), c.first);
        EXPECT_EQ(read_text(t / "saved"), "yes");
    }
}

// A held step (a file put in place and the lines that say so) is not cut
// by a signal: the stops inside it pass, and the grace time that runs out
// meanwhile starts again; the first stop after it ends the program in
// order, its actions run.
TEST(Ending, AHeldStepFinishesBeforeTheSignalEndsTheProgram) {
    TempDir t;
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        add_ending_action([&] { t.put("saved", t.read("step")); });
        {
            OrderlyEndHeld whole;
            t.put("ready", "");
            while (!fs::exists(t / "go")) {
                end_if_signalled();
                ::usleep(1000);
            }
            // Longer than the grace time.
            for (int i = 0; i < 300; ++i) {
                end_if_signalled();
                ::usleep(10000);
            }
            t.put("step", "done");
        }
        end_if_signalled();
        ::_exit(0);
    }
    while (!fs::exists(t / "ready")) ::usleep(1000);
    ::kill(pid, SIGTERM);
    ASSERT_TRUE(testkit::signal_taken(pid, SIGTERM));
    t.put("go", "");
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    EXPECT_EQ(read_text(t / "saved"), "done");
}

// Started under nohup: the hang-up stays ignored, the program and its files
// stay; the other signals still end it in order.
TEST(Ending, AnIgnoredHangUpStaysIgnored) {
    TempDir t;
    Program p;
    ASSERT_TRUE(p.start(
        [&] {
            remove_at_exit(t / "scratch");
            t.put("scratch", "x");
            add_ending_action([&] { t.put("saved", "yes"); });
            return true;
        },
        true));
    EXPECT_EQ(p.end(SIGHUP, 30), 0);
    EXPECT_TRUE(fs::exists(t / "scratch"));
    EXPECT_FALSE(fs::exists(t / "saved"));
    EXPECT_EQ(p.end(SIGTERM), SIGTERM);
    EXPECT_FALSE(fs::exists(t / "scratch"));
    EXPECT_EQ(read_text(t / "saved"), "yes");
}

// A child forked from a program ends by a signal without touching its
// parent's files or running its parent's actions; the parent's stay.
TEST(Ending, AForkedChildLeavesItsParentsFiles) {
    TempDir t;
    Program parent;
    ASSERT_TRUE(parent.start([&] {
        remove_at_exit(t / "parent.tmp");
        t.put("parent.tmp", "x");
        add_ending_action([&] { t.put("saved", t.read("saved") + "parent "); });
        const pid_t child = ::fork();
        if (child == 0) {
            for (;;) {
                end_if_signalled();
                ::usleep(2000);
            }
        }
        t.put("child", std::to_string(child));
        return child > 0;
    }));
    const pid_t child = std::stoi(read_text(t / "child"));
    ::kill(child, SIGTERM);
    for (int i = 0; i < 500 && ::kill(child, 0) == 0 &&
                    read_text("/proc/" + std::to_string(child) + "/stat").find(") Z") == std::string::npos;
         ++i)
        ::usleep(10000);
    EXPECT_TRUE(fs::exists(t / "parent.tmp"));
    EXPECT_FALSE(fs::exists(t / "saved"));
    EXPECT_EQ(parent.end(SIGTERM), SIGTERM);
    EXPECT_FALSE(fs::exists(t / "parent.tmp"));
    EXPECT_EQ(read_text(t / "saved"), "parent ");
}

}  // namespace
