// The converter's format checks over files written by other programs and
// by the package, files whose name says another format than they hold, and
// names that are not regular files.
#include "convert/formats/formats.h"
#include "convert/convert_test_support.h"
#include "testkit/files.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

#include <filesystem>
#include <fstream>
#include <map>

namespace {

using namespace zolm;
using namespace zolm::convert;
namespace fs = std::filesystem;

const std::string kSource = ZOLM_SOURCE_DIR;
const std::string kFilters = kSource + "/convert/filters/tests/data/";

class FormatChecks : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(filters::DFileStartup(0, 0), 1);
        // Files whose names say another format than they hold.
        fs::copy_file(kSource + "/convert/sasxport/tests/data/people.xpt", path("people.dbf"));
        fs::copy_file(kFilters + "excel/xlsx_biff4.xls", path("book.wk1"));
        { std::ofstream(path("notes.txt"), std::ios::binary) << "name,age\r\nAnn,31\r\n"; }
        { std::ofstream(path("empty.dbf"), std::ios::binary); }
        // A SAS transport file of version 8 begins with its own header.
        {
            std::string v8 = "HEADER RECORD*******LIBV8   HEADER RECORD!!!!!!!000000000000000000000000000000  ";
            v8 += std::string(80, ' ');
            std::ofstream(path("v8.xpt"), std::ios::binary) << v8;
        }
        fs::create_directory(path("folder.dbf"));
        ::mkfifo(path("pipe.dbf").c_str(), 0600);
    }
    void TearDown() override { filters::DFileShutdown(); }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    // The file of a short name: a fixture, or one made by SetUp.
    std::string file(const std::string& key) const {
        static const std::map<std::string, std::string> fixtures = {
            {"dbase4", kFilters + "dbase/vin_dbase_8b.dbf"},
            {"dbase3plus", kFilters + "dbase/shapelib_03.dbf"},
            {"dbase2", kFilters + "dbase/vin_dbase_02.dbf"},
            {"excel2", kFilters + "excel/xlsx_biff2.xls"},
            {"excel4", kFilters + "excel/xlsx_biff4.xls"},
            {"lotus2", kFilters + "lotus/xlsx.wk1"},
            {"lotus3", kFilters + "lotus/xlsx.wk3"},
            {"dif", kFilters + "dif/xlsx.dif"},
            {"spss", kSource + "/convert/spssport/tests/data/people.por"},
            {"sas", kSource + "/convert/sasxport/tests/data/people.xpt"},
            {"wq1", kSource + "/convert/wq1/tests/data/people.wq1"},
            {"zolm", kSource + "/plot/program/tests/data/charts.por"},
        };
        const auto f = fixtures.find(key);
        return f != fixtures.end() ? f->second : path(key);
    }

    testkit::TempDir tmp_{"zolmformats"};
    fs::path dir_ = tmp_.path();
};

std::string should_be(const std::string& what) { return "WRONG FORMAT! The File format should be \"" + what + "\""; }

const std::string kUnrecognizable = "< File format unrecognizable (or format not supported by this program). >";

TEST_F(FormatChecks, SourceFormatOfTheChosenCode) {
    const std::string v8 = "* This is a SAS transport file of version 8, which cannot be read; write it as version 5.";
    const struct {
        const char* file;
        const char* code;
        int result;
        std::string message;  // after a refusal
    } cases[] = {
        // Any dBASE variant serves any dBASE choice.
        {"dbase4", "DBF3", 1, ""},
        {"dbase3plus", "DBF4", 1, ""},
        {"dbase2", "DBF3PLUS", 1, ""},
        {"excel4", "XLS4", 1, ""},
        {"lotus3", "WK3", 1, ""},
        {"spss", "SPSS", 1, ""},
        {"sas", "SAS", 1, ""},
        {"wq1", "WQ1", 1, ""},
        {"zolm", "ZOLM", 1, ""},
        // Another format of the filter library, named from the table.
        {"excel4", "XLS3", 0, should_be("Excel Version 4")},
        {"lotus2", "WK3", 0, should_be("Lotus 123 Ver 2.1\" or \"Symphony")},
        {"dbase3plus", "XLS3", 0, should_be("dBASE III\" or \"dBASE IV")},
        {"book.wk1", "WK1", 0, should_be("Excel Version 4")},
        // Formats of the library that the table does not offer.
        {"dbase2", "WK1", 0, "< Unknown file format detected (format code = DBF). >"},
        {"excel2", "XLS3", 0, "< Unknown file format detected (format code = XLS). >"},
        {"dif", "WK1", 0, "< Unknown file format detected (format code = DIF). >"},
        {"notes.txt", "DBF3", 0, "< Unknown file format detected (format code = ASV). >"},
        // The converter's own formats, refused before the library sees them.
        {"sas", "DBF3", 0, should_be("SAS")},
        {"people.dbf", "DBF3", 0, should_be("SAS")},
        {"spss", "ZOLM", 0, should_be("SPSS")},
        {"zolm", "SPSS", 0, should_be("ZOLM")},
        {"wq1", "XLS4", 0, should_be("Quattro Pro")},
        {"v8.xpt", "SAS", 0, v8},
        {"v8.xpt", "DBF3", 0, v8},
        {"empty.dbf", "DBF3", 0, kUnrecognizable},
        // Names that are not regular files, or nothing.
        {"folder.dbf", "DBF3", 0, ""},
        {"pipe.dbf", "DBF3", 0, ""},
        {"none.dbf", "DBF3", 0, ""},
    };
    for (const auto& c : cases) {
        const std::string name = file(c.file);
        std::string message;
        EXPECT_EQ(CheckSourceFormat(name, c.code, message), c.result) << c.file << " as " << c.code;
        std::string want = c.message;
        if (want.empty() && c.result == 0)
            want = "Error in opening the file \"" + name + "\". " +
                   (std::string(c.file) == "none.dbf"     ? "File may not exist."
                    : std::string(c.file) == "folder.dbf" ? "It is a folder, not a file: name a file in it."
                                                          : "It is not a regular file.");
        if (c.result == 0) {
            EXPECT_EQ(message, want) << c.file << " as " << c.code;
        }
    }
}

// After a reader found the file is not its format, the message says what
// the file is.
TEST_F(FormatChecks, FileFormatNamesWhatTheFileIs) {
    const struct {
        const char* file;
        const char* tried;
        std::string message;
    } cases[] = {
        {"spss", "ZOLM", should_be("SPSS")},
        {"sas", "SPSS", should_be("SAS")},
        {"zolm", "SAS", should_be("ZOLM")},
        {"wq1", "SPSS", should_be("Quattro Pro")},
        {"dbase3plus", "SAS", should_be("dBASE III\" or \"dBASE IV")},
        {"excel4", "WQ1", should_be("Excel Version 4")},
        {"notes.txt", "ZOLM", "< Unknown file format detected (format code = ASV). >"},
        {"empty.dbf", "SPSS", kUnrecognizable},
        {"notes.txt", "INHOUSE", ""},
    };
    for (const auto& c : cases) {
        std::string message;
        CheckFileFormat(file(c.file), c.tried, message);
        EXPECT_EQ(message, c.message) << c.file << " tried as " << c.tried;
    }
}

// Without a wanted format a file in the table gives 2; an accepted file's
// handle goes to the caller; the status field shows the reading.
TEST_F(FormatChecks, OpenWithFilterResultsAndHandle) {
    struct Shown : Progress {
        std::string row;
        void show(int col, std::string_view text) override { row += std::to_string(col) + ":" + std::string(text); }
        void clear(int col, int width) override { row += "clear" + std::to_string(col) + "+" + std::to_string(width); }
    } shown;
    std::string message;
    filters::DFileHandle* h = nullptr;
    EXPECT_EQ(OpenWithFilter(file("excel4"), {}, source_format_table(), &h, message, &shown), 2);
    EXPECT_EQ(h, nullptr);
    EXPECT_EQ(message, should_be("Excel Version 4"));
    EXPECT_EQ(shown.row, "clear57+2363:Reading file ...");
    EXPECT_EQ(OpenWithFilter(file("notes.txt"), {}, source_format_table(), &h, message), -1);
    EXPECT_EQ(OpenWithFilter(file("dbase4"), "DBF3", source_format_table(), &h, message), 1);
    ASSERT_NE(h, nullptr);
    std::uint32_t rows = 0, cols = 0;
    filters::DFileGetDimensions(h, &rows, &cols, nullptr);
    EXPECT_EQ(rows, 10u);
    EXPECT_EQ(cols, 6u);
    filters::DFileClose(h);
}

// The own-format check gives the format's code; the portable-file check
// reads only the header line.
TEST_F(FormatChecks, OwnFormatsAndThePortableHeader) {
    std::string message, code;
    EXPECT_EQ(CheckOwnFormats(file("wq1"), &code, message), 1);
    EXPECT_EQ(code, "WQ1");
    EXPECT_EQ(CheckOwnFormats(file("excel4"), &code, message), 0);
    const struct {
        const char* header;
        int result;
    } headers[] = {
        {"   3   4CODE    DATA    \r\n", 1},
        {"\xEF\xBB\xBF   1   4CODE    DATA    \n", 1},
        {"   5   4CODE    DATA    \n", 0},                // kind beyond 4
        {"   3  x4CODE    DATA    \n", 0},                // count not digits
        {"   3   4CO\x01E    DATA    \n", 0},             // code with a control character
        {"   3   2R\x90S    DATA    \r\n", 1},            // an accented letter of the PC set
        {"   3   2\xE1\x9C\xB3\xF8    DATA    \r\n", 1},  // a Greek letter, symbols
        {"   3   4CO\x7F"
         "E    DATA    \n",
         0},                          // the house character
        {"   3   4CODE\n", 0},        // shorter than the code name
        {"   3   4CODE    DATA", 0},  // no line end
    };
    for (const auto& h : headers) {
        { std::ofstream(path("h.por"), std::ios::binary) << h.header; }
        EXPECT_EQ(is_PortFile(path("h.por"), message), h.result) << h.header;
        if (h.result == 0) {
            EXPECT_EQ(message, "* The file is not ZOLM portfile format.");
        }
    }
    { std::ofstream(path("long.por"), std::ios::binary) << "   3   4CODE" << std::string(80, ' ') << "\n"; }
    EXPECT_EQ(is_PortFile(path("long.por"), message), 0);
}

// A dBASE file of more records than the filter library's 65,536 rows is
// refused with a message that names the limit, never as a file of a format
// that cannot be recognised; its record count is read at full width. A
// sheet of more than 256 columns is refused by the check too, before any
// question about it.
TEST_F(FormatChecks, TooManyRecordsOrColumnsNameTheLimit) {
    constexpr std::uint32_t records = 70000;
    std::string dbf(32, '\0');
    dbf[0] = 0x03;
    for (int i = 0; i < 4; ++i) dbf[4 + static_cast<std::size_t>(i)] = static_cast<char>((records >> (8 * i)) & 0xFF);
    dbf[8] = 65;  // the header: 32 bytes, one descriptor, the end mark
    dbf[10] = 2;  // the record: its deletion mark and one character
    std::string field(32, '\0');
    field[0] = 'A';
    field[11] = 'C';
    field[16] = 1;
    dbf += field + "\r";
    for (std::uint32_t r = 0; r < records; ++r) dbf += " x";
    dbf += "\x1A";
    { std::ofstream(path("big.dbf"), std::ios::binary) << dbf; }
    const std::string too_large = "< File too large: the converter reads at most 65,536 rows and 256 columns. >";
    std::string message;
    EXPECT_EQ(CheckSourceFormat(path("big.dbf"), "DBF3", message), 0);
    EXPECT_EQ(message, too_large);
    message.clear();
    CheckFileFormat(path("big.dbf"), "SPSS", message);
    EXPECT_EQ(message, too_large);

    // A Lotus sheet of 300 columns (a number cell in each of row 0).
    { std::ofstream(path("wide.wk1"), std::ios::binary) << convert::test::wide_lotus(300); }
    message.clear();
    EXPECT_EQ(CheckSourceFormat(path("wide.wk1"), "WK1", message), 0);
    EXPECT_EQ(message, "< The datafile exceeds the program limit of 256 variables/columns. >");
}

// A good file that cannot be read because the converter's work file
// cannot grow (a file-size limit; a full temporary folder alike) is said to
// be so, with the work file and the system's reason: never a file of no
// format. The check runs in a child under the limit.
TEST_F(FormatChecks, AWorkFileThatCannotGrowIsTheCauseNamed) {
    constexpr std::uint32_t records = 60000;
    std::string dbf(32, '\0');
    dbf[0] = 0x03;
    for (int i = 0; i < 4; ++i) dbf[4 + static_cast<std::size_t>(i)] = static_cast<char>((records >> (8 * i)) & 0xFF);
    dbf[8] = 65;
    dbf[10] = 11;  // the deletion mark and a name of 10 characters
    std::string field(32, '\0');
    field.replace(0, 4, "NAME");
    field[11] = 'C';
    field[16] = 10;
    dbf += field + "\r";
    for (std::uint32_t r = 0; r < records; ++r) {
        std::string name = "P" + std::to_string(r);
        dbf += " " + name + std::string(10 - name.size(), ' ');
    }
    dbf += "\x1A";
    { std::ofstream(path("good.dbf"), std::ios::binary) << dbf; }
    std::string message;
    ASSERT_EQ(CheckSourceFormat(path("good.dbf"), "DBF3", message), 1) << message;
    int said[2];
    ASSERT_EQ(::pipe(said), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const struct rlimit limit { 64 * 1024, 64 * 1024 };
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::string why;
        const int got = CheckSourceFormat(path("good.dbf"), "DBF3", why);
        why = std::to_string(got) + " " + why;
        (void)::write(said[1], why.data(), why.size());
        ::_exit(0);
    }
    ::close(said[1]);
    std::string why;
    char buf[512];
    for (ssize_t n; (n = ::read(said[0], buf, sizeof buf)) > 0;) why.append(buf, static_cast<std::size_t>(n));
    ::close(said[0]);
    ::waitpid(child, nullptr, 0);
    EXPECT_TRUE(why.starts_with("0 < Cannot write the converter's work file ")) << why;
    EXPECT_TRUE(why.ends_with(": " + std::string(std::strerror(EFBIG)) + ". >")) << why;
}

// A damaged file is named as damaged, with the place its reader found,
// never as too large or of no format: a Lotus 3 sheet of 3 columns whose
// one cell claims row 65536, column 128.
TEST_F(FormatChecks, ADamagedFileIsNamedWithItsPlace) {
    std::string wk3 = std::string("\x00\x00\x1A\x00\x00\x10\x04\x00", 8) + std::string(22, '\0');
    wk3[12] = 5;  // the last row
    wk3[15] = 2;  // the last column
    wk3 += std::string("\x18\x00\x06\x00\xFF\xFF\x00\x7F\xC8\x00\x01\x00\x00\x00", 14);
    { std::ofstream(path("h.wk3"), std::ios::binary) << wk3; }
    std::string message;
    EXPECT_EQ(CheckSourceFormat(path("h.wk3"), "WK3", message), 0);
    EXPECT_EQ(message, "< " + path("h.wk3") +
                           ": at byte 30: the cell at row 65536, column 128 lies outside the sheet's 6 rows and 3 "
                           "columns that its header gives. >");
}

}  // namespace
