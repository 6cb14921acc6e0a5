// The message line as a person meets it: a refusal that names a file of a
// deep folder keeps, on the line's width, what was refused and why.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/kit/files/holders.h"
#include "platform/kit/files/workfile.h"
#include "testkit/files.h"
#include "testkit/program_run.h"

namespace {

namespace fs = std::filesystem;

// The editor of the menu, Save As a name of the package's own files in a
// working directory whose name is longer than the row: the name is
// shortened in its middle, its start and its last part kept, and the kind
// of file and the reason stay whole.
TEST(MessageLine, ARefusalNamingADeepFileKeepsItsKindAndReason) {
    testkit::TempDir tmp{"zolmmsg"};
    const fs::path pgm = fs::path(tmp.path()) / "pgm";
    const fs::path work = fs::path(tmp.path()) / "a_folder_with_a_rather_long_name" / "and_another_folder_below_it";
    fs::create_directories(work);
    testkit::copy_program_directory(pgm);
    testkit::ProgramRun r;
    r.dir = work.string();
    r.command = testkit::shell_quote((pgm / "zolm").string());
    // EDIT; File, Save As.
    r.keys = "<Down><Enter><F2><Down><Down><Down><Enter>ZOLMINIT.INI<Enter>";
    r.unset = {"ZOLMCFG"};
    r.timeout = 120;
    EXPECT_EQ(testkit::run_program(r), 3);
    const std::string row = testkit::ScreenDump::read((work / "dump.txt").string()).rows.at(0);
    const std::string said = "/ZOLMINIT.INI is the start-up file of the package: nothing was written";
    const std::size_t at = row.find(said);
    ASSERT_NE(at, std::string::npos) << row;
    EXPECT_EQ(row.substr(0, 6), " " + work.string().substr(0, 5)) << row;
    EXPECT_EQ(row.substr(at - 3, 3), "...") << row;
    EXPECT_FALSE(fs::exists(work / "ZOLMINIT.INI"));
}

// Messages whose words alone are longer than the row, through the roads a
// person takes onto a file this test holds as another program would: the
// menu's RUN and the driver onto a running run's listing (a hard link to
// it), the editor's Save As onto a ki data file. The words stay whole,
// the holder's above all, on the message line and the row below it; the
// row below comes back when a key takes the message away.
TEST(MessageLine, WordsTooLongForTheRowTakeTheRowBelowWhole) {
    const std::string holder =
        "another program (" + zolm::kit::program_of(::getpid()) + ", process " + std::to_string(::getpid()) + ")";
    const std::string survey = std::string("\6\0survey\3\0\0\0\0\0\0\0\0\0\14\0", 20);
    const struct {
        const char* road;
        const char* config;  // the run settings
        const char* held;    // the file this test holds, in A (a run's folder) or B (this one)
        const char* command;
        std::string keys;
        std::string says;  // the words, rows joined
        bool gone;         // a key after the message took it away: the row below is as before
        const char* below;
    } cases[] = {
        {"the menu's RUN, Overwrite", "1Input  1Output 3Rmode  4Vmode  3Omode", "A/example.OUT", "",
         "<Enter><Enter><Wait>example.inp<Enter>h.OUT<Enter><Wait>",
         "Output h.OUT is in use by " + holder + ": nothing ran, it is unchanged.", false, ""},
        {"the menu's RUN, a key after", "1Input  1Output 3Rmode  4Vmode  3Omode", "A/example.OUT", "",
         "<Enter><Enter><Wait>example.inp<Enter>h.OUT<Enter><Wait><Up><Wait>", "", true, ""},
        {"the driver's OUT=", "2Input  1Output 1Rmode  2Vmode  3Omode", "A/example.OUT",
         "ZA IN=example.inp OUT=h.OUT /Q", "",
         "Output h.OUT is in use by " + holder + ": nothing ran, it is unchanged.", false, ""},
        // EDIT; File, Save As.
        {"the editor's Save As", "1Input  1Output 3Rmode  4Vmode  3Omode", "B/survey.DCH", "",
         "<Down><Enter>text<F2><Down><Down><Down><Enter>survey.KIA<Enter><Wait>",
         "/survey.DCH is in use by " + holder + ": nothing was written", false, ""},
        {"the editor's Save As, a key after", "1Input  1Output 3Rmode  4Vmode  3Omode", "B/survey.DCH", "",
         "<Down><Enter>text<F2><Down><Down><Down><Enter>survey.KIA<Enter><Wait><Right><Wait>", "", true, "text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.road);
        testkit::TempDir tmp{"zolmmsg"};
        const fs::path pgm = fs::path(tmp.path()) / "pgm";
        const fs::path work = fs::path(tmp.path()) / "B";
        fs::create_directories(work);
        fs::create_directories(fs::path(tmp.path()) / "A");
        testkit::copy_program_directory(pgm);
        for (const char* f : {"example.inp", "example.dat"})
            fs::copy_file(fs::path(ZOLM_SOURCE_DIR) / "examples" / f, work / f);
        testkit::write_text((fs::path(tmp.path()) / "A/example.OUT").string(), " a listing being written\n");
        fs::create_hard_link(fs::path(tmp.path()) / "A/example.OUT", work / "h.OUT");
        testkit::write_text((work / "survey.DCH").string(), survey);
        testkit::write_text((work / "survey.KIA").string(), std::string("\0\0\x80?", 4));
        testkit::write_text((work / "ZOLM90.CFG").string(),
                            std::string("SETRUN : ") + c.config + "  0Unused 0Unused 0Unused\n");
        const fs::path held = fs::path(tmp.path()) / c.held;
        zolm::kit::WorkLock lock;
        ASSERT_TRUE(lock.take(fs::weakly_canonical(held).string()));
        testkit::ProgramRun r;
        r.dir = work.string();
        r.command = testkit::shell_quote((pgm / "zolm").string()) + (*c.command ? " " : "") + c.command;
        r.keys = c.keys;
        r.unset = {"ZOLMCFG"};
        r.timeout = 120;
        testkit::run_program(r);
        const auto dump = testkit::ScreenDump::read((work / "dump.txt").string());
        if (c.gone) {
            EXPECT_EQ(dump.trimmed_row(1), c.below) << dump.text();
            continue;
        }
        // The rows joined where the message was broken, at a blank.
        const std::string below = dump.trimmed_row(1);
        const std::string joined = dump.trimmed_row(0) + (below.empty() ? "" : " " + below.substr(1));
        EXPECT_NE(joined.find(c.says), std::string::npos) << dump.text();
        EXPECT_EQ(joined.find("..."), std::string::npos) << dump.text();
    }
}

}  // namespace
