/*
 * Tests the kit's scratch files, its choice of temporary folder, its environment and PATH lookups,
 * and its clock. ScratchFile tests point TMPDIR at a fresh TempDir so every file lands where it
 * can be checked, then look at mode, uniqueness and removal at scope end. They also check that
 * sweep_stale_files spares a file still held: by its open ScratchFile, again after hold_again, or
 * by name through hold_until_kept until keep_at_exit lets it go.
 */
#include "platform/kit/files/scratch.h"
#include "platform/kit/base/clock.h"
#include "platform/kit/files/environ.h"
#include "platform/kit/files/workfile.h"

#include "testkit/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>

using namespace zolm::kit;
using testkit::ScopedCwd;
using testkit::ScopedEnv;
using testkit::TempDir;

namespace {

TEST(ScratchFile, UniqueExclusiveMode0600AndRemoved) {
    TempDir t;
    ScopedEnv tmp("TMPDIR", t.path());
    // With no umask bits cleared, a 0600 result shows the kit asks for 0600 itself rather than
    // relying on the mask.
    mode_t old_mask = ::umask(0);  // the mode must not depend on the umask
    std::set<std::string> seen;
    std::string kept;
    {
        ScratchFile a, b;
        ASSERT_TRUE(a.create("zolm", ".tmp"));
        ASSERT_TRUE(b.create("zolm", ".tmp"));
        for (ScratchFile* s : {&a, &b}) {
            EXPECT_EQ(std::filesystem::path(s->name()).parent_path(), t.path());
            EXPECT_TRUE(s->name().ends_with(".tmp"));
            struct stat st {};
            ASSERT_EQ(::lstat(s->name().c_str(), &st), 0);
            EXPECT_TRUE(S_ISREG(st.st_mode));
            EXPECT_EQ(st.st_mode & 0777, 0600u);
            // insert reports false for a name already seen, so a and b getting the same name fails
            // here.
            EXPECT_TRUE(seen.insert(s->name()).second);
        }
        ASSERT_TRUE(a.file().write("abc"));
        EXPECT_EQ(a.file().size(), 3u);
        // keep leaves b's file on disk after the scope, while a's file is removed with its object.
        b.keep();
        kept = b.name();
    }
    ::umask(old_mask);
    // seen holds exactly the two names, so this picks whichever is not the kept one, that is a's,
    // and checks it is gone.
    EXPECT_FALSE(std::filesystem::exists(*seen.begin() == kept ? *seen.rbegin() : *seen.begin()));
    EXPECT_TRUE(std::filesystem::exists(kept));

    ScratchFile bad;
    // A prefix carrying a path part such as "../x" is refused rather than creating a file outside
    // the temporary folder.
    EXPECT_FALSE(bad.create("../x", ""));
}

// A scratch file opened by name elsewhere stays held while it is used: a
// sweep (grace 0, so its age does not matter) spares it, also after a
// rewrite renamed a new file over it and it was held again; it goes with
// its holder.
TEST(ScratchFile, NamedScratchHeldAgainstSweeps) {
    TempDir t;
    ScopedEnv tmp("TMPDIR", t.path());
    std::string name;
    {
        ScratchFile held;
        ASSERT_TRUE(make_scratch_name("zolmtm", ".tmp", held, name));
        EXPECT_EQ(name, held.name());
        // Grace 0 means age cannot protect the file, so a count of 0 shows that being held alone
        // spares it.
        EXPECT_EQ(sweep_stale_files(t.path(), "zolmtm", ".tmp", 0), 0);
        EXPECT_TRUE(std::filesystem::exists(name));
        t.put("fresh", "new contents");
        std::filesystem::rename(t / "fresh", name);
        // The rename put a new file under the name; hold_again holds that file, and the second
        // sweep spares it too.
        ASSERT_TRUE(held.hold_again());
        EXPECT_EQ(sweep_stale_files(t.path(), "zolmtm", ".tmp", 0), 0);
        EXPECT_TRUE(std::filesystem::exists(name));
    }
    EXPECT_FALSE(std::filesystem::exists(name));
}

// A scratch file closed and handed on by name (the charts' files) is held
// while it stays registered, and let go when it is kept.
TEST(ScratchFile, RegisteredFileHeldUntilKept) {
    TempDir t;
    ScopedEnv tmp("TMPDIR", t.path());
    std::string name;
    {
        ScratchFile s;
        ASSERT_TRUE(s.create("zolmtm", ".tmp"));
        name = s.name();
        s.keep();
    }
    // The kept file stays after its object ends; holding it by name spares it from the sweep until
    // keep_at_exit lets it go, when the next sweep removes it (count 1).
    hold_until_kept(name);
    EXPECT_EQ(sweep_stale_files(t.path(), "zolmtm", ".tmp", 0), 0);
    keep_at_exit(name);
    EXPECT_EQ(sweep_stale_files(t.path(), "zolmtm", ".tmp", 0), 1);
}

TEST(TempDirectory, EnvironmentOrder) {
    TempDir t;
    t.mkdir("a");
    t.mkdir("b");
    // Lookup order is TMPDIR, TEMP, TMP; an unset or empty variable or a missing folder is passed
    // over, and /tmp is the last resort.
    ScopedEnv tmpdir("TMPDIR", t / "missing");  // not a directory: skipped
    ScopedEnv temp("TEMP", t / "a");
    ScopedEnv tmp("TMP", t / "b");
    EXPECT_EQ(temp_directory(), t / "a");
    ScopedEnv temp2("TEMP", std::nullopt);
    EXPECT_EQ(temp_directory(), t / "b");
    ScopedEnv tmp2("TMP", "");
    EXPECT_EQ(temp_directory(), "/tmp");
}

TEST(Environment, VariablesDirectoryAndPathSearch) {
    TempDir t;
    t.put("bin/prog", "#!/bin/sh\n");
    ::chmod((t / "bin/prog").c_str(), 0755);
    t.put("bin/notexec", "");
    t.put("Help/ZolmHelp.Hlp", "help");
    ScopedEnv var("ZOLMKITVAR", "value");
    EXPECT_EQ(get_env("ZOLMKITVAR"), "value");
    EXPECT_FALSE(get_env("ZOLMKITVAR_UNSET").has_value());
    // A name holding '=' gives no value.
    EXPECT_FALSE(get_env("A=B").has_value());

    ScopedEnv path("PATH", (t / "none") + ":" + (t / "bin") + ":" + (t / "Help"));
    EXPECT_EQ(find_program("prog"), t / "bin/prog");
    EXPECT_FALSE(find_program("notexec").has_value());
    EXPECT_FALSE(find_program("PROG").has_value());  // programs are named exactly
    EXPECT_EQ(find_program(t / "bin/prog"), t / "bin/prog");
    // Unlike find_program, this matches the file name without regard to case.
    EXPECT_EQ(find_on_path("ZOLMHELP.HLP"), t / "Help/ZolmHelp.Hlp");
    EXPECT_FALSE(find_on_path("INSTALL.HLP").has_value());

    ScopedCwd keep(t.path());
    // The drive is dropped and HELP is matched to Help; the failed change below leaves the folder
    // as it was.
    ASSERT_TRUE(change_directory("C:HELP"));
    EXPECT_EQ(current_directory(), t / "Help");
    EXPECT_FALSE(change_directory("nowhere"));
    EXPECT_EQ(current_directory(), t / "Help");
}

TEST(Clock, HundredthsSinceMidnight) {
    struct Case {
        int h, m, s, c;
        std::int32_t expected;
    };
    // Worked case: 12:30:15.50 is ((12·60+30)·60+15)·100+50 = 4,501,550; a leap second 60 is held
    // to 8,639,999, the day's last hundredth.
    const Case cases[] = {{0, 0, 0, 0, 0},
                          {0, 0, 1, 5, 105},
                          {12, 30, 15, 50, 4'501'550},
                          {23, 59, 59, 99, 8'639'999},
                          {23, 59, 60, 99, 8'639'999}};
    for (const Case& c : cases) {
        DateTime t;
        t.hour = c.h, t.minute = c.m, t.second = c.s, t.hundredths = c.c;
        EXPECT_EQ(hundredths_since_midnight(t), c.expected);
    }
    DateTime n = now();
    EXPECT_GE(n.year, 2024);
    EXPECT_TRUE(n.month >= 1 && n.month <= 12 && n.day >= 1 && n.day <= 31 && n.weekday >= 0 && n.weekday <= 6);
    EXPECT_TRUE(n.hundredths >= 0 && n.hundredths <= 99);
    std::int32_t h = hundredths_since_midnight();
    // 8,640,000 is 24·3600·100, one past the last hundredth of a day.
    EXPECT_TRUE(h >= 0 && h < 8'640'000);
}

}  // namespace
