// The data manager told to end (SIGTERM, a hang-up) during a SAVE, as the
// group hosts are: a stop before the file is put in place leaves the old
// file (or none) and its listing says so in the hosts' words; a stop while
// the file is put in place lets the file be completed and told, and the
// run then ends by the signal, its listing saying why.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "hosts/tests/host_run.h"

namespace {

using namespace host_test;

// A save file of the cases given (two variables, CODE A), made by the
// data step; enough cases by default that the data manager is still
// writing them when the signal comes.
std::string cases_file(int cases) {
    DataStepRun d;
    std::string data;
    for (int i = 0; i < cases; ++i) data += std::to_string(i % 7) + " " + std::to_string(i % 13) + "\n";
    d.write("long.dat", data);
    d.write("run.inp",
            "/PROBLEM TITLE IS 'LONG'.\n/INPUT VARIABLES = 2. FORMAT IS FREE. FILE IS 'long.dat'.\n"
            "/VARIABLE NAMES = X, Y.\n/SAVE FILE IS 'a.sav'. NEW. CODE IS A.\n/END\n/FINISH\n");
    EXPECT_EQ(d.run(), 0) << d.read("run.out");
    return d.read("a.sav");
}

// The data manager over a.sav, its new and scratch files in tmp/.
struct SignalledRun : DataManagerRun {
    explicit SignalledRun(const std::string& input) {
        write("a.sav", input);
        mkdir("tmp");
    }

    // The commands: the READ of a.sav, then the SAVE sentence given.
    void save(const std::string& sentence) const {
        write("ZOLMTRAX.INP", "READ SFILE IS 'a.sav'. CODE IS A./\r\nSAVE SFILE IS " + sentence + "/\r\nfinish/\r\n");
    }

    // Starts the host, or the host under the command given first (strace);
    // its console goes to console.txt.
    pid_t start(const std::vector<std::string>& before = {}) const {
        const pid_t pid = ::fork();
        if (pid == 0) {
            if (::chdir(path("").c_str()) != 0) ::_exit(126);
            ::unsetenv("DNEWS");
            ::unsetenv("ZOLMCFG");
            ::setenv("TMPDIR", path("tmp").c_str(), 1);
            if (!std::freopen("console.txt", "w", stdout) || !std::freopen("/dev/null", "r", stdin)) ::_exit(126);
            ::dup2(STDOUT_FILENO, STDERR_FILENO);
            std::vector<std::string> args = before;
            for (const char* a : {"./zolmdmpc", "XA", "ZOLMTRAX.INP"}) args.emplace_back(a);
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execvp(argv[0], argv.data());
            ::_exit(127);
        }
        return pid;
    }

    // The size of the largest file in folder (of the run) whose name
    // starts with prefix (-1 when there is none).
    std::intmax_t size_of(const std::string& folder, const std::string& prefix) const {
        std::error_code ec;
        std::intmax_t most = -1;
        for (const auto& e : fs::directory_iterator(path(folder), ec)) {
            if (e.path().filename().string().rfind(prefix, 0) != 0) continue;
            const auto n = fs::file_size(e.path(), ec);
            if (!ec) most = std::max(most, static_cast<std::intmax_t>(n));
        }
        return most;
    }

    // Waits (up to twenty seconds) until that file holds more than bytes.
    bool grows_past(const std::string& folder, const std::string& prefix, std::intmax_t bytes) const {
        for (int i = 0; i < 20000; ++i) {
            if (size_of(folder, prefix) > bytes) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    // The names the run left in its folder beside those it was given, its
    // listing and its console; and whether tmp/ is empty.
    std::string left_over() const {
        std::string out;
        for (const auto& e : fs::directory_iterator(path(""))) {
            const std::string n = e.path().filename().string();
            if (n != "zolmdmpc" && n != "zolmdmpc1.ovl" && n != "ZOLMINIT.INI" && n != "ZOLMTRAX.INP" &&
                n != "ZOLMTRAX.OUT" && n != "console.txt" && n != "ZOLM.LCK" && n != "run.dat" && n != "a.sav" &&
                n != "tmp")
                out += n + " ";
        }
        if (!fs::is_empty(path("tmp"))) out += "tmp/... ";
        return out;
    }
};

// The run ended as the signal ends a program (or strace, which ends as its
// program did).
bool ended_by(int status, int sig) {
    return (WIFSIGNALED(status) && WTERMSIG(status) == sig) || (WIFEXITED(status) && WEXITSTATUS(status) == 128 + sig);
}

std::string stop_line(int sig) { return "*** FAILURE *** RUN STOPPED BY A SIGNAL: " + std::string(::strsignal(sig)); }

// The listing's last line that is not blank.
std::string last_line(std::string listing) {
    while (!listing.empty() && (listing.back() == '\n' || listing.back() == '\r' || listing.back() == ' '))
        listing.pop_back();
    std::string last = listing.substr(listing.rfind('\n') + 1);
    last.erase(0, last.find_first_not_of(' '));
    return last;
}

// A stop while the cases go to the new file (beside the target, or for an
// addition to the data set's scratch file, or to the outside file written
// beside the target): the listing says, after why the run stopped, what
// became of the file, in the words the group hosts use; the old file is as
// it was, and no new or scratch file is left.
TEST(DataManagerSignals, AStopBeforeTheSaveFileIsInPlaceSaysWhatBecameOfIt) {
    const std::string input = cases_file(2000000);
    const struct {
        const char* sentence;
        const char* file;
        const char* old;      // the SAVE that makes the old file first ("" none)
        const char* growing;  // the folder and the prefix of the file being written
        const char* folder;
    } cases[] = {
        {"'n.sav'. CODE IS B.", "n.sav", "", ".n.sav.new-", ""},
        {"'p.por'. PORT. CODE IS B.", "p.por", "'p.por'. PORT. CODE IS P.", ".p.por.new-", ""},
        {"'s.sav'. CODE IS B.", "s.sav", "'s.sav'. CODE IS S.", ".zolmdm", "tmp"},
        {"'o.sas'. FORMAT IS SAS.", "o.sas", "'o.sas'. FORMAT IS SAS.", ".o.sas.new-", ""},
    };
    const std::string small = cases_file(3);
    for (const auto& c : cases) {
        for (const int sig : {SIGTERM, SIGHUP}) {
            SCOPED_TRACE(std::string(c.sentence) + " " + ::strsignal(sig));
            SignalledRun r(input);
            const bool old = *c.old != '\0';
            std::string before;
            if (old) {
                r.write("a.sav", small);
                r.save(c.old);
                ASSERT_EQ(r.run("XA ZOLMTRAX.INP"), 0) << r.read("ZOLMTRAX.OUT");
                before = r.read(c.file);
                fs::remove(r.path("ZOLMTRAX.OUT"));
                r.write("a.sav", input);
            }
            r.save(c.sentence);
            const pid_t pid = r.start();
            ASSERT_GT(pid, 0);
            ASSERT_TRUE(r.grows_past(c.folder, c.growing, 65536));
            ::kill(pid, sig);
            int status = 0;
            ASSERT_EQ(::waitpid(pid, &status, 0), pid);
            EXPECT_TRUE(ended_by(status, sig)) << status;
            const std::string listing = r.read("ZOLMTRAX.OUT");
            const std::string line = "THE SAVE FILE " + std::string(c.file) + " WAS NOT WRITTEN.  " +
                                     (old ? "THE FILE ON DISK IS LEFT AS IT WAS." : "NO FILE OF THAT NAME IS MADE.");
            const auto said = listing.find(line);
            EXPECT_NE(said, std::string::npos) << listing;
            EXPECT_LT(listing.find(stop_line(sig)), said) << listing;
            EXPECT_EQ(last_line(listing), "PROGRAM TERMINATED") << listing;
            EXPECT_EQ(listing.find("COMPLETED"), std::string::npos) << listing;
            EXPECT_EQ(listing.find("CASES CONVERTED"), std::string::npos) << listing;
            if (old) {
                EXPECT_EQ(r.read(c.file), before);
            }
            EXPECT_EQ(r.left_over(), old ? std::string(c.file) + " " : "");
        }
    }
}

// Whether strace can run a program here (it is installed and may trace).
bool strace_works() { return std::system("strace -o /dev/null true >/dev/null 2>&1") == 0; }

// A signal that comes while the save file is put in place (once its data
// set is complete: before the file's rename onto its name, or just after)
// lets the file be completed and told: it is the file an unstopped run
// makes, the listing says it was completed with its cases, then why the
// run stopped, and the run ends by the signal, never as a success.
// strace sends the signal at the chosen sync of the file.
TEST(DataManagerSignals, ASignalWhileTheSaveFileIsPutInPlaceEndsTheRunAfterItIsTold) {
    if (!strace_works()) GTEST_SKIP() << "strace cannot trace here";
    const std::string input = cases_file(3000);
    const std::string small = cases_file(3);
    const struct {
        const char* sentence;
        const char* file;
        bool old;     // an addition to a save file made first
        int fsync;    // the sync the signal comes at
        bool before;  // it comes before the rename onto the file's name
        int sig;
    } cases[] = {
        // A new file: synced, renamed onto its name, its folder synced.
        {"'n.sav'. CODE IS B.", "n.sav", false, 1, true, SIGTERM},
        {"'n.sav'. CODE IS B.", "n.sav", false, 2, false, SIGHUP},
        // An addition: its data set's scratch file synced, then the merged
        // file synced, renamed onto the name, its folder synced.
        {"'s.sav'. CODE IS B.", "s.sav", true, 1, true, SIGTERM},
        {"'s.sav'. CODE IS B.", "s.sav", true, 3, true, SIGHUP},
        {"'s.sav'. CODE IS B.", "s.sav", true, 4, false, SIGTERM},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.sentence) + " fsync " + std::to_string(c.fsync) + " " + ::strsignal(c.sig));
        SignalledRun r(input);
        const auto make_old = [&] {
            if (!c.old) return;
            r.write("a.sav", small);
            r.save("'s.sav'. CODE IS S.");
            ASSERT_EQ(r.run("XA ZOLMTRAX.INP"), 0) << r.read("ZOLMTRAX.OUT");
            fs::remove(r.path("ZOLMTRAX.OUT"));
            r.write("a.sav", input);
        };
        // The file an unstopped run makes.
        make_old();
        r.save(c.sentence);
        ASSERT_EQ(r.run("XA ZOLMTRAX.INP"), 0) << r.read("ZOLMTRAX.OUT");
        const std::string whole = r.read(c.file);
        fs::remove(r.path(c.file));
        fs::remove(r.path("ZOLMTRAX.OUT"));
        make_old();
        r.save(c.sentence);

        const std::string trace_file = r.path("tmp") + ".trace";
        const pid_t pid = r.start({"strace", "-o", trace_file, "-e", "trace=rename,fsync", "-e",
                                   "inject=fsync:signal=" + std::string(c.sig == SIGTERM ? "SIGTERM" : "SIGHUP") +
                                       ":when=" + std::to_string(c.fsync)});
        ASSERT_GT(pid, 0);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        const std::string trace = testkit::read_text(trace_file);
        fs::remove(trace_file);
        // The signal came where it was meant to.
        const auto onto = trace.find(", \"" + std::string(c.file) + "\")");
        const auto sent = trace.find("--- SIG");
        ASSERT_NE(onto, std::string::npos) << trace;
        ASSERT_NE(sent, std::string::npos) << trace;
        EXPECT_EQ(sent < onto, c.before) << trace;
        EXPECT_TRUE(ended_by(status, c.sig)) << status;
        EXPECT_EQ(r.read(c.file), whole);
        const std::string listing = r.read("ZOLMTRAX.OUT");
        const auto completed = listing.find("ZOLM    FILE HAS BEEN COMPLETED.");
        const auto written = listing.find("NUMBER OF CASES WRITTEN TO FILE     3000");
        const auto stopped = listing.find(stop_line(c.sig));
        EXPECT_NE(completed, std::string::npos) << listing;
        EXPECT_NE(written, std::string::npos) << listing;
        ASSERT_NE(stopped, std::string::npos) << listing;
        EXPECT_LT(written, stopped) << listing;
        EXPECT_EQ(last_line(listing), "PROGRAM TERMINATED") << listing;
        EXPECT_EQ(listing.find("WAS NOT WRITTEN"), std::string::npos) << listing;
        EXPECT_EQ(listing.find("CASES CONVERTED"), std::string::npos) << listing;
        EXPECT_EQ(r.left_over(), std::string(c.file) + " ");
    }
}

// The data manager when the system refuses a write (a full disk, the
// file-size limit, a failed sync): on the work file that holds the cases
// read, on the new file a SAVE writes, or while an addition is merged into
// its save file. The run stops writing at once and fails; its listing gives
// the system's reason, never says a file was completed or cases written,
// and says what became of the save file: left as it was where one was
// there, else that none is made. strace refuses the chosen call.

// The numbers (from 1, counted per system call) of the calls of a trace
// (strace -y) that are that call on a file whose path matches.
std::vector<int> calls_on(const std::string& trace, const std::string& call, const std::regex& path) {
    std::vector<int> out;
    std::istringstream lines(trace);
    int n = 0;
    for (std::string line; std::getline(lines, line);) {
        const auto at = line.find(call + "(");
        if (at == std::string::npos || line.find("resumed>") != std::string::npos) continue;
        ++n;
        const auto open = line.find('<', at), close = line.find('>', at);
        if (open != std::string::npos && close != std::string::npos &&
            std::regex_search(line.substr(open + 1, close - open - 1), path))
            out.push_back(n);
    }
    return out;
}

TEST(DataManagerWriteFailures, ARefusedWriteStopsTheSaveAndTheListingSaysWhatBecameOfTheFile) {
    if (!strace_works()) GTEST_SKIP() << "strace cannot trace here";
    const std::string input = cases_file(20000);
    const std::regex work("/tmp/zolm[A-Za-z0-9]{6}$"), beside("\\.new-"), saved("/c\\.sav$");
    enum Target { fresh, addition, linked, port };
    const struct {
        Target target;
        const char* call;
        const std::regex* path;
        int errnum;
    } cases[] = {
        // The work file the READ fills.
        {fresh, "pwrite64", &work, ENOSPC},
        {addition, "pwrite64", &work, EFBIG},
        {port, "pwrite64", &work, ENOSPC},
        // The new file beside the target, or the data set of an addition.
        {fresh, "pwrite64", &beside, EFBIG},
        {addition, "pwrite64", &beside, ENOSPC},
        {port, "pwrite64", &beside, EFBIG},
        // The merged file of an addition.
        {addition, "write", &beside, ENOSPC},
        // An addition written into a file of two names, then synced.
        {linked, "fsync", &saved, EIO},
    };
    for (const auto& c : cases) {
        const bool old = c.target == addition || c.target == linked;
        const std::string file = c.target == fresh ? "d.sav" : c.target == port ? "b.por" : "c.sav";
        const std::string sentence = "'" + file + "'. " + (c.target == port ? "PORT. " : "") + "CODE = B.";
        DataManagerRun x;
        x.mkdir("tmp");
        x.write("a.sav", input);
        if (old) x.write("c.sav", input);
        if (c.target == linked) fs::create_hard_link(x.path("c.sav"), x.path("c2.sav"));
        // A traced run cannot look for leaks at its end (the leak check
        // refuses to work under a tracer and fails the run).
        const std::string env = "TMPDIR=" + x.path("tmp") + " ASAN_OPTIONS=detect_leaks=0";
        x.write("ZOLMTRAX.INP", "READ SFILE IS 'a.sav'. CODE IS A./\r\nSAVE SFILE IS " + sentence + "/\r\nfinish/\r\n");
        // The calls of a run that is let be.
        ASSERT_EQ(x.run("XA ZOLMTRAX.INP", env, "strace -f -y -o trace.txt -e trace=" + std::string(c.call)), 0)
            << x.read("ZOLMTRAX.OUT");
        const std::vector<int> calls = calls_on(x.read("trace.txt"), c.call, *c.path);
        ASSERT_FALSE(calls.empty()) << x.read("trace.txt");
        std::vector<int> picked{calls.front(), calls[calls.size() / 2], calls.back()};
        if (c.target == linked) picked = {calls.back()};
        for (const int when : picked) {
            SCOPED_TRACE(sentence + " " + c.call + " " + std::to_string(when) + " " + std::strerror(c.errnum));
            fs::remove(x.path(file));
            fs::remove(x.path("ZOLMTRAX.OUT"));
            if (old) {
                x.write("c2.sav", input);  // c.sav keeps its second name
                if (c.target == linked) fs::create_hard_link(x.path("c2.sav"), x.path("c.sav"));
                else x.write("c.sav", input);
            }
            const std::string strace = "strace -f -o /dev/null -e trace=" + std::string(c.call) +
                                       " -e inject=" + c.call + ":error=" +
                                       (c.errnum == ENOSPC  ? "ENOSPC"
                                        : c.errnum == EFBIG ? "EFBIG"
                                                            : "EIO") +
                                       ":when=" + std::to_string(when);
            EXPECT_EQ(x.run("XA ZOLMTRAX.INP", env, strace), 4) << x.read("ZOLMTRAX.OUT");
            const std::string listing = x.read("ZOLMTRAX.OUT");
            EXPECT_EQ(listing.find("HAS BEEN COMPLETED"), std::string::npos) << listing;
            EXPECT_EQ(listing.find("CASES WRITTEN TO FILE"), std::string::npos) << listing;
            EXPECT_EQ(listing.find("CASES CONVERTED"), std::string::npos) << listing;
            EXPECT_NE(listing.find(std::strerror(c.errnum)), std::string::npos) << listing;
            EXPECT_EQ(listing.find("LEFT AS IT WAS") != std::string::npos, old) << listing;
            EXPECT_EQ(listing.find("NO FILE OF THAT NAME IS MADE") != std::string::npos, !old) << listing;
            if (old) {
                EXPECT_EQ(x.read("c.sav"), input);
            } else {
                EXPECT_FALSE(fs::exists(x.path(file)));
            }
        }
    }
}

}  // namespace
