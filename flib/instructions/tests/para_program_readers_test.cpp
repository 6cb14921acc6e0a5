// The CONTROL and PRINT paragraph readers a program calls for the loaded
// problem: INCONT and INPRN1.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "flib/instructions/paragraphs/incont.h"
#include "flib/instructions/paragraphs/inctrl.h"
#include "flib/instructions/paragraphs/inprn1.h"
#include "flib/instructions/paragraphs/pcprog.h"
#include "flib/instructions/reader/lodbuf.h"
#include "flib/instructions/reader/records.h"
#include "flib/runtime/base/memory.h"
#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/problm.h"
#include "flib/runtime/base/workspace.h"
#include "flib/runtime/base/wsarrays.h"
#include "para_support.h"

using namespace zolm;
using test::ParaRun;

namespace {

// Loads the next block of the instructions, as PLINF5 does.
void load() {
    // LODBUF needs a name to fill, but the name it finds is never checked here; only the block it
    // loads matters, because INCONT and INPRN1 read that loaded block.
    Name8 first;
    LODBUF(first);
}

// Each case gives a lone CONTROL block to a fresh run, loads it and calls INCONT directly, so the
// settings are checked without the problem driver.
TEST(Incont, Settings) {
    struct Case {
        const char* text;
        std::int32_t length, ndebug, errlev, line_size, column;  // length -1: unchanged
        bool interactive;
    };
    // A length of -1 means LENGTH must stay as it was: 99999 is not taken. DEBUG = TEST sets 15000
    // when no LENGTH is given, and INTERACTIVE brings error level 2, line size 79 and run mode 1.
    const Case cases[] = {
        {"LENGTH = 3000.", 3000, 1, 3, 132, 80, false},
        {"LENGTH = 99999.", -1, 1, 3, 132, 80, false},
        {"DEBUG = TEST.", 15000, 2, 3, 132, 80, false},
        {"DEBUG = TR.", -1, -3, 3, 132, 80, false},
        {"DEBUG = ALL. LENGTH = 16000.", 16000, 4, 3, 132, 80, false},
        {"ERRORS = STRICT.", -1, 1, 4, 132, 80, false},
        {"INTERACTIVE.", -1, 1, 2, 79, 80, true},
        {"COLUMN = 72.", -1, 1, 3, 132, 72, false},
        {"COLUMN = 2047.", -1, 1, 3, 132, 2047, false},
    };
    for (const Case& c : cases) {
        ParaRun run;
        // This is read before the instructions are given, so that a case marked as unchanged
        // compares against the starting length.
        const std::int32_t length0 = memdir().LENGTH;
        run.instructions("/CONTROL " + std::string(c.text) + "\n/END\n");
        // The block must be loaded before INCONT reads it; without this, INCONT would see no
        // paragraph.
        load();
        INCONT();
        EXPECT_EQ(memdir().LENGTH, c.length < 0 ? length0 : c.length) << c.text;
        EXPECT_EQ(pcunits().ndebug(), c.ndebug) << c.text;
        EXPECT_EQ(pcunits().errlev(), c.errlev) << c.text;
        EXPECT_EQ(pcunits().line_size(), c.line_size) << c.text;
        EXPECT_EQ(pcunits()[4], c.column) << c.text;
        EXPECT_EQ(probop().qinter, c.interactive) << c.text;
        EXPECT_EQ(runflg().runmode, c.interactive ? 1 : 2) << c.text;
        // No case asks for RESET, so the reset word stays 0. Error level 0 also shows that COLUMN
        // = 2047 is accepted without a report, while 2048 is refused in the next test.
        EXPECT_EQ(pcprog().reset_word, 0) << c.text;
        EXPECT_EQ(ctlerr().highest, 0) << c.text << run.listing();
    }
}

// The messages, the reset and the program XA's file command; a confirmed
// reset ends the paragraph, so its later commands stay unread.
TEST(Incont, MessagesResetAndProgramXA) {
    ParaRun run;
    // This is set before the instructions, so the refused COLUMN and the missing files of the
    // first block are reported without ending the run before the second block is read.
    pcunits().errlev() = 1;  // errors skip the problem instead of ending the run
    run.instructions(
        "/CONTROL COLUMN = 2048. MACRO = 'none.mac'. FILE = 'none.inp'. SFILE = 'a.sav'.\n/END\n"
        "/CONTROL RESET. COLUMN = 60.\n/END\n");
    load();
    INCONT();
    EXPECT_EQ(pcunits()[4], 80) << "2048 is refused";
    EXPECT_EQ(pcprog().reset_word, 0);
    // The second block is loaded and read only after the first, in the order the instructions give
    // them.
    load();
    INCONT();
    EXPECT_EQ(pcprog().reset_word, 1);
    EXPECT_EQ(pcunits()[4], 80) << "nothing is read after a confirmed reset";
    run.expect_golden("incont.txt");

    // A second run under program code XA checks how that program reads FILE and SFILE.
    ParaRun xa("XA");
    xa.instructions("/CONTROL SFILE = 'none.sav'. FILE = 'x'.\n/END\n");
    load();
    INCONT();
    const std::string l = xa.listing();
    EXPECT_NE(l.find("CONTROL FILE DOES NOT EXIST."), std::string::npos) << l;
    EXPECT_EQ(l.find("WAS NOT READ"), std::string::npos) << "no report of unread text for XA" << l;
}

// The line "N" after /END answers the reset question, so the reset is not confirmed. Reading goes
// on, and the COLUMN = 60 given after RESET is taken.
TEST(Incont, ResetAnsweredNoReadsOn) {
    ParaRun run;
    // An interactive run: the question is answered on unit 5, after the
    // instructions.
    QINTER() = true;
    run.instructions("/CONTROL RESET. INTERACTIVE. COLUMN = 60.\n/END\nN\n");
    // This is set after the instructions are given, alongside QINTER, so INCONT sees an
    // interactive problem and asks the question.
    probop().qinter = true;
    load();
    INCONT();
    EXPECT_EQ(pcprog().reset_word, 0);
    EXPECT_EQ(pcunits()[4], 60);
}

// A program's arrays: a work list, its own names, the list and the names
// chosen.
constexpr std::array<Tag, 4> kTags = {make_tag("WORK"), make_tag("SRC "), make_tag("LIST"), make_tag("SEL ")};
// Type 1 goes with the integer arrays WORK and LIST, type 4 with the name arrays SRC and SEL; the
// IVTYPE checks below rely on this pairing.
constexpr std::array<std::int32_t, 4> kTypes = {1, 4, 1, 4};
// These numbers are the arrays' positions in kTags, counted from 1.
enum : std::int32_t { kWork = 1, kSrc = 2, kList = 3, kSel = 4 };

// A problem of variables A, B, C (C not used) and the program's names MEAN
// and SD.
void problem(std::string_view code) {
    // The workspace is started again for each problem, so every case begins with fresh arrays.
    workspace_startup(false, kWorkspaceWords, kTags, kTypes);
    pcunits().set_program_code(code[0], code[1]);
    auto& pr = problm();
    // A and B are in use and C is not: VUSE marks C with 0.
    pr.ntotal = 3;
    pr.nuse = 2;
    ws::assign(ws::VNAM, std::vector<Name8>{name8("A"), name8("B"), name8("C")});
    ws::assign(ws::VUSE, std::vector<std::int32_t>{1, 2, 0});
    ws::assign(kSrc, std::vector<Name8>{name8("MEAN"), name8("SD")});
}

std::vector<std::string> chosen_names() {
    std::vector<std::string> v;
    for (const Name8& n : ws::blanked_names(kSel)) v.emplace_back(name_view(n));
    return v;
}

// For "VAR = B, SD" the list is {2, 5}: B is variable 2, and SD is the program's second name,
// numbered after the 3 variables, so 3 + 2 = 5. METHOD = CASE turns CASE = 5 into -5. METHOD = VAR
// turns an incoming -7 into 7. Listing without CASE gives 32767.
TEST(Inprn1, CasesAndVariablesToList) {
    struct Case {
        const char* text;
        std::int32_t cases_in;
        std::int32_t nvars, cases;
        std::vector<std::int32_t> list;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"/PRINT VAR = B, SD. CASE = 5. METHOD = CASE.\n", 0, 2, -5, {2, 5}, {"B", "SD"}},
        {"/PRINT CASE = 3.\n", 0, 2, 3, {1, 2}, {"A", "B"}},
        {"/PRINT VAR = C.\n", 0, 1, 32767, {3}, {"C"}},
        {"/PRINT DATA.\n", 0, 2, 32767, {1, 2}, {"A", "B"}},
        {"/PRINT METHOD = VAR.\n", -7, 2, 7, {1, 2}, {"A", "B"}},
        {"/PRINT VALUES = NO.\n", 0, 0, 0, {}, {}},
        {"", 0, 0, 0, {}, {}},
    };
    for (const Case& c : cases) {
        ParaRun run;
        run.instructions("/PROBLEM TITLE = 'LIST'.\n" + std::string(c.text) + "/END\n");
        load();
        problem("XD");
        // nvars starts at 99 so that a case which never sets it would show up.
        std::int32_t nvars = 99, ncases = c.cases_in;
        INPRN1(kWork, kSrc, kList, kSel, nvars, ncases);
        EXPECT_EQ(nvars, c.nvars) << c.text;
        EXPECT_EQ(ncases, c.cases) << c.text;
        const auto list = ws::ints(kList);
        ASSERT_EQ(list.size(), 5u) << "room for the variables and the program's names";
        EXPECT_EQ(std::vector<std::int32_t>(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(c.list.size())),
                  c.list)
            << c.text;
        EXPECT_EQ(chosen_names(), c.names) << c.text;
        EXPECT_EQ(IVTYPE(kSel), 4);
        EXPECT_EQ(IVTYPE(kWork), 1);
    }
}

// The settings it shares with the problem driver print their reports at
// once; program XB reads only those.
TEST(Inprn1, SettingsPrintAtOnceAndProgramXB) {
    ParaRun run;
    // NEWS lists the news file's lines for this program: it has none.
    run.write("NEWS.TXT", "ZZ NEWS OF ANOTHER PROGRAM\n");
    // The path must fit the news file name; otherwise the check of unit 12 below would mean
    // nothing.
    ASSERT_TRUE(put_text(pcnews().name, run.dir + "/NEWS.TXT"));
    run.instructions(
        "/PROBLEM TITLE = 'LIST'.\n"
        "/PRINT LINESIZE = 60. PAGESIZE = 5. NEWS. VNAMES. VUSE. MISSING. VAR = A.\n/END\n"
        "/PROBLEM TITLE = 'XB'.\n/PRINT MAXIMUM. VAR = A. CASE = 4. PAGESIZE = 0.\n/END\n");
    load();
    problem("XD");
    std::int32_t nvars = 0, ncases = 0;
    INPRN1(kWork, kSrc, kList, kSel, nvars, ncases);
    EXPECT_EQ(flunit().name[flunit().at(12)], run.dir + "/NEWS.TXT") << "the news file was read";
    // LINESIZE 60 is raised to 79 and PAGESIZE 5 to 10, the limits shown in the PRINT tests.
    EXPECT_EQ(pcunits().line_size(), 79);
    EXPECT_EQ(pcunits().page_length(), 10);
    EXPECT_TRUE(probop().list_missing);
    EXPECT_EQ(nvars, 1);
    run.expect_golden("inprn1.txt");

    // In the XB block only the settings shared with the driver are read. PAGESIZE 0 becomes 32767,
    // but MAXIMUM, VAR and CASE are not read, so the counts stay 0.
    load();
    problem("XB");
    nvars = ncases = 0;
    INPRN1(kWork, kSrc, kList, kSel, nvars, ncases);
    EXPECT_EQ(pcunits().page_length(), 32767);
    EXPECT_FALSE(probop().list_maximum);
    EXPECT_EQ(nvars, 0);
    EXPECT_EQ(ncases, 0);
}

}  // namespace
