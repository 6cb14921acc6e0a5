#include "platform/kit/files/runlock.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "platform/kit/base/shown.h"
#include "platform/kit/files/environ.h"
#include "platform/kit/files/lockfile.h"
#include "testkit/files.h"
#include "testkit/processes.h"

namespace zolm::kit {
namespace {

namespace fs = std::filesystem;
using testkit::TempCwd;

// The process number in a lock file is taken only as the driver and the
// programs write it; anything else (garbage, a number too large for a
// process, a negative one) names no process.
TEST(RunLock, TheLockFileNamesAProcessOnlyInItsOwnForm) {
    struct Case {
        std::string text;
        long pid;
    };
    const Case cases[] = {
        {"4242        \n", 4242},
        {"4242\n", 4242},
        {"  17", 17},
        {"2147483647\n", 2147483647},
        {"2147483648\n", 0},
        {"99999999999999999", 0},
        {"-5\n", 0},
        {"0\n", 0},
        {"42x\n", 0},
        {"", 0},
        {"\x1b]0;x\a", 0},
        {std::string("7\0", 2), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(lock_owner_of(c.text), c.pid) << c.text;
}

// A second program of the directory is refused, naming the run that holds
// it (the directory's name shown as text), until that run ends; the lock
// file stays for the next run.
TEST(RunLock, OneRunOfADirectoryAtATime) {
    TempCwd t("zolm-runlock\x1b]0;x\a");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        static RunLock held;
        (void)!::write(ready[1], held.take() ? "y" : "n", 1);
        for (;;) ::pause();
    }
    ::close(ready[1]);
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ::close(ready[0]);
    ASSERT_EQ(c, 'y');

    RunLock second;
    const Status refused = second.take();
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.message,
              "another ZOLM run (process " + std::to_string(child) + ") is using " + shown_text(current_directory()));
    EXPECT_EQ(refused.message.find('\x1b'), std::string::npos);
    EXPECT_EQ(second.holder(), child);
    EXPECT_FALSE(second.held());

    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ASSERT_TRUE(second.take());
    EXPECT_TRUE(second.held());
    EXPECT_FALSE(second.handed_down());
    struct stat st {};
    ASSERT_EQ(::lstat(kRunLockFile, &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(std::stol(testkit::read_text(kRunLockFile)), static_cast<long>(::getpid()));
}

// The number of a process that has ended.
long ended_process() {
    const pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    return gone;
}

// A run refused the lock names the run that holds it, never the run before:
// the holder writes its number a moment after it takes the lock, and a
// number left in the file by a run that has ended, or of a process that
// keeps no hold on the file, names no one. Without the holder's number no
// process is named.
TEST(RunLock, ARefusedRunNamesTheHolderNotTheRunBefore) {
    TempCwd t("zolm-runlock");
    const pid_t bystander = ::fork();
    ASSERT_GE(bystander, 0);
    if (bystander == 0) {
        for (;;) ::pause();
    }
    struct Case {
        const char* what;
        long named_before;  // the number in the lock file as the holder takes it
        int writes_after;   // milliseconds after this run opens the file, -1 never
    } cases[] = {
        {"the run before has ended", ended_process(), 300},
        {"the number is a process that holds nothing", bystander, 300},
        {"the holder writes no number", ended_process(), -1},
        {"a process that holds nothing, no number", bystander, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testkit::write_text(kRunLockFile, std::to_string(c.named_before) + "\n");
        const testkit::LateLockHolder holder(kRunLockFile, c.writes_after);
        ASSERT_GT(holder.pid(), 0);
        RunLock second;
        const Status refused = second.take();
        EXPECT_FALSE(refused.ok);
        const long named = c.writes_after >= 0 ? static_cast<long>(holder.pid()) : 0L;
        EXPECT_EQ(second.holder(), named);
        EXPECT_EQ(refused.message, another_run_message(named));
    }
    ::kill(bystander, SIGKILL);
    ::waitpid(bystander, nullptr, 0);
}

// The driver's lock, open on the descriptor ZOLM_LOCK_FD names, is the
// program's own; a descriptor open on another file, or none, is not.
TEST(RunLock, TheDriversLockIsHandedDown) {
    TempCwd t("zolm-runlock");
    const int driver = ::open(kRunLockFile, O_RDWR | O_CREAT, 0600);
    ASSERT_GE(driver, 3);
    ASSERT_EQ(::flock(driver, LOCK_EX | LOCK_NB), 0);
    const int other = ::open("other", O_RDWR | O_CREAT, 0600);
    ASSERT_GE(other, 3);
    struct Case {
        std::optional<std::string> fd;
        bool held;
    } cases[] = {
        {std::nullopt, false}, {std::to_string(other), false}, {"1", false},
        {"9x", false},         {std::to_string(driver), true},
    };
    for (const Case& c : cases) {
        testkit::ScopedEnv env(kRunLockFdVariable, c.fd);
        RunLock lock;
        EXPECT_EQ(lock.take().ok, c.held) << c.fd.value_or("unset");
        EXPECT_EQ(lock.handed_down(), c.held) << c.fd.value_or("unset");
    }
    // The handed-down lock stays with the driver after the program's end.
    {
        testkit::ScopedEnv env(kRunLockFdVariable, std::to_string(driver));
        RunLock lock;
        ASSERT_TRUE(lock.take());
    }
    EXPECT_EQ(::fcntl(driver, F_GETFD), 0);
    RunLock after;
    EXPECT_FALSE(after.take().ok);
    ::close(driver);
    ::close(other);
}

// A link planted under the lock's name is replaced, its target neither made
// nor written.
TEST(RunLock, ALinkUnderTheNameIsReplaced) {
    TempCwd t("zolm-runlock");
    for (const bool dangling : {true, false}) {
        const std::string target = t.path() + "/victim";
        fs::remove(target);
        fs::remove(kRunLockFile);
        if (!dangling) t.put("victim", "kept");
        fs::create_symlink(target, kRunLockFile);
        RunLock lock;
        ASSERT_TRUE(lock.take()) << dangling;
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(kRunLockFile)));
        EXPECT_EQ(fs::exists(target), !dangling);
        if (!dangling) {
            EXPECT_EQ(t.read("victim"), "kept");
        }
    }
}

}  // namespace
}  // namespace zolm::kit

namespace zolm::kit {
namespace {

// In a folder where no file can be made (the system's process folder, which
// refuses even the superuser) the lock succeeds without a lock file and
// says the folder is read-only: the programs that only read go on.
TEST(RunLock, AFolderWhereNothingCanBeMadeIsReadOnly) {
    if (!std::filesystem::is_directory("/proc/self")) GTEST_SKIP() << "no /proc";
    testkit::ScopedCwd here("/proc");
    RunLock lock;
    EXPECT_TRUE(lock.take());
    EXPECT_TRUE(lock.read_only());
    EXPECT_FALSE(lock.held());
    EXPECT_EQ(read_only_folder_message(), "the working folder " + current_directory() +
                                              " cannot be written: runs cannot write their files there (VIEW can read "
                                              "files there, and so can the editor when the configuration's scratch "
                                              "folder SCRPATH lies elsewhere)");
}

}  // namespace
}  // namespace zolm::kit
