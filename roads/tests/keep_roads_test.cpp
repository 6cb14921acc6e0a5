// Every road that writes a file a person names or owns, run through the
// real program on a file of the person's planted under the name it writes
// (or a file another program changed since this one read it): each leaves
// the file as it was, and says so or asks first.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "dataentry/tests/kirun.h"
#include "hosts/tests/host_run.h"
#include "testkit/files.h"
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

TEST(KeepRoads, EveryRoadLeavesThePersonsFileOrAsks) {
    const std::string plot =
        "/PROBLEM TITLE IS 'KEPT PLOT'.\n"
        "/INPUT VARIABLES = 2. FORMAT IS '(2F4.0)'. FILE IS 'plot.dat'.\n"
        "/VARIABLE NAMES = X, Y.\n";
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
         [] { return ki_road("keep.por", "<Alt-O>demo<Enter><Alt-F4>keep.por<Enter>"); }},
        {"ki", "verification report through a link NAME.ver", "Replace the file demo.ver? (y/n)",
         [] { return ki_road("demo.ver", "<Alt-V>demo<Enter>"); }},
        {"trax", "target file that exists", "Target file already exist", [] { return trax_road(); }},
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
        {"pageout", "output that is the input", "is the input file", [] { return plotout_road("pageout"); }},
        {"penout", "output that is the input", "is the input file", [] { return plotout_road("penout"); }},
        {"zolmmenu", "the editor's Alt-S on a plot file opened", "Not saved: ex.plt is not a text file",
         [] { return editor_road(); }},
    };
    for (const Road& r : roads) {
        SCOPED_TRACE(std::string(r.program) + ": " + r.road);
        const Left left = r.run();
        EXPECT_EQ(left.file, kNotes) << left.shown;
        EXPECT_NE(left.shown.find(r.shown), std::string::npos) << left.shown;
    }
}

}  // namespace
