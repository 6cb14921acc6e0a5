// The host's editor reached through the driver as a person reaches it: the
// instructions it ran are there again after each run, and the listing and
// the log on disk hold what the screen showed whenever the host waits.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "launcher/tests/launch_support.h"

namespace launch_test {
namespace {

struct Roads : ProgramDir {
    Roads() : ProgramDir({"zolm", "zolm90", "zolmmenu", "zolmgrp1", "zolmza1.ovl", "NEWS.FIL"}, {}) {
        for (const char* f : {"example.inp", "example.dat"})
            fs::copy_file(fs::path(ZOLM_SOURCE_DIR) / "examples" / f, fs::path(work.dir) / f);
    }
    int zolm(const std::string& args) {
        return run_line(prog("zolm") + " " + args, "", work.dir, "DNEWS='" + dir.dir + "'");
    }
    std::string in_work(const std::string& name) const { return read_text_file(work.dir + "/" + name); }
    // The text rows of a start's last screen.
    std::vector<std::string> rows(int start) const {
        return testkit::ScreenDump::read(path("dump." + std::to_string(start))).rows;
    }
    TempFiles work{{}};
};

std::vector<std::string> example_lines() {
    std::vector<std::string> lines;
    std::istringstream in(read_text_file(std::string(ZOLM_SOURCE_DIR) + "/examples/example.inp"));
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

// Line counts of the files as a command run from the host saw them.
std::string counted(const std::string& file) {
    std::string text;
    std::ifstream in(file);
    for (std::string name, n; in >> n >> name;)
        if (name != "total") text += name + "=" + n + " ";
    return text;
}

std::string count_lines(const std::string& listing, const std::string& into) {
    return "wc -l " + listing + " ZOLM.LOG > " + into + "<Enter>";
}

// `zolm ZA example.inp /I`: the file runs, then the editor shows it; its RUN
// runs it again and the editor comes back with the same text and the file
// named on the status line (once the key after a run has taken away the
// message that says where the output went), run after run. A command from the editor (Alt-D)
// sees the whole listing so far and the instructions logged.
TEST(EditorRoads, TheInputFileStaysInTheEditorAfterEachRun) {
    Roads d;
    const std::string into_editor = "<Wait><Enter><Wait><Enter><Wait>";  // the banner, the page pause
    const std::string run = "<F6><Wait><Enter><Wait><Enter><Wait>";      // the run's two pauses
    d.key_script_per_start({"zolmgrp1"}, {into_editor + "<Alt-D>" + count_lines("example.OUT", "at-editor.txt") +
                                          "<Wait><Enter><Wait>" + run + run + "<Down><Up>"});
    EXPECT_EQ(d.zolm("ZA example.inp /I"), 3) << d.console;
    const std::vector<std::string> rows = d.rows(1);
    ASSERT_EQ(rows.size(), 25u);
    const std::string status = " ZOLM ZA  File: " + d.work.dir + "/example.inp";
    EXPECT_EQ(rows[0].substr(0, status.size()), status) << rows[0];
    const std::vector<std::string> lines = example_lines();
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(rows[i + 1].substr(0, lines[i].size()), lines[i])
            << testkit::ScreenDump::read(d.path("dump.1")).text();
    // Each F6 ran the problem (and the FINISH after it brought the editor
    // back rather than ending the run).
    const std::string listing = d.in_work("example.OUT");
    std::size_t runs = 0;
    for (auto at = listing.find("NUMBER OF CASES READ"); at != std::string::npos;
         at = listing.find("NUMBER OF CASES READ", at + 1))
        ++runs;
    EXPECT_EQ(runs, 3u) << listing;
    // The listing holds the line the screen showed before it.
    EXPECT_EQ(counted(d.work.dir + "/at-editor.txt"), "example.OUT=48 ZOLM.LOG=7 ");
}

// The ZOLM> prompt of an interactive run without input (`zolm ZA /M`): the
// problem typed there runs, and a command typed at the next prompt sees the
// whole listing and the log; "!E" then takes the editor, whose text runs
// and is there again when the editor comes back.
TEST(EditorRoads, PromptAndItsEditorKeepTheListingAndTheText) {
    Roads d;
    std::string typed;
    for (const std::string& l : example_lines())
        if (l != "/FINISH") typed += l + "<Enter>";
    const std::string pauses = "<Wait><Enter><Wait><Enter><Wait><Enter><Wait>";
    d.key_script_per_start({"zolmgrp1"},
                           {"<Wait>" + typed + pauses + "!" + count_lines("'ZOLMOUT&.OUT'", "at-prompt.txt") +
                            "<Wait><Enter><Wait>!E<Enter><Wait>" + typed + "<F6>" + pauses});
    EXPECT_EQ(d.zolm("ZA /M"), 3) << d.console;
    EXPECT_EQ(counted(d.work.dir + "/at-prompt.txt"), "ZOLMOUT&.OUT=57 ZOLM.LOG=6 ");
    const std::vector<std::string> rows = d.rows(1);
    ASSERT_EQ(rows.size(), 25u);
    const std::vector<std::string> lines = example_lines();
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
        EXPECT_EQ(rows[i + 1].substr(0, lines[i].size()), lines[i])
            << testkit::ScreenDump::read(d.path("dump.1")).text();
    const std::string listing = d.in_work("ZOLMOUT&.OUT");
    EXPECT_NE(listing.find("--- Following output appended to"), std::string::npos) << listing;
}

// Customize, "Bypass Editor", Save Settings, then a problem without
// FINISH run with F6: after it the next problem is read from the console
// (its prompt offers !E for the editor), not from an editor come back.
TEST(EditorRoads, BypassEditorTakesTheNextProblemFromTheConsole) {
    Roads d;
    std::string typed;
    for (const std::string& l : example_lines())
        if (l != "/FINISH") typed += l + "<Enter>";
    const std::string bypass = "<Wait><F5>c<Wait><End><Enter><Enter><Enter><Enter><Wait>";
    const std::string pauses = "<Wait><Enter><Wait><Enter><Wait><Enter><Wait>";
    d.key_script_per_start({"zolmgrp1"}, {bypass + typed + "<F6>" + pauses});
    EXPECT_EQ(d.zolm("ZA /I"), 3) << d.console;
    const std::string shown = testkit::ScreenDump::read(d.path("dump.1")).text();
    EXPECT_NE(shown.find("No more ZOLM instructions."), std::string::npos) << shown;
    EXPECT_NE(shown.find("ZOLM>"), std::string::npos) << shown;
    EXPECT_EQ(shown.find(" ZOLM ZA  File:"), std::string::npos) << shown;
}

// The menu's editor in the work folder: its exit code; its last screen is
// in dump.txt.
int menu_editor(Roads& d, const std::string& keys) {
    return d.run_line(d.prog("zolmmenu") + " 1", "<Down><Enter>" + keys, d.work.dir);
}

// Whatever way the last start ended (QUIT, or its key script running out
// while the editor waited, before or after it resumed a text), the next
// start shows the text the work file holds.
TEST(EditorRoads, EveryStartShowsTheTextTheLastOneLeft) {
    Roads d;
    const auto rows_shown = [&] {
        const testkit::ScreenDump shown = testkit::ScreenDump::read(d.path("dump.txt"));
        return shown.trimmed_row(1) + "|" + shown.trimmed_row(2) + "|" + shown.trimmed_row(3);
    };
    ASSERT_EQ(menu_editor(d, "hello<Enter>world"), 3);
    struct Step {
        const char* keys;
        int code;
        const char* shown;  // rows 1 to 3 at the end of the start
    };
    const Step steps[] = {
        {"", 3, "hello|world|"},                    // resumed; the script runs out again
        {"", 3, "hello|world|"},                    // and once more
        {"<End>!<F7>n<Esc>", 0, "hello|world!|"},   // an edit, then QUIT
        {"<Enter>again", 3, "hello|world!|again"},  // typed, the script runs out
        {"", 3, "hello|world!|again"},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.keys);
        EXPECT_EQ(menu_editor(d, st.keys), st.code);
        if (st.code == 3) {
            EXPECT_EQ(rows_shown(), st.shown);
        }
    }
    EXPECT_EQ(menu_editor(d, ""), 3);
    EXPECT_EQ(rows_shown(), "hello|world!|again");
}

// A text file opened and saved with no edit is left byte for byte as it
// was (CR LF, tabs, a last line without its end), and the message says
// so; an edit is saved as ever.
TEST(EditorRoads, SavingAnUnchangedTextLeavesItsFile) {
    const std::string text = "/PROBLEM\tTITLE IS 'T'.\r\n  /END\r\nlast";
    struct Case {
        const char* keys;  // after the file is opened
        std::string file;
        const char* message;
    };
    const Case cases[] = {
        {"<Alt-S>", text, "No changes: t.inp not rewritten"},
        {"<Down><Alt-S>", text, "No changes: t.inp not rewritten"},
        {"X<Alt-S>", "X/PROBLEM       TITLE IS 'T'.\n  /END\nlast\n", "3 lines output to"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        Roads d;
        testkit::write_text(d.work.dir + "/t.inp", text);
        EXPECT_EQ(menu_editor(d, std::string("<F2>ot.inp<Enter><Wait>") + c.keys), 3);
        EXPECT_EQ(d.in_work("t.inp"), c.file);
        const std::string status = testkit::ScreenDump::read(d.path("dump.txt")).row(0);
        EXPECT_NE(status.find(c.message), std::string::npos) << status;
    }
}

// The run's own listing is no place for the text: Save As refuses it
// before any question, as every other writer does, and the next run
// writes its listing on after the first one.
TEST(EditorRoads, SaveAsNeverGoesOverTheRunsOwnListing) {
    Roads d;
    const std::string into_editor = "<Wait><Enter><Wait><Enter><Wait>";  // the banner, the page pause
    const std::string save_as = "<Alt-A><Wait>example.OUT<Enter><Wait>";
    d.key_script_per_start({"zolmgrp1"}, {into_editor + save_as});
    EXPECT_EQ(d.zolm("ZA example.inp /I"), 3) << d.console;
    const std::string shown = testkit::ScreenDump::read(d.path("dump.1")).text();
    EXPECT_NE(shown.find("example.OUT is in use by this program itself: nothing was written"), std::string::npos)
        << shown;
    EXPECT_EQ(shown.find("Overwrite"), std::string::npos) << shown;

    Roads again;
    again.key_script_per_start(
        {"zolmgrp1"}, {into_editor + save_as + "Y<Wait><Esc><Wait><F6><Wait><Enter><Wait><Enter><Wait><F7><Wait>"});
    again.zolm("ZA example.inp /I");
    const std::string listing = again.in_work("example.OUT");
    std::size_t runs = 0;
    for (auto at = listing.find("NUMBER OF CASES READ"); at != std::string::npos;
         at = listing.find("NUMBER OF CASES READ", at + 1))
        ++runs;
    EXPECT_EQ(runs, 2u) << listing;
    EXPECT_EQ(listing.rfind("ZOLM Instruction File   :", 0), 0u) << listing.substr(0, 200);
}

}  // namespace
}  // namespace launch_test
