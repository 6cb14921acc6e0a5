#include <gtest/gtest.h>

#include <string>

#include "platform/kit/pictures/raster.h"
#include "platform/kit/screen/term.h"
#include "platform/kit/screen/term_output.h"

namespace zolm::kit {
namespace {

TEST(TermWriter, AttributesBecomeSgrSequences) {
    const TermWriter blink(true), bright(false);
    const std::vector<std::tuple<int, const char*, const char*>> table = {
        {0x07, "\x1b[0;37;40m", "\x1b[0;37;40m"},     // grey on black
        {0x1F, "\x1b[0;97;44m", "\x1b[0;97;44m"},     // bright white on blue
        {0x4E, "\x1b[0;93;41m", "\x1b[0;93;41m"},     // yellow on red
        {0x30, "\x1b[0;30;46m", "\x1b[0;30;46m"},     // black on cyan
        {0x8C, "\x1b[0;91;40;5m", "\x1b[0;91;100m"},  // blink, or bright background
        {0xF9, "\x1b[0;94;47;5m", "\x1b[0;94;107m"},
    };
    for (const auto& [attr, b, h] : table) {
        EXPECT_EQ(blink.sgr(static_cast<std::uint8_t>(attr)), b) << attr;
        EXPECT_EQ(bright.sgr(static_cast<std::uint8_t>(attr)), h) << attr;
    }
}

TEST(TermWriter, FirstUpdateDrawsAllThenOnlyChangedCells) {
    TermWriter w;
    CellBuffer cells;
    EXPECT_EQ(w.enter(), "\x1b[?1049h\x1b[0m\x1b[H\x1b[2J");
    const std::string first = w.update(cells);
    EXPECT_EQ(first.substr(0, 22), "\x1b[?25l\x1b[1;1H\x1b[0;37;40m");
    EXPECT_NE(first.find(std::string(80, ' ')), std::string::npos);
    EXPECT_EQ(first.substr(first.size() - 12), "\x1b[1;1H\x1b[?25h");

    // One changed cell: move there, colour, glyph, cursor back.
    cells.put(5, 10, Cell{'X', 0x1F});
    EXPECT_EQ(w.update(cells), "\x1b[?25l\x1b[6;11H\x1b[0;97;44mX\x1b[1;1H\x1b[?25h");
    // Nothing changed: nothing to send.
    EXPECT_EQ(w.update(cells), "");
    // Two neighbours in the same colour: one move; a CP437 box line as UTF-8.
    cells.put(5, 11, Cell{196, 0x1F});
    cells.put(5, 12, Cell{'Y', 0x1F});
    cells.set_cursor(5, 13);
    EXPECT_EQ(w.update(cells), "\x1b[?25l\x1b[6;12H\xe2\x94\x80Y\x1b[?25h");
    // A cell changed and changed back before the update is not sent.
    cells.put(0, 0, Cell{'Q', 0x07});
    cells.put(0, 0, Cell{' ', 0x07});
    EXPECT_EQ(w.update(cells), "");
    // Cursor only.
    cells.set_cursor(24, 79);
    EXPECT_EQ(w.update(cells), "\x1b[25;80H");
    cells.set_cursor_visible(false);
    EXPECT_EQ(w.update(cells), "\x1b[?25l");
    // After the last column the terminal's position is not trusted.
    cells.put(2, 79, Cell{'E', 0x07});
    cells.put(3, 0, Cell{'F', 0x07});
    EXPECT_EQ(w.update(cells), "\x1b[3;80H\x1b[0;37;40mE\x1b[4;1HF\x1b[25;80H");
    // A short gap of unchanged cells in the same colour is written again;
    // a longer one, or one in another colour, is skipped with a move.
    cells.put(7, 0, Cell{'A', 0x07});
    cells.put(7, 3, Cell{'B', 0x07});
    cells.put(7, 9, Cell{'C', 0x07});
    cells.put(5, 13, Cell{'D', 0x1F});
    cells.put(5, 15, Cell{'E', 0x1F});
    EXPECT_EQ(w.update(cells),
              "\x1b[6;14H\x1b[0;97;44mD\x1b[6;16HE"
              "\x1b[8;1H\x1b[0;37;40mA  B\x1b[8;10HC\x1b[25;80H");
    // After invalidate() the whole screen is sent again.
    w.invalidate();
    EXPECT_GT(w.update(cells).size(), 2000u);
}

// A raster is shown in half-block cells: the upper and lower pixel of a cell
// in their colours, the brighter one as the glyph.
TEST(TermWriter, RasterInHalfBlocks) {
    TermWriter w;
    Raster r(80, 50);
    r.set(0, 0, 14);  // cell (0, 0): yellow above, black below
    r.set(1, 0, 1);   // cell (0, 1): blue above, light red below
    r.set(1, 1, 12);
    const std::string out = w.raster(r);
    // The cursor hidden and the terminal cleared first.
    const std::string clear = "\x1b[?25l\x1b[0;37;40m\x1b[2J";
    const std::string start =
        clear + "\x1b[1;1H" + w.sgr(0x0E) + "\u2580" + w.sgr(0x1C) + "\u2584" + w.sgr(0x00) + "\u2580";
    EXPECT_EQ(out.substr(0, start.size()), start);
    std::size_t glyphs = 0;
    for (std::size_t at = out.find("\u2580"); at != std::string::npos; at = out.find("\u2580", at + 1)) ++glyphs;
    EXPECT_EQ(glyphs, 80u * 25u - 1u);
    // A raster larger than the screen: each block takes the colour drawn
    // most in it, not what a sample would hit.
    Raster big(800, 500);
    big.set(5, 3, 10);
    const std::string head = "\x1b[1;1H" + w.sgr(0x0A);
    EXPECT_EQ(w.raster(big).substr(clear.size(), head.size()), head);
    // Afterwards the terminal is cleared and the text cells drawn again in
    // full.
    CellBuffer cells;
    const std::string back = w.update(cells);
    const std::string cleared = "\x1b[?25l\x1b[0m\x1b[2J";
    EXPECT_EQ(back.substr(0, cleared.size()), cleared);
    EXPECT_NE(back.find(std::string(80, ' ')), std::string::npos);
}

TEST(TermWriter, LeaveRestoresTheTerminal) {
    EXPECT_EQ(TermWriter::leave(), "\x1b[?1036;1039r\x1b[0m\x1b[?25h\x1b[?1049l");
}

TEST(Terminal, TerminalTypesWithoutXtermSequencesGetAMessage) {
    for (const char* known : {"xterm", "xterm-256color", "screen.xterm-256color", "tmux-256color", "linux",
                              "rxvt-unicode-256color", "Eterm", "st-256color", "alacritty", "xterm-kitty"})
        EXPECT_EQ(terminal_type_message(known), "") << known;
    // A video terminal of the DEC line or a plain ANSI one has no alternate
    // screen, no 16 colours and no UTF-8: it is refused, not sent xterm's
    // sequences.
    for (const char* refused : {"vt52", "vt100", "vt102", "vt220", "vt520", "ansi"})
        EXPECT_EQ(terminal_type_message(refused), std::string("The screen needs an xterm-like terminal; TERM=") +
                                                      refused +
                                                      " is not one it knows. Set TERM to the "
                                                      "terminal's type (as TERM=xterm-256color) and start again.");
    // What TERM holds is shown as plain characters only, and not at length.
    EXPECT_EQ(terminal_type_message("a\x1b]0;x\a"),
              "The screen needs an xterm-like terminal; TERM=a?]0;x? is not one it knows. Set TERM to the "
              "terminal's type (as TERM=xterm-256color) and start again.");
    EXPECT_NE(terminal_type_message(std::string(200, 'q').c_str()).find("TERM=" + std::string(40, 'q') + " is"),
              std::string::npos);
}

TEST(Terminal, TooSmallGetsAClearMessage) {
    EXPECT_EQ(terminal_size_message(80, 25), "");
    EXPECT_EQ(terminal_size_message(132, 50), "");
    EXPECT_EQ(terminal_size_message(79, 25),
              "The screen needs a terminal of at least 80 columns and 25 rows; "
              "this one has 79 columns and 25 rows. Enlarge it and start again.");
    EXPECT_NE(terminal_size_message(80, 24), "");
}

}  // namespace
}  // namespace zolm::kit
