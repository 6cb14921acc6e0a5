/*
 * Keeps the text screen in a CellBuffer, a table of windows, and the keys that have been read but
 * not yet used. All drawing goes through put and get. These write either the cells shown or, after
 * draw_into, an image of character and colour byte pairs that holds the cursor at kImageCursorRow
 * and kImageCursorCol. Each drawing call ends in drawn(), which flushes to the back end only when
 * drawing on screen. Keys come first from waiting_ (a key tested for), then from ahead_ (keys set
 * aside before an answer), then from the back end, and each passes note_key exactly once.
 */
#include "platform/kit/screen/screen.h"

#include "platform/kit/base/ending.h"

#include <algorithm>

namespace zolm::kit {
namespace {

// Frame characters by style: top-left, top, top-right, side, bottom-left,
// bottom-right.
constexpr std::array<std::array<std::uint8_t, 6>, 4> kFrames = {{
    {' ', ' ', ' ', ' ', ' ', ' '},
    {218, 196, 191, 179, 192, 217},
    {213, 205, 184, 179, 212, 190},
    {201, 205, 187, 186, 200, 188},
}};

}  // namespace

Screen::Screen(std::unique_ptr<ScreenBackend> backend) : backend_(std::move(backend)) {
    // Unit 0 is the whole screen, unframed, from the start, and define_window refuses to change
    // it.
    windows_[0].defined = true;
    backend_->show(cells_);
}

Screen::~Screen() {
    if (backend_ && cells_.any_changed()) backend_->show(cells_);
}

Screen::Window* Screen::find(int unit) {
    if (unit < 0 || unit > kMaxWindow || !windows_[unit].defined) return nullptr;
    return &windows_[unit];
}

const Screen::Window* Screen::find(int unit) const { return const_cast<Screen*>(this)->find(unit); }

void Screen::interior(const WindowDef& d, int& top, int& left, int& bottom, int& right) {
    // A frame takes one cell on each side: a framed window at rows 5..7 and columns 10..20 writes
    // only in row 6, columns 11..19.
    const int f = d.frame != kFrameNone ? 1 : 0;
    top = d.top + f;
    left = d.left + f;
    bottom = d.bottom - f;
    right = d.right - f;
}

Cell Screen::get(int row, int col) const {
    if (row < 0 || row >= kRows || col < 0 || col >= kCols) return Cell{};
    if (target_ != nullptr) {
        // Each cell is two bytes, character then colour, row after row; row 1, column 2 is at 2 *
        // (kCols + 2).
        const std::size_t i = 2 * static_cast<std::size_t>(row * kCols + col);
        return Cell{target_[i], target_[i + 1]};
    }
    return cells_.at(row, col);
}

void Screen::put(int row, int col, Cell c) {
    if (row < 0 || row >= kRows || col < 0 || col >= kCols) return;
    if (target_ != nullptr) {
        const std::size_t i = 2 * static_cast<std::size_t>(row * kCols + col);
        target_[i] = c.ch;
        target_[i + 1] = c.attr;
    } else {
        cells_.put(row, col, c);
    }
}

void Screen::set_target_cursor(int row, int col) {
    // Clamped, so the cursor always names a cell on the screen, in an image too.
    row = std::clamp(row, 0, kRows - 1);
    col = std::clamp(col, 0, kCols - 1);
    if (target_ != nullptr) {
        target_[kImageCursorRow] = static_cast<std::uint8_t>(row);
        target_[kImageCursorCol] = static_cast<std::uint8_t>(col);
    } else {
        cells_.set_cursor(row, col);
    }
}

void Screen::drawn() {
    if (target_ == nullptr) flush();
}

void Screen::flush() {
    if (cells_.any_changed()) backend_->show(cells_);
}

bool Screen::define_window(int unit, int top, int left, int bottom, int right, std::uint8_t attr, int frame) {
    if (unit < 1 || unit > kMaxWindow || frame < kFrameNone || frame > kFrameDouble) return false;
    if (top < 0 || left < 0 || bottom >= kRows || right >= kCols || top > bottom || left > right) return false;
    Window& w = windows_[unit];
    w.def = WindowDef{top, left, bottom, right, attr, frame};
    // A new definition moves the write position back to the interior's corner.
    w.row = 0;
    w.col = 0;
    w.defined = true;
    return true;
}

std::optional<WindowDef> Screen::window(int unit) const {
    if (const Window* w = find(unit)) return w->def;
    return std::nullopt;
}

void Screen::set_window_attr(int unit, std::uint8_t attr) {
    if (Window* w = find(unit)) w->def.attr = attr;
}

void Screen::draw_frame(const WindowDef& d) {
    const auto& f = kFrames[static_cast<std::size_t>(d.frame)];
    const std::uint8_t a = d.attr;
    for (int c = d.left + 1; c < d.right; ++c) {
        put(d.top, c, Cell{f[1], a});
        put(d.bottom, c, Cell{f[1], a});
    }
    for (int r = d.top + 1; r < d.bottom; ++r) {
        put(r, d.left, Cell{f[3], a});
        put(r, d.right, Cell{f[3], a});
    }
    put(d.top, d.left, Cell{f[0], a});
    put(d.top, d.right, Cell{f[2], a});
    put(d.bottom, d.left, Cell{f[4], a});
    put(d.bottom, d.right, Cell{f[5], a});
}

void Screen::clear_window(int unit) {
    Window* w = find(unit);
    if (w == nullptr) return;
    for (int r = w->def.top; r <= w->def.bottom; ++r)
        for (int c = w->def.left; c <= w->def.right; ++c) put(r, c, Cell{' ', w->def.attr});
    if (w->def.frame != kFrameNone) draw_frame(w->def);
    w->row = 0;
    w->col = 0;
    drawn();
}

void Screen::set_window_cursor(int unit, int row, int col) {
    Window* w = find(unit);
    if (w == nullptr) return;
    int top, left, bottom, right;
    interior(w->def, top, left, bottom, right);
    // max(0, ...) keeps a framed one-row window, whose interior has no rows, at 0.
    w->row = std::clamp(row, 0, std::max(0, bottom - top));
    w->col = std::clamp(col, 0, std::max(0, right - left));
    set_target_cursor(top + w->row, left + w->col);
    drawn();
}

std::optional<std::array<int, 2>> Screen::window_cursor(int unit) const {
    if (unit == 0) return std::array<int, 2>{cursor_row(), cursor_col()};
    if (const Window* w = find(unit)) return std::array<int, 2>{w->row, w->col};
    return std::nullopt;
}

void Screen::write_at(int unit, int row, int col, std::string_view text) {
    const Window* w = find(unit);
    if (w == nullptr) return;
    int top, left, bottom, right;
    interior(w->def, top, left, bottom, right);
    if (row < 0 || row > bottom - top) return;
    const int r = top + row;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Computed in long so that a large col cannot overflow. A negative col cuts the start of
        // the text: col -2 writes "abcd" as "cd" from the left edge.
        const long c = static_cast<long>(left) + col + static_cast<long>(i);
        if (c > right) break;
        if (c >= left) put(r, static_cast<int>(c), Cell{static_cast<std::uint8_t>(text[i]), w->def.attr});
    }
    drawn();
}

void Screen::write_console(int unit, std::string_view text) {
    Window* w = find(unit);
    if (w == nullptr) return;
    int top, left, bottom, right;
    interior(w->def, top, left, bottom, right);
    const int height = bottom - top + 1, width = right - left + 1;
    if (height <= 0 || width <= 0) return;
    if (unit == 0) {
        // The whole screen writes at the cursor, wherever it was put since.
        const int r = cursor_row(), c = cursor_col();
        // After the last column fills, w->col equals width while the cursor shows at width - 1.
        // Comparing against the min keeps that pending wrap if the cursor has not moved; any other
        // cursor position becomes the new write position.
        if (r != w->row || c != std::min(w->col, width - 1)) {
            w->row = r;
            w->col = c;
        }
    }
    auto line_feed = [&] {
        if (w->row + 1 < height) {
            ++w->row;
        } else {
            scroll_rect(top, left, bottom, right, 1, w->def.attr);
        }
    };
    for (const char ch : text) {
        const auto b = static_cast<std::uint8_t>(ch);
        if (b == '\r') {
            w->col = 0;
        } else if (b == '\n') {
            line_feed();
        } else if (b == '\t') {
            // Column 5 goes to 8 and column 8 to 16; at width 80, column 75 goes to 80, past the
            // edge.
            w->col = (w->col / 8 + 1) * 8;
            if (w->col >= width) {  // past the edge: on at the next row
                w->col = 0;
                line_feed();
            }
        } else {
            // The wrap waits for the next printable character, so a line that ends exactly at the
            // right edge, followed by CR LF, leaves no blank row.
            if (w->col >= width) {  // the last character filled the row
                w->col = 0;
                line_feed();
            }
            put(top + w->row, left + w->col, Cell{b, w->def.attr});
            ++w->col;
        }
    }
    // While a wrap is pending the cursor stays on the last column.
    set_target_cursor(top + w->row, left + std::min(w->col, width - 1));
    drawn();
}

void Screen::scroll_rect(int top, int left, int bottom, int right, int lines, std::uint8_t attr) {
    top = std::max(top, 0);
    left = std::max(left, 0);
    bottom = std::min(bottom, kRows - 1);
    right = std::min(right, kCols - 1);
    if (top > bottom || left > right || lines == 0) return;
    const int height = bottom - top + 1;
    // Clamping first keeps -lines from overflowing; capping n at height makes a scroll by height
    // or more clear the rectangle.
    lines = std::clamp(lines, -kRows, kRows);
    const int n = std::min(lines < 0 ? -lines : lines, height);
    // Scrolling up copies from top to bottom and scrolling down from bottom to top, so each source
    // row is read before it is overwritten. Rows 0..4 scrolled up by 2: row 0 takes row 2's cells,
    // and rows 3 and 4 go blank.
    if (lines > 0) {
        for (int r = top; r <= bottom; ++r)
            for (int c = left; c <= right; ++c) put(r, c, r + n <= bottom ? get(r + n, c) : Cell{' ', attr});
    } else {
        for (int r = bottom; r >= top; --r)
            for (int c = left; c <= right; ++c) put(r, c, r - n >= top ? get(r - n, c) : Cell{' ', attr});
    }
}

void Screen::scroll(int top, int left, int bottom, int right, int lines, std::uint8_t attr) {
    scroll_rect(top, left, bottom, right, lines, attr);
    drawn();
}

int Screen::read_row(int row, int col, std::span<Cell> out) const {
    if (row < 0 || row >= kRows || col < 0 || col >= kCols) return 0;
    const int n = std::min(static_cast<int>(out.size()), kCols - col);
    for (int i = 0; i < n; ++i) out[static_cast<std::size_t>(i)] = get(row, col + i);
    return n;
}

void Screen::save(ImageSpan image) const { cells_.save(image); }

void Screen::restore(ConstImageSpan image) {
    cells_.restore(image);
    flush();
}

void Screen::draw_into(ImageSpan image) { target_ = image.data(); }

void Screen::draw_on_screen() { target_ = nullptr; }

void Screen::set_cursor(int row, int col) {
    set_target_cursor(row, col);
    drawn();
}

int Screen::cursor_row() const { return target_ != nullptr ? target_[kImageCursorRow] : cells_.cursor_row(); }

int Screen::cursor_col() const { return target_ != nullptr ? target_[kImageCursorCol] : cells_.cursor_col(); }

void Screen::show_cursor(bool on) {
    cells_.set_cursor_visible(on);
    flush();
}

Key Screen::note_key(Key k) {
    // Only an extended key whose scan is kIns toggles the state; while Insert is on, every key
    // returned carries kShiftInsert.
    if (k.klass == kClassEditing && k.character == 0 && k.scan == scan::kIns) insert_ = !insert_;
    if (insert_) k.shift |= kShiftInsert;
    return k;
}

Key Screen::wait_key() {
    // A terminating signal that came meanwhile ends the program here, in
    // order (ending.h).
    end_if_signalled();
    // A key tested for was noted when it was polled, and it is returned without flushing.
    if (waiting_) {
        const Key k = *waiting_;
        waiting_.reset();
        return k;
    }
    flush();
    if (!ahead_.empty()) {
        const Key k = ahead_.front();
        ahead_.pop_front();
        return k;
    }
    return note_key(backend_->wait_key(cells_));
}

Key Screen::wait_answer_key() {
    end_if_signalled();
    // What the answer is asked for is brought on the screen, the keys typed
    // before it shows being set aside by the back end as it shows it: a key
    // typed after this moment answers it, whenever the wait below begins.
    flush();
    // A key script's keys are all meant for the prompts, so its next key answers.
    if (backend_->keeps_typed_ahead()) return wait_key();
    if (waiting_) {
        ahead_.push_front(*waiting_);  // it was the first of them
        waiting_.reset();
    }
    // Keys typed before the prompt showed queue up for later reads, and the answer comes straight
    // from the back end, past them.
    for (const Key& k : backend_->typed_before_shown()) ahead_.push_back(note_key(k));
    return note_key(backend_->wait_key(cells_));
}

std::deque<Key> Screen::set_aside_typed_ahead() {
    end_if_signalled();
    flush();
    std::deque<Key> held;
    // Held keys keep the order they were typed: the tested key, the keys set aside earlier, then
    // those the back end held back.
    if (backend_->keeps_typed_ahead() && !aside_script_keys_) return held;
    if (waiting_) held.push_back(*waiting_);
    waiting_.reset();
    held.insert(held.end(), ahead_.begin(), ahead_.end());
    ahead_.clear();
    for (const Key& k : backend_->typed_before_shown()) held.push_back(note_key(k));
    return held;
}

std::deque<Key> Screen::take_typed_keys() {
    end_if_signalled();
    std::deque<Key> typed;
    if (backend_->keeps_typed_ahead()) return typed;
    if (waiting_) typed.push_back(*waiting_);
    waiting_.reset();
    typed.insert(typed.end(), ahead_.begin(), ahead_.end());
    ahead_.clear();
    while (auto k = backend_->poll_key()) typed.push_back(note_key(*k));
    return typed;
}

bool Screen::take_stop_key(const std::function<bool(const Key&)>& stops) {
    // With a key script only the head key counts, and it is taken only if it stops the work.
    if (keeps_typed_ahead()) {
        const auto k = peek_key();
        if (!k || !stops(*k)) return false;
        wait_key();
        return true;
    }
    // A key passed over changes nothing, not even the Insert state.
    const bool insert = insert_;
    bool stop = false;
    while (const auto k = peek_key()) {
        wait_key();
        // Every waiting key is consumed, even after a stop; the || stops calling stops once one
        // key has matched.
        stop = stop || stops(*k);
    }
    insert_ = insert;
    return stop;
}

void Screen::put_back_typed_ahead(std::deque<Key> keys) {
    // A key tested for and left waiting was typed after the held ones.
    if (waiting_) {
        ahead_.push_front(*waiting_);
        waiting_.reset();
    }
    // The result is the held keys, then the key that was waiting, then the rest of ahead_.
    ahead_.insert(ahead_.begin(), keys.begin(), keys.end());
}

bool Screen::key_waiting() {
    end_if_signalled();
    if (waiting_) return true;
    flush();
    if (!ahead_.empty()) {
        // The key moves from the front of ahead_ into waiting_, so wait_key returns it first.
        waiting_ = ahead_.front();
        ahead_.pop_front();
    } else if (auto k = backend_->poll_key()) {
        waiting_ = note_key(*k);
    }
    return waiting_.has_value();
}

void Screen::discard_keys() {
    // A key script's waiting and set-aside keys are kept; only the back end is told to discard.
    if (!backend_->keeps_typed_ahead()) {
        waiting_.reset();
        ahead_.clear();
    }
    backend_->discard_keys();
}

void Screen::beep() { backend_->beep(); }

void Screen::show_raster(const Raster& raster) { backend_->show_raster(raster); }

void Screen::hide_raster() {
    // Marks every cell changed, so the flush redraws all of the text over the picture.
    cells_.mark_all();
    flush();
}

void Screen::suspend() {
    flush();
    backend_->suspend();
}

// The back end gets the cells so it can redraw them.
void Screen::resume() { backend_->resume(cells_); }

}  // namespace zolm::kit
