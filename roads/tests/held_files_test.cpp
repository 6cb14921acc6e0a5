// The held-file table: every writer of the package, run through its real
// program, pointed at a file another program holds (a running run's
// listing, a data file open in data entry, a plot file being written), by
// the file's own name, a hard link and a symbolic link. The holder is this
// test, holding the file through the kit as the real holder does. In every
// cell the held file keeps its bytes, the program names the holder, and it
// ends as a refusal ends; a writer that waits for a holder as the package
// waits (the listing, the save file) says so at once, on a line of its own.
// A writer of one kind of file is also pointed at a person's file of
// another kind. Rows are writers, columns holders: a new writer is one more
// row.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/stat.h>
#include <chrono>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <future>
#include <iostream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "dataentry/tests/kirun.h"
#include "hosts/tests/host_run.h"
#include "platform/kit/files/writepath.h"
#include "plotout/tests/fixtures.h"
#include "testkit/files.h"
#include "testkit/program_pty.h"
#include "testkit/program_run.h"

namespace {

namespace fs = std::filesystem;

// ------------------------------------------------------------ holders

// One column: a file another program holds, as that program holds it.
struct Holding {
    std::string column;
    std::string target;  // the file a writer is pointed at (by name or link)
    std::string locked;  // the file the holder's lock is taken on
    std::string bytes;
};

const std::vector<Holding>& holdings() {
    static const std::vector<Holding> h = {
        {"a running run's listing", "example.OUT", "example.OUT", " listing of a running run\n page 1\n"},
        {"a ki data file", "survey.KIA", "survey.DCH", std::string("cases\0\x01\x02 of survey", 19)},
        {"a plot file a program has open", "plots.PLT", "plots.PLT", std::string("PLOTFILE\0\x01 plots", 16)},
    };
    return h;
}

// The names a writer is given for a held file: its own, a hard link and a
// symbolic link (beside it, with the same type).
struct Via {
    const char* name;
    std::function<std::string(const testkit::TempDir&, const std::string& target)> make;
};

std::string extension(const std::string& name) { return fs::path(name).extension().string(); }

const std::vector<Via>& vias() {
    static const std::vector<Via> v = {
        {"by name", [](const testkit::TempDir&, const std::string& target) { return target; }},
        {"through a hard link",
         [](const testkit::TempDir& dir, const std::string& target) {
             const std::string link = "hard" + extension(target);
             fs::create_hard_link(dir / target, dir / link);
             return link;
         }},
        {"through a symbolic link",
         [](const testkit::TempDir& dir, const std::string& target) {
             const std::string link = "soft" + extension(target);
             fs::create_symlink(target, dir / link);
             return link;
         }},
    };
    return v;
}

// The holder: the lock taken through the kit on the file, as the listing
// unit, data entry and the plot-file writers take theirs.
struct Holder {
    Holder(const testkit::TempDir& dir, const Holding& h) {
        if (h.locked == "survey.DCH") dir.put("survey.DCH", "definitions of survey");
        dir.put(h.target, h.bytes);
        ok = static_cast<bool>(lock.take(zolm::kit::hold_target(dir / h.locked)));
    }
    zolm::kit::WorkLock lock;
    bool ok = false;
};

// Whether what a program showed names this test as the file's holder: "in
// use by another program (process N)", or "(NAME, process N)" where the
// program names it by its program name too.
bool names_holder(const std::string& shown) {
    const std::string seen = testkit::unwrapped(shown);
    const std::size_t at = seen.find("inusebyanotherprogram(");
    return at != std::string::npos && seen.find("process" + std::to_string(::getpid()) + ")", at) != std::string::npos;
}

// ------------------------------------------------------------ writers

// What a writer's run came to.
struct Outcome {
    int exit = -1;
    std::string shown;  // console, screen, listing: what the person sees
};

// A program run while this test goes on: its output read through a pipe.
class Running {
public:
    Running(const std::string& dir, const std::string& command) {
        int out[2];
        if (::pipe(out) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], 1);
            ::dup2(out[1], 2);
            ::close(out[0]);
            ::close(out[1]);
            const int null = ::open("/dev/null", O_RDONLY);
            ::dup2(null, 0);
            if (::chdir(dir.c_str()) != 0) ::_exit(127);
            ::setenv("DNEWS", ZOLM_BIN_DIR, 1);
            ::unsetenv("ZOLMCFG");
            ::setenv("ZOLM_SCREEN", "headless", 1);
            ::setenv("ZOLM_KEYS", "", 1);
            const std::string line = "exec " + command;
            ::execl("/bin/sh", "sh", "-c", line.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        fd_ = out[0];
    }
    ~Running() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (fd_ >= 0) ::close(fd_);
    }
    // Reads the output until it holds text, for at most seconds.
    bool wait_for(const std::string& text, int seconds) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (output.find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() >= until || !read_some(100)) return false;
        }
        return true;
    }
    // Reads the rest of the output and the exit code (128 + a signal).
    int end(int seconds) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (read_some(100) && std::chrono::steady_clock::now() < until) {
        }
        // A writer still running at the deadline is ended, so the test fails
        // instead of waiting for ever.
        if (std::chrono::steady_clock::now() >= until) ::kill(pid_, SIGKILL);
        int st = 0;
        if (::waitpid(pid_, &st, 0) != pid_) return -1;
        pid_ = -1;
        return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    }
    void signal(int sig) { ::kill(pid_, sig); }
    std::string output;

private:
    // False at the end of the output.
    bool read_some(int ms) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, ms) <= 0) return true;
        char buf[4096];
        const ssize_t n = ::read(fd_, buf, sizeof buf);
        if (n <= 0) return false;
        output.append(buf, static_cast<std::size_t>(n));
        return true;
    }
    pid_t pid_ = -1;
    int fd_ = -1;
};

// How a writer meets a holder.
enum class Meets {
    refuses,  // at once, naming the holder
    waits,    // says at once that it waits, and whom for; the holder then lets go
    // A writer of one kind of file onto a held file of another kind: refused
    // at once for its kind (kind_says), whoever holds it; no wait is said.
    refuses_kind,
};

struct Writer {
    const char* name;
    Meets meets = Meets::refuses;
    // Runs the writer in dir onto target. The holder is let go through
    // let_go (a waiting writer's row calls it once the wait was said).
    std::function<Outcome(const testkit::TempDir& dir, const std::string& target, const std::function<void()>& let_go)>
        run;
    int exit = -1;       // the exit code of a refusal (-1: a screen program whose key script ran out)
    bool kinds = false;  // writes one kind of file: a person's file of another kind is refused too
    const char* kind_says = "";
    bool data_files_only = false;  // writes a data file family only (ki's save as)
};

std::string dump_text(const testkit::TempDir& dir) { return testkit::ScreenDump::read(dir / "dump.txt").text(); }

Outcome run_in(const testkit::TempDir& dir, const std::string& command, const std::string& keys = "",
               const std::string& prelude = "") {
    testkit::ProgramRun r;
    r.dir = dir.path();
    r.prelude = prelude;
    r.command = command;
    r.keys = keys;
    if (keys.empty()) {
        r.keys_file = "";
        r.dump_file = "";
    }
    r.timeout = 120;
    const int rc = testkit::run_program(r);
    std::string shown = testkit::read_text(dir / "out.txt");
    if (!keys.empty()) shown += dump_text(dir);
    return {rc, shown};
}

std::string program(const char* name) { return testkit::shell_quote(testkit::program_path(name)); }

void plot_inputs(const testkit::TempDir& dir) {
    using namespace zolm::plotout::testing;
    dir.put("hp.drv", DriverBytes(kHpglSig, 1, "HPGL"));
    dir.put("p.dev", SmallPlot(kHpglSig, kHpglText1, kHpglText2));
    dir.put("ps.dev", SmallPlot(kPsSig, "ONE", "TWO"));
}

// ki in dir: the data file demo made, then keys.
Outcome ki_in(const testkit::TempDir& dir, const std::string& keys) {
    testkit::ProgramRun make;
    make.dir = dir.path();
    make.command = program("ki");
    make.keys = ki_test::kMakeDemo;
    make.timeout = 120;
    if (testkit::run_program(make) != 0) return {-2, "(demo not made)"};
    return run_in(dir, program("ki"), keys);
}

// A batch run of the host (program ZA) whose instructions are run.inp and
// whose listing is listing; ZA's plot data beside it.
std::string host_setup(const testkit::TempDir& dir, const std::string& instructions, const std::string& listing) {
    const fs::path bin = ZOLM_BIN_DIR;
    for (const char* p : {"zolmgrp1", "zolmza1.ovl"})
        if (!fs::exists(dir / p)) fs::copy_file(bin / p, dir / p);
    dir.put("ZOLM90.CFG", host_test::kConfig);
    dir.put("ZOLMINIT.INI", "ZA01G02R02V01M00E01D\nrun.inp\n" + listing + "\n");
    dir.put("ZOLMPLOT.CFG", "");
    dir.put("plot.dat", "   1 2.1\n   2 3.9\n   3 6.2\n   4 7.8\n");
    dir.put("run.inp", instructions);
    return "./zolmgrp1";
}

const std::string kData =
    "/PROBLEM TITLE IS 'HELD'.\n/INPUT VARIABLES = 2. FORMAT IS '(2F4.0)'. FILE IS 'plot.dat'.\n"
    "/VARIABLE NAMES = X, Y.\n";

// A host run that meets a holder: it must say at once, on a line of its
// own, whom it waits for; the held file keeps its bytes while it waits;
// then the holder lets go. A run whose listing would go into a file of
// another program's is ended there (it would wait as long as the holder
// keeps the file).
Outcome waiting_host(const testkit::TempDir& dir, const std::string& command, const std::string& watched,
                     const std::function<void()>& let_go, bool end_it) {
    Running run(dir.path(), command);
    const std::string before = testkit::read_text(dir / watched);
    Outcome o;
    if (!run.wait_for("seconds ...", 60)) {
        o.exit = run.end(120);
        o.shown = "(no waiting line) " + run.output;
        return o;
    }
    // The line is said whole, with its line end, before anything else.
    run.wait_for("seconds ...\n", 10);
    o.shown = run.output;
    if (testkit::read_text(dir / watched) != before) o.shown += "\n(the file changed while it was held)";
    if (end_it) {
        run.signal(SIGTERM);
    } else {
        let_go();
    }
    o.exit = run.end(120);
    o.shown = run.output + "\n" + testkit::read_text(dir / "run.out");
    return o;
}

// A batch run of the host whose paragraph names a file of another kind
// than it writes: refused at once, whoever holds the file (a run that
// waits fails here: it is ended at the deadline). The listing follows what
// the console showed.
Outcome kind_host(const testkit::TempDir& dir, const std::string& paragraph) {
    const std::string cmd = host_setup(dir, kData + paragraph + "/END\n/FINISH\n", "run.out");
    Running run(dir.path(), cmd);
    Outcome o;
    o.exit = run.end(30);
    o.shown = run.output + "\n" + testkit::read_text(dir / "run.out");
    return o;
}

const std::vector<Writer>& writers() {
    static const std::vector<Writer> w = {
        {"pageout output", Meets::refuses,
         [](const testkit::TempDir& dir, const std::string& target, const std::function<void()>&) {
             plot_inputs(dir);
             return run_in(dir, program("pageout") + " ps.dev " + target);
         },
         4},
        {"penout output", Meets::refuses,
         [](const testkit::TempDir& dir, const std::string& target, const std::function<void()>&) {
             plot_inputs(dir);
             return run_in(dir, program("penout") + " p.dev hp.drv " + target);
         },
         4},
        {"devout output", Meets::refuses,
         [](const testkit::TempDir& dir, const std::string& target, const std::function<void()>&) {
             plot_inputs(dir);
             return run_in(dir, program("devout") + " p.dev hp.drv " + target + " 0");
         },
         4},
        {"trax target (F6, F6 again to overwrite)", Meets::refuses,
         [](const testkit::TempDir& dir, const std::string& target, const std::function<void()>&) {
             fs::copy_file(std::string(ZOLM_SOURCE_DIR) + "/convert/filters/tests/data/dbase/dbf_deleted_03.dbf",
                           dir / "DB.DBF");
             return run_in(dir, program("trax"), "x<Down><Enter>DB<Enter>x<Enter>" + target + "<F6><F6>");
         }},
        {"ki Alt-F2 (attributes file)", Meets::refuses,
         [](const testkit::TempDir& dir, const std::string& target, const std::function<void()>&) {
             return ki_in(dir, "<Alt-O>demo<Enter><Alt-F2>" + target + "<Enter>");
         }},
        {"ki Alt-F3 (text export)", Meets::refuses,
         [](const testkit::TempDir& dir, const std::string& target, const std::function<void()>&) {
             return ki_in(dir, "<Alt-O>demo<Enter><Alt-F3>" + target + "<Enter>");
         }},
        {"ki Alt-F4 (port file)", Meets::refuses,
         [](const testkit::TempDir& dir, const std::string& target, const std::function<void()>&) {
             return ki_in(dir, "<Alt-O>demo<Enter><Alt-F4>" + target + "<Enter><Enter>");
         }},
        {"ki Ctrl-S (save as)", Meets::refuses,
         [](const testkit::TempDir& dir, const std::string& target, const std::function<void()>&) {
             return ki_in(dir, "<Alt-O>demo<Enter><Ctrl-S>" + fs::path(target).stem().string() + "<Enter>");
         },
         -1, false, "", true},
        {"host OUT= (the listing)", Meets::waits,
         [](const testkit::TempDir& dir, const std::string& target, const std::function<void()>& let_go) {
             const std::string cmd = host_setup(dir, kData + "/END\n/FINISH\n", target);
             const bool listing = target.ends_with(".OUT");
             return waiting_host(dir, cmd, target, let_go, !listing);
         },
         0},
        {"SAVE (save file)", Meets::refuses_kind,
         [](const testkit::TempDir& dir, const std::string& target, const std::function<void()>&) {
             return kind_host(dir, "/SAVE FILE IS '" + target + "'. CODE IS A.\n");
         },
         4, true, "IS NOT A ZOLM FILE"},
        {"SAVE PORT", Meets::refuses_kind,
         [](const testkit::TempDir& dir, const std::string& target, const std::function<void()>&) {
             return kind_host(dir, "/SAVE FILE IS '" + target + "'. PORT. CODE IS P1.\n");
         },
         4, true, "IS NOT A PORT FILE"},
        {"SAVE FORMAT IS F", Meets::refuses_kind,
         [](const testkit::TempDir& dir, const std::string& target, const std::function<void()>&) {
             return kind_host(dir, "/SAVE FILE IS '" + target + "'. FORMAT IS F.\n");
         },
         4, true, "IS NOT A FILE WRITTEN WITH FORMAT F"},
        {"PLOT FILE (plot file)", Meets::refuses_kind,
         [](const testkit::TempDir& dir, const std::string& target, const std::function<void()>&) {
             return kind_host(dir, "/PLOT XVAR = X. YVAR = Y. FILE = '" + target + "'.\n");
         },
         4, true, "IS NOT A PLOT FILE"},
    };
    return w;
}

// One cell of the table, as the report shows it.
std::string cell(const Outcome& o, bool kept, bool named, bool by_kind) {
    std::string s = kept ? "kept" : "CHANGED";
    if (by_kind) s += named ? ", refused at once for its kind" : ", KIND NOT NAMED";
    else s += named ? ", holder named" : ", HOLDER NOT NAMED";
    s += ", exit " + std::to_string(o.exit);
    return s;
}

TEST(HeldFiles, NoWriterChangesAFileAnotherProgramHoldsByAnyName) {
    std::map<std::string, std::map<std::string, std::string>> table;
    for (const Writer& w : writers()) {
        for (const Holding& h : holdings()) {
            if (w.data_files_only && h.locked != "survey.DCH") continue;
            for (const Via& via : vias()) {
                SCOPED_TRACE(std::string(w.name) + " onto " + h.column + " " + via.name);
                testkit::TempDir dir("held");
                Holder holder(dir, h);
                ASSERT_TRUE(holder.ok);
                const std::string target = via.make(dir, h.target);
                const Outcome o = w.run(dir, target, [&holder] { holder.lock.release(); });
                const std::string after = testkit::read_text(dir / h.target);
                // A run's listing let go by its run is the next run's to add
                // to: it keeps what it held, whole, at its start.
                const bool appended = w.meets == Meets::waits && w.exit == 0 && h.target == "example.OUT";
                const bool kept = appended ? after.starts_with(h.bytes) : after == h.bytes;
                const bool by_kind = w.meets == Meets::refuses_kind;
                // Refused for its kind, the file is named for what it is;
                // where the holder is known, the holder's refusal stands in
                // the headline in place of the kind's.
                const bool named =
                    !by_kind ? names_holder(o.shown)
                    : names_holder(o.shown)
                        ? o.shown.find(" IS NOT A ") == std::string::npos
                        : testkit::unwrapped(o.shown).find(testkit::unwrapped(w.kind_says)) != std::string::npos;
                EXPECT_TRUE(kept) << o.shown;
                EXPECT_TRUE(named) << o.shown;
                if (by_kind) {
                    EXPECT_EQ(o.shown.find("seconds ..."), std::string::npos) << o.shown;
                    EXPECT_EQ(o.exit, w.exit) << o.shown;
                } else if (w.meets == Meets::waits) {
                    EXPECT_NE(o.shown.find("seconds ...\n"), std::string::npos) << o.shown;
                    const bool ended = w.exit == 0 && h.target != "example.OUT";
                    EXPECT_EQ(o.exit, ended ? 128 + SIGTERM : w.exit) << o.shown;
                } else if (w.exit >= 0) {
                    EXPECT_EQ(o.exit, w.exit) << o.shown;
                }
                table[w.name][h.column + ", " + via.name] = cell(o, kept, named, by_kind);
            }
        }
        if (w.kinds) {
            SCOPED_TRACE(std::string(w.name) + " onto a person's file of another kind");
            testkit::TempDir dir("held");
            dir.put("notes.txt", "my notes\n");
            const Outcome o = w.run(dir, "notes.txt", [] {});
            EXPECT_EQ(testkit::read_text(dir / "notes.txt"), "my notes\n") << o.shown;
            EXPECT_NE(o.shown.find(w.kind_says), std::string::npos) << o.shown;
            EXPECT_EQ(o.exit, w.exit) << o.shown;
            table[w.name]["a person's file of another kind"] =
                std::string(testkit::read_text(dir / "notes.txt") == "my notes\n" ? "kept" : "CHANGED") + ", exit " +
                std::to_string(o.exit);
        }
    }
    // The table, for the record of the run.
    for (const auto& [writer, cells] : table) {
        std::cout << writer << "\n";
        for (const auto& [column, result] : cells) std::cout << "    " << column << ": " << result << "\n";
    }
}

// Every name of a data file's family that data entry holds, there or not
// made yet (the previous copies its next save makes), is that data file's:
// data entry keeps it as long as the person works, so the plot file and the
// save are refused at once with the holder named in the headline, the same
// for a file there and one not made yet, and nothing is made there.
TEST(HeldFiles, EveryNameOfAHeldDataFileIsRefusedAtOnceNamingItsHolder) {
    const struct {
        const char* writer;
        std::string (*paragraph)(const std::string& target);
        const char* says;
    } writers[] = {
        {"PLOT FILE", [](const std::string& t) { return "/PLOT XVAR = X. YVAR = Y. FILE = '" + t + "'.\n"; },
         "THE PLOT FILE IS IN USE BY ANOTHER PROGRAM ("},
        {"SAVE", [](const std::string& t) { return "/SAVE FILE IS '" + t + "'. CODE IS A. NEW.\n"; },
         "THE SAVE FILE IS IN USE BY ANOTHER PROGRAM ("},
        {"SAVE PORT", [](const std::string& t) { return "/SAVE FILE IS '" + t + "'. PORT. CODE IS P1.\n"; },
         "THE SAVE FILE IS IN USE BY ANOTHER PROGRAM ("},
    };
    for (const auto& w : writers)
        for (const char* target : {"survey.BAK", "survey.dak", "soft.BAK", "survey.KIA", "survey.DCH"}) {
            SCOPED_TRACE(std::string(w.writer) + " onto " + target);
            testkit::TempDir dir("held");
            Holder holder(dir, holdings()[1]);
            ASSERT_TRUE(holder.ok);
            if (std::string(target) == "soft.BAK") fs::create_symlink("survey.BAK", dir / target);
            const Outcome o = kind_host(dir, w.paragraph(target));
            EXPECT_EQ(o.exit, 4) << o.shown;
            EXPECT_EQ(o.shown.find("seconds ..."), std::string::npos) << o.shown;
            EXPECT_NE(testkit::unwrapped(o.shown).find(testkit::unwrapped(w.says)), std::string::npos) << o.shown;
            EXPECT_EQ(o.shown.find("LEFT AS IT IS"), std::string::npos) << o.shown;
            EXPECT_EQ(o.shown.find("IS NOT A"), std::string::npos) << o.shown;
            EXPECT_TRUE(names_holder(o.shown)) << o.shown;
            for (const char* made : {"survey.BAK", "survey.dak", "survey.DAK"})
                EXPECT_FALSE(fs::exists(dir / made)) << made;
        }
}

// ------------------------------------------------------------ kinds

// One column of the kinds table: an existing file of one of the package's
// kinds (or a person's), closed, held by nobody.
struct Existing {
    std::string column;
    std::string name;
    std::string bytes;
    std::string beside_name, beside_bytes;  // the .DCH of a .KIA
};

std::string plot_file_bytes() {
    std::string r(32, '\0');
    r[0] = r[4] = r[8] = 1;
    r.replace(20, 4, "V2.0");
    return std::string(1, static_cast<char>(32 * 4)) + r + std::string(1, static_cast<char>(33 * 4));
}

const std::string kDefinitionBytes(
    "\x04\x00"
    "kept\x02\x00\x00\x00\x00\x00\x00\x00\x00\x00\x08\x00",
    18);

// A whole definition as ki writes it: the data file's name, the counts,
// and one numeric variable "age" of width 3 with its limits.
std::string whole_definition() {
    const auto word = [](int v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF)}; };
    std::string b = word(4) + "kept" + word(1) + word(0) + word(0) + word(0) + word(0) + word(8);
    b += word(3) + "age" + word(0) + word(0) + word(0) + word(0);
    for (const int v : {1, 3, 0, 10, 0}) b += word(v);
    return b + std::string(18, '\0');
}

const std::vector<Existing>& existing_kinds() {
    static const std::vector<Existing> k = {
        {"save file", "w.sav", std::string("\x10\xFF\xFF\xFF\xFF\x14", 6), "", ""},
        {"portable file", "w.prt",
         "   1   2                                                           0   0   0   0\r\nX       Y\r\n", "", ""},
        {"plot file", "plots.PLT", plot_file_bytes(), "", ""},
        // For the HP-GL driver devout writes with: its own earlier copy.
        {"device plot file", "old.dev", std::string("ZPLOTHP1\x02\x05\x00\x00\x00\x00\x01", 15), "", ""},
        {"ki .KIA", "kept.KIA", std::string("\x01\x00\x02\x00\x03\x00\x04\x00", 8), "kept.DCH", kDefinitionBytes},
        {"ki .DCH", "kept.DCH", kDefinitionBytes, "", ""},
        {"listing", "old.OUT", "ZOLM Instruction File   : old.inp\n\nZOLM Program Output File: old.OUT\n", "", ""},
        {"settings", "ZOLMEDIT.CFG", "# the editor's settings\n", "", ""},
        // pageout's and penout's outputs (penout's also the plot program's
        // HP-GL export).
        {"PostScript", "out.ps", "%!PS-Adobe-3.0\n%%Creator: pageout\n%%Pages: (atend)\n", "", ""},
        {"HP-GL", "out.hgl", "SP1;IP0,0,10300,7650;PU;PA120,40;PD300,40;SP0;", "", ""},
        // A copy of a ki definition kept under a name of the person's.
        {"ki definition copy", "report.txt", whole_definition(), "", ""},
        {"notes.txt", "notes.txt", "my notes\n", "", ""},
    };
    return k;
}

std::string capitals(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The names a writer is given for an existing file: its own, the same in
// capitals (found without regard to case), a hard link and a symbolic link.
const std::vector<Via>& kind_vias() {
    static const std::vector<Via> v = {
        vias()[0],
        {"name in capitals", [](const testkit::TempDir&, const std::string& target) { return capitals(target); }},
        vias()[1],
        vias()[2],
    };
    return v;
}

// The data file demo copied into dir from one made once.
bool copy_demo(const testkit::TempDir& dir) {
    static testkit::TempDir made("kinds-demo");
    static const bool ok = [] {
        testkit::ProgramRun make;
        make.dir = made.path();
        make.command = program("ki");
        make.keys = ki_test::kMakeDemo;
        make.timeout = 120;
        return testkit::run_program(make) == 0;
    }();
    if (!ok) return false;
    for (const auto& e : fs::directory_iterator(made.path())) {
        const std::string n = e.path().filename().string();
        if (n.starts_with("demo") || n == "KIDEF.DEF" || n.ends_with(".SET"))
            fs::copy_file(e.path(), dir / n, fs::copy_options::overwrite_existing);
    }
    return true;
}

// ki in dir, with the data file demo, then keys.
Outcome ki_with_demo(const testkit::TempDir& dir, const std::string& keys, const std::string& prelude = "") {
    if (!copy_demo(dir)) return {-2, "(demo not made)"};
    return run_in(dir, program("ki"), keys, prelude);
}

// One row of the kinds table: a writer, the kinds that are its own (which
// it replaces or adds to), and how a refusal ends.
struct KindWriter {
    const char* name;
    std::vector<std::string> own;  // columns it may write
    std::function<Outcome(const testkit::TempDir& dir, const std::string& target)> run;
    int exit = 4;  // -1: a screen program whose key script ran out
};

Outcome host_run(const testkit::TempDir& dir, const std::string& instructions, const std::string& listing) {
    const std::string cmd = host_setup(dir, instructions, listing);
    Outcome o = run_in(dir, cmd);
    if (fs::exists(dir / "run.out")) o.shown += "\n" + testkit::read_text(dir / "run.out");
    return o;
}

// The driver's launcher in batch, its output mode set: it names the
// output before any program runs.
Outcome driver_run(const testkit::TempDir& dir, const std::string& target, const std::string& mode) {
    host_setup(dir, kData + "/END\n/FINISH\n", "run.out");
    dir.put("ZOLM90.CFG", "SETRUN : 2Input  1Output 1Rmode  2Vmode  " + mode + "  0Unused 0Unused 0Unused\n");
    return run_in(dir, program("zolm90") + " ZA IN=run.inp OUT=" + target + " /B");
}

const std::vector<KindWriter>& kind_writers() {
    static const std::vector<KindWriter> w = {
        {"pageout output",
         {"PostScript"},
         [](const testkit::TempDir& dir, const std::string& target) {
             plot_inputs(dir);
             return run_in(dir, program("pageout") + " ps.dev " + target);
         }},
        {"penout output",
         {"HP-GL"},
         [](const testkit::TempDir& dir, const std::string& target) {
             plot_inputs(dir);
             return run_in(dir, program("penout") + " p.dev hp.drv " + target);
         }},
        {"devout output",
         {"device plot file"},
         [](const testkit::TempDir& dir, const std::string& target) {
             plot_inputs(dir);
             return run_in(dir, program("devout") + " p.dev hp.drv " + target + " 0");
         }},
        {"host OUT= (the listing)",
         {"listing", "notes.txt"},
         [](const testkit::TempDir& dir, const std::string& target) {
             return host_run(dir, kData + "/END\n/FINISH\n", target);
         }},
        {"SAVE (save file)",
         {"save file"},
         [](const testkit::TempDir& dir, const std::string& target) {
             return host_run(dir, kData + "/SAVE FILE IS '" + target + "'. CODE IS A.\n/END\n/FINISH\n", "run.out");
         }},
        {"SAVE PORT",
         {"portable file"},
         [](const testkit::TempDir& dir, const std::string& target) {
             return host_run(dir, kData + "/SAVE FILE IS '" + target + "'. PORT. CODE IS P1.\n/END\n/FINISH\n",
                             "run.out");
         }},
        {"trax target (F6, F6 again to overwrite)",
         {"portable file", "notes.txt"},
         [](const testkit::TempDir& dir, const std::string& target) {
             fs::copy_file(std::string(ZOLM_SOURCE_DIR) + "/convert/filters/tests/data/dbase/dbf_deleted_03.dbf",
                           dir / "DB.DBF");
             return run_in(dir, program("trax"), "x<Down><Enter>DB<Enter>x<Enter>" + target + "<F6><F6>");
         },
         -1},
        {"driver OUT= under Overwrite (3Omode)",
         {"listing", "notes.txt"},
         [](const testkit::TempDir& dir, const std::string& target) { return driver_run(dir, target, "3Omode"); }},
        {"driver OUT= under Append (2Omode)",
         {"listing", "notes.txt"},
         [](const testkit::TempDir& dir, const std::string& target) { return driver_run(dir, target, "2Omode"); }},
        {"driver OUT= under Prompt (1Omode)",
         {"listing", "notes.txt"},
         [](const testkit::TempDir& dir, const std::string& target) { return driver_run(dir, target, "1Omode"); }},
        {"menu VIEW Save",
         {"listing", "notes.txt"},
         [](const testkit::TempDir& dir, const std::string& target) {
             dir.put("view.lst", "line one\nline two\n");
             return run_in(dir, program("zolmmenu") + " 1",
                           "<Down><Down><Enter>view.lst<Enter><Wait>S" + target + "<Enter>");
         },
         -1},
        {"editor Save As",
         {"listing", "notes.txt"},
         [](const testkit::TempDir& dir, const std::string& target) {
             return run_in(dir, program("zolmmenu") + " 1", "<Down><Enter>my notes<F2>a" + target + "<Enter>");
         },
         -1},
        {"ki Alt-F2 (attributes file)",
         {"notes.txt"},
         [](const testkit::TempDir& dir, const std::string& target) {
             return ki_with_demo(dir, "<Alt-O>demo<Enter><Alt-F2>" + target + "<Enter>");
         },
         -1},
        {"ki Alt-F3 (text export)",
         {"notes.txt"},
         [](const testkit::TempDir& dir, const std::string& target) {
             return ki_with_demo(dir, "<Alt-O>demo<Enter><Alt-F3>" + target + "<Enter>");
         },
         -1},
        {"ki Alt-F4 (port file)",
         {"portable file"},
         [](const testkit::TempDir& dir, const std::string& target) {
             return ki_with_demo(dir, "<Alt-O>demo<Enter><Alt-F4>" + target + "<Enter><Enter>");
         },
         -1},
    };
    return w;
}

// Every writer onto every existing kind, by every name: a file of another
// of the package's kinds keeps its bytes, the refusal names its kind, and a
// command-line program ends with exit code 4.
TEST(HeldFiles, NoWriterWritesOntoAnotherKindByAnyName) {
    std::map<std::string, std::map<std::string, std::string>> table;
    std::mutex table_mutex;
    for (const KindWriter& w : kind_writers()) {
        for (const Existing& k : existing_kinds()) {
            const bool own = std::find(w.own.begin(), w.own.end(), k.column) != w.own.end();
            // One cell after another: a program copied into one folder while
            // another cell starts its own would be busy ("Text file busy").
            std::vector<std::future<void>> cells;
            for (const Via& via : kind_vias()) {
                cells.push_back(std::async(std::launch::deferred, [&, own] {
                    SCOPED_TRACE(std::string(w.name) + " onto " + k.column + " " + via.name);
                    testkit::TempDir dir("kinds");
                    dir.put(k.name, k.bytes);
                    if (!k.beside_name.empty()) dir.put(k.beside_name, k.beside_bytes);
                    const std::string target = via.make(dir, k.name);
                    const Outcome o = w.run(dir, target);
                    const bool kept = testkit::read_text(dir / k.name) == k.bytes;
                    std::string cell = std::string(kept ? "same" : "CHANGED") + ", exit " + std::to_string(o.exit);
                    if (!own && k.column == "notes.txt") {
                        // A person's file: the writer's own check keeps it.
                        EXPECT_TRUE(kept) << o.shown;
                        cell += ", not its kind";
                    } else if (!own) {
                        // The kind in the rule's words, or the driver's own words for a
                        // data file family.
                        const bool named = testkit::unwrapped(o.shown).find(testkit::unwrapped("of the package")) !=
                                               std::string::npos ||
                                           testkit::unwrapped(o.shown).find(testkit::unwrapped("is a ki data file")) !=
                                               std::string::npos;
                        EXPECT_TRUE(kept) << o.shown;
                        EXPECT_TRUE(named) << o.shown;
                        if (w.exit >= 0) {
                            EXPECT_EQ(o.exit, w.exit) << o.shown;
                        }
                        cell += named ? ", kind named" : ", KIND NOT NAMED";
                    } else {
                        cell += ", own kind";
                    }
                    const std::lock_guard<std::mutex> hold(table_mutex);
                    table[w.name][k.column + ", " + via.name] = cell;
                }));
            }
            for (auto& c : cells) c.get();
        }
    }
    for (const auto& [writer, cells] : table) {
        std::cout << writer << "\n";
        for (const auto& [column, result] : cells) std::cout << "    " << column << ": " << result << "\n";
    }
}

// Every writer's new file is the person's: it takes the umask, whatever
// the umask is, through the write path itself (no writer asks for it).
TEST(HeldFiles, EveryNewFileTakesTheUmask) {
    struct Made {
        const char* writer;
        const char* file;
        std::function<Outcome(const testkit::TempDir& dir, const std::string& prelude)> run;
    };
    const auto host = [](const testkit::TempDir& dir, const std::string& instructions, const std::string& prelude) {
        const std::string cmd = host_setup(dir, instructions, "run.out");
        return run_in(dir, cmd, "", prelude);
    };
    const auto ki = [](const testkit::TempDir& dir, const std::string& keys, const std::string& prelude) {
        return ki_with_demo(dir, keys, prelude);
    };
    const std::vector<Made> rows = {
        {"pageout", "out.ps",
         [](const testkit::TempDir& dir, const std::string& prelude) {
             plot_inputs(dir);
             return run_in(dir, program("pageout") + " ps.dev out.ps", "", prelude);
         }},
        {"penout", "out.hgl",
         [](const testkit::TempDir& dir, const std::string& prelude) {
             plot_inputs(dir);
             return run_in(dir, program("penout") + " p.dev hp.drv out.hgl", "", prelude);
         }},
        {"devout", "out.dev",
         [](const testkit::TempDir& dir, const std::string& prelude) {
             plot_inputs(dir);
             return run_in(dir, program("devout") + " p.dev hp.drv out.dev 0", "", prelude);
         }},
        {"host listing", "run.out",
         [&](const testkit::TempDir& dir, const std::string& prelude) {
             return host(dir, kData + "/END\n/FINISH\n", prelude);
         }},
        {"SAVE", "new.sav",
         [&](const testkit::TempDir& dir, const std::string& prelude) {
             return host(dir, kData + "/SAVE FILE IS 'new.sav'. CODE IS A. NEW.\n/END\n/FINISH\n", prelude);
         }},
        {"SAVE PORT", "new.prt",
         [&](const testkit::TempDir& dir, const std::string& prelude) {
             return host(dir, kData + "/SAVE FILE IS 'new.prt'. PORT. CODE IS P1.\n/END\n/FINISH\n", prelude);
         }},
        {"ki Alt-F2", "attr.txt",
         [&](const testkit::TempDir& dir, const std::string& prelude) {
             return ki(dir, "<Alt-O>demo<Enter><Alt-F2>attr.txt<Enter>", prelude);
         }},
        {"ki Alt-F3", "cases.txt",
         [&](const testkit::TempDir& dir, const std::string& prelude) {
             return ki(dir, "<Alt-O>demo<Enter><Alt-F3>cases.txt<Enter>", prelude);
         }},
        {"ki Alt-F4", "cases.prt",
         [&](const testkit::TempDir& dir, const std::string& prelude) {
             return ki(dir, "<Alt-O>demo<Enter><Alt-F4>cases.prt<Enter><Enter>", prelude);
         }},
    };
    for (const Made& m : rows) {
        for (const unsigned mask : {022u, 077u, 002u}) {
            char octal[8];
            std::snprintf(octal, sizeof octal, "%03o", mask);
            SCOPED_TRACE(std::string(m.writer) + " under umask " + octal);
            testkit::TempDir dir("modes");
            const Outcome o = m.run(dir, std::string("umask ") + octal + ";");
            struct stat st {};
            ASSERT_EQ(::stat((dir / m.file).c_str(), &st), 0) << o.shown;
            char got[8];
            std::snprintf(got, sizeof got, "%03o", st.st_mode & 0777);
            EXPECT_EQ(st.st_mode & 0777, 0666u & ~mask) << o.shown;
            std::cout << m.writer << ", umask " << octal << ": " << got << "\n";
        }
    }
}

// ki's Open inside a session (Alt-O) onto a data file another program
// holds, by its name or through hard links to its files: refused, naming
// the holder, and the open file stays open.
// The outputs of the three plot-file programs are the person's files: a new
// one takes the person's umask (027 here, so neither 0600 nor a fixed 0644
// passes), though the program holds it while it writes.
TEST(HeldFiles, PlotOutputsTakeThePersonsUmask) {
    testkit::TempDir dir;
    plot_inputs(dir);
    const std::pair<const char*, std::string> runs[] = {
        {"out.ps", program("pageout") + " ps.dev out.ps"},
        {"out.hgl", program("penout") + " p.dev hp.drv out.hgl"},
        {"out.dev", program("devout") + " p.dev hp.drv out.dev 0"},
    };
    for (const auto& [name, command] : runs) {
        SCOPED_TRACE(name);
        const Outcome o = run_in(dir, command, "", "umask 027;");
        ASSERT_EQ(o.exit, 0) << o.shown;
        struct stat st {};
        ASSERT_EQ(::stat((dir / name).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0640u);
    }
}

TEST(HeldFiles, KiOpenInsideASessionNamesTheHolderByAnyName) {
    testkit::TempDir dir("held");
    Holder holder(dir, holdings()[1]);
    ASSERT_TRUE(holder.ok);
    fs::create_hard_link(dir / "survey.DCH", dir / "hard.DCH");
    fs::create_hard_link(dir / "survey.KIA", dir / "hard.KIA");
    for (const std::string name : {"survey", "hard"}) {
        SCOPED_TRACE(name);
        const Outcome o = ki_in(dir, "<Alt-O>demo<Enter><Alt-O>" + name + "<Enter>");
        EXPECT_TRUE(names_holder(o.shown)) << o.shown;
        EXPECT_NE(o.shown.find("File: demo"), std::string::npos) << o.shown;
    }
}

// A file another program holds as another of the package's kinds is
// refused at once for that kind, its holder named, and left as it is: a
// run's listing not written yet (its run blocked before its first line)
// for a run's SAVE and PLOT FILE, by its name or a hard link's the
// holder never named, and a data file's kept copy (.DAK)
// reached through a hard link, held with its data file, for the data
// manager run by hand. No wait is said.
TEST(HeldFiles, AFileHeldAsAnotherKindIsRefusedAtOnce) {
    const std::string definition(
        "\x04\x00"
        "demo\x02\x00\x00\x00\x00\x00\x00\x00\x00\x00\x08\x00",
        18);
    const auto data_manager = [](const testkit::TempDir& dir) {
        const fs::path bin = ZOLM_BIN_DIR;
        for (const char* p : {"zolmdmpc", "zolmdmpc1.ovl"}) fs::copy_file(bin / p, dir / p);
        fs::copy_file(std::string(ZOLM_SOURCE_DIR) + "/convert/spssport/tests/data/people.por", dir / "people.por");
        dir.put("ZOLMINIT.INI", "XA 4G 2R 3V 1M 0E 1D\r\nZOLMTRAX.INP\r\nZOLMTRAX.OUT\r\n");
        dir.put(
            "ZOLMTRAX.INP",
            "READ SFILE IS 'people.por'. FORMAT IS SPSS./\r\nSAVE SFILE IS 'hk.txt'. PORT. CODE = B./\r\nfinish/\r\n");
        Running run(dir.path(), "./zolmdmpc XA ZOLMTRAX.INP");
        Outcome o;
        o.exit = run.end(30);
        o.shown = run.output + "\n" + testkit::read_text(dir / "ZOLMTRAX.OUT");
        return o;
    };
    const struct {
        const char* what;
        const char* target;
        std::function<Outcome(const testkit::TempDir&)> run;
        const char* says;
    } cases[] = {
        {"SAVE onto a run's listing", "blocked.OUT",
         [](const testkit::TempDir& dir) { return kind_host(dir, "/SAVE FILE IS 'blocked.OUT'. CODE IS A.\n"); },
         "is a listing of the package"},
        {"PLOT FILE onto a run's listing", "blocked.OUT",
         [](const testkit::TempDir& dir) {
             return kind_host(dir, "/PLOT XVAR = X. YVAR = Y. FILE = 'blocked.OUT'.\n");
         },
         "is a listing of the package"},
        {"SAVE onto a hard link of a run's listing", "hard.OUT",
         [](const testkit::TempDir& dir) { return kind_host(dir, "/SAVE FILE IS 'hard.OUT'. NEW. CODE IS A.\n"); },
         "is a listing of the package"},
        {"PLOT FILE onto a hard link of a run's listing", "hard.OUT",
         [](const testkit::TempDir& dir) { return kind_host(dir, "/PLOT XVAR = X. YVAR = Y. FILE = 'hard.OUT'.\n"); },
         "is a listing of the package"},
        {"the data manager's SAVE PORT onto a held data file's copy", "hk.txt", data_manager,
         "is a data file of the package's data entry"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testkit::TempDir dir("held");
        dir.put("blocked.OUT", "");
        fs::create_hard_link(dir / "blocked.OUT", dir / "hard.OUT");
        dir.put("kd.DCH", definition);
        dir.put("kd.DAK", definition);
        fs::create_hard_link(dir / "kd.DAK", dir / "hk.txt");
        zolm::kit::WorkLock listing, ki;
        listing.hold_as(zolm::kit::FileKind::listing);
        ASSERT_TRUE(listing.take(zolm::kit::hold_target(dir / "blocked.OUT")));
        ASSERT_TRUE(ki.take(zolm::kit::hold_target(dir / "kd.DCH")));
        const std::string before = testkit::read_text(dir / c.target);
        const Outcome o = c.run(dir);
        EXPECT_EQ(o.exit, 4) << o.shown;
        EXPECT_EQ(o.shown.find("seconds ..."), std::string::npos) << o.shown;
        EXPECT_NE(testkit::unwrapped(o.shown).find(testkit::unwrapped(c.says)), std::string::npos) << o.shown;
        EXPECT_EQ(testkit::read_text(dir / c.target), before);
    }
}

// OUT= a symbolic link to another folder's run log: nobody holds it, and
// it is refused for what it is, unchanged, nothing run.
TEST(HeldFiles, ALinkToAnotherFoldersRunLogIsRefusedForWhatItIs) {
    testkit::TempDir dir("held");
    for (const char* f : {"example.inp", "example.dat"})
        fs::copy_file(std::string(ZOLM_SOURCE_DIR) + "/examples/" + f, dir / f);
    dir.put("ZOLM90.CFG", "SETRUN : 2Input  2Output 2Rmode  2Vmode  3Omode  0Unused 0Unused 0Unused\n");
    dir.mkdir("other");
    dir.put("other/ZOLM.LOG", "a run\n");
    fs::create_symlink("other/ZOLM.LOG", dir / "lk.out");
    const Outcome o = run_in(dir, program("zolm") + " ZA IN=example.inp OUT=lk.out /Q");
    EXPECT_EQ(o.exit, 4) << o.shown;
    EXPECT_NE(o.shown.find("Output lk.out is the run log of the package: nothing ran"), std::string::npos) << o.shown;
    EXPECT_EQ(o.shown.find("held by"), std::string::npos) << o.shown;
    EXPECT_EQ(dir.read("other/ZOLM.LOG"), "a run\n");
}

}  // namespace
