// The plot program's File menu in every state a person reaches by keys on
// the headless screen: plots edited and not saved, a data file opened after
// a chart was drawn on another, and a data file with no chart drawn yet.
// Each action gives its question, its refusal or the right picture; a data
// source opened after another starts its chart choice afresh; the charts'
// scratch files go where they can be written.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "hosts/tests/host_run.h"
#include "platform/kit/files/holders.h"
#include "platform/kit/files/workfile.h"
#include "testkit/files.h"
#include "testkit/program_pty.h"
#include "testkit/program_run.h"

namespace {

namespace fs = std::filesystem;

// A run of zolmgrp1 that writes the save file ysq.sav of ID, YSQ and BAR
// and the plot file plots.plt (YSQ against ID), kept for the whole suite.
class Fixtures {
public:
    static const Fixtures& get() {
        static const Fixtures f;
        return f;
    }
    std::string save, plots, empty;  // empty: a plot file without plots

private:
    Fixtures() {
        host_test::HostRun h("zolmgrp1", {"zolmza1.ovl"});
        h.write("ZOLM90.CFG", host_test::kConfig);
        h.write("ZOLMINIT.INI", "ZA01G02R02V01M00E01D\nrun.inp\nrun.out\n");
        h.write("ZOLMPLOT.CFG", testkit::read_text(fs::path(ZOLM_BIN_DIR) / "ZOLMPLOT.CFG"));
        h.write("ysq.dat", "   1   1   3\n   2   4   1\n   3   9   4\n   4  16   1\n   5  25   5\n   6  36   9\n");
        h.write("run.inp",
                "/PROBLEM TITLE IS 'SQUARES'.\n"
                "/INPUT VARIABLES = 3. FORMAT IS '(3F4.0)'. FILE IS 'ysq.dat'.\n/VARIABLE NAMES = ID, YSQ, BAR.\n"
                "/PLOT XVAR = ID. YVAR = YSQ. SIZE = 30, 12. FILE = 'plots.plt'.\n"
                "/SAVE FILE IS 'ysq.sav'. CODE IS YSQ. NEW.\n/END\n/FINISH\n");
        EXPECT_EQ(h.run(), 0) << h.console << h.read("run.out");
        save = testkit::read_text(h.path("ysq.sav"));
        plots = testkit::read_text(h.path("plots.plt"));
        // A plot file that holds the end record alone (as a run's PLOT
        // paragraph starts one, framed as the run writes it).
        const std::string end_record("\x01\0\0\0\x01\0\0\0\x0f\x27\0\0\0\x3c\x1c\x46\0\x3c\x1c\x46$EOF$EOF$EOF", 32);
        empty = "\x80" + end_record + "\x84";
    }
};

// The keys that erase the name a file dialog offers (the folder and a
// pattern) in dir.
std::string erase_offered(const fs::path& dir) {
    std::string keys = "<End>";
    for (std::size_t i = 0; i < dir.string().size() + 16; ++i) keys += "<Bksp>";
    return keys;
}

class FileMenuRoad : public ::testing::Test {
protected:
    void SetUp() override {
        const Fixtures& f = Fixtures::get();
        std::ofstream(dir / "ZOLM90.CFG")
            << "# ZOLM configuration\nPRINTER:LPT1\nOUTTYPE:.LST\nPLOTINI:" << (dir / "ZOLMPLOT.CFG").string() << "\n";
        fs::copy_file(fs::path(ZOLM_BIN_DIR) / "ZOLMPLOT.CFG", dir / "ZOLMPLOT.CFG");
        testkit::write_text(dir / "ysq.sav", f.save);
        testkit::write_text(dir / "plots.plt", f.plots);
        // Two variables read with (I2,F5.1): three good cases.
        testkit::write_text(dir / "two.dat", " 1  2.5\n 2  3.5\n 1  4.0\n");
    }
    // Runs the program on keys; returns its exit code (3: the keys ran out
    // at a key wait).
    int run(const std::string& keys, const std::string& extra_env = "", const std::string& args = "") {
        testkit::ProgramRun r;
        r.dir = dir.string();
        r.command = testkit::shell_quote(program) + (args.empty() ? "" : " " + args);
        r.keys = keys;
        r.env = "ZOLMCFG=" + (dir / "ZOLM90.CFG").string() + " " + extra_env;
        r.unset = {"DNEWS", "ZOLM_GRAPHICS"};
        r.timeout = 60;
        r.dump_file = (dir / "dump.txt").string();
        r.console_file = (dir / "console.txt").string();
        return testkit::run_program(r);
    }
    std::string dump() const { return testkit::read_text(dir / "dump.txt"); }
    // The file-type choice (from the plot file, Right: port, save, raw) and
    // the name.
    std::string open_kind(int right, const std::string& name) const {
        std::string k;
        for (int i = 0; i < right; ++i) k += "<Right>";
        return k + "<Enter>" + erase_offered(dir) + name + "<Enter>";
    }
    std::string open_save() const { return open_kind(2, "ysq.sav"); }
    // two.dat: 2 variables, up to 9 cases, read with (I2,F5.1).
    std::string open_raw() const { return open_kind(3, "two.dat") + "2<Enter>9<Enter>(I2,F5.1)<Enter>"; }
    // The Plot menu's Box Plot of the first variables, drawn, and the key
    // that ends the picture.
    static std::string box_plot(int variables) {
        std::string k = "<F6>x";
        for (int v = 0; v < variables; ++v) k += "<Space><Down>";
        return k + "<Enter><Wait><Esc>";  // Esc typed at the chart shown
    }
    // The HP-GL export of the chart into name, and the key for its note.
    std::string export_hpgl(const std::string& name) const {
        return "<F2>H" + erase_offered(dir) + name + "<Enter><Enter>";
    }
    testkit::TempDir tmp{"zolmplotroad"};
    fs::path dir = tmp.path();
    std::string program = testkit::program_path("zolmplot");  // the program run
};

// Every File-menu action in each state: the question it asks, the refusal
// it gives, or what it does. "edited": the plot file with a legend typed
// and not saved; "another source": a box plot drawn on the save file, then
// the raw file opened; "nothing chosen": the raw file opened, no chart. In
// chart mode the File menu offers Open and the exports only: its other
// letters are refused.
TEST_F(FileMenuRoad, EveryFileActionInEveryState) {
    const std::string edited = open_kind(0, "plots.plt") + "<F3>LMine<F10>";
    const std::string another = open_save() + box_plot(3) + "<F2>O" + open_raw();
    const std::string nothing = open_raw();
    const std::string ask = "Save Current Plots?", no_plot = "NO PLOT TO SAVE/PRINT";
    const struct Cell {
        const char* state;
        const char* action;
        std::string keys;
        std::string shown;  // on the screen as the keys run out
    } table[] = {
        {"edited", "Open", edited + "<F2>O", ask},
        {"edited", "Include", edited + "<F2>I<Right><Right><Enter>", ask},
        {"edited", "Save As", edited + "<F2>A", "Save Plots as File:"},
        {"edited", "Revert", edited + "<F2>V", ask},
        {"edited", "Export", edited + "<F2>H", "Name for HPGL File:"},
        {"edited", "Print", edited + "<F2>P", "Creating plot for Printer"},
        {"edited", "Quit", edited + "<F7>", ask},
        {"another source", "Open", another + "<F2>O", "Select a file type"},
        {"another source", "Include", another + "<F2>I", "\"I\" invalid in this context"},
        {"another source", "Save", another + "<F2>S", "\"S\" invalid in this context"},
        {"another source", "Save As", another + "<F2>A", "\"A\" invalid in this context"},
        {"another source", "Revert", another + "<F2>V", "\"V\" invalid in this context"},
        {"another source", "HP-GL export", another + "<F2>H", no_plot},
        {"another source", "PostScript export", another + "<F2>c", no_plot},
        {"another source", "Print", another + "<F2>P", "\"P\" invalid in this context"},
        {"nothing chosen", "Open", nothing + "<F2>O", "Select a file type"},
        {"nothing chosen", "HP-GL export", nothing + "<F2>H", no_plot},
        {"nothing chosen", "PostScript export", nothing + "<F2>c", no_plot},
    };
    for (const Cell& c : table) {
        SCOPED_TRACE(std::string(c.state) + ", " + c.action);
        EXPECT_EQ(run(c.keys), 3);
        EXPECT_NE(dump().find(c.shown), std::string::npos) << dump().substr(0, 2100);
    }
    // Quit in chart mode ends at once; Save writes the edits into the plot
    // file with no question, and Quit then ends.
    EXPECT_EQ(run(another + "<F7>"), 0) << dump().substr(0, 2100);
    EXPECT_EQ(run(nothing + "<F7>"), 0) << dump().substr(0, 2100);
    EXPECT_EQ(run(edited + "<F2>S<F7>"), 0) << dump().substr(0, 2100);
    EXPECT_NE(testkit::read_text(dir / "plots.plt").find("Mine"), std::string::npos);
}

// A legend typed, then File > Include of a save file: the question comes
// before the plots go out of reach. Cancel keeps them and the plot list
// (Quit asks again); "Yes" saves them under the name given, then the save
// file is read.
TEST_F(FileMenuRoad, IncludeOfADataFileAsksForTheEditsFirst) {
    const std::string include = open_kind(0, "plots.plt") + "<F3>LMine<F10><F2>I<Right><Right><Enter>";
    EXPECT_EQ(run(include + "<Esc><F7>"), 3);
    EXPECT_NE(dump().find("Save Current Plots?"), std::string::npos) << dump().substr(0, 2100);
    EXPECT_NE(dump().find("ZOLM PLOT File:"), std::string::npos) << dump().substr(0, 2100);
    EXPECT_EQ(
        run(include + "<Enter>" + erase_offered(dir) + "kept.plt<Enter>" + erase_offered(dir) + "ysq.sav<Enter><F7>"),
        0)
        << dump().substr(0, 2100);
    EXPECT_NE(testkit::read_text(dir / "kept.plt").find("Mine"), std::string::npos);
}

// The charts of the raw file opened after a box plot on the save file are
// its own: the box plot and the grouped error bars chosen on it export as
// they do in a run that opened the raw file alone (no "no data" for the
// error bars of its three good cases).
TEST_F(FileMenuRoad, AnotherDataFileGetsItsOwnCharts) {
    const std::string another = open_save() + box_plot(3) + "<F2>O" + open_raw();
    // Error bars of VAR2 within the groups of VAR1: "YES", the display
    // variable, the group variable.
    const std::string errors = "<F6>E<Right><Enter><Enter><Down><Space><Enter><Enter><Space><Enter><Wait><Esc>";
    for (const std::string& chart : {box_plot(2), errors}) {
        SCOPED_TRACE(chart);
        EXPECT_EQ(run(open_raw() + chart + export_hpgl("alone.hgl")), 3) << dump().substr(0, 2100);
        EXPECT_EQ(run(another + chart + export_hpgl("after.hgl")), 3) << dump().substr(0, 2100);
        EXPECT_EQ(dump().find("no data"), std::string::npos) << dump().substr(0, 2100);
        const std::string alone = testkit::read_text(dir / "alone.hgl");
        EXPECT_NE(alone.find("PD"), std::string::npos);
        EXPECT_TRUE(alone == testkit::read_text(dir / "after.hgl"));
        fs::remove(dir / "alone.hgl");
        fs::remove(dir / "after.hgl");
    }
    // Grouped error bars with only the group variable chosen: the box
    // plot's variables are not taken for the new file's display variables.
    EXPECT_EQ(run(another + "<F6>E<Right><Enter><Down><Enter><Space><Enter>"), 3);
    EXPECT_NE(dump().find("Variable Selection not Complete"), std::string::npos) << dump().substr(0, 2100);
    EXPECT_EQ(dump().find("no data"), std::string::npos) << dump().substr(0, 2100);
}

// The key that answers an export's "Press any key" is spent there: the
// screen is the one before the export (no second export dialog), and Quit
// then ends the program, on a chart and on a plot file (whose curves the
// drawing counted: "No" to saving them). Only a key typed after the prompt
// shows answers it: one typed ahead waits for after it.
TEST_F(FileMenuRoad, TheKeyAfterAnExportIsSpentOnItsPrompt) {
    const std::string name = "<F2>H" + erase_offered(dir) + "e.hgl<Enter>";
    const struct {
        std::string before, quit;
    } roads[] = {{open_raw() + box_plot(2), "<F7>"}, {open_kind(0, "plots.plt"), "<F7>N"}};
    for (const auto& [before, quit] : roads) {
        SCOPED_TRACE(before);
        fs::remove(dir / "e.hgl");
        EXPECT_EQ(run(before + "<Wait>" + name + "<Space>"), 3) << dump().substr(0, 2100);
        EXPECT_NE(dump().find("Press any key to continue"), std::string::npos) << dump().substr(0, 2100);
        for (const char* answer : {"<Wait><Space><Wait>", "<Wait><Enter><Wait>"}) {
            SCOPED_TRACE(answer);
            fs::remove(dir / "e.hgl");
            EXPECT_EQ(run(before + name + answer), 3) << dump().substr(0, 2100);
            EXPECT_EQ(dump().find("Overwrite"), std::string::npos) << dump().substr(0, 2100);
            EXPECT_EQ(dump().find("Name for HPGL File:"), std::string::npos) << dump().substr(0, 2100);
            EXPECT_EQ(dump().find("invalid in this context"), std::string::npos) << dump().substr(0, 2100);
            fs::remove(dir / "e.hgl");
            EXPECT_EQ(run(before + name + answer + quit), 0) << dump().substr(0, 2100);
            EXPECT_NE(testkit::read_text(dir / "e.hgl").find("PD"), std::string::npos);
        }
    }
}

// The exports refuse before any question what the program that writes
// their file would refuse, in words, and leave the file as it is: a
// person's file that is not that program's earlier output, a FIFO, a device
// named by a path, a folder, a file another program holds, a plot file. An
// earlier export of the same program is asked about and replaced. In plot
// files and in charts alike.
TEST_F(FileMenuRoad, ExportsRefuseBeforeAskingWhatTheirProgramWouldRefuse) {
    ASSERT_EQ(::mkfifo((dir / "f.hgl").c_str(), 0600), 0);
    fs::create_symlink("/dev/null", dir / "null.ps");
    fs::create_directory(dir / "d.hgl");
    testkit::write_text(dir / "held.ps", "");
    zolm::kit::WorkLock lock;
    ASSERT_TRUE(lock.take((dir / "held.ps").string()));
    const std::string notes = "my notes\n", plots = Fixtures::get().plots;
    const struct {
        const char* what;
        std::string menu;  // the File menu's letter
        std::string name;
        std::optional<std::string> held;  // what the file holds, written first
        std::string said;                 // the refusal; empty: the question comes
    } table[] = {
        {"person's file, HP-GL", "H", "n.txt", notes, "n.txt is a person's file, not HP-GL: nothing was written"},
        {"person's file, PostScript", "c", "n.txt", notes,
         "n.txt is a person's file, not PostScript: nothing was written"},
        {"HP-GL onto PostScript", "H", "p.ps", "%!PS-Adobe-3.0\n%%Creator: pageout\n",
         "p.ps is PostScript of the package (pageout's): nothing was written"},
        {"FIFO", "H", "f.hgl", std::nullopt, "f.hgl: not a regular file"},
        {"device", "c", "null.ps", std::nullopt, "null.ps: not a regular file"},
        {"folder", "H", "d.hgl", std::nullopt, "d.hgl: not a regular file"},
        {"held", "c", "held.ps", std::nullopt,
         "held.ps is in use by another program (" + zolm::kit::program_of(::getpid()) + ", process " +
             std::to_string(::getpid()) + "): nothing was written"},
        {"plot file", "H", "other.plt", plots, "other.plt is a plot file of the package: nothing was written"},
        {"earlier export", "H", "old.hgl", "SP1;PU;\n", ""},
    };
    const std::string chart = open_save() + box_plot(3);
    for (const std::string& before : {open_kind(0, "plots.plt"), chart}) {
        for (const auto& t : table) {
            SCOPED_TRACE(std::string(t.what) + (before == chart ? " (chart)" : ""));
            if (t.held) testkit::write_text(dir / t.name, *t.held);
            const std::string named = before + "<F2>" + t.menu + erase_offered(dir) + t.name + "<Enter>";
            EXPECT_EQ(run(named), 3) << dump().substr(0, 2100);
            if (t.said.empty()) {
                EXPECT_NE(dump().find("Overwrite "), std::string::npos) << dump().substr(0, 2100);
                EXPECT_EQ(run(named + "y<Enter>"), 3) << dump().substr(0, 2100);
                EXPECT_EQ(dump().find("failed"), std::string::npos) << dump().substr(0, 2100);
                EXPECT_NE(testkit::read_text(dir / t.name).find("PD"), std::string::npos);
            } else {
                // Whole, on the message line and, for words longer than
                // the row, the row below it.
                EXPECT_NE(testkit::unwrapped(dump()).find(testkit::unwrapped(t.said)), std::string::npos)
                    << dump().substr(0, 2100);
                EXPECT_EQ(dump().find("Overwrite "), std::string::npos) << dump().substr(0, 2100);
                // The answer a question would take changes nothing.
                EXPECT_EQ(run(named + "y<Enter>"), 3) << dump().substr(0, 2100);
                EXPECT_EQ(dump().find("failed"), std::string::npos) << dump().substr(0, 2100);
                if (t.held) {
                    EXPECT_EQ(testkit::read_text(dir / t.name), *t.held);
                }
            }
        }
    }
    // What each program wrote is its own earlier export: asked about.
    for (const char* letter : {"H", "c"}) {
        SCOPED_TRACE(letter);
        const std::string named =
            open_kind(0, "plots.plt") + "<F2>" + std::string(letter) + erase_offered(dir) + "e.out<Enter>";
        EXPECT_EQ(run(named + "<Enter>"), 3) << dump().substr(0, 2100);
        ASSERT_TRUE(fs::exists(dir / "e.out"));
        EXPECT_EQ(run(named), 3) << dump().substr(0, 2100);
        EXPECT_NE(dump().find("Overwrite "), std::string::npos) << dump().substr(0, 2100);
        fs::remove(dir / "e.out");
    }
    EXPECT_TRUE(fs::is_fifo(dir / "f.hgl"));
    EXPECT_TRUE(fs::is_directory(dir / "d.hgl"));
    EXPECT_EQ(fs::file_size(dir / "held.ps"), 0u);
}

// Raw data read with "# of Cases" 0: no case is read, and the message says
// so of the number asked for, not of the file's cases.
TEST_F(FileMenuRoad, RawDataWithNoCasesAskedForSaysSo) {
    EXPECT_EQ(run(open_kind(3, "two.dat") + "2<Enter>0<Enter>(I2,F5.1)<Enter>"), 3) << dump().substr(0, 2100);
    const std::string message = dump().substr(0, dump().find('\n'));
    EXPECT_NE(message.find("No case read: # of Cases is 0"), std::string::npos) << dump().substr(0, 2100);
    EXPECT_EQ(dump().find("No usable case"), std::string::npos) << dump().substr(0, 2100);
}

// An export into a folder of a long path says whom it creates on one row:
// the name shortened in its middle, its start and the file's own name
// kept, as the status line names it.
TEST_F(FileMenuRoad, AnExportToALongPathNamesItsFileOnOneRow) {
    fs::path folder = dir;
    for (int level = 0; level < 5; ++level) folder /= std::string(49, 'd');
    fs::create_directories(folder);
    const std::string full = (folder / "e.hgl").string();
    ASSERT_GT(full.size(), 250u);
    EXPECT_EQ(run(open_kind(0, "plots.plt") + "<F2>H" + erase_offered(dir) + full + "<Enter>"), 3)
        << dump().substr(0, 2100);
    EXPECT_TRUE(fs::exists(full));
    std::istringstream rows(dump());
    std::string row, creating;
    for (int r = 0; r < 25 && std::getline(rows, row); ++r)
        if (row.starts_with(" Creating /")) creating = row.substr(0, row.find_last_not_of(' ') + 1);
    ASSERT_FALSE(creating.empty()) << dump().substr(0, 2100);
    EXPECT_LE(creating.size(), 79u) << creating;
    EXPECT_TRUE(creating.starts_with(" Creating " + dir.string().substr(0, 10))) << creating;
    EXPECT_TRUE(creating.ends_with("/e.hgl...")) << creating;
    EXPECT_NE(creating.find("..."), creating.size() - 3) << creating;
}

// An export whose program fails says which export failed and its file,
// with the program's own words, or how it ended when it said none; nothing
// says the file was made, and it is not there.
TEST_F(FileMenuRoad, AFailedExportSaysWhatFailedInWords) {
    const fs::path pgm = dir / "pgm";
    testkit::copy_program_directory(pgm);
    // The directory's files are links to the build's: each replaced, never
    // written through.
    const auto replace = [&](const char* name, const std::string& script) {
        fs::remove(pgm / name);
        testkit::write_text(pgm / name, script);
        fs::permissions(pgm / name, fs::perms::owner_all);
    };
    replace("penout", "#!/bin/sh\nexit 5\n");
    replace("pageout", "#!/bin/sh\necho \"ERROR: cannot write $2: No space left on device\" >&2\nexit 4\n");
    program = (pgm / "zolmplot").string();
    const struct {
        const char* what;
        std::string keys;  // from the open plot file
        std::string name;
        std::string failed, why;
    } table[] = {
        {"HP-GL, no words", "<F2>H", "e.hgl", "HP-GL export failed: ", "penout ended with exit code 5"},
        {"PostScript, its words", "<F2>c", "e.ps", "PostScript export failed: ", ": No space left on device"},
    };
    for (const auto& t : table) {
        SCOPED_TRACE(t.what);
        const std::string full = (dir / t.name).string();
        EXPECT_EQ(run(open_kind(0, "plots.plt") + t.keys + erase_offered(dir) + full + "<Enter>"), 3)
            << dump().substr(0, 2100);
        const std::string shown = dump().substr(0, 2100);
        EXPECT_NE(shown.find(t.failed + full + " was not written"), std::string::npos) << shown;
        EXPECT_NE(shown.find(t.why), std::string::npos) << shown;
        EXPECT_EQ(shown.find("Creating " + full), std::string::npos) << shown;
        EXPECT_EQ(shown.find("exit code 4"), std::string::npos) << shown;
        EXPECT_FALSE(fs::exists(dir / t.name));
    }
}

// A scratch folder that cannot be written (as a read-only working folder,
// named here by a path under a file, which no user can make): the charts'
// scratch files go to the temporary directory, and the chart is drawn.
TEST_F(FileMenuRoad, AChartIsDrawnWhereTheScratchFolderCannotBeWritten) {
    testkit::write_text(dir / "notadir", "");
    const fs::path tmpdir = dir / "tmp";
    fs::create_directory(tmpdir);
    std::ofstream(dir / "ZOLM90.CFG", std::ios::app) << "SCRPATH:" << (dir / "notadir").string() << "/\n";
    EXPECT_EQ(run(open_save() + box_plot(3) + export_hpgl("box.hgl"), "TMPDIR=" + tmpdir.string()), 3)
        << dump().substr(0, 2100);
    EXPECT_EQ(dump().find("cannot create a scratch file"), std::string::npos) << dump().substr(0, 2100);
    EXPECT_NE(testkit::read_text(dir / "box.hgl").find("PD"), std::string::npos);
}

}  // namespace

// The plot file's plots counted: each begins with a record holding the
// format word "V2.0".
std::size_t plots_in(const fs::path& file) {
    const std::string text = testkit::read_text(file);
    std::size_t n = 0;
    for (std::size_t at = text.find("V2.0"); at != std::string::npos; at = text.find("V2.0", at + 1)) ++n;
    return n;
}

// After File > Include of another plot file, every road that saves the
// plots on screen writes the included ones too: "Yes" to the question at
// Quit, at Open and at Include of a data file, and the menu's Save, which
// asks for a name (the plots no longer come from one file).
TEST_F(FileMenuRoad, IncludedPlotsAreSavedByEveryRoad) {
    const std::string included = open_kind(0, "plots.plt") + "<F2>I" + open_kind(0, "plots.plt");
    const std::string yes = "<Enter>" + erase_offered(dir) + "all.plt<Enter>";
    const std::size_t one = plots_in(dir / "plots.plt");
    ASSERT_GE(one, 1u);
    const struct {
        const char* road;
        std::string keys;
        int code;
    } table[] = {
        {"Quit", included + "<F7>" + yes, 0},
        {"Open", included + "<F2>O" + yes, 3},
        {"Include of a data file", included + "<F2>I<Right><Right><Enter>" + yes, 3},
        {"Save", included + "<F2>S" + erase_offered(dir) + "all.plt<Enter>", 3},
    };
    for (const auto& t : table) {
        SCOPED_TRACE(t.road);
        fs::remove(dir / "all.plt");
        EXPECT_EQ(run(t.keys), t.code) << dump().substr(0, 2100);
        EXPECT_EQ(plots_in(dir / "all.plt"), 2 * one) << dump().substr(0, 2100);
    }
}

// Save As and the exports never write the package's own files: the
// start-up file and the work files of the editor and of a run by their
// names, there or not, and settings under any name; the refusal names the
// kind, nothing is written, and the dialog asks again. A new file of the
// person's is written.
TEST_F(FileMenuRoad, SaveAsAndExportsRefuseThePackagesOwnFiles) {
    const std::string settings = "SETRUN : 2Input  2Output 2Rmode  2Vmode  0Omode  0Unused 0Unused 0Unused\n";
    const std::string start_up = "ZA01G02R01V01M00E01D\nrun.inp\nrun.out\n";
    const struct {
        const char* action;
        std::string menu;  // the File menu's letter
        std::string name;
        std::optional<std::string> held;  // what the file holds; none: not there
        bool refused;
    } table[] = {
        {"Save As", "A", "ZOLMINIT.INI", std::nullopt, true},
        {"Save As", "A", "zolminit.ini", start_up, true},
        {"Save As", "A", "ZOLMEDIT.TMP", std::nullopt, true},
        {"Save As", "A", "ZOLMRUN&.TMP", std::nullopt, true},
        {"Save As", "A", "my.cfg", settings, true},
        {"Save As", "A", "mine.plt", std::nullopt, false},
        // A working folder's configuration, not there yet or there, in any
        // case; the run's log and lock; the plot program's work file.
        {"Save As", "A", "w/ZOLM90.CFG", std::nullopt, true},
        {"Save As", "A", "w/zolm90.cfg", std::nullopt, true},
        {"Save As", "A", "w/ZOLM90.CFG", settings, true},
        {"Save As", "A", "ZOLM.LOG", std::nullopt, true},
        {"Save As", "A", "ZOLM.LOG", "run log\n", true},
        {"Save As", "A", "ZOLM.LCK", std::nullopt, true},
        {"Save As", "A", "ZOLM.LCK", "4242\n", true},
        {"Save As", "A", "ZOLMPLOT&.TMP", std::nullopt, true},
        {"Save As", "A", "ZOLMEDIT.TMP", "unsaved work\n", true},
        // The settings files, not there yet: the editor's the folder's
        // configuration names, and the graphics settings by their name.
        {"Save As", "A", "EDIT.SET", std::nullopt, true},
        {"Save As", "A", "w/zolmplot.cfg", std::nullopt, true},
        {"HP-GL export", "H", "ZOLMINIT.INI", std::nullopt, true},
        {"HP-GL export", "H", "my.cfg", settings, true},
        {"PostScript export", "c", "ZOLMRUN&.TMP", std::nullopt, true},
    };
    fs::create_directory(dir / "w");
    std::ofstream(dir / "ZOLM90.CFG", std::ios::app) << "EDITINI:EDIT.SET\n";
    for (const auto& t : table) {
        SCOPED_TRACE(std::string(t.action) + " " + t.name);
        if (t.held) testkit::write_text(dir / t.name, *t.held);
        EXPECT_EQ(
            run(open_kind(0, "plots.plt") + "<F2>" + t.menu + erase_offered(dir) + (dir / t.name).string() + "<Enter>"),
            3)
            << dump().substr(0, 2100);
        EXPECT_EQ(dump().find(": nothing was written") != std::string::npos, t.refused) << dump().substr(0, 2100);
        if (t.held) {
            EXPECT_EQ(testkit::read_text(dir / t.name), *t.held);
        } else {
            EXPECT_EQ(fs::exists(dir / t.name), !t.refused);
        }
        fs::remove(dir / t.name);
    }
}

// The status line names the current plot file, the one Save writes: the
// file Open read; none after an Include (the plots come from two files)
// and after a refused Revert that follows it; the file a later Save As
// wrote.
TEST_F(FileMenuRoad, TheStatusLineNamesTheFileSaveWrites) {
    fs::copy_file(dir / "plots.plt", dir / "more.plt");
    const std::string included = open_kind(0, "plots.plt") + "<F2>I" + open_kind(0, "more.plt");
    const struct {
        const char* road;
        std::string keys;
        std::string named;  // the file's name, without its folder; empty: none
    } table[] = {
        {"Open", open_kind(0, "plots.plt"), "plots.plt"},
        {"Include", included, ""},
        {"Include, then a refused Revert", included + "<F2>V", ""},
        {"Include, then Save As", included + "<F2>A" + erase_offered(dir) + "all.plt<Enter>", "all.plt"},
    };
    for (const auto& t : table) {
        SCOPED_TRACE(t.road);
        EXPECT_EQ(run(t.keys), 3) << dump().substr(0, 2100);
        const std::string status = dump().substr(0, dump().find('\n'));
        if (std::string(t.road).find("Revert") != std::string::npos) {
            EXPECT_NE(status.find("Can't REVERT"), std::string::npos) << status;
            // The refusal goes with the next key: the status line is back.
            EXPECT_EQ(run(t.keys + "<Down>"), 3);
        }
        const std::string shown = dump().substr(0, dump().find('\n'));
        EXPECT_EQ(shown.rfind("ZOLM PLOT File: ", 0), 0u) << shown;
        if (t.named.empty()) {
            // The name's room, up to the plot counts at column 45, is blank.
            EXPECT_EQ(shown.substr(16, 45 - 16), std::string(45 - 16, ' ')) << shown;
        } else {
            // The folder may be shortened ("..."); the name is whole.
            EXPECT_NE(shown.find("/" + t.named + " "), std::string::npos) << shown;
        }
    }
}

// Lines & Symbols: a colour cell waiting for its key shows the colour's
// number in the table's three columns, the line type's sample beside it
// untouched.
TEST_F(FileMenuRoad, TheSymbolColourCellKeepsItsColumns) {
    const std::string table = open_kind(0, "plots.plt") + "<F3>L";
    EXPECT_EQ(run(table), 3) << dump().substr(0, 2100);
    const std::string shown_row = [&] {
        std::istringstream in(dump());
        std::string row;
        for (int r = 0; r <= 5; ++r) std::getline(in, row);
        return row;
    }();
    for (const char* to : {"<Tab><Tab><Tab>", "<Tab><Tab><Tab><Tab><Tab>"}) {
        SCOPED_TRACE(to);
        EXPECT_EQ(run(table + to), 3) << dump().substr(0, 2100);
        std::istringstream in(dump());
        std::string row;
        for (int r = 0; r <= 5; ++r) std::getline(in, row);
        // The curve's row as it stood before: only the attributes change.
        EXPECT_EQ(row, shown_row) << dump().substr(0, 2100);
        EXPECT_EQ(row.find("Color"), std::string::npos) << row;
    }
}

// ReVert to Saved refused: the plot file deleted since it was read (by a
// DOS command), or no current file after an Include. The refusal stays on
// the message line, and the plots stay as they were.
TEST_F(FileMenuRoad, RevertRefusalsAreShown) {
    fs::copy_file(dir / "plots.plt", dir / "gone.plt");
    const struct {
        std::string keys, shown;
    } table[] = {
        {open_kind(0, "gone.plt") + "<F5>Drm gone.plt<Enter><Enter><F2>V",
         "Can't REVERT -- Can't find " + (dir / "gone.plt").string()},
        {open_kind(0, "plots.plt") + "<F2>I" + open_kind(0, "plots.plt") + "<F2>V", "Can't REVERT -- No Current File."},
    };
    for (const auto& t : table) {
        SCOPED_TRACE(t.shown);
        EXPECT_EQ(run(t.keys), 3) << dump().substr(0, 2100);
        EXPECT_NE(dump().substr(0, dump().find('\n')).find(t.shown), std::string::npos) << dump().substr(0, 2100);
    }
}

// "Save Current Plots?" takes its own answers only: "." and "9" (32 codes
// from "N" and "Y") are refused, and the program waits with the edits
// unsaved and the plot file as it was.
TEST_F(FileMenuRoad, StrayKeysDoNotAnswerTheSaveQuestion) {
    const std::string edited = open_kind(0, "plots.plt") + "<F3>LMine<F10><F7>";
    for (const char* stray : {".", "9"}) {
        SCOPED_TRACE(stray);
        EXPECT_EQ(run(edited + stray), 3) << dump().substr(0, 2100);
        EXPECT_NE(dump().find("Save Current Plots?"), std::string::npos) << dump().substr(0, 2100);
        EXPECT_TRUE(testkit::read_text(dir / "plots.plt") == Fixtures::get().plots);
    }
}

// A plot file that holds the end record alone (as a run's PLOT paragraph
// starts one, framed as the run writes it): it opens, from the command line
// and by File > Open, with no plot on the list.
TEST_F(FileMenuRoad, AnEmptyPlotFileOpens) {
    testkit::write_text(dir / "empty.plt", Fixtures::get().empty);
    const struct {
        const char* road;
        std::string keys, args;
    } table[] = {
        {"command line", "", "empty.plt"},
        {"File > Open", open_kind(0, "empty.plt"), ""},
        {"File > Include", open_kind(0, "plots.plt") + "<F2>I" + open_kind(0, "empty.plt"), ""},
    };
    for (const auto& t : table) {
        SCOPED_TRACE(t.road);
        EXPECT_EQ(run(t.keys, "", t.args), 3) << dump().substr(0, 2100);
        EXPECT_EQ(dump().find("NOT a ZOLM Plot File"), std::string::npos) << dump().substr(0, 2100);
        EXPECT_EQ(dump().find("not a ZOLM PLOTFILE"), std::string::npos) << dump().substr(0, 2100);
        EXPECT_EQ(dump().find("Bad NREC"), std::string::npos) << dump().substr(0, 2100);
        EXPECT_NE(dump().find("Plot  Y-Axis Label"), std::string::npos) << dump().substr(0, 2100);
    }
}

// A plot file that gives no plot says so once it is read, by every road
// that reads one: the end record alone, and a file cut after its first
// record (the damaged-file box first, passed with a key). Include keeps
// the plots there.
TEST_F(FileMenuRoad, APlotFileWithoutPlotsSaysSoWhenRead) {
    testkit::write_text(dir / "empty.plt", Fixtures::get().empty);
    testkit::write_text(dir / "cut.plt", Fixtures::get().plots.substr(0, 34));
    const struct {
        const char* file;
        const char* after;  // the key after the load
    } files[] = {{"empty.plt", ""}, {"cut.plt", "<Space>"}};
    for (const auto& f : files) {
        const struct {
            const char* road;
            std::string keys, args;
            bool plots;  // plot 1 stays on the list
        } roads[] = {
            {"command line", f.after, f.file, false},
            {"File > Open", open_kind(0, f.file) + f.after, "", false},
            {"File > Include", open_kind(0, "plots.plt") + "<F2>I" + open_kind(0, f.file) + f.after, "", true},
        };
        for (const auto& t : roads) {
            SCOPED_TRACE(std::string(f.file) + ", " + t.road);
            EXPECT_EQ(run(t.keys, "", t.args), 3) << dump().substr(0, 2100);
            EXPECT_NE(dump().find(std::string(f.file) + " holds no plots"), std::string::npos)
                << dump().substr(0, 2100);
            EXPECT_EQ(dump().find("    1  YSQ") != std::string::npos, t.plots) << dump().substr(0, 2100);
        }
    }
}

// Save SeLected writes the marked plots: with none marked it says so and
// asks for no name; with one marked ("+") it asks for the name.
TEST_F(FileMenuRoad, SaveSelectedNeedsAMarkedPlot) {
    const std::string opened = open_kind(0, "plots.plt");
    EXPECT_EQ(run(opened + "<F2>L"), 3) << dump().substr(0, 2100);
    EXPECT_NE(dump().find("No Plots Marked"), std::string::npos) << dump().substr(0, 2100);
    EXPECT_EQ(dump().find("Save Marked Plots as File:"), std::string::npos) << dump().substr(0, 2100);
    EXPECT_EQ(run(opened + "+<F2>L"), 3) << dump().substr(0, 2100);
    EXPECT_NE(dump().find("Save Marked Plots as File:"), std::string::npos) << dump().substr(0, 2100);
}

// A plot file named on the command line without its type is named on the
// status line as the file is named ("plots" opens plots.plt).
TEST_F(FileMenuRoad, TheCommandLineFileIsNamedAsItIs) {
    EXPECT_EQ(run("", "", "plots"), 3) << dump().substr(0, 2100);
    const std::string status = dump().substr(0, dump().find('\n'));
    EXPECT_NE(status.find("plots.plt "), std::string::npos) << status;
    EXPECT_EQ(status.find(".PLT"), std::string::npos) << status;
}

namespace {

// The plot writers of the File menu (Save As, Save SeLected, and Quit's
// "Save Current Plots?" answered Yes) replace a plot file or an empty file,
// never a person's text: the rule of kinds refuses it before any question,
// and the file is left byte for byte.
TEST_F(FileMenuRoad, PlotWritersLeaveAPersonsFile) {
    const std::string opened = open_kind(0, "plots.plt");
    const std::string notes = "notes\n";
    const struct {
        const char* road;
        std::string keys;  // up to the file dialog
        std::string name;
        std::string held;  // what the file holds before
        bool refused;
    } table[] = {
        {"Save As", opened + "<F2>A", "n.txt", notes, true},
        {"Save SeLected", opened + "+<F2>L", "n.txt", notes, true},
        {"Quit, Yes", opened + "<F3>LMine<F10><F7>y", "n.txt", notes, true},
        {"Save As onto an empty file", opened + "<F2>A", "e.txt", "", false},
    };
    for (const auto& t : table) {
        SCOPED_TRACE(t.road);
        testkit::write_text(dir / t.name, t.held);
        const std::string named = t.keys + erase_offered(dir) + (dir / t.name).string() + "<Enter>";
        if (t.refused) {
            EXPECT_EQ(run(named), 3) << dump().substr(0, 2100);
            EXPECT_NE(dump().find(t.name + " is a person's file: nothing was written"), std::string::npos)
                << dump().substr(0, 2100);
            EXPECT_EQ(dump().find("Overwrite"), std::string::npos) << dump().substr(0, 2100);
        }
        // "y": the answer a question about overwriting the file would take.
        EXPECT_EQ(run(named + "y"), 3) << dump().substr(0, 2100);
        const std::string left = testkit::read_text(dir / t.name);
        if (t.refused) {
            EXPECT_EQ(left, t.held);
        } else {
            EXPECT_FALSE(left.empty());
            EXPECT_EQ(dump().find("nothing was written"), std::string::npos) << dump().substr(0, 2100);
        }
        fs::remove(dir / t.name);
    }
}

// The question about overwriting a file whose name is longer than its box
// shows the file's own name: the middle of the folder gives way.
TEST_F(FileMenuRoad, TheOverwriteQuestionKeepsTheFilesName) {
    const fs::path deep = dir / std::string(60, 'a');
    fs::create_directory(deep);
    fs::copy_file(dir / "plots.plt", deep / "kept.plt");
    testkit::write_text(deep / "kept.dat", "old coordinates\n");
    std::string erase;
    for (std::size_t i = 0; i < deep.string().size() + 16; ++i) erase += "<Bksp>";
    const std::string opened = open_kind(0, "plots.plt");
    const struct {
        const char* road;
        std::string keys;
        std::string shown;
    } table[] = {
        {"Save As", opened + "<F2>A<End>" + erase + (deep / "kept.plt").string() + "<Enter>", "/kept.plt?"},
        {"Save SeLected", opened + "+<F2>L<End>" + erase + (deep / "kept.plt").string() + "<Enter>", "/kept.plt?"},
        {"Save Coordinate", opened + "<F2>d<End>" + erase + (deep / "kept.dat").string() + "<Enter>", "/kept.dat?"},
    };
    for (const auto& t : table) {
        SCOPED_TRACE(t.road);
        EXPECT_EQ(run(t.keys), 3) << dump().substr(0, 2100);
        const std::string text = dump().substr(0, 2100);
        const std::size_t at = text.find("Overwrite ");
        ASSERT_NE(at, std::string::npos) << text;
        const std::string line = text.substr(at, text.find('\n', at) - at);
        EXPECT_NE(line.find("..."), std::string::npos) << line;
        EXPECT_NE(line.find(t.shown), std::string::npos) << line;
    }
}

// Save Coordinate onto a FIFO or a device named by a path is refused before
// the question, as Save As refuses it: the program never waits on the FIFO.
TEST_F(FileMenuRoad, SaveCoordinateRefusesAFifoOrDevice) {
    ASSERT_EQ(::mkfifo((dir / "f.dat").c_str(), 0600), 0);
    const struct {
        const char* target;
        std::string name;
        std::string shown;
    } table[] = {
        {"FIFO", "f.dat", (dir / "f.dat").string()},
        {"device", "/dev/null", "/dev/null"},
    };
    for (const auto& t : table) {
        SCOPED_TRACE(t.target);
        EXPECT_EQ(run(open_kind(0, "plots.plt") + "<F2>d" + erase_offered(dir) + t.name + "<Enter>"), 3)
            << dump().substr(0, 2100);
        EXPECT_NE(dump().find("cannot write " + t.shown + ": not a regular file"), std::string::npos)
            << dump().substr(0, 2100);
        EXPECT_EQ(dump().find("Overwrite "), std::string::npos) << dump().substr(0, 2100);
    }
    EXPECT_TRUE(fs::is_fifo(dir / "f.dat"));
}

// Save Coordinate onto a listing of the package is refused before the
// question, as its writer refuses it after: no Overwrite asked for nothing.
TEST_F(FileMenuRoad, SaveCoordinateRefusesAListingBeforeTheQuestion) {
    const std::string listing = "ZOLM Instruction File   : run.inp\n\nZOLM Program Output File: plot.out\n";
    testkit::write_text(dir / "plot.out", listing);
    EXPECT_EQ(run(open_kind(0, "plots.plt") + "<F2>d" + erase_offered(dir) + "plot.out<Enter><Wait>"), 3)
        << dump().substr(0, 2100);
    EXPECT_NE(dump().find("is a listing of the package: nothing was written"), std::string::npos)
        << dump().substr(0, 2100);
    EXPECT_EQ(dump().find("Overwrite "), std::string::npos) << dump().substr(0, 2100);
    EXPECT_EQ(testkit::read_text(dir / "plot.out"), listing);
}

// A PLOTINI that names a person's text: the settings reader leaves the
// file as it is and says so (a damaged settings file is still kept aside).
TEST_F(FileMenuRoad, ThePlotSettingsReaderLeavesAPersonsFile) {
    const std::string text = testkit::read_text(dir / "two.dat");
    std::ofstream(dir / "ZOLM90.CFG") << "# ZOLM configuration\nPRINTER:LPT1\nOUTTYPE:.LST\nPLOTINI:"
                                      << (dir / "two.dat").string() << "\n";
    run("");
    EXPECT_EQ(testkit::read_text(dir / "two.dat"), text);
    EXPECT_FALSE(fs::exists(dir / "two.dat.BAD"));
    EXPECT_NE(dump().find("Left as it is: " + (dir / "two.dat").string() + " is a person's file"), std::string::npos)
        << dump().substr(0, 2100);
}

// A plot file without plots has no points to list, sort or save: each of
// these says so, as the Edit dialogs do, and opens no dialog.
TEST_F(FileMenuRoad, APlotFileWithoutPlotsHasNothingToListOrSave) {
    testkit::write_text(dir / "empty.plt", Fixtures::get().empty);
    const struct {
        const char* item;
        std::string keys;
        const char* not_shown;
    } table[] = {
        {"List Data", "<F5>L", "No more data"},
        {"Sort Data", "<F5>S", "Primary Key:"},
        {"Save Coordinate", "<F2>d", "Save Plot Coordinates As File:"},
        // Saving the empty list asks for no name and leaves the file as
        // it was.
        {"Save", "<F2>S", "Save Plots as File:"},
        {"Save As", "<F2>A", "Save Plots as File:"},
    };
    for (const auto& t : table) {
        SCOPED_TRACE(t.item);
        EXPECT_EQ(run(t.keys, "", "empty.plt"), 3) << dump().substr(0, 2100);
        EXPECT_NE(dump().find("NO PLOT TO SAVE/PRINT"), std::string::npos) << dump().substr(0, 2100);
        EXPECT_EQ(dump().find(t.not_shown), std::string::npos) << dump().substr(0, 2100);
        EXPECT_EQ(testkit::read_text(dir / "empty.plt"), Fixtures::get().empty);
    }
}

// Save SeLected onto the file that is open leaves only the marked plot in
// it: the two plots shown are then unsaved, Quit asks about them, and Yes
// writes both back.
TEST_F(FileMenuRoad, SaveSelectedOntoTheOpenFileLeavesThePlotsUnsaved) {
    fs::copy_file(dir / "plots.plt", dir / "more.plt");
    // Two plots: plots.plt's one and the one included; saved as two.plt.
    const std::string two = open_kind(0, "plots.plt") + "<F2>I" + open_kind(0, "more.plt") + "<F2>A" +
                            erase_offered(dir) + "two.plt<Enter>";
    ASSERT_EQ(run(two), 3) << dump().substr(0, 2100);
    const std::string both = testkit::read_text(dir / "two.plt");
    const std::string onto_open = open_kind(0, "two.plt") + "<Home>+<F2>L" + erase_offered(dir) + "two.plt<Enter>y<F7>";
    EXPECT_EQ(run(onto_open), 3) << dump().substr(0, 2100);
    EXPECT_NE(dump().find("Save Current Plots?"), std::string::npos) << dump().substr(0, 2100);
    EXPECT_LT(testkit::read_text(dir / "two.plt").size(), both.size());
    // Yes, and the offered name taken: the file holds both plots again.
    testkit::write_text(dir / "two.plt", both);
    EXPECT_EQ(run(onto_open + "y<Enter>y"), 0) << dump().substr(0, 2100);
    EXPECT_EQ(testkit::read_text(dir / "two.plt").size(), both.size());
}

}  // namespace

// Leaving asks about the plots only when one changed since the file was
// read or saved: after only viewing or exporting them Quit ends at once and
// the plot file is left as it was; after an edit it asks.
TEST_F(FileMenuRoad, QuitAsksAboutThePlotsOnlyAfterAnEdit) {
    const std::string open = open_kind(0, "plots.plt");
    const struct {
        const char* done;
        std::string keys;
        bool asks;
    } cases[] = {
        {"viewed", open + "<F6><Esc>", false},
        {"viewed twice", open + "<F6><Esc><F6><Esc>", false},
        {"exported", open + export_hpgl("out.hgl"), false},
        {"edited", open + "<F3>LMine<F10>", true},
    };
    const std::string before = testkit::read_text(dir / "plots.plt");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.done);
        EXPECT_EQ(run(c.keys + "<F7>"), c.asks ? 3 : 0) << dump().substr(0, 2100);
        EXPECT_EQ(dump().find("Save Current Plots?") != std::string::npos, c.asks) << dump().substr(0, 2100);
        EXPECT_EQ(testkit::read_text(dir / "plots.plt"), before);
    }
}
