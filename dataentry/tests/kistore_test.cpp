// The case store: the list of cases over the work file, saving the case
// file with the definition file, and the rebuilds for a new slot layout.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "dataentry/logic/kirebuild.h"
#include "dataentry/store/kidch.h"
#include "dataentry/store/kisave.h"
#include "dataentry/store/kistore.h"
#include "testkit/files.h"

namespace {

using namespace zolm::ki;
using testkit::read_text;

// Records of 4 bytes: "AAAA", "BBBB", ...
std::string rec(char c) { return std::string(4, c); }

// The first letters of the records in list order.
std::string order(CaseStore& s) {
    std::string out, buf;
    for (std::int64_t n = 1; n <= s.count(); ++n) {
        EXPECT_EQ(s.isread(n, buf), 1);
        out += buf[0];
    }
    return out;
}

TEST(CaseStore, OperationsKeepTheListInCaseOrderOverTheWorkFile) {
    testkit::TempDir dir;
    dir.put("S.KIA", rec('A') + rec('B') + rec('C') + rec('D') + rec('E'));
    CaseStore s;
    ASSERT_EQ(s.isopen(dir / "S.KIA", 4, dir.path(), ".TMP"), 1) << s.message();
    EXPECT_EQ(s.current(), 1);
    EXPECT_EQ(s.record(), rec('A'));
    struct Step {
        const char* op;
        std::int64_t n;
        char with;
        int result;
        std::int64_t current;
        const char* order;  // after the step
    };
    const Step steps[] = {
        {"del", 3, 0, 1, 3, "ABDE"},    {"del", 2, 0, 1, 2, "ADE"},    {"app", 0, 'F', 1, 4, "ADEF"},
        {"ins", 1, 'G', 1, 1, "GADEF"}, {"del", 5, 0, 1, 4, "GADE"},   {"rewr", 2, 'H', 1, 2, "GHDE"},
        {"del", 1, 0, 1, 1, "HDE"},     {"ins", 4, 'X', -1, 1, "HDE"}, {"del", 4, 0, -1, 1, "HDE"},
        {"ins", 3, 'I', 1, 3, "HDIE"},
    };
    for (const auto& st : steps) {
        const std::string op = st.op;
        int r = 0;
        if (op == "del") r = s.isdel(st.n);
        if (op == "app") r = s.isapp(rec(st.with));
        if (op == "ins") r = s.isins(rec(st.with), st.n);
        if (op == "rewr") r = s.isrewr(rec(st.with), st.n);
        EXPECT_EQ(r, st.result) << op << st.n;
        EXPECT_EQ(s.current(), st.current) << op << st.n;
        EXPECT_EQ(order(s), st.order) << op << st.n;
        s.isgoto(st.current);
    }
    // The 5 records read, then F, G and I (H went over A's record): 8
    // physical records, all in the work file.
    EXPECT_EQ(s.physical_count(), 8);
    EXPECT_EQ(std::filesystem::file_size(s.work_name()), 8u * 4u);
    std::string buf = "unchanged";
    EXPECT_EQ(s.isread(5, buf), -1);
    EXPECT_EQ(buf, "unchanged");
}

TEST(CaseStore, FiveRecordsLessTwoAndCaseAppendedSaveAsFourInListOrder) {
    testkit::TempDir dir;
    const std::string five = rec('A') + rec('B') + rec('C') + rec('D') + rec('E');
    dir.put("S.KIA", five);
    CaseStore s;
    ASSERT_EQ(s.isopen(dir / "S.KIA", 4, dir.path(), ".TMP"), 1);
    ASSERT_EQ(s.isdel(2), 1);
    ASSERT_EQ(s.isdel(2), 1);
    ASSERT_EQ(s.isapp(rec('F')), 1);
    EXPECT_EQ(s.physical_count(), 6);
    EXPECT_EQ(std::filesystem::file_size(s.work_name()), 24u);
    ASSERT_EQ(s.issav1(), 1) << s.message();
    EXPECT_FALSE(s.modified());
    EXPECT_EQ(read_text(dir / "S.KIA"), rec('A') + rec('D') + rec('E') + rec('F'));
    EXPECT_EQ(read_text(dir / "S.BAK"), five);
    // The session goes on with the same list; a save without a change
    // writes nothing and keeps the previous copy.
    EXPECT_EQ(order(s), "ADEF");
    ASSERT_EQ(s.issav1(), 1);
    EXPECT_EQ(read_text(dir / "S.BAK"), five);
    ASSERT_EQ(s.isdel(1), 1);
    ASSERT_EQ(s.issave(), 1);
    EXPECT_EQ(read_text(dir / "S.BAK"), rec('A') + rec('D') + rec('E') + rec('F'));
    EXPECT_EQ(read_text(dir / "S.KIA"), rec('D') + rec('E') + rec('F'));
}

TEST(CaseStore, OpeningTakesOnlyWholeRecordsAndMakesUniqueWorkFiles) {
    testkit::TempDir dir;
    dir.put("bad.KIA", rec('A') + "BB");
    dir.put("empty.kia", "");
    CaseStore s;
    EXPECT_EQ(s.isopen(dir / "bad.KIA", 4, dir.path(), ".TMP"), -1);
    EXPECT_EQ(s.message(), "The case file " + (dir / "bad.KIA") + " holds 6 bytes, not whole records of 4 bytes.");
    EXPECT_EQ(s.isopen(dir / "none.KIA", 4, dir.path(), ".TMP"), 0);
    // A FIFO is refused, never waited on.
    ASSERT_EQ(::mkfifo((dir / "pipe.KIA").c_str(), 0600), 0);
    EXPECT_EQ(s.isopen(dir / "pipe.KIA", 4, dir.path(), ".TMP"), -1);
    EXPECT_EQ(s.message(), "The case file " + (dir / "pipe.KIA") + " is not a regular file.");
    // Found without regard to case; an empty file is an empty store.
    ASSERT_EQ(s.isopen(dir / "EMPTY.KIA", 4, dir.path(), ".TMP"), 1);
    EXPECT_EQ(s.count(), 0);
    EXPECT_EQ(s.current(), 0);
    EXPECT_EQ(s.isgoto(1), -1);
    ASSERT_EQ(s.isins(rec('Q'), 0), 1);
    EXPECT_EQ(order(s), "Q");
    ASSERT_EQ(s.isdel(1), 1);
    EXPECT_EQ(s.current(), 0);

    CaseStore other;
    ASSERT_EQ(other.isnew(dir / "empty.kia", 4, dir.path(), ".TMP"), 1);
    EXPECT_NE(other.work_name(), s.work_name());
    EXPECT_EQ(std::filesystem::path(other.work_name()).parent_path(), dir.path());
    struct stat st {};
    ASSERT_EQ(::stat(other.work_name().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const std::string work = other.work_name();
    other.isclose();
    EXPECT_FALSE(std::filesystem::exists(work));
}

// The fixture's four variables with two cases keyed.
struct KeyedFile {
    testkit::TempDir dir;
    DataFile f;
    CaseStore store;
    KeyedFile() {
        std::filesystem::copy_file(std::string(ZOLM_TEST_DATA) + "/SURVEY.DCH", dir / "SURVEY.DCH");
        f.name = dir / "SURVEY";
        EXPECT_TRUE(getchk(f).ok);
        EXPECT_EQ(store.isnew(dir / "SURVEY.KIA", f.reclen, dir.path(), ".TMP"), 1);
        EXPECT_EQ(store.isapp(keyed("Paris   ")), 1);
        EXPECT_EQ(store.isapp(keyed("Rome    ")), 1);
    }
    // A case: age missing, the town, date 12301989, sex "male = 1".
    std::string keyed(const std::string& town) const {
        std::string r(53, '\1');
        r.replace(9, 9, "\2" + town);
        r.replace(18, 9, "\00212301989");
        r.replace(27, 26, "\2" + f.vars[3].items[0]);
        return r;
    }
};

TEST(CaseStore, DefinitionAndCaseFilesAreSavedTogetherOrNotAtAll) {
    KeyedFile k;
    k.f.changed = 1;
    const std::string dch = read_text(k.dir / "SURVEY.DCH");
    // The case file cannot be written: nothing is replaced, the marks stay.
    std::filesystem::create_symlink("/dev/full", k.dir / "SURVEY.KIA");
    auto s = save_files(&k.f, &k.store);
    EXPECT_FALSE(s.ok);
    EXPECT_NE(s.message.find("SURVEY.KIA"), std::string::npos) << s.message;
    EXPECT_EQ(k.f.changed, 1);
    EXPECT_TRUE(k.store.modified());
    EXPECT_EQ(read_text(k.dir / "SURVEY.DCH"), dch);
    EXPECT_FALSE(std::filesystem::exists(k.dir / "SURVEY.DAK"));

    std::filesystem::remove(k.dir / "SURVEY.KIA");
    k.f.vars[0].comment = "saved";
    s = save_files(&k.f, &k.store);
    ASSERT_TRUE(s.ok) << s.message;
    EXPECT_EQ(k.f.changed, 0);
    EXPECT_FALSE(k.store.modified());
    EXPECT_EQ(read_text(k.dir / "SURVEY.DAK"), dch);
    EXPECT_EQ(read_text(k.dir / "SURVEY.KIA"), k.keyed("Paris   ") + k.keyed("Rome    "));
}

// A copy under another name keeps the files it replaces where its caller
// says, never as the data file's previous copies; a read-only file under
// such a name refuses the copy before anything is kept or replaced.
TEST(CaseStore, ACopyKeepsTheFilesItReplacesWhereItIsTold) {
    KeyedFile k;
    DataFile copy = k.f;
    copy.name = k.dir / "COPY";
    k.dir.put("COPY.DCH", "precious\n");
    k.dir.put("taken.BAK", "mine\n");
    std::filesystem::permissions(k.dir / "taken.BAK", std::filesystem::perms::owner_read);
    const std::string kia = k.dir / "COPY.KIA";
    auto s = save_copy(copy, k.store, kia, {{k.dir / "COPY.DCH", k.dir / "taken.BAK"}});
    EXPECT_FALSE(s.ok);
    EXPECT_NE(s.message.find("read-only"), std::string::npos) << s.message;
    EXPECT_EQ(read_text(k.dir / "COPY.DCH"), "precious\n");
    EXPECT_EQ(read_text(k.dir / "taken.BAK"), "mine\n");
    EXPECT_FALSE(std::filesystem::exists(kia));

    // A copy that cannot be written names its own case file, not the data
    // file's.
    std::filesystem::create_symlink("/dev/full", k.dir / "FULL.KIA");
    DataFile full = k.f;
    full.name = k.dir / "FULL";
    s = save_copy(full, k.store, k.dir / "FULL.KIA", {});
    EXPECT_FALSE(s.ok);
    EXPECT_NE(s.message.find("FULL.KIA"), std::string::npos) << s.message;
    EXPECT_EQ(s.message.find("SURVEY.KIA"), std::string::npos) << s.message;

    s = save_copy(copy, k.store, kia, {{k.dir / "COPY.DCH", k.dir / "COPY.DCH.BAK"}});
    ASSERT_TRUE(s.ok) << s.message;
    EXPECT_EQ(read_text(k.dir / "COPY.DCH.BAK"), "precious\n");
    EXPECT_FALSE(std::filesystem::exists(k.dir / "COPY.DAK"));
    EXPECT_EQ(read_text(kia), k.keyed("Paris   ") + k.keyed("Rome    "));
    DataFile back;
    back.name = copy.name;
    EXPECT_TRUE(getchk(back).ok);
}

TEST(CaseStore, SaveCommandWritesTheSettingsWithTheNameAsItStands) {
    KeyedFile k;
    k.f.changed = 1;
    ASSERT_TRUE(save_command(k.f, &k.store, Settings{}, k.dir.path()).ok);
    EXPECT_EQ(k.f.changed, 0);
    EXPECT_FALSE(k.store.modified());
    const std::string set = read_text(k.dir / "kidef.def");
    EXPECT_EQ(set.substr(set.find('\n') + 1, k.f.name.size() + 1), k.f.name + "\n");
    // A failed save writes no settings.
    std::filesystem::remove(k.dir / "kidef.def");
    k.f.changed = 1;
    k.f.vars[0].comment = std::string(81, 'x');
    EXPECT_FALSE(save_command(k.f, &k.store, Settings{}, k.dir.path()).ok);
    EXPECT_FALSE(std::filesystem::exists(k.dir / "kidef.def"));
}

TEST(CaseStore, RebuildsGiveEveryCaseTheNewSlotLayout) {
    KeyedFile k;
    // Text of 8 cut to 3 keeps the first bytes; widened to 10 pads blanks.
    Variable town = k.f.vars[1];
    town.length = 3;
    ASSERT_TRUE(change_variable(k.f, &k.store, 1, town).ok);
    EXPECT_EQ(k.f.reclen, 48);
    std::string r;
    ASSERT_EQ(k.store.isread(2, r), 1);
    EXPECT_EQ(r.substr(9, 4), "\2Rom");
    town.length = 10;
    ASSERT_TRUE(change_variable(k.f, &k.store, 1, town).ok);
    ASSERT_EQ(k.store.isread(2, r), 1);
    EXPECT_EQ(r.substr(9, 11), "\2Rom       ");
    // A record longer than its 16-bit length is refused; nothing changes.
    Variable huge = town;
    huge.length = 40000;
    EXPECT_FALSE(change_variable(k.f, &k.store, 1, huge).ok);
    EXPECT_EQ(k.f.vars[1].length, 10);
    EXPECT_EQ(k.f.reclen, 55);
    EXPECT_EQ(k.store.reclen(), 55);
    // A new first variable has an empty slot; deleting the town drops it.
    ASSERT_TRUE(add_variable(k.f, &k.store, 0, mkvar("newvar", 0)).ok);
    ASSERT_TRUE(delete_variable(k.f, &k.store, 2).ok);
    EXPECT_EQ(k.f.reclen, 53 - 9 + 9);
    EXPECT_EQ(k.f.vars[3].slot, 27);
    ASSERT_EQ(k.store.isread(1, r), 1);
    EXPECT_EQ(r, std::string(9, '\1') + std::string(9, '\1') + "\00212301989" + "\2" + k.f.vars[3].items[0]);
    EXPECT_EQ(k.f.changed, 1);
    // Saved together, they read back with the new layout.
    ASSERT_TRUE(save_files(&k.f, &k.store).ok);
    DataFile back;
    back.name = k.dir / "SURVEY";
    ASSERT_TRUE(getchk(back).ok);
    EXPECT_EQ(back.reclen, 53);
    CaseStore again;
    ASSERT_EQ(again.isopen(k.dir / "SURVEY.KIA", back.reclen, k.dir.path(), ".TMP"), 1);
    EXPECT_EQ(again.count(), 2);
}

TEST(CaseStore, DeletingAVariableWithoutCasesUpdatesTheRecordLength) {
    KeyedFile k;
    ASSERT_TRUE(delete_variable(k.f, nullptr, 1).ok);
    EXPECT_EQ(k.f.reclen, 44);
    // A later add keeps the records aligned with the slots.
    ASSERT_TRUE(add_variable(k.f, nullptr, 3, mkvar("x", 0)).ok);
    EXPECT_EQ(k.f.reclen, 53);
    EXPECT_EQ(setslots(k.f), k.f.reclen);

    // An open store without cases takes the new length: a case keyed
    // afterwards is stored whole.
    CaseStore empty;
    ASSERT_EQ(empty.isnew(k.dir / "E.KIA", k.f.reclen, k.dir.path(), ".TMP"), 1);
    ASSERT_TRUE(delete_variable(k.f, &empty, 0).ok);
    EXPECT_EQ(empty.reclen(), 44);
    EXPECT_FALSE(empty.modified());
    std::string r(44, 'x'), back;
    ASSERT_EQ(empty.isapp(r), 1);
    ASSERT_EQ(empty.isread(1, back), 1);
    EXPECT_EQ(back, r);
}

}  // namespace
