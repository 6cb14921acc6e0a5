// A run lock file left in a shared folder by another user's run: removed
// when no run holds it, refused with the run's message while one does,
// and named plainly when the folder keeps it. The files are given to
// another user with chown, so these cases need the super-user.
#include "launcher/stale_lock.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/kit/files/environ.h"
#include "platform/kit/files/runlock.h"
#include "testkit/files.h"

namespace zolm {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kOwner = 4243;  // the user whose run left the file
constexpr uid_t kUser = 4244;   // the user who runs now

// A lock file of kOwner's, as a run leaves it (mode 0600, its process).
void left_by_owner(long process = 1) {
    const int fd = ::open(kit::kRunLockFile, O_RDWR | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    char number[32];
    const int n = std::snprintf(number, sizeof number, "%-12ld\n", process);
    ASSERT_EQ(::write(fd, number, static_cast<std::size_t>(n)), n);
    ASSERT_EQ(::fchown(fd, kOwner, kOwner), 0);
    ::close(fd);
}

uid_t lock_file_owner() {
    struct stat st {};
    return ::lstat(kit::kRunLockFile, &st) == 0 ? st.st_uid : static_cast<uid_t>(-1);
}

// what() as kUser: what it says, "" for success.
std::string said_as_user(kit::Status (*what)()) {
    int out[2];
    if (::pipe(out) != 0) return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(out[0]);
        if (::setgid(kUser) != 0 || ::setuid(kUser) != 0) ::_exit(2);
        const kit::Status s = what();
        const std::string said = s ? std::string() : s.message;
        if (!said.empty() && ::write(out[1], said.data(), said.size()) < 0) ::_exit(3);
        ::_exit(0);
    }
    ::close(out[1]);
    std::string said;
    char buf[512];
    for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) said.append(buf, static_cast<std::size_t>(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? said : "child failed";
}

std::string cleared_as_user() { return said_as_user(clear_stale_foreign_lock); }

kit::Status take_run_lock() {
    kit::RunLock lock;
    return lock.take();
}

TEST(StaleLock, ALockFileLeftByAnotherUser) {
    if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs the super-user";
    testkit::TempCwd t("zolm-stale-lock");
    const std::string here = kit::current_directory();
    const std::string kept = "the lock file ZOLM.LCK in " + here + " belongs to another user (uid 4243) and cannot be ";
    const std::string advice =
        "; if no ZOLM run is using this folder, remove the file (or ask its owner to), else "
        "run in a folder of your own";
    // Who holds the file: none, this test (the file naming it or not), or a
    // process that took the lock for it and has ended (as the driver takes
    // it through the flock command).
    enum class Held { no, here, here_unnamed, by_one_ended };
    struct Case {
        const char* what;
        bool as_user;      // kUser, who cannot open the file; else the super-user, who can
        fs::perms folder;  // the folder's mode
        Held held;
        std::string message;  // "" the file is removed and the run goes on
    };
    const fs::perms open_folder = fs::perms::all;
    const fs::perms sticky_folder = fs::perms::all | fs::perms::sticky_bit;
    const std::string named = "another ZOLM run (process " + std::to_string(::getpid()) + ") is using " + here;
    const std::string unnamed = "another ZOLM run is using " + here;
    const Case cases[] = {
        {"left, opened", false, open_folder, Held::no, ""},
        {"left, not opened", true, open_folder, Held::no, ""},
        {"left in a folder that keeps others' files", true, sticky_folder, Held::no,
         kept + "removed: Operation not permitted" + advice},
        {"held, opened", false, open_folder, Held::here, named},
        {"held, not opened", true, open_folder, Held::here, named},
        {"held, opened, the file names a process that holds nothing", false, open_folder, Held::here_unnamed, unnamed},
        {"held, not opened, the process that took the lock has ended", true, open_folder, Held::by_one_ended, unnamed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(kit::kRunLockFile);
        left_by_owner(c.held == Held::here ? ::getpid() : 1);
        fs::permissions(t.path(), c.folder);
        int holder = -1;
        if (c.held != Held::no) {
            holder = ::open(kit::kRunLockFile, O_RDONLY);
            if (c.held == Held::by_one_ended) {
                const pid_t taker = ::fork();
                if (taker == 0) ::_exit(::flock(holder, LOCK_EX | LOCK_NB) == 0 ? 0 : 1);
                int status = 0;
                ::waitpid(taker, &status, 0);
                ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
            } else {
                ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
            }
        }
        std::string said;
        if (c.as_user) {
            said = cleared_as_user();
        } else {
            const kit::Status s = clear_stale_foreign_lock();
            said = s ? std::string() : s.message;
        }
        if (holder >= 0) ::close(holder);
        if (c.message.empty()) {
            EXPECT_EQ(said, "");
            EXPECT_FALSE(fs::exists(kit::kRunLockFile));
        } else {
            EXPECT_EQ(said.substr(0, c.message.size()), c.message) << said;
            EXPECT_EQ(lock_file_owner(), kOwner);  // left as it was
        }
    }
    fs::permissions(t.path(), fs::perms::owner_all);
    // A program started by hand, which does not clear the file, names it
    // plainly too.
    fs::remove(kit::kRunLockFile);
    left_by_owner();
    kit::RunLock lock;
    const kit::Status s = lock.take();
    ASSERT_FALSE(s);
    EXPECT_EQ(s.message, "the lock file ZOLM.LCK in " + here + " belongs to another user (uid 4243)" + advice);
    // While a run holds it, such a program names that run as the driver
    // does, and gives no advice to remove the file; the advice stays for a
    // file no run holds.
    fs::permissions(t.path(), fs::perms::all);
    const std::string not_opened = kept + "opened: Permission denied" + advice;
    for (const bool held : {true, false}) {
        SCOPED_TRACE(held ? "held, started by hand" : "left, started by hand");
        fs::remove(kit::kRunLockFile);
        left_by_owner();
        const int holder = ::open(kit::kRunLockFile, O_RDONLY);
        ASSERT_GE(holder, 0);
        if (held) {
            ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
        }
        const std::string said = said_as_user(take_run_lock);
        ::close(holder);
        if (held) {
            EXPECT_EQ(said, "another ZOLM run (process " + std::to_string(::getpid()) + ") is using " + here);
        } else {
            EXPECT_EQ(said, not_opened);
        }
        EXPECT_EQ(lock_file_owner(), kOwner);
    }
    fs::permissions(t.path(), fs::perms::owner_all);
}

}  // namespace
}  // namespace zolm
