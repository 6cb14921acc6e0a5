// The programs that show the screen, started where there is no terminal to
// show it on: in a terminal window whose TERM cannot take the screen, and
// with no terminal at all (cron, ssh host command, a script). Each says
// what is missing and ends at once with a failure; nothing is drawn. A
// batch run goes on without the screen.
#include <gtest/gtest.h>

#include "launcher/tests/launch_support.h"
#include "platform/kit/files/environ.h"
#include "platform/kit/screen/term.h"
#include "testkit/program_pty.h"

namespace launch_test {
namespace {

struct ScreenPrograms : ProgramDir {
    ScreenPrograms()
        : ProgramDir({"zolm", "zolm90", "zolmmenu", "zolmgrp1", "zolmza1.ovl", "zolmplot", "ki", "trax", "NEWS.FIL",
                      "ZOLMHELP.HLP", "ZOLMEDIT.DEF", "ZOLMPLOT.CFG", "DRIVERS.LST", "DRIVERS.NDX", "DRIVERS.DRV",
                      "VGA.DRV", "kihlp.hlp", "TRAX.HLP"},
                     {}) {
        fs::copy_file(fs::path(ZOLM_SOURCE_DIR) / "examples/example.inp", fs::path(dir.dir) / "example.inp");
        fs::copy_file(fs::path(ZOLM_SOURCE_DIR) / "examples/example.dat", fs::path(dir.dir) / "example.dat");
        write("ZOLM90.CFG", kConfig);
    }
    // The user's configuration: the standard settings, interactive runs.
    static constexpr const char* kConfig = "SETRUN : 2Input  2Output 1Rmode  2Vmode  0Omode  0Unused 0Unused 0Unused\n";
};

// The interactive programs as a person starts them.
const std::vector<std::vector<std::string>> kStarts = {
    {"zolm"}, {"zolmmenu", "1"}, {"zolm90", "ZA", "IN=example.inp"}, {"zolmplot"}, {"ki"}, {"trax"},
};

std::string shown(const std::vector<std::string>& start) {
    std::string s;
    for (const std::string& w : start) s += (s.empty() ? "" : " ") + w;
    return s;
}

TEST(NoTerminal, ATerminalThatCannotShowTheScreenIsNamedAndTheProgramEnds) {
    struct Term {
        std::string env;  // "TERM" alone takes it out
        std::string message;
        int cols = 80, rows = 25;
    };
    const std::vector<Term> terms = {
        {"TERM", "The screen needs a terminal: TERM is not set."},
        {"TERM=dumb", "The screen needs a terminal that can show a screen; TERM=dumb cannot."},
        {"TERM=vt52", "The screen needs an xterm-like terminal; TERM=vt52 is not one it knows."},
        {"TERM=xterm-256color",
         "The screen needs a terminal of at least 80 columns and 25 rows; this one has 79 columns and 25 rows.", 79,
         25},
    };
    ScreenPrograms d;
    for (const auto& start : kStarts) {
        for (const Term& t : terms) {
            const std::string what = shown(start) + " with " + t.env;
            std::vector<std::string> argv = start;
            argv[0] = d.path(argv[0]);
            testkit::PtyProgram p;
            p.resize(t.cols, t.rows);
            if (!p.start(d.dir.dir, argv, {t.env, "DNEWS=" + d.dir.dir, "ZOLMCFG"}))
                GTEST_SKIP() << "no pseudo-terminals here";
            EXPECT_EQ(p.wait_end(), 4) << what << ": " << p.output();
            EXPECT_NE(p.output().find(t.message), std::string::npos) << what << ": " << p.output();
            EXPECT_EQ(p.output().find('\x1b'), std::string::npos) << what << ": sequences sent: " << p.output();
            EXPECT_TRUE(p.line_mode()) << what;
        }
    }
    EXPECT_EQ(d.read("ZOLM90.CFG"), ScreenPrograms::kConfig);
}

TEST(NoTerminal, WithoutATerminalTheProgramSaysSoAndNothingGoesToItsOutput) {
    if (!zolm::kit::find_program("setsid")) GTEST_SKIP() << "setsid is not installed";
    ScreenPrograms d;
    for (const auto& start : kStarts) {
        std::string line = "env -u ZOLM_SCREEN setsid -w";
        for (const std::string& w : start) line += " " + (&w == &start[0] ? d.prog(w) : w);
        // Standard input from nowhere, standard output to a file, as cron has it.
        line += " < /dev/null > out.txt 2> err.txt";
        EXPECT_EQ(d.run_line("sh -c " + testkit::shell_quote(line), ""), 4) << shown(start);
        EXPECT_NE(d.read("err.txt").find("The screen needs a terminal: cannot open /dev/tty"), std::string::npos)
            << shown(start) << ": " << d.read("err.txt");
        EXPECT_EQ(d.read("out.txt").find('\x1b'), std::string::npos) << shown(start) << ": " << d.read("out.txt");
    }
}

// A command line the launcher refuses, where there is no terminal: the
// refusal is named on the errors before the screen says it needs one.
TEST(NoTerminal, AnOptionErrorIsNamedBeforeTheTerminal) {
    if (!zolm::kit::find_program("setsid")) GTEST_SKIP() << "setsid is not installed";
    ScreenPrograms d;
    for (const std::string args : {"ZA example.inp /X", "ZA /B /I"}) {
        const std::string line =
            "env -u ZOLM_SCREEN setsid -w " + d.prog("zolm") + " " + args + " < /dev/null > out.txt 2> err.txt";
        d.run_line("sh -c " + testkit::shell_quote(line), "");
        const std::string err = d.read("err.txt");
        const std::size_t named = err.find("Error in Command Line Options: ");
        EXPECT_NE(named, std::string::npos) << args << ": " << err;
        EXPECT_LT(named, err.find("The screen needs a terminal")) << args << ": " << err;
    }
}

// The menu's terminal made smaller while it waits shows a note, not the
// menu wrapped and scrolled; enlarged again it shows the menu, and only
// then takes a key typed meanwhile.
TEST(NoTerminal, AMenuInATerminalMadeSmallerWaitsUntilItIsEnlarged) {
    ScreenPrograms d;
    testkit::PtyProgram p;
    if (!p.start(d.dir.dir, {d.path("zolmmenu"), "1"}, {"TERM=xterm-256color", "DNEWS=" + d.dir.dir, "ZOLMCFG"}))
        GTEST_SKIP() << "no pseudo-terminals here";
    ASSERT_TRUE(p.wait_for("Run a ZOLM Program")) << p.output();
    ASSERT_TRUE(p.wait_key_wait()) << p.output();
    p.clear_output();
    p.resize(70, 20);
    EXPECT_TRUE(p.wait_for("Enlarge it to go on.")) << p.output();
    EXPECT_NE(p.output().find("this terminal has 70 x 20."), std::string::npos) << p.output();
    p.type("\x1b");  // Escape, which ends the menu, typed while nothing can be seen
    EXPECT_TRUE(p.wait_key_wait()) << "a key acted on out of sight: " << p.output();
    EXPECT_EQ(p.output().find("Run a ZOLM Program"), std::string::npos) << "the menu drawn into the small terminal";
    p.clear_output();
    p.resize(80, 25);
    EXPECT_TRUE(p.wait_for("Run a ZOLM Program")) << p.output();
    EXPECT_EQ(p.wait_end(), 0) << p.output();
}

// A batch run started in a terminal that cannot show the screen (an
// editor's shell window, TERM=dumb, a plain video terminal) runs whole, as
// without a terminal.
TEST(NoTerminal, BatchRunInATerminalThatCannotShowTheScreen) {
    for (const char* term : {"TERM=dumb", "TERM", "TERM=vt100", "TERM=vt220", "TERM=ansi"}) {
        for (const char* mode : {"/Q", "/B"}) {
            ScreenPrograms d;
            testkit::PtyProgram p;
            if (!p.start(d.dir.dir, {d.path("zolm"), "ZA", "IN=example.inp", "OUT=example.out", mode},
                         {term, "DNEWS=" + d.dir.dir, "ZOLMCFG"}))
                GTEST_SKIP() << "no pseudo-terminals here";
            const std::string what = std::string(term) + " " + mode;
            // A loaded machine can take long to start the run's programs.
            EXPECT_EQ(p.wait_end(120), 0) << what << ": " << p.output();
            EXPECT_NE(d.read("example.out").find("HEIGHT AND WEIGHT OF TWELVE PUPILS"), std::string::npos) << what;
            EXPECT_EQ(p.output().find('\x1b'), std::string::npos) << what << ": sequences sent: " << p.output();
        }
    }
}

// The driver runs a batch run on the terminal only where the screen takes
// it: every terminal family the driver counts as one is one the screen
// opens on.
TEST(NoTerminal, TheDriverAndTheScreenAgreeOnTheTerminals) {
    const std::string driver = read_text_file(std::string(ZOLM_SOURCE_DIR) + "/launcher/zolm");
    const std::size_t at = driver.find("case $family in\n");
    ASSERT_NE(at, std::string::npos);
    const std::size_t from = driver.find_first_not_of(' ', driver.find('\n', at) + 1);
    const std::string pattern = driver.substr(from, driver.find(')', from) - from);
    std::size_t families = 0;
    for (std::size_t b = 0; b <= pattern.size(); ++families) {
        const std::size_t e = std::min(pattern.find('|', b), pattern.size());
        const std::string family = pattern.substr(b, e - b);
        EXPECT_EQ(zolm::kit::terminal_type_message(family.c_str()), "") << family;
        EXPECT_EQ(zolm::kit::terminal_type_message((family + "-256color").c_str()), "") << family;
        b = e + 1;
    }
    EXPECT_GT(families, 10u) << pattern;
}

}  // namespace
}  // namespace launch_test
