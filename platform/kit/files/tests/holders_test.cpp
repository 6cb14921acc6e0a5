#include "platform/kit/files/holders.h"
#include "platform/kit/files/files.h"
#include "platform/kit/files/rewrite.h"
#include "platform/kit/files/workfile.h"
#include "platform/kit/files/writepath.h"

#include "platform/kit/files/tests/other_holder.h"
#include "testkit/files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

using namespace zolm::kit;
using testkit::read_text;
using testkit::TempDir;
using zolm::kit::testing::OtherHolder;

namespace {

namespace fs = std::filesystem;

// How every program names the holder pid: "another program (PROGRAM,
// process N)", the name the system gives its program.
std::string named(long pid) {
    const std::string program = program_of(pid);
    EXPECT_FALSE(program.empty()) << pid;
    return "another program (" + program + ", process " + std::to_string(pid) + ")";
}

// The holder's words: its program and process, its process alone when the
// system names no program (the process has ended), nothing more when not
// even the process is known; in capitals for a listing.
TEST(Holders, TheHolderIsNamedInTheSameWordsEverywhere) {
    const long ended = [] {
        const pid_t child = ::fork();
        if (child == 0) ::_exit(0);
        ::waitpid(child, nullptr, 0);
        return static_cast<long>(child);
    }();
    const std::string program = program_of(::getpid());
    ASSERT_FALSE(program.empty());
    const std::string me = std::to_string(::getpid());
    struct Case {
        long process;
        std::string program, words;
    } const table[] = {
        {::getpid(), "", "another program (" + program + ", process " + me + ")"},
        {::getpid(), "ki", "another program (ki, process " + me + ")"},
        {ended, "", "another program (process " + std::to_string(ended) + ")"},
        {0, "ki", "another program"},
        {-1, "", "another program"},
    };
    for (const Case& c : table) {
        EXPECT_EQ(holder_words(c.process, c.program), c.words);
        std::string upper = c.words;
        for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        EXPECT_EQ(holder_words_in_capitals(c.process, c.program), upper);
    }
    EXPECT_EQ((Holder{"/d/f.sav", ::getpid(), "ki", FileKind::none}).message(),
              "/d/f.sav is in use by another program (ki, process " + me + ")");
}

TEST(Holders, AHeldFileIsSeenUnderEveryNameItGoesBy) {
    TempDir t;
    t.put("example.OUT", "listing so far\n");
    t.mkdir("elsewhere");
    fs::create_symlink(t / "example.OUT", t / "elsewhere/soft.txt");
    fs::create_hard_link(t / "example.OUT", t / "elsewhere/hard.txt");
    OtherHolder other(t / "example.OUT");
    ASSERT_TRUE(other.taken());
    for (const std::string& name :
         {t / "example.OUT", t / "elsewhere/soft.txt", t / "elsewhere/hard.txt", t / "elsewhere/../example.OUT"}) {
        const auto h = find_holder(name);
        ASSERT_TRUE(h) << name;
        EXPECT_EQ(h->process, other.pid()) << name;
        EXPECT_EQ(h->message(), h->file + " is in use by " + named(other.pid()));
    }
    // The hard link cannot be locked by its own name while the file is held.
    WorkLock mine;
    const Status refused = mine.take(t / "elsewhere/hard.txt");
    EXPECT_FALSE(refused);
    EXPECT_TRUE(mine.busy());
    EXPECT_EQ(mine.holder(), other.pid());
    other.let_go();
    EXPECT_FALSE(find_holder(t / "elsewhere/hard.txt"));
    EXPECT_TRUE(mine.take(t / "elsewhere/hard.txt"));
    // Held by this program: never another program's.
    EXPECT_FALSE(find_holder(t / "example.OUT"));
}

TEST(Holders, AFileThisProgramKeepsLockedIsItsOwnToLock) {
    TempDir t;
    t.put("scratch.sav", "a data set");
    // A scratch file's own hold (kit::hold_file) on a descriptor of its own.
    const int fd = ::open((t / "scratch.sav").c_str(), O_RDONLY);
    ASSERT_TRUE(hold_file(fd));
    EXPECT_FALSE(find_holder(t / "scratch.sav"));
    WorkLock lock;
    EXPECT_TRUE(lock.take(t / "scratch.sav"));
    ::close(fd);
}

TEST(Holders, ADataFileFamilyIsHeldThroughItsHeadAndAnyLink) {
    TempDir t;
    t.put("survey.DCH", "definitions");
    t.put("survey.KIA", "cases");
    t.put("survey.BAK", "old cases");
    fs::create_hard_link(t / "survey.KIA", t / "hard.txt");
    EXPECT_EQ(family_head(t / "survey.kia"), t / "survey.DCH");
    EXPECT_EQ(family_head(t / "survey.DAK"), t / "survey.DCH");
    EXPECT_FALSE(family_head(t / "other.KIA"));  // no head: no family
    EXPECT_FALSE(family_head(t / "survey.txt"));
    OtherHolder ki(t / "survey.DCH");
    ASSERT_TRUE(ki.taken());
    for (const std::string& name :
         {t / "survey.DCH", t / "survey.KIA", t / "survey.kia", t / "survey.BAK", t / "survey.DAK", t / "hard.txt"}) {
        const auto h = find_holder(name);
        ASSERT_TRUE(h) << name;
        EXPECT_EQ(h->process, ki.pid()) << name;
    }
    EXPECT_FALSE(find_holder(t / "survey.txt"));
}

TEST(Holders, AFileItsHolderReplacesStaysHeld) {
    TempDir t;
    t.put("plots.PLT", "first");
    OtherHolder other(t / "plots.PLT", true);
    ASSERT_TRUE(other.taken());
    EXPECT_EQ(read_text(t / "plots.PLT"), "rewritten by its holder");
    fs::create_hard_link(t / "plots.PLT", t / "later.txt");
    const auto h = find_holder(t / "later.txt");
    ASSERT_TRUE(h);
    EXPECT_EQ(h->process, other.pid());
}

TEST(WritePath, AHeldFileIsRefusedAtOnceNamingItsHolderAndLeftAsItWas) {
    TempDir t;
    t.put("survey.DCH", "definitions");
    t.put("survey.KIA", "cases");
    fs::create_hard_link(t / "survey.KIA", t / "hard.txt");
    OtherHolder ki(t / "survey.DCH");
    ASSERT_TRUE(ki.taken());
    for (const std::string& name : {t / "survey.KIA", t / "hard.txt"}) {
        WorkLock lock;
        const WriteHold h = hold_for_write(lock, name);
        EXPECT_FALSE(h) << name;
        ASSERT_TRUE(h.holder);
        EXPECT_EQ(h.holder->process, ki.pid());
        EXPECT_NE(h.message.find(named(ki.pid())), std::string::npos) << h.message;
        EXPECT_FALSE(lock.held());
        EXPECT_FALSE(remove_held(lock, name));
        EXPECT_FALSE(rename_held(lock, t / "survey.DCH", name));
        // A removal, rename or rewrite that does not ask first is refused
        // all the same.
        EXPECT_FALSE(delete_file(name)) << name;
        t.put("other.txt", "other");
        EXPECT_FALSE(rename_file(t / "other.txt", name)) << name;
        const Status rewritten = rewrite_file(name, std::string_view("a stranger's bytes"));
        EXPECT_FALSE(rewritten) << name;
        EXPECT_NE(rewritten.message.find(named(ki.pid())), std::string::npos) << rewritten.message;
    }
    EXPECT_EQ(read_text(t / "survey.KIA"), "cases");
    EXPECT_EQ(read_text(t / "survey.DCH"), "definitions");
}

// A name given as it stands (relative) holds one file before the file is
// made and after, also through a folder reached by a link: a program that
// waits for another to make a file then knows the hold it took as its own.
TEST(WritePath, ANameHoldsOneTargetBeforeItsFileIsMadeAndAfter) {
    testkit::TempCwd t;
    t.mkdir("real");
    fs::create_directory_symlink(t / "real", t / "via");
    for (const char* name : {"k.sav", "via/k.sav", "./real/../k.sav"}) {
        SCOPED_TRACE(name);
        const std::string before = hold_target(name);
        EXPECT_EQ(before.front(), '/');
        t.put(name, "");
        EXPECT_EQ(hold_target(name), before);
        fs::remove(name);
    }
    EXPECT_EQ(hold_target("via/k.sav"), hold_target(t / "real/k.sav"));
}

TEST(WritePath, AWriterOfAKindReplacesOnlyItsKindAndRemovesOnlyUnderItsHold) {
    TempDir t;
    t.put("notes.txt", "a person's notes");
    t.put("old.sav", "SAVE FILE");
    const auto save_kind = [](const std::string& path) { return read_text(path).starts_with("SAVE"); };
    WriteRule rule;
    rule.kind = save_kind;
    rule.not_kind = " is not a save file";
    {
        WorkLock lock;
        const WriteHold h = hold_for_write(lock, t / "notes.txt", rule);
        EXPECT_FALSE(h);
        EXPECT_TRUE(h.wrong_kind);
        EXPECT_EQ(h.message, t / "notes.txt" + " is not a save file");
        EXPECT_FALSE(lock.held());
    }
    WorkLock lock;
    ASSERT_TRUE(hold_for_write(lock, t / "old.sav", rule));
    EXPECT_TRUE(lock.held());
    // Removal goes only under the hold of that very file.
    EXPECT_FALSE(remove_held(lock, t / "notes.txt"));
    EXPECT_TRUE(fs::exists(t / "notes.txt"));
    EXPECT_TRUE(remove_held(lock, t / "old.sav"));
    EXPECT_FALSE(fs::exists(t / "old.sav"));
}

// A device or a FIFO takes no hold and is never removed or renamed over:
// the refusal says why.
TEST(HeldWrite, ADeviceOrAFifoIsRefusedAsNotARegularFile) {
    TempDir t;
    ASSERT_EQ(::mkfifo((t / "fifo").c_str(), 0600), 0);
    for (const std::string& target : {std::string("/dev/zero"), t / "fifo"}) {
        WorkLock lock;
        (void)hold_for_write(lock, target);
        const Status removed = remove_held(lock, target);
        EXPECT_FALSE(removed);
        EXPECT_EQ(removed.message, "cannot change " + target + ": it is not a regular file");
        EXPECT_EQ(rename_held(lock, t / "none", target).message, removed.message);
    }
    EXPECT_TRUE(fs::exists(t / "fifo"));
}

TEST(LockWait, TheWaitIsSaidAtOnceAndEndsWhenTheHolderLetsGo) {
    TempDir t;
    t.put("example.OUT", "listing\n");
    fs::create_hard_link(t / "example.OUT", t / "hard.OUT");
    OtherHolder other(t / "example.OUT");
    ASSERT_TRUE(other.taken());
    const long pid = other.pid();
    const std::string holder = named(pid);  // asked while it runs
    std::vector<std::string> said;
    WorkLock lock;
    // The line comes before the wait ends: the holder is let go only once
    // the line was said.
    const Status s = wait_for_lock(lock, t / "hard.OUT", 300, [&](const std::string& line) {
        said.push_back(line);
        other.let_go();
    });
    EXPECT_TRUE(s);
    EXPECT_TRUE(lock.held());
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0], " " + t / "hard.OUT" + " is in use by " + holder + ": waiting for it at most 300 seconds ...")
        << said[0];
}

TEST(LockWait, AHolderThatStaysIsGivenUpOnWithTheReason) {
    TempDir t;
    t.put("save.sav", "SAVE");
    OtherHolder other(t / "save.sav");
    ASSERT_TRUE(other.taken());
    std::vector<std::string> said;
    WorkLock lock;
    const Status s = wait_for_lock(lock, t / "save.sav", 1, [&](const std::string& line) { said.push_back(line); });
    EXPECT_FALSE(s);
    EXPECT_EQ(s.message, t / "save.sav" + " is in use by " + named(other.pid()));
    EXPECT_EQ(said.size(), 1u);
    EXPECT_FALSE(lock.held());
}

// A hold of this program's own (its listing, under another lock) never lets
// go while the program waits: refused at once, never waited on, and nothing
// is said of a wait.
TEST(LockWait, AHoldOfThisProgramsOwnIsRefusedAtOnce) {
    TempDir t;
    t.put("run.out", "LISTING");
    WorkLock listing;
    ASSERT_TRUE(listing.take(t / "run.out"));
    std::vector<std::string> said;
    WorkLock lock;
    const auto start = std::chrono::steady_clock::now();
    const WriteHold h = wait_for_lock(lock, t / "run.out", 5, [&](const std::string& line) { said.push_back(line); });
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_FALSE(h);
    EXPECT_TRUE(h.own);
    EXPECT_EQ(h.message, t / "run.out" + " is in use by this program itself");
    EXPECT_TRUE(said.empty());
    EXPECT_LT(took, std::chrono::seconds(2));
    EXPECT_FALSE(lock.held());
    EXPECT_EQ(read_text(t / "run.out"), "LISTING");
}

// A file the writer would refuse for its kind is refused at once, whoever
// holds it: no wait for a holder that could only end in the same refusal.
TEST(LockWait, AFileOfAnotherKindIsRefusedBeforeAnyWait) {
    TempDir t;
    t.put("notes.txt", "my notes");
    OtherHolder other(t / "notes.txt");
    ASSERT_TRUE(other.taken());
    std::vector<std::string> said;
    WriteRule rule;
    rule.wait_seconds = 5;
    rule.say = [&](const std::string& line) { said.push_back(line); };
    rule.kind = [](const std::string&) { return false; };
    rule.not_kind = " is not a save file";
    WorkLock lock;
    const auto start = std::chrono::steady_clock::now();
    const WriteHold h = hold_for_write(lock, t / "notes.txt", rule);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_FALSE(h);
    EXPECT_TRUE(h.wrong_kind);
    EXPECT_EQ(h.message, t / "notes.txt" + " is not a save file");
    EXPECT_TRUE(said.empty());
    EXPECT_FALSE(lock.held());
}

// A member of a data file's family that data entry holds, not made yet, is
// refused at once as that data file's, naming data entry's program: no
// wait for the family's holder. held_refusal says the same of a member
// made already (the copy a save keeps is a person's file by what it holds).
TEST(LockWait, AMemberOfAHeldDataFileIsRefusedAtOnce) {
    TempDir t;
    t.put("kd.DCH", "definitions");
    t.put("kd.BAK", "an earlier copy of the cases\n");
    OtherHolder other(t / "kd.DCH");
    ASSERT_TRUE(other.taken());
    const std::string holder = "in use by " + named(other.pid());
    for (const char* member : {"kd.KIA", "KD.DAK", "kd.bak"}) {
        SCOPED_TRACE(member);
        WriteRule rule;
        rule.wait_seconds = 5;
        rule.writes = FileKind::plot_file;
        WorkLock lock;
        const auto start = std::chrono::steady_clock::now();
        const WriteHold h = hold_for_write(lock, t / member, rule);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        EXPECT_FALSE(h);
        EXPECT_TRUE(h.wrong_kind);
        EXPECT_NE(h.message.find("data entry"), std::string::npos) << h.message;
        EXPECT_NE(h.message.find(holder), std::string::npos) << h.message;
        EXPECT_FALSE(fs::exists(t / member));
    }
    for (const char* member : {"kd.BAK", "kd.KIA", "kd.DCH"}) {
        SCOPED_TRACE(member);
        const auto said = held_refusal(t / member, t / member, FileKind::save_file);
        ASSERT_TRUE(said);
        EXPECT_NE(said->find("data entry"), std::string::npos) << *said;
        EXPECT_NE(said->find(holder), std::string::npos) << *said;
    }
    EXPECT_FALSE(held_refusal(t / "kd.DCH", t / "kd.DCH", FileKind::data_file));
    EXPECT_EQ(t.read("kd.BAK"), "an earlier copy of the cases\n");
}

// A file another program holds as one of the package's kinds is of that
// kind before it holds a byte (a listing its run has not written yet, or a
// name not made yet): a writer of another kind refuses it at once, naming
// its holder, under any name (a hard link the holder never named too); a
// writer of that kind waits for it. A copy a data file's save
// keeps (.DAK), held with its family, is that data file's under a hard link.
TEST(LockWait, AFileHeldAsAnotherKindIsRefusedBeforeAnyWait) {
    TempDir t;
    t.put("run.out", "");
    OtherHolder listing(t / "run.out", false, FileKind::listing);
    OtherHolder unmade(t / "next.out", false, FileKind::listing);
    t.put("kd.DCH", std::string("\x04\x00"
                                "demo\x02\x00\x00\x00\x00\x00\x00\x00\x00\x00\x08\x00",
                                18));
    t.put("kd.DAK", std::string("\x04\x00"
                                "demo\x02\x00\x00\x00\x00\x00\x00\x00\x00\x00\x08\x00",
                                18));
    fs::create_hard_link(t / "kd.DAK", t / "hk.txt");
    t.mkdir("elsewhere");
    fs::create_hard_link(t / "run.out", t / "elsewhere/hard.out");
    OtherHolder ki(t / "kd.DCH");
    ASSERT_TRUE(listing.taken() && unmade.taken() && ki.taken());
    const struct {
        const char* name;
        FileKind writes;
        const char* says;  // empty: waited for
    } cases[] = {
        {"run.out", FileKind::save_file, "is a listing of the package ("},
        {"run.out", FileKind::plot_file, "is a listing of the package ("},
        {"next.out", FileKind::portable_file, "is a listing of the package ("},
        {"hk.txt", FileKind::portable_file, "is a data file of the package's data entry"},
        {"elsewhere/hard.out", FileKind::save_file, "is a listing of the package ("},
        {"elsewhere/hard.out", FileKind::plot_file, "is a listing of the package ("},
        {"run.out", FileKind::listing, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + kind_words(c.writes));
        std::vector<std::string> said;
        WriteRule rule;
        rule.wait_seconds = 1;
        rule.say = [&](const std::string& line) { said.push_back(line); };
        rule.writes = c.writes;
        WorkLock lock;
        const WriteHold h = hold_for_write(lock, t / c.name, rule);
        EXPECT_FALSE(h);
        EXPECT_EQ(h.wrong_kind, *c.says != '\0');
        EXPECT_EQ(said.empty(), *c.says != '\0');
        if (*c.says != '\0') {
            EXPECT_NE(h.message.find(c.says), std::string::npos) << h.message;
        }
        if (*c.says != '\0' && c.writes != FileKind::portable_file) {
            EXPECT_NE(h.message.find("process " + std::to_string(listing.pid()) + ")"), std::string::npos) << h.message;
        }
    }
    EXPECT_EQ(t.read("run.out"), "");
    EXPECT_FALSE(fs::exists(t / "next.out"));
}

}  // namespace
