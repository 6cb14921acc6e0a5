// The program trax run whole on the headless screen by key scripts: views,
// conversions by the converter and through the data manager, the
// overwrite warning, a failed data-manager run and a signal during a
// transfer.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "convert/convert_test_support.h"
#include "convert/portwrite/tests/port_read_back.h"
#include "convert/sasxport/sasxport.h"
#include "convert/spssport/spssport.h"
#include "platform/kit/base/trim.h"
#include "platform/kit/files/bytesource.h"
#include "testkit/files.h"
#include "testkit/program_pty.h"
#include "testkit/program_run.h"

namespace {

namespace fs = std::filesystem;

const std::string kData = std::string(ZOLM_SOURCE_DIR) + "/convert/";

// The source list's rows by their place: dBASE III, Lotus 1-2-3 2.1 and
// SPSS portable, picked by a key on the format field and Down.
std::string pick(int row) {
    std::string s = "x";
    for (int i = 0; i < row; ++i) s += "<Down>";
    return s + "<Enter>";
}
const std::string kDbase = pick(1), kLotus = pick(6), kQuattro = pick(8), kSas = pick(9), kSpss = pick(10);

struct TraxRun {
    testkit::TempDir dir;
    std::string program = std::string(ZOLM_BIN_DIR) + "/trax";
    testkit::ScreenDump screen;      // the last screen
    std::vector<std::string> unset;  // variables taken out of the environment
    std::string prelude;             // shell commands run first in trax's own shell (limits)

    TraxRun() {
        fs::copy_file(kData + "filters/tests/data/dbase/dbf_deleted_03.dbf", dir / "DB.DBF");
        fs::copy_file(kData + "filters/tests/data/lotus/xlsx.wk1", dir / "SHEET.WK1");
        fs::copy_file(kData + "spssport/tests/data/people.por", dir / "PEOPLE.POR");
    }
    // A copy of trax and its help file in dir/bin beside a stand-in data manager whose body
    // runs under /bin/sh.
    void fake_data_manager(const std::string& body) {
        fs::create_directories(dir / "bin");
        fs::copy_file(program, dir / "bin/trax", fs::copy_options::overwrite_existing);
        fs::copy_file(std::string(ZOLM_BIN_DIR) + "/TRAX.HLP", dir / "bin/TRAX.HLP",
                      fs::copy_options::overwrite_existing);
        dir.put("bin/zolmdmpc", "#!/bin/sh\n" + body + "\n");
        fs::permissions(dir / "bin/zolmdmpc", fs::perms::owner_all);
        program = dir / "bin/trax";
    }
    // Runs trax with the key script; env: settings put before the command.
    int run(const std::string& keys, const std::string& env = "") {
        testkit::ProgramRun r;
        r.dir = dir.path();
        r.command = testkit::shell_quote(program);
        r.keys = keys;
        r.env = env;
        r.unset = unset;
        r.prelude = prelude;
        const int rc = testkit::run_program(r);
        screen = testkit::ScreenDump::read(dir / "dump.txt");
        return rc;
    }
    bool shows(const std::string& text) const { return screen.shows(text); }
    std::string read(const std::string& name) const { return testkit::read_text(dir / name); }
};

// The lines of the box on the screen, each followed by a blank.
std::string box_text(const testkit::ScreenDump& screen) {
    const std::string side = "\u2502";  // a box's side
    std::string text;
    for (int r = 0; r < 25; ++r) {
        const std::string row = screen.trimmed_row(r);
        const auto a = row.find(side + " "), b = row.rfind(" " + side);
        if (a != std::string::npos && b != std::string::npos && b > a)
            text += std::string(zolm::kit::trim(row.substr(a + side.size() + 1, b - a - side.size() - 1))) + " ";
    }
    return text;
}

// The dBASE file of a table: one N field "V" of 10 characters per record.
std::string small_dbf(const std::vector<std::string>& values, std::uint32_t count) {
    std::string s(32, '\0');
    s[0] = 0x03;
    for (int i = 0; i < 4; ++i) s[4 + i] = static_cast<char>((count >> (8 * i)) & 0xFF);
    s[8] = 65;   // header length
    s[10] = 11;  // record length
    std::string field(32, '\0');
    field[0] = 'V';
    field[11] = 'N';
    field[16] = 10;
    s += field + "\x0D";
    for (const std::string& v : values) s += " " + std::string(10 - v.size(), ' ') + v;
    return s;
}

TEST(TraxRun, ViewsShowTheFirstRowsOfEachFormat) {
    struct Case {
        std::string keys;
        const char* name_shown;
        const char* row_shown;
    } cases[] = {
        {kDbase + "DB<F2>", "File Name: DB.DBF", "beta      \u2502-2.000000\u2502"},
        {kLotus + "SHEET<F2>", "File Name: SHEET.WK1", "be,ta     \u2502       -7.000000\u2502"},
        {kSpss + "PEOPLE<F2>", "File Name: PEOPLE.POR", "   2\u2502Bob Smith   \u2502    -3.25\u2502"},
    };
    for (const Case& c : cases) {
        TraxRun t;
        EXPECT_EQ(t.run(c.keys), 3) << c.keys;  // the script ends in the view
        EXPECT_TRUE(t.shows(c.name_shown)) << c.keys;
        EXPECT_TRUE(t.shows(c.row_shown)) << c.keys;
        EXPECT_TRUE(t.shows("Exit View")) << c.keys;
    }
    // Quitting leaves no start-up file behind; a missing file is named.
    TraxRun t;
    EXPECT_EQ(t.run(kDbase + "NONE<F2><F7>"), 0);
    EXPECT_FALSE(fs::exists(t.dir / "ZOLMINIT.INI"));
    EXPECT_EQ(t.run(kDbase + "NONE<F2>"), 3);
    EXPECT_TRUE(t.shows("Error in opening the file \"NONE.DBF\". File may not exist."));
    // A file of another format than the one chosen is named for what it is.
    EXPECT_EQ(t.run(kDbase + "SHEET.WK1<F2>"), 3);
    EXPECT_TRUE(t.shows("WRONG FORMAT!")) << t.screen.row(22);
}

TEST(TraxRun, FormRules) {
    struct Case {
        std::string keys;
        std::vector<std::string> shown, not_shown;
    } cases[] = {
        // The target list of a Lotus source holds the ZOLM row only; of an
        // SPSS source the ZOLM row, then the SAS row.
        {kLotus + "<Down>x", {"\u2502 ZOLM port file (fixed format) (.POR) \u2502"}, {"SAS port file"}},
        {kSpss + "<Down>x",
         {"\u2502 ZOLM port file (fixed format) (.POR) \u2502", "\u2502 SAS port file format          (.SAS) \u2502"},
         {"SPSS port file format         (.POR) \u2502"}},
        // Before a source format is chosen the target format field takes no
        // key but the arrows.
        {"<Down><Down>xy<Down>AB", {"File Name: AB"}, {" FORMAT "}},
        // F2 on the target side views the target; Ctrl-F1 shows SYSINFO.
        {kSpss + "PEOPLE<Enter>x<Down><Enter>T<F2><Ctrl-F1>",
         {"File Name: T.SAS", "1000000000000000.000000", " Run time = "},
         {}},
        // F9 starts over.
        {kDbase + "DB<F9>", {"File Format: < Press ANY key to view pop-up menu >"}, {"DB", "dBASE"}},
    };
    for (const Case& c : cases) {
        TraxRun t;
        fs::copy_file(kData + "sasxport/tests/data/people.xpt", t.dir / "T.SAS");
        EXPECT_EQ(t.run(c.keys), 3) << c.keys;
        for (const std::string& text : c.shown) EXPECT_TRUE(t.shows(text)) << c.keys << ": " << text;
        for (const std::string& text : c.not_shown) EXPECT_FALSE(t.shows(text)) << c.keys << ": " << text;
    }
}

// A quick "Down Enter" in the format list takes the row under the
// highlight (dBASE III, the second row) and the form goes on to the file
// name, which takes the next keys: typed ahead or key by key.
TEST(TraxRun, AQuickDownEnterTakesTheRowUnderTheHighlight) {
    for (const char* typed : {"<Enter><Down><Enter>DB<F2>", "<Enter><Down><Enter>DB<F2><Wait>",
                              "<Wait><Enter><Wait><Down><Enter><Wait>DB<F2>"}) {
        TraxRun t;
        EXPECT_EQ(t.run(typed), 3) << typed;
        EXPECT_TRUE(t.shows("File Name: DB.DBF")) << typed;
        EXPECT_TRUE(t.shows("beta      \u2502-2.000000\u2502")) << typed;
    }
}

TEST(TraxRun, ConvertsToAPortableFile) {
    const std::string done = "< ***** File conversion has been successfully done. ***** >";
    // dBASE: only the code name is asked; Lotus: also the names row. The
    // box of notes (texts cut, a record left out) closes with a key.
    for (const std::string& keys : {kDbase + "DB<Enter>x<Enter>OUT<F6><Enter><Enter>",
                                    kLotus + "SHEET<Enter>x<Enter>OUT<F6>AB<Del><Del><Del><Enter><Enter><Enter>"}) {
        TraxRun t;
        EXPECT_EQ(t.run(keys), 3) << keys;
        EXPECT_TRUE(t.shows(done)) << keys;
        const std::string port = t.read("OUT.POR");
        ASSERT_GT(port.size(), 20u) << keys;
        EXPECT_EQ(port.substr(8, 8), keys.starts_with(kDbase) ? "OUT     " : "AB      ") << keys;
    }
    // An SPSS portable file goes through the data manager, which gets the
    // command file and a start-up file of its own; both go with the
    // transfer, and the start-up file of the directory (a batch run's,
    // here) is neither read nor changed. The data manager's notes on what
    // the file gives that the package does not keep are shown in a box,
    // which a key closes.
    const std::string batch = "ZA01G02R02V01M00E01D\r\nRUN.INP\r\nRUN.OUT\r\n";
    const std::string keys = kSpss + "PEOPLE<Enter>x<Enter>OUT<F6><Home>ABC<Del><Del><Enter>";
    TraxRun notes;
    EXPECT_EQ(notes.run(keys), 3);
    EXPECT_TRUE(notes.shows("NOTES OF THE CONVERSION"));
    EXPECT_TRUE(notes.shows("THE TEXTS OF NAME ARE LONGER THAN 4 CHARACTERS: THEIR FIRST 4 ARE KEPT."));
    TraxRun t;
    t.dir.put("ZOLMINIT.INI", batch);
    EXPECT_EQ(t.run(keys + "<Enter><F7>"), 0);
    EXPECT_GT(t.read("OUT.POR").size(), 20u);
    EXPECT_EQ(t.read("ZOLMINIT.INI"), batch);
    for (const char* gone : {"ZOLMTRAX.INP", ".ZOLMTRAX.INP.lock"}) EXPECT_FALSE(fs::exists(t.dir / gone)) << gone;
    TraxRun seen;
    seen.fake_data_manager("cp ZOLMTRAX.INP seen.inp; cp \"$ZOLMINIT\" seen.ini");
    EXPECT_EQ(seen.run(keys + "<Enter>"), 3);  // the notes of what is not kept close with a key
    EXPECT_TRUE(seen.shows(done));
    EXPECT_EQ(seen.read("seen.inp"),
              "READ SFILE IS 'PEOPLE.POR'. FORMAT IS SPSS./\r\n"
              "SAVE SFILE IS 'OUT.POR'. PORT. CODE = ABC     ./\r\n"
              "finish/\r\n");
    EXPECT_EQ(seen.read("seen.ini"), "XA 4G 2R 3V 1M 0E 1D\r\nZOLMTRAX.INP\r\nZOLMTRAX.OUT\r\n");
    EXPECT_FALSE(fs::exists(seen.dir / "ZOLMINIT.INI"));
}

// trax started by hand, without DNEWS, starts the data manager as the batch
// driver would: its listing has no note that DNEWS is missing.
TEST(TraxRun, TheDataManagerGetsTheNewsDirectory) {
    TraxRun t;
    t.unset = {"DNEWS"};
    EXPECT_EQ(t.run(kSpss + "PEOPLE<Enter>x<Enter>OUT<F6><Home>ABC<Del><Del><Enter><Enter><F7>"), 0);
    const std::string listing = t.read("ZOLMTRAX.OUT");
    ASSERT_NE(listing.find("FILE NAME IS     OUT.POR"), std::string::npos) << listing;
    EXPECT_EQ(listing.find("DNEWS"), std::string::npos) << listing;
}

// A message longer than the form's message line is shown whole in a box:
// the reason at its end is not lost.
TEST(TraxRun, LongMessagesAreShownWhole) {
    TraxRun t;
    EXPECT_EQ(t.run(kDbase + "DB<Enter>x<Enter>nodir/out<F6><Enter>"), 3);
    EXPECT_TRUE(t.shows("CONVERSION FAILED"));
    EXPECT_TRUE(t.shows("beside nodir/out.POR: No such file or directory)"));
    // The line holds 78 characters inside the frame: a message of 79 or 80
    // is as much too long as a longer one. The names make "Error in
    // opening the file ..." 78, 79 and 80 characters long; the view and
    // the transfer refuse the missing file with it.
    struct Case {
        std::string name;
        bool boxed;
    };
    for (const Case& c : {Case{std::string(25, 'A') + ".DBF", false}, Case{std::string(26, 'A') + ".DBF", true},
                          Case{std::string(27, 'A') + ".DBF", true}}) {
        const std::string message = "Error in opening the file \"" + c.name + "\". File may not exist.";
        for (const char* road : {"<F2>", "<Enter>x<Enter>OUT<F6>"}) {
            SCOPED_TRACE(c.name + road);
            EXPECT_EQ(t.run(kDbase + c.name + road), 3);
            if (c.boxed) EXPECT_NE(box_text(t.screen).find(message), std::string::npos) << t.screen.text();
            else EXPECT_EQ(t.screen.trimmed_row(22), "\u2551" + message + "\u2551") << t.screen.text();
        }
    }
}

// A portable file of three variables and two cases whose header counts
// `declared` variables.
std::string three_variables_port(int declared) {
    char header[81];
    std::snprintf(header, sizeof header, "%4d%4d%-8s%-8s%-40s%4d%4d%4d%4d", 3, declared, "THREE", "DATA", "", 0, 0, 2,
                  4);
    return std::string(header) +
           "\n   3   1   2   3\nSEX     HEIGHT  WEIGHT  \n   5   1   0  12\n   5  71  71  71\n   0   0   0   0\n"
           "(6F13.6)\n     1.000000   152.000000    45.200001\n     2.000000   149.000000    41.799999\n";
}

// A portable file whose header counts other variables than its lines hold
// is damaged: the data manager refuses it whole, in the package's words,
// and writes no target; the same file with its count right converts.
TEST(TraxRun, APortableFileAtOddsWithItselfIsRefused) {
    const auto port = three_variables_port;
    for (const int declared : {3, 2, 4}) {
        SCOPED_TRACE(declared);
        TraxRun t;
        t.dir.put("IN.POR", port(declared));
        EXPECT_EQ(t.run(pick(0) + "IN.POR<Enter>x<Down><Enter>OUT<F6>"), 3);
        const bool whole = declared == 3;
        EXPECT_EQ(t.shows("successfully"), whole) << t.screen.text();
        EXPECT_EQ(t.shows("BAD RECORD READ FROM ZOLM INPUT FILE"), !whole) << t.screen.text();
        EXPECT_EQ(fs::exists(t.dir / "OUT.POR"), whole);
    }
}

// Names with a quote go to the data manager quoted as its sentences want
// them, and both files are the ones named.
TEST(TraxRun, NamesWithAQuoteReachTheDataManager) {
    TraxRun t;
    t.dir.put("IT'S.POR", three_variables_port(3));
    EXPECT_EQ(t.run(pick(0) + "IT'S.POR<Enter>x<Down><Enter>O'K<F6>"), 3);
    EXPECT_TRUE(t.shows("successfully")) << t.screen.text();
    EXPECT_GT(t.read("O'K.POR").size(), 20u);
    const std::string listing = t.read("ZOLMTRAX.OUT");
    for (const char* line : {"FILE. . . IS     IT'S.POR", "FILE. . . IS     O'K.POR", "2 CASES CONVERTED."})
        EXPECT_NE(listing.find(line), std::string::npos) << line << "\n" << listing;
}

TEST(TraxRun, AnExistingTargetIsOverwrittenOnlyAtASecondF6) {
    const std::string warning = "< WARNING! Target file already exist. Press <F6> again to overwrite. >";
    const std::string form = kDbase + "DB<Enter>x<Enter>OUT";
    // Through the data manager, which replaces a file of another kind only
    // when the person said yes to it.
    const std::string managed = kSpss + "PEOPLE<Enter>x<Enter>OUT";
    struct Case {
        std::string keys;
        bool overwritten;
    } cases[] = {
        {form + "<F6>", false},
        {form + "<F6><F6><Enter><Enter>", true},  // the code name, then the box of notes
        {form + "<F6><Left><F6>", false},         // another key re-arms the warning
        {managed + "<F6>", false},
        {managed + "<F6><F6><Enter><Enter>", true},
    };
    // The old target: a person's file, or a portable file the package wrote
    // before (the same conversion run again), replaced alike.
    for (const bool earlier : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(earlier ? "an earlier target" : "a person's file");
            TraxRun t;
            if (earlier) {
                ASSERT_EQ(t.run(form + "<F6><Enter><Enter>"), 3);
                ASSERT_TRUE(t.shows("successfully")) << t.screen.text();
            } else {
                t.dir.put("OUT.POR", "old");
            }
            // The warning about a person's file comes in a box: the F6 typed
            // there is the second F6, another key puts it away and re-arms
            // the warning.
            const std::string& keys = c.keys;
            EXPECT_EQ(t.run(keys), 3) << keys;
            EXPECT_EQ(t.shows("successfully"), c.overwritten) << keys << t.screen.text();
            if (!earlier) {
                EXPECT_EQ(t.read("OUT.POR") != "old", c.overwritten) << c.keys;
            }
            if (!c.overwritten) {
                EXPECT_TRUE(earlier ? t.shows(warning) : t.shows("< WARNING! OUT.POR is a person's file"))
                    << c.keys << t.screen.text();
            }
        }
    }
}

// A warning too long for the message line waits in a box: the F6 it asks
// for there overwrites at once, another key puts it away and re-arms the
// warning. The line left under it keeps the file's name, cut in its middle
// when it is long, and what to do.
TEST(TraxRun, TheBoxOfALongOverwriteWarningTakesTheSecondF6) {
    const std::string longer = "A_VERY_LONG_TARGET_NAME_FOR_THE_WARNING";
    const struct {
        std::string name;  // the target typed, a person's file or a SAS file
        std::string line;  // the message line left when another key puts the box away
    } cases[] = {
        {longer + ".POR", "< WARNING! A_VER..._WARNING.POR will be lost. Press <F6> again to overwrite. >"},
        {"T.SAS", "< WARNING! T.SAS: its data will be lost. Press <F6> again to overwrite. >"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TraxRun t;
        fs::copy_file(kData + "sasxport/tests/data/people.xpt", t.dir / "T.SAS");
        t.dir.put(longer + ".POR", "old");
        const std::string old = t.read(c.name);
        const std::string form =
            c.name == "T.SAS" ? kSpss + "PEOPLE<Enter>x<Down><Enter>T" : kDbase + "DB<Enter>x<Enter>" + longer;
        EXPECT_EQ(t.run(form + "<F6><Wait><Left><Wait>"), 3);
        EXPECT_TRUE(t.shows(c.line)) << t.screen.text();
        EXPECT_EQ(t.run(form + "<F6><Wait><Left><Wait><F6><Wait>"), 3);  // the warning again
        EXPECT_FALSE(t.shows("successfully")) << t.screen.text();
        EXPECT_EQ(t.read(c.name), old);
        EXPECT_EQ(t.run(form + "<F6><Wait><F6><Wait><Enter><Wait><Enter><Wait>"), 3);
        EXPECT_TRUE(t.shows("successfully")) << t.screen.text();
        EXPECT_NE(t.read(c.name), old);
    }
}

// The warning names what an existing target is, and a person's file that
// the name typed only leads to (a symbolic link) or shares with another
// name is refused before any warning: its bytes stay whatever is typed.
TEST(TraxRun, ATargetThatIsNotAnEarlierPortableFileIsNamedOrRefused) {
    const std::string notes = "mine\n";
    struct Case {
        const char* name;  // the target typed
        const char* said;  // what the first F6 says
        bool refused;      // no second F6 replaces it
        const char* kept;  // the file whose bytes the second F6 keeps or replaces
    } cases[] = {
        {"SN.POR", "< SN.POR is a link to notes.txt, a person's file: nothing was written. >", true, "notes.txt"},
        {"HARD.POR", "< HARD.POR is a person's file that has another name too: nothing was written. >", true,
         "notes.txt"},
        {"NOTES.POR",
         "< WARNING! NOTES.POR is a person's file, not a file of this format: its contents will be lost. Press <F6> "
         "again "
         "to overwrite. >",
         false, "NOTES.POR"},
        {"P2.DBF", "< WARNING! P2.DBF is a dBASE III file: its records will be lost. Press <F6> again to overwrite. >",
         false, "P2.DBF"},
        {"OUT", "< WARNING! Target file already exist. Press <F6> again to overwrite. >", false, "out.por"},
    };
    const std::string form = kDbase + "DB<Enter>x<Enter>";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TraxRun t;
        t.dir.put("notes.txt", notes);
        fs::create_symlink("notes.txt", t.dir / "SN.POR");
        fs::create_hard_link(t.dir / "notes.txt", t.dir / "HARD.POR");
        t.dir.put("NOTES.POR", notes);
        fs::copy_file(t.dir / "DB.DBF", t.dir / "P2.DBF");
        ASSERT_EQ(t.run(form + "EARLIER<F6><Enter><Enter>"), 3);  // a portable file of the package
        fs::rename(t.dir / "EARLIER.POR", t.dir / "out.por");
        const std::string before = t.read(c.kept);
        // The warning, answered with another key: nothing changes.
        EXPECT_EQ(t.run(form + c.name + "<F6>"), 3);
        const std::string said = box_text(t.screen).empty() ? t.screen.trimmed_row(22) : box_text(t.screen);
        EXPECT_NE(said.find(c.said), std::string::npos) << t.screen.text();
        // A warning that waits for F6 again is not called a failed conversion.
        EXPECT_TRUE(c.refused || !t.shows("CONVERSION FAILED")) << t.screen.text();
        EXPECT_EQ(t.run(form + c.name + "<F6><Enter><Left><Enter><F6><Enter>"), 3);
        EXPECT_EQ(t.read(c.kept), before);
        // The second F6 (on the message line, or in the box of a long
        // warning).
        EXPECT_EQ(t.run(form + c.name + "<F6><F6><Enter><Enter>"), 3);
        EXPECT_EQ(t.shows("successfully"), !c.refused) << t.screen.text();
        EXPECT_EQ(t.read(c.kept) == before, c.refused);
        EXPECT_EQ(t.read("notes.txt"), notes);
        EXPECT_TRUE(fs::is_symlink(t.dir / "SN.POR"));
        EXPECT_FALSE(fs::exists(t.dir / "OUT.POR"));
    }
}

TEST(TraxRun, AFailedDataManagerIsReported) {
    struct Case {
        const char* body;
        const char* message;
    } cases[] = {
        {"exit 4", "* Error in conversion. Check the import/export files. (error=4)"},
        {"kill -9 $$", "* Error in conversion. Check the import/export files. (error=137)"},
        {"exit 1", "* Error in conversion. Check the import/export files. (error=1)"},
    };
    for (const Case& c : cases) {
        TraxRun t;
        t.fake_data_manager(c.body);
        EXPECT_EQ(t.run(kSpss + "PEOPLE<Enter>x<Enter>OUT<F6><Enter>"), 3) << c.body;
        EXPECT_TRUE(t.shows(c.message)) << c.body;
        EXPECT_TRUE(t.shows("No target OUT.POR is made.")) << c.body;
        EXPECT_FALSE(t.shows("successfully")) << c.body;
    }
    // The reason the data manager gives is shown in a box: from its
    // listing, or, when it stopped before its listing, what it said on its
    // console. It never waits for a key behind the form: the key it asks
    // for is not taken from the converter's keys.
    struct Said {
        const char* body;
        const char* reason;
    } said[] = {
        {"echo ' *** ERROR *** INPUT FILE PEOPLE.POR: A CASE CANNOT BE READ.' >> ZOLMTRAX.OUT\nexit 4",
         "INPUT FILE PEOPLE.POR: A CASE CANNOT BE READ."},
        {"echo 'Unexpected Fatal error Open/Read   program startup file: X'\n"
         "echo 'Press any key to continue ...'\nread key && echo \"took $key\" > took.txt\nexit 4",
         "Unexpected Fatal error Open/Read   program startup file: X"},
    };
    for (const Said& c : said) {
        TraxRun t;
        t.fake_data_manager(c.body);
        EXPECT_EQ(t.run(kSpss + "PEOPLE<Enter>x<Enter>OUT<F6><Enter>"), 3) << c.body;
        EXPECT_TRUE(t.shows("CONVERSION FAILED")) << c.body;
        EXPECT_TRUE(t.shows(c.reason)) << c.body;
        EXPECT_FALSE(fs::exists(t.dir / "took.txt")) << c.body;
    }
}

// A converter ended by a signal while the data manager runs leaves
// nothing: the data manager is ended and waited for, and the command file,
// its lock and the data manager's start-up file are gone.
TEST(TraxRun, ASignalDuringATransferLeavesNothing) {
    for (const char* signal : {"TERM", "HUP"}) {
        TraxRun t;
        fs::create_directories(t.dir / "tmp");
        t.fake_data_manager("echo $$ > dm.pid\nexec sleep 30");
        testkit::ProgramRun r;
        r.dir = t.dir.path();
        r.keys = kSpss + "PEOPLE<Enter>x<Enter>OUT<F6><Enter>";
        r.env = "TMPDIR=" + testkit::shell_quote(t.dir.path() + "/tmp");
        r.command =
            "sh -c " + testkit::shell_quote(testkit::shell_quote(t.program) +
                                            " & while [ ! -s dm.pid ]; do sleep 0.05; done; kill -" + signal +
                                            " $!; wait $!; echo $? > trax.rc; if [ -e /proc/$(cat dm.pid) ]; then "
                                            "echo alive > dm.state; fi; exit 0");
        r.timeout = 60;
        EXPECT_EQ(testkit::run_program(r), 0) << signal;
        EXPECT_NE(t.read("trax.rc"), "0\n") << signal;
        EXPECT_EQ(t.read("dm.state"), "") << signal << ": the data manager is left running or unreaped";
        for (const char* gone : {"ZOLMTRAX.INP", ".ZOLMTRAX.INP.lock"}) EXPECT_FALSE(fs::exists(t.dir / gone)) << gone;
        EXPECT_TRUE(fs::is_empty(t.dir / "tmp")) << signal;
    }
}

// trax killed outright (kill -9) while its data manager starts: the data
// manager ends with it rather than writing the target with nobody told,
// and the command file it left is swept, so the next transfer there runs.
// The stand-in holds the real data manager back until trax is gone.
TEST(TraxRun, AConverterKilledOutrightLeavesNoDataManagerAndNoBlock) {
    TraxRun t;
    const std::string real = std::string(ZOLM_BIN_DIR) + "/trax";
    t.fake_data_manager("echo $$ > dm.pid\nread go < go.fifo\nexec " +
                        testkit::shell_quote(std::string(ZOLM_BIN_DIR) + "/zolmdmpc") + " \"$@\"");
    ASSERT_EQ(::mkfifo((t.dir / "go.fifo").c_str(), 0600), 0);
    testkit::ProgramRun r;
    r.dir = t.dir.path();
    r.keys = kSpss + "PEOPLE<Enter>x<Enter>OUT<F6><Enter>";
    r.command = "sh -c " +
                testkit::shell_quote(
                    testkit::shell_quote(t.program) +
                    " & while [ ! -s dm.pid ]; do sleep 0.05; done; kill -9 $!; wait $!; dm=$(cat dm.pid); echo go > "
                    "go.fifo; n=0; while [ $n -lt 1200 ] && [ -e /proc/$dm ] && [ \"$(cut -d' ' -f3 /proc/$dm/stat)\" "
                    "!= Z ]; do sleep 0.05; n=$((n+1)); done; if [ -e /proc/$dm ] && [ \"$(cut -d' ' -f3 "
                    "/proc/$dm/stat)\" != Z ]; then echo running > dm.state; fi; exit 0");
    r.timeout = 120;
    EXPECT_EQ(testkit::run_program(r), 0);
    EXPECT_EQ(t.read("dm.state"), "") << "the data manager runs on without its converter";
    EXPECT_FALSE(fs::exists(t.dir / "OUT.POR")) << "the data manager wrote the target with nobody told";
    ASSERT_TRUE(fs::exists(t.dir / "ZOLMTRAX.INP"));  // what the killed converter left
    t.program = real;
    EXPECT_EQ(t.run(kSpss + "PEOPLE<Enter>x<Enter>OUT<F6><Enter>"), 3);
    EXPECT_TRUE(t.shows("NOTES OF THE CONVERSION")) << t.screen.text();
    EXPECT_TRUE(fs::exists(t.dir / "OUT.POR"));
    EXPECT_FALSE(fs::exists(t.dir / "ZOLMTRAX.INP"));
}

// Two converters in one directory: a second one, started while the first
// one's data-manager run has the command file, is refused at its transfer
// with a message naming the file; the first one's command and listing stay
// its own.
TEST(TraxRun, ASecondConverterInTheSameDirectoryIsRefusedTheCommandFile) {
    TraxRun t;
    t.dir.put("second.txt", kSpss + "PEOPLE<Enter>x<Enter>OTHER<F6><Enter>");
    // Only the first run of the stand-in starts the second converter.
    t.fake_data_manager(
        "if [ ! -e started ]; then touch started; ZOLM_KEYS_FILE=second.txt ZOLM_SCREEN_DUMP=second.dump '" +
        t.program + "' > second.out 2>&1 < /dev/null; fi\ncp ZOLMTRAX.INP seen.txt\necho ' FIRST' >> ZOLMTRAX.OUT");
    EXPECT_EQ(t.run(kSpss + "PEOPLE<Enter>x<Enter>OUT<F6><Enter>"), 3);
    const std::string second = t.read("second.dump");
    EXPECT_NE(second.find("The file \"ZOLMTRAX.INP\" is in use by another program (trax, process"), std::string::npos)
        << second;
    EXPECT_NE(t.read("seen.txt").find("'OUT.POR'"), std::string::npos) << t.read("seen.txt");
    EXPECT_EQ(t.read("seen.txt").find("OTHER"), std::string::npos) << t.read("seen.txt");
    EXPECT_FALSE(fs::exists(t.dir / ".ZOLMTRAX.INP.lock"));
    const std::string listing = t.read("ZOLMTRAX.OUT");
    EXPECT_TRUE(listing.starts_with("\n ZOLM IMPORT/EXPORT DATA FILES\n\n INPUT FILE . . IS PEOPLE.POR"));
    // The converter's note of what the data manager could not keep follows.
    EXPECT_TRUE(
        listing.ends_with("OUT.POR  (ZOLM port file (fixed format) (.POR))\n\n FIRST\n *** NOTE *** THE "
                          "LABELS OF 2 VARIABLES (ID, SCORE) ARE NOT KEPT: THE PACKAGE'S FILE HAS NO PLACE FOR "
                          "THEM.\n"))
        << listing;
}

// A transfer leaves its listing in "ZOLMTRAX.OUT" and hands its commands
// to the data manager in "ZOLMTRAX.INP". A file of the user's under either
// name (found without regard to case, as the names are) is kept as it is,
// at the converter's start too; the data manager's road is refused with a
// message naming it (the files of a data-manager run by hand as what they
// are) and writes nothing; the converter's own road, which needs no
// command file, converts and says that its listing is not written. A
// listing trax left, in an earlier session too, is the converter's own and
// goes.
TEST(TraxRun, TheUsersFilesUnderTheWorkNamesAreKept) {
    const std::string listing = "< The file \"ZOLMTRAX.OUT\" is not a listing of trax: rename it to transfer. >";
    const std::string command = "< The file \"ZOLMTRAX.INP\" is not trax's own: rename it to transfer. >";
    const std::string hand_command =
        "READ SFILE IS 'A.POR'. PORT. CODE IS 'A       './\nSAVE SFILE IS 'B.SAS'. FORMAT IS SAS./\nfinish/\n";
    const std::string hand_listing =
        "*** NOTE *** DNEWS IS NOT IN THE ENVIRONMENT.\n\nINPUT FILE\nFILE. . . IS     A.POR\n";
    struct Case {
        const char* name;
        std::string bytes, keys, message;  // message empty: the conversion is done
    } cases[] = {
        {"ZOLMTRAX.OUT", "my notes\n", kSpss + "PEOPLE<Enter>x<Enter>OUT<F6>", listing},
        {"ZOLMTRAX.INP", "my notes\n", kSpss + "PEOPLE<Enter>x<Enter>OUT<F6><Enter>", command},
        {"ZOLMTRAX.INP", hand_command, kSpss + "PEOPLE<Enter>x<Enter>OUT<F6><Enter>",
         "< \"ZOLMTRAX.INP\" is for a data-manager run by hand: rename it to transfer. >"},
        {"ZOLMTRAX.OUT", hand_listing, kSpss + "PEOPLE<Enter>x<Enter>OUT<F6>",
         "< \"ZOLMTRAX.OUT\" is of a data-manager run by hand: rename it to transfer. >"},
        {"zolmtrax.out", "my notes\n", kDbase + "DB<Enter>x<Enter>OUT<F6><Enter>", ""},
        {"ZOLMTRAX.OUT", hand_listing, kDbase + "DB<Enter>x<Enter>OUT<F6><Enter>", ""},
        {"ZOLMTRAX.INP", hand_command, kDbase + "DB<Enter>x<Enter>OUT<F6><Enter>", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ": " + c.keys);
        TraxRun t;
        t.dir.put(c.name, c.bytes);
        EXPECT_EQ(t.run("<F7>"), 0);
        EXPECT_EQ(t.run(c.keys), 3);
        if (c.message.empty()) {
            EXPECT_TRUE(fs::exists(t.dir / "OUT.POR")) << t.screen.text();
            if (std::string(c.name) != "ZOLMTRAX.INP") {
                EXPECT_TRUE(t.shows("THE LISTING IS NOT WRITTEN")) << t.screen.text();
            }
        } else {
            EXPECT_TRUE(t.shows(c.message)) << t.screen.text();
            EXPECT_FALSE(t.shows("successfully"));
            EXPECT_FALSE(fs::exists(t.dir / "OUT.POR"));
        }
        EXPECT_EQ(t.read(c.name), c.bytes);
    }
    // The converter's listing begins with its heading; one of an earlier
    // session goes at the start.
    TraxRun t;
    const std::string earlier = "\r\n ZOLM IMPORT/EXPORT DATA FILES\r\n\r\n THE FILE IS CONVERTED.\r\n";
    t.dir.put("ZOLMTRAX.OUT", earlier);
    EXPECT_EQ(t.run("<F7>"), 0);
    EXPECT_FALSE(fs::exists(t.dir / "ZOLMTRAX.OUT"));
    t.dir.put("ZOLMTRAX.OUT", earlier);
    EXPECT_EQ(t.run(kSpss + "PEOPLE<Enter>x<Enter>OUT<F6><Enter><Enter><F7>"), 0);
    EXPECT_TRUE(fs::exists(t.dir / "OUT.POR"));
    const std::string written = t.read("ZOLMTRAX.OUT");
    EXPECT_TRUE(
        written.starts_with("\n ZOLM IMPORT/EXPORT DATA FILES\n\n INPUT FILE . . IS PEOPLE.POR  (SPSS port "
                            "file format (.POR))\n OUTPUT FILE. . IS OUT.POR  (ZOLM port file (fixed format) "
                            "(.POR))\n"))
        << written;
    EXPECT_NE(written.find("FILE NAME IS     OUT.POR"), std::string::npos) << written;
    EXPECT_EQ(written.find("THE FILE IS CONVERTED."), std::string::npos) << written;
}

// A second converter started in the directory of one still open, even to
// quit at once, leaves the first one's listing; once the first has ended,
// a start removes it as the listing of an earlier session.
TEST(TraxRun, TheListingOfAConverterStillOpenStaysAtAnotherStart) {
    TraxRun t;
    testkit::PtyProgram first;
    if (!first.start(t.dir.path(), {t.program}, {"TERM=xterm"})) GTEST_SKIP() << "no pseudo-terminals here";
    ASSERT_TRUE(first.wait_key_wait()) << testkit::terminal_text(first.output());
    for (const char* k : {"x", "\x1b[B", "\r", "DB\r", "x", "\r", "OUT"}) {
        first.type(k);
        ASSERT_TRUE(first.wait_key_wait()) << k << testkit::terminal_text(first.output());
    }
    first.type("\x1b[17~");  // F6
    ASSERT_TRUE(first.wait_for("code name")) << testkit::terminal_text(first.output());
    ASSERT_TRUE(first.wait_key_wait());
    first.type("\r");
    ASSERT_TRUE(first.wait_for("NOTES OF THE CONVERSION")) << testkit::terminal_text(first.output());
    ASSERT_TRUE(first.wait_key_wait());
    first.type("\r");
    ASSERT_TRUE(first.wait_for("successfully")) << testkit::terminal_text(first.output());
    ASSERT_TRUE(first.wait_key_wait());
    const std::string listing = t.read("ZOLMTRAX.OUT");
    ASSERT_NE(listing.find(" INPUT FILE . . IS DB.DBF"), std::string::npos) << listing;
    EXPECT_EQ(t.run("<Wait><F7>"), 0);
    EXPECT_EQ(t.read("ZOLMTRAX.OUT"), listing);
    first.type("\x1b[18~");  // F7
    EXPECT_EQ(first.wait_end(), 0);
    EXPECT_EQ(t.read("ZOLMTRAX.OUT"), listing);
    EXPECT_EQ(t.run("<Wait><F7>"), 0);
    EXPECT_FALSE(fs::exists(t.dir / "ZOLMTRAX.OUT"));
}

TEST(TraxRun, PrintAndShellKeys) {
    // F3 hands the view's lines to the print command (F2 leaves the view:
    // an Esc typed ahead would stop the view itself).
    TraxRun t;
    t.dir.put("print.sh", "#!/bin/sh\ncp \"$1\" printed.txt\n");
    fs::permissions(t.dir / "print.sh", fs::perms::owner_all);
    // The keys run out at the notice that names the command and the file
    // (on the message row, or in a box that waits for a key when the
    // temporary directory's name makes it long).
    EXPECT_EQ(t.run(kDbase + "DB<F2><F2><F3>", "ZOLMPRINT=./print.sh"), 3);
    EXPECT_TRUE(t.shows("The view printed with ./print.sh"));
    EXPECT_NE(t.read("printed.txt").find("beta      \xB3-2.000000\xB3"), std::string::npos);
    // A control character of a text reaches the printer as it is shown,
    // never as itself.
    std::string tab = small_dbf({}, 1);
    tab[32 + 11] = 'C';  // the field holds a text
    t.dir.put("TAB.DBF", tab + " a\tb       ");
    EXPECT_EQ(t.run(kDbase + "TAB<F2><F2><F3>", "ZOLMPRINT=./print.sh"), 3);
    const std::string printed = t.read("printed.txt");
    EXPECT_NE(printed.find("a^Ib"), std::string::npos) << printed;
    EXPECT_EQ(printed.find('\t'), std::string::npos) << printed;
    // The view's notes are printed under its rows: the "*" of a record
    // marked deleted, a damaged deletion mark.
    std::string marks = small_dbf({"1", "2", "3"}, 3);
    marks[65] = '*';
    marks[76] = 'X';
    t.dir.put("MARKS.DBF", marks);
    EXPECT_EQ(t.run(kDbase + "MARKS<F2><Enter><F2><F3>", "ZOLMPRINT=./print.sh"), 3);
    const std::string noted = t.read("printed.txt");
    const auto rows_end = noted.find("3.000000");
    EXPECT_NE(rows_end, std::string::npos) << noted;
    for (const char* note :
         {"\"*\" marks a record deleted in the database", "record 2 is damaged: its deletion mark"}) {
        const auto at = noted.find(note);
        EXPECT_TRUE(at != std::string::npos && at > rows_end) << note << "\n" << noted;
    }

    // F5 runs the user's shell after a key; Esc at the notice runs nothing.
    t.dir.put("shell.sh", "#!/bin/sh\necho ran >> shell.txt\n");
    fs::permissions(t.dir / "shell.sh", fs::perms::owner_all);
    EXPECT_EQ(t.run("<F5><Esc><F7>", "SHELL=./shell.sh"), 0);
    EXPECT_FALSE(fs::exists(t.dir / "shell.txt"));
    EXPECT_EQ(t.run("<F5>x<F7>", "SHELL=./shell.sh"), 0);
    EXPECT_EQ(t.read("shell.txt"), "ran\n");
}

// The frame's top row, as the converter starts, stays whole whatever it
// shows while it works or after it.
std::string TitleRow() {
    TraxRun t;
    t.run("");
    return t.screen.trimmed_row(0);
}

TEST(TraxRun, TheFrameStaysWhole) {
    const std::string title = TitleRow();
    ASSERT_NE(title.find(" IMPORT/EXPORT DATA FILES "), std::string::npos);
    TraxRun t;
    t.dir.put("print.sh", "#!/bin/sh\nexit 0\n");
    fs::permissions(t.dir / "print.sh", fs::perms::owner_all);
    struct Case {
        std::string keys, shown;
    } cases[] = {
        {kDbase + "DB<F2><F2>", "SIZE: Row="},                                     // a view's size and rows
        {kDbase + "DB<F2><F2><F3>", "printed with ./print.sh"},                    // the print notice
        {kDbase + "DB<F2><F2><F9>", "File Format: < Press ANY key to view"},       // start over
        {kDbase + "DB<Enter>x<Enter>OUT<F6><Enter><Enter>", "successfully done"},  // a conversion and its notes
        // The form stays behind the questions of a conversion.
        {kDbase + "DB<Enter>x<Enter>OUT<F6>", "File Name: OUT"},
        {kLotus + "SHEET<Enter>x<Enter>OUT<F6><Enter>", "File Name: SHEET"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(t.run(c.keys, "ZOLMPRINT=./print.sh"), 3) << c.keys;
        EXPECT_EQ(t.screen.trimmed_row(0), title) << c.keys;
        EXPECT_TRUE(t.shows(c.shown)) << c.keys;
        EXPECT_FALSE(t.shows("Reading file")) << c.keys;
        // The message line and the notice row keep the frame's sides.
        for (const int r : {11, 22}) {
            const std::string row = t.screen.row(r);
            EXPECT_TRUE(row.starts_with("\u2551") && row.ends_with("\u2551")) << c.keys << ": " << row;
        }
    }
}

// The format list is longer than its window: it shows a scroll bar.
TEST(TraxRun, TheFormatListHasAScrollBar) {
    TraxRun t;
    EXPECT_EQ(t.run("x"), 3);
    EXPECT_TRUE(t.shows("\u2502 ZOLM port file (fixed format) (.POR)\u2191\u2502")) << t.screen.text();
    EXPECT_TRUE(t.shows("\u2193\u2502")) << t.screen.text();
}

// Why a transfer could not run, in the system's words, on the message line
// and whole in a box; the frame stays whole.
TEST(TraxRun, FailuresSayTheSystemsReason) {
    TraxRun locked;
    fs::create_directory(locked.dir / ".ZOLMTRAX.INP.lock");  // the command file cannot be locked
    EXPECT_EQ(locked.run(kSpss + "PEOPLE<Enter>x<Enter>OUT<F6><Enter>"), 3);
    EXPECT_TRUE(locked.shows("Error in writing the file \"ZOLMTRAX.INP\": cannot lock")) << locked.screen.text();
    EXPECT_TRUE(locked.shows("Is a directory")) << locked.screen.text();
    EXPECT_FALSE(locked.shows("in use by another program"));
    EXPECT_EQ(locked.screen.trimmed_row(0), TitleRow());

    TraxRun alone;
    alone.fake_data_manager("exit 0");
    fs::remove(alone.dir / "bin/zolmdmpc");
    EXPECT_EQ(alone.run(kSpss + "PEOPLE<Enter>x<Enter>OUT<F6><Enter>"), 3);
    EXPECT_TRUE(alone.shows("Error in running \"zolmdmpc XA ZOLMTRAX.INP\": the data manager")) << alone.screen.text();
    EXPECT_TRUE(alone.shows("is not in the program")) << alone.screen.text();
    EXPECT_EQ(alone.screen.trimmed_row(0), TitleRow());
}

// A Lotus 2.1 worksheet of rows of cells: a text (a label, prefix "'")
// or a number.
struct Wk1Cell {
    bool text;
    std::string label;
    double number = 0;
};
std::string wk1(const std::vector<std::vector<Wk1Cell>>& rows) {
    const auto u16 = [](int v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF)}; };
    const auto record = [&](int type, const std::string& body) { return u16(type) + u16(int(body.size())) + body; };
    std::string out = record(0x00, u16(0x406));
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            const Wk1Cell& x = rows[r][c];
            const std::string at = "\xFF" + u16(int(c)) + u16(int(r));
            if (x.text) {
                out += record(0x0F, at + "'" + x.label + std::string(1, '\0'));
            } else {
                char b[8];
                std::memcpy(b, &x.number, 8);
                out += record(0x0E, at + std::string(b, 8));
            }
        }
    return out + record(0x01, "");
}

// The names of the SPSS portable file or SAS transport file as an
// outside reader gives them (PSPP, pandas): its first CSV line, or
// "REFUSED"; nothing when it is not installed.
std::optional<std::string> outside_names(const fs::path& file, bool sas) {
    const std::string csv = (file.parent_path() / "names.csv").string();
    const std::string probe = sas ? "/usr/bin/python3 -c 'import pandas; pandas.read_sas' >/dev/null 2>&1"
                                  : "pspp-convert --version >/dev/null 2>&1";
    if (std::system(probe.c_str()) != 0) return std::nullopt;
    fs::remove(csv);
    const std::string cmd =
        sas ? "/usr/bin/python3 -c \"import pandas,sys; pandas.read_sas(sys.argv[1], format='xport', "
              "encoding='latin-1').to_csv(sys.argv[2], index=False)\" '" +
                  file.string() + "' '" + csv + "' 2>/dev/null"
            : "pspp-convert '" + file.string() + "' '" + csv + "' 2>/dev/null";
    if (std::system(cmd.c_str()) != 0) return "REFUSED";
    std::string line = testkit::read_text(csv);
    line = line.substr(0, line.find_first_of("\r\n"));
    return line;
}

// Names every SPSS and SAS reader takes, made from a worksheet's names row
// through the package's portable file: the package's own readers, PSPP and
// pandas read them back, and the listing names each change.
TEST(TraxRun, NamesEveryReaderTakes) {
    TraxRun t;
    const std::vector<std::string> given = {"_x",  "#a",   "@b",        "$c",  "ALL", "BY",
                                            "1st", "x(1)", "M\x81ller", "X.1", "X_1"};
    std::vector<Wk1Cell> names, values;
    for (std::size_t i = 0; i < given.size(); ++i) {
        names.push_back({true, given[i]});
        values.push_back({false, "", double(i + 1)});
    }
    t.dir.put("N.WK1", wk1({names, values}));
    ASSERT_EQ(t.run(kLotus + "N<Enter>x<Enter>N<F6><Enter><Enter>"), 3);
    ASSERT_TRUE(fs::exists(t.dir / "N.POR")) << t.screen.text();
    ASSERT_EQ(t.run(pick(0) + "N<Enter>x<Down><Enter>S<F6><Enter>"), 3);
    const std::string spss_listing = t.read("ZOLMTRAX.OUT");
    ASSERT_EQ(t.run(pick(0) + "N<Enter>x<Enter>X<F6><Enter>"), 3);
    const std::string sas_listing = t.read("ZOLMTRAX.OUT");
    const std::vector<std::string> spss = {"V_X",  "V_A", "V_B",    "V_C", "VALL", "VBY",
                                           "V1ST", "X_1", "M_LLER", "X.1", "X_12"};
    const std::vector<std::string> sas = {"_X", "_A", "_B", "_C", "ALL", "BY", "V1ST", "X_1", "M_LLER", "X_12", "X_13"};
    std::vector<std::string> got;
    {
        const auto in = zolm::kit::open_read_source(t.dir / "S.POR");
        ASSERT_TRUE(in);
        zolm::convert::SpssPortReader r(*in);
        ASSERT_EQ(r.is_SPSSFile(), 1);
        ASSERT_TRUE(r.SPSSgetFileInfo());
        for (const auto& v : r.variables()) got.push_back(v.name);
        EXPECT_EQ(got, spss);
    }
    got.clear();
    {
        const auto in = zolm::kit::open_read_source(t.dir / "X.SAS");
        ASSERT_TRUE(in);
        zolm::convert::SasTransportReader r(*in);
        std::int32_t n = 0;
        ASSERT_EQ(r.is_SASFile(n), 1);
        ASSERT_TRUE(r.SASgetFileInfo());
        for (const auto& v : r.variables()) got.push_back(v.name);
        EXPECT_EQ(got, sas);
    }
    const auto joined = [](const std::vector<std::string>& v) {
        std::string s;
        for (const auto& n : v) s += (s.empty() ? "" : ",") + n;
        return s;
    };
    // Every change is in the listing.
    for (std::size_t i = 0; i < spss.size(); ++i) {
        if (spss[i] == given[i]) continue;
        EXPECT_NE(spss_listing.find(" IS WRITTEN AS " + spss[i] + "."), std::string::npos) << spss[i] << spss_listing;
    }
    for (const char* line :
         {"VARIABLE _x IS WRITTEN AS V_X.", "VARIABLE ALL IS WRITTEN AS VALL.", "VARIABLE X_1 IS WRITTEN AS X_12."})
        EXPECT_NE(spss_listing.find(line), std::string::npos) << line << "\n" << spss_listing;
    EXPECT_NE(sas_listing.find("VARIABLE X.1 IS WRITTEN AS X_12."), std::string::npos) << sas_listing;
    const auto pspp = outside_names(t.dir / "S.POR", false);
    const auto pandas = outside_names(t.dir / "X.SAS", true);
    if (pspp) {
        EXPECT_EQ(*pspp, joined(spss)) << "PSPP";
    }
    if (pandas) {
        EXPECT_EQ(*pandas, joined(sas)) << "pandas";
    }
    std::cout << "[ PSPP ] " << pspp.value_or("not installed") << "\n[ pandas ] " << pandas.value_or("not installed")
              << "\n";
    if (!pspp || !pandas) GTEST_SKIP() << "GNU PSPP or python3-pandas is not installed: outside readers not run";
}

// Control characters of a worksheet reach no listing and no file: a cell
// holding a terminal's title sequence and a name holding a clear-screen.
TEST(TraxRun, ControlCharactersOfASheetStayOut) {
    TraxRun t;
    const std::string esc = "\x1b]0;PWNED\x07 xyzzy";
    t.dir.put("E.WK1", wk1({{{true, "\x1b[2Jab"}, {true, "T"}}, {{false, "", 1}, {true, esc}}}));
    ASSERT_EQ(t.run(kLotus + "E<Enter>x<Enter>E<F6><Enter><Enter>"), 3);
    const std::string listing = t.read("ZOLMTRAX.OUT");
    EXPECT_EQ(listing.find('\x1b'), std::string::npos) << listing;
    EXPECT_NE(listing.find("^[]0;PWNED^G xyzzy"), std::string::npos) << listing;
    const std::string por = t.read("E.POR");
    EXPECT_EQ(por.find('\x1b'), std::string::npos) << por;
    ASSERT_EQ(t.run(pick(0) + "E<Enter>x<Down><Enter>S<F6><Enter>"), 3);
    EXPECT_EQ(t.read("S.POR").find('\x1b'), std::string::npos);
    EXPECT_EQ(t.read("ZOLMTRAX.OUT").find('\x1b'), std::string::npos);
}

// A box of more notes than the screen holds scrolls and says how many
// lines it holds: End shows the last note and the key line; after the box
// the form shows the success line.
TEST(TraxRun, ALongNotesBoxScrollsToItsEnd) {
    TraxRun t;
    // 30 cases of 30^204 (about 1E+301), which the package cannot hold.
    std::string cases;
    for (int i = 0; i < 30; ++i) cases += "1+6O/";
    t.dir.put("MANY.POR", zolm::convert::test::spss_portable("41/70/1/X5/8/2/5/8/2/F" + cases + "Z"));
    const std::string keys = kSpss + "MANY<Enter>x<Enter>OUT<F6><Enter>";
    // Each run converts afresh.
    const auto run = [&](const std::string& more) {
        fs::remove(t.dir / "OUT.POR");
        return t.run(keys + more);
    };
    EXPECT_EQ(run(""), 3);
    EXPECT_TRUE(t.shows("CASE 1, VARIABLE X: THE VALUE")) << t.screen.text();
    EXPECT_TRUE(t.shows("(Lines 1-20 of 60. PgUp PgDn Home End; ANY other key to continue.)")) << t.screen.text();
    EXPECT_FALSE(t.shows("CASE 30,")) << t.screen.text();
    EXPECT_EQ(run("<Wait><End>"), 3);
    EXPECT_TRUE(t.shows("CASE 30, VARIABLE X: THE VALUE")) << t.screen.text();
    EXPECT_TRUE(t.shows("(Lines 41-60 of 60. PgUp PgDn Home End; ANY other key to continue.)")) << t.screen.text();
    std::cout << t.screen.text();
    EXPECT_EQ(run("<Wait><PgDn><PgDn><PgDn><Up><Home><Down>"), 3);
    EXPECT_TRUE(t.shows("(Lines 2-21 of 60.")) << t.screen.text();
    EXPECT_EQ(run("<Wait><End><Enter>"), 3);
    EXPECT_TRUE(t.shows("< ***** File conversion has been successfully done. ***** >")) << t.screen.text();
    EXPECT_FALSE(t.shows("CASE 30,")) << t.screen.text();
}

// A message box is answered only by keys typed after it shows: the keys
// typed ahead of it (here with the key that brought it) wait for the form
// after it, in their order; a box that scrolls reads only keys typed while
// it shows.
TEST(TraxRun, ABoxIsAnsweredOnlyByKeysTypedAfterItShows) {
    const std::string sysinfo = "<Ctrl-F1>" + kDbase;  // the format typed ahead of the box
    TraxRun t;
    EXPECT_EQ(t.run(sysinfo + "<Wait>"), 3);
    EXPECT_TRUE(t.shows(" SYSINFO ")) << t.screen.text();
    EXPECT_FALSE(t.shows("dBASE III")) << t.screen.text();
    EXPECT_EQ(t.run(sysinfo + "<Wait><Space><Wait>"), 3);
    EXPECT_FALSE(t.shows(" SYSINFO ")) << t.screen.text();
    EXPECT_TRUE(t.shows("File Format: dBASE III")) << "the keys typed ahead were lost\n" << t.screen.text();

    // 30 cases of 30^204, which the package cannot hold: 60 lines of notes.
    std::string cases;
    for (int i = 0; i < 30; ++i) cases += "1+6O/";
    t.dir.put("MANY.POR", zolm::convert::test::spss_portable("41/70/1/X5/8/2/5/8/2/F" + cases + "Z"));
    // Enter typed ahead of the notes box, End once it shows.
    EXPECT_EQ(t.run(kSpss + "MANY<Enter>x<Enter>OUT<F6><Enter><Enter><Wait><End><Wait>"), 3);
    EXPECT_TRUE(t.shows("(Lines 41-60 of 60. PgUp PgDn Home End; ANY other key to continue.)")) << t.screen.text();
}

// An Esc typed while the data manager works has nothing left to stop: the
// success message stays.
TEST(TraxRun, AnEscTypedDuringTheWorkKeepsTheResult) {
    TraxRun t;
    fs::copy_file(kData + "sasxport/tests/data/codes.xpt", t.dir / "CODES.SAS");
    EXPECT_EQ(t.run(kSas + "CODES<Enter>x<Down><Enter>OUT<F6><Esc>"), 3);
    EXPECT_TRUE(t.shows("< ***** File conversion has been successfully done. ***** >")) << t.screen.text();
}

// While the data manager runs, the converter waits for it and Esc has
// nothing to stop: the screen does not offer it, and an Esc typed then
// changes nothing. The converter's own conversion offers it.
TEST(TraxRun, EscIsOfferedOnlyWhereItStopsTheWork) {
    TraxRun t;
    // The data manager waits for the test (20 seconds at most).
    t.fake_data_manager("i=0; while [ ! -e go ] && [ $i -lt 400 ]; do sleep 0.05; i=$((i+1)); done");
    const std::string esc_line = "Press <ESC> to abort \"Transfer\"";
    const char* down = "\x1b[B";
    const auto start = [&t](testkit::PtyProgram& p, const std::vector<std::string>& keys) {
        if (!p.start(t.dir.path(), {t.program}, {"TERM=xterm"})) return false;
        EXPECT_TRUE(p.wait_key_wait()) << p.output();
        for (const std::string& k : keys) {
            p.type(k);
            EXPECT_TRUE(p.wait_key_wait()) << k << testkit::terminal_text(p.output());
        }
        p.type("\x1b[17~");  // F6
        EXPECT_TRUE(p.wait_for("code name")) << testkit::terminal_text(p.output());
        EXPECT_TRUE(p.wait_key_wait());
        p.type("\r");
        return true;
    };
    std::vector<std::string> spss{"x"};
    for (int i = 0; i < 10; ++i) spss.push_back(down);
    for (const char* k : {"\r", "PEOPLE\r", "x", "\r", "OUT"}) spss.push_back(k);
    testkit::PtyProgram dm;
    if (!start(dm, spss)) GTEST_SKIP() << "no pseudo-terminals here";
    ASSERT_TRUE(dm.wait_for("Converting with the data manager")) << testkit::terminal_text(dm.output());
    EXPECT_EQ(testkit::terminal_text(dm.output()).find(esc_line), std::string::npos)
        << testkit::terminal_text(dm.output());
    // Keys typed while the work goes on answer no box shown after it.
    dm.type("\x1b");
    dm.type("x\r");
    dm.drain(300);
    t.dir.put("go", "");
    // The notes of what the package does not keep close with a key, a
    // function key too ("ANY key").
    ASSERT_TRUE(dm.wait_for("NOTES OF THE CONVERSION")) << testkit::terminal_text(dm.output());
    ASSERT_TRUE(dm.wait_key_wait());
    EXPECT_EQ(testkit::terminal_text(dm.output()).find("successfully"), std::string::npos)
        << "the notes closed by a key typed before they showed";
    dm.type("\x1b[21~");  // F10
    EXPECT_TRUE(dm.wait_for("successfully")) << testkit::terminal_text(dm.output());

    // dBASE III: the code name, then the converter writes the file itself.
    testkit::PtyProgram own;
    ASSERT_TRUE(start(own, {"x", down, "\r", "DB\r", "x", "\r", "OWN"}));
    EXPECT_TRUE(own.wait_for(esc_line)) << testkit::terminal_text(own.output());
}

// A key a person types while the converter's own transfer goes on never
// hides the Esc typed after it: the transfer stops and the target stays as
// it was.
TEST(TraxRun, AKeyTypedDuringTheTransferNeverHidesTheEscAfterIt) {
    TraxRun t;
    // 60,000 records of 60 number fields: seconds of work.
    constexpr int kFields = 60, kRecords = 60000;
    std::string db(32, '\0');
    db[0] = 0x03;
    for (int i = 0; i < 4; ++i) db[4 + i] = static_cast<char>((kRecords >> (8 * i)) & 0xFF);
    const int head = 32 * (kFields + 1) + 1, record = 1 + 8 * kFields;
    db[8] = static_cast<char>(head & 0xFF), db[9] = static_cast<char>(head >> 8);
    db[10] = static_cast<char>(record & 0xFF), db[11] = static_cast<char>(record >> 8);
    for (int f = 0; f < kFields; ++f) {
        std::string field(32, '\0');
        const std::string name = "V" + std::to_string(f + 1);
        field.replace(0, name.size(), name);
        field[11] = 'N';
        field[16] = 8;
        db += field;
    }
    db += "\x0D";
    std::string row = " ";
    for (int f = 0; f < kFields; ++f) row += "    12.5";
    for (int r = 0; r < kRecords; ++r) db += row;
    t.dir.put("DB.DBF", db);
    t.dir.put("OWN.POR", "old");
    const char* down = "\x1b[B";
    const char* f6 = "\x1b[17~";
    testkit::PtyProgram p;
    if (!p.start(t.dir.path(), {t.program}, {"TERM=xterm"})) GTEST_SKIP() << "no pseudo-terminals here";
    ASSERT_TRUE(p.wait_key_wait()) << p.output();
    for (const char* k : {"x", down, "\r", "DB\r", "x", "\r", "OWN", f6}) {
        p.type(k);
        ASSERT_TRUE(p.wait_key_wait()) << k << testkit::terminal_text(p.output());
    }
    ASSERT_TRUE(p.wait_for("overwrite")) << testkit::terminal_text(p.output());
    ASSERT_TRUE(p.wait_key_wait());
    p.type(f6);  // in the box of the warning: the second F6
    // Reading the 29 MB source before the question takes a second alone and
    // many more on a loaded machine: the waits are generous.
    constexpr int kLoaded = 90;
    ASSERT_TRUE(p.wait_for("code name", kLoaded)) << testkit::terminal_text(p.output());
    ASSERT_TRUE(p.wait_key_wait(kLoaded));
    p.type("\r");
    ASSERT_TRUE(p.wait_for("Press <ESC> to abort", kLoaded)) << testkit::terminal_text(p.output());
    p.type("x");
    p.drain(100);
    p.type("\x1b");
    EXPECT_TRUE(p.wait_for("The target OWN.POR is left as it was.", kLoaded)) << testkit::terminal_text(p.output());
    EXPECT_EQ(t.read("OWN.POR"), "old");
}

// Ctrl-C at the terminal while the data manager runs interrupts it: it
// stops before its next case, the target stays as it was, and the form
// says the conversion was not completed and the target was left so.
TEST(TraxRun, CtrlCStopsTheDataManagerAndKeepsTheTarget) {
    TraxRun t;
    std::string cases = "41/70/1/X5/8/2/5/8/2/F";
    for (int i = 0; i < 3000000; ++i) cases += "1/";
    t.dir.put("BIG.POR", zolm::convert::test::spss_portable(cases + "Z"));
    t.dir.put("OUT.SAS", "old");
    const char* down = "\x1b[B";
    const char* f6 = "\x1b[17~";
    fs::create_directories(t.dir / "tmp");
    testkit::PtyProgram p;
    if (!p.start(t.dir.path(), {t.program}, {"TERM=xterm", "TMPDIR=" + std::string(t.dir / "tmp")}))
        GTEST_SKIP() << "no pseudo-terminals here";
    ASSERT_TRUE(p.wait_key_wait()) << p.output();
    std::vector<std::string> keys{"x"};
    for (int i = 0; i < 10; ++i) keys.push_back(down);
    for (const char* k : {"\r", "BIG\r", "x", down, "\r", "OUT", f6}) keys.push_back(k);
    for (const std::string& k : keys) {
        p.type(k);
        ASSERT_TRUE(p.wait_key_wait()) << testkit::terminal_text(p.output());
    }
    ASSERT_TRUE(p.wait_for("overwrite")) << testkit::terminal_text(p.output());
    ASSERT_TRUE(p.wait_key_wait());
    p.type(f6);  // in the box of the warning: the second F6
    ASSERT_TRUE(p.wait_for("Converting with the data manager")) << testkit::terminal_text(p.output());
    // Once the data manager reads (its scratch file is there).
    const auto reading = [&t] {
        for (const auto& e : fs::directory_iterator(t.dir / "tmp"))
            if (e.path().filename().string().starts_with("zolmdm")) return true;
        return false;
    };
    for (int i = 0; i < 200 && !reading(); ++i) p.drain(50);
    // A key typed first hides nothing.
    p.type("x");
    p.drain(100);
    p.type("\x03");
    EXPECT_TRUE(p.wait_for("***** Abort: Conversion process not completed! *****", 30))
        << testkit::terminal_text(p.output());
    EXPECT_TRUE(p.wait_for("The target OUT.SAS is left as it was.", 30)) << testkit::terminal_text(p.output());
    EXPECT_EQ(t.read("OUT.SAS"), "old");
    const std::string listing = t.read("ZOLMTRAX.OUT");
    EXPECT_NE(listing.find("*** FAILURE *** RUN STOPPED BY A SIGNAL: Interrupt"), std::string::npos) << listing;
    EXPECT_EQ(listing.find("CASES CONVERTED"), std::string::npos) << listing;
    EXPECT_FALSE(reading()) << "a scratch file is left";
}

// Ctrl-C that comes once the data manager has put its whole target in
// place (the stand-in renames it as the interrupt comes) is a done
// conversion: the form says the stop came too late and the target is
// made. A Ctrl-C on the form afterwards leaves what the form says.
TEST(TraxRun, CtrlCAfterTheDataManagerPutItsTargetInPlaceIsADoneConversion) {
    TraxRun t;
    fs::copy_file(kData + "sasxport/tests/data/people.xpt", t.dir / "whole.xpt");
    t.fake_data_manager(
        "trap 'cp whole.xpt new.xpt && mv new.xpt OUT.SAS; "
        "echo \"*** FAILURE *** RUN STOPPED BY A SIGNAL: Interrupt\" >> ZOLMTRAX.OUT; exit 130' INT\n"
        "touch ready\nwhile :; do sleep 0.05; done");
    const char* down = "\x1b[B";
    testkit::PtyProgram p;
    if (!p.start(t.dir.path(), {t.program}, {"TERM=xterm"})) GTEST_SKIP() << "no pseudo-terminals here";
    ASSERT_TRUE(p.wait_key_wait()) << p.output();
    std::vector<std::string> keys{"x"};
    for (int i = 0; i < 10; ++i) keys.push_back(down);
    for (const char* k : {"\r", "PEOPLE\r", "x", down, "\r", "OUT", "\x1b[17~"}) keys.push_back(k);
    for (const std::string& k : keys) {
        p.type(k);
        if (k != keys.back()) {
            ASSERT_TRUE(p.wait_key_wait()) << testkit::terminal_text(p.output());
        }
    }
    for (int i = 0; i < 600 && !fs::exists(t.dir / "ready"); ++i) p.drain(50);
    ASSERT_TRUE(fs::exists(t.dir / "ready")) << testkit::terminal_text(p.output());
    p.type("\x03");
    EXPECT_TRUE(p.wait_for("The stop came after the conversion was done", 30)) << testkit::terminal_text(p.output());
    ASSERT_TRUE(p.wait_key_wait());
    EXPECT_NE(testkit::unwrapped(testkit::terminal_text(p.output()))
                  .find(testkit::unwrapped("The stop came after the conversion was done: the target OUT.SAS is made.")),
              std::string::npos)
        << testkit::terminal_text(p.output());
    EXPECT_EQ(testkit::terminal_text(p.output()).find("CONVERSION FAILED"), std::string::npos)
        << testkit::terminal_text(p.output());
    p.type("\r");  // the box put away
    ASSERT_TRUE(p.wait_key_wait());
    p.type("\x03");
    ASSERT_TRUE(p.wait_key_wait());
    EXPECT_NE(testkit::terminal_text(p.output()).find("File conversion has been successfully done"), std::string::npos)
        << testkit::terminal_text(p.output());
    p.type("\x1b[18~");  // F7: quit
    EXPECT_EQ(p.wait_end(), 0);
    EXPECT_EQ(t.read("OUT.SAS"), t.read("whole.xpt"));
    const std::string listing = t.read("ZOLMTRAX.OUT");
    EXPECT_TRUE(listing.ends_with(" The stop came after the conversion was done: the target OUT.SAS is made.\n"))
        << listing;
}

// SAS zeros in every form are 0 and its Latin-1 texts keep their
// characters (a TAB too), through the data manager to an SPSS portable file and to the
// package's portable file; PSPP's texts reach a SAS file in Latin-1. A SAS
// target is labelled from its source's label, or not at all. The listing
// names the files read and written.
TEST(TraxRun, ZerosAndTextsArriveWhole) {
    TraxRun t;
    fs::copy_file(kData + "sasxport/tests/data/zeros_texts.xpt", t.dir / "S.SAS");
    fs::copy_file(kData + "spssport/tests/data/texts.por", t.dir / "T.POR");

    EXPECT_EQ(t.run(kSas + "S<Enter>x<Down><Enter>OUT<F6><Enter>"), 3);
    EXPECT_TRUE(t.shows("successfully done")) << t.screen.text();
    const std::string listing = t.read("ZOLMTRAX.OUT");
    for (const char* line :
         {"FILE. . . IS     S.SAS", "KIND. . . IS     SAS TRANSPORT FILE", "LABEL . . IS     Special",
          "FILE. . . IS     OUT.POR", "KIND. . . IS     SPSS PORTABLE FILE"})
        EXPECT_NE(listing.find(line), std::string::npos) << line << "\n" << listing;
    EXPECT_EQ(listing.find("INPUT ZOLM FILE"), std::string::npos) << listing;
    // A TAB is text, but the SPSS portable file's character set has none.
    EXPECT_EQ(listing.find("CONTROL CHARACTERS"), std::string::npos) << listing;
    EXPECT_NE(listing.find("THE TEXTS OF T HOLD TABS, WHICH THE SPSS PORTABLE FILE'S CHARACTER SET LACKS: EACH IS "
                           "WRITTEN AS A BLANK."),
              std::string::npos)
        << listing;
    {
        zolm::kit::MemorySource src(t.read("OUT.POR"));
        zolm::convert::SpssPortReader r(src);
        ASSERT_EQ(r.is_SPSSFile(), 1);
        ASSERT_TRUE(r.SPSSgetFileInfo()) << r.message();
        const char* texts[] = {"caf?", "M?ll", "tab ", "??  ", "?o  ", "    ", "??  ", "x   "};
        std::vector<zolm::convert::SpssValue> v;
        for (int i = 0; i < 8; ++i) {
            ASSERT_EQ(r.next_case(v), 1) << r.message();
            EXPECT_EQ(v[1].missing, i >= 4 && i <= 6) << i;
            if (!v[1].missing) {
                EXPECT_EQ(v[1].number, i == 7 ? 1 : 0) << i;
            }
            EXPECT_EQ(v[2].text, texts[i]) << i;
        }
    }

    EXPECT_EQ(t.run(kSas + "S<Enter>x<Enter>SP<F6><Enter><Enter>"), 3);
    zolm::cases::DataSet d;
    const auto rows = zolm::convert::test::read_back(t.read("SP.POR"), d, 1e30f);
    ASSERT_EQ(rows.size(), 8u);
    const char* cp437[] = {"caf\x82", "M\x81ll", "tab\t", "\x8E\x99  "};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(rows[static_cast<std::size_t>(i)][1], 0.0f) << i;
        char text[4];
        std::memcpy(text, &rows[static_cast<std::size_t>(i)][2], 4);
        EXPECT_EQ(std::string(text, 4), cp437[i]) << i;
    }

    EXPECT_EQ(t.run(kSpss + "T<Enter>x<Down><Enter>TOUT<F6><Enter>"), 3);
    zolm::kit::MemorySource src(t.read("TOUT.SAS"));
    zolm::convert::SasTransportReader r(src);
    std::int32_t n = 0;
    ASSERT_EQ(r.is_SASFile(n), 1);
    EXPECT_EQ(r.label(), "") << "PSPP's file has no label: no date and time either";
    ASSERT_TRUE(r.SASgetFileInfo()) << r.message();
    std::vector<zolm::convert::SasValue> v;
    for (const char* want : {"caf\x82", "M\x81ll", "tab\t", "\x8E\x99", "?o", "\xF1 5\xF8"}) {
        ASSERT_EQ(r.next_observation(v), 1) << r.message();
        EXPECT_EQ(v[1].text, want);
    }
}

// A dBASE III file of one numeric field N(width,decimals) holding the
// texts given.
std::string dbase_numbers(const std::vector<std::string>& values, int width = 20, int decimals = 9) {
    const auto le = [](std::uint32_t v, int n) {
        std::string b;
        for (int i = 0; i < n; ++i) b += static_cast<char>((v >> (8 * i)) & 0xFF);
        return b;
    };
    const auto w = static_cast<std::size_t>(width);
    std::string head = "\x03\x7E\x0C\x0E" + le(static_cast<std::uint32_t>(values.size()), 4) + le(32 + 32 + 1, 2) +
                       le(1 + static_cast<std::uint32_t>(width), 2) + std::string(20, '\0');
    std::string field = std::string("V") + std::string(10, '\0') + "N" + std::string(4, '\0') +
                        static_cast<char>(width) + static_cast<char>(decimals) + std::string(14, '\0');
    std::string out = head + field + "\x0D";
    for (const std::string& v : values) out += " " + std::string(w - v.size(), ' ') + v;
    return out + "\x1A";
}

// A database's N(19,2) field is written with its 2 decimals, the field's
// further decimals filled with zeros: the value as the file holds it,
// never the binary double's noise (12345678901234.560546875). Its digits
// past single precision are noted (a box a key closes).
TEST(TraxRun, ADatabaseFieldKeepsItsDecimals) {
    TraxRun t;
    t.dir.put("M.DBF", dbase_numbers({"12345678901234.56", "-0.50", "3.00"}, 19, 2));
    EXPECT_EQ(t.run(kDbase + "M<Enter>x<Enter>OUT<F6><Enter><Enter>"), 3);
    EXPECT_TRUE(t.shows("successfully done")) << t.screen.text();
    EXPECT_NE(t.read("ZOLMTRAX.OUT").find("(FIRST: CASE 1, V, 12345678901234.56 BECOMES 1.2345679e+13)."),
              std::string::npos)
        << t.read("ZOLMTRAX.OUT");
    const std::string por = t.read("OUT.POR");
    EXPECT_NE(por.find("(F20.5)"), std::string::npos) << por;
    EXPECT_NE(por.find("\n12345678901234.56000\r"), std::string::npos) << por;
    EXPECT_NE(por.find("\n            -0.50000\r"), std::string::npos) << por;
    EXPECT_NE(por.find("\n             3.00000\r"), std::string::npos) << por;
}

// The converter's own writer gives every value its digits, whatever its
// size, and its listing names the files it read and wrote, and the
// digits single precision does not keep (a box a key closes).
TEST(TraxRun, TheConvertersWriterKeepsEveryDigit) {
    TraxRun t;
    t.dir.put("V.DBF", dbase_numbers({"1000000000000000000", "0.000000150", "123456789.123", "2.5"}));
    EXPECT_EQ(t.run(kDbase + "V<Enter>x<Enter>OUT<F6><Enter><Enter>"), 3);
    EXPECT_TRUE(t.shows("successfully done")) << t.screen.text();
    zolm::cases::DataSet d;
    const auto rows = zolm::convert::test::read_back(t.read("OUT.POR"), d, 1e30f);
    ASSERT_EQ(rows.size(), 4u);
    const float want[] = {1e18f, 1.5e-7f, 123456789.123f, 2.5f};
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(rows[i][0], want[i]) << i;
    const std::string listing = t.read("ZOLMTRAX.OUT");
    EXPECT_NE(listing.find("INPUT FILE . . IS V.DBF  (dBASE III (.DBF))"), std::string::npos) << listing;
    EXPECT_NE(listing.find("OUTPUT FILE. . IS OUT.POR  (ZOLM port file (fixed format) (.POR))"), std::string::npos)
        << listing;
    EXPECT_NE(listing.find(" *** NOTE *** THE VALUES OF V HOLD MORE DIGITS THAN THE PACKAGE'S SINGLE PRECISION "
                           "KEEPS: THEY GO THROUGH SINGLE PRECISION (FIRST: CASE 3, V, 123456789 BECOMES 123456792)."),
              std::string::npos)
        << listing;
}

// A blank character field of a database is nothing entered: it reaches the
// portable file as the missing field, and the package reads it as missing,
// beside a text and a number of the same record read as they are.
TEST(TraxRun, ABlankTextOfADatabaseArrivesMissing) {
    TraxRun t;
    std::string dbf(32, '\0');
    dbf[0] = 0x03;
    dbf[4] = 3;    // records
    dbf[8] = 97;   // the header: 32 bytes, two descriptors, the end mark
    dbf[10] = 10;  // the deletion mark, a name of 4 and a number of 5
    for (const auto& [name, type, width] : {std::tuple{"NAME", 'C', 4}, std::tuple{"AGE", 'N', 5}}) {
        std::string field(32, '\0');
        field.replace(0, std::strlen(name), name);
        field[11] = type;
        field[16] = static_cast<char>(width);
        dbf += field;
    }
    dbf += std::string("\r") + " Ann    31" + "        42" + " Bob    53" + "\x1A";
    t.dir.put("BL.DBF", dbf);
    EXPECT_EQ(t.run(kDbase + "BL<Enter>x<Enter>OUT<F6><Enter>"), 3);
    const std::string port = t.read("OUT.POR");
    EXPECT_NE(port.find("\r\n****42.000000\r\n"), std::string::npos) << port << t.screen.text();
    zolm::cases::DataSet d;
    const auto rows = zolm::convert::test::read_back(port, d, 1e30f);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1][0], 1e30f);
    EXPECT_EQ(rows[1][1], 42.0f);
    char name[4];
    std::memcpy(name, &rows[2][0], 4);
    EXPECT_EQ(std::string(name, 4), "Bob ");
}

// A dBASE file's records marked deleted are no cases, and its Windows ANSI
// texts arrive as the letters they are; the listing names what was left
// out or cut.
TEST(TraxRun, DatabaseRecordsAndLettersAsTheFileMeansThem) {
    TraxRun t;
    EXPECT_EQ(t.run(kDbase + "DB<Enter>x<Enter>OUT<F6><Enter>"), 3);
    EXPECT_TRUE(t.shows("1 RECORD MARKED DELETED IN THE DATABASE IS LEFT OUT (RECORD 7).")) << t.screen.text();
    zolm::cases::DataSet d;
    auto rows = zolm::convert::test::read_back(t.read("OUT.POR"), d, 1e30f);
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(rows[6][1], -0.5f);  // theta follows zeta: eta is deleted
    std::string listing = t.read("ZOLMTRAX.OUT");
    EXPECT_NE(listing.find(" *** NOTE *** 1 RECORD MARKED DELETED IN THE DATABASE IS LEFT OUT (RECORD 7)."),
              std::string::npos)
        << listing;

    std::string head(32, '\0');
    head[0] = 0x03;
    head[4] = 1;
    head[8] = 65;
    head[10] = 9;
    head[29] = 0x03;  // Windows ANSI
    std::string field(32, '\0');
    field.replace(0, 4, "NAME");
    field[11] = 'C';
    field[16] = 8;
    t.dir.put("ANSI.DBF", head + field + "\x0D" + " M\xFCller  " + "\x1A");
    EXPECT_EQ(t.run(kDbase + "ANSI<Enter>x<Enter>A<F6><Enter>"), 3);
    rows = zolm::convert::test::read_back(t.read("A.POR"), d, 1e30f);
    ASSERT_EQ(rows.size(), 1u);
    char text[4];
    std::memcpy(text, &rows[0][0], 4);
    EXPECT_EQ(std::string(text, 4), "M\x81ll");
    // The listing is for people: its letters are UTF-8.
    listing = t.read("ZOLMTRAX.OUT");
    EXPECT_NE(
        listing.find("1 TEXT LONGER THAN 4 CHARACTERS IS CUT (FIRST: CASE 1, \"M\u00fcller\" BECOMES \"M\u00fcll\")"),
        std::string::npos)
        << listing;
}

// F5 with a shell that cannot start names it and why, and the form stays.
TEST(TraxRun, AShellThatCannotStartIsNamed) {
    TraxRun t;
    EXPECT_EQ(t.run("<F5>x", "SHELL=/nonexistent/zsh"), 3);
    EXPECT_TRUE(t.shows("The shell /nonexistent/zsh could not be started: cannot start") &&
                t.shows("/nonexistent/zsh: No such file or directory"))
        << t.screen.text();
    // The box stands over the form with its keys back: the notice of the
    // shell is gone.
    EXPECT_FALSE(t.shows("Hit ANY key to goto DOS")) << t.screen.text();
    EXPECT_FALSE(t.shows("Type \"EXIT\"")) << t.screen.text();
    EXPECT_TRUE(t.shows("F6         F7          F9")) << t.screen.text();
}

// The view's note of the rows shown stays inside the frame.
TEST(TraxRun, TheRowsNoteFitsItsFrame) {
    TraxRun t;
    std::vector<std::string> values;
    for (int i = 0; i < 60; ++i) values.push_back(std::to_string(i));
    t.dir.put("V.DBF", dbase_numbers(values));
    EXPECT_EQ(t.run(kDbase + "V<F2>"), 3);
    EXPECT_TRUE(t.shows("First 50 rows displayed\u2551")) << t.screen.text();
}

// A failed conversion's box begins with why it failed, before the notes
// of the listing.
TEST(TraxRun, AFailureBoxBeginsWithTheFailure) {
    TraxRun t;
    t.fake_data_manager(
        "echo ' *** NOTE *** CASE 1, VARIABLE X: THE VALUE 1E+40 IS SET MISSING.' >> ZOLMTRAX.OUT\n"
        "echo ' *** ERROR *** INPUT FILE PEOPLE.POR: A CASE CANNOT BE READ.' >> ZOLMTRAX.OUT\nexit 4");
    EXPECT_EQ(t.run(kSpss + "PEOPLE<Enter>x<Enter>OUT<F6><Enter>"), 3);
    int error = -1, note = -1;
    for (int r = 0; r < 25; ++r) {
        if (t.screen.row(r).find("A CASE CANNOT BE READ") != std::string::npos) error = r;
        if (t.screen.row(r).find("IS SET MISSING") != std::string::npos) note = r;
    }
    ASSERT_GE(error, 0) << t.screen.text();
    EXPECT_LT(error, note) << t.screen.text();
}

// Esc or Ctrl-C typed while a dBASE file is read stops the read, at the
// format check and at the conversion, with the conversion's abort message;
// no target is written or an existing one is left as it was, and the box
// says so.
TEST(TraxRun, EscOrCtrlCStopsTheReadOfADbaseFile) {
    const std::string abort = "***** Abort: Conversion process not completed! *****";
    for (const char* keys :
         {"<F6><Esc>", "<F6><Enter><Esc>", "<F6><Ctrl-C>", "<F6><Enter><Ctrl-C>", "<F6><F6><Enter><Ctrl-C>"}) {
        SCOPED_TRACE(keys);
        TraxRun t;
        // A person's file there: its warning's box takes the second F6.
        const bool existed = std::string_view(keys).starts_with("<F6><F6>");
        if (existed) t.dir.put("OUT.POR", "old");
        t.dir.put("BIG.DBF", small_dbf({"1", "2", "3"}, 3));
        EXPECT_EQ(t.run(kDbase + "BIG<Enter>x<Enter>OUT" + keys), 3);
        EXPECT_TRUE(t.shows(abort)) << t.screen.text();
        EXPECT_TRUE(t.shows(existed ? "The target OUT.POR is left as it was." : "No target OUT.POR is made."))
            << t.screen.text();
        if (existed) EXPECT_EQ(t.read("OUT.POR"), "old");
        else EXPECT_FALSE(fs::exists(t.dir / "OUT.POR"));
    }
}

// A target that cannot be written whole (here past the file-size limit,
// as on a full disk) fails the conversion: the form and the listing say
// why and what became of the target, once each, and an old target keeps
// its bytes.
TEST(TraxRun, ATargetCutShortByTheFileSizeLimitIsKept) {
    // 150 records of four N fields of 19 digits: a portable file of about
    // 12 KB, while the converter's work file of its cells stays within
    // the limit as the screen dump and the listing do.
    std::string dbf(32, '\0');
    dbf[0] = 0x03;
    dbf[4] = static_cast<char>(150);
    dbf[8] = static_cast<char>(32 + 4 * 32 + 1);  // header length
    dbf[10] = 1 + 4 * 19;                         // record length
    for (int f = 0; f < 4; ++f) {
        std::string field(32, '\0');
        field[0] = 'V';
        field[1] = static_cast<char>('1' + f);
        field[11] = 'N';
        field[16] = 19;
        dbf += field;
    }
    dbf += "\x0D";
    for (int r = 0; r < 150; ++r) {
        dbf += ' ';
        for (int f = 0; f < 4; ++f) dbf += std::to_string(1000000000000000000LL + r * 4 + f);
    }
    for (const bool existed : {true, false}) {
        SCOPED_TRACE(existed ? "an old target" : "no target");
        TraxRun t;
        t.dir.put("BIG.DBF", dbf);
        const std::string old = "old bytes of the person\r\n";
        if (existed) t.dir.put("OUT.POR", old);
        t.prelude = "ulimit -f 16;";  // 8,192 bytes (blocks of 512 bytes)
        EXPECT_EQ(t.run(kDbase + "BIG<Enter>x<Enter>OUT<F6>" + (existed ? "<F6>" : "") + "<Enter>"), 3);
        const std::string fate = existed ? "The target OUT.POR is left as it was." : "No target OUT.POR is made.";
        const std::string said = "\"OUT.POR\" could not be written: File too large. " + fate;
        EXPECT_TRUE(t.shows("CONVERSION FAILED")) << t.screen.text();
        EXPECT_NE(box_text(t.screen).find("Error: " + said), std::string::npos) << t.screen.text();
        const std::string listing = t.read("ZOLMTRAX.OUT");
        EXPECT_NE(listing.find("\r\n *** ERROR *** " + said + "\r\n"), std::string::npos) << listing;
        EXPECT_EQ(listing.find("Error"), std::string::npos) << listing;
        EXPECT_EQ(listing.find("CONVERTED"), std::string::npos) << listing;
        if (existed) EXPECT_EQ(t.read("OUT.POR"), old);
        else EXPECT_FALSE(fs::exists(t.dir / "OUT.POR"));
        for (const auto& e : fs::directory_iterator(t.dir.path())) {
            const std::string name = e.path().filename().string();
            EXPECT_TRUE(name == "OUT.POR" || name.find("OUT.POR") == std::string::npos) << name;
        }
    }
}

// Under a file-size limit the data manager writes its target whole but
// not its listing: the conversion is done, the box says so and why the
// notes are not kept, and the listing this transfer began is removed. A
// target that cannot be written whole fails, saying what became of it and
// of the listing, never that a listing made by this run was left as it
// was.
TEST(TraxRun, AListingCutByTheFileSizeLimitIsToldApartFromTheTarget) {
    // Cases of 30^204 (about 1E+301), which the package cannot hold: two
    // lines of notes in the listing for each case of 16 bytes in the target.
    const auto source = [](int count) {
        std::string cases;
        for (int i = 0; i < count; ++i) cases += "1+6O/";
        return zolm::convert::test::spss_portable("41/70/1/X5/8/2/5/8/2/F" + cases + "Z");
    };
    const std::string keys = kSpss + "MANY<Enter>x<Enter>OUT<F6>";
    TraxRun plain;
    plain.dir.put("MANY.POR", source(150));
    EXPECT_EQ(plain.run(keys + "<Enter><Enter><F7>"), 0);
    const std::string whole = plain.read("OUT.POR");
    constexpr std::size_t kLimit = 8192;                      // blocks of 512 bytes below
    ASSERT_GT(plain.read("ZOLMTRAX.OUT").size(), kLimit);     // the limit cuts the listing
    ASSERT_TRUE(whole.size() > 20 && whole.size() < kLimit);  // and leaves the target whole

    struct Case {
        const char* what;
        int cases;
        bool earlier;  // an earlier conversion's target is there
        std::vector<std::string> shown;
    } cases[] = {
        {"made", 150, false, {"NOTES OF THE CONVERSION", "The target OUT.POR is made."}},
        {"replaced", 150, true, {"NOTES OF THE CONVERSION", "The target OUT.POR is replaced."}},
        // A target of more than the limit's bytes.
        {"cut", 1200, false, {"CONVERSION FAILED", "No target OUT.POR is made."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TraxRun t;
        t.dir.put("MANY.POR", source(c.cases));
        if (c.earlier) t.dir.put("OUT.POR", whole.substr(0, 8) + "EARLIER " + whole.substr(16));
        t.prelude = "trap '' XFSZ; ulimit -f 16;";
        EXPECT_EQ(t.run(keys + (c.earlier ? "<F6>" : "") + "<Enter>"), 3);
        for (const std::string& text : c.shown) EXPECT_TRUE(t.shows(text)) << text << "\n" << t.screen.text();
        const std::string box = box_text(t.screen);
        EXPECT_NE(box.find("The notes could not be kept in ZOLMTRAX.OUT: File too large. ZOLMTRAX.OUT, begun by "
                           "this conversion, is removed."),
                  std::string::npos)
            << box;
        EXPECT_EQ(box.find("left as it was"), std::string::npos) << box;
        EXPECT_FALSE(fs::exists(t.dir / "ZOLMTRAX.OUT"));
        if (c.cases > 150) {
            EXPECT_FALSE(t.shows("successfully")) << t.screen.text();
            EXPECT_FALSE(fs::exists(t.dir / "OUT.POR"));
        } else {
            EXPECT_FALSE(t.shows("CONVERSION FAILED")) << t.screen.text();
            EXPECT_EQ(t.read("OUT.POR"), whole);
        }
    }
}

// On the converter's own road a listing the limit cuts is not written: the
// conversion is done, the box says so and why, and the listing of the
// conversion before it in the session goes, since it no longer tells the
// last one.
TEST(TraxRun, TheConvertersOwnListingCutByTheLimitLeavesNoEarlierOne) {
    // One record of 150 text fields of 10 letters, each cut to 4 with a
    // note: notes longer than the limit, a target within it.
    std::string dbf(32, '\0');
    dbf[0] = 0x03;
    dbf[4] = 1;
    const int header = 32 + 150 * 32 + 1, record = 1 + 150 * 10;
    dbf[8] = static_cast<char>(header & 0xFF);
    dbf[9] = static_cast<char>(header >> 8);
    dbf[10] = static_cast<char>(record & 0xFF);
    dbf[11] = static_cast<char>(record >> 8);
    for (int f = 0; f < 150; ++f) {
        std::string field(32, '\0');
        const std::string name = "T" + std::to_string(f);
        field.replace(0, name.size(), name);
        field[11] = 'C';
        field[16] = 10;
        dbf += field;
    }
    dbf += "\x0D ";
    for (int f = 0; f < 150; ++f) dbf += "abcdefghij";
    TraxRun t;
    t.dir.put("WIDE.DBF", dbf);
    t.prelude = "trap '' XFSZ; ulimit -f 16;";  // 8,192 bytes (blocks of 512 bytes)
    EXPECT_EQ(t.run(kDbase + "DB<Enter>x<Enter>OUT<F6><Enter><Wait><Enter><Wait><F9><Wait>" + kDbase +
                    "WIDE<Enter>x<Enter>WIDE<F6><Wait><Enter><Wait><End>"),
              3);
    const std::string box = box_text(t.screen);
    EXPECT_TRUE(t.shows("NOTES OF THE CONVERSION")) << t.screen.text();
    EXPECT_NE(box.find("The notes could not be kept in ZOLMTRAX.OUT: File too large. The listing of an earlier "
                       "conversion in ZOLMTRAX.OUT is removed."),
              std::string::npos)
        << box;
    EXPECT_EQ(box.find("old file is kept"), std::string::npos) << box;
    EXPECT_FALSE(fs::exists(t.dir / "ZOLMTRAX.OUT"));
    EXPECT_GT(t.read("WIDE.POR").size(), 20u);
}

// The filter library's page pool says its failures ("Error: Code=[N]") on
// standard output: on the converter's screen they are never printed over
// the form or after it. Its pool file is kept under the file-size limit
// here, as the source is read: the conversion fails, and its box and its
// listing say why in the system's words and what became of the target,
// as for any failed conversion.
TEST(TraxRun, ThePoolsFailuresAreSaidInTheBox) {
    TraxRun t;
    std::vector<std::string> values;
    for (int i = 0; i < 20000; ++i) values.push_back(std::to_string(100000 + i));
    t.dir.put("BIG.DBF", small_dbf(values, static_cast<std::uint32_t>(values.size())));
    fs::create_directories(t.dir / "tmp");
    const std::string tmp = t.dir / "tmp";
    testkit::PtyProgram p;
    if (!p.start(t.dir.path(), {"/bin/sh", "-c", "ulimit -f 64; exec " + testkit::shell_quote(t.program)},
                 {"TERM=xterm", "TEMP=" + tmp, "TMP=" + tmp, "TMPDIR=" + tmp}))
        GTEST_SKIP() << "no pseudo-terminals here";
    ASSERT_TRUE(p.wait_key_wait()) << p.output();
    for (const char* k : {"x", "\x1b[B", "\r", "BIG\r", "x", "\r", "OUT", "\x1b[17~"}) {
        p.type(k);
        ASSERT_TRUE(p.wait_key_wait(30)) << testkit::terminal_text(p.output());
    }
    EXPECT_TRUE(p.wait_for("CONVERSION FAILED", 30)) << testkit::terminal_text(p.output());
    const std::string box = testkit::terminal_text(p.output());
    EXPECT_NE(box.find("Cannot write the converter's work file"), std::string::npos) << box;
    EXPECT_NE(box.find("No target OUT.POR is made."), std::string::npos) << box;
    p.type("\r");  // the box of the outcome put away
    ASSERT_TRUE(p.wait_key_wait()) << testkit::terminal_text(p.output());
    p.type("\x1b[18~");  // F7: quit
    EXPECT_EQ(p.wait_end(), 0) << testkit::terminal_text(p.output());
    EXPECT_EQ(p.output().find("Code=["), std::string::npos) << testkit::terminal_text(p.output());
    EXPECT_FALSE(fs::exists(t.dir / "OUT.POR"));
    const std::string listing = t.read("ZOLMTRAX.OUT");
    EXPECT_NE(listing.find(" *** ERROR *** < Cannot write the converter's work file "), std::string::npos) << listing;
    EXPECT_NE(listing.find(" No target OUT.POR is made.\r\n"), std::string::npos) << listing;
}

// A Quattro Pro sheet that ends inside a record is viewed as far as it
// goes, with where it is cut on the line under the rows (which the
// shell's notice of F5 takes whole), and refused whole by the transfer.
TEST(TraxRun, ACutQuattroProSheetIsSaidToBeCutShort) {
    TraxRun t;
    t.dir.put("CUT.WQ1", zolm::convert::test::read_file(kData + "wq1/tests/data/people.wq1").substr(0, 110));
    const std::string cut = "the file ends inside the record that begins at byte 104";
    EXPECT_EQ(t.run(kQuattro + "CUT<F2>"), 3);
    EXPECT_TRUE(t.shows("< Cut short: " + cut + ". >")) << t.screen.text();
    EXPECT_TRUE(t.shows("SIZE: Row=3, Col=3")) << t.screen.text();
    EXPECT_TRUE(t.shows("      \u2502Bob Smith   \u2502")) << t.screen.text();
    EXPECT_EQ(t.run(kQuattro + "CUT<F2><F2><F5>"), 3);
    EXPECT_TRUE(t.shows("Type \"EXIT\" when you want to return to IMPORT/EXPORT.")) << t.screen.text();
    EXPECT_FALSE(t.shows("Cut short")) << t.screen.text();
    EXPECT_EQ(t.run(kQuattro + "CUT<Enter>x<Enter>OUT<F6><Enter><Enter>"), 3);
    EXPECT_NE(box_text(t.screen).find("Error: Import file is cut short (" + cut +
                                      "): it is incomplete, and none of it is converted."),
              std::string::npos)
        << t.screen.text();
    EXPECT_FALSE(fs::exists(t.dir / "OUT.POR"));
}

// A file past the converter's limits (more than 256 columns, more than
// 65,536 rows) is refused by F6 before any question, and by F2 with nothing
// left of the read on the screen.
TEST(TraxRun, AFilePastTheLimitsIsRefusedAtOnce) {
    TraxRun t;
    t.dir.put("WIDE.WK1", zolm::convert::test::wide_lotus(300));
    std::vector<std::string> values(70000, "1");
    t.dir.put("TALL.DBF", small_dbf(values, static_cast<std::uint32_t>(values.size())));
    const std::string wide = "< The datafile exceeds the program limit of 256 variables/columns. >";
    const std::string tall = "< File too large: the converter reads at most 65,536 rows and 256 columns. >";
    const struct {
        std::string keys;
        const std::string& said;
    } cases[] = {
        {kLotus + "WIDE<Enter>x<Enter>OUT<F6>", wide},
        {kDbase + "TALL<Enter>x<Enter>OUT<F6>", tall},
        {kLotus + "WIDE<F2>", wide},
        {kDbase + "TALL<F2>", tall},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(t.run(c.keys), 3) << c.keys;
        EXPECT_TRUE(t.shows(c.said)) << t.screen.text();
        EXPECT_FALSE(t.shows("Specify a code name")) << t.screen.text();
        EXPECT_FALSE(t.shows("Reading file")) << t.screen.text();
        EXPECT_FALSE(fs::exists(t.dir / "OUT.POR"));
    }
}

// A dBASE file cut inside its first record, or inside a later one, is
// said to be cut and refused whole: no case of it is written; one whose
// header gives no record is empty. Texts of a number field that are no
// numbers are noted once for the field.
TEST(TraxRun, ADbaseFileCutInItsFirstRecordIsCutNotEmpty) {
    TraxRun t;
    for (const auto& [bytes, record] : {std::pair{65 + 5, 1}, std::pair{65 + 2 * 11 + 5, 3}}) {
        t.dir.put("CUT.DBF", small_dbf({"1", "2", "3"}, 3).substr(0, static_cast<std::size_t>(bytes)));
        const std::string where = "(the file ends inside record " + std::to_string(record) + " of the 3";
        EXPECT_EQ(t.run(kDbase + "CUT<Enter>x<Enter>OUT<F6><Enter>"), 3);
        EXPECT_TRUE(t.shows("CONVERSION FAILED")) << t.screen.text();
        EXPECT_TRUE(t.shows("Error: Import file is cut short " + where)) << t.screen.text();
        EXPECT_TRUE(t.shows("its header gives): it is incomplete, and none of it is converted.")) << t.screen.text();
        EXPECT_FALSE(t.shows("empty")) << t.screen.text();
        EXPECT_FALSE(fs::exists(t.dir / "OUT.POR"));
    }
    t.dir.put("NONE.DBF", small_dbf({}, 0));
    EXPECT_EQ(t.run(kDbase + "NONE<Enter>x<Enter>OUT<F6><Enter>"), 3);
    EXPECT_TRUE(t.shows("Error: Import file exist but is empty.")) << t.screen.text();

    t.dir.put("ODD.DBF", small_dbf({"1", "abc", "x", "4"}, 4));
    EXPECT_EQ(t.run(kDbase + "ODD<Enter>x<Enter>OUT<F6><Enter>"), 3);
    EXPECT_TRUE(t.shows("ODD.DBF: field V: 2 values are no numbers and are read as missing (first:"))
        << t.screen.text();
    const std::string listing = t.read("ZOLMTRAX.OUT");
    EXPECT_NE(listing.find("ODD.DBF: field V: 2 values are no numbers and are read as missing (first: record 2, "
                           "\"abc\")"),
              std::string::npos)
        << listing;
}

// The header's record count holds on every road: a file shorter than it
// says is viewed as far as it goes and said to be cut (a transfer refuses
// it, above); a file that holds more whole records than it says is viewed
// and converted up to the count, and the view and the transfer note the
// rest.
TEST(TraxRun, ADbaseFilesRecordCountHoldsOnEveryRoad) {
    TraxRun t;
    t.dir.put("SHORT.DBF", small_dbf({"1", "2"}, 3));
    EXPECT_EQ(t.run(kDbase + "SHORT<F2>"), 3);
    EXPECT_TRUE(t.shows("< Cut short: the file ends before record 3 of the 3 its header gives. >")) << t.screen.text();
    EXPECT_TRUE(t.shows("SIZE: Row=2, Col=1")) << t.screen.text();
    // With a note beside it, the box of the view's notes says where the
    // file ends, and promises none of its records to a transfer, which
    // takes none.
    t.dir.put("SHORT.DBF", small_dbf({"1", "abc"}, 3));
    EXPECT_EQ(t.run(kDbase + "SHORT<F2>"), 3);
    const std::string box = box_text(t.screen);
    EXPECT_NE(box.find("SHORT.DBF: field V: 1 value is no number"), std::string::npos) << t.screen.text();
    EXPECT_NE(box.find("SHORT.DBF: at byte 87: the file ends before record 3 of the 3 its header gives (Hit"),
              std::string::npos)
        << t.screen.text();
    EXPECT_EQ(box.find("kept"), std::string::npos) << t.screen.text();

    t.dir.put("LONG.DBF", small_dbf({"1", "2", "3"}, 2));
    EXPECT_EQ(t.run(kDbase + "LONG<F2><Enter>"), 3);  // a key closes the box of the file's notes
    EXPECT_TRUE(t.shows("SIZE: Row=2, Col=1")) << t.screen.text();
    EXPECT_FALSE(t.shows("Cut short")) << t.screen.text();
    EXPECT_EQ(t.run(kDbase + "LONG<Enter>x<Enter>OUT<F6><Enter>"), 3);
    EXPECT_TRUE(t.shows("LONG.DBF: at byte 87: the file holds 1 whole record after the 2 its header"))
        << t.screen.text();
    const std::string listing = t.read("ZOLMTRAX.OUT");
    EXPECT_NE(listing.find("the file holds 1 whole record after the 2 its header gives; it is not read"),
              std::string::npos)
        << listing;
    zolm::cases::DataSet d;
    EXPECT_EQ(zolm::convert::test::read_back(t.read("OUT.POR"), d, 1e30f).size(), 2u);
}

// A dBASE header's record count gives one rule on the view and the
// transfer alike. A count below the records held is believed: the records
// after it are noted (a count of 0 leaves nothing to convert, refused in
// those words). A count past them is a file cut short, whether the end
// mark stands where the next record would begin or not, as one that ends
// inside a record is: viewed as far as it goes and refused whole. The view
// says on its message line what the transfer says in its box and listing,
// and a line too long for it in a box; a failed transfer's box begins with
// its error.
TEST(TraxRun, ADbaseRecordCountGivesOneRuleOnEveryRoad) {
    const std::vector<std::string> three{"1", "2", "3"};
    const auto cut = [](const char* where) {
        return "Error: Import file is cut short (the file ends " + std::string(where) +
               " its header gives): it is incomplete, and none of it is converted.";
    };
    const std::string note0 =
        "N.DBF: at byte 65: the file holds 3 whole records after the 0 its header gives; they "
        "are not read";
    const std::string note2 =
        "N.DBF: at byte 87: the file holds 1 whole record after the 2 its header gives; it is "
        "not read";
    struct Case {
        const char* what;
        std::string bytes;
        int viewed;         // the rows the view shows
        std::string line;   // the view's message line ("": none)
        std::string note;   // the reader's note in the view's box and in the transfer's ("": none)
        std::string error;  // the transfer's ("": it converts)
        std::size_t cases;
    };
    const Case cases[] = {
        {"count 0", small_dbf(three, 0) + "\x1A", 0, ("< " + note0).substr(0, 75) + "...", note0,
         "Error: Import file's header gives 0 records: there is nothing to convert.", 0},
        {"count below", small_dbf(three, 2) + "\x1A", 2, ("< " + note2).substr(0, 75) + "...", note2, "", 2},
        {"count equal", small_dbf(three, 3) + "\x1A", 3, "", "", "", 3},
        {"count past, end mark", small_dbf(three, 5) + "\x1A", 3,
         "< Cut short: the file ends before record 4 of the 5 its header gives. >", "", cut("before record 4 of the 5"),
         0},
        {"count past, no end mark", small_dbf(three, 5), 3,
         "< Cut short: the file ends before record 4 of the 5 its header gives. >", "", cut("before record 4 of the 5"),
         0},
        {"inside a record", small_dbf(three, 3).substr(0, 65 + 11 + 5), 1,
         "< Cut short: the file ends inside record 2 of the 3 its header gives. >", "", cut("inside record 2 of the 3"),
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TraxRun t;
        t.dir.put("N.DBF", c.bytes);
        // The view: the notes whole in a box, which a key closes; the
        // message line under the rows.
        const bool boxed = !c.note.empty();
        if (boxed) {
            EXPECT_EQ(t.run(kDbase + "N<F2>"), 3);
            EXPECT_TRUE(t.shows("NOTES OF THE FILE")) << t.screen.text();
            EXPECT_NE(box_text(t.screen).find(c.note), std::string::npos) << t.screen.text();
        }
        EXPECT_EQ(t.run(kDbase + "N<F2>" + (boxed ? "<Enter>" : "")), 3);
        EXPECT_TRUE(t.shows("Exit View")) << t.screen.text();
        EXPECT_TRUE(t.shows("SIZE: Row=" + std::to_string(c.viewed) + ", Col=1")) << t.screen.text();
        if (c.line.empty()) EXPECT_EQ(t.screen.row(10).find('<'), std::string::npos) << t.screen.text();
        else
            EXPECT_EQ(t.screen.trimmed_row(10), "\u2551" + c.line + std::string(78 - c.line.size(), ' ') + "\u2551")
                << t.screen.text();
        // The transfer: its box and its listing.
        EXPECT_EQ(t.run(kDbase + "N<Enter>x<Enter>OUT<F6><Enter>"), 3);
        const std::string listing = t.read("ZOLMTRAX.OUT");
        if (!c.error.empty()) {
            EXPECT_TRUE(t.shows("CONVERSION FAILED")) << t.screen.text();
            EXPECT_TRUE(box_text(t.screen).starts_with(c.error + " ")) << t.screen.text();
            // The listing's marker stands for the form's "Error:".
            EXPECT_NE(listing.find(" *** ERROR *** " + c.error.substr(7) + "\r\n"), std::string::npos) << listing;
            EXPECT_EQ(listing.find("Error:"), std::string::npos) << listing;
            EXPECT_FALSE(fs::exists(t.dir / "OUT.POR"));
        } else {
            EXPECT_TRUE(t.shows(c.note.empty() ? "successfully done" : "NOTES OF THE CONVERSION")) << t.screen.text();
            zolm::cases::DataSet d;
            EXPECT_EQ(zolm::convert::test::read_back(t.read("OUT.POR"), d, 1e30f).size(), c.cases);
        }
        if (!c.note.empty()) {
            EXPECT_NE(box_text(t.screen).find(c.note), std::string::npos) << t.screen.text();
            EXPECT_NE(listing.find(" *** NOTE *** " + c.note), std::string::npos) << listing;
        } else {
            EXPECT_EQ(listing.find("*** NOTE ***"), std::string::npos) << listing;
        }
    }
}

// A folder named as the target is named as a folder and refused, as one
// named as the source is: no warning offers to overwrite it, and F6 again
// changes nothing.
TEST(TraxRun, AFolderNamedAsTheTargetIsRefused) {
    TraxRun t;
    fs::create_directory(t.dir / "DIR.POR");
    EXPECT_EQ(t.run(kDbase + "DB<Enter>x<Enter>DIR<F6><F6>"), 3);
    EXPECT_TRUE(t.shows("< \"DIR.POR\" is a folder, not a file: name a file in it. >")) << t.screen.text();
    EXPECT_FALSE(t.shows("WARNING")) << t.screen.text();
    EXPECT_TRUE(fs::is_directory(t.dir / "DIR.POR"));
    EXPECT_TRUE(fs::is_empty(t.dir / "DIR.POR"));
}

// A value that goes through the package's single precision is noted once
// on the data manager's road; values a conversion wrote from the
// package's singles (SAS and SPSS files written by trax) are read back
// without a note.
TEST(TraxRun, SinglePrecisionIsNotedOnceAndOnlyWhenAValueChanges) {
    const std::string note = "HOLD MORE DIGITS THAN THE PACKAGE'S SINGLE PRECISION KEEPS";
    const auto count = [](const std::string& text, const std::string& what) {
        std::size_t n = 0;
        for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    };
    TraxRun t;
    // X: 123456789012.5, 1E+30 and 0.5.
    t.dir.put("BIG.POR",
              zolm::convert::test::spss_portable("41/70/1/X5/8/2/5/8/2/F5JAFNK0C.F/2Q1579B8IRIL490G7DJIG/.F/Z"));
    EXPECT_EQ(t.run(kSpss + "BIG<Enter>x<Enter>OUT<F6><Enter>"), 3);
    EXPECT_TRUE(t.shows("NOTES OF THE CONVERSION")) << t.screen.text();
    EXPECT_EQ(count(t.read("ZOLMTRAX.OUT"), note), 1u) << t.read("ZOLMTRAX.OUT");
    EXPECT_EQ(count(t.read("ZOLMTRAX.OUT"), "123456789012.5 BECOMES 123456790528"), 1u) << t.read("ZOLMTRAX.OUT");
    // The package's file to a SAS and an SPSS file, and each back.
    EXPECT_EQ(t.run(pick(0) + "OUT<Enter>x<Enter>S<F6><Wait><F7>"), 0);
    EXPECT_EQ(t.run(pick(0) + "OUT<Enter>x<Down><Enter>P<F6><Wait><F7>"), 0);
    for (const std::string& keys :
         {kSas + "S<Enter>x<Enter>BACK1<F6><Enter><Wait><F7>", kSpss + "P<Enter>x<Enter>BACK2<F6><Enter><Wait><F7>"}) {
        EXPECT_EQ(t.run(keys), 0) << keys;
        EXPECT_EQ(count(t.read("ZOLMTRAX.OUT"), note), 0u) << keys << "\n" << t.read("ZOLMTRAX.OUT");
    }
    EXPECT_EQ(t.read("BACK1.POR").substr(80), t.read("OUT.POR").substr(80));
}

// The code name typed for the package's portable file keeps its letters
// as typed on the data manager's road, as on the converter's own.
TEST(TraxRun, TheCodeNameKeepsItsLetters) {
    TraxRun t;
    EXPECT_EQ(t.run(kSpss + "PEOPLE<Enter>x<Enter>OUT<F6><Home>low<Del><Del><Enter><Enter><F7>"), 0);
    EXPECT_EQ(t.read("OUT.POR").substr(8, 8), "low     ");
    EXPECT_EQ(t.run(kDbase + "DB<Enter>x<Enter>OWN<F6><Home>low<Del><Del><Enter><Enter><F7>"), 0);
    EXPECT_EQ(t.read("OWN.POR").substr(8, 8), "low     ");
}

}  // namespace

// A name of n characters as typed: with folders, made of components of at
// most 60 characters (the folders made under dir); without, one component.
std::string long_name(int n, bool folders, const testkit::TempDir& dir) {
    std::string name;
    while (folders && static_cast<int>(name.size()) + 61 < n) {
        name += std::string(59, static_cast<char>('a' + name.size() % 26)) + "/";
        fs::create_directories(dir / name);
    }
    return name + std::string(static_cast<std::size_t>(n) - name.size(), 'n');
}

// Every .POR file under dir but the fixture PEOPLE.POR.
std::vector<std::string> port_files(const testkit::TempDir& dir) {
    std::vector<std::string> found;
    for (const auto& e : fs::recursive_directory_iterator(dir.path()))
        if (e.path().extension() == ".POR" && e.path().filename() != "PEOPLE.POR")
            found.push_back(fs::relative(e.path(), dir.path()));
    return found;
}

// The file name fields take a name of any length: it scrolls under the 50
// columns shown and is used whole. A name the system cannot take (a file's
// own name of more than 255 characters) is refused with its reason;
// nothing is ever written or opened under a cut name.
TEST(TraxRun, NameFieldsTakeNamesOfAnyLength) {
    const std::string done = "< ***** File conversion has been successfully done. ***** >";
    for (const int n : {49, 50, 51, 130, 300}) {
        for (const bool folders : {false, true}) {
            SCOPED_TRACE(std::to_string(n) + (folders ? " with folders" : " without folders"));
            TraxRun t;
            const std::string target = long_name(n, folders, t.dir);
            const bool fits = !folders ? n + 4 <= 255 : true;
            // The target written by the converter.
            // (A key closes the box of notes a conversion of DB.DBF shows.)
            EXPECT_EQ(t.run(kDbase + "DB<Enter>x<Enter>" + target + "<F6><Enter>" + (fits ? "<Enter>" : "")), 3);
            if (fits) {
                EXPECT_TRUE(t.shows(done));
                EXPECT_EQ(port_files(t.dir), std::vector<std::string>{target + ".POR"});
                // The field shows the start of the name the transfer used.
                EXPECT_TRUE(t.shows("File Name: " + (target + ".POR").substr(0, 50))) << t.screen.text();
            } else {
                EXPECT_FALSE(t.shows(done));
                EXPECT_TRUE(t.shows("File name too long")) << t.screen.text();
                EXPECT_EQ(port_files(t.dir), std::vector<std::string>{});
            }
            // The source opened whole: a copy of the portable file under the
            // long name is viewed.
            if (!fits) continue;
            fs::copy_file(t.dir / "PEOPLE.POR", t.dir / (target + ".POR"), fs::copy_options::overwrite_existing);
            EXPECT_EQ(t.run(kSpss + target + ".POR<F2>"), 3);
            EXPECT_TRUE(t.shows("   2\u2502Bob Smith   \u2502    -3.25\u2502")) << t.screen.text();
        }
    }
}

// The first key typed on a field replaces the text it offers, whatever
// key it is: the code name asked at a transfer offers the target's name.
TEST(TraxRun, TheFirstKeyReplacesTheOfferedText) {
    struct Case {
        std::string keys;  // typed on the code name field, which offers "OUT"
        const char* code;
    } cases[] = {
        {"AB", "AB      "},      {"<Backspace>AB", "AB      "}, {"<Del>AB", "AB      "},
        {"<End>AB", "OUTAB   "}, {"<Home>AB", "ABT     "},  // the field overtypes
    };
    for (const Case& c : cases) {
        TraxRun t;
        EXPECT_EQ(t.run(kLotus + "SHEET<Enter>x<Enter>OUT<F6>" + c.keys + "<Enter><Enter>"), 3) << c.keys;
        const std::string port = t.read("OUT.POR");
        ASSERT_GT(port.size(), 20u) << c.keys;
        EXPECT_EQ(port.substr(8, 8), c.code) << c.keys;
    }
}

// A conversion through the data manager whose command file or listing
// cannot be written on a full disk says what became of its target, and the
// listing of the conversion before it goes: it no longer tells the last
// one. The stand-in data manager of the first conversion fills the disk,
// all but the page its command file frees or one page more.
TEST(TraxRun, AConversionThatCannotBeginOnAFullDiskLeavesNoEarlierListing) {
    struct Case {
        int pages_free;
        const char* said;
    } cases[] = {
        {0, "Error in writing the file \"ZOLMTRAX.INP\": cannot write ZOLMTRAX.INP: No space left on device."},
        {1, "Error in writing the file \"ZOLMTRAX.OUT\": cannot write ZOLMTRAX.OUT: No space left on device."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        TraxRun t;
        fs::create_directories(t.dir / "w");
        if (testkit::on_full_folder(t.dir / "w").empty()) GTEST_SKIP() << "no file system can be mounted";
        t.fake_data_manager(
            "printf x > T.SAS\necho ' 1500 CASES CONVERTED.' >> ZOLMTRAX.OUT\n"
            "head -c 1M /dev/zero > FILL 2>/dev/null\ntruncate -s -" +
            std::to_string(c.pages_free * 4096) + " FILL");
        testkit::ProgramRun r;
        r.dir = t.dir.path();
        r.keys = kSpss + "PEOPLE.POR<Enter>x<Down><Enter>T<F6><F6><F6>";
        r.command = "unshare -m sh -c " +
                    testkit::shell_quote("mount -t tmpfs -o size=256k tmpfs w && cp PEOPLE.POR w/ && cd w && " +
                                         testkit::shell_quote(t.program) +
                                         "; rc=$?; cp T.SAS ../T.after; cp ZOLMTRAX.OUT ../listing.after; exit $rc");
        EXPECT_EQ(testkit::run_program(r), 3);
        t.screen = testkit::ScreenDump::read(t.dir / "dump.txt");
        const std::string box = box_text(t.screen);
        EXPECT_TRUE(t.shows("CONVERSION FAILED")) << t.screen.text();
        EXPECT_NE(box.find(std::string(c.said) +
                           " The target T.SAS is left as it was. The listing of an earlier conversion in "
                           "ZOLMTRAX.OUT is removed."),
                  std::string::npos)
            << box;
        EXPECT_EQ(t.read("T.after"), "x");
        EXPECT_FALSE(fs::exists(t.dir / "listing.after")) << t.read("listing.after");
    }
}

// A working folder the system will not lock the command file in (mounted
// read-only) fails the transfer: the box says why and what became of the
// target, new or existing, as every failed conversion's does.
TEST(TraxRun, ACommandFileTheSystemWillNotLockSaysWhatBecameOfTheTarget) {
    for (const bool existed : {false, true}) {
        SCOPED_TRACE(existed ? "an existing target" : "a new target");
        TraxRun t;
        fs::create_directories(t.dir / "w");
        if (testkit::on_full_folder(t.dir / "w").empty()) GTEST_SKIP() << "no file system can be mounted";
        if (existed) t.dir.put("T.SAS", "old");
        testkit::ProgramRun r;
        r.dir = t.dir.path();
        r.keys = kSpss + "PEOPLE.POR<Enter>x<Down><Enter>T<F6>" + (existed ? "<Wait><F6><Wait>" : "");
        r.command = "unshare -m sh -c " +
                    testkit::shell_quote("mount -t tmpfs -o size=256k tmpfs w && cp PEOPLE.POR w/ && " +
                                         std::string(existed ? "cp T.SAS w/ && " : "") +
                                         "mount -o remount,ro w && cd w && " + testkit::shell_quote(t.program));
        EXPECT_EQ(testkit::run_program(r), 3);
        t.screen = testkit::ScreenDump::read(t.dir / "dump.txt");
        const std::string box = box_text(t.screen);
        EXPECT_TRUE(t.shows("CONVERSION FAILED")) << t.screen.text();
        EXPECT_NE(box.find("Read-only file system."), std::string::npos) << box;
        EXPECT_NE(box.find(existed ? "The target T.SAS is left as it was." : "No target T.SAS is made."),
                  std::string::npos)
            << box;
    }
}

// A data manager that cannot be run, its start-up file not written in a
// full temporary folder, fails the conversion: the listing says why, as
// the box does, and what became of the target.
TEST(TraxRun, ADataManagerThatCannotBeRunIsSaidInTheListingAsInTheBox) {
    TraxRun t;
    fs::create_directories(t.dir / "w");
    if (testkit::on_full_folder(t.dir / "w").empty()) GTEST_SKIP() << "no file system can be mounted";
    testkit::ProgramRun r;
    r.dir = t.dir.path();
    r.keys = kSpss + "PEOPLE.POR<Enter>x<Down><Enter>T<F6>";
    r.command =
        "unshare -m sh -c " + testkit::shell_quote(
                                  "mount -t tmpfs -o size=64k tmpfs w && head -c 1M /dev/zero > w/FILL 2>/dev/null; "
                                  "TMPDIR=$PWD/w " +
                                  testkit::shell_quote(t.program));
    EXPECT_EQ(testkit::run_program(r), 3);
    t.screen = testkit::ScreenDump::read(t.dir / "dump.txt");
    const std::string box = box_text(t.screen);
    EXPECT_NE(box.find("* Error in running \"zolmdmpc XA ZOLMTRAX.INP\""), std::string::npos) << box;
    EXPECT_NE(box.find("No target T.SAS is made."), std::string::npos) << box;
    const std::string listing = t.read("ZOLMTRAX.OUT");
    EXPECT_NE(listing.find("\n *** ERROR *** * Error in running \"zolmdmpc XA ZOLMTRAX.INP\": cannot write "),
              std::string::npos)
        << listing;
    EXPECT_TRUE(listing.ends_with(" No space left on device (error=11).\n No target T.SAS is made.\n")) << listing;
}

// A stop says what became of the target in the listing as in the box: Esc
// on the converter's own road, Ctrl-C on the data manager's, also when the
// data manager stopped before its listing began.
TEST(TraxRun, AStoppedConversionsListingSaysWhatBecameOfTheTarget) {
    const std::string abort = "***** Abort: Conversion process not completed! *****";
    {
        TraxRun t;
        t.dir.put("OUT.POR", "old");
        t.dir.put("BIG.DBF", small_dbf({"1", "2", "3"}, 3));
        EXPECT_EQ(t.run(kDbase + "BIG<Enter>x<Enter>OUT<F6><F6><Enter><Esc>"), 3);
        EXPECT_TRUE(t.shows("The target OUT.POR is left as it was.")) << t.screen.text();
        const std::string listing = t.read("ZOLMTRAX.OUT");
        EXPECT_TRUE(listing.ends_with(" *** ERROR *** " + abort + "\r\n The target OUT.POR is left as it was.\r\n"))
            << listing;
    }
    {
        TraxRun t;
        t.fake_data_manager("exec sleep 30");
        EXPECT_EQ(t.run(kSpss + "PEOPLE<Enter>x<Enter>OUT<F6><Enter><Ctrl-C>"), 3);
        EXPECT_TRUE(t.shows(abort)) << t.screen.text();
        EXPECT_TRUE(t.shows("No target OUT.POR is made.")) << t.screen.text();
        const std::string listing = t.read("ZOLMTRAX.OUT");
        EXPECT_TRUE(listing.ends_with(" *** ERROR *** " + abort + "\n No target OUT.POR is made.\n")) << listing;
        EXPECT_EQ(box_text(t.screen).find(abort + " " + abort), std::string::npos) << box_text(t.screen);
    }
}

// The overwrite warning is answered only by an F6 typed after it shows:
// one typed ahead of it, on the message line or in its box, overwrites
// nothing. A warning too long for the message line keeps there what to do.
TEST(TraxRun, AnF6TypedAheadOfTheOverwriteWarningOverwritesNothing) {
    const std::string form = "x<Wait><Down><Enter><Wait>DB<Enter><Wait>x<Wait><Enter><Wait>OUT<Enter><Wait>";
    for (const bool earlier : {true, false}) {
        SCOPED_TRACE(earlier ? "an earlier target" : "a person's file");
        TraxRun t;
        if (earlier) {
            ASSERT_EQ(t.run(kDbase + "DB<Enter>x<Enter>OUT<F6><Enter><Enter>"), 3);
            ASSERT_TRUE(t.shows("successfully")) << t.screen.text();
        } else {
            t.dir.put("OUT.POR", "old");
        }
        const std::string old = t.read("OUT.POR");
        // The box of the warning about a person's file put away first.
        const std::string seen = earlier ? "" : "<Enter><Wait>";
        EXPECT_EQ(t.run(form + "<F6><F6><Wait>" + seen), 3);
        EXPECT_FALSE(t.shows("Specify a code name")) << t.screen.text();
        EXPECT_TRUE(t.shows(earlier ? "< WARNING! Target file already exist. Press <F6> again to overwrite. >"
                                    : "< WARNING! OUT.POR will be lost. Press <F6> again to overwrite. >"))
            << t.screen.text();
        EXPECT_EQ(t.read("OUT.POR"), old);
        // An F6 typed on seeing it, on the message line or in the box,
        // overwrites.
        EXPECT_EQ(t.run(form + "<F6><F6><Wait><F6><Wait><Enter><Wait><Enter><Wait>"), 3);
        EXPECT_TRUE(t.shows("successfully")) << t.screen.text();
        if (!earlier) {
            EXPECT_NE(t.read("OUT.POR"), old);
        }
    }
}
