// Damaged files of other programs: the reader names the file and the byte
// offset (binary formats) or the line (text formats) where it stopped, in
// the last error's text when the open fails or keeps an error number, in
// the notes when it keeps the cells before a cut.
#include "convert/filters/dfile_status.h"
#include "convert/filters/tests/test_util.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace zolm::filters::test {
namespace {

std::string Fixture(const std::string& name) {
    std::ifstream in(std::string(ZOLM_TEST_DATA) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class ReadPlaces : public Started {};

TEST_F(ReadPlaces, DamagedFilesNameTheFileAndWhereTheReaderStopped) {
    struct Patch {
        std::size_t at;
        std::string bytes;
    };
    struct Case {
        const char* fixture;
        const char* name;  // the name the file is opened under
        const char* code;
        std::size_t cut;  // bytes kept; npos: all
        std::vector<Patch> patches;
        int opened, error;
        const char* errorText;
        const char* notes;
    };
    const std::size_t all = std::string::npos;
    const Case cases[] = {
        // Lotus: a record cut by the end of the file, one too long, a password.
        {"lotus/xlsx.wk1",
         "book.wk1",
         "WK1",
         300,
         {},
         1,
         0,
         "",
         "book.wk1: at byte 298: the file ends inside a record\n"},
        {"lotus/xlsx.wk1",
         "book.wk1",
         "WK1",
         all,
         {{20, std::string("\x00\x20", 2)}},
         1,
         kErrRecordLong,
         "book.wk1: at byte 18: record of 8192 bytes is too long; reading stopped",
         ""},
        {"lotus/xlsx.wk1",
         "book.wk1",
         "WK1",
         all,
         {{6, std::string("\x4b\x00", 2)}},
         0,
         kErrPassword,
         "book.wk1: at byte 6: the file is protected by a password",
         ""},
        {"lotus/xlsx.wk3",
         "book.wk3",
         "WK3",
         350,
         {},
         1,
         0,
         "",
         "book.wk3: at byte 345: the file ends inside a record\n"},
        // A cell whose address lies beyond the range of the header: damaged,
        // never a sheet of 65536 rows.
        {"lotus/xlsx.wk3",
         "book.wk3",
         "WK3",
         all,
         {{108, std::string("\xFF\xFF\x00\x7F", 4)}},
         0,
         kErrDimensions,
         "book.wk3: at byte 104: the cell at row 65536, column 128 lies outside the sheet's 7 rows and 3 columns "
         "that its header gives",
         ""},
        {"lotus/xlsx.wk1",
         "book.wk1",
         "WK1",
         all,
         {{86, std::string("\x03\x00", 2)}},
         0,
         kErrDimensions,
         "book.wk1: at byte 81: the cell at row 2, column 4 lies outside the sheet's 7 rows and 3 columns that its "
         "range record gives",
         ""},
        {"excel/vin_excel4_poi.xls",
         "poi.xls",
         "XLS4",
         all,
         {{5134, std::string("\xFF\xFF", 2)}},
         0,
         kErrDimensions,
         "poi.xls: at byte 5130: the cell at row 65536, column 1 lies outside the sheet's 163 rows and 14 columns "
         "that its dimensions record gives",
         ""},
        // A cell in column 257 (within the range the sheet gives), past the
        // columns the library holds: named.
        {"lotus/xlsx.wk1",
         "book.wk1",
         "WK1",
         all,
         {{14, std::string("\x00\x01", 2)}, {86, std::string("\x00\x01", 2)}},
         1,
         0,
         "",
         "book.wk1: the sheet has 257 columns; column 257 is left out (at most 256 are read)\n"},
        // Excel: a record cut by the end of the file, one too long.
        {"excel/vin_excel4_poi.xls",
         "poi.xls",
         "XLS4",
         200,
         {},
         1,
         0,
         "",
         "poi.xls: at byte 196: the file ends inside a record\n"},
        {"excel/vin_excel4_poi.xls",
         "poi.xls",
         "XLS4",
         all,
         {{168, std::string("\x00\x10", 2)}},
         1,
         kErrRecordLong,
         "poi.xls: at byte 166: record of 4096 bytes is too long; reading stopped",
         ""},
        // dBASE: a header cut short, a field of no length, records cut short.
        {"dbase/vin_dbase_03.dbf",
         "table.dbf",
         "DBF3PLUS",
         20,
         {},
         0,
         kErrUnknownFormat,
         "table.dbf: at byte 20: the file ends inside the header",
         ""},
        {"dbase/vin_dbase_03.dbf",
         "table.dbf",
         "DBF3PLUS",
         all,
         {{48, std::string("\x00", 1)}},
         0,
         kErrUnknownFormat,
         "table.dbf: at byte 32: field Point_ID has no length",
         ""},
        {"dbase/vin_dbase_03.dbf",
         "table.dbf",
         "DBF3PLUS",
         2895,
         {},
         1,
         0,
         "",
         "table.dbf: at byte 2895: the file ends inside record 4 of the 14 its header gives\n"},
        {"dbase/vin_dbase_03.dbf",
         "table.dbf",
         "DBF3PLUS",
         1025 + 590 * 3,
         {},
         1,
         0,
         "",
         "table.dbf: at byte 2795: the file ends before record 4 of the 14 its header gives\n"},
        // A header that claims 4,294,967,295 records: only those the file holds are read.
        {"dbase/vin_dbase_03.dbf",
         "table.dbf",
         "DBF3PLUS",
         1025 + 590 * 3,
         {{4, "\xFF\xFF\xFF\xFF"}},
         1,
         0,
         "",
         "table.dbf: at byte 2795: the file ends before record 4 of the 4294967295 its header gives\n"},
        // DIF: lines, not bytes: the data ends early, a number line without its comma.
        {"dif/gnumeric.dif",
         "table.dif",
         "DIF",
         134,
         {},
         0,
         0,
         "table.dif: line 27: the file ends before the end of the data (EOD)",
         ""},
        {"dif/gnumeric.dif",
         "table.dif",
         "DIF",
         all,
         {{135, "0"}},
         0,
         kErrDifComma,
         "table.dif: line 27: no comma in the type and number line",
         ""},
    };
    for (const Case& c : cases) {
        std::string bytes = Fixture(c.fixture);
        ASSERT_FALSE(bytes.empty()) << c.fixture;
        if (c.cut != all) bytes.resize(c.cut);
        for (const Patch& p : c.patches) bytes.replace(p.at, p.bytes.size(), p.bytes);
        SCOPED_TRACE(std::string(c.fixture) + " " + c.errorText + c.notes);
        DFileClearError();
        DFileHandle* h = nullptr;
        EXPECT_EQ(
            DFileOpenReadSource(
                &h, c.name, std::make_unique<kit::MemorySource>(std::vector<std::uint8_t>(bytes.begin(), bytes.end())),
                c.code, 0),
            c.opened);
        int error = -1;
        DFileGetLastError(&error);
        EXPECT_EQ(error, c.error);
        char text[200] = {}, notes[300] = {};
        DFileGetLastErrorText(text, sizeof text);
        DFileGetNotes(notes, sizeof notes);
        EXPECT_STREQ(text, c.errorText);
        EXPECT_STREQ(notes, c.notes);
        // The same at the library's edge, as the converter takes it.
        const kit::ReadStatus s = DFileStatus(c.opened);
        EXPECT_EQ(s.ok, c.opened == 1);
        if (!s.ok) {
            EXPECT_EQ(s.kind, c.error);
            EXPECT_EQ(s.message, c.errorText);
        }
        std::string lines;
        for (const std::string& line : DFileNoteLines()) lines += line + "\n";
        EXPECT_EQ(lines, c.notes);
        if (h != nullptr) DFileClose(h);
    }
}

// Errors that come from no reader keep the text of their number.
TEST_F(ReadPlaces, OtherErrorsGiveTheTextOfTheirNumber) {
    char text[100] = "x";
    EXPECT_EQ(DFileGetLastErrorText(text, sizeof text), 1);
    EXPECT_STREQ(text, "");
    DFileHandle* h = nullptr;
    EXPECT_EQ(DFileOpenRead(&h, dir.file("missing.wk1").c_str(), "WK1", 0), 0);
    EXPECT_EQ(DFileGetLastErrorText(text, sizeof text), 18);
    EXPECT_STREQ(text, "Error: Code=[E10]");
    const kit::Result<DFileHandle*> opened = DFileOpenReading(dir.file("missing.wk1"), "WK1");
    EXPECT_FALSE(opened);
    EXPECT_EQ(opened.message(), "Error: Code=[E10]");
}

}  // namespace
}  // namespace zolm::filters::test
