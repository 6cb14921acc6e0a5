/*
 * Draws a window on the kit screen and shows a TextBuffer through it, scrolled to line_ and col_.
 * show writes the visible slice row by row, then draw_bars paints the optional scroll bars.
 * text_rows and text_cols decide how much room those bars take, and scroll_to clamps the position
 * against them before it shows the buffer. browse loops on keys, moving through scroll_to, until
 * Esc or a leave key ends it.
 */
#include "platform/forms/window.h"

#include <algorithm>

namespace zolm::forms {

Window::Window(kit::Screen& screen, int unit, int top, int left, int bottom, int right, std::uint8_t attr, int frame,
               std::string title)
    : screen_(screen), unit_(unit), top_(top), left_(left), right_(right), frame_(frame), title_(std::move(title)) {
    screen_.define_window(unit, top, left, bottom, right, attr, frame);
    // A frame takes one cell on each side, so a framed window on screen rows 2..11 has 10 - 2 = 8
    // interior rows.
    const int edge = frame != kit::kFrameNone ? 1 : 0;
    rows_ = bottom - top + 1 - 2 * edge;
    cols_ = right - left + 1 - 2 * edge;
}

void Window::clear() {
    screen_.clear_window(unit_);
    // Without a frame or a title, nothing more is written after the screen's own clearing.
    if (frame_ == kit::kFrameNone || title_.empty()) return;
    const int width = right_ - left_ + 1;
    // The title is cut to fit between the corners: width 20 keeps at most 18 characters, and the
    // max keeps a width of 1 or 0 from going negative.
    const std::string t = title_.substr(0, static_cast<std::size_t>(std::max(width - 2, 0)));
    // The title sits on the frame, outside the interior: written on the
    // whole screen (unit 0) in the window's colour.
    const auto def = screen_.window(unit_);
    const auto whole = screen_.window(0);
    screen_.set_window_attr(0, def ? def->attr : 7);
    // The title is centred on the top edge: with width 20 and a 6-character title it starts at
    // left_ + 7.
    screen_.write_at(0, top_, left_ + (width - static_cast<int>(t.size())) / 2, t);
    // Puts back the whole screen's colour so later writes on unit 0 keep it; 7 is used when no
    // definition is returned.
    screen_.set_window_attr(0, whole ? whole->attr : 7);
}

void Window::write_at(int row, int col, std::string_view text) { screen_.write_at(unit_, row, col, text); }

void Window::set_cursor(int row, int col) {
    const int edge = frame_ != kit::kFrameNone ? 1 : 0;
    // Window coordinates become screen coordinates by adding the window's corner and one cell of
    // frame.
    screen_.set_cursor(top_ + edge + row, left_ + edge + col);
}

namespace {
// Code-page 437 glyphs of the bars.
constexpr char kUpArrow = 24, kDownArrow = 25, kLeftArrow = 27, kRightArrow = 26;
constexpr char kFill = static_cast<char>(178), kCorner = static_cast<char>(217), kSlider = '+';

// The slider's place in a fill of n cells for position pos of last.
int slider_at(int pos, int last, int n) { return last <= 0 || n <= 1 ? 0 : pos * (n - 1) / last; }
}  // namespace

void Window::set_scroll_bars(bool on, std::uint8_t attr) {
    bars_ = on;
    bar_attr_ = attr;
}

int Window::text_rows(const TextBuffer& buffer) const {
    // A horizontal bar takes the last row when the widest line exceeds the columns left after any
    // vertical bar. With cols_ 40 and a buffer taller than the window, a 40-character line needs
    // one, since only 39 columns show text. A window of 2 rows or fewer never gets one.
    return rows_ - (bars_ && buffer.widest() > cols_ - (buffer.lines() > rows_ ? 1 : 0) && rows_ > 2 ? 1 : 0);
}

int Window::text_cols(const TextBuffer& buffer) const {
    // A vertical bar takes the last column when the buffer has more lines than rows_, the full
    // interior height.
    return cols_ - (bars_ && buffer.lines() > rows_ && cols_ > 2 ? 1 : 0);
}

void Window::draw_bars(const TextBuffer& buffer) {
    const int rows = text_rows(buffer), cols = text_cols(buffer);
    // A bar is shown exactly when the text area came out smaller than the interior, so this agrees
    // with text_rows and text_cols.
    const bool vertical = cols < cols_, horizontal = rows < rows_;
    if (!vertical && !horizontal) return;
    const auto def = screen_.window(unit_);
    screen_.set_window_attr(unit_, bar_attr_);
    if (vertical) {
        std::string bar(static_cast<std::size_t>(rows), kFill);
        bar.front() = kUpArrow;
        bar.back() = kDownArrow;
        if (rows > 2) bar[1 + slider_at(line_, buffer.lines() - rows, rows - 2)] = kSlider;
        // The bar is written one cell per row down the interior's last column.
        for (int r = 0; r < rows; ++r) screen_.write_at(unit_, r, cols_ - 1, std::string(1, bar[r]));
    }
    if (horizontal) {
        std::string bar(static_cast<std::size_t>(cols), kFill);
        bar.front() = kLeftArrow;
        bar.back() = kRightArrow;
        if (cols > 2) bar[1 + slider_at(col_, buffer.widest() - cols, cols - 2)] = kSlider;
        // With both bars, the horizontal bar is one cell shorter than the interior, and the corner
        // glyph fills the cell under the vertical bar.
        if (vertical) bar += kCorner;
        screen_.write_at(unit_, rows_ - 1, 0, bar);
    }
    // Restores the window's colour after drawing the bars in bar_attr_.
    screen_.set_window_attr(unit_, def ? def->attr : 7);
}

void Window::show(const TextBuffer& buffer) {
    const int rows = text_rows(buffer), cols = text_cols(buffer);
    for (int r = 0; r < rows; ++r) {
        const std::string_view l = buffer.line(line_ + r);
        // Each row is padded with spaces to the text width, so text from an earlier scroll
        // position is overwritten; a line no longer than col_ shows blank.
        std::string shown(static_cast<std::size_t>(cols), ' ');
        if (static_cast<int>(l.size()) > col_) {
            const std::string_view part = l.substr(static_cast<std::size_t>(col_), static_cast<std::size_t>(cols));
            std::copy(part.begin(), part.end(), shown.begin());
        }
        screen_.write_at(unit_, r, 0, shown);
    }
    draw_bars(buffer);
}

void Window::scroll_to(const TextBuffer& buffer, int line, int col) {
    line_ = std::clamp(line, 0, std::max(buffer.lines() - text_rows(buffer), 0));
    col_ = std::clamp(col, 0, std::max(buffer.widest() - text_cols(buffer), 0));
    show(buffer);
}

int Window::browse(const TextBuffer& buffer, Keys& keys, std::span<const int> leave) {
    show(buffer);
    for (;;) {
        const int k = keys.wait();
        // Esc ends browsing even when it is not among the leave keys.
        if (k == key::kEsc || std::find(leave.begin(), leave.end(), k) != leave.end()) return k;
        switch (k) {
            case key::kUp:
                scroll_to(buffer, line_ - 1, col_);
                break;
            case key::kDown:
                scroll_to(buffer, line_ + 1, col_);
                break;
            case key::kLeft:
                scroll_to(buffer, line_, col_ - 1);
                break;
            case key::kRight:
                scroll_to(buffer, line_, col_ + 1);
                break;
            case key::kPgUp:
                // Pages step by the text rows, which are one fewer when a horizontal bar shows.
                scroll_to(buffer, line_ - text_rows(buffer), col_);
                break;
            case key::kPgDn:
                scroll_to(buffer, line_ + text_rows(buffer), col_);
                break;
            case key::kHome:
                scroll_to(buffer, 0, 0);
                break;
            case key::kEnd:
                // This asks for a line past the end; scroll_to clamps it to the last full window.
                scroll_to(buffer, buffer.lines(), col_);
                break;
            default:
                // Any other key beeps and browsing goes on.
                screen_.beep();
                break;
        }
    }
}

}  // namespace zolm::forms
