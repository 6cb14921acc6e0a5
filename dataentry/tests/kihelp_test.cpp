// The help file's topics and pages, and the help viewer on the headless
// screen.
#include <gtest/gtest.h>

#include "dataentry/screens/kihelp.h"
#include "dataentry/tests/kiscreen.h"

namespace {

using namespace zolm::ki;
namespace curses = zolm::curses;
using Lines = std::vector<std::string>;

TEST(HelpFile, TopicsComeBeforeTheFirstSeparatorAndPagesAfter) {
    const std::string text =
        "One\r\nTwo\nThree\n!@#$% one\nOne\nfirst page\n!@#$%\nTwo\n" + std::string(100, 'x') + "\n";
    const Lines lines = helplines(text);
    EXPECT_EQ(lines.size(), 10u);  // the 100 characters make two rows of the viewer
    EXPECT_EQ(lines[8], std::string(70, 'x'));
    EXPECT_EQ(helptopics(lines), (Lines{"One", "Two", "Three"}));
    EXPECT_EQ(helppagelines(lines, "One"), (Lines{"One", "first page"}));
    EXPECT_EQ(helppagelines(lines, "Two"), (Lines{"Two", std::string(70, 'x'), std::string(30, 'x')}));
    EXPECT_EQ(helppagelines(lines, "Three"), std::nullopt);

    // Without a separator every line is a topic and none has a page.
    const Lines plain = helplines("a\nb\n");
    EXPECT_EQ(helptopics(plain), (Lines{"a", "b"}));
    EXPECT_EQ(helppagelines(plain, "a"), std::nullopt);

    // A page holds its topic line and at most 15 more.
    std::string longer = "T\n!@#$%\nT\n";
    for (int i = 1; i <= 20; ++i) longer += "line " + std::to_string(i) + "\n";
    const auto page = helppagelines(helplines(longer), "T");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->size(), 16u);
    EXPECT_EQ(page->back(), "line 15");
}

struct HelpViewer : ki_test::KiScreen {
    std::string file;
    void SetUp() override {
        KiScreen::SetUp();
        // 15 topics, each with a page of one line.
        std::string list, pages;
        for (int i = 1; i <= 15; ++i) {
            const std::string t = "Topic " + std::to_string(i);
            list += t + "\n";
            pages += "!@#$%\n" + t + "\npage of " + t + "\n";
        }
        tmp.put("kihlp.hlp", list + pages);
        file = tmp / "kihlp.hlp";
    }
};

TEST_F(HelpViewer, ListScrollsAndPagesAndEscOnAPageLeavesTheHelp) {
    // Down 14 times from the first topic: the list scrolls by one.
    std::string script;
    for (int i = 0; i < 14; ++i) script += "<Down>";
    keys(script);
    auto shown = shown_at_end([&] { helpmenu(file, settings); });
    ASSERT_EQ(shown.size(), 25u);
    EXPECT_EQ(shown[3].substr(35, 11), "HELP TOPICS");
    EXPECT_EQ(shown[4].substr(5, 7), "Topic 2");
    EXPECT_EQ(shown[17].substr(5, 8), "Topic 15");
    EXPECT_EQ(bells, 0);

    keys("<Down><Down><Enter>");
    shown = shown_at_end([&] { helpmenu(file, settings); });
    EXPECT_EQ(shown[3].substr(5, 7), "Topic 3");
    EXPECT_EQ(shown[4].substr(5, 15), "page of Topic 3");
    EXPECT_EQ(shown[5].substr(5, 10), std::string(10, ' '));
    EXPECT_EQ(shown[20].substr(5, 50), "              <Press any key to return to help top");

    // Esc on a page closes the list too; a bell at the first topic.
    keys("<Up><Enter><Esc>");
    helpmenu(file, settings);
    EXPECT_EQ(keys_left(), 0u);
    EXPECT_EQ(bells, 1);
    EXPECT_EQ(row(3, 0), std::string(80, ' '));
}

TEST_F(HelpViewer, PagingAndRightKey) {
    keys("<PgDn><PgDn><PgUp><PgUp><Right>");
    helpmenu(file, settings);
    EXPECT_EQ(bells, 2);  // no third page, no page before the first
    EXPECT_EQ(curses::getch(), curses::key::alt('F'));

    keys("<PgDn>");
    const auto shown = shown_at_end([&] { helpmenu(file, settings); });
    EXPECT_EQ(shown[4].substr(5, 8), "Topic 15");
    EXPECT_EQ(shown[5].substr(5, 8), std::string(8, ' '));
}

TEST_F(HelpViewer, MissingFileAndMissingPageGiveMessages) {
    keys("");
    const auto shown = shown_at_end([&] { helpmenu(tmp / "none.hlp", settings); });
    EXPECT_EQ(shown[11].substr(14, 38), "\xB3  Data Entry help file not installed.");

    tmp.put("nopage.hlp", "Alone\n");
    keys("<Enter>x<Esc>");
    helpmenu(tmp / "nopage.hlp", settings);
    EXPECT_EQ(bells, 1);  // the message box
    EXPECT_EQ(keys_left(), 0u);
}

}  // namespace
