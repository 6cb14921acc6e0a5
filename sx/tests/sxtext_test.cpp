#include "sx/core/sxtext.h"

#include "flib/runtime/base/reset.h"
#include "sx/tests/sx_test_util.h"

namespace sx_test {
namespace {

using SxText = SxScreenTest;

TEST_F(SxText, FlipAndBrightForms) {
    EXPECT_EQ(WXFLIP(48), 12);    // Menu gives the configured Flip
    EXPECT_EQ(WXFLIP(63), 48);    // Titl gives Menu
    EXPECT_EQ(WXFLIP(31), 121);   // bright white on blue: blue on white, bright kept
    EXPECT_EQ(WXFLIP(158), 233);  // blink and bright kept
    sxscreen().WXattr[kFlip] = 77;
    EXPECT_EQ(WXFLIP(48), 77);
    EXPECT_EQ(WXBRIT(48), 63);  // Menu gives Brit
    EXPECT_EQ(WXBRIT(31), 23);
    EXPECT_EQ(WXBRIT(7), 15);
}

TEST_F(SxText, VideoModes) {
    struct Case {
        int in, out;
    } cases[] = {{2, 2}, {3, 3}, {7, 7}, {15, 2}, {18, 3}, {0, 3}, {19, 3}};
    for (const auto& c : cases) {
        std::int32_t m = c.in;
        XVIDEO(m);
        EXPECT_EQ(m, c.out) << c.in;
    }
}

TEST_F(SxText, ItoaLeftJustifies) {
    std::string t;
    int n = 0;
    WXITOA(42, t, n);
    EXPECT_EQ(t, "42");
    EXPECT_EQ(n, 2);
    WXITOA(-99999, t, n);
    EXPECT_EQ(t, "-99999");
    WXITOA(1234567, t, n);
    EXPECT_EQ(t, "******");
    EXPECT_EQ(n, 6);
}

TEST_F(SxText, BldwCentresKeepsColourAndErasesWithNegativeUnit) {
    scr->define_window(5, 3, 0, 3, 79, 0x1F);
    scr->clear_window(5);
    WXBLDW(5, 0, -40, "0123456789", 0);
    EXPECT_EQ(row(3, 35, 44), "0123456789");
    EXPECT_EQ(attr(3, 35), 0x1F);
    WXBLDW(5, 0, 0, "abc       ", 0x4E);  // positive unit: no trailing blanks
    EXPECT_EQ(row(3, 0, 4), "abc  ");
    EXPECT_EQ(attr(3, 0), 0x4E);
    EXPECT_EQ(attr(3, 3), 0x1F);
    EXPECT_EQ(scr->window(5)->attr, 0x1F);  // colour restored after the write
    WXBLDW(-5, 0, 34, "xy        ", 0);     // negative unit erases the old tail
    EXPECT_EQ(row(3, 34, 45), "xy        9 ");
    WXBLDW(5, 0, -40, "     ", 0);  // all blank: centred on its full length
    EXPECT_EQ(row(3, 38, 42), "     ");
}

class SxMessage : public SxScreenTest {
protected:
    void SetUp() override {
        SxScreenTest::SetUp();
        sx_define_windows();
        scr->clear_window(wunit::kStatus);
    }
};

TEST_F(SxMessage, LongMessageSpansToTheRightEdgeOnly) {
    const std::string msg(79, 'm');
    SXERR(msg);
    const auto w = scr->window(wunit::kMessage);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->left, 0);
    EXPECT_EQ(w->right, 79);
    EXPECT_EQ(row(0), " " + msg);
    EXPECT_EQ(attr(0, 79), 12);
    EXPECT_TRUE(sxscreen().Qwarn);
    EXPECT_EQ(sxscrc().text, msg);
}

// A message longer than its room (a file of a deep directory named in it)
// keeps what says what happened and why: only the names in it (a word with
// a "/" or a "." inside) are shortened in their middle, each keeping its
// start and its own name, and only as far as the row demands. In the
// editor a message that cannot be so shortened to fit beside the flags
// takes the row. The message is kept whole for the errors and a redraw.
TEST_F(SxMessage, ALongMessageKeepsItsWordsAndShortensOnlyNames) {
    const std::string d90(90, 'd'), e30(30, 'e');
    const std::string sav = "a_save_file_with_a_very_long_name_that_goes_on_and_on_beyond_the_line.sav";
    const struct {
        bool editor;
        std::string message, shown;
    } cases[] = {
        {false, "cannot write /" + d90 + "/full.plt: File too large",
         "cannot write /" + d90.substr(0, 14) + "..." + d90.substr(0, 23) + "/full.plt: File too large"},
        {true, "3 lines read from /" + d90 + "/ins.inp",
         "3 lines read from /" + d90.substr(0, 7) + "..." + d90.substr(0, 10) + "/ins.inp"},
        {false, "Output " + sav + " is a save file of the package: nothing was written.",
         "Output a_sav...the_line.sav is a save file of the package: nothing was written."},
        // A short name is never cut: the message fits.
        {false, "Output ZOLM90.CFG is the configuration file of the package: nothing ran.",
         "Output ZOLM90.CFG is the configuration file of the package: nothing ran."},
        // Two names: the longer gives first.
        {false, "copy /" + e30 + "/x to /" + d90 + "/y: disk full",
         "copy /" + e30 + "/x to /" + d90.substr(0, 6) + "..." + d90.substr(0, 14) + "/y: disk full"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        sxview().Active = c.editor;
        SXERR(c.message);
        EXPECT_EQ(sx_trim(row(0)), " " + c.shown);
        EXPECT_EQ(sxscrc().text, c.message);
        EXPECT_EQ(sx_unread_message(), c.message);
    }
    sxview().Active = false;
}

// A message longer than three rows ends its third row at a word, marked
// that more was said, never in a word; a key's name it ends with stays.
TEST_F(SxMessage, AMessageLongerThanThreeRowsIsCutAtAWord) {
    std::string words;
    for (int i = 0; i < 40; ++i) words += (words.empty() ? "" : " ") + std::string("word") + std::to_string(i * 7);
    const struct {
        std::string message, last_row_ends;
    } cases[] = {
        {words, " word196 word203 ..."},
        {words + "  <Press any key>", " word182 word189 ...  <Press any key>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        SXERR(c.message);
        const std::string third(sx_trim(row(2)));
        EXPECT_TRUE(third.ends_with(c.last_row_ends)) << third;
        for (int r = 0; r < 3; ++r) EXPECT_LE(sx_trim(row(r)).size(), 80u);
        EXPECT_EQ(sxscrc().text, c.message);
        SXMSGCLR();
    }
}

TEST_F(SxMessage, SecondMessageLeavesNoTailOfTheFirst) {
    SXERR("A rather long first message");
    SXERR("Short");
    EXPECT_EQ(row(0, 0, 30), " Short" + std::string(25, ' '));
    EXPECT_EQ(attr(0, 3), 12);
    EXPECT_EQ(attr(0, 20), 63);  // the old area is back in the status colour
    EXPECT_EQ(scr->window(wunit::kMessage)->right, 7);
}

TEST_F(SxMessage, AnyKeyBlinksWaitsAndClears) {
    start("x");
    sx_define_windows();
    SXANYKEY("Disk full");
    ASSERT_EQ(backend->waits.size(), 1u);
    const auto& w = backend->waits[0];
    EXPECT_EQ(row_text(w, 0, 0, 27), " Disk full  <Press any key> ");
    EXPECT_EQ(w.at(0, 1).attr, 12 + 128);
    EXPECT_EQ(sxscreen().WXattr[kErr], 12);
    EXPECT_FALSE(sxscreen().Qwarn);
    EXPECT_TRUE(sxscreen().Qfixit);
    EXPECT_EQ(row(0, 0, 10), std::string(11, ' '));
}

TEST_F(SxMessage, RedrawShowsTheKeptMessageAgain) {
    kit::ScreenImage img{};
    scr->save(img);
    SXERR("Kept");
    scr->clear_window(wunit::kWhole);
    SXREDRAW(img);
    EXPECT_EQ(row(0, 0, 5), " Kept ");
    EXPECT_TRUE(scr->cursor_visible());
    // The image now holds the redrawn screen.
    EXPECT_EQ(img[2], 'K');

    int legends = 0;
    services().editor.key_legend = [&](int h) { legends += 1 + h; };
    SXMSGCLR();
    SXREDRAW(img);
    EXPECT_EQ(legends, 1);
    EXPECT_EQ(row(0, 0, 5), std::string(6, ' '));
}

}  // namespace
}  // namespace sx_test

namespace sx_test {
namespace {

TEST(SxScreenBlock, LayoutAndRoundTrip) {
    reset_library();
    SXSCREEN s = sxscreen();
    s.Maxrow = 21;
    s.JBLun = -2;
    s.Qrecord = true;
    s.Qmacmod = true;
    s.Macros[9] = 300;
    s.Macbuf[41] = -5;
    const auto b = pack_sxscreen(s);
    EXPECT_EQ(b[0], 21);
    EXPECT_EQ(b[14], 0xFE);
    EXPECT_EQ(b[17], 0xFF);
    EXPECT_EQ(b[22], 31);                     // Text
    EXPECT_EQ(b[46], 12);                     // Err
    EXPECT_EQ(b[50] | b[51] << 8, 427);       // FKEY(1): ESCAPE
    EXPECT_EQ(b[210] | b[211] << 8, 0xFFFF);  // FKEY(81)
    EXPECT_EQ(b[230] | b[231] << 8, 300);     // Macros(10)
    EXPECT_EQ(b[312] | b[313] << 8, 0xFFFB);  // Macbuf(41)
    EXPECT_EQ(b[317], 1);                     // Qrecord
    EXPECT_EQ(b[322], 1);                     // Qmacmod
    EXPECT_EQ(b[323], 0);
    SXSCREEN back;
    unpack_sxscreen(b, back);
    EXPECT_EQ(pack_sxscreen(back), b);
    EXPECT_TRUE(back.Qrecord);
    EXPECT_EQ(back.JBLun, -2);
}

}  // namespace
}  // namespace sx_test
