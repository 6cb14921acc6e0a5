#include "platform/kit/files/settingslock.h"
#include "platform/kit/files/rewrite.h"

#include "testkit/files.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

using namespace zolm::kit;
using testkit::TempDir;

namespace {

using std::chrono::milliseconds;

// Every name of one settings file meets the one lock: the file's own name,
// a link to it from another folder, and a file of that folder not made
// yet; a file of another folder does not. A writer refused through its
// whole wait says so and writes nothing.
TEST(SettingsLock, EveryNameOfTheFileMeetsTheOneLock) {
    TempDir t("settingslock");
    t.mkdir("prog");
    t.mkdir("menu");
    t.put("prog/ZOLM90.CFG", "PRINTER:PRN\n");
    std::filesystem::create_symlink(t / "prog/ZOLM90.CFG", t / "menu/ZOLM90.CFG");
    const SettingsLock held(t / "prog/ZOLM90.CFG");
    ASSERT_TRUE(held.held());
    struct Case {
        std::string name;
        bool refused;
    } const table[] = {
        {t / "prog/ZOLM90.CFG", true},
        {t / "menu/ZOLM90.CFG", true},
        {t / "prog/ZOLMEDIT.CFG", true},
        {t / "menu/ZOLMEDIT.CFG", false},
    };
    for (const Case& c : table) {
        const SettingsLock other(c.name, milliseconds(0));
        EXPECT_EQ(other.held(), !c.refused) << c.name;
        if (c.refused) {
            EXPECT_EQ(other.status().message,
                      "cannot write " + c.name + ": another program is writing the settings in its folder");
        }
    }
}

// A holder that is killed lets go of the lock with its end: nothing it
// leaves behind keeps the next writer off.
TEST(SettingsLock, AKilledHolderLetsGo) {
    TempDir t("settingslock");
    const std::string cfg = t / "ZOLM90.CFG";
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        const SettingsLock lock(cfg);
        const char ok = lock.held() ? 'y' : 'n';
        if (::write(ready[1], &ok, 1) != 1) ::_exit(2);
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    char ok = 0;
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    ::close(ready[0]);
    EXPECT_EQ(ok, 'y');
    EXPECT_FALSE(SettingsLock(cfg, milliseconds(0)).held());
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_TRUE(SettingsLock(cfg, milliseconds(0)).held());
    EXPECT_EQ(std::vector<std::filesystem::path>(std::filesystem::directory_iterator(t.path()), {}).size(), 0u);
}

// Writers that read the file, add to it and write it back under the lock
// lose none of each other's additions, however their turns fall.
TEST(SettingsLock, RacingWritersKeepEveryChange) {
    TempDir t("settingslock");
    const std::string cfg = t / "counts";
    t.put("counts", "");
    constexpr int kWriters = 3, kRounds = 40;
    std::vector<pid_t> children;
    for (int w = 0; w < kWriters; ++w) {
        const pid_t child = ::fork();
        if (child == 0) {
            for (int i = 0; i < kRounds; ++i) {
                const SettingsLock lock(cfg);
                if (!lock.held()) ::_exit(1);
                const std::string now = testkit::read_text(cfg);
                if (!rewrite_file(cfg, now + static_cast<char>('a' + w))) ::_exit(1);
            }
            ::_exit(0);
        }
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int st = 0;
        ::waitpid(child, &st, 0);
        EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
    }
    EXPECT_EQ(testkit::read_text(cfg).size(), static_cast<std::size_t>(kWriters * kRounds));
}

}  // namespace
