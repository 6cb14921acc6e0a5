// The view readers on the headless screen: the view buffer shown in the
// view window after the view, browsed by a key script, with the status row
// and the cells checked; Esc stops a view; files of another kind are named.
#include "convert/view/view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "convert/convert_test_support.h"
#include "convert/filters/dfile.h"
#include "convert/view/screen_progress.h"
#include "platform/forms/window.h"
#include "platform/kit/screen/headless.h"
#include "testkit/files.h"

namespace {

using namespace zolm;
using namespace zolm::convert;
namespace fs = std::filesystem;

const std::string kSource = ZOLM_SOURCE_DIR;
const std::string kFilters = kSource + "/convert/filters/tests/data/";

using Viewer = std::function<int(const std::string&, long&, ViewContext&)>;

struct Viewed {
    int result = 0;
    long total = 0;
    std::string message;
    std::vector<std::string> notes;
    std::vector<std::string> buffer;  // the view buffer's lines
    std::vector<std::string> screen;  // the screen's rows 0-9 after the browse
};

// Views the file on a headless screen typed ahead with the script, then
// browses the view window (rows 1-9) with the keys left.
Viewed view(const Viewer& viewer, const std::string& name, const char* script) {
    const auto keys = kit::parse_key_script(script);
    kit::Screen s(std::make_unique<kit::HeadlessBackend>(keys.keys, ""));
    forms::Keys k(s);
    ScreenProgress progress(s);
    forms::TextBuffer buffer(kViewRows, kViewCols);
    ViewContext v{buffer, progress, {}};
    Viewed out;
    out.result = viewer(name, out.total, v);
    out.message = v.message;
    out.notes = v.notes;
    for (int i = 0; i < buffer.lines(); ++i) out.buffer.emplace_back(buffer.line(i));
    if (out.result >= 0) {
        forms::Window w(s, 1, 1, 0, 9, 79, 0x07);
        w.browse(buffer, k);
    }
    // The notice row first (what the view showed it was doing), then the
    // window's rows; the notice row stays inside the frame's sides.
    for (const int r : {kNoticeRow, 1, 2, 3, 4, 5, 6, 7, 8, 9}) {
        std::string t;
        for (int c = 0; c < 80; ++c) t += static_cast<char>(s.cells().at(r, c).ch);
        if (r == kNoticeRow) {
            EXPECT_EQ(t.substr(0, 1) + t.substr(79), "  ") << t;
            t.erase(0, 1);
        }
        t.erase(t.find_last_not_of(' ') + 1);
        out.screen.push_back(t);
    }
    return out;
}

Viewer dfile(const char* code) {
    return [code](const std::string& n, long& t, ViewContext& v) { return ViewDFile(n, code, t, v); };
}

class ViewFiles : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(filters::DFileStartup(0, 0), 1); }
    void TearDown() override { filters::DFileShutdown(); }
};

// Expected screen text with "|" for the view items' bar.
std::string bars(std::string t) {
    std::replace(t.begin(), t.end(), '|', '\xB3');
    return t;
}

// Each reader on a file written by another program (or by hand from the
// format's layout), browsed after the view: the names line and the rows in
// the view window, the status row, the rows shown and the total.
TEST_F(ViewFiles, EachFormatShowsItsRows) {
    const struct {
        const char* what;
        Viewer viewer;
        std::string file;
        const char* script;
        int result;
        long total;
        std::string status;             // the notice row, inside the frame
        std::vector<std::string> rows;  // rows 1.. of the view window
    } cases[] = {
        {"dBASE",
         dfile("DBF3"),
         kFilters + "dbase/shapelib_03.dbf",
         "<Home><Esc>",
         4,
         4,
         "SIZE: Row=4, Col=4                                      Processing2 (3,3)",
         {"NAME         COUNT         PRICE        CODE", "alpha       |    12.000000|    3.250000|A   |",
          "            |             |            |    |", "Twelve chars|   -40.000000|   -0.125000|Z   |",
          "x           |999999.000000|99999.999000|    |"}},
        // A spreadsheet without column names: its first row is data.
        {"Lotus",
         dfile("WK1"),
         kFilters + "lotus/xlsx.wk1",
         "<Down><Esc>",
         7,
         7,
         "SIZE: Row=7, Col=3                                      Processing2 (6,2)",
         {"Name      |Score           |Ratio          |", "alpha     |       12.000000|       0.500000|",
          "be,ta     |       -7.000000|       1.250000|", "gamma     |    40000.000000|               |",
          "say \"hi\"  |        3.141590|      -0.001000|", "big       |123456789.000000|       0.000000|",
          "          |   -32768.000000|25000000.000000|", ""}},
        {"SPSS",
         ViewSPSSFile,
         kSource + "/convert/spssport/tests/data/people.por",
         "<Right><Right><Esc>",
         4,
         4,
         "",
         // Two columns to the right: the window shows columns 2-81.
         {"  |NAME        |SCORE    |BIG                 |SMALL       |PAY           |PART",
          " 1|Ann         |    12.50|        123456789012|  1.2300E-04|       1234.50|  0.1",
          " 2|Bob Smith   |    -3.25|          -987654321|  1.5000E-10|          0.00| -0.3",
          " 3|            |    99.00|                   0| -2.5000E-07|         99.99|  1.0",
          " 4|Dee         |         |     999999999999990|            |         10.00|"}},
        // Numbers of an E format keep their exponents and decimals.
        {"SPSS E format",
         ViewSPSSFile,
         kSource + "/convert/spssport/tests/data/limits.por",
         "<Esc>",
         9,
         9,
         "",
         {"ID  |V           |NAME        |", "   1|  3.2452E+32|Ann         |", "   2|  6.4900E+32|Bob Smith   |",
          "   3|  1.0000E+33|            |", "   4| -6.4900E+32|Dee         |", "   5|  3.0000E+38|Eve         |",
          "   6| 1.0000E-300|Fay         |", "   7|  5.4000E-79|Gil         |", "   8|  1.5000E+00|Hal         |"}},
        {"SPSS formats of every kind",
         ViewSPSSFile,
         kSource + "/convert/spssport/tests/data/wide.por",
         "<Esc>",
         3,
         3,
         "",
         // A date is its number of seconds; the window shows 80 columns.
         {"ID|WHEN       |RATIO                           |SCORE|LOW    |HUGE      |TINY",
          " 1|12906777600|                    0.0476190476| -484|   -5.2| 1.000E+40|  0.000",
          " 2|13166064000|                    0.0002857143|   12|   -0.5| 2.500E+00|  0.000",
          " 3|13928544000|                    0.3883259755|  999|   -7.0|-1.000E-03|  0.000"}},
        {"SAS",
         ViewSASFile,
         kSource + "/convert/sasxport/tests/data/people.xpt",
         "<Esc>",
         4,
         4,
         "",
         {"ID      |NAME     |SCORE    |BIG                    |SMALL    |SHORT     |",
          "1.000000|Ann      |12.500000|    123456789012.000000| 0.000123|100.000000|",
          "2.000000|Bob Smith|-3.250000|      -987654321.000000| 0.000000| -2.000000|",
          "3.000000|         |         |               0.000000|-0.000000|  0.500000|",
          "4.000000|Dee      |         |1000000000000000.000000|         |  1.000000|"}},
        // Cells stored out of order; column 1 has its own width of 12.
        {"WQ1",
         ViewWQ1File,
         kSource + "/convert/wq1/tests/data/people.wq1",
         "<Home><Esc>",
         5,
         5,
         "SIZE: Row=5, Col=3                                      Processing2 (4,2)",
         {"Height       |Name        |Score    |", "          170|Ann         |12.500000|",
          "           -3|Bob Smith   | 2.250000|", "123456.750000|            |         |",
          "             |            |-0.500000|"}},
        {"portable",
         ViewPortFile,
         kSource + "/plot/program/tests/data/charts.por",
         "<PgDn><Esc>",
         24,
         24,
         "ZOLM code: CODE",
         {" 171.9******   3.0  92.1", " 162.9  61.4   1.0  93.7"}},
    };
    for (const auto& c : cases) {
        const Viewed v = view(c.viewer, c.file, c.script);
        EXPECT_EQ(v.result, c.result) << c.what << ": " << v.message;
        EXPECT_EQ(v.total, c.total) << c.what;
        EXPECT_EQ(v.screen[0], c.status) << c.what;
        for (std::size_t r = 0; r < c.rows.size(); ++r) EXPECT_EQ(v.screen[r + 1], bars(c.rows[r])) << c.what;
    }
}

// Esc typed before a view stops it: before the first row the view gives
// nothing; the portable-file view stops before the end of the format.
// A database record marked deleted is shown as the file holds it, with a
// mark before its line and a note that a transfer leaves it out; a file
// without one gets no mark.
TEST_F(ViewFiles, DeletedRecordsAreMarked) {
    const Viewed v = view(dfile("DBF3"), kFilters + "dbase/dbf_deleted_03.dbf", "<Home><Esc>");
    ASSERT_EQ(v.result, 9);
    ASSERT_EQ(v.buffer.size(), 10u);
    EXPECT_TRUE(v.buffer[0].starts_with(" NAME")) << v.buffer[0];
    for (std::size_t i = 1; i < v.buffer.size(); ++i)
        EXPECT_EQ(v.buffer[i].substr(0, 4), i == 7 ? "*eta" : std::string(" ") + v.buffer[i].substr(1, 3)) << i;
    EXPECT_EQ(v.notes,
              std::vector<std::string>{"\"*\" marks a record deleted in the database: a transfer leaves it out"});

    const Viewed live = view(dfile("DBF3"), kFilters + "dbase/shapelib_03.dbf", "<Home><Esc>");
    EXPECT_TRUE(live.buffer.at(1).starts_with("alpha")) << live.buffer.at(1);
    for (const std::string& n : live.notes) EXPECT_EQ(n.find("deleted"), std::string::npos) << n;
}

TEST_F(ViewFiles, EscapeStopsTheView) {
    const std::string abort = "             ***** Abort: \"View\" process not completed! *****";
    const struct {
        const char* what;
        Viewer viewer;
        std::string file;
        int result;
    } cases[] = {
        {"dBASE", dfile("DBF3"), kFilters + "dbase/shapelib_03.dbf", -9},
        {"WQ1", ViewWQ1File, kSource + "/convert/wq1/tests/data/people.wq1", -1},
        {"portable", ViewPortFile, kSource + "/plot/program/tests/data/charts.por", -1},
    };
    for (const auto& c : cases) {
        const Viewed v = view(c.viewer, c.file, "<Esc>");
        EXPECT_EQ(v.result, c.result) << c.what;
        EXPECT_EQ(v.message, abort) << c.what;
        EXPECT_TRUE(v.buffer.empty() || std::string(c.what) == "portable") << c.what;
    }
}

class ViewRefusals : public ViewFiles {
protected:
    std::string path(const std::string& n) const { return (dir_ / n).string(); }
    testkit::TempDir tmp_{"zolmview"};
    fs::path dir_ = tmp_.path();
};

// A file of another kind than its reader's is refused with a message that
// names what it is; files that cannot be read are refused with theirs.
TEST_F(ViewRefusals, OtherKindsAreNamed) {
    const std::string should = "WRONG FORMAT! The File format should be ";
    { std::ofstream(path("short.por"), std::ios::binary) << "   3   4CODE    DATA\r\nX\r\nY\r\n(F8.2\r\n"; }
    { std::ofstream(path("wide.dbf"), std::ios::binary) << convert::test::wide_dbase(257); }
    { std::ofstream(path("wide.xls"), std::ios::binary) << convert::test::wide_excel(257); }
    const std::string limit = "< The datafile exceeds the program limit of 256 variables/columns. >";
    fs::create_directory(path("folder.xpt"));
    const struct {
        const char* what;
        Viewer viewer;
        std::string file;
        int result;
        std::string message;
    } cases[] = {
        {"SAS as SPSS", ViewSPSSFile, kSource + "/convert/sasxport/tests/data/people.xpt", -1, should + "\"SAS\""},
        {"SPSS as SAS", ViewSASFile, kSource + "/convert/spssport/tests/data/people.por", -1, should + "\"SPSS\""},
        {"Excel as WQ1", ViewWQ1File, kFilters + "excel/xlsx_biff4.xls", -1, should + "\"Excel Version 4\""},
        {"dBASE as portable", ViewPortFile, kFilters + "dbase/shapelib_03.dbf", -1,
         should + "\"dBASE III\" or \"dBASE IV\""},
        {"SPSS as dBASE", dfile("DBF3"), kSource + "/convert/spssport/tests/data/people.por", -1, should + "\"SPSS\""},
        {"Excel 4 as Excel 3", dfile("XLS3"), kFilters + "excel/xlsx_biff4.xls", -1, should + "\"Excel Version 4\""},
        {"missing", dfile("DBF3"), path("none.dbf"), -2,
         "Error in opening the file \"" + path("none.dbf") + "\". File may not exist."},
        {"folder", ViewSASFile, path("folder.xpt"), -1,
         "Error in opening the file \"" + path("folder.xpt") + "\". It is a folder, not a file: name a file in it."},
        {"dBASE of 257 fields", dfile("DBF3PLUS"), path("wide.dbf"), -1, limit},
        {"Excel of 257 columns", dfile("XLS4"), path("wide.xls"), -1, limit},
        {"unended format", ViewPortFile, path("short.por"), -1,
         ("* The file \"" + path("short.por") + "\" is not ZOLM portfile. err=3, line=5").substr(0, 78)},
    };
    for (const auto& c : cases) {
        const Viewed v = view(c.viewer, c.file, "");
        EXPECT_EQ(v.result, c.result) << c.what;
        EXPECT_EQ(v.message, c.message) << c.what;
    }
}

std::string record(std::uint16_t type, const std::string& body) {
    std::string r{static_cast<char>(type & 0xFF), static_cast<char>(type >> 8), static_cast<char>(body.size()),
                  static_cast<char>(body.size() >> 8)};
    return r + body;
}

// A Quattro Pro sheet of one column of integers 0, 1, ... in rows rows.
std::string wq1_column(int rows) {
    std::string out = record(0, std::string("\x20\x51", 2));
    out += record(
        6, std::string{0, 0, 0, 0, 0, 0, static_cast<char>((rows - 1) & 0xFF), static_cast<char>((rows - 1) >> 8)});
    for (int r = 0; r < rows; ++r)
        out += record(13, std::string{'\xFF', 0, 0, static_cast<char>(r & 0xFF), static_cast<char>(r >> 8),
                                      static_cast<char>(r & 0xFF), static_cast<char>(r >> 8)});
    return out + record(1, "");
}

// The views show at most 50 rows (the portable-file view 50 lines after its
// format, 80 in all); the form's note says how many when the file has more.
TEST_F(ViewRefusals, ViewsStopAtFiftyRows) {
    std::string cases3;
    for (int i = 0; i < 120; ++i) cases3 += "1/2/3/";
    const std::string vars = "43/70/1/A5/8/2/5/8/2/70/1/B5/8/2/5/8/2/70/1/C5/8/2/5/8/2/F";
    { std::ofstream(path("many.por"), std::ios::binary) << test::spss_portable(vars + cases3 + "Z"); }
    { std::ofstream(path("ten.por"), std::ios::binary) << test::spss_portable(vars + cases3.substr(0, 60) + "Z"); }
    { std::ofstream(path("tall.wq1"), std::ios::binary) << wq1_column(300); }
    // A portable file of 20 variables whose format takes two lines.
    {
        std::ofstream out(path("wide.por"), std::ios::binary);
        out << "   3  20WIDE    DATA" << std::string(60, ' ') << "\r\n";
        out << "   3   1   2   3   4   5   6   7   8   9  10  11  12  13  14  15  16  17  18  19\r\n  20\r\n";
        out << "A1      A2      A3      A4      A5      A6      A7      A8      A9      A10     \r\n";
        out << "A11     A12     A13     A14     A15     A16     A17     A18     A19     A20     \r\n";
        out << "(10F8.2/\r\n10F8.2) \r\n";
        for (int i = 0; i < 100; ++i) out << std::string(80, '1') << "\r\n";
    }
    const struct {
        const char* what;
        Viewer viewer;
        std::string file;
        int result;
        long total;
        int lines;  // in the view buffer
    } cases[] = {
        {"SPSS 120 cases", ViewSPSSFile, path("many.por"), 50, 51, 51},
        {"SPSS 10 cases", ViewSPSSFile, path("ten.por"), 10, 10, 11},
        {"WQ1 300 rows", ViewWQ1File, path("tall.wq1"), 50, 300, 50},
        {"dBASE 67 rows", dfile("DBF3PLUS"), kFilters + "dbase/vin_dbase_83.dbf", 50, 67, 51},
        {"portable 2-line format", ViewPortFile, path("wide.por"), 57, 58, 57},
    };
    for (const auto& c : cases) {
        const Viewed v = view(c.viewer, c.file, "<Home><Esc>");
        EXPECT_EQ(v.result, c.result) << c.what << ": " << v.message;
        EXPECT_EQ(v.total, c.total) << c.what;
        EXPECT_EQ(static_cast<int>(v.buffer.size()), c.lines) << c.what;
    }
    EXPECT_EQ(rows_note(50, 300), "First 50 rows displayed");
    EXPECT_EQ(rows_note(9, 10), "First 9 rows displayed");
    EXPECT_EQ(rows_note(10, 10), std::string(23, ' '));
}

// A worksheet that ends inside a record is shown as far as it goes, with
// where it is cut, a Quattro Pro sheet as a Lotus one: here the sheet's
// label "Ann" is cut, and the cells before it reach three rows.
TEST_F(ViewRefusals, ACutWorksheetShowsTheRowsBeforeTheCut) {
    const std::string whole = test::read_file(kSource + "/convert/wq1/tests/data/people.wq1");
    { std::ofstream(path("cut.wq1"), std::ios::binary) << whole.substr(0, 110); }
    const std::string lotus = test::read_file(kFilters + "lotus/xlsx.wk1");
    { std::ofstream(path("cut.wk1"), std::ios::binary) << lotus.substr(0, 150); }
    const std::string cut = "< Cut short: the file ends inside the record that begins at byte ";

    const Viewed wq1 = view(ViewWQ1File, path("cut.wq1"), "<Home><Esc>");
    EXPECT_EQ(wq1.result, 3) << wq1.message;
    EXPECT_EQ(wq1.total, 3);
    EXPECT_EQ(wq1.message, cut + "104. >");
    EXPECT_EQ(wq1.buffer,
              (std::vector<std::string>{bars("Height|Name        |Score|"), bars("   170|            |     |"),
                                        bars("      |Bob Smith   |     |")}));

    const Viewed wk1 = view(dfile("WK1"), path("cut.wk1"), "<Home><Esc>");
    EXPECT_GT(wk1.result, 0) << wk1.message;
    EXPECT_TRUE(wk1.message.starts_with(cut)) << wk1.message;
}

}  // namespace
