// FLOPEN and its kinds: data files shared between kinds, files opened
// twice, missing files, names typed again, devices.
#include <filesystem>
#include <string>

#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/run/flunit.h"
#include "flunit_support.h"

using namespace zolm;

namespace {

// Adds nothing to FlunitTest. open() returns the unit FLOPEN set, and -1 where a refusal is
// expected.
class FlopenTest : public test::FlunitTest {};

// Continuation lines of a listing message are indented 17 blanks, the width of banners such as "
// ***  ERROR  *** " and " *** WARNING *** ".
const std::string kIndent(17, ' ');

TEST_F(FlopenTest, InputDataAndSaveFileOfOneNameShareAUnit) {
    write_file("Survey.dat", "1 2 3\n4 5 6\n");
    // Kind 4 opens on its standard unit 7. Only Survey.dat exists, so the lookup of survey.DAT
    // ignores case.
    const std::int32_t u4 = open("survey.DAT", 4);
    EXPECT_EQ(u4, 7);
    // Kind 5 on the same file joins unit 7 instead of taking its own unit 8, and nothing is
    // written to the listing.
    const std::int32_t u5 = open("Survey.dat", 5);
    EXPECT_EQ(u5, 7) << "the save file takes the input file's unit";
    EXPECT_EQ(listing(), "");
    bool is_open = false;
    std::int32_t unit = 0;
    FLQTOP(5, is_open, unit);
    EXPECT_TRUE(is_open);
    EXPECT_EQ(unit, 7);
    std::string name;
    FLTNAM(5, name);
    EXPECT_EQ(name, "Survey.dat");

    // Closing one of the two leaves the unit open for the other.
    std::int32_t cu = 7;
    // Closing a shared unit releases one kind only. cu comes back as 1007, the unit plus 1000.
    FLCLOS(cu);
    EXPECT_EQ(cu, 1007);
    EXPECT_TRUE(run_units().is_open(7));
    std::string line;
    // The read still starts at the first line, so the partial close did not move the position.
    EXPECT_EQ(run_units().read_line(7, line), 0);
    EXPECT_EQ(line, "1 2 3");
    cu = 7;
    FLCLOS(cu);
    EXPECT_FALSE(run_units().is_open(7));
    FLQTOP(5, is_open, unit);
    EXPECT_FALSE(is_open);
    EXPECT_EQ(unit, 8) << "a data kind returns to its own unit";
}

TEST_F(FlopenTest, DataFileOpenInBothFormsIsRefused) {
    write_file("Survey.dat", "x\n");
    ASSERT_EQ(open("Survey.dat", 4, 2), 7);
    // Form 1 for kind 5 against form 2 for kind 4 on the same file: refused with -1 and a
    // three-line message naming the file.
    EXPECT_EQ(open("Survey.dat", 5, 1), -1);
    EXPECT_EQ(listing(), " ***  ERROR  *** THE FILE\n" + kIndent + "Survey.dat\n" + kIndent +
                             "IS OPEN AS BOTH AN INPUT DATA FILE AND OUTPUT SAVE FILE.\n" + kIndent +
                             "IN ONE CASE IT IS FORMATTED, IN THE OTHER CASE UNFORMATTED.\n");
    bool is_open = true;
    std::int32_t unit = 0;
    FLQTOP(5, is_open, unit);
    EXPECT_FALSE(is_open);
    EXPECT_EQ(unit, 8) << "the refused kind keeps its own unit";
    // The input data file stays open and usable.
    EXPECT_EQ(open("new.sav", 5, 1), 8);
    std::string line;
    EXPECT_EQ(run_units().read_line(7, line), 0);
    EXPECT_EQ(line, "x");
}

TEST_F(FlopenTest, MissingInputDataFileIsAnErrorAndNotCreated) {
    // Each of these kinds needs an existing file. A missing one gives -1, raises the highest error
    // level to 3 and creates nothing on disk.
    for (std::int32_t kind : {4, 8, 3, 7, 11, 12}) {
        // Reset for each kind so the check sees only this open's decision.
        ctlerr().highest = 0;
        EXPECT_EQ(open("nosuch.dat", kind), -1) << kind;
        EXPECT_EQ(ctlerr().highest, 3) << kind;
        bool is_open = true;
        std::int32_t unit = 0;
        FLQTOP(kind, is_open, unit);
        EXPECT_FALSE(is_open) << kind;
    }
    EXPECT_FALSE(std::filesystem::exists("nosuch.dat"));

    // A kind opened again on a missing file lets go of its earlier file.
    write_file("ctl.inp", "x\n");
    ASSERT_EQ(open("ctl.inp", 3), 4);
    // Reopening kind 3 on a missing name closes unit 4 and blanks its recorded name instead of
    // keeping ctl.inp open.
    EXPECT_EQ(open("gone.inp", 3), -1);
    EXPECT_FALSE(run_units().is_open(4));
    std::string name;
    FLGNAM(4, name);
    EXPECT_EQ(name, "");
    // The message starts with a blank carriage-control line. It names kind 4 and nosuch.dat, the
    // first failed open in the loop.
    EXPECT_NE(listing().find(" \n *** ERROR   *** FILE OF TYPE   4 DOES NOT EXIST.\n FILE NAME IS     nosuch.dat\n"),
              std::string::npos)
        << listing();
}

TEST_F(FlopenTest, SaveLogAndPlotFilesMayBeNew) {
    // Kinds 5, 9 and 14 create missing files, on units 8, 12 and 17, without raising the error
    // level.
    EXPECT_EQ(open("out.sav", 5, 1), 8);
    EXPECT_EQ(open("run.log", 9), 12);
    EXPECT_EQ(open("x.plt", 14, 1), 17);
    EXPECT_EQ(ctlerr().highest, 0);
    EXPECT_TRUE(std::filesystem::exists("out.sav"));
    EXPECT_TRUE(std::filesystem::exists("run.log"));
    EXPECT_TRUE(std::filesystem::exists("x.plt"));
}

TEST_F(FlopenTest, LogIsAppendedTo) {
    // On disk the file is ZOLM.LOG in upper case, while the open below asks for zolm.log.
    write_file("ZOLM.LOG", "earlier run\n");
    ASSERT_EQ(open("zolm.log", 9), 12);
    EXPECT_EQ(run_units().write_line(12, "this run"), 0);
    close_all_units();
    EXPECT_EQ(read_file("ZOLM.LOG"), "earlier run\nthis run\n");
    EXPECT_FALSE(std::filesystem::exists("zolm.log")) << "the existing file is found without regard to case";
}

TEST_F(FlopenTest, ControlFileOpenedAgainIsRewoundWithAWarning) {
    write_file("ctl.inp", "first\nsecond\n");
    ASSERT_EQ(open("ctl.inp", 3), 4);
    std::string line;
    run_units().read_line(4, line);
    run_units().read_line(4, line);
    EXPECT_EQ(line, "second");
    // The same file under other case keeps unit 4 and warns with the name as now typed. The next
    // read returns the first line again.
    EXPECT_EQ(open("CTL.INP", 3), 4);
    EXPECT_EQ(listing(), " *** WARNING *** THE FILE\n" + kIndent + "CTL.INP\n" + kIndent +
                             "IS ALREADY OPEN.  IT WILL BE REWOUND.\n");
    run_units().read_line(4, line);
    EXPECT_EQ(line, "first");
}

TEST_F(FlopenTest, FileOpenForAnotherKindIsRefused) {
    write_file("ctl.inp", "first\n");
    ASSERT_EQ(open("ctl.inp", 3), 4);
    // Unlike the data-kind sharing, kind 7 on the file kind 3 holds is refused, and the message
    // gives the holding unit and kind.
    EXPECT_EQ(open("ctl.inp", 7), -1);
    EXPECT_EQ(listing(), " ***  ERROR  *** THE FILE\n" + kIndent + "ctl.inp\n" + kIndent +
                             "IS ALREADY OPEN ON UNIT    4 FILE TYPE IS   3\n");
}

TEST_F(FlopenTest, NameStartingWithABlank) {
    // Batch: an error and nothing opened.
    EXPECT_EQ(open(" ctl.inp", 3), -1);
    // In batch mode a leading blank is an error, reported in exactly one message.
    EXPECT_EQ(count(" ***  ERROR  *** FILE NAME STARTS WITH A SPACE."), 1) << listing();
    EXPECT_EQ(count(" *** "), 1) << "one message";

    // Interactive: a note, and the user types the name again.
    clear_listing();
    // interactive refers to QINTER(), so setting it makes FLOPEN prompt for another name.
    interactive = true;
    write_file("ctl.inp", "x\n");
    // The empty starting name and the blank first answer each draw the pair of notes, four in all.
    // The second answer is accepted, with its trailing blanks dropped from name.
    typed = {"   ", "ctl.inp      "};
    std::string name = "";
    std::int32_t unit = 0;
    EXPECT_TRUE(FLOPEN(name, 3, 2, unit));
    EXPECT_EQ(unit, 4);
    EXPECT_EQ(name, "ctl.inp");
    EXPECT_EQ(screen, ">>");
    EXPECT_EQ(count(" *** N O T E *** FILE NAME STARTS WITH A SPACE."), 2) << listing();
    EXPECT_EQ(count(" *** N O T E *** ENTER A NEW FILE NAME THAT STARTS WITH A CHARACTER."), 2) << listing();
    EXPECT_EQ(count(" *** "), 4) << "four notes";

    // The end of the keyboard input gives up rather than asking forever.
    name = " x";
    // typed is now empty, so the keyboard hook returns no line; FLOPEN returns false and sets unit
    // to -1.
    EXPECT_FALSE(FLOPEN(name, 3, 2, unit));
    EXPECT_EQ(unit, -1);
}

// A name is as long as the system takes: a file deep in directories of
// long names opens; a longer name is refused, never cut.
TEST_F(FlopenTest, NamesOfAnyLengthTheSystemTakes) {
    // dir grows by whole components until it passes 300 characters, well inside the 4095 limit.
    std::string dir = ".";
    while (dir.size() < 300) dir += "/directory-of-a-long-name";
    std::filesystem::create_directories(dir);
    write_file(dir + "/cases.dat", "1 2\n");
    EXPECT_EQ(open(dir + "/cases.dat", 4), 7) << listing();
    // kept.sav does not exist yet, and kind 5 may create it.
    EXPECT_EQ(open(dir + "/kept.sav", 5), 8) << listing();
    EXPECT_EQ(listing(), "");

    const std::string longname(4096, 'a');
    // 4096 is one past the longest name accepted. Kind 6 is refused with a single message giving
    // the 4095 limit.
    EXPECT_EQ(open(longname, 6), -1);
    EXPECT_EQ(count(" ***  ERROR  *** FILE NAME IS LONGER THAN 4095 CHARACTERS."), 1) << listing();
    EXPECT_EQ(count(" *** "), 1) << "one message";
    std::filesystem::remove_all("directory-of-a-long-name");
    // After cleanup the directory is empty, so the refused open left no file behind.
    EXPECT_TRUE(std::filesystem::is_empty("."));
}

TEST_F(FlopenTest, DevicesAndBadNames) {
    EXPECT_EQ(open("nul", 5, 1), 8);
    // Kind 5 on nul gets unit 8 and kind 9 on NUL gets 12. The device is never matched as the same
    // file, so there is no sharing or refusal.
    EXPECT_EQ(open("NUL", 9), 12) << "the null device is never a file open twice";
    EXPECT_EQ(run_units().write_line(12, "gone"), 0);
    EXPECT_EQ(ctlerr().highest, 0);

    const std::pair<std::string, std::int32_t> bad[] = {
        {"PRN", 6}, {"con", 10}, {"sub/none/x.sav", 5}, {std::string("a\0b", 3), 5}};
    for (const auto& [name, kind] : bad) {
        ctlerr().highest = 0;
        EXPECT_EQ(open(name, kind), -1) << name;
        EXPECT_EQ(ctlerr().highest, 3) << name << ": an error decision";
    }
    // The failure message gives kind 6 and the name exactly as passed.
    EXPECT_NE(listing().find(" \n *** ERROR   *** IN OPENING FILE TYPE   6\n FILE NAME IS     PRN\n"),
              std::string::npos);
}

TEST_F(FlopenTest, KindsOutsideTheTableAndTheStandardInput) {
    // Kind 22 is past the 21 kinds the fixture's FLINIT sets up.
    EXPECT_EQ(open("x", 22), -1);
    EXPECT_EQ(count(" *** "), 1) << "one message";
    EXPECT_EQ(count(" ***  ERROR  *** IN SUBROUTINE FLOPEN, FILE TYPE  22 IS NOT IN THE UNIT TABLE."), 1) << listing();
    // Kind 1 with an empty name gets unit 5, the same unit IPCLUN reports for entry 1.
    EXPECT_EQ(open("", 1), 5);
    std::int32_t unit = 0;
    IPCLUN(unit, 1);
    EXPECT_EQ(unit, 5);
}

TEST_F(FlopenTest, NamelessScratchFileIsPrivateAndRewound) {
    // Kind 13 with no name and form 1 opens unit 16. It creates no file in the directory and
    // writes nothing to the listing.
    const std::int32_t u = open("", 13, 1);
    ASSERT_EQ(u, 16);
    EXPECT_EQ(listing(), "");
    EXPECT_TRUE(std::filesystem::is_empty("."));
    const std::uint8_t rec[] = {1, 2, 3};
    // A three-byte record, written and then read back after REWINE, shows the unit works as a
    // record file.
    EXPECT_EQ(run_units().write_record(u, rec), 0);
    REWINE(u);
    std::vector<std::uint8_t> back;
    EXPECT_EQ(run_units().read_record(u, back), 0);
    EXPECT_EQ(back.size(), 3u);
}

TEST_F(FlopenTest, TablePrintout) {
    write_file("ctl.inp", "x\n");
    open("ctl.inp", 3);
    std::int32_t unit = 0;
    // Takes a pool unit too, so the table has an open row of type -1 on unit 18 named
    // ZOLTMP18.TMP.
    FLSOPN(2, unit);
    std::string none;
    // Kind 0 opens nothing; it writes the unit table, with its heading, to the listing.
    FLOPEN(none, 0, 2, unit);
    const std::string heading = std::string(17, ' ') + "TYP OP? UNT FILE_NAME_________________________";
    EXPECT_EQ(count(heading), 1) << listing();
    const std::string text = listing();
    const std::string pad(64, ' ');
    EXPECT_EQ(text.substr(0, 2), " \n");
    // Each row has right-aligned TYP, OP? and UNT fields, then the name padded to 64 characters.
    // Pool rows have type -1 whether they are open or not.
    EXPECT_NE(text.find("\n    1   0   2" + pad + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n    3   1   4ctl.inp" + pad.substr(7) + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n   -1   1  18ZOLTMP18.TMP" + pad.substr(12) + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n   -1   0  24" + pad + "\n"), std::string::npos) << text;

    // The table is also printed after every open above debug level 2.
    clear_listing();
    pcunits().ndebug() = 3;
    open("out.sav", 5);
    EXPECT_EQ(count(heading), 1) << listing();
}

}  // namespace

namespace {

class FlopenSharing : public test::FlunitTest {};

// A data kind that shared another's unit and is opened on a new file never
// takes over the unit the other kind is still writing to.
TEST_F(FlopenSharing, NewFileForASharingKindLeavesTheOtherFileAlone) {
    write_file("a.dat", "a1\n");
    write_file("b.dat", "b1\n");
    ASSERT_EQ(open("a.dat", 4), 7);
    // Kind 5 joins kind 4 on unit 7.
    ASSERT_EQ(open("a.dat", 5), 7);
    // The save file moves to its own unit for a new file.
    EXPECT_EQ(open("c.sav", 5), 8);
    std::string line;
    EXPECT_EQ(run_units().read_line(7, line), 0);
    EXPECT_EQ(line, "a1");

    // The input kind cannot leave its own unit while the save file uses it.
    ASSERT_EQ(open("a.dat", 5), 7) << "shares again";
    EXPECT_FALSE(run_units().is_open(8)) << "the save file's own unit is let go";
    clear_listing();
    // Refused with -1 and a single error naming unit 7 and kind 5.
    EXPECT_EQ(open("b.dat", 4), -1);
    EXPECT_EQ(count(" *** "), 1) << "one message";
    EXPECT_EQ(listing().rfind(" ***  ERROR  *** THE FILE\n", 0), 0u) << listing();
    EXPECT_NE(listing().find("CANNOT BE OPENED ON UNIT    7 WHILE FILE TYPE   5 USES IT."), std::string::npos)
        << listing();
    // Unit 7 still takes writes, and b.dat is unchanged afterwards, so the refused open never
    // touched it.
    EXPECT_EQ(run_units().write_line(7, "saved"), 0);
    close_all_units();
    EXPECT_EQ(read_file("b.dat"), "b1\n");
}

}  // namespace
