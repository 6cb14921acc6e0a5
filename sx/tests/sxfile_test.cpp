// Reading text files into the editor's line store and writing them out.
#include <sys/stat.h>

#include "sx/editor/sxfile.h"
#include "sx/tests/sxfile_fixture.h"

namespace sx_test {
namespace {

TEST_F(SxFile, TabsExpandToTheNextMultipleOfEight) {
    struct Case {
        std::string in, want;
    };
    for (const Case& c :
         {Case{"\tA", std::string(7, ' ') + "A"}, Case{"1234567\tX", "1234567" + std::string(8, ' ') + "X"},
          Case{"12345678\tX", "12345678" + std::string(7, ' ') + "X"}, Case{"a\t\tb", "a" + std::string(14, ' ') + "b"},
          Case{"no tabs", "no tabs"}})
        EXPECT_EQ(sx_expand_tabs(c.in), c.want) << c.in;
}

TEST_F(SxFile, ReadExpandsTabsSplitsWideLinesAndReportsTheCount) {
    open_store();
    std::string wide;
    for (int i = 0; i < 40; ++i) wide += "word ";  // 200 characters
    const std::string name = file("in.inp", "\xEF\xBB\xBF\tA\r\n" + wide + "\nlast");
    SXGETFIL(index, name, false, action, count);
    EXPECT_EQ(action, 2);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(message(), "Splitting input line   2  (> 80 characters)");
    const std::vector<std::string> got = lines();
    ASSERT_EQ(got.size(), 6u);  // 1 + 3 pieces + 1, and the empty line the cursor was on
    EXPECT_EQ(got[0], std::string(7, ' ') + "A");
    for (int i = 1; i <= 3; ++i) EXPECT_LE(got[static_cast<std::size_t>(i)].size(), 80u);
    EXPECT_EQ(got[1] + got[2] + got[3], wide);
    EXPECT_EQ(got[4], "last");
    EXPECT_EQ(got[5], "");

    // Inserted in the middle of a line: its head before, its rest after.
    restart();
    open_store();
    put_lines({"first", "abcdef", "end"});
    sxview().Row = 2;
    sxview().Col = 4;
    SXGETFIL(index, file("two", "X\nY\n"), true, action, count);
    EXPECT_EQ(message(), "   2 lines read from " + dir + "two");
    EXPECT_EQ(lines(), (std::vector<std::string>{"first", "abc", "X", "Y", "def", "end"}));
}

TEST_F(SxFile, ReadFailuresAndEscape) {
    open_store();
    put_lines({"keep"});
    SXGETFIL(index, dir + "missing.inp", true, action, count);
    EXPECT_EQ(action, 1);
    EXPECT_EQ(message(), "Can't access \"" + dir + "missing.inp\"");
    EXPECT_EQ(lines(), std::vector<std::string>{"keep"});

    // ESCAPE typed while reading keeps the lines read so far.
    std::string many;
    for (int i = 1; i <= 120; ++i) many += "line " + std::to_string(i) + "\n";
    restart();
    open_store("<Esc>");
    backend->ahead = 1;
    SXGETFIL(index, file("many", many), true, action, count);
    EXPECT_EQ(action, 2);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(message(), "ESCAPE Pressed, Input Terminated.   1 lines read.");
    EXPECT_EQ(lines(), (std::vector<std::string>{"line 1", ""}));

    // More lines than the index holds: the lines that fit are kept.
    restart();
    open_store("", 10);
    SXGETFIL(index, dir + "many", true, action, count);
    EXPECT_EQ(message(), "Edit buffer full: no room for another line.");
    EXPECT_EQ(count, 9);
    EXPECT_EQ(lines().size(), 10u);  // the whole index
}

TEST_F(SxFile, WriteLeavesOutTheEmptyLastLineAndKeepsTheMarkedColumns) {
    open_store();
    put_lines({"alpha   ", "", "beta", ""});
    const std::string out = dir + "out.inp";
    SXPUTFIL(index, out, true, action, count);
    EXPECT_EQ(action, 2);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(message(), "   3 lines output to " + out);
    EXPECT_EQ(read_text_file(out), "alpha\n\nbeta\n");

    put_lines({"0123456789", "middle", "abcdefgh"});
    SXVIEW& v = sxview();
    v.Qselect = true;
    v.Line1 = 1, v.Col1 = 4, v.Line2 = 3, v.Col2 = 3;
    SXPUTFIL(index, out, false, action, count);
    EXPECT_EQ(read_text_file(out), "3456789\nmiddle\nabc\n");
    v.Line1 = 2, v.Col1 = 2, v.Line2 = 2, v.Col2 = 4;
    SXPUTFIL(index, out, false, action, count);
    EXPECT_EQ(read_text_file(out), "idd\n");
}

TEST_F(SxFile, FailedOrCancelledWriteKeepsTheOldFile) {
    open_store();
    std::vector<std::string> text;
    for (int i = 0; i < 30; ++i) text.push_back("a line of new text " + std::to_string(i));
    put_lines(text);
    SXUPDATR(index, 1, sxscreen().Maxrow);
    const std::string old = file("old.inp", "old text\n");

    // A directory the user may not write to.
    if (::geteuid() != 0) {
        ::chmod(dir.c_str(), 0555);
        SXPUTFIL(index, old, true, action, count);
        ::chmod(dir.c_str(), 0755);
        EXPECT_EQ(action, 1);
        EXPECT_EQ(message(), "Cannot open \"" + old + "\"");
        EXPECT_EQ(read_text_file(old), "old text\n");
    }

    // A full disk: the file may not grow past 100 bytes.
    {
        const FileSizeLimit full(100);
        SXPUTFIL(index, old, true, action, count);
    }
    EXPECT_EQ(action, 1);
    EXPECT_EQ(message().rfind("Error writing " + old + " at line", 0), 0u) << message();
    EXPECT_EQ(read_text_file(old), "old text\n");

    // ESCAPE while writing.
    start("<Esc>");
    backend->ahead = 1;
    SXPUTFIL(index, old, true, action, count);
    EXPECT_EQ(action, 1);
    EXPECT_EQ(message(), "ESCAPE Pressed, Output Terminated.   1 lines written.");
    EXPECT_EQ(read_text_file(old), "old text\n");
}

// A message too long for its line takes the window's first rows while it
// stands: the rows read back then, and a saved screen restored with it,
// are the text's own, never the message's words.
TEST_F(SxFile, AMessageOverTheWindowNeverBecomesText) {
    open_store();
    const std::vector<std::string> text = {"/PROBLEM the first line of the text, long enough to sit under it",
                                           "second line"};
    put_lines(text);
    sxview().Active = true;
    const std::string said =
        " Work file error (28) in SXGETFIL: No space left on device. The text is here, not in ZOLMEDIT.TMP: save "
        "it elsewhere or make room.";
    SXERR(said);
    std::array<kit::Cell, kit::kCols> row{};
    sx_kit().read_row(sxscreen().ULrow, 0, row);
    std::string shown;
    for (const kit::Cell& c : row) shown += static_cast<char>(c.ch);
    ASSERT_NE(shown.find("make room"), std::string::npos) << shown;  // the message stands on line 1's row
    sxview().Qrok = false;
    EXPECT_EQ(lines(), text);
    kit::ScreenImage image{};
    sx_kit().save(image);
    SXMSGCLR();
    sxview().Qrok = false;
    EXPECT_EQ(lines(), text);
    sx_kit().restore(image);
    sxview().Qrok = false;
    EXPECT_EQ(lines(), text);
}

}  // namespace
}  // namespace sx_test
