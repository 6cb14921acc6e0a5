// The menu shell run whole: a copy of zolmmenu in a temporary program
// directory with stand-in host and program files, on the headless screen
// and in a real terminal under tmux.
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/kit/files/environ.h"
#include "platform/kit/files/holders.h"
#include "platform/kit/files/workfile.h"
#include "sx/tests/sxedit_fixture.h"
#include "sx/tests/tmux_session.h"
#include "testkit/files.h"
#include "testkit/processes.h"
#include "testkit/program_pty.h"
#include "testkit/program_run.h"

namespace sx_test {
namespace {

namespace fs = std::filesystem;

class MenuRun {
public:
    MenuRun() { fs::copy_file(fs::path(ZOLM_BIN_DIR) / "zolmmenu", fs::path(dir.dir) / "zolmmenu"); }
    void write(const std::string& name, const std::string& text) const {
        testkit::write_text(dir.dir + "/" + name, text);
    }
    std::string read(const std::string& name) const { return read_text_file(dir.dir + "/" + name); }
    bool exists(const std::string& name) const { return fs::exists(dir.dir + "/" + name); }

    // Runs the menu on the headless screen with a key script; returns its
    // exit code and keeps what it wrote on the standard output.
    int run(const std::string& args, const std::string& keys, const std::string& env = "") {
        testkit::ProgramRun r;
        r.dir = dir.dir;
        r.command = "./zolmmenu " + args;
        r.keys = keys;
        r.env = env;
        r.unset = {"ZOLMCFG"};
        r.console_file = "stdout.txt";
        const int rc = testkit::run_program(r);
        console = read("stdout.txt");
        return rc;
    }
    // A text row of the last screen dump.
    std::string dump_row(int r) const { return testkit::ScreenDump::read(dir.dir + "/dump.txt").row(r); }

    TempFiles dir{{"zolmgrp1", "zolmza1.ovl", "zolmxd1.ovl"}};
    std::string console;
};

TEST(MenuProgram, RunWritesTheStartupFileAndExitsWithTheGroup) {
    MenuRun m;
    EXPECT_EQ(m.run("1", "<Enter><Down><Enter>"), 11);  // RUN, the second program
    EXPECT_EQ(m.read("ZOLMINIT.INI"), "XD01G01R01V01M01E01D\n \n" + m.dir.dir + "/ZOLMOUT&.OUT\n");
    EXPECT_EQ(m.console, "Running XD ...\n");
    // The missing configuration file was written with the standard settings.
    EXPECT_NE(m.read("ZOLM90.CFG").find("\nSETRUN : 2Input  2Output 2Rmode  2Vmode "), std::string::npos);
    EXPECT_NE(m.dump_row(10).find("Running XD ..."), std::string::npos) << m.dump_row(10);
}

TEST(MenuProgram, ExitsAndDataEntry) {
    struct Case {
        const char* args;
        const char* keys;
        int code;
        const char* console;
    };
    const Case cases[] = {
        {"1", "<Esc>", 0, ""},
        {"1", "<Up><Enter>", 0, ""},  // EXIT
        {"1", "<Down><Down><Down><Down><Enter>", 20, "Running DATA ENTRY ...\n"},
        {"/d 1", "<Enter><Down><Down><Down><Down><Enter><Enter>", 21, ""},  // key waits of the debug dumps
        {"1", "<Down><Down><Down><Enter>", 30, "Running PLOT ...\n"},
        {"1", "<Down><Down><Down><Down><Down><Enter>", 35, "Running IMPORT/EXPORT ...\n"},
        {"2", "<Enter>", 40, "Running COACH ...\n"},  // COACH highlighted
        {"5", "", 4, "\n -- Fatal Error in ZOLMMENU: ARG(1) = 5 --\n"},
        {"0", "", 4, "\n -- Fatal Error in ZOLMMENU: ARG(1) = 0 --\n"},
        {"1 x", "", 4, "\n -- Fatal Error in ZOLMMENU: ARG(1) = 1 --\n"},
        {"", "", 4, "\n -- Fatal Error in ZOLMMENU: ARG(1) = ??? --\n"},
    };
    for (const Case& c : cases) {
        MenuRun m;
        EXPECT_EQ(m.run(c.args, c.keys), c.code) << c.args << c.keys;
        if (c.code == 21) {
            EXPECT_NE(m.console.find("Running DATA ENTRY ..."), std::string::npos) << m.console;
        } else {
            EXPECT_EQ(m.console, c.console) << c.args << c.keys;
        }
        EXPECT_EQ(m.exists("KIDEF.KI"), c.code == 20 || c.code == 21) << c.args << c.keys;
        EXPECT_FALSE(m.exists("ZOLMINIT.INI")) << c.args << c.keys;
        if (c.code == 20) {
            EXPECT_EQ(m.read("KIDEF.KI").substr(0, 7), "     0 ");
        }
    }
}

// A work folder set on SINGLE CONFIGURE and removed since: the run
// started then cannot make its files there and ends with exit code 4
// (the driver says so in ZOLM_RUN_STATUS): back in the menu, the notice
// names the missing folder, never a listing that was not written.
TEST(MenuProgram, ARunWhoseFolderIsMissingSaysSoBackInTheMenu) {
    MenuRun m;
    fs::create_directories(m.dir.dir + "/nothere");
    const std::string single = "<End><Up><Up><Enter>", run_no = "<Enter><Enter><Enter><Enter><Enter><Right><Enter>";
    std::string to_yes;
    for (int i = 0; i < 17; ++i) to_yes += "<Tab>";
    EXPECT_EQ(m.run("1", single + run_no + "nothere<Enter>" + to_yes + "<Enter><Home><Enter><Down><Enter>"), 11)
        << m.console;
    const std::string folder = m.dir.dir + "/nothere/";
    EXPECT_NE(m.read("ZOLM90.CFG").find("SCRPATH:" + folder), std::string::npos) << m.read("ZOLM90.CFG");
    fs::remove_all(folder);
    EXPECT_EQ(m.run("4", "<Wait>", "ZOLM_RUN_STATUS=4"), 3);
    const std::string shown = testkit::ScreenDump::read(m.dir.dir + "/dump.txt").text();
    // The folder's name is shortened in its middle to fit the message line.
    EXPECT_NE(shown.find("The run stopped: the folder /"), std::string::npos) << shown;
    EXPECT_NE(shown.find("ere/ does not exist."), std::string::npos) << shown;
    EXPECT_EQ(shown.find("see the listing"), std::string::npos) << shown;
    EXPECT_FALSE(fs::exists(folder));

    // The same for a listing named in a folder that does not exist, and for
    // one that was not written in a folder that does.
    // A listing there is not this run's when it was not written since the
    // run started (an earlier run's), nor when another program holds it (a
    // run whose wait for it this run left): the notice says so, and whose
    // it is.
    const std::string holder =
        "another program (" + zolm::kit::program_of(::getpid()) + ", process " + std::to_string(::getpid()) + ").";
    const struct {
        const char* listing;
        std::string said;
        const char* there;  // the listing before the run: written an hour before it, or held by this test
    } listings[] = {{"/noout/run.OUT", "ut/ does not exist.", ""},
                    {"/run.OUT", ": it wrote no listing /", ""},
                    {"/run.OUT", ": it wrote nothing into the listing /", "older"},
                    {"/run.OUT", "/run.OUT is in use by " + holder, "held"}};
    for (const auto& [listing, said, there] : listings) {
        SCOPED_TRACE(said);
        MenuRun n;
        zolm::kit::WorkLock lock;
        if (*there != 0) {
            n.write("run.OUT", " a listing of another run\n");
            if (std::string(there) == "older")
                fs::last_write_time(n.dir.dir + "/run.OUT",
                                    fs::last_write_time(n.dir.dir + "/run.OUT") - std::chrono::hours(1));
            else ASSERT_TRUE(lock.take(n.dir.dir + "/run.OUT"));
        }
        n.write("ZOLMINIT.INI", "ZA01G01R01V01M01E01D\nrun.inp\n" + n.dir.dir + listing + "\n");
        EXPECT_EQ(n.run("4", "<Wait>", "ZOLM_RUN_STATUS=4"), 3);
        const std::string dump = testkit::ScreenDump::read(n.dir.dir + "/dump.txt").text();
        // The words may take the row below the message line.
        EXPECT_NE(testkit::unwrapped(dump).find(testkit::unwrapped(said)), std::string::npos) << dump;
        EXPECT_EQ(dump.find("see the listing"), std::string::npos) << dump;
    }
}

TEST(MenuProgram, DigitsThreeAndFourReadTheStartupFileBack) {
    const std::string startup = "XD01G02R01V01M00E01D\nrun.inp\nrun.out\n";
    {
        // Digit 3: the last run's program stays the current one, so the
        // list opens on it; NETWORK CONFIGURE is highlighted (Home goes to RUN).
        MenuRun m;
        m.write("ZOLMINIT.INI", startup);
        EXPECT_EQ(m.run("3", "<Home><Enter><Enter>"), 11);
        EXPECT_EQ(m.read("ZOLMINIT.INI"), "XD01G01R01V01M01E01D\n \n" + m.dir.dir + "/ZOLMOUT&.OUT\n");
    }
    {
        // Digit 4: VIEW is highlighted; the start-up file is gone.
        MenuRun m;
        m.write("ZOLMINIT.INI", startup);
        EXPECT_EQ(m.run("4", "<Enter>"), 3);  // the script ends in the menu
        EXPECT_FALSE(m.exists("ZOLMINIT.INI"));
        EXPECT_NE(m.dump_row(11).find("File Name:"), std::string::npos) << "the viewer asks for the file";
        EXPECT_NE(m.dump_row(12).find("run.out"), std::string::npos) << "the last run's output is proposed";
        EXPECT_EQ(m.run("4", "<Esc>"), 4);  // no start-up file to read back now
        EXPECT_NE(m.console.find(" -- Fatal Error in ZOLMMENU: ARG(1) = 4 --"), std::string::npos) << m.console;
        // The output name read back stays, as the debug dump at the end shows.
        m.write("ZOLMINIT.INI", startup);
        EXPECT_EQ(m.run("4 /d", "<Enter><Esc><Esc><Enter>"), 0);
        const std::string dump = m.read("dump.txt");
        EXPECT_NE(dump.find("OUTFILE=run.out"), std::string::npos) << dump;
        EXPECT_NE(dump.find("PGMID  =  "), std::string::npos) << dump;
        EXPECT_EQ(m.run("4", "<Esc>"), 4);
        EXPECT_NE(m.console.find(" -- Fatal Error in ZOLMMENU: ARG(1) = 4 --"), std::string::npos) << m.console;
    }
    {
        // A start-up file that is not one stops the menu.
        MenuRun m;
        m.write("ZOLMINIT.INI", "garbage\n");
        EXPECT_EQ(m.run("3", "<Enter>"), 4);
        EXPECT_NE(m.console.find(" -- Fatal Error in ZOLMMENU: ARG(1) = 3 --"), std::string::npos) << m.console;
    }
}

TEST(MenuProgram, ConfigurationThatCannotBeWrittenIsReported) {
    MenuRun m;
    // ZOLMCFG names a file in a directory that does not exist: the warning
    // on the menu's screen and its key, then the menu with the writer's
    // failure on its message line.
    EXPECT_EQ(m.run("1", "", "ZOLMCFG=" + m.dir.dir + "/none/my.cfg"), 3);
    EXPECT_TRUE(testkit::ScreenDump::read(m.dir.dir + "/dump.txt").shows("defines a nonexistent configuration file"))
        << m.console;
    EXPECT_EQ(m.run("1", "<Enter>", "ZOLMCFG=" + m.dir.dir + "/none/my.cfg"), 3);
    EXPECT_NE(m.dump_row(0).find("/none/my.cfg: No such file or directory"), std::string::npos) << m.dump_row(0);
    EXPECT_NE(m.dump_row(10).find("RUN"), std::string::npos) << m.dump_row(10);
    EXPECT_FALSE(m.exists("none"));

    // SINGLE CONFIGURE answered "Yes" cannot write it either: the menu
    // comes back saying so, after the program defaults were left with Esc.
    EXPECT_EQ(m.run("1", std::string("<Enter><End><Up><Up><Enter>") + "<Enter><Enter><Enter><Enter><Enter><Enter><Esc>",
                    "ZOLMCFG=" + m.dir.dir + "/none/my.cfg"),
              3);
    EXPECT_NE(m.dump_row(0).find("Error updating " + m.dir.dir + "/none/my.cfg: No such file or directory"),
              std::string::npos)
        << m.dump_row(0);
    EXPECT_NE(m.dump_row(10).find("RUN"), std::string::npos) << m.dump_row(10);
}

TEST(MenuProgram, ConfigureItemsChainTheSettingsForms) {
    // Digit 3 (with a start-up file to read back) highlights NETWORK
    // CONFIGURE; Up goes to SINGLE CONFIGURE.
    // The run settings end with "No" (five fields, then Right and Enter),
    // which goes on; the program defaults end with "Yes" (Up to the save
    // field, Enter); the script then ends where the chain has led.
    const std::string run_no = "<Enter><Enter><Enter><Enter><Enter><Right><Enter>";
    struct Case {
        std::string keys;
        bool config_form;  // the configuration-files form is showing
    };
    const Case cases[] = {
        {"<Enter>" + run_no + "<Up><Enter>", true},
        {"<Up><Enter>" + run_no + "<Up><Enter>", false},
        {"<Enter>" + run_no + "<Esc>", false},  // the defaults cancelled
        {"<Enter><Esc>", false},                // the run settings cancelled
    };
    for (const Case& c : cases) {
        MenuRun m;
        m.write("ZOLMINIT.INI", "XD01G02R01V01M00E01D\nrun.inp\nrun.out\n");
        EXPECT_EQ(m.run("3", c.keys), 3) << c.keys;  // the script ends
        const std::string dump = m.read("dump.txt");
        EXPECT_EQ(dump.find("Editor Config File  :") != std::string::npos, c.config_form) << c.keys << dump;
        if (!c.config_form) {
            EXPECT_NE(dump.find("NETWORK CONFIGURE"), std::string::npos) << c.keys << dump;
        }
    }
}

// Names NETWORK CONFIGURE does not take for the settings files, one in each
// field: both are said again when the form's settings are saved, and
// neither is stored.
TEST(MenuProgram, EachRefusedSettingsFileIsSaidOnSaving) {
    const std::string run_no = "<Enter><Enter><Enter><Enter><Enter><Right><Enter>";
    MenuRun m;
    m.write("example.dat", "1 2 3\n4 5 6\n");
    EXPECT_EQ(m.run("1", "<Wait><End><Up><Enter><Wait>" + run_no + "<Wait><Up><Enter><Wait>ZOLM.LOG<Enter><Wait>" +
                             "example.dat<Enter><Wait><Enter><Wait>"),
              3);
    const std::string words = testkit::unwrapped(testkit::ScreenDump::read(m.dir.dir + "/dump.txt").text());
    for (const char* said : {"ZOLM.LOG is the run log of the package: not taken", "example.dat is"})
        EXPECT_NE(words.find(testkit::unwrapped(said)), std::string::npos) << said << "\n" << m.read("dump.txt");
    const std::string config = m.read("ZOLM90.CFG");
    EXPECT_EQ(config.find("ZOLM.LOG"), std::string::npos) << config;
    EXPECT_EQ(config.find("example.dat"), std::string::npos) << config;
}

// Each program's settings file is its own: NETWORK CONFIGURE refuses, as
// the editor's, the plot program's settings by their name (there or not)
// and by their layout under any name, and a name the plot field already
// gives; each refusal is said as it is typed, and the configuration keeps
// the editor's file as it was.
TEST(MenuProgram, NoSettingsFileIsTwoProgramsOwn) {
    const std::string network = "<Wait><Up><Up><Enter><Wait>";
    const std::string run_no = "<Down><Down><Down><Down><Down><Right><Enter><Wait>";
    const std::string custom_no = "<Down><Down><Down><Down><Down><Down><Down><Right><Enter><Wait>";
    struct Case {
        std::string plot;    // typed in the plot field first ("" leaves it)
        std::string editor;  // typed in the editor field
        std::string said;
    };
    MenuRun m;
    const std::string plot_settings = m.dir.dir + "/ZOLMPLOT.CFG";
    fs::copy_file(fs::path(ZOLM_BIN_DIR) / "ZOLMPLOT.CFG", plot_settings);
    fs::copy_file(plot_settings, m.dir.dir + "/charts.cfg");
    const Case cases[] = {
        {"", plot_settings, plot_settings + " is the plot program's settings file: not taken"},
        {"", "zolmplot.cfg", "zolmplot.cfg is the plot program's settings file: not taken"},
        {"", "charts.cfg", "charts.cfg is the plot program's settings file: not taken"},
        {"mine.cfg", "MINE.CFG", "MINE.CFG is named as the Plot Config File: not taken"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.editor);
        fs::remove(m.dir.dir + "/ZOLM90.CFG");
        const std::string plot = c.plot.empty() ? "" : "<Down>" + c.plot + "<Enter><Wait><Up><Up>";
        EXPECT_EQ(m.run("1", network + run_no + custom_no + plot + c.editor + "<Enter><Wait>"), 3);
        EXPECT_EQ(m.dump_row(0).substr(0, c.said.size() + 1), " " + c.said) << m.dump_row(0);
        EXPECT_EQ(m.run("1", network + run_no + custom_no + plot + c.editor + "<Enter><Wait><Down><Enter><Wait>"), 3);
        const std::string config = m.read("ZOLM90.CFG");
        EXPECT_NE(config.find("EDITINI:ZOLMEDIT.CFG"), std::string::npos) << config;
    }
    // A name the editor field gives is refused to the plot field too.
    fs::remove(m.dir.dir + "/ZOLM90.CFG");
    EXPECT_EQ(m.run("1", network + run_no + custom_no + "ours.cfg<Enter><Wait>OURS.cfg<Enter><Wait>"), 3);
    EXPECT_EQ(m.dump_row(0).substr(0, 55), " OURS.cfg is named as the Editor Config File: not taken");
}

// The screen a run left shows one row marked as holding the focus: a
// pointer before the label focus, and the label in the Menu Reverse colour.
void expect_focus(const MenuRun& m, std::string_view focus, const std::string& keys) {
    const auto dump = testkit::ScreenDump::read(m.dir.dir + "/dump.txt");
    int marked = 0;
    for (int r = 0; r < static_cast<int>(dump.rows.size()); ++r) {
        const std::string& text = dump.rows[static_cast<std::size_t>(r)];
        const std::size_t at = text.find("\u25ba");
        if (at == std::string::npos) continue;
        ++marked;
        EXPECT_EQ(text.substr(at + 3, focus.size()), focus) << keys << "\n" << dump.text();
        // The label's cells: the cells before the pointer are counted in
        // characters, not in the bytes of their UTF-8 form.
        std::size_t cell = 0;
        for (std::size_t b = 0; b < at; ++b) cell += (static_cast<unsigned char>(text[b]) & 0xC0) != 0x80;
        const std::string& attrs = dump.attrs[static_cast<std::size_t>(r)];
        EXPECT_EQ(attrs.substr(2 * (cell + 1), 2), "0C") << keys << " the label in the Menu Reverse colour";
        EXPECT_EQ(attrs.substr(2 * (cell + focus.size()), 2), "0C") << keys;
    }
    EXPECT_EQ(marked, 1) << keys << "\n" << dump.text();
}

// The settings forms mark the row that holds the focus: a pointer before
// its label and the label in the flipped Menu colour, one row at a time.
// Enter goes on to the next row; "Yes" on the save row writes the form;
// Esc writes nothing.
TEST(MenuProgram, SettingsFormsMarkTheFocusRowAndSaveOnlyOnYes) {
    const std::string single = "<End><Up><Up><Enter>", network = "<End><Up><Enter>";
    const std::string run_no = "<Enter><Enter><Enter><Enter><Enter><Right><Enter>";
    struct Case {
        std::string keys;
        const char* focus;  // the label of the marked row
    };
    const Case cases[] = {
        {single, "Input File :"},
        {single + "<Enter><Enter>", "Output Mode:"},
        {single + "<Enter><Enter><Enter><Enter><Enter>", "Save These Settings :"},
        {single + run_no, "Program Work Files  :"},
        {single + run_no + "<Enter><Enter><Enter>", "Program Input Files :"},
        {single + run_no + "<Up><Up>", "Screen Colors :"},
        {single + run_no + "<Up>", "Save These Settings :"},
        {network + run_no + "<Up><Enter>" + "<Enter>", "Plot Config File    :"},
    };
    for (const Case& c : cases) {
        MenuRun m;
        EXPECT_EQ(m.run("1", c.keys), 3) << c.keys;
        expect_focus(m, c.focus, c.keys);
    }
    {
        // On the colour row a second pointer stands before the cell that
        // holds the focus, here the third.
        MenuRun m;
        EXPECT_EQ(m.run("1", single + run_no + "<Up><Up><Right><Right>"), 3);
        const auto dump = testkit::ScreenDump::read(m.dir.dir + "/dump.txt");
        int row = -1;
        for (int r = 0; r < 25 && row < 0; ++r)
            if (dump.row(r).find("Screen Colors :") != std::string::npos) row = r;
        EXPECT_NE(dump.row(row).find("Mark   \u25baMenus   Mbrit "), std::string::npos) << dump.text();
        EXPECT_EQ(dump.row(row).find("\u25baText"), std::string::npos) << dump.text();
    }

    // Output File set to "Temp File" on the run settings: Esc keeps the
    // file as the start wrote it; Enter walks to the save row, whose "Yes"
    // writes it.
    const std::string temp_file = single + "<Enter><Right>";
    for (const std::string& end : {std::string("<Esc>"), std::string("<Enter><Enter><Enter><Enter><Enter>")}) {
        MenuRun m;
        EXPECT_EQ(m.run("1", "<Esc>"), 0);
        const std::string before = m.read("ZOLM90.CFG");
        // A rewrite changes the time line, which counts whole seconds: the
        // clock moves on to the next second first.
        for (const std::time_t written = std::time(nullptr); std::time(nullptr) == written;)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(m.run("1", temp_file + end), 3) << end;
        const std::string after = m.read("ZOLM90.CFG");
        if (end == "<Esc>") {
            EXPECT_EQ(after, before);
        } else {
            EXPECT_NE(after.find("\nSETRUN : 2Input  3Output 2Rmode  2Vmode "), std::string::npos) << after;
            EXPECT_NE(after, before);
        }
    }
}

// Every form that writes the configuration keeps the colours it held,
// their names with them: the run settings, the program defaults and the
// configuration-file names.
TEST(MenuProgram, SettingsFormsKeepTheColoursLine) {
    const std::string colours = "COLORS : 23Text  45Mark  67Menu   1Brit   2Flip   3Titl   4Err\n";
    const std::string single = "<End><Up><Up><Enter>", network = "<End><Up><Enter>";
    const std::string run_no = "<Enter><Enter><Enter><Enter><Enter><Right><Enter>";
    // Output File to "Temp File", then Enter to the save row and "Yes".
    const std::string run_changed = "<Enter><Right><Enter><Enter><Enter><Enter><Enter>";
    for (const std::string& keys :
         {single + run_changed, single + run_no + "<Up><Enter>", network + run_no + "<Up><Enter><Up><Enter>"}) {
        MenuRun m;
        m.write("ZOLM90.CFG", colours);
        EXPECT_EQ(m.run("1", keys), 3) << keys;
        const std::string cfg = m.read("ZOLM90.CFG");
        EXPECT_EQ(cfg.rfind("# ZOLM Configuration File created: ", 0), 0u) << keys << cfg;
        EXPECT_NE(cfg.find("\n" + colours), std::string::npos) << keys << cfg;
    }
}

// What a settings form says when it ends stays on the message line until
// the next key: over the menu when the chain ends there, over the next form
// when it goes on. A message the menu leaves unread as it ends is repeated
// on the terminal.
TEST(MenuProgram, AFormsLastMessageStaysUntilTheNextKey) {
    const std::string single = "<End><Up><Up><Enter>", network = "<End><Up><Enter>";
    const std::string run_no = "<Enter><Enter><Enter><Enter><Enter><Right><Enter>";
    const std::string run_cancel = "<Enter><Enter><Enter><Enter><Enter><Right><Right><Enter>";
    struct Case {
        std::string keys;
        const char* message;  // "" the line is clear
        const char* shown;    // the screen under it
    };
    const Case cases[] = {
        {single + "<Esc>", "Run Settings not changed.", "SINGLE CONFIGURE"},
        {single + run_cancel, "Run Settings not changed.", "SINGLE CONFIGURE"},
        {single + run_no, "Run Settings not changed.", "Program Work Files"},
        {single + run_no + "<Esc>", "Configuration file not changed.", "SINGLE CONFIGURE"},
        // A form that wrote the file is named; "not changed" is said of
        // the file only when no form of the chain wrote it.
        {network + run_no + "<Up><Enter><Esc>", "Program Defaults saved in ZOLM90.CFG; the rest not changed.",
         "NETWORK CONFIGURE"},
        {single + "<Enter><Enter><Enter><Enter><Enter><Enter><Esc>",
         "Run Settings saved in ZOLM90.CFG; the rest not changed.", "SINGLE CONFIGURE"},
        {single + "<Esc><Down>", "", "SINGLE CONFIGURE"},  // the next key takes it away
    };
    for (const Case& c : cases) {
        MenuRun m;
        EXPECT_EQ(m.run("1", c.keys), 3) << c.keys;
        const auto dump = testkit::ScreenDump::read(m.dir.dir + "/dump.txt");
        EXPECT_EQ(dump.trimmed_row(0), *c.message == 0 ? "" : " " + std::string(c.message)) << c.keys;
        EXPECT_TRUE(dump.shows(c.shown)) << c.keys << "\n" << dump.text();
    }

    MenuRun m;
    fs::create_directory(m.dir.dir + "/KIDEF.KI");  // the hand-over file cannot be written
    EXPECT_EQ(m.run("1", "<Down><Down><Down><Down><Enter>"), 20);
    EXPECT_EQ(m.console, "Can't create Data Entry Init file: " + m.dir.dir + "/KIDEF.KI\nRunning DATA ENTRY ...\n");
    EXPECT_EQ(m.dump_row(0).rfind(" Can't create Data Entry Init file: ", 0), 0u) << m.dump_row(0);
}

// NETWORK CONFIGURE in a terminal: the run settings' "Yes" refused for
// want of room, room made while the program defaults show, their "Yes"
// writes the file (the run settings' change with it), Esc on the last
// form. The menu is left saying what the file holds, not the refusal.
TEST(MenuProgram, ARefusedWriteALaterFormMadeGoodIsNotSaidOverTheMenu) {
    MenuRun m;
    ASSERT_EQ(m.run("1", "<Esc>"), 0);  // the first start writes ZOLM90.CFG
    testkit::PtyProgram menu;
    // No room: no file may grow past 0 bytes until the test says.
    if (!menu.start(m.dir.dir, {"/bin/sh", "-c", "trap '' XFSZ; ulimit -S -f 0; exec ./zolmmenu 1"}, {"ZOLMCFG"}))
        GTEST_SKIP() << "no pseudo-terminals here";
    ASSERT_TRUE(menu.wait_for("Run a ZOLM Program")) << menu.output();
    menu.type("\x1b[F\x1b[A\r");  // End, Up, Enter: NETWORK CONFIGURE
    ASSERT_TRUE(menu.wait_for("Settings for RUN Option")) << menu.output();
    // Input File to "Prompt", Enter over the other fields, "Yes".
    menu.type("\x1b[D\r\r\r\r\r\r");
    ASSERT_TRUE(menu.wait_for("File too large; the old file is kept")) << menu.output();
    ASSERT_TRUE(menu.wait_key_wait());
    rlimit room{};
    ASSERT_EQ(::prlimit(menu.pid(), RLIMIT_FSIZE, nullptr, &room), 0) << std::strerror(errno);
    room.rlim_cur = room.rlim_max;
    ASSERT_EQ(::prlimit(menu.pid(), RLIMIT_FSIZE, &room, nullptr), 0) << std::strerror(errno);
    menu.type("\x1b[A\r");  // Up to the save row, "Yes"
    ASSERT_TRUE(menu.wait_for("Editor Config File")) << menu.output();
    EXPECT_NE(m.read("ZOLM90.CFG").find("\nSETRUN : 1Input "), std::string::npos) << m.read("ZOLM90.CFG");
    menu.type("\x1b");
    ASSERT_TRUE(menu.wait_key_wait());
    const std::vector<std::string> rows = testkit::terminal_rows(menu.output());
    EXPECT_EQ(rows[0].find(" Run Settings and Program Defaults saved in ZOLM90.CFG; the rest not changed. "), 0u)
        << testkit::terminal_text(menu.output());
    EXPECT_NE(testkit::terminal_text(menu.output()).find("NETWORK CONFIGURE"), std::string::npos);
    menu.type("\x1b");  // Esc: the menu ends
    EXPECT_EQ(menu.wait_end(), 0);
}

// VIEW, a mark and Prin(T) with the temporary folder full: the lines are
// said not printed for want of room for their copy there, and nothing is
// left in it.
TEST(MenuProgram, APrintTheFullTemporaryFolderStopsSaysSo) {
    MenuRun m;
    std::string listing;
    for (int i = 1; i <= 40; ++i) listing += "line " + std::to_string(i) + std::string(120, '.') + "\n";
    m.write("x.out", listing);
    const std::string full = m.dir.dir + "/full";
    fs::create_directory(full);
    const std::string wrap = testkit::on_full_folder(full);
    if (wrap.empty()) GTEST_SKIP() << "no file system can be mounted here";
    testkit::ProgramRun r;
    r.dir = m.dir.dir;
    r.command = wrap;
    r.command.replace(wrap.find("%s"), 2, "./zolmmenu 1");
    r.keys = "<Wait><Down><Down><Enter><Wait>x.out<Enter><Wait>m<Wait>t<Wait>";
    r.env = "TMPDIR=" + testkit::shell_quote(full) + " ZOLMPRINT=true";
    r.unset = {"ZOLMCFG"};
    EXPECT_EQ(testkit::run_program(r), 3) << m.read("out.txt");
    const std::string said = testkit::ScreenDump::read(m.dir.dir + "/dump.txt").trimmed_row(0);
    EXPECT_EQ(said.find(" Lines 1 to 22 not printed: cannot copy to "), 0u) << said;
    EXPECT_TRUE(said.ends_with("/full: No space left on device")) << said;
    EXPECT_EQ(m.read("left.txt"), "") << "nothing left in the full folder";
}

// The driver's notice waits for a key typed after it shows: keys typed
// ahead of it stay for the menu after it, in their order.
TEST(MenuProgram, ANoticeIsAnsweredOnlyByAKeyTypedAfterItShows) {
    const std::string notice = "Program ZQ is not installed.";
    const std::string view = "<Down><Down><Enter>";  // VIEW: its file name prompt
    MenuRun waits;
    EXPECT_EQ(waits.run("1", view + "<Wait>", "ZOLM_NOTICE='" + notice + "'"), 3);
    const auto shown = testkit::ScreenDump::read(waits.dir.dir + "/dump.txt");
    EXPECT_EQ(shown.trimmed_row(0), " " + notice + "  <Press any key>") << shown.text();

    MenuRun answered;
    EXPECT_EQ(answered.run("1", view + "<Wait><Space><Wait>", "ZOLM_NOTICE='" + notice + "'"), 3);
    const auto after = testkit::ScreenDump::read(answered.dir.dir + "/dump.txt");
    EXPECT_FALSE(after.shows(notice)) << after.text();
    EXPECT_TRUE(after.shows("File Name:")) << "the keys typed ahead were lost\n" << after.text();

    // The same of the start's notice of a configuration it cannot read.
    for (const bool typed_after : {false, true}) {
        MenuRun m;
        m.write("ZOLM90.CFG", "# ZOLM configuration\nQQQQQQQQ:value\n");
        EXPECT_EQ(m.run("1", view + (typed_after ? "<Wait><Space><Wait>" : "<Wait>")), 3);
        const auto dump = testkit::ScreenDump::read(m.dir.dir + "/dump.txt");
        EXPECT_EQ(dump.shows("File Name:"), typed_after) << dump.text();
        EXPECT_EQ(dump.shows("Press any key to continue..."), !typed_after) << dump.text();
    }
}

// RUN's dialog marks the field that holds the focus, as the settings forms
// do; a choice's label stands whole beside its buttons.
TEST(MenuProgram, RunDialogMarksTheFocusField) {
    const std::string program = "<Enter><Enter>";  // RUN, the first program
    struct Case {
        std::string keys;
        const char* focus;
    };
    const Case cases[] = {
        {"", "Read ZOLM Program Instructions from:"},
        {"a<Tab>", "Write ZOLM Program Output to:"},
        {"a<Tab><Tab>", "Program Execution Mode..."},
        {"a<Tab><Tab><Tab>", "Output Viewing Mode......"},
        {"a<Tab><Tab><Tab><Up><Up>", "Write ZOLM Program Output to:"},
    };
    for (const Case& c : cases) {
        MenuRun m;
        m.write("ZOLM90.CFG", "SETRUN : 1Input  1Output 1Rmode  1Vmode  1Omode  0Unused 0Unused 0Unused\n");
        m.write("a.inp", "/PROBLEM TITLE='a'. /END\n");
        EXPECT_EQ(m.run("1", program + c.keys), 3) << c.keys;
        expect_focus(m, c.focus, c.keys);
    }
}

// The menu's dialogs stand over the sign-on panel alone: nothing there
// says the program is still being set up.
TEST(MenuProgram, DialogsStandOverTheSignOnPanelAlone) {
    for (const char* keys : {"<Wait><Down><Down><Enter><Wait>", "<Wait><Enter><Wait><Enter><Wait>"}) {
        SCOPED_TRACE(keys);
        MenuRun m;
        m.write("ZOLM90.CFG", "SETRUN : 1Input  1Output 1Rmode  1Vmode  1Omode  0Unused 0Unused 0Unused\n");
        ASSERT_EQ(m.run("1", keys), 3);
        const testkit::ScreenDump shown = testkit::ScreenDump::read(m.dir.dir + "/dump.txt");
        EXPECT_TRUE(shown.shows("Statistical Analysis Package") && shown.shows("/*.")) << shown.text();
        EXPECT_FALSE(shown.shows("Setting up")) << shown.text();
    }
}

// In a folder without a configuration of its own the settings forms write
// the program directory's, which every such folder shares, and say so. A
// work directory typed as "." is the current directory: the shared file
// leaves it to each run's own folder rather than naming this one.
TEST(MenuProgram, SharedConfigurationKeepsTheCurrentDirectory) {
    testkit::TempDir t{"zolm-shared"};
    testkit::copy_program_directory(t / "bin");
    t.mkdir("work");
    const auto run = [&](const std::string& keys) {
        testkit::ProgramRun r;
        r.dir = t / "work";
        r.command = testkit::shell_quote(t / "bin/zolmmenu") + " 1";
        r.keys = keys;
        r.unset = {"ZOLMCFG"};
        return testkit::run_program(r);
    };
    const std::string single = "<End><Up><Up><Enter>", run_yes = "<Enter><Enter><Enter><Enter><Enter><Enter>";
    // The run settings' narrower form shows the name's end.
    const std::string file = t / "bin/ZOLM90.CFG";
    for (const std::string& keys : {single, single + run_yes}) {
        EXPECT_EQ(run(keys), 3);
        const auto dump = testkit::ScreenDump::read(t / "work/dump.txt");
        EXPECT_TRUE(dump.shows(keys == single ? std::string("ZOLM90.CFG (shared by other folders)")
                                              : "Saved in: " + file + " (shared by other folders)"))
            << dump.text();
    }
    for (const char* typed : {".", "./", "../work"}) {
        EXPECT_EQ(run(single + run_yes + typed + "<Enter><Up><Up><Enter>"), 3) << typed;
        const std::string cfg = testkit::read_text(t / "bin/ZOLM90.CFG");
        EXPECT_NE(cfg.find("\nSETRUN :"), std::string::npos) << typed << cfg;
        EXPECT_EQ(cfg.find("PATH:"), std::string::npos) << typed << cfg;
    }
    EXPECT_FALSE(fs::exists(t / "work/ZOLM90.CFG"));
}

// The help key on a line of RUN's program list shows that program's
// overview; ESCAPE leaves it for the list, where a program is chosen.
TEST(MenuProgram, HelpOnAProgramLine) {
    MenuRun m;
    fs::copy_file(fs::path(ZOLM_BIN_DIR) / "ZOLMHELP.HLP", fs::path(m.dir.dir) / "ZOLMHELP.HLP");
    EXPECT_EQ(m.run("1", "<Enter><F1>"), 3);
    EXPECT_NE(m.read("dump.txt").find("Program Overview"), std::string::npos) << m.read("dump.txt");
    EXPECT_EQ(m.run("1", "<Enter><F1><Esc><Enter>"), 11);
    EXPECT_EQ(m.read("ZOLMINIT.INI").substr(0, 5), "ZA01G");
}

// F1 on a menu item, HELP, and F1 on a settings form's field show topics
// that describe the screen as it is: the menu's own items and keys, the
// field's choices.
TEST(MenuProgram, HelpTopicsOfTheItemsAndTheFormFields) {
    MenuRun m;
    fs::copy_file(fs::path(ZOLM_BIN_DIR) / "ZOLMHELP.HLP", fs::path(m.dir.dir) / "ZOLMHELP.HLP");
    struct Case {
        const char* keys;
        std::vector<const char*> shown;
    };
    const Case cases[] = {
        {"<F1>", {"RUN shows the programs installed", "Ctrl-Home and Ctrl-End"}},
        {"<Down><Down><F1>", {"VIEW shows a text file"}},
        {"<Up><Up><Up><Up><Enter>",
         {"Typing a letter moves the highlight", "ESCAPE, like EXIT, leaves the package", "EXIT                leave"}},
        {"<Up><Up><Up><F1>", {"SINGLE CONFIGURE", "Tab and Shift-Tab move between the fields"}},
        {"<Up><Up><Up><Enter><Down><Down><Down><Down><F1>", {"View Mode", "Page Pauses   the output stops"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(m.run("1", c.keys), 3) << c.keys;
        const std::string screen = m.read("dump.txt").substr(0, 25 * 81);
        for (const char* text : c.shown) EXPECT_NE(screen.find(text), std::string::npos) << c.keys << "\n" << screen;
        EXPECT_EQ(screen.find("type its first letter"), std::string::npos) << c.keys;
    }
}

// The menu's EDIT item opens the editor; keys for it, and the text the
// editor kept in its work file when it was left.
constexpr std::string_view kEdit = "<Down><Enter>";
std::vector<std::string> kept_lines(const MenuRun& m) { return read_saved(m.dir.dir + "/ZOLMEDIT.TMP").lines; }
std::string concatenated(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& l : lines) all += l;
    return all;
}

// Text typed across the right edge wraps at a word and loses nothing: the
// lines kept, put back together, are what was typed; no line is longer
// than 80. Typing goes on behind a character typed into column 80, and
// ENTER and BACKSPACE there act behind it too.
// VIEW's Save onto an existing file asks first under every output mode
// (the run's mode is for the run's listing), even for the instruction file
// the listing names: Cancel leaves it as it was, Overwrite replaces it.
TEST(MenuProgram, ViewersSaveAsksBeforeItReplacesAFile) {
    const std::string instructions = "/PROBLEM TITLE IS 'MINE'.\n/END\n";
    struct Case {
        int mode;
        const char* answer;  // to the question
        bool replaced;
    };
    for (const Case& c :
         {Case{3, "<Esc>", false}, Case{2, "<Esc>", false}, Case{1, "<Esc>", false}, Case{3, "<Enter>", true}}) {
        SCOPED_TRACE(std::to_string(c.mode) + c.answer);
        MenuRun m;
        m.write("l.out", "ZOLM Instruction File   : " + m.dir.dir + "/example.inp\n LINE TWO\n");
        m.write("example.inp", instructions);
        m.write("ZOLM90.CFG", "SETRUN : 2Input  2Output 2Rmode  2Vmode  " + std::to_string(c.mode) +
                                  "Omode  0Unused 0Unused 0Unused\n");
        const std::string save =
            "<Wait><Down><Down><Enter><Wait>l.out<Enter><Wait>m<Wait>s<Wait>example.inp<Enter><Wait>";
        EXPECT_EQ(m.run("1", save), 3);
        const std::string asked = testkit::ScreenDump::read(m.dir.dir + "/dump.txt").text();
        EXPECT_NE(asked.find("already exists."), std::string::npos) << asked;
        EXPECT_EQ(m.read("example.inp"), instructions);
        EXPECT_EQ(m.run("1", save + c.answer + "<Wait>"), 3);
        EXPECT_EQ(m.read("example.inp") != instructions, c.replaced) << m.read("example.inp");
    }
}

TEST(MenuEditor, TypedTextSurvivesTheWrap) {
    const auto letters = [](int n) {
        std::string t;
        for (int i = 0; i < n; ++i) t += static_cast<char>('A' + i % 26);
        return t;
    };
    struct Case {
        std::string keys;
        std::string text;  // the lines put back together
    };
    std::vector<Case> cases;
    for (int n = 70; n <= 79; ++n) cases.push_back({letters(n) + " OF THE END", letters(n) + " OF THE END"});
    cases.push_back({letters(80) + "<Backspace>Z", letters(79) + "Z"});
    cases.push_back({"<Ins>" + letters(80) + "YZ", letters(80) + "YZ"});  // overtype
    for (const Case& c : cases) {
        MenuRun m;
        ASSERT_EQ(m.run("1", std::string(kEdit) + c.keys + "<F7>n<Esc>"), 0) << c.keys;
        const std::vector<std::string> lines = kept_lines(m);
        EXPECT_EQ(concatenated(lines), c.text) << c.keys;
        for (const std::string& l : lines) EXPECT_LE(l.size(), 80u) << c.keys;
    }
    // ENTER behind column 80 keeps the whole row on its line.
    MenuRun m;
    ASSERT_EQ(m.run("1", std::string(kEdit) + letters(80) + "<Enter>XY<F7>n<Esc>"), 0);
    EXPECT_EQ(kept_lines(m), (std::vector<std::string>{letters(80), "XY"}));
}

// The menu ended by a signal while its editor runs (here from the editor's
// own DOS command) keeps the text: the next start resumes with it.
TEST(MenuEditor, ASignalKeepsTheTextForTheNextStart) {
    for (const char* sig : {"TERM", "HUP"}) {
        SCOPED_TRACE(sig);
        MenuRun m;
        const int rc = m.run("1", std::string(kEdit) + "hello<Enter>world<Alt-D>kill -" + sig + " $PPID<Enter>q");
        EXPECT_EQ(rc, 128 + (sig[0] == 'T' ? SIGTERM : SIGHUP));
        EXPECT_EQ(kept_lines(m), (std::vector<std::string>{"hello", "world"}));
        EXPECT_EQ(m.run("1", std::string(kEdit)), 3);
        EXPECT_EQ(m.dump_row(1).substr(0, 5), "hello");
        EXPECT_EQ(m.dump_row(2).substr(0, 5), "world");
    }
}

// Reset Defaults (OPTIONS, Customize) changes the settings only: the text
// stays changed, so QUIT asks whether to save it, and the next start
// shows it again.
TEST(MenuEditor, ResetDefaultsKeepsTheText) {
    const std::string reset = std::string(kEdit) + "kept text<F5>c<PgDn><Right><Enter>";
    {
        MenuRun asked;
        fs::copy_file(fs::path(ZOLM_BIN_DIR) / "ZOLMEDIT.DEF", fs::path(asked.dir.dir) / "ZOLMEDIT.DEF");
        EXPECT_EQ(asked.run("1", reset + "<F7>"), 3);
        EXPECT_NE(asked.read("dump.txt").find("Save Current File?"), std::string::npos) << asked.read("dump.txt");
    }
    MenuRun m;
    fs::copy_file(fs::path(ZOLM_BIN_DIR) / "ZOLMEDIT.DEF", fs::path(m.dir.dir) / "ZOLMEDIT.DEF");
    EXPECT_EQ(m.run("1", reset + "<F7>n<Esc>"), 0);
    EXPECT_EQ(m.run("1", std::string(kEdit)), 3);
    EXPECT_EQ(m.dump_row(1).substr(0, 10), "kept text ") << m.read("dump.txt");
}

// Ctrl-Home goes to column 1 and that column is remembered: DOWN then
// stays in column 1, and a block marked from there ends where DOWN went.
TEST(MenuEditor, CtrlHomeThenDownKeepsColumnOne) {
    const std::string text = std::string(kEdit) + "line one<Enter>line two<Ctrl-Home>";
    {
        MenuRun down;
        EXPECT_EQ(down.run("1", text + "<Down>"), 3);  // the script ends in the editor
        EXPECT_EQ(down.dump_row(0).substr(61), "LINE:  2    COL:  1") << down.dump_row(0);
    }
    MenuRun m;
    EXPECT_EQ(m.run("1", text + "<Alt-M><Down><Alt-C><F7>n<Esc>"), 0);
    EXPECT_EQ(kept_lines(m), std::vector<std::string>{"line two"});
}

// The menu bar turned off in Customize, then QUIT: "Yes" keeps the change
// in the settings file, "No" brings the file's settings back, in this run
// of the menu and the next alike. The text is the same either way, and the
// line the cursor was on stays in view in the window read back shorter.
TEST(MenuEditor, SettingsDeclinedAtQuitAreNotKept) {
    const auto legend = [](const MenuRun& m) {
        return m.dump_row(23).find("Help") != std::string::npos && m.dump_row(24).find("F1") != std::string::npos;
    };
    std::string lines;
    for (int i = 2; i <= 24; ++i) lines += "<Enter>line " + std::to_string(i);
    const std::string edit = std::string(kEdit) + "<Wait>";
    const std::string change = "<F5>c<Wait><Down><Right><PgDn><Enter><Wait>" + lines + "<F7><Wait>n<Wait>";
    const std::string edit_again = "<Wait><Enter><Wait>";  // EDIT is still the highlighted item
    struct Case {
        std::string answer;
        bool kept;  // the menu bar turned off
    } const cases[] = {{"<Enter>", true}, {"<Right><Enter>", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        MenuRun m;
        // The first QUIT writes the standard settings: menu bar on.
        ASSERT_EQ(m.run("1", edit + "line 1<F7><Wait>n<Wait><Esc>"), 0);
        const std::string settings = m.read("ZOLMEDIT.CFG");
        ASSERT_FALSE(settings.empty());
        ASSERT_EQ(m.run("1", edit + "<End>" + change + c.answer + edit_again), 3);
        const std::string dump = m.read("dump.txt");
        EXPECT_EQ(legend(m), !c.kept) << dump;
        EXPECT_EQ(m.dump_row(0).substr(61), "LINE:  24   COL:  8") << dump;
        EXPECT_NE(dump.find("line 24"), std::string::npos) << dump;
        EXPECT_EQ(m.read("ZOLMEDIT.CFG") != settings, c.kept);
        EXPECT_EQ(kept_lines(m).size(), 24u);
        ASSERT_EQ(m.run("1", edit), 3);
        EXPECT_EQ(legend(m), !c.kept) << m.read("dump.txt");
    }
}

TEST(MenuProgram, RunInATerminal) {
    if (!kit::find_program("tmux")) GTEST_SKIP() << "tmux is not installed: terminal test skipped";
    MenuRun m;
    const std::string pane = m.dir.dir + "/pane.txt";
    Tmux t("menu");
    ASSERT_TRUE(t.tmux({"new-session", "-d", "-s", "demo", "-x", "100", "-y", "30", "sh", "-c",
                        "cd '" + m.dir.dir +
                            "' && env -u ZOLM_SCREEN -u ZOLMCFG TERM=xterm-256color ./zolmmenu 1; "
                            "echo $? > rc.txt; sleep 60"}));
    std::string seen;
    ASSERT_TRUE(t.wait_for("Run a ZOLM Program", pane, &seen)) << seen;
    t.tmux({"send-keys", "-t", "demo", "Enter"});
    ASSERT_TRUE(t.wait_for("Select Program to Run", pane, &seen)) << seen;
    EXPECT_NE(seen.find("ZOLM Programs NOT Currently Loaded"), std::string::npos) << seen;
    t.tmux({"send-keys", "-t", "demo", "Enter"});
    ASSERT_TRUE(t.wait_for("Running ZA ...", pane, &seen)) << seen;
    for (int i = 0; i < 600 && m.read("rc.txt").empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(m.read("rc.txt"), "11\n");
    EXPECT_EQ(m.read("ZOLMINIT.INI").substr(0, 21), "ZA01G01R01V01M01E01D\n");
}

// Started under nohup, the menu takes no hang-up: it runs on in its screen
// mode, and its keys (Enter, Down) keep working.
TEST(MenuProgram, UnderNohupAHangUpChangesNothing) {
    if (!kit::find_program("tmux")) GTEST_SKIP() << "tmux is not installed: terminal test skipped";
    MenuRun m;
    const std::string pane = m.dir.dir + "/pane.txt";
    Tmux t("menunohup");
    m.write("nohup.sh",
            "trap '' HUP\n"
            "sh -c 'echo $$ > pid.txt; exec env -u ZOLM_SCREEN -u ZOLMCFG TERM=xterm-256color ./zolmmenu 1'\n"
            "echo $? > rc.txt\nsleep 60\n");
    ASSERT_TRUE(t.tmux({"new-session", "-d", "-s", "demo", "-x", "100", "-y", "30", "sh", "-c",
                        "cd '" + m.dir.dir + "' && sh nohup.sh"}));
    std::string seen;
    ASSERT_TRUE(t.wait_for("Run a ZOLM Program", pane, &seen)) << seen;
    const std::string pid = m.read("pid.txt");
    ASSERT_FALSE(pid.empty());
    ASSERT_EQ(::kill(std::stoi(pid), SIGHUP), 0);
    ASSERT_TRUE(testkit::signal_taken(std::stoi(pid), SIGHUP));
    t.tmux({"send-keys", "-t", "demo", "Enter"});
    ASSERT_TRUE(t.wait_for("Select Program to Run", pane, &seen)) << seen;
    t.tmux({"send-keys", "-t", "demo", "Down"});
    t.tmux({"send-keys", "-t", "demo", "Enter"});
    ASSERT_TRUE(t.wait_for("Running XD ...", pane, &seen)) << seen;
    EXPECT_EQ(seen.find("^["), std::string::npos) << seen;
    for (int i = 0; i < 600 && m.read("rc.txt").empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(m.read("rc.txt"), "11\n");
    EXPECT_EQ(m.read("ZOLMINIT.INI").substr(0, 21), "XD01G01R01V01M01E01D\n");
}

}  // namespace
}  // namespace sx_test

namespace sx_test {
namespace {

// The first key typed on a field replaces the text it offers, whatever key
// it is: a deletion empties it, a move keeps it for editing. The Find box
// offers the last search text.
TEST(MenuEditor, TheFirstKeyOnAFieldReplacesItsText) {
    const std::string find = std::string(kEdit) + "gamma weight weights e<Ctrl-Home><Alt-f>weight<Enter><Enter>";
    struct Case {
        std::string keys;
        const char* searched;
    } cases[] = {
        {"e", "e"},
        {"<Backspace><Backspace><Backspace><Backspace><Backspace><Backspace>e", "e"},
        {"<Del>e", "e"},
        {"<End>s", "weights"},
        {"<Home>s", "sweight"},
    };
    for (const Case& c : cases) {
        MenuRun m;
        EXPECT_EQ(m.run("1", find + "<Alt-f>" + c.keys + "<Enter><Enter>"), 3) << c.keys;
        const std::string shown = m.read("dump.txt");
        // The message names the text searched for ("... search for", "No matches for").
        EXPECT_NE(shown.find(" for \"" + std::string(c.searched) + "\""), std::string::npos) << c.keys << shown;
    }
}

// The Open dialog's list shows an accented file name as it is, and the
// file chosen is read; the message names it as it is.
TEST(MenuEditor, TheOpenListShowsAccentedNamesAsTheyAre) {
    MenuRun m;
    m.write("a1.inp", "x\n");
    m.write("donn\u00e9es.inp", "hello\n");
    const std::string list = std::string(kEdit) + "<F2><Down><Enter><Enter>";
    EXPECT_EQ(m.run("1", list), 3);
    EXPECT_NE(m.read("dump.txt").find("\u2502 donn\u00e9es.inp \u2502"), std::string::npos) << m.read("dump.txt");
    EXPECT_EQ(m.run("1", list + "<Down><Enter>"), 3);
    EXPECT_EQ(m.dump_row(1).substr(0, 6), "hello ");
    // (A long name is shortened in its middle: the flags stay beside it.)
    EXPECT_NE(m.dump_row(0).find("/donn\u00e9es.inp  INS"), std::string::npos) << m.dump_row(0);
}

// So does the list of the run's input file, and the name chosen is the
// file's own.
TEST(MenuProgram, TheInputFileListShowsAccentedNamesAsTheyAre) {
    MenuRun m;
    m.write("a1.inp", "x");
    m.write("donn\u00e9es.inp", "x");
    ASSERT_EQ(m.run("1", ""), 3);  // the standard configuration written
    std::string cfg = m.read("ZOLM90.CFG");
    const std::size_t at = cfg.find("SETRUN : 2Input");
    ASSERT_NE(at, std::string::npos) << cfg;
    cfg[at + 9] = '1';  // the input file asked for at each run
    m.write("ZOLM90.CFG", cfg);
    const std::string list = "<Enter><Enter>*.inp<Enter>";
    EXPECT_EQ(m.run("1", list), 3);
    EXPECT_NE(m.read("dump.txt").find("\u2502 donn\u00e9es.inp \u2502"), std::string::npos) << m.read("dump.txt");
    EXPECT_EQ(m.run("1", list + "<Down><Enter>"), 11);
    EXPECT_NE(m.read("ZOLMINIT.INI").find("/donn\u00e9es.inp\n"), std::string::npos) << m.read("ZOLMINIT.INI");
}

}  // namespace
}  // namespace sx_test

namespace sx_test {
namespace {

// A damaged configuration file: the menu's first screen is the note, with
// the line refused, before the key it waits for; the key brings the menu.
TEST(MenuProgram, ADamagedConfigurationFileIsNotedOnTheScreen) {
    MenuRun m;
    m.write("ZOLM90.CFG", "PRINTER:LPT1\nFOOBAR: x\n");
    EXPECT_EQ(m.run("1", ""), 3);
    const auto note = testkit::ScreenDump::read(m.dir.dir + "/dump.txt");
    EXPECT_EQ(note.trimmed_row(16), " Format error in ZOLM Configuration File: " + m.dir.dir + "/ZOLM90.CFG")
        << note.text();
    EXPECT_EQ(note.trimmed_row(17), " Line #: 2  Tag: FOOBAR:") << note.text();
    EXPECT_EQ(note.trimmed_row(19), " Program will use standard settings.") << note.text();
    EXPECT_EQ(note.trimmed_row(20), " Press any key to continue...") << note.text();
    EXPECT_EQ(m.run("1", "<Wait><Enter><Wait>"), 3);
    const auto menu = testkit::ScreenDump::read(m.dir.dir + "/dump.txt");
    EXPECT_TRUE(menu.shows("Exit from ZOLM System")) << menu.text();
}

// Settings out of their range or cut short are damage the menu notes as
// any other: the note first, the standard settings after it, and the file
// as it was until the person saves settings, which writes the standard
// values in place of the damaged ones. Back from a run (whose listing told
// it) the message line recalls it without a wait.
TEST(MenuProgram, DamagedSettingsAreNotedAndNeverWrittenBack) {
    const std::string single = "<End><Up><Up><Enter>";
    const std::string run_yes = "<Enter><Enter><Enter><Enter><Enter><Enter><Esc>";
    const std::pair<const char*, const char*> cases[] = {
        {"COLORS : 31Text  48Mark", "COLORS :"},
        {"COLORS : 31Text  48Mark  48Menu  63Brit 300Flip  63Titl  12Err", "COLORS :"},
        {"SETRUN : 2Input  2Output 2Rmode  9Vmode  0Omode  0Unused 0Unused 0Unused", "SETRUN :"},
        {"SETRUN : 2Input  2Output 2Rmode", "SETRUN :"},
        {"SETRUN : xInput  2Output 2Rmode  2Vmode  0Omode  0Unused 0Unused 0Unused", "SETRUN :"},
    };
    for (const auto& [line, tag] : cases) {
        SCOPED_TRACE(line);
        MenuRun m;
        const std::string cfg = std::string("PRINTER:LPT1\n") + line + "\n";
        m.write("ZOLM90.CFG", cfg);
        EXPECT_EQ(m.run("1", ""), 3);
        const auto note = testkit::ScreenDump::read(m.dir.dir + "/dump.txt");
        EXPECT_EQ(note.trimmed_row(17), " Line #: 2  Tag: " + std::string(tag)) << note.text();
        EXPECT_EQ(m.run("1", "<Wait><Enter><Wait><Up><Enter>"), 0);  // EXIT
        EXPECT_EQ(m.read("ZOLM90.CFG"), cfg);
        m.write("run.out", "a listing\n");
        m.write("ZOLMINIT.INI", "XD01G02R01V01M00E01D\nrun.inp\nrun.out\n");
        EXPECT_EQ(m.run("4", ""), 3);
        EXPECT_EQ(m.dump_row(0).substr(0, 34), " ZOLM90.CFG: Line #: 2  Tag: " + std::string(tag).substr(0, 5))
            << m.dump_row(0);
        EXPECT_EQ(m.run("1", "<Wait><Enter><Wait>" + single + run_yes), 3);
        const std::string written = m.read("ZOLM90.CFG");
        EXPECT_NE(written.find("\nPRINTER:LPT1\n"), std::string::npos) << written;  // a sound line is kept
        EXPECT_NE(written.find("\nCOLORS : 31Text  48Mark  48Menu  63Brit  12Flip  63Titl  12Err\n"), std::string::npos)
            << written;
        EXPECT_NE(written.find("\nSETRUN : 2Input  2Output 2Rmode  2Vmode  0Omode"), std::string::npos) << written;
    }
}

}  // namespace
}  // namespace sx_test
