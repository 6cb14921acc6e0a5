// The unit table's set-up, scratch pool, closing, skipping, form check,
// positioning and queries.
#include <array>
#include <filesystem>
#include <string>

#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/run/flunit.h"
#include "flib/runtime/run/services.h"
#include "flunit_support.h"

using namespace zolm;

namespace {

class FlunitTable : public test::FlunitTest {};

TEST_F(FlunitTable, InitSetsUnitsAndForms) {
    const FLUNIT& t = flunit();
    EXPECT_EQ(t.count, 21);
    // For each kind, IPCLUN, defunit and kStandardUnits agree. Kinds 1 to 13 start with form 2 and
    // the rest with form 1, and none is open.
    for (std::int32_t k = 1; k <= 21; ++k) {
        std::int32_t unit = 0;
        IPCLUN(unit, k);
        EXPECT_EQ(unit, kStandardUnits[t.at(k)]);
        EXPECT_EQ(t.defunit[t.at(k)], unit);
        EXPECT_EQ(t.form[t.at(k)], k <= 13 ? 2 : 1) << k;
        EXPECT_EQ(t.open[t.at(k)], 0);
    }
    EXPECT_EQ(listing(), "");
}

TEST_F(FlunitTable, InitRefusesUnitsOutOfRange) {
    const std::string error = " ***  ERROR  *** UNIT NUMBER(S) ARE OUT OF RANGE.\n";
    std::array<std::int32_t, 21> units = kStandardUnits;
    // Units -1 and 1000 are rejected below while 999 passes. The failed FLINIT leaves count at 0.
    units[20] = 1000;
    FLINIT(units, 21);
    EXPECT_EQ(listing(), error);
    EXPECT_EQ(flunit().count, 0);

    clear_listing();
    units[20] = -1;
    FLINIT(units, 21);
    EXPECT_EQ(listing(), error);

    clear_listing();
    // A 22-entry list of zeros draws the same message.
    const std::array<std::int32_t, 22> more{};
    FLINIT(more, 22);
    EXPECT_EQ(listing(), error);

    clear_listing();
    units[20] = 999;
    FLINIT(units, 21);
    EXPECT_EQ(listing(), "");
    EXPECT_EQ(flunit().count, 21);
}

TEST_F(FlunitTable, ScratchPoolRunsOutAfterSevenUnits) {
    std::vector<std::int32_t> got;
    // Seven pool requests with alternating forms 1 and 2 get units 18 to 24 in order.
    for (int n = 0; n < 7; ++n) {
        std::int32_t unit = 0;
        FLSOPN(n % 2 + 1, unit);
        got.push_back(unit);
    }
    EXPECT_EQ(got, (std::vector<std::int32_t>{18, 19, 20, 21, 22, 23, 24}));
    EXPECT_EQ(listing(), "");
    std::string name;
    FLGNAM(18, name);
    // A pool file is named ZOLTMP plus its unit and the scratch type, and is not put in the
    // working directory.
    EXPECT_EQ(name, "ZOLTMP18.TMP");
    EXPECT_EQ(flunit().defunit[flunit().at(15)], -1);
    EXPECT_TRUE(std::filesystem::is_empty(".")) << "pool files live in the temporary directory";

    std::int32_t unit = 0;
    FLSOPN(2, unit);
    // An eighth request gets -1 and a message giving the 21-file limit.
    EXPECT_EQ(unit, -1);
    EXPECT_EQ(listing(), " ***  ERROR  *** NO UNITS AVAILABLE.     \n" + std::string(17, ' ') +
                             " LIMIT THE NUMBER OF FILES USED IN EACH PROBLEM TO:  21\n");

    // A bad form changes nothing; a closed pool unit is handed out again.
    unit = 7;
    // Form 3 is neither 1 nor 2, so unit keeps its value of 7.
    FLSOPN(3, unit);
    EXPECT_EQ(unit, 7);
    unit = 20;
    FLCLOS(unit);
    // Closing pool unit 20 frees it, and the next request gets 20, the only free pool unit.
    FLSOPN(1, unit);
    EXPECT_EQ(unit, 20);
}

TEST_F(FlunitTable, PoolFileNameFollowsTheScratchSettings) {
    // The trailing blanks of scrpath are dropped when the name is built, and scrtype replaces
    // .TMP.
    flunit().scrpath = "/home/u/tmp/   ";
    flunit().scrtype = ".SCR";
    std::int32_t unit = 0;
    FLSOPN(2, unit);
    std::string name;
    FLGNAM(unit, name);
    EXPECT_EQ(name, "/home/u/tmp/ZOLTMP18.SCR");
    // The pool file opened with form 2 takes a text line and reads it back after REWINE.
    EXPECT_EQ(run_units().write_line(unit, "scratch line"), 0);
    REWINE(unit);
    std::string line;
    EXPECT_EQ(run_units().read_line(unit, line), 0);
    EXPECT_EQ(line, "scratch line");
}

TEST_F(FlunitTable, ClosingAUnitThatIsNotOpen) {
    std::int32_t unit = 7;
    // A unit that is not open keeps its number, with no 1000 added, and nothing is written below
    // debug level 3.
    FLCLOS(unit);
    EXPECT_EQ(unit, 7);
    EXPECT_EQ(listing(), "");
    pcunits().ndebug() = 3;
    FLCLOS(unit);
    EXPECT_EQ(unit, 7);
    EXPECT_EQ(listing(), " ERROR - FILE ON UNIT        7 IS NOT OPEN\n");
}

TEST_F(FlunitTable, PoolTracesAtDebugLevelThree) {
    pcunits().ndebug() = 3;
    std::int32_t unit = 0;
    FLSOPN(1, unit);
    FLCLOS(unit);
    // A closed pool unit comes back as 1018, its number plus 1000. At debug level 3 both the open
    // and the close are traced.
    EXPECT_EQ(unit, 1018);
    EXPECT_EQ(listing(), " ** FLSOPN - OPENING UNIT       18\n FLCLOS - CLOSING UNIT       18\n");
}

TEST_F(FlunitTable, CloseOfSharedUnitClosesTheSecondDataFileFirst) {
    write_file("d.dat", "x\n");
    ASSERT_EQ(open("d.dat", 4), 7);
    ASSERT_EQ(open("d.dat", 8), 7);
    std::int32_t unit = 7;
    // One close of the shared unit releases kind 8, which returns to its own unit 11. Kind 4 and
    // unit 7 stay open.
    FLCLOS(unit);
    bool is_open = false;
    std::int32_t u = 0;
    FLQTOP(8, is_open, u);
    EXPECT_FALSE(is_open);
    EXPECT_EQ(u, 11);
    FLQTOP(4, is_open, u);
    EXPECT_TRUE(is_open);
    EXPECT_TRUE(run_units().is_open(7));
}

TEST_F(FlunitTable, CloseAtEndOfProblemKeepsTheRunFiles) {
    write_file("ctl.inp", "x\n");
    write_file("d.dat", "x\n");
    write_file("m.mac", "x\n");
    open("ctl.inp", 3);
    open("d.dat", 4);
    open("s.sav", 5, 1);
    open("m.mac", 7);
    open("ZOLM.LOG", 9);
    open("work.edt", 10);
    open("", 13, 1);
    open("p.plt", 14, 1);
    std::int32_t pool = 0;
    FLSOPN(1, pool);
    // From the check below, kinds 3, 9, 10, 13 and 14 stay open, while kinds 4, 5 and 7 and pool
    // unit 18 are closed.
    FLCLSA();
    std::vector<std::int32_t> still;
    for (std::int32_t k = 1; k <= 21; ++k)
        if (flunit().open[flunit().at(k)]) still.push_back(k);
    EXPECT_EQ(still, (std::vector<std::int32_t>{3, 9, 10, 13, 14}));
    EXPECT_FALSE(run_units().is_open(7));
    EXPECT_FALSE(run_units().is_open(18));

    // close_all_units then clears every open flag and closes the units the previous step kept.
    close_all_units();
    for (std::int32_t k = 1; k <= 21; ++k) EXPECT_EQ(flunit().open[flunit().at(k)], 0) << k;
    for (std::int32_t u : {4, 12, 13, 16, 17}) EXPECT_FALSE(run_units().is_open(u)) << u;
}

TEST_F(FlunitTable, SkipReadsTheInstructionFileToItsEnd) {
    write_file("ctl.inp", "a\nb\nc\n");
    ASSERT_EQ(open("ctl.inp", 3), 4);
    // Kind 3 is on unit 4, so after the skip the next read there returns -1.
    EXPECT_TRUE(FLSKIP(3));
    std::string line;
    EXPECT_EQ(run_units().read_line(4, line), -1);
    REWINE(4);
    // In these cases a negative argument is taken as a unit number: -4 is unit 4.
    EXPECT_TRUE(FLSKIP(-4));
    EXPECT_EQ(run_units().read_line(4, line), -1);
    EXPECT_FALSE(FLSKIP(7)) << "kind 7 is not open";
    EXPECT_FALSE(FLSKIP(-5)) << "the keyboard is not drained";
    EXPECT_FALSE(FLSKIP(99));
}

TEST_F(FlunitTable, InputFormCheck) {
    write_file("d.dat", "x\n");
    struct Case {
        std::int32_t form, code, status;
    };
    // Each row gives the open form, the FLINCK code and the expected status. Status is 1 only for
    // form 2 with code 1 or 3, or form 1 with code 2 or 4; every other pair gives -1.
    const Case cases[] = {{2, 0, -1}, {2, 2, -1}, {2, 4, -1}, {2, 7, -1}, {2, 1, 1}, {2, 3, 1},
                          {1, 0, -1}, {1, 1, -1}, {1, 3, -1}, {1, 2, 1},  {1, 4, 1}};
    for (const Case& c : cases) {
        ASSERT_EQ(open("d.dat", 4, c.form), 7);
        std::int32_t status = 0;
        FLINCK(c.code, status);
        EXPECT_EQ(status, c.status) << c.form << " " << c.code;
        std::int32_t u = 7;
        // Unit 7 is closed after each row so the next open of kind 4 gets unit 7 again.
        FLCLOS(u);
    }
    const std::string tail = std::string(17, ' ') + "NOT COMPATIBLE WITH THE FORMAT YOU SPECIFIED IN INSTRUCTIONS.\n";
    // Both wordings appear, and FORMATTED is padded to the width of UNFORMATTED.
    EXPECT_NE(listing().find(" \n *** ERROR   *** THE FILE YOU ENTERED IS   FORMATTED AND IS\n" + tail),
              std::string::npos)
        << listing();
    EXPECT_NE(listing().find(" \n *** ERROR   *** THE FILE YOU ENTERED IS UNFORMATTED AND IS\n" + tail),
              std::string::npos);
}

TEST_F(FlunitTable, RewindOfAUnitThatIsNotOpen) {
    // Unit 99 is not open. Rewinding it is a failure at highest level 4, above the level 3 of
    // refused opens.
    REWINE(99);
    EXPECT_EQ(listing(), " *** FAILURE *** IN SUBROUTINE REWINE, THE FILE ASSOCIATED WITH UNIT     \n" +
                             std::string(17, ' ') + "   99 IS NOT OPEN.\n");
    EXPECT_EQ(ctlerr().highest, 4);
}

TEST_F(FlunitTable, EndfileAndBackspace) {
    // Kind 6 writes on unit 9, so the lines go to s.txt.
    open("s.txt", 6);
    run_units().write_line(9, "one");
    run_units().write_line(9, "two");
    // BACKSP steps back over "two", and ENDFIL ends the file there, leaving only "one".
    BACKSP(9);
    ENDFIL(9);
    close_all_units();
    EXPECT_EQ(read_file("s.txt"), "one\n");
}

TEST_F(FlunitTable, QueriesFindFilesWithoutRegardToCase) {
    write_file("Data.INP", "x\n");
    open("Data.INP", 3);
    bool b = false;
    std::int32_t unit = 0, form = 0;
    // FLQXST and FLQOPN match names without regard to case, and FLQOPN also ignores trailing
    // blanks.
    FLQXST("data.inp", b);
    EXPECT_TRUE(b);
    FLQXST("other.inp", b);
    EXPECT_FALSE(b);
    FLQOPN("DATA.inp    ", b, unit);
    EXPECT_TRUE(b);
    EXPECT_EQ(unit, 4);
    FLQOPN("other.inp", b, unit);
    EXPECT_FALSE(b);
    EXPECT_EQ(unit, -1);
    // FLQUFR gives an open unit's form and 0 for unit 7, which is not open. FLQUOP and FLGNAM
    // likewise give false and an empty name for it.
    FLQUFR(4, form);
    EXPECT_EQ(form, 2);
    FLQUFR(7, form);
    EXPECT_EQ(form, 0);
    FLQUOP(4, b);
    EXPECT_TRUE(b);
    FLQUOP(7, b);
    EXPECT_FALSE(b);
    std::string name = "junk";
    FLGNAM(7, name);
    EXPECT_EQ(name, "");
    // FLTPRT takes a kind and writes that kind's file name to the listing.
    FLTPRT(3);
    EXPECT_EQ(listing(), " FILE NAME IS     Data.INP\n");

    std::int32_t status = 0;
    FLQISO("data.inp", 2, 4, status, unit);
    EXPECT_EQ(status, -1) << "only the data kinds count";
}

}  // namespace

namespace {

class FlunitHooks : public test::FlunitTest {};

TEST_F(FlunitHooks, CoreUnitServicesUseTheTable) {
    RuntimeServices& h = services().runtime;
    // read_record is routed through run_units(), so h.read_record(9) below reads the table's unit
    // 9.
    h.read_record = [](std::int32_t unit) { return read_unit_line(run_units(), unit); };
    auto ipclun = [](std::int32_t entry) {
        std::int32_t unit = -1;
        IPCLUN(unit, entry);
        return unit;
    };
    // Entry 6 maps to unit 9; entry 30, past the table, gives -1.
    EXPECT_EQ(ipclun(6), 9);
    EXPECT_EQ(ipclun(30), -1);
    ASSERT_TRUE(open_print_unit(9, "Dump.TXT"));
    EXPECT_EQ(run_units().write_line(9, "1PAGE"), 0);
    run_units().close(9);
    // A leading 1 in a line is written as a form feed followed by the rest, so 1PAGE becomes
    // \fPAGE.
    EXPECT_EQ(read_file("Dump.TXT"), "\fPAGE\n");

    // A unit the table uses is not taken.
    write_file("d.dat", "line\n");
    open("d.dat", 6);
    // Once kind 6 holds unit 9, open_print_unit refuses that unit. It also refuses LPT1 on unit
    // 12.
    EXPECT_FALSE(open_print_unit(9, "other.txt"));
    EXPECT_FALSE(open_print_unit(12, "LPT1"));
    EXPECT_EQ(h.read_record(9), std::optional<std::string>("line"));
    // The file has one line, so the second read returns no value.
    EXPECT_EQ(h.read_record(9), std::nullopt);
}

}  // namespace
