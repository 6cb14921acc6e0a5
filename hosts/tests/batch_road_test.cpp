// Instruction files run through a host as a user runs them in batch: the
// printer plots count every point and take each problem's own ranges, and
// the values, names and records a run cannot take are reported.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "hosts/tests/host_run.h"

namespace {

using namespace host_test;

// n cases of two variables, (from + i, from + 2i mod 7) for i = 0..n-1, in
// free format.
std::string pairs(int n, int from) {
    std::string s;
    for (int i = 0; i < n; ++i) s += std::to_string(from + i) + " " + std::to_string(from + (2 * i) % 7) + "\n";
    return s;
}

// A batch run of group 1's stand-in program ZA.
struct GroupOne : HostRun {
    GroupOne() : HostRun("zolmgrp1", {"zolmza1.ovl"}) {
        write("ZOLM90.CFG", kConfig);
        write("ZOLMINIT.INI", "ZA01G02R02V01M00E01D\nrun.inp\nrun.out\n");
    }
};

// The largest values lie on the last data column and row of a plot: they
// are inside, counted and drawn, so a matrix plot of 20 cases counts 20
// and no point is marked "H".
TEST(BatchRoad, MatrixPlotCountsEveryCase) {
    GroupOne h;
    h.write("m.dat", pairs(20, 1));
    h.write("run.inp",
            "/PROBLEM TITLE IS 'MATRIX'.\n/INPUT VARIABLES = 2. FORMAT IS FREE. FILE IS 'm.dat'.\n"
            "/VARIABLE NAMES = X, Y.\n/PLOT XVAR = X, Y. YVAR = Y. CROSS. MATRIX. STATISTICS = COR.\n/END\n"
            "/FINISH\n");
    ASSERT_EQ(h.run(), 0);
    const std::string out = h.read("run.out");
    // The counts of the two plots of the matrix row.
    const std::regex count_line("[-+]  +(\\d+)  +-?\\d*\\.\\d\\d\n");
    std::vector<std::string> counts;
    for (auto it = std::sregex_iterator(out.begin(), out.end(), count_line); it != std::sregex_iterator(); ++it)
        counts.push_back((*it)[1]);
    EXPECT_EQ(counts, (std::vector<std::string>{"20", "20"})) << out;
    // No point is marked above a range inside the frames.
    const auto from = out.find("  N     R"), to = out.find("PROGRAM ZA IS A STAND-IN");
    ASSERT_LT(from, to) << out;
    EXPECT_EQ(out.substr(from, to - from).find('H'), std::string::npos) << out;
}

// A later problem's plots are scaled on its own data: the second problem's
// variables lie far above the first's, and all its cases are counted in
// its plot without RESET.
TEST(BatchRoad, EachProblemPlotsOnItsOwnRanges) {
    GroupOne h;
    h.write("a.dat", pairs(20, 1));
    h.write("b.dat", pairs(40, 31));
    h.write("run.inp",
            "/PROBLEM TITLE IS 'FIRST'.\n/INPUT VARIABLES = 2. FORMAT IS FREE. FILE IS 'a.dat'.\n"
            "/VARIABLE NAMES = X, Y.\n/PLOT XVAR = X. YVAR = Y. SIZE = 30, 12. STATISTICS = COR.\n/END\n"
            "/PROBLEM TITLE IS 'SECOND'.\n/INPUT VARIABLES = 2. FORMAT IS FREE. FILE IS 'b.dat'.\n"
            "/VARIABLE NAMES = Z, W.\n/PLOT XVAR = Z. YVAR = W. SIZE = 30, 12. STATISTICS = COR.\n/END\n/FINISH\n");
    ASSERT_EQ(h.run(), 0);
    const std::string out = h.read("run.out");
    EXPECT_NE(out.find("N =   20"), std::string::npos) << out;
    EXPECT_NE(out.find("N =   40"), std::string::npos) << out;
    EXPECT_EQ(out.find("N =    0"), std::string::npos) << out;
}

}  // namespace

namespace {

bool holds_float(const std::string& bytes, float v) {
    char b[4];
    std::memcpy(b, &v, 4);
    return bytes.find(std::string(b, 4)) != std::string::npos;
}

// The portable file keeps every value: a variable whose values F13.6 would
// round gets a field that keeps all its digits, and a missing text is
// written as asterisks, which read back as missing. Read back and saved
// again as a binary save file, the values are the same floats.
TEST(BatchRoad, PortableFileKeepsEveryValue) {
    DataStepRun h;
    h.write("d.dat", "0.0001234 1234567.5 2.5 ABC\n1 -0.5 3 *\n");
    h.write("run.inp",
            "/PROBLEM TITLE IS 'SAVE'.\n/INPUT VARIABLES = 4. FORMAT IS FREE. FILE IS 'd.dat'.\n"
            "/VARIABLE NAMES ARE SMALL, LARGE, PLAIN, T. LABEL = T.\n"
            "/SAVE FILE IS 'p.por'. NEW. CODE IS P. PORT.\n/END\n"
            "/PROBLEM TITLE IS 'READ'.\n/INPUT FILE IS 'p.por'. CODE IS P. PORT.\n"
            "/SAVE FILE IS 'b.sav'. NEW. CODE IS B.\n/END\n/FINISH\n");
    ASSERT_EQ(h.run(), 0) << h.read("run.out");
    const std::string port = h.read("p.por");
    EXPECT_NE(port.find("(E16.9,E16.9,F13.6,9X,A4,(6F13.6))"), std::string::npos) << port;
    EXPECT_NE(port.find(" 0.123399994E-03 0.123456750E+07     2.500000         ABC \n"), std::string::npos) << port;
    EXPECT_NE(port.find("         ****\n"), std::string::npos) << port;
    for (const char c : port) EXPECT_TRUE(c == '\n' || (c >= ' ' && c <= '~')) << static_cast<int>(c);
    const std::string saved = h.read("b.sav");
    for (const float v : {0.0001234f, 1234567.5f, 2.5f, -0.5f}) EXPECT_TRUE(holds_float(saved, v)) << v;
    // The asterisks were read as missing, not as the text "****".
    EXPECT_EQ(saved.find("****"), std::string::npos);
}

}  // namespace

namespace {

// A data file given with CODE that is no save file is reported as such,
// and nothing is said of a count of variables the file never gave.
TEST(BatchRoad, FileThatIsNoSaveFile) {
    DataStepRun h;
    h.write("d.dat", "1 2\n3 4\n");
    h.write("run.inp", "/PROBLEM TITLE IS 'CODE'.\n/INPUT FILE IS 'd.dat'. CODE IS 'NOPE'.\n/END\n/FINISH\n");
    EXPECT_EQ(h.run(), 4);
    const std::string out = h.read("run.out");
    EXPECT_NE(out.find("INPUT FILE IS NOT A ZOLM FILE."), std::string::npos) << out;
    EXPECT_NE(out.find("ZOLM FILE, OR A PORT FILE (AND YOU DID NOT SPECIFY PORT),"), std::string::npos) << out;
    EXPECT_EQ(out.find("BAD RECORD READ"), std::string::npos) << out;
    EXPECT_EQ(out.find("IF THE NUMBER OF INPUT VARIABLES IS ZERO"), std::string::npos) << out;
}

}  // namespace

namespace {

// One run of several problems: each problem's plots show the cases it uses
// and only its own variables, whatever the problems before it left behind.
struct Sequence {
    const char* what;
    std::string instructions;
    std::vector<std::string> shown;   // in the listing, in this order
    std::vector<std::string> absent;  // nowhere in the listing
    int code = 0;                     // the run's exit code
};

std::string problem(const std::string& title, const std::string& file, const std::string& names,
                    const std::string& more) {
    const int count = static_cast<int>(std::count(names.begin(), names.end(), ',')) + 1;
    return "/PROBLEM TITLE IS '" + title + "'.\n/INPUT VARIABLES = " + std::to_string(count) +
           ". FORMAT IS FREE. FILE IS '" + file + "'.\n/VARIABLE NAMES = " + names + ".\n" + more + "/END\n";
}

TEST(BatchRoad, EachProblemPlotsItsOwnCasesAndVariables) {
    const std::string plot = "/PLOT XVAR = X. YVAR = Y. STATISTICS = COR.\n";
    const Sequence table[] = {
        {"cases USE leaves out are not plotted",
         problem("SOME", "a.dat", "X, Y", "/TRANSFORM USE = X GT 10.\n" + plot) + problem("ALL", "a.dat", "X, Y", plot),
         {"N =   10", "N =   20"},
         {}},
        {"deleted cases are not plotted",
         problem("DEL", "a.dat", "X, Y", "/TRANSFORM DELETE = 1, 20.\n" + plot) + problem("ALL", "a.dat", "X, Y", plot),
         {"N =   18", "N =   20"},
         {}},
        {"a count plot after a scatter plot has a correlation of at most 1",
         problem("SCATTER", "a.dat", "X, Y", plot) +
             problem("COUNTS", "a.dat", "X, Y",
                     "/PLOT XVAR = X. CUM. SIZE = 30, 12. XMIN = 0. XMAX = 40. STATISTICS = REG.\n"),
         {"R = .091", "R = 1.00", "Y=-.06391 +1.0061*X    0.0000"},
         {"R = 1.01"}},
        {"a common group axis kept from an earlier problem leaves the points of a plot without groups visible",
         problem("GROUPS", "g.dat", "X, Y, G",
                 "/GROUP CODES(G) = 1, 2. NAMES(G) = ONE, TWO.\n"
                 "/PLOT XVAR = X. YVAR = Y. GV = G. GCOM. SIZE = 30, 12.\n") +
             problem("PLAIN", "g.dat", "X, Y, G", "/PLOT XVAR = X. YVAR = Y. SIZE = 30, 12.\n"),
         {"ZA GROUPS", "         - O         T         O         -", "ZA PLAIN",
          "         - 1         1         1         -"},
         {}},
        {"a count plot of two groups on one axis marks its points with counts, not with one group's label",
         problem("COUNTS", "g.dat", "X, Y, G",
                 "/GROUP CODES(G) = 1, 2. NAMES(G) = ONE, TWO.\n"
                 "/PLOT XVAR = X. HIST. GV = G. GCOM. SIZE = 30, 12.\n"),
         {"ZA COUNTS", "         -                           11  -", "         - 1 1                           -"},
         {}},
        {"a variable of an earlier, larger problem is no plot name",
         problem("FOUR", "w.dat", "A, B, C, D", "/PLOT XVAR = A. YVAR = B.\n") +
             problem("TWO", "a.dat", "X, Y", "/PLOT XVAR = C. YVAR = X.\n"),
         {"'C'  IS NOT AN ACCEPTABLE LIST ELEMENT.", " X        Y        CASENO"},
         {"ZERO RANGE"},
         1},
        {"a variable without any value is called all missing, not of zero range",
         problem("NO Y", "m.dat", "X, Y. MISSING = (2)99", "/PLOT XVAR = X. YVAR = Y.\n") +
             problem("NO X", "m.dat", "X, Y. MISSING = (2)99", "/PLOT XVAR = Y. YVAR = X.\n"),
         {"ALL DATA TO BE PLOTTED ON VERTICAL AXIS ARE MISSING.", "PLOT CAN NOT BE PRODUCED.",
          "ALL DATA TO BE PLOTTED ON HORIZONTAL AXIS ARE MISSING.", "PLOT CAN NOT BE PRODUCED."},
         {"ZERO RANGE"}},
    };
    for (const Sequence& s : table) {
        SCOPED_TRACE(s.what);
        GroupOne h;
        h.write("a.dat", pairs(20, 1));
        h.write("w.dat", "1 2 3 4\n5 6 7 8\n9 1 2 3\n");
        h.write("m.dat", "1 99\n2 99\n3 99\n");
        std::string grouped;
        for (int i = 0; i < 20; ++i)
            grouped +=
                std::to_string(1 + i) + " " + std::to_string(1 + (2 * i) % 7) + " " + std::to_string(1 + i % 2) + "\n";
        h.write("g.dat", grouped);
        h.write("run.inp", s.instructions + "/FINISH\n");
        EXPECT_EQ(h.run(), s.code) << h.read("run.out");
        const std::string out = h.read("run.out");
        std::size_t at = 0;
        for (const std::string& text : s.shown) {
            at = out.find(text, at);
            if (at == std::string::npos) {
                ADD_FAILURE() << text << "\n" << out;
                break;
            }
        }
        for (const std::string& text : s.absent) EXPECT_EQ(out.find(text), std::string::npos) << text << "\n" << out;
    }
}

}  // namespace

namespace {

// The case listing of PRINT CASES shows the case label column of LABEL and
// the category names of the GROUP paragraph, as the run's problem states
// them.
TEST(BatchRoad, CaseListingShowsLabelsAndCategoryNames) {
    GroupOne h;
    h.write("c.dat", "1 5 AB\n2 7 CD\n1 9 EF\n2 4 GH\n");
    h.write("run.inp",
            "/PROBLEM TITLE IS 'LABELS'.\n/INPUT VARIABLES = 3. FORMAT IS FREE. FILE IS 'c.dat'.\n"
            "/VARIABLE NAMES ARE SEX, X, T. LABEL = T.\n/GROUP CODES(SEX) = 1, 2. NAMES(SEX) = MALE, FEMALE.\n"
            "/PRINT CASES = 3.\n/END\n/FINISH\n");
    ASSERT_EQ(h.run(), 0) << h.read("run.out");
    const std::string out = h.read("run.out");
    EXPECT_NE(out.find("  C A S E      1        2       \n"
                       "  NO. LABEL SEX      X  \n"
                       "----- ----- -------- --------   \n"
                       "    1 AB        MALE     5.00   \n"
                       "    2 CD      FEMALE     7.00   \n"
                       "    3 EF        MALE     9.00   \n"),
              std::string::npos)
        << out;
}

// The case listing is made while the cases are read: each case is read
// (its bad fields told) before it is listed, so the note of the first
// case stands above the listing's heading and a later case's between the
// case before it and its own line.
TEST(BatchRoad, ACaseIsToldOfBeforeItIsListed) {
    GroupOne h;
    h.write("e.dat", "   1  2X\n   3   4\n   5  6Y\n");
    h.write("run.inp",
            "/PROBLEM TITLE IS 'NOTES'.\n/INPUT VARIABLES = 2. FORMAT IS '(2F4.0)'. FILE IS 'e.dat'.\n"
            "/VARIABLE NAMES ARE X, Y.\n/PRINT CASES = 3.\n/END\n/FINISH\n");
    // The bad fields are errors of the run: it ends with 1.
    EXPECT_EQ(h.run(), 1) << h.read("run.out");
    const std::string out = h.read("run.out");
    const auto at = [&](const std::string& text, std::size_t from = 0) {
        const std::size_t p = out.find(text, from);
        EXPECT_NE(p, std::string::npos) << text << "\n" << out;
        return p;
    };
    const std::size_t note1 = at("D A T A   E R R O R(S)  IN CASE NO.     1");
    const std::size_t heading = at(" CASE    1    2", note1);
    const std::size_t case2 = at("\n    2 ", heading);
    const std::size_t note3 = at("D A T A   E R R O R(S)  IN CASE NO.     3", case2);
    at("\n    3 ", note3);
    EXPECT_LT(out.find("\n    1 ", heading), case2) << out;
}

}  // namespace

namespace {

// No output of a run replaces what the run reads: a SAVE paragraph naming
// the problem's raw data (NEW or not), and an INPUT file that is the run's
// own listing, are refused with an error; the data stay as they were.
TEST(BatchRoad, AnOutputNeverReplacesAnInput) {
    const std::string data = "1 2\n3 4\n";
    for (const char* save : {"/SAVE FILE IS 'd.dat'. NEW. CODE IS A.\n", "/SAVE FILE IS 'D.DAT'. CODE IS A.\n"}) {
        SCOPED_TRACE(save);
        GroupOne h;
        h.write("d.dat", data);
        h.write("run.inp", std::string("/PROBLEM TITLE IS 'SAVE'.\n/INPUT VARIABLES = 2. FORMAT IS FREE. FILE IS "
                                       "'d.dat'.\n/VARIABLE NAMES = X, Y.\n") +
                               save + "/END\n/FINISH\n");
        EXPECT_NE(h.run(), 0);
        EXPECT_NE(
            h.read("run.out").find("THE SAVE FILE IS A FILE THIS RUN READS OR WRITES.  NOTHING IS SAVED INTO IT."),
            std::string::npos)
            << h.read("run.out");
        EXPECT_EQ(h.read("d.dat"), data);
    }
    GroupOne h;
    h.write("ZOLMINIT.INI", "ZA01G02R02V01M00E01D\nrun.inp\nd.dat\n");
    h.write("d.dat", data);
    h.write("run.inp",
            "/PROBLEM TITLE IS 'SELF'.\n/INPUT VARIABLES = 2. FORMAT IS FREE. FILE IS 'd.dat'.\n"
            "/VARIABLE NAMES = X, Y.\n/END\n/FINISH\n");
    // The listing named over the data file is refused before it is opened.
    EXPECT_EQ(h.run(), 4);
    EXPECT_EQ(h.read("d.dat"), data);
}

}  // namespace

namespace {

// A bound stated for an axis of a printer plot is kept, alone or with
// another: only the end not stated comes from the data. A = B = 1..10 on a
// plot of 20 by 10; each row gives the tick labels of the vertical and the
// horizontal axis (in order of value) and the points counted, N.
TEST(BatchRoad, AStatedPlotBoundIsKept) {
    const struct {
        const char* bounds;
        std::vector<double> y, x;
        int n;
    } table[] = {
        {"", {5, 10}, {3, 6, 9}, 10},
        {"XMIN = 4.", {5, 10}, {4, 6, 8, 10}, 7},
        {"XMAX = 7.", {5, 10}, {2, 4, 6}, 7},
        {"YMIN = 4.", {6, 9}, {3, 6, 9}, 7},
        {"YMAX = 7.", {3, 6}, {3, 6, 9}, 7},
        {"XMIN = 4. XMAX = 7.", {5, 10}, {4, 5, 6, 7}, 4},
        {"YMIN = 4. YMAX = 7.", {4, 6}, {3, 6, 9}, 4},
        {"XMIN = 4. YMIN = 4.", {6, 9}, {4, 6, 8, 10}, 7},
        {"XMAX = 7. YMAX = 7.", {3, 6}, {2, 4, 6}, 7},
    };
    std::string data;
    for (int i = 1; i <= 10; ++i) data += std::to_string(i) + " " + std::to_string(i) + "\n";
    const std::regex number("-?\\d+\\.?\\d*");
    auto numbers = [&](const std::string& text) {
        std::vector<double> out;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), number); it != std::sregex_iterator(); ++it)
            out.push_back(std::stod(it->str()));
        std::sort(out.begin(), out.end());
        return out;
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.bounds);
        GroupOne h;
        h.write("ab.dat", data);
        h.write("run.inp",
                "/PROBLEM TITLE IS 'BOUNDS'.\n/INPUT VARIABLES = 2. FORMAT IS FREE. FILE IS 'ab.dat'.\n"
                "/VARIABLE NAMES ARE A, B.\n/PLOT XVAR = A. YVAR = B. SIZE = 20, 10. " +
                    std::string(row.bounds) + " STAT = COR.\n/END\n/FINISH\n");
        ASSERT_EQ(h.run(), 0) << h.read("run.out");
        const std::string out = h.read("run.out");
        // The frame's lines up to "N =": its edges are the lines of dots,
        // ticks and marks from column 10 on; the vertical axis's labels
        // stand left of it (the axis name in column 1 left out), the
        // horizontal axis's under it.
        const std::size_t top = out.find("\n         .."), n_at = out.find("\nN =", top);
        ASSERT_NE(top, std::string::npos) << out;
        ASSERT_NE(n_at, std::string::npos) << out;
        std::vector<std::string> lines;
        for (std::size_t at = top + 1; at < n_at;) {
            const std::size_t end = std::min(out.find('\n', at), n_at);
            lines.push_back(out.substr(at, end - at));
            at = end + 1;
        }
        std::vector<std::size_t> edges;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            std::string l = lines[i];
            l.erase(l.find_last_not_of(' ') + 1);
            if (l.size() > 10 && l.find_first_not_of(' ') == 9 && l.find(' ', 9) == std::string::npos)
                edges.push_back(i);
        }
        ASSERT_GE(edges.size(), 2u) << out.substr(top, n_at - top);
        std::string y_labels, x_labels;
        for (std::size_t i = edges[0] + 1; i < edges[1]; ++i) y_labels += " " + lines[i].substr(1, 8);
        for (std::size_t i = edges[1] + 1; i < lines.size(); ++i) x_labels += " " + lines[i];
        EXPECT_EQ(numbers(y_labels), row.y) << out.substr(top, n_at - top);
        EXPECT_EQ(numbers(x_labels), row.x) << out.substr(top, n_at - top);
        EXPECT_EQ(std::stoi(out.substr(n_at + 4, 6)), row.n) << out.substr(top, n_at - top);
    }
}

// A plot size that is no size is refused, and the plots keep the size in
// use, which the listing names.
TEST(BatchRoad, ABadPlotSizeKeepsTheSizeInUse) {
    GroupOne h;
    std::string data;
    for (int i = 1; i <= 10; ++i) data += std::to_string(i) + " " + std::to_string(i) + "\n";
    h.write("ab.dat", data);
    h.write("run.inp",
            "/PROBLEM TITLE IS 'SIZE'.\n/INPUT VARIABLES = 2. FORMAT IS FREE. FILE IS 'ab.dat'.\n"
            "/VARIABLE NAMES ARE A, B.\n/PLOT XVAR = A. YVAR = B. SIZE = 0, 10.\n/END\n/FINISH\n");
    EXPECT_EQ(h.run(), 1);
    const std::string out = h.read("run.out");
    EXPECT_NE(out.find("SIZE = 0, 10 IS NOT ACCEPTABLE.  THE WIDTH AND THE HEIGHT ARE 1 OR MORE."), std::string::npos)
        << out;
    EXPECT_NE(out.find("THE PLOTS KEEP THE SIZE IN USE, 50, 40."), std::string::npos) << out;
    // The plot drawn is 50 positions wide: its frame's edge of dots and
    // ticks runs 50 + 3 columns (a plot 20 wide, 23).
    const std::size_t top = out.find("\n         ..");
    ASSERT_NE(top, std::string::npos) << out;
    const std::size_t end = out.find('\n', top + 1);
    const std::string edge = out.substr(top + 10, end - top - 10);
    EXPECT_EQ(edge.find_last_not_of(' ') + 1, 53u) << edge;
}

}  // namespace

namespace {

// Lines of a listing, without the form feed that starts a page.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        std::erase(line, '\f');
        lines.push_back(line);
        at = end + 1;
    }
    return lines;
}

// A case listing longer than a page goes on over new pages: each page the
// listing runs over starts with its page heading and then the column
// headings, once, and every case is listed once, in order.
TEST(BatchRoad, ACaseListingHeadsEachPageOnce) {
    GroupOne h;
    std::string data;
    for (int i = 1; i <= 120; ++i) {
        char row[32];
        std::snprintf(row, sizeof row, "%6.1f%6.1f%6.1f\n", i % 2 + 1.0, 150 + i * 0.1, 40 + i * 0.2);
        data += row;
    }
    h.write("t.dat", data);
    h.write("run.inp",
            "/PROBLEM TITLE IS 'LIST'.\n/INPUT VARIABLES ARE 3. FORMAT IS '(3F6.1)'. FILE IS 't.dat'.\n"
            "/VARIABLE NAMES ARE SEX, HEIGHT, WEIGHT.\n/PRINT CASES = 200.\n/END\n/FINISH\n");
    ASSERT_EQ(h.run(), 0) << h.read("run.out");
    const std::vector<std::string> lines = lines_of(h.read("run.out"));
    const std::regex case_row(" {0,4}(\\d+) +[12]\\.0 +1[56]\\d\\.\\d +\\d+\\.\\d *");
    int headings = 0, pages = 0, next_case = 1;
    std::string before;  // the last line that was not empty
    for (const std::string& line : lines) {
        if (line.find_first_not_of(' ') == std::string::npos) continue;
        std::smatch m;
        if (line.starts_with(" CASE    1")) {
            ++headings;
            EXPECT_TRUE(before.starts_with("Page")) << "a heading under " << before;
        } else if (std::regex_match(line, m, case_row)) {
            EXPECT_EQ(std::stoi(m[1]), next_case);
            ++next_case;
        } else if (line.starts_with("Page") && next_case > 1 && next_case <= 120) {
            ++pages;
        }
        before = line;
    }
    EXPECT_EQ(next_case, 121);
    EXPECT_GE(pages, 1);
    EXPECT_EQ(headings, pages + 1);
}

// The print formats a portable file keeps do not hang on the case
// listing: a variable the transformations add gets the default format
// whether cases are listed or not.
TEST(BatchRoad, APortableFilesPrintFormatsHangOnNoListing) {
    for (const char* cases : {"3", "0"}) {
        SCOPED_TRACE(cases);
        GroupOne h;
        h.write("t.dat", "   1.0 150.0  40.0\n   2.0 160.0  50.0\n   1.0 170.0  60.0\n");
        h.write("run.inp",
                "/PROBLEM TITLE IS 'PORT'.\n/INPUT VARIABLES ARE 3. FORMAT IS '(3F6.1)'. FILE IS 't.dat'.\n"
                "/VARIABLE NAMES ARE SEX, HEIGHT, WEIGHT. ADD = 1.\n/TRANSFORM X(4) = WEIGHT / HEIGHT.\n"
                "/PRINT CASES = " +
                    std::string(cases) + ".\n/SAVE FILE IS 'a.por'. NEW. CODE IS T. PORT.\n/END\n/FINISH\n");
        ASSERT_EQ(h.run(), 0) << h.read("run.out");
        const std::string port = h.read("a.por");
        EXPECT_NE(port.find("\n   5   1   0  16\n   5  71  71  71  82\n"), std::string::npos) << port;
    }
}

}  // namespace
