/*
 * Checks the workspace routines one at a time on a fresh workspace whose five program arrays have
 * types 1, 2, 3, 4 and 1. It covers where RESYZE puts arrays and their two header words, how
 * growing or shrinking one moves the arrays after it, and the JPCZAP slots. It also covers the
 * messages for lack of space and for bad requests, REPOIT's conversions, the size helpers, RETYPE,
 * RECORD and CLEARB, the faults BCHECK finds, and MEMERR's page-aware message. Each test's Capture
 * resets the library before SetUp builds the workspace, then collects every listing record so
 * tests can compare exact text.
 */
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "flib/runtime/base/blbuf.h"
#include "flib/runtime/base/memory.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/workspace.h"
#include "test_support.h"
#include "ws_support.h"

using namespace zolm;

namespace {

std::int32_t type_size(std::int32_t t) { return t >= 3 ? 2 : 1; }
// The word where array j's data starts, found from its location in elements of its type.
std::int32_t first_word(std::int32_t j) { return (IVLOC(j) - 1) * type_size(IVTYPE(j)) + 1; }

// The Capture member is built before SetUp runs, so the library is reset before the workspace is
// made.
struct WorkspaceTest : ::testing::Test {
    test::Capture cap;
    void SetUp() override { test::fresh_workspace({1, 2, 3, 4, 1}); }
};

}  // namespace

TEST_F(WorkspaceTest, StartupTables) {
    const auto& d = memdir();
    EXPECT_EQ(d.LENGTH, 16298);
    EXPECT_EQ(d.LEXICN, 1);
    // The word before the data area holds 16300, two more than LENGTH.
    EXPECT_EQ(memory().IB(-1), 16300);
    EXPECT_EQ(memory().RB(0), 65536.0f);
    EXPECT_EQ(std::string(d.MEMTGS[19].begin(), d.MEMTGS[19].end()), "TN  ");
    EXPECT_EQ(IVTYPE(-1), 4);
    EXPECT_EQ(IVTYPE(-32), 2);
    EXPECT_EQ(IVTYPE(5), 1);
    // IVTYPE gives 0 for program index 6, past the five arrays made, and for index 0.
    EXPECT_EQ(IVTYPE(6), 0);
    EXPECT_EQ(IVTYPE(0), 0);
    EXPECT_THROW(workspace_startup(false, 0, {}, {}), StopRun);
}

TEST_F(WorkspaceTest, FirstArraysAndGrowthInPlace) {
    // The tag goes to word 1 and the size to word 2, and the data starts at word 3.
    RESYZE(1, 3, -1, 1);  // integers
    EXPECT_EQ(IVLOC(1), 3);
    EXPECT_EQ(memory().chars(1), (Tag{'P', '0', '0', '1'}));
    EXPECT_EQ(memory().IB(2), 3);
    EXPECT_EQ(memdir().LEXICN, 7);  // 4 rounded words and the header
    for (int k = 0; k < 3; ++k) memory().IB(3 + k) = 10 + k;
    // Four integers still round to four words, so the array stays put; only its new element, word
    // 6, is added, and it reads zero.
    RESYZE(1, 4, -1, 1);
    EXPECT_EQ(IVLOC(1), 3);
    EXPECT_EQ(memory().IB(6), 0);
    EXPECT_EQ(memdir().LEXICN, 7);
    EXPECT_EQ(pcunits().high_water(), 6);
    RESYZE(3, 2, -1, 1);     // 64-bit floats after it
    EXPECT_EQ(IVLOC(3), 5);  // word 9 = (5 - 1) * 2 + 1
    EXPECT_EQ(first_word(3), 9);
}

TEST_F(WorkspaceTest, DoubleArrayOnEmptyWorkspace) {
    // Data after the header at word 3 is location (3 - 1) / 2 + 1 = 2 in two-word elements.
    RESYZE(3, 1, -1, 1);
    EXPECT_EQ(IVLOC(3), 2);
}

TEST_F(WorkspaceTest, GrowingBelowOthersMovesThem) {
    RESYZE(1, 2, -1, 1);   // words 1-4
    RESYZE(3, 2, -1, 1);   // words 5-10
    RESYZE(-2, 3, -1, 1);  // words 11-16
    memory().set_DB(first_word(3), 2.5);
    memory().set_RB(first_word(-2) + 2, 7.0f);
    const auto l3 = IVLOC(3), lf = IVLOC(-2);
    // Array 3 moves by 6 words, which is 3 of its two-word elements; array -2 moves by 6 one-word
    // elements, and LEXICN goes from 17 to 23.
    RESYZE(1, 7, -1, 1);  // 2 -> 8 rounded words: +6
    EXPECT_EQ(IVLOC(3), l3 + 3);
    EXPECT_EQ(IVLOC(-2), lf + 6);
    EXPECT_EQ(memory().DB(first_word(3)), 2.5);
    EXPECT_EQ(memory().RB(first_word(-2) + 2), 7.0f);
    EXPECT_EQ(memdir().LEXICN, 23);
    // Shrinking it back moves them down and clears the words left behind.
    RESYZE(1, 2, 7, 1);
    EXPECT_EQ(IVLOC(3), l3);
    EXPECT_EQ(memdir().LEXICN, 17);
    // Every word from the new LEXICN up reads zero, including the six words given back.
    for (int w = 17; w < 40; ++w) EXPECT_EQ(memory().IB(w), 0) << w;
    pcunits().ndebug() = 2;
    BCHECK(9);
}

TEST_F(WorkspaceTest, FreeingTheLastArrayClearsIt) {
    RESYZE(1, 2, -1, 1);
    // Array 5's header is at words 5-6 and its data at words 7-9, padded to word 10.
    RESYZE(5, 3, -1, 1);
    for (int k = 0; k < 3; ++k) memory().IB(first_word(5) + k) = 99;
    RESYZE(5, 0, -1, 1);
    EXPECT_EQ(IVLOC(5), 0);
    EXPECT_EQ(IVSIZE(5), 0);
    // LEXICN drops back to 5, and the freed header, data and pad words all read zero.
    EXPECT_EQ(memdir().LEXICN, 5);
    for (int w = 5; w < 12; ++w) EXPECT_EQ(memory().IB(w), 0) << w;
}

TEST_F(WorkspaceTest, JpczapSlots) {
    auto& z = pczap().JPCZAP;
    // Negative sizes fill the slots in call order, and a library index is kept as its negative
    // number.
    RESYZE(1, -2, -1, 1);
    RESYZE(2, -2, -1, 1);
    RESYZE(-5, -2, -1, 1);
    RESYZE(4, -1, -1, 1);
    EXPECT_EQ(z, (std::array<std::int32_t, 4>{1, 2, -5, 4}));
    RESYZE(5, -3, -1, 1);  // full: nothing changes there
    EXPECT_EQ(z, (std::array<std::int32_t, 4>{1, 2, -5, 4}));
    EXPECT_EQ(IVSIZE(5), 3);
    const auto lex = memdir().LEXICN;
    RESYZE(2, 2, -1, 1);  // same size: only the slot is cleared
    EXPECT_EQ(memdir().LEXICN, lex);
    EXPECT_EQ(z, (std::array<std::int32_t, 4>{1, 0, -5, 4}));
}

TEST_F(WorkspaceTest, OutOfSpaceMessage) {
    RESYZE(1, 16290, -1, 1);  // 16292 words used, LEXICN 16293
    cap.records.clear();
    try {
        RESYZE(2, 3, -1, 1);  // needs 6 words; 5 remain, 2 must stay free
        FAIL() << "no stop";
    } catch (const StopRun& s) {
        EXPECT_EQ(s.routine(), "RESYZE");
        EXPECT_EQ(s.code(), 1);
    }
    // The minimum reported is LEXICN 16293 plus the 6 words needed.
    EXPECT_EQ(cap.listing(),
              " UNABLE TO ALLOCATE SUFFICIENT SPACE FOR ARRAY P002\n"
              " THE AMOUNT OF SPACE REQUESTED IS          6 INTEGER WORDS.\n"
              " AVAILABLE STORAGE SPACE MUST BE INCREASED TO AT LEAST      16299\n"
              " SEE APPENDIX A OF ZOLM MANUAL.\n"
              " \n PROGRAM TERMINATED\n");
    EXPECT_EQ(IVSIZE(2), 0);
    RESYZE(2, 2, -1, 1);  // 4 words leaves the last two free
    EXPECT_EQ(memdir().LEXICN, 16297);
}

TEST_F(WorkspaceTest, ProgramFaults) {
    struct Case {
        std::int32_t j, neww, icheck;
        const char* args;
    };
    // Index 0, index 6 past the five program arrays, -33 past the library arrays, and row mode
    // with no rows in use all fault; the arguments print in columns of ten.
    const Case cases[] = {
        {0, 1, 1, "         0         1        -1         1"},
        {6, 1, 1, "         6         1        -1         1"},
        {-33, 1, 1, "       -33         1        -1         1"},
        {1, 1, -1, "         1         1        -1        -1"},  // no rows in use
    };
    for (const auto& c : cases) {
        cap.records.clear();
        EXPECT_THROW(RESYZE(c.j, c.neww, -1, c.icheck), StopRun);
        ASSERT_EQ(cap.records.size(), 6u);
        EXPECT_EQ(cap.records[1].text, "*** PROGRAM ERROR --- RESYZE INDEX OUT OF RANGE");
        EXPECT_EQ(cap.records[3].text, std::string("JINDEX, NEWW, MAXU, ICHECK=") + c.args);
        EXPECT_EQ(cap.records[5].text, "PROGRAM TERMINATED");
    }
    // Setting array 1's type to 7 makes the next request stop, and the bad type is printed.
    mempgm().MEMTPP[0] = 7;
    cap.records.clear();
    EXPECT_THROW(RESYZE(1, 1, -1, 1), StopRun);
    EXPECT_EQ(cap.records[1].text, "*** PROGRAM ERROR --- RESYZE INVALID TYPE ...   7");
}

TEST_F(WorkspaceTest, Repoit) {
    // Location 2 in two-word elements starts at word 3, which is integer location 3; between types
    // with the same element size, locations pass through unchanged.
    EXPECT_EQ(REPOIT(2, 3, 1), 3);
    EXPECT_EQ(REPOIT(3, -1, 3), 2);
    EXPECT_EQ(REPOIT(7, 2, 2), 7);
    EXPECT_EQ(REPOIT(5, 1, 2), 5);
    try {
        // Integer word 4 is even, so it cannot begin a two-word element, since those start at odd
        // words; REPOIT stops with code 900.
        REPOIT(4, 1, 3);
        FAIL();
    } catch (const StopRun& s) {
        EXPECT_EQ(s.code(), 900);
        EXPECT_EQ(s.routine(), "REPOIT");
    }
    EXPECT_EQ(cap.listing(),
              " \n *** PROGRAM ERROR --- BAD POINTER CONVERSION REQUEST\n \n"
              " LOC, OLDTYP, NEWTYP, REPOIT, MCHECK=       4       1       3       2       3\n"
              " \n PROGRAM TERMINATED\n");
    EXPECT_THROW(REPOIT(1, 1, 9), StopRun);
}

TEST_F(WorkspaceTest, SmallHelpers) {
    // NWORDZ rounds the division up and gives 1 for 0: 9 and 4 give 3, and 8 and 4 give 2.
    EXPECT_EQ(NWORDZ(0, 4), 1);
    EXPECT_EQ(NWORDZ(9, 4), 3);
    EXPECT_EQ(NWORDZ(8, 4), 2);
    EXPECT_EQ(MXLNTH(1, 2, 0), (16298 - 1 - 4) / 2);
    ctlerr().highest = 0;
    RESYZE(1, 16280, -1, 1);
    cap.records.clear();
    // With 16282 words taken, MXLNTH finds no room: it returns 0, raises the highest message level
    // and the debug level to 3, and writes its message.
    EXPECT_EQ(MXLNTH(4, 10, 0), 0);
    EXPECT_EQ(ctlerr().highest, 3) << "an error decision";
    EXPECT_EQ(pcunits().ndebug(), 3);
    EXPECT_EQ(cap.listing(), " \n \n \n INSUFFICIENT SPACE OR PROGRAM ERROR.\n");
}

TEST_F(WorkspaceTest, RetypeKeepsData) {
    RESYZE(1, 2, -1, 1);
    RESYZE(5, 3, -1, 1);  // integers at words 7-9
    EXPECT_EQ(IVLOC(5), 7);
    // Array 5's three integer words at 7-9 become two type 3 elements at location (7 - 1) / 2 + 1
    // = 4, and size word 6 now holds 2.
    RETYPE(5, 3);
    EXPECT_EQ(IVTYPE(5), 3);
    EXPECT_EQ(IVLOC(5), 4);
    EXPECT_EQ(IVSIZE(5), 2);
    EXPECT_EQ(memory().IB(6), 2);
    pcunits().ndebug() = 2;
    BCHECK(1);
    RETYPE(5, 3);
    EXPECT_EQ(IVSIZE(5), 2);
}

TEST_F(WorkspaceTest, RecordAndClearb) {
    pcunits().ndebug() = 3;
    RECORD(2, 4, 1);
    cap.records.clear();
    // At debug level 3, a RECORD on an array that is not empty writes a trace heading, a warning
    // and its table row.
    RECORD(2, 5, 1);
    const std::string l = cap.listing();
    EXPECT_NE(l.find("\n =====RECORD\n"), std::string::npos);
    EXPECT_NE(l.find(" ********* RECORD WARNING ---- CURRENT LENGTH NOT ZERO\n \n \n"), std::string::npos);
    EXPECT_NE(l.find("  LENGTH OFFSET LEXICN NDX LOCATN OLDSIZ NEWSIZ INCREM TYP TAG  MAXU NZROD NZERO\n"
                     "   16298      0      7   2      3      4      0     -4  2 P002    -1     0     0\n"),
              std::string::npos)
        << l;
    EXPECT_EQ(IVSIZE(2), 5);
    pcunits().ndebug() = 1;
    RESYZE(1, 3, -1, 1);
    RESYZE(4, 1, -1, 1);
    RESYZE(-7, 1, -1, 1);
    // CLEARB frees program arrays 1-5 here but keeps library array -7.
    CLEARB(-5, 100);
    for (int j = 1; j <= 5; ++j) EXPECT_EQ(IVSIZE(j), 0);
    EXPECT_EQ(IVSIZE(-7), 1);
    EXPECT_EQ(memdir().LEXICN, 5);
    EXPECT_EQ(IVLOC(-7), 3);  // the library array above them moved down
}

TEST_F(WorkspaceTest, BcheckFindings) {
    pcunits().ndebug() = 2;
    // Array 1's tag is at word 1, its size at 2, its data at 3-5, its pad at 6, and LEXICN is 7.
    // Each case spoils one word, expects BCHECK to stop, then puts the word back.
    RESYZE(1, 3, -1, 1);
    struct Case {
        int word;
        std::int32_t value;
        const char* message;
    };
    const Case cases[] = {
        {6, 1, " PROGRAM ERROR --- ARRAY P001 INITIALIZED BEYOND LENGTH"},
        {2, 4, " PROGRAM ERROR --- IMPROPER ARRAY LENGTH"},
        {1, 0, " PROGRAM ERROR --- ARRAY NOT FOUND"},
        {7, 1, " PROGRAM ERROR --- IB(LEXICN) .NE. 0"},
        {100, 1, " PROGRAM ERROR --- DATA IN UNALLOCATED STORAGE"},
        {0, 0, " PROGRAM ERROR. B(0) =       0.000000          0"},
    };
    for (const auto& c : cases) {
        const std::int32_t saved = memory().IB(c.word);
        memory().IB(c.word) = c.value;
        cap.records.clear();
        try {
            BCHECK(12);
            FAIL() << c.message;
        } catch (const StopRun& s) {
            EXPECT_EQ(s.routine(), "BCHEK");
            EXPECT_EQ(s.code(), 1);
        }
        const std::string l = cap.listing();
        EXPECT_NE(l.find(std::string(c.message) + "\n"), std::string::npos) << l;
        EXPECT_NE(l.find(" BCHECK IDENTIFIER CODE        12\n"), std::string::npos);
        EXPECT_NE(l.find("  IND  TAG    SIZE    TYPE |--IB(LOC-1)..IB(LOC+1)--|"), std::string::npos);
        memory().IB(c.word) = saved;
    }
    // Program array 2 is given a size of 2 while its location stays 0.
    mempgm().MEMSZP[1] = 2;  // a size without a location
    cap.records.clear();
    EXPECT_THROW(BCHECK(1), StopRun);
    EXPECT_NE(cap.listing().find(" PROGRAM ERROR --- LOCATION AND SIZE CONFLICT\n"
                                 " SET=  2 N=  2 TAG=P002 SIZE=       2 LOCATION=       0\n"),
              std::string::npos);
}

TEST_F(WorkspaceTest, MemerrMessage) {
    const auto memerr = [] { MEMERR(7, 2, "", 0, 1234, 0, "MAXIMUM NUMBER OF VARIABLES IS", 30, 150); };
    // Five lines are reserved for the buffer's writer to count: the page
    // count grows only by the lines written.
    EXPECT_EQ(cap.lines_reserved(memerr), 5);
    ASSERT_TRUE(cap.page_breaks(5, memerr).empty());
    EXPECT_EQ(pcunits().page_lines(), pcunits().page_length() - 5 + static_cast<std::int32_t>(cap.records.size()));
    // Each message line completes the text already in the buffer: the
    // first one the words put at column 35.
    const std::string indent(17, ' ');
    EXPECT_EQ(cap.listing(), " *** FAILURE *** NOT ENOUGH MEMORY FOR THIS PROBLEM.     \n" + indent +
                                 "PLEASE INCREASE MEMORY BY AT LEAST     1234 INTEGER WORDS,      \n" + indent +
                                 "MAXIMUM NUMBER OF VARIABLES IS 150.     \n" + indent +
                                 "SEE PROBLEM SIZE IN ZOLM MANUAL.\n");
    // MEMERR raises the highest message level to 4.
    EXPECT_EQ(ctlerr().highest, 4);
}
