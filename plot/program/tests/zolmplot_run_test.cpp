// The plot program run whole on the headless screen from its start-up: a
// portable file opened through the file-type choice and its name, then
// the Plot menu with the charts; without a graphics configuration, the
// hardware set-up first.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "flib/outplots/plotfile_reader.h"
#include "flib/outplots/tests/plotfile_support.h"
#include "hosts/tests/graphics_config.h"
#include "platform/kit/files/tests/full_disk.h"
#include "platform/kit/pictures/raster.h"
#include "platform/kit/screen/headless.h"
#include "platform/kit/screen/keys.h"
#include "platform/kit/screen/term_graphics.h"
#include "platform/kit/screen/tests/sixel_reader.h"
#include "plot/graphics/ggconfig.h"
#include "plot/graphics/ggscale.h"
#include "plot/graphics/pltndx.h"
#include "plot/program/tests/curve_plot.h"
#include "sx/core/sxscreen.h"
#include "testkit/files.h"
#include "testkit/program_pty.h"
#include "testkit/program_run.h"

namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) { return testkit::read_text(p); }

// End and the backspaces that erase the name the open dialog offers in dir
// (its directory and a pattern), at any depth of dir.
std::string erase_offered(const fs::path& dir) {
    std::string keys = "<End>";
    for (std::size_t i = 0; i < dir.string().size() + 16; ++i) keys += "<Bksp>";
    return keys;
}

// Runs zolmplot of the program directory in dir with the package's
// configuration there, on the keys (dump: the screen dump's file, or none).
int run_zolmplot(const fs::path& dir, const std::string& keys, const std::string& dump, const std::string& env = "",
                 const std::string& program = testkit::shell_quote(testkit::program_path("zolmplot"))) {
    testkit::ProgramRun r;
    r.dir = dir.string();
    r.command = program;
    r.keys = keys;
    r.env = "ZOLMCFG=ZOLM90.CFG " + env;
    r.unset = {"DNEWS", "ZOLM_GRAPHICS"};
    r.timeout = 60;
    r.dump_file = dump;
    r.console_file = "console.txt";
    return testkit::run_program(r);
}

// A directory with the package's configuration naming a graphics
// configuration there, and the bundled portable file.
class PlotProgramRun : public ::testing::Test {
protected:
    void SetUp() override {
        std::ofstream(dir / "ZOLM90.CFG")
            << "# ZOLM configuration\nPRINTER:LPT1\nOUTTYPE:.LST\nPLOTINI:" << (dir / "ZOLMPLOT.CFG").string() << "\n";
        fs::copy_file(fs::path(ZOLM_TEST_DATA) / "charts.por", dir / "charts.por");
    }
    // Runs the program on the keys; returns its exit code (3: the key script
    // ran out at a key wait, 124 a program that never waits again).
    int run(const std::string& keys) { return run_zolmplot(dir, keys, "dump.txt", env); }
    // The Port File type, the offered name erased and charts.por typed,
    // then F6: the keys run out at the open Plot menu.
    std::string open_charts() const { return "<Right><Enter>" + erase_offered(dir) + "charts.por<Enter><F6>"; }
    void expect_chart_menu() const {
        const std::string dump = slurp(dir / "dump.txt");
        EXPECT_NE(dump.find("ZOLM PORT File: "), std::string::npos) << dump;
        for (const char* chart : {"Line Graph", "Bar Chart", "QQ Plot", "Histogram"})
            EXPECT_NE(dump.find(chart), std::string::npos) << chart << "\n" << dump.substr(0, 2100);
    }
    testkit::TempDir tmp{"zolmplotrun"};
    fs::path dir = tmp.path();
    std::string env;  // more settings of the run's environment
};

// A notice is answered only by a key typed after it shows: the keys typed
// ahead of it wait for the dialog after it. Enter on the Histogram's
// overlay without a variable brings the notice, Esc is typed ahead of it.
TEST_F(PlotProgramRun, ANoticeIsAnsweredOnlyByAKeyTypedAfterItShows) {
    std::ofstream(dir / "ZOLMPLOT.CFG", std::ios::binary) << host_test::graphics_config("VGA.DRV");
    const std::string notice = "Variable Selection not Complete, try again";
    const std::string typed = open_charts() + "H<Up><Enter><Esc>";
    EXPECT_EQ(run(typed + "<Wait>"), 3) << slurp(dir / "console.txt");
    std::string dump = slurp(dir / "dump.txt");
    EXPECT_NE(dump.find(notice + "  <Press any key>"), std::string::npos) << dump.substr(0, 2100);
    EXPECT_EQ(run(typed + "<Wait><Space><Wait>"), 3) << slurp(dir / "console.txt");
    dump = slurp(dir / "dump.txt");
    EXPECT_EQ(dump.find(notice), std::string::npos) << dump.substr(0, 2100);
    EXPECT_EQ(dump.find("Select Plotting Options for Histogram"), std::string::npos) << "the Esc typed ahead was lost\n"
                                                                                     << dump.substr(0, 2100);
}

// A chart in view is answered only by a key typed after it shows (P to
// print it, any other key to leave it): a key typed while it was drawn
// waits for what comes after it. Esc typed ahead of the histogram leaves
// the chart in view over its dialog; a key typed on seeing it leaves it,
// back in the menu, where the Esc typed ahead then does nothing wrong.
TEST_F(PlotProgramRun, AChartIsAnsweredOnlyByAKeyTypedAfterItShows) {
    std::ofstream(dir / "ZOLMPLOT.CFG", std::ios::binary) << host_test::graphics_config("VGA.DRV");
    const std::string chart = open_charts() + "H<Enter><Space><Enter><Enter><Enter>";
    EXPECT_EQ(run(chart + "<Esc><Wait>"), 3) << slurp(dir / "console.txt");
    std::string dump = slurp(dir / "dump.txt");
    EXPECT_NE(dump.find("Select Plotting Options for Histogram"), std::string::npos)
        << "the Esc typed ahead left the chart\n"
        << dump.substr(0, 2100);
    EXPECT_TRUE(fs::exists(dir / "dump.txt.png"));
    EXPECT_EQ(run(chart + "<Esc><Wait><Space><Wait>"), 3) << slurp(dir / "console.txt");
    dump = slurp(dir / "dump.txt");
    EXPECT_EQ(dump.find("Select Plotting Options for Histogram"), std::string::npos) << dump.substr(0, 2100);
    EXPECT_EQ(dump.find("invalid in this context"), std::string::npos) << "the Space went past the chart\n"
                                                                       << dump.substr(0, 2100);
    EXPECT_NE(dump.find("ZOLM PORT File: "), std::string::npos) << dump.substr(0, 2100);
}

// A quick "Down Enter" in the Plot menu's list chooses the row under the
// highlight (Bar Chart, the second row), typed ahead or key by key.
TEST_F(PlotProgramRun, AQuickDownEnterChoosesTheRowUnderTheHighlight) {
    std::ofstream(dir / "ZOLMPLOT.CFG", std::ios::binary) << host_test::graphics_config("VGA.DRV");
    for (const char* typed : {"<Down><Enter>", "<Down><Enter><Wait>", "<Wait><Down><Enter><Wait>"}) {
        EXPECT_EQ(run(open_charts() + typed), 3) << typed << slurp(dir / "console.txt");
        const std::string dump = slurp(dir / "dump.txt");
        EXPECT_NE(dump.find("Select Plotting Options for Bar Chart."), std::string::npos) << typed << "\n" << dump;
    }
}

// The option form's hint says the space bar selects variables: Space on a
// Select button opens the variable list as Enter does.
TEST_F(PlotProgramRun, SpaceOnASelectButtonOpensTheVariableList) {
    std::ofstream(dir / "ZOLMPLOT.CFG", std::ios::binary) << host_test::graphics_config("VGA.DRV");
    EXPECT_EQ(run(open_charts() + "<Down><Enter><Down><Down><Space>"), 3) << slurp(dir / "console.txt");
    const std::string dump = slurp(dir / "dump.txt");
    EXPECT_EQ(dump.find("invalid in this context"), std::string::npos) << dump.substr(0, 2100);
    EXPECT_NE(dump.find("\u2502 HEIGHT       \u2502"), std::string::npos) << dump.substr(0, 2100);
}

TEST_F(PlotProgramRun, PortFileOpensAndThePlotMenuListsTheCharts) {
    std::ofstream(dir / "ZOLMPLOT.CFG", std::ios::binary) << host_test::graphics_config("VGA.DRV");
    EXPECT_EQ(run(open_charts()), 3) << slurp(dir / "console.txt");
    expect_chart_menu();
}

// File > Open given up (Escape at the file type, or at the file's name),
// also after a file of the wrong kind was refused (as a plot file, a save
// file, a portable file or raw data), leaves the data file open: its name
// on the status line, its menu bar, and F6 opens the charts on its data.
TEST_F(PlotProgramRun, OpenGivenUpLeavesTheDataFileOpen) {
    std::ofstream(dir / "ZOLMPLOT.CFG", std::ios::binary) << host_test::graphics_config("VGA.DRV");
    std::ofstream(dir / "text.txt") << "a b c\nd e f\n";
    const std::string text = erase_offered(dir) + "text.txt<Enter>";
    // From the Port File kind that is open: Left is the plot file, Right
    // the save file, Right twice raw data.
    for (const std::string& give_up :
         {std::string("<F2>O<Esc>"), std::string("<F2>O<Enter><Esc>"), "<F2>O<Left><Enter>" + text + "<Esc>",
          "<F2>O<Right><Enter>" + text + "<Esc>", "<F2>O<Enter>" + text + "<Esc>",
          "<F2>O<Right><Right><Enter>" + text + "2<Tab><Tab>9<Enter>(F2.0)<Enter><Esc>",
          "<F2>O<Right><Right><Enter>" + text + "2<Enter><Esc><Esc>"}) {
        SCOPED_TRACE(give_up);
        EXPECT_EQ(run(open_charts() + "<Esc>" + give_up + "<F6>"), 3) << slurp(dir / "console.txt");
        expect_chart_menu();
        const std::string dump = slurp(dir / "dump.txt");
        EXPECT_EQ(dump.find("Select"), std::string::npos) << dump.substr(0, 2100);
        EXPECT_NE(dump.find("charts.por"), std::string::npos) << dump.substr(0, 2100);
    }
}

// The help key in each dialog of the charts shows that dialog's own topic
// (its field's, where the dialog has fields), from the screen's first column.
TEST_F(PlotProgramRun, EachChartDialogShowsItsOwnHelp) {
    std::ofstream(dir / "ZOLMPLOT.CFG", std::ios::binary) << host_test::graphics_config("VGA.DRV");
    std::ofstream(dir / "text.txt") << "1 2\n";
    const struct {
        std::string keys;
        const char* starts;  // a row of the help shown starts so
    } table[] = {
        {open_charts() + "B<F1>", "Orientation: Vertical bars stand on the horizontal axis"},
        {open_charts() + "B<Down><Down><F1>", "Variable: press the space bar on Select to choose the variable"},
        {open_charts() + "H<F1>", "Variable: press the space bar on Select to choose the variable"},
        {open_charts() + "H<Down><F1>", "# of Intervals: Default takes a number from the number of cases"},
        {open_charts() + "E<F1>", "Grouping: None gives one bar per variable"},
        {open_charts() + "L<F1>", "Move to a variable with the arrow keys and mark it with the space bar"},
        {"<F1>", "Choose with the arrow keys what the file holds and press ENTER"},
        {"<Right><Right><Right><Enter>" + erase_offered(dir) + "text.txt<Enter><Down><F1>",
         "# of Cases: the most cases to read"},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.keys);
        EXPECT_EQ(run(c.keys), 3) << slurp(dir / "console.txt");
        const testkit::ScreenDump shown = testkit::ScreenDump::read((dir / "dump.txt").string());
        bool found = false;
        for (int r = 0; r < 25; ++r) found = found || shown.row(r).rfind(c.starts, 0) == 0;
        EXPECT_TRUE(found) << shown.text();
        EXPECT_FALSE(shown.shows("The Main Menu")) << shown.text();
    }
}

// From a directory whose name is longer than the 60-column name field the
// offered pattern stays whole: Enter lists the directory's portable file,
// and the one chosen opens.
TEST_F(PlotProgramRun, APortFileOpensFromADirectoryLongerThanTheField) {
    std::ofstream(dir / "ZOLMPLOT.CFG", std::ios::binary) << host_test::graphics_config("VGA.DRV");
    const fs::path deep = dir / std::string(40, 'd') / std::string(40, 'e');
    fs::create_directories(deep);
    fs::copy_file(dir / "charts.por", deep / "charts.por");
    fs::copy_file(dir / "ZOLM90.CFG", deep / "ZOLM90.CFG");
    EXPECT_EQ(run_zolmplot(deep, "<Right><Enter><End><Enter><Enter><F6>", "dump.txt", env), 3)
        << slurp(deep / "console.txt");
    const std::string dump = slurp(deep / "dump.txt");
    EXPECT_NE(dump.find("ZOLM PORT File: "), std::string::npos) << dump;
    EXPECT_NE(dump.find("Line Graph"), std::string::npos) << dump.substr(0, 2100);
}

// The file list shows an accented file name as it is, and the one chosen
// opens.
TEST_F(PlotProgramRun, TheFileListShowsAccentedNamesAndOpensThem) {
    std::ofstream(dir / "ZOLMPLOT.CFG", std::ios::binary) << host_test::graphics_config("VGA.DRV");
    fs::copy_file(dir / "charts.por", dir / "donn\u00e9es.por");
    const std::string list = "<Right><Enter><End><Enter>";
    EXPECT_EQ(run(list), 3) << slurp(dir / "console.txt");
    EXPECT_NE(slurp(dir / "dump.txt").find(" donn\u00e9es.por "), std::string::npos) << slurp(dir / "dump.txt");
    fs::remove(dir / "charts.por");
    EXPECT_EQ(run(list + "<Enter><F6>"), 3) << slurp(dir / "console.txt");
    expect_chart_menu();
}

// Without a graphics configuration the program first runs the hardware
// set-up: the notice, the screen chosen by device type, maker and model,
// Alt-S saves; the driver checks report, and the configuration written
// reads back with the chosen screen driver. Then the program goes on.
TEST_F(PlotProgramRun, TheHardwareSetUpComesFirstWithoutAConfiguration) {
    // The set-up makes its screen driver in the program directory: a copy
    // of the build's, which stays as the build made it.
    testkit::copy_program_directory(dir / "pgm");
    EXPECT_EQ(run_zolmplot(dir, "<Enter><Enter><Enter><Enter><Alt-S><Enter><Enter><Enter>" + open_charts(), "dump.txt",
                           env, testkit::shell_quote((dir / "pgm" / "zolmplot").string())),
              3)
        << slurp(dir / "console.txt");
    expect_chart_menu();
    const std::string cfg = slurp(dir / "ZOLMPLOT.CFG");
    ASSERT_EQ(cfg.size(), zolm::kGgconfigBytes);
    const std::vector<std::uint8_t> raw(cfg.begin(), cfg.end());
    EXPECT_EQ(zolm::gg_config_take(raw), 0);
    EXPECT_NE(zolm::trimmed(zolm::ggnames().GGdriver[0]).find(".DRV"), std::string::npos)
        << zolm::trimmed(zolm::ggnames().GGdriver[0]);
    zolm::reset_library();
}

// A graphics configuration named in a folder that does not exist: the
// set-up runs, and its file cannot be made there. That is said as a file
// that cannot be opened, with why, never as a damaged file; the person
// goes on with the choice for this run, and no folder or file is made.
TEST_F(PlotProgramRun, ASettingsFileInAMissingFolderCannotBeOpened) {
    testkit::copy_program_directory(dir / "pgm");
    const fs::path settings = dir / "gone" / "ZOLMPLOT.CFG";
    std::ofstream(dir / "ZOLM90.CFG") << "# ZOLM configuration\nPRINTER:LPT1\nOUTTYPE:.LST\nPLOTINI:"
                                      << settings.string() << "\n";
    const std::string program = testkit::shell_quote((dir / "pgm" / "zolmplot").string());
    const std::string setup = "<Enter><Enter><Enter><Enter><Alt-S><Enter><Enter><Enter>";
    EXPECT_EQ(run_zolmplot(dir, setup, "dump.txt", env, program), 3) << slurp(dir / "console.txt");
    const std::string dump = slurp(dir / "dump.txt");
    EXPECT_NE(dump.find("GGCONFIG: Error Accessing ZOLM Graphics Configuration"), std::string::npos)
        << dump.substr(0, 2100);
    EXPECT_NE(dump.find(" -- Cannot open file (No such file or directory)"), std::string::npos) << dump.substr(0, 2100);
    EXPECT_EQ(dump.find("File corrupt"), std::string::npos) << dump.substr(0, 2100);
    EXPECT_EQ(run_zolmplot(dir, setup + "<Enter>" + open_charts(), "dump.txt", env, program), 3)
        << slurp(dir / "console.txt");
    expect_chart_menu();
    EXPECT_FALSE(fs::exists(settings.parent_path()));
}

// The set-up's choice on a disk too full to hold its file: the message
// names the file's whole path and the system's reason, and offers the
// save again; a save tried again on the full disk fails again, said as
// before, never as done. The person who goes on keeps the choice for the
// run: the plots open on the screen the set-up chose, and the end of the
// run does not try again.
TEST_F(PlotProgramRun, ASetUpThatCannotBeSavedIsOfferedAgainAndHoldsForTheRun) {
    testkit::copy_program_directory(dir / "pgm");
    const fs::path full = dir / "full";
    fs::create_directory(full);
    const fs::path settings = full / "ZOLMPLOT.CFG";
    std::ofstream(dir / "ZOLM90.CFG") << "# ZOLM configuration\nPRINTER:LPT1\nOUTTYPE:.LST\nPLOTINI:"
                                      << settings.string() << "\n";
    const std::string program = testkit::shell_quote((dir / "pgm" / "zolmplot").string());
    const std::string setup = "<Enter><Enter><Enter><Enter><Alt-S><Enter><Enter><Enter>";
    const int rc = zolm::disktest::on_full_disk(full.string(), 0, [&] {
        const auto dump = [&] { return slurp(dir / "dump.txt"); };
        const auto expect_refused = [&](const std::string& shown) {
            EXPECT_NE(shown.find("          File: " + settings.string()), std::string::npos) << shown.substr(0, 2100);
            EXPECT_NE(shown.find(" -- Disk full? (No space left on device)"), std::string::npos)
                << shown.substr(0, 2100);
            EXPECT_NE(shown.find("Press R to try the save again"), std::string::npos) << shown.substr(0, 2100);
            EXPECT_NE(shown.find("the settings then hold for this run only."), std::string::npos)
                << shown.substr(0, 2100);
        };
        EXPECT_EQ(run_zolmplot(dir, setup, "dump.txt", env, program), 3) << slurp(dir / "console.txt");
        expect_refused(dump());
        EXPECT_EQ(run_zolmplot(dir, setup + "R", "dump.txt", env, program), 3) << slurp(dir / "console.txt");
        expect_refused(dump());
        EXPECT_EQ(run_zolmplot(dir, setup + "R<Enter>" + open_charts(), "dump.txt", env, program), 3)
            << slurp(dir / "console.txt");
        expect_chart_menu();
        // Quit ends the run without a word more, as done.
        EXPECT_EQ(run_zolmplot(dir, setup + "<Enter>" + open_charts() + "<F7>", "dump.txt", env, program), 0)
            << slurp(dir / "console.txt") << dump().substr(0, 2100);
        EXPECT_FALSE(fs::exists(settings));
        std::vector<std::string> left;
        for (const auto& e : fs::directory_iterator(full)) left.push_back(e.path().filename().string());
        EXPECT_EQ(left, std::vector<std::string>{"filler"});
        return ::testing::Test::HasFailure() ? 1 : 0;
    });
    if (rc == 77) GTEST_SKIP() << "no mount namespace here";
    EXPECT_EQ(rc, 0);
}

// The save tried again once the person made room on the disk (a terminal
// window, where the disk can be cleared while the message waits): the
// choice is saved whole and the program goes on to open a file.
TEST_F(PlotProgramRun, ASetUpSaveTriedAgainAfterRoomIsMadeIsKept) {
    const fs::path full = dir / "full";
    fs::create_directory(full);
    const fs::path settings = full / "ZOLMPLOT.CFG";
    std::ofstream(dir / "ZOLM90.CFG") << "# ZOLM configuration\nPRINTER:LPT1\nOUTTYPE:.LST\nPLOTINI:"
                                      << settings.string() << "\n";
    const int rc = zolm::disktest::on_full_disk(full.string(), 0, [&] {
        testkit::PtyProgram p;
        if (!p.start(dir.string(), {testkit::program_path("zolmplot")},
                     {"ZOLMCFG=ZOLM90.CFG", "DNEWS", "ZOLM_GRAPHICS"}))
            return 77;
        // The first note, device, maker and model, Alt-S, the three checks.
        for (const char* key : {"\r", "\r", "\r", "\r", "\x1bs", "\r", "\r", "\r"}) {
            EXPECT_TRUE(p.wait_key_wait()) << testkit::terminal_text(p.output());
            p.type(key);
        }
        EXPECT_TRUE(p.wait_key_wait());
        const std::string shown = testkit::unwrapped(testkit::terminal_text(p.output()));
        EXPECT_NE(shown.find(testkit::unwrapped("Disk full? (No space left on device)")), std::string::npos)
            << testkit::terminal_text(p.output());
        fs::remove(full / "filler");
        p.clear_output();
        p.type("r");
        EXPECT_TRUE(p.wait_key_wait());
        EXPECT_NE(testkit::terminal_text(p.output()).find("Select a file type to open--"), std::string::npos)
            << testkit::terminal_text(p.output());
        EXPECT_EQ(fs::exists(settings) ? fs::file_size(settings) : 0, zolm::kGgconfigBytes);
        p.hang_up();
        EXPECT_NE(p.wait_end(), -1);
        return ::testing::Test::HasFailure() ? 1 : 0;
    });
    if (rc == 77) GTEST_SKIP() << "no mount namespace or terminal here";
    EXPECT_EQ(rc, 0);
}

// A damaged graphics configuration is kept aside as every damaged file of
// the package is: a copy for its owner alone, whatever the file's mode.
TEST_F(PlotProgramRun, ADamagedSettingsFileIsKeptAsideForItsOwnerAlone) {
    const std::string damaged = host_test::graphics_config("VGA.DRV").substr(0, 300);
    std::ofstream(dir / "ZOLMPLOT.CFG", std::ios::binary) << damaged;
    fs::permissions(dir / "ZOLMPLOT.CFG", fs::perms(0644));
    EXPECT_EQ(run(""), 3) << slurp(dir / "console.txt");
    EXPECT_NE(slurp(dir / "dump.txt").find("Renamed to " + (dir / "ZOLMPLOT.CFG.BAD").string()), std::string::npos)
        << slurp(dir / "dump.txt").substr(0, 2100);
    ASSERT_TRUE(fs::exists(dir / "ZOLMPLOT.CFG.BAD"));
    EXPECT_EQ(slurp(dir / "ZOLMPLOT.CFG.BAD"), damaged);
    EXPECT_EQ(fs::status(dir / "ZOLMPLOT.CFG.BAD").permissions() & fs::perms::all, fs::perms(0600));
    EXPECT_FALSE(fs::exists(dir / "ZOLMPLOT.CFG"));
}

// A plot file as a statistical program writes it, one plot for each list
// of points: the plot editor's default settings, X 0..12 and Y 0..150
// shown, and one curve "A" drawn with a solid line from its curve table,
// while the points' own codes carry no line digit (the curves are not
// counted yet: Numpts 0). Another X axis (from x0 by step to x1) comes with
// its tick labels and the sizes of the shipped graphics configuration, as
// a statistical program keeps them.
using Points = std::vector<std::pair<float, float>>;
struct XAxis {
    float x0 = 0, x1 = 12, step = 2;
};
std::string curve_plots(const std::vector<Points>& plots, const XAxis& xa = {}) {
    using namespace zolm;
    reset_library();
    PXDEFINI();
    ggsizes().Pencode.fill(14);
    static_cast<GGSIZES&>(ggstate()) = ggsizes();
    const bool shipped = xa.x0 != 0 || xa.x1 != 12 || xa.step != 2;
    if (shipped) {
        const std::string cfg = slurp(fs::path(ZOLM_BIN_DIR) / "ZOLMPLOT.CFG");
        EXPECT_EQ(cfg.size(), kGgconfigBytes);
        std::array<std::uint8_t, kGgsizesBytes> sizes{};
        std::copy_n(cfg.end() - kGgsizesBytes, kGgsizesBytes, sizes.begin());
        static_cast<GGSIZES&>(ggstate()) = unpack_ggsizes(sizes);
    }
    test::Keep keep;
    for (std::size_t p = 1; p <= plots.size(); ++p) {
        const auto plot = static_cast<std::int16_t>(p);
        PXHEADER h = test::header(plot, static_cast<std::int32_t>(keep.points.size()) + 1, "Plot " + std::to_string(p));
        h.PLOTSET = plotset_from_state();
        h.Axis.fill(0);
        const float x[] = {xa.x0, xa.x1, xa.step, 0, xa.x0, xa.x1}, y[] = {0, 150, 25, 0, 0, 150};
        for (int r = 0; r < 6; ++r)
            h.Axis[static_cast<std::size_t>(r)] = x[r], h.Axis[static_cast<std::size_t>(15 + r)] = y[r];
        if (shipped) test::put_tick_numbers(h);
        test::one_curve(h);
        keep.headers.push_back(h);
        for (const auto& [px, py] : plots[p - 1]) keep.points.push_back(test::point(plot, 10, px, py));
        keep.points.push_back(test::point(plot, -1, 0, 0));
    }
    keep.write_all();
    reset_library();
    return std::string(keep.file.begin(), keep.file.end());
}

// Twelve points (i, i x i), all within the range shown.
Points squares() {
    Points p;
    for (int i = 1; i <= 12; ++i) p.emplace_back(static_cast<float>(i), static_cast<float>(i * i));
    return p;
}

// Twelve points (147 + 2 i, i x i), over the X axis 148 .. 176.
Points heights() {
    Points p;
    for (int i = 1; i <= 12; ++i) p.emplace_back(147 + 2.0f * static_cast<float>(i), static_cast<float>(i * i));
    return p;
}

// n plots of the twelve squares.
std::string one_curve_plots(int n) { return curve_plots(std::vector<Points>(static_cast<std::size_t>(n), squares())); }

// The picture the screen showed last, as RGB pixels.
struct Shown {
    int width = 0, height = 0;
    std::vector<std::uint32_t> rgb;
    std::uint32_t at(int x, int y) const { return rgb[static_cast<std::size_t>(y * width + x)]; }
};

Shown shown_png(const fs::path& p) {
    Shown s;
    EXPECT_TRUE(zolm::kit::read_png_rgb(p.string(), s.width, s.height, s.rgb)) << p;
    return s;
}

class PlotFileRun : public PlotProgramRun {
protected:
    void SetUp() override {
        PlotProgramRun::SetUp();
        // The program directory's standard configuration: no set-up first.
        fs::copy_file(fs::path(ZOLM_BIN_DIR) / "ZOLMPLOT.CFG", dir / "ZOLMPLOT.CFG");
        std::ofstream(dir / "plots.plt", std::ios::binary) << one_curve_plots(2);
    }
    static std::string open_plots() { return "<Enter>plots.plt<Enter>"; }
    std::string dump() const { return slurp(dir / "dump.txt"); }
};

// Lines & Symbols on a plot file, as a person goes: Escape in the symbol
// list goes back to its field with the symbol as it was and the legend
// typed kept; F10 accepts the dialog and goes back to the plot list, no
// help page opened; the dialog opened again shows what was kept.
TEST_F(PlotFileRun, EscapeInAChooserAndF10KeepTheDialogsWork) {
    const std::string typed = open_plots() + "<F3>LMine<Tab><Tab><Enter><Down><Esc>";
    EXPECT_EQ(run(typed), 3) << slurp(dir / "console.txt");
    EXPECT_NE(dump().find("ZOLM                    Curve     Symbol"), std::string::npos) << dump();
    EXPECT_NE(dump().find(" Mine "), std::string::npos) << dump();
    EXPECT_EQ(run(typed + "<F10>"), 3) << slurp(dir / "console.txt");
    EXPECT_EQ(dump().find("Matrix Zoom"), std::string::npos) << dump();
    EXPECT_NE(dump().find("Plot  Y-Axis Label"), std::string::npos) << dump();
    EXPECT_EQ(run(typed + "<F10><F3>L"), 3) << slurp(dir / "console.txt");
    const std::string shown = dump();
    const auto row = shown.find(" Mine ");
    ASSERT_NE(row, std::string::npos) << shown;
    // The row of the curve: its symbol cell as it was (a Diamond, code 4).
    EXPECT_NE(shown.substr(row, shown.find('\n', row) - row).find("\u2666"), std::string::npos) << shown;
}

// A chart printed where no print command is (no ZOLMPRINT, no lpr): after
// the printer's prompt the screen says that it was not printed and names
// the file that keeps the page.
TEST_F(PlotFileRun, APrintThatReachesNoPrinterNamesTheFileKeepingIt) {
    env = "ZOLMPRINT= PATH=" + dir.string() + " TMPDIR=" + dir.string();
    EXPECT_EQ(run(open_charts() + "H<Enter><Space><Enter><Enter><Enter><Wait>P<Wait><Enter><Wait>"), 3)
        << slurp(dir / "console.txt");
    const std::string dump = slurp(dir / "dump.txt");
    EXPECT_NE(dump.find("Not printed: no print command; output for"), std::string::npos) << dump.substr(0, 2100);
    std::string kept;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().extension() == ".prn") kept = e.path().string();
    ASSERT_FALSE(kept.empty());
    // The notice breaks a long name over rows: the screen's rows joined.
    std::string joined;
    std::istringstream rows(dump);
    std::string line;
    for (int r = 0; r < 25 && std::getline(rows, line); ++r) {
        const auto a = line.find_first_not_of(' '), b = line.find_last_not_of(' ');
        if (a != std::string::npos) joined += line.substr(a, b - a + 1);
    }
    EXPECT_NE(joined.find(kept), std::string::npos) << kept << "\n" << dump.substr(0, 2100);
}

// A plot printed with a print command that fails (File, Print): the
// screen names the command and the file that keeps the page, never the
// scratch copy the command was given, which is gone by then.
TEST_F(PlotFileRun, AFailedPrintNamesTheCommandAndTheCopyKept) {
    env = "ZOLMPRINT=/bin/false TMPDIR=" + dir.string();
    EXPECT_EQ(run(open_plots() + "<F2>P<Enter><Wait><Enter><Wait>"), 3) << slurp(dir / "console.txt");
    std::string kept;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().extension() == ".prn") kept = e.path().string();
    ASSERT_FALSE(kept.empty()) << dump().substr(0, 2100);
    // The message breaks over rows: the screen's rows joined by blanks.
    std::string joined;
    std::istringstream rows(dump());
    std::string line;
    for (int r = 0; r < 25 && std::getline(rows, line); ++r) {
        const auto a = line.find_first_not_of(' '), b = line.find_last_not_of(' ');
        if (a != std::string::npos) joined += line.substr(a, b - a + 1) + " ";
    }
    EXPECT_NE(joined.find("ERROR: /bin/false ended with exit code 1; output for PRN is in " + kept), std::string::npos)
        << joined;
    EXPECT_EQ(joined.find("devout-"), std::string::npos) << joined;
}

// A chart that reached the printer (the print command took it) is said to
// be printed before the key that goes back to the menu.
TEST_F(PlotFileRun, AGoodPrintSaysItPrinted) {
    std::ofstream(dir / "printer") << "#!/bin/sh\ncat \"$@\" > printed.out\n";
    fs::permissions(dir / "printer", fs::perms::owner_all);
    env = "ZOLMPRINT=" + (dir / "printer").string() + " TMPDIR=" + dir.string();
    EXPECT_EQ(run(open_charts() + "H<Enter><Space><Enter><Enter><Enter><Wait>P<Wait><Enter><Wait>"), 3)
        << slurp(dir / "console.txt");
    const std::string dump = slurp(dir / "dump.txt");
    EXPECT_TRUE(fs::exists(dir / "printed.out"));
    EXPECT_NE(dump.find("The plot was printed."), std::string::npos) << dump.substr(0, 2100);
    EXPECT_EQ(dump.find("Not printed"), std::string::npos) << dump.substr(0, 2100);
}

// A plot file named on the command line by its whole path opens at the
// start, the plot list its first screen, whatever letter the path starts
// with (a folder under /tmp here): a path is never taken for a switch.
TEST_F(PlotFileRun, APlotFileNamedByItsPathOpensAtTheStart) {
    testkit::TempDir under_tmp{"zolmplot-path", "/tmp"};
    const fs::path plots = fs::path(under_tmp.path()) / "a.plt";
    fs::copy_file(dir / "plots.plt", plots);
    const std::string program = testkit::shell_quote(testkit::program_path("zolmplot"));
    for (const std::string& words : {std::string(), std::string(" /t")}) {
        SCOPED_TRACE(words);
        const std::string line = program + " " + testkit::shell_quote(plots.string()) + words;
        EXPECT_EQ(run_zolmplot(dir, "<Wait>", "dump.txt", env, line), 3) << slurp(dir / "console.txt");
        EXPECT_NE(dump().find("Plot  Y-Axis Label"), std::string::npos) << dump().substr(0, 2100);
        EXPECT_EQ(dump().find("Select a file type to open"), std::string::npos) << dump().substr(0, 2100);
    }
}

// A key given in Redefine Keys is kept in the graphics configuration at the
// end, as Plot Defaults are: the next run has it.
TEST_F(PlotFileRun, RedefinedKeysAreKeptInTheConfiguration) {
    EXPECT_EQ(run(open_plots() + "<F5>KL<Alt-Z><Esc><F7><Enter>"), 0) << slurp(dir / "console.txt");
    const std::string cfg = slurp(dir / "ZOLMPLOT.CFG");
    ASSERT_EQ(cfg.size(), zolm::kGgconfigBytes);
    zolm::reset_library();
    EXPECT_EQ(zolm::gg_config_take(std::vector<std::uint8_t>(cfg.begin(), cfg.end())), 0);
    EXPECT_EQ(zolm::sxscreen().fkey(36), zolm::kit::key_code(zolm::kit::parse_key_script("<Alt-Z>").keys.at(0)));
    zolm::reset_library();
}

// Set Hardware given up at the question of the hardcopy device: the
// message line says the selection is reset over the Options pulldown, and
// Escape there leaves the plot list under the plot program's own status
// line (the configuration read back never brings another program's).
TEST_F(PlotFileRun, SetHardwareGivenUpKeepsThePlotStatusLine) {
    const std::string keys = open_plots() +
                             "<F5>H<Wait><Down><Enter><Wait><Enter><Wait><Enter><Wait><Enter><Wait><Alt-S><Wait>"
                             "x<Wait>x<Wait>x<Wait><Esc><Wait>";
    EXPECT_EQ(run(keys), 3) << slurp(dir / "console.txt");
    EXPECT_EQ(dump().find("Resetting Driver Selection..."), dump().find_first_not_of(' ')) << dump().substr(0, 2100);
    EXPECT_EQ(run(keys + "<Esc><Wait>"), 3) << slurp(dir / "console.txt");
    EXPECT_TRUE(dump().starts_with("ZOLM PLOT File: ")) << dump().substr(0, 2100);
}

// Redefine Keys left by Escape leaves the graphics configuration byte for
// byte as it was, whatever was chosen on the way; only a key given over
// changes it.
TEST_F(PlotFileRun, RedefineKeysLeftByEscapeChangesNoSetting) {
    const std::string before = slurp(dir / "ZOLMPLOT.CFG");
    const struct {
        const char* keys;
        bool changed;
    } table[] = {
        {"<Esc>", false},                                                  // Escape at once
        {"<Enter><Wait><Esc><Wait><Esc>", false},                          // an item, then Escape twice
        {"<Enter><Wait><Alt-P><Wait><Esc><Wait><Esc><Wait><Esc>", false},  // a taken key refused
        {"<Enter><Wait><Alt-P><Wait><Enter><Wait><Esc>", true},            // a taken key given over
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.keys);
        std::ofstream(dir / "ZOLMPLOT.CFG", std::ios::binary | std::ios::trunc) << before;
        EXPECT_EQ(run(open_plots() + "<F5>K<Wait>" + c.keys + "<Wait><F7><Wait>"), 0) << slurp(dir / "console.txt");
        EXPECT_EQ(slurp(dir / "ZOLMPLOT.CFG") != before, c.changed);
    }
}

// A file the package's configuration names for the graphics settings that
// holds none (a person's text, the run's log) keeps what it holds: the
// first start says so, the set-up's choice holds for the run, and a key
// redefined then is said at the end not to be kept; the run ends as done.
TEST_F(PlotFileRun, SettingsAreNeverWrittenOverAFileThatHoldsNone) {
    testkit::copy_program_directory(dir / "pgm");
    const std::string program = testkit::shell_quote((dir / "pgm" / "zolmplot").string());
    const std::pair<const char*, const char*> cases[] = {{"notes.txt", "a person's file"},
                                                         {"ZOLM.LOG", "the run log of the package"}};
    for (const auto& [plotini, words] : cases) {
        SCOPED_TRACE(plotini);
        std::ofstream(dir / "ZOLM90.CFG", std::ios::trunc)
            << "# ZOLM configuration\nPRINTER:LPT1\nOUTTYPE:.LST\nPLOTINI:" << plotini << "\n";
        const std::string before = "my own lines\nof text\n";
        std::ofstream(dir / plotini, std::ios::trunc) << before;
        const auto run_with = [&](const std::string& keys) {
            return run_zolmplot(dir, keys, "dump.txt", env, program);
        };
        const std::string said = std::string("Cannot write file: ") + plotini + " is " + words;
        // The reader's note, the set-up (the screen's first maker and model),
        // and the note that the choice is not kept.
        // Each note takes a key typed once it shows.
        const std::string setup =
            "<Wait><Enter><Wait><Enter><Enter><Enter><Enter><Alt-S><Wait><Enter><Wait><Enter><Wait><Enter><Wait>";
        EXPECT_EQ(run_with("<Wait>"), 3);
        EXPECT_NE(dump().find(std::string("Left as it is: ") + plotini + " is " + words), std::string::npos)
            << dump().substr(0, 2100);
        EXPECT_EQ(dump().find("File corrupt"), std::string::npos) << dump().substr(0, 2100);
        EXPECT_EQ(run_with(setup), 3);
        EXPECT_NE(dump().find(said), std::string::npos) << dump().substr(0, 2100);
        EXPECT_NE(dump().find("the settings hold for this run only"), std::string::npos) << dump().substr(0, 2100);
        // The plots open and a key redefined; at the end the same note.
        const std::string keyed = setup + "<Enter>" + open_plots() + "<F5>KL<Alt-Z><Esc><F7><Wait>";
        EXPECT_EQ(run_with(keyed), 3) << slurp(dir / "console.txt");
        EXPECT_NE(dump().find(said), std::string::npos) << dump().substr(0, 2100);
        EXPECT_EQ(run_with(keyed + "<Enter>"), 0) << slurp(dir / "console.txt");
        EXPECT_EQ(slurp(dir / plotini), before);
        EXPECT_FALSE(fs::exists(dir / (std::string(plotini) + ".BAD")));
    }
}

// Each command key of the default key table reaches its own menu item
// (the table of the key words themselves is in the plot editor's tests).
TEST_F(PlotFileRun, CommandKeysReachTheirItems) {
    const struct {
        const char* key;
        const char* shows;
    } table[] = {
        {"<Alt-A>", "Tick Mark Range"},  // Axis Values
        {"<Alt-T>", "Title Location:"},  // Title & Labels
        {"<Alt-L>", "Line"},             // Lines & Symbols
        {"<Alt-C>", "Sizes & Colors:"},  // Colors & Sizes
        {"<Alt-O>", "Select a file type to open--"},
        {"<Alt-H>", "Name for HPGL File:"},
        {"<Alt-P>", "Creating plot for Printer ..."},
        {"<Alt-D>", "DOS Command>"},
        {"<Alt-K>", "To change a ZOLM PLOT keystroke definition"},
        {"<F9>", "Single Frame for multiple selections"},
        // The configuration's screen driver lies in the program directory:
        // the set-up goes straight to the devices.
        {"<Alt-F5>", "Select the Device Type."},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(run(open_plots() + c.key), 3) << slurp(dir / "console.txt");
        EXPECT_NE(dump().find(c.shows), std::string::npos) << dump().substr(0, 2100);
    }
}

// A plot file of no plots opens, but the Edit dialogs and printing, which
// work on a plot, say there is none and open nothing.
TEST_F(PlotFileRun, AFileWithoutPlotsOpensNoDialogOnAPlot) {
    std::ofstream(dir / "none.plt", std::ios::binary) << curve_plots({});
    const struct {
        const char* key;
        const char* dialog;
    } table[] = {
        {"<Alt-A>", "Tick Mark Range"},  // Axis Values
        {"<Alt-T>", "Title Location:"},  // Title & Labels
        {"<Alt-L>", "Line"},             // Lines & Symbols
        {"<Alt-C>", "Sizes & Colors:"},  // Colors & Sizes
        {"<Alt-P>", "Creating plot for Printer ..."},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(run("<Enter>none.plt<Enter><Wait>" + std::string(c.key)), 3) << slurp(dir / "console.txt");
        EXPECT_NE(dump().find("NO PLOT TO SAVE/PRINT"), std::string::npos) << dump().substr(0, 2100);
        EXPECT_EQ(dump().find(c.dialog), std::string::npos) << dump().substr(0, 2100);
        EXPECT_EQ(dump().find("Program Bug"), std::string::npos) << dump().substr(0, 2100);
    }
}

// A FIFO under the plot file's name is opened without waiting for a
// writer: it reads as an empty file, and the program goes on.
TEST_F(PlotFileRun, AFifoIsNeverWaitedOn) {
    ASSERT_EQ(::mkfifo((dir / "fifo.plt").c_str(), 0600), 0);
    EXPECT_EQ(run("<Enter>fifo.plt<Enter>"), 3) << slurp(dir / "console.txt");
}

// Every character of the PC set is typed into a title as it is: those from
// 200 on share their codes with extended keys, and were once taken for an
// undefined key that emptied the field.
TEST_F(PlotFileRun, EveryPcCharacterIsTypedIntoATitle) {
    for (const std::string c :
         {"\u00e9", "\u2550", "\u00df", "\u00b0", "\u00b5", "\u00b1", "\u00b2", "\u03a9", "\u25a0"}) {
        SCOPED_TRACE(c);
        EXPECT_EQ(run(open_plots() + "<Wait>+<F3><Wait><Down><Enter><Wait>a" + c + "b<Wait>"), 3)
            << slurp(dir / "console.txt");
        EXPECT_NE(dump().find("Title : a" + c + "b "), std::string::npos) << dump().substr(0, 2100);
        EXPECT_EQ(dump().find("not defined"), std::string::npos) << dump().substr(0, 2100);
    }
}

// A hardcopy work file that cannot be written is reported with the
// system's reason: here a FIFO stands under its name.
TEST_F(PlotFileRun, AHardcopyWorkFileThatCannotBeWrittenSaysWhy) {
    ASSERT_EQ(::mkfifo((dir / "ZOLMPLOT&.TMP").c_str(), 0600), 0);
    EXPECT_EQ(run(open_plots() + "<Wait>+<F2><Wait>H<Wait>x<Enter><Wait>"), 3) << slurp(dir / "console.txt");
    const std::string said = testkit::unwrapped(dump());
    EXPECT_NE(said.find(testkit::unwrapped("Cannot write the hardcopy work file " + (dir / "ZOLMPLOT&.TMP").string() +
                                           ": not a regular file")),
              std::string::npos)
        << dump().substr(0, 2100);
}

// List Data shows the one curve as curve 1 for every point and changes
// nothing: the plot drawn afterwards is the plot drawn without it.
TEST_F(PlotFileRun, ListDataChangesNothing) {
    EXPECT_EQ(run(open_plots() + "<F6>"), 3);
    const std::string before = slurp(dir / "dump.txt.png");
    ASSERT_FALSE(before.empty());
    fs::remove(dir / "dump.txt.png");
    // OPTIONS, List Data: the listing.
    EXPECT_EQ(run(open_plots() + "<F5>L"), 3);
    EXPECT_NE(dump().find("  12  A  1"), std::string::npos) << dump();
    EXPECT_EQ(dump().find("  12  A 12"), std::string::npos) << dump();
    // Leaving the listing, Save Coordinate, then the plot.
    EXPECT_EQ(run(open_plots() + "<F5>L<Esc><F2>d" + (dir / "pts.dat").string() + "<Enter><F6>"), 3);
    const std::string coords = slurp(dir / "pts.dat");
    EXPECT_NE(coords.find("  12  A  1"), std::string::npos) << coords;
    EXPECT_EQ(slurp(dir / "dump.txt.png"), before);
}

// Two selected plots are drawn as a matrix at the first F6: the page is
// shown while its keys are read.
TEST_F(PlotFileRun, AMatrixIsShownAtTheFirstShow) {
    EXPECT_EQ(run(open_plots() + "++<F6><Enter>"), 3);
    ASSERT_TRUE(fs::exists(dir / "dump.txt.png"));
    const Shown s = shown_png(dir / "dump.txt.png");
    ASSERT_GT(s.width, 0);
    // Ink in both halves of the page: two frames side by side.
    std::size_t left = 0, right = 0;
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
            if (s.at(x, y) != s.at(0, 0)) (x < s.width / 2 ? left : right) += 1;
    EXPECT_GT(left, 500u);
    EXPECT_GT(right, 500u);
}

// The runs of ink columns in rows y0..y1 of a picture: each run the
// columns of one text, characters joined over gaps of at most join pixels.
std::vector<std::pair<int, int>> ink_runs(const Shown& s, int y0, int y1, int join) {
    std::vector<std::pair<int, int>> runs;
    for (int x = 0; x < s.width; ++x) {
        bool ink = false;
        for (int y = y0; y <= y1 && !ink; ++y) ink = s.at(x, y) != s.at(0, 0);
        if (!ink) continue;
        if (!runs.empty() && x - runs.back().second <= join + 1) {
            runs.back().second = x;
        } else {
            runs.emplace_back(x, x);
        }
    }
    return runs;
}

// Whether row y of a picture holds ink.
bool inked_row(const Shown& s, int y) {
    for (int x = 0; x < s.width; ++x)
        if (s.at(x, y) != s.at(0, 0)) return true;
    return false;
}

// Four plots side by side whose X axes run 148 to 176 by 4: the tick
// labels of each frame, and of neighbouring frames, keep apart ("176148"
// was drawn as one text).
TEST_F(PlotFileRun, MatrixTickLabelsKeepApart) {
    std::ofstream(dir / "plots.plt", std::ios::binary | std::ios::trunc)
        << curve_plots(std::vector<Points>(4, heights()), XAxis{148, 176, 4});
    EXPECT_EQ(run(open_plots() + "++++<F6><Enter>"), 3) << dump().substr(0, 2100);
    const Shown s = shown_png(dir / "dump.txt.png");
    ASSERT_EQ(s.width, 640);
    // The frames' bottom: the lowest row with a line across most of the
    // page; under it the tick marks, then, after a blank row, the labels.
    int bottom = -1;
    for (int y = 0; y < s.height; ++y) {
        int run = 0, longest = 0;
        for (int x = 0; x < s.width; ++x) longest = std::max(longest, run = s.at(x, y) != s.at(0, 0) ? run + 1 : 0);
        if (longest > 400) bottom = y;
    }
    ASSERT_GT(bottom, 0);
    int y0 = bottom + 1;
    while (y0 < s.height && inked_row(s, y0)) ++y0;
    while (y0 < s.height && !inked_row(s, y0)) ++y0;
    int y1 = y0;
    while (y1 + 1 < s.height && inked_row(s, y1 + 1)) ++y1;
    ASSERT_LT(y1, s.height - 1);
    // Characters of a label are 1 or 2 pixels apart; labels at least a
    // character (7 pixels) apart. No run is wider than "176" (3 cells).
    const auto runs = ink_runs(s, y0, y1, 3);
    EXPECT_GE(runs.size(), 8u);
    for (std::size_t k = 0; k < runs.size(); ++k) {
        EXPECT_LE(runs[k].second - runs[k].first + 1, 21) << runs[k].first;
        if (k > 0) {
            EXPECT_GE(runs[k].first - runs[k - 1].second - 1, 6) << runs[k].first;
        }
    }
}

// A matrix of two frames a row and two rows: a Y label typed longer than
// its frame is high (24 characters, in the Titles dialog of the third plot,
// under the first) keeps to its frame's height, shortened, never running
// up into the first frame's band or down past its own frame.
TEST_F(PlotFileRun, AMatrixFramesLongYLabelKeepsToItsFrame) {
    std::ofstream(dir / "plots.plt", std::ios::binary) << one_curve_plots(4);
    std::string keys = open_plots() + "<Down><Down><F3>T<Down><Down><Down><End>";
    for (int k = 0; k < 10; ++k) keys += "<Bksp>";
    keys += "HEIGHT OF PUPILS IN CM<F10><Up><Up>++++<F6><Bksp>2<Enter><Enter>";
    EXPECT_EQ(run(keys), 3) << dump().substr(0, 2100);
    const Shown s = shown_png(dir / "dump.txt.png");
    ASSERT_EQ(s.width, 640);
    // The rows holding a line across most of the left half: the first
    // frame's top and bottom, then the third's.
    std::vector<int> sides;
    for (int y = 0; y < s.height; ++y) {
        int run = 0, longest = 0;
        for (int x = 0; x < s.width / 2; ++x) longest = std::max(longest, run = s.at(x, y) != s.at(0, 0) ? run + 1 : 0);
        if (longest > 150 && (sides.empty() || y > sides.back() + 1)) sides.push_back(y);
    }
    ASSERT_EQ(sides.size(), 4u);
    // The Y labels stand in the page's first columns, left of the numbers.
    const auto label_ink = [&](int y) {
        for (int x = 1; x <= 10; ++x)
            if (s.at(x, y) != s.at(0, 0) && s.at(x, y) != s.at(0, s.height / 2)) return true;
        return false;
    };
    int lowest = -1;
    for (int y = sides[1] + 1; y < s.height - 1; ++y) {
        if (!label_ink(y)) continue;
        EXPECT_GE(y, sides[2]) << "the label runs into the first frame's band";
        lowest = y;
    }
    EXPECT_GT(lowest, sides[2]);
    EXPECT_LE(lowest, sides[3]);
}

// Several plots drawn in one frame (COMMON) share it: it says "NO POINTS
// IN RANGE" or "NO DATA TO PLOT" only when none of them drew a point, never
// across the points another plot drew there. In a matrix each frame speaks
// for its own plot, in its own place.
TEST_F(PlotFileRun, AnEmptyPlotSaysSoInItsOwnFrameOnly) {
    const Points out{{1, 1000}, {2, 2000}}, none;
    const struct Case {
        const char* what;
        std::vector<Points> plots;
        const char* mode;  // keys that choose COMMON, or none
        const char* says;  // the message shown, or none
        int column;        // its first column (0: anywhere)
    } table[] = {
        {"the second plot out of the range", {squares(), out}, "<F9>", nullptr, 0},
        {"the first plot without points", {none, squares()}, "<F9>", nullptr, 0},
        {"no point in range", {out, out}, "<F9>", "NO POINTS IN RANGE", 0},
        {"points out of range and none", {none, out}, "<F9>", "NO POINTS IN RANGE", 0},
        {"no points", {none, none}, "<F9>", "NO DATA TO PLOT", 0},
        {"a matrix: in the second frame", {squares(), out}, "", "NO POINTS IN RANGE", 40},
    };
    env = "TERM=xterm ZOLM_SCREEN_TERMINAL=plain";
    for (const Case& c : table) {
        SCOPED_TRACE(c.what);
        std::ofstream(dir / "plots.plt", std::ios::binary | std::ios::trunc) << curve_plots(c.plots);
        fs::remove(dir / "dump.txt.term");
        EXPECT_EQ(run(open_plots() + c.mode + "++<F6>" + (*c.mode ? "" : "<Enter>")), 3) << slurp(dir / "console.txt");
        std::string shown;
        for (const std::string& r : testkit::terminal_rows(slurp(dir / "dump.txt.term"))) shown += r + "\n";
        for (const char* message : {"NO POINTS IN RANGE", "NO DATA TO PLOT"}) {
            const auto at = shown.find(message);
            if (c.says == nullptr || std::string(c.says) != message) {
                EXPECT_EQ(at, std::string::npos) << message << "\n" << shown;
                continue;
            }
            ASSERT_NE(at, std::string::npos) << shown;
            EXPECT_EQ(shown.find(message, at + 1), std::string::npos) << shown;
            EXPECT_GE(static_cast<int>(at % 81), c.column) << shown;
        }
    }
}

// The strokes of an exported page (HP-GL pen moves, or PostScript moveto
// and lineto) in the picture's own orientation: x across, y up (a
// PostScript page stands landscape: its y runs down the picture's x).
struct Stroke {
    float x0, y0, x1, y1;
};
std::vector<Stroke> exported_strokes(const std::string& text, bool postscript) {
    std::vector<Stroke> out;
    float cx = 0, cy = 0;
    const auto to = [&](float x, float y, bool draw) {
        if (draw) out.push_back({cx, cy, x, y});
        cx = x;
        cy = y;
    };
    if (!postscript) {
        for (std::size_t at = text.find('P'); at != std::string::npos; at = text.find('P', at + 1)) {
            float x = 0, y = 0;
            char pen = 0;
            if (std::sscanf(text.c_str() + at, "P%c%f,%f", &pen, &x, &y) == 3 && (pen == 'U' || pen == 'D'))
                to(x, y, pen == 'D');
        }
        return out;
    }
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        float a = 0, b = 0;
        char verb[16] = {};
        if (std::sscanf(line.c_str(), "%f %f %15s", &a, &b, verb) != 3) continue;
        if (std::string(verb) == "moveto" || std::string(verb) == "lineto") to(-b, a, std::string(verb) == "lineto");
    }
    return out;
}

// The x of each vertical frame side of an exported page (a line a third of
// the picture's height or longer, drawn in pieces between its ticks), and
// the lowest and highest y they reach.
struct Sides {
    std::vector<float> x;
    float bottom = 1e30f, top = -1e30f;
};
Sides vertical_sides(const std::vector<Stroke>& strokes) {
    float lo = 1e30f, hi = -1e30f;
    for (const Stroke& s : strokes) lo = std::min({lo, s.y0, s.y1}), hi = std::max({hi, s.y0, s.y1});
    std::vector<std::pair<float, float>> length;  // x, summed length
    for (const Stroke& s : strokes) {
        if (std::abs(s.x0 - s.x1) > 0.01f) continue;
        auto it =
            std::find_if(length.begin(), length.end(), [&](const auto& l) { return std::abs(l.first - s.x0) < 0.01f; });
        if (it == length.end()) it = length.insert(length.end(), {s.x0, 0.0f});
        it->second += std::abs(s.y1 - s.y0);
    }
    Sides sides;
    for (const auto& [x, len] : length)
        if (len >= (hi - lo) / 3) sides.x.push_back(x);
    std::sort(sides.x.begin(), sides.x.end());
    for (const Stroke& s : strokes) {
        if (std::abs(s.x0 - s.x1) > 0.01f || std::find_if(sides.x.begin(), sides.x.end(), [&](float x) {
                                                 return std::abs(x - s.x0) < 0.01f;
                                             }) == sides.x.end())
            continue;
        sides.bottom = std::min({sides.bottom, s.y0, s.y1});
        sides.top = std::max({sides.top, s.y0, s.y1});
    }
    return sides;
}

// The keys that export the selected plots from the plot list (an HP-GL
// file, or PostScript) into name in dir.
std::string export_keys(const fs::path& dir, bool postscript, const std::string& name) {
    return std::string(postscript ? "<F2>c" : "<F2>H") + erase_offered(dir) + (dir / name).string() + "<Enter><Enter>";
}

// On an exported matrix page each frame's "NO POINTS IN RANGE" stays inside
// its own frame, however narrow (broken between its words or smaller): no
// stroke between the frames' bottom and top crosses a frame side.
TEST_F(PlotFileRun, AMatrixFrameKeepsItsMessageInside) {
    const Points out{{1, 1000}, {2, 2000}};
    std::vector<Points> plots{squares()};
    for (int k = 0; k < 5; ++k) plots.push_back(out);
    std::ofstream(dir / "plots.plt", std::ios::binary | std::ios::trunc) << curve_plots(plots);
    for (const bool postscript : {false, true}) {
        SCOPED_TRACE(postscript ? "PostScript" : "HP-GL");
        const std::string name = postscript ? "m.PS" : "m.HGL";
        EXPECT_EQ(run(open_plots() + "++++++" + export_keys(dir, postscript, name)), 3) << slurp(dir / "console.txt");
        const auto strokes = exported_strokes(slurp(dir / name), postscript);
        const Sides sides = vertical_sides(strokes);
        ASSERT_GE(sides.x.size(), 4u) << strokes.size();
        int crossing = 0;
        for (const Stroke& s : strokes) {
            if (std::min(s.y0, s.y1) <= sides.bottom || std::max(s.y0, s.y1) >= sides.top) continue;
            for (const float x : sides.x)
                crossing += std::min(s.x0, s.x1) < x - 0.5f && std::max(s.x0, s.x1) > x + 0.5f;
        }
        EXPECT_EQ(crossing, 0);
    }
}

// The frames of an exported page of columns frames a row: the boxes whose
// sides are long vertical and horizontal lines (frames that meet share a
// side), in the order the page fills them (row by row from the top).
struct Box {
    float x0, y0, x1, y1;
};
std::vector<Box> frame_boxes(const std::vector<Stroke>& strokes, std::size_t columns) {
    std::vector<Stroke> turned;
    for (const Stroke& s : strokes) turned.push_back({s.y0, s.x0, s.y1, s.x1});
    // The sides' places as (low, high) pairs, one a frame.
    const auto spans = [](const std::vector<float>& at, std::size_t n) {
        std::vector<std::pair<float, float>> out;
        const bool meet = at.size() != 2 * n;
        for (std::size_t i = 0; i + 1 < at.size(); i += meet ? 1 : 2) out.emplace_back(at[i], at[i + 1]);
        return out;
    };
    const auto xs = spans(vertical_sides(strokes).x, columns);
    const std::vector<float> ys_at = vertical_sides(turned).x;
    const std::size_t rows = ys_at.size() % 2 == 0 ? ys_at.size() / 2 : ys_at.size() - 1;
    const auto ys = spans(ys_at, rows);
    std::vector<Box> boxes;
    for (std::size_t j = ys.size(); j-- > 0;)
        for (const auto& [x0, x1] : xs) boxes.push_back({x0, ys[j].first, x1, ys[j].second});
    return boxes;
}
// The strokes drawn wholly inside a box (its points, or its message).
int strokes_inside(const std::vector<Stroke>& strokes, const Box& b) {
    int n = 0;
    for (const Stroke& s : strokes)
        n += std::min(s.x0, s.x1) > b.x0 + 1 && std::max(s.x0, s.x1) < b.x1 - 1 && std::min(s.y0, s.y1) > b.y0 + 1 &&
             std::max(s.y0, s.y1) < b.y1 - 1;
    return n;
}

// A matrix of plots of three variables against three, laid out 2 frames a
// row (other rows than those it was written in), gives each frame its own
// plot's scale and points, as 3 a row does: frame by frame, the same
// strokes inside the frame, never another variable's scale that leaves it
// with "NO POINTS IN RANGE".
// A batch run of the instruction file inp in dir, with the folder's
// configuration: its exit code.
int batch_run(const fs::path& dir, const std::string& inp) {
    testkit::ProgramRun batch;
    batch.dir = dir.string();
    batch.command = testkit::shell_quote(testkit::program_path("zolm")) + " ZA " + inp + " /B";
    batch.env = "ZOLMCFG=ZOLM90.CFG";
    batch.keys_file.clear();
    batch.timeout = 60;
    return testkit::run_program(batch);
}

// A batch run's matrix of plots of three variables against three, kept
// in m.PLT in dir; whether the run ended well.
bool matrix_plot_file(const fs::path& dir) {
    std::string data;
    for (int i = 0; i < 12; ++i)
        data += std::to_string(1 + i % 2) + " " + std::to_string(148 + 2 * i) + " " +
                std::to_string(45 + (7 * i) % 30) + "\n";
    std::ofstream(dir / "m.dat") << data;
    std::ofstream(dir / "m.inp")
        << "/PROBLEM TITLE IS 'MATRIX'.\n/INPUT VARIABLES = 3. FORMAT IS FREE. FILE IS 'm.dat'.\n"
           "/VARIABLE NAMES = SEX, HEIGHT, WEIGHT.\n"
           "/PLOT XVAR = SEX, HEIGHT, WEIGHT. YVAR = SEX, HEIGHT, WEIGHT. MATRIX."
           " SIZE = 30, 12. FILE = m.\n/END\n/FINISH\n";
    return batch_run(dir, "m.inp") == 0;
}

TEST_F(PlotFileRun, AMatrixLaidOutInOtherRowsKeepsEachPlotsScale) {
    ASSERT_TRUE(matrix_plot_file(dir)) << slurp(dir / "out.txt");
    // All nine plots exported as HP-GL, 3 frames a row (one page), then 2
    // a row in pages of 4 rows (two files, the name's sequence character
    // after its base name).
    const auto exported = [&](const std::string& name, const std::string& layout) {
        EXPECT_EQ(
            run("<Enter>m.PLT<Enter>+++++++++<F2>H" + erase_offered(dir) + (dir / name).string() + "<Enter>" + layout),
            3)
            << slurp(dir / "console.txt");
    };
    exported("t.HGL", "<Enter><Enter>");
    exported("w.HGL", "<Bksp>2<Enter><Enter><Enter><Enter>");  // the files announced, the first written
    const auto frames = [](const std::string& text, std::size_t columns) {
        const auto strokes = exported_strokes(text, false);
        std::vector<int> inside;
        for (const Box& b : frame_boxes(strokes, columns)) inside.push_back(strokes_inside(strokes, b));
        return inside;
    };
    // Two frames a row, the texts beside the frames stay legible: their
    // characters' strokes stand over 0.05 inch (51 plotter units) high, no
    // longer a quarter of a symbol's height (the matrix's least text height
    // is 0.08 inch on every device).
    {
        const auto strokes = exported_strokes(slurp(dir / "w1.HGL"), false);
        const Sides sides = vertical_sides(strokes);
        ASSERT_FALSE(sides.x.empty());
        float tallest = 0;
        for (const Stroke& s : strokes)
            if (s.x0 == s.x1 && s.x0 < sides.x[0] && std::abs(s.y1 - s.y0) < 400)
                tallest = std::max(tallest, std::abs(s.y1 - s.y0));
        EXPECT_GT(tallest, 51);
    }
    const std::vector<int> three = frames(slurp(dir / "t.HGL"), 3);
    std::vector<int> two = frames(slurp(dir / "w1.HGL"), 2);
    std::vector<int> rest = frames(slurp(dir / "w2.HGL"), 2);
    rest.resize(1);  // the last page's one frame
    two.insert(two.end(), rest.begin(), rest.end());
    ASSERT_EQ(three.size(), 9u);
    ASSERT_EQ(two.size(), 9u);
    for (std::size_t k = 0; k < 9; ++k) {
        EXPECT_GT(three[k], 0) << "plot " << k + 1;
        EXPECT_EQ(two[k], three[k]) << "plot " << k + 1;
    }
}

// The same matrix laid out 2 frames a row, each frame with its own axes
// and labels: the Y label of a frame in the right column stands beside its
// own frame, clear of the side (and the ticks) of the frame to its left.
TEST_F(PlotFileRun, AMatrixFramesYLabelStandsBesideItsOwnFrame) {
    ASSERT_TRUE(matrix_plot_file(dir)) << slurp(dir / "out.txt");
    EXPECT_EQ(run("<Enter>m.PLT<Enter>+++++++++<F2>H" + erase_offered(dir) + (dir / "w.HGL").string() +
                  "<Enter><Bksp>2<Enter><Enter><Enter><Enter>"),
              3)
        << slurp(dir / "console.txt");
    const auto strokes = exported_strokes(slurp(dir / "w1.HGL"), false);
    const std::vector<Box> boxes = frame_boxes(strokes, 2);
    ASSERT_EQ(boxes.size(), 8u);
    for (std::size_t k = 0; k < boxes.size(); k += 2) {
        const Box& left = boxes[k];
        const Box& right = boxes[k + 1];
        ASSERT_LT(left.x1, right.x0);
        // The strokes between the two frames at the height of their row
        // (the left frame's ticks start on its side).
        float nearest = 1e30f;
        int between = 0;
        for (const Stroke& s : strokes) {
            const float x0 = std::min(s.x0, s.x1), x1 = std::max(s.x0, s.x1);
            if (x0 <= left.x1 + 0.5f || x1 >= right.x0 - 0.5f) continue;
            if (std::min(s.y0, s.y1) <= left.y0 || std::max(s.y0, s.y1) >= left.y1) continue;
            ++between;
            nearest = std::min(nearest, x0);
        }
        EXPECT_GT(between, 0) << "row " << k / 2 + 1;
        // At least 0.05 inch (51 plotter units) from the left frame's side.
        EXPECT_GE(nearest - left.x1, 51) << "row " << k / 2 + 1;
    }
}

// Four plots exported 2 frames a row and 1 row a page: two files, whose
// frames stand in the same places and are the same size on both pages
// (the second page was once fitted to the page from the last frame drawn
// on the first, not from the plots' settings, and came out larger).
TEST_F(PlotFileRun, EveryPageOfAMatrixExportHasTheSameFrames) {
    std::ofstream(dir / "plots.plt", std::ios::binary | std::ios::trunc) << one_curve_plots(4);
    for (const bool postscript : {false, true}) {
        SCOPED_TRACE(postscript ? "PostScript" : "HP-GL");
        const std::string name = postscript ? "p.PS" : "p.HGL";
        EXPECT_EQ(run(open_plots() + "++++" + (postscript ? "<F2>c" : "<F2>H") + erase_offered(dir) +
                      (dir / name).string() + "<Enter><Bksp>2<Enter><Bksp>1<Enter><Enter><Enter><Enter>"),
                  3)
            << slurp(dir / "console.txt");
        std::vector<std::vector<Box>> pages;
        for (const char* page : {"1", "2"}) {
            const fs::path file = dir / (name.substr(0, 1) + page + name.substr(1));
            pages.push_back(frame_boxes(exported_strokes(slurp(file), postscript), 2));
            ASSERT_EQ(pages.back().size(), 2u) << file;
        }
        for (std::size_t k = 0; k < 2; ++k) {
            SCOPED_TRACE("frame " + std::to_string(k + 1));
            EXPECT_NEAR(pages[1][k].x0, pages[0][k].x0, 1);
            EXPECT_NEAR(pages[1][k].x1, pages[0][k].x1, 1);
            EXPECT_NEAR(pages[1][k].y0, pages[0][k].y0, 1);
            EXPECT_NEAR(pages[1][k].y1, pages[0][k].y1, 1);
        }
    }
}

// Tick labels taller than the margin holds (Colors & Sizes: 0.6 IN) are
// written smaller, right of the picture's edge and of the Y-axis label,
// and clear of the axis and its ticks: on an exported page no stroke left
// of the frame reaches past the tips of the left side's ticks.
// An exported plot keeps its shape: its frame is as wide against its
// height as the axis lengths typed in Colors & Sizes say (8 by 5 inches),
// in the HP-GL file (a frame of 8.16 by 6.25 inches was 1.76 times as wide
// as high on the plotter's page of "10 inches each way") and on the
// PostScript page.
TEST_F(PlotFileRun, ExportsKeepThePlotsShape) {
    std::string sizes = "<F3>C";
    for (int k = 0; k < 11; ++k) sizes += "<Tab>";
    sizes += "8.00<Tab><Tab><Tab>5.00<Tab><F6><Esc>";
    for (const bool postscript : {false, true}) {
        SCOPED_TRACE(postscript ? "PostScript" : "HP-GL");
        const std::string name = postscript ? "s.PS" : "s.HGL";
        EXPECT_EQ(run(open_plots() + sizes + export_keys(dir, postscript, name)), 3) << slurp(dir / "console.txt");
        const Sides sides = vertical_sides(exported_strokes(slurp(dir / name), postscript));
        ASSERT_EQ(sides.x.size(), 2u);
        const double shape = (sides.x[1] - sides.x[0]) / (sides.top - sides.bottom);
        EXPECT_NEAR(shape, 8.0 / 5.0, 0.02 * 8.0 / 5.0);
    }
}

// A batch run's plot exported as PostScript leaves its picture in the
// scratch directory's ZOLMPLOT&.TMP; devout plays it on the terminal with
// the title, both axis titles and the tick numbers written as characters,
// in braille cells and in half-block cells (the Linux console). Capital
// titles are the run's own: "HT" and "TU" are among their pairs of
// characters.
TEST_F(PlotFileRun, DevoutWritesTheExportedPlotsTextsAsCharacters) {
    std::ofstream(dir / "g.dat") << "   1 2.1\n   2 3.9\n   3 6.2\n   4 7.8\n   510.1\n   612.2\n";
    std::ofstream(dir / "g.inp") << "/PROBLEM TITLE IS 'GROWTH STUDY'.\n"
                                    "/INPUT VARIABLES = 2. FORMAT IS '(2F4.0)'. FILE IS 'g.dat'.\n"
                                    "/VARIABLE NAMES = HEIGHT, WEIGHT.\n"
                                    "/PLOT XVAR = HEIGHT. YVAR = WEIGHT. SIZE = 30, 12. FILE = g.\n/END\n/FINISH\n";
    ASSERT_EQ(batch_run(dir, "g.inp"), 0);
    EXPECT_EQ(run("<Enter>g.PLT<Enter>" + export_keys(dir, true, "g.PS")), 3) << slurp(dir / "console.txt");
    ASSERT_TRUE(fs::exists(dir / "ZOLMPLOT&.TMP"));
    for (const char* term : {"xterm", "linux"}) {
        testkit::ProgramRun play;
        play.dir = dir.string();
        play.command = testkit::shell_quote(testkit::program_path("devout")) + " 'ZOLMPLOT&.TMP' " +
                       testkit::shell_quote(testkit::program_path("VGA.DRV")) + " CON 0";
        play.env = std::string("TERM=") + term + " ZOLM_SCREEN_TERMINAL=plain";
        play.dump_file = "played";
        play.console_file = "played.log";
        ASSERT_EQ(testkit::run_program(play), 0) << slurp(dir / "played.log");
        const auto rows = testkit::terminal_rows(slurp(dir / "played.term"));
        std::string shown;
        for (const std::string& r : rows) shown += r + "\n";
        // The upright Y-axis title: its characters read down one column.
        std::string up;
        for (std::size_t c = 0; c < 80; ++c) {
            std::string column;
            for (const std::string& r : rows) column += c < r.size() ? r[c] : ' ';
            if (column.find("WEIGHT") != std::string::npos) up = "WEIGHT";
        }
        const struct {
            const char* what;
            std::string text, in;
        } cases[] = {{"title", "GROWTH STUDY", shown},
                     {"X-axis title", "HEIGHT", shown},
                     {"Y-axis title", "WEIGHT", up},
                     {"X tick label", "0.75", shown},
                     {"Y tick label", "12.5", shown}};
        for (const auto& c : cases)
            EXPECT_NE(c.in.find(c.text), std::string::npos) << term << ", " << c.what << "\n" << shown;
    }
}

// devout shows the hardcopy a PostScript export keeps (ZOLMPLOT&.TMP, made
// for the screen's driver) whole on the screen: the title at its top and
// the X-axis title at its foot, shown in character cells that reach
// beyond their strokes, keep inside the picture, no ink on its edges.
TEST_F(PlotFileRun, DevoutShowsTheExportedPictureWhole) {
    std::ofstream(dir / "g.dat") << "   1 2.1\n   2 3.9\n   3 6.2\n   4 7.8\n   510.1\n   612.2\n";
    std::ofstream(dir / "g.inp") << "/PROBLEM TITLE IS 'GROWTH STUDY'.\n"
                                    "/INPUT VARIABLES = 2. FORMAT IS '(2F4.0)'. FILE IS 'g.dat'.\n"
                                    "/VARIABLE NAMES = HEIGHT, WEIGHT.\n"
                                    "/PLOT XVAR = HEIGHT. YVAR = WEIGHT. SIZE = 30, 12. FILE = g.\n/END\n/FINISH\n";
    std::ofstream(dir / "p.dat") << "-900 1.5\n  40 2.5\n 900 9.0\n";
    std::ofstream(dir / "p.inp") << "/PROBLEM TITLE IS 'A WIDE SPREAD'.\n"
                                    "/INPUT VARIABLES = 2. FORMAT IS '(2F4.0)'. FILE IS 'p.dat'.\n"
                                    "/VARIABLE NAMES = HEIGHT, WEIGHT.\n"
                                    "/PLOT XVAR = HEIGHT. YVAR = WEIGHT. SIZE = 30, 12. FILE = p.\n/END\n/FINISH\n";
    ASSERT_EQ(batch_run(dir, "g.inp"), 0);
    ASSERT_EQ(batch_run(dir, "p.inp"), 0);
    for (const char* plots : {"g", "p"}) {
        SCOPED_TRACE(plots);
        fs::remove(dir / "ZOLMPLOT&.TMP");
        EXPECT_EQ(
            run("<Enter>" + std::string(plots) + ".PLT<Enter>" + export_keys(dir, true, std::string(plots) + ".PS")), 3)
            << slurp(dir / "console.txt");
        ASSERT_TRUE(fs::exists(dir / "ZOLMPLOT&.TMP"));
        testkit::ProgramRun play;
        play.dir = dir.string();
        play.command = testkit::shell_quote(testkit::program_path("devout")) + " 'ZOLMPLOT&.TMP' " +
                       testkit::shell_quote(testkit::program_path("VGA.DRV")) + " CON 0";
        play.dump_file = "played";
        play.console_file = "played.log";
        fs::remove(dir / "played.png");
        ASSERT_EQ(testkit::run_program(play), 0) << slurp(dir / "played.log");
        int width = 0, height = 0;
        std::vector<std::uint32_t> rgb;
        ASSERT_TRUE(zolm::kit::read_png_rgb((dir / "played.png").string(), width, height, rgb));
        ASSERT_EQ(rgb.size(), static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        const auto ink = [&](int x, int y) { return rgb[static_cast<std::size_t>(y * width + x)] != 0; };
        int inked = 0, edges = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                inked += ink(x, y);
                if (x == 0 || y == 0 || x == width - 1 || y == height - 1) edges += ink(x, y);
            }
        }
        EXPECT_GT(inked, 1000);
        EXPECT_EQ(edges, 0);
    }
}

// A run's plot of values in the tens of sexillions, shown on a terminal in
// braille cells: the Y axis's power-of-ten factor, a superscript in the
// strokes, is written in characters with its exponent mark, as a person
// reads it ("[x1021]" read as a number of its own).
TEST_F(PlotFileRun, TheScaleFactorReadsAsAPowerOfTenInCharacters) {
    std::ofstream(dir / "b.dat") << "1 2.1e20\n2 3.9e20\n3 6.2e20\n4 7.8e20\n5 10.1e20\n";
    std::ofstream(dir / "b.inp") << "/PROBLEM TITLE IS 'BIG'.\n"
                                    "/INPUT VARIABLES = 2. FORMAT IS FREE. FILE IS 'b.dat'.\n"
                                    "/VARIABLE NAMES = X, Y.\n"
                                    "/PLOT XVAR = X. YVAR = Y. SIZE = 30, 12. FILE = b.\n/END\n/FINISH\n";
    ASSERT_EQ(batch_run(dir, "b.inp"), 0);
    env = "TERM=xterm ZOLM_SCREEN_TERMINAL=plain";
    EXPECT_EQ(run("<Enter>b.PLT<Enter><F6>"), 3) << slurp(dir / "console.txt");
    std::string shown;
    for (const std::string& r : testkit::terminal_rows(slurp(dir / "dump.txt.term"))) shown += r + "\n";
    EXPECT_NE(shown.find("[x10^21]"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("[x1021]"), std::string::npos) << shown;
}

// A matrix of four frames of values in the sexillions, shown on a terminal
// in braille cells, its texts in characters a cell each: no text is
// written over a frame's side, each frame's factor reads whole, and the
// upright Y-axis title keeps a blank cell from the tick labels beside it
// (its "I" and the "0.72" after it read as one word "I0.72").
TEST_F(PlotFileRun, AMatrixInBrailleCellsKeepsItsTextsApart) {
    std::ofstream(dir / "b.dat") << "1 2.1e20 3\n2 3.9e20 5\n3 6.2e20 2\n4 7.8e20 8\n5 10.1e20 6\n";
    std::ofstream(dir / "b.inp") << "/PROBLEM TITLE IS 'BIG'.\n"
                                    "/INPUT VARIABLES = 3. FORMAT IS FREE. FILE IS 'b.dat'.\n"
                                    "/VARIABLE NAMES = X, WEIGHTIN, Z.\n"
                                    "/PLOT XVAR = X, Z. YVAR = WEIGHTIN, Z. MATRIX. SIZE = 30, 12. FILE = b.\n"
                                    "/END\n/FINISH\n";
    ASSERT_EQ(batch_run(dir, "b.inp"), 0);
    env = "TERM=xterm ZOLM_SCREEN_TERMINAL=plain";
    EXPECT_EQ(run("<Enter>b.PLT<Enter>++++<F6><Enter>"), 3) << slurp(dir / "console.txt");
    const auto rows = testkit::terminal_rows(slurp(dir / "dump.txt.term"));
    std::string shown;
    for (const std::string& r : rows) shown += r + "\n";
    // A frame's side: a column of dots ("#") down most of the page; between
    // its ends only dots or blanks.
    int sides = 0;
    for (std::size_t c = 0; c < 80; ++c) {
        std::vector<std::size_t> dots;
        for (std::size_t r = 0; r < rows.size(); ++r)
            if (c < rows[r].size() && rows[r][c] == '#') dots.push_back(r);
        if (dots.size() < 12) continue;
        ++sides;
        for (std::size_t r = dots.front(); r <= dots.back(); ++r) {
            const char ch = c < rows[r].size() ? rows[r][c] : ' ';
            EXPECT_TRUE(ch == '#' || ch == ' ') << "column " << c << ", row " << r << "\n" << shown;
        }
    }
    EXPECT_EQ(sides, 8) << shown;
    std::size_t factors = 0;
    for (auto at = shown.find("[x10^21]"); at != std::string::npos; at = shown.find("[x10^21]", at + 1)) ++factors;
    EXPECT_EQ(factors, 2u) << shown;
    for (const std::string& r : rows)
        for (std::size_t c = 1; c < r.size(); ++c)
            EXPECT_FALSE(std::isupper(static_cast<unsigned char>(r[c - 1])) &&
                         std::isdigit(static_cast<unsigned char>(r[c])))
                << r;
}

TEST_F(PlotFileRun, WideTickLabelsKeepClearOfTheAxis) {
    std::ofstream(dir / "plots.plt", std::ios::binary | std::ios::trunc) << curve_plots({squares()}, XAxis{0, 12, 3});
    for (const bool postscript : {false, true}) {
        SCOPED_TRACE(postscript ? "PostScript" : "HP-GL");
        const std::string name = postscript ? "w.PS" : "w.HGL";
        EXPECT_EQ(run(open_plots() + "<F3>C<Tab>0.60<Tab><F6><Esc>" + export_keys(dir, postscript, name)), 3)
            << slurp(dir / "console.txt");
        const auto strokes = exported_strokes(slurp(dir / name), postscript);
        const Sides sides = vertical_sides(strokes);
        ASSERT_EQ(sides.x.size(), 2u) << strokes.size();
        const float left = sides.x[0];
        // The left side's ticks: level strokes from the side outward.
        float tip = left;
        const auto tick = [&](const Stroke& s) {
            return std::abs(s.y0 - s.y1) < 0.01f && std::max(s.x0, s.x1) == left && std::min(s.x0, s.x1) < left;
        };
        for (const Stroke& s : strokes)
            if (tick(s)) tip = std::min({tip, s.x0, s.x1});
        ASSERT_LT(tip, left);
        int touching = 0;
        for (const Stroke& s : strokes) {
            if (tick(s) || std::min(s.x0, s.x1) >= left - 0.5f) continue;
            if (std::max(s.y0, s.y1) < sides.bottom || std::min(s.y0, s.y1) > sides.top) continue;
            touching += std::max(s.x0, s.x1) >= tip;
        }
        EXPECT_EQ(touching, 0);
    }
}

// A run's plots of every kind, kept in a plot file by a batch run, saved
// again by File > Save As: the saved file holds each plot as the run kept
// it (header, curves, group records and its own points in order), and
// Lines & Symbols opens on every plot of the saved file, also those whose
// points follow other plots' points in the saved batch.
TEST_F(PlotFileRun, SaveAsKeepsEveryPlotOfARunWhole) {
    std::string data;
    for (int i = 0; i < 12; ++i)
        data += std::to_string(1 + i % 2) + " " + std::to_string(148 + 2 * i) + " " +
                std::to_string(45 + (7 * i) % 30) + "\n";
    std::ofstream(dir / "w9.dat") << data;
    const auto problem = [](const char* title, const std::string& more) {
        return std::string("/PROBLEM TITLE IS '") + title +
               "'.\n/INPUT VARIABLES = 3. FORMAT IS FREE. FILE IS 'w9.dat'.\n"
               "/VARIABLE NAMES = SEX, HEIGHT, WEIGHT.\n/GROUP CODES(SEX) = 1, 2. NAMES(SEX) = MALE, FEMALE.\n" +
               more + "/END\n";
    };
    const std::string keep = " SIZE = 30, 12. FILE = w9.\n";
    std::ofstream(dir / "w9.inp") << problem("SCATTER", "/PLOT XVAR = HEIGHT. YVAR = WEIGHT. GV = SEX." + keep) +
                                         problem("HISTOGRAM", "/PLOT XVAR = HEIGHT. HIST." + keep) +
                                         problem("GROUP HIST", "/PLOT XVAR = HEIGHT. HIST. GV = SEX. GCOM." + keep) +
                                         problem("CUMULATIVE", "/PLOT XVAR = WEIGHT. CUM." + keep) +
                                         problem("PROBABILITY", "/PLOT XVAR = WEIGHT. TDF = 100." + keep) +
                                         problem("LOGARITHMIC",
                                                 "/PLOT XVAR = HEIGHT. YVAR = WEIGHT. XSCALE = LOG." + keep) +
                                         problem("MATRIX",
                                                 "/PLOT XVAR = HEIGHT, WEIGHT. YVAR = HEIGHT, WEIGHT. MAT." + keep) +
                                         "/FINISH\n";
    ASSERT_EQ(batch_run(dir, "w9.inp"), 0) << slurp(dir / "out.txt");
    EXPECT_EQ(run("<Enter>w9.PLT<Enter><F2>Asa.plt<Enter>"), 3) << slurp(dir / "console.txt");

    const auto read = [&](const char* name) {
        const std::string bytes = slurp(dir / name);
        return zolm::read_plot_file(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), {});
    };
    const zolm::PlotFileRead kept = read("w9.PLT"), saved = read("sa.plt");
    ASSERT_EQ(kept.outcome, zolm::PlotFileRead::Outcome::ok);
    ASSERT_EQ(saved.outcome, zolm::PlotFileRead::Outcome::ok);
    ASSERT_GE(kept.plots.size(), 8u);
    ASSERT_EQ(saved.plots.size(), kept.plots.size());
    const auto points_of = [](const zolm::PlotFileRead& f, std::int16_t plot) {
        std::vector<zolm::PXPOINT> out;
        for (const zolm::PXPOINT& p : f.points)
            if (p.Plotnum == plot && p.Linecode != 9999) out.push_back(p);
        return out;
    };
    bool counts = false;
    for (std::size_t i = 0; i < kept.plots.size(); ++i) {
        SCOPED_TRACE("plot " + std::to_string(i + 1));
        zolm::PXHEADER a = kept.plots[i], b = saved.plots[i];
        counts = counts || zolm::trimmed(a.Ylabel) == "COUNT";
        a.Npdata = b.Npdata = 0;  // where its points start in the file
        EXPECT_TRUE(a == b) << zolm::trimmed(a.Title);
        const auto pa = points_of(kept, a.Nplot), pb = points_of(saved, b.Nplot);
        EXPECT_GT(pa.size(), 1u);
        EXPECT_TRUE(pa == pb) << pa.size() << " points kept, " << pb.size() << " saved";
    }
    EXPECT_TRUE(counts);
    for (std::size_t i = 0; i < saved.plots.size(); ++i) {
        SCOPED_TRACE("Lines & Symbols on plot " + std::to_string(i + 1));
        std::string down;
        for (std::size_t d = 0; d < i; ++d) down += "<Down>";
        EXPECT_EQ(run("<Enter>sa.plt<Enter>" + down + "<Alt-L>"), 3);
        EXPECT_EQ(dump().find("Program Bug"), std::string::npos) << dump().substr(0, 2100);
        EXPECT_NE(dump().find(" ID        Legend"), std::string::npos) << dump().substr(0, 2100);
    }
}

// Columns of the picture crossed by a vertical line of lit pixels at least
// half the picture high: a frame's sides.
std::vector<int> frame_sides(const Shown& s) {
    std::vector<int> sides;
    for (int x = 0; x < s.width; ++x) {
        int run = 0, longest = 0;
        for (int y = 0; y < s.height; ++y) {
            run = (s.at(x, y) & 0xFFFFFFu) != 0 ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        if (longest >= s.height / 2) sides.push_back(x);
    }
    return sides;
}

// The screen never changes with the print device: choosing the plotter as
// the device of the Print command leaves the picture on the screen and the
// device size the sizes dialog names as they were; and a plot whose sizes
// were made for a larger page (as a run under a plotter's page keeps it)
// is drawn whole, its frame's right side on the screen.
TEST_F(PlotFileRun, ThePrintDeviceNeverChangesTheScreen) {
    testkit::copy_program_directory(dir / "pgm");
    const std::string program = testkit::shell_quote((dir / "pgm" / "zolmplot").string());
    const auto shown_with = [&](const std::string& keys) {
        fs::remove(dir / "dump.txt.png");
        EXPECT_EQ(run_zolmplot(dir, keys, "dump.txt", env, program), 3) << slurp(dir / "console.txt");
        return shown_png(dir / "dump.txt.png");
    };
    // Set Hardware: the plotter's maker, model and port, Alt-S, the checks,
    // and the plotter as the print device.
    const std::string plotter = "<Alt-F5><Down><Enter><Enter><Enter><Enter><Alt-S><Enter><Enter><Enter><Enter>";
    const Shown shipped = shown_with(open_plots() + "<F6>");
    const Shown after = shown_with(open_plots() + plotter + "<F6>");
    ASSERT_GT(shipped.width, 0);
    EXPECT_EQ(after.width, shipped.width);
    EXPECT_EQ(after.height, shipped.height);
    EXPECT_TRUE(after.rgb == shipped.rgb);
    EXPECT_EQ(run_zolmplot(dir, open_plots() + plotter + "<Alt-C>", "dump.txt", env, program), 3);
    EXPECT_NE(dump().find("X-axis  10.00IN :"), std::string::npos) << dump().substr(0, 2100);
    EXPECT_NE(dump().find("Y-axis   8.00IN :"), std::string::npos) << dump().substr(0, 2100);

    // The plot's frame as a run keeps it for a page of 10 by 10 inches.
    std::string file = one_curve_plots(1);
    auto read = zolm::read_plot_file(std::vector<std::uint8_t>(file.begin(), file.end()), {});
    ASSERT_EQ(read.outcome, zolm::PlotFileRead::Outcome::ok);
    zolm::GGSIZES s = zolm::unpack_ggsizes(read.plots[0].PLOTSET);
    s.axsiz(2, 1) += 0.99f * (10.0f - 8.0f);  // the X axis of the wider page
    zolm::test::Keep keep;
    zolm::PXHEADER h = read.plots[0];
    h.PLOTSET = zolm::pack_ggsizes(s);
    keep.headers.push_back(h);
    for (const zolm::PXPOINT& p : read.points)
        if (p.Linecode != 9999) keep.points.push_back(p);
    keep.write_all();
    std::ofstream(dir / "plots.plt", std::ios::binary | std::ios::trunc)
        << std::string(keep.file.begin(), keep.file.end());
    const Shown whole = shown_with(open_plots() + "<F6>");
    const std::vector<int> sides = frame_sides(whole);
    ASSERT_GE(sides.size(), 2u);
    EXPECT_LT(sides.back(), whole.width - 1);
    EXPECT_GT(sides.back() - sides.front(), whole.width / 2);
}

// A plot printed on the PostScript printer's portrait page keeps the shape
// of its PostScript export: the hand-over plot file declares the area the
// plot is drawn in, which pageout spreads over the page, not the whole page
// with the plot in its lower part.
TEST_F(PlotFileRun, APrintedPlotKeepsTheShapeOfItsExport) {
    testkit::copy_program_directory(dir / "pgm");
    const std::string program = testkit::shell_quote((dir / "pgm" / "zolmplot").string());
    // The printer command keeps the hand-over file it is given.
    fs::remove(dir / "pgm" / "devout");
    std::ofstream(dir / "pgm" / "devout")
        << "#!/bin/sh\ncp \"$1\" " << testkit::shell_quote((dir / "printed.dev").string()) << "\n";
    fs::permissions(dir / "pgm" / "devout", fs::perms::owner_all);
    const auto shape = [](const std::string& ps) {
        float x0 = 1e30f, x1 = -1e30f, y0 = 1e30f, y1 = -1e30f;
        for (const Stroke& s : exported_strokes(ps, true)) {
            x0 = std::min({x0, s.x0, s.x1}), x1 = std::max({x1, s.x0, s.x1});
            y0 = std::min({y0, s.y0, s.y1}), y1 = std::max({y1, s.y0, s.y1});
        }
        return (x1 - x0) / (y1 - y0);
    };
    EXPECT_EQ(run_zolmplot(dir, open_plots() + export_keys(dir, true, "e.PS"), "dump.txt", env, program), 3)
        << slurp(dir / "console.txt");
    const float exported = shape(slurp(dir / "e.PS"));
    EXPECT_EQ(run_zolmplot(dir, open_plots() + "<F2>P<Enter>", "dump.txt", env, program), 3)
        << slurp(dir / "console.txt");
    ASSERT_TRUE(fs::exists(dir / "printed.dev")) << dump().substr(0, 2100);
    const std::string pageout = testkit::shell_quote((dir / "pgm" / "pageout").string());
    ASSERT_EQ(std::system((pageout + " " + testkit::shell_quote((dir / "printed.dev").string()) + " " +
                           testkit::shell_quote((dir / "printed.ps").string()))
                              .c_str()),
              0);
    const float printed = shape(slurp(dir / "printed.ps"));
    EXPECT_NEAR(printed / exported, 1.0f, 0.02f) << "printed " << printed << ", exported " << exported;
}

// A dump row with one character a column: any character outside ASCII
// (frame lines, marks) as "#".
std::string columns(const std::string& utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c >= 0xC0) {
            out += '#';
        }
    }
    return out;
}

// The variable list of a chart over a raw data file of 25 variables: the
// list shows 20 of them and scrolls. Home and End go to the first and last
// variable shown, PgUp and PgDn by 20, Ctrl-Home and Ctrl-End to the first
// and last variable of the list; the list scrolls to keep the highlight in
// view, with "More PgUp" and "More PgDn" on its frame while variables lie
// above or below; a variable scrolled into view is marked as any other.
TEST_F(PlotProgramRun, TheVariableListReachesEveryVariable) {
    fs::copy_file(fs::path(ZOLM_BIN_DIR) / "ZOLMPLOT.CFG", dir / "ZOLMPLOT.CFG");
    std::ofstream data(dir / "vars.dat");
    for (int c = 0; c < 3; ++c)
        for (int v = 1; v <= 25; ++v) data << c * 100 + v << (v < 25 ? " " : "\n");
    data.close();
    // Raw Data File, its name, 25 variables, 3 cases, free format; the Plot
    // menu, Line Graph: its variable list is open.
    std::string open = "<Right><Right><Right><Enter>" + erase_offered(dir);
    open += "vars.dat<Enter>25<Enter>3<Enter>*<Enter><F6>L";
    const struct Case {
        const char* keys;
        int first;  // the first variable shown (20 are)
        int lit;    // the highlighted one
    } table[] = {
        {"", 1, 1},
        {"<End>", 1, 20},
        {"<End><End>", 1, 20},
        {"<End><Down>", 2, 21},
        {"<Ctrl-End>", 6, 25},
        {"<Ctrl-PgDn>", 6, 25},
        {"<Ctrl-End><Home>", 6, 6},
        {"<Ctrl-End><End>", 6, 25},
        {"<Ctrl-End><Ctrl-Home>", 1, 1},
        {"<PgDn>", 2, 21},
        {"<PgDn><PgDn>", 6, 25},
        {"<PgDn><PgDn><PgUp>", 5, 5},
        {"<Up>", 6, 25},
        {"<Ctrl-End><Down>", 1, 1},
        {"<Ctrl-End><Space>", 6, 25},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.keys);
        EXPECT_EQ(run(open + c.keys), 3) << slurp(dir / "console.txt");
        const testkit::ScreenDump d = testkit::ScreenDump::read((dir / "dump.txt").string());
        std::vector<std::string> shown;
        std::string lit;
        for (int r = 1; r < 24; ++r) {
            const std::string row = columns(d.row(r));
            if (row.size() < 66 || row.compare(53, 3, "VAR") != 0) continue;
            shown.push_back(row.substr(53, 12));
            // The item's colour differs from its frame's when highlighted.
            const std::string& a = d.attrs.at(static_cast<std::size_t>(r));
            if (a.substr(53 * 2, 2) != a.substr(51 * 2, 2)) lit = row.substr(53, 12);
        }
        ASSERT_EQ(shown.size(), 20u) << d.text();
        const auto name = [](const std::string& item) { return item.substr(0, item.find(' ')); };
        EXPECT_EQ(name(shown.front()), "VAR" + std::to_string(c.first)) << d.text();
        EXPECT_EQ(name(shown.back()), "VAR" + std::to_string(c.first + 19)) << d.text();
        const bool marked = std::string(c.keys).find("<Space>") != std::string::npos;
        std::string want = "VAR" + std::to_string(c.lit);
        want.resize(11, ' ');
        EXPECT_EQ(lit, want + (marked ? "@" : " ")) << d.text();
        EXPECT_EQ(d.shows("More PgUp"), c.first > 1) << d.text();
        EXPECT_EQ(d.shows("More PgDn"), c.first < 6) << d.text();
    }
}

// The text rows of the dump.
std::vector<std::string> dump_rows(const std::string& dump) {
    std::vector<std::string> rows;
    std::istringstream in(dump);
    for (std::string line; rows.size() < 25 && std::getline(in, line);) rows.push_back(line);
    return rows;
}

std::size_t count_of(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

// The sizes dialog: the field marker moves with the field and leaves no
// trace on the fields left; the five colour fields show their numbers side
// by side, none over the next; a font chosen replaces the name shown.
TEST_F(PlotFileRun, TheSizesDialogKeepsItsFieldsApart) {
    EXPECT_EQ(run(open_plots() + "+<Alt-C><Enter><Enter><Enter>"), 3) << slurp(dir / "console.txt");
    std::vector<std::string> rows = dump_rows(dump());
    ASSERT_EQ(rows.size(), 25u);
    std::string all;
    for (const auto& r : rows) all += r + "\n";
    EXPECT_EQ(count_of(all, "\u25BA"), 1u) << all;                       // one marker, on the current field
    EXPECT_NE(rows[8].find("\u25BA 0.18IN"), std::string::npos) << all;  // field 4, the title's height
    EXPECT_EQ(count_of(rows[10], " 14 "), 5u) << rows[10];
    EXPECT_EQ(all.find("> Colo"), std::string::npos) << all;
    // The font field (Up from the first field): the list, the name after
    // the one in use.
    EXPECT_EQ(run(open_plots() + "+<Alt-C><Up><Down><Enter>"), 3) << slurp(dir / "console.txt");
    rows = dump_rows(dump());
    EXPECT_NE(rows[21].find("Font:   Duplex Roman        Expansion"), std::string::npos) << dump();
}

// The axis dialog redrawn after a change shows each field as it is now:
// shorter tick labels leave nothing of the longer ones before them.
TEST_F(PlotFileRun, TheAxisDialogRedrawsItsFieldsWhole) {
    // The X tick mark range up to 1200 (labels 0, 150, ... 1200), then up
    // to 8 (labels 0, 1, ... 8).
    EXPECT_EQ(run(open_plots() + "+<Alt-A><Enter>1200<Enter><Shift-Tab>8<Enter>"), 3) << slurp(dir / "console.txt");
    const std::vector<std::string> rows = dump_rows(dump());
    ASSERT_EQ(rows.size(), 25u);
    std::string labels = rows[10] + rows[12];
    for (auto at = labels.find("\u2502"); at != std::string::npos; at = labels.find("\u2502"))
        labels.replace(at, 3, " ");
    std::istringstream words(labels);
    std::vector<std::string> seen;
    for (std::string w; words >> w;) seen.push_back(w);
    EXPECT_EQ(seen, (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "6", "7", "8"})) << rows[10] << "\n"
                                                                                             << rows[12];
}

// Tick labels of a narrow range far from 0, too long for their fields,
// each read back as their tick within half their last digit: the Y axis
// typed from 1000.004 to 1000.010 in steps of .0012 has its ticks at
// 1000.0040, 1000.0052, 1000.0064, ... (times 10^3 as labels).
TEST_F(PlotFileRun, TickLabelsCutToTheirFieldsReadAsTheirTicks) {
    // Two Down from the X range start: the first X label, then (the ninth
    // hidden) the Y range start.
    EXPECT_EQ(run(open_plots() + "+<Alt-A><Down><Down>1000.004<Enter>1000.010<Enter>.0012<Enter>"), 3)
        << slurp(dir / "console.txt");
    const std::vector<std::string> rows = dump_rows(dump());
    ASSERT_EQ(rows.size(), 25u);
    std::vector<std::string> seen;
    for (const std::string& row : rows) {
        if (row.find("1.000004") == std::string::npos) continue;
        std::string labels = row;
        for (auto at = labels.find("\u2502"); at != std::string::npos; at = labels.find("\u2502"))
            labels.replace(at, 3, " ");
        std::istringstream words(labels);
        for (std::string w; words >> w;) seen.push_back(w);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"1.000004", "1.000005", "1.000006", "1.000008", "1.000009"}))
        << dump().substr(0, 2100);
    EXPECT_NE(dump().find("Tick Scale: [x10^3]"), std::string::npos);
}

// A key that means nothing here is named in the message, the space bar as
// "Space".
// File > Save As onto a disk that is full, or into a directory that is
// not there: the message names the file and the system's reason and stays
// until a key; the old file stays as it was and, after the key, the status
// line keeps the old name.
TEST_F(PlotFileRun, AFailedSaveAsSaysWhyAndKeepsTheOldName) {
    // A full disk: a name that stands for the device that is always full.
    fs::create_symlink("/dev/full", dir / "full.plt");
    struct Case {
        const char* keys;
        const char* message;
    } cases[] = {
        {"full.plt<Enter>y", "No space left on device"},
        {"nodir/new.plt<Enter>", "nodir/new.plt: No such file or directory"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(open_plots() + "<F2>A" + c.keys), 3) << c.keys;
        EXPECT_NE(dump().find(c.message), std::string::npos) << c.keys << "\n" << dump().substr(0, 2100);
    }
    EXPECT_EQ(run(open_plots() + "<F2>A" + cases[0].keys + "<Enter>"), 3);
    const std::string status = testkit::ScreenDump::read((dir / "dump.txt").string()).row(0);
    // The name's end when the whole path does not fit.
    EXPECT_EQ(status.substr(0, 16), "ZOLM PLOT File: ") << status;
    EXPECT_NE(status.find("/plots.plt "), std::string::npos) << status;
    EXPECT_EQ(status.find("full"), std::string::npos) << status;
    EXPECT_FALSE(fs::exists(dir / "nodir"));
}

// Leaving with changed plots, Yes to "Save Current Plots?" and a name on
// a disk that is full: the box says why; after its key the status line is
// back, not the last "Copying plot" line, and the plots stay unsaved.
TEST_F(PlotFileRun, AFailedSaveAtQuitGivesTheStatusLineBack) {
    fs::create_symlink("/dev/full", dir / "full.plt");
    // A title typed in EDIT "Title & Labels", then QUIT, Yes, the name.
    const std::string keys =
        open_plots() + "<F3><Down><Enter>NEW <F10><F7><Enter>" + erase_offered(dir) + "full.plt<Enter>y";
    EXPECT_EQ(run(keys), 3);
    EXPECT_NE(dump().find("No space left on device"), std::string::npos) << dump().substr(0, 2100);
    EXPECT_EQ(run(keys + "<Enter>"), 3);
    const std::string status = testkit::ScreenDump::read((dir / "dump.txt").string()).row(0);
    EXPECT_EQ(status.substr(0, 16), "ZOLM PLOT File: ") << status;
    EXPECT_NE(status.find("/plots.plt "), std::string::npos) << status;
}

// File > Open finds the plot file the name stands for as every program
// finds a name (the exact name, else without regard to case); a name that
// stands for no file says so, and a file that is not a plot file says that.
TEST_F(PlotFileRun, OpenFindsTheTypedNameAndSaysWhatIsWrong) {
    EXPECT_EQ(run("<Enter>PLOTS.PLT<Enter>"), 3) << slurp(dir / "console.txt");
    const std::string status = testkit::ScreenDump::read((dir / "dump.txt").string()).row(0);
    EXPECT_EQ(status.substr(0, 16), "ZOLM PLOT File: ") << status;
    EXPECT_NE(status.find("/plots.plt "), std::string::npos) << status;
    struct Case {
        const char* typed;
        std::string message;
    } cases[] = {
        {"none.plt", "Can't access \"" + (dir / "none.plt").string() + "\""},
        {"CHARTS.POR", (dir / "charts.por").string() + " is NOT a ZOLM Plot File"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(std::string("<Enter>") + c.typed + "<Enter>"), 3) << c.typed;
        // The message line.
        const std::string row = testkit::ScreenDump::read((dir / "dump.txt").string()).trimmed_row(0);
        EXPECT_EQ(row, " " + c.message) << c.typed << "\n" << dump().substr(0, 2100);
    }
}

// A plot file named on the command line, at any length, opens at start:
// its plots in the list, no file-type choice. One that cannot be opened
// says so, and the file-type choice follows.
TEST_F(PlotFileRun, TheCommandLineOpensItsPlotFile) {
    const std::string long_name(60, 'w');
    fs::copy_file(dir / "plots.plt", dir / (long_name + ".plt"));
    const std::string zolmplot = testkit::shell_quote(testkit::program_path("zolmplot"));
    for (const std::string& name : {std::string("plots.plt"), long_name + ".plt", long_name}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(run_zolmplot(dir, "", "dump.txt", env, zolmplot + " " + name), 3);
        EXPECT_EQ(dump().substr(0, 16), "ZOLM PLOT File: ") << dump().substr(0, 2100);
        EXPECT_NE(dump().find("0 of 2 Selected"), std::string::npos) << dump().substr(0, 2100);
        EXPECT_EQ(dump().find("Select a file type"), std::string::npos) << dump().substr(0, 2100);
    }
    // A file of another kind has the words the file-name dialog gives it; a
    // name that is no file is named as missing. Both go on to the file
    // choice.
    const struct {
        const char* given;
        std::string said;
    } refused[] = {
        {"charts.por", " " + (dir / "charts.por").string() + " is NOT a ZOLM Plot File"},
        {"nosuch.plt", " " + (dir / "nosuch.plt").string() + " cannot be found"},
    };
    for (const auto& r : refused) {
        EXPECT_EQ(run_zolmplot(dir, "", "dump.txt", env, zolmplot + " " + r.given), 3);
        EXPECT_EQ(testkit::ScreenDump::read((dir / "dump.txt").string()).trimmed_row(0), r.said);
        EXPECT_NE(dump().find("Select a file type"), std::string::npos) << dump().substr(0, 2100);
    }
}

// The File menu that comes back after an export, or after Escape at the
// export's file-name prompt, opens under the status line: the file, the
// MODE setting and the plots selected, as the menu first opened with.
TEST_F(PlotFileRun, TheFileMenuComesBackUnderTheStatusLine) {
    const struct {
        const char* what;
        std::string keys;
    } cases[] = {
        {"Escape at the PostScript name", "<F2>c<Esc>"},
        {"Escape at the HP-GL name", "<F2>H<Esc>"},
        {"an HP-GL export", export_keys(dir, false, "e.HGL")},
        {"a PostScript export", export_keys(dir, true, "e.PS")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(run(open_plots() + c.keys), 3) << slurp(dir / "console.txt");
        const testkit::ScreenDump shown = testkit::ScreenDump::read((dir / "dump.txt").string());
        EXPECT_EQ(shown.row(0).substr(0, 16), "ZOLM PLOT File: ") << dump().substr(0, 2100);
        EXPECT_NE(shown.row(0).find("MATRIX   0 of 2 Selected"), std::string::npos) << shown.row(0);
        EXPECT_NE(dump().find("Postscript Expt"), std::string::npos) << dump().substr(0, 2100);
    }
}

// In chart mode F1 opens the Help menu, as the key legend's "Help F1" says;
// File > Open's file-type choice starts on the plot file whatever is open.
TEST_F(PlotFileRun, ChartModeTakesF1AndOpenStartsOnThePlotFile) {
    EXPECT_EQ(run(open_charts() + "<Esc><F1>"), 3);
    EXPECT_NE(dump().find("General Info"), std::string::npos) << dump().substr(0, 2100);
    EXPECT_EQ(run(open_charts() + "<Esc><F2>O<Enter>"), 3);
    EXPECT_NE(dump().find("Name of Plot File:"), std::string::npos) << dump().substr(0, 2100);
}

// The box of a damaged plot file holds each of its lines whole.
TEST_F(PlotFileRun, TheDamagedFileBoxHoldsItsLinesWhole) {
    const std::string whole = slurp(dir / "plots.plt");
    testkit::write_text(dir / "cut.plt", whole.substr(0, whole.size() * 2 / 3));
    EXPECT_EQ(run("<Enter>cut.plt<Enter>"), 3);
    for (const char* line : {"Either the file has been corrupted, or the program creating",
                             "Press ENTER for Debugging Dump, or any other key to continue."})
        EXPECT_NE(dump().find(line), std::string::npos) << line << "\n" << dump().substr(0, 2100);
}

TEST_F(PlotFileRun, AWrongKeyIsNamed) {
    EXPECT_EQ(run(open_plots() + "<Space>"), 3);
    EXPECT_EQ(dump().substr(0, 33), " \"Space\" invalid in this context ") << dump().substr(0, 80);
}

// Select Plot's help names the keys that mark a plot in the list, and
// each of them marks the plot under the cursor with the letter A.
TEST_F(PlotFileRun, SelectPlotsHelpNamesTheKeysThatMark) {
    EXPECT_EQ(run(open_plots() + "<F2><Right><Right><F1>"), 3);
    EXPECT_NE(dump().find("\nwith F4 or + (- takes the mark off)"), std::string::npos) << dump().substr(0, 2100);
    for (const char* mark : {"<F4>", "+"}) {
        SCOPED_TRACE(mark);
        EXPECT_EQ(run(open_plots() + mark), 3);
        EXPECT_EQ(dump().find("invalid"), std::string::npos) << dump().substr(0, 2100);
        EXPECT_NE(dump().find("\u2502A   1  "), std::string::npos) << dump().substr(0, 2100);
    }
}

// The plot list's cursor keys on a file of two plots, typed first thing
// and after Enter: Down and Enter go to the next plot (after the last, the
// first), Up to the one before (before the first, the last), PgUp a page
// back (at least plot 1); "+" then selects the plot under the cursor,
// which takes the letter A.
TEST_F(PlotFileRun, TheListsCursorKeysMoveToThePlotThatPlusSelects) {
    const struct {
        const char* keys;
        int plot;
    } cases[] = {{"<Down>", 2},  {"<Down><Down>", 1}, {"<Up>", 2},         {"<Down><Up>", 1},
                 {"<Enter>", 2}, {"<Enter><Up>", 1},  {"<Down><PgUp>", 1}, {"<PgDn>", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        EXPECT_EQ(run(open_plots() + c.keys + "+"), 3);
        std::istringstream rows(dump());
        std::string row, shown;
        std::vector<std::string> lines;
        for (int r = 0; r < 25 && std::getline(rows, row); ++r) lines.push_back(row), shown += row + "\n";
        ASSERT_GE(lines.size(), 6u);
        EXPECT_EQ(shown.find("invalid"), std::string::npos) << shown;
        for (int plot = 1; plot <= 2; ++plot) {
            // The list's lines start in row 4, inside the frame's side.
            const std::string at = lines[static_cast<std::size_t>(plot + 3)].substr(std::string("\u2502").size(), 5);
            EXPECT_EQ(at, plot == c.plot ? "A   " + std::to_string(plot) : "    " + std::to_string(plot)) << shown;
        }
    }
}

// The graphics screen on a terminal, shown as the terminal allows: a plot
// on a terminal that answers that it has Sixel graphics is sent as a Sixel
// image of the picture; one without them, or one that does not answer,
// gets braille cells; the Linux console half-blocks; ZOLM_GRAPHICS
// chooses a way whatever the terminal answers.
TEST_F(PlotFileRun, TheGraphicsScreenIsDrawnAsTheTerminalAllows) {
    const struct {
        const char* env;
        const char* way;
    } table[] = {
        {"TERM=xterm ZOLM_SCREEN_TERMINAL=sixel", "sixel"},
        {"TERM=xterm ZOLM_SCREEN_TERMINAL=plain", "braille"},
        {"TERM=tmux-256color ZOLM_SCREEN_TERMINAL=silent", "braille"},
        {"TERM=linux ZOLM_SCREEN_TERMINAL=silent", "blocks"},
        {"TERM=xterm ZOLM_SCREEN_TERMINAL=sixel ZOLM_GRAPHICS=blocks", "blocks"},
        {"TERM=xterm ZOLM_SCREEN_TERMINAL=sixel ZOLM_GRAPHICS=braille", "braille"},
        {"TERM=xterm ZOLM_SCREEN_TERMINAL=silent ZOLM_GRAPHICS=sixel", "sixel"},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.env);
        env = c.env;
        fs::remove(dir / "dump.txt.term");
        EXPECT_EQ(run(open_plots() + "<F6>"), 3) << slurp(dir / "console.txt");
        const std::string term = slurp(dir / "dump.txt.term");
        ASSERT_FALSE(term.empty());
        std::size_t braille = 0, blocks = 0;
        for (std::size_t at = 0; at + 1 < term.size(); ++at) {
            braille += term.compare(at, 2, "\xE2\xA0") == 0 || term.compare(at, 2, "\xE2\xA1") == 0 ||
                       term.compare(at, 2, "\xE2\xA2") == 0 || term.compare(at, 2, "\xE2\xA3") == 0;
            blocks += term.compare(at, 3, "\u2580") == 0 || term.compare(at, 3, "\u2584") == 0 ||
                      term.compare(at, 3, "\u2588") == 0;
        }
        const kit_test::SixelImage img = kit_test::read_sixel(term);
        if (std::string(c.way) == "sixel") {
            EXPECT_EQ(braille + blocks, 0u);
            // The image is the picture shown, scaled to the terminal's cells
            // (10 x 20 pixels as played; 8 x 16 taken when not told).
            const Shown s = shown_png(dir / "dump.txt.png");
            zolm::kit::Raster picture(s.width, s.height);
            for (int y = 0; y < s.height; ++y)
                for (int x = 0; x < s.width; ++x) {
                    const auto* at = std::find(zolm::kit::kPcPalette.begin(), zolm::kit::kPcPalette.end(), s.at(x, y));
                    picture.set(x, y, static_cast<std::uint8_t>(at - zolm::kit::kPcPalette.begin()));
                }
            const bool told = std::string(c.env).find("=sixel") != std::string::npos &&
                              std::string(c.env).find("ZOLM_GRAPHICS") == std::string::npos;
            int width = 0, height = 0;
            zolm::kit::sixel_size(picture, {zolm::kit::GraphicsMode::kSixel, 80, 25, told ? 10 : 0, told ? 20 : 0},
                                  width, height);
            ASSERT_EQ(img.width, width);
            ASSERT_EQ(img.height, height);
            const zolm::kit::Raster want = zolm::kit::scaled_raster(picture, width, height);
            int wrong = 0, inked = 0;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    wrong += img.at(x, y) != want.at(x, y);
                    inked += img.at(x, y) != img.at(0, 0);
                }
            EXPECT_EQ(wrong, 0);
            EXPECT_GT(inked, 2000);
        } else {
            EXPECT_EQ(img.width, 0);
            // Every cell of the terminal is drawn, many with ink.
            EXPECT_EQ((std::string(c.way) == "braille" ? blocks : braille), 0u);
            if (std::string(c.way) == "braille") {
                std::size_t blank = 0;
                for (const char ch : term) blank += ch == ' ';
                EXPECT_LE(braille + blank, 80u * 25u);
                EXPECT_GT(braille + blank, 80u * 25u - 200u);
                EXPECT_GT(braille, 150u);
            } else {
                EXPECT_LE(blocks, 80u * 25u);
                EXPECT_GT(blocks, 80u * 25u - 200u);
            }
            // The texts of the plot are written in characters a person can
            // read, its title among them.
            EXPECT_NE(term.find("Plot 1"), std::string::npos);
        }
    }
    // A terminal the headless screen cannot play is refused with a message.
    env = "ZOLM_SCREEN_TERMINAL=vt52";
    EXPECT_EQ(run(open_plots() + "<F6>"), 4);
    EXPECT_NE(slurp(dir / "console.txt").find("ZOLM_SCREEN_TERMINAL: \"vt52\" is none of sixel, plain, silent"),
              std::string::npos);
}

// A histogram of HEIGHT with the normal curve: the frequency axis reaches
// above the curve's peak and the curve stays inside the frame.
TEST_F(PlotProgramRun, HistogramCurveStaysInsideTheFrame) {
    std::ofstream(dir / "ZOLMPLOT.CFG", std::ios::binary) << host_test::graphics_config("VGA.DRV");
    // Histogram, HEIGHT in 3 intervals (whose bars lie below the curve's
    // peak), the normal curve.
    EXPECT_EQ(run(open_charts() + "H<Enter><Space><Enter><Right><Enter>3<Enter><Right><Enter>"), 3)
        << slurp(dir / "console.txt");
    const Shown s = shown_png(dir / "dump.txt.png");
    ASSERT_EQ(s.width, 640);
    const std::uint32_t curve = zolm::kit::kPcPalette[4];
    // The plot area's frame: its top row is the highest row of the long
    // horizontal line in the frame's colour.
    int top = -1, curveTop = s.height, curvePixels = 0;
    for (int y = 0; y < s.height && top < 0; ++y) {
        int run = 0;
        for (int x = 0; x < s.width; ++x)
            run = s.at(x, y) != s.at(0, 0) && s.at(x, y) != curve ? run + 1 : 0, top = run > 400 ? y : top;
    }
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
            if (s.at(x, y) == curve) curveTop = std::min(curveTop, y), ++curvePixels;
    ASSERT_GT(top, 0);
    EXPECT_GT(curvePixels, 200);
    EXPECT_GT(curveTop, top);
}

// A histogram of ten ones and ten twos from a raw data file, with the
// default intervals (0.9 to 2.1 in tenths): the twos lie on the edge
// between 1.9 and 2.0 and 2.0 to 2.1, and their bar is the lower interval,
// clear of the frame's right side by an interval.
TEST_F(PlotProgramRun, AHistogramCountsAValueOnAnEdgeBelowIt) {
    std::ofstream(dir / "ZOLMPLOT.CFG", std::ios::binary) << host_test::graphics_config("VGA.DRV");
    std::ofstream data(dir / "h.dat");
    for (int i = 0; i < 10; ++i) data << "1\n2\n";
    data.close();
    std::string keys = "<Right><Right><Right><Enter>" + erase_offered(dir);
    keys += "h.dat<Enter>1<Enter>20<Enter>*<Enter><F6>H<Space><Space><Enter><Enter><Enter>";
    EXPECT_EQ(run(keys), 3) << slurp(dir / "console.txt");
    const Shown s = shown_png(dir / "dump.txt.png");
    ASSERT_EQ(s.width, 640);
    const std::uint32_t fill = zolm::kit::kPcPalette[9];
    int top = s.height, bottom = -1;
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
            if (s.at(x, y) == fill) top = std::min(top, y), bottom = y;
    ASSERT_GT(bottom, top);
    // Along the bars' middle row: the bars' fill and the frame's right side
    // (the last mark other than the screen's border and the plot's ground).
    const int y = (top + bottom) / 2;
    int first = -1, firstEnd = -1, last = -1, right = -1;
    for (int x = 0; x < s.width; ++x) {
        if (s.at(x, y) == fill) {
            if (first < 0) first = x;
            if (firstEnd == x - 1 || firstEnd < 0) firstEnd = x;
            last = x;
        }
        if (s.at(x, y) != s.at(0, 0) && s.at(x, y) != s.at(s.width / 2, y)) right = x;
    }
    const int width = firstEnd - first + 1;
    ASSERT_GT(width, 20);
    EXPECT_GT(right - last, width / 2) << "the twos' bar reaches the frame";
    EXPECT_LT(right - last, width * 3 / 2);
}

// A bar chart of ten categories 12000.5 .. 21000.5 (bars narrower than an
// inch, so the labels are no longer upright) on the shipped screen: every
// category label stays on the picture, and the X-axis title is drawn
// below the lowest of them.
TEST_F(PlotProgramRun, BarChartTitleGoesBelowItsCategoryLabels) {
    std::ofstream(dir / "ZOLMPLOT.CFG", std::ios::binary) << host_test::graphics_config("VGA.DRV");
    std::ofstream data(dir / "bars.dat");
    for (int i = 1; i <= 30; ++i) data << 12000 + 1000 * (i % 10) << ".5 " << i % 3 << "\n";
    data.close();
    std::string keys = "<Right><Right><Right><Enter>" + erase_offered(dir);
    // The raw data file: 2 variables, 30 cases, free format; Bar Chart,
    // vertical, no groups, the first variable.
    keys += "bars.dat<Enter>2<Enter>30<Enter>*<Enter><F6><Down><Enter><Enter><Down><Enter><Space><Enter>";
    EXPECT_EQ(run(keys), 3) << slurp(dir / "console.txt");
    const Shown s = shown_png(dir / "dump.txt.png");
    ASSERT_EQ(s.width, 640);
    const std::uint32_t label = zolm::kit::kPcPalette[2], ink = zolm::kit::kPcPalette[15];
    // The plot area's bottom: the lowest long line in the labels' colour.
    int bottom = -1;
    for (int y = 0; y < s.height; ++y) {
        int run = 0, longest = 0;
        for (int x = 0; x < s.width; ++x) longest = std::max(longest, run = s.at(x, y) == label ? run + 1 : 0);
        if (longest > 400) bottom = y;
    }
    ASSERT_GT(bottom, 0);
    // Under it, right of the Y axis' numbers: the labels, then the title.
    int labelsEnd = -1, titleTop = s.height, titleEnd = -1;
    for (int y = bottom + 1; y < s.height; ++y)
        for (int x = 80; x < s.width - 8; ++x) {
            if (s.at(x, y) == label) labelsEnd = y;
            if (s.at(x, y) == ink) titleTop = std::min(titleTop, y), titleEnd = y;
        }
    ASSERT_GT(labelsEnd, bottom);
    ASSERT_GT(titleEnd, 0);
    EXPECT_LT(labelsEnd, titleTop);
    EXPECT_LT(titleEnd, s.height - 2);
}

// A quantile plot of three variables, one panel each, shown on a terminal
// (texts in characters): every panel carries the name of its own variable
// upright beside its own Y axis, the first left of the axis, the others in
// their own panels (left of their axes lies the neighbouring panel), a
// column of cells clear of the axis.
TEST_F(PlotProgramRun, EachQuantilePanelNamesItsOwnVariable) {
    std::ofstream(dir / "ZOLMPLOT.CFG", std::ios::binary) << host_test::graphics_config("VGA.DRV");
    env = "TERM=xterm ZOLM_SCREEN_TERMINAL=plain";
    // Quantile Plot of HEIGHT, WEIGHT and SCORE.
    EXPECT_EQ(run(open_charts() + "<Down><Down><Down><Down><Down><Down><Down><Enter>"
                                  "<Space><Down><Space><Down><Down><Space><Enter>"),
              3)
        << slurp(dir / "console.txt");
    const auto rows = testkit::terminal_rows(slurp(dir / "dump.txt.term"));
    std::string shown;
    for (const std::string& r : rows) shown += r + "\n";
    // The column in which a name reads down, or -1.
    const auto column_of = [&rows](const std::string& name) {
        for (std::size_t c = 0; c < 80; ++c) {
            std::string column;
            for (const std::string& r : rows) column += c < r.size() ? r[c] : ' ';
            if (column.find(name) != std::string::npos) return static_cast<int>(c);
        }
        return -1;
    };
    // The page's 10 inches across 80 columns; the panels 8 / 3 inches wide
    // from 1 inch: the Y axis of panel k stands in column axis(k).
    const auto axis = [](int k) { return static_cast<int>(8 * (1 + 8.0 * (k - 1) / 3)); };
    const int height = column_of("HEIGHT"), weight = column_of("WEIGHT"), score = column_of("SCORE");
    EXPECT_GE(height, 0) << shown;
    EXPECT_LT(height, axis(1)) << shown;
    EXPECT_GT(weight, axis(2) + 1) << shown;
    EXPECT_LT(weight, axis(3)) << shown;
    EXPECT_GT(score, axis(3) + 1) << shown;
    EXPECT_LT(score, axis(3) + 8 * 8 / 3) << shown;
}

// A scatterplot matrix of three rows shown on a terminal (texts in
// characters): each row's title reads down in the column next to the
// page's edge, never on the edge, shortened to the letters its row holds
// with a row of cells spare, so that the titles of two rows never meet.
TEST_F(PlotProgramRun, MatrixRowTitlesKeepARowApartOnATerminal) {
    std::ofstream(dir / "ZOLMPLOT.CFG", std::ios::binary) << host_test::graphics_config("VGA.DRV");
    env = "TERM=xterm ZOLM_SCREEN_TERMINAL=plain";
    // Scatterplot of HEIGHT and WEIGHT against HEIGHT, WEIGHT and GROUP.
    EXPECT_EQ(run(open_charts() + "<Down><Down><Down><Enter><Space><Down><Space><Enter>"
                                  "<Space><Down><Space><Down><Space><Enter>"),
              3)
        << slurp(dir / "console.txt");
    const auto rows = testkit::terminal_rows(slurp(dir / "dump.txt.term"));
    std::string shown;
    for (const std::string& r : rows) shown += r + "\n";
    // Column 1 read down: the titles' letters, each run of them a title.
    std::vector<std::string> titles;
    bool in = false;
    for (const std::string& r : rows) {
        const char c = r.size() > 1 ? r[1] : ' ';
        const bool letter = std::isupper(static_cast<unsigned char>(c)) != 0;
        if (letter && !in) titles.emplace_back();
        if (letter) titles.back() += c;
        in = letter;
    }
    ASSERT_EQ(titles.size(), 3u) << shown;
    const char* names[] = {"HEIGHT", "WEIGHT", "GROUP"};
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_GE(titles[k].size(), 4u) << shown;
        EXPECT_EQ(std::string(names[k]).rfind(titles[k], 0), 0u) << titles[k] << "\n" << shown;
    }
}

// A scatterplot of values near 1.3E7 on a terminal (texts in characters):
// the Y numbers, written without their power, end left of the axis, and
// the factor stands whole over them, inside the page's edge.
TEST_F(PlotProgramRun, WideYNumbersShowTheirFactorOnATerminal) {
    std::ofstream(dir / "ZOLMPLOT.CFG", std::ios::binary) << host_test::graphics_config("VGA.DRV");
    env = "TERM=xterm ZOLM_SCREEN_TERMINAL=plain";
    std::ofstream data(dir / "wide.dat");
    for (int i = 0; i < 30; ++i) data << 1234567.5 + 1000.3 * i << " " << 12345678.25 + 33333.7 * i << "\n";
    data.close();
    // The raw data file: 2 variables, 30 cases, free format; Scatterplot
    // of the second against the first.
    std::string keys = "<Right><Right><Right><Enter>" + erase_offered(dir);
    keys += "wide.dat<Enter>2<Enter>30<Enter>*<Enter><F6><Down><Down><Down><Enter><Space><Enter><Down><Space><Enter>";
    EXPECT_EQ(run(keys), 3) << slurp(dir / "console.txt");
    const auto rows = testkit::terminal_rows(slurp(dir / "dump.txt.term"));
    std::string shown;
    for (const std::string& r : rows) shown += r + "\n";
    bool factor = false;
    for (const std::string& r : rows) {
        const auto at = r.find("[x10^7]");
        if (at == std::string::npos) continue;
        factor = true;
        EXPECT_GE(at, 1u) << shown;
    }
    EXPECT_TRUE(factor) << shown;
    // The top number, "1.350", ends left of the axis (column 8).
    bool top = false;
    for (const std::string& r : rows) {
        const auto at = r.find("1.350");
        if (at == std::string::npos) continue;
        top = true;
        EXPECT_LE(at + 5, 8u) << shown;
    }
    EXPECT_TRUE(top) << shown;
}

// Scatterplot matrices of 2 x 2 to 4 x 4 variables of the raw data file
// (values near 50, 2.5E7, 1.2E-4 and -3000; two near 123456) on a terminal
// (texts in characters): every panel of the left column and of the bottom
// row keeps at least two numbers of its own beside its axis (each within
// the panel's extent, its neighbour's across the line or the room between
// them); no Y number touches the upright title beside it; and the rows'
// titles, the variables VAR1 to VAR4 cut to the rows' height, read apart.
TEST_F(PlotProgramRun, EveryMatrixAxisKeepsTwoNumbersOnATerminal) {
    std::ofstream(dir / "ZOLMPLOT.CFG", std::ios::binary) << host_test::graphics_config("VGA.DRV");
    env = "TERM=xterm ZOLM_SCREEN_TERMINAL=plain";
    {
        std::ofstream wide(dir / "wide.dat"), near(dir / "near.dat");
        for (int k = 1; k <= 40; ++k) {
            const double t = k;
            wide << 50 + 12 * std::sin(t) << " " << 2.5e7 + 5e6 * std::cos(1.3 * t) << " "
                 << 1.2e-4 + 3e-5 * std::sin(0.7 * t) << " " << -3000 + 600 * std::cos(0.5 * t) << "\n";
            near << 123456 + 40 * std::sin(t) << " " << 123456 + 60 * std::cos(t) << "\n";
        }
    }
    const struct {
        const char* file;
        int vars, matrix;
    } cases[] = {{"wide.dat", 4, 2}, {"wide.dat", 4, 3}, {"wide.dat", 4, 4}, {"near.dat", 2, 2}};
    const auto number = [](const std::string& t) {
        return t.find_first_of("0123456789") != std::string::npos &&
               t.find_first_not_of("0123456789.-+e") == std::string::npos;
    };
    for (const auto& c : cases) {
        const std::string name = std::string(c.file) + " " + std::to_string(c.matrix);
        SCOPED_TRACE(name);
        std::string pick;
        for (int k = 1; k <= c.matrix; ++k) pick += k < c.matrix ? "<Space><Down>" : "<Space><Enter>";
        std::string keys = "<Right><Right><Right><Enter>" + erase_offered(dir) + c.file + "<Enter>" +
                           std::to_string(c.vars) + "<Enter>40<Enter>*<Enter><F6><Down><Down><Down><Enter>" + pick +
                           pick;
        ASSERT_EQ(run(keys), 3) << slurp(dir / "console.txt");
        const auto rows = testkit::terminal_rows(slurp(dir / "dump.txt.term"));
        std::string shown;
        for (const std::string& r : rows) shown += r + "\n";
        // The plot area: columns 8 to 72, rows 3.125 to 21.875 (1 to 9 and
        // 1 to 7 inches of the 10 by 8 inch page). The panel a number
        // stands beside, from its middle: the one whose extent holds it.
        const auto panel = [&](float middle, float from, float size) {
            return std::clamp(static_cast<int>((middle - from) / size), 0, c.matrix - 1);
        };
        // The rows of the upright titles: letters, digits and points in
        // column 1 in runs of two or more, one of them a letter.
        std::vector<bool> title(rows.size(), false);
        std::vector<std::string> titles;
        const auto at1 = [&](std::size_t r) { return r < rows.size() && rows[r].size() > 2 ? rows[r][1] : ' '; };
        for (std::size_t r = 0; r < rows.size();) {
            std::size_t end = r;
            bool letter = false;
            std::string read;
            for (; std::isalnum(static_cast<unsigned char>(at1(end))) != 0 || at1(end) == '.'; ++end) {
                letter = letter || std::isalpha(static_cast<unsigned char>(at1(end))) != 0;
                read += at1(end);
            }
            for (std::size_t k = r; letter && end - r >= 2 && k < end; ++k) title[k] = true;
            if (letter && end - r >= 2) titles.push_back(read);
            r = std::max(end, r + 1);
        }
        EXPECT_EQ(titles.size(), static_cast<std::size_t>(c.matrix)) << shown;
        for (std::size_t a = 0; a < titles.size(); ++a)
            for (std::size_t b = a + 1; b < titles.size(); ++b) EXPECT_NE(titles[a], titles[b]) << shown;
        std::vector<int> xs(static_cast<std::size_t>(c.matrix)), ys(static_cast<std::size_t>(c.matrix));
        for (std::size_t r = 3; r < rows.size() && r <= 22; ++r) {
            const std::string& row = rows[r];
            // A blank cell between the title and the numbers.
            if (title[r]) {
                EXPECT_EQ(row[2], ' ') << r << "\n" << shown;
            }
            for (std::size_t at = 0; at < row.size();) {
                const std::size_t end = std::min(row.find_first_of(" #", at), row.size());
                const std::string token = row.substr(at, end - at);
                at = end + 1;
                if (!number(token)) continue;
                const auto first = static_cast<float>(end - token.size());
                if (r == 22) {
                    ++xs[static_cast<std::size_t>(
                        panel(first + static_cast<float>(token.size()) / 2, 8, 64.0f / static_cast<float>(c.matrix)))];
                } else if (end <= 8 && !(title[r] && first == 1)) {
                    ++ys[static_cast<std::size_t>(
                        panel(static_cast<float>(r) + 0.5f, 3.125f, 18.75f / static_cast<float>(c.matrix)))];
                }
            }
        }
        for (int k = 0; k < c.matrix; ++k) {
            EXPECT_GE(xs[static_cast<std::size_t>(k)], 2) << "column " << k + 1 << "\n" << shown;
            EXPECT_GE(ys[static_cast<std::size_t>(k)], 2) << "row " << k + 1 << "\n" << shown;
        }
    }
}

// A quantile plot of four variables on a terminal whose second is the only
// one spread over the scale (the others lie flat along its foot): the
// names standing upright in the panels keep off the panels' top and X axis
// lines, which run unbroken.
TEST_F(PlotProgramRun, QuantilePanelNamesKeepOffTheAxisLinesOnATerminal) {
    std::ofstream(dir / "ZOLMPLOT.CFG", std::ios::binary) << host_test::graphics_config("VGA.DRV");
    env = "TERM=xterm ZOLM_SCREEN_TERMINAL=plain";
    {
        std::ofstream wide(dir / "wide.dat");
        for (int k = 1; k <= 40; ++k) {
            const double t = k;
            // The second's smallest values in the middle of the scale, most of
            // them low: its name goes below them, down to the X axis.
            const double u = (k * 17 % 40) / 39.0;
            wide << 50 + 12 * std::sin(t) << " " << 1.77e7 + 1.68e7 * std::pow(u, 1.2) << " "
                 << 1.2e-4 + 3e-5 * std::sin(0.7 * t) << " " << -3000 + 600 * std::cos(0.5 * t) << "\n";
        }
    }
    // The raw data file; Quantile Plot (the menu's eighth item) of all four.
    const std::string keys = "<Right><Right><Right><Enter>" + erase_offered(dir) +
                             "wide.dat<Enter>4<Enter>40<Enter>*<Enter><F6>"
                             "<Down><Down><Down><Down><Down><Down><Down><Enter>"
                             "<Space><Down><Space><Down><Space><Down><Space><Enter>";
    ASSERT_EQ(run(keys), 3) << slurp(dir / "console.txt");
    const auto rows = testkit::terminal_rows(slurp(dir / "dump.txt.term"));
    std::string shown;
    for (const std::string& r : rows) shown += r + "\n";
    ASSERT_GT(rows.size(), 21u);
    // The plot area's top and X axis lines: rows 3 and 21, columns 8 to 72.
    for (const std::size_t r : {3u, 21u})
        for (std::size_t c = 8; c <= 72; ++c) EXPECT_EQ(rows[r][c], '#') << r << ", " << c << "\n" << shown;
}

// Every chart starts from a fresh grid: a normal probability plot drawn
// after a scatterplot of two Y variables (a grid of two rows) is the very
// picture it is when drawn first, one row of panels on the whole plot area.
TEST_F(PlotProgramRun, AChartAfterAMatrixStartsFromAFreshGrid) {
    std::ofstream(dir / "ZOLMPLOT.CFG", std::ios::binary) << host_test::graphics_config("VGA.DRV");
    // Normal Probability Plot of HEIGHT and WEIGHT (the menu's seventh item).
    const std::string probability = "<Enter><Space><Down><Space><Enter>";
    EXPECT_EQ(run(open_charts() + "<Down><Down><Down><Down><Down><Down>" + probability), 3)
        << slurp(dir / "console.txt");
    const std::string alone = slurp(dir / "dump.txt.png");
    fs::remove(dir / "dump.txt.png");
    // Scatterplot of HEIGHT against WEIGHT and SCORE, a key, then the same
    // chart (three items below the scatterplot, where the menu stays).
    EXPECT_EQ(run(open_charts() +
                  "<Down><Down><Down><Enter><Space><Enter><Down><Space><Down><Down><Space><Enter>x<F6>"
                  "<Down><Down><Down>" +
                  probability),
              3)
        << slurp(dir / "console.txt");
    ASSERT_FALSE(alone.empty());
    EXPECT_TRUE(slurp(dir / "dump.txt.png") == alone) << "the chart is drawn on the grid of the scatterplot";
}

// A copy of the plot program in dir with its drivers and configuration,
// the chart data file charts.por, scratch files in dir/scratch and the
// printer command devout the given shell script.
void plot_program_with_printer(const fs::path& dir, const std::string& devout) {
    const fs::path bin = ZOLM_BIN_DIR;
    for (const char* f : {"zolmplot", "VGA.DRV", "LASER.DRV", "HP7475.DRV", "ZOLMPLOT.CFG"})
        fs::copy_file(bin / f, dir / f);
    std::ofstream(dir / "devout") << devout;
    fs::permissions(dir / "devout", fs::perms::owner_all);
    fs::create_directory(dir / "scratch");
    std::ofstream(dir / "ZOLM90.CFG") << "# ZOLM configuration\nSCRPATH:" << (dir / "scratch").string() << "/\n";
    fs::copy_file(fs::path(ZOLM_TEST_DATA) / "charts.por", dir / "charts.por");
}

// The chart scratch files go when the program is ended by a signal (here
// the printer command hangs the session up while a chart is printed, and
// runs on until the program is gone, a minute at most).
TEST(PlotProgramEnd, ScratchFilesGoOnAHangUp) {
    const testkit::TempDir tmp("zolmplotsig");
    const fs::path dir = tmp.path();
    plot_program_with_printer(dir,
                              "#!/bin/sh\nkill -HUP $PPID\ni=0\n"
                              "while kill -0 $PPID 2>/dev/null && [ $i -lt 600 ]; do sleep 0.1; i=$((i + 1)); done\n");
    // The portable file, a histogram of HEIGHT, P to print it, ENTER at the
    // printer's prompt.
    std::string keys = "<Right><Enter>" + erase_offered(dir);
    EXPECT_EQ(
        run_zolmplot(dir, keys + "charts.por<Enter><F6>H<Enter><Space><Enter><Enter><Enter><Wait>P<Wait><Enter><Wait>",
                     "", "", "./zolmplot"),
        128 + SIGHUP)
        << slurp(dir / "console.txt");
    // Only the printed picture stays: the last hardcopy, kept for the person.
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir / "scratch")) left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"ZOLMPLOT&.TMP"});
}

// Started under nohup, the program takes no hang-up: its chart scratch
// files stay while it runs on (the printer command lists them after the
// hang-up), and go at its end. A hang-up the program ignores is dropped
// when it is sent, so the listing right after it sees what the program
// keeps; the printer command also notes the program's ignored signals.
TEST(PlotProgramEnd, UnderNohupAHangUpKeepsTheScratchFiles) {
    const testkit::TempDir tmp("zolmplotnohup");
    const fs::path dir = tmp.path();
    plot_program_with_printer(
        dir, "#!/bin/sh\nkill -HUP $PPID\ngrep SigIgn /proc/$PPID/status > ignored.txt\nls scratch > seen.txt\n");
    std::string keys = "<Right><Enter>" + erase_offered(dir);
    testkit::ProgramRun r;
    r.dir = dir.string();
    r.command = "sh -c \"trap '' HUP; exec ./zolmplot\"";  // as nohup starts it
    r.keys = keys + "charts.por<Enter><F6>H<Enter><Space><Enter><Enter><Enter><Wait>P<Wait><Enter><Wait>";
    r.env = "ZOLMCFG=ZOLM90.CFG";
    r.unset = {"DNEWS", "ZOLM_GRAPHICS"};
    r.timeout = 60;
    r.dump_file = "";
    r.console_file = "console.txt";
    EXPECT_EQ(testkit::run_program(r), 3) << slurp(dir / "console.txt");
    // SigIgn: the mask of ignored signals in hexadecimal; SIGHUP is its
    // lowest bit.
    const std::string ignored = slurp(dir / "ignored.txt");
    ASSERT_TRUE(ignored.starts_with("SigIgn:")) << ignored;
    EXPECT_EQ(std::stoull(ignored.substr(7), nullptr, 16) & (1ull << (SIGHUP - 1)), 1ull << (SIGHUP - 1)) << ignored;
    const std::string seen = slurp(dir / "seen.txt");
    EXPECT_NE(seen.find("DATA&&"), std::string::npos) << seen;
    EXPECT_NE(seen.find("VAR&&&"), std::string::npos) << seen;
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir / "scratch")) left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"ZOLMPLOT&.TMP"});
}

}  // namespace
