// The program ki run whole on the headless screen, in a private directory
// that is also its temporary directory's parent: the key script, the
// screen it showed last, and the files it left.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "dataentry/store/kidch.h"
#include "dataentry/tests/kiscreen.h"
#include "testkit/files.h"
#include "testkit/program_pty.h"
#include "testkit/program_run.h"

namespace ki_test {

// Keys that make the data file demo: two numeric variables named age and
// score, with the cases 30 5, 41 7 and 52 9 (the third keyed in the form
// view), saved; ki then quits.
inline const std::string kMakeDemo =
    "<Alt-N>demo<Down>2<Alt-S><Esc><Alt-A><Del><Del><Del><Del><Del>age<Enter><Alt-S><Right>"
    "<Alt-A><Del><Del><Del><Del><Del>score<Enter><Alt-S><Home>30<Enter>5<Enter>41<Enter>7<Enter>"
    "<F6>52<Enter>9<Enter><Esc><Alt-S><Esc><Esc>";

struct KiRun {
    testkit::TempDir dir;
    std::vector<std::string> rows;   // the last screen dump's text rows, as CP437
    std::vector<std::string> attrs;  // and its attribute rows, two hex digits a cell
    std::string prelude;             // shell commands before ki starts (limits), each ended by ";"
    std::string where;               // the folder under dir ki runs in; empty: dir itself

    // env: more variables for ki, as NAME='value' words; input: what ki
    // reads on its standard input (the lines typed at its DOS prompt).
    // The exit code, 128 + the signal for a run a signal ended.
    int run(const std::string& keys, const std::string& env = "", const std::string& input = "") {
        dir.mkdir("tmp");
        dir.put("input.txt", input);
        std::filesystem::remove(dir / "dump.txt");
        testkit::ProgramRun r;
        r.dir = where.empty() ? dir.path() : dir / where;
        r.dump_file = dir / "dump.txt";
        r.command = testkit::shell_quote(testkit::program_path("ki"));
        r.keys = keys;
        r.env = env + " TMPDIR=" + testkit::shell_quote(dir / "tmp");
        r.unset = {"PATH"};
        r.input = dir / "input.txt";
        r.prelude = prelude;
        const int rc = testkit::run_program(r);
        const testkit::ScreenDump shown = testkit::ScreenDump::read(dir / "dump.txt");
        rows.clear();
        for (const std::string& line : shown.rows) rows.push_back(ki_test::KiScreen::cp437_row(line));
        attrs = shown.attrs;
        return rc;
    }
    // The text of a message box in the middle of the screen: its rows'
    // words joined by single blanks.
    std::string boxed() const {
        std::string text;
        for (int r = 0; r < 25; ++r) {
            std::istringstream words(row(r, 15, 50));
            for (std::string w; words >> w;) text += (text.empty() ? "" : " ") + w;
        }
        return text;
    }
    bool shows(const std::string& text) const {
        for (const std::string& r : rows)
            if (r.find(text) != std::string::npos) return true;
        return false;
    }
    int attr(int r, int c) const {
        return std::stoi(attrs.at(static_cast<std::size_t>(r)).substr(static_cast<std::size_t>(2 * c), 2), nullptr, 16);
    }
    std::string row(int r, std::size_t c, std::size_t n) const {
        return r < static_cast<int>(rows.size()) ? rows[static_cast<std::size_t>(r)].substr(c, n) : "";
    }
    // The survey's definition file (the fixture says its file has cases)
    // without a case file, marked as holding none: a file whose cases were
    // never keyed, which opens for keying at once.
    void survey_without_cases() {
        std::filesystem::copy_file(std::string(ZOLM_TEST_DATA) + "/SURVEY.DCH", dir / "SURVEY.DCH");
        zolm::ki::DataFile f;
        f.name = dir / "SURVEY";
        ASSERT_TRUE(zolm::ki::getchk(f).ok);
        f.no_cases = 1;
        ASSERT_TRUE(zolm::ki::putchk(f).ok);
    }
    // The names in the temporary directory ki was given.
    std::vector<std::string> temp_files() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir / "tmp")) names.push_back(e.path().filename());
        return names;
    }
};

// ki on a pseudo-terminal, as in a terminal window, in the directory of
// the run ki (whose data files it sees).
struct KiTerminal {
    testkit::PtyProgram p;
    // prelude: shell commands before ki starts (limits), as KiRun's.
    bool start(const KiRun& ki, bool ignore_hangup = false, const std::string& prelude = "") {
        const std::string ki_path = testkit::program_path("ki");
        std::vector<std::string> argv = {ki_path};
        if (!prelude.empty()) argv = {"/bin/sh", "-c", prelude + " exec " + testkit::shell_quote(ki_path)};
        return p.start(ki.dir.path(), argv, {"TMPDIR=" + (ki.dir / "tmp")}, ignore_hangup);
    }
    std::string screen() const { return testkit::terminal_text(p.output()); }
    // Whether the terminal comes to show text (within a generous bound).
    bool shows(const std::string& text) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        do {
            p.drain(50);
            if (screen().find(text) != std::string::npos) return true;
        } while (std::chrono::steady_clock::now() < until);
        return false;
    }
    // The opening menu, then demo opened.
    bool open_demo() {
        if (!shows("Quit")) return false;
        p.type("\x1bo");
        if (!shows("Enter")) return false;
        p.type("demo\r");
        return shows("File: demo");
    }
    // Ctrl-End, Down in the demo file (three cases): a new case 4 begun.
    bool begin_demo_case() {
        p.type("\x1b[1;5F\x1b[B");
        return shows("Case:      4");
    }
};

}  // namespace ki_test
