/*
 * Tests ViewerPage, the viewer's state without a screen: text from load or open, a 22-row view
 * whose 1-based top line is clamped to the file, and a first column stepped by 20 between 1 and
 * 62, with lines cut at 140. It also covers case-insensitive find below the view, a mark with the
 * range it sets, and write_range. One page object is reused within a test, and the library is
 * reset before and after each test.
 */
#include "menu/mxviewpage.h"

#include <gtest/gtest.h>

#include <string>

#include "flib/runtime/base/reset.h"
#include "platform/kit/files/rewrite.h"
#include "sx/tests/sx_test_util.h"

namespace {

using namespace zolm;
using sx_test::read_text_file;
using sx_test::TempFiles;

// Lines "line 1" .. "line n", each ended by LF.
std::string numbered(std::size_t n) {
    std::string text;
    for (std::size_t i = 1; i <= n; ++i) text += "line " + std::to_string(i) + "\n";
    return text;
}

class ViewerPageTest : public ::testing::Test {
protected:
    void SetUp() override { reset_library(); }
    void TearDown() override { reset_library(); }
    ViewerPage page;
};

TEST_F(ViewerPageTest, PagingKeepsTheViewInsideTheFile) {
    page.load(numbered(50));
    EXPECT_EQ(page.line_count(), 50u);
    EXPECT_EQ(page.row_text(0), "line 1");
    EXPECT_EQ(page.row_text(21), "line 22");
    EXPECT_EQ(page.row_text(22), "") << "only 22 rows are in view";
    page.page_down();
    EXPECT_EQ(page.top(), 22u) << "the old page's last line stays in view";
    page.line_down();
    EXPECT_EQ(page.top(), 23u);
    page.page_down();
    // With 50 lines and 22 rows the last top is 50-22+1 = 29, so 23+21 = 44 is clamped to 29.
    EXPECT_EQ(page.top(), 29u) << "the last page is the furthest the view goes";
    EXPECT_EQ(page.row_text(21), "line 50");
    page.line_up();
    page.page_up();
    // line_up gives 28, then 28-21 = 7.
    EXPECT_EQ(page.top(), 7u);
    page.page_up();
    // 7-21 is clamped to 1.
    EXPECT_EQ(page.top(), 1u);
    page.to_end();
    EXPECT_EQ(page.top(), 29u);
    page.to_top();
    EXPECT_EQ(page.top(), 1u);
}

TEST_F(ViewerPageTest, AnEmptyOrShortFileStaysAtTheTop) {
    // With 0 or 2 lines the only top is 1, so every move is clamped there.
    for (const char* text : {"", "one\ntwo\n"}) {
        page.load(text);
        page.page_down();
        page.line_down();
        page.to_end();
        EXPECT_EQ(page.top(), 1u) << '"' << text << '"';
    }
    EXPECT_EQ(page.row_text(1), "two");
}

TEST_F(ViewerPageTest, ColumnsMoveByTwentyBetweenOneAndSixtyTwoAndLinesAreCutAt140) {
    std::string long_line;
    for (int i = 0; i < 200; ++i) long_line += static_cast<char>('A' + i % 26);
    page.load(long_line + "\nshort\n");
    EXPECT_EQ(page.row_text(0), long_line.substr(0, 79));
    // Each right adds 20 (1, 21, 41, 61), then the column is clamped to 62 = 140-79+1.
    const int after_right[] = {21, 41, 61, 62, 62};
    for (int expected : after_right) {
        page.right();
        EXPECT_EQ(page.first_column(), expected);
    }
    // From column 62 the window's 79 columns end exactly at column 140.
    EXPECT_EQ(page.row_text(0), long_line.substr(61, 79));
    EXPECT_EQ(page.row_text(1), "") << "a short line has nothing out there";
    page.left();
    // left subtracts 20 from 62, giving 42, not back to 41.
    EXPECT_EQ(page.first_column(), 42);
    page.far_left();
    EXPECT_EQ(page.first_column(), 1);
    page.left();
    EXPECT_EQ(page.first_column(), 1);
    page.far_right();
    EXPECT_EQ(page.first_column(), 62);
}

TEST_F(ViewerPageTest, FindIgnoresCaseAndEndsTheViewWithTheMatch) {
    std::string text = numbered(60);
    text.replace(text.find("line 40\n"), 7, "Total Sum");
    page.load(text + "total SUM again\n");
    EXPECT_TRUE(page.find("tOTAL sum"));
    // The match ends the view: top = 40-21 = 19.
    EXPECT_EQ(page.top(), 19u);
    EXPECT_EQ(page.row_text(21), "Total Sum");
    // The next search starts after the line found.
    EXPECT_TRUE(page.find("TOTAL SUM"));
    EXPECT_EQ(page.row_text(21), "total SUM again");
    EXPECT_FALSE(page.find("TOTAL SUM")) << "nothing after the last match";
    EXPECT_EQ(page.top(), 40u) << "a failed search leaves the view";
}

TEST_F(ViewerPageTest, FindLooksOnlyBelowTheViewAndAKeyStopsIt) {
    page.load(numbered(100));
    // Lines are held without their ends, so a pattern with a newline never matches.
    EXPECT_FALSE(page.find("line 5\n")) << "no line holds the line end";
    EXPECT_FALSE(page.find("line 22")) << "line 22 is in view, the search starts below it";
    int asked = 0;
    EXPECT_FALSE(page.find("line 99", [&] { return ++asked == 1; }));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(page.top(), 1u);
    EXPECT_TRUE(page.find("LINE 99", [] { return false; }));
    EXPECT_EQ(page.top(), 78u);
}

TEST_F(ViewerPageTest, MarkedRangeRunsFromTheMarkOrTheFirstLineToTheBottomOfTheView) {
    page.load(numbered(100));
    page.page_down();
    page.page_down();  // lines 43..64 in view
    auto r = page.marked_range();
    EXPECT_EQ(r.first, 1u);
    EXPECT_EQ(r.last, 64u);
    page.toggle_mark();
    // toggle_mark marks the view's top line.
    EXPECT_EQ(page.mark(), 43u);
    page.line_down();
    r = page.marked_range();
    EXPECT_EQ(r.first, 43u);
    EXPECT_EQ(r.last, 65u);
    page.to_top();  // the mark below the view: still the lines between
    r = page.marked_range();
    // The view is 1..22 and the mark 43 is below it, so the range runs from the bottom row 22 to
    // the mark.
    EXPECT_EQ(r.first, 22u);
    EXPECT_EQ(r.last, 43u);
    page.toggle_mark();
    EXPECT_EQ(page.mark(), 0u);
    page.load("");
    page.toggle_mark();
    EXPECT_EQ(page.mark(), 0u) << "an empty file has no line to mark";
    r = page.marked_range();
    // An empty range has first greater than last.
    EXPECT_GT(r.first, r.last);
}

TEST_F(ViewerPageTest, SaveWritesTheRangeNewOrAppendedAndAFailureIsReported) {
    TempFiles dir({});
    const std::string out = dir.dir + "/SAVED.TXT";
    std::string text = numbered(30);
    text.insert(0, std::string(150, 'x') + "\n");  // line 1 is cut at 140
    page.load(text);
    page.line_down();
    page.toggle_mark();  // mark on line 2 ("line 1")
    ASSERT_TRUE(page.write_range(out, false).ok);
    std::string expected;
    for (int i = 1; i <= 22; ++i) expected += "line " + std::to_string(i) + "\n";
    EXPECT_EQ(read_text_file(out), expected);

    page.toggle_mark();
    page.to_top();
    ASSERT_TRUE(page.write_range(out, true).ok);
    std::string appended = expected + std::string(140, 'x') + "\n";
    for (int i = 1; i <= 21; ++i) appended += "line " + std::to_string(i) + "\n";
    EXPECT_EQ(read_text_file(out), appended);

    ASSERT_TRUE(page.write_range(out, false).ok) << "without append the file is replaced";
    EXPECT_EQ(read_text_file(out), appended.substr(expected.size()));

    bool opened = true;
    // opened reports whether the file was opened. A missing directory leaves it false, with a
    // message in the status.
    const kit::Status failed = page.write_range(dir.dir + "/missing/SAVED.TXT", false, &opened);
    EXPECT_FALSE(failed.ok);
    EXPECT_FALSE(opened);
    EXPECT_FALSE(failed.message.empty());
}

TEST_F(ViewerPageTest, OpenReadsAFileAndRefusesAMissingOne) {
    TempFiles dir({});
    EXPECT_FALSE(page.open(dir.dir + "/NONE.OUT"));
    const std::string name = dir.dir + "/RUN.OUT";
    ASSERT_TRUE(kit::rewrite_file(name, numbered(3)).ok);
    page.load(numbered(50));
    page.page_down();
    page.right();
    page.toggle_mark();
    // Opening resets the top, column and mark left by the earlier load.
    ASSERT_TRUE(page.open(name));
    EXPECT_EQ(page.line_count(), 3u);
    EXPECT_EQ(page.top(), 1u);
    EXPECT_EQ(page.first_column(), 1);
    EXPECT_EQ(page.mark(), 0u);
}

}  // namespace
