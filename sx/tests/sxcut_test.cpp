// Marking blocks, the paste buffer, copy, cut, paste and re-select.
#include "sx/editor/sxcut.h"

#include "sx/tests/sxfile_fixture.h"

namespace sx_test {
namespace {

using Lines = std::vector<std::string>;

// Fixture for the block commands that drive SXSELECT, SXCUT, SXPASTE and SXRESEL directly on a
// stored text, and check the lines, the paste buffer from sx_paste_buffer and the view's block
// limits.
class SxCut : public SxFile {
protected:
    // Marks from (l1, c1) to just before (l2, c2).
    void mark(int l1, int c1, int l2, int c2) {
        go(l1, c1);
        // The first SXSELECT turns marking on at (l1, c1); moving to (l2, c2) then sets the other
        // end of the block.
        SXSELECT();
        go(l2, c2);
    }
    // Row plus Offset gives the cursor's line in the text, counted from 1 as the cases count
    // lines.
    int cursor_line() const { return sxview().Row + sxview().Offset; }
};

TEST_F(SxCut, CopyOrCutThenPaste) {
    struct Case {
        const char* what;
        Lines text;
        // mode 1 copies and mode 2 cuts; only a cut removes the block from the text.
        int l1, c1, l2, c2, mode;
        Lines buffer, after_cut;
        int pl, pc;  // where to paste
        Lines after_paste;
        int end_line, end_col;  // the cursor after pasting
    } cases[] = {
        {"inside one line, pasted without a line break",
         {"abcdef", "XY"},
         1,
         2,
         1,
         5,
         1,
         {"bcd"},
         {"abcdef", "XY"},
         2,
         3,
         {"abcdef", "XYbcd"},
         2,
         6},
        {"to column 0 of line 5: whole lines",
         {"L1", "L2", "L3", "L4", "L5", "L6"},
         3,
         1,
         5,
         1,
         2,
         {"L3", "L4", ""},
         {"L1", "L2", "L5", "L6"},
         1,
         1,
         {"L3", "L4", "L1", "L2", "L5", "L6"},
         3,
         1},
        {"across a line break, pasted back where it was",
         {"hello world", "foo bar"},
         1,
         7,
         2,
         5,
         2,
         {"world", "foo "},
         {"hello bar"},
         1,
         7,
         {"hello world", "foo bar"},
         2,
         5},
        {"a first line too long for the cursor's line opens a line of its own",
         {std::string(78, 'x'), "abc"},
         2,
         1,
         2,
         4,
         1,
         {"abc"},
         {std::string(78, 'x'), "abc"},
         1,
         79,
         {std::string(78, 'x'), "abc", "abc"},
         2,
         4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        open_store();
        put_lines(c.text);
        // In the first case, marking (1,2) to just before (1,5) takes columns 2 to 4, "bcd";
        // pasting at (2,3) after "XY" leaves the cursor at column 3+3=6.
        mark(c.l1, c.c1, c.l2, c.c2);
        SXCUT(index, c.mode, false);
        EXPECT_FALSE(sxview().Qselect);
        EXPECT_EQ(sx_paste_buffer(index), c.buffer);
        EXPECT_EQ(lines(), c.after_cut);
        // A copy leaves the cursor where it was, so only a cut is checked for moving it to the
        // block's start.
        if (c.mode == 2) {
            EXPECT_EQ(cursor_line(), c.l1);  // the cursor goes to the start of the cut
            EXPECT_EQ(sxview().Col, c.c1);
        }
        // The remembered block is now empty at the cursor.
        EXPECT_EQ(sxview().Line1, sxview().Line2);
        // Col2 one less than Col1 on a single line describes a block with no characters.
        EXPECT_EQ(sxview().Col2, sxview().Col1 - 1);
        go(c.pl, c.pc);
        SXPASTE(index);
        EXPECT_EQ(lines(), c.after_paste);
        EXPECT_EQ(cursor_line(), c.end_line);
        EXPECT_EQ(sxview().Col, c.end_col);
        EXPECT_EQ(sx_paste_buffer(index), c.buffer);  // pasting keeps the buffer
        sx_close_work();
    }
}

TEST_F(SxCut, CutThatJoinsTooMuchForOneLineBreaksAtAWord) {
    open_store();
    // The line is 30 + 1 + 39 = 70 characters; joined to b less its Z, it would reach 70 + 39 =
    // 109, over the 80 checked below.
    const std::string a = std::string(30, 'a') + " " + std::string(39, 'b');  // 70 characters
    const std::string b = "Z" + std::string(19, 'c') + " " + std::string(19, 'd');
    put_lines({a, b, "end"});
    // Column 71 is just past a's last character, so the block holds the line break and the Z, and
    // the buffer becomes {"", "Z"}.
    mark(1, 71, 2, 2);  // the line break and the Z
    SXCUT(index, 2, false);
    EXPECT_EQ(sx_paste_buffer(index), (Lines{"", "Z"}));
    const Lines got = lines();
    ASSERT_EQ(got.size(), 3u);
    // Splitting may move the break, but the two lines must still spell a followed by b without its
    // Z.
    EXPECT_EQ(got[0] + got[1], a + b.substr(1));  // nothing lost
    EXPECT_LE(got[0].size(), 80u);
    EXPECT_EQ(got[2], "end");
}

TEST_F(SxCut, AppendAddsBlocksInTheOrderMarked) {
    open_store();
    put_lines({"one two", "three"});
    // Appending to an empty buffer gives {"one two", ""}: a block ending at column 1 of the next
    // line carries an empty last line.
    mark(1, 1, 2, 1);  // the whole first line
    SXCUT(index, 1, true);
    EXPECT_EQ(sx_paste_buffer(index), (Lines{"one two", ""}));
    // The buffer's empty last line takes the first added line.
    mark(2, 1, 2, 4);
    SXCUT(index, 1, true);
    EXPECT_EQ(message(), "Select Range Appended to Clipboard");
    EXPECT_EQ(sx_paste_buffer(index), (Lines{"one two", "thr"}));
    // The buffer's last line "thr" is not empty, so "ee" is added as a line of its own; the cut
    // also removes it from the text.
    mark(2, 4, 2, 6);
    SXCUT(index, 2, true);
    EXPECT_EQ(sx_paste_buffer(index), (Lines{"one two", "thr", "ee"}));
    EXPECT_EQ(lines(), (Lines{"one two", "thr"}));
    // A plain copy replaces the buffer.
    mark(1, 5, 1, 8);
    SXCUT(index, 1, false);
    EXPECT_EQ(sx_paste_buffer(index), (Lines{"two"}));
    go(2, 4);
    SXPASTE(index);
    // After the first paste the cursor sits after the pasted "two", so the second paste follows
    // it.
    SXPASTE(index);
    EXPECT_EQ(lines(), (Lines{"one two", "thrtwotwo"}));
}

TEST_F(SxCut, RefusalsLeaveTextBufferAndMarkingAlone) {
    struct Case {
        const char* what;
        int nmax;
        Lines text, buffer;  // buffer: copied first from the text's end
        bool marking;
        int l1, c1, l2, c2;
        int op;  // 1 copy, 2 append copy, 3 paste, 4 re-select
        const char* message;
    } cases[] = {
        {"copy with marking off", 400, {"abc"}, {}, false, 1, 1, 1, 1, 1, "Nothing Selected"},
        {"copy of an empty block", 400, {"abc"}, {}, true, 1, 2, 1, 2, 1, "Nothing Selected"},
        {"paste of an empty buffer", 400, {"abc"}, {}, false, 1, 1, 1, 1, 3, "Nothing to PASTE"},
        {"block reaching the text", 6, {"a", "b", "c", "d"}, {}, true, 1, 1, 3, 2, 1, "Select Region too large"},
        {"appended block reaching the text", 6, {"a", "b", "c"}, {"c"}, true, 1, 1, 3, 1, 2, "Select Region too large"},
        {"paste beyond the index",
         5,
         {"a", "b", "x"},
         {"b", "x"},
         false,
         1,
         1,
         1,
         1,
         3,
         "Edit buffer full: no room for another line."},
        {"re-select while marking", 400, {"abc"}, {}, true, 1, 1, 1, 2, 4, "Cannot Re-Select -- Select already ON"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        open_store("", c.nmax);
        put_lines(c.text);
        if (!c.buffer.empty()) {
            const int n = static_cast<int>(c.text.size());
            const int from = n - static_cast<int>(c.buffer.size()) + 1;
            mark(from, 1, n, 2);
            SXCUT(index, 1, false);
            ASSERT_EQ(sx_paste_buffer(index), c.buffer);
        }
        if (c.marking) mark(c.l1, c.c1, c.l2, c.c2);
        else go(c.l1, c.c1);
        // A copy of the view is taken so that any change to marking or block limits made by a
        // refused command can be seen.
        const SXVIEW before = sxview();
        switch (c.op) {
            case 1:
                SXCUT(index, 1, false);
                break;
            case 2:
                SXCUT(index, 1, true);
                break;
            case 3:
                SXPASTE(index);
                break;
            default:
                SXRESEL(index);
                break;
        }
        EXPECT_EQ(message(), c.message);
        EXPECT_EQ(lines(), c.text);
        EXPECT_EQ(sx_paste_buffer(index), c.buffer);
        const SXVIEW& v = sxview();
        EXPECT_EQ(v.Qselect, before.Qselect);
        EXPECT_EQ(v.Rcut, before.Rcut);
        EXPECT_EQ(std::vector<int>({v.Line1, v.Col1, v.Line2, v.Col2}),
                  std::vector<int>({before.Line1, before.Col1, before.Line2, before.Col2}));
        sx_close_work();
    }
    // A buffer that just fits is pasted: the index is full afterwards.
    fresh();
    open_store("", 5);
    put_lines({"a", "x", "y"});
    mark(2, 1, 3, 2);
    // Cutting from (2,1) to just before (3,2) leaves {"a", ""} and a buffer of {"x", "y"}; pasting
    // at (1,1) then gives {"x", "ya", ""}.
    SXCUT(index, 2, false);
    go(1, 1);
    SXPASTE(index);
    EXPECT_EQ(lines(), (Lines{"x", "ya", ""}));
}

TEST_F(SxCut, ReselectRestoresTheLastBlock) {
    open_store();
    put_lines({"abcdef", "ghijkl", "mnop"});
    mark(1, 2, 2, 4);
    const int text = sxscreen().attr(kText), marked = sxscreen().attr(kMark);
    // Screen row r holds text line r, and columns are counted from 0, so attr(1,3) falls inside
    // the block.
    EXPECT_EQ(attr(1, 3), marked);
    SXSELECT();  // off: the rows in the text colour again, the limits kept
    EXPECT_EQ(attr(1, 3), text);
    EXPECT_EQ(attr(2, 0), text);
    go(3, 2);
    SXRESEL(index);
    const SXVIEW& v = sxview();
    EXPECT_TRUE(v.Qselect);
    // Re-select restores the limits kept when marking was switched off and puts the cursor at the
    // block's end, (2,4), not at (3,2).
    EXPECT_EQ(std::vector<int>({v.Line1, v.Col1, v.Line2, v.Col2}), std::vector<int>({1, 2, 2, 3}));
    EXPECT_EQ(cursor_line(), 2);
    EXPECT_EQ(v.Col, 4);
    EXPECT_EQ(attr(2, 2), marked);
    SXCUT(index, 1, false);
    EXPECT_EQ(sx_paste_buffer(index), (Lines{"bcdef", "ghi"}));
    EXPECT_EQ(attr(2, 2), text);
    // After a copy the remembered block is empty at the cursor.
    SXRESEL(index);
    // v is a reference, so it shows the view after this second SXRESEL.
    EXPECT_EQ(cursor_line(), 2);
    EXPECT_EQ(v.Col, 4);
    SXCUT(index, 1, false);
    EXPECT_EQ(message(), "Nothing Selected");
}

using SxCutKeys = SxEditTest;

TEST_F(SxCutKeys, MarkCutAndPasteKeys) {
    // ALT+M marks, ALT+C cuts, ALT+P pastes; the Edit pulldown's
    // "COpy/Append" adds to the buffer.
    edit(
        "abc def<Home><Alt-m><Right><Right><Right><Alt-c><End><Alt-p>"
        "<Enter>xyz<Home><Alt-m><Right><F3>o<End><Alt-p><F7>n");
    // Alt-c cuts "abc", leaving " def". COpy/Append adds "x" as a new line because "abc" is not
    // empty, so the second paste gives "xyzabc" and then "x".
    EXPECT_EQ(read_saved(work()).lines, (Lines{" defabc", "xyzabc", "x"}));
}

TEST_F(SxCutKeys, EscapeEndsMarkingOnTheScreenAtOnce) {
    edit("abc<Home><Alt-m><Right><Right><Esc><F7>n");
    // At the next key the block is gone from the screen and the status line.
    const kit::CellBuffer& after = backend->waits.at(backend->waits.size() - 2);
    // Columns 49 to 60 of row 0 are checked for the word MARK.
    EXPECT_EQ(row_text(after, 0, 49, 60).find("MARK"), std::string::npos) << row_text(after, 0);
    EXPECT_EQ(after.at(1, 0).attr, sxscreen().attr(kText));
    // Columns 0 and 1 of row 1 hold the marked "ab", which must be back in the text colour.
    EXPECT_EQ(after.at(1, 1).attr, sxscreen().attr(kText));
}

}  // namespace
}  // namespace sx_test
