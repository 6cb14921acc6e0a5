// Data carried from one problem to the next, run whole through a group
// host: every way a later problem can leave or name its data source, for
// every kind of data, in runs of two and of three problems.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "hosts/tests/host_run.h"

namespace {

using namespace host_test;

// Nine cases: X is 1..9 (or 21..29 in the other file), Y ten times X.
std::string cases(int first, int last, const char* layout) {
    std::string text;
    char line[32];
    for (int i = first; i <= last; ++i) {
        std::snprintf(line, sizeof line, layout, i, i * 10);
        text += line;
    }
    return text;
}

// Each problem's count and mean of X from its statistics table, as
// "count/mean".
std::vector<std::string> counts_and_means(const std::string& listing) {
    std::vector<std::string> out;
    const std::regex row(R"(^ +1 X +(\d+) +(\d*\.\d+))");
    std::istringstream in(listing);
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (!std::regex_search(line, m, row)) continue;
        char mean[32];
        std::snprintf(mean, sizeof mean, "%g", std::stod(m[2]));
        out.push_back(m[1].str() + "/" + mean);
    }
    return out;
}

struct Data {
    const char* name;
    const char* group;  // "text", "saved" or "instr": the rows of kExpected
    const char* input;  // the first problem's INPUT sentences
    const char* same;   // the file it names (CONTROL: the instructions)
    const char* other;  // another file of the same kind
};

struct Expected {
    const char* group;
    bool part;  // the first problem reads 3 cases of 9 (CASES = 3), else all
    const char* carry;
    const char* results;  // problems 1..3 as "count/mean"
};

// A file still open goes on where the problem before left it, and REWIND
// starts it again; a file closed at the end of its data opens again at its
// start. A save file or portable file is searched afresh for its data set
// and read whole (CASES is not carried). Data in the instructions follow
// each problem; REWIND does not apply to them.
const Expected kExpected[] = {
    {"text", true, "none", "3/2 3/5 3/8"},
    {"text", true, "rewind", "3/2 3/2 3/2"},
    {"text", true, "again", "3/2 3/5 3/8"},
    {"text", true, "again+rewind", "3/2 3/2 3/2"},
    {"text", true, "another", "3/2 3/22 3/2"},
    {"text", false, "none", "9/5 9/5 9/5"},
    {"text", false, "rewind", "9/5 9/5 9/5"},
    {"text", false, "again", "9/5 9/5 9/5"},
    {"text", false, "again+rewind", "9/5 9/5 9/5"},
    {"text", false, "another", "9/5 9/25 9/5"},
    {"saved", true, "none", "3/2 9/5 9/5"},
    {"saved", true, "rewind", "3/2 9/5 9/5"},
    {"saved", true, "again", "3/2 9/5 9/5"},
    {"saved", true, "again+rewind", "3/2 9/5 9/5"},
    {"saved", true, "another", "3/2 9/25 9/5"},
    {"saved", false, "none", "9/5 9/5 9/5"},
    {"saved", false, "rewind", "9/5 9/5 9/5"},
    {"saved", false, "again", "9/5 9/5 9/5"},
    {"saved", false, "again+rewind", "9/5 9/5 9/5"},
    {"saved", false, "another", "9/5 9/25 9/5"},
    {"instr", true, "none", "3/2 3/5 3/8"},
    {"instr", true, "rewind", "3/2 3/5 3/8"},
    {"instr", true, "again", "3/2 3/5 3/8"},
    {"instr", true, "again+rewind", "3/2 3/5 3/8"},
    {"instr", true, "another", "3/2 3/22 3/8"},
    {"instr", false, "none", "3/2 3/5 3/8"},
    {"instr", false, "rewind", "3/2 3/5 3/8"},
    {"instr", false, "again", "3/2 3/5 3/8"},
    {"instr", false, "again+rewind", "3/2 3/5 3/8"},
    {"instr", false, "another", "3/2 9/25 3/8"},
    // REWIND holds for the problems after the one that gave it, with an
    // INPUT paragraph or without one, until one says NO REWIND.
    {"text", true, "rewind+kept", "3/2 3/2 3/2"},
    {"text", true, "rewind+no", "3/2 3/2 3/5"},
    {"text", true, "rewind+none", "3/2 3/2 3/2"},
};

// Runs every carry-over of kExpected for one kind of data, in a folder
// that holds the data files and, made by a run first, the save files and
// portable files.
void check_carry_over(const Data& d) {
    DataStepRun h;
    h.write("a.dat", cases(1, 9, "%4d%4d\n"));
    h.write("b.dat", cases(21, 29, "%4d%4d\n"));
    h.write("a.txt", cases(1, 9, "%d %d\n"));
    h.write("b.txt", cases(21, 29, "%d %d\n"));
    if (std::string(d.group) == "saved") {
        std::string make;
        for (const auto& [file, from, form] :
             {std::array<const char*, 3>{"s.sav", "a.dat", ""}, std::array<const char*, 3>{"t.sav", "b.dat", ""},
              std::array<const char*, 3>{"p.por", "a.dat", " PORT."},
              std::array<const char*, 3>{"q.por", "b.dat", " PORT."}})
            make += std::string("/PROBLEM TITLE IS 'MAKE'.\n/INPUT VARIABLES = 2. FORMAT IS '(2F4.0)'. FILE IS '") +
                    from + "'.\n/VARIABLE NAMES = X, Y.\n/SAVE FILE IS '" + file + "'. NEW. CODE IS S." + form +
                    "\n/END\n";
        h.write("run.inp", make + "/FINISH\n");
        ASSERT_EQ(h.run(), 0) << h.read("run.out");
    }
    for (const Expected& e : kExpected) {
        if (std::string(e.group) != d.group) continue;
        const std::string carry = e.carry;
        // The data in the instructions follow a problem that reads
        // them, three cases each, ended by a line of their own when
        // the problem reads to the end.
        int next = 1;
        const auto data_lines = [&](const std::string& source) {
            if (source != "CONTROL") return std::string();
            const std::string lines = cases(next, next + 2, "%4d%4d\n");
            return lines + (e.part ? "" : "/END\n");
        };
        for (const int problems : {2, 3}) {
            SCOPED_TRACE(std::string(d.name) + ", " + (e.part ? "3 cases" : "all cases") + ", " + carry + ", " +
                         std::to_string(problems) + " problems");
            next = 1;
            std::string text = std::string("/PROBLEM TITLE IS 'P1'.\n/INPUT VARIABLES = 2. ") + d.input +
                               (e.part ? " CASES = 3." : "") + "\n/VARIABLE NAMES = X, Y.\n/END\n" + data_lines(d.same);
            for (int k = 2; k <= problems; ++k) {
                next = 3 * k - 2;
                std::string source = d.same;
                text += "/PROBLEM TITLE IS 'P" + std::to_string(k) + "'.\n";
                if (carry == "rewind" || (carry.starts_with("rewind+") && k == 2)) text += "/INPUT REWIND.\n";
                if (carry == "rewind+kept" && k == 3) text += "/INPUT FILE IS '" + source + "'.\n";
                if (carry == "rewind+no" && k == 3) text += "/INPUT NO REWIND.\n";
                if (carry == "again") text += "/INPUT FILE IS '" + source + "'.\n";
                if (carry == "again+rewind") text += "/INPUT FILE IS '" + source + "'. REWIND.\n";
                if (carry == "another") {
                    // The other file, then the first one again.
                    if (k == 2) source = d.other;
                    text += "/INPUT FILE IS '" + source + "'.\n";
                }
                text += "/END\n" + data_lines(source);
            }
            h.write("run.inp", text + "/FINISH\n");
            fs::remove(h.path("run.out"));
            const int rc = h.run();
            const std::string out = h.read("run.out");
            EXPECT_EQ(rc, 0) << out;
            std::vector<std::string> expected;
            std::istringstream words(e.results);
            for (std::string w; expected.size() < static_cast<std::size_t>(problems) && words >> w;)
                expected.push_back(w);
            EXPECT_EQ(counts_and_means(out), expected) << text << out;
            EXPECT_EQ(out.find("***  ERROR  ***"), std::string::npos) << out;
            EXPECT_EQ(out.find("*** FAILURE ***"), std::string::npos) << out;
        }
    }
}

TEST(CarryOver, TextReadByAFormat) {
    check_carry_over({"FORMAT", "text", "FORMAT IS '(2F4.0)'. FILE IS 'a.dat'.", "a.dat", "b.dat"});
}
TEST(CarryOver, FreeFormat) {
    check_carry_over({"FREE", "text", "FORMAT IS FREE. FILE IS 'a.txt'.", "a.txt", "b.txt"});
}
TEST(CarryOver, SaveFile) { check_carry_over({"save file", "saved", "FILE IS 's.sav'. CODE IS S.", "s.sav", "t.sav"}); }
TEST(CarryOver, PortableFile) {
    check_carry_over({"portable file", "saved", "FILE IS 'p.por'. CODE IS S. PORT.", "p.por", "q.por"});
}
TEST(CarryOver, DataAfterTheInstructions) {
    check_carry_over({"instructions", "instr", "FORMAT IS '(2F4.0)'.", "CONTROL", "b.dat"});
}

// A later problem whose TRANSFORM paragraph is empty uses the block of the
// problem before, new variables and all, also behind another count of
// case variables.
TEST(CarryOver, TransformationsUsedAgainKeepTheirNewVariables) {
    DataStepRun h;
    h.write("a.dat", cases(1, 9, "%4d%4d\n"));
    std::string three;
    for (int i = 1; i <= 9; ++i) three += cases(i, i, "%4d%4d") + "   7\n";
    h.write("c.dat", three);
    h.write("run.inp",
            "/PROBLEM TITLE IS 'P1'.\n/INPUT VARIABLES = 2. FORMAT IS '(2F4.0)'. FILE IS 'a.dat'.\n"
            "/VARIABLE NAMES = X, Y.\n/TRANSFORM Z = X * 2.\n/END\n"
            "/PROBLEM TITLE IS 'P2'.\n/INPUT REWIND.\n/TRANSFORM\n/END\n"
            "/PROBLEM TITLE IS 'P3'.\n/INPUT VARIABLES = 3. FORMAT IS '(3F4.0)'. FILE IS 'c.dat'.\n"
            "/VARIABLE NAMES = X, Y, W.\n/TRANSFORM\n/END\n/FINISH\n");
    const int rc = h.run();
    const std::string out = h.read("run.out");
    EXPECT_EQ(rc, 0) << out;
    std::vector<std::string> z;
    const std::regex row(R"(^ +(\d+) Z +(\d+) +(\d*\.\d+))");
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (std::regex_search(line, m, row)) z.push_back(m[1].str() + ":" + m[2].str() + "/" + m[3].str());
    }
    EXPECT_EQ(z, (std::vector<std::string>{"3:9/10.000", "3:9/10.000", "4:9/10.000"})) << out;
    EXPECT_EQ(out.find("***  ERROR  ***"), std::string::npos) << out;
}

// An INPUT paragraph that gives the number of variables but names neither
// a FORMAT nor a CODE does not read the data set of the problem before:
// its CODE is never carried, on whichever file the paragraph names.
TEST(CarryOver, CodeIsNotCarriedToAParagraphThatGivesVariables) {
    DataStepRun h;
    h.write("a.dat", cases(1, 9, "%4d%4d\n"));
    h.write("run.inp",
            "/PROBLEM TITLE IS 'MAKE'.\n/INPUT VARIABLES = 2. FORMAT IS '(2F4.0)'. FILE IS 'a.dat'.\n"
            "/VARIABLE NAMES = X, Y.\n/SAVE FILE IS 's.sav'. NEW. CODE IS SET1.\n/END\n"
            "/PROBLEM TITLE IS 'MAKE2'.\n/INPUT VARIABLES = 2. FORMAT IS '(2F4.0)'. FILE IS 'a.dat'.\n"
            "/VARIABLE NAMES = X, Y.\n/SAVE FILE IS 't.sav'. NEW. CODE IS SET1.\n/END\n/FINISH\n");
    ASSERT_EQ(h.run(), 0) << h.read("run.out");
    const std::string first = "/PROBLEM TITLE IS 'P1'.\n/INPUT FILE IS 's.sav'. CODE IS 'SET1'.\n/END\n";
    for (const char* later : {"/INPUT VARIABLES ARE 4. FILE IS 's.sav'.\n",
                              "/INPUT VARIABLES ARE 2. FILE IS 't.sav'.\n", "/INPUT VARIABLES ARE 2.\n"}) {
        SCOPED_TRACE(later);
        h.write("run.inp", first + "/PROBLEM TITLE IS 'P2'.\n" + later + "/END\n/FINISH\n");
        fs::remove(h.path("run.out"));
        const int rc = h.run();
        const std::string out = h.read("run.out");
        EXPECT_NE(rc, 0) << out;
        EXPECT_NE(out.find("NEITHER FORMAT NOR CODE GIVEN IN THE INPUT PARAGRAPH."), std::string::npos) << out;
        EXPECT_NE(out.find("(CODE DOES NOT DEFAULT FROM PREVIOUS PROBLEM.)"), std::string::npos) << out;
        EXPECT_EQ(counts_and_means(out), std::vector<std::string>{"9/5"}) << out;
    }
}

// Names carry to a later problem only for the variables the problem
// before had: problem 3 has four variables after a problem of two, so its
// third and fourth take the default names, not those of problem 1 (which
// would name two variables C).
TEST(CarryOver, NamesCarryOnlyForTheVariablesOfTheProblemBefore) {
    DataStepRun h;
    h.write("d4.dat", "1 2 3 4\n5 6 7 8\n");
    h.write("d2.dat", "1 2\n3 4\n");
    h.write("run.inp",
            "/PROBLEM TITLE IS 'P1'.\n/INPUT VARIABLES = 4. FORMAT IS FREE. FILE IS 'd4.dat'.\n"
            "/VARIABLE NAMES = G, A, B, C.\n/END\n"
            "/PROBLEM TITLE IS 'P2'.\n/INPUT VARIABLES = 2. FORMAT IS FREE. FILE IS 'd2.dat'.\n"
            "/VARIABLE NAMES = A, C.\n/END\n"
            "/PROBLEM TITLE IS 'P3'.\n/INPUT VARIABLES = 4. FORMAT IS FREE. FILE IS 'd4.dat'.\n/END\n/FINISH\n");
    const int rc = h.run();
    const std::string out = h.read("run.out");
    EXPECT_EQ(rc, 0) << out;
    EXPECT_NE(out.find("VARIABLES TO BE USED\n   1  A          2  C          3  X(3)       4  X(4)"), std::string::npos)
        << out;
    EXPECT_EQ(out.find("BOTH NAMED"), std::string::npos) << out;
}

}  // namespace
