// The converter's portable-file writer: the column measuring rules, the
// FORMAT, the file's layout, and the files it writes read back by the
// package's own portable-file reader.
#include "convert/portwrite/portwrite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "convert/convert_test_support.h"
#include "convert/portwrite/filter_source.h"
#include "convert/portwrite/spss_source.h"
#include "convert/portwrite/table_source.h"
#include "convert/portwrite/tests/port_read_back.h"
#include "flib/casedata/files/dataset_reader.h"
#include "flib/casedata/savefile/sf_formread.h"
#include "fuzz/sf_fuzz_support.h"
#include "testkit/files.h"

namespace {

using namespace zolm;
using namespace zolm::convert;
namespace fs = std::filesystem;

PortCell num(double v) { return {PortCell::Kind::number, v, {}}; }
PortCell txt(const std::string& t) { return {PortCell::Kind::text, 0, t}; }
PortCell none() { return {}; }

std::string slurp(const fs::path& p) { return convert::test::read_file(p.string()); }

class PortWrite : public ::testing::Test {
protected:
    void SetUp() override { fuzz::start_quiet_run(); }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    // The cases of a portable file as the package's reader gives them.
    std::vector<std::vector<float>> read_back(const std::string& bytes, cases::DataSet& d) {
        return convert::test::read_back(bytes, d, kMissing);
    }

    static constexpr float kMissing = 1e30f;
    testkit::TempDir tmp_{"zolmport"};
    fs::path dir_ = tmp_.path();
};

// The measuring rules, cell by cell, and the fields they give.
TEST(PortColumn, MeasuringAndFields) {
    const struct {
        std::vector<PortCell> cells;
        const char* descriptor;
        std::int32_t code;
        std::vector<const char*> fields;
    } cases[] = {
        {{num(1), num(2.5), num(-30)}, "F10.6", 106, {"  1.000000", "  2.500000", "-30.000000"}},
        // 15 characters before the point: the decimals give way to 20 columns.
        {{num(123456789012345.0), num(0.5)}, "F20.4", 204, {"123456789012345.0000", "              0.5000"}},
        {{txt("abcdefg"), txt("xy")}, "A4", -40, {"abcd", "xy  "}},
        // A blank or empty text stays blank (a sheet's or a database's is
        // made missing by the writer); only an empty cell is missing.
        {{txt("ab"), txt("   "), none()}, "A2", -20, {"ab", "  ", "**"}},
        {{txt(""), none()}, "A1", -10, {" ", "*"}},
        // A control character is never written as itself.
        {{txt("\x1b]0;PWNED\x07"), txt("a\x7f")}, "A4", -40, {"?]0;", "a?  "}},
        // A TAB is text: it is written as it is.
        {{txt("a\tb"), txt("\t")}, "A3", -30, {"a\tb", "\t  "}},
        {{none(), none()}, "F1.0", 10, {"*", "*"}},
        // A text among numbers is a missing value; a lone "*" is one too.
        {{num(7), txt("seven"), txt("* x")}, "F8.6", 86, {"7.000000", "********", "********"}},
        {{txt("* x"), txt("*ab")}, "F1.0", 10, {"*", "*"}},
    };
    for (const auto& c : cases) {
        PortColumn col;
        for (const auto& cell : c.cells) measure_cell(col, cell);
        EXPECT_EQ(col.descriptor, c.descriptor);
        EXPECT_EQ(col.format_code(), c.code) << c.descriptor;
        for (std::size_t i = 0; i < c.cells.size(); ++i) EXPECT_EQ(cell_field(col, c.cells[i]), c.fields[i]) << i;
    }
}

// A number keeps every digit the package's single-precision value holds:
// decimals beyond the six of "%f" where it needs them, decimals beyond
// those it needs given up for the widest F field (20 columns), and E16.9
// where no F field holds them. A value the package cannot hold does not
// widen its column.
TEST(PortColumn, NumbersKeepTheirDigits) {
    const struct {
        std::vector<double> values;
        const char* descriptor;
        std::vector<const char*> fields;
    } cases[] = {
        {{1.5e-7, 2}, "F10.8", {"0.00000015", "2.00000000"}},
        {{123456789.123}, "F16.6", {"123456789.123000"}},
        {{0.1, 1.0 / 3}, "F11.9", {"0.100000000", "0.333333333"}},
        // The source's own digits, never those of its single-precision copy.
        {{-1234.56, 0.35, 99999.99, 3.14159265358979},
         "F15.9",
         {"-1234.560000000", "    0.350000000", "99999.990000000", "    3.141592654"}},
        {{1e17}, "F20.1", {"100000000000000000.0"}},
        {{1e18, -1e17}, "F20.0", {" 1000000000000000000", " -100000000000000000"}},
        {{1e19, 2.5}, "E16.9", {"  1.00000000E+19", "  2.50000000E+00"}},
        {{1.5, 1.234567e-15}, "E16.9", {"  1.50000000E+00", "  1.23456700E-15"}},
        {{1e70, 4}, "F8.6", {"********", "4.000000"}},
        // The double's own digits, the decimals filled with zeros, never
        // its binary noise (12345678901234.560546875).
        {{12345678901234.56}, "F20.5", {"12345678901234.56000"}},
        {{0.1 + 0.2}, "F11.9", {"0.300000000"}},
    };
    for (const auto& c : cases) {
        PortColumn col;
        for (const double v : c.values) measure_cell(col, num(v));
        EXPECT_EQ(col.descriptor, c.descriptor) << c.values[0];
        for (std::size_t i = 0; i < c.values.size(); ++i)
            EXPECT_EQ(cell_field(col, num(c.values[i])), c.fields[i]) << c.values[i];
    }
}

TEST(PortColumn, FormatBreaksRecordsAt80Columns) {
    std::vector<PortColumn> cols(3);
    cols[0].descriptor = "F10.6";
    cols[1].descriptor = "A4";
    cols[2].descriptor = "F8.6";
    EXPECT_EQ(port_format(cols), "(F10.6,A4,F8.6) ");
    std::vector<PortColumn> five(5);
    for (auto& c : five) c.descriptor = "F20.4";
    EXPECT_EQ(port_format(five), "(F20.4,F20.4,F20.4,F20.4/F20.4) ");
}

// 25 columns and a names row: the layout of the description, cases over
// two lines where the FORMAT breaks, and the values read back by the
// package's reader.
TEST_F(PortWrite, TableReadsBackWithTheSameValues) {
    std::vector<std::vector<PortCell>> rows(3);
    for (int c = 0; c < 25; ++c) {
        rows[0].push_back(c == 3 ? txt("***") : txt("name" + std::to_string(c + 1) + "long"));
        rows[1].push_back(c == 24 ? txt("Ann") : num(c * 1000.25));
        rows[2].push_back(c == 24 ? txt("") : c == 7 ? none() : num(-c));
    }
    TableSource src(rows, true);
    std::string message;
    std::tm now{};
    now.tm_year = 126;
    now.tm_mon = 11;
    now.tm_mday = 13;
    now.tm_hour = 9;
    now.tm_min = 5;
    ASSERT_EQ(WritePortFile(src, path("t.por"), "TABLE", message, &now), 1) << message;
    const std::string bytes = slurp(path("t.por"));
    std::vector<std::string> lines;
    std::istringstream in(bytes);
    for (std::string l; std::getline(in, l);) {
        ASSERT_FALSE(l.empty());
        EXPECT_EQ(l.back(), '\r');
        l.pop_back();
        lines.push_back(l);
    }
    ASSERT_GE(lines.size(), 10u);
    EXPECT_EQ(lines[0], "   3  25TABLE   DATA    12/13/26                09:05:00           0   0  37   4");
    EXPECT_EQ(lines[1].size(), 80u) << "19 numbers after the kind";
    EXPECT_EQ(lines[2], "  20  21  22  23  24  25");
    EXPECT_EQ(lines[3].substr(0, 16), "name1lonname2lon");
    EXPECT_EQ(lines[3].substr(24, 8), "X(4)    ");
    EXPECT_EQ(lines[5], "name21loname22loname23loname24loname25lo");

    cases::DataSet d;
    const auto got = read_back(bytes, d);
    ASSERT_EQ(d.variables(), 25u);
    EXPECT_EQ(name_view(d.names[24]), "name25lo");
    ASSERT_EQ(got.size(), 2u);
    for (int c = 0; c < 24; ++c) {
        EXPECT_FLOAT_EQ(got[0][c], static_cast<float>(c * 1000.25)) << c;
        EXPECT_FLOAT_EQ(got[1][c], c == 7 ? kMissing : static_cast<float>(-c)) << c;
    }
    char ann[4];
    std::memcpy(ann, &got[0][24], 4);
    EXPECT_EQ(std::string(ann, 3), "Ann");
    // An empty text cell of a sheet is missing, as an empty cell is.
    EXPECT_EQ(got[1][24], kMissing);
}

// Every value reads back as the package holds it, whatever its size; what
// the package cannot hold is set missing or 0 with a note naming the case
// and the variable, and never refuses the file; digits single precision
// does not keep get one note for the file.
TEST_F(PortWrite, ValuesKeepTheirDigitsAndNotesSayWhatIsLost) {
    const std::vector<double> values = {1.5e-7, 123456789.123,          1e18,     1e19,  1e40,     1e33, -1e-40,
                                        2.5,    3.2451849999999562e+32, 3.245e32, -1e33, -3.245e32};
    std::vector<std::vector<PortCell>> rows = {{txt("V")}};
    for (const double v : values) rows.push_back({num(v)});
    TableSource src(rows, true);
    std::string message;
    std::vector<std::string> notes;
    ASSERT_EQ(WritePortFile(src, path("v.por"), "V", message, nullptr, nullptr, &notes), 1) << message;
    cases::DataSet d;
    const auto got = read_back(slurp(path("v.por")), d);
    ASSERT_EQ(got.size(), values.size());
    const float want[] = {1.5e-7f, 123456789.123f, 1e18f,    1e19f,    kMissing, kMissing,
                          0,       2.5f,           kMissing, kMissing, kMissing, kMissing};
    for (std::size_t i = 0; i < values.size(); ++i) EXPECT_EQ(got[i][0], want[i]) << values[i];
    EXPECT_EQ(
        notes,
        (std::vector<std::string>{
            "CASE 5, VARIABLE V: THE VALUE 1E+40 IS BEYOND THE RANGE OF THE PACKAGE'S NUMBERS "
            "AND IS SET MISSING.",
            "CASE 6, VARIABLE V: THE VALUE 1E+33 IS AT OR ABOVE THE PACKAGE'S MISSING CODE "
            "3.2451855E+32 AND IS SET MISSING.",
            "CASE 7, VARIABLE V: THE VALUE -1E-40 IS BELOW THE SMALLEST NUMBER OF THE PACKAGE "
            "AND IS SET TO 0.",
            "CASE 11, VARIABLE V: THE VALUE -1E+33 IS AT OR BELOW MINUS THE PACKAGE'S MISSING CODE "
            "3.2451855E+32 AND IS SET MISSING.",
            "THE VALUES OF V HOLD MORE DIGITS THAN THE PACKAGE'S SINGLE PRECISION KEEPS: THEY GO "
            "THROUGH SINGLE PRECISION (FIRST: CASE 2, V, 123456789 BECOMES 123456792).",
            "THE VALUES OF V LIE WITHIN A THOUSANDTH OF THE PACKAGE'S MISSING CODE 3.2451855E+32 OR OF "
            "MINUS IT, AND ARE READ AS IT: THEY ARE SET MISSING (FIRST: CASE 9, V, 3.2451849999999562e+32 BECOMES "
            "MISSING)."}));
}

// Texts the writer sets missing in a numeric column, or cuts to its 4
// characters, are counted in one note per column with the first case.
TEST_F(PortWrite, NotesNameTheTextsCutOrSetMissing) {
    TableSource src({{txt("V"), txt("T")},
                     {num(1), txt("abcdef  ")},
                     {txt("seven"), txt("ab")},
                     {txt("x y"), txt("abcdefgh")},
                     {txt("* "), none()}},
                    true);
    std::string message;
    std::vector<std::string> notes;
    ASSERT_EQ(WritePortFile(src, path("t.por"), "T", message, nullptr, nullptr, &notes), 1) << message;
    EXPECT_EQ(notes, (std::vector<std::string>{
                         "VARIABLE V: 2 TEXTS IN A NUMERIC COLUMN ARE SET MISSING (FIRST: CASE 2, \"seven\").",
                         "VARIABLE T: 2 TEXTS LONGER THAN 4 CHARACTERS ARE CUT (FIRST: CASE 1, \"abcdef\" BECOMES "
                         "\"abcd\")."}));
}

// Control characters of a sheet reach neither the file (names "_", texts
// "?") nor a note (shown as text), and a long text is quoted cut.
TEST_F(PortWrite, ControlCharactersNeverReachTheFile) {
    const std::string esc = "\x1b]0;PWNED\x07 xyzzy", memo(3000, 'm');
    TableSource src({{txt("\x1b[2Jab"), txt("T"), txt("M")}, {num(1), txt(esc), txt(memo)}}, true);
    std::string message;
    std::vector<std::string> notes;
    ASSERT_EQ(WritePortFile(src, path("c.por"), "C", message, nullptr, nullptr, &notes), 1) << message;
    const std::string bytes = slurp(path("c.por"));
    for (const char c : bytes) EXPECT_FALSE(is_control(c) && c != '\r' && c != '\n') << int(c);
    EXPECT_NE(bytes.find("_[2Jab"), std::string::npos);
    EXPECT_EQ(notes, (std::vector<std::string>{
                         "VARIABLE T: 1 TEXT HOLDING CONTROL CHARACTERS IS WRITTEN WITH \"?\" FOR EACH (FIRST: CASE 1, "
                         "\"^[]0;PWNED^G xyzzy\").",
                         "VARIABLE T: 1 TEXT LONGER THAN 4 CHARACTERS IS CUT (FIRST: CASE 1, \"^[]0;PWNED^G xyzzy\" "
                         "BECOMES \"^[]0;\").",
                         "VARIABLE M: 1 TEXT LONGER THAN 4 CHARACTERS IS CUT (FIRST: CASE 1, \"" +
                             std::string(40, 'm') + "...\" BECOMES \"mmmm\").",
                         "COLUMN 1: THE NAME \"^[[2Jab\" HOLDS CONTROL CHARACTERS: EACH IS WRITTEN AS \"_\"."}));
}

// A name cut to the package's 8 characters, or made different from another
// column's, is noted with the name it had and the one written.
TEST_F(PortWrite, ChangedNamesAreNoted) {
    TableSource src(
        {{txt("Longname1"), txt("Longname2"), txt("Short"), txt("Short")}, {num(1), num(2), num(3), num(4)}}, true);
    std::string message;
    std::vector<std::string> notes;
    ASSERT_EQ(WritePortFile(src, path("n.por"), "N", message, nullptr, nullptr, &notes), 1) << message;
    cases::DataSet d;
    read_back(slurp(path("n.por")), d);
    ASSERT_EQ(d.variables(), 4u);
    EXPECT_EQ(name_view(d.names[0]), "Longname");
    EXPECT_EQ(name_view(d.names[1]), "Longnam2");
    EXPECT_EQ(name_view(d.names[3]), "Short2");
    EXPECT_EQ(notes, (std::vector<std::string>{
                         "COLUMN 1: THE NAME \"Longname1\" IS WRITTEN AS Longname: A NAME HOLDS 8 CHARACTERS.",
                         "COLUMN 2: THE NAME \"Longname2\" IS WRITTEN AS Longnam2: A NAME HOLDS 8 CHARACTERS, AND "
                         "ANOTHER COLUMN HAS THE FIRST 8.",
                         "COLUMN 4: THE NAME \"Short\" IS WRITTEN AS Short2: ANOTHER COLUMN HAS THE NAME."}));
}

// PSPP's portable file through the writer: its print formats become the
// columns' descriptors and the values come back as PSPP listed them, to
// the decimals of the formats.
TEST_F(PortWrite, SpssFileReadsBack) {
    const std::string spss = slurp(std::string(ZOLM_SOURCE_DIR) + "/convert/spssport/tests/data/people.por");
    kit::MemorySource bytes(spss);
    SpssSource src(bytes);
    std::string message;
    std::vector<std::string> notes;
    ASSERT_EQ(WritePortFile(src, path("p.por"), "PEOPLE", message, nullptr, nullptr, &notes), 1) << message;
    cases::DataSet d;
    const auto got = read_back(slurp(path("p.por")), d);
    ASSERT_EQ(d.variables(), 7u);
    EXPECT_EQ(name_view(d.names[5]), "PAY");
    // Value labels are passed over: no category records.
    EXPECT_FALSE(d.grouped);
    EXPECT_EQ(d.kind, 3);
    EXPECT_TRUE(notes.empty()) << notes.front();
    ASSERT_EQ(got.size(), 4u);
    const float m = kMissing;
    // ID, SCORE, BIG, PAY and PART of PSPP's listing.
    const float want[4][5] = {{1, 12.5f, 123456789012.0f, 1234.5f, 0.1f},
                              {2, -3.25f, -987654321.0f, 0, -0.333f},
                              {3, 99, 0, 99.99f, 1},
                              {4, m, 1e15f, 10, m}};
    const std::size_t at[5] = {0, 2, 3, 5, 6};
    for (std::size_t c = 0; c < 4; ++c)
        for (std::size_t k = 0; k < 5; ++k) EXPECT_FLOAT_EQ(got[c][at[k]], want[c][k]) << c << " " << k;
    char name[4];
    std::memcpy(name, &got[1][1], 4);
    EXPECT_EQ(std::string(name, 4), "Bob ");
}

// A separated-values file through the filter library: the names row, the
// measured columns and the values read back; a file of names only.
TEST_F(PortWrite, FilterFileReadsBack) {
    ASSERT_EQ(filters::DFileStartup(0, 0), 1);
    const struct {
        const char* text;
        bool no_names;
        int result;
    } cases[] = {
        {"Height,Name,Score\r\n1,Ann,2.5\r\n-30,Bo,\r\n", false, 1},
        {"1,Ann,2.5\r\n-30,Bo,\r\n", true, 1},
        {"Height,Name,Score\r\n", false, -7},
    };
    for (const auto& c : cases) {
        { std::ofstream(path("in.txt"), std::ios::binary) << c.text; }
        filters::DFileHandle* h = nullptr;
        ASSERT_EQ(filters::DFileOpenRead(&h, path("in.txt").c_str(), "ISV", 0), 1) << c.text;
        FilterSource src(h, c.no_names, false);
        std::string message;
        fs::remove(path("f.por"));
        EXPECT_EQ(WritePortFile(src, path("f.por"), "F", message, nullptr), c.result) << c.text << message;
        filters::DFileClose(h);
        if (c.result != 1) {
            EXPECT_EQ(message, "Error: Import file has variable names but no data.");
            EXPECT_FALSE(fs::exists(path("f.por")));
            continue;
        }
        cases::DataSet d;
        const auto got = read_back(slurp(path("f.por")), d);
        ASSERT_EQ(d.variables(), 3u);
        EXPECT_EQ(name_view(d.names[0]), c.no_names ? "X(1)" : "Height");
        EXPECT_EQ(d.format.substr(0, 16), "(F10.6,A3,F8.6) ");
        ASSERT_EQ(got.size(), 2u);
        EXPECT_EQ(got[0][0], 1);
        EXPECT_EQ(got[1][0], -30);
        EXPECT_EQ(got[0][2], 2.5f);
        EXPECT_EQ(got[1][2], kMissing);
    }
    filters::DFileShutdown();
}

// A dBASE file through the writer: a record marked deleted is no case, a
// Windows ANSI text arrives in the PC set, and what the writer cut or set
// missing is named in the notes.
TEST_F(PortWrite, DatabaseRecordsAndTextsAsTheFileMeansThem) {
    ASSERT_EQ(filters::DFileStartup(0, 0), 1);
    const std::string deleted = std::string(ZOLM_SOURCE_DIR) + "/convert/filters/tests/data/dbase/dbf_deleted_03.dbf";
    std::string message;
    std::vector<std::string> notes;
    ASSERT_EQ(WritePortFile(deleted, path("d.por"), "DBF3", "D", false, message, nullptr, &notes), 1) << message;
    cases::DataSet d;
    auto got = read_back(slurp(path("d.por")), d);
    ASSERT_EQ(got.size(), 8u);
    const float amounts[] = {1.5f, -2, 3.25f, 0, 12.5f, 99.75f, -0.5f, 42};
    for (std::size_t r = 0; r < 8; ++r) EXPECT_EQ(got[r][1], amounts[r]) << r;
    EXPECT_NE(std::find(notes.begin(), notes.end(), "1 RECORD MARKED DELETED IN THE DATABASE IS LEFT OUT (RECORD 7)."),
              notes.end());
    EXPECT_NE(std::find(notes.begin(), notes.end(),
                        "VARIABLE NAME: 5 TEXTS LONGER THAN 4 CHARACTERS ARE CUT (FIRST: CASE 1, \"alpha\" BECOMES "
                        "\"alph\")."),
              notes.end());

    // One character field of 8 and a language byte of Windows ANSI (0x03).
    std::string head(32, '\0');
    head[0] = 0x03;
    head[4] = 2;
    head[8] = 65;
    head[10] = 9;
    head[29] = 0x03;
    std::string field(32, '\0');
    field.replace(0, 4, "NAME");
    field[11] = 'C';
    field[16] = 8;
    const std::string dbf = head + field + "\x0D" + " M\xFCller  " + " \x80uro    " + "\x1A";
    { std::ofstream(path("ansi.dbf"), std::ios::binary) << dbf; }
    notes.clear();
    ASSERT_EQ(WritePortFile(path("ansi.dbf"), path("a.por"), "DBF3", "A", false, message, nullptr, &notes), 1)
        << message;
    got = read_back(slurp(path("a.por")), d);
    ASSERT_EQ(got.size(), 2u);
    char text[4];
    std::memcpy(text, &got[0][0], 4);
    EXPECT_EQ(std::string(text, 4), "M\x81ll");
    std::memcpy(text, &got[1][0], 4);
    EXPECT_EQ(std::string(text, 4), "?uro");
    EXPECT_NE(std::find_if(notes.begin(), notes.end(),
                           [](const std::string& n) {
                               return n.ends_with(
                                   "ansi.dbf: 1 character of the texts has no place in the PC character set and "
                                   "is read as \"?\"");
                           }),
              notes.end());
    filters::DFileShutdown();
}

// Conversions by file name and format code: an SPSS portable file, a
// separated-values file with its names row, and a file that is not there.
TEST_F(PortWrite, FilesByFormatCode) {
    ASSERT_EQ(filters::DFileStartup(0, 0), 1);
    { std::ofstream(path("in.txt"), std::ios::binary) << "A,B\r\n1,2\r\n"; }
    const std::string spss = std::string(ZOLM_SOURCE_DIR) + "/convert/spssport/tests/data/people.por";
    const struct {
        std::string source;
        const char* code;
        int result;
        std::size_t variables;
    } cases[] = {
        {spss, "SPSS", 1, 7},
        {std::string(ZOLM_SOURCE_DIR) + "/convert/wq1/tests/data/people.wq1", "WQ1", 1, 3},
        {path("in.txt"), "ISV", 1, 2},
        {path("none.txt"), "ISV", -1, 0},
        {path("none.por"), "SPSS", -1, 0},
    };
    for (const auto& c : cases) {
        std::string message;
        fs::remove(path("out.por"));
        EXPECT_EQ(WritePortFile(c.source, path("out.por"), c.code, "C", true, message), c.result) << c.source;
        if (c.result != 1) {
            EXPECT_EQ(message.rfind("Error in opening the file \"" + c.source + "\". File may not exist.", 0), 0u)
                << message;
            EXPECT_FALSE(fs::exists(path("out.por")));
            continue;
        }
        cases::DataSet d;
        const auto got = read_back(slurp(path("out.por")), d);
        EXPECT_FALSE(got.empty());
        EXPECT_EQ(d.variables(), c.variables);
        if (std::string(c.code) == "WQ1") {
            // The sheet's first column under its name, row by row.
            EXPECT_EQ(name_view(d.names[0]), "Height");
            ASSERT_EQ(got.size(), 4u);
            const float want[4] = {170, -3, 123456.75f, kMissing};
            for (std::size_t r = 0; r < 4; ++r) EXPECT_EQ(got[r][0], want[r]) << r;
            EXPECT_EQ(got[1][2], 2.25f);
        }
    }
    filters::DFileShutdown();
}

// A Quattro Pro sheet whose dimension record claims 65,536 rows and 256
// columns for a few cells is converted as far as its cells reach, with a
// note; never as 65,536 cases of missing values.
TEST_F(PortWrite, AQuattroSheetIsTheAreaItsCellsReach) {
    std::string wq1 = slurp(std::string(ZOLM_SOURCE_DIR) + "/convert/wq1/tests/data/people.wq1");
    ASSERT_EQ(wq1.substr(6, 2), std::string("\x06\x00", 2));  // the dimension record
    wq1.replace(14, 4, std::string("\xFF\x00\xFF\xFF", 4));
    { std::ofstream(path("big.wq1"), std::ios::binary) << wq1; }
    std::string message;
    std::vector<std::string> notes;
    ASSERT_EQ(WritePortFile(path("big.wq1"), path("out.por"), "WQ1", "C", true, message, nullptr, &notes), 1)
        << message;
    cases::DataSet d;
    EXPECT_EQ(read_back(slurp(path("out.por")), d).size(), 4u);
    EXPECT_EQ(d.variables(), 3u);
    EXPECT_EQ(notes.back(),
              "THE SHEET'S DIMENSION RECORD GIVES 65536 ROWS AND 256 COLUMNS; ITS CELLS REACH 5 ROWS AND 3 "
              "COLUMNS, WHICH ARE CONVERTED.");
}

// The failures: an empty source, names without data, a target that cannot
// be created, and a value wider than its field, which leaves the old file
// as it was.
TEST_F(PortWrite, FailuresLeaveTheTargetAlone) {
    std::string message;
    TableSource empty({}, false);
    EXPECT_EQ(WritePortFile(empty, path("a.por"), "A", message, nullptr), -6);
    EXPECT_EQ(message, "Error: Import file exist but is empty.");
    TableSource names({{txt("X"), txt("Y")}}, true);
    EXPECT_EQ(WritePortFile(names, path("a.por"), "A", message, nullptr), -7);
    EXPECT_EQ(message, "Error: Import file has variable names but no data.");
    TableSource one({{num(1)}}, false);
    EXPECT_EQ(WritePortFile(one, path("no/such/dir/a.por"), "A", message, nullptr), -8);
    EXPECT_EQ(message.rfind("Error: open file \"" + path("no/such/dir/a.por") + "\" for output fail.", 0), 0u)
        << message;
    EXPECT_FALSE(fs::exists(path("a.por")));

    // A print format too narrow for a value of the file.
    struct Narrow : PortSource {
        int describe(std::vector<PortColumn>& cols, std::vector<std::string>& names, std::string&) override {
            cols.assign(1, PortColumn{"F4.1", 2, 0});
            names.assign(1, "N");
            return 1;
        }
        zolm::kit::Result<bool> next_case(std::vector<PortCell>& cells) override {
            cells.assign(1, num(12345));
            return true;
        }
    } narrow;
    { std::ofstream(path("old.por")) << "old"; }
    EXPECT_EQ(WritePortFile(narrow, path("old.por"), "A", message, nullptr), -1);
    EXPECT_EQ(message, "Error: the value 12345 of column 1 is wider than its field F4.1.");
    EXPECT_EQ(slurp(path("old.por")), "old");

    // An SPSS print format wider than the package's widest F field (F25.2).
    const std::string spss = convert::test::spss_portable("41/70/1/X5/P/2/5/P/2/F1/2/Z");
    kit::MemorySource bytes(spss);
    SpssSource wide(bytes);
    EXPECT_EQ(WritePortFile(wide, path("old.por"), "A", message, nullptr), -1);
    EXPECT_EQ(message, "* Error: the print format 25.2 of X cannot be written to the portable file.");
    EXPECT_EQ(slurp(path("old.por")), "old");
}

// What a conversion shows on row 0, and Esc typed at a chosen poll.
struct Recorded : Progress {
    std::vector<std::string> shown;  // "column:text"
    int polls = 0, escape_at = 0;    // 0: never
    void show(int col, std::string_view text) override {
        shown.push_back(std::to_string(col) + ":" + std::string(text));
    }
    bool escape() override { return ++polls == escape_at; }
    bool has(const std::string& what) const {
        return std::any_of(shown.begin(), shown.end(), [&](const std::string& s) { return s.rfind(what, 0) == 0; });
    }
};

// The writer shows the size, each cell measured, each name and each cell
// written, and "*** Done ***" at the end; a failed conversion never shows it.
TEST_F(PortWrite, ShowsItsProgressAndDone) {
    ASSERT_EQ(filters::DFileStartup(0, 0), 1);
    const std::string wk1 = std::string(ZOLM_SOURCE_DIR) + "/convert/filters/tests/data/lotus/xlsx.wk1";
    Recorded p;
    std::string message;
    ASSERT_EQ(WritePortFile(wk1, path("out.por"), "WK1", "C", true, message, &p), 1) << message;
    filters::DFileShutdown();
    EXPECT_EQ(p.shown.front(), "0:SIZE: Row=7, Col=3   ");
    for (const char* s : {"57:Processing1 (1,0)", "57:Processing1 (6,2)", "57:Processing2 (0,2)",
                          "57:Processing3 (1,0)", "57:Processing3 (6,2)"})
        EXPECT_TRUE(p.has(s)) << s;
    EXPECT_EQ(p.shown.back(), "65:*** Done ***");
    // Every cell measured and written was polled, and each name; the read
    // of the sheet asked once (its first cell; it asks every 256 cells).
    EXPECT_EQ(p.polls, 1 + 6 * 3 + 3 + 6 * 3);

    Recorded failed;
    TableSource names({{txt("X")}}, true);
    EXPECT_EQ(WritePortFile(names, path("b.por"), "A", message, nullptr, &failed), -7);
    EXPECT_FALSE(failed.has("65:"));
}

// Esc while the cells are measured, the names or the cases are written
// stops the conversion with its message where it was typed; the old target
// stays as it was and nothing else is left.
TEST_F(PortWrite, EscStopsTheWritingAndKeepsTheOldTarget) {
    std::vector<std::vector<PortCell>> rows{{txt("A"), txt("B"), txt("C")}};
    for (int r = 0; r < 40; ++r) rows.push_back({num(r), num(r * 0.5), txt("t" + std::to_string(r))});
    const int measured = 40 * 3;
    for (const int at : {1, measured, measured + 2, measured + 3 + 1, measured + 3 + 60, measured + 3 + 40 * 3}) {
        { std::ofstream(path("old.por"), std::ios::binary) << "old contents"; }
        TableSource table(rows, true);
        Recorded p;
        p.escape_at = at;
        std::string message;
        EXPECT_EQ(WritePortFile(table, path("old.por"), "A", message, nullptr, &p), -1) << at;
        EXPECT_EQ(message, "            ***** Abort: Conversion process not completed! *****");
        EXPECT_EQ(slurp(path("old.por")), "old contents") << at;
        EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1) << at;
        EXPECT_FALSE(p.has("65:"));
        EXPECT_EQ(p.polls, at) << "nothing runs on after the Esc";
        EXPECT_EQ(p.has("57:Processing2"), at > measured) << at;
        EXPECT_EQ(p.has("57:Processing3"), at > measured + 3) << at;
    }
}

// Esc typed while a database is read stops the read itself, before its
// size is known, and Esc typed while a sheet's cells are measured stops the
// measuring; the old target stays as it was.
TEST_F(PortWrite, EscStopsTheReadOfADatabase) {
    ASSERT_EQ(filters::DFileStartup(0, 0), 1);
    const std::string dbf = std::string(ZOLM_SOURCE_DIR) + "/convert/filters/tests/data/dbase/dbf_deleted_03.dbf";
    { std::ofstream(path("old.por"), std::ios::binary) << "old contents"; }
    Recorded p;
    p.escape_at = 1;
    std::string message;
    EXPECT_EQ(WritePortFile(dbf, path("old.por"), "DBF3", "C", false, message, &p), -1);
    filters::DFileShutdown();
    EXPECT_EQ(message, kConversionAbort);
    EXPECT_EQ(p.polls, 1);
    EXPECT_FALSE(p.has("0:SIZE:"));
    EXPECT_EQ(slurp(path("old.por")), "old contents");

    // Esc typed after the read, while the cells are measured, stops there.
    ASSERT_EQ(filters::DFileStartup(0, 0), 1);
    const std::string wk1 = std::string(ZOLM_SOURCE_DIR) + "/convert/filters/tests/data/lotus/xlsx.wk1";
    Recorded m;
    m.escape_at = 2;
    EXPECT_EQ(WritePortFile(wk1, path("old.por"), "WK1", "C", true, message, &m), -1);
    filters::DFileShutdown();
    EXPECT_EQ(message, kConversionAbort);
    EXPECT_TRUE(m.has("57:Processing1 (1,0)"));
    EXPECT_FALSE(m.has("57:Processing1 (1,1)"));
    EXPECT_FALSE(m.has("57:Processing2"));
    EXPECT_EQ(slurp(path("old.por")), "old contents");
}

}  // namespace
