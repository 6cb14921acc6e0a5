/*
 * Keeps rows of text within the row and column limits set at construction. Both append calls cut
 * text to max_cols_ characters, and line and widest read the rows back for a window to show.
 */
#include "platform/forms/textbuf.h"

#include <algorithm>

namespace zolm::forms {

bool TextBuffer::append_line(std::string_view text) {
    if (lines() >= max_rows_) return false;
    lines_.emplace_back(text.substr(0, static_cast<std::size_t>(max_cols_)));
    return true;
}

bool TextBuffer::append_to_row(int row, std::string_view text) {
    if (row < 0 || row >= max_rows_) return false;
    if (row >= lines()) lines_.resize(static_cast<std::size_t>(row) + 1);
    std::string& l = lines_[static_cast<std::size_t>(row)];
    // This is the room left in the row. With 10 columns and a row of 7 characters, 3 more are
    // appended; a row already full gets 0.
    const std::size_t room = static_cast<std::size_t>(max_cols_) - std::min(l.size(), std::size_t(max_cols_));
    l.append(text.substr(0, room));
    return true;
}

std::string_view TextBuffer::line(int r) const {
    if (r < 0 || r >= lines()) return {};
    return lines_[static_cast<std::size_t>(r)];
}

int TextBuffer::widest() const {
    std::size_t w = 0;
    for (const auto& l : lines_) w = std::max(w, l.size());
    return static_cast<int>(w);
}

}  // namespace zolm::forms
