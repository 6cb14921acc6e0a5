// The batch driver run whole: the launcher, the menu shell and group host 1
// with its stand-in program ZA in a temporary program directory, started
// from a separate working directory.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

#include "launcher/tests/launch_support.h"
#include "platform/kit/files/environ.h"
#include "platform/kit/files/holders.h"
#include "platform/kit/files/workfile.h"
#include "sx/tests/tmux_session.h"
#include "testkit/processes.h"
#include "testkit/program_pty.h"

namespace launch_test {
namespace {

struct Driver : ProgramDir {
    explicit Driver(const std::vector<std::string>& programs = {"zolm", "zolm90", "zolmmenu", "zolmgrp1", "zolmza1.ovl",
                                                                "NEWS.FIL"})
        : ProgramDir(programs, {}) {
        fs::copy_file(fs::path(ZOLM_SOURCE_DIR) / "examples/example.inp", fs::path(work.dir) / "example.inp");
        fs::copy_file(fs::path(ZOLM_SOURCE_DIR) / "examples/example.dat", fs::path(work.dir) / "example.dat");
    }
    int zolm(const std::string& args, const std::string& keys, const std::string& env = "") {
        return run_line(prog("zolm") + " " + args, keys, work.dir, "DNEWS='" + dir.dir + "' " + env);
    }
    std::string in_work(const std::string& name) const { return read_text_file(work.dir + "/" + name); }
    bool work_has(const std::string& name) const { return fs::exists(work.dir + "/" + name); }

    TempFiles work{{}};
};

TEST(Driver, BatchRunWritesTheListingAndEndsWithTheHostCode) {
    Driver d;
    EXPECT_EQ(d.zolm("ZA IN=example.inp OUT=example.out /B", ""), 0) << d.console;
    EXPECT_NE(d.console.find("Running ZA ..."), std::string::npos) << d.console;
    EXPECT_NE(d.in_work("example.out").find("HEIGHT AND WEIGHT OF TWELVE PUPILS"), std::string::npos)
        << d.in_work("example.out");
    EXPECT_EQ(d.in_work("ZOLMINIT.INI").substr(0, 21), "ZA01G02R01V01M00E01D\n");
}

TEST(Driver, CommandLineErrors) {
    {
        // In a batch run the script ends with a failure after the box.
        Driver d;
        EXPECT_EQ(d.zolm("QQ IN=example.inp /B", "<Enter>"), 4) << d.console;
        EXPECT_NE(d.read("dump.txt").find("Invalid ZOLM Program Name \"QQ\", or Program Not Installed"),
                  std::string::npos);
        EXPECT_NE(d.read("dump.txt").find("ZOLM xx {{IN=}inputfile} {{OUT=}outputfile} {/B|/Q|/I} {/N}"),
                  std::string::npos);
        EXPECT_NE(d.console.find("zolm: the command line was not accepted"), std::string::npos) << d.console;
    }
    {
        // Otherwise the menu follows, going on with the script after the
        // key that closed the box; it removes the launcher's start-up file
        // as it starts, and Escape ends it.
        Driver d;
        EXPECT_EQ(d.zolm("QQ", "<Enter><Esc>"), 0) << d.console;
        EXPECT_FALSE(d.work_has("ZOLMINIT.INI"));
    }
}

TEST(Driver, BatchRunWithoutATerminal) {
    if (!zolm::kit::find_program("setsid")) GTEST_SKIP() << "setsid is not installed";
    Driver d;
    const std::string detached = "env -u ZOLM_SCREEN DNEWS='" + d.dir.dir + "' setsid -w " + d.prog("zolm");
    EXPECT_EQ(d.run_line(detached + " ZA IN=example.inp OUT=example.out /Q", "", d.work.dir), 0) << d.console;
    EXPECT_NE(d.in_work("example.out").find("HEIGHT AND WEIGHT OF TWELVE PUPILS"), std::string::npos);
    // The error box cannot wait for a key: its text goes to the errors.
    EXPECT_EQ(d.run_line(detached + " QQ IN=example.inp /B", "", d.work.dir), 4) << d.console;
    EXPECT_NE(d.console.find("Invalid ZOLM Program Name \"QQ\", or Program Not Installed"), std::string::npos)
        << d.console;
    // A message longer than the box is on the errors whole.
    const std::string missing = "an_instruction_file_whose_name_is_longer_than_the_box_of_the_screen_shows.inp";
    EXPECT_EQ(d.run_line(detached + " ZA IN=" + missing + " /Q", "", d.work.dir), 4) << d.console;
    EXPECT_NE(d.console.find("zolm90: ZOLM Command Line Error: Cannot access Input (Instruction) File --   " +
                             d.work.dir + "/" + missing + "\n"),
              std::string::npos)
        << d.console;
    // A refused output file ends the launcher with 4: its message goes to
    // the errors too.
    EXPECT_EQ(d.run_line(detached + " ZA IN=example.inp OUT=*.out /Q", "", d.work.dir), 4) << d.console;
    EXPECT_NE(d.console.find("Invalid File Name: " + d.work.dir + "/*.out"), std::string::npos) << d.console;
}

// Each refusal or note at the edges of a batch run is told once, in words
// that name its cause, by the program that meets it (the driver with its
// launcher, or the host started by hand on the start-up file): never the
// sign-on panel or an error box on the errors, never a run of nothing
// that ends well. Cases: a command line refused, an output file of
// another kind, an instruction file that is a named pipe, a configuration
// line cut to one character, a plot file named for a problem that makes
// no plots.
TEST(Driver, EachCauseAtTheEdgesOfABatchRunIsToldOnceInItsOwnWords) {
    if (!zolm::kit::find_program("setsid")) GTEST_SKIP() << "setsid is not installed";
    struct Case {
        const char* cause;
        bool by_host;      // the host by hand, else the driver with /Q
        std::string args;  // the driver's words, or the start-up file's lines
        std::function<void(Driver&)> plant;
        int code;
        std::string told;         // on the errors (or the listing for a note), once
        std::string listing_has;  // "" when no listing is looked at
    };
    const auto plot_problem = [](Driver& d) {
        testkit::write_text(d.work.dir + "/noplot.inp",
                            "/PROBLEM TITLE IS 'NO PLOTS'.\n/INPUT VARIABLES ARE 3. FORMAT IS '(3F6.1)'. "
                            "FILE IS 'example.dat'.\n/VARIABLE NAMES ARE SEX, HEIGHT, WEIGHT.\n"
                            "/PLOT FILE = 'none.plt'.\n/END\n/FINISH\n");
    };
    const std::vector<Case> cases = {
        {"a program that is not installed",
         false,
         "QQ IN=example.inp",
         {},
         4,
         "Invalid ZOLM Program Name \"QQ\", or Program Not Installed",
         ""},
        {"a missing instruction file", false, "ZA IN=absent.inp", {}, 4, "Cannot access Input (Instruction) File", ""},
        {"an instruction file that is a folder", false, "ZA IN=dir.inp OUT=p.out",
         [](Driver& d) { fs::create_directory(d.work.dir + "/dir.inp"); }, 4,
         "Input (Instruction) File is a folder, not a file --", ""},
        {"a named pipe no program writes instructions to, by hand", true, "ZA01G02R02V01M00E01D\npipe.inp\np.out\n",
         [](Driver& d) { ::mkfifo((d.work.dir + "/pipe.inp").c_str(), 0600); }, 4,
         "pipe.inp is a named pipe that no program wrote instructions to: nothing ran", ""},
        {"an output file of another kind", false, "ZA IN=example.inp OUT=kept.por",
         [](Driver& d) {
             testkit::write_text(d.work.dir + "/kept.por", "   1   3" + std::string(56, ' ') + "   0   0   0   0\n");
         },
         4, "kept.por is a portable file of the package", ""},
        {"a named pipe a program writes the instructions to", false, "ZA IN=fed.inp OUT=fed.out",
         [](Driver& d) {
             ::mkfifo((d.work.dir + "/fed.inp").c_str(), 0600);
             std::thread([dir = d.work.dir] {
                 const std::string text = testkit::read_text(dir + "/example.inp");
                 const int fd = ::open((dir + "/fed.inp").c_str(), O_WRONLY);
                 if (fd >= 0 && ::write(fd, text.data(), text.size()) >= 0) ::close(fd);
             }).detach();
         },
         0, "", "HEIGHT AND WEIGHT OF TWELVE PUPILS"},
        {"a configuration line cut to one character", false, "ZA IN=example.inp OUT=cut.out",
         [](Driver& d) { testkit::write_text(d.work.dir + "/ZOLM90.CFG", "PRINTER:LPT1\nP\n"); }, 0,
         "ZOLM90.CFG: Line #: 2  Tag: P       .  The run uses the standard settings.",
         "Line #: 2  Tag: P       .  The run uses the standard settings."},
        {"a plot file named for a problem with no plots", false, "ZA IN=noplot.inp OUT=noplot.out", plot_problem, 0, "",
         "THIS PROBLEM MADE NO PLOTS: NONE WERE ADDED TO PLOT FILE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cause);
        Driver d({"zolm", "zolm90", "zolmmenu", "zolmgrp1", "zolmza1.ovl", "NEWS.FIL", "ZOLMPLOT.CFG"});
        if (c.plant) c.plant(d);
        int code;
        if (c.by_host) {
            testkit::write_text(d.work.dir + "/ZOLMINIT.INI", c.args);
            code = d.run_line(
                "env -u ZOLM_SCREEN DNEWS='" + d.dir.dir + "' setsid -w " + d.prog("zolmgrp1") + " </dev/null", "",
                d.work.dir);
        } else {
            code = d.run_line("env -u ZOLM_SCREEN DNEWS='" + d.dir.dir + "' setsid -w " + d.prog("zolm") + " " +
                                  c.args + " /Q </dev/null",
                              "", d.work.dir);
        }
        EXPECT_EQ(code, c.code) << d.console;
        if (!c.told.empty()) {
            const auto at = d.console.find(c.told);
            EXPECT_NE(at, std::string::npos) << d.console;
            EXPECT_EQ(d.console.find(c.told, at + 1), std::string::npos) << "told twice:\n" << d.console;
        }
        // A batch run waits for no key, by hand or through the driver, and
        // the driver draws no screen on the errors.
        const std::vector<std::string> never = c.by_host
                                                   ? std::vector<std::string>{"Press any key"}
                                                   : std::vector<std::string>{"Z O L M", "Statistical Analysis Package",
                                                                              "Press any key", "ZOLM Command Usage"};
        for (const std::string& text : never)
            EXPECT_EQ(d.console.find(text), std::string::npos) << text << "\n" << d.console;
        if (!c.listing_has.empty()) {
            std::string listing;
            for (const char* name : {"cut.out", "noplot.out", "fed.out"})
                if (d.work_has(name)) listing = d.in_work(name);
            EXPECT_NE(listing.find(c.listing_has), std::string::npos) << listing;
            EXPECT_FALSE(d.work_has("none.plt"));
        }
        EXPECT_FALSE(d.work_has("p.out"));
    }
}

// A batch run on a terminal whose named pipe of instructions nobody writes
// to ends with 4 after the wait for a writer, asking no key: the host says
// why once, and the driver names no listing, since none was made.
TEST(Driver, ABatchRunOnATerminalEndsAtASetUpFailureWithoutAKey) {
    Driver d;
    ASSERT_EQ(::mkfifo((d.work.dir + "/f.inp").c_str(), 0600), 0);
    testkit::PtyProgram run;
    if (!run.start(d.work.dir, {d.path("zolm"), "ZA", "IN=f.inp", "OUT=f.out", "/Q"},
                   {"ZOLMCFG", "DNEWS=" + d.dir.dir}))
        GTEST_SKIP() << "no pseudo-terminals";
    ASSERT_TRUE(run.wait_for("is a named pipe: waiting for a program to write to it")) << run.output();
    EXPECT_EQ(run.wait_end(40), 4) << run.output();
    const std::string told = testkit::unwrapped(run.output());
    const std::string why = testkit::unwrapped("f.inp is a named pipe that no program wrote instructions to");
    ASSERT_NE(told.find(why), std::string::npos) << run.output();
    EXPECT_EQ(told.find(why, told.find(why) + 1), std::string::npos) << "told twice:\n" << run.output();
    EXPECT_EQ(told.find("Pressanykey"), std::string::npos) << run.output();
    EXPECT_EQ(told.find("f.out"), std::string::npos) << run.output();
    EXPECT_NE(told.find("zolm:ZAendedwithexitcode4beforewritingalisting"), std::string::npos) << run.output();
    EXPECT_FALSE(d.work_has("f.out"));
}

// A batch run without a terminal whose output file exists gets no answer
// to the output-file question: the driver says so and what to do, once, in
// one line without the screen's boxes; the old file stays as it was and
// nothing runs.
TEST(Driver, AnExistingOutputFileWithoutATerminal) {
    if (!zolm::kit::find_program("setsid")) GTEST_SKIP() << "setsid is not installed";
    Driver d;
    testkit::write_text(d.work.dir + "/example.out", "an earlier listing\n");
    const std::string detached = "env -u ZOLM_SCREEN DNEWS='" + d.dir.dir + "' setsid -w " + d.prog("zolm");
    EXPECT_EQ(d.run_line(detached + " ZA IN=example.inp OUT=example.out /Q", "", d.work.dir), 4) << d.console;
    EXPECT_EQ(d.console,
              "zolm: the output file " + d.work.dir +
                  "/example.out already exists, and no answer came to the question whether to overwrite it or append "
                  "to it (no terminal shows the screen): nothing was run and the file is unchanged; name another "
                  "output file (OUT=name), remove the old one, or set the menu's Output Mode to Overwrite or "
                  "Append.\n");
    EXPECT_EQ(d.in_work("example.out"), "an earlier listing\n");
    EXPECT_FALSE(d.work_has("ZOLMINIT.INI"));
}

// A damaged configuration file does not stop a batch run without a
// terminal: the launcher and the host go on with the standard settings,
// the listing notes the refused line, and its escape character is shown
// as text, never sent to the terminal.
// A line longer than a configuration file can be is named by its own
// number and tag, as any other.
TEST(Driver, ADamagedConfigurationFileDoesNotStopABatchRun) {
    if (!zolm::kit::find_program("setsid")) GTEST_SKIP() << "setsid is not installed";
    std::string ten_lines;
    for (int i = 0; i < 10; ++i) ten_lines += "PRINTER:LPT1\n";
    const std::pair<std::string, std::string> cases[] = {
        {"PRINTER:LPT1\n\x1b]0;INJECTED\x07\n", "Line #: 2  Tag: ^[]0;INJE."},
        {ten_lines + "INPPATH:/" + std::string(70000, 'd') + "\nPRINTER:LPT2\n", "Line #: 11  Tag: INPPATH:."},
    };
    for (const auto& [cfg, where] : cases) {
        SCOPED_TRACE(where);
        Driver d;
        testkit::write_text(d.work.dir + "/ZOLM90.CFG", cfg);
        const std::string detached = "env -u ZOLM_SCREEN DNEWS='" + d.dir.dir + "' setsid -w " + d.prog("zolm");
        EXPECT_EQ(d.run_line(detached + " ZA example.inp /Q </dev/null", "", d.work.dir), 0) << d.console;
        EXPECT_NE(d.console.find("ZOLM90.CFG: " + where + "  The run uses the standard settings."), std::string::npos)
            << d.console;
        EXPECT_EQ(d.console.find('\x1b'), std::string::npos) << d.console;
        EXPECT_EQ(d.console.find("Press any key"), std::string::npos) << d.console;
        const std::string listing = d.in_work("example.OUT");
        EXPECT_NE(listing.find(where + "  The run uses the standard settings."), std::string::npos) << listing;
        EXPECT_NE(listing.find("HEIGHT AND WEIGHT OF TWELVE PUPILS"), std::string::npos) << listing;
    }
}

// ZOLMCFG naming a file that is not there does not stop a batch run
// without a terminal: nobody is asked for a key, the run goes on with the
// standard settings and notes why, and the launcher makes the file it
// names where it can. Nothing is written anywhere else.
TEST(Driver, ZolmcfgNamingAnAbsentFileDoesNotStopABatchRun) {
    if (!zolm::kit::find_program("setsid")) GTEST_SKIP() << "setsid is not installed";
    for (const bool folder : {true, false}) {
        SCOPED_TRACE(folder ? "in a folder that exists" : "in a folder that does not exist");
        Driver d;
        // A file of the configuration's own name in another folder too: the
        // note names the variable and the whole name.
        const std::string cfg = d.work.dir + (folder ? "/mine.cfg" : "/none/ZOLM90.CFG");
        const std::string detached =
            "env -u ZOLM_SCREEN DNEWS='" + d.dir.dir + "' ZOLMCFG='" + cfg + "' setsid -w " + d.prog("zolm");
        EXPECT_EQ(d.run_line(detached + " ZA example.inp /Q </dev/null", "", d.work.dir), 0) << d.console;
        // The launcher's message line, repeated whole on the terminal.
        EXPECT_NE(d.console.find("ZOLMCFG = " + cfg +
                                 " defines a nonexistent configuration file.  The run uses the standard settings.\n"),
                  std::string::npos)
            << d.console;
        EXPECT_EQ(d.console.find("Press any key"), std::string::npos) << d.console;
        const std::string listing = d.in_work("example.OUT");
        EXPECT_NE(listing.find("HEIGHT AND WEIGHT OF TWELVE PUPILS"), std::string::npos) << listing;
        EXPECT_EQ(fs::exists(cfg), folder);
        if (folder) {
            EXPECT_NE(d.in_work("mine.cfg").find("PRINTER:"), std::string::npos) << d.in_work("mine.cfg");
        } else {
            // The host found no file either: its listing says so.
            EXPECT_NE(listing.find("defines a nonexistent configuration file."), std::string::npos) << listing;
        }
        EXPECT_FALSE(d.exists("ZOLM90.CFG"));
        EXPECT_FALSE(d.work_has("ZOLM90.CFG"));
    }
}

// Damaged settings as a person meets them on the driver's road: each is
// noted once on the terminal (by the launcher) and once in the listing (by
// the host), the run goes on with the standard settings, and the file is
// left as it was. A blank value is no damage: it changes nothing.
TEST(Driver, DamagedSettingsAreNotedOnceAndTheFileIsKept) {
    if (!zolm::kit::find_program("setsid")) GTEST_SKIP() << "setsid is not installed";
    const std::string good_setrun = "SETRUN : 2Input  2Output 2Rmode  2Vmode  0Omode  0Unused 0Unused 0Unused\n";
    struct Case {
        std::string line;
        const char* where;  // "" no note
    };
    const Case cases[] = {
        {"COLORS : 31Text  48Mark\n", "Line #: 2  Tag: COLORS :."},                                         // cut
        {"COLORS : 31Text  48Mark  48Menu 999Brit  12Flip  63Titl  12Err\n", "Line #: 2  Tag: COLORS :."},  // range
        {"COLORS : 31Text  48Mark  4xMenu  63Brit  12Flip  63Titl  12Err\n", "Line #: 2  Tag: COLORS :."},  // no number
        {"SETRUN : 2Input  2Output 2Rmode  9Vmode  0Omode  0Unused 0Unused 0Unused\n", "Line #: 2  Tag: SETRUN :."},
        {"SETRUN : 2Input  2Output 2Rmode\n", "Line #: 2  Tag: SETRUN :."},
        {"SETRUN : 2Input  2Output   Rmode  2Vmode  0Omode\n", "Line #: 2  Tag: SETRUN :."},  // empty field
        {"COLORS :\n", ""},                                                                   // empty value
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Driver d;
        const std::string cfg = "PRINTER:LPT1\n" + c.line + good_setrun;
        testkit::write_text(d.work.dir + "/ZOLM90.CFG", cfg);
        const std::string detached = "env -u ZOLM_SCREEN DNEWS='" + d.dir.dir + "' setsid -w " + d.prog("zolm");
        EXPECT_EQ(d.run_line(detached + " ZA example.inp /Q </dev/null", "", d.work.dir), 0) << d.console;
        const std::string listing = d.in_work("example.OUT");
        EXPECT_NE(listing.find("HEIGHT AND WEIGHT OF TWELVE PUPILS"), std::string::npos) << listing;
        const auto count = [](const std::string& text, const std::string& what) {
            std::size_t n = 0;
            for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
            return n;
        };
        EXPECT_EQ(count(d.console, "Line #:"), *c.where ? 1u : 0u) << d.console;
        EXPECT_EQ(count(listing, "Line #:"), *c.where ? 1u : 0u) << listing;
        if (*c.where) {
            EXPECT_NE(d.console.find("ZOLM90.CFG: " + std::string(c.where) + "  The run uses the standard settings."),
                      std::string::npos)
                << d.console;
        }
        EXPECT_EQ(d.in_work("ZOLM90.CFG"), cfg);
    }
}

// An output file that is a file the run reads is refused before the
// output-file question, whose Overwrite (the configured Output Mode here)
// removes the old file: the instructions in any spelling, and the data
// file they name. Nothing runs and the file is as it was.
TEST(Driver, AnOutputThatIsAnInputIsRefusedBeforeOverwrite) {
    // The instructions named as on disk, without their type and in
    // capitals: the data file they name is found in each.
    const struct {
        const char *in, *out, *kept;
    } cases[] = {{"example.inp", "example.inp", "example.inp"}, {"example.inp", "EXAMPLE.INP", "example.inp"},
                 {"example.inp", "Example.Dat", "example.dat"}, {"example", "example.dat", "example.dat"},
                 {"EXAMPLE.INP", "example.dat", "example.dat"}, {"EXAMPLE", "EXAMPLE.DAT", "example.dat"}};
    for (const auto& [in, out, kept] : cases) {
        SCOPED_TRACE(std::string(in) + " " + out);
        Driver d;
        testkit::write_text(d.work.dir + "/ZOLM90.CFG",
                            "SETRUN : 2Input  1Output 1Rmode  2Vmode  3Omode  0Unused 0Unused 0Unused\n");
        const std::string before = d.in_work(kept);
        EXPECT_EQ(d.zolm(std::string("ZA IN=") + in + " OUT=" + out + " /Q", ""), 4) << d.console;
        EXPECT_EQ(d.in_work(kept), before);
        EXPECT_NE(d.console.find(": nothing ran, "), std::string::npos) << d.console;
        EXPECT_FALSE(d.work_has("ZOLMINIT.INI"));
    }
    // The package's own files are no output either, there or not: a
    // folder's configuration in any case, the run's log and lock, the
    // editor's unsaved work.
    const struct {
        const char* out;
        std::optional<std::string> held;  // none: not there
    } own[] = {{"ZOLM90.CFG", std::nullopt},
               {"zolm90.cfg", std::nullopt},
               {"ZOLM.LOG", std::nullopt},
               {"ZOLM.LOG", "run log\n"},
               {"ZOLMEDIT.TMP", "unsaved work\n"}};
    for (const auto& o : own) {
        SCOPED_TRACE(o.out);
        Driver d;
        if (o.held) testkit::write_text(d.work.dir + "/" + o.out, *o.held);
        EXPECT_NE(d.zolm(std::string("ZA IN=example.inp OUT=") + o.out + " /Q", ""), 0) << d.console;
        // Said whole, on the errors and on the screen's line alike: the
        // kind of file and what happened, no word cut.
        EXPECT_NE(d.console.find(std::string("zolm90: Output ") + o.out + " is "), std::string::npos) << d.console;
        EXPECT_NE(d.console.find(" of the package: nothing ran.\n"), std::string::npos) << d.console;
        EXPECT_EQ(d.console.find("..."), std::string::npos) << d.console;
        if (o.held) {
            EXPECT_EQ(d.in_work(o.out), *o.held);
        } else {
            EXPECT_FALSE(d.work_has(o.out));
        }
        EXPECT_FALSE(d.work_has("ZOLMINIT.INI"));
    }
    // Another output is written over as the mode says.
    Driver d;
    testkit::write_text(d.work.dir + "/ZOLM90.CFG",
                        "SETRUN : 2Input  1Output 1Rmode  2Vmode  3Omode  0Unused 0Unused 0Unused\n");
    testkit::write_text(d.work.dir + "/example.out", "an earlier listing\n");
    EXPECT_EQ(d.zolm("ZA IN=example.inp OUT=example.out /Q", ""), 0) << d.console;
    EXPECT_EQ(d.in_work("example.out").find("an earlier listing"), std::string::npos);
}

// An output named by a folder or a socket can take no listing: the
// launcher refuses it before the run, saying why; nothing runs, no host
// stops in its set-up, and the folder is as it was.
TEST(Driver, AnOutputThatIsNoFileIsRefusedBeforeTheRun) {
    const struct {
        const char* kind;
        std::function<bool(const std::string&)> make;
    } rows[] = {
        {"a folder",
         [](const std::string& path) {
             fs::create_directory(path);
             testkit::write_text(path + "/inside.txt", "kept\n");
             return true;
         }},
        {"a socket",
         [](const std::string& path) {
             const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un a{};
             a.sun_family = AF_UNIX;
             if (fd < 0 || path.size() >= sizeof a.sun_path) return false;
             std::copy(path.begin(), path.end(), a.sun_path);
             const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
             ::close(fd);
             return bound;
         }},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.kind);
        Driver d;
        if (!r.make(d.work.dir + "/sub.out")) GTEST_SKIP() << "no socket can be made in " << d.work.dir;
        EXPECT_EQ(d.zolm("ZA IN=example.inp OUT=sub.out /Q", ""), 4) << d.console;
        EXPECT_NE(d.console.find(std::string("zolm90: Output sub.out is ") + r.kind + ", not a file: nothing ran.\n"),
                  std::string::npos)
            << d.console;
        EXPECT_EQ(d.console.find("Running ZA"), std::string::npos) << d.console;
        EXPECT_EQ(d.console.find("FAILURE"), std::string::npos) << d.console;
        EXPECT_FALSE(d.work_has("ZOLMINIT.INI"));
        if (std::string(r.kind) == "a folder") {
            EXPECT_EQ(d.in_work("sub.out/inside.txt"), "kept\n");
        }
    }
}

// OUT= names the output in another case than the file on disk: the
// question names the file on disk, and Append to or Overwrite writes that
// file; no second file is made beside it.
TEST(Driver, TheOutputFileAskedAboutIsTheFileWritten) {
    const std::string config = "SETRUN : 2Input  1Output 1Rmode  2Vmode  1Omode  0Unused 0Unused 0Unused\n";
    {
        Driver d;
        testkit::write_text(d.work.dir + "/ZOLM90.CFG", config);
        testkit::write_text(d.work.dir + "/old.out", "an earlier listing\n");
        d.zolm("ZA IN=example.inp OUT=Old.OUT /B", "");  // the script runs out at the question
        EXPECT_NE(d.read("dump.txt").find("Output file " + d.work.dir + "/old.out already exists."), std::string::npos)
            << d.read("dump.txt");
        EXPECT_FALSE(d.work_has("Old.OUT"));
    }
    const struct {
        const char* keys;
        bool earlier_kept;
    } answers[] = {{"<Wait><Right><Enter>", true}, {"<Wait><Enter>", false}};  // Append to, Overwrite
    for (const auto& a : answers) {
        SCOPED_TRACE(a.keys);
        Driver d;
        testkit::write_text(d.work.dir + "/ZOLM90.CFG", config);
        testkit::write_text(d.work.dir + "/old.out", "an earlier listing\n");
        EXPECT_EQ(d.zolm("ZA IN=example.inp OUT=Old.OUT /B", a.keys), 0) << d.console;
        EXPECT_FALSE(d.work_has("Old.OUT"));
        const std::string listing = d.in_work("old.out");
        EXPECT_EQ(listing.rfind("an earlier listing\n", 0) == 0, a.earlier_kept) << listing;
        EXPECT_NE(listing.find("HEIGHT AND WEIGHT OF TWELVE PUPILS"), std::string::npos) << listing;
    }
}

// Overwrite, by the Output Mode and from the question's box, never removes
// a file another program holds (a listing a run in another folder is
// writing, here held by this test) nor a data file of data entry, held or
// not; Append to does not write into a data file either. Nothing runs, the
// file keeps its bytes and the refusal names the holder.
TEST(Driver, OverwriteLeavesAFileAnotherProgramHolds) {
    const std::string pid = std::to_string(::getpid());
    const std::string program = zolm::kit::program_of(::getpid());
    const struct {
        const char* omode;
        const char* out;
        const char* keys;
        const char* held;  // the file this test holds, as another program would
        std::string says;
    } cases[] = {
        {"3Omode", "A\\example.OUT", "", "A/example.OUT",
         "Output example.OUT is in use by another program (" + program + ", process " + pid +
             "): nothing ran, it is unchanged."},
        {"1Omode", "A\\example.OUT", "<Enter>", "A/example.OUT",  // the box's Overwrite
         "Output example.OUT is in use by another program (" + program + ", process " + pid +
             "): nothing ran, it is unchanged."},
        {"3Omode", "survey.DCH", "", "survey.DCH",
         "Output survey.DCH is a ki data file: nothing ran, the file is unchanged."},
        {"3Omode", "survey.KIA", "", "survey.DCH",
         "Output survey.KIA is a ki data file: nothing ran, the file is unchanged."},
        {"3Omode", "survey.KIA", "", "", "Output survey.KIA is a ki data file: nothing ran, the file is unchanged."},
        {"2Omode", "survey.KIA", "", "", "Output survey.KIA is a ki data file: nothing ran, the file is unchanged."},
        // The same files through symbolic links of other names: said alike.
        {"3Omode", "data.lnk", "", "", "Output data.lnk is a ki data file: nothing ran, the file is unchanged."},
        {"1Omode", "def.lnk", "", "", "Output def.lnk is a ki data file: nothing ran, the file is unchanged."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.omode) + " " + c.out + " " + c.keys);
        Driver d;
        testkit::write_text(d.work.dir + "/ZOLM90.CFG", std::string("SETRUN : 2Input  1Output 1Rmode  2Vmode  ") +
                                                            c.omode + "  0Unused 0Unused 0Unused\n");
        fs::create_directory(d.work.dir + "/A");
        testkit::write_text(d.work.dir + "/A/example.OUT", "a listing being written\n");
        // The definition: the data file's name, 3 variables, the counts and
        // a case record of 12 bytes.
        testkit::write_text(d.work.dir + "/survey.DCH", std::string("\6\0survey\3\0\0\0\0\0\0\0\0\0\14\0", 20));
        testkit::write_text(d.work.dir + "/survey.KIA", std::string("\0\0\x80?", 4));
        fs::create_symlink("survey.KIA", d.work.dir + "/data.lnk");
        fs::create_symlink("survey.DCH", d.work.dir + "/def.lnk");
        zolm::kit::WorkLock holder;
        if (*c.held != 0) {
            ASSERT_TRUE(holder.take(fs::weakly_canonical(d.work.dir + "/" + c.held).string()));
        }
        std::string file = c.out;  // "\" separates folders in a name given DOS-style
        std::replace(file.begin(), file.end(), '\\', '/');
        const std::string before = d.in_work(file);
        EXPECT_EQ(d.zolm(std::string("ZA IN=example.inp 'OUT=") + c.out + "' /Q", c.keys), 4) << d.console;
        EXPECT_EQ(d.in_work(file), before);
        EXPECT_NE(d.console.find(c.says), std::string::npos) << d.console;
    }
}

// In a folder where no file can be made (the system's process folder,
// which refuses even the superuser) the menu starts, for VIEW and the
// editor only read; a run says that it cannot write its files and ends
// with 4.
TEST(Driver, AReadOnlyFolderLetsTheMenuStartAndStopsARun) {
    if (!fs::is_directory("/proc/self")) GTEST_SKIP() << "no /proc";
    Driver d;
    const std::string env = "DNEWS='" + d.dir.dir + "'";
    EXPECT_EQ(d.run_line(d.prog("zolm"), "<Esc>", "/proc", env), 0) << d.console;
    EXPECT_EQ(d.run_line(d.prog("zolm"), "", "/proc", env), 3) << d.console;
    EXPECT_NE(d.read("dump.txt").find("The working folder is read-only: runs cannot write their files here."),
              std::string::npos)
        << d.read("dump.txt");
    // A "/" on the command line starts an option: the input is named with
    // the DOS separator.
    std::string in = "'IN=.." + d.work.dir + "/example.inp'";
    std::replace(in.begin(), in.end(), '/', '\\');
    EXPECT_EQ(d.run_line(d.prog("zolm") + " ZA " + in + " /Q", "", "/proc", env), 4) << d.console;
    EXPECT_NE(d.console.find("The working folder is read-only: a run cannot write its files here."), std::string::npos)
        << d.console;
    EXPECT_NE(d.console.find("zolm90: the working folder /proc"), std::string::npos) << d.console;
}

// A batch run whose listing holds an error ends the script with the host's
// code: 1 when the run went on past it (its problem skipped), so that a
// script sees the failure.
TEST(Driver, ABatchRunWithAnErrorInItsListingEndsWithTheHostsCode) {
    if (!zolm::kit::find_program("setsid")) GTEST_SKIP() << "setsid is not installed";
    Driver d;
    testkit::write_text(d.work.dir + "/twice.inp",
                        "/CONTROL ERRORS = NONE.\n/END\n/PROBLEM TITLE IS 'TWICE'.\n"
                        "/INPUT VARIABLES = 3. FORMAT IS FREE. FILE IS 'example.dat'.\n"
                        "/VARIABLE NAMES = A, A, B.\n/END\n/FINISH\n");
    const std::string detached = "env -u ZOLM_SCREEN DNEWS='" + d.dir.dir + "' setsid -w " + d.prog("zolm");
    EXPECT_EQ(d.run_line(detached + " ZA IN=twice.inp OUT=twice.out /Q", "", d.work.dir), 1) << d.console;
    EXPECT_NE(d.in_work("twice.out").find("ARE BOTH NAMED A"), std::string::npos) << d.in_work("twice.out");
}

// A run whose only fault is a WARNING, under the strict error level.
const char* const kStrictWarning =
    "/CONTROL ERRORS = STR.\n/END\n/PROBLEM TITLE IS 'W'.\n/INPUT VARIABLES = 3. FORMAT IS '(3F6.1)'. "
    "FILE IS 'example.dat'.\n/VARIABLE NAMES = A, B, C. BOGUS = 3.\n/END\n";
// The warning as the listing has it, all its lines, with the line above it
// that names the paragraph.
const char* const kStrictWarningLines =
    "VARIABLE  THE FOLLOWING TEXT WAS NOT READ:\n*** WARNING ***     IN PARAGRAPH\nBOGUS = 3.\nTHE MOST COMMON REASONS "
    "FOR UNREAD TEXT ARE:\n"
    "- MISSPELLED NAME OF PARAGRAPH, COMMAND, VARIABLE, ETC.,\n- COMMAND IN THE WRONG PARAGRAPH,\n"
    "- COMMAND OR PARAGRAPH REPEATED UNEXPECTEDLY,\n- COMMAND OR PARAGRAPH NOT AVAILABLE IN THIS PROGRAM,\n"
    "- MUTUALLY EXCLUSIVE COMMANDS.";

// A run that fails says so where it was started, on the errors: the
// driver names the program, the exit code, the listing and its first
// error, all its lines; the launcher, which stops before a listing, says
// why in one line.
// A run that ends well adds nothing there.
// The driver told to end (SIGTERM, a hang-up) while its run reads a long
// data file: the run stops in order as it would were it told itself (its
// listing says so), never running on alone after the driver is gone. So
// does a signal to the whole process group, as a terminal or a job
// controller sends it, which reaches the run twice: from the sender, and
// from the driver's end.
TEST(Driver, ASignalToTheDriverStopsItsRun) {
    if (!zolm::kit::find_program("setsid")) GTEST_SKIP() << "setsid is not installed";
    // The data last long enough that the run is still reading them when the
    // signal comes, however busy the machine that waits for its listing to
    // open: written once, and linked into each run's folder.
    testkit::TempDir shared("zolm-signal");
    {
        std::string data;
        for (int i = 0; i < 8000000; ++i) data += std::to_string(i % 7) + " " + std::to_string(i % 13) + "\n";
        shared.put("long.dat", data);
    }
    for (const char* target : {"$drv", "-$drv"})
        for (const char* sig : {"TERM", "HUP"}) {
            SCOPED_TRACE(std::string(sig) + " to " + target);
            Driver d;
            testkit::write_text(d.work.dir + "/long.inp",
                                "/PROBLEM TITLE IS 'LONG'.\n/INPUT VARIABLES = 2. FORMAT IS FREE. FILE IS 'long.dat'.\n"
                                "/VARIABLE NAMES = X, Y.\n/SAVE FILE IS 's.sav'. NEW. CODE IS S.\n/END\n/FINISH\n");
            fs::create_symlink(shared / "long.dat", d.work.dir + "/long.dat");
            // The signal goes to the driver once the host under it has set up
            // its run: its listing is open (the listing's lock is there).
            const std::string script =
                "env -u ZOLM_SCREEN DNEWS='" + d.dir.dir + "' setsid " + d.prog("zolm") +
                " ZA IN=long.inp OUT=long.out /Q 2>err.txt & drv=$!\n"
                "i=0; while [ ! -e .long.out.lock ] && [ $i -lt 6000 ]; do sleep 0.01; i=$((i+1)); done\n"
                "kill -" +
                std::string(sig) + " " + target +
                "; wait $drv\n"
                "i=0; while ! grep -q 'PROGRAM TERMINATED' long.out && [ $i -lt 3000 ]; do sleep 0.01; i=$((i+1)); "
                "done\n";
            d.run_line("sh -c " + testkit::shell_quote(script), "", d.work.dir);
            const std::string listing = d.in_work("long.out");
            EXPECT_NE(listing.find("RUN STOPPED BY A SIGNAL"), std::string::npos) << listing.substr(0, 400);
        }
}

TEST(Driver, AFailedRunSaysSoOnTheErrors) {
    if (!zolm::kit::find_program("setsid")) GTEST_SKIP() << "setsid is not installed";
    const std::string bad =
        "/PROBLEM TITLE IS 'BAD'.\n/INPUT VARIABLES = 2. FORMAT IS FREE. FILE IS 'missing.dat'.\n"
        "/VARIABLE NAMES = X, Y.\n/END\n";
    for (const char* mode : {"/Q", "/B"}) {
        SCOPED_TRACE(mode);
        Driver d;
        testkit::write_text(d.work.dir + "/bad.inp", bad);
        const std::string detached = "env -u ZOLM_SCREEN DNEWS='" + d.dir.dir + "' setsid -w " + d.prog("zolm");
        auto errors_of = [&](const std::string& args, int code) {
            const std::string line = "sh -c " + testkit::shell_quote(detached + " " + args + " 2>err.txt");
            EXPECT_EQ(d.run_line(line, "", d.work.dir), code) << args << d.console;
            return d.in_work("err.txt");
        };
        EXPECT_EQ(errors_of("ZA IN=bad.inp OUT=bad.out " + std::string(mode), 4),
                  "zolm: ZA ended with exit code 4; listing " + d.work.dir +
                      "/bad.out: ***  ERROR  *** INPUT FILE DOES NOT EXIST.\nFILE NAME IS     " + d.work.dir +
                      "/missing.dat\n");
        EXPECT_EQ(errors_of("ZA IN=example.inp OUT=good.out " + std::string(mode), 0), "");
        // A MISTAKE the error decision stops the run on, and a data error
        // the run went on past, are named as the listing names them.
        testkit::write_text(d.work.dir + "/mistake.inp",
                            "/PROBLEM TITLE IS 'M'.\n/INPUT VARIABLES = 3. FORMAT IS '(3F6.1)'. FILE IS "
                            "'example.dat'.\n/VARIABLE NAMES = A, B, C.\n/SAVE CODE IS S.\n/END\n");
        EXPECT_EQ(errors_of("ZA IN=mistake.inp OUT=mistake.out " + std::string(mode), 4),
                  "zolm: ZA ended with exit code 4; listing " + d.work.dir +
                      "/mistake.out: *** MISTAKE *** INCLUDE A \"FILE\" COMMAND IN THE SAVE PARAGRAPH.\n");
        // A WARNING that the strict error level stops the run on is named,
        // not a bare FAILURE.
        testkit::write_text(d.work.dir + "/strict.inp", kStrictWarning);
        EXPECT_EQ(
            errors_of("ZA IN=strict.inp OUT=strict.out " + std::string(mode), 4),
            "zolm: ZA ended with exit code 4; listing " + d.work.dir + "/strict.out: " + kStrictWarningLines + "\n");
        // A message of several lines is named whole, each line as the
        // listing has it.
        const std::string head =
            "/PROBLEM TITLE IS 'L'.\n/INPUT VARIABLES = 3. FORMAT IS '(3F6.1)'. FILE IS "
            "'example.dat'.\n/VARIABLE NAMES = A, B, C.";
        testkit::write_text(d.work.dir + "/max.inp", head + " MAXIMUM = 1, 2, 3, 4.\n/END\n");
        EXPECT_EQ(errors_of("ZA IN=max.inp OUT=max.out " + std::string(mode), 1),
                  "zolm: ZA ended with exit code 1; listing " + d.work.dir +
                      "/max.out: *** ERROR IN THE MAX COMMAND OF THE VAR PARAGRAPH.\n"
                      "AT MOST    3 ENTRIES MAY BE STATED.\n");
        // A record length shorter than the format's records: the lines
        // that say so are named under their heading.
        testkit::write_text(d.work.dir + "/recl.inp",
                            "/PROBLEM TITLE IS 'R'.\n/INPUT VARIABLES = 3. FORMAT IS '(3F6.1)'. FILE IS "
                            "'example.dat'. RECL = 10.\n/VARIABLE NAMES = A, B, C.\n/END\n");
        EXPECT_EQ(errors_of("ZA IN=recl.inp OUT=recl.out " + std::string(mode), 4),
                  "zolm: ZA ended with exit code 4; listing " + d.work.dir +
                      "/recl.out: ***  ERROR IN THE INPUT FORMAT\n"
                      "RECORD LENGTH  SPECIFIED IN RECLEN COMMAND  IS     10 CHARACTERS.\n"
                      "BASED ON THE FORMAT, THE LONGEST RECORD MUST BE    18 CHARACTERS.\n"
                      "EITHER THE FORMAT IS INCORRECTLY SPECIFIED OR THE NUMBER OF\n"
                      "CHARACTERS PER DATA RECORD IS GREATER THAN THE NUMBER SPECIFIED\n"
                      "IN THE RECLEN COMMAND.\n");
        testkit::write_text(d.work.dir + "/bad.dat", "   1.0 152.0  45.2\n   1.0 1x0.5  52.0\n");
        testkit::write_text(d.work.dir + "/data.inp",
                            "/PROBLEM TITLE IS 'D'.\n/INPUT VARIABLES = 3. FORMAT IS '(3F6.1)'. FILE IS "
                            "'bad.dat'.\n/VARIABLE NAMES = A, B, C.\n/END\n");
        EXPECT_EQ(errors_of("ZA IN=data.inp OUT=data.out " + std::string(mode), 1),
                  "zolm: ZA ended with exit code 1; listing " + d.work.dir +
                      "/data.out: ++ D A T A   E R R O R(S)  IN CASE NO.     2\n");
        // The data error limit reached stops the run: its line is named,
        // not the last data error above it.
        std::string many;
        for (int i = 0; i < 12; ++i) many += "   x.x   1.0   2.0\n";
        testkit::write_text(d.work.dir + "/many.dat", many);
        testkit::write_text(d.work.dir + "/many.inp",
                            "/PROBLEM TITLE IS 'D'.\n/INPUT VARIABLES = 3. FORMAT IS '(3F6.1)'. FILE IS "
                            "'many.dat'.\n/VARIABLE NAMES = A, B, C.\n/END\n");
        EXPECT_EQ(errors_of("ZA IN=many.inp OUT=many.out " + std::string(mode), 4),
                  "zolm: ZA ended with exit code 4; listing " + d.work.dir +
                      "/many.out: MAXIMUM NUMBER OF DATA ERRORS EXCEEDED.\n");
        // A case the transformations deleted is a note on that case: the
        // data error decided the run.
        testkit::write_text(d.work.dir + "/del.dat",
                            "    1.00    0.00\n  1.2.3     1.00\n    5.00    1.00\n   -3.00    1.00\n");
        testkit::write_text(d.work.dir + "/del.inp",
                            "/PROBLEM TITLE IS 'C'.\n/INPUT VARIABLES ARE 2. FORMAT IS '(2F8.2)'. FILE IS 'del.dat'.\n"
                            "/VARIABLE NAMES ARE A, C.\n/TRANSFORM\n IF (KASE EQ 3) THEN Z = A AND 1.\n L = LOG(A).\n"
                            "/END\n/FINISH\n");
        EXPECT_EQ(errors_of("ZA IN=del.inp OUT=del.out " + std::string(mode), 1),
                  "zolm: ZA ended with exit code 1; listing " + d.work.dir +
                      "/del.out: ++ D A T A   E R R O R(S)  IN CASE NO.     2\n");
        // Instruction text that could not be read past: the text above the
        // message and the paragraph it deleted come with it.
        testkit::write_text(d.work.dir + "/unread.inp", head + " MAXIMUM = 1, 2, 3 ,, ; = .\n/END\n/FINISH\n");
        EXPECT_EQ(errors_of("ZA IN=unread.inp OUT=unread.out " + std::string(mode), 4),
                  "zolm: ZA ended with exit code 4; listing " + d.work.dir +
                      "/unread.out: /         NAMES = A, B, C. MAXIMUM = 1, 2, 3 ,,\n"
                      "*** ERROR DETECTED WHEN READING AT THE END OF THE\n"
                      "ABOVE TEXT.  THE ERROR MAY HAVE OCCURRED BEFORE THIS POINT.\n"
                      "*** VAR PARAGRAPH IS DELETED.\n");
        // A save that fails after data errors the run went on past: the
        // failed save is named, not the first data error.
        std::filesystem::create_directories(d.work.dir + "/folder");
        testkit::write_text(d.work.dir + "/save.inp",
                            "/PROBLEM TITLE IS 'S'.\n/INPUT VARIABLES = 3. FORMAT IS '(3F6.1)'. FILE IS "
                            "'bad.dat'.\n/VARIABLE NAMES = A, B, C.\n/SAVE FILE IS 'folder'. NEW. CODE IS S.\n/END\n");
        const std::string saved = errors_of("ZA IN=save.inp OUT=save.out " + std::string(mode), 4);
        const std::string said = "zolm: ZA ended with exit code 4; listing " + d.work.dir +
                                 "/save.out: ***  ERROR  *** THE OUTPUT FILE CANNOT BE CREATED.\nFILE NAME IS     " +
                                 d.work.dir + "/folder\ncannot write " + d.work.dir + "/folder: Is a directory\n";
        EXPECT_TRUE(saved.ends_with(said)) << saved;
        // Appended to a listing that holds an older run's failure (and
        // written afresh over one, under Overwrite): the line names this
        // run's error.
        for (const char* omode : {"2Omode", "3Omode"}) {
            testkit::write_text(d.work.dir + "/ZOLM90.CFG", std::string("SETRUN : 2Input  1Output 1Rmode  2Vmode  ") +
                                                                omode + "  0Unused 0Unused 0Unused\n");
            testkit::write_text(d.work.dir + "/old.out", " *** FAILURE *** AN OLDER RUN\n");
            EXPECT_EQ(errors_of("ZA IN=bad.inp OUT=old.out " + std::string(mode), 4),
                      "zolm: ZA ended with exit code 4; listing " + d.work.dir +
                          "/old.out: ***  ERROR  *** INPUT FILE DOES NOT EXIST.\nFILE NAME IS     " + d.work.dir +
                          "/missing.dat\n")
                << omode;
        }
        std::filesystem::remove(d.work.dir + "/ZOLM90.CFG");
        const std::string refused = errors_of("ZA IN=example.inp OUT=example.inp " + std::string(mode), 4);
        EXPECT_EQ(
            refused.rfind("zolm90: Output example.inp is the input file: nothing ran, the file is unchanged.\n", 0), 0u)
            << refused;
    }
}

// A message ends where the listing's message ends: the data step's
// per-case lines under it (a note on a case, a row of the case table) are
// not part of it. A stand-in host writes the listing and ends with 4.
TEST(Driver, AFailedRunsMessageStopsAtTheCasesUnderIt) {
    Driver d;
    d.write("zolmgrp1", "#!/bin/sh\ncp listing.txt \"$(sed -n '3{s/^ *//;s/ *$//;p;q;}' ZOLMINIT.INI)\"\nexit 4\n");
    fs::permissions(d.path("zolmgrp1"), fs::perms::owner_all);
    const std::string message = "***  ERROR  *** THE OUTPUT FILE CANNOT BE WRITTEN.\nFILE NAME IS     s.sav\n";
    const std::string under[] = {"  * CASE   4 * NON-POSITIVE LOG ARGUMENT:  -3.0000\n    4     -3.00      1.00\n",
                                 "    4     -3.00      1.00\n    5      2.00      1.00\n"};
    for (int i = 0; i < 2; ++i) {
        testkit::write_text(d.work.dir + "/listing.txt", "PROGRAM INSTRUCTIONS\n    1      1.00      0.00\n " +
                                                             message + under[i] + "\nPROGRAM TERMINATED\n");
        const std::string out = "s" + std::to_string(i) + ".out";
        EXPECT_EQ(d.zolm("ZA IN=example.inp OUT=" + out + " /Q", ""), 4) << d.console;
        EXPECT_TRUE(
            d.console.ends_with("zolm: ZA ended with exit code 4; listing " + d.work.dir + "/" + out + ": " + message))
            << d.console;
    }
}

// Plots a problem could not add to the run's plot file (here a limit on a
// file's size) end the run with 4: the closing line names the listing's
// message on them, with why and where they are kept instead, never a bare
// FAILURE. A stand-in host writes the listing as the keep leaves it.
TEST(Driver, PlotsNotAddedToThePlotFileAreNamedAsTheRunsFailure) {
    Driver d;
    d.write("zolmgrp1", "#!/bin/sh\ncp listing.txt \"$(sed -n '3{s/^ *//;s/ *$//;p;q;}' ZOLMINIT.INI)\"\nexit 4\n");
    fs::permissions(d.path("zolmgrp1"), fs::perms::owner_all);
    const std::string message =
        "*** THE PLOTS OF THIS PROBLEM WERE NOT ADDED TO PLOTFILE /d/big.plt:\n"
        "cannot write the plot file: File too large\n"
        "THEY ARE KEPT IN PLOT FILE /d/big-notkept.plt INSTEAD.\n";
    testkit::write_text(d.work.dir + "/listing.txt",
                        "PROGRAM INSTRUCTIONS\n  Copying Plots from workfile to /d/big.plt "
                        "...\n\n\n\n " +
                            message + "\nNO MORE CONTROL LANGUAGE.\n\nPROGRAM TERMINATED\n");
    EXPECT_EQ(d.zolm("ZA IN=example.inp OUT=big.out /Q", ""), 4) << d.console;
    EXPECT_TRUE(d.console.ends_with("zolm: ZA ended with exit code 4; listing " + d.work.dir + "/big.out: " + message))
        << d.console;
}

// A PLOT paragraph's FILE names the plot file in another case than it has
// on disk: a batch run without a terminal finds that file (as every name is
// found), adds the problem's plot after the plots it holds, says so in the
// listing, and asks for no terminal.
TEST(Driver, PlotFileNamedInAnotherCaseWithoutATerminal) {
    if (!zolm::kit::find_program("setsid")) GTEST_SKIP() << "setsid is not installed";
    Driver d({"zolm", "zolm90", "zolmmenu", "zolmgrp1", "zolmza1.ovl", "NEWS.FIL", "ZOLMPLOT.CFG"});
    const auto plot_run = [&](const std::string& title, const std::string& file) {
        testkit::write_text(d.work.dir + "/plot.inp",
                            "/PROBLEM TITLE IS '" + title +
                                "'.\n/INPUT VARIABLES ARE 3. FORMAT IS '(3F6.1)'. FILE IS 'example.dat'.\n"
                                "/VARIABLE NAMES ARE SEX, HEIGHT, WEIGHT.\n"
                                "/PLOT XVAR = HEIGHT. YVAR = WEIGHT. SIZE = 30, 12. FILE = '" +
                                file + "'.\n/END\n/FINISH\n");
        fs::remove(d.work.dir + "/plot.out");
        const std::string detached = "env -u ZOLM_SCREEN DNEWS='" + d.dir.dir + "' setsid -w " + d.prog("zolm");
        return d.run_line(detached + " ZA IN=plot.inp OUT=plot.out /Q", "", d.work.dir);
    };
    ASSERT_EQ(plot_run("FIRST PLOT", "p3.plt"), 0) << d.console;
    EXPECT_EQ(plot_run("SECOND PLOT", "P3.PLT"), 0) << d.console;
    EXPECT_EQ(d.console.find("needs a terminal"), std::string::npos) << d.console;
    EXPECT_FALSE(d.work_has("P3.PLT"));
    const std::string file = d.in_work("p3.plt");
    EXPECT_NE(file.find("FIRST PLOT"), std::string::npos);
    EXPECT_NE(file.find("SECOND PLOT"), std::string::npos);
    const std::string out = d.in_work("plot.out");
    const std::string kept = d.work.dir + "/p3.plt";
    EXPECT_NE(out.find("PLOTS OF THIS PROBLEM ARE KEPT IN PLOT FILE . . " + kept +
                       "\nTHEIR NUMBERS THERE ARE LISTED AS THEY ARE ADDED.\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("--- Plot   2 has been added to PLOTFILE."), std::string::npos) << out;
    EXPECT_NE(out.find("Copying Plots from workfile to " + kept + " ..."), std::string::npos) << out;
}

// The start-up file is the run's hand-over file: a link planted under its
// name is replaced by the launcher's own file, and the file the link named
// is neither read nor written.
TEST(Driver, StartUpFileReplacesALinkPlantedUnderItsName) {
    if (!zolm::kit::find_program("setsid")) GTEST_SKIP() << "setsid is not installed";
    Driver d;
    TempFiles elsewhere{{}};
    const std::string victim = elsewhere.dir + "/victim";
    testkit::write_text(victim, "precious");
    fs::create_symlink(victim, d.work.dir + "/ZOLMINIT.INI");
    const std::string detached = "env -u ZOLM_SCREEN DNEWS='" + d.dir.dir + "' setsid -w " + d.prog("zolm");
    EXPECT_EQ(d.run_line(detached + " ZA IN=example.inp OUT=example.out /Q", "", d.work.dir), 0) << d.console;
    EXPECT_NE(d.in_work("example.out").find("HEIGHT AND WEIGHT OF TWELVE PUPILS"), std::string::npos);
    EXPECT_EQ(read_text_file(victim), "precious");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(d.work.dir + "/ZOLMINIT.INI")));
    EXPECT_EQ(d.in_work("ZOLMINIT.INI").substr(0, 21), "ZA01G02R03V01M00E01D\n");
}

TEST(Driver, NothingInstalledEndsWithTwo) {
    Driver d({"zolm", "zolm90"});
    EXPECT_EQ(d.zolm("ZA IN=example.inp /B", ""), 2);
    EXPECT_NE(d.console.find("zolm: no ZOLM program is installed in " + d.dir.dir), std::string::npos) << d.console;
}

TEST(Driver, ProgramsOutsideTheBuildGiveAMessageAndTheMenu) {
    Driver d;
    // A program of the same name along PATH is never started.
    d.write("zolmplot", "#!/bin/sh\ntouch \"$PWD/ran-from-path\"\n");
    fs::permissions(d.path("zolmplot"), fs::perms::owner_all);
    TempFiles elsewhere{{}};
    fs::rename(d.path("zolmplot"), elsewhere.dir + "/zolmplot");
    struct Case {
        const char* args;
        const char* message;
    };
    const Case cases[] = {
        {"PLOT", "zolm: zolmplot is not part of this build"},
        {"KI", "zolm: ki is not part of this build"},
        {"BRISK", "zolm: COACH and BRISKSTEP are not part of the ZOLM system"},
    };
    const std::string path = "PATH='" + elsewhere.dir + ":" + std::getenv("PATH") + "'";
    for (const Case& c : cases) {
        // The menu started next shows the message on its top row and waits
        // for a key before it takes its own: Escape then ends it.
        EXPECT_EQ(d.zolm(c.args, "", path), 3) << c.args;
        const std::string top = d.read("dump.txt").substr(0, d.read("dump.txt").find('\n'));
        EXPECT_NE(top.find(std::string(c.message) + "  <Press any key>"), std::string::npos) << top;
        EXPECT_EQ(d.zolm(c.args, "<Enter><Esc>", path), 0) << c.args;
        EXPECT_NE(d.console.find(c.message), std::string::npos) << d.console;
        EXPECT_FALSE(d.work_has("ran-from-path")) << c.args;
    }
}

TEST(Driver, SecondRunInTheSameDirectoryIsRefused) {
    if (!zolm::kit::find_program("flock")) GTEST_SKIP() << "flock is not installed";
    Driver d;
    const int code =
        d.run_line("flock ZOLM.LCK " + d.prog("zolm") + " ZA IN=example.inp OUT=example.out /B", "", d.work.dir);
    EXPECT_EQ(code, 4) << d.console;
    EXPECT_NE(d.console.find("zolm: another ZOLM run is using " + d.work.dir), std::string::npos) << d.console;
    EXPECT_FALSE(d.work_has("example.out"));
    // A lock that cannot be made stops the run too.
    fs::create_directory(d.work.dir + "/ZOLM.LCK.d");
    fs::remove(d.work.dir + "/ZOLM.LCK");
    fs::rename(d.work.dir + "/ZOLM.LCK.d", d.work.dir + "/ZOLM.LCK");
    EXPECT_EQ(d.zolm("ZA IN=example.inp OUT=example.out /B", ""), 4) << d.console;
    EXPECT_NE(d.console.find("zolm: cannot create the lock file ZOLM.LCK in " + d.work.dir), std::string::npos)
        << d.console;
    EXPECT_FALSE(d.work_has("example.out"));
}

// A lock file another user's run left in a shared folder: the driver
// removes it when no run holds it and the folder lets it, refuses the run
// while one does, and names the file and what to do when the folder keeps
// it; in the launcher's words. The file is given to another user with
// chown, and the run made as a third one with setpriv: the super-user's.
TEST(Driver, ALockFileLeftByAnotherUser) {
    if (!zolm::kit::find_program("flock") || !zolm::kit::find_program("setpriv") || ::geteuid() != 0)
        GTEST_SKIP() << "needs flock, setpriv and the super-user";
    Driver d;
    for (const std::string& dir : {d.dir.dir, d.work.dir}) fs::permissions(dir, fs::perms::all);
    const std::string lock = d.work.dir + "/ZOLM.LCK";
    const auto left_by_another = [&] {
        fs::remove(lock);
        testkit::write_text(lock, "1           \n");
        fs::permissions(lock, fs::perms::owner_read | fs::perms::owner_write);
        ASSERT_EQ(::chown(lock.c_str(), 4243, 4243), 0);
    };
    const auto owner = [&] {
        struct stat st {};
        return ::lstat(lock.c_str(), &st) == 0 ? static_cast<long>(st.st_uid) : -1L;
    };
    const std::string as_user = "setpriv --reuid=4244 --regid=4244 --clear-groups ";
    const std::string run = d.prog("zolm") + " ZA IN=example.inp OUT=example.out /B";
    const std::string env = "DNEWS='" + d.dir.dir + "'";
    struct Case {
        const char* what;
        std::string line;
        fs::perms folder;
        std::string message;  // "" the run goes on with a lock file of its own
    };
    const Case cases[] = {
        {"left, opened", run, fs::perms::all, ""},
        {"left, not opened", as_user + run, fs::perms::all, ""},
        // The file names process 1, which holds nothing: no process is named.
        {"held, opened", "flock " + lock + " " + run, fs::perms::all, "zolm: another ZOLM run is using "},
        {"held, not opened", "flock " + lock + " " + as_user + run, fs::perms::all, "zolm: another ZOLM run (process "},
        {"kept by the folder", as_user + run, fs::perms::all | fs::perms::sticky_bit,
         "zolm: the lock file ZOLM.LCK in " + d.work.dir +
             " belongs to another user (uid 4243) and cannot be removed: Operation not permitted; if no ZOLM run is "
             "using this folder, remove the file (or ask its owner to), else run in a folder of your own"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(d.work.dir + "/example.out");
        left_by_another();
        fs::permissions(d.work.dir, c.folder);
        const int code = d.run_line(c.line, "", d.work.dir, env);
        fs::permissions(d.work.dir, fs::perms::all);
        if (c.message.empty()) {
            EXPECT_EQ(code, 0) << d.console;
            EXPECT_TRUE(d.work_has("example.out")) << d.console;
            EXPECT_NE(owner(), 4243);
        } else {
            EXPECT_EQ(code, 4) << d.console;
            EXPECT_NE(d.console.find(c.message), std::string::npos) << d.console;
            EXPECT_FALSE(d.work_has("example.out"));
            EXPECT_EQ(owner(), 4243);
        }
    }
}

// A disk that takes nothing more (here a file-size limit of 0) stops the
// run before anything is written: the driver's own message names the lock
// file and the system's reason, no shell error shows, and no empty lock
// file is left.
TEST(Driver, AFullDiskAtStartLeavesNothingBehind) {
    if (!zolm::kit::find_program("flock")) GTEST_SKIP() << "flock is not installed";
    Driver d;
    // The limit is the driver's alone: what it says goes through a pipe.
    const std::string line =
        "{ (ulimit -f 0; exec " + d.prog("zolm") + " ZA IN=example.inp OUT=f.out /B); echo \"rc=$?\"; } 2>&1 | cat";
    d.run_line("sh -c " + testkit::shell_quote(line), "", d.work.dir, "DNEWS='" + d.dir.dir + "'");
    EXPECT_NE(d.console.find("rc=4"), std::string::npos) << d.console;
    EXPECT_NE(d.console.find("zolm: cannot write the lock file ZOLM.LCK in " + d.work.dir + ": File too large"),
              std::string::npos)
        << d.console;
    EXPECT_EQ(d.console.find("printf"), std::string::npos) << d.console;
    EXPECT_EQ(d.console.find("Press any key"), std::string::npos) << d.console;
    for (const char* name : {"ZOLM.LCK", "ZOLMINIT.INI", "f.out"}) EXPECT_FALSE(d.work_has(name)) << name;
}

// The driver's lock file is its own: a link planted under its name is
// replaced (its target neither made nor written), the file is private, and
// a second run is told that another run holds the directory, with no
// process named when the file names one that does not keep it.
TEST(Driver, TheLockFileIsPrivateAndNamesItsHolder) {
    if (!zolm::kit::find_program("flock")) GTEST_SKIP() << "flock is not installed";
    for (const bool dangling : {true, false}) {
        Driver d;
        TempFiles elsewhere{{}};
        const std::string target = elsewhere.dir + "/victim";
        if (!dangling) testkit::write_text(target, "kept");
        fs::create_symlink(target, d.work.dir + "/ZOLM.LCK");
        EXPECT_EQ(d.zolm("ZA IN=example.inp OUT=example.out /B", ""), 0) << d.console;
        EXPECT_EQ(fs::exists(target), !dangling) << dangling;
        if (!dangling) {
            EXPECT_EQ(read_text_file(target), "kept");
        }
        const auto st = fs::symlink_status(d.work.dir + "/ZOLM.LCK");
        EXPECT_TRUE(fs::is_regular_file(st)) << dangling;
        EXPECT_EQ(st.permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    }
    Driver d;
    testkit::write_text(d.work.dir + "/ZOLM.LCK", "4242\n");
    EXPECT_EQ(d.run_line("flock ZOLM.LCK " + d.prog("zolm") + " ZA IN=example.inp OUT=example.out /B", "", d.work.dir),
              4);
    EXPECT_NE(d.console.find("zolm: another ZOLM run is using " + d.work.dir), std::string::npos) << d.console;
}

// A second run started while another has just taken the lock names that
// run, not the one before it whose number the lock file still holds: the
// holder writes its number a moment after the second run opens the lock
// file. A holder that writes none is named by no number.
TEST(Driver, ASecondRunNamesTheRunThatHasJustTakenTheLock) {
    if (!zolm::kit::find_program("flock")) GTEST_SKIP() << "flock is not installed";
    for (const bool writes : {true, false}) {
        SCOPED_TRACE(writes ? "the holder writes its number" : "the holder writes none");
        Driver d;
        const pid_t before = ::fork();
        if (before == 0) ::_exit(0);
        ::waitpid(before, nullptr, 0);
        const std::string lock = d.work.dir + "/ZOLM.LCK";
        testkit::write_text(lock, std::to_string(before) + "\n");
        const testkit::LateLockHolder holder(lock, writes ? 300 : -1);
        ASSERT_GT(holder.pid(), 0);
        EXPECT_EQ(d.zolm("ZA IN=example.inp OUT=example.out /B", ""), 4) << d.console;
        const std::string named = writes ? " (process " + std::to_string(holder.pid()) + ")" : std::string();
        EXPECT_NE(d.console.find("zolm: another ZOLM run" + named + " is using " + d.work.dir), std::string::npos)
            << d.console;
        EXPECT_FALSE(d.work_has("example.out"));
    }
}

// What a person left under the lock file's name is never written through
// nor waited on, by the driver run without a terminal and by the launcher
// started by hand alike: a link is replaced and the run goes on, a named
// pipe or a folder stops the run at once with words. The person's file
// keeps its text in every case.
TEST(Driver, WhatIsLeftUnderTheLockFilesNameIsNeverWrittenThrough) {
    if (!zolm::kit::find_program("flock") || !zolm::kit::find_program("setsid") || !zolm::kit::find_program("mkfifo"))
        GTEST_SKIP() << "needs flock, setsid and mkfifo";
    struct Case {
        const char* what;
        const char* make;    // run in the working folder, beside mine.txt
        const char* in_way;  // "" the run goes on with a lock file of its own
    } cases[] = {
        {"hard link", "ln mine.txt ZOLM.LCK", ""},
        {"symbolic link", "ln -s mine.txt ZOLM.LCK", ""},
        {"named pipe", "mkfifo ZOLM.LCK", "a named pipe"},
        {"folder", "mkdir ZOLM.LCK", "a folder"},
    };
    for (const bool driver : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (driver ? " (driver)" : " (launcher)"));
            Driver d;
            d.timeout = 30;
            testkit::write_text(d.work.dir + "/mine.txt", "precious\n");
            ASSERT_EQ(std::system(("cd '" + d.work.dir + "' && " + c.make).c_str()), 0);
            const std::string line = driver ? "env -u ZOLM_SCREEN DNEWS='" + d.dir.dir + "' setsid -w " +
                                                  d.prog("zolm") + " ZA IN=example.inp OUT=example.out /B < /dev/null"
                                            : d.prog("zolm90") + " ZA IN=example.inp OUT=example.out /B";
            const int code = d.run_line(line, "", d.work.dir);
            EXPECT_EQ(read_text_file(d.work.dir + "/mine.txt"), "precious\n");
            struct stat st {};
            ASSERT_EQ(::lstat((d.work.dir + "/ZOLM.LCK").c_str(), &st), 0);
            if (*c.in_way == '\0') {
                EXPECT_EQ(code, driver ? 0 : 11) << d.console;
                EXPECT_TRUE(S_ISREG(st.st_mode));
                EXPECT_EQ(st.st_nlink, 1U);
            } else {
                EXPECT_EQ(code, 4) << d.console;
                EXPECT_NE(d.console.find(std::string(driver ? "zolm" : "zolm90") +
                                         ": cannot create the lock file ZOLM.LCK in " + d.work.dir +
                                         ": the name is taken by " + c.in_way +
                                         "; remove or rename it, or run in another folder"),
                          std::string::npos)
                    << d.console;
                EXPECT_FALSE(S_ISREG(st.st_mode));
                EXPECT_FALSE(d.work_has("example.out"));
            }
        }
    }
}

// Programs started by hand, not through the driver, keep to the run lock
// of the directory as the driver does: while another run holds it (here
// the flock command, under a lock file naming a process that holds
// nothing), the launcher, the menu and a host each say that another run
// holds the directory, write nothing and take no start-up file; without
// it, the launcher and the host started by hand run as before.
TEST(Driver, ProgramsStartedByHandKeepToTheDirectorysLock) {
    if (!zolm::kit::find_program("flock")) GTEST_SKIP() << "flock is not installed";
    Driver d;
    // The start-up file of the run that holds the directory.
    const std::string theirs = "ZA01G02R02V01M00E01D\nexample.inp\ntheirs.out\n";
    struct Case {
        const char* command;
        const char* name;
    } cases[] = {
        {"zolm90 ZA IN=example.inp OUT=mine.out /B", "zolm90"},
        {"zolmmenu 3", "zolmmenu"},  // would read the start-up file, then remove it
        {"zolmgrp1", "ZOLMGRP1"},    // would run it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        testkit::write_text(d.work.dir + "/ZOLMINIT.INI", theirs);
        testkit::write_text(d.work.dir + "/ZOLM.LCK", "4242\n");
        EXPECT_EQ(d.run_line("flock -n ZOLM.LCK " + d.dir.dir + "/" + c.command, "<Enter>", d.work.dir,
                             "DNEWS='" + d.dir.dir + "'"),
                  4)
            << d.console;
        EXPECT_NE(d.console.find(std::string(c.name) + ": another ZOLM run is using " + d.work.dir), std::string::npos)
            << d.console;
        EXPECT_EQ(d.in_work("ZOLMINIT.INI"), theirs);
        EXPECT_FALSE(d.work_has("mine.out"));
        EXPECT_FALSE(d.work_has("theirs.out"));
    }
    // The directory free again: the launcher writes its start-up file and
    // the host runs it, each started by hand.
    EXPECT_EQ(d.run_line(d.prog("zolm90") + " ZA IN=example.inp OUT=mine.out /B", "", d.work.dir), 11) << d.console;
    EXPECT_EQ(d.in_work("ZOLMINIT.INI").substr(0, 21), "ZA01G02R01V01M00E01D\n");
    EXPECT_EQ(d.run_line(d.prog("zolmgrp1"), "", d.work.dir, "DNEWS='" + d.dir.dir + "'"), 0) << d.console;
    EXPECT_NE(d.in_work("mine.out").find("HEIGHT AND WEIGHT OF TWELVE PUPILS"), std::string::npos);
}

// The editor's work file named as the instructions, on the command line or
// in a start-up file a host is started with: nothing runs, no listing is
// written, and the refusal says what the file is.
TEST(Driver, TheEditorsWorkFileIsNeverRunAsInstructions) {
    Driver d;
    // A work file whose first line record reads as instructions.
    std::string work(82, '\0');
    work += std::string("\x16\x00/PROBLEM TITLE IS 'W'.", 24) + std::string(58, ' ');
    testkit::write_text(d.work.dir + "/ZOLMEDIT.TMP", work);
    EXPECT_EQ(d.zolm("ZA IN=ZOLMEDIT.TMP OUT=w.out /Q", "<Wait><Enter>"), 4) << d.console;
    EXPECT_NE(d.console.find("Input (Instruction) File is the Editor's Work File --   " + d.work.dir + "/ZOLMEDIT.TMP"),
              std::string::npos)
        << d.console;
    EXPECT_FALSE(d.work_has("w.out"));
    testkit::write_text(d.work.dir + "/ZOLMINIT.INI",
                        "ZA01G02R02V01M00E01D\n" + d.work.dir + "/zolmedit.tmp\n" + d.work.dir + "/w.out\n");
    EXPECT_EQ(d.run_line(d.prog("zolmgrp1"), "", d.work.dir, "DNEWS='" + d.dir.dir + "'"), 4) << d.console;
    EXPECT_NE(d.console.find("Input File cannot be opened: " + d.work.dir +
                             "/zolmedit.tmp is the editor's work file, not instructions"),
              std::string::npos)
        << d.console;
    EXPECT_FALSE(d.work_has("w.out"));
    EXPECT_EQ(testkit::read_text(d.work.dir + "/ZOLMEDIT.TMP"), work);
}

// The process number a run wrote into the directory's lock file, waited
// for up to ten seconds.
bool lock_names(const std::string& dir, pid_t pid) {
    for (int i = 0; i < 200; ++i) {
        if (std::atol(testkit::read_text(dir + "/ZOLM.LCK").c_str()) == pid) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// Two runs in one directory at once, each in a terminal window. While a
// run through the driver waits in its menu, the start-up file a launcher
// left for its host is taken by no host started by hand, and a launcher
// started by hand writes none; while a host started by hand runs, a run
// through the driver is refused. Each names the other's process.
TEST(Driver, ARunByHandAndADriverRunTakeNothingOfEachOther) {
    if (!zolm::kit::find_program("flock")) GTEST_SKIP() << "flock is not installed";
    Driver d;
    {
        testkit::PtyProgram menu;
        if (!menu.start(d.work.dir, {d.path("zolm")}, {"ZOLMCFG", "DNEWS=" + d.dir.dir}))
            GTEST_SKIP() << "no pseudo-terminals";
        ASSERT_TRUE(lock_names(d.work.dir, menu.pid())) << menu.output();
        // The menu shown: it removed the last run's start-up file as it began.
        ASSERT_TRUE(menu.wait_for("CONFIGURE")) << menu.output();
        const std::string theirs = "ZA01G02R02V01M00E01D\nexample.inp\ntheirs.out\n";
        testkit::write_text(d.work.dir + "/ZOLMINIT.INI", theirs);
        const std::string held =
            ": another ZOLM run (process " + std::to_string(menu.pid()) + ") is using " + d.work.dir;
        EXPECT_EQ(d.run_line(d.prog("zolmgrp1"), "", d.work.dir, "DNEWS='" + d.dir.dir + "'"), 4) << d.console;
        EXPECT_NE(d.console.find("ZOLMGRP1" + held), std::string::npos) << d.console;
        EXPECT_EQ(d.run_line(d.prog("zolm90") + " ZA IN=example.inp OUT=mine.out /B", "", d.work.dir), 4) << d.console;
        EXPECT_NE(d.console.find("zolm90" + held), std::string::npos) << d.console;
        EXPECT_EQ(d.in_work("ZOLMINIT.INI"), theirs);
        EXPECT_FALSE(d.work_has("theirs.out"));
        EXPECT_FALSE(d.work_has("mine.out"));
        menu.type("\x1b");  // Escape ends the menu, and the driver with it
        EXPECT_EQ(menu.wait_end(), 0) << menu.output();
    }
    // An interactive run by hand, waiting at its first screen.
    testkit::write_text(d.work.dir + "/ZOLMINIT.INI", "ZA01G01R01V01M00E00D\nexample.inp\nmine.out\n");
    testkit::PtyProgram host;
    ASSERT_TRUE(host.start(d.work.dir, {d.path("zolmgrp1")}, {"ZOLMCFG", "DNEWS=" + d.dir.dir}));
    ASSERT_TRUE(lock_names(d.work.dir, host.pid())) << host.output();
    EXPECT_EQ(d.zolm("ZA IN=example.inp OUT=theirs.out /B", ""), 4) << d.console;
    EXPECT_NE(
        d.console.find("zolm: another ZOLM run (process " + std::to_string(host.pid()) + ") is using " + d.work.dir),
        std::string::npos)
        << d.console;
    EXPECT_EQ(d.in_work("ZOLMINIT.INI"), "ZA01G01R01V01M00E00D\nexample.inp\nmine.out\n");
    EXPECT_FALSE(d.work_has("theirs.out"));
}

// The example's instructions typed into the editor, line by line.
std::string typed_example() {
    std::string keys;
    std::istringstream in(read_text_file(std::string(ZOLM_SOURCE_DIR) + "/examples/example.inp"));
    for (std::string line; std::getline(in, line);) keys += line + "<Enter>";
    return keys;
}

// The menu's EDIT item: the problem typed in the editor, "Run Analysis"
// and program ZA chosen; the menu ends with 11, the driver starts group 1's
// host, which runs the edited text (the run file) and comes back to its
// editor, left with QUIT; the menu again, VIEW highlighted, shows the
// listing. Each program reads its own keys, as from a person at the
// terminal.
TEST(Driver, MenuEditRunAnalysisAndView) {
    Driver d;
    d.key_script_per_start({"zolmmenu", "zolmgrp1"}, {
                                                         "<Down><Enter>" + typed_example() + "<F6><Enter>",
                                                         "<Space><Enter><Enter><F7>n",
                                                         "<Enter><Enter>",
                                                     });
    EXPECT_EQ(d.zolm("", ""), 3) << d.console;  // the last script ends in the viewer
    EXPECT_EQ(d.read("started"), "3\n");
    EXPECT_NE(d.console.find("Running ZA ..."), std::string::npos) << d.console;
    EXPECT_EQ(d.in_work("ZOLMRUN&.TMP"), read_text_file(std::string(ZOLM_SOURCE_DIR) + "/examples/example.inp"));
    const std::string listing = d.in_work("ZOLMOUT&.OUT");
    EXPECT_NE(listing.find("ZOLMZA - STAND-IN FOR PROGRAM ZA"), std::string::npos) << listing;
    EXPECT_NE(listing.find("NUMBER OF CASES READ. . . . . . . . . . . . . .      12"), std::string::npos) << listing;
    const std::string viewer = d.dump_text("dump.3");
    EXPECT_NE(viewer.find("ZOLMOUT&.OUT"), std::string::npos) << viewer;
    EXPECT_NE(viewer.find("STAND-IN FOR PROGRAM ZA"), std::string::npos) << viewer;
}

// On the same road the host shows the listing page by page: at its
// second pause the screen holds the count of cases read above the
// pager's prompt.
TEST(Driver, MenuEditRunAnalysisPagesTheListingOnTheScreen) {
    Driver d;
    d.key_script_per_start({"zolmmenu", "zolmgrp1"},
                           {"<Down><Enter>" + typed_example() + "<F6><Enter>", "<Space><Enter>"});
    EXPECT_EQ(d.zolm("", ""), 3) << d.console;
    const std::string host = d.dump_text("dump.2");
    EXPECT_NE(host.find("NUMBER OF CASES READ. . . . . . . . . . . . . .      12"), std::string::npos) << host;
    EXPECT_NE(host.find("(H)elp,  (Q)uit,  (N)oPause,  (D)os,  or ENTER for more..."), std::string::npos) << host;
}

// A host whose editor chose another program ends with 10 + that program's
// group: the driver starts that group's host on the start-up file, which
// runs the run file; then the menu follows.
TEST(Driver, HostEndingWithAGroupStartsThatHost) {
    Driver d({"zolm", "zolm90", "zolmmenu", "zolmgrp1", "zolmgrp5", "zolmza1.ovl", "zolmxb5.ovl", "NEWS.FIL"});
    d.key_script_per_start({"zolmmenu", "zolmgrp1", "zolmgrp5"},
                           {
                               "<Down><Enter>" + typed_example() + "<F6><Down><Enter>",  // ZA, below XB
                               "<Space><Enter><Enter><F6><Up><Enter>",                   // then XB
                               "<Space><Enter><Enter><F7>n",
                               "<Esc>",
                           });
    EXPECT_EQ(d.zolm("", ""), 0) << d.console;
    EXPECT_EQ(d.read("started"), "4\n");
    EXPECT_NE(d.console.find("Running XB ..."), std::string::npos) << d.console;
    const std::string listing = d.in_work("ZOLMOUT&.OUT");
    const auto xb = listing.find("ZOLMXB - STAND-IN FOR PROGRAM XB");
    ASSERT_NE(xb, std::string::npos) << listing;
    EXPECT_NE(listing.find("NUMBER OF CASES READ. . . . . . . . . . . . . .      12", xb), std::string::npos)
        << listing;
}

// One key script serves the whole road: the menu takes EDIT, its editor
// opens example.inp and runs it with ZA, the host takes the page pause's
// N from where the menu stopped, and the script's end ends the driver
// with 3, once, in the program where it ran out.
TEST(Driver, OneKeyScriptServesTheWholeRoad) {
    Driver d;
    d.timeout = 120;
    const std::string road =
        "<Wait><Down><Enter><Wait><F2>o<Wait>example.inp<Enter><Wait><F6><Wait><Enter><Wait>N<Wait>";
    EXPECT_EQ(d.zolm("", road), 3) << d.console;
    EXPECT_EQ(d.console.find("Running ZA ..."), d.console.rfind("Running ZA ...")) << d.console;
    EXPECT_NE(d.console.find("zolm: the key script ran out in zolmgrp1"), std::string::npos) << d.console;
    const std::string listing = d.in_work("ZOLMOUT&.OUT");
    EXPECT_NE(listing.find("NUMBER OF CASES READ. . . . . . . . . . . . . .      12"), std::string::npos) << listing;
    // A script that runs out in the first program ends the road there.
    EXPECT_EQ(d.zolm("", "<Wait><Down>"), 3) << d.console;
    EXPECT_NE(d.console.find("zolm: the key script ran out in zolmmenu"), std::string::npos) << d.console;
}

// The configuration file that the first start writes (the menu's, in the
// program directory) names no directory: each later run reads and writes
// the files of the directory it is started in.
TEST(Driver, EachWorkingDirectoryKeepsItsOwnFiles) {
    Driver d;
    ASSERT_FALSE(d.exists("ZOLM90.CFG"));
    EXPECT_EQ(d.zolm("", "<Esc>"), 0) << d.console;
    const std::string config = d.read("ZOLM90.CFG");
    EXPECT_EQ(config.find("PATH:"), std::string::npos) << config;
    TempFiles second{{}};
    const std::string example = read_text_file(std::string(ZOLM_SOURCE_DIR) + "/examples/example.inp");
    const std::string title = "HEIGHT AND WEIGHT OF TWELVE PUPILS";
    for (const std::string& dir : {second.dir, d.work.dir}) {
        std::string own = example;
        own.replace(own.find(title), title.size(), "PUPILS OF " + dir);
        std::ofstream(dir + "/example.inp") << own;
        fs::copy_file(fs::path(ZOLM_SOURCE_DIR) / "examples/example.dat", fs::path(dir) / "example.dat",
                      fs::copy_options::overwrite_existing);
        EXPECT_EQ(d.run_line(d.prog("zolm") + " ZA example.inp /Q", "", dir, "DNEWS='" + d.dir.dir + "'"), 0)
            << d.console;
    }
    const std::string dirs[2] = {second.dir, d.work.dir};
    for (int i = 0; i < 2; ++i) {
        const std::string listing = read_text_file(dirs[i] + "/example.OUT");
        EXPECT_NE(listing.find("PUPILS OF " + dirs[i]), std::string::npos) << dirs[i] << "\n" << listing;
        EXPECT_EQ(listing.find("PUPILS OF " + dirs[1 - i]), std::string::npos) << dirs[i] << "\n" << listing;
    }
}

TEST(Driver, MenuRunAndViewInATerminal) {
    if (!zolm::kit::find_program("tmux") || !zolm::kit::find_program("flock"))
        GTEST_SKIP() << "tmux or flock is not installed: terminal test skipped";
    Driver d;
    // RUN asks only for the instruction file: a batch run with output off.
    std::ofstream(d.work.dir + "/ZOLM90.CFG")
        << "SETRUN : 1Input  2Output 3Rmode  4Vmode  0Omode  0Unused 0Unused 0Unused\n";
    const std::string pane = d.path("pane.txt");
    sx_test::Tmux t("driver");
    ASSERT_TRUE(t.tmux({"new-session", "-d", "-s", "demo", "-x", "100", "-y", "30", "sh", "-c",
                        "cd '" + d.work.dir + "' && env -u ZOLM_SCREEN -u ZOLMCFG DNEWS='" + d.dir.dir +
                            "' TERM=xterm-256color " + d.prog("zolm") + "; echo $? > rc.txt; sleep 60"}));
    std::string seen;
    ASSERT_TRUE(t.wait_for("Run a ZOLM Program", pane, &seen)) << seen;
    t.tmux({"send-keys", "-t", "demo", "Enter"});
    ASSERT_TRUE(t.wait_for("Select Program to Run", pane, &seen)) << seen;
    t.tmux({"send-keys", "-t", "demo", "Enter"});
    ASSERT_TRUE(t.wait_for("Read ZOLM Program Instructions from:", pane, &seen)) << seen;
    t.tmux({"send-keys", "-t", "demo", "Enter"});
    ASSERT_TRUE(t.wait_for("example.inp", pane, &seen)) << seen;
    t.tmux({"send-keys", "-t", "demo", "Enter"});
    // The host runs, then the menu comes back with VIEW on the run's output.
    ASSERT_TRUE(t.wait_for("View Output or Another File", pane, &seen)) << seen;
    EXPECT_TRUE(d.work_has("example.OUT"));
    t.tmux({"send-keys", "-t", "demo", "Enter"});
    ASSERT_TRUE(t.wait_for("File Name:", pane, &seen)) << seen;
    t.tmux({"send-keys", "-t", "demo", "Enter"});
    ASSERT_TRUE(t.wait_for("STAND-IN FOR PROGRAM ZA", pane, &seen)) << seen;
    t.tmux({"send-keys", "-t", "demo", "q"});
    ASSERT_TRUE(t.wait_for("Run a ZOLM Program", pane, &seen)) << seen;
    t.tmux({"send-keys", "-t", "demo", "Escape"});
    // The shell makes rc.txt before it writes the code into it.
    for (int i = 0; i < 600 && (!d.work_has("rc.txt") || d.in_work("rc.txt").empty()); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(d.in_work("rc.txt"), "0\n");
}

// A run in a terminal that waits for a file another program holds (here
// this test): from the menu's RUN, an interactive run waiting for its
// listing says so below the sign-on panel, which stays whole; from the
// command line, a batch run waiting for its save file. In both Esc leaves
// the wait, and what is said names the key.
TEST(Driver, AWaitForAHeldFileIsSaidBelowThePanelAndLeftByEsc) {
    if (!zolm::kit::find_program("tmux")) GTEST_SKIP() << "tmux is not installed: terminal test skipped";
    const struct {
        const char* road;
        const char* command;  // the driver's arguments
        const char* held;     // the file held
        std::vector<std::string> keys_to_run;
    } cases[] = {
        {"interactive, the menu's RUN", "", "ZOLMOUT&.OUT", {"Run a ZOLM Program", "Select Program to Run"}},
        {"batch, the command line", " XD IN=held.inp OUT=held.out /B", "s.sav", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.road);
        Driver d({"zolm", "zolm90", "zolmmenu", "zolmgrp1", "zolmza1.ovl", "zolmxd1.ovl", "NEWS.FIL"});
        std::ofstream(d.work.dir + "/held.inp")
            << "/PROBLEM TITLE IS 'HELD'.\n/INPUT VARIABLES = 2. FORMAT IS FREE. FILE IS 'held.dat'.\n"
               "/VARIABLE NAMES = X, Y.\n/SAVE FILE IS 's.sav'. NEW. CODE IS S.\n/END\n/FINISH\n";
        std::ofstream(d.work.dir + "/held.dat") << "1 2\n3 4\n";
        const int held = ::open((d.work.dir + "/." + c.held + ".lock").c_str(), O_RDWR | O_CREAT, 0600);
        ASSERT_GE(held, 0);
        ASSERT_EQ(::flock(held, LOCK_EX), 0);
        const std::string pane = d.path("pane.txt");
        sx_test::Tmux t("held");
        ASSERT_TRUE(
            t.tmux({"new-session", "-d", "-s", "demo", "-x", "80", "-y", "25", "sh", "-c",
                    "cd '" + d.work.dir + "' && env -u ZOLM_SCREEN -u ZOLMCFG DNEWS='" + d.dir.dir +
                        "' TERM=xterm-256color " + d.prog("zolm") + c.command + "; echo $? > rc.txt; sleep 60"}));
        std::string seen;
        for (const std::string& shown : c.keys_to_run) {
            ASSERT_TRUE(t.wait_for(shown, pane, &seen)) << seen;
            t.tmux({"send-keys", "-t", "demo", "Enter"});
        }
        ASSERT_TRUE(t.wait_for("seconds ...", pane, &seen)) << seen;
        if (c.command[0] == '\0') {
            // Below the panel, which is whole.
            const auto row_of = [&seen](const std::string& text) {
                const std::string before = seen.substr(0, seen.find(text));
                return std::count(before.begin(), before.end(), '\n');
            };
            EXPECT_GT(row_of("is in use by another program"), row_of("Setting up the program ..."));
            for (const char* panel : {"Z O L M", "Statistical Analysis Package", "Release 90"})
                EXPECT_NE(seen.find(panel), std::string::npos) << seen;
        }
        t.tmux({"send-keys", "-t", "demo", "Escape"});
        EXPECT_TRUE(t.wait_for("the wait for it was left by Esc", pane, &seen)) << seen;
        ::close(held);
        if (c.command[0] == '\0') continue;
        for (int i = 0; i < 600 && (!d.work_has("rc.txt") || d.in_work("rc.txt").empty()); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(d.in_work("rc.txt"), "4\n");
        EXPECT_FALSE(d.work_has("s.sav"));
    }
}

// Ctrl-C typed in the terminal while a batch run waits for its listing,
// which another program holds: the signal reaches every program in the
// window, and the run stops by it, but the driver goes on. From the menu's
// RUN the menu comes back; from the command line the driver says on the
// errors how the run ended and ends with its code. The shell around the
// driver stands for a person's shell, which a Ctrl-C does not end.
TEST(Driver, CtrlCInAWaitForAHeldListingStopsTheRunButNotTheDriver) {
    if (!zolm::kit::find_program("tmux")) GTEST_SKIP() << "tmux is not installed: terminal test skipped";
    const struct {
        const char* road;
        const char* command;  // the driver's arguments
        const char* held;     // the listing held
        std::vector<std::string> keys_to_run;
    } cases[] = {
        {"the menu's RUN",
         "",
         "example.OUT",
         {"Run a ZOLM Program", "Select Program to Run", "Read ZOLM Program Instructions from:", "example.inp"}},
        {"the command line", " ZA IN=example.inp OUT=held.out /B", "held.out", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.road);
        Driver d;
        // RUN asks only for the instruction file: a batch run that appends
        // to its listing.
        std::ofstream(d.work.dir + "/ZOLM90.CFG")
            << "SETRUN : 1Input  2Output 3Rmode  4Vmode  2Omode  0Unused 0Unused 0Unused\n";
        const int held = ::open((d.work.dir + "/." + c.held + ".lock").c_str(), O_RDWR | O_CREAT, 0600);
        ASSERT_GE(held, 0);
        ASSERT_EQ(::flock(held, LOCK_EX), 0);
        const std::string pane = d.path("pane.txt");
        sx_test::Tmux t("ctrlc");
        ASSERT_TRUE(t.tmux({"new-session", "-d", "-s", "demo", "-x", "80", "-y", "25", "sh", "-c",
                            "trap : INT; cd '" + d.work.dir + "' && env -u ZOLM_SCREEN -u ZOLMCFG DNEWS='" + d.dir.dir +
                                "' TERM=xterm-256color " + d.prog("zolm") + c.command +
                                " 2>err.txt; echo $? > rc.txt; sleep 60"}));
        std::string seen;
        for (const std::string& shown : c.keys_to_run) {
            ASSERT_TRUE(t.wait_for(shown, pane, &seen)) << seen;
            t.tmux({"send-keys", "-t", "demo", "Enter"});
        }
        ASSERT_TRUE(t.wait_for("seconds ...", pane, &seen)) << seen;
        t.tmux({"send-keys", "-t", "demo", "C-c"});
        if (c.command[0] == '\0') {
            // The menu comes back, says how the run ended, and goes on.
            EXPECT_TRUE(t.wait_for("The run ended with exit code 130", pane, &seen)) << seen;
            t.tmux({"send-keys", "-t", "demo", "Enter"});
            EXPECT_TRUE(t.wait_for("Run a ZOLM Program", pane, &seen)) << seen;
            EXPECT_FALSE(d.work_has("rc.txt"));
        } else {
            for (int i = 0; i < 600 && (!d.work_has("rc.txt") || d.in_work("rc.txt").empty()); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            EXPECT_EQ(d.in_work("rc.txt"), "130\n");
        }
        ::close(held);
        EXPECT_NE(d.in_work("err.txt").find("zolm: ZA ended with exit code 130"), std::string::npos)
            << d.in_work("err.txt");
    }
}

}  // namespace
}  // namespace launch_test
