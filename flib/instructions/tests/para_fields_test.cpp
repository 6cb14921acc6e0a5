// The print fields of the PRINT paragraph against the read formats, text
// variables used in computations, label variables read as numbers and the
// record buffer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flib/instructions/paragraphs/plinfo_fields.h"
#include "flib/instructions/reader/records.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/wsarrays.h"
#include "para_support.h"

using namespace zolm;
using test::ParaRun;

namespace {

std::vector<std::int32_t> print_formats(std::size_t n) {
    auto ints = ws::ints(ws::INTS);
    ints.resize(n);
    return ints;
}

TEST(ParaFields, PrintCodeOfAFieldValue) {
    struct Case {
        float field;
        std::int32_t code;
    };
    const Case cases[] = {
        {8.2f, 82}, {8.25f, 82}, {12.0f, 120}, {1.0f, 10}, {64.9f, 649}, {-4.0f, -40}, {-12.7f, -120},
        {3.5f, 0},  {3.3f, 0},   {0.5f, 0},    {65.0f, 0}, {-0.3f, 0},   {1.0e30f, 0}, {2.1f, 21},
    };
    for (const Case& c : cases) EXPECT_EQ(print_code_of(c.field), c.code) << c.field;
}

// FIELD gives one field per variable (tabs skip variables); fields that
// contradict the read format or cannot print are reported, the label
// variables without one print as text, and the others keep the field made
// from their read format.
TEST(ParaFields, FieldsAgainstReadFormats) {
    ParaRun run;
    run.write("cases.dat", "1\n");
    run.instructions(
        "/PROBLEM TITLE = 'PRINT FIELDS'.\n"
        "/INPUT VARIABLES = 7. FORMAT = '(F4.1,A4,F3.0,2F2.0,A2,F3.0)'. FILE = 'cases.dat'.\n"
        "/VARIABLE NAMES = A, B, C, D, E, F, G. LABEL = G.\n"
        "/PRINT FIELD = 6.1, -4, 3.5, (5) -8, 8.2.\n"
        "/END\n");
    ASSERT_TRUE(run.plinfo()) << run.listing();
    EXPECT_EQ(print_formats(7), (std::vector<std::int32_t>{61, -40, 30, 20, -80, 82, 30}));
    run.expect_golden("para_fields.txt");
}

TEST(ParaFields, FreeInputLabelsPrintAsTextAndRecordBuffer) {
    ParaRun run;
    run.write("cases.dat", "1 2\n");
    run.instructions(
        "/PROBLEM TITLE = 'FREE'.\n/INPUT VARIABLES = 3. FORMAT = FREE. FILE = 'cases.dat'.\n"
        "/VARIABLE LABEL = X(2).\n/END\n"
        "/PROBLEM TITLE = 'LONG'.\n/INPUT VARIABLES = 3. FORMAT = FREE. FILE = 'cases.dat'. RECL = 200.\n/END\n");
    ASSERT_TRUE(run.plinfo()) << run.listing();
    EXPECT_EQ(print_formats(3), (std::vector<std::int32_t>{0, -40, 0}));
    EXPECT_EQ(run.listing().find("LABEL VARIABLE"), std::string::npos) << "a free-format label is read as text";
    // 80 characters in 8-character words, and a marker line under them.
    EXPECT_EQ(ws::size(ws::RBUF), 20);
    ASSERT_TRUE(run.plinfo()) << run.listing();
    EXPECT_EQ(ws::size(ws::RBUF), 25) << "a record longer than a line gets no marker line";
}

// A record length near the largest integer is refused by the workspace
// with its message, never sized through an overflow; one beyond it is the
// sentence reader's error.
TEST(ParaFields, RecordLengthBeyondTheWorkspaceIsRefused) {
    for (const char* recl : {"2147483647", "2147483000"}) {
        ParaRun run;
        run.write("cases.dat", "1 2\n");
        run.instructions(std::string("/PROBLEM TITLE = 'HUGE'.\n/INPUT VARIABLES = 3. FORMAT = FREE. "
                                     "FILE = 'cases.dat'. RECL = ") +
                         recl + ".\n/END\n");
        EXPECT_FALSE(run.plinfo()) << recl;
        EXPECT_NE(run.listing().find("UNABLE TO ALLOCATE SUFFICIENT SPACE FOR ARRAY RBUF"), std::string::npos)
            << recl << "\n"
            << run.listing();
    }
}

// A transformation that reads a variable read by an A field is reported;
// one that only assigns to it, and program XF, are not.
TEST(ParaFields, TextVariablesUsedInComputations) {
    struct Case {
        const char* code;
        const char* statements;
        bool reported;
    };
    const Case cases[] = {
        {"XD", "N = WORD + M.", true},
        {"XD", "WORD = M.", false},
        {"XD", "WORD = 2 + XMIS.", false},
        {"XF", "N = WORD.", false},
    };
    for (const Case& c : cases) {
        ParaRun run(c.code);
        run.write("cases.dat", "1\n");
        run.instructions(std::string("/PROBLEM TITLE = 'TEXT USED'.\n"
                                     "/INPUT VARIABLES = 3. FORMAT = '(F2.0,A4,F2.0)'. FILE = 'cases.dat'.\n"
                                     "/VARIABLE NAMES = N, WORD, M.\n/TRANSFORM ") +
                         c.statements + "\n/END\n");
        ASSERT_TRUE(run.plinfo()) << run.listing();
        ASSERT_GT(tranbk().entry.front().ncode, 0) << c.statements << run.listing();
        const std::string l = run.listing();
        const auto at = l.find("READ VIA A-FORMAT BUT ARE USED IN COMPUTATIONS");
        EXPECT_EQ(at != std::string::npos, c.reported) << c.code << l;
        if (c.reported) {
            EXPECT_NE(l.find("\n                 WORD ", at), std::string::npos) << l;
            EXPECT_EQ(l.find(" N ", at), std::string::npos) << "N is read as a number" << l;
        }
    }
}

}  // namespace
