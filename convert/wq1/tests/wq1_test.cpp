// The Quattro Pro reader on a sheet built by tests/data/make_wq1.py (its
// listing beside it), whose cells come out of order, and on files it
// refuses.
#include "convert/wq1/wq1.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "convert/convert_test_support.h"

namespace {

using namespace zolm::convert;

std::string fixture() { return test::read_file(std::string(ZOLM_TEST_DATA) + "/people.wq1"); }

std::string rec(std::uint16_t type, const std::string& body) {
    std::string r(4, '\0');
    r[0] = static_cast<char>(type & 0xFF);
    r[1] = static_cast<char>(type >> 8);
    r[2] = static_cast<char>(body.size() & 0xFF);
    r[3] = static_cast<char>(body.size() >> 8);
    return r + body;
}

// A sheet: the beginning record, dimensions of cols x rows, the records
// given, the end record.
std::string sheet(const std::string& records, int cols = 2, int rows = 2) {
    const std::string dims{
        0, 0, 0, 0, static_cast<char>(cols - 1), static_cast<char>((cols - 1) >> 8), static_cast<char>(rows - 1), 0};
    return rec(0, std::string("\x20\x51", 2)) + rec(6, dims) + records + rec(1, "");
}

std::string number_cell(int row, int col, double v) {
    std::string b{'\xFF', static_cast<char>(col), 0, static_cast<char>(row), 0};
    char bytes[8];
    std::memcpy(bytes, &v, 8);
    return rec(14, b + std::string(bytes, 8));
}

TEST(Wq1, ReadsTheFixtureWhateverTheCellOrder) {
    zolm::kit::MemorySource src(fixture());
    ASSERT_TRUE(is_WQ1File(src));
    Wq1Sheet s;
    std::string message;
    ASSERT_EQ(ScanWQ1(src, s, message), 1) << message;
    EXPECT_EQ(s.rows, 5);
    EXPECT_EQ(s.columns, 3);
    // people.listing.txt, row by row.
    EXPECT_EQ(s.cells.at({0, 0}).text, "Height");
    EXPECT_EQ(s.cells.at({1, 1}).text, "Ann");
    EXPECT_EQ(s.cells.at({2, 1}).text, "Bob Smith");
    EXPECT_EQ(s.cells.at({1, 0}).number, 170);
    EXPECT_EQ(s.cells.at({2, 0}).number, -3);
    EXPECT_EQ(s.cells.at({1, 2}).number, 12.5);
    EXPECT_EQ(s.cells.at({2, 2}).number, 2.25) << "a formula's value";
    EXPECT_EQ(s.cells.at({3, 0}).number, 123456.75);
    EXPECT_EQ(s.cells.at({3, 1}).kind, PortCell::Kind::empty);
    EXPECT_EQ(s.cells.at({4, 2}).number, -0.5);
    EXPECT_EQ(s.cells.count({4, 0}), 0u);
}

TEST(Wq1, RefusesWhatItCannotRead) {
    const std::string good = fixture();
    const std::string nan = number_cell(0, 0, std::numeric_limits<double>::quiet_NaN());
    const struct {
        std::string bytes;
        const char* message;
    } cases[] = {
        {"", "< This is not a Quattro Pro file. Please check! >"},
        {rec(2, "ab") + good, "< This is not a Quattro Pro file. Please check! >"},
        {rec(0, std::string("\x04\x04", 2)) + rec(1, ""), "< This is not a Quattro Pro file. Please check! >"},
        {sheet(rec(75, "secret") + number_cell(0, 0, 1)),
         "This Quattro Pro file is password protected. Unable to process!"},
        {sheet(nan), "* Error: formular with non-numeric data detected. At cell (0,0)"},
        {sheet(number_cell(0, 0, 1), 300), "< The datafile exceeds the program limit of 256 variables/columns. >"},
        {sheet(""), "< File is empty. No data cell detected. >"},
        {sheet(number_cell(5, 0, 1)), "< Error: a cell lies outside the spreadsheet's dimensions. >"},
        {rec(0, std::string("\x20\x51", 2)) + number_cell(0, 0, 1) + rec(1, ""),
         "< Error: a cell lies outside the spreadsheet's dimensions. >"},
        {rec(0, std::string("\x20\x51", 2)) + rec(1, ""),
         "< Error: Record type 6 (spreadsheet dimension) is not found. >"},
        {good.substr(0, good.size() - 4), "< Error: the file ends without its end record. >"},
        {sheet(rec(13, "\xFF\x00")), "< Error: a cell record is damaged. >"},
    };
    for (const auto& c : cases) {
        zolm::kit::MemorySource src(c.bytes);
        Wq1Sheet s;
        std::string message;
        EXPECT_EQ(ScanWQ1(src, s, message), -1) << c.message;
        EXPECT_EQ(message, c.message);
    }
}

// A file that ends inside a record (its header or its body) is cut short:
// the reader says where that record begins, and the sheet is what the
// cells before it reach. One that ends between records lacks its end
// record (above).
TEST(Wq1, AFileCutInsideARecordIsCutShort) {
    const std::string good = fixture();
    const struct {
        std::size_t kept;
        int at;  // where the record cut begins
        std::int32_t rows, columns;
        std::size_t cells;
    } cases[] = {
        {20, 18, 0, 0, 0},    // inside the column width record
        {110, 104, 3, 3, 5},  // inside the label "Ann"
        {good.size() - 3, 211, 5, 3, 12},
        {good.size() - 2, 211, 5, 3, 12},  // inside the end record's length
    };
    for (const auto& c : cases) {
        zolm::kit::MemorySource src(good.substr(0, c.kept));
        Wq1Sheet s;
        std::string message;
        EXPECT_EQ(ScanWQ1(src, s, message), 1) << c.kept << ": " << message;
        EXPECT_EQ(s.cut_short, "the file ends inside the record that begins at byte " + std::to_string(c.at));
        EXPECT_EQ(s.rows, c.rows) << c.kept;
        EXPECT_EQ(s.columns, c.columns) << c.kept;
        EXPECT_EQ(s.cells.size(), c.cells) << c.kept;
    }
}

}  // namespace
