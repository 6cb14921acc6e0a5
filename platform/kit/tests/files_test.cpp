/*
 * Tests the file layer inside a temporary directory that ScopedCwd makes the working directory, so
 * relative names resolve there. It covers positioned and sequential I/O on a File, the open modes
 * with their error numbers and messages, and names matched without regard to case and with
 * backslashes. It also covers device names that never create files, the copy, rename and delete
 * services, and rewrite_file, which replaces the target only when the write succeeds.
 */
#include "platform/kit/files.h"
#include "platform/kit/rewrite.h"

#include "test_util.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <filesystem>

using namespace zolm::kit;
using kit_test::read_text;
using kit_test::ScopedCwd;
using kit_test::TempDir;

namespace {

std::span<const std::byte> bytes(std::string_view s) { return std::as_bytes(std::span(s.data(), s.size())); }

std::string as_text(std::span<const std::byte> b) {
    return std::string(reinterpret_cast<const char*>(b.data()), b.size());
}

// Counts a directory's entries, used to show that a failed or abandoned rewrite leaves no
// temporary file behind.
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
    // Writing first at 164 (record 2 of 82 bytes) leaves a hole before it; the size is 164 + 5 =
    // 169.
    ASSERT_TRUE(f.write_at(2 * 82, bytes("third")));
    ASSERT_TRUE(f.write_at(0, bytes("first")));
    EXPECT_EQ(f.size(), 2u * 82 + 5);

    std::array<std::byte, 5> buf{};
    EXPECT_EQ(f.read_at(164, buf), 5u);
    EXPECT_EQ(as_text(buf), "third");
    EXPECT_EQ(f.read_at(82, buf), 5u);  // the hole reads as zeros
    EXPECT_EQ(as_text(buf), std::string(5, '\0'));
    // From 167 only bytes 167 and 168 exist in the 169-byte file, so two are read; past the end
    // gives zero.
    EXPECT_EQ(f.read_at(167, buf), 2u);  // short at the end
    EXPECT_EQ(f.read_at(1000, buf), 0u);

    ASSERT_TRUE(f.seek(1));
    EXPECT_EQ(f.read(std::span(buf).first(4)), 4u);
    EXPECT_EQ(as_text(std::span(buf).first(4)), "irst");
    EXPECT_EQ(f.tell(), 5u);
    ASSERT_TRUE(f.close());
    EXPECT_FALSE(f.is_open());
    // After close, read returns no value and error() reports EBADF.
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

    // The name is matched to the existing entry regardless of case, and name() gives the spelling
    // found on disk.
    ASSERT_TRUE(f.open("OLD.TXT", Access::read));  // found without regard to case
    EXPECT_EQ(f.name(), "Old.Txt");
    // open_create keeps existing contents, append writes after them, and create empties the same
    // entry instead of adding a name that differs in case.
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

TEST(File, DeviceNames) {
    TempDir t;
    ScopedCwd cwd(t.path());
    File f;
    // NUL is a sink: writes succeed and reads hit the end at once, with or without a trailing
    // colon.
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

    // CON maps onto descriptor 1, and close must leave it open, as the fcntl check confirms.
    ASSERT_TRUE(f.open("CON", Access::create));  // the standard output, not closed with the handle
    EXPECT_EQ(f.descriptor(), STDOUT_FILENO);
    f.close();
    EXPECT_NE(::fcntl(STDOUT_FILENO, F_GETFD), -1);

    // None of the device opens made an entry, and the exists, delete and rename services refuse
    // device names too.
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

TEST(FileServices, ExistsDeleteCopyRename) {
    TempDir t;
    t.put("Data/In.Dat", "payload");
    ScopedCwd cwd(t.path());

    // Backslashes act as separators and each component is matched without regard to case.
    EXPECT_TRUE(file_exists("DATA\\IN.DAT"));
    EXPECT_FALSE(file_exists("data\\out.dat"));

    ASSERT_TRUE(copy_file("data\\in.dat", "DATA\\Copy.Dat"));
    EXPECT_EQ(read_text("Data/Copy.Dat"), "payload");
    t.put("Data/Copy.Dat", "older");
    // The destination resolves to the existing Copy.Dat despite its case, so it is replaced, not
    // duplicated.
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
    // delete_file refuses a directory and leaves it in place; deleting a file already gone also
    // fails.
    EXPECT_FALSE(delete_file("DATA"));  // directories are not deleted
    EXPECT_TRUE(std::filesystem::exists("Data"));
}

TEST(SafeRewrite, ReplacesAndKeepsPermissionsAndLinks) {
    TempDir t;
    t.put("Config.cfg", "old");
    ::chmod((t / "Config.cfg").c_str(), 0640);
    ::symlink("Config.cfg", (t / "link.cfg").c_str());
    ScopedCwd cwd(t.path());

    // The replacement keeps the old file's 0640 mode.
    ASSERT_TRUE(rewrite_file("CONFIG.CFG", std::string_view("new")));
    EXPECT_EQ(read_text("Config.cfg"), "new");
    struct stat st {};
    ::stat("Config.cfg", &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    // Rewriting through a symlink keeps the link and replaces the file it points to.
    ASSERT_TRUE(rewrite_file("link.cfg", std::string_view("via link")));
    ::lstat("link.cfg", &st);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(read_text("Config.cfg"), "via link");

    ASSERT_TRUE(rewrite_file("Fresh.Cfg", std::string_view("first")));  // a new file
    EXPECT_EQ(read_text("Fresh.Cfg"), "first");
    EXPECT_EQ(entries_in(t.path()), 3u);  // no new-file leftovers
}

TEST(SafeRewrite, FailureNeverLosesTheOldFile) {
    TempDir t;
    t.put("save.sys", "precious");
    ScopedCwd cwd(t.path());

    // A writer that fails half-way.
    Status s = rewrite_file("SAVE.SYS", [](File& f) { return f.write("half") && false; });
    // The callback's false result aborts the rewrite; the message uses the name as found on disk.
    EXPECT_FALSE(s);
    EXPECT_EQ(s.message, "cannot write save.sys; the old file is kept");
    EXPECT_EQ(read_text("save.sys"), "precious");
    EXPECT_EQ(entries_in(t.path()), 1u);

    // Abandoned by the caller, or dropped without a commit.
    {
        // A SafeRewrite destroyed without a commit removes its temporary file and leaves the
        // target untouched.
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
    // The child ignores SIGXFSZ so the 100-byte limit makes the write fail with "File too large"
    // instead of killing it; the exit code carries the verdict.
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
    // The failed rewrite in the child left the original contents and no temporary file.
    EXPECT_EQ(read_text("save.sys"), "precious");
    EXPECT_EQ(entries_in(t.path()), 1u);

    // A target that cannot be written: a directory, a printer.
    t.mkdir("adir");
    // A directory, a printer and a missing parent all fail; the count of 2 is the old file and
    // adir.
    EXPECT_FALSE(rewrite_file("adir", std::string_view("x")));
    EXPECT_FALSE(rewrite_file("PRN", std::string_view("x")));
    EXPECT_FALSE(rewrite_file("nodir/x.cfg", std::string_view("x")));
    EXPECT_EQ(entries_in(t.path()), 2u);
    EXPECT_TRUE(rewrite_file("NUL", std::string_view("discarded")));
}

}  // namespace
