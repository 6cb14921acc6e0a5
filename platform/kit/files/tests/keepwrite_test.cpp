#include "platform/kit/files/keepwrite.h"

#include "testkit/files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

using namespace zolm::kit;
using testkit::read_text;
using testkit::ScopedCwd;
using testkit::TempDir;
using testkit::write_text;

namespace {

// Each rule against an existing file: whether the write may go on, whether
// the question was asked, and what is kept.
TEST(KeepWrite, EachRuleOnAnExistingFile) {
    TempDir dir;
    ScopedCwd cwd(dir.path());
    struct Case {
        const char* what;
        WhenExists when;
        int answer;  // -1: nobody to ask, 0 no, 1 yes
        bool backup;
        bool go, asked, cancelled;
    };
    const std::vector<Case> cases = {
        {"replace", WhenExists::replace, -1, false, true, false, false},
        {"replace keeping .BAK", WhenExists::replace, -1, true, true, false, false},
        {"refuse", WhenExists::refuse, 1, false, false, false, false},
        {"ask, yes", WhenExists::ask, 1, true, true, true, false},
        {"ask, no", WhenExists::ask, 0, true, false, true, true},
        {"ask, nobody to ask", WhenExists::ask, -1, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove("b.BAK");
        ASSERT_TRUE(write_text("b.KIA", "old cases"));
        KeepRule rule;
        rule.when_exists = c.when;
        if (c.backup) rule.backup = backup_name("b.KIA");
        bool asked = false;
        AskFunction ask;
        if (c.answer >= 0)
            ask = [&](const std::string& q) {
                asked = true;
                EXPECT_EQ(q, "Replace b.KIA? (y/n)");
                return c.answer == 1;
            };
        WriteCheck w = check_write("B.kia", rule, ask);
        EXPECT_EQ(w.ok, c.go) << w.message;
        EXPECT_TRUE(w.existed);
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(w.cancelled, c.cancelled);
        if (!w.ok) {
            EXPECT_NE(w.message.find("b.KIA was not written"), std::string::npos) << w.message;
        }
        EXPECT_EQ(std::filesystem::exists("b.BAK"), c.go && c.backup);
        if (c.go && c.backup) {
            EXPECT_EQ(read_text("b.BAK"), "old cases");
        }
        EXPECT_EQ(read_text("b.KIA"), "old cases");
    }
    // A name that gives nothing is written under every rule, asking nothing.
    KeepRule refuse;
    refuse.when_exists = WhenExists::refuse;
    WriteCheck w = check_write("new.KIA", refuse);
    EXPECT_TRUE(w.ok);
    EXPECT_FALSE(w.existed);
}

// A file changed by another program since it was read is never written over
// unasked, and the message names the change.
TEST(KeepWrite, AFileChangedSinceItWasReadIsNamed) {
    TempDir dir;
    ScopedCwd cwd(dir.path());
    ASSERT_TRUE(write_text("w.plt", std::string(2186, 'p')));
    KeepRule rule;
    rule.when_exists = WhenExists::replace;
    rule.read_as = stamp_file("w.plt");
    EXPECT_TRUE(check_write("w.plt", rule).ok);  // unchanged

    ASSERT_TRUE(write_text("w.plt", std::string(4338, 'p')));
    WriteCheck w = check_write("w.plt", rule);
    EXPECT_FALSE(w.ok);
    EXPECT_NE(w.message.find("it grew from 2,186 to 4,338 bytes"), std::string::npos) << w.message;

    // Under ask the person is told the change and may still go on.
    rule.when_exists = WhenExists::ask;
    std::string question;
    w = check_write("w.plt", rule, [&](const std::string& q) {
        question = q;
        return true;
    });
    EXPECT_TRUE(w.ok);
    EXPECT_NE(question.find("changed on disk since it was read"), std::string::npos) << question;

    // Replaced by a new file (a rename over it) and removed.
    ASSERT_TRUE(write_text("other", std::string(4338, 'p')));
    std::filesystem::rename("other", "w.plt");
    EXPECT_EQ(change_since(rule.read_as.value(), "w.plt"), "it was replaced by another file");
    std::filesystem::remove("w.plt");
    EXPECT_EQ(change_since(rule.read_as.value(), "w.plt"), "it was removed");
}

TEST(KeepWrite, AppendOnlyToAFileOfTheProgramsOwnKind) {
    TempDir dir;
    ScopedCwd cwd(dir.path());
    ASSERT_TRUE(write_text("victim.dat", "my notes\n"));
    KeepRule rule;
    rule.when_exists = WhenExists::replace;
    rule.what = "plot file";
    rule.own_kind = [](std::string_view name) { return read_text(std::string(name)).rfind("PLOT", 0) == 0; };
    WriteCheck w = check_write("victim.dat", rule);
    EXPECT_FALSE(w.ok);
    EXPECT_EQ(w.message, "victim.dat was not written: it is not a plot file of this program's");
    ASSERT_TRUE(write_text("mine.plt", "PLOT records"));
    EXPECT_TRUE(check_write("mine.plt", rule).ok);
}

TEST(KeepWrite, SameFileByInodeWhateverTheSpelling) {
    TempDir dir;
    ScopedCwd cwd(dir.path());
    ASSERT_TRUE(write_text("example.inp", "x"));
    ASSERT_TRUE(write_text("other.inp", "x"));
    std::filesystem::create_directory("sub");
    ASSERT_EQ(::symlink("../example.inp", "sub/link.inp"), 0);
    EXPECT_TRUE(same_file("example.inp", "EXAMPLE.INP"));
    EXPECT_TRUE(same_file("example.inp", "./sub/../example.inp"));
    EXPECT_TRUE(same_file("sub/link.inp", "example.inp"));
    EXPECT_FALSE(same_file("other.inp", "example.inp"));
    EXPECT_FALSE(same_file("none.inp", "none.inp"));
    EXPECT_EQ(backup_name("dir.x/b"), "dir.x/b.BAK");
    EXPECT_EQ(backup_name("b.KIA"), "b.BAK");
}

// Two programs each changed one byte of a file both read: the one that
// writes last keeps the other's change and applies its own; a file of
// another size than this program's is written as this program holds it.
TEST(KeepWrite, MergeLaysOnlyThisProgramsChangesOverTheFile) {
    using Bytes = std::vector<std::uint8_t>;
    const Bytes base{1, 2, 3, 4}, mine{1, 9, 3, 4}, theirs{1, 2, 3, 7};
    EXPECT_EQ(merge_changes(base, mine, theirs), (Bytes{1, 9, 3, 7}));
    EXPECT_EQ(merge_changes(base, mine, Bytes{1, 8, 3, 4}), mine) << "both changed one byte: this program's";
    EXPECT_EQ(merge_changes(base, mine, Bytes{1, 2}), mine);
    EXPECT_EQ(merge_changes(base, base, theirs), theirs) << "nothing changed here";
}

}  // namespace
