/*
 * Keeps the 80 x 25 cells and the cursor, marking only what actually changes. A back end shows
 * what is marked, then calls clear_changes(), and mark_all() forces a full redraw. save() and
 * restore() copy the screen to and from the image layout, and restore() marks only the cells that
 * differ.
 */
#include "platform/kit/screen/screen_buffer.h"

#include <algorithm>

namespace zolm::kit {

// Every cell starts marked, so the first show() draws the whole screen.
CellBuffer::CellBuffer() { dirty_.set(); }

void CellBuffer::put(int row, int col, Cell c) {
    if (row < 0 || row >= kRows || col < 0 || col >= kCols) return;
    Cell& old = cells_[index(row, col)];
    // Rewriting the same value leaves the cell unmarked, so nothing is sent for it.
    if (old == c) return;
    old = c;
    dirty_.set(index(row, col));
}

void CellBuffer::set_cursor(int row, int col) {
    // Out-of-range positions are pulled to the nearest edge, e.g. row 30 becomes row 24.
    row = std::clamp(row, 0, kRows - 1);
    col = std::clamp(col, 0, kCols - 1);
    if (row == cursor_row_ && col == cursor_col_) return;
    cursor_row_ = row;
    cursor_col_ = col;
    cursor_dirty_ = true;
}

void CellBuffer::set_cursor_visible(bool on) {
    if (on == cursor_visible_) return;
    cursor_visible_ = on;
    cursor_dirty_ = true;
}

void CellBuffer::mark_all() {
    dirty_.set();
    cursor_dirty_ = true;
}

void CellBuffer::clear_changes() {
    dirty_.reset();
    cursor_dirty_ = false;
}

void CellBuffer::save(ImageSpan image) const {
    for (int i = 0; i < kCells; ++i) {
        image[2 * i] = cells_[i].ch;
        image[2 * i + 1] = cells_[i].attr;
    }
    image[kImageCursorRow] = static_cast<std::uint8_t>(cursor_row_);
    image[kImageCursorCol] = static_cast<std::uint8_t>(cursor_col_);
}

void CellBuffer::restore(ConstImageSpan image) {
    // Cell i is at row i / 80, column i % 80; for example, i = 81 is row 1, column 1.
    for (int i = 0; i < kCells; ++i) put(i / kCols, i % kCols, Cell{image[2 * i], image[2 * i + 1]});
    // A damaged image cannot put the cursor off the screen.
    set_cursor(image[kImageCursorRow], image[kImageCursorCol]);
}

}  // namespace zolm::kit
