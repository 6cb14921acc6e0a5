// Port files the package's other programs write, opened in ki (Alt-F9)
// and exported again as text (Alt-F3): every case and every value
// arrives. ki runs whole on the headless screen; the files are as the
// host, the converter and the data manager wrote them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "dataentry/tests/kirun.h"
#include "testkit/files.h"

namespace {

namespace fs = std::filesystem;
using ki_test::KiRun;
using ki_test::kMakeDemo;

// The host's SAVE ... PORT of a text and two numbers: the format has
// items and a "/" past the three variables, which a case does not use.
const char* const kHostPort =
    "   3   3HOST    DATA                                               0   0  12   4\n"
    "   3   1   2   3\n"
    "NAME    HEIGHT  WEIGHT  \n"
    "   5   1   0  12\n"
    "   5 -40  71  71\n"
    "   0   0   0   0\n"
    "(9X,A4,F13.6,F13.6,F13.6,F13.6,F13.6/(6F13.6))  \n"
    "         ann    152.000000    45.200001\n"
    "         bob    160.500000   -52.000000\n"
    "         cy     149.000000    41.799999\n";

// The converter's file of a spreadsheet: a column whose values need an
// exponent is written E16.9; asterisks are a missing value.
const char* const kConverterPort =
    "   3   3AB      DATA    12/15/26                00:03:13           0   0   4   4\r\n"
    "   3   1   2   3\r\n"
    "Name    Score   Ratio   \r\n"
    "   5   1   0  12\r\n"
    "   5 -40 166 199\r\n"
    "   0   0   0   0\r\n"
    "(A4,F16.6,E16.9)\r\n"
    "alph       12.000000  5.00000000E-01\r\n"
    "gamm    40000.000000****************\r\n"
    "say         3.141590 -1.00000000E-03\r\n";

// The data manager's conversion: every number E16.9, a text after one,
// two lines a case.
const char* const kDataManagerPort =
    "   3   7ABC     DATA    12/15/26                00:03:15           0   0   7   4\n"
    "   3   1   2   3   4   5   6   7\n"
    "ID      NAME    SCORE   BIG     SMALL   PAY     PART    \n"
    "   5   1   0  28\n"
    "   5  40 -40  92 200 124 142  73\n"
    "   0   0   0   0\n"
    "(E16.9,12X,A4,3E16.9/2E16.9)\n"
    " 0.100000000E+01            Ann  0.125000000E+02 0.123456791E+12 0.123000005E-03\n"
    " 0.123450000E+04 0.100000001E+00\n"
    " 0.300000000E+01            **** 0.990000000E+02 0.324518554E+33-0.249999999E-06\n"
    " 0.999899979E+02 0.100000000E+01\n";

TEST(PortRoads, OtherProgramsPortFilesArriveWhole) {
    const struct {
        const char* name;
        const char* port;
        const char* keys;  // after the import: the answer to its summary
        const char* exported;
        const char* errors;
    } cases[] = {
        {"host", kHostPort, "",
         " ann    152.000000    45.200001\n"
         " bob    160.500000   -52.000000\n"
         " cy     149.000000    41.799999\n",
         ""},
        {"trax", kConverterPort, "",
         " alph    12.000000  0.500000000\n"
         " gamm 40000.000000          ***\n"
         " say      3.141590 -0.001000000\n",
         ""},
        // A value above the variable's maximum is refused as any other; the
        // package's missing value (1.0E23 or more) stays missing.
        {"dm", kDataManagerPort, "<Enter>",
         "  1.000000000 Ann  12.500000000          *** 0.000123000005 1234.500000000\n"
         "  0.100000001\n"
         "  3.000000000 ***  99.000000000          *** -0.000000249999999 99.989997900\n"
         "  1.000000000\n",
         "Case: 1, variable: 4, variable name: BIG\n     Illegal number:  0.123456791E+12\n1 error(s) in 2 case(s)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KiRun ki;
        ASSERT_EQ(ki.run(kMakeDemo), 0);
        const std::string name = c.name;
        ki.dir.put(name + ".por", c.port);
        EXPECT_EQ(ki.run("<Alt-O>demo<Enter><Alt-F9>" + name + ".por<Enter><Enter>" + c.keys + "<Alt-F3>" + name +
                         ".txt<Enter><Esc><Esc>"),
                  0)
            << ki.boxed();
        const fs::path out = ki.dir / (name + ".txt");
        EXPECT_EQ(fs::exists(out) ? testkit::read_text(out) : "(none)", c.exported);
        EXPECT_EQ(testkit::read_text(ki.dir / "errfile.txt"), c.errors);
    }
}

// A port file cut inside its last case is refused before a data file is
// made for it: the box says why, no data file is left behind, and the file
// that was open stays the open one.
TEST(PortRoads, ACutPortFileMakesNoDataFile) {
    KiRun ki;
    ASSERT_EQ(ki.run(kMakeDemo), 0);
    std::string cut = kDataManagerPort;
    cut.erase(cut.rfind(" 0.999899979E+02"));
    ki.dir.put("cut2.por", cut);
    EXPECT_EQ(ki.run("<Alt-O>demo<Enter><Alt-F9>cut2.por<Enter>"), 3);
    EXPECT_NE(ki.boxed().find("ends inside case 2"), std::string::npos) << ki.boxed();
    EXPECT_EQ(ki.run("<Alt-O>demo<Enter><Alt-F9>cut2.por<Enter><Enter>"), 3);
    EXPECT_EQ(ki.row(0, 0, 10), "File: demo");
    for (const auto& e : fs::directory_iterator(ki.dir.path())) {
        const std::string name = e.path().filename().string();
        EXPECT_TRUE(name.starts_with("demo.") || !(name.ends_with(".DCH") || name.ends_with(".KIA"))) << name;
    }
}

}  // namespace
