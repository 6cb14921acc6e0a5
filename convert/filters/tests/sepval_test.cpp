/*
 * Tests the separated-values filter. It covers how a line is split into fields, which texts count
 * as numbers, and how each format code (CSV, QSV, ISV, TXT, TAB, SSV, SIV) types its fields. It
 * also covers the row and column limits, detection of text files, quoting on write, quoted line
 * breaks read across lines, and the notes kept for columns that were cut. Read tests write bytes
 * into the fixture's scratch directory and open them through the public DFile calls. Write tests
 * create out.txt, set cells through the cursor, write on close and read the file back. A last test
 * checks that CSV, DIF, WK1 and WK3 stop on the abort word.
 */
#include "convert/filters/sepval.h"
#include "convert/filters/dfile.h"
#include "lotus_cells.h"
#include "test_util.h"

#include <gtest/gtest.h>

namespace zolm::filters {
namespace {

// Cases worth noting: "" gives one empty field; a trailing separator gives a last empty field; a
// doubled quote inside quotes gives one quote; with ' ' as separator, two spaces give an empty
// field between them.
TEST(SepvalSplit, FieldsQuotesAndSeparators) {
    const struct {
        std::string line;
        char sep;
        std::vector<std::string> texts;
        std::vector<int> quoted;  // 1 quoted, 2 nothing between separators
    } cases[] = {
        {"1,\"a,b\",3", ',', {"1", "a,b", "3"}, {0, 1, 0}},
        {"", ',', {""}, {2}},
        {"a,,b,", ',', {"a", "", "b", ""}, {0, 2, 0, 2}},
        {"\"say \"\"hi\"\"\",x", ',', {"say \"hi\"", "x"}, {1, 0}},
        {"\"\",\"", ',', {"", ""}, {1, 0}},          // an empty quoted text; a lone quote
        {"\"open,still", ',', {"open,still"}, {1}},  // no closing quote: the rest of the line
        {"a\"b,c", ',', {"ab,c"}, {0}},              // a quote inside protects the separator
        {"a b  c", ' ', {"a", "b", "", "c"}, {0, 0, 2, 0}},
        {"x\ty,z", '\t', {"x", "y,z"}, {0, 0}},
    };
    std::vector<SepvalField> fields;
    for (const auto& c : cases) {
        // `fields` is reused across cases; the size check shows SepvalSplit replaces its contents
        // rather than adding to them.
        SepvalSplit(c.line, c.sep, fields);
        ASSERT_EQ(fields.size(), c.texts.size()) << c.line;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            EXPECT_EQ(fields[i].text, c.texts[i]) << c.line << " field " << i;
            EXPECT_EQ(fields[i].quoted, c.quoted[i] == 1) << c.line << " field " << i;
            EXPECT_EQ(fields[i].empty, c.quoted[i] == 2) << c.line << " field " << i;
        }
    }
    // At most 256 fields of at most 511 characters.
    std::string many;
    for (int i = 0; i < 300; ++i) many += std::to_string(i) + ",";
    // That is 300 numbered fields plus one of 1000 x's, so 301. The return value counts all of
    // them, while only the first 256 are kept, ending at "255".
    EXPECT_EQ(SepvalSplit(many + std::string(1000, 'x'), ',', fields), 301u);  // those left out are counted
    EXPECT_EQ(fields.size(), 256u);
    EXPECT_EQ(fields[255].text, "255");
    SepvalSplit(std::string(1000, 'y'), ',', fields);
    // A field of 1000 characters keeps its first 511.
    EXPECT_EQ(fields[0].text.size(), 511u);
}

// Accepted: an optional sign, digits with at most one point, and an optional exponent that has
// digits. Refused: a lone sign or point, dates, two points, two signs, a bare or empty exponent,
// "inf", the empty text, a value out of range (1e999), a leading space and hex. The value is
// checked only for accepted texts.
TEST(SepvalNumbers, OnlyWholeNumbers) {
    const struct {
        const char* text;
        bool number;
        double value;
    } cases[] = {
        {"12.50", true, 12.5}, {"-3", true, -3},  {"+.5", true, 0.5},  {"1e5", true, 1e5}, {"2E-3", true, 0.002},
        {"5.", true, 5},       {"-", false, 0},   {"+", false, 0},     {".", false, 0},    {"1991-07-04", false, 0},
        {"1.2.3", false, 0},   {"+-5", false, 0}, {"1e", false, 0},    {"1e+", false, 0},  {"e5", false, 0},
        {"inf", false, 0},     {"", false, 0},    {"1e999", false, 0}, {" 1", false, 0},   {"0x10", false, 0},
    };
    for (const auto& c : cases) {
        double v = -99;
        EXPECT_EQ(SepvalIsNumber(c.text, &v), c.number) << c.text;
        if (c.number) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

class Sepval : public test::Started {
protected:
    // Writes the bytes to in.txt and opens it with the given code. With a null code, detection
    // picks the format. Returns null when the open fails.
    DFileHandle* Open(const std::string& bytes, const char* code = nullptr) {
        dir.write("in.txt", bytes);
        DFileHandle* h = nullptr;
        DFileOpenRead(&h, dir.file("in.txt").c_str(), code, 0);
        return h;
    }
    // Returns a reference to the handle's single cursor cell, so the next At call overwrites it. A
    // test that keeps a cell copies it first, as `DFileCell c` does below.
    const DFileCell& At(DFileHandle* h, unsigned r, unsigned c) {
        EXPECT_EQ(DFileSetCursor(h, r, c, 0), 1);
        return h->cursor;
    }
    std::string Code(DFileHandle* h) {
        // Zeroed first, so a failed call leaves an empty string.
        char code[32] = {};
        DFileGetFormatCode(h, code, sizeof code);
        return code;
    }
};

// In the line, field 1 is unquoted 12, field 2 is quoted "12", then come "-", a date and 1e3. CSV
// types none as numbers. QSV types only the unquoted numeric fields. ISV also types the quoted
// "12". The space in "nttt n" is only layout and is removed before comparing.
TEST_F(Sepval, EachFormatTurnsItsOwnFieldsIntoNumbers) {
    // "field kind" per format for the line: 12, "12", -, 1991-07-04, 1e3
    const std::string line = "12,\"12\",-,1991-07-04,1e3\r\n";
    const struct {
        const char* code;
        const char* kinds;
    } cases[] = {{"CSV", "ttttt"}, {"QSV", "nttt n"}, {"ISV", "nnttn"}};
    for (const auto& c : cases) {
        DFileHandle* h = Open(line, c.code);
        ASSERT_NE(h, nullptr) << c.code;
        std::string kinds;
        // None of the five fields is empty, so each cell is either a number or text.
        for (unsigned col = 0; col < 5; ++col) kinds += At(h, 0, col).type == kCellDouble ? 'n' : 't';
        std::string want = c.kinds;
        want.erase(std::remove(want.begin(), want.end(), ' '), want.end());
        EXPECT_EQ(kinds, want) << c.code;
        EXPECT_STREQ(At(h, 0, 2).text, "-");
        EXPECT_STREQ(At(h, 0, 3).text, "1991-07-04");
        DFileClose(h);
    }
    // Tab: TAB never, TXT always.
    DFileHandle* h = Open("12.50\t-3\tabc\n", "TXT");
    ASSERT_NE(h, nullptr);
    DFileCell c = At(h, 0, 0);
    EXPECT_EQ(c.type, kCellDouble);
    EXPECT_EQ(c.doubleValue, 12.5);
    // Two digits after the point in "12.50" give 2 decimals.
    EXPECT_EQ(c.decimals, 2);
    EXPECT_EQ(c.flags, kFmtAlignLeft);
    c = At(h, 0, 1);
    EXPECT_EQ(c.doubleValue, -3);
    EXPECT_EQ(c.flags, 0x1020u);
    EXPECT_EQ(At(h, 0, 2).type, kCellText);
    DFileClose(h);
    h = Open("12.50\t-3\tabc\n", "TAB");
    ASSERT_NE(h, nullptr);
    c = At(h, 0, 0);
    // Under TAB the same "12.50" stays text, with a width of 5, its length.
    EXPECT_EQ(c.type, kCellText);
    EXPECT_EQ(c.width, 5);
    DFileClose(h);
    h = Open("1 2.5e1  x\n", "SIV");
    ASSERT_NE(h, nullptr);
    // SIV splits on spaces, and the cell's text holds "2.5e1" as written. The double space before
    // x yields an empty column 2.
    EXPECT_STREQ(At(h, 0, 1).text, "2.5e1");
    EXPECT_EQ(At(h, 0, 2).type, kCellEmpty);
    EXPECT_STREQ(At(h, 0, 3).text, "x");
    DFileClose(h);
}

TEST_F(Sepval, RowsAreLinesAndEmptyFieldsAreEmpty) {
    const std::string longText(20000, 'L');
    // The byte-order mark is skipped. "\r\n" and "\n" both end a line, and the last line needs no
    // line end.
    DFileHandle* h = Open(
        "\xEF\xBB\xBF"
        "a,,1\r\n\r\n" +
            longText + ",2,3\nlast",
        "ISV");
    ASSERT_NE(h, nullptr);
    std::uint32_t rows = 0, cols = 0;
    DFileGetDimensions(h, &rows, &cols, nullptr);
    EXPECT_EQ(rows, 4u);  // the empty line is a row; the long line is one row
    EXPECT_EQ(cols, 3u);
    EXPECT_STREQ(At(h, 0, 0).text, "a");  // the byte-order mark is not part of it
    EXPECT_EQ(At(h, 0, 1).type, kCellEmpty);
    EXPECT_EQ(At(h, 1, 0).type, kCellEmpty);
    // The 20000-character field is cut to 511 characters but stays in its own row, so the field
    // after it is still column 2.
    EXPECT_EQ(std::string(At(h, 2, 0).text), std::string(511, 'L'));
    EXPECT_EQ(At(h, 2, 2).doubleValue, 3.0);
    EXPECT_STREQ(At(h, 3, 0).text, "last");
    DFileClose(h);

    // More lines than the store holds: refused, not cut.
    std::string lines;
    // 65537 lines is one more than the store holds, so the open fails with 161. Dropping the last
    // "1\n" leaves 65536, which fit exactly.
    for (int i = 0; i < 65537; ++i) lines += "1\n";
    EXPECT_EQ(Open(lines, "CSV"), nullptr);
    EXPECT_EQ(LastError(), 161);
    lines.resize(lines.size() - 2);
    h = Open(lines, "CSV");
    ASSERT_NE(h, nullptr);
    DFileGetDimensions(h, &rows, nullptr, nullptr);
    EXPECT_EQ(rows, 65536u);
    DFileClose(h);
}

// Printable text whose first line has a tab is detected as TAB; otherwise it is CSV, even with ';'
// or no separator at all. Byte 0xE9, an empty first line or an empty file give no match.
TEST_F(Sepval, DetectionTakesPrintableText) {
    const struct {
        std::string bytes;
        const char* code;  // null: not recognised
    } cases[] = {
        {"a\tb\n", "TAB"},
        {"a,b\n", "CSV"},
        {"plain words\r\nmore", "CSV"},
        {"\xEF\xBB\xBFx;y\n", "CSV"},
        {"caf\xE9,1\n", nullptr},  // not printable
        {"\nsecond\n", nullptr},   // the first line is empty
        {"", nullptr},
        {std::string("a\0b", 3), "CSV"},  // the line ends at the zero byte
    };
    for (const auto& c : cases) {
        dir.write("d.txt", c.bytes);
        char code[32] = {};
        DFileClearError();
        const int found = DFileDetectFormatCode(dir.file("d.txt").c_str(), code, sizeof code);
        // When nothing is recognised only the result is checked; the code buffer is not.
        if (c.code == nullptr) {
            EXPECT_EQ(found, 0) << c.bytes;
        } else {
            EXPECT_STREQ(code, c.code) << c.bytes;
        }
    }
}

class SepvalWrite : public Sepval {
protected:
    // Opens out.txt for writing and sets its size before any cell is stored.
    DFileHandle* Create(const char* code, unsigned rows, unsigned cols) {
        DFileHandle* h = nullptr;
        EXPECT_EQ(DFileOpenWrite(&h, dir.file("out.txt").c_str(), code, 0), 1);
        DFileSetDimensions(h, rows, cols, 1);
        return h;
    }
    // Each cell is set in the order the writer needs: cursor, then attributes, then the value.
    void Text(DFileHandle* h, unsigned r, unsigned c, const char* text) {
        DFileSetCursor(h, r, c, 0);
        DFileCellSetAttributes(h, kCellText, 0, 0, kFmtAlignLeft);
        DFileCellSetText(h, text);
    }
    void Number(DFileHandle* h, unsigned r, unsigned c, double v, int dec, std::uint32_t flags) {
        DFileSetCursor(h, r, c, 0);
        DFileCellSetAttributes(h, kCellDouble, 0, dec, flags);
        DFileCellSetDouble(h, v);
    }
};

// For CSV, a text with a quote (doubled on output) or a comma is quoted. The currency 1234.5 with
// 2 decimals is written "$1,234.50", quoted because of its commas. The percent 0.125 with 1
// decimal gives 12.5%. Unset cells are empty, so a 4-column row has 3 commas, and rows end in
// "\r\n".
TEST_F(SepvalWrite, QuotesWhatNeedsThem) {
    DFileHandle* h = Create("CSV", 2, 4);
    Text(h, 0, 0, "say \"hi\"");
    Text(h, 0, 1, "a,b");
    Text(h, 0, 2, "plain");
    Number(h, 0, 3, 1234.5, 2, kFmtCurrency);
    Number(h, 1, 1, 0.125, 1, kFmtPercent);
    EXPECT_EQ(DFileClose(h), 1);
    EXPECT_EQ(dir.read("out.txt"), "\"say \"\"hi\"\"\",\"a,b\",plain,\"$1,234.50\"\r\n,12.5%,,\r\n");
    h = Open(dir.read("out.txt"), "CSV");
    ASSERT_NE(h, nullptr);
    EXPECT_STREQ(At(h, 0, 0).text, "say \"hi\"");
    EXPECT_STREQ(At(h, 0, 1).text, "a,b");
    // Read back under CSV, the currency stays text as written.
    EXPECT_STREQ(At(h, 0, 3).text, "$1,234.50");
    DFileClose(h);

    h = Create("QSV", 1, 3);
    Text(h, 0, 0, "12");
    Number(h, 0, 1, 12, 0, 0);
    EXPECT_EQ(DFileClose(h), 1);
    // QSV quotes the text "12" and not the number 12, so on reading, text and number come back as
    // they were.
    EXPECT_EQ(dir.read("out.txt"), "\"12\",12,\r\n");
    h = Open(dir.read("out.txt"), "QSV");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(At(h, 0, 0).type, kCellText);
    EXPECT_EQ(At(h, 0, 1).type, kCellDouble);
    DFileClose(h);

    h = Create("SSV", 2, 3);
    Text(h, 0, 1, "two words");
    EXPECT_EQ(DFileClose(h), 1);
    // SSV quotes a text that holds a space. A row of three empty cells is two spaces.
    EXPECT_EQ(dir.read("out.txt"), " \"two words\" \r\n  \r\n");

    h = Create("TAB", 1, 2);
    Text(h, 0, 0, "a\tb");
    Text(h, 0, 1, "c,d");
    EXPECT_EQ(DFileClose(h), 1);
    // TAB quotes a text holding a tab but leaves a comma alone.
    EXPECT_EQ(dir.read("out.txt"), "\"a\tb\"\tc,d\r\n");
}

// A text holding a line break is one cell: quoted when written, and a
// quoted field read across lines keeps each line break as it was.
TEST_F(SepvalWrite, LineBreaksInsideTextsStayInTheirCell) {
    // The four texts hold a "\n", a "\r\n", a lone "\r", and quotes followed by line breaks. Each
    // must come back unchanged, with "end" and "next" still at their own places.
    const char* const texts[] = {"two\nlines", "dos\r\nbreak", "a lone\rreturn", "\"q\"\nafter a quote\n"};
    for (const char* code : {"CSV", "TAB", "SSV", "QSV"}) {
        SCOPED_TRACE(code);
        DFileHandle* h = Create(code, 2, 5);
        for (unsigned c = 0; c < 4; ++c) Text(h, 0, c, texts[c]);
        Text(h, 0, 4, "end");
        Text(h, 1, 0, "next");
        ASSERT_EQ(DFileClose(h), 1);
        h = Open(dir.read("out.txt"), code);
        ASSERT_NE(h, nullptr);
        std::uint32_t rows = 0, cols = 0;
        DFileGetDimensions(h, &rows, &cols, nullptr);
        EXPECT_EQ(rows, 2u);
        EXPECT_EQ(cols, 5u);
        for (unsigned c = 0; c < 4; ++c) EXPECT_STREQ(At(h, 0, c).text, texts[c]) << c;
        EXPECT_STREQ(At(h, 0, 4).text, "end");
        EXPECT_STREQ(At(h, 1, 0).text, "next");
        DFileClose(h);
    }
    // Checks the file from the last pass (QSV): the quoted text holds the raw line break.
    EXPECT_EQ(dir.read("out.txt").substr(0, 12), "\"two\nlines\",");
}

TEST_F(Sepval, QuotedFieldsReadAcrossLines) {
    const struct {
        const char* what;
        std::string bytes;
        std::vector<std::vector<const char*>> rows;
    } cases[] = {
        {"a quoted line break", "a,\"one\ntwo\",c\nx,y\n", {{"a", "one\ntwo", "c"}, {"x", "y"}}},
        {"an empty line inside quotes", "\"p\n\nq\"\r\nz\r\n", {{"p\n\nq"}, {"z"}}},
        {"a quote inside an unquoted field opens nothing", "12\" ruler,3\nnext\n", {{"12 ruler,3"}, {"next"}}},
        {"a quote never closed ends with the file", "a,\"open\nrest", {{"a", "open\nrest"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DFileHandle* h = Open(c.bytes, "CSV");
        ASSERT_NE(h, nullptr);
        std::uint32_t rows = 0;
        DFileGetDimensions(h, &rows, nullptr, nullptr);
        ASSERT_EQ(rows, c.rows.size());
        for (unsigned r = 0; r < c.rows.size(); ++r)
            for (unsigned k = 0; k < c.rows[r].size(); ++k) EXPECT_STREQ(At(h, r, k).text, c.rows[r][k]) << r << k;
        DFileClose(h);
    }
}

// Fields past the sheet's 256 columns are left out with a note that names
// the limit, the lines cut and the widest; the read itself succeeds.
TEST_F(Sepval, ColumnsPastTheSheetAreNamedInTheNotes) {
    // Fields are 0, 1, ..., n-1, so column 255 holds the number 255 whenever the line is wide
    // enough.
    auto wide = [](int fields) {
        std::string line = "0";
        for (int i = 1; i < fields; ++i) line += "," + std::to_string(i);
        return line + "\n";
    };
    const struct {
        const char* what;
        std::string bytes;
        unsigned wideRow;
        const char* notes;
    } cases[] = {
        {"256 fields fit", wide(256), 0, ""},
        {"one wide line, after a quoted line break", "a,\"two\nlines\"\n" + wide(300) + "z\n", 1,
         "the sheet holds at most 256 columns: line 3 has 300; its columns after the 256th were left out\n"},
        {"several wide lines", wide(257) + "z\n" + wide(400) + wide(258), 2,
         "the sheet holds at most 256 columns: 3 lines have more, the first line 1, the widest 400 columns; their "
         "columns after the 256th were left out\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DFileClearError();
        DFileHandle* h = Open(c.bytes, "ISV");
        ASSERT_NE(h, nullptr);
        // Cutting columns leaves a note but sets no error number.
        EXPECT_EQ(LastError(), 0);
        char notes[300] = {};
        DFileGetNotes(notes, sizeof notes);
        EXPECT_STREQ(notes, c.notes);
        std::uint32_t cols = 0;
        DFileGetDimensions(h, nullptr, &cols, nullptr);
        EXPECT_EQ(cols, 256u);
        EXPECT_EQ(At(h, c.wideRow, 255).doubleValue, 255.0);  // the first 256 columns are read
        DFileClose(h);
    }
}

TEST_F(SepvalWrite, LongOutputGoesThroughTheBuffer) {
    // 300 rows by 40 columns, each holding r*100 + c. The last cell is 299*100 + 39 = 29939.
    DFileHandle* h = Create("CSV", 300, 40);
    for (unsigned r = 0; r < 300; ++r)
        for (unsigned c = 0; c < 40; ++c) Number(h, r, c, r * 100 + c, 0, 0);
    EXPECT_EQ(DFileClose(h), 1);
    h = Open(dir.read("out.txt"), "ISV");
    ASSERT_NE(h, nullptr);
    std::uint32_t rows = 0, cols = 0;
    DFileGetDimensions(h, &rows, &cols, nullptr);
    EXPECT_EQ(rows, 300u);
    EXPECT_EQ(cols, 40u);
    EXPECT_EQ(At(h, 299, 39).doubleValue, 29939.0);
    DFileClose(h);
}

}  // namespace
}  // namespace zolm::filters

namespace zolm::filters {
namespace {

// A cell callback that sets the abort word at the first store, or at the
// second load (close moves the cursor, which loads once, before the writer).
int loads = 0;
// Sets the abort word on the first event 2 (a store) or the second event 1 (a load). `loads` is
// global and must be reset before each close.
int AbortAtOnce(int event, DFileHandle* h, long, long, long, long) {
    if (event == 2 || (event == 1 && ++loads == 2)) DFileSetAbort(h, 1, 0);
    return 0;
}

// Every reader and writer of this half stops on the abort word: the open
// fails, a stopped write fails the close and leaves no file behind.
TEST_F(Sepval, ReadersAndWritersStopOnTheAbortWord) {
    // A small DIF table of one row with two numbers, given as raw text.
    const std::string dif =
        "TABLE\r\n0,1\r\n\"\"\r\nDATA\r\n0,0\r\n\"\"\r\n-1,0\r\nBOT\r\n0,1\r\nV\r\n0,2\r\nV\r\n-1,0\r\nEOD\r\n";
    // Built from test::Record records.
    const std::string wk1 = test::Record(0, {6, 4}) + test::Record(13, {0xF1, 0, 0, 0, 0, 1, 0}) +
                            test::Record(13, {0xF1, 1, 0, 0, 0, 2, 0}) + test::Record(1, {});
    std::vector<int> bof(26, 0);
    bof[1] = 0x10;
    const std::string wk3 = test::Record(0, bof) + test::Record(24, {0, 0, 0, 0, 2, 0}) +
                            test::Record(24, {0, 0, 0, 1, 4, 0}) + test::Record(1, {});
    const struct {
        const char* code;
        std::string bytes;
    } cases[] = {{"CSV", "1,2\n3,4\n"}, {"DIF", dif}, {"WK1", wk1}, {"WK3", wk3}};
    for (const auto& c : cases) {
        dir.write("in", c.bytes);
        DFileHandle* h = nullptr;
        DFileClearError();
        // The abort during reading makes the open fail with 146.
        EXPECT_EQ(DFileOpenReadEx(&h, dir.file("in").c_str(), c.code, 0, &AbortAtOnce), 0) << c.code;
        EXPECT_EQ(LastError(), 146) << c.code;

        ASSERT_EQ(DFileOpenWriteEx(&h, dir.file("out").c_str(), c.code, 0, &AbortAtOnce), 1) << c.code;
        // The callback is off while the cells are set, so the abort happens only during the close.
        h->cellCallback = nullptr;  // no abort while the cells go in
        DFileSetDimensions(h, 2, 2, 1);
        DFileSetCursor(h, 1, 1, 0);
        DFileCellSetAttributes(h, kCellDouble, 0, 0, 0);
        DFileCellSetDouble(h, 5);
        DFileSetCursor(h, 0, 0, 0);
        h->cellCallback = &AbortAtOnce;
        // Reset so that the second load counted is the one made during this close.
        loads = 0;
        DFileClearError();
        EXPECT_EQ(DFileClose(h), 0) << c.code;
        EXPECT_EQ(LastError(), 146) << c.code;
        // A failed write leaves no output file.
        EXPECT_FALSE(std::filesystem::exists(dir.file("out"))) << c.code;
    }
}

}  // namespace
}  // namespace zolm::filters
