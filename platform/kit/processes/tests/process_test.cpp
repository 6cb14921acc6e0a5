#include "platform/kit/processes/process.h"
#include "platform/kit/base/ending.h"
#include "platform/kit/files/workfile.h"
#include "platform/kit/processes/printer.h"

#include "testkit/files.h"
#include "testkit/processes.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

using namespace zolm::kit;
using testkit::read_text;
using testkit::ScopedCwd;
using testkit::ScopedEnv;
using testkit::TempDir;

namespace {

TEST(RunProgram, ExitCodesAndFailures) {
    struct Case {
        std::vector<std::string> argv;
        ChildResult::How how;
        int exit_code;
        int signal;
    };
    const Case cases[] = {
        {{"/bin/sh", "-c", "exit 0"}, ChildResult::How::exited, 0, 0},
        {{"sh", "-c", "exit 3"}, ChildResult::How::exited, 3, 0},  // found along PATH
        {{"/bin/sh", "-c", "kill -KILL $$"}, ChildResult::How::signalled, -1, SIGKILL},
        {{"/bin/sh", "-c", "kill -TERM $$"}, ChildResult::How::signalled, -1, SIGTERM},
        {{"/bin/sh", "-c", "kill -INT $$"}, ChildResult::How::signalled, -1, SIGINT},
        {{"/nonexistent/zolm-no-such-program"}, ChildResult::How::not_started, -1, 0},
        {{"zolm-no-such-program-on-path"}, ChildResult::How::not_started, -1, 0},
        {{}, ChildResult::How::not_started, -1, 0},
        {{"/bin/sh", std::string("-c\0x", 4)}, ChildResult::How::not_started, -1, 0},
    };
    for (const Case& c : cases) {
        ChildResult r = run_program(c.argv);
        std::string what = c.argv.empty() ? "(empty)" : c.argv.back();
        EXPECT_EQ(r.how, c.how) << what;
        EXPECT_EQ(r.exit_code, c.exit_code) << what;
        EXPECT_EQ(r.signal, c.signal) << what;
        EXPECT_EQ(r.succeeded(), c.how == ChildResult::How::exited && c.exit_code == 0) << what;
        EXPECT_EQ(r.message.empty(), c.how == ChildResult::How::exited) << what;
    }
    ChildResult killed = run_program({"/bin/sh", "-c", "kill -KILL $$"});
    EXPECT_EQ(killed.message, "/bin/sh was ended by signal 9 (Killed)");
    ChildResult missing = run_program({"/nonexistent/prog"});
    EXPECT_EQ(missing.message, "cannot start /nonexistent/prog: No such file or directory");
}

TEST(RunProgram, InterruptWhileAChildRunsIsTheChilds) {
    // The interrupt reaches this process too (as from the terminal): it must
    // survive it, and handle interrupts as before once the child is done
    // (by the handler of the signals that end a program, which a child's
    // start installs).
    watch_ending_signals();
    struct sigaction before {};
    ::sigaction(SIGINT, nullptr, &before);
    ASSERT_NE(before.sa_handler, SIG_IGN);
    ChildResult r = run_program({"/bin/sh", "-c", "kill -INT $PPID; kill -QUIT $PPID; exit 4"});
    EXPECT_EQ(r.exit_code, 4);
    struct sigaction now {};
    ::sigaction(SIGINT, nullptr, &now);
    EXPECT_EQ(now.sa_handler, before.sa_handler);
}

// A caller that holds the terminal's keys itself asks for the stop: the
// child is sent an interrupt once, and waited for; a child that ends first
// is not interrupted.
TEST(RunProgram, StopAskedInterruptsTheChildOnce) {
    int asked = 0;
    const auto third = [&asked] { return ++asked == 3; };
    const auto start = std::chrono::steady_clock::now();
    const std::vector<std::string> slow{"/bin/sh", "-c", "exec sleep 20"};
    ChildResult r = run_program(slow, nullptr, third);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_TRUE(r.interrupted);
    EXPECT_EQ(r.how, ChildResult::How::signalled);
    EXPECT_EQ(r.signal, SIGINT);
    EXPECT_EQ(asked, 3);
    const std::vector<std::string> quick{"/bin/sh", "-c", "exit 5"};
    ChildResult done = run_program(quick, nullptr, [] { return false; });
    EXPECT_FALSE(done.interrupted);
    EXPECT_EQ(done.exit_code, 5);
}

TEST(RunProgram, ArgumentsAreNotInterpretedByAShell) {
    TempDir t;
    std::string out = t / "out.txt";
    // A would-be shell command in an argument stays one literal argument.
    ChildResult r = run_program({"/bin/sh", "-c", "printf '%s' \"$1\" > \"$2\"", "sh", "a; touch injected", out});
    ASSERT_TRUE(r.succeeded()) << r.message;
    EXPECT_EQ(read_text(out), "a; touch injected");
    EXPECT_FALSE(std::filesystem::exists("injected"));
}

// A child sees DNEWS as under the batch driver: the program directory
// unless the user named a directory of his own.
TEST(RunProgram, ChildrenHaveTheNewsDirectory) {
    const std::string here = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
    struct Case {
        std::optional<std::string> set;
        std::string seen;
    } cases[] = {{std::nullopt, here}, {"", here}, {"/my/news", "/my/news"}};
    for (const Case& c : cases) {
        TempDir t;
        const std::string out = t / "env.txt";
        ScopedEnv news("DNEWS", c.set);
        ASSERT_TRUE(run_program({"/bin/sh", "-c", "printf '%s' \"$DNEWS\" > \"$1\"", "sh", out}).succeeded());
        EXPECT_EQ(read_text(out), c.seen) << c.set.value_or("(not set)");
        ASSERT_TRUE(run_user_command("printf '%s' \"$DNEWS\" > '" + out + "'").succeeded());
        EXPECT_EQ(read_text(out), c.seen) << c.set.value_or("(not set)");
    }
}

// The run lock the driver handed down (its descriptor and the variable
// that names it) goes on to the package's own programs, never to a
// person's shell or command: a run started from there takes the lock
// itself, as one started by hand.
TEST(RunUserCommand, APersonsShellGetsNoPartOfTheRunLock) {
    TempDir t;
    const int opened = ::open((t / "ZOLM.LCK").c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(opened, 0);
    const int lock = ::fcntl(opened, F_DUPFD, 20);  // inherited, as the driver's is
    ::close(opened);
    ASSERT_GE(lock, 20);
    const std::string fd = std::to_string(lock), seen = t / "seen.txt";
    // What the child sees: the variable, and whether the descriptor is open.
    const std::string report = "printf '%s %s' \"${ZOLM_LOCK_FD-none}\" \"$(test -e /proc/$$/fd/" + fd +
                               " && echo open || echo closed)\" > '" + seen + "'";
    t.put("report.sh", "#!/bin/sh\n" + report + "\n");
    ::chmod((t / "report.sh").c_str(), 0700);
    const ScopedEnv handed("ZOLM_LOCK_FD", fd);
    struct Case {
        const char* road;
        std::function<ChildResult()> start;
        std::string sees;
    } const table[] = {
        {"a command typed", [&] { return run_user_command(report); }, "none closed"},
        {"the shell itself",
         [&] {
             const ScopedEnv shell("SHELL", t / "report.sh");
             return run_user_command("");
         },
         "none closed"},
        {"a program of the package", [&] { return run_program({t / "report.sh"}); }, fd + " open"},
    };
    for (const Case& c : table) {
        std::filesystem::remove(seen);
        const ChildResult r = c.start();
        ASSERT_TRUE(r.succeeded()) << c.road << ": " << r.message;
        EXPECT_EQ(read_text(seen), c.sees) << c.road;
    }
    // This program keeps its own.
    EXPECT_EQ(::fcntl(lock, F_GETFD), 0);
    ::close(lock);
}

TEST(RunUserCommand, UsesShellVariableElseBinSh) {
    {
        ScopedEnv shell("SHELL", std::nullopt);
        ChildResult r = run_user_command("exit 7");
        EXPECT_EQ(r.how, ChildResult::How::exited);
        EXPECT_EQ(r.exit_code, 7);
    }
    {
        ScopedEnv shell("SHELL", "/nonexistent/shell");
        ChildResult r = run_user_command("true");
        EXPECT_EQ(r.how, ChildResult::How::not_started);
        EXPECT_FALSE(r.succeeded());
    }
}

// A command named in the environment is split as a shell splits words, and
// nothing in it is run or expanded.
TEST(SplitCommand, WordsAsAShellSplitsThem) {
    struct Case {
        std::string text;
        std::vector<std::string> words;
    };
    const Case cases[] = {
        {"  lp  -d\tlaser  ", {"lp", "-d", "laser"}},
        {" \t \n", {}},
        {"prog -o 'a b'", {"prog", "-o", "a b"}},
        {"prog \"a b\" c\\ d", {"prog", "a b", "c d"}},
        {"a;b $HOME `x` *", {"a;b", "$HOME", "`x`", "*"}},
        {"'' \"\" x", {"", "", "x"}},
        {"'it'\\''s'", {"it's"}},
        {"\"q\\\"d\\$x\\y\"", {"q\"d$x\\y"}},
        {"a\\\nb c\\", {"ab", "c\\"}},
        {"x'y'\"z\"w", {"xyzw"}},
    };
    for (const Case& c : cases) {
        const CommandWords got = split_command(c.text);
        EXPECT_TRUE(got.ok()) << c.text << ": " << got.error;
        EXPECT_EQ(got.words, c.words) << c.text;
        // Written back for a message, the words split the same again.
        EXPECT_EQ(split_command(join_command(c.words)).words, c.words) << join_command(c.words);
    }
    for (const char* open : {"prog 'a b", "prog \"a b", "\"a\\\""}) {
        const CommandWords got = split_command(open);
        EXPECT_FALSE(got.ok()) << open;
        EXPECT_TRUE(got.words.empty()) << open;
    }
    EXPECT_EQ(split_command("prog 'a").error, "a single quote is not closed");
}

class PrinterTest : public ::testing::Test {
protected:
    void SetUp() override {
        t_.put("Report.Lst", "page one\f");
        t_.mkdir("tmp");
        t_.mkdir("emptybin");
    }
    TempDir t_;
    ScopedEnv tmpdir_{"TMPDIR", t_ / "tmp"};
};

TEST_F(PrinterTest, ZolmPrintCommandGetsItsWordsAndTheFile) {
    t_.put("print.sh", "printf '%s|' \"$@\" > \"$(dirname \"$0\")/args\"\n");
    ScopedEnv print("ZOLMPRINT", "/bin/sh " + (t_ / "print.sh") + "  -o  x;y 'a b' \"c\\\"d\" e\\ f");
    PrintResult r = hand_to_printer(t_ / "REPORT.LST", "LPT1");
    EXPECT_TRUE(r.printed);
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(r.kept_file.empty());
    EXPECT_EQ(read_text(t_ / "args"), "-o|x;y|a b|c\"d|e f|" + t_.path() + "/Report.Lst|");
    EXPECT_EQ(r.command, "/bin/sh " + (t_ / "print.sh") + " -o x;y 'a b' 'c\"d' 'e f' " + t_.path() + "/Report.Lst");
    EXPECT_EQ(print_report(r, "7 lines"),
              "7 lines printed with /bin/sh " + (t_ / "print.sh") + " -o x;y 'a b' 'c\"d' 'e f'");
}

// A print command with a quote left open is none: nothing is run, the
// output is kept, and the message says what is wrong with ZOLMPRINT.
TEST_F(PrinterTest, OpenQuoteInZolmPrintKeepsTheOutput) {
    t_.put("print.sh", "touch \"$(dirname \"$0\")/ran\"\n");
    ScopedEnv print("ZOLMPRINT", "/bin/sh " + (t_ / "print.sh") + " -o 'a b");
    EXPECT_FALSE(printer_ready());
    PrintResult r = hand_to_printer(t_ / "Report.Lst", "PRN");
    EXPECT_FALSE(r.printed);
    ASSERT_TRUE(r.ok);
    EXPECT_FALSE(std::filesystem::exists(t_ / "ran"));
    EXPECT_EQ(read_text(r.kept_file), "page one\f");
    EXPECT_EQ(r.message, "ZOLMPRINT=/bin/sh " + (t_ / "print.sh") +
                             " -o 'a b: a single quote is not closed; output for PRN is in " + r.kept_file);
}

TEST_F(PrinterTest, NoCommandKeepsACopyInTheScratchDirectory) {
    ScopedEnv print("ZOLMPRINT", std::nullopt);
    ScopedEnv path("PATH", t_ / "emptybin");  // no lpr to be found
    PrintResult r = hand_to_printer(t_ / "Report.Lst", "PRN");
    EXPECT_FALSE(r.printed);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(std::filesystem::path(r.kept_file).parent_path(), t_ / "tmp");
    EXPECT_EQ(read_text(r.kept_file), "page one\f");
    EXPECT_EQ(r.message, "no print command; output for PRN is in " + r.kept_file);
    // What every program shows of it never reads as printed.
    EXPECT_EQ(print_report(r, "7 lines"), "7 lines not printed: " + r.message);
    EXPECT_EQ(print_report(r), "Not printed: " + r.message);
}

// The command's own words go into the message, not over the screen of the
// program that prints; its log does not stay behind.
TEST_F(PrinterTest, FailingCommandIsNotSuccessAndTheOutputIsKept) {
    t_.put("fail.sh", "echo queued\necho 'lpr: error - no default destination available.' >&2\nexit 1\n");
    ScopedEnv print("ZOLMPRINT", "/bin/sh " + (t_ / "fail.sh"));
    PrintResult r = hand_to_printer(t_ / "Report.Lst", "LPT2");
    EXPECT_FALSE(r.printed);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(read_text(r.kept_file), "page one\f");
    // The message names the command without the file it was given (a
    // scratch copy for most callers, gone once the print is over).
    EXPECT_EQ(r.message, "/bin/sh " + (t_ / "fail.sh") +
                             " ended with exit code 1 (lpr: error - no default destination available.); output for "
                             "LPT2 is in " +
                             r.kept_file);
    EXPECT_EQ(r.failure, "/bin/sh " + (t_ / "fail.sh") + " " + t_.path() +
                             "/Report.Lst ended with exit code 1 (lpr: error - no default destination available.)");
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(t_ / "tmp")) ++files;
    EXPECT_EQ(files, 1u) << "only the kept copy";

    PrintResult none = hand_to_printer(t_ / "missing.lst", "PRN");
    EXPECT_FALSE(none.ok);
    EXPECT_FALSE(none.printed);
}

TEST_F(PrinterTest, LprFoundAlongPath) {
    t_.put("bin/lpr", "#!/bin/sh\n/bin/cp \"$1\" \"${0%/*}/printed\"\n");
    ::chmod((t_ / "bin/lpr").c_str(), 0755);
    ScopedEnv print("ZOLMPRINT", " ");  // blank counts as unset
    ScopedEnv path("PATH", t_ / "bin");
    PrintResult r = hand_to_printer(t_ / "Report.Lst", "PRN");
    EXPECT_TRUE(r.printed) << r.message;
    EXPECT_EQ(r.command, (t_ / "bin/lpr") + " " + t_.path() + "/Report.Lst");
    EXPECT_EQ(read_text(t_ / "bin/printed"), "page one\f");
}

TEST(Printer, ANameBeginningWithADashIsNeverAnOption) {
    TempDir t;
    t.put("print.sh", "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > \"$(dirname \"$0\")/args.txt\"\n");
    ::chmod((t / "print.sh").c_str(), 0755);
    t.put("-rf.txt", "text");
    ScopedEnv print("ZOLMPRINT", t / "print.sh");
    ScopedCwd cwd(t.path());
    const PrintResult r = hand_to_printer("-rf.txt", "LPT1");
    EXPECT_TRUE(r.printed) << r.message;
    EXPECT_EQ(read_text(t / "args.txt"), "./-rf.txt\n");
    EXPECT_EQ(argument_name("/tmp/-x"), "/tmp/-x");
}

// A child program the program waits for gets the signal that ends the
// program and is waited for: nothing is left running behind it.
TEST(Ending, AChildProgramIsEndedAndWaitedFor) {
    TempDir t;
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const std::string pidfile = t / "child.pid";
        // The child is ended from outside: its outcome is not what is tested.
        (void)run_program(std::vector<std::string>{"/bin/sh", "-c", "echo $$ > '" + pidfile + "'; exec sleep 30"});
        ::_exit(0);
    }
    for (int i = 0; i < 500 && read_text(t / "child.pid").empty(); ++i) ::usleep(10000);
    const std::string text = read_text(t / "child.pid");
    ASSERT_FALSE(text.empty());
    const pid_t child = std::stoi(text);
    ASSERT_TRUE(testkit::runs_program(child, "sleep"));  // the shell has become sleep
    ::kill(pid, SIGTERM);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
    // Ended and reaped by the program: no such process any more.
    EXPECT_EQ(::kill(child, 0), -1);
    EXPECT_EQ(errno, ESRCH);
    if (::kill(child, 0) == 0) ::kill(child, SIGKILL);
}

// A program with an orderly end passes the signal on to its child once:
// sent again from the same sender, it would ask the child, a program of the
// package, to end at once, without its own orderly end. The child here
// takes every TERM it gets and goes on, and is ended in the end.
TEST(Ending, AChildIsPassedTheSignalOnce) {
    TempDir t;
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        add_ending_action([] {});
        const std::string got = t / "got";
        const std::string pidfile = t / "child.pid";
        (void)run_program(std::vector<std::string>{
            "/bin/sh", "-c",
            "trap 'echo TERM >> \"" + got + "\"' TERM; echo $$ > '" + pidfile + "'; while :; do sleep 0.05; done"});
        ::_exit(0);
    }
    for (int i = 0; i < 500 && read_text(t / "child.pid").empty(); ++i) ::usleep(10000);
    ASSERT_FALSE(read_text(t / "child.pid").empty());
    ::kill(pid, SIGTERM);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
    EXPECT_EQ(read_text(t / "got"), "TERM\n");
}

}  // namespace
