// The dBASE filter: real files of other programs, hand-built files for the
// cases the rules turn on, the writer's bytes, and outside readers on the
// writer's files.
#include "dbase_excel_expected.h"
#include "test_util.h"

#include "convert/filters/values.h"
#include "platform/kit/base/trim.h"
#include "testkit/files.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zolm::filters::test {
namespace {

struct FieldDef {
    const char* name;
    char type;
    int length;
    int decimals;
};

// A dBASE III file: header, descriptors, 0x0D (and `pad` more bytes before
// the records), then the records as given (each with its deletion byte).
std::string BuildDbf(std::uint8_t version, const std::vector<FieldDef>& fields, const std::vector<std::string>& records,
                     long long count = -1, int pad = 0) {
    const unsigned headerLength = 32 * static_cast<unsigned>(fields.size()) + 33 + static_cast<unsigned>(pad);
    unsigned recordLength = 1;
    for (const auto& f : fields) recordLength += static_cast<unsigned>(f.length);
    const unsigned long long n = count < 0 ? records.size() : static_cast<unsigned long long>(count);
    std::string s(32, '\0');
    s[0] = static_cast<char>(version);
    for (int i = 0; i < 4; ++i) s[4 + i] = static_cast<char>((n >> (8 * i)) & 0xFF);
    s[8] = static_cast<char>(headerLength & 0xFF);
    s[9] = static_cast<char>(headerLength >> 8);
    s[10] = static_cast<char>(recordLength & 0xFF);
    s[11] = static_cast<char>(recordLength >> 8);
    for (const auto& f : fields) {
        std::string d(32, '\0');
        std::memcpy(d.data(), f.name, std::strlen(f.name));
        d[11] = f.type;
        d[16] = static_cast<char>(f.length);
        d[17] = static_cast<char>(f.decimals);
        s += d;
    }
    s += '\x0D';
    s += std::string(static_cast<std::size_t>(pad), '\0');
    for (const auto& r : records) s += r;
    return s;
}

class Dbase : public OpenedFile {
protected:
    Dbase() : OpenedFile("table.dbf") {}
};

// ---- real files ------------------------------------------------------------

TEST_F(Dbase, ReadsFilesOfOtherProgramsCellForCell) {
    struct Case {
        const char* file;
        const char* code;
        std::size_t skipColumns;  // the expected cells' "_deleted" column
        std::set<int> memoColumns;
        std::map<std::pair<int, int>, CsvField> corrections;
    };
    // The dBASE II file's PAYRATE and START:PAY fields have 3 decimals
    // ("3838.383"), which the tool that listed it dropped; its blank
    // START:PAY fields ("    .   ") are missing values, not 0.
    const std::map<std::pair<int, int>, CsvField> dbase2 = {
        {{4, 12}, {false, "3838.383"}}, {{4, 13}, {false, "3838.383"}}, {{6, 12}, {false, "5555.55"}},
        {{6, 13}, {false, "5555.55"}},  {{7, 13}, {false, ""}},         {{8, 13}, {false, ""}},
    };
    const Case cases[] = {
        {"vin_dbase_02.dbf", "DBF2", 1, {}, dbase2},   {"vin_dbase_03.dbf", "DBF3PLUS", 1, {}, {}},
        {"vin_dbase_83.dbf", "DBF3PLUS", 1, {11}, {}}, {"vin_dbase_8b.dbf", "DBF4", 1, {5}, {}},
        {"shapelib_03.dbf", "DBF3PLUS", 0, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = std::string(ZOLM_TEST_DATA) + "/dbase/" + c.file;
        char code[25] = {};
        ASSERT_EQ(DFileDetectFormatCode(path.c_str(), code, sizeof code), 1);
        EXPECT_STREQ(code, c.code);
        if (h_) DFileClose(h_);
        ASSERT_EQ(DFileOpenRead(&h_, path.c_str(), nullptr, 0), 1);
        const CsvRows rows = ReadCsv(path + ".expected.csv");
        ASSERT_GT(rows.size(), 1u);
        CompareOptions o;
        o.skipRows = 1;
        o.skipColumns = c.skipColumns;
        o.trimText = true;  // dBASE pads texts with blanks, which the cells keep
        o.ignoreColumns = c.memoColumns;
        o.corrections = c.corrections;
        EXPECT_EQ(CompareCells(h_, rows, o), "");
        // Their memo files are sound: no memo is noted.
        char notes[2000] = {};
        DFileGetNotes(notes, sizeof notes);
        EXPECT_EQ(std::string(notes).find("memo"), std::string::npos) << notes;
        std::uint32_t height = 0, width = 0;
        DFileGetDimensions(h_, &height, &width, nullptr);
        EXPECT_EQ(height, rows.size() - 1);
        // Column names are the field names.
        for (std::size_t k = c.skipColumns; k < rows[0].size(); ++k) {
            char name[20] = {};
            DFileColGetAttributes(h_, static_cast<int>(k - c.skipColumns), nullptr, nullptr, nullptr, nullptr, name,
                                  sizeof name);
            EXPECT_EQ(name, rows[0][k].text);
        }
        // A memo field holds the memo's text from the memo file beside the
        // file (its line ends as the file has them); a blank memo field
        // is empty.
        for (int m : c.memoColumns) {
            for (std::size_t r = 1; r < rows.size(); ++r) {
                const std::string& want = rows[r][static_cast<std::size_t>(m) + c.skipColumns].text;
                const DFileCell cell = Cell(static_cast<std::uint32_t>(r - 1), static_cast<std::uint32_t>(m));
                if (want.empty()) {
                    EXPECT_EQ(cell.type, kCellEmpty) << "row " << r;
                    continue;
                }
                ASSERT_EQ(cell.type, kCellText) << "row " << r;
                // The listing's line ends without CR and its bytes read as
                // Latin-1 (written as UTF-8).
                std::string got, listed;
                for (const char* t = cell.text; *t; ++t) {
                    const auto b = static_cast<unsigned char>(*t);
                    if (b == '\r') continue;
                    if (b < 0x80) {
                        got += *t;
                    } else {
                        got += static_cast<char>(0xC0 | (b >> 6));
                        got += static_cast<char>(0x80 | (b & 0x3F));
                    }
                }
                for (const char ch : want)
                    if (ch != '\r') listed += ch;
                // Blanks and line ends at the memo's end are not listed.
                got = std::string(kit::trim_right(got, " \n"));
                listed = std::string(kit::trim_right(listed, " \n"));
                EXPECT_EQ(listed.substr(0, got.size()), got) << "row " << r;
                // The whole memo, over as many blocks as it takes. The
                // listing reads a dBASE IV memo on past the length its
                // block gives ("Fifth memo" is listed "Fifth memoo"): by two
                // at most.
                EXPECT_LE(listed.size(), got.size() + 2) << "row " << r << ": " << std::strlen(cell.text);
            }
        }
    }
}

// Without its memo file a dBASE file still reads: a memo field holds the
// number of its block.
TEST_F(Dbase, MemoFieldWithoutItsMemoFileIsItsBlockNumber) {
    const testkit::TempDir scratch("dbase_no_memo");
    const std::string dir = scratch.path();
    std::filesystem::copy_file(std::string(ZOLM_TEST_DATA) + "/dbase/vin_dbase_8b.dbf", dir + "/memo.dbf",
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::remove(dir + "/memo.dbt");
    ASSERT_EQ(DFileOpenRead(&h_, (dir + "/memo.dbf").c_str(), "DBF4", 0), 1);
    const DFileCell cell = Cell(0, 5);
    EXPECT_EQ(cell.type, kCellDouble);
    EXPECT_TRUE(cell.flags & kFmtMemo);
    EXPECT_EQ(cell.doubleValue, 1);
}

// A memo field whose block the memo file cannot give (past its end, a
// dBASE IV block whose length runs past the end, a field that names no
// block) is missing and noted once for the field with the first; a dBASE
// III memo that runs to the end without its end mark is read up to there
// and noted. The rest of the record stays; deleted records are not noted.
TEST_F(Dbase, DamagedMemosAreNoted) {
    const testkit::TempDir scratch("dbase_memo");
    const std::string dir = scratch.path();
    const std::string header(512, '\0');
    const auto block = [](std::string b) {
        b.resize(512, '\0');
        return b;
    };
    const std::string iv_too_long = std::string("\xFF\xFF\x08\x00\x88\x13\x00\x00xx", 10);  // 5000 bytes
    struct Case {
        const char* what;
        std::string field;  // the memo field, 10 characters
        std::string memo;
        const char* text;  // the memo cell's text (nullptr: missing)
        std::string note;
    };
    const std::string lost = "field NOTE: 1 memo cannot be read from the memo file and is read as missing (first: ";
    const Case cases[] = {
        {"whole", "         1", header + block("Whole\x1A\x1A"), "Whole", ""},
        {"past the end", "        99", header + block("A\x1A"), nullptr,
         lost + "record 1, block 99 lies past the end of the memo file)"},
        {"dBASE IV length past the end", "         1", header + block(iv_too_long), nullptr,
         lost + "record 1, block 1 is damaged: the length of its memo runs past the end of the memo file)"},
        {"dBASE IV length under its head's 8 bytes", "         1",
         header + block(std::string("\xFF\xFF\x08\x00\x05\x00\x00\x00"
                                    "abc",
                                    11)),
         nullptr,
         lost + "record 1, block 1 is damaged: the length of its memo, 5, is less than the 8 bytes of the "
                "memo's head)"},
        {"no block number", "       abc", header + block("A\x1A"), nullptr,
         lost + "record 1, the field holds \"abc\", which is no block number)"},
        {"no end mark", "         1", header + "Tail", "Tail",
         "field NOTE: 1 memo runs to the end of the memo file without the end mark and is read up to there (first: "
         "record 1, block 1)"},
        {"deleted record", "        99", header, nullptr, ""},
    };
    const std::vector<FieldDef> fields = {{"NAME", 'C', 4, 0}, {"NOTE", 'M', 10, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const char mark = std::string(c.what) == "deleted record" ? '*' : ' ';
        testkit::write_text(dir + "/memo.dbf", BuildDbf(0x83, fields, {std::string(1, mark) + "Anne" + c.field}));
        testkit::write_text(dir + "/memo.dbt", c.memo);
        if (h_) DFileClose(h_);
        h_ = nullptr;
        ASSERT_EQ(DFileOpenRead(&h_, (dir + "/memo.dbf").c_str(), "DBF3PLUS", 0), 1) << LastError();
        EXPECT_STREQ(Cell(0, 0).text, "Anne");
        const DFileCell memo = Cell(0, 1);
        if (c.text) {
            ASSERT_EQ(memo.type, kCellText);
            EXPECT_STREQ(memo.text, c.text);
        } else {
            EXPECT_EQ(memo.type, kCellEmpty);
        }
        char notes[600] = {};
        DFileGetNotes(notes, sizeof notes);
        EXPECT_EQ(notes, c.note.empty() ? std::string() : dir + "/memo.dbf: " + c.note + "\n");
    }
}

TEST_F(Dbase, TableOfTheLaterDatabaseFormatIsNotTakenForDbase) {
    // The xlsx package's "dbf" book type: version byte 0x30, binary fields.
    const std::string path = std::string(ZOLM_TEST_DATA) + "/dbase/xlsx_vfp.dbf";
    EXPECT_EQ(DFileOpenRead(&h_, path.c_str(), nullptr, 0), 0);
    EXPECT_EQ(LastError(), kErrUnknownFormat);
}

// ---- the reader's rules ----------------------------------------------------

TEST_F(Dbase, FieldValuesAndMissingValues) {
    const std::vector<FieldDef> fields = {
        {"NAME", 'C', 6, 0}, {"AMOUNT", 'N', 7, 2}, {"BORN", 'D', 8, 0}, {"OK", 'L', 1, 0}, {"NOTE", 'M', 10, 0}};
    // Record bytes: deletion mark, then each field at its length.
    const auto rec = [&fields](char mark, std::vector<std::string> values) {
        std::string r(1, mark);
        for (std::size_t i = 0; i < fields.size(); ++i) {
            std::string v = i < values.size() ? values[i] : "";
            v.resize(static_cast<std::size_t>(fields[i].length), ' ');
            r += v;
        }
        return r;
    };
    const std::string bytes = BuildDbf(0x03, fields,
                                       {
                                           rec(' ', {"Anne", " -12.50", "19910704", "T", "0000000007"}),
                                           rec('*', {"Gone", "   1.00", "19000101", "F"}),
                                           rec(' ', {"Bo", "", "        ", "?", "          "}),
                                           rec(' ', {"Cy", "*******", "00000000", "y", "          "}),
                                       });
    ASSERT_EQ(Open(bytes), 1) << LastError();
    EXPECT_EQ(Code(), "DBF3PLUS");
    std::uint32_t rows = 0, columns = 0;
    DFileGetDimensions(h_, &rows, &columns, nullptr);
    EXPECT_EQ(columns, 5u);
    // Row 0: values; the deleted record stays row 1 with the deleted flag.
    EXPECT_STREQ(Cell(0, 0).text, "Anne  ");
    EXPECT_EQ(Cell(0, 1).doubleValue, -12.5);
    EXPECT_EQ(Cell(0, 1).decimals, 2);
    EXPECT_EQ(Cell(0, 2).doubleValue, 2448441.0);
    EXPECT_EQ(Cell(0, 2).flags, 0x800040u);
    EXPECT_EQ(Cell(0, 3).intValue, 1);
    EXPECT_EQ(Cell(0, 3).flags, 0x810000u);
    EXPECT_EQ(Cell(0, 4).doubleValue, 7.0);
    EXPECT_EQ(Cell(0, 4).flags, static_cast<std::uint32_t>(kFmtMemo));
    EXPECT_STREQ(Cell(1, 0).text, "Gone  ");
    EXPECT_EQ(Cell(1, 1).doubleValue, 1.0);
    EXPECT_EQ(Cell(1, 2).flags, 0x800040u | kFmtDeleted);
    for (std::uint32_t col = 0; col < 5; ++col) {
        EXPECT_TRUE(Cell(1, col).flags & kFmtDeleted) << col;
        EXPECT_FALSE(Cell(0, col).flags & kFmtDeleted) << col;
    }
    EXPECT_STREQ(Cell(2, 0).text, "Bo    ");
    for (int col : {1, 2, 3, 4}) {
        SCOPED_TRACE(col);
        const DFileCell c = Cell(2, static_cast<std::uint32_t>(col));
        EXPECT_EQ(c.type, kCellEmpty) << "a blank field or \"?\" is a missing value";
        EXPECT_EQ(c.width, fields[static_cast<std::size_t>(col)].length);
    }
    ASSERT_EQ(rows, 4u);
    EXPECT_EQ(Cell(3, 1).type, kCellEmpty) << "asterisks are no number";
    EXPECT_EQ(Cell(3, 2).type, kCellEmpty) << "day 0 of month 0 is no date";
    EXPECT_EQ(Cell(3, 3).intValue, 1);
    EXPECT_EQ(Cell(3, 4).type, kCellEmpty);
}

// A number field's text that is no number, and a date field's that is no
// date, is a missing value, noted once for its field with how many there
// are and the first; blanks are missing without a word.
TEST_F(Dbase, TextsThatAreNoNumbersOrNoDatesAreNotedOncePerField) {
    const std::vector<FieldDef> fields = {{"A", 'N', 5, 1}, {"B", 'F', 4, 0}, {"C", 'N', 3, 0}, {"D", 'D', 8, 0}};
    const auto rec = [&fields](std::vector<std::string> values) {
        std::string r(1, ' ');
        for (std::size_t i = 0; i < fields.size(); ++i) {
            values[i].resize(static_cast<std::size_t>(fields[i].length), ' ');
            r += values[i];
        }
        return r;
    };
    const std::string bytes = BuildDbf(0x03, fields,
                                       {
                                           rec({" 12.5", "   1", "  1", ""}),
                                           rec({"  abc", "  x ", "   ", "20231341"}),
                                           rec({"*****", "   2", " -2", "19910704"}),
                                           rec({"1.2.3", "   3", "  3", "2023AB01"}),
                                           rec({"  1.5", "   4", "  4", "."}),
                                           rec({"  2.5", "   5", "  5", "00000000"}),
                                           rec({"  3.5", "   6", "  6", "20230229"}),
                                           rec({"  4.5", "   7", "  7", "20240229"}),
                                       });
    ASSERT_EQ(Open(bytes), 1) << LastError();
    EXPECT_EQ(Cell(0, 0).doubleValue, 12.5);
    for (const auto& [row, col] :
         {std::pair{1, 0}, {2, 0}, {3, 0}, {1, 1}, {1, 2}, {1, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 3}})
        EXPECT_EQ(Cell(static_cast<std::uint32_t>(row), static_cast<std::uint32_t>(col)).type, kCellEmpty)
            << row << "," << col;
    EXPECT_EQ(Cell(0, 3).type, kCellEmpty) << "a blank date";
    EXPECT_EQ(Cell(2, 3).doubleValue, DateToDay(4, 7, 1991));
    EXPECT_EQ(Cell(7, 3).doubleValue, DateToDay(29, 2, 2024));
    char notes[600] = {};
    DFileGetNotes(notes, sizeof notes);
    EXPECT_STREQ(notes,
                 "table.dbf: field A: 3 values are no numbers and are read as missing (first: record 2, \"abc\")\n"
                 "table.dbf: field B: 1 value is no number and is read as missing (first: record 2, \"x\")\n"
                 "table.dbf: field D: 5 values are no dates and are read as missing (first: record 2, "
                 "\"20231341\")\n");
}

// A record marked deleted is no case of what is made of the file: its texts
// that are no numbers or no dates are not counted, nor named as the first.
TEST_F(Dbase, TextsOfDeletedRecordsAreNotNoted) {
    const std::vector<FieldDef> fields = {{"ID", 'N', 3, 0}, {"D", 'D', 8, 0}};
    const std::string bytes =
        BuildDbf(0x03, fields, {"*  x20231341", "   2abcdefgh", "*  y20200101", "   420200101", "   ?20200101"});
    ASSERT_EQ(Open(bytes), 1) << LastError();
    EXPECT_NE(Cell(0, 0).flags & kFmtDeleted, 0u) << "the deleted record keeps its row";
    char notes[600] = {};
    DFileGetNotes(notes, sizeof notes);
    EXPECT_STREQ(notes,
                 "table.dbf: field ID: 1 value is no number and is read as missing (first: record 5, \"?\")\n"
                 "table.dbf: field D: 1 value is no date and is read as missing (first: record 2, \"abcdefgh\")\n");

    // With every bad value in deleted records, nothing is noted.
    ASSERT_EQ(Open(BuildDbf(0x03, fields, {"*  120231341", "   220200101"})), 1) << LastError();
    char none[600] = {};
    DFileGetNotes(none, sizeof none);
    EXPECT_STREQ(none, "");
}

// A file of another program with its seventh of nine records deleted: nine
// rows, the seventh flagged, every date a date (also the first Gregorian
// day, 15 October 1582, and days between 1582 and 1752).
TEST_F(Dbase, DeletedRecordsStayInTheirRowsWithTheDeletedFlag) {
    const std::string path = std::string(ZOLM_TEST_DATA) + "/dbase/dbf_deleted_03.dbf";
    ASSERT_EQ(DFileOpenRead(&h_, path.c_str(), nullptr, 0), 1) << LastError();
    std::FILE* f = std::fopen((path + ".expected.txt").c_str(), "r");
    ASSERT_NE(f, nullptr);
    char line[200];
    std::uint32_t row = 0;
    while (std::fgets(line, sizeof line, f) != nullptr) {
        SCOPED_TRACE(line);
        char name[20] = {}, ok = 0;
        double amount = 0;
        int year = 0, month = 0, day = 0;
        ASSERT_EQ(std::sscanf(line + 1, "%19[^|]|%lf|%4d%2d%2d|%c", name, &amount, &year, &month, &day, &ok), 6);
        const bool deleted = line[0] == '*';
        EXPECT_EQ(deleted, row == 6);
        for (std::uint32_t col = 0; col < 4; ++col)
            EXPECT_EQ((Cell(row, col).flags & kFmtDeleted) != 0, deleted) << col;
        EXPECT_EQ(std::string(Cell(row, 0).text).substr(0, std::strlen(name)), name);
        EXPECT_EQ(Cell(row, 1).doubleValue, amount);
        const DFileCell date = Cell(row, 2);
        EXPECT_EQ(date.type, kCellDouble);
        EXPECT_EQ(date.doubleValue, DateToDay(day, month, year));
        EXPECT_EQ(Cell(row, 3).intValue, ok == 'T' ? 1 : 0);
        ++row;
    }
    std::fclose(f);
    EXPECT_EQ(row, 9u);
    std::uint32_t rows = 0;
    DFileGetDimensions(h_, &rows, nullptr, nullptr);
    EXPECT_EQ(rows, 9u);
}

// The language byte names the texts' character set: they arrive in the PC
// set, a letter it lacks as "?" with a note; a byte this reader does not
// know leaves the texts as they are, with a note.
TEST_F(Dbase, TextsArriveInThePcSetByTheLanguageByte) {
    const std::vector<FieldDef> one = {{"NAME", 'C', 6, 0}};
    const struct {
        std::uint8_t language;
        std::string text, want, notes;
    } cases[] = {
        {0x00, "M\x81ll", "M\x81ll", ""},
        {0x01, "M\x81ll", "M\x81ll", ""},
        {0x03, "M\xFCll\x80", "M\x81ll?",
         "table.dbf: 1 character of the texts has no place in the PC character set and is read as \"?\"\n"},
        {0x02, "M\x81ll\xB5", "M\x81ll?",
         "table.dbf: 1 character of the texts has no place in the PC character set and is read as \"?\"\n"},
        {0x64, "M\x81ll", "M\x81ll",
         "table.dbf: at byte 29: the language byte 100 names a character set this reader does not know; the texts "
         "are read as PC texts\n"},
    };
    for (const auto& c : cases) {
        std::string bytes = BuildDbf(0x03, one, {" " + c.text + std::string(6 - c.text.size(), ' ')});
        bytes[29] = static_cast<char>(c.language);
        ASSERT_EQ(Open(bytes), 1) << LastError();
        EXPECT_EQ(std::string(Cell(0, 0).text), c.want + std::string(6 - c.want.size(), ' ')) << int{c.language};
        char notes[300] = {};
        DFileGetNotes(notes, sizeof notes);
        EXPECT_STREQ(notes, c.notes.c_str()) << int{c.language};
    }
}

TEST_F(Dbase, HeaderLengthTellsDbase3FromDbase3Plus) {
    const std::vector<FieldDef> one = {{"A", 'N', 3, 0}};
    ASSERT_EQ(Open(BuildDbf(0x03, one, {"  42"}, -1, 1)), 1);
    EXPECT_EQ(Code(), "DBF3");
    ASSERT_EQ(Open(BuildDbf(0x03, one, {"  42"})), 1);
    EXPECT_EQ(Code(), "DBF3PLUS");
    ASSERT_EQ(Open(BuildDbf(0x83, one, {"  42"})), 1);
    EXPECT_EQ(Code(), "DBF3PLUS");
    ASSERT_EQ(Open(BuildDbf(0x8B, one, {"  42"})), 1);
    EXPECT_EQ(Code(), "DBF4");
    EXPECT_EQ(Cell(0, 0).doubleValue, 42.0);
}

TEST_F(Dbase, RecordCountIsReadAtFullWidthAndCheckedAgainstTheFile) {
    const std::vector<FieldDef> one = {{"A", 'C', 1, 0}};
    // 65536 records claimed (0 in its low 16 bits), two present.
    ASSERT_EQ(Open(BuildDbf(0x03, one, {" a", " b"}, 0x10000)), 1);
    std::uint32_t rows = 0;
    DFileGetDimensions(h_, &rows, nullptr, nullptr);
    EXPECT_EQ(rows, 2u);

    // More records than the store's 65536 rows: refused, not folded.
    std::vector<std::string> many(65537, " x");
    const std::string big = BuildDbf(0x03, one, many);
    EXPECT_EQ(Open(big), 0);
    EXPECT_EQ(LastError(), kErrDimensions);
    // A caller taking every cell through its callback gets them all.
    static long seen;
    seen = 0;
    const auto count = [](int event, DFileHandle*, long, long, long, long) -> int {
        if (event == 2) ++seen;
        return 1;
    };
    DFileHandle* cb = nullptr;
    ASSERT_EQ(DFileOpenReadSource(&cb, "big.dbf", SourceOf(big), nullptr, kOpenCallbackOnly, count), 1);
    EXPECT_EQ(seen, 65537);
    DFileClose(cb);
}

// Only whole records become rows: a file cut inside a record, a header
// that claims more records than the file holds (with or without the end
// mark 0x1A after the last) keep the records before the cut, the note says
// how many, and the handle says where the file is cut short; a file cut
// just before its end mark is whole. A header that claims fewer records
// than the file holds is believed: the note says how many whole records
// after them are not read.
TEST_F(Dbase, OnlyWholeRecordsBecomeRows) {
    const std::vector<FieldDef> one = {{"N", 'N', 3, 0}};
    std::vector<std::string> ten;
    for (int i = 1; i <= 10; ++i) ten.push_back(" " + std::string(i < 10 ? "  " : " ") + std::to_string(i));
    const std::string file = BuildDbf(0x03, one, ten) + "\x1A";
    const std::size_t start = 32 + 32 + 1;  // the first record
    struct Case {
        const char* what;
        std::string bytes;
        std::uint32_t rows;
        const char* notes;
        const char* cut = "";  // the handle's cutShort
    };
    const Case cases[] = {
        {"whole, with its end mark", file, 10, ""},
        {"cut before the end mark", file.substr(0, file.size() - 1), 10, ""},
        {"cut 2 bytes into record 8", file.substr(0, start + 7 * 4 + 2), 7,
         "table.dbf: at byte 95: the file ends inside record 8 of the 10 its header gives\n",
         "the file ends inside record 8 of the 10 its header gives"},
        {"cut inside record 1", file.substr(0, start + 3), 0,
         "table.dbf: at byte 68: the file ends inside record 1 of the 10 its header gives\n",
         "the file ends inside record 1 of the 10 its header gives"},
        {"count too large, end mark after the last", BuildDbf(0x03, one, ten, 12) + "\x1A", 10,
         "table.dbf: at byte 105: the end mark of the file stands where record 11 of the 12 its header gives would "
         "begin\n",
         "the file ends before record 11 of the 12 its header gives"},
        {"count too large, no end mark", BuildDbf(0x03, one, ten, 12), 10,
         "table.dbf: at byte 105: the file ends before record 11 of the 12 its header gives\n",
         "the file ends before record 11 of the 12 its header gives"},
        {"count too small", BuildDbf(0x03, one, ten, 8), 8,
         "table.dbf: at byte 97: the file holds 2 whole records after the 8 its header gives; they are not read\n"},
        {"count too small, part of a record after", BuildDbf(0x03, one, ten, 8).substr(0, start + 8 * 4 + 2), 8, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(Open(c.bytes), 1) << LastError();
        std::uint32_t rows = 0;
        DFileGetDimensions(h_, &rows, nullptr, nullptr);
        EXPECT_EQ(rows, c.rows);
        for (std::uint32_t r = 0; r < rows; ++r) EXPECT_EQ(Cell(r, 0).doubleValue, r + 1.0);
        char notes[300] = {};
        DFileGetNotes(notes, sizeof notes);
        EXPECT_STREQ(notes, c.notes);
        EXPECT_EQ(h_->cutShort, c.cut);
    }
}

// A deletion mark neither blank nor "*" is damage: the record is read as
// one not deleted, and one note names the first such record and its byte.
TEST_F(Dbase, AStrangeDeletionMarkIsNoted) {
    const std::vector<FieldDef> one = {{"N", 'N', 3, 0}};
    const struct {
        std::vector<std::string> records;
        const char* notes;
    } cases[] = {
        {{"   1", "*  2", "   3"}, ""},
        {{"   1", "X  2", "   3"},
         "table.dbf: at byte 69: record 2 is damaged: its deletion mark, byte 88 (\"X\"), is neither a blank nor "
         "\"*\"; it is read as a record not deleted\n"},
        {{"\x01  1", "   2", "X  3"},
         "table.dbf: at byte 65: record 1 is damaged: its deletion mark, byte 1 (\"^A\"), is neither a blank nor "
         "\"*\"; it is read as a record not deleted (2 records are so)\n"},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(Open(BuildDbf(0x03, one, c.records)), 1) << LastError();
        std::uint32_t rows = 0;
        DFileGetDimensions(h_, &rows, nullptr, nullptr);
        EXPECT_EQ(rows, 3u);
        for (std::uint32_t r = 0; r < rows; ++r) EXPECT_EQ(Cell(r, 0).doubleValue, r + 1.0);
        char notes[400] = {};
        DFileGetNotes(notes, sizeof notes);
        EXPECT_STREQ(notes, c.notes) << c.records[1];
    }
}

TEST_F(Dbase, DamagedFilesGiveAnErrorNotACrash) {
    const std::vector<FieldDef> one = {{"A", 'C', 4, 0}};
    std::string shortHeader = BuildDbf(0x03, one, {" abcd"});
    std::string fieldsBeyondRecord = shortHeader;
    fieldsBeyondRecord[10] = 3;  // record length 3 < 1 + 4
    std::string zeroField = shortHeader;
    zeroField[32 + 16] = 0;
    std::string recordBeyondFields = shortHeader;
    recordBeyondFields[10] = 6;  // record length 6 > 1 + 4: the records cannot be told apart
    std::string zeroRecord = shortHeader;
    zeroRecord[10] = 0;
    zeroRecord[11] = 0;
    struct Case {
        const char* what;
        std::string bytes;
        const char* code;
        int error;
    };
    const Case cases[] = {
        {"header cut short", shortHeader.substr(0, 20), "DBF3PLUS", kErrUnknownFormat},
        {"descriptors cut short", shortHeader.substr(0, 40), "DBF3PLUS", kErrUnknownFormat},
        {"fields beyond the record", fieldsBeyondRecord, "DBF3PLUS", kErrUnknownFormat},
        {"record length 0", zeroRecord, "DBF3PLUS", kErrUnknownFormat},
        {"record longer than its fields", recordBeyondFields, "DBF3PLUS", kErrUnknownFormat},
        {"field of length 0", zeroField, "DBF3PLUS", kErrUnknownFormat},
        {"dBASE II header cut short", std::string("\x02\x01\x00", 3), "DBF2", kErrUnknownFormat},
        // Bytes no probe claims (plain text would be taken as separated values).
        {"nothing recognisable", std::string("\x01\x7f\x01\x7f\x00", 5), nullptr, kErrUnknownFormat},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DFileClearError();
        EXPECT_EQ(Open(c.bytes, c.code), 0);
        EXPECT_EQ(LastError(), c.error);
    }
}

// ---- the writer ------------------------------------------------------------

class DbaseWriter : public Dbase {
protected:
    // Writes a table through the interface: columns as given, then cells.
    struct Col {
        const char* name;
        int type, width, decimals;
        std::uint32_t flags;
    };
    DFileHandle* Create(const std::string& file, const char* code, const std::vector<Col>& cols) {
        DFileHandle* w = nullptr;
        EXPECT_EQ(DFileOpenWrite(&w, dir.file(file).c_str(), code, 0), 1);
        for (std::size_t c = 0; c < cols.size(); ++c)
            DFileColSetAttributes(w, static_cast<int>(c), cols[c].type, cols[c].width, cols[c].decimals, cols[c].flags,
                                  cols[c].name);
        return w;
    }
    static void Put(DFileHandle* w, std::uint32_t r, std::uint32_t c, int type, double v, const char* text = "",
                    std::uint32_t flags = 0, int width = 0, int decimals = 0) {
        DFileSetCursor(w, r, c, 0);
        DFileCellSetAttributes(w, type, width, decimals, flags);
        if (type == kCellInteger) DFileCellSetInteger(w, static_cast<std::int16_t>(v));
        if (type == kCellDouble) DFileCellSetDouble(w, v);
        if (type == kCellText) DFileCellSetText(w, text);
    }
    // A table of every field type, with a missing value in each and a
    // deleted record.
    void WriteSample(const std::string& file, const char* code) {
        DFileHandle* w = Create(file, code,
                                {{"NAME", kCellText, 5, 0, 0},
                                 {"AMOUNT", kCellDouble, 9, 2, 0},
                                 {"COUNT", kCellInteger, 6, 0, 0},
                                 {"BORN", kCellDouble, 8, 0, kFmtDateDMY},
                                 {"OK", kCellInteger, 1, 0, kFmtLogical}});
        Put(w, 0, 0, kCellText, 0, "abcde");
        Put(w, 0, 1, kCellDouble, -1234.5);
        Put(w, 0, 2, kCellInteger, -42);
        Put(w, 0, 3, kCellDouble, DateToDay(4, 7, 1991), "", kFmtDateDMY);
        Put(w, 0, 4, kCellInteger, 1, "", kFmtLogical);
        Put(w, 1, 0, kCellText, 0, "Bo");
        Put(w, 1, 1, kCellEmpty, 0);
        Put(w, 1, 2, kCellEmpty, 0);
        Put(w, 1, 3, kCellEmpty, 0);
        Put(w, 1, 4, kCellEmpty, 0);
        Put(w, 2, 0, kCellText, 0, "gone", kFmtDeleted);
        Put(w, 3, 0, kCellText, 0, "last");
        Put(w, 3, 4, kCellInteger, 0, "", kFmtLogical);
        ASSERT_EQ(DFileClose(w), 1);
        ASSERT_EQ(LastError(), 0);
    }
};

TEST_F(DbaseWriter, HeaderLayoutOfEachFormat) {
    struct Case {
        const char* code;
        std::size_t headerLength;
        std::uint8_t version;
    };
    for (const Case& c : {Case{"DBF3", 98, 0x03}, Case{"DBF3PLUS", 97, 0x03}, Case{"DBF4", 97, 0x43}}) {
        SCOPED_TRACE(c.code);
        DFileHandle* w = Create("two.dbf", c.code, {{"A", kCellText, 3, 0, 0}, {"B", kCellDouble, 25, 2, 0}});
        Put(w, 0, 0, kCellText, 0, "xyz");
        Put(w, 0, 1, kCellDouble, 1.5);
        ASSERT_EQ(DFileClose(w), 1);
        const std::string s = dir.read("two.dbf");
        ASSERT_EQ(s.size(), c.headerLength + 1 + 3 + 19);
        EXPECT_EQ(static_cast<std::uint8_t>(s[0]), c.version);
        EXPECT_EQ(static_cast<std::uint8_t>(s[8]) | static_cast<std::uint8_t>(s[9]) << 8, c.headerLength);
        EXPECT_EQ(s[10], 1 + 3 + 19) << "a numeric field is at most 19 wide";
        EXPECT_EQ(s[32 + 32 + 16], 19);
        EXPECT_EQ(s[97 - 1 - 64 + 64], '\x0D');
        if (c.headerLength == 98) {
            EXPECT_EQ(s[97], '\0');
        }
        EXPECT_EQ(s.substr(c.headerLength), " xyz" + std::string(15, ' ') + "1.50");
        // Our own reader takes it back.
        ASSERT_EQ(Open(s, nullptr), 1);
        EXPECT_EQ(Code(), c.code);
        EXPECT_EQ(Cell(0, 1).doubleValue, 1.5);
    }
}

TEST_F(DbaseWriter, RecordsRoundTripWithMissingValuesAndDeletedRecords) {
    for (const char* code : {"DBF3", "DBF4"}) {
        SCOPED_TRACE(code);
        WriteSample("sample.dbf", code);
        const std::string s = dir.read("sample.dbf");
        const std::size_t h = static_cast<std::uint8_t>(s[8]) | static_cast<std::uint8_t>(s[9]) << 8;
        const std::size_t length = 1 + 5 + 9 + 6 + 8 + 1;
        ASSERT_EQ(s.size(), h + 4 * length);
        EXPECT_EQ(s.substr(h, length), " abcde -1234.50   -4219910704T") << "no zero byte; the last character kept";
        EXPECT_EQ(s.substr(h + length, length), " Bo" + std::string(3 + 9 + 6 + 8, ' ') + "?");
        EXPECT_EQ(s[h + 2 * length], '*');
        ASSERT_EQ(Open(s), 1);
        std::uint32_t rows = 0;
        DFileGetDimensions(h_, &rows, nullptr, nullptr);
        EXPECT_EQ(rows, 4u) << "the deleted record is read back in its row";
        EXPECT_EQ(Cell(0, 1).doubleValue, -1234.5);
        EXPECT_EQ(Cell(0, 3).doubleValue, DateToDay(4, 7, 1991));
        for (std::uint32_t c = 1; c < 5; ++c) EXPECT_EQ(Cell(1, c).type, kCellEmpty) << c;
        EXPECT_STREQ(Cell(2, 0).text, "gone ");
        EXPECT_TRUE(Cell(2, 0).flags & kFmtDeleted);
        EXPECT_FALSE(Cell(3, 0).flags & kFmtDeleted);
        EXPECT_STREQ(Cell(3, 0).text, "last ");
        EXPECT_EQ(Cell(3, 4).intValue, 0);
        EXPECT_EQ(Cell(3, 4).type, kCellInteger);
    }
}

// Names cut to 10 characters stay distinct: a clash gets a number in place
// of its last characters, and the notes tell the caller each changed name.
TEST_F(DbaseWriter, CutFieldNamesAreMadeUniqueAndReported) {
    struct Case {
        const char* code;
        std::vector<const char*> names, written;
        const char* notes;
    };
    const Case cases[] = {
        {"DBF3PLUS",
         {"AVERAGEHEIGHT1", "AVERAGEHEIGHT2"},
         {"AVERAGEHEI", "AVERAGEHE2"},
         "field name AVERAGEHEIGHT1 written as AVERAGEHEI\nfield name AVERAGEHEIGHT2 written as AVERAGEHE2\n"},
        // A name that fits keeps it; the cut names and a clash by case give way.
        {"DBF2",
         {"AVERAGEHEIGHT1", "AVERAGEHEIGHT2", "AVERAGEHEI", "age", "AGE", "AVERAGEHE2"},
         {"AVERAGEHE3", "AVERAGEHE4", "AVERAGEHEI", "age", "AGE2", "AVERAGEHE2"},
         "field name AVERAGEHEIGHT1 written as AVERAGEHE3\nfield name AVERAGEHEIGHT2 written as AVERAGEHE4\n"
         "field name AGE written as AGE2\n"},
        {"DBF4", {"A", "B"}, {"A", "B"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        std::vector<Col> cols;
        for (const char* name : c.names) cols.push_back({name, kCellDouble, 5, 1, 0});
        DFileHandle* w = Create("names.dbf", c.code, cols);
        DFileSetDimensions(w, 1, static_cast<std::uint32_t>(cols.size()), 1);
        Put(w, 0, 0, kCellDouble, 1.5);
        ASSERT_EQ(DFileClose(w), 1);
        char notes[400] = {};
        EXPECT_EQ(DFileGetNotes(notes, sizeof notes), static_cast<int>(std::strlen(c.notes)) + 1);
        EXPECT_STREQ(notes, c.notes);
        ASSERT_EQ(Open(dir.read("names.dbf")), 1);
        for (std::size_t k = 0; k < c.written.size(); ++k) {
            char name[20] = {};
            DFileColGetAttributes(h_, static_cast<int>(k), nullptr, nullptr, nullptr, nullptr, name, sizeof name);
            EXPECT_STREQ(name, c.written[k]) << k;
        }
        // Opening a file starts the notes afresh.
        EXPECT_EQ(DFileGetNotes(notes, sizeof notes), 1);
    }
}

TEST_F(DbaseWriter, ValuesThatDoNotFitAreErrorsAndKeepTheOldFile) {
    dir.write("keep.dbf", "old contents");
    struct Case {
        const char* what;
        int type, width, decimals;
        std::uint32_t flags;
        double value;
    };
    const Case cases[] = {
        {"number wider than its field", kCellDouble, 5, 1, 0, 12345.5},
        {"integer wider than its field", kCellInteger, 2, 0, 0, -100},
        {"date beyond year 9999", kCellDouble, 8, 0, kFmtDateDMY, 1e9},
        {"decimals that leave no room", kCellDouble, 4, 3, 0, 1},
        {"field of no width", kCellText, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DFileClearError();
        DFileHandle* w = Create("keep.dbf", "DBF3", {{"V", c.type, c.width, c.decimals, c.flags}});
        Put(w, 0, 0, c.type, c.value, "x", c.flags, c.width, c.decimals);
        DFileClose(w);
        EXPECT_EQ(LastError(), kErrColumn);
        EXPECT_EQ(dir.read("keep.dbf"), "old contents");
    }
    // A text longer than its field is cut to the field.
    DFileHandle* w = Create("keep.dbf", "DBF3", {{"T", kCellText, 3, 0, 0}});
    Put(w, 0, 0, kCellText, 0, "abcdef");
    ASSERT_EQ(DFileClose(w), 1);
    EXPECT_EQ(dir.read("keep.dbf").substr(32 + 32 + 2), " abc");
}

TEST_F(DbaseWriter, Dbase2HeaderAndRoundTrip) {
    WriteSample("two.dbf", "DBF2");
    const std::string s = dir.read("two.dbf");
    ASSERT_GE(s.size(), 521u);
    EXPECT_EQ(s[0], 2);
    EXPECT_EQ(s[1], 4);
    EXPECT_EQ(s[8 + 5 * 16], '\x0D');
    EXPECT_EQ(s[520], '\0');
    EXPECT_EQ(s[8 + 3 * 16 + 11], 'N') << "dBASE II has no date fields";
    ASSERT_EQ(Open(s), 1);
    EXPECT_EQ(Code(), "DBF2");
    EXPECT_STREQ(Cell(0, 0).text, "abcde");
    EXPECT_EQ(Cell(0, 1).doubleValue, -1234.5);
    EXPECT_EQ(Cell(0, 3).doubleValue, DateToDay(4, 7, 1991)) << "written as its day number";
    EXPECT_EQ(Cell(1, 1).type, kCellEmpty);
}

// ---- outside readers on the writer's files ----------------------------------

TEST_F(DbaseWriter, DbfModuleReadsTheSameCells) {
    const std::string python = PythonWith("dbf");
    if (python.empty()) GTEST_SKIP() << "python3 with the dbf module (python3-dbf) is not installed";
    WriteSample("sample.dbf", "DBF3");
    const std::string script =
        "import dbf, sys\n"
        "t = dbf.Table(sys.argv[1]); t.open()\n"
        "for r in t:\n"
        "    print('|'.join(repr(v.strip() if isinstance(v, str) else v) for v in r) + ('|deleted' if "
        "dbf.is_deleted(r) else ''))\n";
    dir.write("read.py", script);
    const std::string out = Shell(python + " " + dir.file("read.py") + " " + dir.file("sample.dbf") + " 2>&1");
    EXPECT_EQ(out,
              "'abcde'|-1234.5|-42|datetime.date(1991, 7, 4)|True\n"
              "'Bo'|None|None|None|None\n"
              "'gone'|None|None|None|None|deleted\n"
              "'last'|None|None|None|False\n");
}

TEST_F(DbaseWriter, DbviewReadsTheSameCells) {
    if (Shell("command -v dbview >/dev/null && echo yes") != "yes\n") GTEST_SKIP() << "dbview is not installed";
    WriteSample("sample.dbf", "DBF3PLUS");
    const std::string out = Shell("dbview -b -t " + dir.file("sample.dbf") + " 2>&1");
    EXPECT_EQ(out, "abcde:-1234.50:-42:19910704:T:\nBo::::?:\nlast::::F:\n");
}

}  // namespace
}  // namespace zolm::filters::test
