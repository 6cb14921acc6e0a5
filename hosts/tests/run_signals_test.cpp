// A batch run that is told to end (SIGTERM, a hang-up) or that meets the
// file-size limit: the real host run as a child, as a script or the system
// runs it. Either way the run never ends as a success, its listing keeps
// what was written and says why it stopped, and the run's lock and new
// files are let go. On a run's screen the keys that stop a run (Esc,
// Ctrl-C) leave a wait for a file another program holds.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "hosts/tests/graphics_config.h"
#include "hosts/tests/host_run.h"
#include "platform/kit/files/holders.h"
#include "testkit/program_pty.h"

namespace {

using namespace host_test;
namespace fs = std::filesystem;

// A data step over a data file of the cases given, by default enough that
// the run is still reading them when the signal comes; its save file is a
// NEW one.
struct LongRun : DataStepRun {
    explicit LongRun(int cases = 2000000) {
        write("run.inp",
              "/PROBLEM TITLE IS 'LONG'.\n/INPUT VARIABLES = 2. FORMAT IS FREE. FILE IS 'long.dat'.\n"
              "/VARIABLE NAMES = X, Y.\n/SAVE FILE IS 's.sav'. NEW. CODE IS S.\n/END\n/FINISH\n");
        std::string data;
        for (int i = 0; i < cases; ++i) data += std::to_string(i % 7) + " " + std::to_string(i % 13) + "\n";
        write("long.dat", data);
    }

    // Starts the host; its console goes to console.txt.
    // input: the standard input, a file of the run's folder or a device.
    pid_t start(const char* input = "/dev/null") const {
        const pid_t pid = ::fork();
        if (pid == 0) {
            if (::chdir(path("").c_str()) != 0) ::_exit(126);
            ::unsetenv("DNEWS");
            ::unsetenv("ZOLMCFG");
            if (!std::freopen("console.txt", "w", stdout) || !std::freopen(input, "r", stdin)) ::_exit(126);
            ::dup2(STDOUT_FILENO, STDERR_FILENO);
            ::execl("./zolmgrp1", "zolmgrp1", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        return pid;
    }

    // Whether name is there, waited for up to ten seconds.
    bool appears(const std::string& name) const {
        for (int i = 0; i < 1000; ++i) {
            if (fs::exists(path(name))) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    // Sends the signal to the run started as pid: it ends as the signal ends
    // a program (never with 0), its listing closed by the stop's lines.
    void stop(pid_t pid, int sig) const {
        ::kill(pid, sig);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
        const std::string listing = read("run.out");
        EXPECT_NE(listing.find("*** FAILURE *** RUN STOPPED BY A SIGNAL: " + std::string(::strsignal(sig))),
                  std::string::npos)
            << listing;
        EXPECT_NE(listing.find("PROGRAM TERMINATED"), std::string::npos) << listing;
    }

    // The names in the run's folder that the run left beside the files it
    // was given and its listing.
    std::string left_over() const {
        std::string out;
        for (const auto& e : fs::directory_iterator(path(""))) {
            const std::string n = e.path().filename().string();
            if (n != "zolmgrp1" && n != "zolmxd1.ovl" && n != "ZOLM90.CFG" && n != "ZOLMINIT.INI" && n != "run.inp" &&
                n != "run.dat" && n != "pupils.dat" && n != "long.dat" && n != "run.out" && n != "console.txt" &&
                n != "ZOLM.LCK")
                out += n + " ";
        }
        return out;
    }
};

TEST(RunSignals, ASignalStopsABatchRunInOrderAndTheRunFails) {
    for (const int sig : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(::strsignal(sig));
        LongRun r;
        const pid_t pid = r.start();
        ASSERT_GT(pid, 0);
        // The listing is open (its lock is taken) once the run is set up.
        ASSERT_TRUE(r.appears(".run.out.lock"));
        r.stop(pid, sig);
        // The listing's lock and the save file begun are gone: the save
        // file was not finished, so none was made.
        EXPECT_EQ(r.left_over(), "");
    }
}

// A run of ZA whose PLOT paragraph keeps its plot in the plot file k.plt,
// over enough cases that the plot's placing of the points is still under
// way when the signal comes.
struct PlotFileRun : LongRun {
    explicit PlotFileRun(int cases = 1000000) : LongRun(0) {
        for (const char* file : {"zolmza1.ovl", "VGA.DRV"}) fs::copy_file(fs::path(ZOLM_BIN_DIR) / file, path(file));
        write("ZOLMPLOT.CFG", graphics_config("VGA.DRV"));
        write("ZOLMINIT.INI", "ZA01G02R02V01M00E01D\nrun.inp\nrun.out\n");
        plot_of("long.dat");
        std::string data;
        for (int i = 0; i < cases; ++i) data += std::to_string(140 + i % 50) + " " + std::to_string(40 + i % 47) + "\n";
        write("long.dat", data);
    }
    void plot_of(const std::string& data) const {
        write("run.inp", "/PROBLEM TITLE IS 'PLOTTED'.\n/INPUT VARIABLES = 2. FORMAT IS FREE. FILE IS '" + data +
                             "'.\n/VARIABLE NAMES = HEIGHT, WEIGHT.\n/PLOT XVAR = HEIGHT. YVAR = WEIGHT. FILE = "
                             "'k.plt'.\n/END\n/FINISH\n");
    }
};

// Whether the run pid holds its plot in its plot work file: the file of
// the plots' headers (records of 1,644 bytes, removed from the folder
// while the run holds it) has the one plot's. Its points follow at once.
bool placing_points(pid_t pid) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
        const std::string target = fs::read_symlink(e.path(), ec).string();
        if (ec || target.find(" (deleted)") == std::string::npos) continue;
        struct stat st {};
        if (::stat(e.path().c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 1644) return true;
    }
    return false;
}

// A stop at any moment of a run that keeps its plots in a plot file: the
// listing keeps the lines written so far and ends with the stop's lines,
// and the plot file is left as it was (none, when the run made it).
TEST(RunSignals, AStopInARunWithAPlotFileKeepsTheListingAndLeavesThePlotFile) {
    // Each moment waited for (up to a minute).
    const auto points = [](const PlotFileRun&, pid_t pid) {
        for (int i = 0; i < 6000 && !placing_points(pid); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return placing_points(pid);
    };
    const struct {
        const char* moment;
        bool earlier;  // the plot file holds an earlier run's plot
        std::function<bool(const PlotFileRun&, pid_t)> reached;
    } rows[] = {
        {"set up", false, [](const PlotFileRun& r, pid_t) { return r.appears(".run.out.lock"); }},
        {"plot file made", false, [](const PlotFileRun& r, pid_t) { return r.appears("k.plt"); }},
        {"placing points", false, points},
        {"placing points", true, points},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.moment) + (row.earlier ? ", earlier plot file" : ""));
        PlotFileRun r;
        std::string before;
        if (row.earlier) {
            r.plot_of("run.dat");
            ASSERT_EQ(r.run(), 0) << r.read("run.out");
            before = r.read("k.plt");
            ASSERT_FALSE(before.empty());
            fs::remove(r.path("run.out"));
            r.plot_of("long.dat");
        }
        const pid_t pid = r.start();
        ASSERT_GT(pid, 0);
        ASSERT_TRUE(row.reached(r, pid));
        r.stop(pid, SIGTERM);
        const std::string listing = r.read("run.out");
        if (std::string(row.moment) == "placing points") {
            EXPECT_NE(listing.find("PLOTS OF THIS PROBLEM ARE KEPT IN PLOT FILE"), std::string::npos) << listing;
        }
        EXPECT_EQ(listing.find("added to PLOTFILE"), std::string::npos) << listing;
        if (row.earlier) {
            EXPECT_EQ(r.read("k.plt"), before);
        } else {
            EXPECT_FALSE(fs::exists(r.path("k.plt")));
        }
    }
}

// The run's save paragraph onto long.dat (or another data file).
std::string save_run(const std::string& save, const std::string& data = "long.dat") {
    return "/PROBLEM TITLE IS 'LONG'.\n/INPUT VARIABLES = 2. FORMAT IS FREE. FILE IS '" + data +
           "'.\n/VARIABLE NAMES = X, Y.\n/SAVE FILE IS " + save + "\n/END\n/FINISH\n";
}

// The size of the file in the run's folder whose name starts with prefix
// (-1 when there is none).
std::intmax_t size_of(const LongRun& r, const std::string& prefix) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(r.path(""), ec)) {
        if (e.path().filename().string().rfind(prefix, 0) != 0) continue;
        const auto n = fs::file_size(e.path(), ec);
        return ec ? 0 : static_cast<std::intmax_t>(n);
    }
    return -1;
}

// Waits (up to twenty seconds) until the file whose name starts with
// prefix holds more than bytes.
bool grows_past(const LongRun& r, const std::string& prefix, std::intmax_t bytes) {
    for (int i = 0; i < 20000; ++i) {
        if (size_of(r, prefix) > bytes) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// A stop before the save file is put in place, while the cases are read
// (their records already going to a new file beside the save file): the
// listing says in one line, after why the run stopped, what became of the
// save file, and an old file of that name is left as it was.
TEST(RunSignals, AStopBeforeTheSaveSaysTheSaveFileWasNotWritten) {
    for (const bool old : {false, true}) {
        for (const int sig : {SIGTERM, SIGHUP}) {
            SCOPED_TRACE(std::string(old ? "old file " : "no file ") + ::strsignal(sig));
            LongRun r;
            std::string before;
            if (old) {
                r.write("run.inp", save_run("'s.sav'. NEW. CODE IS S.", "run.dat"));
                ASSERT_EQ(r.run(), 0) << r.read("run.out");
                before = r.read("s.sav");
                fs::remove(r.path("run.out"));
                r.write("run.inp", save_run("'s.sav'. NEW. CODE IS S."));
            }
            const pid_t pid = r.start();
            ASSERT_GT(pid, 0);
            ASSERT_TRUE(grows_past(r, ".s.sav.new-", -1));
            r.stop(pid, sig);
            const std::string listing = r.read("run.out");
            EXPECT_EQ(listing.find("NUMBER OF CASES READ"), std::string::npos) << listing;
            const std::string line = "THE SAVE FILE " + r.path("s.sav") + " WAS NOT WRITTEN.  " +
                                     (old ? "THE FILE ON DISK IS LEFT AS IT WAS." : "NO FILE OF THAT NAME IS MADE.");
            const auto said = listing.find(line);
            EXPECT_NE(said, std::string::npos) << listing;
            EXPECT_LT(listing.find("RUN STOPPED BY A SIGNAL"), said) << listing;
            EXPECT_GT(listing.rfind("PROGRAM TERMINATED"), said) << listing;
            EXPECT_EQ(r.left_over(), old ? "s.sav " : "");
            if (old) {
                EXPECT_EQ(r.read("s.sav"), before);
            }
        }
    }
}

// A stop inside the save's copy of the cases, the file half written: a
// portable file and a FORMAT F file written anew leave the old file and
// no new one beside it, and a data set added to a save file is taken back,
// so the file is as it was, byte for byte. The listing ends in order.
TEST(RunSignals, AStopInsideTheSavesCopyLeavesTheOldFile) {
    const struct {
        const char* make;  // the save that makes the old file
        const char* save;  // the save stopped in its copy
        const char* file;
        bool beside;  // written to a new file beside the old one
    } cases[] = {
        {"'p.por'. NEW. PORT. CODE IS P.", "'p.por'. NEW. PORT. CODE IS P.", "p.por", true},
        {"'f.txt'. NEW. FORMAT IS F.", "'f.txt'. NEW. FORMAT IS F.", "f.txt", true},
        {"'s.sav'. NEW. CODE IS S.", "'s.sav'. CODE IS T. KEEP = Y.", "s.sav", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.save);
        LongRun r;
        r.write("run.inp", save_run(c.make, "run.dat"));
        ASSERT_EQ(r.run(), 0) << r.read("run.out");
        const std::string before = r.read(c.file);
        fs::remove(r.path("run.out"));
        r.write("run.inp", save_run(c.save));
        const pid_t pid = r.start();
        ASSERT_GT(pid, 0);
        const std::string growing = c.beside ? "." + std::string(c.file) + ".new-" : std::string(c.file);
        const auto from = static_cast<std::intmax_t>(c.beside ? 0 : before.size());
        ASSERT_TRUE(grows_past(r, growing, from + 65536)) << r.read("run.out");
        r.stop(pid, SIGTERM);
        const std::string listing = r.read("run.out");
        const std::string line =
            "THE SAVE FILE " + r.path(c.file) + " WAS NOT WRITTEN.  THE FILE ON DISK IS LEFT AS IT WAS.";
        const auto said = listing.find(line);
        EXPECT_NE(said, std::string::npos) << listing;
        EXPECT_LT(listing.find("BEING WRITTEN"), said) << listing;
        EXPECT_EQ(listing.find("COMPLETED"), std::string::npos) << listing;
        EXPECT_EQ(listing.substr(listing.find_last_not_of(" \n") - 17, 18), "PROGRAM TERMINATED") << listing;
        EXPECT_EQ(r.read(c.file), before);
        EXPECT_EQ(r.left_over(), std::string(c.file) + " ");
    }
}

// A signal while the run waits for a save file that another
// program holds: the wait is left in order, as a read is.
TEST(RunSignals, ASignalDuringAWaitForAHeldFileStopsTheRunInOrder) {
    struct Case {
        const char* program;
        const char* paragraph;
        const char* file;
    };
    const Case cases[] = {
        {"XD", "/SAVE FILE IS 's.sav'. NEW. CODE IS S.\n", "s.sav"},
    };
    for (const Case& c : cases) {
        for (const int sig : {SIGTERM, SIGHUP}) {
            SCOPED_TRACE(std::string(c.file) + " " + ::strsignal(sig));
            LongRun r;
            r.write("ZOLMINIT.INI", std::string(c.program) + "01G02R02V01M00E01D\nrun.inp\nrun.out\n");
            r.write("run.inp", std::string("/PROBLEM TITLE IS 'HELD'.\n/INPUT VARIABLES = 2. FORMAT IS FREE. FILE IS "
                                           "'run.dat'.\n/VARIABLE NAMES = X, Y.\n") +
                                   c.paragraph + "/END\n/FINISH\n");
            // Another program holds the file.
            const int held = ::open(r.path("." + std::string(c.file) + ".lock").c_str(), O_RDWR | O_CREAT, 0600);
            ASSERT_GE(held, 0);
            ASSERT_EQ(::flock(held, LOCK_EX), 0);
            const pid_t pid = r.start();
            ASSERT_GT(pid, 0);
            bool waiting = false;
            for (int i = 0; i < 1000 && !waiting; ++i) {
                waiting = r.read("console.txt").find("waiting for it at most") != std::string::npos;
                if (!waiting) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            EXPECT_TRUE(waiting) << r.read("console.txt");
            r.stop(pid, sig);
            ::close(held);
        }
    }
}

// An interactive run of its input file with no screen waits for the
// answer to its question on the standard input; a signal that ends the run
// ends it there, in order, as it ends a run reading its data.
TEST(RunSignals, ASignalEndsAWaitForAnAnswerOnTheStandardInput) {
    LongRun r(0);
    r.write("ZOLMINIT.INI", "XD01G01R02V01M00E01D\nrun.inp\nrun.out\n");
    // Data errors up to their limit: the run asks whether to go on.
    r.write("run.inp",
            "/PROBLEM TITLE IS 'ASKS'.\n/INPUT VARIABLES = 2. FORMAT IS '(2F4.0)'. FILE IS 'bad.dat'.\n"
            "/VARIABLE NAMES = X, Y.\n/END\n/FINISH\n");
    std::string bad;
    for (int i = 0; i < 12; ++i) bad += "   x   1\n";
    r.write("bad.dat", bad);
    // Nothing is ever typed, and the input never ends.
    ASSERT_EQ(::mkfifo(r.path("keys").c_str(), 0600), 0);
    const int keys = ::open(r.path("keys").c_str(), O_RDWR);
    ASSERT_GE(keys, 0);
    // No screen: the answer is read on the standard input.
    ::unsetenv("ZOLM_SCREEN");
    const pid_t pid = r.start("keys");
    ASSERT_GT(pid, 0);
    // The listing is written out before the question waits.
    bool asked = false;
    for (int i = 0; i < 1000 && !asked; ++i) {
        asked = r.read("run.out").find("MAXIMUM NUMBER OF DATA ERRORS EXCEEDED.") != std::string::npos;
        if (!asked) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(asked) << r.read("run.out");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Ended by the signal; an interactive run's listing gets the stop's
    // line alone.
    ::kill(pid, SIGTERM);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    EXPECT_NE(r.read("run.out").find("*** FAILURE *** RUN STOPPED BY A SIGNAL: " + std::string(::strsignal(SIGTERM))),
              std::string::npos)
        << r.read("run.out");
    ::close(keys);
}

// An interactive run in a terminal window, waiting for a save file that
// another program holds, is left by Esc or Ctrl-C typed on its screen (the
// terminal's Ctrl-C is a key there, not a signal): nothing is saved, the
// listing says who holds the file, the file is left as it was, and the run
// goes on to its end, which fails.
TEST(RunSignals, EscOrCtrlCOnTheScreenLeavesAWaitForAHeldFile) {
    for (const char* key : {"\x1b", "\x03"}) {
        SCOPED_TRACE(key[0] == 27 ? "Esc" : "Ctrl-C");
        LongRun r(0);
        r.write("ZOLMINIT.INI", "XD01G01R02V01M00E01D\nrun.inp\nrun.out\n");
        r.write("run.inp",
                "/PROBLEM TITLE IS 'HELD'.\n/INPUT VARIABLES = 2. FORMAT IS FREE. FILE IS 'run.dat'.\n"
                "/VARIABLE NAMES = X, Y.\n/SAVE FILE IS 's.sav'. NEW. CODE IS S.\n/END\n/FINISH\n");
        const int held = ::open(r.path(".s.sav.lock").c_str(), O_RDWR | O_CREAT, 0600);
        ASSERT_GE(held, 0);
        ASSERT_EQ(::flock(held, LOCK_EX), 0);
        testkit::PtyProgram run;
        if (!run.start(r.path(""), {r.path("zolmgrp1")}, {"DNEWS", "ZOLMCFG"})) GTEST_SKIP() << "no pseudo-terminals";
        ASSERT_TRUE(run.wait_for("seconds ...", 30)) << run.output();
        run.type(key);
        // The skipped problem waits for RETURN at the keyboard, never
        // taking a line of the instructions for it.
        ASSERT_TRUE(run.wait_for("hit RETURN to continue", 30)) << run.output();
        run.type("\r");
        EXPECT_EQ(run.wait_end(30), 4) << run.output();
        ::close(held);
        const std::string listing = r.read("run.out");
        EXPECT_NE(testkit::unwrapped(listing).find(testkit::unwrapped("THE SAVE FILE IS IN USE BY ANOTHER PROGRAM (")),
                  std::string::npos)
            << listing;
        // The listing says the wait was left, and by which key.
        EXPECT_NE(testkit::unwrapped(listing).find(testkit::unwrapped(std::string("the wait for it was left by ") +
                                                                      (key[0] == 27 ? "Esc" : "Ctrl-C"))),
                  std::string::npos)
            << listing;
        // The save's paragraph waited: its problem is skipped, and the run
        // goes on to the end of its instructions, its FINISH paragraph read.
        EXPECT_NE(listing.find("THIS    PROBLEM WILL BE SKIPPED."), std::string::npos) << listing;
        EXPECT_NE(listing.find("NO MORE CONTROL LANGUAGE."), std::string::npos) << listing;
        EXPECT_FALSE(fs::exists(r.path("s.sav")));
    }
}

// The same for the run's listing, which another run appends to: the run
// cannot start, and the console says who holds the listing and that the
// wait was left by the key, never only the system's "busy".
// A run, started on a pseudo-terminal by the start-up line given, whose
// listing run.out another program holds (held: the lock, which the caller
// closes), its wait for it left by Esc: at its "Press any key". False when
// there are no pseudo-terminals or the run did not get there.
bool leave_the_wait_for_a_held_listing(LongRun& r, testkit::PtyProgram& run, const std::string& startup, int& held) {
    r.write("ZOLMINIT.INI", startup);
    r.write("run.inp",
            "/PROBLEM TITLE IS 'HELD'.\n/INPUT VARIABLES = 2. FORMAT IS FREE. FILE IS 'run.dat'.\n"
            "/VARIABLE NAMES = X, Y.\n/END\n/FINISH\n");
    r.write("run.out", " the listing of another run\n");
    held = ::open(r.path(".run.out.lock").c_str(), O_RDWR | O_CREAT, 0600);
    EXPECT_GE(held, 0);
    EXPECT_EQ(::flock(held, LOCK_EX), 0);
    if (!run.start(r.path(""), {r.path("zolmgrp1")}, {"DNEWS", "ZOLMCFG"})) return false;
    EXPECT_TRUE(run.wait_for("seconds ...", 30)) << run.output();
    run.type("\x1b");
    // Asked, and waiting for the answer: a key typed now is typed after the
    // prompt showed.
    const bool asked = run.wait_for("Press any key", 30) && run.wait_key_wait(30);
    EXPECT_TRUE(asked) << run.output();
    return asked;
}

TEST(RunSignals, EscLeavingTheWaitForAHeldListingNamesTheHolderAndTheKey) {
    LongRun r(0);
    testkit::PtyProgram run;
    int held = -1;
    if (!leave_the_wait_for_a_held_listing(r, run, "XD01G01R02V01M00E01D\nrun.inp\nrun.out\n", held)) {
        ::close(held);
        GTEST_SKIP() << "no pseudo-terminals, or the run never asked";
    }
    run.type("\r");
    EXPECT_EQ(run.wait_end(30), 4) << run.output();
    ::close(held);
    const std::string said = testkit::unwrapped(run.output());
    const auto says = [&said](const std::string& words) {
        return said.find(testkit::unwrapped(words)) != std::string::npos;
    };
    EXPECT_TRUE(says("Output File cannot be opened: " + r.path("run.out") + " is in use by another program (" +
                     zolm::kit::program_of(::getpid()) + ", process " + std::to_string(::getpid()) +
                     "): the wait for it was left by Esc"))
        << said;
    EXPECT_FALSE(says("resource busy")) << said;
    // Leaving the wait was the person's choice: no fault of the set-up is
    // announced after it.
    EXPECT_FALSE(says("Initialization Error")) << said;
    EXPECT_EQ(r.read("run.out"), " the listing of another run\n");
}

// A batch run whose wait for a held listing is left by Esc asks for no
// key: nobody may be there to give one. It ends with 4 at once, says why
// once, and leaves the terminal in its line mode for the shell.
TEST(RunSignals, EscLeavingABatchRunsWaitEndsItWithoutAKeyAndTheTerminalIsLeftAsItWas) {
    LongRun r(0);
    r.write("ZOLMINIT.INI", "XD01G02R01V01M00E01D\nrun.inp\nrun.out\n");
    r.write("run.inp",
            "/PROBLEM TITLE IS 'HELD'.\n/INPUT VARIABLES = 2. FORMAT IS FREE. FILE IS 'run.dat'.\n"
            "/VARIABLE NAMES = X, Y.\n/END\n/FINISH\n");
    r.write("run.out", " the listing of another run\n");
    const int held = ::open(r.path(".run.out.lock").c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    testkit::PtyProgram run;
    if (!run.start(r.path(""), {r.path("zolmgrp1")}, {"DNEWS", "ZOLMCFG"})) {
        ::close(held);
        GTEST_SKIP() << "no pseudo-terminals";
    }
    EXPECT_TRUE(run.wait_for("seconds ...", 30)) << run.output();
    run.type("\x1b");
    EXPECT_EQ(run.wait_end(30), 4) << run.output();
    ::close(held);
    EXPECT_TRUE(run.line_mode());
    const std::string said = testkit::unwrapped(run.output());
    EXPECT_NE(said.find(testkit::unwrapped("the wait for it was left by Esc")), std::string::npos) << said;
    EXPECT_EQ(said.find("Pressanykey"), std::string::npos) << said;
    EXPECT_EQ(r.read("run.out"), " the listing of another run\n");
}

// An interactive run paused at a page of its listing, its window closed
// (the terminal hangs up) or the run told to end: the listing's file keeps
// what was shown and ends with the line naming the signal, as a batch
// run's does; the run ends as the signal ends a program.
TEST(RunSignals, AnInteractiveRunPausedAtAPageEndsItsListingWithTheStopLine) {
    for (const bool save : {false, true}) {
        for (const int sig : {SIGHUP, SIGTERM}) {
            SCOPED_TRACE(std::string(save ? "save " : "") + ::strsignal(sig));
            LongRun r(200);
            r.write("ZOLMINIT.INI", "XD01G01R01V01M00E01D\nrun.inp\nrun.out\n");
            r.write(
                "run.inp",
                std::string("/PROBLEM TITLE IS 'PAUSED'.\n/INPUT VARIABLES = 2. FORMAT IS FREE. FILE IS 'long.dat'.\n"
                            "/VARIABLE NAMES = X, Y.\n/PRINT DATA.\n") +
                    (save ? "/SAVE FILE IS 's.sav'. NEW. CODE IS S.\n" : "") + "/END\n/FINISH\n");
            testkit::PtyProgram run;
            if (!run.start(r.path(""), {r.path("zolmgrp1")}, {"DNEWS", "ZOLMCFG"}))
                GTEST_SKIP() << "no pseudo-terminals";
            ASSERT_TRUE(run.wait_for("ENTER for more", 30)) << run.output();
            // With a save, the pause is one among the cases the data step
            // shows, once the SAVE paragraph asked for the file.
            for (int page = 0; save && run.output().find("NO. X") == std::string::npos && page < 20; ++page) {
                run.clear_output();
                run.type("\r");
                ASSERT_TRUE(run.wait_for("ENTER for more", 30)) << run.output();
            }
            if (sig == SIGHUP) {
                run.hang_up();
            } else {
                run.signal(sig);
            }
            EXPECT_EQ(run.wait_end(30), 128 + sig) << run.output();
            std::string listing = r.read("run.out");
            while (!listing.empty() && (listing.back() == '\n' || listing.back() == '\r')) listing.pop_back();
            EXPECT_NE(listing.find("/PRINT DATA."), std::string::npos) << listing;
            // A save not made yet: the stop's line, then what became of the file.
            if (save) {
                const std::string said =
                    "THE SAVE FILE " + r.path("s.sav") + " WAS NOT WRITTEN.  NO FILE OF THAT NAME IS MADE.";
                ASSERT_GE(listing.size(), said.size()) << listing;
                EXPECT_EQ(listing.substr(listing.size() - said.size()), said) << listing;
                listing.resize(listing.rfind('\n'));
                EXPECT_FALSE(fs::exists(r.path("s.sav")));
            }
            std::string last = listing.substr(listing.rfind('\n') + 1);
            last.erase(0, last.find_first_not_of(' '));
            EXPECT_EQ(last, "*** FAILURE *** RUN STOPPED BY A SIGNAL: " + std::string(::strsignal(sig))) << listing;
        }
    }
}

// Whether strace can run a program here (it is installed and may trace).
bool strace_works() { return std::system("strace -o /dev/null true >/dev/null 2>&1") == 0; }

// A signal that comes while the save file is put in place (once the new
// file is complete: just before its rename over the old name, or just
// after it) lets the save finish and be told: the file is there, the
// listing says it was completed with its cases, and only then that the run
// was stopped; the run ends by the signal, and no new file is left beside.
// strace sends the signal at the chosen system call.
TEST(RunSignals, ASignalWhileTheSaveFileIsPutInPlaceLetsTheListingSayItIsWritten) {
    if (!strace_works()) GTEST_SKIP() << "strace cannot trace here";
    struct Case {
        const char* at;  // the system call and its count: the commit's flush
        const char* when;
        bool before;  // the signal comes before the rename onto the name
    };
    // The new file is renamed twice: taken over by the file being written,
    // then put in place, just after the commit's flush to disk.
    const Case cases[] = {{"fsync", "1", true}, {"rename", "2", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        LongRun r(3000);
        const std::string trace_file = fs::path(r.path("")).parent_path().string() + "/" +
                                       fs::path(r.path("")).parent_path().filename().string() + ".trace";
        const pid_t pid = ::fork();
        if (pid == 0) {
            if (::chdir(r.path("").c_str()) != 0) ::_exit(126);
            ::unsetenv("DNEWS");
            ::unsetenv("ZOLMCFG");
            if (!std::freopen("console.txt", "w", stdout) || !std::freopen("/dev/null", "r", stdin)) ::_exit(126);
            ::dup2(STDOUT_FILENO, STDERR_FILENO);
            const std::string inject = std::string("inject=") + c.at + ":signal=SIGTERM:when=" + c.when;
            ::execlp("strace", "strace", "-o", trace_file.c_str(), "-e", "trace=rename,fsync", "-e", inject.c_str(),
                     "./zolmgrp1", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ASSERT_GT(pid, 0);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        const std::string trace = testkit::read_text(trace_file);
        fs::remove(trace_file);
        // The signal came where it was meant to.
        const auto onto = trace.find("/s.sav\") = 0");
        const auto sent = trace.find("--- SIGTERM");
        ASSERT_NE(onto, std::string::npos) << trace;
        ASSERT_NE(sent, std::string::npos) << trace;
        EXPECT_EQ(sent < onto, c.before) << trace;
        // The run ends by the signal (strace ends as its program did).
        EXPECT_TRUE((WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) ||
                    (WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGTERM))
            << status;
        const std::string listing = r.read("run.out");
        const auto completed = listing.find("ZOLM    FILE HAS BEEN COMPLETED.");
        const auto written = listing.find("NUMBER OF CASES WRITTEN TO FILE     3000");
        const auto stopped =
            listing.find("*** FAILURE *** RUN STOPPED BY A SIGNAL: " + std::string(::strsignal(SIGTERM)));
        EXPECT_NE(completed, std::string::npos) << listing;
        EXPECT_NE(written, std::string::npos) << listing;
        ASSERT_NE(stopped, std::string::npos) << listing;
        EXPECT_LT(written, stopped) << listing;
        EXPECT_EQ(r.left_over(), "s.sav ");
    }
}

// Whether the process pid sleeps (its state in /proc is "S").
bool sleeps(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto name_end = stat.rfind(')');
    return name_end != std::string::npos && stat.compare(name_end, 3, ") S") == 0;
}

// A run whose data file or instruction file is a FIFO that its writer holds
// open without writing more waits for the bytes, and a signal meanwhile
// stops it in order all the same.
TEST(RunSignals, ASignalStopsARunWaitingOnASilentFifoInOrder) {
    struct Case {
        const char* fifo;
        const char* first;  // what the writer writes before it falls silent
    };
    const Case cases[] = {
        {"long.dat", "1 2\n3 4\n"},
        {"run.inp", "/PROBLEM TITLE IS 'LONG'.\n"},
    };
    for (const Case& c : cases) {
        for (const int sig : {SIGTERM, SIGHUP}) {
            SCOPED_TRACE(std::string(c.fifo) + " " + ::strsignal(sig));
            LongRun r(0);
            fs::remove(r.path(c.fifo));
            ASSERT_EQ(::mkfifo(r.path(c.fifo).c_str(), 0600), 0);
            // The writer (opened to read and write, so that its open does
            // not wait for the run).
            const int writer = ::open(r.path(c.fifo).c_str(), O_RDWR | O_CLOEXEC);
            ASSERT_GE(writer, 0);
            const std::string first = c.first;
            ASSERT_EQ(::write(writer, first.data(), first.size()), static_cast<ssize_t>(first.size()));
            const pid_t pid = r.start();
            ASSERT_GT(pid, 0);
            // The run took the bytes and sleeps waiting for more.
            bool waits = false;
            for (int i = 0; i < 2000 && !waits; ++i) {
                int unread = -1;
                waits = ::ioctl(writer, FIONREAD, &unread) == 0 && unread == 0 && sleeps(pid);
                if (!waits) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            EXPECT_TRUE(waits);
            r.stop(pid, sig);
            ::close(writer);
            EXPECT_EQ(r.left_over(), "");
        }
    }
}

// The listing is a FIFO. Its reading end is opened by the test before the
// run, so that the run's open finds a reader; returns it (-1 on failure).
int listing_fifo(const LongRun& r) {
    fs::remove(r.path("run.out"));
    if (::mkfifo(r.path("run.out").c_str(), 0600) != 0) return -1;
    return ::open(r.path("run.out").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

// A listing FIFO whose reader goes after its first bytes: the writes after
// fail with EPIPE, which the run reports as a listing it could not write
// and fails with, in place of SIGPIPE ending it without a word (the rest
// of the run, its save file, goes on).
TEST(RunSignals, AListingFifoWhoseReaderGoesFailsTheRunWithTheReason) {
    LongRun r;
    const int reader = listing_fifo(r);
    ASSERT_GE(reader, 0);
    const pid_t pid = r.start();
    ASSERT_GT(pid, 0);
    pollfd p = {reader, POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 20000), 1);
    char first[100];
    EXPECT_GT(::read(reader, first, sizeof first), 0);
    ::close(reader);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 4) << status;
    const std::string console = r.read("console.txt");
    EXPECT_NE(console.find("Cannot write to run.out: " + std::string(std::strerror(EPIPE))), std::string::npos)
        << console;
}

// A listing FIFO whose reader reads nothing (the FIFO full): the run waits
// for room beside the signals, so SIGTERM or a hang-up stops it in order:
// the console says why, and the host ends by the signal.
TEST(RunSignals, ASignalStopsARunWritingAFullListingFifoInOrder) {
    for (const int sig : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(::strsignal(sig));
        LongRun r(0);
        const int reader = listing_fifo(r);
        ASSERT_GE(reader, 0);
        const int filler = ::open(r.path("run.out").c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(filler, 0);
        const std::string block(4096, 'x');
        while (::write(filler, block.data(), block.size()) > 0) {
        }
        const pid_t pid = r.start();
        ASSERT_GT(pid, 0);
        // The run wrote its first lines to the console and sleeps on the
        // FIFO.
        bool waits = false;
        for (int i = 0; i < 2000 && !waits; ++i) {
            waits = !r.read("console.txt").empty() && sleeps(pid);
            if (!waits) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_TRUE(waits);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_TRUE(sleeps(pid));
        ::kill(pid, sig);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
        const std::string console = r.read("console.txt");
        EXPECT_NE(console.find("*** FAILURE *** RUN STOPPED BY A SIGNAL: " + std::string(::strsignal(sig))),
                  std::string::npos)
            << console;
        ::close(filler);
        ::close(reader);
        EXPECT_EQ(r.left_over(), "");
    }
}

// Under a file-size limit a write fails with EFBIG in place of SIGXFSZ
// killing the host without a word: the console says what could not be
// written and why, the lock is let go, the run fails.
TEST(RunSignals, TheFileSizeLimitFailsTheRunWithTheReason) {
    LongRun r;
    r.write("long.dat", "1 2\n3 4\n");
    r.write("run.inp",
            "/PROBLEM TITLE IS 'LIMIT'.\n/INPUT VARIABLES = 2. FORMAT IS FREE. FILE IS 'long.dat'.\n"
            "/VARIABLE NAMES = X, Y.\n/END\n/FINISH\n");
    // One block of 512 bytes: the listing passes it at once.
    const int rc = r.run("", "", "ulimit -f 1;");
    EXPECT_EQ(rc, 4) << r.console;
    EXPECT_NE(r.console.find("Cannot write to run.out: File too large"), std::string::npos) << r.console;
    EXPECT_EQ(r.left_over(), "");
}

}  // namespace
