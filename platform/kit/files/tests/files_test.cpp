#include "platform/kit/files/files.h"
#include "platform/kit/files/keepwrite.h"
#include "platform/kit/files/names.h"
#include "platform/kit/files/rewrite.h"
#include "platform/kit/files/writepath.h"

#include "file_kinds.h"
#include "platform/kit/files/tests/full_disk.h"
#include "testkit/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

using namespace zolm::kit;
using kit_test::entry_kind;
using kit_test::FifoReader;
using testkit::read_text;
using testkit::ScopedCwd;
using testkit::TempDir;
using zolm::disktest::on_full_disk;

namespace {

std::span<const std::byte> bytes(std::string_view s) { return std::as_bytes(std::span(s.data(), s.size())); }

std::string as_text(std::span<const std::byte> b) {
    return std::string(reinterpret_cast<const char*>(b.data()), b.size());
}

std::size_t entries_in(const std::string& dir) {
    std::size_t n = 0;
    for (auto it = std::filesystem::directory_iterator(dir); it != std::filesystem::directory_iterator(); ++it) ++n;
    return n;
}

TEST(File, ByteRecordsAtPositions) {
    // The editor's work file: fixed records at record x size.
    TempDir t;
    File f;
    ASSERT_TRUE(f.open(t / "work.tmp", Access::open_create));
    ASSERT_TRUE(f.write_at(2 * 82, bytes("third")));
    ASSERT_TRUE(f.write_at(0, bytes("first")));
    EXPECT_EQ(f.size(), 2u * 82 + 5);

    std::array<std::byte, 5> buf{};
    EXPECT_EQ(f.read_at(164, buf), 5u);
    EXPECT_EQ(as_text(buf), "third");
    EXPECT_EQ(f.read_at(82, buf), 5u);  // the hole reads as zeros
    EXPECT_EQ(as_text(buf), std::string(5, '\0'));
    EXPECT_EQ(f.read_at(167, buf), 2u);  // short at the end
    EXPECT_EQ(f.read_at(1000, buf), 0u);

    ASSERT_TRUE(f.seek(1));
    EXPECT_EQ(f.read(std::span(buf).first(4)), 4u);
    EXPECT_EQ(as_text(std::span(buf).first(4)), "irst");
    EXPECT_EQ(f.tell(), 5u);
    ASSERT_TRUE(f.close());
    EXPECT_FALSE(f.is_open());
    EXPECT_FALSE(f.read(buf).has_value());  // closed: an error, no crash
    EXPECT_EQ(f.error(), EBADF);
}

TEST(File, AccessModesAndErrors) {
    TempDir t;
    t.put("Old.Txt", "keep me");
    ScopedCwd cwd(t.path());
    File f;
    Status s = f.open("missing.txt", Access::read);
    EXPECT_FALSE(s);
    EXPECT_EQ(s.message, "cannot open missing.txt: No such file or directory");
    EXPECT_EQ(f.error(), ENOENT);
    EXPECT_FALSE(f.open("missing.txt", Access::read_write));
    EXPECT_FALSE(std::filesystem::exists("missing.txt"));

    ASSERT_TRUE(f.open("OLD.TXT", Access::read));  // found without regard to case
    EXPECT_EQ(f.name(), "Old.Txt");
    ASSERT_TRUE(f.open("old.txt", Access::open_create));
    EXPECT_EQ(f.size(), 7u);  // kept
    ASSERT_TRUE(f.open("old.txt", Access::append));
    ASSERT_TRUE(f.write("!"));
    f.close();
    EXPECT_EQ(read_text("Old.Txt"), "keep me!");
    ASSERT_TRUE(f.open("OLD.txt", Access::create));
    f.close();
    EXPECT_EQ(read_text("Old.Txt"), "");  // emptied, same file

    t.mkdir("Dir");
    s = f.open("dir", Access::read);
    EXPECT_FALSE(s);
    EXPECT_EQ(f.error(), EISDIR);
    EXPECT_FALSE(f.open("", Access::read));
}

TEST(File, OpenPathTakesTheNameAsItStands) {
    TempDir t;
    t.put("Old.Txt", "keep me");
    ScopedCwd cwd(t.path());
    File f;
    // No look-up without regard to case and no device names.
    Status s = f.open_path("old.txt", Access::read);
    EXPECT_FALSE(s);
    EXPECT_EQ(s.message, "cannot open old.txt: No such file or directory");
    ASSERT_TRUE(f.open_path("NUL", Access::create));
    f.close();
    EXPECT_EQ(entry_kind("NUL"), "file");

    // Writing an existing file keeps its contents; a missing one is not made.
    ASSERT_TRUE(f.open_path("Old.Txt", Access::write));
    ASSERT_TRUE(f.write("K"));
    f.close();
    EXPECT_EQ(read_text("Old.Txt"), "Keep me");
    EXPECT_FALSE(f.open_path("new.txt", Access::write));
    EXPECT_EQ(f.error(), ENOENT);
    EXPECT_EQ(entry_kind("new.txt"), "missing");

    // An exclusive create makes a private new file, and never takes an
    // existing file or a link, even one that points nowhere.
    ASSERT_TRUE(f.open_path("new.txt", Access::create_new));
    struct stat st {};
    ASSERT_EQ(::fstat(f.descriptor(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    f.close();
    EXPECT_FALSE(f.open_path("Old.Txt", Access::create_new));
    EXPECT_EQ(f.error(), EEXIST);
    ASSERT_EQ(::symlink("nowhere", "link"), 0);
    EXPECT_FALSE(f.open_path("link", Access::create_new));
    EXPECT_EQ(f.error(), EEXIST);
    EXPECT_EQ(entry_kind("nowhere"), "missing");

    // A link is refused when links are not followed.
    ASSERT_EQ(::symlink("Old.Txt", "to-old"), 0);
    ASSERT_TRUE(f.open_path("to-old", Access::read));
    EXPECT_FALSE(f.open_path("to-old", Access::read, no_follow));
    EXPECT_EQ(f.error(), ELOOP);
    EXPECT_FALSE(f.open_path("", Access::read));
}

// A file opened again is the file the first handle has, even once its
// name is gone; a handle on nothing, or on what is no regular file, has
// nothing to open again. Opened for writing past the system's cache, it
// takes whole blocks that read back through the first handle (where the
// file system refuses such opens, nothing is opened).
TEST(File, OpenAgainIsTheSameFile) {
    TempDir t;
    ScopedCwd cwd(t.path());
    File first, again;
    ASSERT_TRUE(first.open_path("a.dat", Access::create_new));
    ASSERT_EQ(::unlink("a.dat"), 0);
    ASSERT_TRUE(again.open_again(first, open_plain));
    ASSERT_TRUE(again.write("new"));
    std::array<std::byte, 3> got{};
    ASSERT_EQ(first.read_at(0, got), 3u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(got.data()), 3), "new");

    File none;
    EXPECT_FALSE(again.open_again(none, open_plain));
    EXPECT_FALSE(again.is_open());
    File dev;
    ASSERT_TRUE(dev.open_path("/dev/null", Access::write));
    EXPECT_FALSE(again.open_again(dev, open_plain));

    if (!again.open_again(first, direct)) GTEST_SKIP() << "no direct writes here: " << again.error_text();
    void* room = std::aligned_alloc(kDirectBlock, kDirectBlock);
    ASSERT_NE(room, nullptr);
    std::memset(room, 'x', kDirectBlock);
    const bool wrote = again.write_at(kDirectBlock, std::span(static_cast<const std::byte*>(room), kDirectBlock));
    std::free(room);
    ASSERT_TRUE(wrote) << again.error_text();
    std::array<std::byte, 4> tail{};
    ASSERT_EQ(first.read_at(2 * kDirectBlock - 4, tail), 4u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(tail.data()), 4), "xxxx");
    EXPECT_EQ(first.size(), 2 * kDirectBlock);
}

TEST(File, NoWaitOpensAndReadSome) {
    TempDir t;
    const std::string fifo = t / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    File f;
    // Without a writer, a read open returns at once and a write open fails.
    ASSERT_TRUE(f.open_path(fifo, Access::read, no_wait));
    File w;
    ASSERT_TRUE(w.open_path(fifo, Access::write, no_wait));
    ASSERT_TRUE(w.write("line\n"));
    // One transfer gives what is there without waiting for the buffer to fill.
    std::array<std::byte, 64> buf{};
    EXPECT_EQ(f.read_some(buf), 5u);
    EXPECT_EQ(as_text(std::span(buf).first(5)), "line\n");
    w.close();
    EXPECT_EQ(f.read_some(buf), 0u);  // the writer is gone: the end
    f.close();
    EXPECT_FALSE(w.open_path(fifo, Access::write, no_wait));
    EXPECT_EQ(w.error(), ENXIO);
}

TEST(File, DeviceNames) {
    TempDir t;
    ScopedCwd cwd(t.path());
    File f;
    ASSERT_TRUE(f.open("NUL", Access::create));
    EXPECT_TRUE(f.write("gone"));
    f.close();
    ASSERT_TRUE(f.open("nul:", Access::read));
    std::array<std::byte, 4> buf{};
    EXPECT_EQ(f.read(buf), 0u);
    f.close();

    Status s = f.open("LPT1:", Access::create);
    EXPECT_FALSE(s);
    EXPECT_EQ(s.message, "LPT1: is the device LPT1, not a file");

    ASSERT_TRUE(f.open("CON", Access::create));  // the standard output, not closed with the handle
    EXPECT_EQ(f.descriptor(), STDOUT_FILENO);
    f.close();
    EXPECT_NE(::fcntl(STDOUT_FILENO, F_GETFD), -1);

    EXPECT_EQ(entries_in(t.path()), 0u);  // no file was made for any device
    EXPECT_FALSE(file_exists("nul"));
    EXPECT_FALSE(delete_file("PRN"));
    EXPECT_FALSE(rename_file("con", "x"));

    // A name that only starts like a device is a file.
    ASSERT_TRUE(f.open("nul.dat", Access::create));
    EXPECT_TRUE(f.write("kept"));
    f.close();
    EXPECT_TRUE(file_exists("nul.dat"));
    EXPECT_EQ(entries_in(t.path()), 1u);
}

// A copy is readable by no one its original is not, whether it is new or
// replaces a wider file; a copy onto a work file stays its owner's alone.
TEST(FileServices, ACopyHasItsOriginalsPermissions) {
    TempDir t;
    t.put("secret.dat", "private");
    t.put("open.dat", "shared");
    t.put("wide.bak", "older");
    ScopedCwd cwd(t.path());
    const auto mode = [](const char* name) {
        struct stat st {};
        return ::stat(name, &st) == 0 ? st.st_mode & 07777u : 0u;
    };
    ::chmod("secret.dat", 0600);
    ::chmod("open.dat", 0644);
    ::chmod("wide.bak", 0666);
    struct Case {
        const char *from, *to;
        unsigned mode;
    };
    for (const Case& c : {Case{"secret.dat", "new.bak", 0600}, Case{"secret.dat", "wide.bak", 0600},
                          Case{"open.dat", "new.bak", 0644}}) {
        ASSERT_TRUE(copy_file(c.from, c.to)) << c.from << " " << c.to;
        EXPECT_EQ(mode(c.to), c.mode) << c.from << " " << c.to;
        EXPECT_EQ(read_text(c.to), read_text(c.from));
    }
}

TEST(FileServices, ExistsDeleteCopyRename) {
    TempDir t;
    t.put("Data/In.Dat", "payload");
    ScopedCwd cwd(t.path());

    EXPECT_TRUE(file_exists("DATA\\IN.DAT"));
    EXPECT_FALSE(file_exists("data\\out.dat"));

    ASSERT_TRUE(copy_file("data\\in.dat", "DATA\\Copy.Dat"));
    EXPECT_EQ(read_text("Data/Copy.Dat"), "payload");
    t.put("Data/Copy.Dat", "older");
    ASSERT_TRUE(copy_file("data/in.dat", "data/copy.dat"));  // replaces the file found
    EXPECT_EQ(read_text("Data/Copy.Dat"), "payload");
    EXPECT_FALSE(copy_file("none.dat", "x.dat"));
    EXPECT_FALSE(std::filesystem::exists("x.dat"));

    t.put("Data/Target.Dat", "replaced");
    ASSERT_TRUE(rename_file("DATA\\COPY.DAT", "data\\target.dat"));
    EXPECT_EQ(read_text("Data/Target.Dat"), "payload");
    EXPECT_FALSE(std::filesystem::exists("Data/Copy.Dat"));
    Status s = rename_file("nothing", "y");
    EXPECT_FALSE(s);
    EXPECT_EQ(s.message, "cannot rename nothing: No such file or directory");

    ASSERT_TRUE(delete_file("data/TARGET.dat"));
    EXPECT_FALSE(std::filesystem::exists("Data/Target.Dat"));
    EXPECT_FALSE(delete_file("data/target.dat"));
    EXPECT_FALSE(delete_file("DATA"));  // directories are not deleted
    EXPECT_TRUE(std::filesystem::exists("Data"));
}

TEST(SafeRewrite, ReplacesAndKeepsPermissionsAndLinks) {
    TempDir t;
    t.put("Config.cfg", "old");
    ::chmod((t / "Config.cfg").c_str(), 0640);
    ::symlink("Config.cfg", (t / "link.cfg").c_str());
    ScopedCwd cwd(t.path());

    ASSERT_TRUE(rewrite_file("CONFIG.CFG", std::string_view("new")));
    EXPECT_EQ(read_text("Config.cfg"), "new");
    struct stat st {};
    ::stat("Config.cfg", &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    ASSERT_TRUE(rewrite_file("link.cfg", std::string_view("via link")));
    ::lstat("link.cfg", &st);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(read_text("Config.cfg"), "via link");

    ASSERT_TRUE(rewrite_file("Fresh.Cfg", std::string_view("first")));  // a new file
    EXPECT_EQ(read_text("Fresh.Cfg"), "first");
    EXPECT_EQ(entries_in(t.path()), 3u);  // no new-file leftovers
}

// Whether a folder can take a rewrite's new file is found out by making
// one and removing it: beside a file, a link's end and a name not made yet
// it succeeds and leaves nothing; where the folder is missing it fails in
// the rewrite's own words.
TEST(SafeRewrite, NewFileRoomLeavesNothingBehind) {
    TempDir t;
    ScopedCwd cwd(t.path());
    t.put("old.sav", "old");
    t.mkdir("sub");
    ASSERT_EQ(::symlink("sub/end.sav", "link.sav"), 0);
    for (const char* name : {"old.sav", "OLD.SAV", "new.sav", "link.sav"}) EXPECT_TRUE(new_file_room(name)) << name;
    EXPECT_EQ(entries_in(t.path()), 3u);
    EXPECT_EQ(entries_in(t / "sub"), 0u);
    const Status s = new_file_room("nodir/x.sav");
    EXPECT_FALSE(s);
    EXPECT_TRUE(s.message.starts_with("cannot write a new file beside nodir/x.sav: ")) << s.message;
}

// A file its owner made read-only (in a folder that may be written) is not
// replaced by rename, asked about or emptied: every road refuses it by
// name, also for a privileged user, and leaves it as it was. A file with a
// write bit left is written as before.
TEST(SafeRewrite, AReadOnlyFileIsLeftAsItWas) {
    TempDir t;
    ScopedCwd cwd(t.path());
    t.put("ro.inp", "mine");
    ASSERT_EQ(::chmod("ro.inp", 0444), 0);
    ASSERT_EQ(::symlink("ro.inp", "link.inp"), 0);
    for (const char* name : {"ro.inp", "RO.INP", "link.inp"}) {
        SCOPED_TRACE(name);
        const Status s = rewrite_file(name, std::string_view("new"));
        EXPECT_FALSE(s);
        EXPECT_TRUE(s.message.ends_with(": the file is read-only")) << s.message;
        EXPECT_NE(s.message.find(std::string_view(name) == "link.inp" ? "link.inp" : "ro.inp"), std::string::npos)
            << s.message;
        bool asked = false;
        const WriteCheck check = check_write(name, KeepRule{}, [&](const std::string&) { return asked = true; });
        EXPECT_FALSE(check);
        EXPECT_FALSE(asked);
        EXPECT_TRUE(check.message.ends_with(" was not written: the file is read-only")) << check.message;
    }
    WorkLock lock;
    ASSERT_TRUE(hold_for_write(lock, "ro.inp"));
    EXPECT_EQ(truncate_held(lock, "ro.inp").message, "ro.inp is read-only: nothing was written");
    lock.release();
    EXPECT_EQ(read_text("ro.inp"), "mine");
    struct stat st {};
    ASSERT_EQ(::stat("ro.inp", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0444u);
    EXPECT_EQ(entries_in(t.path()), 2u);
    // Owner-writable only: its owner writes it.
    ASSERT_EQ(::chmod("ro.inp", 0644), 0);
    EXPECT_TRUE(rewrite_file("ro.inp", std::string_view("new")));
    EXPECT_EQ(read_text("ro.inp"), "new");
}

TEST(SafeRewrite, FailureNeverLosesTheOldFile) {
    TempDir t;
    t.put("save.sys", "precious");
    ScopedCwd cwd(t.path());

    // A writer that fails half-way.
    Status s = rewrite_file("SAVE.SYS", [](File& f) { return f.write("half") && false; });
    EXPECT_FALSE(s);
    EXPECT_EQ(s.message, "cannot write save.sys; the old file is kept");
    EXPECT_EQ(read_text("save.sys"), "precious");
    EXPECT_EQ(entries_in(t.path()), 1u);

    // Abandoned by the caller, or dropped without a commit.
    {
        SafeRewrite rw;
        ASSERT_TRUE(rw.begin("save.sys"));
        EXPECT_TRUE(std::filesystem::exists(rw.temp_name()));
        rw.file().write("partial");
    }
    EXPECT_EQ(read_text("save.sys"), "precious");
    EXPECT_EQ(entries_in(t.path()), 1u);

    // The disk refuses the data: a file-size limit in a child process.
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit lim{100, 100};
        ::setrlimit(RLIMIT_FSIZE, &lim);
        Status r = rewrite_file("save.sys", std::string(5000, 'z'));
        ::_exit(!r && r.message.find("File too large") != std::string::npos ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(read_text("save.sys"), "precious");
    EXPECT_EQ(entries_in(t.path()), 1u);

    // A target that cannot be written: a directory, a printer.
    t.mkdir("adir");
    EXPECT_FALSE(rewrite_file("adir", std::string_view("x")));
    EXPECT_FALSE(rewrite_file("PRN", std::string_view("x")));
    EXPECT_FALSE(rewrite_file("nodir/x.cfg", std::string_view("x")));
    EXPECT_EQ(entries_in(t.path()), 2u);
    EXPECT_TRUE(rewrite_file("NUL", std::string_view("discarded")));
}

// A new file written ahead beside the target takes the place of the one a
// later rewrite began: the commit puts what was written ahead (and what
// the rewrite added after it) in place of the old file, with the old
// file's mode, and nothing is left beside it. One that cannot be taken
// over leaves both as they were.
TEST(SafeRewrite, ANewFileWrittenAheadIsTakenOver) {
    TempDir t;
    ScopedCwd cwd(t.path());
    t.put("a.sav", "old");
    ASSERT_EQ(::chmod("a.sav", 0640), 0);
    SafeRewrite ahead, rw;
    ASSERT_TRUE(ahead.begin("a.sav", FileKind::save_file));
    ASSERT_TRUE(ahead.file().write("....ahead"));
    ASSERT_TRUE(rw.begin("a.sav", FileKind::save_file));
    ASSERT_TRUE(rw.file().write("head"));
    const std::string gone = ahead.temp_name();
    ASSERT_TRUE(rw.take_over(ahead));
    EXPECT_FALSE(std::filesystem::exists(gone));
    EXPECT_TRUE(ahead.temp_name().empty());
    EXPECT_EQ(read_text(rw.temp_name()), "....ahead");
    ASSERT_TRUE(rw.file().write_at(0, std::as_bytes(std::span<const char>("head", 4))));
    ASSERT_TRUE(rw.file().seek(9));
    ASSERT_TRUE(rw.file().write(" end"));
    ASSERT_TRUE(rw.commit());
    EXPECT_EQ(read_text("a.sav"), "headahead end");
    struct stat st {};
    ASSERT_EQ(::stat("a.sav", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(entries_in(t.path()), 1u);

    // Nothing to take over, or itself: refused, the new file kept.
    SafeRewrite none, again;
    ASSERT_TRUE(again.begin("a.sav", FileKind::save_file));
    EXPECT_FALSE(again.take_over(none));
    EXPECT_FALSE(again.take_over(again));
    again.abandon();
    EXPECT_EQ(entries_in(t.path()), 1u);
    EXPECT_EQ(read_text("a.sav"), "headahead end");
}

// A file with a second hard link is written into in place: on a disk with
// room for the new file beside it but not for the new text in the old file
// too, the old file keeps its text under both names and nothing is left
// beside it.
TEST(SafeRewrite, AFullDiskLeavesAHardLinkedFileWhole) {
    TempDir t;
    const std::string dir = t.path();
    const int rc = on_full_disk(dir, 24 * 1024, [&] {
        testkit::write_text(dir + "/a.sav", "precious");
        if (::link((dir + "/a.sav").c_str(), (dir + "/b.sav").c_str()) != 0) return 77;
        const Status s = rewrite_file(dir + "/a.sav", std::string(16 * 1024, 'n'));
        if (s || s.message.find("No space left on device") == std::string::npos) return 1;
        if (read_text(dir + "/a.sav") != "precious" || read_text(dir + "/b.sav") != "precious") return 2;
        return entries_in(dir) == 3u ? 0 : 3;
    });
    if (rc == 77) GTEST_SKIP() << "no small file system can be mounted here";
    EXPECT_EQ(rc, 0) << "1: not refused with the reason, 2: the old text changed, 3: a file left beside it";
}

// Only a regular file (or a new name) is replaced by rename: a link is
// followed to what it names, a device or FIFO gets the bytes straight
// through, and a directory is refused.
// A file that is read back while written may go only to a regular file or
// a new name; the check opens nothing, so a FIFO without a reader is
// refused at once rather than waited on.
TEST(SafeRewrite, RegularTargetsOnly) {
    TempDir t;
    t.put("file", "x");
    ASSERT_EQ(::symlink("file", (t / "link").c_str()), 0);
    ASSERT_EQ(::symlink("nothing", (t / "dangling").c_str()), 0);
    ASSERT_EQ(::mkfifo((t / "fifo").c_str(), 0600), 0);
    t.put("dir/x", "x");
    ASSERT_EQ(::symlink(null_device_path, (t / "null").c_str()), 0);
    const struct {
        std::string name;
        bool ok;
    } cases[] = {{t / "new", true},      {t / "file", true},  {t / "link", true},
                 {t / "dangling", true}, {t / "fifo", false}, {t / "dir", false},
                 {t / "null", false},    {"NUL", false},      {"LPT1", false}};
    for (const auto& c : cases) EXPECT_EQ(regular_target(c.name).ok, c.ok) << c.name;
}

TEST(SafeRewrite, EveryKindOfTarget) {
    // More than a pipe holds: the FIFO's reader must take it while it comes.
    const std::string big(200000, 'b');
    struct stat null_before {};
    ASSERT_EQ(::stat(null_device_path, &null_before), 0);
    struct Case {
        const char* what;
        std::function<bool(const TempDir&)> make;  // false: cannot be made here
        std::string error;                         // empty: the rewrite succeeds
        std::function<void(const TempDir&)> check;
        std::size_t entries;  // in the directory afterwards: nothing left beside
    };
    std::unique_ptr<FifoReader> fifo;
    const std::vector<Case> cases = {
        {"a new name", [](const TempDir&) { return true; }, "",
         [&](const TempDir& t) {
             EXPECT_EQ(entry_kind(t / "out"), "file");
             EXPECT_EQ(read_text(t / "out"), big);
         },
         1},
        {"a regular file",
         [](const TempDir& t) {
             t.put("out", "old");
             return true;
         },
         "", [&](const TempDir& t) { EXPECT_EQ(read_text(t / "out"), big); }, 1},
        {"a chain of links to a file in another directory",
         [](const TempDir& t) {
             t.put("sub/real", "old");
             return ::symlink("sub/real", (t / "mid").c_str()) == 0 && ::symlink("mid", (t / "out").c_str()) == 0;
         },
         "",
         [&](const TempDir& t) {
             EXPECT_EQ(entry_kind(t / "out"), "link");
             EXPECT_EQ(entry_kind(t / "mid"), "link");
             EXPECT_EQ(read_text(t / "sub/real"), big);
             EXPECT_EQ(entries_in(t / "sub"), 1u);
         },
         3},
        {"a dangling link",
         [](const TempDir& t) {
             t.mkdir("sub");
             return ::symlink("sub/made", (t / "out").c_str()) == 0;
         },
         "",
         [&](const TempDir& t) {
             EXPECT_EQ(entry_kind(t / "out"), "link");
             EXPECT_EQ(entry_kind(t / "sub/made"), "file");
             EXPECT_EQ(read_text(t / "sub/made"), big);
         },
         2},
        {"a FIFO",
         [&](const TempDir& t) {
             fifo = std::make_unique<FifoReader>(t / "out");
             return fifo->ready();
         },
         "",
         [&](const TempDir& t) {
             EXPECT_EQ(fifo->finish().size(), big.size());
             EXPECT_EQ(fifo->finish(), big);
             EXPECT_EQ(entry_kind(t / "out"), "fifo");
         },
         1},
        // Without a reader the write fails at once instead of waiting.
        {"a FIFO nothing reads", [](const TempDir& t) { return ::mkfifo((t / "out").c_str(), 0600) == 0; },
         "cannot write out: No such device or address",
         [](const TempDir& t) { EXPECT_EQ(entry_kind(t / "out"), "fifo"); }, 1},
        {"a character device", [](const TempDir& t) { return kit_test::make_null_device(t / "out"); }, "",
         [](const TempDir& t) { EXPECT_TRUE(kit_test::is_null_device(t / "out")); }, 1},
        {"a link to a character device",
         [](const TempDir& t) {
             return kit_test::make_null_device(t / "dev") && ::symlink("dev", (t / "out").c_str()) == 0;
         },
         "",
         [](const TempDir& t) {
             EXPECT_EQ(entry_kind(t / "out"), "link");
             EXPECT_TRUE(kit_test::is_null_device(t / "dev"));
         },
         2},
        {"a directory",
         [](const TempDir& t) {
             t.mkdir("out");
             return true;
         },
         "cannot write out: Is a directory", [](const TempDir& t) { EXPECT_EQ(entry_kind(t / "out"), "directory"); },
         1},
        {"a link to a directory",
         [](const TempDir& t) {
             t.mkdir("dir");
             return ::symlink("dir", (t / "out").c_str()) == 0;
         },
         "cannot write dir: Is a directory", [](const TempDir& t) { EXPECT_EQ(entry_kind(t / "out"), "link"); }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir t;
        if (!c.make(t)) {
            std::printf("[ skipped  ] %s: cannot be made here\n", c.what);
            continue;
        }
        ScopedCwd cwd(t.path());
        Status s = rewrite_file("out", std::string_view(big));
        if (c.error.empty()) {
            EXPECT_TRUE(s) << s.message;
        } else {
            EXPECT_FALSE(s);
            EXPECT_EQ(s.message, c.error);
        }
        c.check(t);
        EXPECT_EQ(entries_in(t.path()), c.entries);
        fifo.reset();
    }
    struct stat null_after {};
    ASSERT_EQ(::stat(null_device_path, &null_after), 0);
    EXPECT_TRUE(S_ISCHR(null_after.st_mode));
    EXPECT_EQ(null_after.st_ino, null_before.st_ino);
    EXPECT_EQ(null_after.st_rdev, null_before.st_rdev);
}

// A rename never puts the file in place of a link, a device or a FIFO.
TEST(FileServices, RenameReplacesOnlyARegularFile) {
    TempDir t;
    ScopedCwd cwd(t.path());
    t.put("other", "other");
    ASSERT_EQ(::symlink("other", "link"), 0);
    ASSERT_EQ(::mkfifo("fifo", 0600), 0);
    t.mkdir("dir");
    std::vector<std::string> targets = {"link", "fifo", "dir"};
    if (kit_test::make_null_device(t / "dev")) targets.push_back("dev");
    for (const std::string& target : targets) {
        SCOPED_TRACE(target);
        const std::string kind = entry_kind(target);
        t.put("src", "payload");
        Status s = rename_file("src", target);
        EXPECT_FALSE(s);
        EXPECT_EQ(s.message,
                  "cannot rename src to " + target + (target == "dir" ? ": Is a directory" : ": not a regular file"));
        EXPECT_EQ(entry_kind(target), kind);
        EXPECT_EQ(read_text("src"), "payload");
    }
    EXPECT_EQ(read_text("other"), "other");
}

}  // namespace
