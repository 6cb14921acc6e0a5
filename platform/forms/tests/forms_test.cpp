// The forms kit on the headless screen: text buffers, a framed window
// browsing a buffer by key script, and the Esc poll that leaves other keys
// for the form.
#include <gtest/gtest.h>

#include <memory>

#include "platform/forms/keys.h"
#include "platform/forms/tests/forms_test_support.h"
#include "platform/forms/textbuf.h"
#include "platform/forms/window.h"

namespace {

using namespace zolm;

using forms_test::headless;
using forms_test::row_text;

TEST(FormsTextBuffer, LinesAreCutAndRowsGrow) {
    forms::TextBuffer b(3, 5);
    EXPECT_TRUE(b.append_line("abcdefg"));
    EXPECT_EQ(b.line(0), "abcde");
    EXPECT_TRUE(b.append_to_row(2, "xy"));
    EXPECT_TRUE(b.append_to_row(2, "zuvw"));
    EXPECT_EQ(b.lines(), 3);
    EXPECT_EQ(b.line(1), "");
    EXPECT_EQ(b.line(2), "xyzuv");
    EXPECT_FALSE(b.append_line("full"));
    EXPECT_FALSE(b.append_to_row(3, "beyond"));
    EXPECT_EQ(b.line(7), "");
    EXPECT_EQ(b.widest(), 5);
}

// A framed window of 3 rows and 10 columns over a buffer of 20 lines: the
// keys scroll it, and Esc or a leaving key end the browse.
TEST(FormsWindow, BrowsesABufferByKeys) {
    forms::TextBuffer b(80, 500);
    for (int i = 0; i < 20; ++i) b.append_line("line " + std::to_string(i) + (i == 3 ? " and more text" : ""));
    const struct {
        const char* script;
        int ended;
        int line, col;  // the scroll position after the keys
    } cases[] = {
        {"<Down><Down><Right><Esc>", forms::key::kEsc, 2, 1},
        {"<PgDn><PgDn><Up><F2>", forms::key::kF2, 5, 0},
        {"<End><Right><Right><Right><Right><Right><Right><Right><Right><Right><Esc>", forms::key::kEsc, 17, 9},
        {"<End><Home><Up><Left>x<Esc>", forms::key::kEsc, 0, 0},
    };
    for (const auto& c : cases) {
        kit::Screen s = headless(c.script);
        forms::Window w(s, 3, 1, 0, 5, 11, 0x1F, kit::kFrameSingle, " VIEW ");
        w.clear();
        forms::Keys keys(s);
        const int leave[] = {forms::key::kF2};
        EXPECT_EQ(w.browse(b, keys, leave), c.ended) << c.script;
        EXPECT_EQ(w.first_line(), c.line) << c.script;
        EXPECT_EQ(w.first_col(), c.col) << c.script;
        // The shown rows are the buffer's from the scroll position.
        for (int r = 0; r < 3; ++r) {
            std::string want(b.line(c.line + r));
            want = want.size() > static_cast<std::size_t>(c.col) ? want.substr(static_cast<std::size_t>(c.col)) : "";
            want.resize(10, ' ');
            EXPECT_EQ(row_text(s, 2 + r, 1, 10), want) << c.script << " row " << r;
        }
        EXPECT_EQ(row_text(s, 1, 0, 12), "\xDA\xC4\xC4 VIEW \xC4\xC4\xBF");
        EXPECT_EQ(s.cells().at(2, 1).attr, 0x1F);
    }
}

TEST(FormsKeys, EscapePollLeavesOtherKeys) {
    kit::Screen s = headless("a<Esc><F1>");
    forms::Keys keys(s);
    EXPECT_FALSE(keys.escape_waiting());
    EXPECT_EQ(keys.wait(), 'a');
    EXPECT_TRUE(keys.escape_waiting());
    EXPECT_FALSE(keys.escape_waiting());
    EXPECT_EQ(keys.wait(), forms::key::kF1);
    EXPECT_FALSE(keys.escape_waiting());
}

}  // namespace
