// Pictures on a text terminal: the terminal's answer to the graphics query
// (read with a time-out that holds whatever comes), the choice of Sixel,
// braille or half-blocks, and what each way sends.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "platform/kit/screen/term.h"
#include "platform/kit/screen/term_graphics.h"
#include "platform/kit/screen/tests/sixel_reader.h"

namespace zolm::kit {
namespace {

TEST(TermGraphics, TheAnswerIsReadAndKeysTypedMeanwhileKept) {
    const struct {
        const char* what;
        std::vector<std::string> chunks;
        bool answered, sixel;
        int cell_width, cell_height;
        std::string typed;
    } table[] = {
        {"sixel terminal", {"\x1b[6;20;10t\x1b[?64;1;2;4;6;9;15c"}, true, true, 10, 20, ""},
        {"no sixel", {"\x1b[?1;2c"}, true, false, 0, 0, ""},
        // The first number is the terminal's class, not a feature.
        {"class 4", {"\x1b[?4;6c"}, true, false, 0, 0, ""},
        {"answer in pieces", {"\x1b[?6", "2;4c"}, true, true, 0, 0, ""},
        {"keys typed ahead", {"ab\x1b[A\x1bx", "\x1b[?62;4c"}, true, true, 0, 0, "ab\x1b[A\x1bx"},
        {"no answer", {}, false, false, 0, 0, ""},
        {"a key and no answer", {"q\x1b"}, false, false, 0, 0, "q\x1b"},
        {"a cell size of nothing", {"\x1b[6;0;0t\x1b[?1c"}, true, false, 0, 0, "\x1b[6;0;0t"},
        {"a sequence cut short", {"\x1b[1;\x01\x1b[?62c"}, true, false, 0, 0, "\x1b[1;\x01"},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.what);
        MemoryKeyStream in(c.chunks);
        const TerminalAnswer a = read_terminal_answer(in, 1000);
        EXPECT_EQ(a.answered, c.answered);
        EXPECT_EQ(a.sixel, c.sixel);
        EXPECT_EQ(a.cell_width, c.cell_width);
        EXPECT_EQ(a.cell_height, c.cell_height);
        EXPECT_EQ(a.typed, c.typed);
    }
    // What comes after the answer is left for the key decoder.
    MemoryKeyStream in({"\x1b[?62cz"});
    EXPECT_TRUE(read_terminal_answer(in, 1000).answered);
    EXPECT_EQ(in.read_byte(0), 'z');
}

// A terminal that never answers is waited for as long as the time-out
// says, no longer, and one that sends without end does not hold the
// program: both reads end unanswered. The silent terminal runs on a clock
// of its own that each wait for a byte moves on by the wait asked.
TEST(TermGraphics, TheTimeOutHolds) {
    struct Silent : KeyByteStream {
        std::chrono::milliseconds now{5000};
        std::vector<int> waits;
        int read_byte(int timeout_ms) override {
            waits.push_back(timeout_ms);
            now += std::chrono::milliseconds(timeout_ms);
            return kTimeout;
        }
    } silent;
    const TerminalAnswer quiet = read_terminal_answer(silent, 200, [&silent] { return silent.now; });
    EXPECT_FALSE(quiet.answered);
    ASSERT_FALSE(silent.waits.empty());
    EXPECT_EQ(silent.waits.front(), 200);
    EXPECT_EQ(silent.now, std::chrono::milliseconds(5200));

    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    {
        // Bytes put back are read before the terminal's.
        FdKeyStream put_back(fds[0]);
        ASSERT_EQ(::write(fds[1], "b", 1), 1);
        put_back.unread("a\x1b");
        EXPECT_EQ(put_back.read_byte(0), 'a');
        EXPECT_EQ(put_back.read_byte(0), 0x1b);
        EXPECT_EQ(put_back.read_byte(0), 'b');
    }
    ::close(fds[0]);
    ::close(fds[1]);

    struct Flood : KeyByteStream {
        int read_byte(int) override { return 'x'; }
    } flood;
    const TerminalAnswer a = read_terminal_answer(flood, 100);
    EXPECT_FALSE(a.answered);
    EXPECT_FALSE(a.typed.empty());
}

TEST(TermGraphics, TheWayIsChosen) {
    TerminalAnswer sixel;
    sixel.answered = sixel.sixel = true;
    sixel.cell_width = 9;
    sixel.cell_height = 18;
    TerminalAnswer sixel_unsized = sixel;
    sixel_unsized.cell_width = sixel_unsized.cell_height = 0;
    const TerminalAnswer silent;
    const struct {
        const char* forced;
        const TerminalAnswer* answer;
        const char* term;
        GraphicsMode mode;
    } table[] = {
        {nullptr, &sixel, "xterm", GraphicsMode::kSixel},
        // Sixel without the cell size would not know where the picture ends.
        {nullptr, &sixel_unsized, "xterm", GraphicsMode::kBraille},
        {nullptr, &silent, "tmux-256color", GraphicsMode::kBraille},
        {nullptr, &silent, "linux", GraphicsMode::kHalfBlock},
        {"", &sixel, "xterm", GraphicsMode::kSixel},
        {"auto", &silent, "linux", GraphicsMode::kHalfBlock},
        {"BLOCKS", &sixel, "xterm", GraphicsMode::kHalfBlock},
        {"braille", &sixel, "linux", GraphicsMode::kBraille},
        {"Sixel", &silent, "xterm", GraphicsMode::kSixel},
        {"sixels", &silent, "xterm", GraphicsMode::kBraille},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(std::string(c.forced ? c.forced : "(unset)") + " " + c.term);
        EXPECT_EQ(choose_graphics_mode(forced_graphics_mode(c.forced), *c.answer, c.term), c.mode);
    }
}

// A picture of the graphics screen: a frame, a thin diagonal and a bar.
Raster sample_picture() {
    Raster r(640, 480, 1);
    for (int x = 0; x < 640; ++x) r.set(x, 10, 15), r.set(x, 470, 15);
    for (int t = 0; t < 400; ++t) r.set(100 + t, 40 + t, 14);
    for (int y = 300; y < 460; ++y)
        for (int x = 500; x < 560; ++x) r.set(x, y, 12);
    return r;
}

TEST(TermGraphics, SixelShowsTheRasterScaledToTheTerminal) {
    const Raster r = sample_picture();
    const struct {
        int cols, rows, cw, ch, width, height;
    } table[] = {
        {80, 25, 10, 20, 640, 480},          // 800 x 480 above the last row: as high as it can
        {80, 25, 6, 13, 416, 312},           // smaller cells: reduced
        {200, 60, 10, 20, 1573, 1180},       // a large terminal: enlarged
        {80, 25, 0, 0, 512, 384},            // cell size unknown: 8 x 16
        {300, 100, 1000, 1000, 4096, 3072},  // a huge cell told: no larger than a screen
    };
    for (const auto& c : table) {
        SCOPED_TRACE(std::to_string(c.cols) + "x" + std::to_string(c.rows) + " cells of " + std::to_string(c.cw));
        const TermCanvas canvas{GraphicsMode::kSixel, c.cols, c.rows, c.cw, c.ch};
        int w, h;
        sixel_size(r, canvas, w, h);
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
        const std::string out = term_picture(r, canvas);
        EXPECT_EQ(out.substr(0, 6), "\x1b[?25l");
        EXPECT_NE(out.find("\x1b[2J\x1b[1;1H\x1bP"), std::string::npos);
        const kit_test::SixelImage img = kit_test::read_sixel(out);
        ASSERT_EQ(img.width, w);
        ASSERT_EQ(img.height, h);
        const Raster want = scaled_raster(r, w, h);
        int wrong = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) wrong += img.at(x, y) != want.at(x, y);
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(img.colours[14], (std::array<int, 3>{100, 100, 33}));  // yellow
        EXPECT_EQ(img.colours[1], (std::array<int, 3>{0, 0, 67}));       // blue
    }
}

// A reduction keeps one-pixel lines, and fills take their colour.
TEST(TermGraphics, ScalingKeepsThinLines) {
    const Raster r = sample_picture();
    const Raster half = scaled_raster(r, 320, 240);
    EXPECT_EQ(raster_background(r), 1);
    for (int x = 0; x < 320; x += 7) EXPECT_EQ(half.at(x, 5), 15) << x;
    for (int t = 0; t < 200; t += 9) EXPECT_EQ(half.at(50 + t, 20 + t), 14) << t;
    EXPECT_EQ(half.at(260, 200), 12);
    EXPECT_EQ(half.at(200, 40), 1);
}

TEST(TermGraphics, BrailleCellsCarryTwoByFourDots) {
    // One raster pixel per dot: 160 x 100 on 80 x 25 cells.
    Raster r(160, 100);
    r.set(0, 0, 14);  // cell 0: dots 1 and 8 in yellow
    r.set(1, 3, 14);
    for (int y = 0; y < 4; ++y)  // cell 1: a red fill with one white dot
        for (int x = 2; x < 4; ++x) r.set(x, y, 4);
    r.set(3, 2, 15);
    const std::string out = term_picture(r, TermCanvas{GraphicsMode::kBraille, 80, 25, 0, 0});
    const std::string row1 = "\x1b[1;1H\x1b[0;93;40m\u2881\x1b[0;97;41m\u2820\x1b[0;97;40m ";
    EXPECT_NE(out.find(row1), std::string::npos);
    std::size_t cells = 0;
    for (std::size_t at = 0; at < out.size(); ++at)
        if (out[at] == ' ' || out[at] == '\xE2') ++cells;  // a blank cell, or a braille one
    EXPECT_EQ(cells, 80u * 25u);

    // A text drawn on the picture is written in characters over the cells
    // its strokes fill, centred, in its colour; one running up the picture
    // is written down a column.
    Raster texts(160, 100);
    for (int x = 60; x < 100; ++x) texts.set(x, 41, 10);  // the strokes of "TITLE"
    texts.labels.push_back({60, 40, 99, 43, false, 10, "TITLE"});
    texts.labels.push_back({0, 40, 3, 59, true, 14, "Y"});
    // A later text whose strokes' box covers the first one's characters
    // (an axis title below tick numbers) leaves them standing.
    texts.labels.push_back({40, 30, 119, 47, false, 12, "AXIS"});
    const std::string shown = term_picture(texts, TermCanvas{GraphicsMode::kBraille, 80, 25, 0, 0});
    const std::size_t row11 = shown.find("\x1b[11;1H");
    ASSERT_NE(row11, std::string::npos);
    const std::string row = shown.substr(row11, shown.find("\x1b[12;1H") - row11);
    EXPECT_NE(row.find("\x1b[0;92;40mTITLE"), std::string::npos) << row;
    EXPECT_EQ(row.find("\xE2"), std::string::npos) << row;  // no stroke dots left around it
    EXPECT_NE(shown.find("\x1b[13;1H\x1b[0;93;40mY"), std::string::npos);
    EXPECT_NE(shown.find("\x1b[0;91;40mAXIS"), std::string::npos);

    // A larger terminal is covered whole.
    const std::string big = term_picture(r, TermCanvas{GraphicsMode::kBraille, 120, 40, 0, 0});
    EXPECT_NE(big.find("\x1b[40;1H"), std::string::npos);
    EXPECT_EQ(big.find("\x1b[41;1H"), std::string::npos);
}

// The cells of row (from 1) of a picture sent to a terminal, one code point
// each, control sequences left out.
std::u32string picture_row(const std::string& out, int row) {
    const std::string from = "\x1b[" + std::to_string(row) + ";1H", to = "\x1b[" + std::to_string(row + 1) + ";1H";
    const std::size_t a = out.find(from);
    if (a == std::string::npos) return {};
    const std::size_t b = std::min(out.find(to, a), out.size());
    std::u32string cells;
    for (std::size_t i = a + from.size(); i < b;) {
        const auto c = static_cast<unsigned char>(out[i]);
        if (c == 0x1b) {
            while (i < b && !(out[i] >= 0x40 && out[i] <= 0x7E && out[i] != '[')) ++i;
            ++i;
            continue;
        }
        if (c < 0x80) {
            cells += static_cast<char32_t>(c);
            ++i;
        } else {
            cells += static_cast<char32_t>(((c & 0x0F) << 12) | ((out[i + 1] & 0x3F) << 6) | (out[i + 2] & 0x3F));
            i += 3;
        }
    }
    return cells;
}

// A frame's edge with tick labels below it, on a terminal of 132 x 43
// cells where a label's box reaches into the edge's row of cells: the edge
// stays whole (no blank cell along it), the label stands in characters
// below it, and half-blocks show no grey cell: none where the label's
// strokes were (a cell keeps the picture's background there), none under
// the white of the frame's side.
TEST(TermGraphics, AFrameEdgeStaysWholeBesideItsLabels) {
    Raster r(640, 480);
    for (int x = 80; x <= 600; ++x) r.set(x, 430, 15);
    for (int y = 100; y <= 430; ++y) r.set(80, y, 15);  // the frame's left side
    for (int k = 0; k < 5; ++k) {
        const int x = 100 + 120 * k;
        for (int y = 431; y < 433; ++y) r.set(x, y, 15);
        for (int y = 436; y < 446; ++y) r.set(x - 3, y, 15), r.set(x + 3, y, 15);  // the strokes of the label
        r.labels.push_back({x - 4, 434, x + 4, 447, false, 15, std::to_string(k)});
    }
    for (const GraphicsMode mode : {GraphicsMode::kBraille, GraphicsMode::kHalfBlock}) {
        SCOPED_TRACE(mode == GraphicsMode::kBraille ? "braille" : "half-blocks");
        const std::string out = term_picture(r, TermCanvas{mode, 132, 43, 0, 0});
        const int edge = 430 * 43 / 480 + 1, first = 80 * 132 / 640, last = 600 * 132 / 640;
        const std::u32string row = picture_row(out, edge);
        ASSERT_GT(row.size(), static_cast<std::size_t>(last));
        for (int col = first; col <= last; ++col) EXPECT_NE(row[static_cast<std::size_t>(col)], U' ') << col;
        const std::u32string labels = picture_row(out, 446 * 43 / 480 + 1);
        for (int k = 0; k < 5; ++k) EXPECT_NE(labels.find(static_cast<char32_t>('0' + k)), std::u32string::npos) << k;
        EXPECT_EQ(out.find(";47m"), std::string::npos);  // a grey background
    }
}

// Two texts of a key 0.2 inch apart fall in one row of cells: each keeps
// its characters, the later one on the next row (the side its middle lies
// on), and a text with no room left beside it still never hides a word.
TEST(TermGraphics, TextsInOneRowOfCellsTakeRowsOfTheirOwn) {
    Raster r(640, 480);
    r.labels.push_back({300, 190, 348, 200, false, 15, "MEDIAN"});
    r.labels.push_back({300, 203, 332, 213, false, 15, "MEAN"});
    // A title under an axis label, the two boxes overlapping.
    r.labels.push_back({280, 440, 328, 452, false, 15, "HEIGHT"});
    r.labels.push_back({250, 446, 360, 458, false, 15, "SCATTER PLOT"});
    for (const GraphicsMode mode : {GraphicsMode::kBraille, GraphicsMode::kHalfBlock}) {
        SCOPED_TRACE(mode == GraphicsMode::kBraille ? "braille" : "half-blocks");
        const std::string out = term_picture(r, TermCanvas{mode, 80, 25, 0, 0});
        // Rows 11 and 12 (from 1) hold the key, rows 24 and 25 the texts at the bottom.
        EXPECT_NE(picture_row(out, 11).find(U"MEDIAN"), std::u32string::npos);
        EXPECT_NE(picture_row(out, 12).find(U"MEAN"), std::u32string::npos);
        const std::u32string both = picture_row(out, 23) + picture_row(out, 24) + picture_row(out, 25);
        EXPECT_NE(both.find(U"HEIGHT"), std::u32string::npos);
        EXPECT_NE(both.find(U"SCATTER PLOT"), std::u32string::npos);
    }
}

// Tick labels crowded side by side in their row of cells (a histogram's
// X axis on a narrow terminal) keep to their row, moved along it, never
// into the axis title's row below (where "18.0" stood beside "Y").
TEST(TermGraphics, TickLabelsKeepToTheirRow) {
    Raster r(640, 480);
    const int top = 424, bottom = 436;  // row 23 of 25 (from 1)
    r.labels.push_back({280, top, 303, bottom, false, 15, "17.0"});
    r.labels.push_back({306, top, 329, bottom, false, 15, "17.5"});
    r.labels.push_back({332, top, 355, bottom, false, 15, "18.0"});
    r.labels.push_back({236, 446, 243, 458, false, 15, "Y"});
    for (const GraphicsMode mode : {GraphicsMode::kBraille, GraphicsMode::kHalfBlock}) {
        SCOPED_TRACE(mode == GraphicsMode::kBraille ? "braille" : "half-blocks");
        const std::string out = term_picture(r, TermCanvas{mode, 80, 25, 0, 0});
        const std::u32string ticks = picture_row(out, 23), title = picture_row(out, 24);
        for (const char32_t* t : {U"17.0", U"17.5", U"18.0"}) EXPECT_NE(ticks.find(t), std::u32string::npos);
        EXPECT_NE(title.find(U"Y"), std::u32string::npos);
        EXPECT_EQ(title.find(U"18.0"), std::u32string::npos);
        EXPECT_EQ(picture_row(out, 22).find(U"18.0"), std::u32string::npos);
    }
}

}  // namespace
}  // namespace zolm::kit
