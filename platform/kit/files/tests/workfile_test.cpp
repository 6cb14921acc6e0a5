#include "platform/kit/files/workfile.h"
#include "platform/kit/files/holders.h"
#include "platform/kit/files/rewrite.h"
#include "platform/kit/files/scratch.h"

#include "testkit/files.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <atomic>
#include <thread>

#include <fcntl.h>

#include <algorithm>
#include <csignal>
#include <ctime>
#include <filesystem>

using namespace zolm::kit;
using testkit::read_text;
using testkit::ScopedCwd;
using testkit::ScopedEnv;
using testkit::TempDir;

namespace {

namespace fs = std::filesystem;

mode_t mode_of(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

// A victim file that a planted link points at: it must keep its text.
struct Victim {
    explicit Victim(const TempDir& t) : path(t / "victim.txt") { t.put("victim.txt", "precious"); }
    bool whole() const { return read_text(path) == "precious"; }
    std::string path;
};

TEST(WorkLock, SecondOwnerIsRefusedNamingTheFileAndTheProcess) {
    TempDir t;
    const std::string file = t / "ZOLMEDIT.TMP";
    WorkLock a, b;
    ASSERT_TRUE(a.take(file));
    EXPECT_TRUE(fs::exists(t / ".ZOLMEDIT.TMP.lock"));
    EXPECT_EQ(mode_of(t / ".ZOLMEDIT.TMP.lock") & 0777, 0600u);
    const Status refused = b.take(file);
    EXPECT_FALSE(refused);
    EXPECT_EQ(refused.message, file + " is in use by another program (" + program_of(::getpid()) + ", process " +
                                   std::to_string(::getpid()) + ")");
    EXPECT_TRUE(b.busy());
    EXPECT_TRUE(owned_work_file(file));
    a.release();
    EXPECT_FALSE(fs::exists(t / ".ZOLMEDIT.TMP.lock"));
    EXPECT_FALSE(owned_work_file(file));
    EXPECT_TRUE(b.take(file));
}

// Two programs taking and letting go one lock as fast as they can: never
// do both hold it at once, and every refusal is one worth waiting out,
// never one that reads as "no lock can be made here" (which would let a
// writer go on unlocked).
TEST(WorkLock, OneHolderAtATimeAndEveryRefusalIsBusy) {
    TempDir t;
    const std::string file = t / "shared.sav";
    std::atomic<int> holders{0}, both{0};
    std::atomic<bool> stop{false};
    const auto hold = [&](WorkLock& l) {
        if (++holders > 1) ++both;
        --holders;
        l.release();
    };
    std::thread other([&] {
        WorkLock c;
        while (!stop) {
            if (c.take(file)) hold(c);
        }
    });
    WorkLock b;
    int refusals = 0, not_busy = 0;
    std::string first;
    for (int i = 0; i < 5000; ++i) {
        const Status s = b.take(file);
        if (s) {
            hold(b);
            continue;
        }
        ++refusals;
        if (!b.busy() && ++not_busy == 1) first = s.message;
    }
    stop = true;
    other.join();
    EXPECT_EQ(both, 0);
    EXPECT_EQ(not_busy, 0) << refusals << " refusals; the first not busy: " << first;
    // A lock file that cannot be made is no reason to wait.
    fs::create_directory(t / ".other.lock");
    EXPECT_FALSE(b.take(t / "other"));
    EXPECT_FALSE(b.busy());
}

TEST(WorkLock, PlantedLinkUnderTheLockNameIsReplaced) {
    TempDir t;
    Victim v(t);
    fs::create_symlink(v.path, t / ".run.tmp.lock");
    WorkLock a;
    ASSERT_TRUE(a.take(t / "run.tmp"));
    EXPECT_TRUE(v.whole());
    EXPECT_TRUE(S_ISREG(mode_of(t / ".run.tmp.lock")));
    a.release();
    fs::create_hard_link(v.path, t / ".run.tmp.lock");
    ASSERT_TRUE(a.take(t / "run.tmp"));
    EXPECT_TRUE(v.whole());
}

// A child that takes a lock, makes a scratch file and starts a rewrite,
// then waits to be ended by a signal.
struct Child {
    pid_t pid = -1;
    void start(const TempDir& t) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(ready[0]);
            static WorkLock lock;
            static ScratchFile scratch;
            static SafeRewrite rewrite;
            const bool ok = lock.take(t / "data.DCH") && scratch.create("scr", ".tmp", t.path()) &&
                            rewrite.begin_path(t / "data.KIA") && rewrite.file().write(std::string(1000, 'x'));
            (void)!::write(ready[1], ok ? "y" : "n", 1);
            for (;;) ::pause();
        }
        ::close(ready[1]);
        char c = 0;
        ASSERT_EQ(::read(ready[0], &c, 1), 1);
        ::close(ready[0]);
        ASSERT_EQ(c, 'y');
    }
    int end(int sig) {
        ::kill(pid, sig);
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFSIGNALED(status) ? WTERMSIG(status) : -1;
    }
};

std::vector<std::string> names_in(const TempDir& t) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(t.path())) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

TEST(ExitRemoval, TerminatingSignalsLeaveNothingBehind) {
    for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
        TempDir t;
        t.put("data.KIA", "old cases");
        Child c;
        c.start(t);
        ASSERT_GT(names_in(t).size(), 1u) << sig;
        // The program still ends by the signal, as it would without us.
        EXPECT_EQ(c.end(sig), sig);
        EXPECT_EQ(names_in(t), std::vector<std::string>{"data.KIA"}) << sig;
        EXPECT_EQ(read_text(t / "data.KIA"), "old cases") << sig;
    }
}

TEST(ExitRemoval, AKilledRunsFilesAreSweptAndItsLockTakenOver) {
    TempDir t;
    t.put("data.KIA", "old cases");
    t.put("scr-keep.txt", "a user's file");
    Child c;
    c.start(t);
    EXPECT_EQ(c.end(SIGKILL), SIGKILL);
    EXPECT_EQ(names_in(t).size(), 5u);  // the lock, the scratch file, the new file, and the two files
    // Within the grace time a file may be one a starting program has not
    // locked yet: it stays.
    EXPECT_EQ(sweep_stale_files(t.path(), "scr", ".tmp"), 0);
    EXPECT_EQ(sweep_stale_files(t.path(), "scr", ".tmp", 0), 1);
    EXPECT_EQ(sweep_stale_rewrites(t.path()), 0);
    WorkLock lock;
    EXPECT_TRUE(lock.take(t / "data.DCH"));  // the dead program's lock is free
    lock.release();
    for (const std::string& name : names_in(t)) {  // past the grace time of sweep_stale_rewrites
        const struct timespec old[2] = {{std::time(nullptr) - 60, 0}, {std::time(nullptr) - 60, 0}};
        ::utimensat(AT_FDCWD, (t / name).c_str(), old, AT_SYMLINK_NOFOLLOW);
    }
    EXPECT_EQ(sweep_stale_rewrites(t.path()), 1);
    EXPECT_EQ(names_in(t), (std::vector<std::string>{"data.KIA", "scr-keep.txt"}));
}

// A file made as the kit makes its scratch files (a marked unique part
// between before and after), kept, and aged past the sweeps' grace time.
std::string made_by_kit(const TempDir& t, std::string_view before, std::string_view after) {
    std::string path;
    const int fd = create_marked(t.path() + "/", before, after, path);
    EXPECT_GE(fd, 0) << before;
    ::close(fd);
    const struct timespec old[2] = {{std::time(nullptr) - 60, 0}, {std::time(nullptr) - 60, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), old, 0);
    return fs::path(path).filename().string();
}

void age(const TempDir& t, const std::string& name) {
    const struct timespec old[2] = {{std::time(nullptr) - 3600, 0}, {std::time(nullptr) - 3600, 0}};
    ::utimensat(AT_FDCWD, (t / name).c_str(), old, AT_SYMLINK_NOFOLLOW);
}

// A start sweeps what a killed run left: in the working folder its lock
// and new file, in the temporary folder the kit's own scratch files and
// those of the kinds the program's modules declare; a person's files of
// the same shapes stay, and so does a lock file held with lockf.
TEST(ExitRemoval, AStartSweepsOnlyWhatTheKitMade) {
    for (const bool declared : {false, true}) {
        SCOPED_TRACE(declared);
        TempDir work, tmp;
        work.put("data.KIA", "old cases");
        Child c;
        c.start(work);
        EXPECT_EQ(c.end(SIGKILL), SIGKILL);
        const std::vector<std::string> killed = names_in(work);  // the lock, the scratch and new files
        ASSERT_EQ(killed.size(), 4u);
        for (const std::string& name : killed) age(work, name);
        const char* persons_work[] = {".thesis.lock", ".x.new-abcdef", ".empty.lock", ".held.lock"};
        work.put(".thesis.lock", "mine\n");
        work.put(".x.new-abcdef", "draft");
        work.put(".empty.lock", "");
        work.put(".held.lock", "4242\n");  // shaped as the kit's record, held with lockf
        for (const char* name : persons_work) age(work, name);
        const int held = ::open((work / ".held.lock").c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(held, 0);
        ASSERT_EQ(::lockf(held, F_TLOCK, 0), 0);

        const std::vector<std::string> persons_tmp = {"holiday.kiphotos.TMP", "a.kindness.TMP", "my.kiBACKUP.TMP",
                                                      "notes.ki123456.tmp",   "keep.txt",       "zolmprint-abcdef.txt",
                                                      "ZOLMPLOTa1b2c3.tmp"};
        for (const std::string& name : persons_tmp) {
            tmp.put(name, "mine");
            age(tmp, name);
        }
        const std::string print = made_by_kit(tmp, "zolmprint-", ".txt");
        const std::vector<std::string> kinds = {made_by_kit(tmp, "survey.ki", ".TMP"),
                                                made_by_kit(tmp, "scr.ki", ".tmp"),
                                                made_by_kit(tmp, "ZOLMPLOT", ".tmp")};
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {  // a program starting in work with tmp as its temporary directory
            ::setenv("TMPDIR", tmp.path().c_str(), 1);
            if (declared)  // as its modules declare them
                for (const StaleKind& k :
                     {StaleKind{".ki", ".TMP", true}, StaleKind{".ki", ".tmp", true}, StaleKind{"ZOLMPLOT", ".tmp"}})
                    (void)ScratchKind{k};
            if (::chdir(work.path().c_str()) == 0) sweep_at_start();
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        ::close(held);

        // A scratch file goes from the temporary folder only.
        std::vector<std::string> work_left = {"data.KIA"};
        for (const std::string& name : killed)
            if (name.starts_with("scr")) work_left.push_back(name);
        for (const char* name : persons_work) work_left.push_back(name);
        std::sort(work_left.begin(), work_left.end());
        EXPECT_EQ(names_in(work), work_left);
        EXPECT_EQ(read_text(work / ".thesis.lock"), "mine\n");
        std::vector<std::string> tmp_left = persons_tmp;
        if (!declared) tmp_left.insert(tmp_left.end(), kinds.begin(), kinds.end());
        std::sort(tmp_left.begin(), tmp_left.end());
        EXPECT_EQ(names_in(tmp), tmp_left);
    }
}

// A kind's six characters stand right after its prefix; with after_any the
// prefix may follow any text (a work file named after its data file). Only
// a name the kit made carries the mark in them.
TEST(ExitRemoval, StaleKindsMatchTheirNamesOnly) {
    struct Case {
        StaleKind kind;
        const char* before;  // made by the kit between before and after
        const char* after;
        const char* name;  // else a person's name
        bool swept;
    };
    const Case cases[] = {
        {{"kiprn", ".prn"}, "kiprn", ".prn", nullptr, true},
        {{"kiprn", ".prn"}, "xkiprn", ".prn", nullptr, false},
        {{"kiprn", ".prn"}, nullptr, nullptr, "kiprnAb12c.prn", false},
        {{"kiprn", ".prn"}, nullptr, nullptr, "kiprnAb12cd.prn", false},
        {{".ki", ".KIW", true}, "survey.ki", ".KIW", nullptr, true},
        {{".ki", ".KIW", true}, ".ki", ".KIW", nullptr, true},
        {{".ki", ".KIW", true}, "survey.ki", ".KIA", nullptr, false},
        {{".ki", ".KIW", true}, "survey.kx", ".KIW", nullptr, false},
        {{".ki", ".KIW", true}, nullptr, nullptr, "survey.kiAb12cd.KIW", false},
    };
    for (const Case& c : cases) {
        TempDir t;
        const std::string name = c.name != nullptr ? c.name : made_by_kit(t, c.before, c.after);
        if (c.name != nullptr) t.put(name, "x");
        EXPECT_EQ(sweep_stale_files(t.path(), c.kind, 0), c.swept ? 1 : 0) << name;
    }
}

// A marked name moved under another text before its unique part is not
// the kit's: the mark covers that text.
TEST(ExitRemoval, AMarkHoldsForItsOwnNameOnly) {
    TempDir t;
    const std::string made = made_by_kit(t, "survey.ki", ".KIW");
    const std::string moved = "other" + made.substr(6);
    fs::rename(t / made, t / moved);
    EXPECT_EQ(sweep_stale_files(t.path(), StaleKind{".ki", ".KIW", true}, 0), 0);
    EXPECT_TRUE(fs::exists(t / moved));
}

// A kind typed at run time, as a program whose settings give its work
// files' type declares it.
const ScratchKind kTypedLater{".kw", true, ScratchKind::typed_at_run_time};

// A scratch folder's sweep takes a kind typed at run time once it has its
// type, and then only files of its names: a person's files beside them, of
// the same type or with a name like it, stay.
TEST(ExitRemoval, AKindTypedAtRunTimeIsSweptOnceTyped) {
    TempDir t;
    const char* theirs[] = {"survey.dat",          "notes.WRK",
                            "survey.kwAb12c.WRK",  "survey.kwAb12cd.WRK.bak",
                            "survey.kwAb12cd.wrk", "survey.kwAb12cd.WRK"};
    for (const char* name : theirs) t.put(name, "mine");
    const std::string left = made_by_kit(t, "survey.kw", ".WRK");
    EXPECT_EQ(sweep_scratch_folder(t.path(), 0), 0);  // no type yet
    kTypedLater.give_suffix("/WRK");                  // no file's type
    EXPECT_EQ(sweep_scratch_folder(t.path(), 0), 0);
    kTypedLater.give_suffix(".WRK");
    EXPECT_EQ(sweep_scratch_folder(t.path(), 0), 1);
    EXPECT_FALSE(fs::exists(t / left));
    for (const char* name : theirs) EXPECT_EQ(read_text(t / name), "mine") << name;
}

TEST(ExitRemoval, LiveFilesAreNotSwept) {
    TempDir t;
    ScratchFile live;
    ASSERT_TRUE(live.create("scr", ".tmp", t.path()));
    SafeRewrite rw;
    ASSERT_TRUE(rw.begin_path(t / "x.txt"));
    WorkLock lock;
    ASSERT_TRUE(lock.take(t / "w.tmp"));
    EXPECT_EQ(sweep_stale_files(t.path(), "scr", ".tmp", -10), 0);
    EXPECT_EQ(sweep_stale_rewrites(t.path(), -10), 0);
    EXPECT_TRUE(fs::exists(live.name()));
    EXPECT_TRUE(fs::exists(rw.temp_name()));
}

TEST(WorkFile, OpenedExclusivelyAndNeverThroughALink) {
    struct Case {
        const char* what;
        int plant;  // 0 nothing, 1 symbolic link, 2 hard link, 3 own file, 4 FIFO, 5 directory
        bool opens;
    };
    const Case cases[] = {
        {"missing", 0, true},  {"symbolic link", 1, true}, {"hard link", 2, true},
        {"own file", 3, true}, {"FIFO", 4, false},         {"directory", 5, false},
    };
    for (const Case& c : cases) {
        TempDir t;
        Victim v(t);
        const std::string work = t / "ZOLMEDIT.TMP";
        if (c.plant == 1) fs::create_symlink(v.path, work);
        if (c.plant == 2) fs::create_hard_link(v.path, work);
        if (c.plant == 3) t.put("ZOLMEDIT.TMP", "state");
        if (c.plant == 4) ::mkfifo(work.c_str(), 0600);
        if (c.plant == 5) t.mkdir("ZOLMEDIT.TMP");
        File f;
        const Status s = open_work_file(work, f);
        EXPECT_EQ(static_cast<bool>(s), c.opens) << c.what << ": " << s.message;
        if (c.opens) {
            ASSERT_TRUE(f.write_at(0, std::as_bytes(std::span("XX", 2)))) << c.what;
            f.close();
            EXPECT_TRUE(S_ISREG(mode_of(work))) << c.what;
            EXPECT_EQ(read_text(work), c.plant == 3 ? "XXate" : "XX") << c.what;
            if (c.plant != 3) {
                EXPECT_EQ(mode_of(work) & 0777, 0600u) << c.what;
            }
        } else {
            EXPECT_NE(s.message.find(work), std::string::npos) << s.message;
        }
        EXPECT_TRUE(v.whole()) << c.what;
    }
}

TEST(WorkFile, RewriteOfAnOwnedOrReplaceFileReplacesTheLink) {
    TempDir t;
    Victim v(t);
    const std::string run = t / "ZOLMRUN&.TMP", other = t / "other.txt";
    fs::create_symlink(v.path, run);
    fs::create_symlink(v.path, other);
    // Without ownership a link is followed, as for a file the user names.
    WorkLock lock;
    ASSERT_TRUE(lock.take(run));
    work_file(run);  // the run file, a work file: its owner's alone
    ASSERT_TRUE(rewrite_file(run, std::string_view("instructions")));
    EXPECT_TRUE(v.whole());
    EXPECT_TRUE(S_ISREG(mode_of(run)));
    EXPECT_EQ(mode_of(run) & 0777, 0600u);
    EXPECT_EQ(read_text(run), "instructions");
    ASSERT_TRUE(copy_to_own_file(run, other));
    EXPECT_TRUE(v.whole());
    EXPECT_EQ(read_text(other), "instructions");
    ASSERT_TRUE(rewrite_file(v.path, std::string_view("changed")));
    fs::create_symlink(v.path, t / "followed.txt");
    ASSERT_TRUE(rewrite_file(t / "followed.txt", std::string_view("through")));
    EXPECT_EQ(read_text(v.path), "through");
    ::mkfifo((t / "fifo").c_str(), 0600);
    EXPECT_FALSE(rewrite_own_file(t / "fifo", "x"));
    fs::create_symlink(v.path, t / "kidef.def");
    ASSERT_TRUE(rewrite_own_file(t / "kidef.def", "settings"));
    EXPECT_EQ(read_text(v.path), "through");
    EXPECT_EQ(read_text(t / "kidef.def"), "settings");
}

}  // namespace

namespace {

// A run of digits stands for the unique part of a numbered pool file; any
// other name stays.
TEST(ExitRemoval, NumberedScratchNamesAreSweptByTheirDigits) {
    TempDir t;
    const std::vector<std::string> swept = {"PMF0.TMP", "PMF12345.TMP"};
    const std::vector<std::string> kept = {"PMF.TMP", "PMFa1.TMP", "xPMF1.TMP", "PMF1.TMPx", "PMF1a.TMP"};
    for (const auto& n : swept) t.put(n, "x");
    for (const auto& n : kept) t.put(n, "x");
    EXPECT_EQ(sweep_stale_files(t.path(), StaleKind{"PMF", ".TMP", false, true}, 0), 2);
    for (const auto& n : swept) EXPECT_FALSE(fs::exists(t / n)) << n;
    for (const auto& n : kept) EXPECT_TRUE(fs::exists(t / n)) << n;
}

// A file the person keeps, held while a program has it open or not, is
// made with the mode the umask gives, without asking for it; only a file
// declared a work file is made for its owner alone (an old one too); a
// person's file replaced keeps its mode.
TEST(WorkFile, PersonsFilesTakeTheUmaskWorkFilesStayPrivate) {
    TempDir t;
    const mode_t old_mask = ::umask(022);
    WorkLock data;
    const WorkFileHold work(t / "ZOLMRUN&.TMP");
    ASSERT_TRUE(work.status());
    ASSERT_TRUE(data.take(t / "data.DCH"));
    ASSERT_TRUE(rewrite_file(t / "ZOLMRUN&.TMP", std::string_view("typed")));
    ASSERT_TRUE(rewrite_file(t / "data.DCH", std::string_view("kept")));
    EXPECT_EQ(mode_of(t / "ZOLMRUN&.TMP") & 0777, 0600u);
    EXPECT_EQ(mode_of(t / "data.DCH") & 0777, 0644u);
    ::chmod((t / "data.DCH").c_str(), 0640);
    ASSERT_TRUE(rewrite_file(t / "data.DCH", std::string_view("again")));
    EXPECT_EQ(mode_of(t / "data.DCH") & 0777, 0640u);
    // An old work file another program left readable to all is its
    // owner's alone once rewritten.
    ::chmod((t / "ZOLMRUN&.TMP").c_str(), 0644);
    ASSERT_TRUE(rewrite_file(t / "ZOLMRUN&.TMP", std::string_view("typed again")));
    EXPECT_EQ(mode_of(t / "ZOLMRUN&.TMP") & 0777, 0600u);
    ::umask(old_mask);
}

}  // namespace

namespace {

// The name of this test program's file.
std::string own_program_name() {
    char exe[4096];
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    const std::string path(exe, static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
    return path.substr(path.rfind('/') + 1);
}

struct ChildEnd {
    int signal = 0;     // the signal that ended it; 0: still there after its parent went
    bool kept = false;  // the request was left in its environment
};

// How a child that called start_program, asked to end with the process
// named (its parent or another) under the program name given, ended after
// its parent was killed outright.
ChildEnd ends_of_child(bool name_the_parent, const std::string& program) {
    const pid_t test = ::getpid();  // not the child's parent
    // The parent tells the child's number and the child what it did, each
    // through a pipe of its own: through one, the child's word could come
    // first and be read as part of the number.
    int numbered[2];
    int ready[2];
    if (::pipe(numbered) != 0) return {-1, false};
    if (::pipe(ready) != 0) {
        ::close(numbered[0]);
        ::close(numbered[1]);
        return {-1, false};
    }
    const pid_t parent = ::fork();
    if (parent == 0) {
        const pid_t child = ::fork();
        if (child == 0) {
            ::signal(SIGTERM, SIG_DFL);  // as a program started anew has it
            const std::string value = std::to_string(name_the_parent ? ::getppid() : test) + " " + program;
            ::setenv(kEndsWithParent, value.c_str(), 1);
            start_program();
            const char said = std::getenv(kEndsWithParent) != nullptr ? 'k' : 'r';
            (void)::write(ready[1], &said, 1);
            for (;;) ::pause();
        }
        (void)::write(numbered[1], &child, sizeof child);
        ::close(numbered[1]);
        ::close(ready[1]);
        for (;;) ::pause();
    }
    ::close(numbered[1]);
    ::close(ready[1]);
    pid_t child = 0;
    const bool numbered_ok = ::read(numbered[0], &child, sizeof child) == static_cast<ssize_t>(sizeof child);
    ::close(numbered[0]);
    char said = 0;
    const bool started = numbered_ok && ::read(ready[0], &said, 1) == 1;
    ::close(ready[0]);
    if (started && said == 'k') {
        // The request was left for another program: nothing of it was taken.
        for (const pid_t p : {child, parent}) {
            ::kill(p, SIGKILL);
            ::waitpid(p, nullptr, 0);
        }
        return {0, true};
    }
    ::kill(parent, SIGKILL);  // kill -9: no handler of the parent runs
    ::waitpid(parent, nullptr, 0);
    int status = 0;
    int got = -1;
    // A child that did not end with its parent is ended here, after a
    // wait far longer than a signal takes.
    for (int tries = 0; tries < 3000 && got != child; ++tries) {
        got = ::waitpid(child, &status, WNOHANG);
        if (got == 0) {
            const timespec pause{0, 10'000'000};
            ::nanosleep(&pause, nullptr);
        }
    }
    ChildEnd end;
    if (got != child) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        return end;
    }
    end.signal = WIFSIGNALED(status) ? WTERMSIG(status) : -3;
    return end;
}

}  // namespace

// A child asked to end with its parent ends with it (SIGTERM) however the
// parent ends, a kill -9 included; one whose parent had gone already when
// it started (it names another) ends at its start; the request is the
// program's named, and another program (one the child starts through a
// shell) keeps it for that program and goes on.
TEST(StartProgram, AChildAskedToEndWithItsParentEndsWithIt) {
    TempDir t;
    ScopedCwd here(t.path());
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);  // an orphan comes back to this test
    const std::string own = own_program_name();
    const ChildEnd with_parent = ends_of_child(true, own);
    EXPECT_EQ(with_parent.signal, SIGTERM);
    EXPECT_FALSE(with_parent.kept);
    EXPECT_EQ(ends_of_child(false, own).signal, SIGTERM);
    const ChildEnd other = ends_of_child(true, "zolmdmpc");
    EXPECT_EQ(other.signal, 0);
    EXPECT_TRUE(other.kept);
    ::prctl(PR_SET_CHILD_SUBREAPER, 0);
}
