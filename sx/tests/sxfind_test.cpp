// Find, Find Next and Find/Replace on the line store, with the dialogs
// answered from key scripts.
#include "sx/editor/sxfind.h"

#include "sx/core/sxkeys.h"
#include "sx/editor/sxcut.h"
#include "sx/tests/sxfile_fixture.h"

namespace sx_test {
namespace {

using Lines = std::vector<std::string>;

TEST(SxFindInLine, CaseAndRangeRules) {
    struct Case {
        const char* line;
        const char* text;
        int first, last;
        bool backward;
        int col;
    } cases[] = {
        {"xABCx aBc", "abc", 1, 9, false, 2}, {"xABCx aBc", "abc", 3, 9, false, 7},
        {"xABCx aBc", "ABC", 1, 9, true, 7},  {"[x]", "{X}", 1, 3, false, 0},    // only a to z change case
        {"a@b", "A`B", 1, 3, false, 0},       {"abcabc", "bc", 1, 2, false, 0},  // must lie wholly inside the range
        {"abcabc", "bc", 1, 6, true, 5},      {"abcabc", "bc", 1, 5, true, 2},
        {"aaaa", "aa", 1, 4, true, 3},  // overlapping occurrences count backward
        {"aaaa", "aa", 2, 4, false, 2},       {"abc", "", 1, 3, false, 0},
        {"abc", "abc", 2, 1, false, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zolm::sx_find_in_line(c.line, c.text, c.first, c.last, c.backward), c.col)
            << c.line << " / " << c.text << " " << c.first << ".." << c.last << (c.backward ? " back" : "");
}

class SxFind : public SxFile {
protected:
    // Runs a search command as the command loop does: an occurrence the
    // last search marked is unmarked first.
    void find(int action) {
        if (sxview().Qselect && unmark) SXSELECT();
        const bool marking = sxview().Qselect;
        SXFIND(index, action);
        unmark = !marking && sxview().Qselect;
    }
    std::pair<int, int> cursor() const { return {sxview().Row + sxview().Offset, sxview().Col}; }
    bool unmark = false;
};

TEST_F(SxFind, FindForwardBackwardAndFromLineOne) {
    // Find "abc" forward; Find Next three times; Find backward; Find
    // Next; Line1...; then ESCAPE in the dialog.
    open_store(
        "abc<Enter><Enter>"
        "<Enter>b"
        "<Enter>l"
        "<Esc>");
    put_lines({"abc ABC aBc", "xabc", "zzz"});
    go(1, 1);
    const std::string repeat = "Press " + std::string(sx_trim(SXKEYCOD(sxscreen().fkey(39)))) + " to repeat ";
    struct Step {
        int action;
        std::pair<int, int> cursor;
        const char* message;
    } steps[] = {
        // The occurrence under the cursor is found.
        {40, {1, 4}, "forward search for \"abc\""},  {39, {1, 8}, "forward search for \"abc\""},
        {39, {1, 12}, "forward search for \"abc\""}, {39, {2, 5}, "forward search for \"abc\""},
        {39, {2, 5}, "No matches for \"abc\""},  // no wrap
        {40, {2, 2}, "backward search for \"abc\""}, {39, {1, 9}, "backward search for \"abc\""},
        {40, {1, 4}, "forward search for \"abc\""},  // Line1...
        {39, {1, 8}, "forward search for \"abc\""},  // Find Next goes forward
    };
    for (const auto& st : steps) {
        find(st.action);
        EXPECT_EQ(cursor(), st.cursor) << st.message;
        const std::string want = std::string(st.message).rfind("No", 0) == 0 ? st.message : repeat + st.message;
        EXPECT_EQ(message(), want);
        EXPECT_TRUE(sxview().Qselect || std::string(st.message).rfind("No", 0) == 0);
    }
    // The last occurrence is the marked block.
    const SXVIEW& v = sxview();
    EXPECT_EQ(std::vector<int>({v.Line1, v.Col1, v.Line2, v.Col2}), std::vector<int>({1, 5, 1, 7}));
    EXPECT_EQ(v.Fdir, 3);
    find(40);  // ESCAPE: nothing moves
    EXPECT_EQ(cursor(), (std::pair<int, int>{1, 8}));
    EXPECT_EQ(lines(), (Lines{"abc ABC aBc", "xabc", "zzz"}));
}

TEST_F(SxFind, FindWithMarkingOnStretchesTheBlock) {
    open_store("cd<Enter><Enter>");
    put_lines({"ab", "xxcd"});
    go(1, 2);
    SXSELECT();
    SXFIND(index, 40);
    const SXVIEW& v = sxview();
    EXPECT_TRUE(v.Qselect);
    EXPECT_EQ(std::vector<int>({v.Line1, v.Col1, v.Line2, v.Col2}), std::vector<int>({1, 2, 2, 4}));
}

TEST_F(SxFind, RefusalsAndMisses) {
    struct Case {
        const char* keys;
        bool marking;
        int action;
        const char* message;
    } cases[] = {
        {"", false, 39, "Use FIND to define search string"},
        {"", true, 38, "Cannot REPLACE with Active Marked Region"},
        {"<Enter><Enter>", false, 40, "No matches for \"\""},
        {"q<Enter><Enter>", false, 40, "No matches for \"q\""},
        {"q<Enter>l", false, 40, "No matches for \"q\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        fresh();
        open_store(c.keys);
        put_lines({"abc", "def"});
        go(2, 3);
        if (c.marking) SXSELECT();
        SXFIND(index, c.action);
        EXPECT_EQ(message(), c.message);
        EXPECT_EQ(lines(), (Lines{"abc", "def"}));
        // A missed search from line 1 leaves the cursor at column 1.
        EXPECT_EQ(cursor(), (std::pair<int, int>{2, std::string(c.keys).find('l') != std::string::npos ? 1 : 3}));
        sx_close_work();
    }
}

TEST_F(SxFind, ReplaceAsksAtEachOccurrence) {
    std::string abs, abcds;
    for (int i = 0; i < 26; ++i) abs += "ab ", abcds += "abcd ";
    struct Case {
        const char* what;
        std::string keys;
        Lines text;
        std::pair<int, int> from;
        Lines after;
        const char* message;
        std::pair<int, int> cursor;
    } cases[] = {
        {"Rest at the first question; inserted text is not searched again",
         "a<Enter>aa<Enter><Enter>r",
         {"aaa"},
         {1, 1},
         {"aaaaaa"},
         "    3 replaced",
         {1, 3}},
        {"an empty replacement deletes",
         "-<Enter><Enter><Enter>yn",
         {"a-b-c"},
         {1, 1},
         {"ab-c"},
         "    1 replaced",
         {1, 2}},
        {"Quit ends the loop at the first occurrence",
         "xx<Enter>y<Enter><Enter>yq",
         {"xx xx xx"},
         {1, 1},
         {"y xx xx"},
         "    1 replaced",
         {1, 2}},
        {"ESCAPE too", "xx<Enter>y<Enter><Enter>n<Esc>", {"xx xx xx"}, {1, 1}, {"xx xx xx"}, "", {1, 2}},
        {"backward",
         "a<Enter>bb<Enter>b"
         "r",
         {"a.a.a", "a"},
         {2, 1},
         {"bb.bb.bb", "a"},
         "    3 replaced",
         {1, 5}},
        {"a line that grows too long breaks at a word",
         "ab<Enter>abcd<Enter><Enter>r",
         {abs, "end"},
         {1, 1},
         {},
         "   26 replaced",
         {1, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        open_store(c.keys);
        put_lines(c.text);
        go(c.from.first, c.from.second);
        SXFIND(index, 38);
        const Lines got = lines();
        if (c.after.empty()) {
            // Each time the line overflows, its end goes to a new line
            // below; nothing is lost and the search goes on in the line.
            ASSERT_GE(got.size(), 3u);
            std::string joined;
            for (std::size_t i = 0; i + 1 < got.size(); ++i) {
                EXPECT_LE(got[i].size(), 80u);
                joined += got[i];
            }
            EXPECT_EQ(joined, abcds);
            EXPECT_EQ(got.back(), "end");
        } else {
            EXPECT_EQ(got, c.after);
        }
        if (*c.message != 0) {
            EXPECT_EQ(message(), c.message);
        }
        EXPECT_EQ(cursor(), c.cursor);
        EXPECT_FALSE(sxview().Qselect);
        EXPECT_EQ(backend->left(), 0u);
        sx_close_work();
    }
}

using SxFindKeys = SxEditTest;

TEST_F(SxFindKeys, TypingWhileMarkingStretchesToTheCharacter) {
    // ALT+M, then "c": the block runs to the next c; ALT+C cuts it.
    edit("abc abc<Home><Alt-m>c<Alt-c><F7>n");
    EXPECT_EQ(read_saved(work()).lines, (Lines{" abc"}));
    // A found occurrence is unmarked by the next key, which then acts.
    fresh();
    edit("xy xy<Home><Alt-f>xy<Enter><Enter>Q<F7>n");
    EXPECT_EQ(read_saved(work()).lines, (Lines{"xyQ xy"}));
}

// After Find, Replace with Rest and Revert the status line gives the
// cursor's line and column and the flags as they now are, beside the
// command's message; nothing of a longer text stays on the row.
TEST_F(SxFindKeys, StatusLineAfterFindReplaceAndRevert) {
    const std::string typed = "alpha<Enter>beta aa<Enter>gamma weight aa<Ctrl-Home>";
    // The status row where the key after the command was read.
    const auto row_at = [&](std::size_t from_end) {
        return row_text(backend->waits.at(backend->waits.size() - from_end), 0, 0, 79);
    };

    edit(typed + "<Alt-f>weight<Enter><Enter><F7>n");
    const std::string found = row_at(2);
    // The message keeps its words, over the insert flag when it needs its
    // room; the occurrence found stays marked until the next key.
    EXPECT_EQ(found.substr(0, 50), " Press Alt-N to repeat forward search for \"weight\"") << found;
    EXPECT_EQ(found.substr(50, 30), "    MARK * LINE:  3    COL: 13") << found;

    fresh();
    edit(typed + "<Alt-r>aa<Enter>bb<Enter><Enter><Right><Right><Enter><F7>n");
    const std::string replaced = row_at(2);
    // No block is marked once the rest are replaced; the cursor is back
    // after the first replacement.
    EXPECT_EQ(replaced.substr(0, 17), "     2 replaced  ") << replaced;
    EXPECT_EQ(replaced.substr(49, 31), " INS      * LINE:  2    COL:  8") << replaced;

    fresh();
    const std::string file = dir + "rev.inp";
    testkit::write_text(file, "one\ntwo\nthree\n");
    put_text(pcstuff().INFILE, file);
    edit("<Down><Down><End>X<Alt-v>n<F7>");
    const std::string reverted = row_at(1);
    // The text is as saved again: no "*".
    EXPECT_EQ(reverted.substr(0, 22), "    3 lines read from ") << reverted;
    EXPECT_EQ(reverted.substr(49, 31), " INS        LINE:  1    COL:  1") << reverted;
    EXPECT_EQ(read_saved(work()).lines, (Lines{"one", "two", "three", ""}));
}

}  // namespace
}  // namespace sx_test
