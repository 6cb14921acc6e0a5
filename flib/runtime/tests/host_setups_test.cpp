// The run's set-up: which files PCSETUPS opens for each mode, the log, the
// graphics state, and the per-run defaults of SETUPS.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>

#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/problm.h"
#include "flib/runtime/run/pcfiles.h"
#include "flib/runtime/run/pcsetups.h"
#include "flib/runtime/tests/host_support.h"

namespace zolm {
namespace {

using test::HostCapture;
using test::ScopedEnv;
using test::TempCwd;

// Mode values that SetupRun copies into PCSTUFF. In these tests a run mode of 1 goes with an
// interactive run (QINTER true, a key wait after a failure) and 2 with a batch run.
struct Modes {
    int run, view, menu, edit;
};

// Prepares PCSTUFF for one PCSETUPS call in a fresh temporary directory. cwd is built before cap,
// so the constructor body writes into records that HostCapture has already reset. On destruction
// cap closes the run files before cwd removes the directory.
struct SetupRun {
    TempCwd cwd;
    HostCapture cap;
    // Filled by PCSETUPS; these tests pass it along but never check it.
    std::array<std::int32_t, 7> colors{};
    // Set by PCSETUPS when initialization fails; only the failure cases expect it true.
    bool error = false;

    SetupRun(Modes m, const std::string& in, const std::string& out) {
        PCSTUFF& s = pcstuff();
        put_text(s.PGMID, "ZA");
        // dir() ends in "/", so the names below append straight to it.
        put_text(s.HOME, cwd.dir());
        put_text(s.PGMPATH, cwd.dir() + "pgm/");
        put_text(s.PLOTINI, cwd.dir() + "pgm/ZOLMPLOT.CFG");
        put_text(s.Runfile, cwd.dir() + "ZOLMRUN&.TMP");
        put_text(s.INFILE, in);
        put_text(s.OUTFILE, out);
        s.RUNMODE = static_cast<std::int16_t>(m.run);
        s.VIEWMODE = static_cast<std::int16_t>(m.view);
        s.MENUMODE = static_cast<std::int16_t>(m.menu);
        s.EDITMODE = static_cast<std::int16_t>(m.edit);
        // Each run finds run.inp with one line. Tests that name it as input read that line, and
        // the failure cases check it stays unchanged.
        cwd.write("run.inp", "/PROBLEM\n");
    }
    void run() { PCSETUPS(colors, error); }
};

TEST(HostSetups, NulOutputGivesNoTeeAndNoListingBanner) {
    SetupRun r({2, 1, 1, 0}, "run.inp", "NUL");
    r.run();
    EXPECT_FALSE(r.error);
    EXPECT_FALSE(pc_tee_on());
    EXPECT_EQ(r.cap.console,
              "     ZOLM Program Input File : run.inp\n\n     ZOLM Program Output File: <none> \n\n     ...\n");
    EXPECT_EQ(r.cap.listing, "");
    EXPECT_EQ(run_units().file_name(5), "run.inp");
    EXPECT_FALSE(QINTER());
    EXPECT_TRUE(runlog().batch);
    EXPECT_EQ(runlog().log_unit, 0);
    EXPECT_FALSE(std::filesystem::exists(r.cwd.path() / "ZOLM.LOG"));
    EXPECT_EQ(trimmed(pcnews().name), r.cwd.dir() + "pgm/ZOLMNEWS.FIL");
    EXPECT_EQ(pcnews().unit, 0);
    EXPECT_EQ(pcunits()[7], 80);
}

// With a blank output name, PCSETUPS first reports the missing name on the console, then carries
// on with NUL and no error.
TEST(HostSetups, BlankOutputBecomesNulAfterTheDump) {
    SetupRun r({2, 1, 1, 0}, "", "");
    r.run();
    EXPECT_FALSE(r.error);
    EXPECT_EQ(trimmed(pcstuff().OUTFILE), "NUL");
    // rfind(text, 0) == 0 holds only when the console output starts with the text.
    EXPECT_EQ(r.cap.console.rfind(" Program BUG in PCSETUPS: Outfile not defined\n", 0), 0u);
    EXPECT_FALSE(pc_tee_on());
}

// A batch run with a real output file and view mode 1 starts the tee. The file banner then goes
// out as listing records in place of console lines.
TEST(HostSetups, OutputToScreenStartsTheTee) {
    SetupRun r({2, 1, 1, 0}, "run.inp", "run.out");
    r.run();
    EXPECT_FALSE(r.error);
    EXPECT_TRUE(pc_tee_on());
    EXPECT_TRUE(std::filesystem::exists(r.cwd.path() / "run.out"));
    EXPECT_EQ(r.cap.console, "");  // no file banner while the tee runs
    EXPECT_EQ(r.cap.listing, " ZOLM Instruction File   : run.inp\n \n ZOLM Program Output File: run.out\n \n");
    // ENDTEE stops the tee started here; the check after it proves it.
    ENDTEE();
    EXPECT_FALSE(pc_tee_on());
}

TEST(HostSetups, EditorOrOutputOffAppendsToTheListingFile) {
    // Edit mode 1, or view mode 3, opens run.out as unit 6 in append mode instead of starting a
    // tee. Its earlier line survives and the new record follows it.
    for (Modes m : {Modes{2, 1, 1, 1}, Modes{2, 3, 1, 0}}) {
        SetupRun r(m, "run.inp", "run.out");
        r.cwd.write("run.out", "earlier\n");
        r.run();
        EXPECT_FALSE(r.error);
        EXPECT_FALSE(pc_tee_on());
        EXPECT_EQ(run_units().file_name(6), "run.out");
        // The leading blank is carriage control, so only "more" reaches the file.
        run_units().write_line(6, " more");
        close_run_files();
        EXPECT_EQ(r.cwd.read("run.out"), "earlier\nmore\n");
    }
}

// Run mode 1 makes the run interactive. The log opens on the standard table's unit of kind 9 and
// an existing log file is truncated to empty.
TEST(HostSetups, InteractiveRunCreatesTheLogAfresh) {
    SetupRun r({1, 1, 1, 1}, "", "run.out");
    r.cwd.write("ZOLM.LOG", "old log\n");
    r.run();
    EXPECT_FALSE(r.error);
    EXPECT_TRUE(QINTER());
    EXPECT_FALSE(runlog().batch);
    EXPECT_EQ(runlog().log_unit, kStandardUnits[8]);  // the unit of kind 9
    close_run_files();
    EXPECT_EQ(r.cwd.read("ZOLM.LOG"), "");
}

// The log opened where the run keeps it open (after the editor, at a new
// problem): a link found under its name is replaced by a log of the run's
// own, and neither the file it names nor a file it would make is written.
TEST(HostSetups, LogReplacesALinkUnderItsName) {
    namespace fs = std::filesystem;
    // One pass with the link pointing at an existing file, one with the link pointing at nothing.
    for (const bool dangling : {false, true}) {
        SetupRun r({2, 1, 1, 0}, "run.inp", "NUL");
        r.run();
        // The batch set-up opened no log, so pc_open_log below is the first to open it.
        ASSERT_EQ(runlog().log_unit, 0);
        if (!dangling) r.cwd.write("victim.txt", "precious\n");
        fs::create_symlink(r.cwd.path() / "victim.txt", r.cwd.path() / "ZOLM.LOG");
        const std::int32_t unit = pc_open_log(r.cwd.dir() + "ZOLM.LOG");
        ASSERT_NE(unit, 0) << dangling;
        EXPECT_EQ(run_units().write_line(unit, "/PROBLEM"), 0);
        close_run_files();
        // symlink_status does not follow links, so a regular file here means the link itself was
        // replaced.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(r.cwd.path() / "ZOLM.LOG"))) << dangling;
        EXPECT_EQ(r.cwd.read("ZOLM.LOG"), "/PROBLEM\n");
        if (dangling) {
            EXPECT_FALSE(fs::exists(r.cwd.path() / "victim.txt"));
        } else {
            EXPECT_EQ(r.cwd.read("victim.txt"), "precious\n");
        }
    }
}

// A log that cannot be made is not taken silently: the unit's open names
// the file.
TEST(HostSetups, ALogThatCannotBeMadeIsNamed) {
    SetupRun r({2, 1, 1, 0}, "run.inp", "NUL");
    r.run();
    const std::string log = r.cwd.dir() + "no_such_folder/ZOLM.LOG";
    // pc_open_log returns 0 when it cannot create the file. The message naming the folder may land
    // on the console or in the listing, and either is accepted.
    EXPECT_EQ(pc_open_log(log), 0);
    EXPECT_NE((r.cap.console + r.cap.listing).find("no_such_folder"), std::string::npos) << r.cap.listing;
}

TEST(HostSetups, InputHandlingByMode) {
    {
        // The editor works on a copy of the input file.
        SetupRun r({1, 1, 1, 2}, "run.inp", "NUL");
        // Run mode 1 with edit mode 2 copies the input into Runfile and leaves unit 5 unbound.
        r.run();
        EXPECT_FALSE(r.error);
        EXPECT_EQ(r.cwd.read("ZOLMRUN&.TMP"), "/PROBLEM\n");
        EXPECT_EQ(run_units().file_name(5), "");
    }
    {
        // Started from the menu's editor: neither copied nor opened.
        SetupRun r({1, 1, 0, 2}, "run.inp", "NUL");
        r.run();
        EXPECT_FALSE(r.error);
        EXPECT_FALSE(std::filesystem::exists(r.cwd.path() / "ZOLMRUN&.TMP"));
        EXPECT_EQ(run_units().file_name(5), "");
    }
    {
        // The run file as input shows as "(from Editor)".
        SetupRun r({1, 1, 0, 1}, "", "NUL");
        // Set after the constructor, so this full run-file path replaces the blank input name.
        put_text(pcstuff().INFILE, r.cwd.dir() + "ZOLMRUN&.TMP");
        r.run();
        EXPECT_EQ(r.cap.console.rfind("     ZOLM Program Input File : (from Editor)\n", 0), 0u);
    }
}

TEST(HostSetups, FailuresAreReportedAndFlagged) {
    struct Case {
        Modes modes;
        const char* in;
        const char* out;
        std::string first_line;
    };
    // Each case gives the first console line it expects. The message for a refused copy ends with
    // the run file's path, which is only known once cwd exists. The last two cases name the input
    // file as output and expect no system reason after the name.
    const Case cases[] = {
        {{2, 1, 1, 0}, "missing.inp", "NUL", " Input File cannot be opened: missing.inp"},
        {{1, 1, 1, 2}, "missing.inp", "NUL", " Cannot copy missing.inp to runfile: "},
        {{2, 1, 1, 1},
         "run.inp",
         "nodir/run.out",
         " Output File cannot be opened: nodir/run.out: No such file or directory"},
        {{2, 1, 1, 0},
         "run.inp",
         "nodir/run.out",
         " Output File cannot be opened: nodir/run.out: No such file or directory"},
        // A folder that refuses even the superuser.
        {{2, 1, 1, 1}, "run.inp", "/sys/run.out", " Output File cannot be opened: /sys/run.out: Permission denied"},
        {{2, 1, 1, 0}, "run.inp", "./RUN.INP", " Output File cannot be opened: ./RUN.INP"},
        {{2, 3, 1, 0}, "run.inp", "run.inp", " Output File cannot be opened: run.inp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first_line);
        SetupRun r(c.modes, c.in, c.out);
        std::string first = c.first_line;
        // ends_with picks out the copy case, whose message is completed with the temporary
        // directory's run file.
        if (first.ends_with("runfile: ")) first += r.cwd.dir() + "ZOLMRUN&.TMP";
        r.run();
        EXPECT_TRUE(r.error);
        // Only an interactive run has somebody to wait for.
        const bool interactive = c.modes.run == 1;
        EXPECT_EQ(r.cap.console, first + "\n Fatal ZOLM Initialization Error in PCSETUPS.\n" +
                                     (interactive ? " Press any key to continue ...\n" : ""));
        // keys counts wait_key calls, so the single wait belongs to the interactive prompt.
        EXPECT_EQ(r.cap.keys, interactive ? 1 : 0);
        EXPECT_FALSE(pc_tee_on());
        EXPECT_EQ(r.cwd.read("run.inp"), "/PROBLEM\n");
    }
}

TEST(HostSetups, GraphicsState) {
    struct Case {
        const char* code;
        bool plotini_exists;
        std::int32_t lungg;
        const char* plotfile;
    };
    // LunGG depends on PGMID and on whether the plot configuration exists: "ZA" without it gives
    // -2, "XF" with it gives -1 and "ZA" with it gives 0. Only the last gets the no-plot-file
    // text. Qttplt is set in all three.
    const Case cases[] = {{"ZA", false, -2, ""}, {"XF", true, -1, ""}, {"ZA", true, 0, " <No Plot File Active>"}};
    for (const auto& c : cases) {
        SetupRun r({2, 1, 1, 0}, "", "NUL");
        // Overrides the "ZA" that SetupRun put in PGMID.
        put_text(pcstuff().PGMID, c.code);
        if (c.plotini_exists) r.cwd.write("pgm/ZOLMPLOT.CFG", "x\n");
        r.run();
        EXPECT_EQ(ggluns().LunGG, c.lungg) << c.code;
        EXPECT_EQ(trimmed(ggluns().plotfile), c.plotfile);
        EXPECT_TRUE(ggluns().Qttplt);
    }
}

// The news directory is taken whole when a folder has that very name: a
// Linux folder may end in a "\" or a blank.
TEST(HostSetups, NewsDirectoryEndingInABackslashOrABlank) {
    // The folder really exists with its trailing backslash or blank. The news file name is the
    // directory plus "/NEWS.FIL", and nothing is reported.
    for (const char* folder : {"news\\", "news "}) {
        TempCwd cwd;
        HostCapture cap;
        const std::string dir = cwd.dir() + folder;
        std::filesystem::create_directories(dir);
        ScopedEnv news("DNEWS", dir);
        put_text(pcstuff().HOME, cwd.dir());
        // QINTER false makes SETUPS take its batch branch here.
        QINTER() = false;
        SETUPS(0, 0);
        EXPECT_EQ(trimmed(pcnews().name), dir + "/NEWS.FIL") << folder;
        EXPECT_EQ(cap.listing, "") << folder;
    }
}

TEST(HostSetups, SetupsDefaultsForBatchAndInteractive) {
    struct Case {
        bool interactive;
        std::int32_t page, line, level, width, height;
    };
    for (const Case& c : {Case{false, 59, 132, 3, 50, 40}, Case{true, 24, 80, 1, 40, 16}}) {
        TempCwd cwd;
        HostCapture cap;
        // No such folder exists, so the trailing backslash becomes a separator: "/opt/news\\"
        // gives "/opt/news/NEWS.FIL".
        ScopedEnv news("DNEWS", "/opt/news\\");
        int seeds = 0;
        // Counts calls of the seed-reset hook; SETUPS makes exactly one.
        services().runtime.reset_seeds = [&] { ++seeds; };
        put_text(pcstuff().HOME, cwd.dir());
        QINTER() = c.interactive;
        // A debug level set before SETUPS is not overwritten by the defaults.
        pcunits().ndebug() = 2;  // from "/t": kept
        SETUPS(0, 0);
        PCUNITS& u = pcunits();
        EXPECT_EQ(u[14], c.page);
        EXPECT_EQ(u[7], c.line);
        EXPECT_EQ(u[19], c.level);
        EXPECT_EQ(u[20], 3);
        EXPECT_EQ(u.ndebug(), 2);
        EXPECT_EQ(lpplot()[1], c.width);
        EXPECT_EQ(lpplot()[2], c.height);
        EXPECT_EQ(seeds, 1);
        EXPECT_EQ(problm().word(15), 80);
        EXPECT_EQ(memdir().LENGTH, 16298);
        EXPECT_EQ(trimmed(pcnews().name), "/opt/news/NEWS.FIL");
        EXPECT_EQ(cap.listing, "");
        // A batch run never opens a log it did not have.
        EXPECT_EQ(runlog().log_unit != 0, c.interactive);
    }
}

// The set-up clears the problem's error state, but a message the run wrote
// before it (a failed one here) still fails the run.
TEST(HostSetups, SetupsKeepsWhatTheRunWroteBefore) {
    HostCapture cap;
    // "&" cannot serve as delimiter, so GETSEM writes a FAILURE record before SETUPS runs.
    GETSEM(-1, "& A NOTE WHOSE DELIMITER IS NOT ONE&&");
    ASSERT_NE(cap.listing.find("*** FAILURE ***"), std::string::npos) << cap.listing;
    ctlerr().stop = true;
    SETUPS(0, 0);
    EXPECT_EQ(ctlerr().highest, 0);
    EXPECT_FALSE(ctlerr().stop);
    // highest is back to 0 and stop is cleared, yet the failure recorded earlier still turns exit
    // code 0 into 1. A higher code such as 4 passes through unchanged.
    EXPECT_EQ(run_exit_code(0), 1);
    EXPECT_EQ(run_exit_code(4), 4);
}

TEST(HostSetups, MissingDnewsIsReportedOnceAndTheRunGoesOn) {
    HostCapture cap;
    // With DNEWS unset, the fatal message goes to the listing once and the news name already set
    // is kept.
    ScopedEnv news("DNEWS", std::nullopt);
    put_text(pcnews().name, "/pgm/ZOLMNEWS.FIL");
    SETUPS(0, 0);
    EXPECT_EQ(cap.listing, " \n Fatal Initialization Error - DNEWS not in Environment\n");
    EXPECT_EQ(trimmed(pcnews().name), "/pgm/ZOLMNEWS.FIL");
}

TEST(HostSetups, Setplt) {
    HostCapture cap;
    // SETPLT takes line width and page length. 132 by 59 gives a 50 by 40 plot and 80 by 24 gives
    // 40 by 16, as in the SETUPS defaults.
    SETPLT(132, 59);
    EXPECT_EQ(lpplot()[1], 50);
    EXPECT_EQ(lpplot()[2], 40);
    // A RESET restores the defaults over settings of an earlier paragraph.
    for (int w = 3; w <= 20; ++w) lpplot()[w] = 0x0101;
    SETPLT(80, 24);
    EXPECT_EQ(lpplot()[1], 40);
    EXPECT_EQ(lpplot()[2], 16);
    // Words 3 to 5 are cleared and the flags in words 13 to 20 take fixed values, whatever the
    // earlier words held.
    for (int w = 3; w <= 5; ++w) EXPECT_EQ(lpplot()[w], 0);
    const bool flags[] = {false, true, false, false, false, false, true, false};  // MAT .. NAME
    for (int k = 0; k < 8; ++k) EXPECT_EQ(lpplot().flag(13 + k), flags[k]) << "word " << 13 + k;
    std::int32_t mem = 0, result = 0;
    // A request of 0 leaves result at -1.
    GETCOR(0, mem, result);
    EXPECT_EQ(result, -1);
}

}  // namespace
}  // namespace zolm
