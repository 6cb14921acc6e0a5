// The 80 x 25 text screen as cells of (CP437 character, attribute), with
// change tracking: writing a cell that differs from its old value marks it
// changed, and a back end flushes only the changed cells. The 4,002-byte
// screen image is the layout used to save and restore the whole screen.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <span>

namespace zolm::kit {

inline constexpr int kRows = 25;
inline constexpr int kCols = 80;
inline constexpr int kCells = kRows * kCols;

// Attribute byte: background x 16 + foreground; bit 3 bright foreground,
// bit 7 blink (or bright background, by the back end's setting).
struct Cell {
    std::uint8_t ch = ' ';
    std::uint8_t attr = 7;
    friend bool operator==(const Cell&, const Cell&) = default;
};

// The screen image: 2,000 cells in row order (row 0 column 0 first), each
// as its character byte then its attribute byte (bytes 0..3999), then the
// cursor row (byte 4000) and the cursor column (byte 4001), both from 0.
inline constexpr std::size_t kImageBytes = 2 * kCells + 2;
inline constexpr std::size_t kImageCursorRow = 2 * kCells;
inline constexpr std::size_t kImageCursorCol = 2 * kCells + 1;
using ScreenImage = std::array<std::uint8_t, kImageBytes>;
using ImageSpan = std::span<std::uint8_t, kImageBytes>;
using ConstImageSpan = std::span<const std::uint8_t, kImageBytes>;

class CellBuffer {
public:
    CellBuffer();

    // The cell at row 0..24, column 0..79 (callers keep to the screen).
    const Cell& at(int row, int col) const { return cells_[index(row, col)]; }
    // Stores a cell; marks it changed when it differs. Out of range: ignored.
    void put(int row, int col, Cell c);

    int cursor_row() const { return cursor_row_; }
    int cursor_col() const { return cursor_col_; }
    bool cursor_visible() const { return cursor_visible_; }
    void set_cursor(int row, int col);
    void set_cursor_visible(bool on);

    bool changed(int row, int col) const { return dirty_[index(row, col)]; }
    bool any_changed() const { return dirty_.any() || cursor_dirty_; }
    bool cursor_changed() const { return cursor_dirty_; }
    // Marks every cell and the cursor changed (a full redraw).
    void mark_all();
    // Forgets the changes after a back end has shown them.
    void clear_changes();

    void save(ImageSpan image) const;
    void restore(ConstImageSpan image);

private:
    static int index(int row, int col) { return row * kCols + col; }
    std::array<Cell, kCells> cells_;
    std::bitset<kCells> dirty_;
    int cursor_row_ = 0, cursor_col_ = 0;
    bool cursor_visible_ = true;
    bool cursor_dirty_ = true;
};

}  // namespace zolm::kit
