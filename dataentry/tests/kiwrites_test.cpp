// What ki's writes do when they meet a file that is already there: ki run
// whole on the headless screen, the files read back after it.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <sstream>

#include "dataentry/store/kidch.h"
#include "dataentry/tests/kirun.h"
#include "platform/kit/files/holders.h"
#include "platform/kit/files/workfile.h"
#include "testkit/files.h"

namespace {

namespace fs = std::filesystem;
using ki_test::KiRun;
using ki_test::kMakeDemo;

std::string text(const KiRun& ki, const std::string& name) {
    return fs::exists(ki.dir / name) ? testkit::read_text(ki.dir / name) : "(none)";
}

// demo with 3 cases, b with 1.
void make_demo_and_b(KiRun& ki) {
    ASSERT_EQ(ki.run(kMakeDemo), 0);
    ASSERT_EQ(ki.run("<Alt-N>b<Down>2<Alt-S><Esc>1<Enter>2<Enter><Alt-S><Esc><Esc>"), 0);
}

// Ctrl-S onto another data file asks first; "n" leaves it as it was, "y"
// replaces it and keeps its old files aside as b.DCH.BAK and b.KIA.BAK,
// which a message names: never as b.DAK and b.BAK, the previous copies that
// the next save of b replaces.
TEST(KiWrites, SaveAsOntoADataFileAsksAndKeepsTheOldFiles) {
    KiRun ki;
    make_demo_and_b(ki);
    const std::string b_dch = text(ki, "b.DCH"), b_kia = text(ki, "b.KIA"), b_dak = text(ki, "b.DAK"),
                      demo_kia = text(ki, "demo.KIA");
    EXPECT_EQ(ki.run("<Alt-O>demo<Enter><Ctrl-S>b<Enter>"), 3);
    EXPECT_TRUE(ki.shows("Replace the data file b? (y/n)")) << ki.boxed();
    EXPECT_EQ(ki.run("<Alt-O>demo<Enter><Ctrl-S>b<Enter>n<Enter>"), 3);
    EXPECT_EQ(text(ki, "b.KIA"), b_kia);
    EXPECT_EQ(text(ki, "b.DCH"), b_dch);
    EXPECT_FALSE(fs::exists(ki.dir / "b.BAK"));
    EXPECT_FALSE(fs::exists(ki.dir / "b.KIA.BAK"));

    EXPECT_EQ(ki.run("<Alt-O>demo<Enter><Ctrl-S>b<Enter>y<Enter>"), 3);
    EXPECT_NE(ki.boxed().find("The old b.DCH is kept as b.DCH.BAK, the old b.KIA is kept as b.KIA.BAK."),
              std::string::npos)
        << ki.boxed();
    EXPECT_EQ(ki.row(0, 0, 10), "File: demo");
    EXPECT_EQ(text(ki, "b.KIA"), demo_kia);
    EXPECT_EQ(text(ki, "b.KIA.BAK"), b_kia);
    EXPECT_EQ(text(ki, "b.DCH.BAK"), b_dch);
    EXPECT_FALSE(fs::exists(ki.dir / "b.BAK"));
    EXPECT_EQ(text(ki, "b.DAK"), b_dak);
    // A new name asks nothing and says nothing.
    EXPECT_EQ(ki.run("<Alt-O>demo<Enter><Ctrl-S>c<Enter>"), 3);
    EXPECT_FALSE(ki.shows("Replace")) << ki.boxed();
    EXPECT_EQ(ki.boxed().find("is kept as"), std::string::npos) << ki.boxed();
    EXPECT_EQ(text(ki, "c.KIA"), demo_kia);
}

// Ctrl-S onto a name under which the person keeps a file of their own (not
// a data file of ki's) keeps that file aside as every export keeps one: as
// NAME.DCH.BAK, else under the next free name when the person's file is
// there too (read-only here), and a message names where it went. The data
// file's previous copy NAME.DAK is not made of it.
TEST(KiWrites, SaveAsKeepsThePersonsOwnFileWhereAMessageSays) {
    const struct {
        const char* what;
        const char* taken;  // the person's other file, under the first name for the copy
        const char* kept;
    } cases[] = {
        {"a free name", nullptr, "one.DCH.BAK"},
        {"the first name taken", "one.DCH.BAK", "one.DCH1.BAK"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KiRun ki;
        ASSERT_EQ(ki.run(kMakeDemo), 0);
        ki.dir.put("one.DCH", "precious\n");
        if (c.taken) {
            ki.dir.put(c.taken, "mine too\n");
            fs::permissions(ki.dir / c.taken, fs::perms::owner_read);
        }
        EXPECT_EQ(ki.run("<Alt-O>demo<Enter><Ctrl-S>one<Enter>y<Enter>"), 3);
        EXPECT_NE(ki.boxed().find("The old one.DCH is kept as " + std::string(c.kept) + "."), std::string::npos)
            << ki.boxed();
        EXPECT_EQ(text(ki, c.kept), "precious\n");
        if (c.taken) {
            EXPECT_EQ(text(ki, c.taken), "mine too\n");
        }
        EXPECT_FALSE(fs::exists(ki.dir / "one.DAK"));
        EXPECT_EQ(text(ki, "one.KIA"), text(ki, "demo.KIA"));
    }
}

// Ctrl-S onto a data file another program has open, or one of whose files
// another program holds, is refused as Open refuses it, naming the file
// that is held and the process; its files stay as they were.
TEST(KiWrites, SaveAsOntoAFileInUseIsRefused) {
    for (const char* member : {"b.DCH", "b.KIA"}) {
        SCOPED_TRACE(member);
        KiRun ki;
        make_demo_and_b(ki);
        const std::string b_kia = text(ki, "b.KIA");
        zolm::kit::WorkLock held;
        ASSERT_TRUE(held.take(ki.dir / member));
        EXPECT_EQ(ki.run("<Alt-O>demo<Enter><Ctrl-S>b<Enter>"), 3);
        EXPECT_NE(ki.boxed().find(std::string(member) + " is in use by another program (" +
                                  zolm::kit::program_of(::getpid()) + ", process " + std::to_string(::getpid()) + ")."),
                  std::string::npos)
            << ki.boxed();
        EXPECT_EQ(text(ki, "b.KIA"), b_kia);
        EXPECT_FALSE(fs::exists(ki.dir / "b.BAK"));
    }
}

// Ctrl-S never writes through a link into the open data file's files, nor
// one file of the copy into another of it: refused before any question,
// every file left as it was.
TEST(KiWrites, SaveAsNeverWritesThroughALinkIntoADataFile) {
    struct Case {
        const char* link;
        const char* to;
        const char* name;
        const char* says;
    };
    const Case cases[] = {
        {"fam.KIA", "demo.KIA", "fam", "fam.KIA is a file of the open data file: it is not written."},
        {"fam.DCH", "demo.DCH", "fam", "fam.DCH is a file of the open data file: it is not written."},
        {"fam.BAK", "demo.KIA", "fam", "fam.BAK is a file of the open data file: it is not written."},
        {"fam.KIA", "fam.DCH", "fam", "fam.KIA is fam.DCH by another name: the data file is not written."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        KiRun ki;
        ASSERT_EQ(ki.run(kMakeDemo), 0);
        if (std::string(c.to) == "fam.DCH") ki.dir.put("fam.DCH", "x\n");
        ASSERT_EQ(::symlink(c.to, (ki.dir / c.link).c_str()), 0);
        const std::string dch = text(ki, "demo.DCH"), kia = text(ki, "demo.KIA"), to = text(ki, c.to);
        const std::string keys = "<Alt-O>demo<Enter><Ctrl-S>" + std::string(c.name) + "<Enter>";
        EXPECT_EQ(ki.run(keys), 3);
        EXPECT_NE(ki.boxed().find(c.says), std::string::npos) << ki.boxed();
        EXPECT_EQ(ki.run(keys + "y<Enter>y<Enter>"), 3);
        EXPECT_EQ(text(ki, "demo.DCH"), dch);
        EXPECT_EQ(text(ki, "demo.KIA"), kia);
        EXPECT_EQ(text(ki, c.to), to);
        EXPECT_TRUE(fs::is_symlink(ki.dir / c.link));
    }
}

// A file that ki writes under a name of its own (the previous copy a save
// keeps, the copy an export keeps, the verification report, the import's
// error file, a printed report's scratch file) that its owner made
// read-only is left as it is, as every writer leaves such a file: said
// before any question, nothing written or printed.
TEST(KiWrites, AReadOnlyFileUnderAKeptOrOwnNameIsNeverReplaced) {
    const struct {
        const char* file;  // made read-only
        std::string keys;
        const char* says;
    } cases[] = {
        {"demo.BAK", "<Alt-O>demo<Enter><Ctrl-End><Down>70<Enter>3<Enter><Alt-S>",
         "demo.BAK, the copy kept of demo.KIA, is read-only: nothing was written"},
        {"demo.DAK", "<Alt-O>demo<Enter><Ctrl-End><Down>70<Enter>3<Enter><Alt-S>",
         "demo.DAK, the copy kept of demo.DCH, is read-only: nothing was written"},
        {"demo.DAK", "<Alt-O>demo<Enter><Alt-A><Del><Del><Del>years<Enter><Alt-S><Alt-S>",
         "demo.DAK, the copy kept of demo.DCH, is read-only: nothing was written"},
        {"b.KIA", "<Alt-O>demo<Enter><Ctrl-S>b<Enter>", "b.KIA is read-only: nothing was written"},
        {"demo.ver", "<Alt-O>demo<Enter><Alt-V>",
         "demo.ver is read-only: nothing was written. The differences of this period are not reported."},
        {"errfile.txt", "<Alt-O>demo<Enter><Alt-J>", "errfile.txt is read-only: the import did not run."},
        {"descript.fil", "<Alt-O>demo<Enter><Alt-F5>", "descript.fil is read-only: nothing was printed."},
        {"datatabl.fil", "<Alt-O>demo<Enter><Alt-F6>", "datatabl.fil is read-only: nothing was printed."},
        {"dataform.fil", "<Alt-O>demo<Enter><F6><Alt-P>", "dataform.fil is read-only: nothing was printed."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        KiRun ki;
        ASSERT_EQ(ki.run(kMakeDemo), 0);
        ASSERT_EQ(ki.run("<Alt-O>demo<Enter><Ctrl-End><Down>60<Enter>3<Enter><Alt-S><Esc><Esc>"), 0);
        fs::copy_file(ki.dir / "demo.DCH", ki.dir / "b.DCH");
        fs::copy_file(ki.dir / "demo.KIA", ki.dir / "b.KIA");
        ki.dir.put("x.txt", "my notes\n");
        ki.dir.put("in.txt", "1 2\n");
        ki.dir.put("print.sh", "/bin/cat \"$1\" >> printed.txt\n");
        if (std::string(c.file) == "demo.ver") ki.dir.put(c.file, "\n          Verification  10:46:03 12/16/26 \n");
        else if (std::string(c.file) == "errfile.txt") ki.dir.put(c.file, "");
        else if (!fs::exists(ki.dir / c.file)) ki.dir.put(c.file, "my own copy\n");
        fs::permissions(ki.dir / c.file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        const std::string before = text(ki, c.file), kia = text(ki, "demo.KIA"), dch = text(ki, "demo.DCH");
        EXPECT_EQ(ki.run(c.keys, "ZOLMPRINT='/bin/sh ./print.sh'"), 3);
        EXPECT_NE(ki.boxed().find(c.says), std::string::npos) << ki.boxed();
        EXPECT_FALSE(ki.shows("(y/n)"));
        EXPECT_FALSE(fs::exists(ki.dir / "printed.txt"));
        EXPECT_EQ(text(ki, c.file), before);
        EXPECT_EQ(fs::status(ki.dir / c.file).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        EXPECT_EQ(text(ki, "demo.KIA"), kia);
        EXPECT_EQ(text(ki, "demo.DCH"), dch);
        EXPECT_EQ(text(ki, "x.txt"), "my notes\n");
    }
}

// No road writes through a link of either kind into the open data file's
// files, one not made yet included (demo.BAK before a save keeps one): the
// copy, an export, the verification report, the import's error file and a
// printed report's scratch file refuse it before any question.
TEST(KiWrites, NoRoadWritesThroughALinkIntoTheOpenDataFile) {
    const struct {
        const char* link;
        const char* to;
        bool hard;
        std::string keys;
    } cases[] = {
        {"fam.KIA", "demo.BAK", false, "<Ctrl-S>fam<Enter>"},
        {"fam.DCH", "demo.BAK", false, "<Ctrl-S>fam<Enter>"},
        {"lnk.txt", "demo.BAK", false, "<Alt-F3>lnk.txt<Enter>"},
        {"lnk.txt", "demo.BAK", false, "<Alt-F2>lnk.txt<Enter>"},
        {"demo.ver", "demo.KIA", false, "<Alt-V>"},
        {"demo.ver", "demo.DCH", true, "<Alt-V>"},
        {"errfile.txt", "demo.KIA", false, "<Alt-J>"},
        {"errfile.txt", "demo.KIA", true, "<Alt-J>"},
        {"errfile.txt", "demo.DCH", false, "<Alt-F9>"},
        {"descript.fil", "demo.DCH", false, "<Alt-F5>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.link) + (c.hard ? " hard " : " ") + c.keys);
        KiRun ki;
        ASSERT_EQ(ki.run(kMakeDemo), 0);
        ASSERT_FALSE(fs::exists(ki.dir / "demo.BAK"));
        ki.dir.put("in.txt", "1 2\n");
        ki.dir.put("print.sh", "/bin/cat \"$1\" >> printed.txt\n");
        if (c.hard) fs::create_hard_link(ki.dir / c.to, ki.dir / c.link);
        else fs::create_symlink(c.to, ki.dir / c.link);
        const std::string to = text(ki, c.to), kia = text(ki, "demo.KIA");
        const std::string keys = "<Alt-O>demo<Enter>" + c.keys;
        EXPECT_EQ(ki.run(keys, "ZOLMPRINT='/bin/sh ./print.sh'"), 3);
        EXPECT_NE(ki.boxed().find(std::string(c.link) + " is a file of the open data file: it is not written."),
                  std::string::npos)
            << ki.boxed();
        EXPECT_FALSE(ki.shows("(y/n)"));
        EXPECT_EQ(ki.run(keys + "y<Enter>y<Enter><Enter>", "ZOLMPRINT='/bin/sh ./print.sh'"), 3);
        EXPECT_EQ(text(ki, c.to), to);
        EXPECT_EQ(text(ki, "demo.KIA"), kia);
        EXPECT_FALSE(fs::exists(ki.dir / "printed.txt"));
        if (c.hard) EXPECT_EQ(fs::hard_link_count(ki.dir / c.link), 2u);
        else EXPECT_TRUE(fs::is_symlink(ki.dir / c.link));
    }
}

// The exports onto a file of the person's ask "Replace NAME? (y/n)"; "n"
// leaves it, "y" writes the export and keeps the old file as NAME.BAK.
TEST(KiWrites, ExportsOntoAnExistingFileAsk) {
    const struct {
        std::string command;
        const char* told;  // keys after the name (the port file's CODE note, told first)
    } cases[] = {
        {"<Alt-F2>", ""},
        {"<Alt-F3>", ""},
        {"<Alt-F4>", "<Enter>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        KiRun ki;
        ASSERT_EQ(ki.run(kMakeDemo), 0);
        ki.dir.put("keep.txt", "my notes\n");
        const std::string open = "<Alt-O>demo<Enter>" + c.command + "keep.txt<Enter>" + c.told;
        EXPECT_EQ(ki.run(open), 3);
        EXPECT_TRUE(ki.shows("Replace keep.txt? (y/n)")) << ki.boxed();
        EXPECT_EQ(ki.run(open + "n<Enter>"), 3);
        EXPECT_EQ(text(ki, "keep.txt"), "my notes\n");
        EXPECT_FALSE(fs::exists(ki.dir / "keep.BAK"));
        EXPECT_EQ(ki.run(open + "y<Enter>"), 3);
        EXPECT_EQ(text(ki, "keep.BAK"), "my notes\n");
        EXPECT_NE(text(ki, "keep.txt"), "my notes\n");
        EXPECT_NE(text(ki, "keep.txt"), "(none)");
        // Never onto the open data file's own files.
        const std::string kia = text(ki, "demo.KIA");
        EXPECT_EQ(ki.run("<Alt-O>demo<Enter>" + c.command + "demo.KIA<Enter>" + c.told), 3);
        EXPECT_NE(ki.boxed().find("demo.KIA is a file of the open data file: it is not written."), std::string::npos)
            << ki.boxed();
        EXPECT_EQ(text(ki, "demo.KIA"), kia);
    }
}

// On a full disk (a file-size limit here) each export says in one box what
// was not written and the system's reason, as sentences: the old file's
// copy that cannot be made, and the new file that cannot be written. The
// port file's CODE is told before, as for any port file.
TEST(KiWrites, AnExportOnAFullDiskSaysWhy) {
    const struct {
        const char* keys;  // the command, the name and the answer
        const char* said;
        bool told = false;  // the CODE note comes first
    } cases[] = {
        {"\x1b[1;3Rold.txt\ry\r", "Cannot write old.BAK: File too large. The file is not written."},
        {"\x1b[1;3Qdesc.txt\r", "Operation canceled, please check disk space. Cannot write desc.txt: File too large."},
        {"\x1b[1;3Sp.por\r", "Operation canceled, please check disk space. Cannot write p.por: File too large.", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        KiRun ki;
        ASSERT_EQ(ki.run(kMakeDemo), 0);
        const std::string old(2000, 'x');
        ki.dir.put("old.txt", old);
        ki_test::KiTerminal t;
        ASSERT_TRUE(t.start(ki));
        ASSERT_TRUE(t.open_demo()) << t.screen();
        ASSERT_TRUE(t.p.wait_key_wait());
        const struct rlimit lim = {100, 100};
        ASSERT_EQ(::prlimit(t.p.pid(), RLIMIT_FSIZE, &lim, nullptr), 0);
        // The words inside the box's sides, joined by single blanks.
        const auto boxed = [&t] {
            std::istringstream rows(t.screen());
            std::string text;
            for (std::string row; std::getline(rows, row);) {
                std::istringstream words(row.size() > 65 ? row.substr(15, 50) : "");
                for (std::string w; words >> w;) text += (text.empty() ? "" : " ") + w;
            }
            return text;
        };
        t.p.type(c.keys);
        ASSERT_TRUE(t.p.wait_key_wait());
        if (c.told) {
            EXPECT_NE(boxed().find("NOTE: This ZOLM save file CODE is demo."), std::string::npos) << t.screen();
            EXPECT_FALSE(fs::exists(ki.dir / "p.por"));
            t.p.type(" ");
            ASSERT_TRUE(t.p.wait_key_wait());
        }
        EXPECT_NE(boxed().find(c.said), std::string::npos) << t.screen();
        EXPECT_EQ(text(ki, "old.txt"), old);
    }
}

// A copy of ki's settings under another name is known by its layout: the
// text export refuses it and asks nothing.
TEST(KiWrites, AnExportNeverReplacesACopyOfTheSettings) {
    const std::string settings[] = {
        "1 1 0 12288 1792 4096 1792 20480 0 28672 1792 20480 0 28672\ndemo\n\n.TMP\n112 23 48 112 87\n",
        "0 1 0 12288 1792 4096 1792 20480 0 28672 1792 20480 0 28672\r\nb\r\n/tmp/w\r\n.WRK\r\n",
    };
    for (const std::string& copy : settings) {
        SCOPED_TRACE(copy);
        KiRun ki;
        ASSERT_EQ(ki.run(kMakeDemo), 0);
        ki.dir.put("k.txt", copy);
        EXPECT_EQ(ki.run("<Alt-O>demo<Enter><Alt-F3>k.txt<Enter>y<Enter>"), 3);
        EXPECT_FALSE(ki.shows("Replace k.txt? (y/n)")) << ki.boxed();
        EXPECT_EQ(text(ki, "k.txt"), copy);
    }
}

// The copy kept of an export's old file never takes the place of a data
// file's previous cases: beside the data file demo, demo.txt is kept as
// demo.txt.BAK, which a message names, and demo.BAK stays.
TEST(KiWrites, AnExportsCopyLeavesTheDataFilesBak) {
    KiRun ki;
    ASSERT_EQ(ki.run(kMakeDemo), 0);
    ki.dir.put("demo.txt", "my notes\n");
    ASSERT_EQ(ki.run("<Alt-O>demo<Enter><Ctrl-End><Down>60<Enter>3<Enter><Alt-S><Esc><Esc>"), 0);
    const std::string bak = text(ki, "demo.BAK");
    ASSERT_EQ(bak.size(), 3u * 18);
    EXPECT_EQ(ki.run("<Alt-O>demo<Enter><Alt-F3>demo.txt<Enter>y<Enter>"), 3);
    EXPECT_NE(ki.boxed().find("The old demo.txt is kept as demo.txt.BAK."), std::string::npos) << ki.boxed();
    EXPECT_EQ(text(ki, "demo.BAK"), bak);
    EXPECT_EQ(text(ki, "demo.txt.BAK"), "my notes\n");
    EXPECT_NE(text(ki, "demo.txt"), "my notes\n");
}

// An export never goes onto the open data file's previous copies (its only
// way back), and the copy kept of a replaced file never takes the place of
// a file of the package's: x.BAK, a save file, stays, and the old x.txt is
// kept under a free name.
TEST(KiWrites, AnExportsCopyNeverReplacesAFileOfThePackage) {
    KiRun ki;
    ASSERT_EQ(ki.run(kMakeDemo), 0);
    ASSERT_EQ(ki.run("<Alt-O>demo<Enter><Ctrl-End><Down>60<Enter>3<Enter><Alt-S><Esc><Esc>"), 0);
    for (const char* own : {"demo.BAK", "demo.DAK"}) {
        SCOPED_TRACE(own);
        const std::string before = text(ki, own);
        ASSERT_NE(before, "(none)");
        EXPECT_EQ(ki.run("<Alt-O>demo<Enter><Alt-F3>" + std::string(own) + "<Enter>"), 3);
        EXPECT_NE(ki.boxed().find(std::string(own) + " is a file of the open data file: it is not written."),
                  std::string::npos)
            << ki.boxed();
        EXPECT_EQ(text(ki, own), before);
    }
    const std::string save_file("\x10\xFF\xFF\xFF\xFF\x10\x00\x00\x00", 9);
    ki.dir.put("x.txt", "my notes\n");
    ki.dir.put("x.BAK", save_file);
    EXPECT_EQ(ki.run("<Alt-O>demo<Enter><Alt-F3>x.txt<Enter>y<Enter>"), 3);
    EXPECT_EQ(text(ki, "x.BAK"), save_file);
    EXPECT_EQ(text(ki, "x.txt.BAK"), "my notes\n");
    EXPECT_NE(text(ki, "x.txt"), "my notes\n");
}

// The copy an export keeps of the file it replaces never takes the place of
// a file it did not make: the person's NAME.BAK (read-only or not) stays,
// a link there is neither followed nor replaced, and the old file is kept
// under the next free name, which a message names.
TEST(KiWrites, AnExportsCopyNeverReplacesAFileItDidNotMake) {
    const struct {
        const char* what;
        std::string keys;  // the export and its answer
        const char *name, *bak, *moved;
    } exports[] = {
        {"text", "<Alt-F3>notes.txt<Enter>y<Enter>", "notes.txt", "notes.BAK", "notes.txt.BAK"},
        {"port", "<Alt-F4>a.por<Enter><Enter>y<Enter>", "a.por", "a.BAK", "a.por.BAK"},
    };
    enum class At { file, read_only, link, dangling };
    for (const auto& e : exports)
        for (const At at : {At::file, At::read_only, At::link, At::dangling}) {
            SCOPED_TRACE(std::string(e.what) + " " + std::to_string(static_cast<int>(at)));
            KiRun ki;
            ASSERT_EQ(ki.run(kMakeDemo), 0);
            ki.dir.put(e.name, "mine\n");
            ki.dir.put("elsewhere.txt", "precious\n");
            if (at == At::link) fs::create_symlink("elsewhere.txt", ki.dir / e.bak);
            else if (at == At::dangling) fs::create_symlink("nowhere.txt", ki.dir / e.bak);
            else ki.dir.put(e.bak, "precious\n");
            if (at == At::read_only) fs::permissions(ki.dir / e.bak, fs::perms::owner_read);
            EXPECT_EQ(ki.run("<Alt-O>demo<Enter>" + e.keys), 3);
            EXPECT_NE(ki.boxed().find("The old " + std::string(e.name) + " is kept as " + e.moved + "."),
                      std::string::npos)
                << ki.boxed();
            EXPECT_EQ(text(ki, e.moved), "mine\n");
            EXPECT_NE(text(ki, e.name), "mine\n");
            EXPECT_NE(text(ki, e.name), "(none)");
            EXPECT_EQ(text(ki, "elsewhere.txt"), "precious\n");
            if (at == At::link || at == At::dangling) {
                EXPECT_TRUE(fs::is_symlink(ki.dir / e.bak));
                EXPECT_FALSE(fs::exists(ki.dir / "nowhere.txt"));
            } else {
                EXPECT_EQ(text(ki, e.bak), "precious\n");
            }
        }
}

// Within one run, the copy an export kept is its own: the next export of
// the same file replaces it, while the copy of another file is kept.
TEST(KiWrites, AnExportReplacesOnlyItsOwnCopyOfTheSameFile) {
    KiRun ki;
    ASSERT_EQ(ki.run(kMakeDemo), 0);
    ki.dir.put("x.txt", "mine\n");
    ki.dir.put("x.por", "old port\n");
    EXPECT_EQ(ki.run("<Alt-O>demo<Enter><Alt-F3>x.txt<Enter>y<Enter>"), 3);
    const std::string first = text(ki, "x.txt");
    // The earlier run's x.BAK is no copy of this run's: each note is
    // answered by a key.
    EXPECT_EQ(ki.run("<Alt-O>demo<Enter><Alt-F3>x.txt<Enter>y<Enter><Enter><Alt-F3>x.txt<Enter>y<Enter><Enter>"
                     "<Alt-F4>x.por<Enter><Enter>y<Enter>"),
              3);
    EXPECT_EQ(text(ki, "x.BAK"), "mine\n");
    EXPECT_EQ(text(ki, "x.txt.BAK"), first);
    EXPECT_FALSE(fs::exists(ki.dir / "x1.BAK"));
    EXPECT_EQ(text(ki, "x.por.BAK"), "old port\n");
    EXPECT_NE(ki.boxed().find("The old x.por is kept as x.por.BAK."), std::string::npos) << ki.boxed();
}

// The copies kept of replaced files are readable by whom the originals
// were: a private case file's previous cases and a private export's old
// contents stay private whatever the umask.
TEST(KiWrites, KeptCopiesKeepTheOriginalsPermissions) {
    KiRun ki;
    ki.prelude = "umask 022;";
    ASSERT_EQ(ki.run(kMakeDemo), 0);
    ki.dir.put("x.txt", "my notes\n");
    for (const char* name : {"demo.KIA", "demo.DCH", "x.txt"})
        fs::permissions(ki.dir / name, fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_EQ(ki.run("<Alt-O>demo<Enter>7<Enter><Alt-S><Alt-F3>x.txt<Enter>y<Enter>"), 3);
    for (const char* kept : {"demo.BAK", "demo.DAK", "x.BAK"}) {
        SCOPED_TRACE(kept);
        ASSERT_TRUE(fs::exists(ki.dir / kept));
        EXPECT_EQ(fs::status(ki.dir / kept).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write);
    }
}

// A data file made from a port file never takes the name of one that is
// there: demo -> demo& -> demo&1, each with the port file's cases; the
// cases keyed into demo& stay.
TEST(KiWrites, DataFilesFromAPortFileNeverReplaceOne) {
    KiRun ki;
    ASSERT_EQ(ki.run(kMakeDemo), 0);
    const std::string from_port = "<Alt-O>demo<Enter><Alt-F9>demo.por<Enter><Enter><Esc><Esc>";
    ASSERT_EQ(ki.run("<Alt-O>demo<Enter><Alt-F4>demo.por<Enter><Enter><Esc><Esc>"), 0);
    ASSERT_EQ(ki.run(from_port), 0);
    ASSERT_EQ(ki.run("<Alt-O>demo&<Enter><Ctrl-End><Down>60<Enter>3<Enter><Alt-S><Esc><Esc>"), 0);
    const std::string dch = text(ki, "demo&.DCH"), kia = text(ki, "demo&.KIA");
    ASSERT_EQ(kia.size(), 4u * 18);

    EXPECT_EQ(ki.run(from_port), 0);
    EXPECT_EQ(text(ki, "demo&.DCH"), dch);
    EXPECT_EQ(text(ki, "demo&.KIA"), kia);
    EXPECT_EQ(text(ki, "demo&1.KIA").size(), 3u * 18);
    EXPECT_EQ(ki.run(from_port), 0);
    EXPECT_EQ(text(ki, "demo&2.KIA").size(), 3u * 18);
    EXPECT_EQ(text(ki, "demo&.KIA"), kia);
}

// An errfile.txt of someone else's is asked about once, before Alt-F9
// makes its data file: "n" says the import did not run and leaves no new
// data file; "y" imports without a second question.
TEST(KiWrites, AForeignErrorFileIsAskedAboutOnce) {
    KiRun ki;
    ASSERT_EQ(ki.run(kMakeDemo), 0);
    ASSERT_EQ(ki.run("<Alt-O>demo<Enter><Alt-F4>demo.por<Enter><Enter><Esc><Esc>"), 0);
    ki.dir.put("errfile.txt", "my notes\n");
    const std::string road = "<Alt-O>demo<Enter><Alt-F9>demo.por<Enter>";
    EXPECT_EQ(ki.run(road + "n<Enter>"), 3);
    EXPECT_NE(ki.boxed().find("errfile.txt was not replaced: the import did not run."), std::string::npos)
        << ki.boxed();
    EXPECT_EQ(ki.row(0, 0, 10), "File: demo");
    EXPECT_FALSE(fs::exists(ki.dir / "demo&.DCH"));
    EXPECT_EQ(text(ki, "errfile.txt"), "my notes\n");

    EXPECT_EQ(ki.run(road + "y<Enter><Enter><Esc><Esc>"), 0);
    EXPECT_EQ(text(ki, "demo&.KIA").size(), 3u * 18);
    EXPECT_EQ(text(ki, "errfile.txt"), "");
}

// The import never reads the file it lists its errors in, by any name that
// gives that file (its own, another spelling, a link, a hard link), nor
// Alt-F9 a port file that is that file: it says so before any question,
// and the file keeps its lines.
TEST(KiWrites, TheImportRefusesItsOwnErrorFileAsItsSource) {
    KiRun ki;
    ASSERT_EQ(ki.run(kMakeDemo), 0);
    ASSERT_EQ(ki.run("<Alt-O>demo<Enter><Alt-F4>demo.por<Enter><Enter><Esc><Esc>"), 0);
    const std::string demo_kia = text(ki, "demo.KIA");
    for (const std::string source : {"errfile.txt", "ERRFILE.TXT", "./errfile.txt", "lnk.txt", "hard.txt"}) {
        SCOPED_TRACE(source);
        fs::remove(ki.dir / "lnk.txt");
        fs::remove(ki.dir / "hard.txt");
        ki.dir.put("errfile.txt", "1 2\n3 4\n");
        fs::create_symlink("errfile.txt", ki.dir / "lnk.txt");
        fs::create_hard_link(ki.dir / "errfile.txt", ki.dir / "hard.txt");
        EXPECT_EQ(ki.run("<Alt-O>demo<Enter><Alt-J>y<Enter>" + source + "<Enter>"), 3);
        EXPECT_NE(ki.boxed().find("The import lists its errors in errfile.txt: " + source +
                                  " is that file and is not imported."),
                  std::string::npos)
            << ki.boxed();
        EXPECT_EQ(ki.run("<Alt-O>demo<Enter><Alt-J>y<Enter>" + source + "<Enter>y<Enter><Enter><Esc><Esc>"), 0);
        EXPECT_EQ(text(ki, "errfile.txt"), "1 2\n3 4\n");
        EXPECT_EQ(text(ki, "demo.KIA"), demo_kia);
    }
    fs::copy_file(ki.dir / "demo.por", ki.dir / "errfile.txt", fs::copy_options::overwrite_existing);
    const std::string port = text(ki, "errfile.txt");
    EXPECT_EQ(ki.run("<Alt-O>demo<Enter><Alt-F9>errfile.txt<Enter>"), 3);
    EXPECT_NE(ki.boxed().find("is that file and is not imported."), std::string::npos) << ki.boxed();
    EXPECT_EQ(ki.run("<Alt-O>demo<Enter><Alt-F9>errfile.txt<Enter><Enter>y<Enter><Esc><Esc>"), 0);
    EXPECT_EQ(text(ki, "errfile.txt"), port);
    EXPECT_FALSE(fs::exists(ki.dir / "demo&.DCH"));
}

// The printed reports' scratch files: one an earlier run of ki left is
// replaced without a question (here by another data file's report); a file
// of someone else's is asked about, and "n" leaves it and says that
// nothing was printed.
TEST(KiWrites, APrintReplacesItsOwnScratchFileAndAsksAboutAForeignOne) {
    const struct {
        const char* scratch;
        const char* keys;
    } cases[] = {
        {"descript.fil", "<Alt-F5>"},
        {"datatabl.fil", "<Alt-F6>"},
        {"dataform.fil", "<F6><Alt-P>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scratch);
        KiRun ki;
        make_demo_and_b(ki);
        ki.dir.put("print.sh", "/bin/cat \"$1\" >> printed.txt\n");
        const std::string print_env = "ZOLMPRINT='/bin/sh ./print.sh'";
        const auto print = [&](const std::string& keys) {
            fs::remove(ki.dir / "printed.txt");
            EXPECT_EQ(ki.run(keys, print_env), 3);
            return text(ki, "printed.txt");
        };
        EXPECT_NE(print(std::string("<Alt-O>demo<Enter>") + c.keys), "(none)");
        const std::string demo_report = text(ki, c.scratch);
        ASSERT_NE(demo_report, "(none)");

        EXPECT_NE(print(std::string("<Alt-O>b<Enter>") + c.keys), "(none)");
        EXPECT_FALSE(ki.shows("Replace")) << ki.boxed();
        EXPECT_NE(text(ki, c.scratch), demo_report);

        ki.dir.put(c.scratch, "my notes\n");
        const std::string question = std::string("Replace the file ") + c.scratch + "? (y/n)";
        EXPECT_EQ(print(std::string("<Alt-O>demo<Enter>") + c.keys), "(none)");
        EXPECT_TRUE(ki.shows(question)) << ki.boxed();
        EXPECT_EQ(print(std::string("<Alt-O>demo<Enter>") + c.keys + "n<Enter>"), "(none)");
        EXPECT_NE(ki.boxed().find(std::string(c.scratch) + " was not replaced: nothing was printed."),
                  std::string::npos)
            << ki.boxed();
        EXPECT_EQ(text(ki, c.scratch), "my notes\n");
    }
}

// The verification report is only appended to a report of ki's: a link
// planted under its name, or a file of another kind, is asked about and
// never written through or into; "y" puts a report of its own there.
TEST(KiWrites, TheReportNeverGoesThroughALinkOrIntoAForeignFile) {
    for (const char* start : {"<Alt-V>demo<Enter>", "<Alt-O>demo<Enter><Alt-V>"}) {
        for (const bool link : {true, false}) {
            SCOPED_TRACE(std::string(start) + (link ? " link" : " file"));
            KiRun ki;
            ASSERT_EQ(ki.run(kMakeDemo), 0);
            ki.dir.put("victim", "my notes\n");
            if (link) fs::create_symlink("victim", ki.dir / "demo.ver");
            else ki.dir.put("demo.ver", "my notes\n");
            EXPECT_EQ(ki.run(start), 3);
            EXPECT_TRUE(ki.shows("Replace the file demo.ver? (y/n)")) << ki.boxed();
            EXPECT_EQ(ki.run(std::string(start) + "n<Enter>"), 3);
            EXPECT_EQ(text(ki, "victim"), "my notes\n");
            EXPECT_EQ(text(ki, "demo.ver"), "my notes\n");
            EXPECT_EQ(ki.run(std::string(start) + "y<Enter>"), 3);
            EXPECT_EQ(text(ki, "victim"), "my notes\n");
            EXPECT_FALSE(fs::is_symlink(ki.dir / "demo.ver"));
            EXPECT_EQ(text(ki, "demo.ver").substr(0, 24), "\n          Verification ");
        }
    }
}

// The verification report is printed only when the period wrote it, and
// only from where it was written: a link to the open data file's files
// under its name (planted before the period, so that no report was
// written, or during it) never sends the data file to the printer.
TEST(KiWrites, TheReportIsNeverPrintedThroughALink) {
    const struct {
        const char* to;
        bool hard;
        bool during;        // the link is made while the period runs
        const char* stop;   // the keys that end the period and pass the boxes before the last
        const char* print;  // the keys that end the period and answer "y" to every question
        const char* says;   // said when the period ends, or nothing
    } cases[] = {
        {"demo.KIA", false, false, "<Alt-V>", "<Alt-V>y<Enter>y<Enter>", nullptr},
        {"demo.DCH", true, false, "<Alt-V>", "<Alt-V>y<Enter>y<Enter>", nullptr},
        {"demo.KIA", false, true, "<Alt-V><Enter>", "<Alt-V>y<Enter>y<Enter>",
         "demo.ver is a file of the open data file: it is not written. Nothing was printed."},
        // "n" to replacing the link with the end line; the box says the end
        // line was not written.
        {"victim", false, true, "<Alt-V>n<Enter><Enter>", "<Alt-V>n<Enter>y<Enter>y<Enter>",
         "demo.ver is not a verification report: nothing was printed."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.to) + (c.hard ? " hard" : "") + (c.during ? " during" : ""));
        KiRun ki;
        ASSERT_EQ(ki.run(kMakeDemo), 0);
        ki.dir.put("victim", "my notes\n");
        ki.dir.put("print.sh", "/bin/cat \"$1\" >> printed.txt\n");
        const std::string link =
            std::string("<Alt-D>/bin/ln ") + (c.hard ? "-f " : "-sf ") + c.to + " demo.ver<Enter>exit<Enter>";
        // A link there before the period: Alt-V says so in a box (Enter).
        const std::string period = "<Alt-O>demo<Enter>" + (c.during ? "<Alt-V>" + link : link + "<Alt-V><Enter>");
        const std::string to = text(ki, c.to), kia = text(ki, "demo.KIA");
        EXPECT_EQ(ki.run(period + c.stop, "ZOLMPRINT='/bin/sh ./print.sh'"), 3);
        if (c.says) {
            EXPECT_NE(ki.boxed().find(c.says), std::string::npos) << ki.boxed();
        }
        EXPECT_FALSE(ki.shows("(y/n)")) << ki.boxed();
        fs::remove(ki.dir / "demo.ver");
        EXPECT_EQ(ki.run(period + c.print, "ZOLMPRINT='/bin/sh ./print.sh'"), 3);
        EXPECT_FALSE(fs::exists(ki.dir / "printed.txt"));
        EXPECT_EQ(text(ki, c.to), to);
        EXPECT_EQ(text(ki, "demo.KIA"), kia);
    }
}

// No write of ki goes onto a name that is, or leads through a link to,
// one of the package's own files (a folder's configuration, data entry's
// hand-over file): Ctrl-S, the verification report and the import's error
// file refuse it before any question, and the link and the file stay.
TEST(KiWrites, NoWriteGoesThroughALinkToAFileOfThePackage) {
    const struct {
        const char* link;  // the name made a link
        const char* to;    // the package's file it leads to
        const char* keys;  // the road that would write there
    } cases[] = {
        {"x.DCH", "ZOLM90.CFG", "<Alt-O>demo<Enter><Ctrl-S>x<Enter>"},
        {"x.KIA", "KIDEF.KI", "<Alt-O>demo<Enter><Ctrl-S>x<Enter>"},
        {"x.DAK", "ZOLM90.CFG", "<Alt-O>demo<Enter><Ctrl-S>x<Enter>"},
        {"demo.ver", "ZOLM90.CFG", "<Alt-V>demo<Enter>"},
        {"errfile.txt", "ZOLM90.CFG", "<Alt-O>demo<Enter><Alt-J>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        KiRun ki;
        ASSERT_EQ(ki.run(kMakeDemo), 0);
        const std::string demo_kia = text(ki, "demo.KIA");
        ki.dir.put(c.to, "# ZOLM configuration\nPRINTER:LPT1\nOUTTYPE:.LST\n");
        ki.dir.put("in.txt", "1 2\n");
        fs::create_symlink(c.to, ki.dir / c.link);
        EXPECT_EQ(ki.run(c.keys), 3);
        const std::string box = ki.boxed();
        EXPECT_NE(box.find(std::string(c.link) + " is "), std::string::npos) << box;
        EXPECT_NE(box.find(" of the package: nothing was written"), std::string::npos) << box;
        EXPECT_EQ(box.find("(y/n)"), std::string::npos) << box;
        EXPECT_EQ(ki.run(std::string(c.keys) + "y<Enter>y<Enter>y<Enter><Esc>n<Enter><Esc><Esc>"), 0);
        EXPECT_TRUE(fs::is_symlink(ki.dir / c.link));
        EXPECT_EQ(text(ki, c.to), "# ZOLM configuration\nPRINTER:LPT1\nOUTTYPE:.LST\n");
        EXPECT_FALSE(fs::exists(ki.dir / "x.KIA") && !fs::is_symlink(ki.dir / "x.KIA"));
        EXPECT_EQ(text(ki, "demo.KIA"), demo_kia);
    }
}

// A signal keeps the row being keyed: the values entered with Enter are
// stored as Alt-S would store them, in the table and in the form view.
TEST(KiWrites, ASignalKeepsTheRowBeingKeyed) {
    const struct {
        const char* keys;
        std::uintmax_t cases;
        int row;
        const char* shown;
    } cases[] = {
        {"<Ctrl-End><Down>60<Enter>3<Enter>70<Enter>", 5, 6, "        70        ***"},
        {"<Ctrl-End><Down><F6>80<Enter>", 4, 5, "        80        ***"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        KiRun ki;
        ASSERT_EQ(ki.run(kMakeDemo), 0);
        EXPECT_EQ(ki.run(std::string("<Alt-O>demo<Enter>") + c.keys + "<Alt-D>kill -TERM $PPID<Enter>"), 128 + SIGTERM);
        EXPECT_EQ(fs::file_size(ki.dir / "demo.KIA"), c.cases * 18);
        EXPECT_EQ(ki.run("<Alt-O>demo<Enter>"), 3);
        EXPECT_EQ(ki.row(c.row, 0, 21), c.shown);
    }
}

// A definition file cut short opens read-only: no save, save as, quit or
// signal writes the part that was read over the whole definitions.
TEST(KiWrites, ACutDefinitionFileIsNeverWrittenBack) {
    KiRun ki;
    ASSERT_EQ(ki.run(kMakeDemo), 0);
    fs::resize_file(ki.dir / "demo.DCH", 117);
    const std::string dch = text(ki, "demo.DCH"), dak = text(ki, "demo.DAK"), kia = text(ki, "demo.KIA");
    const auto unchanged = [&] {
        EXPECT_EQ(text(ki, "demo.DCH"), dch);
        EXPECT_EQ(text(ki, "demo.DAK"), dak);
        EXPECT_EQ(text(ki, "demo.KIA"), kia);
        EXPECT_FALSE(fs::exists(ki.dir / "copy.DCH"));
    };
    EXPECT_EQ(ki.run("<Alt-O>demo<Enter>"), 3);
    EXPECT_NE(ki.boxed().find("MESSAGE demo.DCH: at byte 117: the definition file ends early: the file is opened "
                              "read-only."),
              std::string::npos)
        << ki.boxed();
    // A case keyed (the first key is refused, saying why); a save as; the
    // cross checks (refused as every change is).
    for (const std::string keys : {"<Enter>7", "<Enter><Ctrl-S>copy<Enter>", "<Enter><Alt-K>"}) {
        SCOPED_TRACE(keys);
        EXPECT_EQ(ki.run("<Alt-O>demo<Enter>" + keys), 3);
        EXPECT_NE(ki.boxed().find("the definition file ends early: the file is read-only."), std::string::npos)
            << ki.boxed();
        unchanged();
    }
    // Definitions marked changed (by a case selection), then a signal.
    EXPECT_EQ(ki.run("<Alt-O>demo<Enter><Enter><F4>age > 40<Enter><Alt-D>kill -TERM $PPID<Enter>"), 128 + SIGTERM);
    unchanged();
}

// Alt-F8 never takes definitions read only in part in the place of the
// open file's whole ones.
TEST(KiWrites, CutDefinitionsAreNotTakenByAltF8) {
    KiRun ki;
    ASSERT_EQ(ki.run(kMakeDemo), 0);
    fs::copy_file(ki.dir / "demo.DCH", ki.dir / "cut.DCH");
    fs::resize_file(ki.dir / "cut.DCH", 117);
    EXPECT_EQ(ki.run("<Alt-O>demo<Enter><Alt-F8>cut<Enter>"), 3);
    EXPECT_NE(ki.boxed().find("cut.DCH: at byte 117: the definition file ends early: these definitions are not read."),
              std::string::npos)
        << ki.boxed();
    EXPECT_EQ(ki.row(1, 0, 22), "age        score      ");
}

// Create takes a name of any length, as Open does.
TEST(KiWrites, CreateTakesALongName) {
    KiRun ki;
    const std::string name = "a_name_longer_than_twenty_characters";
    EXPECT_EQ(ki.run("<Alt-N>" + name + "<Down>2<Alt-S><Esc>1<Enter>2<Enter><Alt-S><Esc><Esc>"), 0);
    EXPECT_EQ(fs::file_size(ki.dir / (name + ".KIA")), 18u);
    EXPECT_EQ(ki.run("<Alt-O>" + name + "<Enter>"), 3);
    EXPECT_EQ(ki.row(0, 0, 25), "File: a_nam..._characters");
    EXPECT_EQ(ki.row(2, 0, 21), "         1          2");
}

}  // namespace
