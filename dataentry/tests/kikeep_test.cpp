// Every case keyed is kept and the files on disk agree with each other:
// ki run whole on the headless screen, its files read back after it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "dataentry/store/kidch.h"
#include "dataentry/tests/kirun.h"
#include "dataentry/tests/survey.h"
#include "platform/kit/files/holders.h"
#include "platform/kit/files/rewrite.h"
#include "platform/kit/files/scratch.h"
#include "platform/kit/files/workfile.h"
#include "testkit/files.h"
#include "testkit/program_pty.h"
#include "testkit/program_run.h"

namespace {

namespace fs = std::filesystem;
using namespace zolm::ki;
using ki_test::KiRun;
using ki_test::kMakeDemo;

// A file in folder named as the kit names its scratch files (before, a
// marked unique part, after): its name.
std::string made_by_kit(const std::string& folder, std::string_view before, std::string_view after) {
    std::string path;
    const int fd = zolm::kit::create_marked(folder + "/", before, after, path);
    EXPECT_GE(fd, 0) << before;
    if (fd >= 0) ::close(fd);
    return fs::path(path).filename().string();
}

DataFile definitions(const KiRun& ki, const std::string& name) {
    DataFile f;
    f.name = ki.dir / name;
    EXPECT_TRUE(getchk(f).ok) << name;
    return f;
}

std::uintmax_t case_bytes(const KiRun& ki, const std::string& name) {
    std::error_code ec;
    const auto n = fs::file_size(ki.dir / (name + ".KIA"), ec);
    return ec ? 0 : n;
}

// Alt-S with the cursor on the empty new row (where keying a case left to
// right ends) leaves it a new row: the cases keyed after it are stored,
// and the quit is not held up.
TEST(KiKeeping, SaveOnTheEmptyNewRowKeepsStoring) {
    KiRun ki;
    EXPECT_EQ(ki.run("<Alt-N>surv<Down>2<Alt-S><Esc>1<Enter>2<Enter><Alt-S>3<Enter>4<Enter><Alt-S>"), 3);
    EXPECT_EQ(ki.row(0, 26, 12), "Case:      3");
    EXPECT_EQ(ki.run("<Alt-N>surv2<Down>2<Alt-S><Esc>1<Enter>2<Enter><Alt-S>3<Enter>4<Enter><Alt-S><Esc><Esc>"), 0);
    EXPECT_EQ(case_bytes(ki, "surv2"), 2u * 18);

    // An existing file: the last case, Down onto the new row, Alt-S.
    EXPECT_EQ(ki.run("<Alt-O>surv2<Enter><Ctrl-End><Down><Alt-S>5<Enter>6<Enter><Esc>y<Enter><Esc>"), 0);
    EXPECT_EQ(ki.run("<Alt-O>surv2<Enter>"), 3);
    EXPECT_EQ(ki.row(2, 0, 21), "         1          2");
    EXPECT_EQ(ki.row(3, 0, 21), "         3          4");
    EXPECT_EQ(ki.row(4, 0, 21), "         5          6");
}

// A row that may not be left says why, and never keeps the user from
// quitting: the row is let go when they say so, the stored cases stay.
TEST(KiKeeping, ARowThatCannotBeStoredNeverTrapsTheUser) {
    KiRun ki;
    // req: two numeric variables, the first allowing no missing value, and
    // one case 1 2 saved.
    ASSERT_EQ(ki.run("<Alt-N>req<Down>2<Alt-S><Esc><Alt-A><Down><Down><Down><Down><Enter><Alt-S>1<Enter>2<Enter>"
                     "<Alt-S><Esc><Esc>"),
              0);
    // A new case keyed without the required value.
    const std::string keyed = "<Alt-O>req<Enter><Ctrl-End><Down><Right>7<Enter>";
    EXPECT_EQ(ki.run(keyed), 3);
    EXPECT_EQ(ki.row(11, 16, 48), "A value of var1 is required before this case can");
    EXPECT_EQ(ki.row(12, 16, 9), "be left. ");
    EXPECT_EQ(ki.row(3, 0, 21), "       ***          7");

    // Quit: the message, then the question; n stays, y quits.
    EXPECT_EQ(ki.run(keyed + " <Esc> "), 3);
    EXPECT_TRUE(ki.shows("Quit without storing this case? (y/n)"));
    EXPECT_EQ(ki.run(keyed + " <Esc> n<Enter>"), 3);
    EXPECT_EQ(ki.row(0, 0, 9), "File: req");
    EXPECT_EQ(ki.run(keyed + " <Esc> y<Enter><Esc>"), 0);
    EXPECT_EQ(case_bytes(ki, "req"), 18u);

    // The form view holds its case the same way.
    EXPECT_EQ(ki.run("<Alt-O>req<Enter><Ctrl-End><Down><F6><Down>7<Enter>"), 3);
    EXPECT_TRUE(ki.shows("A value of var1 is required before this case can"));
}

// Adding, inserting or deleting a variable writes the case file for the
// new layout at once, with the definitions: a quit without saving after it
// leaves files that agree, holding every case keyed before the command.
TEST(KiKeeping, VariableCommandsKeepTheFilesInAgreement) {
    const struct {
        const char* keys;
        int reclen;
        const char *header, *first, *keyed;
    } cases[] = {
        {"<Alt-R><Alt-S>", 27, "age        score      newvar", "        30          5       ***",
         "        60          8       ***"},
        {"<Alt-M><Alt-S>", 27, "newvar    age        score", "      ***         30          5",
         "      ***         60          8"},
        {"<Alt-Y>y<Enter>", 9, "score      ", "         5", "         8"},
    };
    for (const auto& c : cases) {
        KiRun ki;
        ASSERT_EQ(ki.run(kMakeDemo), 0);
        // A case keyed and not saved, the command, a value changed after
        // it, and a quit without saving.
        EXPECT_EQ(ki.run(std::string("<Alt-O>demo<Enter><Ctrl-End><Down>60<Enter>8<Enter>") + c.keys +
                         "<Ctrl-Home>7<Enter><Esc>n<Enter><Esc>"),
                  0)
            << c.keys;
        EXPECT_EQ(definitions(ki, "demo").reclen, c.reclen) << c.keys;
        EXPECT_EQ(case_bytes(ki, "demo"), 4u * static_cast<unsigned>(c.reclen)) << c.keys;
        EXPECT_EQ(ki.run("<Alt-O>demo<Enter>"), 3) << c.keys;
        EXPECT_EQ(ki.row(1, 0, std::string(c.header).size()), c.header) << c.keys;
        EXPECT_EQ(ki.row(2, 0, std::string(c.first).size()), c.first) << c.keys;
        EXPECT_EQ(ki.row(5, 0, std::string(c.keyed).size()), c.keyed) << c.keys;
    }
}

// A case file that does not hold whole records of the definition file's
// length is opened with the definitions or the cases kept before, or with
// its whole records, as the user chooses; declining all says what is wrong.
TEST(KiKeeping, DisagreeingFilesOpenWithWhatFits) {
    // demo: 3 cases of 18 bytes; its definitions then given two more
    // numeric variables (36 bytes), the 18-byte ones kept in demo.DAK.
    const auto make = [](KiRun& ki) {
        ASSERT_EQ(ki.run(kMakeDemo), 0);
        DataFile f = definitions(ki, "demo");
        f.vars.push_back(mkvar("v3", 0));
        f.vars.push_back(mkvar("v4", 0));
        f.reclen = setslots(f);
        ASSERT_EQ(f.reclen, 36);
        ASSERT_TRUE(putchk(f));
        fs::remove(ki.dir / "demo.BAK");
    };

    {  // The definitions of demo.DAK.
        KiRun ki;
        make(ki);
        EXPECT_EQ(ki.run("<Alt-O>demo<Enter>"), 3);
        EXPECT_EQ(ki.row(7, 10, 40), "demo.KIA does not fit demo.DCH. Open it ");
        EXPECT_EQ(ki.row(8, 10, 40), "with the definitions kept in demo.DAK?  ");
        EXPECT_EQ(ki.row(9, 10, 40), "(y/n)                                   ");
        EXPECT_EQ(ki.run("<Alt-O>demo<Enter>y<Enter>"), 3);
        EXPECT_EQ(ki.row(1, 0, 22), "age        score      ");
        EXPECT_EQ(ki.row(4, 0, 21), "        52          9");
        EXPECT_EQ(definitions(ki, "demo").reclen, 18);
        DataFile kept;
        kept.name = ki.dir / "demo";
        const std::string dak = testkit::read_text(ki.dir / "demo.DAK");
        ASSERT_TRUE(parse_definition(std::vector<std::uint8_t>(dak.begin(), dak.end()), kept, "demo.DAK").ok);
        EXPECT_EQ(kept.reclen, 36);
    }
    {  // The cases of demo.BAK: two of 36 bytes.
        KiRun ki;
        make(ki);
        fs::remove(ki.dir / "demo.DAK");
        std::string two;
        for (double v : {1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0}) two += survey_test::real_slot(v);
        ki.dir.put("demo.BAK", two);
        const std::string misfit = testkit::read_text(ki.dir / "demo.KIA");
        EXPECT_EQ(ki.run("<Alt-O>demo<Enter>y<Enter>"), 3);
        EXPECT_EQ(ki.row(3, 0, 41), "         5          6         7         8");
        EXPECT_EQ(testkit::read_text(ki.dir / "demo.KIA"), two);
        EXPECT_EQ(testkit::read_text(ki.dir / "demo.BAK"), misfit);
    }
    {  // Only the whole records; or, declined, the message broken at a blank.
        KiRun ki;
        make(ki);
        fs::remove(ki.dir / "demo.DAK");
        EXPECT_EQ(ki.run("<Alt-O>demo<Enter>y<Enter>"), 3);
        EXPECT_EQ(ki.row(1, 0, 40), "age        score      v3        v4      ");
        EXPECT_EQ(ki.row(3, 0, 5), "     ");
        EXPECT_EQ(ki.run("<Alt-O>demo<Enter>n<Enter>"), 3);
        EXPECT_EQ(ki.row(11, 16, 49), "The case file demo.KIA holds 54 bytes, not whole ");
        EXPECT_EQ(ki.row(12, 16, 32), "records of 36 bytes.            ");
    }
}

// A definition file that says there are cases beside a case file that is
// missing or empty: ki says so, and the file is read-only (a case keyed is
// refused, nothing is written) unless the user chooses to go on with no
// cases.
TEST(KiKeeping, MissingCasesOpenReadOnlyUntilTheUserChooses) {
    for (const bool empty : {false, true}) {
        KiRun ki;
        ASSERT_EQ(ki.run(kMakeDemo), 0);
        fs::remove(ki.dir / "demo.KIA");
        if (empty) ki.dir.put("demo.KIA", "");
        const std::string missing = empty ? "demo.KIA is empty" : "demo.KIA is missing";
        EXPECT_EQ(ki.run("<Alt-O>demo<Enter>"), 3);
        EXPECT_NE(ki.boxed().find("demo.DCH says there are cases, but " + missing +
                                  ": the file is opened read-only. Press any key to continue"),
                  std::string::npos)
            << ki.boxed();
        EXPECT_EQ(ki.run("<Alt-O>demo<Enter>xn<Enter>"), 3);
        EXPECT_EQ(ki.row(1, 0, 22), "age        score      ");
        // The first key typed into it says so, and is refused.
        EXPECT_EQ(ki.run("<Alt-O>demo<Enter>xn<Enter>3"), 3);
        EXPECT_NE(ki.boxed().find(missing + ": the file is read-only. Values cannot be keyed into it."),
                  std::string::npos)
            << ki.boxed();
        EXPECT_EQ(ki.row(0, 38, 20), "  Read-only         ");
        EXPECT_EQ(ki.run("<Alt-O>demo<Enter>xn<Enter>33<Enter>4<Enter>"), 3);
        EXPECT_EQ(ki.row(2, 0, 21), "                     ");
        EXPECT_EQ(fs::exists(ki.dir / "demo.KIA"), empty);
        EXPECT_EQ(case_bytes(ki, "demo"), 0u);
        // Chosen: the file takes cases again.
        EXPECT_EQ(ki.run("<Alt-O>demo<Enter>xy<Enter>33<Enter>4<Enter><Alt-S><Esc><Esc>"), 0);
        EXPECT_EQ(case_bytes(ki, "demo"), 18u);
    }
}

// "n" to "Save this file?" leaves the files as they were last saved, and
// what the definition file says of the cases agrees with the case file:
// a new file whose first case was let go opens for keying again; a file
// whose cases were all deleted and let go opens with them.
TEST(KiKeeping, AnsweringNoLeavesTheFilesAsLastSaved) {
    KiRun ki;
    ASSERT_EQ(ki.run("<Alt-N>t2<Down>2<Alt-S><Esc>1<Enter>2<Enter><Esc>n<Enter><Esc>"), 0);
    EXPECT_FALSE(fs::exists(ki.dir / "t2.KIA"));
    EXPECT_FALSE(fs::exists(ki.dir / "t2.DAK"));
    EXPECT_EQ(definitions(ki, "t2").no_cases, 1);
    EXPECT_EQ(ki.run("<Alt-O>t2<Enter>"), 3);
    EXPECT_FALSE(ki.shows("read-only")) << ki.boxed();
    EXPECT_EQ(ki.run("<Alt-O>t2<Enter>5<Enter>6<Enter><Alt-S><Esc><Esc>"), 0);
    EXPECT_EQ(case_bytes(ki, "t2"), 18u);

    // Every case deleted, a cross check added, and the cases let go.
    ASSERT_EQ(ki.run(kMakeDemo), 0);
    EXPECT_EQ(ki.run("<Alt-O>demo<Enter><Alt-W>y<Enter><Alt-W>y<Enter><Alt-W>y<Enter>"
                     "<Alt-K>age > 100<Down><Down>Too old<Alt-S><Esc>n<Enter><Esc>"),
              0);
    EXPECT_EQ(case_bytes(ki, "demo"), 3u * 18);
    const DataFile f = definitions(ki, "demo");
    EXPECT_EQ(f.no_cases, 0);
    EXPECT_EQ(f.checks.size(), 1u);
    EXPECT_EQ(ki.run("<Alt-O>demo<Enter>"), 3);
    EXPECT_EQ(ki.row(2, 0, 21), "        30          5");
    EXPECT_EQ(ki.row(4, 0, 21), "        52          9");
}

// A case file cut by whole cases holds fewer cases than were saved with
// the definition file: ki says so and opens it read-only until the user
// chooses to go on with the cases left.
TEST(KiKeeping, ACaseFileShortByWholeCasesIsTold) {
    KiRun ki;
    ASSERT_EQ(ki.run(kMakeDemo), 0);
    EXPECT_EQ(definitions(ki, "demo").cases, 3);
    fs::resize_file(ki.dir / "demo.KIA", 2 * 18);
    EXPECT_EQ(ki.run("<Alt-O>demo<Enter>"), 3);
    EXPECT_NE(ki.boxed().find("demo.KIA holds 2 cases, but demo.DCH was saved with 3: the file is opened read-only."),
              std::string::npos)
        << ki.boxed();
    EXPECT_EQ(ki.run("<Alt-O>demo<Enter>xn<Enter><Alt-S>"), 3);
    EXPECT_NE(ki.boxed().find("the file is read-only."), std::string::npos) << ki.boxed();
    EXPECT_EQ(case_bytes(ki, "demo"), 2u * 18);
    // Chosen: the file goes on with its two cases and says so no more.
    EXPECT_EQ(ki.run("<Alt-O>demo<Enter>xy<Enter><Ctrl-End><Down>60<Enter>3<Enter><Alt-S><Esc><Esc>"), 0);
    EXPECT_EQ(case_bytes(ki, "demo"), 3u * 18);
    EXPECT_EQ(ki.run("<Alt-O>demo<Enter>"), 3);
    EXPECT_FALSE(ki.shows("was saved with")) << ki.boxed();
    EXPECT_EQ(ki.row(4, 0, 21), "        60          3");
}

// The id flag set in the attribute form is kept in the definition file.
TEST(KiKeeping, IdFlagIsSaved) {
    KiRun ki;
    ASSERT_EQ(ki.run(kMakeDemo), 0);
    EXPECT_EQ(ki.run("<Alt-O>demo<Enter><Right><Alt-A><Down><Down><Down><Down><Down><Enter><Alt-S><Alt-S><Esc><Esc>"),
              0);
    const DataFile f = definitions(ki, "demo");
    ASSERT_EQ(f.vars.size(), 2u);
    EXPECT_EQ(f.vars[1].id, 1);
}

// PgDn in the cross-check editor starts the next page on its IF field.
TEST(KiKeeping, CrossCheckPageStartsOnItsCondition) {
    KiRun ki;
    ASSERT_EQ(ki.run(kMakeDemo), 0);
    EXPECT_EQ(ki.run("<Alt-O>demo<Enter><Alt-K>age > 100<Down><Down>Too old<PgDn>score > 50<Down><Down>High"
                     "<Alt-S><Alt-S><Esc><Esc>"),
              0);
    const DataFile f = definitions(ki, "demo");
    ASSERT_EQ(f.checks.size(), 2u);
    EXPECT_EQ(f.checks[1].cond.substr(0, 10), "score > 50");
    EXPECT_EQ(f.checks[1].message, "High");
}

// The work files go on every way out: the end of the key script, a signal;
// those of a run killed outright go at the next start. The screen copy is
// a work file in the temporary directory while ki runs; a file of the
// user's named scr.tmp in the working directory is left alone.
TEST(KiKeeping, WorkFilesGoOnEveryWayOut) {
    KiRun ki;
    ki.dir.put("scr.tmp", "notes\n");
    ASSERT_EQ(ki.run(kMakeDemo), 0);
    EXPECT_EQ(ki.run("<Alt-O>demo<Enter>"), 3);
    EXPECT_TRUE(ki.temp_files().empty());
    EXPECT_EQ(testkit::read_text(ki.dir / "scr.tmp"), "notes\n");

    // Ended by a signal while the DOS prompt runs a command.
    const int rc = ki.run(
        "<Alt-O>demo<Enter><Alt-D>/bin/cp tmp/scr.ki*.tmp seen.tmp<Enter>/bin/ls tmp > work.txt<Enter>"
        "kill -TERM $PPID<Enter>");
    EXPECT_EQ(rc, 128 + SIGTERM);
    EXPECT_EQ(fs::file_size(ki.dir / "seen.tmp"), 4002u);
    EXPECT_NE(testkit::read_text(ki.dir / "work.txt").find("demo.ki"), std::string::npos);
    EXPECT_TRUE(ki.temp_files().empty());
    EXPECT_EQ(testkit::read_text(ki.dir / "scr.tmp"), "notes\n");

    // Left behind: only a stale work file of ki that no one holds goes.
    const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(5);
    const std::string stale = made_by_kit(ki.dir / "tmp", "demo.ki", ".TMP");
    const std::string fresh = made_by_kit(ki.dir / "tmp", "demo.ki", ".TMP");
    const std::string held_name = made_by_kit(ki.dir / "tmp", "demo.ki", ".TMP");
    const std::string screen = made_by_kit(ki.dir / "tmp", "scr.ki", ".tmp");
    ki.dir.put("tmp/demo.DDDDDD.TMP", "x");
    for (const std::string& name : {stale, held_name, screen, std::string("demo.DDDDDD.TMP")})
        fs::last_write_time(ki.dir / ("tmp/" + name), old);
    const int held = ::open((ki.dir / ("tmp/" + held_name)).c_str(), O_RDONLY);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    EXPECT_EQ(ki.run("<Esc>"), 0);
    ::close(held);
    auto left = ki.temp_files();
    std::sort(left.begin(), left.end());
    std::vector<std::string> kept = {"demo.DDDDDD.TMP", fresh, held_name};
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(left, kept);
    EXPECT_EQ(testkit::read_text(ki.dir / "scr.tmp"), "notes\n");
}

// What a ki killed outright leaves, made by the kit's own routines in a
// process ended by SIGKILL: the lock of its data file and the new file of
// a save in the working folder, a case work file and a screen copy in the
// temporary folder. Returns their names, aged past the sweeps' grace time.
std::vector<std::string> killed_runs_leftovers(KiRun& ki) {
    int ready[2];
    if (::pipe(ready) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(ready[0]);
        static zolm::kit::WorkLock lock;
        static zolm::kit::ScratchFile work, screen;
        static zolm::kit::SafeRewrite save;
        const std::string tmp = ki.dir / "tmp";
        const bool ok = lock.take(ki.dir / "demo.DCH") && save.begin_path(ki.dir / "demo.KIA") &&
                        work.create("demo.ki", ".TMP", tmp) && screen.create("scr.ki", ".tmp", tmp);
        (void)!::write(ready[1], ok ? "y" : "n", 1);
        for (;;) ::pause();
    }
    ::close(ready[1]);
    char c = 'n';
    const bool ok = pid > 0 && ::read(ready[0], &c, 1) == 1 && c == 'y';
    ::close(ready[0]);
    if (pid > 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    if (!ok) return {};
    std::vector<std::string> left;
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
    for (const std::string folder : {"", "tmp/"})
        for (const auto& e : fs::directory_iterator(ki.dir / folder)) {
            const std::string name = e.path().filename().string();
            if (!e.is_regular_file() || name == "input.txt") continue;
            fs::last_write_time(e.path(), old);
            left.push_back(folder + name);
        }
    return left;
}

// ki's start takes from the working folder and the temporary folder only
// what the package left there: a person's files of the same shapes stay,
// a lock file held with lockf too, whatever it holds.
TEST(KiKeeping, AStartSweepsOnlyThePackagesLeftovers) {
    KiRun ki;
    ki.dir.mkdir("tmp");
    const std::vector<std::string> left = killed_runs_leftovers(ki);
    ASSERT_EQ(left.size(), 4u);
    const std::vector<std::pair<std::string, std::string>> persons = {
        {".thesis.lock", "mine\n"},
        {".held.lock", "4242\n"},  // shaped as the package's record, held with lockf
        {".x.new-abcdef", "draft"},
        {"tmp/holiday.kiphotos.TMP", "photos"},
        {"tmp/a.kindness.TMP", "kind"},
        {"tmp/my.kiBACKUP.TMP", "backup"},
        {"tmp/notes.ki123456.tmp", "notes"},
        {"tmp/keep.txt", "keep"},
    };
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
    for (const auto& [name, text] : persons) {
        ki.dir.put(name, text);
        fs::last_write_time(ki.dir / name, old);
    }
    const int held = ::open((ki.dir / ".held.lock").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::lockf(held, F_TLOCK, 0), 0);
    EXPECT_EQ(ki.run("<Esc>"), 0);
    ::close(held);
    for (const auto& [name, text] : persons) EXPECT_EQ(testkit::read_text(ki.dir / name), text) << name;
    for (const std::string& name : left) EXPECT_FALSE(fs::exists(ki.dir / name)) << name;
}

// The work folder and the work files' type the settings give: a start
// sweeps what a killed run left there, and nothing of the person's beside
// it, whatever its name.
TEST(KiKeeping, AStartSweepsTheWorkFolderOfTheSettings) {
    KiRun ki;
    ki.dir.mkdir("work");
    ki.dir.put("kidef.def",
               "0 1 0 12288 1792 4096 3840 4096 0 28672 3840 4096 0 28672\nSurvey\n" + (ki.dir / "work") + "\n.WRK\n");
    const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(5);
    const char* theirs[] = {"demo.WRK",          "demo.kiAAAA.WRK", "demo.kiAAAAAA.WRK.bak",
                            "demo.kiAAAAAA.wrk", "notes.txt",       "demo.kiAAAAAA.WRK"};
    for (const char* name : theirs) ki.dir.put(std::string("work/") + name, "mine");
    const std::string stale = made_by_kit(ki.dir / "work", "demo.ki", ".WRK");
    for (const auto& e : fs::directory_iterator(ki.dir / "work")) fs::last_write_time(e.path(), old);
    EXPECT_EQ(ki.run("<Esc>"), 0);
    EXPECT_FALSE(fs::exists(ki.dir / ("work/" + stale)));
    for (const char* name : theirs)
        EXPECT_EQ(testkit::read_text(ki.dir / (std::string("work/") + name)), "mine") << name;
}

// ki ended by a signal (a kill, its window closed) after cases were keyed
// and their rows left keeps them: the data file is saved as Alt-S saves it,
// the old case file kept as .BAK, and the work files go.
TEST(KiKeeping, ASignalSavesTheKeyedCases) {
    for (const int sig : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(sig);
        KiRun ki;
        ASSERT_EQ(ki.run(kMakeDemo), 0);
        const std::string kill = "kill -" + std::to_string(sig) + " $PPID<Enter>";
        EXPECT_EQ(ki.run("<Alt-O>demo<Enter><Ctrl-End><Down>60<Enter>3<Enter>70<Enter>4<Enter><Alt-D>" + kill),
                  128 + sig);
        EXPECT_EQ(case_bytes(ki, "demo"), 5u * 18);
        EXPECT_EQ(fs::file_size(ki.dir / "demo.BAK"), 3u * 18);
        EXPECT_TRUE(ki.temp_files().empty());
        EXPECT_EQ(ki.run("<Alt-O>demo<Enter>"), 3);
        EXPECT_EQ(ki.row(5, 0, 21), "        60          3");
        EXPECT_EQ(ki.row(6, 0, 21), "        70          4");
    }
}

// However a session ends that is not a Quit (a kill, a hang-up, the window
// closed while hang-ups are ignored), the settings file is written as Quit
// writes it, whether or not anything was keyed: the next start's "Resume
// last session" opens this file, not the one an earlier run left named
// there, with every value keyed in it.
TEST(KiKeeping, EveryEndingNamesTheFileForTheNextResume) {
    const std::string none(21, ' ');  // a row past the last case
    const struct {
        const char* what;
        const char* typed;  // after Ctrl-End, Down: a new case
        std::vector<std::string> rows;
    } keyed[] = {
        {"nothing changed", "", {none, none}},
        {"a case keyed", "60\r3\r", {"        60          3", none}},
        {"a value half typed", "60\r3\r70", {"        60          3", "        70        ***"}},
    };
    const struct {
        const char* what;
        int sig;  // 0: no signal, the window closed with hang-ups ignored
        int rc;
    } endings[] = {{"kill", SIGTERM, 128 + SIGTERM}, {"hang-up", SIGHUP, 128 + SIGHUP}, {"window closed", 0, 4}};
    for (const auto& k : keyed) {
        for (const auto& e : endings) {
            SCOPED_TRACE(std::string(k.what) + ", " + e.what);
            KiRun ki;
            ASSERT_EQ(ki.run(kMakeDemo), 0);
            // An earlier run left another data file named for resuming.
            fs::copy_file(ki.dir / "demo.DCH", ki.dir / "older.DCH");
            fs::copy_file(ki.dir / "demo.KIA", ki.dir / "older.KIA");
            ki.dir.put("kidef.def", "1 1\nolder\n");
            ki_test::KiTerminal t;
            ASSERT_TRUE(t.start(ki, e.sig == 0));
            ASSERT_TRUE(t.open_demo()) << t.screen();
            if (*k.typed) {
                ASSERT_TRUE(t.begin_demo_case()) << t.screen();
                t.p.type(k.typed);
            }
            ASSERT_TRUE(t.p.wait_key_wait(30));
            if (e.sig) t.p.signal(e.sig);
            if (e.sig != SIGTERM) t.p.hang_up();
            EXPECT_EQ(t.p.wait_end(30), e.rc);

            std::istringstream settings(testkit::read_text(ki.dir / "kidef.def"));
            std::string line1, line2;
            std::getline(settings, line1);
            std::getline(settings, line2);
            EXPECT_EQ(line2, "demo");
            EXPECT_EQ(ki.run("<F10>"), 3);
            EXPECT_EQ(ki.row(0, 0, 10), "File: demo");
            EXPECT_EQ(ki.row(2, 0, 21), "        30          5");
            EXPECT_EQ(ki.row(4, 0, 21), "        52          9");
            EXPECT_EQ(ki.row(5, 0, 21), k.rows[0]);
            EXPECT_EQ(ki.row(6, 0, 21), k.rows[1]);
        }
    }
}

// ki ended by a signal while a case is keyed, on a disk that takes the save
// or on one that no longer can (a file-size limit put on ki meanwhile): a
// save that fails says so on the standard error once the screen is given
// back, naming the file and the reason, and the files stay whole as last
// saved; a save that passes says nothing.
TEST(KiKeeping, ASaveThatFailsAtASignalSaysSo) {
    const struct {
        const char* what;
        rlim_t limit;
        bool saved;
    } disks[] = {{"room", 1 << 20, true}, {"no room", 100, false}};
    for (const int sig : {SIGTERM, SIGHUP}) {
        for (const auto& d : disks) {
            SCOPED_TRACE(std::to_string(sig) + ", " + d.what);
            KiRun ki;
            ASSERT_EQ(ki.run(kMakeDemo), 0);
            const std::string dch = testkit::read_text(ki.dir / "demo.DCH");
            const std::string kia = testkit::read_text(ki.dir / "demo.KIA");
            ki_test::KiTerminal t;
            ASSERT_TRUE(t.start(ki));
            ASSERT_TRUE(t.open_demo()) << t.screen();
            ASSERT_TRUE(t.begin_demo_case()) << t.screen();
            t.p.type("60\r3\r70");
            ASSERT_TRUE(t.p.wait_key_wait(30));
            const struct rlimit lim = {d.limit, d.limit};
            ASSERT_EQ(::prlimit(t.p.pid(), RLIMIT_FSIZE, &lim, nullptr), 0);
            t.p.signal(sig);
            EXPECT_EQ(t.p.wait_end(30), 128 + sig);

            const std::string& out = t.p.output();
            const auto said = out.find("ki: the data file demo could not be kept: ");
            if (d.saved) {
                EXPECT_EQ(said, std::string::npos) << out;
                EXPECT_EQ(case_bytes(ki, "demo"), 5u * 18);
                continue;
            }
            ASSERT_NE(said, std::string::npos) << out;
            EXPECT_NE(out.find("demo.DCH: File too large", said), std::string::npos) << out.substr(said);
            // Said on the terminal given back, not on the screen that goes.
            const auto left = out.rfind("\x1b[?1049l");
            ASSERT_NE(left, std::string::npos);
            EXPECT_LT(left, said);
            EXPECT_EQ(testkit::read_text(ki.dir / "demo.KIA"), kia);
            EXPECT_EQ(testkit::read_text(ki.dir / "demo.DCH"), dch);
            EXPECT_TRUE(ki.temp_files().empty());
        }
    }

    // A verification period the signal ends: its report is told as well.
    KiRun ki;
    ASSERT_EQ(ki.run(kMakeDemo), 0);
    const std::string dch = testkit::read_text(ki.dir / "demo.DCH");
    ki_test::KiTerminal t;
    ASSERT_TRUE(t.start(ki));
    ASSERT_TRUE(t.open_demo()) << t.screen();
    t.p.type("\x1bv");  // Alt-V
    ASSERT_TRUE(t.shows("Verifying")) << t.screen();
    t.p.type("\x1b[C6\r");  // a difference on case 1
    ASSERT_TRUE(t.shows("30          6")) << t.screen();
    ASSERT_TRUE(t.p.wait_key_wait(30));
    const struct rlimit lim = {100, 100};
    ASSERT_EQ(::prlimit(t.p.pid(), RLIMIT_FSIZE, &lim, nullptr), 0);
    t.p.signal(SIGTERM);
    EXPECT_EQ(t.p.wait_end(30), 128 + SIGTERM);
    const std::string& out = t.p.output();
    const auto said = out.find("ki: the verification report of demo could not be kept: ");
    ASSERT_NE(said, std::string::npos) << out;
    EXPECT_NE(out.find("File too large", said), std::string::npos) << out.substr(said);
    EXPECT_EQ(testkit::read_text(ki.dir / "demo.DCH"), dch);
}

// ki ended by a signal while the case store cannot take the row being
// keyed (its work file over a file-size limit put on ki meanwhile, in the
// table view and in the form view): no message box waits for a key. The
// program ends on the signal, the terminal given back, and says on the
// standard error which case was not kept and why; the lock goes with it, so
// that the next run opens the file as last saved.
TEST(KiKeeping, ACaseTheStoreRefusesAtASignalWaitsForNoKey) {
    const struct {
        const char* view;
        const char* keys;  // after Ctrl-End, Down: case 4 keyed, and case 5 begun
    } views[] = {{"table", "60\r3\r70\r"}, {"form", "60\r3\r\x1b[17~70\r"}};
    for (const auto& v : views) {
        for (const int sig : {SIGTERM, SIGHUP}) {
            SCOPED_TRACE(std::string(v.view) + ", " + std::to_string(sig));
            KiRun ki;
            ASSERT_EQ(ki.run(kMakeDemo), 0);
            ki_test::KiTerminal t;
            ASSERT_TRUE(t.start(ki));
            ASSERT_TRUE(t.open_demo()) << t.screen();
            ASSERT_TRUE(t.begin_demo_case()) << t.screen();
            t.p.type(v.keys);
            ASSERT_TRUE(t.p.wait_key_wait(30));
            // Room for case 4 in the store's work file, none for case 5.
            const struct rlimit lim = {80, 80};
            ASSERT_EQ(::prlimit(t.p.pid(), RLIMIT_FSIZE, &lim, nullptr), 0);
            t.p.signal(sig);
            ASSERT_EQ(t.p.wait_end(30), 128 + sig) << t.screen();

            const std::string& out = t.p.output();
            const auto said = out.find("ki: the case being keyed in demo could not be kept: ");
            ASSERT_NE(said, std::string::npos) << out;
            EXPECT_NE(out.find("File too large", said), std::string::npos) << out.substr(said);
            const auto left = out.rfind("\x1b[?1049l");
            ASSERT_NE(left, std::string::npos);
            EXPECT_LT(left, said);
            EXPECT_TRUE(ki.temp_files().empty());
            // Case 4 kept, as far as the save got; the lock gone.
            EXPECT_EQ(ki.run("<Alt-O>demo<Enter>"), 3);
            EXPECT_EQ(ki.row(0, 0, 10), "File: demo");
        }
    }
}

// ki ended by a signal while verifying ends the period as quitting while
// verifying does: a difference standing on the row is written, then the
// end line. The file is no longer marked as verified (the next start opens
// it for keying and adds no period of its own), and the cases stay as
// stored.
TEST(KiKeeping, ASignalEndsTheVerificationPeriod) {
    static const std::regex stamp(R"(\d\d:\d\d:\d\d \d\d/\d\d/\d\d)");
    const std::string head =
        "\n          Verification  HH:MM:SS MM/DD/YY \n"
        " Case            Variable           Old value           New value\n";
    const std::string end = "\n          stop verifying HH:MM:SS MM/DD/YY \n";
    const struct {
        int sig;
        const char* keys;  // after Alt-V
        std::string report;
    } cases[] = {
        // Case 1's score keyed again as 6: the cursor stays on it.
        {SIGHUP, "<Right>6<Enter>",
         head + "\n    1                 score                    5                         6     " + end},
        {SIGTERM, "<Right>6<Enter>",
         head + "\n    1                 score                    5                         6     " + end},
        {SIGHUP, "", "\n          Verification  HH:MM:SS MM/DD/YY \n" + end},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.sig) + " " + c.keys);
        KiRun ki;
        ASSERT_EQ(ki.run(kMakeDemo), 0);
        const std::string stored = testkit::read_text(ki.dir / "demo.KIA");
        const std::string kill = "kill -" + std::to_string(c.sig) + " $PPID<Enter>";
        EXPECT_EQ(ki.run(std::string("<Alt-O>demo<Enter><Alt-V>") + c.keys + "<Alt-D>" + kill), 128 + c.sig);
        const auto report = [&ki] {
            return std::regex_replace(testkit::read_text(ki.dir / "demo.ver"), stamp, "HH:MM:SS MM/DD/YY");
        };
        EXPECT_EQ(report(), c.report);
        EXPECT_EQ(testkit::read_text(ki.dir / "demo.KIA"), stored);
        EXPECT_EQ(definitions(ki, "demo").verify, 0);
        EXPECT_EQ(ki.run("<Alt-O>demo<Enter>"), 3);
        EXPECT_EQ(ki.row(0, 40, 15), "  Autosave: Off");
        EXPECT_EQ(ki.row(2, 0, 21), "        30          5");
        EXPECT_EQ(report(), c.report);
    }
}

// On a terminal the same: a hang-up while ki waits for a key, or the
// window closed with hang-ups ignored, ends the period with the difference
// standing on the row.
TEST(KiKeeping, AHangUpOnATerminalEndsTheVerificationPeriod) {
    static const std::regex stamp(R"(\d\d:\d\d:\d\d \d\d/\d\d/\d\d)");
    for (const bool ignored : {false, true}) {
        SCOPED_TRACE(ignored ? "window closed, hang-ups ignored" : "hang-up");
        KiRun ki;
        ASSERT_EQ(ki.run(kMakeDemo), 0);
        ki_test::KiTerminal t;
        ASSERT_TRUE(t.start(ki, ignored));
        ASSERT_TRUE(t.open_demo()) << t.screen();
        t.p.type("\x1bv");  // Alt-V
        ASSERT_TRUE(t.shows("Verifying")) << t.screen();
        t.p.type("\x1b[C6\r");  // Right, 6, Enter: the cursor stays on the difference
        ASSERT_TRUE(t.shows("30          6")) << t.screen();
        ASSERT_TRUE(t.p.wait_key_wait(30));
        if (!ignored) t.p.signal(SIGHUP);
        t.p.hang_up();
        EXPECT_EQ(t.p.wait_end(30), ignored ? 4 : 128 + SIGHUP);
        EXPECT_EQ(std::regex_replace(testkit::read_text(ki.dir / "demo.ver"), stamp, "HH:MM:SS MM/DD/YY"),
                  "\n          Verification  HH:MM:SS MM/DD/YY \n"
                  " Case            Variable           Old value           New value\n"
                  "\n    1                 score                    5                         6     "
                  "\n          stop verifying HH:MM:SS MM/DD/YY \n");
        EXPECT_EQ(definitions(ki, "demo").verify, 0);
    }
}

// Every command that leaves the row or the session keeps what was keyed
// into it: case 2's age keyed as 99 (Enter), then the command. The row
// then shows 99, and after the save that follows the file holds it.
TEST(KiKeeping, EveryCommandThatLeavesTheRowKeepsItsValues) {
    const struct {
        const char* command;
        const char* keys;                             // the command and its dialog
        const char* rest;                             // what then saves and ends ki
        const char* shown = "        99          7";  // the row after the command ("" none)
        const char* keyed = "<Down>99<Enter>";        // case 2's age keyed
    } commands[] = {
        {"F4 (a selection)", "<F4>age > 0<Enter>", "<Alt-S><Esc><Esc>"},
        {"F3 Go to case", "<F3>g<Enter>3<Enter>", "<Alt-S><Esc><Esc>"},
        {"Alt-G", "<Alt-G>1<Enter>", "<Alt-S><Esc><Esc>"},
        {"Alt-O", "<Alt-O>y<Enter>demo<Enter>", "<Esc><Esc>"},
        {"Alt-V", "<Alt-V>y<Enter>", "<Esc>n<Enter><Esc><Esc>", "        99        ***"},  // keyed again
        {"Alt-T", "<Alt-T><Esc>", "<Alt-S><Esc><Esc>"},
        {"Alt-J", "<Alt-J>y<Enter>imp.txt<Enter><Enter>", "<Esc><Esc>"},
        {"Ctrl-Home", "<Ctrl-Home>", "<Alt-S><Esc><Esc>"},
        {"Esc (quit)", "<Esc>y<Enter>", "<Esc>", ""},
        {"F4 in the form view", "<F4>age > 0<Enter>", "<Esc><Alt-S><Esc><Esc>", "99", "<Down><F6>99<Enter>"},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.command);
        KiRun ki;
        ASSERT_EQ(ki.run(kMakeDemo), 0);
        ki.dir.put("imp.txt", "1 2\n");
        const std::string keyed = std::string("<Alt-O>demo<Enter>") + c.keyed + c.keys;
        EXPECT_EQ(ki.run(keyed), 3);
        if (*c.shown) {
            EXPECT_TRUE(ki.shows(c.shown)) << ki.row(0, 0, 80) << "\n" << ki.row(3, 0, 80);
        }
        EXPECT_EQ(ki.run(keyed + c.rest), 0);
        EXPECT_EQ(ki.run("<Alt-O>demo<Enter>"), 3);
        EXPECT_EQ(ki.row(3, 0, 21), "        99          7");
    }
}

// A hang-up or a closed window while a value is typed into its field
// keeps that value too, as Alt-S would: 4 Enter 14 Enter 24, the window
// closed, and the new case holds 4 and 14, the next one 24.
TEST(KiKeeping, AHangUpKeepsTheValueBeingTyped) {
    for (const bool ignored : {false, true}) {
        SCOPED_TRACE(ignored ? "window closed, hang-ups ignored" : "hang-up");
        KiRun ki;
        ASSERT_EQ(ki.run(kMakeDemo), 0);
        ki_test::KiTerminal t;
        ASSERT_TRUE(t.start(ki, ignored));
        ASSERT_TRUE(t.open_demo()) << t.screen();
        ASSERT_TRUE(t.begin_demo_case()) << t.screen();
        t.p.type("4\r14\r24");
        ASSERT_TRUE(t.shows("Case:      5")) << t.screen();
        ASSERT_TRUE(t.p.wait_key_wait(30));
        if (!ignored) t.p.signal(SIGHUP);
        t.p.hang_up();
        EXPECT_EQ(t.p.wait_end(30), ignored ? 4 : 128 + SIGHUP);
        EXPECT_EQ(ki.run("<Alt-O>demo<Enter>"), 3);
        EXPECT_EQ(ki.row(5, 0, 21), "         4         14");
        EXPECT_EQ(ki.row(6, 0, 21), "        24        ***");
    }
}

// On a terminal every box of an import is drawn while ki waits for its
// key: the question, the file's name, the count of errors and the end
// note, import after import; and the Edit menu's "Go to case" prompt.
// (Whether a program has taken the keys typed cannot be told from the
// terminal's side at once: the pseudo-terminal hands bytes on in its own
// time, both ways. So each box is waited for, within a generous bound.)
TEST(KiKeeping, BoxesAreDrawnOnATerminal) {
    KiRun ki;
    ASSERT_EQ(ki.run(kMakeDemo), 0);
    ki.dir.put("imp.txt", "1 2\n3 x\n");
    ki_test::KiTerminal t;
    ASSERT_TRUE(t.start(ki));
    ASSERT_TRUE(t.open_demo()) << t.screen();
    constexpr int kImports = 13;
    int drawn = 0;
    for (int i = 0; i < kImports; ++i) {
        SCOPED_TRACE(i);
        t.p.type("\x1bj");
        ASSERT_TRUE(t.shows("Append to this file, continue? (y/n)")) << t.screen();
        t.p.type("y\r");
        ASSERT_TRUE(t.shows("Enter name of import file:")) << t.screen();
        t.p.type("imp.txt\r");
        const bool errors = t.shows("1 error(s) in") && t.shows("read errfile.txt");
        EXPECT_TRUE(errors) << t.screen();
        t.p.type(" ");
        const bool finished = t.shows("The importing is finished");
        EXPECT_TRUE(finished) << t.screen();
        t.p.type(" ");
        ASSERT_TRUE(t.shows("Case:      1")) << t.screen();
        drawn += errors && finished ? 1 : 0;
    }
    EXPECT_EQ(drawn, kImports);
    t.p.type("\x1bOR");  // F3, the Edit menu: Go to case
    ASSERT_TRUE(t.shows("Go to case")) << t.screen();
    t.p.type("g\r");
    EXPECT_TRUE(t.shows("Enter case number")) << t.screen();
}

// Alt-O onto a data file that another program holds says so before the
// open file is let go: its unsaved cases stay in the session.
TEST(KiKeeping, OpeningAFileAnotherProgramHoldsKeepsTheOpenOne) {
    KiRun ki;
    ASSERT_EQ(ki.run(kMakeDemo), 0);
    ASSERT_EQ(ki.run("<Alt-N>other<Down>2<Alt-S><Esc>1<Enter>2<Enter><Alt-S><Esc><Esc>"), 0);
    zolm::kit::WorkLock held;
    ASSERT_TRUE(held.take(ki.dir / "other.DCH"));
    const std::string keyed = "<Alt-O>demo<Enter><Ctrl-End><Down>60<Enter>3<Enter><Alt-O>n<Enter>other<Enter>";
    EXPECT_EQ(ki.run(keyed), 3);
    const std::string held_by = "other.DCH is in use by another program (" + zolm::kit::program_of(::getpid()) +
                                ", process " + std::to_string(::getpid()) + ").";
    EXPECT_NE(ki.boxed().find(held_by), std::string::npos) << ki.boxed();
    EXPECT_EQ(ki.run(keyed + "<Enter><Alt-S><Esc><Esc>"), 0);
    EXPECT_EQ(case_bytes(ki, "demo"), 4u * 18);
}

// A ki that opened a file on a full disk (a file-size limit here) holds it
// with a lock file that could not take its record: another ki is still told
// which program holds it, by the file's short name.
TEST(KiKeeping, AFileHeldFromAFullDiskNamesItsHolder) {
    KiRun ki;
    ki.survey_without_cases();
    ki_test::KiTerminal first;
    ASSERT_TRUE(first.start(ki, false, "trap '' XFSZ; ulimit -f 0;"));
    ASSERT_TRUE(first.shows("Quit")) << first.screen();
    first.p.type("\x1bo");
    ASSERT_TRUE(first.shows("Enter")) << first.screen();
    first.p.type("SURVEY\r");
    ASSERT_TRUE(first.shows("File: SURVEY")) << first.screen();
    ASSERT_TRUE(first.p.wait_key_wait());
    ASSERT_EQ(testkit::read_text(ki.dir / ".SURVEY.DCH.lock"), "");

    EXPECT_EQ(ki.run("<Alt-O>SURVEY<Enter>"), 3);
    const std::string held_by =
        "SURVEY.DCH is in use by another program (ki, process " + std::to_string(first.p.pid()) + ").";
    EXPECT_EQ(ki.boxed().find(held_by), ki.boxed().find("SURVEY.DCH")) << ki.boxed();
}

// The file ki has open is its own by any spelling of its path: Alt-O onto
// it through "..", "\" or the whole path opens it again.
TEST(KiKeeping, ItsOwnOpenFileByAnySpelling) {
    KiRun ki;
    ki.dir.mkdir("d2");
    ki.dir.mkdir("d2/sub");
    ASSERT_EQ(ki.run("<Alt-N>d2\\sub\\survey<Down>2<Alt-S><Esc>1<Enter>2<Enter><Alt-S><Esc><Esc>"), 0);
    ASSERT_TRUE(fs::exists(ki.dir / "d2/sub/survey.DCH"));
    const std::string whole = ki.dir / "d2/sub/survey";
    const std::string up = "..\\" + fs::path(ki.dir.path()).filename().string() + "\\d2\\sub\\survey";
    for (const std::string& again : {whole, up, std::string("d2/sub/../sub/SURVEY")}) {
        SCOPED_TRACE(again);
        EXPECT_EQ(ki.run("<Alt-O>d2\\sub\\survey<Enter><Alt-O>" + again + "<Enter>"), 3);
        EXPECT_FALSE(ki.shows("in use")) << ki.boxed();
        EXPECT_EQ(ki.row(2, 0, 21), "         1          2");
    }
}

// A refused number says why on the bottom line until a key is pressed, so
// that the keys typed next do not go into the cell. A refused date or
// category value only sounds the bell: nothing waits for a key, and the
// value typed next is stored whole. "1-2" and 2/29/01 are refused; 2/29/88
// and 2/29/00 (1900, divisible by 4) are taken.
TEST(KiEntry, RefusedValuesSayWhy) {
    KiRun ki;
    ki.survey_without_cases();
    EXPECT_EQ(ki.run("<Alt-O>SURVEY<Enter>1-2<Enter>"), 3);
    EXPECT_EQ(ki.row(24, 0, 41), "Illegal number -- hit any key to continue");
    // The key that ends the message goes nowhere else.
    EXPECT_EQ(ki.run("<Alt-O>SURVEY<Enter>1-2<Enter>7"), 3);
    EXPECT_EQ(ki.row(24, 0, 20), std::string(20, ' '));
    EXPECT_EQ(ki.row(2, 0, 10), "      *** ");
    const struct {
        const char* keys;   // a refused value, then a good one at once
        const char* shown;  // the good one in the row
    } bell_only[] = {
        {"<Right><Right>2/29/01<Enter>11/11/88<Enter>", "11/11/88"},
        {"<Right><Right>2/30/88<Enter>xx<Enter>02/29/88<Enter>", "02/29/88"},
        {"<Right><Right><Right>other<Enter>female<Enter>", "female"},
    };
    for (const auto& c : bell_only) {
        EXPECT_EQ(ki.run(std::string("<Alt-O>SURVEY<Enter>") + c.keys), 3) << c.keys;
        EXPECT_EQ(ki.row(24, 0, 80), std::string(80, ' ')) << c.keys;
        EXPECT_NE(ki.rows.at(2).find(c.shown), std::string::npos) << c.keys << "\n" << ki.rows.at(2);
    }
    for (const std::string date : {"02/29/88", "02/29/00"}) {
        EXPECT_EQ(ki.run("<Alt-O>SURVEY<Enter><Right><Right>" + date + "<Enter>"), 3);
        EXPECT_NE(ki.rows.at(2).find(date), std::string::npos) << ki.rows.at(2);
    }
}

// Typing on a variable's name in the attribute form edits the name there
// is; a name that an expression could not use is refused with a message.
TEST(KiEntry, TypedNameIsEditedWhereItStands) {
    KiRun ki;
    // "id" goes in before " var1": the name then holds a blank.
    EXPECT_EQ(ki.run("<Alt-N>names<Down>2<Alt-S><Alt-A>id<Enter>"), 3);
    EXPECT_TRUE(ki.shows("A variable name may not hold blanks or any of +"));
    EXPECT_EQ(ki.run("<Alt-N>names2<Down>2<Alt-S><Alt-A><Del><Del><Del><Del><Del>id<Enter><Alt-S><Right><Alt-A><Del>x"
                     "<Enter><Alt-S><Esc><Esc>"),
              0);
    const DataFile f = definitions(ki, "names2");
    ASSERT_EQ(f.vars.size(), 2u);
    EXPECT_EQ(f.vars[0].name, "id");
    EXPECT_EQ(f.vars[1].name, "xvar2");
}

// A name typed over the header line (Ctrl-Up) that another variable has,
// in any letter case, is refused as the attribute form refuses it, and the
// editing stays on that variable; a variable's own name and a free name
// are taken, each moving the editing on to the next variable.
TEST(KiEntry, HeaderNameInUseIsRefused) {
    KiRun ki;
    ASSERT_EQ(ki.run("<Alt-N>h<Down>3<Alt-S><Esc><Alt-S><Esc><Esc>"), 0);
    EXPECT_EQ(ki.run("<Alt-O>h<Enter><Ctrl-Up>var2<Enter>"), 3);
    EXPECT_NE(ki.boxed().find("The variable name is in use."), std::string::npos) << ki.boxed();
    EXPECT_EQ(ki.run("<Alt-O>h<Enter><Ctrl-Up>var2<Enter><Enter>"), 3);
    EXPECT_EQ(ki.row(1, 0, 33), " var1       var2       var3      ");
    EXPECT_EQ(ki.run("<Alt-O>h<Enter><Ctrl-Up>var2<Enter><Enter>var1<Enter>b<Enter>B<Enter><Enter>VAR1<Enter><Enter>"
                     "c<Enter><Esc><Alt-S><Esc><Esc>"),
              0);
    const DataFile f = definitions(ki, "h");
    ASSERT_EQ(f.vars.size(), 3u);
    EXPECT_EQ(f.vars[0].name, "var1");
    EXPECT_EQ(f.vars[1].name, "b");
    EXPECT_EQ(f.vars[2].name, "c");
}

}  // namespace

// A row whose case the work file cannot take (a full disk; here a file-size
// limit put on ki while it runs) is never let go while the screen shows it:
// room made before the message is dismissed stores it then; room made only
// afterwards leaves it on its row, keyed and unstored, until it is committed
// again, and the status line says it is not stored (in the table view and
// in the form view) for as long as it is not. No case is lost and none takes
// another's number.
TEST(KiKeeping, ARowTheWorkFileRefusedIsStoredOnceThereIsRoom) {
    const struct {
        const char* what;
        bool room_first;    // room is made before the message is dismissed
        const char* then;   // keys after the message and the room
        bool form = false;  // keyed in the form view
    } cases[] = {
        {"room, then the message dismissed", true, ""},
        {"the message dismissed, then room and Down", false, "\x1b[B"},
        {"in the form view, the message dismissed, then room and Down", false, "\x1b[B\x1b[B", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KiRun ki;
        ASSERT_EQ(ki.run(kMakeDemo), 0);
        ki_test::KiTerminal t;
        ASSERT_TRUE(t.start(ki));
        ASSERT_TRUE(t.open_demo()) << t.screen();
        ASSERT_TRUE(t.begin_demo_case()) << t.screen();
        t.p.type("60\r3\r");
        ASSERT_TRUE(t.shows("Case:      5")) << t.screen();
        ASSERT_TRUE(t.p.wait_key_wait(30));
        // The work file holds four cases: the fifth finds no room.
        struct rlimit lim = {4 * 18, RLIM_INFINITY};
        ASSERT_EQ(::prlimit(t.p.pid(), RLIMIT_FSIZE, &lim, nullptr), 0);
        if (c.form) {
            t.p.type("\x1b[17~");  // F6
            ASSERT_TRUE(t.p.wait_key_wait(30));
        }
        t.p.type("70\r4\r");
        ASSERT_TRUE(t.shows("Cannot write the work file")) << t.screen();
        ASSERT_TRUE(t.p.wait_key_wait(30));
        // Not said before the store refused the row again after the message.
        EXPECT_EQ(t.screen().find("Not stored"), std::string::npos) << t.screen();
        lim.rlim_cur = RLIM_INFINITY;
        if (c.room_first) {
            ASSERT_EQ(::prlimit(t.p.pid(), RLIMIT_FSIZE, &lim, nullptr), 0);
        }
        t.p.type(" ");
        ASSERT_TRUE(t.p.wait_key_wait(30));
        if (!c.room_first) {
            // Still no room: the row stays as keyed on case 5, not stored.
            EXPECT_NE(t.screen().find("Case:      5  Not stored"), std::string::npos) << t.screen();
            EXPECT_EQ(t.screen().find("Autosave"), std::string::npos) << t.screen();
            EXPECT_EQ(case_bytes(ki, "demo"), 3u * 18);
            ASSERT_EQ(::prlimit(t.p.pid(), RLIMIT_FSIZE, &lim, nullptr), 0);
        }
        t.p.type(c.then);
        ASSERT_TRUE(t.p.wait_key_wait(30));
        EXPECT_EQ(t.screen().find("Not stored"), std::string::npos) << t.screen();
        EXPECT_NE(t.screen().find("Autosave: Off"), std::string::npos) << t.screen();
        // The next case keyed, the file saved, ki quit.
        t.p.type("80\r5\r");
        ASSERT_TRUE(t.p.wait_key_wait(30));
        t.p.type("\x1bs");  // Alt-S
        ASSERT_TRUE(t.p.wait_key_wait(30));
        if (c.form) {
            t.p.type("\x1b");  // back to the table
            ASSERT_TRUE(t.p.wait_key_wait(30));
        }
        t.p.type("\x1b");
        ASSERT_TRUE(t.p.wait_key_wait(30));
        t.p.type("\x1b");
        EXPECT_EQ(t.p.wait_end(30), 0) << t.screen();

        EXPECT_EQ(case_bytes(ki, "demo"), 6u * 18);
        EXPECT_EQ(ki.run("<Alt-O>demo<Enter>"), 3);
        EXPECT_EQ(ki.row(5, 0, 21), "        60          3");
        EXPECT_EQ(ki.row(6, 0, 21), "        70          4");
        EXPECT_EQ(ki.row(7, 0, 21), "        80          5");
    }
}

namespace {

// demo grown to n cases (its three over and over) as a save leaves it: a
// case file larger than its definition file.
void grow_demo(const KiRun& ki, std::size_t n) {
    const std::string three = testkit::read_text(ki.dir / "demo.KIA");
    ASSERT_EQ(three.size(), 3u * 18);
    std::string kia;
    while (kia.size() < n * 18) kia += three;
    kia.resize(n * 18);
    ki.dir.put("demo.KIA", kia);
    DataFile f = definitions(ki, "demo");
    f.cases = static_cast<std::int64_t>(n);
    ASSERT_TRUE(putchk(f).ok);
}

// The words inside a message box's sides on the terminal, joined by single
// blanks.
std::string boxed_on(const ki_test::KiTerminal& t) {
    std::istringstream rows(t.screen());
    std::string boxed;
    for (std::string row; std::getline(rows, row);) {
        std::istringstream words(row.size() > 65 ? row.substr(15, 50) : "");
        for (std::string w; words >> w;) boxed += (boxed.empty() ? "" : " ") + w;
    }
    return boxed;
}

}  // namespace

// A row the case store refuses (its work file over a file-size limit put on
// ki while it runs) never keeps the cases stored before it from being saved:
// Alt-S saves them as every save does, in the table view and in the form
// view, and says which case is not in the file; quitting then offers to let
// that row go, and the file opens next time as saved.
TEST(KiKeeping, ASaveKeepsTheCasesStoredBeforeARowTheStoreRefused) {
    const struct {
        const char* view;
        const char* to_view;  // keys before the refused case is keyed
        const char* retried;  // the save's own try to store the row, answered
    } views[] = {
        {"table", "", " "}, {"form", "\x1b[17~", ""},  // F6; the form's save stores nothing
    };
    for (const auto& v : views) {
        SCOPED_TRACE(v.view);
        KiRun ki;
        ASSERT_EQ(ki.run(kMakeDemo), 0);
        grow_demo(ki, 30);
        ki_test::KiTerminal t;
        ASSERT_TRUE(t.start(ki));
        ASSERT_TRUE(t.open_demo()) << t.screen();
        t.p.type("\x1b[1;5F\x1b[B");  // Ctrl-End, Down
        ASSERT_TRUE(t.shows("Case:     31")) << t.screen();
        t.p.type("60\r3\r");
        ASSERT_TRUE(t.shows("Case:     32")) << t.screen();
        ASSERT_TRUE(t.p.wait_key_wait(30));
        // The work file holds 31 cases: the 32nd finds no room, while the
        // case file and the definition file saved find enough.
        const struct rlimit lim = {31 * 18, RLIM_INFINITY};
        ASSERT_EQ(::prlimit(t.p.pid(), RLIMIT_FSIZE, &lim, nullptr), 0);
        t.p.type(v.to_view);
        ASSERT_TRUE(t.p.wait_key_wait(30));
        t.p.type("70\r4\r");
        ASSERT_TRUE(t.shows("Cannot write the work file")) << t.screen();
        ASSERT_TRUE(t.p.wait_key_wait(30));
        t.p.type(" ");
        ASSERT_TRUE(t.shows("Not stored")) << t.screen();
        ASSERT_TRUE(t.p.wait_key_wait(30));

        t.p.type("\x1bs");  // Alt-S
        ASSERT_TRUE(t.p.wait_key_wait(30));
        t.p.type(v.retried);
        ASSERT_TRUE(t.p.wait_key_wait(30));
        EXPECT_NE(boxed_on(t).find("The data file is saved without case 32: it could not be stored."),
                  std::string::npos)
            << t.screen();
        EXPECT_EQ(case_bytes(ki, "demo"), 31u * 18);
        EXPECT_EQ(definitions(ki, "demo").cases, 31);
        t.p.type(" ");
        ASSERT_TRUE(t.p.wait_key_wait(30));
        EXPECT_NE(t.screen().find("Case:     32  Not stored"), std::string::npos) << t.screen();

        // F7: the row is tried once more, then let go when the user says so.
        t.p.type("\x1b[18~");
        ASSERT_TRUE(t.shows("Cannot write the work file")) << t.screen();
        ASSERT_TRUE(t.p.wait_key_wait(30));
        t.p.type(" ");
        ASSERT_TRUE(t.shows("Quit without storing this case? (y/n)")) << t.screen();
        ASSERT_TRUE(t.p.wait_key_wait(30));
        t.p.type("y\r");
        ASSERT_TRUE(t.shows("Resume last session")) << t.screen();
        ASSERT_TRUE(t.p.wait_key_wait(30));
        t.p.type("\x1b");
        EXPECT_EQ(t.p.wait_end(30), 0) << t.screen();

        EXPECT_EQ(case_bytes(ki, "demo"), 31u * 18);
        EXPECT_EQ(ki.run("<Alt-O>demo<Enter><Ctrl-End>"), 3);
        EXPECT_EQ(ki.row(2, 0, 21), "        60          3");
        EXPECT_TRUE(ki.temp_files().empty());
    }
}
