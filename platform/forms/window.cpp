#include "platform/forms/window.h"

#include <algorithm>

namespace zolm::forms {

Window::Window(kit::Screen& screen, int unit, int top, int left, int bottom, int right, std::uint8_t attr, int frame,
               std::string title)
    : screen_(screen), unit_(unit), top_(top), left_(left), right_(right), frame_(frame), title_(std::move(title)) {
    screen_.define_window(unit, top, left, bottom, right, attr, frame);
    const int edge = frame != kit::kFrameNone ? 1 : 0;
    rows_ = bottom - top + 1 - 2 * edge;
    cols_ = right - left + 1 - 2 * edge;
}

void Window::clear() {
    screen_.clear_window(unit_);
    if (frame_ == kit::kFrameNone || title_.empty()) return;
    const int width = right_ - left_ + 1;
    const std::string t = title_.substr(0, static_cast<std::size_t>(std::max(width - 2, 0)));
    // The title sits on the frame, outside the interior: written on the
    // whole screen (unit 0) in the window's colour.
    const auto def = screen_.window(unit_);
    const auto whole = screen_.window(0);
    screen_.set_window_attr(0, def ? def->attr : 7);
    screen_.write_at(0, top_, left_ + (width - static_cast<int>(t.size())) / 2, t);
    screen_.set_window_attr(0, whole ? whole->attr : 7);
}

void Window::write_at(int row, int col, std::string_view text) { screen_.write_at(unit_, row, col, text); }

void Window::set_cursor(int row, int col) {
    const int edge = frame_ != kit::kFrameNone ? 1 : 0;
    screen_.set_cursor(top_ + edge + row, left_ + edge + col);
}

void Window::show(const TextBuffer& buffer) {
    for (int r = 0; r < rows_; ++r) {
        const std::string_view l = buffer.line(line_ + r);
        std::string shown(static_cast<std::size_t>(cols_), ' ');
        if (static_cast<int>(l.size()) > col_) {
            const std::string_view part = l.substr(static_cast<std::size_t>(col_), static_cast<std::size_t>(cols_));
            std::copy(part.begin(), part.end(), shown.begin());
        }
        screen_.write_at(unit_, r, 0, shown);
    }
}

void Window::scroll_to(const TextBuffer& buffer, int line, int col) {
    line_ = std::clamp(line, 0, std::max(buffer.lines() - rows_, 0));
    col_ = std::clamp(col, 0, std::max(buffer.widest() - cols_, 0));
    show(buffer);
}

int Window::browse(const TextBuffer& buffer, Keys& keys, std::span<const int> leave) {
    show(buffer);
    for (;;) {
        const int k = keys.wait();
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
                scroll_to(buffer, line_ - rows_, col_);
                break;
            case key::kPgDn:
                scroll_to(buffer, line_ + rows_, col_);
                break;
            case key::kHome:
                scroll_to(buffer, 0, 0);
                break;
            case key::kEnd:
                scroll_to(buffer, buffer.lines(), col_);
                break;
            default:
                screen_.beep();
                break;
        }
    }
}

}  // namespace zolm::forms
