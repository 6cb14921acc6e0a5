// A window of the forms kit on the kit's screen: a rectangle with an
// optional frame and title, that writes text at its rows and shows a text
// buffer scrolled to a line and a column. Rows and columns count from 0
// inside the frame.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/forms/keys.h"
#include "platform/forms/textbuf.h"
#include "platform/kit/screen/screen.h"

namespace zolm::forms {

class Window {
public:
    // The window on the kit's window unit (1..255) with its screen edges
    // (inclusive), colour, frame style and title (drawn centred on the top
    // edge of a frame).
    Window(kit::Screen& screen, int unit, int top, int left, int bottom, int right, std::uint8_t attr,
           int frame = kit::kFrameNone, std::string title = {});

    // Blanks the window and draws its frame and title.
    void clear();
    void write_at(int row, int col, std::string_view text);
    // Puts the screen's cursor at a row and column of the window.
    void set_cursor(int row, int col);
    // Rows and columns inside the frame.
    int rows() const { return rows_; }
    int cols() const { return cols_; }

    // Scroll bars: when on, a buffer longer than the window gets a vertical
    // bar in the window's last column (up arrow, fill with the slider "+",
    // down arrow), one wider than the window a horizontal bar in its last
    // row (left arrow, fill, right arrow), and the corner glyph where both
    // meet; the text then takes the rest of the window.
    void set_scroll_bars(bool on, std::uint8_t attr);

    // Shows the buffer from the scroll position.
    void show(const TextBuffer& buffer);
    // Moves the scroll position (kept within the buffer) and shows it.
    void scroll_to(const TextBuffer& buffer, int line, int col);
    int first_line() const { return line_; }
    int first_col() const { return col_; }
    // Browses the buffer: Up and Down a line, Left and Right a column, PgUp
    // and PgDn a window, Home to the start, End to the last window. Ends at
    // Esc or at one of the leave keys; gives the number of the key that
    // ended it.
    int browse(const TextBuffer& buffer, Keys& keys, std::span<const int> leave = {});

private:
    // The rows and columns the text takes with the bars the buffer needs.
    int text_rows(const TextBuffer& buffer) const;
    int text_cols(const TextBuffer& buffer) const;
    void draw_bars(const TextBuffer& buffer);

    kit::Screen& screen_;
    int unit_;
    int top_, left_, right_;
    int frame_;
    std::string title_;
    int rows_ = 0, cols_ = 0;
    int line_ = 0, col_ = 0;
    bool bars_ = false;
    std::uint8_t bar_attr_ = 0x70;
};

}  // namespace zolm::forms
