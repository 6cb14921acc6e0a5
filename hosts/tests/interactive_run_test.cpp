// Interactive runs of a group host on the headless screen: instructions
// typed at the prompt or written in the editor and run, the listing paged
// on the screen, the editor left with Quit, and the switch to another
// program through "Run Analysis". Most scripts here have no <Wait>, so
// they count as typed ahead whole: the file banner takes a key, and every
// page break from the second on pauses for one.
#include <gtest/gtest.h>

#include <string>

#include "hosts/tests/host_run.h"
#include "testkit/program_pty.h"

namespace {

using namespace host_test;

// Types text into the editor, one line at a time, and runs it. Writing
// the run file looks for Escape after each line, which takes a key typed
// ahead each time: a blank per line stands in for those.
std::string typed_and_run(const std::vector<std::string>& lines) {
    std::string keys;
    for (const std::string& l : lines) keys += l + "<Enter>";
    keys += "<F6>";
    for (std::size_t i = 0; i < lines.size(); ++i) keys += "<Space>";
    return keys;
}

// Lines typed at the "ZOLM>" prompt.
std::string at_prompt(const std::vector<std::string>& lines) {
    std::string keys;
    for (const std::string& l : lines) keys += l + "<Enter>";
    return keys;
}

std::vector<std::string> problem(const std::string& title) {
    return {"/PROBLEM TITLE IS '" + title + "'.", "/INPUT VARIABLES = 2. FORMAT IS '(2F4.0)'. FILE IS 'run.dat'.",
            "/VARIABLE NAMES = X, Y.", "/END"};
}
const std::vector<std::string> kEdited = problem("EDITED");

std::string lines_of(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    return text;
}

// An interactive run of ZA in group 1's host; the start-up file's modes
// as the launcher or the menu writes them.
struct ScreenRun : HostRun {
    ScreenRun(const std::string& modes, const std::string& output,
              const std::vector<std::string>& programs = {"zolmza1.ovl"})
        : HostRun("zolmgrp1", programs) {
        write("ZOLM90.CFG", kConfig);
        write("ZOLMINIT.INI", "ZA01G" + modes + "\n \n" + output + "\n");
    }
    int run_keys(const std::string& keys) {
        write("keys.txt", keys);
        return run("", "ZOLM_KEYS_FILE=keys.txt ZOLM_SCREEN_DUMP=dump.txt");
    }
    // Text row r of the screen at the end (or where the script ran out).
    std::string row(int r) const {
        const std::string d = read("dump.txt");
        std::size_t at = 0;
        for (int i = 0; i < r && at != std::string::npos; ++i) at = d.find('\n', at) + 1;
        return d.substr(at, d.find('\n', at) - at);
    }
    std::string screen() const { return read("dump.txt").substr(0, 25 * 81 * 3); }
};
// Interactive, continuous output, MENUMODE 1, the editor starts empty.
constexpr const char* kEditorModes = "01R02V01M01E01D";

// A person's session, the key script marking where the program waits:
// the problem typed into the editor (which starts empty) and RUN, the
// listing's pauses at its second and third pages answered with ENTER, the
// editor again, QUIT without saving. Keys typed at a wait are all the
// program's: neither the file banner nor writing the run file takes one,
// and a page break drops none. Cut at each wait, the script shows where
// the run stands; "N" at the first pause ends the pauses, unless a key is
// pressed during the continuous output after it ("Nx").
TEST(InteractiveRun, TypedProblemGoesThroughTwoPageBreaksAndQuits) {
    const std::vector<std::string> typed = {"/PROBLEM TITLE IS 'PAGED'.",
                                            "/INPUT VARIABLES = 2. FORMAT IS '(2F4.0)'. FILE IS 'run.dat'.",
                                            "/VARIABLE NAMES = X, Y.", "/PRINT CASES = 11.", "/END"};
    std::string cases;
    for (int i = 1; i <= 11; ++i) cases += "   " + std::to_string(i % 10) + "   " + std::to_string(i % 7) + "\n";
    std::string keys = "<Wait>";
    for (const std::string& l : typed) keys += l + "<Enter>";
    keys += "<F6>";
    const std::string pause = "<Wait><Enter>";
    constexpr const char* kPaged = "01R01V01M01E01D";  // page pauses, the editor starts empty
    constexpr const char* kPrompt = "(H)elp,  (Q)uit,  (N)oPause,  (D)os,  or ENTER for more...";
    // The editor again, its message line saying where the run's output went.
    constexpr const char* kEditor = " Run ended: output in run.out ";

    ScreenRun whole(kPaged, "run.out");
    whole.write("run.dat", cases);
    EXPECT_EQ(whole.run_keys(keys + pause + pause + "<Wait><F7><Wait>n"), 0) << whole.console;
    EXPECT_EQ(whole.read("ZOLM.LOG"), lines_of(typed));
    const std::string listing = whole.read("run.out");
    EXPECT_NE(listing.find("   11    1    4 \n"), std::string::npos) << listing;
    EXPECT_NE(listing.find("NUMBER OF CASES READ. . . . . . . . . . . . . .      11"), std::string::npos) << listing;

    const struct {
        std::string keys;
        const char* shown;  // on row 24 at the pause, or row 0 in the editor
        bool cases_listed;
    } cuts[] = {
        {keys, kPrompt, false},                 // the first pause, before the data
        {keys + pause, kPrompt, true},          // the second pause
        {keys + pause + pause, kEditor, true},  // the editor again
        {keys + "<Wait>N", kEditor, true},      // no more pauses
        {keys + "<Wait>Nx", kPrompt, true},     // "x" brings them back
    };
    for (const auto& c : cuts) {
        ScreenRun h(kPaged, "run.out");
        h.write("run.dat", cases);
        EXPECT_EQ(h.run_keys(c.keys), 3) << c.keys;
        const std::string row = c.shown == kEditor ? h.row(0) : h.row(24);
        EXPECT_NE(row.find(c.shown), std::string::npos) << c.keys << "\n" << h.screen();
        EXPECT_EQ(h.read("run.out").find("NUMBER OF CASES READ") != std::string::npos, c.cases_listed) << c.keys;
    }
}

// Every road into the editor's run shows the listing on the screen page by
// page, as the output file holds it: the text typed in the host's editor
// and run (F6), the input file given to the editor (the launcher's /I, the
// menu's RUN), and the run file written by the menu's editor ("Run
// Analysis"). At the second pause the screen holds the end of the case
// listing and the count of cases read above the pager's prompt.
TEST(InteractiveRun, EditorRunsShowTheirListingPageByPage) {
    const std::vector<std::string> paged = {"/PROBLEM TITLE IS 'PAGED'.",
                                            "/INPUT VARIABLES = 2. FORMAT IS '(2F4.0)'. FILE IS 'run.dat'.",
                                            "/VARIABLE NAMES = X, Y.", "/PRINT CASES = 11.", "/END"};
    std::string cases;
    for (int i = 1; i <= 11; ++i) cases += "   " + std::to_string(i % 10) + "   " + std::to_string(i % 7) + "\n";
    std::string typed = "<Wait>";
    for (const std::string& l : paged) typed += l + "<Enter>";
    typed += "<F6>";
    const struct {
        const char* road;
        const char* modes;
        const char* input;  // the start-up file's input line, written with the text
        std::string keys;   // up to the first pause
    } roads[] = {
        {"typed in the editor", "01R01V01M01E01D", "", typed},
        {"input file", "01R01V01M02E01D", "run.inp", ""},
        {"menu's editor", "01R01V00M02E01D", "ZOLMRUN&.TMP", ""},
    };
    for (const auto& r : roads) {
        ScreenRun h("01R01V01M01E01D", "run.out");
        h.write("ZOLMINIT.INI", std::string("ZA01G") + r.modes + "\n" + (*r.input ? r.input : " ") + "\nrun.out\n");
        if (*r.input) h.write(r.input, lines_of(paged));
        h.write("run.dat", cases);
        EXPECT_EQ(h.run_keys(r.keys + "<Wait><Enter>"), 3) << r.road;
        const std::string screen = h.screen();
        EXPECT_EQ(h.row(5), std::string("   11    1    4") + std::string(65, ' ')) << r.road << "\n" << screen;
        EXPECT_EQ(h.row(7).substr(0, 55), "NUMBER OF CASES READ. . . . . . . . . . . . . .      11") << r.road;
        EXPECT_NE(h.row(24).find("(H)elp,  (Q)uit,  (N)oPause"), std::string::npos) << r.road << "\n" << screen;
        // The file holds what the screen showed.
        EXPECT_NE(h.read("run.out").find("   11    1    4 \n"), std::string::npos) << r.road;
    }
}

// (Q)uit at a page pause ends the problem in hand at once, with no further
// pause and no further case listed: the run of an input file ends in order
// without its second problem; the editor's text gives way to the editor,
// whose Quit ends the run.
TEST(InteractiveRun, QuitAtAPagePauseEndsTheProblemWithoutAnotherPause) {
    const std::vector<std::string> first = {"/PROBLEM TITLE IS 'FIRST'.",
                                            "/INPUT VARIABLES = 2. FORMAT IS FREE. FILE IS 'run.dat'.",
                                            "/VARIABLE NAMES = X, Y.", "/PRINT CASES = 60.", "/END"};
    std::string cases;
    for (int i = 1; i <= 60; ++i) cases += std::to_string(i) + " " + std::to_string(i % 7) + "\n";
    std::string typed = "<Wait>";
    for (const std::string& l : first) typed += l + "<Enter>";
    typed += "<F6>";
    const struct {
        const char* road;
        const char* modes;
        const char* input;
        std::string keys;   // up to the first pause
        std::string after;  // after the quit, to the end of the run
    } roads[] = {
        {"input file", "01R01V01M00E01D", "run.inp", "", "<Wait>"},
        {"typed in the editor", "01R01V01M01E01D", " ", typed, "<Wait><F7><Wait>n"},
    };
    for (const auto& r : roads) {
        SCOPED_TRACE(r.road);
        const auto prepare = [&](ScreenRun& h) {
            h.write("ZOLMINIT.INI", std::string("ZA01G") + r.modes + "\n" + r.input + "\nrun.out\n");
            h.write("run.inp", lines_of(first) + lines_of(problem("SECOND")) + "/FINISH\n");
            h.write("run.dat", cases);
        };
        ScreenRun paused(r.modes, "run.out");
        prepare(paused);
        ASSERT_EQ(paused.run_keys(r.keys + "<Wait>"), 3);
        ASSERT_NE(paused.row(24).find("(H)elp,  (Q)uit,  (N)oPause"), std::string::npos) << paused.screen();
        ScreenRun h(r.modes, "run.out");
        prepare(h);
        EXPECT_EQ(h.run_keys(r.keys + "<Wait>Q" + r.after), 0) << h.screen();
        const std::string out = h.read("run.out");
        EXPECT_EQ(out.find("   60    60.00"), std::string::npos) << out;
        EXPECT_EQ(out.find("SECOND"), std::string::npos) << out;
    }
}

// (Q)uit at a page pause of the data listing ends the problem before its
// SAVE: the file it names is left as it was, whatever its form, and the
// listing says that nothing was written; the run ends as one whose output
// is not all there. From the editor, the problem run again saves its file.
TEST(InteractiveRun, QuitAtAPagePauseLeavesTheSaveFileAsItWas) {
    std::string cases;
    for (int i = 1; i <= 60; ++i) cases += std::to_string(i) + " " + std::to_string(i % 7) + "\n";
    // The listing's words, its lines run together (the message is broken
    // over lines).
    const std::string left_as_it_was =
        testkit::unwrapped("THE OUTPUT FILE COULD NOT BE WRITTEN.  THE FILE ON DISK IS LEFT AS IT WAS.");
    const auto saving = [](const std::string& save) {
        return std::vector<std::string>{
            "/PROBLEM TITLE IS 'SAVING'.", "/INPUT VARIABLES = 2. FORMAT IS FREE. FILE IS 'run.dat'.",
            "/VARIABLE NAMES = X, Y.",     "/PRINT CASES = 60.",
            "/SAVE FILE IS " + save,       "/END"};
    };
    const struct {
        const char* file;
        const char* made;  // the SAVE paragraph that made the file
        const char* save;  // the SAVE paragraph of the problem quit
    } saves[] = {
        {"o.por", "'o.por'. NEW. CODE IS P. PORT.", "'o.por'. NEW. CODE IS P. PORT."},
        {"o.sav", "'o.sav'. NEW. CODE IS S.", "'o.sav'. NEW. CODE IS S."},
        {"o.sav", "'o.sav'. NEW. CODE IS S.", "'o.sav'. CODE IS T."},
        {"o.bin", "'o.bin'. NEW. FORMAT IS BIN.", "'o.bin'. NEW. FORMAT IS BIN."},
        {"o.txt", "'o.txt'. FORMAT IS F.", "'o.txt'. FORMAT IS G."},
        {"o.txt", "'o.txt'. NEW. CODE IS U. FORMAT IS '(2F10.3)'.", "'o.txt'. NEW. CODE IS U. FORMAT IS '(2F10.3)'."},
    };
    for (const auto& s : saves) {
        SCOPED_TRACE(s.save);
        ScreenRun h("01R01V01M00E01D", "run.out");
        h.write("run.dat", cases);
        h.write("ZOLMINIT.INI", "ZA01G02R02V01M00E01D\nmade.inp\nmade.out\n");
        h.write("made.inp", lines_of(saving(s.made)) + "/FINISH\n");
        ASSERT_EQ(h.run(), 0) << h.read("made.out");
        const std::string before = h.read(s.file);
        h.write("ZOLMINIT.INI", "ZA01G01R01V01M00E01D\nrun.inp\nrun.out\n");
        h.write("run.inp", lines_of(saving(s.save)) + "/FINISH\n");
        EXPECT_EQ(h.run_keys("<Wait>Q<Wait>"), 4) << h.screen();
        EXPECT_EQ(h.read(s.file), before);
        const std::string out = testkit::unwrapped(h.read("run.out"));
        EXPECT_EQ(out.find("HASBEENCOMPLETED"), std::string::npos) << out;
        EXPECT_EQ(out.find("CASESWRITTENTOFILE"), std::string::npos) << out;
        EXPECT_NE(out.find(left_as_it_was), std::string::npos) << out;
        EXPECT_NE(h.console.find("was not written"), std::string::npos) << h.console;
    }

    // Typed in the editor: the problem quit (no file is made where there
    // was none), then run again from the editor that comes back, without
    // pauses (N at the first one): its save goes ahead.
    ScreenRun h("01R01V01M01E01D", "run.out");
    h.write("run.dat", cases);
    std::string keys = "<Wait>";
    for (const std::string& l : saving("'o.por'. NEW. CODE IS P. PORT.")) keys += l + "<Enter>";
    keys += "<F6><Wait>Q<Wait><F6><Wait>N<Wait><F7><Wait>n";
    EXPECT_EQ(h.run_keys(keys), 4) << h.screen();
    const std::string out = testkit::unwrapped(h.read("run.out"));
    const auto given_up =
        out.find(testkit::unwrapped("THE OUTPUT FILE COULD NOT BE WRITTEN.  NO FILE OF THAT NAME IS MADE."));
    ASSERT_NE(given_up, std::string::npos) << out;
    EXPECT_NE(out.find("USERFILEHASBEENCOMPLETED", given_up), std::string::npos) << out;
    EXPECT_NE(h.read("o.por").find("(6F13.6)"), std::string::npos) << h.read("o.por");
}

// The editor's FILE Open reads the file named in its dialog; the keys
// typed once it waits again go into the text read.
TEST(InteractiveRun, KeysAfterTheEditorsFileOpenAreKept) {
    ScreenRun h("01R01V01M01E01D", "run.out");
    h.write("prob.inp", lines_of(problem("OPENED")));
    EXPECT_EQ(h.run_keys("<Wait><F2>O<Wait>prob.inp<Enter><Wait><End>X<Down>Y"), 3);
    EXPECT_EQ(h.row(1).substr(0, 28), "/PROBLEM TITLE IS 'OPENED'.X") << h.screen();
    EXPECT_EQ(h.row(2).substr(0, 29), "/INPUT VARIABLES = 2. FORMATY") << h.screen();
}

// RUN hands the text to the loader, which runs it (the output going to
// its file, a pause at its second page); the editor comes back for the
// next problem and QUIT ends the run with 0. The log keeps the edited
// instructions.
TEST(InteractiveRun, EditorRunThenQuit) {
    ScreenRun h(kEditorModes, "run.out");
    EXPECT_EQ(h.run_keys("<Space>" + typed_and_run(kEdited) + "<Enter><F7>n"), 0) << h.console;
    const std::string listing = h.read("run.out");
    EXPECT_NE(listing.find("\n--- Following output appended to run.out ---\n"), std::string::npos) << listing;
    EXPECT_NE(listing.find("NUMBER OF CASES READ. . . . . . . . . . . . . .       3"), std::string::npos) << listing;
    EXPECT_EQ(h.read("ZOLM.LOG"), lines_of(kEdited));
    EXPECT_EQ(h.read("ZOLMRUN&.TMP"), lines_of(kEdited));
}

// A problem skipped after an error waits for RETURN on the screen; after
// the pause of the next page the editor comes back. The run its Quit ends
// has an error in its listing: it ends with 1.
TEST(InteractiveRun, SkippedProblemWaitsForReturnOnTheScreen) {
    const std::string keys = "<Space>" + typed_and_run({"/PROBLEM TITLE IS 'BAD'.", "/END"});
    ScreenRun waiting(kEditorModes, "run.out");
    EXPECT_EQ(waiting.run_keys(keys), 3);
    EXPECT_NE(waiting.screen().find(".. hit RETURN to continue"), std::string::npos) << waiting.screen();
    EXPECT_EQ(waiting.screen().find("ENTER for more"), std::string::npos) << waiting.screen();
    ScreenRun answered(kEditorModes, "run.out");
    EXPECT_EQ(answered.run_keys(keys + "<Enter><Enter><F7>n"), 1) << answered.screen();
}

// With output NUL the listing goes to the screen without the "Following
// output appended" line, and the pager offers no scrolling back.
TEST(InteractiveRun, NulOutputShowsTheListingOnTheScreen) {
    ScreenRun h(kEditorModes, "NUL");
    EXPECT_EQ(h.run_keys("<Space>" + typed_and_run(kEdited)), 3);  // the script ends at the first pause
    EXPECT_NE(h.screen().find("PROGRAM INSTRUCTIONS (from Editor)"), std::string::npos) << h.screen();
    EXPECT_NE(h.screen().find("NUMBER OF CASES READ. . . . . . . . . . . . . .       3"), std::string::npos)
        << h.screen();
    EXPECT_EQ(h.screen().find("Following output appended"), std::string::npos) << h.screen();
    EXPECT_EQ(h.row(24).find("PgUp"), std::string::npos) << h.row(24);
    EXPECT_NE(h.row(24).find("(H)elp,  (Q)uit,  (N)oPause"), std::string::npos) << h.row(24);
}

// Instructions typed at the prompt run with the listing paged on the
// screen and copied into the output file; "!E" then enters the editor,
// whose text runs next; QUIT ends the run. The log holds both problems.
TEST(InteractiveRun, PromptThenEditor) {
    ScreenRun h("01R01V01M00E01D", "run.out");
    const std::string keys = at_prompt(problem("TYPED")) + "<Enter><Enter>" + at_prompt({"!E"}) +
                             typed_and_run(kEdited) + "<Enter><Enter><F7>n";
    EXPECT_EQ(h.run_keys(keys), 0) << h.console;
    EXPECT_EQ(h.read("ZOLM.LOG"), lines_of(problem("TYPED")) + lines_of(kEdited));
    const std::string listing = h.read("run.out");
    const auto appended = listing.find("--- Following output appended to run.out ---");
    ASSERT_NE(appended, std::string::npos) << listing;
    EXPECT_NE(listing.rfind("NUMBER OF CASES READ", appended), std::string::npos) << listing;
    EXPECT_NE(listing.find("NUMBER OF CASES READ", appended), std::string::npos) << listing;
    EXPECT_NE(listing.find("No more ZOLM instructions."), std::string::npos) << listing;
}

// A command typed at the prompt runs with the terminal handed over; its
// output stays in view until a key, then the run's screen and the prompt
// come back.
TEST(InteractiveRun, CommandAtThePromptPausesBeforeThePromptComesBack) {
    ScreenRun h("01R01V01M00E01D", "run.out");
    EXPECT_EQ(h.run_keys("<Wait>!echo shown-by-echo<Enter>"), 3);
    EXPECT_NE(h.console.find("shown-by-echo\n"), std::string::npos) << h.console;
    EXPECT_EQ(h.row(0).substr(0, 31), " Press any key to continue ... ") << h.screen();
    EXPECT_EQ(h.run_keys("<Wait>!echo shown-by-echo<Enter><Wait><Enter>"), 3);
    EXPECT_NE(h.screen().find("ZOLM>"), std::string::npos) << h.screen();
    EXPECT_EQ(h.screen().find("Press any key"), std::string::npos) << h.screen();
}

// The sign-on panel comes first; a set-up failure then shows its lines on
// the screen and waits for a key there before the run ends with 4.
TEST(InteractiveRun, SignOnThenSetUpFailure) {
    ScreenRun h(kEditorModes, "nodir/run.out");
    EXPECT_EQ(h.run_keys(""), 3);
    EXPECT_NE(h.screen().find("Z O L M"), std::string::npos) << h.screen();
    EXPECT_NE(h.screen().find("Output File cannot be opened: nodir/run.out"), std::string::npos) << h.screen();
    EXPECT_EQ(h.run_keys("<Enter>"), 4);
}

// Two runs that edit in one scratch directory: while the first one's
// editor holds 40 typed lines, a second run started from its DOS command
// is refused: in the same working directory by the directory's run lock,
// naming the first run; from another working directory whose scratch
// directory is the first one's, at its set-up, naming the run file. The
// first one's editor goes on and runs its own lines.
TEST(InteractiveRun, ASecondEditingRunInTheSameScratchDirectoryIsRefused) {
    ScreenRun h(kEditorModes, "run.out");
    h.write("second.txt", "<Space><Space>");
    h.mkdir("other");
    h.write("other/ZOLM90.CFG", std::string(kConfig) + "SCRPATH:" + h.path("") + "\n");
    h.write("other/ZOLMINIT.INI", "ZA01G" + std::string(kEditorModes) + "\n \nother.out\n");
    h.write("second.sh",
            "ZOLM_KEYS_FILE=second.txt ZOLM_SCREEN_DUMP=second.dump ./zolmgrp1 > second.out 2>&1 < /dev/null\n"
            "echo $? > second.rc\n"
            "cd other && ZOLM_KEYS_FILE=../second.txt ZOLM_SCREEN_DUMP=../other.dump ../zolmgrp1 > ../other.out 2>&1 "
            "< /dev/null\n"
            "echo $? > ../other.rc\n");
    std::vector<std::string> lines;
    for (int i = 1; lines.size() + kEdited.size() < 40; ++i) lines.push_back("# LINE " + std::to_string(i));
    lines.insert(lines.end(), kEdited.begin(), kEdited.end());
    std::string keys = "<Space>" + typed_and_run(lines) + "<Enter><F7>n";
    keys.insert(keys.find("<F6>"), "<Alt-D>/bin/sh second.sh<Enter><Space>");
    EXPECT_EQ(h.run_keys(keys), 0) << h.console;
    EXPECT_EQ(h.read("second.rc"), "4\n");
    const std::string second = h.read("second.out") + h.read("second.dump");
    EXPECT_NE(second.find("ZOLMGRP1: another ZOLM run (process"), std::string::npos) << second;
    EXPECT_EQ(h.read("other.rc"), "4\n");
    // The message names the run file by its whole path: the screen may
    // break it over two rows.
    std::string other = h.read("other.out") + h.read("other.dump");
    std::erase(other, '\n');
    EXPECT_NE(other.find("ZOLMRUN&.TMP is in use by another program (zolmgrp1, process"), std::string::npos) << other;
    EXPECT_EQ(h.read("ZOLMRUN&.TMP"), lines_of(lines));
    EXPECT_NE(h.read("run.out").find("NUMBER OF CASES READ"), std::string::npos);
    EXPECT_FALSE(fs::exists(h.path(".ZOLMRUN&.TMP.lock")));
    EXPECT_FALSE(fs::exists(h.path(".ZOLMEDIT.TMP.lock")));
}

// With MENUMODE 0 "Run Analysis" offers the installed programs: choosing
// XB (installed in group 5) writes the start-up file for XB's own host and
// ends with 10 + 5, over the sign-on panel; that host then runs the run
// file as its first problem. (The keys waiting at the first page break
// turned the pauses on: VIEWMODE 1.)
TEST(InteractiveRun, RunAnalysisStartsTheChosenProgramsHost) {
    ScreenRun h("01R02V00M01E01D", "run.out", {"zolmza1.ovl", "zolmxb5.ovl", "zolmgrp5"});
    std::string keys = "<Space>" + typed_and_run(kEdited);
    keys.insert(keys.find("<F6>") + 4, "<Up><Enter>");  // XB stands above ZA in the list
    EXPECT_EQ(h.run_keys(keys), 15) << h.console;
    EXPECT_EQ(h.read("ZOLMINIT.INI"), "XB05G01R01V00M02E01D\n \nrun.out\n");
    EXPECT_NE(h.screen().find("Running XB ..."), std::string::npos) << h.screen();
    EXPECT_NE(h.console.find("Running XB ...\n"), std::string::npos) << h.console;  // left on the terminal
    EXPECT_EQ(h.read("ZOLMRUN&.TMP"), lines_of(kEdited));

    h.switch_host("zolmgrp5");
    EXPECT_EQ(h.run_keys("<Space><Enter><F7>n"), 0) << h.console;
    const std::string listing = h.read("run.out");
    const auto xb = listing.find("ZOLMXB - STAND-IN FOR PROGRAM XB");
    ASSERT_NE(xb, std::string::npos) << listing;
    EXPECT_NE(listing.find("NUMBER OF CASES READ. . . . . . . . . . . . . .       3", xb), std::string::npos)
        << listing;
}

// The host's editor works for the program the host runs: NeW empties the
// text but the status line still names ZA, help on another program chosen
// from the list (Shift-F1 offers it when started from the menu's editor)
// does not change it, and RUN runs the new text as ZA's.
TEST(InteractiveRun, NewAndHelpKeepTheHostsProgram) {
    const std::string modes = "01R02V00M01E01D";
    const std::vector<std::string> programs = {"zolmza1.ovl", "zolmxb5.ovl", "zolmgrp5"};
    const std::string renewed = "<Space>old text<F2>wn";
    ScreenRun shown(modes, "run.out", programs);
    EXPECT_EQ(shown.run_keys(renewed), 3);
    EXPECT_EQ(shown.row(0).substr(0, 8), " ZOLM ZA") << shown.row(0);
    EXPECT_EQ(shown.row(1).find("old text"), std::string::npos) << shown.row(1);

    ScreenRun h(modes, "run.out", programs);
    std::string keys = renewed + "<Shift-F1><Up><Enter>" + typed_and_run(kEdited);
    keys.insert(keys.find("<F6>") + 4, "<Enter>");  // ZA, the program the list opens on
    EXPECT_EQ(h.run_keys(keys + "<Enter><F7>n"), 0) << h.console;
    const std::string listing = h.read("run.out");
    EXPECT_NE(listing.find("ZOLMZA - STAND-IN FOR PROGRAM ZA"), std::string::npos) << listing;
    EXPECT_NE(listing.find("NUMBER OF CASES READ. . . . . . . . . . . . . .       3"), std::string::npos) << listing;
}

// Find/Replace in the host's editor: at each "Replace this one?" the status
// line stands at the occurrence asked about (the cursor after it, the
// block marked), beside the count of replacements once there is one.
TEST(InteractiveRun, TheStatusLineFollowsEachOccurrenceOfReplace) {
    const std::string typed = "<Wait>alpha<Enter>gamma weight and weight<Ctrl-Home><Alt-r>weight<Enter>w<Enter><Enter>";
    const struct {
        std::string keys;
        const char* status;  // columns 49 on of the status line
    } cuts[] = {
        {typed, " INS MARK * LINE:  2    COL: 13"},
        {typed + "<Wait><Enter>", " INS MARK * LINE:  2    COL: 19"},
    };
    for (const auto& c : cuts) {
        ScreenRun h(kEditorModes, "run.out");
        EXPECT_EQ(h.run_keys(c.keys + "<Wait>"), 3) << c.keys;
        EXPECT_NE(h.screen().find("Replace this one?"), std::string::npos) << h.screen();
        EXPECT_EQ(h.row(0).substr(49), c.status) << c.keys << "\n" << h.screen();
    }
}

// A file deep in folders keeps its root and its own name on the status
// line: the middle of the path gives way.
TEST(InteractiveRun, TheStatusLineShortensADeepFileInTheMiddle) {
    ScreenRun h(kEditorModes, "run.out");
    const std::string deep = "a_folder_with_a_long_name/another_folder_with_a_long_name/third";
    fs::create_directories(h.path(deep));
    h.write(deep + "/survey.inp", lines_of(kEdited));
    EXPECT_EQ(h.run_keys("<Wait><F2>o<Wait>" + h.path(deep + "/survey.inp") + "<Enter><Wait><Down><Wait>"), 3);
    const std::string status = h.row(0);
    const std::size_t at = status.find("File: ");
    ASSERT_NE(at, std::string::npos) << status;
    EXPECT_EQ(status.substr(at + 6, 1), "/") << status;
    EXPECT_NE(status.find("...", at), std::string::npos) << status;
    EXPECT_NE(status.find("third/survey.inp", at), std::string::npos) << status;
}

}  // namespace

// An interactive run of instructions read from its input file (the
// launcher's /M): "Proceed with execution ?" and the skip's "hit RETURN"
// are answered at the keyboard, on the screen or on the standard input
// where no screen shows, never by the file's lines. Answered No, the first
// problem is skipped and the problems after it run; the line of the file
// that begins with "!" is only warned of (which asks again), never run.
TEST(InteractiveRun, QuestionsOfARunOfTheInputFileAreAnsweredAtTheKeyboard) {
    std::string bad;
    for (int i = 0; i < 12; ++i) bad += "   x   1\n";
    const std::string file =
        lines_of({"/PROBLEM TITLE IS 'ONE'.", "/INPUT VARIABLES = 2. FORMAT IS '(2F4.0)'. FILE IS 'bad.dat'.",
                  "/VARIABLE NAMES = X, Y.", "/END", "!touch RAN", "/PROBLEM TITLE IS 'TWO'.",
                  "/INPUT VARIABLES = 2. FORMAT IS '(2F4.0)'. FILE IS 'run.dat'.", "/VARIABLE NAMES = X, Y.",
                  "/SAVE FILE IS 'two.sav'. CODE IS B. NEW.", "/END", "/FINISH"});
    for (const bool on_screen : {true, false}) {
        SCOPED_TRACE(on_screen ? "on the screen" : "on the standard input");
        ScreenRun h("01R02V01M00E01D", "run.out");
        h.write("ZOLMINIT.INI", "ZA01G01R02V01M00E01D\nrun.inp\nrun.out\n");
        h.write("run.inp", file);
        h.write("bad.dat", bad);
        if (on_screen) {
            h.run_keys("<Wait>n<Enter><Wait><Enter><Wait>y<Enter>");
        } else {
            h.write("answers.txt", "n\n\ny\n");
            testkit::ProgramRun r;
            r.dir = h.path("");
            r.command = "./zolmgrp1";
            r.env = "ZOLM_SCREEN=";  // no terminal, so no screen
            r.unset = {"DNEWS", "ZOLMCFG"};
            r.piped = true;
            r.keys_file = r.dump_file = "";
            r.input = h.path("answers.txt");
            r.console_file = "console.txt";
            testkit::run_program(r);
        }
        const std::string listing = h.read("run.out");
        EXPECT_NE(listing.find("THIS    PROBLEM WILL BE SKIPPED."), std::string::npos) << listing;
        EXPECT_NE(listing.find("/PROBLEM TITLE IS 'TWO'."), std::string::npos) << listing;
        EXPECT_NE(listing.find("NO MORE CONTROL LANGUAGE."), std::string::npos) << listing;
        EXPECT_TRUE(fs::exists(h.path("two.sav")));
        EXPECT_FALSE(fs::exists(h.path("RAN")));
    }
}
