// What the problem driver leaves for the case reader from the INPUT
// paragraph's FORMAT: the compiled words in FORQ, the records per case, the
// record length, the whole-record reading format and the print formats.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flib/instructions/paragraphs/plinfo_format.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/problm.h"
#include "flib/runtime/base/wsarrays.h"
#include "para_support.h"

using namespace zolm;
using test::ParaRun;

namespace {

std::string reading_format() {
    std::string s(inchar().text.begin() + 36, inchar().text.begin() + 60);
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

TEST(ParaFormat, CompiledWordsRecordsAndPrintFormats) {
    struct Case {
        const char* input;
        std::vector<std::int32_t> words;
        std::int32_t records, reclen;
        std::vector<std::int32_t> print;  // INTS of the input variables
        const char* reading;
    };
    const Case cases[] = {
        {"VARIABLES = 3. FORMAT = '(2F8.3/A4)'.",
         {7, 1, 3, 6, 1, 2, 8, 3, 6, 3, 1, 4, 8, 1},
         2,
         16,
         {93, 93, -40},
         "(2A8)"},
        // RECL gives the record length when the format fits in it.
        {"VARIABLES = 2. FORMAT = '(F3.0,T10,I2)'. RECL = 40.",
         {7, 1, 2, 6, 1, 1, 3, 0, 4, 10, 1, 1, 2, 0, 8, 1},
         1,
         40,
         {30, 20},
         "(5A8)"},
        // The format reverts to its outer group: one variable per record.
        {"VARIABLES = 3. FORMAT = '(F4.1)'.", {7, 1, 2, 6, 1, 1, 4, 1, 8, 1}, 3, 4, {51, 51, 51}, "(A4)"},
    };
    for (const Case& c : cases) {
        ParaRun run;
        run.write("cases.dat", "1\n");
        run.instructions("/PROBLEM TITLE = 'FORMATS'.\n/INPUT " + std::string(c.input) +
                         " FILE = 'cases.dat'.\n/END\n");
        ASSERT_TRUE(run.plinfo()) << c.input << run.listing();
        const auto forq = ws::ints(ws::FORQ);
        ASSERT_EQ(forq.size(), c.words.size() + kFormatSpare) << c.input;
        EXPECT_EQ(std::vector<std::int32_t>(forq.begin(), forq.begin() + static_cast<std::ptrdiff_t>(c.words.size())),
                  c.words)
            << c.input;
        EXPECT_EQ(problm().format_cases, c.records) << c.input;
        EXPECT_EQ(problm().reclen, c.reclen) << c.input;
        const auto ints = ws::ints(ws::INTS);
        ASSERT_GE(ints.size(), c.print.size()) << c.input;
        EXPECT_EQ(std::vector<std::int32_t>(ints.begin(), ints.begin() + static_cast<std::ptrdiff_t>(c.print.size())),
                  c.print)
            << c.input;
        EXPECT_EQ(reading_format(), c.reading) << c.input;
    }
}

// A format that does not compile leaves no words for the case reader; one
// that would loop without data, or records longer than RECL, skip the
// problem before the data are read.
TEST(ParaFormat, BadFormatsSkipTheProblem) {
    const char* inputs[] = {
        "VARIABLES = 1. FORMAT = '(F25.2)'.",
        "VARIABLES = 3. FORMAT = '(F4.0,(2X))'.",
        "VARIABLES = 3. FORMAT = '(3F4.0)'. RECL = 10.",
    };
    for (const char* input : inputs) {
        ParaRun run;
        run.write("cases.dat", "1\n");
        run.instructions("/PROBLEM TITLE = 'BAD FORMAT'. ERRORS = NONE.\n/INPUT " + std::string(input) +
                         " FILE = 'cases.dat'.\n/END\n");
        ASSERT_TRUE(run.plinfo()) << input << run.listing();
        EXPECT_LT(ctlerr().highest, 0) << input << run.listing();
        EXPECT_EQ(run.listing().find("I N P U T   V A R I A B L E S"), std::string::npos) << input;
    }
    ParaRun run;
    run.write("cases.dat", "1\n");
    run.instructions(
        "/PROBLEM TITLE = 'BAD'. ERRORS = NONE.\n/INPUT VARIABLES = 1. FORMAT = '(F3.5)'."
        " FILE = 'cases.dat'.\n/END\n");
    ASSERT_TRUE(run.plinfo()) << run.listing();
    EXPECT_EQ(ws::size(ws::FORQ), 0);
}

// Free-format records take the given record length, else 80, and are read
// as 8-character items.
TEST(ParaFormat, FreeFormatRecordLength) {
    ParaRun run;
    run.write("cases.dat", "1 2\n");
    run.instructions(
        "/PROBLEM TITLE = 'FREE'.\n/INPUT VARIABLES = 2. FORMAT = FREE. FILE = 'cases.dat'. RECL = 100.\n/END\n"
        "/PROBLEM TITLE = 'FREE AGAIN'.\n/INPUT VARIABLES = 2. FORMAT = FREE. FILE = 'cases.dat'.\n/END\n");
    ASSERT_TRUE(run.plinfo()) << run.listing();
    EXPECT_EQ(problm().reclen, 100);
    EXPECT_EQ(reading_format(), "(12A8,A4)");
    ASSERT_TRUE(run.plinfo()) << run.listing();
    EXPECT_EQ(problm().reclen, 80);
    EXPECT_EQ(reading_format(), "(10A8)");
}

}  // namespace
