// Every road that writes a file a person names or owns, run through the
// real program on a file of the person's planted under the name it writes
// (or a file another program changed since this one read it): each leaves
// the file as it was, and says so or asks first.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "dataentry/logic/kivalue.h"
#include "dataentry/store/kidch.h"
#include "dataentry/tests/kirun.h"
#include "hosts/tests/host_run.h"
#include "platform/kit/files/scratch.h"
#include "testkit/files.h"
#include "testkit/program_pty.h"
#include "testkit/program_run.h"

namespace {

namespace fs = std::filesystem;

const std::string kNotes = "my notes\n";

// What a road left: the planted file's bytes, and what the program showed
// (its screen, its console and its listing, one after the other).
struct Left {
    std::string file;
    std::string shown;
};

// One road: the program, the road, and what it does when its file is there.
struct Road {
    const char* program;
    const char* road;
    const char* shown;  // words that say the file was kept or ask about it
    std::function<Left()> run;
    int exit = -1;  // the exit code the road ends with, when it matters
};

std::string read_or_none(const fs::path& p) { return fs::exists(p) ? testkit::read_text(p) : "(none)"; }

// A batch run of zolmgrp1 (program ZA) with run.inp in a directory of its
// own; the planted file is named by the instructions.
Left host_road(const std::string& instructions, const std::string& planted, const std::string& args = "") {
    host_test::HostRun h("zolmgrp1", {"zolmza1.ovl"});
    h.write("ZOLM90.CFG", host_test::kConfig);
    h.write("ZOLMINIT.INI", "ZA01G02R02V01M00E01D\nrun.inp\nrun.out\n");
    h.write("ZOLMPLOT.CFG", "");
    h.write("plot.dat", "   1 2.1\n   2 3.9\n   3 6.2\n   4 7.8\n");
    h.write("run.inp", instructions);
    if (planted != "plot.dat") h.write(planted, kNotes);
    const std::string before = h.read(planted);
    const int rc = h.run(args);
    const std::string after = h.read(planted);
    Left left{after == before ? kNotes : after, h.console + read_or_none(h.path("run.out"))};
    left.shown += "\nexit " + std::to_string(rc);
    return left;
}

// ki on the data file demo (made by keys), with a file of the person's
// planted under name; keys run after demo is opened.
Left ki_road(const std::string& name, const std::string& keys) {
    ki_test::KiRun ki;
    if (ki.run(ki_test::kMakeDemo) != 0) return {"(demo not made)", ""};
    ki.dir.put("victim", kNotes);
    if (name == "demo.ver") {
        fs::create_symlink("victim", ki.dir / name);
    } else {
        ki.dir.put(name, kNotes);
    }
    ki.run(keys);
    std::string shown;
    for (const std::string& r : ki.rows) shown += r + "\n";
    return {read_or_none(ki.dir / (name == "demo.ver" ? "victim" : name)), shown + ki.boxed()};
}

// The rows of the screen ki showed last, one after the other, and its
// message box.
std::string ki_shown(const ki_test::KiRun& ki) {
    std::string shown;
    for (const std::string& r : ki.rows) shown += r + "\n";
    return shown + ki.boxed();
}

// ki on the data file demo whose definition file is cut inside its last
// bytes (the number of cases saved with it), one cut after the other:
// each opens read-only and a save leaves the file as it was.
Left ki_cut_road() {
    ki_test::KiRun ki;
    if (ki.run(ki_test::kMakeDemo) != 0) return {"(demo not made)", ""};
    const std::string whole = testkit::read_text(ki.dir / "demo.DCH");
    Left left{kNotes, ""};
    for (std::size_t n = whole.size() - 7; n < whole.size(); ++n) {
        const std::string cut = whole.substr(0, n);
        ki.dir.put("demo.DCH", cut);
        ki.run("<Alt-O>demo<Enter>");
        left.shown += ki_shown(ki);
        ki.run("<Alt-O>demo<Enter><Enter><Down>60<Enter>3<Enter><Alt-S><Enter><Esc>y<Enter><Enter><Esc>");
        if (testkit::read_text(ki.dir / "demo.DCH") != cut)
            left.file = "demo.DCH cut to " + std::to_string(n) + " was written";
    }
    return left;
}

// ki with autosave on, on the data file demo that cannot be saved (its
// definition file is larger than a file may grow: a file size limit stands
// for a full disk): the eleventh row keyed starts the autosave, whose
// failure is shown; the move that started it then runs, and the value
// keyed stays in its row. Kept when so and the files are as they were.
Left ki_autosave_road() {
    ki_test::KiRun ki;
    if (ki.run(ki_test::kMakeDemo) != 0) return {"(demo not made)", ""};
    zolm::ki::DataFile f;
    f.name = ki.dir / "demo";
    if (!zolm::ki::getchk(f).ok) return {"(demo not read)", ""};
    const std::string never = "age < -1" + std::string(zolm::ki::kCondWidth - 8, ' ');  // as the check editor keeps it
    for (int i = 0; i < 40; ++i) f.checks.push_back({never, "", "never", "", ""});
    if (!zolm::ki::putchk(f).ok) return {"(checks not written)", ""};
    const std::string dch = testkit::read_text(ki.dir / "demo.DCH"), kia = testkit::read_text(ki.dir / "demo.KIA");
    if (dch.size() <= 8192) return {"(definition file too small)", ""};
    std::string keys = "<Alt-O>demo<Enter><Alt--><Ctrl-End><Down>";
    for (int i = 1; i <= 10; ++i) keys += std::to_string(60 + i) + "<Enter>" + std::to_string(i) + "<Enter>";
    keys += "71<Enter>";                         // the eleventh row: the autosave, then Right
    ki.prelude = "trap '' XFSZ; ulimit -f 16;";  // 8,192 bytes (blocks of 512 bytes)
    ki.run(keys);
    Left left{kNotes, ki_shown(ki)};
    // The message's key; then Right runs, and the score goes beside the age.
    ki.run(keys + "<Enter>11<Enter>");
    left.shown += ki_shown(ki);
    if (ki.row(0, 26, 12) != "Case:     15") left.file = "the move after the save was lost: " + ki.row(0, 0, 40);
    if (ki.row(13, 0, 21) != "        71         11") left.file = "the keyed value was lost: " + ki.row(13, 0, 21);
    if (testkit::read_text(ki.dir / "demo.DCH") != dch || testkit::read_text(ki.dir / "demo.KIA") != kia)
        left.file = "the data file was changed";
    return left;
}

// ki on a terminal, its window closed while a row is keyed and a value of
// the next row is still in its field: the terminal hangs up (the hang-up
// comes twice, as from the shell and from the terminal) or, with hang-ups
// ignored, only its input ends. The rows keyed, the value in the field
// included, are stored and the data file saved.
Left ki_closed_window_road() {
    Left left{kNotes, ""};
    for (const bool ignored : {false, true}) {
        ki_test::KiRun ki;
        if (ki.run(ki_test::kMakeDemo) != 0) return {"(demo not made)", ""};
        ki_test::KiTerminal t;
        if (!t.start(ki, ignored)) return {"(no pseudo-terminal)", ""};
        if (!t.open_demo()) return {"(demo not opened)", t.screen()};
        t.p.type("\x1b[1;5F");  // Ctrl-End
        if (!t.shows("Case:      3")) return {"(not at the end)", t.screen()};
        t.p.type("\x1b[B60\r3\r7");
        if (!t.shows("Case:      5") || !t.p.wait_key_wait(30)) return {"(row not keyed)", t.screen()};
        if (!ignored) t.p.signal(SIGHUP);
        t.p.hang_up();
        const int rc = t.p.wait_end();
        left.shown += "exit " + std::to_string(rc) + "\n";
        if (rc != (ignored ? 4 : 128 + SIGHUP)) left.file = "exit " + std::to_string(rc);
        ki.run("<Alt-O>demo<Enter>");
        left.shown += ki_shown(ki);
        if (ki.row(5, 0, 21) != "        60          3") left.file = "the row keyed was lost: " + ki.row(5, 0, 21);
        if (ki.row(6, 0, 21) != "         7        ***") left.file = "the value typed was lost: " + ki.row(6, 0, 21);
    }
    return left;
}

// ki: case 2's age keyed as 99 (Enter), then F4 and a selection, then
// Alt-S: the row shows 99, and the file holds it.
Left ki_selection_road() {
    ki_test::KiRun ki;
    if (ki.run(ki_test::kMakeDemo) != 0) return {"(demo not made)", ""};
    const std::string keyed = "<Alt-O>demo<Enter><Down>99<Enter><F4>age > 0<Enter>";
    ki.run(keyed);
    Left left{kNotes, ki_shown(ki)};
    if (!ki.shows("        99          7")) left.file = "the value keyed is not shown";
    ki.run(keyed + "<Alt-S><Esc><Esc>");
    ki.run("<Alt-O>demo<Enter>");
    left.shown += ki_shown(ki);
    if (ki.row(3, 0, 21) != "        99          7") left.file = "the value keyed was not stored: " + ki.row(3, 0, 21);
    return left;
}

// demo made, its definition file made larger than a file may grow under a
// limit of 8,192 bytes (a limit that stands for a full disk): false when
// it could not be made so.
bool demo_beyond_the_limit(ki_test::KiRun& ki) {
    if (ki.run(ki_test::kMakeDemo) != 0) return false;
    zolm::ki::DataFile f;
    f.name = ki.dir / "demo";
    if (!zolm::ki::getchk(f).ok) return false;
    const std::string never = "age < -1" + std::string(zolm::ki::kCondWidth - 8, ' ');  // as the check editor keeps it
    for (int i = 0; i < 40; ++i) f.checks.push_back({never, "", "never", "", ""});
    return zolm::ki::putchk(f).ok && fs::file_size(ki.dir / "demo.DCH") > 8192;
}

constexpr const char* kFullDisk = "trap '' XFSZ; ulimit -f 16;";  // 8,192 bytes (blocks of 512 bytes)

// ki with autosave on and the disk full, the rows after the tenth typed
// ahead (27 Enter 127 Enter 227 Enter) while the autosave's failure is
// shown: the message waits for a key typed after it, and the keys typed
// ahead go on into their cells: 27 and 127 in one row, 227 in the next.
// On the headless screen (the keys typed at one wait, the answer at the
// next) and on a terminal alike.
Left ki_typed_ahead_road() {
    Left left{kNotes, ""};
    ki_test::KiRun ki;
    if (!demo_beyond_the_limit(ki)) return {"(demo not made beyond the limit)", ""};
    const auto stored = [&left](const std::string& row13, const std::string& row14, const char* where) {
        if (row13 != "        27        127" || row14.substr(0, 10) != "       227")
            left.file = std::string(where) + ": stored " + row13 + " / " + row14;
    };
    std::string keys = "<Alt-O>demo<Enter><Alt--><Ctrl-End><Down>";
    for (int i = 1; i <= 10; ++i) keys += std::to_string(60 + i) + "<Enter>" + std::to_string(i) + "<Enter>";
    ki.prelude = kFullDisk;
    ki.run(keys + "<Wait>27<Enter>127<Enter>227<Enter>");
    left.shown += ki_shown(ki);
    if (ki.boxed().find("File too large") == std::string::npos) left.file = "headless: no message";
    ki.run(keys + "<Wait>27<Enter>127<Enter>227<Enter><Wait><Enter>");
    left.shown += ki_shown(ki);
    stored(ki.row(13, 0, 21), ki.row(14, 0, 21), "headless");

    ki_test::KiTerminal t;
    if (!t.start(ki, false, kFullDisk)) return {"(no pseudo-terminal)", ""};
    if (!t.open_demo()) return {"(demo not opened)", t.screen()};
    t.p.type("\x1b-\x1b[1;5F\x1b[B");  // Alt-minus (autosave on), Ctrl-End, Down
    if (!t.shows("Case:      4")) return {"(no new case)", t.screen()};
    for (int i = 1; i <= 10; ++i) t.p.type(std::to_string(60 + i) + "\r" + std::to_string(i) + "\r");
    if (!t.shows("Case:     14")) return {"(rows not keyed)", t.screen()};
    t.p.type("27\r127\r227\r");
    if (!t.shows("too large")) return {"terminal: no message", t.screen()};
    t.p.type("\r");
    if (!t.shows("       227")) left.file = "terminal: the rows typed ahead did not arrive";
    left.shown += t.screen();
    const std::vector<std::string> rows = testkit::terminal_rows(t.p.output());
    stored(rows.at(13).substr(0, 21), rows.at(14).substr(0, 21), "terminal");
    return left;
}

// ki on a data file whose definition file is cut short: the first key
// typed into a cell says that the file is read-only and is refused; the
// status line says so; nothing is written.
Left ki_read_only_keying_road() {
    ki_test::KiRun ki;
    if (ki.run(ki_test::kMakeDemo) != 0) return {"(demo not made)", ""};
    const std::string whole = testkit::read_text(ki.dir / "demo.DCH");
    const std::string cut = whole.substr(0, whole.size() - 3);
    ki.dir.put("demo.DCH", cut);
    const std::string kia = testkit::read_text(ki.dir / "demo.KIA");
    ki.run("<Alt-O>demo<Enter><Enter><Down>6");
    Left left{kNotes, ki_shown(ki)};
    if (ki.row(0, 40, 9) != "Read-only") left.file = "the status line does not say read-only";
    ki.run("<Alt-O>demo<Enter><Enter><Down>60<Enter>3<Enter><Alt-S><Enter><Esc><Esc>");
    left.shown += ki_shown(ki);
    if (testkit::read_text(ki.dir / "demo.DCH") != cut || testkit::read_text(ki.dir / "demo.KIA") != kia)
        left.file = "the data file was written";
    return left;
}

// ki on a terminal importing a file with a value in error: the count of
// errors and the end note are drawn while ki waits for their keys.
Left ki_import_boxes_road() {
    ki_test::KiRun ki;
    if (ki.run(ki_test::kMakeDemo) != 0) return {"(demo not made)", ""};
    ki.dir.put("imp.txt", "1 2\n3 x\n");
    ki_test::KiTerminal t;
    if (!t.start(ki)) return {"(no pseudo-terminal)", ""};
    if (!t.open_demo()) return {"(demo not opened)", t.screen()};
    t.p.type("\x1bjy\r");
    if (!t.shows("Enter name of import file:")) return {"(no name asked)", t.screen()};
    t.p.type("imp.txt\r");
    Left left{kNotes, ""};
    if (!t.shows("read errfile.txt")) left.file = "the count of errors was not drawn";
    left.shown += t.screen();
    t.p.type(" ");
    if (!t.shows("The importing is finished")) left.file = "the end note was not drawn";
    left.shown += t.screen();
    return left;
}

// ki verifying a text variable kept in capitals: the case holds "minor",
// and "MINOR" keyed again is what the person saw; no difference is
// reported.
Left ki_verify_case_road() {
    ki_test::KiRun ki;
    zolm::ki::DataFile f;
    f.name = ki.dir / "ver";
    f.vars = {zolm::ki::mkvar("id", 0), zolm::ki::mkvar("name", 0)};
    f.vars[0].id = 1;
    f.vars[1].type = zolm::ki::kText;
    f.vars[1].length = 8;
    f.vars[1].style = 1;  // shown in capitals
    f.reclen = zolm::ki::setslots(f);
    f.no_cases = 0;
    f.cases = 1;
    f.selection.assign(zolm::ki::kSelectionWidth, ' ');
    if (!zolm::ki::putchk(f).ok) return {"(definitions not written)", ""};
    std::string rec(static_cast<std::size_t>(f.reclen), static_cast<char>(zolm::ki::kSlotEmpty));
    std::string message;
    if (zolm::ki::storeval(f.vars[0], rec, "1", &message) != 1 ||
        zolm::ki::storeval(f.vars[1], rec, "minor", &message) != 1)
        return {"(case not made)", message};
    ki.dir.put("ver.KIA", rec);
    ki.run("<Alt-O>ver<Enter>");
    Left left{kNotes, ki_shown(ki)};
    ki.run("<Alt-O>ver<Enter><Alt-V><Right>MINOR<Enter><Down><Alt-V>n<Enter><Esc><Esc>");
    const std::string report = read_or_none(ki.dir / "ver.ver");
    left.shown += ki_shown(ki) + "\nver.ver:" + report;
    if (report.find("Verification") == std::string::npos) left.file = "no report";
    if (report.find("MINOR") != std::string::npos) left.file = "a difference the person cannot see was reported";
    return left;
}

// trax converting a dBASE file to a portable file whose name is taken.
Left trax_road() {
    testkit::TempDir dir;
    fs::copy_file(std::string(ZOLM_SOURCE_DIR) + "/convert/filters/tests/data/dbase/dbf_deleted_03.dbf",
                  dir / "DB.DBF");
    dir.put("OUT.POR", kNotes);
    testkit::ProgramRun r;
    r.dir = dir.path();
    r.command = testkit::shell_quote(testkit::program_path("trax"));
    r.keys = "x<Down><Enter>DB<Enter>x<Enter>OUT<F6>";  // dBASE III to the portable file, F6 once
    testkit::run_program(r);
    return {testkit::read_text(dir / "OUT.POR"), testkit::ScreenDump::read(dir / "dump.txt").text()};
}

// The batch driver run under the output mode Overwrite, with an output
// that names the run's own instruction file.
Left driver_road(const std::string& out) {
    testkit::TempDir dir;
    for (const char* f : {"example.inp", "example.dat"})
        fs::copy_file(std::string(ZOLM_SOURCE_DIR) + "/examples/" + f, dir / f);
    dir.put("ZOLM90.CFG", "SETRUN : 2Input  1Output 1Rmode  2Vmode  3Omode  0Unused 0Unused 0Unused\n");
    const std::string before = testkit::read_text(dir / "example.inp");
    testkit::ProgramRun r;
    r.dir = dir.path();
    r.command = testkit::shell_quote(testkit::program_path("zolm")) + " ZA IN=example.inp OUT=" + out + " /Q";
    r.env = "DNEWS=" + testkit::shell_quote(fs::path(testkit::program_path("zolm")).parent_path().string());
    const int rc = testkit::run_program(r);
    const std::string after = read_or_none(dir / "example.inp");
    return {after == before ? kNotes : after, testkit::read_text(dir / "out.txt") + "\nexit " + std::to_string(rc)};
}

// The menu's RUN under the output mode Overwrite, its output field naming
// the instruction file.
Left menu_road() {
    testkit::TempDir dir;
    dir.put("ZOLM90.CFG", "SETRUN : 1Input  1Output 1Rmode  1Vmode  3Omode  0Unused 0Unused 0Unused\n");
    dir.put("a.inp", kNotes);
    testkit::ProgramRun r;
    r.dir = dir.path();
    r.command = testkit::shell_quote(testkit::program_path("zolmmenu")) + " 1";
    r.keys = "<Enter><Enter>a<Tab>a.inp<Enter>";  // RUN, the first program: input a, output a.inp
    testkit::run_program(r);
    return {read_or_none(dir / "a.inp"), testkit::ScreenDump::read(dir / "dump.txt").text()};
}

// The data manager (program XA) run by hand on the command file that
// reads an SPSS portable file and saves into notes.txt, a file of the
// person's, with the SAVE sentence's clause; env as for HostRun::run.
Left data_manager_road(const std::string& clause, const std::string& env = "") {
    host_test::HostRun x("zolmdmpc", {"zolmdmpc1.ovl"});
    x.write("ZOLMINIT.INI", "XA 4G 2R 3V 1M 0E 1D\r\nZOLMTRAX.INP\r\nZOLMTRAX.OUT\r\n");
    fs::copy_file(std::string(ZOLM_SOURCE_DIR) + "/convert/spssport/tests/data/people.por", x.path("people.por"));
    x.write("notes.txt", kNotes);
    x.write("other.txt", kNotes);
    x.write("ZOLMTRAX.INP", "READ SFILE IS 'people.por'. FORMAT IS SPSS./\r\nSAVE SFILE IS 'notes.txt'. " + clause +
                                "/\r\nfinish/\r\n");
    // A question answered about another file covers only that file.
    struct stat st {};
    const std::string other = ::stat(x.path("other.txt").c_str(), &st) == 0
                                  ? std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino)
                                  : std::string();
    std::string vars = env;
    if (vars == "other") vars = "ZOLM_REPLACE_ASKED=" + other;
    const int rc = x.run("XA ZOLMTRAX.INP", vars);
    return {x.read("notes.txt"), x.console + read_or_none(x.path("ZOLMTRAX.OUT")) + "\nexit " + std::to_string(rc)};
}

// A run's listing written over an old one under the output mode Overwrite
// goes into the old file: it keeps its mode and its links.
TEST(KeepRoads, OverwritingAListingKeepsItsModeAndLinks) {
    testkit::TempDir dir;
    for (const char* f : {"example.inp", "example.dat"})
        fs::copy_file(std::string(ZOLM_SOURCE_DIR) + "/examples/" + f, dir / f);
    dir.put("ZOLM90.CFG", "SETRUN : 2Input  2Output 2Rmode  2Vmode  3Omode  0Unused 0Unused 0Unused\n");
    auto run = [&](const std::string& prelude = "") {
        testkit::ProgramRun r;
        r.dir = dir.path();
        r.prelude = prelude;
        if (!prelude.empty()) r.dump_file.clear();  // the screen's dump would pass the limit
        r.command = testkit::shell_quote(testkit::program_path("zolm")) + " ZA IN=example.inp OUT=ex.out /Q";
        r.env = "DNEWS=" + testkit::shell_quote(fs::path(testkit::program_path("zolm")).parent_path().string());
        return testkit::run_program(r);
    };
    ASSERT_EQ(run(), 0);
    const std::string first = testkit::read_text(dir / "ex.out");
    ASSERT_EQ(::chmod((dir / "ex.out").c_str(), 0600), 0);
    fs::create_hard_link(dir / "ex.out", dir / "copy.out");
    ASSERT_EQ(run(), 0);
    struct stat st {};
    ASSERT_EQ(::stat((dir / "ex.out").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_nlink, 2u);
    EXPECT_LT(testkit::read_text(dir / "copy.out").size(), first.size() * 3 / 2) << "overwritten, not appended";
    // No room for a new listing as long as the old one and a margin (here
    // no file may grow past a few KB; the shell's blocks are of 512 or 1024
    // bytes): the old listing is not emptied, nothing runs, and the person
    // is told what room was wanted.
    const std::string second = testkit::read_text(dir / "ex.out");
    ASSERT_GT(second.size(), 4096u);
    EXPECT_EQ(run("ulimit -f 4;"), 4);
    EXPECT_EQ(testkit::read_text(dir / "ex.out"), second);
    EXPECT_NE(testkit::read_text(dir / "out.txt").find("too little room for a new listing: no file may grow past "),
              std::string::npos)
        << testkit::read_text(dir / "out.txt");
    EXPECT_NE(testkit::read_text(dir / "out.txt").find("64 KB more): nothing ran, it is unchanged."), std::string::npos)
        << testkit::read_text(dir / "out.txt");
}

// The menu's RUN completes the output "old" with the type .OUT; a file
// old.out is on disk: the question names that file, as the run then
// writes it.
TEST(KeepRoads, TheMenusRunAsksAboutTheOutputFileOnDisk) {
    testkit::TempDir dir;
    dir.put("ZOLM90.CFG", "SETRUN : 1Input  1Output 1Rmode  1Vmode  1Omode  0Unused 0Unused 0Unused\n");
    dir.put("a.inp", kNotes);
    dir.put("old.out", "an earlier listing\n");
    testkit::ProgramRun r;
    r.dir = dir.path();
    r.command = testkit::shell_quote(testkit::program_path("zolmmenu")) + " 1";
    r.keys = "<Enter><Enter>a<Tab>old<Enter>";  // RUN, the first program: input a, output old
    testkit::run_program(r);
    const std::string shown = testkit::ScreenDump::read(dir / "dump.txt").text();
    EXPECT_NE(shown.find("Output file " + (dir / "old.out") + " already exists."), std::string::npos) << shown;
    EXPECT_FALSE(fs::exists(dir / "old.OUT"));
}

// A plot-file output program whose output is its input.
Left plotout_road(const std::string& program) {
    testkit::TempDir dir;
    dir.put("d.plt", kNotes);
    testkit::ProgramRun r;
    r.dir = dir.path();
    r.command = testkit::shell_quote(testkit::program_path(program)) + " d.plt " +
                (program == "pageout" ? std::string("D.PLT") : "HP7475.DRV D.PLT");
    r.keys_file = "";
    r.dump_file = "";
    const int rc = testkit::run_program(r);
    return {testkit::read_text(dir / "d.plt"), testkit::read_text(dir / "out.txt") + "\nexit " + std::to_string(rc)};
}

// The menu's editor opening a file that is not text (a plot file's bytes:
// NULs, control bytes, a last line without its end), then Alt-S with no
// edit.
Left editor_road() {
    testkit::TempDir dir;
    static const char kBytes[] = "PLOTFILE\0\x01\x02\x10\r\n\x03\0\0\x7f\x80\xff\tend";
    const std::string plot(kBytes, sizeof kBytes - 1);
    dir.put("ex.plt", plot);
    testkit::ProgramRun r;
    r.dir = dir.path();
    r.command = testkit::shell_quote(testkit::program_path("zolmmenu")) + " 1";
    r.keys = "<Down><Enter><F2>oex.plt<Enter><Wait><Alt-S>";  // EDIT, FILE Open ex.plt, Save
    testkit::run_program(r);
    const std::string after = testkit::read_text(dir / "ex.plt");
    return {after == plot ? kNotes : after, testkit::ScreenDump::read(dir / "dump.txt").text()};
}

// The menu's editor in dir, keys after EDIT: the first row of the text
// it shows at its end, and its screen.
Left menu_editor_text(const testkit::TempDir& dir, const std::string& keys) {
    testkit::ProgramRun r;
    r.dir = dir.path();
    r.command = testkit::shell_quote(testkit::program_path("zolmmenu")) + " 1";
    r.keys = "<Down><Enter>" + keys;
    testkit::run_program(r);
    const testkit::ScreenDump shown = testkit::ScreenDump::read(dir / "dump.txt");
    return {shown.trimmed_row(1) + "\n", shown.text()};
}

// The notes typed into the menu's editor and never saved (its key script
// runs out), then the work file cut to two thirds (its line records
// whole): the next EDIT shows the notes and says so, and the cut file is
// kept aside whole.
Left damaged_workfile_road() {
    testkit::TempDir dir;
    menu_editor_text(dir, "my notes");
    const std::string whole = testkit::read_text(dir / "ZOLMEDIT.TMP");
    const std::string cut = whole.substr(0, whole.size() * 2 / 3);
    dir.put("ZOLMEDIT.TMP", cut);
    Left left = menu_editor_text(dir, "");
    if (read_or_none(dir / "ZOLMEDIT.TMP.BAD") != cut) left.file = "the cut work file was not kept whole";
    return left;
}

// The notes typed into the menu's editor and never saved; then a run that
// brings its own instructions (`zolm ZA example.inp /I`) asks whether to
// save them first, Yes, and its key script runs out at "Save as File:".
// The next `zolm ZA /I` and the menu's EDIT both show the notes.
Left question_road() {
    testkit::TempDir dir;
    for (const char* f : {"example.inp", "example.dat"})
        fs::copy_file(std::string(ZOLM_SOURCE_DIR) + "/examples/" + f, dir / f);
    menu_editor_text(dir, "my notes");
    const auto zolm = [&](const std::string& args, const std::string& keys) {
        testkit::ProgramRun r;
        r.dir = dir.path();
        r.command = testkit::shell_quote(testkit::program_path("zolm")) + " " + args;
        r.env = "DNEWS=" + testkit::shell_quote(fs::path(testkit::program_path("zolm")).parent_path().string());
        r.keys = keys;
        testkit::run_program(r);
        return testkit::ScreenDump::read(dir / "dump.txt");
    };
    // The listing's pauses, then Yes to "Save Current File?".
    Left left{"", zolm("ZA example.inp /I", "<Wait><Enter><Wait><Enter><Wait><Enter><Wait><Enter>").text()};
    left.file = zolm("ZA /I", "<Wait>").trimmed_row(1) + "\n";
    const Left menu = menu_editor_text(dir, "");
    if (menu.file != left.file) left.file = "the menu's EDIT shows " + menu.file;
    return left;
}

TEST(KeepRoads, EveryRoadLeavesThePersonsFileOrAsks) {
    const std::string plot =
        "/PROBLEM TITLE IS 'KEPT PLOT'.\n"
        "/INPUT VARIABLES = 2. FORMAT IS '(2F4.0)'. FILE IS 'plot.dat'.\n"
        "/VARIABLE NAMES = X, Y.\n";
    const auto save = [&](const std::string& paragraph) { return plot + paragraph + "\n/END\n/FINISH\n"; };
    const std::vector<Road> roads = {
        {"zolmgrp1", "PLOT FILE naming a file of another kind", "THE FILE NAMED BY FILE IS NOT A PLOT FILE",
         [&] { return host_road(plot + "/PLOT XVAR = X. YVAR = Y. FILE = 'victim.dat'.\n/END\n", "victim.dat"); }},
        {"ki", "Ctrl-S (save as) onto another file", "Replace the data file other? (y/n)",
         [] { return ki_road("other.KIA", "<Alt-O>demo<Enter><Ctrl-S>other<Enter>"); }},
        {"ki", "Alt-F2 onto a file of the person's", "Replace keep.txt? (y/n)",
         [] { return ki_road("keep.txt", "<Alt-O>demo<Enter><Alt-F2>keep.txt<Enter>"); }},
        {"ki", "Alt-F3 (text export)", "Replace keep.txt? (y/n)",
         [] { return ki_road("keep.txt", "<Alt-O>demo<Enter><Alt-F3>keep.txt<Enter>"); }},
        {"ki", "Alt-F4 (port file)", "Replace keep.por? (y/n)",
         [] { return ki_road("keep.por", "<Alt-O>demo<Enter><Alt-F4>keep.por<Enter><Enter>"); }},
        {"ki", "verification report through a link NAME.ver", "Replace the file demo.ver? (y/n)",
         [] { return ki_road("demo.ver", "<Alt-V>demo<Enter>"); }},
        {"ki", "verification opened with its report declined", "demo.ver was not replaced: verification did not start.",
         [] { return ki_road("demo.ver", "<Alt-V>demo<Enter>n<Enter>"); }},
        {"ki", "verification started with its report declined",
         "demo.ver was not replaced: verification did not start.",
         [] { return ki_road("demo.ver", "<Alt-O>demo<Enter><Alt-V>n<Enter>"); }},
        {"ki", "definition file cut inside its case count", "the file is opened read-only.",
         [] { return ki_cut_road(); }},
        {"ki", "autosave onto a disk that is full", "File too large", [] { return ki_autosave_road(); }},
        {"ki", "window closed while a row is keyed, a value in its field", "         7        ***",
         [] { return ki_closed_window_road(); }},
        {"ki", "F4 (a selection) after a value keyed", "        99          7", [] { return ki_selection_road(); }},
        {"ki", "autosave onto a full disk, rows typed ahead", "File too large", [] { return ki_typed_ahead_road(); }},
        {"ki", "keys into a definition file cut short", "Values cannot be keyed into it.",
         [] { return ki_read_only_keying_road(); }},
        {"ki", "an import's boxes on a terminal", "read errfile.txt", [] { return ki_import_boxes_road(); }},
        {"ki", "verification of a text keyed in another case", "Verification", [] { return ki_verify_case_road(); }},
        {"trax", "target file that exists", "again to overwrite", [] { return trax_road(); }},
        {"zolm", "OUT= naming the input under Overwrite", "nothing ran", [] { return driver_road("EXAMPLE.INP"); }},
        {"zolmmenu", "RUN's output naming the input under Overwrite", "is the input file: nothing ran",
         [] { return menu_road(); }},
        {"zolmgrp1", "SAVE ... NEW onto the file INPUT reads", "THE SAVE FILE IS A FILE THIS RUN READS OR WRITES",
         [&] {
             return host_road(
                 "/PROBLEM TITLE IS 'SAVE'.\n/INPUT VARIABLES = 2. FORMAT IS '(2F4.0)'. FILE IS 'plot.dat'.\n"
                 "/VARIABLE NAMES = X, Y.\n/SAVE FILE IS 'PLOT.DAT'. NEW. CODE IS A.\n/END\n/FINISH\n",
                 "plot.dat");
         }},
        {"zolmgrp1", "SAVE onto a file of another kind", "IS NOT A ZOLM FILE",
         [&] { return host_road(save("/SAVE FILE IS 'notes.txt'. CODE IS A."), "notes.txt"); }, 4},
        {"zolmgrp1", "SAVE ... NEW onto a file of another kind",
         "THE FILE NAMED IN THE SAVE PARAGRAPH IS NOT A ZOLM FILE",
         [&] { return host_road(save("/SAVE FILE IS 'notes.txt'. NEW. CODE IS A."), "notes.txt"); }, 4},
        {"zolmgrp1", "SAVE ... PORT onto a file of another kind",
         "THE FILE NAMED IN THE SAVE PARAGRAPH IS NOT A PORT FILE",
         [&] { return host_road(save("/SAVE FILE IS 'notes.txt'. PORT. CODE IS P1."), "notes.txt"); }, 4},
        {"zolmgrp1", "SAVE FORMAT F onto a file of another kind",
         "THE FILE NAMED IN THE SAVE PARAGRAPH IS NOT A FILE WRITTEN WITH FORMAT F",
         [&] { return host_road(save("/SAVE FILE IS 'notes.txt'. FORMAT IS F."), "notes.txt"); }, 4},
        {"zolmdmpc", "SAVE ... PORT onto a file of another kind",
         "THE FILE NAMED IN THE SAVE PARAGRAPH IS NOT A PORT FILE",
         [] { return data_manager_road("PORT. CODE = P1."); }, 4},
        {"zolmdmpc", "SAVE ... FORMAT IS SPSS onto a file of another kind",
         "OUTPUT FILE notes.txt IS NOT AN SPSS PORTABLE FILE: IT IS LEFT AS IT IS",
         [] { return data_manager_road("FORMAT IS SPSS."); }, 4},
        {"zolmdmpc", "SAVE ... FORMAT IS SAS onto a file of another kind",
         "OUTPUT FILE notes.txt IS NOT A SAS TRANSPORT FILE: IT IS LEFT AS IT IS",
         [] { return data_manager_road("FORMAT IS SAS."); }, 4},
        {"zolmdmpc", "SAVE into a save file onto a file of another kind", "IS NOT A SAVE FILE OF THE PACKAGE",
         [] { return data_manager_road("CODE = P1."); }, 4},
        {"zolmdmpc", "SAVE ... PORT, the replace asked about another file",
         "THE FILE NAMED IN THE SAVE PARAGRAPH IS NOT A PORT FILE",
         [] { return data_manager_road("PORT. CODE = P1.", "other"); }, 4},
        {"pageout", "output that is the input", "is the input file", [] { return plotout_road("pageout"); }},
        {"penout", "output that is the input", "is the input file", [] { return plotout_road("penout"); }},
        {"zolmmenu", "the editor's Alt-S on a plot file opened", "Not saved: ex.plt is not a text file",
         [] { return editor_road(); }},
        {"zolmmenu", "the editor on its work file cut to two thirds",
         "Work file damaged: 1 line recovered; old file kept as ZOLMEDIT.TMP.BAD",
         [] { return damaged_workfile_road(); }},
        {"zolm", "the key script run out at the question before the host's editor",
         "Save as File:", [] { return question_road(); }},
    };
    for (const Road& r : roads) {
        SCOPED_TRACE(std::string(r.program) + ": " + r.road);
        const Left left = r.run();
        EXPECT_EQ(left.file, kNotes) << left.shown;
        EXPECT_NE(left.shown.find(r.shown), std::string::npos) << left.shown;
        if (r.exit >= 0) {
            EXPECT_TRUE(left.shown.ends_with("\nexit " + std::to_string(r.exit))) << left.shown;
        }
    }
}

// Two ki programs: the first has demo open with a case keyed and not yet
// saved; the second, started from the first one's command prompt on a data
// file of its own, names demo's files in every file command. Each is
// refused, naming the file and the program that holds it; the first one
// then saves its case, and demo opens with all its cases.
TEST(KeepRoads, TheFilesOfADataFileAnotherKiHoldsAreNeverWritten) {
    const struct {
        const char* road;
        const char* keys;  // the second ki's, after opening its own file
    } roads[] = {
        {"Ctrl-S (save as) onto demo", "<Ctrl-S>demo<Enter>"},
        {"Alt-F2 onto demo.DCH", "<Alt-F2>demo.DCH<Enter>"},
        {"Alt-F2 onto demo.KIA", "<Alt-F2>demo.KIA<Enter>"},
        {"Alt-F3 onto demo.KIA", "<Alt-F3>demo.KIA<Enter>"},
        {"Alt-F3 onto demo.BAK, through a link", "<Alt-F3>link.txt<Enter>"},
        {"Alt-F4 onto demo.DCH", "<Alt-F4>demo.DCH<Enter><Enter>"},
    };
    for (const auto& r : roads) {
        SCOPED_TRACE(r.road);
        ki_test::KiRun ki;
        ASSERT_EQ(ki.run(ki_test::kMakeDemo), 0);
        ASSERT_EQ(ki.run("<Alt-N>other<Down>2<Alt-S><Esc>1<Enter>2<Enter><Alt-S><Esc><Esc>"), 0);
        fs::create_symlink("demo.BAK", ki.dir / "link.txt");
        ki.dir.put("demo.BAK", kNotes);
        ki.dir.put("second.txt", std::string("<Alt-O>other<Enter>") + r.keys);
        ki.dir.put("second.sh", "ZOLM_KEYS_FILE=second.txt ZOLM_SCREEN_DUMP=second.dump '" +
                                    testkit::program_path("ki") + "' > second.out 2>&1 < /dev/null\n");
        EXPECT_EQ(ki.run("<Alt-O>demo<Enter><Ctrl-End><Down>60<Enter>3<Enter><Alt-D>/bin/sh second.sh<Enter>exit<Enter>"
                         "<Alt-S><Esc><Esc>"),
                  0);
        const std::string second = testkit::read_text(ki.dir / "second.dump");
        EXPECT_NE(second.find("demo.DCH is in use by another program"), std::string::npos) << second;
        EXPECT_EQ(testkit::read_text(ki.dir / "demo.BAK").size(), 54u);  // the first one's save
        ki.run("<Alt-O>demo<Enter>");
        EXPECT_EQ(ki.row(0, 0, 10), "File: demo") << ki_shown(ki);
        EXPECT_FALSE(ki.shows("read-only")) << ki_shown(ki);
        EXPECT_EQ(ki.row(5, 0, 21), "        60          3") << ki_shown(ki);
        EXPECT_EQ(testkit::read_text(ki.dir / "other.KIA").size(), 18u);
    }
}

// A save of each kind onto a file of its own kind (or an empty one) is
// written, and so is the same save run again onto what it wrote: NEW and
// PORT replace the file, FORMAT F writes it afresh, a save file gains a
// data set.
TEST(KeepRoads, SavesWriteFilesOfTheirOwnKind) {
    const std::string plot =
        "/PROBLEM TITLE IS 'OWN KIND'.\n"
        "/INPUT VARIABLES = 2. FORMAT IS '(2F4.0)'. FILE IS 'plot.dat'.\n"
        "/VARIABLE NAMES = X, Y.\n";
    struct Case {
        const char* paragraph;
        const char* second;  // the second run's paragraph (a plain SAVE after NEW)
    };
    const Case cases[] = {
        {"/SAVE FILE IS 'out.sav'. NEW. CODE IS A.", "/SAVE FILE IS 'out.sav'. NEW. CODE IS A."},
        {"/SAVE FILE IS 'out.sav'. NEW. CODE IS A.", "/SAVE FILE IS 'out.sav'. CODE IS B."},
        {"/SAVE FILE IS 'out.por'. PORT. CODE IS P1.", "/SAVE FILE IS 'out.por'. PORT. CODE IS P2."},
        {"/SAVE FILE IS 'out.txt'. FORMAT IS F.", "/SAVE FILE IS 'out.txt'. FORMAT IS F."},
        {"/SAVE FILE IS 'out.txt'. FORMAT IS G.", "/SAVE FILE IS 'out.txt'. FORMAT IS G."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.paragraph);
        host_test::HostRun h("zolmgrp1", {"zolmza1.ovl"});
        h.write("ZOLM90.CFG", host_test::kConfig);
        h.write("ZOLMINIT.INI", "ZA01G02R02V01M00E01D\nrun.inp\nrun.out\n");
        h.write("ZOLMPLOT.CFG", "");
        h.write("plot.dat", "   1 2.1\n   2 3.9\n   3 6.2\n   4 7.8\n");
        const std::string file = std::string(c.paragraph).substr(15, 7);
        h.write(file, "");  // an empty file is taken as the kind's own
        std::size_t first = 0;
        for (const char* paragraph : {c.paragraph, c.second}) {
            h.write("run.inp", plot + paragraph + "\n/END\n/FINISH\n");
            EXPECT_EQ(h.run(), 0) << h.console << h.read("run.out");
            EXPECT_NE(h.read("run.out").find("FILE HAS BEEN COMPLETED."), std::string::npos) << h.read("run.out");
            const std::size_t size = h.read(file).size();
            if (first == 0) {
                EXPECT_GT(size, 0u);
                first = size;
            } else if (const std::string second = c.second; second.find("NEW") == std::string::npos &&
                                                            second.find("PORT") == std::string::npos &&
                                                            second.find("FORMAT") == std::string::npos) {
                EXPECT_GT(size, first) << "a data set added to the save file";
            } else {
                EXPECT_EQ(size, first) << "replaced, not added to";
            }
        }
    }
}

// Two runs from two folders appending their listings to one file at the
// same time (the output mode Append, five runs each through the batch
// driver): the file holds all ten listings, each whole, one after the
// other, and every run ends well.
TEST(KeepRoads, ListingsAppendedAtOnceArriveWhole) {
    testkit::TempDir dir;
    const std::string cfg = "SETRUN : 2Input  1Output 1Rmode  2Vmode  2Omode  0Unused 0Unused 0Unused\n";
    for (const char* who : {"A", "B"}) {
        const fs::path d = dir / who;
        fs::create_directory(d);
        fs::copy_file(std::string(ZOLM_SOURCE_DIR) + "/examples/example.dat", d / "example.dat");
        testkit::write_text(d / "ZOLM90.CFG", cfg);
        testkit::write_text(d / "p.inp", std::string("/PROBLEM TITLE IS 'RUN FROM FOLDER ") + who +
                                             "'.\n/INPUT VARIABLES ARE 3. FORMAT IS '(3F6.1)'. "
                                             "FILE IS 'example.dat'.\n/VARIABLE NAMES ARE SEX, HEIGHT, WEIGHT.\n"
                                             "/END\n/FINISH\n");
    }
    fs::create_directory(dir / "out");
    const std::string zolm = testkit::shell_quote(testkit::program_path("zolm"));
    testkit::ProgramRun r;
    r.dir = dir.path();
    r.command =
        "sh -c " + testkit::shell_quote("for d in A B; do (cd $d && for i in 1 2 3 4 5; do " + zolm +
                                        " ZA p.inp 'OUT=..\\out\\l.out' /Q >/dev/null 2>&1; echo $? >>../rc.$d; "
                                        "done) & done; wait");
    r.keys_file = "";
    r.dump_file = "";
    r.prelude =
        "export DNEWS=" + testkit::shell_quote(fs::path(testkit::program_path("zolm")).parent_path().string()) + ";";
    ASSERT_EQ(testkit::run_program(r), 0) << testkit::read_text(dir / "out.txt");
    for (const char* who : {"A", "B"})
        EXPECT_EQ(testkit::read_text(dir / (std::string("rc.") + who)), "0\n0\n0\n0\n0\n");
    // Each listing names its folder in its title; another's title before
    // its end would be a listing cut into by the other run.
    std::istringstream listing(testkit::read_text(dir.path() + "/out/l.out"));
    int ended = 0, from_a = 0;
    char now = 0;
    for (std::string line; std::getline(listing, line);) {
        const std::size_t at = line.find("RUN FROM FOLDER ");
        if (at != std::string::npos) {
            const char who = line[at + 16];
            if (now == 0) {
                now = who;
                from_a += who == 'A';
            }
            EXPECT_EQ(who, now) << "listing " << ended + 1 << " is cut into";
        }
        if (line.find("PROGRAM TERMINATED") != std::string::npos) {
            EXPECT_NE(now, 0) << "an end without its listing";
            ++ended;
            now = 0;
        }
    }
    EXPECT_EQ(ended, 10);
    EXPECT_EQ(from_a, 5);
}

// The files the programs make for the person (a data file ki saves, the
// plot file a run keeps, a plot file the plot program saves as) take the
// mode the person's umask gives; the work file of a run stays the
// program's own.
TEST(KeepRoads, FilesMadeForThePersonTakeThePersonsUmask) {
    const auto mode_of = [](const fs::path& p) {
        struct stat st {};
        return ::stat(p.c_str(), &st) == 0 ? static_cast<unsigned>(st.st_mode & 0777) : 0u;
    };
    ki_test::KiRun ki;
    ki.prelude = "umask 022;";
    ASSERT_EQ(ki.run(ki_test::kMakeDemo), 0);
    EXPECT_EQ(mode_of(ki.dir / "demo.DCH"), 0644u);
    EXPECT_EQ(mode_of(ki.dir / "demo.KIA"), 0644u);

    host_test::HostRun h("zolmgrp1", {"zolmza1.ovl"});
    h.write("ZOLM90.CFG", host_test::kConfig);
    h.write("ZOLMINIT.INI", "ZA01G02R02V01M00E01D\nrun.inp\nrun.out\n");
    h.write("ZOLMPLOT.CFG", "");
    h.write("plot.dat", "   1 2.1\n   2 3.9\n   3 6.2\n   4 7.8\n");
    h.write("run.inp",
            "/PROBLEM TITLE IS 'KEPT'.\n/INPUT VARIABLES = 2. FORMAT IS '(2F4.0)'. FILE IS 'plot.dat'.\n"
            "/VARIABLE NAMES = X, Y.\n/PLOT XVAR = X. YVAR = Y. FILE = kept.\n/END\n/FINISH\n");
    ASSERT_EQ(h.run("", "", "umask 022;"), 0) << h.console << h.read("run.out");
    EXPECT_EQ(mode_of(h.path("kept.PLT")), 0644u);

    testkit::ProgramRun plot;
    plot.dir = h.path("");
    plot.prelude = "umask 022;";
    plot.command = testkit::shell_quote(testkit::program_path("zolmplot"));
    plot.keys = "<Enter>kept.PLT<Enter><F2>Asaved.plt<Enter>";
    EXPECT_EQ(testkit::run_program(plot), 3);
    EXPECT_EQ(mode_of(h.path("saved.plt")), 0644u);
}

// What a killed run left in the temporary directory goes at the start of
// the next run, a host's in batch as well as the plot program's on its
// screen; a scratch file some program holds stays.
TEST(KeepRoads, StartsSweepStaleScratchFilesAndSpareHeldOnes) {
    testkit::TempDir tmp;
    // Named as the kit names a scratch file, and aged.
    const auto plant = [&](std::string_view before, std::string_view after) {
        std::string path;
        const int fd = zolm::kit::create_marked(tmp.path() + "/", before, after, path);
        EXPECT_GE(fd, 0) << before;
        if (fd >= 0) ::close(fd);
        fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(1));
        return fs::path(path).filename().string();
    };
    const std::vector<std::string> host_left = {plant("zolmdm", ".sav"), plant("zolmdm", ".por"),
                                                plant("ZOLMSAID", ".tmp"), plant("zolmctl", ".tmp")};
    const std::vector<std::string> plot_left = {plant("VAR&&&", ".TMP"), plant("DATA&&", ".TMP"),
                                                plant("ZOLMSAID", ".tmp")};
    const std::string held_name = plant("zolmdm", ".por");
    const int held = ::open((tmp / held_name).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    const std::string tmpdir = "TMPDIR=" + testkit::shell_quote(tmp.path());

    host_test::HostRun h("zolmgrp1", {"zolmza1.ovl"});
    h.write("ZOLM90.CFG", host_test::kConfig);
    h.write("ZOLMINIT.INI", "ZA01G02R02V01M00E01D\nrun.inp\nrun.out\n");
    h.write("run.inp",
            "/PROBLEM TITLE IS 'SWEPT'.\n/INPUT VARIABLES = 2. FORMAT IS '(2I4)'. FILE IS 'run.dat'.\n"
            "/VARIABLE NAMES = X, Y.\n/END\n/FINISH\n");
    h.run("", tmpdir);
    for (const auto& n : host_left) EXPECT_FALSE(fs::exists(tmp / n)) << n << "\n" << h.console;

    testkit::TempDir dir;
    testkit::ProgramRun r;
    r.dir = dir.path();
    r.command = testkit::shell_quote(testkit::program_path("zolmplot"));
    r.env = tmpdir;
    testkit::run_program(r);  // the screen opens, the key script runs out
    for (const auto& n : plot_left) EXPECT_FALSE(fs::exists(tmp / n)) << n;

    EXPECT_TRUE(fs::exists(tmp / held_name));
    ::close(held);
}

// The converter sweeps at its start what a killed transfer left in the
// temporary directory: the filters' page pools (numbered as its counter
// names them), the data manager's start-up, console and screen files and
// the view's printout; a pool another converter holds stays. The plot
// program sweeps its chart scratch files from the scratch directory the
// configuration names (the working directory by default).
TEST(KeepRoads, TraxAndTheChartsSweepWhatAKilledRunLeft) {
    testkit::TempDir tmp, dir;
    const auto plant = [](const fs::path& p) {
        testkit::write_text(p, "left");
        fs::last_write_time(p, fs::file_time_type::clock::now() - std::chrono::hours(2));
    };
    const auto made = [&](const testkit::TempDir& in, std::string_view before, std::string_view after) {
        std::string path;
        const int fd = zolm::kit::create_marked(in.path() + "/", before, after, path);
        EXPECT_GE(fd, 0) << before;
        if (fd >= 0) ::close(fd);
        return fs::path(path).filename().string();
    };
    const std::vector<std::string> trax_left = {"PMF0.TMP",
                                                "PMF1234.TMP",
                                                made(tmp, "zolmtrax", ".ini"),
                                                made(tmp, "zolmtrax", ".txt"),
                                                made(tmp, "zolmtrax", ".scr"),
                                                made(tmp, "zolmtrax-prn", ".txt")};
    for (const auto& n : trax_left) plant(tmp / n);
    plant(tmp / "PMF77.TMP");
    plant(tmp / "PMFX.TMP");  // not a pool's name
    const int held = ::open((tmp / "PMF77.TMP").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    testkit::ProgramRun r;
    r.dir = dir.path();
    r.command = testkit::shell_quote(testkit::program_path("trax"));
    r.env = "TMPDIR=" + testkit::shell_quote(tmp.path());
    testkit::run_program(r);  // the form opens, the key script runs out
    for (const auto& n : trax_left) EXPECT_FALSE(fs::exists(tmp / n)) << n;
    EXPECT_TRUE(fs::exists(tmp / "PMF77.TMP"));
    EXPECT_TRUE(fs::exists(tmp / "PMFX.TMP"));
    ::close(held);

    const std::vector<std::string> chart_left = {made(dir, "VAR&&&", ".TMP"), made(dir, "DATA&&", ".TMP")};
    for (const auto& n : chart_left) plant(dir / n);
    r.command = testkit::shell_quote(testkit::program_path("zolmplot"));
    testkit::run_program(r);
    for (const auto& n : chart_left) EXPECT_FALSE(fs::exists(dir / n)) << n;
}

}  // namespace
