/*
 * Builds the escape-sequence bytes that bring an xterm-like terminal in line with a CellBuffer.
 * shown_, attr_, row_ and col_ record what the terminal is believed to show, so update sends only
 * the cells that differ, plus colour changes and cursor moves. enter, raster and invalidate drop
 * that record, so the next update redraws every cell. raster also sets clear_, so that update
 * first erases the picture.
 */
#include "platform/kit/screen/term_output.h"

#include <algorithm>

#include "platform/kit/base/cp437.h"

namespace zolm::kit {
namespace {

// PC colour number (blue 1, green 2, red 4) to ANSI (red 1, green 2, blue 4).
constexpr std::array<int, 8> kAnsi = {0, 4, 2, 6, 1, 5, 3, 7};

void move_to(std::string& out, int row, int col) {
    out += "\x1b[" + std::to_string(row + 1) + ';' + std::to_string(col + 1) + 'H';
}

}  // namespace

// Bits 0-2 are the foreground, bit 3 the bright foreground, bits 4-6 the background, and bit 7
// either blink or a bright background, as blink_ says. For example, 0x1E gives fg 6 (ANSI 3,
// bright: 93) and bg 1 (ANSI 4: 44), so the result is ESC[0;93;44m.
std::string TermWriter::sgr(std::uint8_t attr) const {
    const int fg = attr & 7, bg = (attr >> 4) & 7;
    const bool bright = (attr & 8) != 0, high = (attr & 128) != 0;
    std::string s = "\x1b[0;";
    s += std::to_string((bright ? 90 : 30) + kAnsi[fg]);
    s += ';';
    s += std::to_string((high && !blink_ ? 100 : 40) + kAnsi[bg]);
    if (high && blink_) s += ";5";
    s += 'm';
    return s;
}

std::string TermWriter::enter() {
    invalidate();
    return "\x1b[?1049h\x1b[0m\x1b[H\x1b[2J";
}

std::string TermWriter::keyboard_modes() { return "\x1b[?1036;1039s\x1b[?1036;1039h"; }

std::string TermWriter::leave() { return "\x1b[?1036;1039r\x1b[0m\x1b[?25h\x1b[?1049l"; }

void TermWriter::invalidate() {
    known_ = false;
    attr_ = -1;
    row_ = col_ = -1;
    cursor_row_ = cursor_col_ = -1;
    cursor_visible_ = -1;
}

std::string TermWriter::update(CellBuffer& cells) {
    std::string body;
    if (clear_) {
        body += "\x1b[0m\x1b[2J";
        clear_ = false;
    }
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kCols; ++c) {
            const Cell& cell = cells.at(r, c);
            Cell& was = shown_[static_cast<std::size_t>(r * kCols + c)];
            // While the record is unknown every cell is written; otherwise a cell is written only
            // when it is marked changed and differs from what is shown.
            if (known_ && !(cells.changed(r, c) && !(cell == was))) continue;
            if (r != row_ || c != col_) {
                // A short gap of unchanged cells in the current colour is cheaper
                // to write again than a cursor move.
                bool rewrite = r == row_ && col_ >= 0 && c > col_ && c - col_ <= 4;
                for (int g = col_; rewrite && g < c; ++g)
                    rewrite = known_ && shown_[static_cast<std::size_t>(r * kCols + g)].attr == attr_;
                if (rewrite) {
                    for (int g = col_; g < c; ++g)
                        cp437_append_utf8(shown_[static_cast<std::size_t>(r * kCols + g)].ch, body);
                } else {
                    move_to(body, r, c);
                }
            }
            if (cell.attr != attr_) {
                body += sgr(cell.attr);
                attr_ = cell.attr;
            }
            cp437_append_utf8(cell.ch, body);
            was = cell;
            row_ = r;
            // After the last column the terminal's cursor position is uncertain.
            col_ = c + 1 < kCols ? c + 1 : -1;
        }
    }
    known_ = true;
    std::string out;
    const bool visible = cells.cursor_visible();
    if (!body.empty() && cursor_visible_ != 0) out += "\x1b[?25l";
    out += body;
    if (!body.empty() || cells.cursor_row() != cursor_row_ || cells.cursor_col() != cursor_col_) {
        // The move is skipped when the drawing already left the cursor where the buffer wants it.
        if (cells.cursor_row() != row_ || cells.cursor_col() != col_)
            move_to(out, cells.cursor_row(), cells.cursor_col());
        row_ = cursor_row_ = cells.cursor_row();
        col_ = cursor_col_ = cells.cursor_col();
    }
    if (visible && (!body.empty() || cursor_visible_ != 1)) out += "\x1b[?25h";
    if (!visible && cursor_visible_ != 0 && body.empty()) out += "\x1b[?25l";
    cursor_visible_ = visible ? 1 : 0;
    cells.clear_changes();
    return out;
}

std::string TermWriter::raster(const Raster& r, const TermCanvas& canvas) {
    std::string out = term_picture(r, canvas);
    // Empty output means nothing was drawn (an empty raster or canvas), so the terminal's record
    // is kept.
    if (out.empty()) return out;
    invalidate();
    // The picture may cover more than the text screen: it is cleared whole
    // before the cells are drawn again.
    clear_ = true;
    return out;
}

}  // namespace zolm::kit
