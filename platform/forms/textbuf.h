// A text buffer of the forms kit: rows of text, each at most a fixed width,
// at most a fixed number of rows. A window shows it (window.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zolm::forms {

class TextBuffer {
public:
    // At most rows lines of at most cols characters each.
    TextBuffer(int rows, int cols) : max_rows_(rows), max_cols_(cols) {}

    void clear() { lines_.clear(); }
    // Adds a line at the end, cut to the width. False when the buffer is full.
    bool append_line(std::string_view text);
    // Adds text at the end of row (empty rows are added up to it), cut to
    // the width. False beyond the last row the buffer can hold.
    bool append_to_row(int row, std::string_view text);

    int lines() const { return static_cast<int>(lines_.size()); }
    // Row r (from 0); empty beyond the last line.
    std::string_view line(int r) const;
    // The longest line's length.
    int widest() const;
    int max_rows() const { return max_rows_; }
    int max_cols() const { return max_cols_; }

private:
    int max_rows_, max_cols_;
    std::vector<std::string> lines_;
};

}  // namespace zolm::forms
