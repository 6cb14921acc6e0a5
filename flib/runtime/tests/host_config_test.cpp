// The configuration-file reader: standard settings, tags, value prefixes,
// format errors and the order in which the file is searched for.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <optional>
#include <tuple>

#include "flib/runtime/run/pcgetcfg.h"
#include "flib/runtime/tests/host_support.h"
#include "platform/overlay/overlay.h"

namespace zolm {
namespace {

using test::HostCapture;
using test::ScopedEnv;
using test::TempCwd;

std::string pgmpath() { return overlay::ExecutableDirectory().string() + "/"; }

struct CfgRun {
    TempCwd cwd;
    ScopedEnv cfg{"ZOLMCFG", std::nullopt};
    ScopedEnv path{"PATH", cwd.dir() + "nowhere"};
    HostCapture cap;
    std::array<std::int32_t, 7> colors{};

    void run() { PCGETCFG(colors, 7); }
};

TEST(HostConfig, StandardSettingsWithoutAnyFile) {
    CfgRun r;
    r.run();
    const PCSTUFF& s = pcstuff();
    const std::string home = r.cwd.dir();
    EXPECT_EQ(trimmed(s.CWD), home);
    EXPECT_EQ(trimmed(s.HOME), home);
    EXPECT_EQ(trimmed(s.PGMPATH), pgmpath());
    EXPECT_EQ(full_text(s.PRINTER), "PRN ");
    EXPECT_EQ(full_text(s.INPTYPE), ".INP");
    EXPECT_EQ(full_text(s.OUTTYPE), ".OUT");
    EXPECT_EQ(full_text(s.PLTTYPE), ".PLT");
    EXPECT_EQ(full_text(s.SCRTYPE), ".TMP");
    for (auto* p : {&s.INPPATH, &s.OUTPATH, &s.PLTPATH, &s.SCRPATH}) EXPECT_EQ(trimmed(*p), home);
    EXPECT_EQ(trimmed(s.EDITINI), pgmpath() + "ZOLMEDIT.CFG");
    EXPECT_EQ(trimmed(s.PLOTINI), pgmpath() + "ZOLMPLOT.CFG");
    EXPECT_EQ(full_text(s.COLORS).substr(0, kStandardColors.size()), kStandardColors);
    EXPECT_EQ(trimmed(s.CFGFILE), pgmpath() + "ZOLM90.CFG");
    EXPECT_EQ(trimmed(s.Initfile), "ZOLMINIT.INI");
    EXPECT_EQ(trimmed(s.Xoutfile), home + "ZOLMOUT&.OUT");
    EXPECT_EQ(trimmed(s.Runfile), home + "ZOLMRUN&.TMP");
    EXPECT_TRUE(is_blank(s.INFILE));
    EXPECT_TRUE(is_blank(s.OUTFILE));
    EXPECT_EQ(s.SETRUN, (std::array<std::int16_t, 8>{2, 2, 2, 2, 0, 0, 0, 0}));
    EXPECT_TRUE(is_blank(pcstufx().DATPATH));
    EXPECT_TRUE(is_blank(pcstufx().DATTYPE));
    EXPECT_EQ(r.colors, (std::array<std::int32_t, 7>{31, 48, 48, 63, 12, 63, 12}));
    EXPECT_EQ(r.cap.console, "");
    EXPECT_EQ(r.cap.keys, 0);
}

TEST(HostConfig, EveryTagAndThePrefixes) {
    CfgRun r;
    const std::string home = r.cwd.dir();
    r.cwd.write("ZOLM90.CFG",
                "# ZOLM configuration\r\n"
                "PRINTER:LPT2\r\n"
                "INPTYPE:.CMD\n"
                "OUTTYPE:.LST\n"
                "PLTTYPE:.PLO\n"
                "SCRTYPE:.SCR\n"
                "INPPATH:C:\\DATA\n"
                "OUTPATH:CWD:SUB\n"
                "PLTPATH:HOME:PLOTS\n"
                "SCRPATH:/var/tmp/\n"
                "EDITINI:HOME:my.cfg\n"
                "PLOTINI:plot.cfg\n"
                "COLORS : 23Text  45Mark  67Menu   1Brit   2Flip   3Titl   4Err  \n"
                "SETRUN : 1Run    3View   0x      0       0       0       0      9\n"
                "DATPATH:data\n"
                "DATTYPE:.DAT\n"
                "INPTYPE:        \n");
    r.run();
    const PCSTUFF& s = pcstuff();
    EXPECT_EQ(r.cap.console, "");
    EXPECT_EQ(trimmed(s.CFGFILE), home + "ZOLM90.CFG");
    EXPECT_EQ(trimmed(s.PRINTER), "LPT2");
    EXPECT_EQ(trimmed(s.INPTYPE), ".CMD");  // the blank value changed nothing
    EXPECT_EQ(trimmed(s.OUTTYPE), ".LST");
    EXPECT_EQ(trimmed(s.PLTTYPE), ".PLO");
    EXPECT_EQ(trimmed(s.SCRTYPE), ".SCR");
    EXPECT_EQ(trimmed(s.INPPATH), "C:\\DATA\\");
    EXPECT_EQ(trimmed(s.OUTPATH), "SUB/");
    EXPECT_EQ(trimmed(s.PLTPATH), home + "PLOTS/");
    EXPECT_EQ(trimmed(s.SCRPATH), "/var/tmp/");
    EXPECT_EQ(trimmed(s.EDITINI), home + "my.cfg");
    EXPECT_EQ(trimmed(s.PLOTINI), "plot.cfg");
    EXPECT_EQ(r.colors, (std::array<std::int32_t, 7>{23, 45, 67, 1, 2, 3, 4}));
    EXPECT_EQ(s.SETRUN, (std::array<std::int16_t, 8>{1, 3, 0, 0, 0, 0, 0, 9}));
    EXPECT_EQ(trimmed(pcstufx().DATPATH), "data/");
    EXPECT_EQ(trimmed(pcstufx().DATTYPE), ".DAT");
    EXPECT_EQ(trimmed(s.Xoutfile), "SUB/ZOLMOUT&.LST");
    EXPECT_EQ(trimmed(s.Runfile), "/var/tmp/ZOLMRUN&.SCR");
}

// A directory is kept whole, with its separator, however long it is.
TEST(HostConfig, DirectoriesOfAnyLengthAreKeptWhole) {
    CfgRun r;
    const std::string path48(48, 'p'), path300 = "/srv/" + std::string(295, 'q');
    r.cwd.write("ZOLM90.CFG", "INPPATH:" + path48 + "\nOUTPATH:" + path300 + "\nEDITINI:" + path300 + "/my.cfg\n");
    r.run();
    EXPECT_EQ(r.cap.console, "");
    EXPECT_EQ(trimmed(pcstuff().INPPATH), path48 + "/");
    EXPECT_EQ(trimmed(pcstuff().OUTPATH), path300 + "/");
    EXPECT_EQ(trimmed(pcstuff().EDITINI), path300 + "/my.cfg");
    EXPECT_EQ(trimmed(pcstuff().Xoutfile), path300 + "/ZOLMOUT&.OUT");
}

// A directory named with a final "\" keeps it when a folder has that very
// name; else the "\" ends a DOS-style directory.
TEST(HostConfig, FolderEndingInABackslash) {
    CfgRun r;
    std::filesystem::create_directories(r.cwd.dir() + "draft\\");
    r.cwd.write("ZOLM90.CFG", "INPPATH:" + r.cwd.dir() + "draft\\\nOUTPATH:C:\\NODATA\\\n");
    r.run();
    EXPECT_EQ(r.cap.console, "");
    EXPECT_EQ(trimmed(pcstuff().INPPATH), r.cwd.dir() + "draft\\/");
    EXPECT_EQ(trimmed(pcstuff().OUTPATH), "C:\\NODATA\\");
}

// The working directory and the configuration names in a directory are
// whole names at any depth, never blank and never relative to the
// directory the program started in.
TEST(HostConfig, DeepDirectoriesGiveWholeNames) {
    TempCwd cwd;
    std::string deep = cwd.dir();
    while (deep.size() < 220) deep += "projects of the department/";
    std::filesystem::create_directories(deep);
    std::filesystem::current_path(deep);
    ScopedEnv cfg{"ZOLMCFG", std::nullopt};
    ScopedEnv path{"PATH", deep + "nowhere"};
    HostCapture cap;
    std::array<std::int32_t, 7> colors{};
    PCGETCFG(colors, 7);
    const PCSTUFF& s = pcstuff();
    EXPECT_EQ(trimmed(s.CWD), deep);
    EXPECT_EQ(trimmed(s.HOME), deep);
    EXPECT_EQ(trimmed(s.SCRPATH), deep);
    EXPECT_EQ(trimmed(s.Runfile), deep + "ZOLMRUN&.TMP");
    pc_standard_settings(deep);
    EXPECT_EQ(trimmed(s.EDITINI), deep + "ZOLMEDIT.CFG");
    EXPECT_EQ(trimmed(s.PLOTINI), deep + "ZOLMPLOT.CFG");
}

TEST(HostConfig, MalformedLineGivesTheWarningAndStandardSettings) {
    struct Case {
        std::string bad_line;
        const char* tag;
    };
    const Case cases[] = {
        {"printer:LPT1", "printer:"},      // lower-case tag is unknown
        {"OUTTYPE:LST", "OUTTYPE:"},       // type without its dot
        {"COLORS : 3xText", "COLORS :"},   // unreadable colour
        {"SETRUN : a", "SETRUN :"},        // unreadable run setting
        {"FOOBAR: x", "FOOBAR: "},         // unknown tag
        {"OUTTYPE:.LISTING", "OUTTYPE:"},  // type too long for its field
        {"COLORS : 31Text  48Mark  48Menu  63Brit  12Flip  63Titl  12Err   and more than 64 characters", "COLORS :"},
        {"INPPATH:/" + std::string(4095, 'd'), "INPPATH:"},   // longer than the system takes
        {"INPPATH:/" + std::string(70000, 'd'), "INPPATH:"},  // longer than a configuration file can be
        {"\x1b]0;INJE\x07", "^[]0;INJE"},                     // a terminal's command is shown as text
        // Numbers out of their range, fields missing or blank.
        {"COLORS : 31Text  48Mark", "COLORS :"},
        {"COLORS : 31Text  48Mark     Menu  63Brit  12Flip  63Titl  12Err", "COLORS :"},
        {"COLORS : 31Text  48Mark  48Menu  63Brit  12Flip  63Titl 256Err", "COLORS :"},
        {"COLORS :-31Text  48Mark  48Menu  63Brit  12Flip  63Titl  12Err", "COLORS :"},
        {"SETRUN : 2Input  2Output 2Rmode  9Vmode  0Omode  0Unused 0Unused 0Unused", "SETRUN :"},
        {"SETRUN : 3Input  2Output 2Rmode  2Vmode  0Omode", "SETRUN :"},
        {"SETRUN :-1Input  2Output 2Rmode  2Vmode  0Omode", "SETRUN :"},
        {"SETRUN : 2Input  2Output 2Rmode  2Vmode  4Omode", "SETRUN :"},
        {"SETRUN : 2Input  2Output", "SETRUN :"},
        {"SETRUN : 2Input  2Output   Rmode  2Vmode  0Omode", "SETRUN :"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bad_line);
        CfgRun r;
        r.cwd.write("ZOLM90.CFG", std::string("# comment\nPRINTER:LPT3\n") + c.bad_line + "\nPLTTYPE:.XYZ\n");
        r.run();
        const std::string expected = "\nFormat error in ZOLM Configuration File: " + r.cwd.dir() +
                                     "ZOLM90.CFG\nLine #: 3  Tag: " + c.tag +
                                     "\n \nProgram will use standard settings.\nPress any key to continue...\n";
        EXPECT_EQ(r.cap.console, expected);
        EXPECT_EQ(r.cap.keys, 1);
        // The line read before the bad one is lost, the one after never read.
        EXPECT_EQ(trimmed(pcstuff().PRINTER), "PRN");
        EXPECT_EQ(trimmed(pcstuff().PLTTYPE), ".PLT");
        EXPECT_EQ(trimmed(pcstuff().CFGFILE), r.cwd.dir() + "ZOLM90.CFG");
    }
}

// The note of a format error belongs to the run that read the file: the
// next run has none before it reads a configuration of its own.
TEST(HostConfig, TheNextRunKeepsNoNoteOfTheLastRunsFormatError) {
    {
        CfgRun r;
        r.cwd.write("ZOLM90.CFG", "SETRUN : 2Input\n");
        r.run();
        ASSERT_TRUE(pc_config_note().has_value());
        ASSERT_NE(pc_config_note_line(), "");
    }
    const CfgRun next;
    EXPECT_FALSE(pc_config_note().has_value()) << (*pc_config_note())[0];
    EXPECT_EQ(pc_config_note_line(), "");
}

// A file past the size limit is told as such with or without a byte-order
// mark at its start: its last line is never taken cut short (here a folder
// that would still be a good setting without its last letters).
TEST(HostConfig, AFileTooLargeIsToldWithItsByteOrderMark) {
    CfgRun r;
    std::string text;
    for (int i = 0; i < 655; ++i) text += "#" + std::string(98, 'c') + "\n";
    const std::size_t limit = 64 * 1024;
    text += "OUTPATH:/" + std::string(limit + 2 - text.size() - 9, 'd');
    r.cwd.write("ZOLM90.CFG", "\xEF\xBB\xBF" + text);
    r.run();
    EXPECT_NE(r.cap.console.find("Line #: 656  Tag: OUTPATH:"), std::string::npos) << r.cap.console;
    EXPECT_EQ(trimmed(pcstuff().OUTPATH).find("ddd"), std::string::npos);
}

TEST(HostConfig, ZolmcfgNamingAMissingFile) {
    CfgRun r;
    ScopedEnv env("ZOLMCFG", r.cwd.dir() + "conf/mine.cfg");
    r.run();
    EXPECT_EQ(r.cap.console, "\nWARNING: Environment Name ZOLMCFG = " + r.cwd.dir() +
                                 "conf/mine.cfg\n"
                                 "         defines a nonexistent configuration file.\n"
                                 "         Program will create it.  Press any key to continue...\n");
    EXPECT_EQ(r.cap.keys, 1);
    EXPECT_EQ(trimmed(pcstuff().CFGFILE), r.cwd.dir() + "conf/mine.cfg");
    EXPECT_EQ(trimmed(pcstuff().EDITINI), r.cwd.dir() + "conf/ZOLMEDIT.CFG");
    EXPECT_EQ(trimmed(pcstuff().PLOTINI), r.cwd.dir() + "conf/ZOLMPLOT.CFG");
    EXPECT_EQ(trimmed(pcstuff().PRINTER), "PRN");
}

// A file that is no configuration is left as it is, with the standard
// settings: ZOLMCFG naming a person's text or another of the package's
// files, there or not, is warned of by the variable and the file; a
// configuration file found by its name holding not one configuration line
// is said to be a person's. No format error is told of either.
TEST(HostConfig, AFileThatIsNoConfigurationIsLeftAsItIs) {
    const struct {
        const char* named;         // ZOLMCFG; empty: the file is ZOLM90.CFG of the folder
        const char* bytes;         // nullptr: no such file
        const char *first, *then;  // the console's first two lines
    } cases[] = {
        {"mine.inp", "TITLE IS 'A RUN'.\nPRINTER IS LPT1.\n",
         "WARNING: Environment Name ZOLMCFG = ", "         is a person's file: left as it is."},
        {"ZOLMINIT.INI", "ZA01G02R02V01M00E01D\nrun.inp\nrun.out\n",
         "WARNING: Environment Name ZOLMCFG = ", "         is the start-up file of the package: left as it is."},
        {"KIDEF.KI", nullptr,
         "WARNING: Environment Name ZOLMCFG = ", "         is a settings file of the package: left as it is."},
        {"", "my notes\nPRINTER IS LPT1\n", "Left as it is: ", "Program will use standard settings."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.named);
        CfgRun r;
        const std::string file = r.cwd.dir() + (*c.named != '\0' ? c.named : "ZOLM90.CFG");
        if (c.bytes != nullptr) r.cwd.write(*c.named != '\0' ? c.named : "ZOLM90.CFG", c.bytes);
        std::optional<ScopedEnv> env;
        if (*c.named != '\0') env.emplace("ZOLMCFG", file);
        r.run();
        EXPECT_EQ(r.cap.console.find("\n" + std::string(c.first) + file), 0u) << r.cap.console;
        EXPECT_NE(r.cap.console.find(c.then), std::string::npos) << r.cap.console;
        EXPECT_EQ(r.cap.console.find("Format error"), std::string::npos) << r.cap.console;
        EXPECT_EQ(trimmed(pcstuff().PRINTER), "PRN");
        if (c.bytes != nullptr) {
            EXPECT_EQ(r.cwd.read(*c.named != '\0' ? c.named : "ZOLM90.CFG"), c.bytes);
        } else {
            EXPECT_FALSE(std::filesystem::exists(file));
        }
    }
}

TEST(HostConfig, SearchOrder) {
    // The current directory wins over ZOLMCFG, which wins over PATH.
    CfgRun r;
    r.cwd.write("env/named.cfg", "PRINTER:ENV\n");
    r.cwd.write("onpath/ZOLM90.CFG", "PRINTER:PATH\n");
    ScopedEnv path("PATH", r.cwd.dir() + "nothing:" + r.cwd.dir() + "onpath");
    {
        ScopedEnv env("ZOLMCFG", r.cwd.dir() + "env/named.cfg");
        r.cwd.write("ZOLM90.CFG", "PRINTER:CWD\n");
        r.run();
        EXPECT_EQ(trimmed(pcstuff().PRINTER), "CWD");
        std::filesystem::remove(r.cwd.path() / "ZOLM90.CFG");
        r.run();
        EXPECT_EQ(trimmed(pcstuff().PRINTER), "ENV");
        EXPECT_EQ(trimmed(pcstuff().CFGFILE), r.cwd.dir() + "env/named.cfg");
    }
    r.run();
    EXPECT_EQ(trimmed(pcstuff().PRINTER), "PATH");
    EXPECT_EQ(trimmed(pcstuff().CFGFILE), r.cwd.dir() + "onpath/ZOLM90.CFG");
    EXPECT_EQ(r.cap.console, "");
}

// The editor's and the graphics configuration files named without a
// directory lie by the configuration file that names them, wherever the
// program runs; "CWD:" keeps a name in the current directory, and a name
// elsewhere stays whole. Written back, each reads the same again.
TEST(HostConfig, SettingsFilesLieByTheConfigurationFile) {
    CfgRun r;
    ScopedEnv env("ZOLMCFG", r.cwd.dir() + "conf/named.cfg");
    r.cwd.write("conf/named.cfg", "EDITINI:ZOLMEDIT.CFG\nPLOTINI:CWD:plot.cfg\n");
    r.run();
    EXPECT_EQ(trimmed(pcstuff().EDITINI), r.cwd.dir() + "conf/ZOLMEDIT.CFG");
    EXPECT_EQ(trimmed(pcstuff().PLOTINI), "plot.cfg");
    EXPECT_EQ(pc_file_setting_written(trimmed(pcstuff().EDITINI)), "ZOLMEDIT.CFG");
    EXPECT_EQ(pc_file_setting_written(trimmed(pcstuff().PLOTINI)), "CWD:plot.cfg");
    EXPECT_EQ(pc_file_setting_written("/elsewhere/ed.cfg"), "/elsewhere/ed.cfg");
    r.cwd.write("conf/named.cfg", "EDITINI:/elsewhere/ed.cfg\nPLOTINI:HOME:plot.cfg\n");
    r.run();
    EXPECT_EQ(trimmed(pcstuff().EDITINI), "/elsewhere/ed.cfg");
    EXPECT_EQ(trimmed(pcstuff().PLOTINI), r.cwd.dir() + "plot.cfg");
    EXPECT_EQ(r.cap.console, "");
}

TEST(HostConfig, DebugDumpAboveLevelTwo) {
    CfgRun r;
    pcunits().ndebug() = 3;
    r.run();
    EXPECT_NE(r.cap.console.find("-- No CFG file found --\n\n /PCSTUFF/ Common Block (built "), std::string::npos);
    EXPECT_NE(r.cap.console.find("\n PRINTER: PRN \n"), std::string::npos);
    EXPECT_NE(r.cap.console.find("\n SETRUN :    2   2   2   2   0   0   0   0\n Press any key to continue...\n"),
              std::string::npos);
    EXPECT_EQ(r.cap.keys, 1);
}

TEST(HostConfig, ReaderTakesArbitraryText) {
    HostCapture cap;
    pc_standard_settings("");
    EXPECT_FALSE(pc_read_config(""));
    EXPECT_FALSE(pc_read_config("\xEF\xBB\xBF# only a comment\n\n"));
    auto e = pc_read_config(std::string("PRI\0TER:x\n", 10));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->line, 1);
    e = pc_read_config("PRINTER:" + std::string(100, 'x'));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->line, 1);
    // A line cut to its first characters names no setting: an error, where
    // a known setting left blank and a blank line are not.
    for (const char* cut : {"P\n", "COLO\r\n", "SETRUN"}) {
        e = pc_read_config(std::string("PRINTER:x\nPLTPATH:\n   \n") + cut);
        ASSERT_TRUE(e) << cut;
        EXPECT_EQ(e->line, 4) << cut;
    }
    // A text past the size of a configuration file: the line that the
    // limit falls in, or, when it falls on a line's end, the next one.
    constexpr std::size_t kLimit = 64 * 1024;
    const std::string full_line = "# " + std::string(kLimit - 3, 'c') + "\n";
    for (const auto& [text, line, tag] :
         {std::tuple{full_line + "PRINTER:x\n", 2, "PRINTER:"}, std::tuple{"PRINTER:x\n" + full_line, 2, "# cccccc"},
          std::tuple{"PRINTER:x\n\nSCRTYPE:" + std::string(kLimit, 'x'), 3, "SCRTYPE:"}}) {
        e = pc_read_config(text);
        ASSERT_TRUE(e) << line;
        EXPECT_EQ(e->line, line);
        EXPECT_EQ(e->tag, tag);
    }
}

}  // namespace
}  // namespace zolm
