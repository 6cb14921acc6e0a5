// The start-up file: its layout when written, reading it back, and the
// message of every phase that can fail.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "flib/runtime/base/reset.h"
#include "flib/runtime/run/pcinifil.h"
#include "flib/runtime/tests/host_support.h"

namespace zolm {
namespace {

using test::HostCapture;
using test::TempCwd;

// Puts the record into the state most tests start from: program code ZA, run, view, menu and edit
// modes 1, 2, 1, 0 and debug level 1. Line one writes these as two-character fields, each followed
// by its letter, so group 1 gives ZA01G01R02V01M00E01D.
void setup_record() {
    PCSTUFF& s = pcstuff();
    put_text(s.Initfile, "ZOLMINIT.INI");
    put_text(s.PGMID, "ZA");
    s.RUNMODE = 1;
    s.VIEWMODE = 2;
    s.MENUMODE = 1;
    s.EDITMODE = 0;
    pcunits().ndebug() = 1;
    // Only Xoutfile is set here, not OUTFILE. WriteAndReadBack shows that a write with OUTFILE
    // blank puts this name on line three at its full width of 64 characters, which is 23
    // characters and 41 blanks.
    put_text(s.Xoutfile, "/home/user/ZOLMOUT&.OUT");
}

TEST(HostInitfile, WriteAndReadBack) {
    TempCwd cwd;
    HostCapture cap;
    setup_record();
    put_text(pcstuff().INFILE, "data/run.inp");
    std::int16_t group = 1;
    bool error = true;
    // A first argument of 1 writes the file from the record. error starts true so the test can see
    // the call clear it.
    PCINIFIL(1, 1, group, error);
    ASSERT_FALSE(error);
    EXPECT_EQ(cwd.read("ZOLMINIT.INI"),
              "ZA01G01R02V01M00E01D\ndata/run.inp\n/home/user/ZOLMOUT&.OUT" + std::string(41, ' ') + "\n");

    // The library is reset before reading, so every value checked below must come from the file
    // and not from what the write left behind.
    reset_library();
    put_text(pcstuff().Initfile, "ZOLMINIT.INI");
    group = 0;
    // A first argument of 0 reads. group starts at 0, so the 1 expected below can only have come
    // from line one.
    PCINIFIL(0, 1, group, error);
    ASSERT_FALSE(error);
    const PCSTUFF& s = pcstuff();
    EXPECT_EQ(group, 1);
    EXPECT_EQ(full_text(s.PGMID), "ZA");
    EXPECT_EQ(trimmed(s.INFILE), "data/run.inp");
    // Line three fills OUTFILE, and trimming removes the 41 blanks it was written with.
    EXPECT_EQ(trimmed(s.OUTFILE), "/home/user/ZOLMOUT&.OUT");
    EXPECT_EQ(s.RUNMODE, 1);
    EXPECT_EQ(s.VIEWMODE, 2);
    EXPECT_EQ(s.MENUMODE, 1);
    EXPECT_EQ(s.EDITMODE, 0);
    EXPECT_EQ(pcunits().ndebug(), 1);
    // A successful write and read put nothing on the console.
    EXPECT_EQ(cap.console, "");
}

// The start-up file's lines take names longer than the record's fields.
TEST(HostInitfile, LongNamesAreWrittenAndReadWhole) {
    TempCwd cwd;
    HostCapture cap;
    setup_record();
    // Each pass adds 27 characters, so the directory grows 16, 43, 70 and so on to 259, where the
    // loop stops. The names are then 267 characters, well past the 64 columns the dump pads them
    // to.
    std::string dir = "/home/first.last";
    while (dir.size() < 250) dir += "/projects of the department";
    put_text(pcstuff().INFILE, dir + "/run.inp");
    put_text(pcstuff().OUTFILE, dir + "/run.out");
    std::int16_t group = 1;
    bool error = true;
    PCINIFIL(1, 1, group, error);
    ASSERT_FALSE(error);
    EXPECT_EQ(cwd.read("ZOLMINIT.INI"), "ZA01G01R02V01M00E01D\n" + dir + "/run.inp\n" + dir + "/run.out\n");
    reset_library();
    put_text(pcstuff().Initfile, "ZOLMINIT.INI");
    // group still holds 1 from the write, so this read checks only the names.
    PCINIFIL(0, 1, group, error);
    ASSERT_FALSE(error);
    EXPECT_EQ(trimmed(pcstuff().INFILE), dir + "/run.inp");
    EXPECT_EQ(trimmed(pcstuff().OUTFILE), dir + "/run.out");
}

TEST(HostInitfile, BlankInputNameIsOneBlankAndReadsBlank) {
    TempCwd cwd;
    HostCapture cap;
    setup_record();
    put_text(pcstuff().OUTFILE, "out.lst");
    // Group 7 shows that the group field is written from the caller's argument and not from the
    // record.
    std::int16_t group = 7;
    bool error = true;
    PCINIFIL(1, 1, group, error);
    ASSERT_FALSE(error);
    // A blank INFILE is written as a single blank, so line two is never empty, while OUTFILE goes
    // out trimmed.
    EXPECT_EQ(cwd.read("ZOLMINIT.INI"), "ZA07G01R02V01M00E01D\n \nout.lst\n");
    // Read back without a reset, the single blank leaves INFILE blank.
    PCINIFIL(0, 1, group, error);
    ASSERT_FALSE(error);
    EXPECT_TRUE(is_blank(pcstuff().INFILE));
}

TEST(HostInitfile, OverrideWritesAnInteractiveRunFromTheInputFile) {
    TempCwd cwd;
    HostCapture cap;
    setup_record();
    put_text(pcstuff().OUTFILE, "out.lst");
    pcstuff().RUNMODE = 2;
    pcstuff().EDITMODE = 2;
    std::int16_t group = 3;
    bool error = true;
    PCINIFIL(1, 1, group, error);
    ASSERT_FALSE(error);
    // RUNMODE 2 and EDITMODE 2 go out as they stand, as 02R and 02E.
    EXPECT_EQ(cwd.read("ZOLMINIT.INI"), "ZA03G02R02V01M02E01D\n \nout.lst\n") << "without the override";
    // With Qnoedit set, the write forces RUNMODE 1 and EDITMODE 0, both in the file and in the
    // record itself.
    pcinimod().Qnoedit = true;
    PCINIFIL(1, 1, group, error);
    ASSERT_FALSE(error);
    EXPECT_EQ(cwd.read("ZOLMINIT.INI"), "ZA03G01R02V01M00E01D\n \nout.lst\n");
    EXPECT_EQ(pcstuff().RUNMODE, 1);
    EXPECT_EQ(pcstuff().EDITMODE, 0);
    // reset_library clears Qnoedit, so the override does not carry into later tests.
    reset_library();
    EXPECT_FALSE(pcinimod().Qnoedit);
}

TEST(HostInitfile, ReadsLowerCaseCodeAndDebugLevelAsTheyStand) {
    TempCwd cwd;
    HostCapture cap;
    put_text(pcstuff().Initfile, "ZOLMINIT.INI");
    // The code is kept in lower case. CRLF line ends and the bytes ahead of the code do not stop
    // the read, and group 4 and debug level 4 are at the top of their ranges.
    cwd.write("ZOLMINIT.INI", "\xEF\xBB\xBFxa04G02R03V01M00E04D\r\nin.inp\r\nout.lst\r\n");
    std::int16_t group = 0;
    bool error = true;
    PCINIFIL(0, 1, group, error);
    ASSERT_FALSE(error);
    EXPECT_EQ(full_text(pcstuff().PGMID), "xa");
    EXPECT_EQ(group, 4);
    EXPECT_EQ(pcstuff().VIEWMODE, 3);
    EXPECT_EQ(pcunits().ndebug(), 4);
    EXPECT_EQ(trimmed(pcstuff().OUTFILE), "out.lst");
}

TEST(HostInitfile, EveryFailurePhaseHasItsMessage) {
    struct Case {
        const char* what;
        const char* initfile;
        std::optional<std::string> content;  // nothing: no file; for writing, the number to break
        int mode;
        const char* phase;
    };
    // 4096 characters is enough to fail reading line two, as the name too long case expects.
    const std::string long_name(4096, 'n');
    const Case cases[] = {
        {"missing file", "ZOLMINIT.INI", std::nullopt, 0, "Open/Read "},
        {"letters for digits", "ZOLMINIT.INI", "ZA0xG01R02V01M00E01D\na\nb\n", 0, "Reading   "},
        {"line 3 missing", "ZOLMINIT.INI", "ZA01G01R02V01M00E01D\na\n", 0, "Reading   "},
        {"name too long", "ZOLMINIT.INI", "ZA01G01R02V01M00E01D\n" + long_name + "\nb\n", 0, "Reading   "},
        {"no such directory", "nodir/Z.INI", std::nullopt, 1, "Open/Write"},
        {"number too wide", "ZOLMINIT.INI", std::nullopt, 2, "Writing   "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempCwd cwd;
        HostCapture cap;
        setup_record();
        put_text(pcstuff().Initfile, c.initfile);
        if (c.content) cwd.write(c.initfile, *c.content);
        // RUNMODE 100 needs three digits in a two-character field, so the writer fails in its
        // Writing phase. The check at the end shows that no file is left.
        if (c.mode == 2) pcstuff().RUNMODE = 100;
        std::int16_t group = 1;
        // error starts false so each case shows that the call set it.
        bool error = false;
        // Mode 0 reads, and modes 1 and 2 both write.
        PCINIFIL(c.mode == 0 ? 0 : 1, 1, group, error);
        EXPECT_TRUE(error);
        const std::string head =
            std::string("\nUnexpected Fatal error ") + c.phase + " program startup file: " + c.initfile + "\n";
        const std::string tail = "Press any key to continue ...\n";
        // The console holds the phase padded to ten characters, then either nothing or the
        // system's reason, then the key prompt. Exactly one key is read.
        ASSERT_GE(cap.console.size(), head.size() + tail.size()) << cap.console;
        EXPECT_EQ(cap.console.substr(0, head.size()), head);
        EXPECT_TRUE(cap.console.ends_with(tail)) << cap.console;
        // A write the system refused gives its reason on a line between.
        const std::string between = cap.console.substr(head.size(), cap.console.size() - head.size() - tail.size());
        if (c.mode == 1) EXPECT_NE(between.find("No such file or directory\n"), std::string::npos) << between;
        else EXPECT_EQ(between, "");
        EXPECT_EQ(cap.keys, 1);
        // The words a caller names again once its screen has closed: the
        // system's reason when it gave one.
        const std::string said = pc_initfile_failure();
        std::string phase = c.phase;
        // The stored words use the phase with its trailing blanks cut, so Reading rather than the
        // padded form.
        phase.erase(phase.find_last_not_of(' ') + 1);
        if (c.mode == 1) {
            // For a refused open, the stored words start with cannot write and carry the system's
            // reason instead of the console heading.
            EXPECT_EQ(said.find("cannot write "), 0u) << said;
            EXPECT_NE(said.find("No such file or directory"), std::string::npos) << said;
        } else {
            EXPECT_EQ(said, "Unexpected Fatal error " + phase + " program startup file: " + c.initfile);
        }
        if (c.mode == 2) {
            EXPECT_FALSE(std::filesystem::exists(cwd.path() / c.initfile));
        }
    }
}

// A directory or a FIFO under the file's name is a reading failure; the
// FIFO is never waited on.
TEST(HostInitfile, WhatIsNotAFileFailsInReading) {
    for (const bool fifo : {false, true}) {
        SCOPED_TRACE(fifo ? "fifo" : "directory");
        TempCwd cwd;
        HostCapture cap;
        setup_record();
        put_text(pcstuff().Initfile, "ZOLMINIT.INI");
        const auto path = cwd.path() / "ZOLMINIT.INI";
        // ASSERT stops the case if the FIFO cannot be made, rather than testing a missing file.
        // Under POSIX, opening a FIFO for reading with no writer blocks, so this case would hang
        // if the read waited on it.
        if (fifo) ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        else std::filesystem::create_directory(path);
        std::int16_t group = 1;
        bool error = false;
        PCINIFIL(0, 1, group, error);
        EXPECT_TRUE(error);
        EXPECT_EQ(cap.console,
                  "\nUnexpected Fatal error Reading    program startup file: ZOLMINIT.INI\n"
                  "Press any key to continue ...\n");
    }
}

TEST(HostInitfile, LineOneTakesEachFieldOnlyWithinItsRange) {
    struct Case {
        const char* line;
        std::int16_t group;  // 0: a read failure
    };
    // Each field is two characters followed by its letter. The accepted ranges are group 1–8,
    // RUNMODE 1–2, VIEWMODE 1–3, MENUMODE 0–1, EDITMODE 0–2 and debug 1–4, and a value one past
    // either end fails.
    const Case cases[] = {
        {"XD01G02R02V01M00E01D", 1},
        {"XD01G01R01V00M00E01D", 1},  // every field at its low end
        {"XD08G02R03V01M02E04D", 8},  // and at its high end
        {"xd 3G 2R 1V 1M 0E 1", 3},   // right-aligned numbers, no letter after the last
        {"XD00G02R02V01M00E01D", 0},  // group
        {"XD09G02R02V01M00E01D", 0},
        {"XD-1G02R02V01M00E01D", 0},
        {"XD01G00R02V01M00E01D", 0},  // RUNMODE
        {"XD01G03R02V01M00E01D", 0},
        {"XD01G02R00V01M00E01D", 0},  // VIEWMODE
        {"XD01G02R04V01M00E01D", 0},
        {"XD01G02R02V-1M00E01D", 0},  // MENUMODE
        {"XD01G02R02V02M00E01D", 0},
        {"XD01G02R02V01M-1E01D", 0},  // EDITMODE
        {"XD01G02R02V01M03E01D", 0},
        {"XD01G02R02V01M00E00D", 0},  // debug level
        {"XD01G02R02V01M00E05D", 0},
        {"XD01G02R02V01M00E-4D", 0},
        {"XD", 0},                    // every number missing
        {"XD01G02R02V01M00E", 0},     // the debug level missing
        {"XD01G02R02V  M00E01D", 0},  // a blank field
        {"XD01G02R0xV01M00E01D", 0},  // a letter for a digit
        {"XD01G02R+ V01M00E01D", 0},  // a sign without digits
        {"1D01G02R02V01M00E01D", 0},  // program code
        {"  01G02R02V01M00E01D", 0},
        {"", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        TempCwd cwd;
        HostCapture cap;
        setup_record();
        // Lines two and three are always valid, so only line one decides each outcome.
        cwd.write("ZOLMINIT.INI", std::string(c.line) + "\nin.inp\nout.lst\n");
        std::int16_t group = 0;
        // error starts as the opposite of the expected result, so each case shows that the call
        // set it.
        bool error = c.group != 0;
        PCINIFIL(0, 1, group, error);
        EXPECT_EQ(error, c.group == 0);
        EXPECT_EQ(group, c.group);
        if (c.group == 0) {
            EXPECT_EQ(cap.console,
                      "\nUnexpected Fatal error Reading    program startup file: ZOLMINIT.INI\n"
                      "Press any key to continue ...\n");
            // A rejected line one leaves the setup values in place.
            EXPECT_EQ(full_text(pcstuff().PGMID), "ZA");
            EXPECT_EQ(pcstuff().RUNMODE, 1);
        }
    }
}

TEST(HostInitfile, FailedReadLeavesTheRecordAlone) {
    TempCwd cwd;
    HostCapture cap;
    setup_record();
    // Line one is valid and would set the code to XB, but the over-long line two fails the read.
    cwd.write("ZOLMINIT.INI", "XB01G01R02V01M00E01D\n" + std::string(4096, 'i') + "\nout\n");
    std::int16_t group = 0;
    bool error = false;
    PCINIFIL(0, 1, group, error);
    EXPECT_TRUE(error);
    // PGMID still being ZA shows that nothing from line one is stored unless every line is read.
    EXPECT_EQ(full_text(pcstuff().PGMID), "ZA");
}

TEST(HostInitfile, Dump) {
    HostCapture cap;
    setup_record();
    put_text(pcstuff().BUILDDATE, kBuildDate);
    put_text(pcstuff().INFILE, "a.inp");
    // The dump pads INFILE and OUTFILE to 64 columns, prints the four modes in six-column fields
    // and waits for one key.
    PCINIDMP("After PCinifil()...");
    EXPECT_EQ(cap.console, " After PCinifil()...\n  \n From ZOLMINIT.INI...\n PGMID  =ZA\n INFILE =a.inp" +
                               std::string(59, ' ') + "\n OUTFILE=" + std::string(64, ' ') +
                               "\n RUNMODE, VIEWMODE, MENUMODE, EDITMODE =     1     2     1     0\n"
                               " Program Built: 04/09/91\n Press any key...\n");
    EXPECT_EQ(cap.keys, 1);
}

}  // namespace
}  // namespace zolm
