// The three programs as a user runs them: exit codes and messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>

#include <sys/stat.h>
#include <sys/wait.h>

#include "platform/gkit/devlabel.h"
#include "platform/kit/files/tests/file_kinds.h"
#include "platform/kit/pictures/raster.h"
#include "platform/kit/pictures/tests/png_hash.h"
#include "plotout/tests/fixtures.h"
#include "testkit/program_pty.h"
#include "testkit/program_run.h"

namespace zolm::plotout {
namespace {

using namespace testing;

int RunCommand(const std::string& command, const std::string& log) {
    const int rc = std::system((command + " >" + log + " 2>&1").c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

// The built programs, and a scratch directory with an HP-GL driver and a
// plot file for it.
class Programs : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* p : {"devout", "penout", "pageout"}) {
            if (!std::filesystem::exists(bin + "/" + p)) GTEST_SKIP() << p << " is not built";
        }
        WriteFile(dir / "hp.drv", DriverBytes(kHpglSig, 1, "HPGL"));
        WriteFile(dir / "p.dev", SmallPlot(kHpglSig, kHpglText1, kHpglText2));
    }
    const std::string bin = ZOLM_BIN_DIR;
    ScratchDir dir;
};

// devout on the shipped screen driver draws on the headless screen, which
// writes the picture as a PNG beside its dump. Without a pause argument
// the screen waits for a key after each picture: out of keys, the run ends
// at the wait (exit code 3); with a key for each picture it ends 0.
TEST_F(Programs, DevoutDrawsOnTheScreenAndWaitsForAKey) {
    const gkit::DevSignature vga = {'Z', 'P', 'L', 'O', 'T', 'S', 'C', '1'};
    gkit::DevPlotWriter w(vga);
    w.BeginPicture();
    w.Pen(14);
    w.Move(20, 20);
    w.Draw(619, 20);
    w.Draw(619, 459);
    w.Draw(20, 459);
    w.Draw(20, 20);
    w.Pen(12);
    w.Draw(619, 459);
    w.EndPicture();
    WriteFile(dir / "vga.dev", w.Bytes());
    testkit::ProgramRun run;
    run.dir = dir.path();
    run.command = bin + "/devout vga.dev " + bin + "/VGA.DRV CON";
    run.dump_file = "dump";
    run.console_file = "log";
    for (const auto& [keys, rc] : std::vector<std::pair<std::string, int>>{{"", 3}, {"<Enter>", 0}, {"<Enter>x", 0}}) {
        SCOPED_TRACE(keys);
        run.keys = keys;
        std::filesystem::remove(dir / "dump.png");
        EXPECT_EQ(testkit::run_program(run), rc) << ReadFile(dir / "log");
        int width = 0, height = 0;
        const std::uint64_t hash = kit_test::png_pixel_hash(dir / "dump.png", width, height);
        EXPECT_EQ(width, 640);
        EXPECT_EQ(height, 480);
        // A yellow frame and a light red diagonal up to the right.
        EXPECT_EQ(hash, 4817250473555514521u);
    }
    run.command += " 0";  // no pause
    run.keys = "";
    EXPECT_EQ(testkit::run_program(run), 0) << ReadFile(dir / "log");
}

// devout on CON in a terminal window: a run that fails after the screen
// opened says why after the screen is left, where the user sees it (the
// terminal's alternate screen takes what was written on it away).
TEST_F(Programs, DevoutOnTheConsoleSaysWhyAfterLeavingTheScreen) {
    struct Case {
        std::string plot, message;
    };
    for (const Case& c : std::vector<Case>{{"nosuch.tmp", "ERROR: Cannot find plot file \"nosuch.tmp\""},
                                           {"p.dev", "ERROR: Inconsistent driver and plot file."}}) {
        SCOPED_TRACE(c.plot);
        testkit::PtyProgram p;
        if (!p.start(dir.path(), {bin + "/devout", c.plot, bin + "/VGA.DRV", "CON"})) GTEST_SKIP() << "no terminal";
        EXPECT_EQ(p.wait_end(), 4);
        const std::string& out = p.output();
        const auto left = out.rfind("\x1b[?1049l");
        ASSERT_NE(left, std::string::npos) << out;
        EXPECT_NE(out.find(c.message, left), std::string::npos) << out;
    }
}

// devout shows the texts a device plot file carries as characters on a
// terminal's picture, as zolmplot shows its own (braille cells here): a
// title across and an axis label up the side, drawn in strokes as the
// graphics kit writes them.
TEST_F(Programs, DevoutShowsTextsAsCharacters) {
    const gkit::DevSignature vga = {'Z', 'P', 'L', 'O', 'T', 'S', 'C', '1'};
    gkit::DevPlotWriter w(vga);
    w.BeginPicture();
    w.Window(0, 0, 639, 479);
    w.Pen(15);
    w.Move(100, 100);
    w.Draw(600, 100);
    w.Draw(600, 400);
    // The strokes of the title, then where it stands and what it says.
    for (int x = 200; x < 440; x += 16) {
        w.Move(x, 440);
        w.Draw(x + 10, 460);
    }
    gkit::WriteDevLabel(w, {200, 440, 440, 460, false, "Weight by Age"});
    w.Move(40, 200);
    w.Draw(60, 300);
    gkit::WriteDevLabel(w, {40, 200, 60, 300, true, "Kilo"});
    w.EndPicture();
    WriteFile(dir / "texts.dev", w.Bytes());
    testkit::ProgramRun run;
    run.dir = dir.path();
    run.command = bin + "/devout texts.dev " + bin + "/VGA.DRV CON";
    run.env = "TERM=xterm ZOLM_SCREEN_TERMINAL=plain";
    run.keys = "<Enter>";
    run.dump_file = "dump";
    run.console_file = "log";
    ASSERT_EQ(testkit::run_program(run), 0) << ReadFile(dir / "log");
    const auto rows = testkit::terminal_rows(ReadFile(dir / "dump.term"));
    std::string shown, column;
    for (const std::string& r : rows) shown += r + "\n";
    EXPECT_NE(shown.find("Weight by Age"), std::string::npos) << shown;
    // Up the side: its characters one a row, in the column zolmplot
    // writes such a text.
    for (auto r = rows.begin(); r != rows.end(); ++r)
        for (const char c : *r)
            if (std::string("Kilo").find(c) != std::string::npos) column += c;
    EXPECT_NE(column.find("Kilo"), std::string::npos) << shown;

    // penout and pageout pass the texts over: the same output as without them.
    gkit::DevPlotWriter plain(vga);
    plain.BeginPicture();
    plain.Window(0, 0, 639, 479);
    plain.Move(100, 100);
    plain.Draw(600, 100);
    plain.EndPicture();
    gkit::DevPlotWriter labelled(vga);
    labelled.BeginPicture();
    labelled.Window(0, 0, 639, 479);
    labelled.Move(100, 100);
    gkit::WriteDevLabel(labelled, {100, 100, 200, 120, false, "odd"});
    labelled.Draw(600, 100);
    labelled.EndPicture();
    WriteFile(dir / "plain.dev", plain.Bytes());
    WriteFile(dir / "labelled.dev", labelled.Bytes());
    for (const std::string name : {"plain", "labelled"}) {
        ASSERT_EQ(
            RunCommand("cd " + dir.path() + " && " + bin + "/pageout " + name + ".dev " + name + ".ps", dir / "log"),
            0);
        ASSERT_EQ(RunCommand("cd " + dir.path() + " && " + bin + "/penout " + name + ".dev " + bin + "/VGA.DRV " +
                                 name + ".hgl",
                             dir / "log"),
                  0);
    }
    EXPECT_EQ(ReadFile(dir / "labelled.ps"), ReadFile(dir / "plain.ps"));
    EXPECT_EQ(ReadFile(dir / "labelled.hgl"), ReadFile(dir / "plain.hgl"));
}

// A plot file of the plot programs is no device plot file: each program
// gives its own message and then says what the file is and where a device
// plot file comes from.
TEST_F(Programs, APlotFileOfThePlotProgramsIsNamed) {
    ASSERT_TRUE(std::filesystem::exists(std::string(ZOLM_TEST_DATA) + "/two.plt"));
    std::filesystem::copy_file(std::string(ZOLM_TEST_DATA) + "/two.plt", dir / "w.plt");
    const std::string note =
        "\"w.plt\" is a plot file of the plot programs, which zolmplot opens, not a device plot file.\n"
        "zolmplot makes a device plot file at each Print or export: the last is kept as ZOLMPLOT&.TMP in the "
        "scratch directory.\n";
    const struct {
        std::string command, first;
    } cases[] = {
        {"pageout w.plt out.ps", "ERROR: invalid plot file \"w.plt\"\n"},
        {"penout w.plt hp.drv out.hgl", "ERROR: Inconsistent driver and plot file.\n"},
        {"devout w.plt hp.drv out.dev", "ERROR: Inconsistent driver and plot file.\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RunCommand("cd " + dir.path() + " && " + bin + "/" + c.command, dir / "log"), 4) << c.command;
        EXPECT_EQ(ReadFile(dir / "log"), c.first + note) << c.command;
        EXPECT_FALSE(std::filesystem::exists(dir / "out.ps"));
    }
    // After their own message the programs say what another known file is.
    WriteFile(dir / "pen.hgl", ReadFile(ZOLM_TEST_DATA "/golden.hpgl"));
    WriteFile(dir / "page.ps", ReadFile(ZOLM_TEST_DATA "/golden.ps"));
    WriteFile(dir / "my.cfg",
              "# ZOLM Configuration File created: 01/02/03 at 04:05:06\nSCRTYPE:.TMP\nINPTYPE:.INP\n"
              "OUTTYPE:.OUT\nPRINTER:PRN\n");
    const struct {
        std::string command, says;
    } known[] = {
        {"penout pen.hgl hp.drv out.hgl",
         "ERROR: Inconsistent driver and plot file.\n\"pen.hgl\" is HP-GL (as penout writes it), not a device plot "
         "file.\n"},
        {"pageout pen.hgl out.ps",
         "ERROR: invalid sequence in plot file \"pen.hgl\"\n\"pen.hgl\" is HP-GL (as penout writes it), not a device "
         "plot file.\n"},
        {"devout page.ps hp.drv out.dev",
         "ERROR: Inconsistent driver and plot file.\n\"page.ps\" is PostScript, not a device plot file.\n"},
        {"pageout my.cfg out.ps",
         "ERROR: invalid sequence in plot file \"my.cfg\"\n\"my.cfg\" is a settings file of the package, not a device "
         "plot file.\n"},
    };
    for (const auto& c : known) {
        EXPECT_EQ(RunCommand("cd " + dir.path() + " && " + bin + "/" + c.command, dir / "log"), 4) << c.command;
        EXPECT_EQ(ReadFile(dir / "log"), c.says) << c.command;
    }
    // A driver file begins with the signature of the plot files made for
    // it: given as devout's plot file, with itself as the driver (or the
    // driver library with its first driver), it is refused as what it is,
    // on every output, before anything is played or written.
    const std::string library = ReadFile(bin + "/DRIVERS.DRV");
    ASSERT_GT(library.size(), 10u);
    const std::size_t first = static_cast<unsigned char>(library[8]) + 256u * static_cast<unsigned char>(library[9]);
    WriteFile(dir / "DRIVERS.DRV", library);
    WriteFile(dir / "first.drv", library.substr(0, first) + ReadFile(bin + "/VGA.DRV").substr(first));
    WriteFile(dir / "VGA.DRV", ReadFile(bin + "/VGA.DRV"));
    const std::string driver = " is a device driver of the package, not a device plot file.\n";
    const struct {
        std::string command, plot;
    } drivers[] = {
        {"devout hp.drv hp.drv out.dev", "hp.drv"},     {"devout hp.drv hp.drv LPT1", "hp.drv"},
        {"devout VGA.DRV VGA.DRV NUL 0", "VGA.DRV"},    {"devout DRIVERS.DRV first.drv NUL 0", "DRIVERS.DRV"},
        {"devout copy.dev hp.drv out.dev", "copy.dev"}, {"penout hp.drv hp.drv out.hgl", "hp.drv"},
        {"penout VGA.DRV VGA.DRV out.hgl", "VGA.DRV"},  {"penout DRIVERS.DRV first.drv out.hgl", "DRIVERS.DRV"},
        {"penout copy.dev hp.drv out.hgl", "copy.dev"},
    };
    // A driver's copy under another name is known by its contents.
    WriteFile(dir / "copy.dev", ReadFile(dir / "hp.drv"));
    for (const auto& c : drivers) {
        EXPECT_EQ(RunCommand("cd " + dir.path() + " && " + bin + "/" + c.command, dir / "log"), 4) << c.command;
        EXPECT_EQ(ReadFile(dir / "log"), "ERROR: Inconsistent driver and plot file.\n\"" + c.plot + "\"" + driver)
            << c.command;
        EXPECT_FALSE(std::filesystem::exists(dir / "out.dev"));
        EXPECT_FALSE(std::filesystem::exists(dir / "out.hgl"));
    }
    // A device plot file that is damaged is only damaged.
    WriteFile(dir / "bad.dev", std::string(kHpglSig.begin(), kHpglSig.end()) + "\x02\x13");
    EXPECT_EQ(RunCommand("cd " + dir.path() + " && " + bin + "/pageout bad.dev bad.ps", dir / "log"), 4);
    EXPECT_EQ(ReadFile(dir / "log"), "ERROR: invalid sequence in plot file \"bad.dev\"\n");
}

TEST_F(Programs, ExitCodesAndOutputs) {
    WriteFile(dir / "bad.dev", std::string(kHpglSig.begin(), kHpglSig.end()) + "\x02\x13");
    WriteFile(dir / "cut.dev", std::string(kHpglSig.begin(), kHpglSig.end()) + "\x02\x05\x01");
    WriteFile(dir / "empty.dev", "");
    WriteFile(dir / "short.dev", "ZPLOT");
    WriteFile(dir / "sig.dev", std::string(kHpglSig.begin(), kHpglSig.end()));
    WriteFile(dir / "old.hpgl", "SP1;PU;PD10,10;");
    const std::string oldPs = "%!PS-Adobe-3.0\n%%Creator: pageout\nold";  // pageout's earlier output
    WriteFile(dir / "old.ps", oldPs);
    struct Case {
        std::string command;
        int rc;
        std::string log;
    };
    std::vector<Case> cases = {
        {"devout", 4, "Usage : devout PlotFile DriverFile OutputDevice\n"},
        {"penout a", 4, "Invalid number of parameters.\nUsage : penout PlotFile DriverFile OutputFile\n"},
        {"pageout", 4, "USAGE: pageout PlotFile [OutputFile]\n"},
        {"devout p.dev hp.drv copy.dev 0", 0, ""},
        {"devout p.dev hp.drv Nul", 0, ""},
        {"penout p.dev hp.drv p.hpgl", 0, ""},
        {"penout bad.dev hp.drv bad.hpgl", 4, "ERROR: Unrecognized command (19).\n"},
        {"pageout bad.dev bad.ps", 4, "ERROR: invalid sequence in plot file \"bad.dev\"\n"},
        {"devout bad.dev hp.drv bad.copy", 4, "ERROR: Unrecognized command (19).\n"},
        {"penout bad.dev hp.drv old.hpgl", 4, "ERROR: Unrecognized command (19).\n"},
        {"pageout bad.dev old.ps", 4, "ERROR: invalid sequence in plot file \"bad.dev\"\n"},
        {"pageout cut.dev cut.ps", 4, "ERROR: unexpected end of file \"cut.dev\"\n"},
        {"penout cut.dev hp.drv cut.hpgl", 4, "ERROR: Unexpected end of file while reading \"cut.dev\"\n"},
        {"pageout .", 4, "ERROR: cannot open plot file \".\"\n"},
        // A plot file shorter than its signature is refused as empty or
        // cut; one of the signature alone is an empty plot and plays.
        {"devout empty.dev hp.drv e.copy", 4,
         "ERROR: Read/Write error.\n\"empty.dev\" is empty, not a device plot file.\n"},
        {"penout empty.dev hp.drv e.hpgl", 4,
         "ERROR: Inconsistent driver and plot file.\n\"empty.dev\" is empty, not a device plot file.\n"},
        {"pageout empty.dev e.ps", 4,
         "ERROR: invalid plot file \"empty.dev\"\n\"empty.dev\" is empty, not a device plot file.\n"},
        {"pageout short.dev s.ps", 4,
         "ERROR: invalid plot file \"short.dev\"\n\"short.dev\" ends after 5 bytes, before the 8 of a device plot "
         "file's signature.\n"},
        {"devout short.dev hp.drv s.copy", 4,
         "ERROR: Read/Write error.\n\"short.dev\" ends after 5 bytes, before the 8 of a device plot file's "
         "signature.\n"},
        {"devout sig.dev hp.drv Nul", 0, ""},
        // Arguments beyond a program's command line are refused, except
        // devout's after the pause, which it ignores.
        {"pageout p.dev x.ps extra", 4, "USAGE: pageout PlotFile [OutputFile]\n"},
        {"pageout p.dev p.dev extra", 4, "USAGE: pageout PlotFile [OutputFile]\n"},
        {"penout p.dev hp.drv x.hpgl extra", 4,
         "Invalid number of parameters.\nUsage : penout PlotFile DriverFile OutputFile\n"},
        {"penout a b c d", 4, "Invalid number of parameters.\nUsage : penout PlotFile DriverFile OutputFile\n"},
        {"devout p.dev hp.drv Nul 0 extra", 0, ""},
        // An output that is an input is refused before anything is written.
        {"pageout p.dev ./p.dev", 4,
         "ERROR: output file \"./p.dev\" is the input file \"p.dev\": nothing was written\n"},
        {"penout p.dev hp.drv P.DEV", 4,
         "ERROR: output file \"P.DEV\" is the input file \"p.dev\": nothing was written\n"},
        {"devout p.dev hp.drv hp.drv", 4,
         "ERROR: output file \"hp.drv\" is the input file \"hp.drv\": nothing was written\n"},
    };
    const std::string plot = ReadFile(dir / "p.dev"), driver = ReadFile(dir / "hp.drv");
    // A file that opens but cannot be read (its first page is never mapped):
    // a read failure, reported and with no output left behind.
    const std::string unreadable = "/proc/self/mem";
    if (std::filesystem::exists(unreadable)) {
        const std::string cannot = "Cannot read plot file \"" + unreadable + "\"\n";
        cases.push_back({"devout " + unreadable + " hp.drv mem.dev", 4, "ERROR: " + cannot});
        cases.push_back({"penout " + unreadable + " hp.drv mem.hpgl", 4, "ERROR: " + cannot});
        cases.push_back({"pageout " + unreadable + " mem.ps", 4, "ERROR: c" + cannot.substr(1)});
    }
    for (const Case& c : cases) {
        EXPECT_EQ(RunCommand("cd " + dir.path() + " && " + bin + "/" + c.command, dir / "log"), c.rc) << c.command;
        EXPECT_EQ(ReadFile(dir / "log"), c.log) << c.command;
    }
    EXPECT_EQ(ReadFile(dir / "copy.dev").size(), ReadFile(dir / "p.dev").size() - 8);
    EXPECT_EQ(ReadFile(dir / "p.hpgl"), ReadFile(ZOLM_TEST_DATA "/golden.hpgl"));
    // A refused plot file leaves no output behind, and an old one as it was.
    for (const char* name : {"mem.dev", "mem.hpgl", "mem.ps", "bad.ps", "bad.hpgl", "bad.copy", "cut.ps", "cut.hpgl",
                             "e.copy", "e.hpgl", "e.ps", "s.ps", "s.copy", "x.ps", "x.hpgl"})
        EXPECT_FALSE(std::filesystem::exists(dir / name)) << name;
    EXPECT_EQ(ReadFile(dir / "old.hpgl"), "SP1;PU;PD10,10;");
    EXPECT_EQ(ReadFile(dir / "old.ps"), oldPs);
    EXPECT_EQ(ReadFile(dir / "p.dev"), plot);
    EXPECT_EQ(ReadFile(dir / "hp.drv"), driver);
}

// No output goes onto the package's own files: a driver, a program or any
// other file of the running program's directory, nor a driver copied into
// the working folder; each keeps its bytes and the refusal names its kind.
TEST_F(Programs, NoOutputGoesOntoTheProgramsOwnFiles) {
    testkit::copy_program_directory(dir / "pgm");
    const std::string pgm = dir / "pgm";
    // The package's settings under other names, known by their layouts:
    // the graphics and the editor's settings as shipped, the program
    // defaults as the menu writes them.
    std::filesystem::copy_file(dir / "pgm/ZOLMPLOT.CFG", dir / "plot.ini");
    std::filesystem::copy_file(dir / "pgm/ZOLMEDIT.DEF", dir / "EDIT.INI");
    WriteFile(dir / "my.cfg",
              "# ZOLM Configuration File created: 01/02/03 at 04:05:06\nSCRTYPE:.TMP\nINPTYPE:.INP\nOUTTYPE:.OUT\n"
              "PRINTER:PRN\nSETRUN : 2Input  2Output 2Rmode  2Vmode  3Omode  0Unused 0Unused 0Unused\n");
    WriteFile(dir / "bare.cfg", "EDITINI:ed.ini\nPLOTINI:plot.ini\nOUTPATH:out/\n");
    struct Case {
        std::string command, target, says;
    };
    const std::vector<Case> cases = {
        {"pageout p.dev", "pgm/VGA.DRV", "is a device driver of the package"},
        {"pageout p.dev", "pgm/DRIVERS.DRV", "is a device driver of the package"},
        {"penout p.dev hp.drv", "pgm/LASER.DRV", "is a device driver of the package"},
        {"pageout p.dev", "pgm/DRIVERS.LST", "is a file of the package's program directory"},
        {"penout p.dev hp.drv", "pgm/../pgm/DRIVERS.NDX", "is a file of the package's program directory"},
        {"pageout p.dev", "pgm/penout", "is a program file of the package"},
        {"pageout p.dev", "hp.drv", "is a device driver of the package"},
        {"pageout p.dev", "plot.ini", "is a settings file of the package"},
        {"penout p.dev hp.drv", "EDIT.INI", "is a settings file of the package"},
        {"pageout p.dev", "my.cfg", "is a settings file of the package"},
        {"devout p.dev hp.drv", "bare.cfg", "is a settings file of the package"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command + " " + c.target);
        const std::string before = ReadFile(dir / c.target);
        EXPECT_EQ(RunCommand("cd " + dir.path() + " && " + pgm + "/" + c.command + " " + c.target, dir / "log"), 4);
        EXPECT_NE(ReadFile(dir / "log").find(c.says + ": nothing was written"), std::string::npos)
            << ReadFile(dir / "log");
        EXPECT_EQ(ReadFile(dir / c.target), before);
    }
    // A new file of the person's goes anywhere, and pageout's and penout's
    // earlier output is replaced, in the program directory too.
    const std::pair<std::string, std::string> players[] = {{"pageout p.dev", "page.out"},
                                                           {"penout p.dev hp.drv", "pen.out"}};
    for (const auto& [command, name] : players) {
        for (const std::string& out : {name, "pgm/" + name, name})
            EXPECT_EQ(RunCommand("cd " + dir.path() + " && " + pgm + "/" + command + " " + out, dir / "log"), 0)
                << command << " " << out << ReadFile(dir / "log");
    }
}

// The package's own files by their names, there or not, are no output of
// any of the three, even where one holds that program's earlier output:
// exit 4, the refusal names the file's part in the package, whatever it
// holds, and nothing is made or changed.
TEST_F(Programs, NoOutputGoesOntoThePackagesOwnFilesThereOrNot) {
    struct Program {
        std::string command, own_output;
    };
    const std::vector<Program> programs = {
        {"pageout p.dev", "%!PS-Adobe-3.0\n%%Creator: pageout\n"},
        {"penout p.dev hp.drv", "SP1;"},
        {"devout p.dev hp.drv", ReadFile(dir / "p.dev")},
    };
    const std::pair<std::string, std::string> names[] = {
        {"ZOLM90.CFG", "the configuration file of the package"},
        {"ZOLM.LOG", "the run log of the package"},
        {"zolm.lck", "the run lock of the package"},
        {"ZOLMEDIT.TMP", "a work file of the package"},
        {"ZOLMINIT.INI", "the start-up file of the package"},
        {"ZOLMPLOT.CFG", "a settings file of the package"},
        {"KIDEF.KI", "a settings file of the package"},
    };
    for (const Program& p : programs) {
        for (const auto& [name, words] : names) {
            for (const bool present : {false, true}) {
                SCOPED_TRACE(p.command + " " + name + (present ? " present" : " absent"));
                if (present) WriteFile(dir / name, p.own_output);
                EXPECT_EQ(RunCommand("cd " + dir.path() + " && " + bin + "/" + p.command + " " + name, dir / "log"), 4);
                EXPECT_NE(ReadFile(dir / "log").find(name + " is " + words + ": nothing was written"),
                          std::string::npos)
                    << ReadFile(dir / "log");
                EXPECT_EQ(std::filesystem::exists(dir / name), present);
                if (present) {
                    EXPECT_EQ(ReadFile(dir / name), p.own_output);
                }
                std::filesystem::remove(dir / name);
            }
        }
    }
}

// Each program replaces only an empty file or its own earlier output
// (devout a device plot file, pageout PostScript, penout HP-GL): a
// person's instruction or data file, another program's output and the run
// lock keep their bytes, and a FIFO or device named by its path is refused
// at once, never waited on.
TEST_F(Programs, EachProgramReplacesOnlyItsOwnOutput) {
    WriteFile(dir / "ps.dev", SmallPlot(kPsSig, kPsText1, kPsText2));
    WriteFile(dir / "plot.inp", "/PROBLEM TITLE='my run'\n/INPUT VARIABLES=2\n");
    WriteFile(dir / "my.dat", "  1  2.5\n  2  3.5\n");
    WriteFile(dir / "ZOLM.LCK", "12345\n");
    ASSERT_EQ(::mkfifo((dir / "f.ps").c_str(), 0600), 0);
    struct Case {
        std::string command, target, says;
    };
    const std::vector<Case> cases = {
        {"pageout ps.dev", "plot.inp", "plot.inp is a person's file, not PostScript"},
        {"penout p.dev hp.drv", "plot.inp", "plot.inp is a person's file, not HP-GL"},
        {"pageout ps.dev", "my.dat", "my.dat is a person's file, not PostScript"},
        {"penout p.dev hp.drv", "my.dat", "my.dat is a person's file, not HP-GL"},
        {"pageout ps.dev", "ZOLM.LCK", "ZOLM.LCK is the run lock of the package"},
        {"penout p.dev hp.drv", "ZOLM.LCK", "ZOLM.LCK is the run lock of the package"},
        {"pageout ps.dev", "f.ps", "f.ps is not a regular file"},
        {"penout p.dev hp.drv", "f.ps", "f.ps is not a regular file"},
        {"pageout ps.dev", "sub", "sub is not a regular file"},
        {"devout p.dev hp.drv", "plot.inp", "plot.inp is a person's file, not a device plot file"},
        {"devout p.dev hp.drv", "my.dat", "my.dat is a person's file, not a device plot file"},
        {"devout p.dev hp.drv", "old.ps", "old.ps is a person's file, not a device plot file"},
        {"devout p.dev hp.drv", "ZOLM.LCK", "ZOLM.LCK is the run lock of the package"},
        {"devout p.dev hp.drv", "f.ps", "f.ps is not a regular file"},
        // A person's PostScript and HP-GL are no earlier output of pageout
        // or penout, and a device plot file for another driver is no copy
        // of devout's for this one.
        {"pageout ps.dev", "thesis.ps", "thesis.ps is a person's file, not PostScript"},
        {"pageout ps.dev", "old.ps", "old.ps is a person's file, not PostScript"},
        {"penout p.dev hp.drv", "mine.hgl", "mine.hgl is a person's file, not HP-GL"},
        {"devout p.dev hp.drv", "print.tmp", "print.tmp is a device plot file for another driver"},
        // The other translator's output is named as what it is.
        {"pageout ps.dev", "pen.hgl", "pen.hgl is HP-GL of the package (penout's)"},
        {"penout p.dev hp.drv", "page.ps", "page.ps is PostScript of the package (pageout's)"},
    };
    WriteFile(dir / "pen.hgl", ReadFile(ZOLM_TEST_DATA "/golden.hpgl"));
    WriteFile(dir / "page.ps", ReadFile(ZOLM_TEST_DATA "/golden.ps"));
    WriteFile(dir / "old.ps", "%!PS old");
    WriteFile(dir / "thesis.ps", "%!PS-Adobe-3.0\n%%Title: My thesis\n(Chapter 1) show showpage\n");
    WriteFile(dir / "mine.hgl", "IN;SP1;PA0,0;PD500,500;LBMy drawing\x03;\n");
    WriteFile(dir / "print.tmp", ReadFile(dir / "ps.dev"));
    std::filesystem::create_directory(dir / "sub");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command + " " + c.target);
        const bool file = std::filesystem::is_regular_file(dir / c.target);
        const std::string before = file ? ReadFile(dir / c.target) : "";
        EXPECT_EQ(
            RunCommand("cd " + dir.path() + " && timeout 10 " + bin + "/" + c.command + " " + c.target, dir / "log"),
            4);
        EXPECT_EQ(ReadFile(dir / "log"), "ERROR: " + c.says + ": nothing was written\n");
        if (file) {
            EXPECT_EQ(ReadFile(dir / c.target), before);
        }
    }
    // An empty file and each program's own earlier output are replaced.
    for (const std::string command : {"pageout ps.dev", "penout p.dev hp.drv", "devout p.dev hp.drv"}) {
        SCOPED_TRACE(command);
        WriteFile(dir / "out", "");
        EXPECT_EQ(RunCommand("cd " + dir.path() + " && " + bin + "/" + command + " out", dir / "log"), 0)
            << ReadFile(dir / "log");
        const std::string first = ReadFile(dir / "out");
        ASSERT_FALSE(first.empty());
        EXPECT_EQ(RunCommand("cd " + dir.path() + " && " + bin + "/" + command + " out", dir / "log"), 0)
            << ReadFile(dir / "log");
        EXPECT_EQ(ReadFile(dir / "out"), first);
        std::filesystem::remove(dir / "out");
    }
}

// Two devouts onto one new file: the first holds it from the start, so the
// second is refused with the first named and the first's copy is written.
// The first reads its plot file from a FIFO that is fed only after the
// second has ended.
TEST_F(Programs, SecondDevoutOntoAFileInUseIsRefused) {
    ASSERT_EQ(::mkfifo((dir / "slow.fifo").c_str(), 0600), 0);
    const std::string devout = bin + "/devout ";
    const std::string script = "(" + devout + "slow.fifo hp.drv new.out >first.log 2>&1; echo $? >first.rc) & " +
                               "exec 3>slow.fifo; " + devout + "p.dev hp.drv new.out >second.log 2>&1; " +
                               "echo $? >second.rc; cat p.dev >&3; exec 3>&-; wait";
    EXPECT_EQ(RunCommand("cd " + dir.path() + " && timeout 20 sh -c '" + script + "'", dir / "log"), 0)
        << ReadFile(dir / "log");
    EXPECT_EQ(ReadFile(dir / "first.rc"), "0\n") << ReadFile(dir / "first.log");
    EXPECT_EQ(ReadFile(dir / "second.rc"), "4\n");
    const std::string said = ReadFile(dir / "second.log");
    EXPECT_EQ(said.rfind("ERROR: output file \"new.out\" is in use by another program (devout, process ", 0), 0u)
        << said;
    EXPECT_NE(said.find("): nothing was written\n"), std::string::npos) << said;
    EXPECT_EQ(ReadFile(dir / "new.out").substr(0, 8), "ZPLOTHP1");
}

// An output named through a link goes to the file the link names; a device
// or FIFO named by its path is refused and stays what it is.
TEST_F(Programs, OutputThroughLinksDevicesAndFifos) {
    WriteFile(dir / "ps.dev", SmallPlot(kPsSig, kPsText1, kPsText2));
    std::filesystem::create_directory(dir / "sub");
    const auto run = [&](const std::string& command, const std::string& out) {
        return RunCommand("cd " + dir.path() + " && " + bin + "/" + command + " " + out, dir / "log");
    };
    for (const std::string command : {"devout p.dev hp.drv", "penout p.dev hp.drv", "pageout ps.dev"}) {
        SCOPED_TRACE(command);
        ASSERT_EQ(run(command, "plain"), 0) << ReadFile(dir / "log");
        const std::string want = ReadFile(dir / "plain");
        ASSERT_FALSE(want.empty());

        WriteFile(dir / "sub/real", "");
        std::filesystem::create_symlink("sub/real", dir / "link");
        std::filesystem::create_symlink("sub/made", dir / "dangling");
        EXPECT_EQ(run(command, "link"), 0) << ReadFile(dir / "log");
        EXPECT_EQ(run(command, "dangling"), 0) << ReadFile(dir / "log");
        EXPECT_TRUE(std::filesystem::is_symlink(dir / "link"));
        EXPECT_TRUE(std::filesystem::is_symlink(dir / "dangling"));
        EXPECT_EQ(ReadFile(dir / "sub/real"), want);
        EXPECT_EQ(ReadFile(dir / "sub/made"), want);

        // The programs write files only: their devices are NUL, CON, the
        // printers and devout's ports, by those names.
        {
            kit_test::FifoReader fifo(dir / "fifo");
            ASSERT_TRUE(fifo.ready());
            EXPECT_EQ(run(command, "fifo"), 4) << ReadFile(dir / "log");
            EXPECT_EQ(kit_test::entry_kind(dir / "fifo"), "fifo");
        }
        if (kit_test::make_null_device(dir / "null")) {
            EXPECT_EQ(run(command, "null"), 4) << ReadFile(dir / "log");
            EXPECT_TRUE(kit_test::is_null_device(dir / "null"));
        }
        for (const char* name : {"plain", "link", "dangling", "fifo", "null", "sub/made"})
            std::filesystem::remove(dir / name);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 5) << "nothing left beside";
    }
}

// NUL and CON name the null device and the screen, never files in the
// working directory: the output goes nowhere, or to the standard output.
TEST_F(Programs, NulAndConAreDevices) {
    WriteFile(dir / "ps.dev", SmallPlot(kPsSig, kPsText1, kPsText2));
    const auto run = [&](const std::string& command, const std::string& out) {
        return RunCommand("cd " + dir.path() + " && " + bin + "/" + command + " " + out, dir / "log");
    };
    for (const std::string command : {"penout p.dev hp.drv", "pageout ps.dev"}) {
        SCOPED_TRACE(command);
        ASSERT_EQ(run(command, "plain"), 0) << ReadFile(dir / "log");
        const std::string want = ReadFile(dir / "plain");
        for (const char* device : {"NUL", "nul", "CON", "con:"}) {
            EXPECT_EQ(run(command, device), 0) << device << ReadFile(dir / "log");
            EXPECT_EQ(ReadFile(dir / "log"), std::toupper(device[0]) == 'C' ? want : "") << device;
        }
        std::filesystem::remove(dir / "plain");
        std::vector<std::string> left;
        for (const auto& e : std::filesystem::directory_iterator(dir.path())) left.push_back(e.path().filename());
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, (std::vector<std::string>{"hp.drv", "log", "p.dev", "ps.dev"}));
    }
}

// A printer named as the output is no file in the working directory: the
// output goes to the print command, or without one to a kept copy whose
// name the message gives.
TEST_F(Programs, PrinterOutputGoesToThePrintCommand) {
    WriteFile(dir / "ps.dev", SmallPlot(kPsSig, kPsText1, kPsText2));
    WriteFile(dir / "print.sh", "#!/bin/sh\ncat \"$1\" >> \"$(dirname \"$0\")/printed\"\n");
    ::chmod((dir / "print.sh").c_str(), 0755);
    std::filesystem::create_directory(dir / "tmp");
    const auto run = [&](const std::string& env, const std::string& command) {
        return RunCommand("cd " + dir.path() + " && env " + env + " " + bin + "/" + command, dir / "log");
    };
    const std::string print = "ZOLMPRINT=" + (dir / "print.sh");
    for (const std::string command : {"penout p.dev hp.drv", "pageout ps.dev"}) {
        SCOPED_TRACE(command);
        ASSERT_EQ(run("", command + " plain"), 0) << ReadFile(dir / "log");
        const std::string want = ReadFile(dir / "plain");
        for (const char* device : {"LPT1", "prn", "COM2:"}) {
            EXPECT_EQ(run(print, command + " " + device), 0) << device << ReadFile(dir / "log");
            EXPECT_EQ(ReadFile(dir / "log"), "") << device;
            EXPECT_EQ(ReadFile(dir / "printed"), want) << device;
            EXPECT_FALSE(std::filesystem::exists(dir / device)) << device;
            std::filesystem::remove(dir / "printed");
        }
        EXPECT_EQ(run("-u ZOLMPRINT PATH=/nonexistent TMPDIR=" + (dir / "tmp"), command + " LPT2"), 0);
        const std::string said = ReadFile(dir / "log");
        const std::string kept = (dir / "tmp") + "/zolm-lpt2-";
        ASSERT_NE(said.find("no print command; output for LPT2 is in " + kept), std::string::npos) << said;
        const std::string copy = said.substr(said.find(kept), said.find('\n') - said.find(kept));
        EXPECT_EQ(ReadFile(copy), want);
        std::filesystem::remove(copy);
        // The scratch file behind the printer is gone: only the kept copy was left.
        EXPECT_TRUE(std::filesystem::is_empty(dir / "tmp"));
        std::filesystem::remove(dir / "plain");
    }
    // ZOLMPRINT's words are split as a shell splits them, quotes and all.
    WriteFile(dir / "args.sh", "#!/bin/sh\nprintf '%s|' \"$@\" > \"$(dirname \"$0\")/args\"\n");
    ::chmod((dir / "args.sh").c_str(), 0755);
    EXPECT_EQ(run("ZOLMPRINT=\"" + (dir / "args.sh") + " -o 'a b' c\\ d\"", "pageout ps.dev PRN"), 0)
        << ReadFile(dir / "log");
    EXPECT_EQ(ReadFile(dir / "args").rfind("-o|a b|c d|", 0), 0u) << ReadFile(dir / "args");
}

// A print whose command fails ends every program with exit code 4 and an
// error that names the command and the file keeping the output (not the
// scratch copy the command was given, which is gone), so that a caller
// never takes it for printed.
TEST_F(Programs, AFailedPrintEndsWithAnError) {
    WriteFile(dir / "ps.dev", SmallPlot(kPsSig, kPsText1, kPsText2));
    WriteFile(dir / "ps.drv", DriverBytes(kPsSig, 1, "PS"));
    std::filesystem::create_directory(dir / "tmp");
    for (const std::string command : {"devout ps.dev ps.drv PRN", "penout p.dev hp.drv LPT1", "pageout ps.dev PRN"}) {
        SCOPED_TRACE(command);
        const int rc = RunCommand(
            "cd " + dir.path() + " && env ZOLMPRINT=false TMPDIR=" + (dir / "tmp") + " " + bin + "/" + command,
            dir / "log");
        EXPECT_EQ(rc, 4);
        const std::string said = ReadFile(dir / "log");
        // The command is named without the scratch copy it was given.
        EXPECT_EQ(said.rfind("ERROR: false ended with exit code 1; output for ", 0), 0u) << said;
        const std::string kept = said.substr(said.rfind(' ') + 1, said.size() - said.rfind(' ') - 2);
        EXPECT_TRUE(std::filesystem::exists(kept)) << said;
        std::filesystem::remove(kept);
    }
}

// A plot file is read from a pipe or a FIFO as from a plain file; a
// directory is no plot file.
TEST_F(Programs, PlotFileFromPipesAndFifos) {
    WriteFile(dir / "ps.dev", SmallPlot(kPsSig, kPsText1, kPsText2));
    std::filesystem::create_directory(dir / "sub");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    struct Case {
        std::string program, plot, rest, dirLog;
    };
    const Case cases[] = {
        {"devout", "p.dev", "hp.drv out 0", "ERROR: Cannot find plot file \"sub\"\n"},
        {"penout", "p.dev", "hp.drv out", "ERROR: Cannot open plot file \"sub\"\n"},
        {"pageout", "ps.dev", "out", "ERROR: cannot open plot file \"sub\"\n"},
    };
    const auto run = [&](const std::string& before, const std::string& program, const std::string& args) {
        return RunCommand("cd " + dir.path() + " && " + before + bin + "/" + program + " " + args, dir / "log");
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        ASSERT_EQ(run("", c.program, c.plot + " " + c.rest), 0) << ReadFile(dir / "log");
        const std::string want = ReadFile(dir / "out");
        ASSERT_FALSE(want.empty());
        std::filesystem::remove(dir / "out");
        EXPECT_EQ(run("cat " + c.plot + " | ", c.program, "/dev/stdin " + c.rest), 0) << ReadFile(dir / "log");
        EXPECT_EQ(ReadFile(dir / "out"), want);
        std::filesystem::remove(dir / "out");
        // The writer gives up after a while should the program never open the FIFO.
        const std::string writer = "(timeout 20 sh -c 'cat " + c.plot + " >fifo' &) && ";
        EXPECT_EQ(run(writer, c.program, "fifo " + c.rest), 0) << ReadFile(dir / "log");
        EXPECT_EQ(ReadFile(dir / "out"), want);
        std::filesystem::remove(dir / "out");
        EXPECT_EQ(run("", c.program, "sub " + c.rest), 4);
        EXPECT_EQ(ReadFile(dir / "log"), c.dirLog);
        EXPECT_FALSE(std::filesystem::exists(dir / "out"));
    }
}

// An output that cannot be made or written: the message names it and gives
// the system's reason, and the program ends with 4. Past the file-size limit
// the write fails (EFBIG) in place of SIGXFSZ ending the program unheard.
TEST_F(Programs, AnOutputThatCannotBeWrittenSaysWhy) {
    struct Case {
        std::string command;
        std::string prelude;
        std::string message;
    };
    const Case cases[] = {
        {"penout p.dev hp.drv /sys/out.hpgl", "", "ERROR: Cannot open output file \"/sys/out.hpgl\": "},
        {"pageout p.dev /sys/out.ps", "", "ERROR: cannot open output file \"/sys/out.ps\": "},
        {"penout p.dev hp.drv out.hpgl", "ulimit -f 0;", "File too large"},
        {"pageout p.dev out.ps", "ulimit -f 0;", "File too large"},
        // A write that fails in the middle of a long output.
        {"penout big.dev hp.drv out.hpgl", "ulimit -f 8;",
         "ERROR: Cannot write output file \"out.hpgl\": File too large"},
        {"pageout big.dev out.ps", "ulimit -f 8;", "ERROR: cannot write output file \"out.ps\": File too large"},
        // devout's own message for a failed write, then the reason.
        {"devout p.dev hp.drv out.hpgl", "ulimit -f 0;",
         "ERROR: Read/Write error.\nCannot write \"out.hpgl\": File too large\n"},
        {"devout p.dev hp.drv no/dir/out.hpgl", "",
         "ERROR: Read/Write error.\ncannot write a new file beside no/dir/out.hpgl: No such file or directory\n"},
    };
    {
        gkit::DevPlotWriter w(kHpglSig);
        w.BeginPicture();
        w.Window(0, 0, 1000, 1000);
        w.Pen(1);
        for (int k = 0; k < 20000; ++k) k % 2 == 0 ? w.Move(k % 1000, 0) : w.Draw(k % 1000, 1000);
        w.EndPicture();
        WriteFile(dir / "big.dev", w.Bytes());
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        testkit::ProgramRun run;
        run.dir = dir.path();
        run.command = bin + "/" + c.command;
        run.prelude = c.prelude;
        // Through a pipe: the limit holds for a console file too.
        run.piped = true;
        run.dump_file = "";
        run.console_file = "log";
        EXPECT_EQ(testkit::run_program(run), 4) << ReadFile(dir / "log");
        const std::string log = ReadFile(dir / "log");
        EXPECT_NE(log.find(c.message), std::string::npos) << log;
        if (c.command.find("/sys/") != std::string::npos) {
            EXPECT_NE(log.find("Permission denied"), std::string::npos) << log;
        }
    }
    // devout to a printer: its output's scratch file in the temporary
    // directory that cannot be written is named with the reason.
    std::filesystem::create_directories(dir / "tmp");
    testkit::ProgramRun run;
    run.dir = dir.path();
    run.command = bin + "/devout big.dev hp.drv PRN";
    run.prelude = "TMPDIR=" + (dir / "tmp") + "; export TMPDIR; ulimit -f 8;";
    run.piped = true;
    run.dump_file = "";
    run.console_file = "log";
    EXPECT_EQ(testkit::run_program(run), 4) << ReadFile(dir / "log");
    const std::string log = ReadFile(dir / "log");
    const std::string said = "ERROR: Read/Write error.\nCannot write \"" + (dir / "tmp/devout-");
    ASSERT_NE(log.find(said), std::string::npos) << log;
    EXPECT_NE(log.find(".prn\": File too large\n", log.find(said)), std::string::npos) << log;
}

}  // namespace
}  // namespace zolm::plotout
