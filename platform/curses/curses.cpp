/*
 * Draws a text screen through windows that keep their own cells, and reads keys with a stack of
 * pushed-back keys in front of the keyboard. One process-wide State holds the screen pointer, the
 * owned windows (the first is the standard screen), the pushed keys and a pending screen image.
 * Writes change only a window's cells and mark its rows touched; wnoutrefresh copies touched rows
 * into the image, loading it from the screen first, and doupdate puts the whole image back on the
 * screen in one step. Calls that take a window check it against the owned list first, so null or
 * deleted windows are refused.
 */
#include "platform/curses/curses.h"

#include <algorithm>
#include <cctype>

namespace zolm::curses {
namespace {

// The kit's state between initscr and endwin: the screen it draws on, its
// windows, the pushed keys and the screen image that refreshes build up.
struct State {
    kit::Screen* screen = nullptr;
    std::vector<std::unique_ptr<Window>> windows;  // windows[0] is the standard screen
    std::vector<int> pushed;                       // the last one is read first
    // Two bytes per cell, character then attribute, at 2 * (row * kCols + col), plus the cursor
    // row and column at kImageCursorRow and kImageCursorCol.
    kit::ScreenImage image{};
    bool image_loaded = false;  // image holds the screen plus pending refreshes
};

// Created on first use and shared by every function here.
State& state() {
    static State s;
    return s;
}

// Only pointers to windows the state still owns pass, so a pointer handed to delwin, or held
// across endwin or a new initscr, no longer matches.
bool valid(const Window* w) {
    if (w == nullptr) return false;
    for (const auto& p : state().windows) {
        if (p.get() == w) return true;
    }
    return false;
}

const kit::Cell kBlankCell{};

// Blanks take the window's current attribute, so wattrset before werase or a scroll colours the
// cleared cells.
kit::Cell blank(const Window* w) { return kit::Cell{' ', w->attr}; }

// No bounds check: callers keep row and col inside the window. The index is row-major: row 2,
// column 3 of a 10-column window is cell 23.
kit::Cell& at(Window* w, int row, int col) { return w->cells[static_cast<std::size_t>(row * w->cols + col)]; }

void touch_row(Window* w, int row) { w->touched[static_cast<std::size_t>(row)] = true; }

// Moves rows [from, rows) up by lines (down when negative), filling the
// freed rows with blanks.
void shift_rows(Window* w, int from, int lines) {
    const int n = w->rows - from;
    if (n <= 0 || lines == 0) return;
    const kit::Cell b = blank(w);
    const int count = std::min(std::abs(lines), n);
    if (lines > 0) {
        // Upward shifts run top-down and downward ones bottom-up, so each source row is read
        // before it is overwritten.
        for (int r = from; r < w->rows; ++r) {
            for (int c = 0; c < w->cols; ++c) at(w, r, c) = r + count < w->rows ? at(w, r + count, c) : b;
        }
    } else {
        for (int r = w->rows - 1; r >= from; --r) {
            for (int c = 0; c < w->cols; ++c) at(w, r, c) = r - count >= from ? at(w, r - count, c) : b;
        }
    }
    for (int r = from; r < w->rows; ++r) touch_row(w, r);
}

// Every row starts touched, so the first refresh copies the whole window. The state owns the
// window; the raw pointer returned lives until delwin, endwin or the next initscr. Size and place
// are not checked here; newwin checks them.
Window* make_window(int rows, int cols, int y, int x) {
    auto w = std::make_unique<Window>();
    w->rows = rows;
    w->cols = cols;
    w->top = y;
    w->left = x;
    w->cells.assign(static_cast<std::size_t>(rows * cols), kBlankCell);
    w->touched.assign(static_cast<std::size_t>(rows), true);
    Window* p = w.get();
    state().windows.push_back(std::move(w));
    return p;
}

// The scan code of each letter's Alt key, A..Z.
constexpr std::array<std::uint8_t, 26> kAltScan = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                                   49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

}  // namespace

// Maps the letter to its Alt scan code and then to a key number with the same three ranges
// key_number uses. Example: 'q' becomes 'Q', index 16, scan 16, key 332; 'N' is index 13, scan 49,
// key 351 + 5 = 356.
int key::alt(char letter) {
    const int c = std::toupper(static_cast<unsigned char>(letter));
    if (c < 'A' || c > 'Z') return ERR;
    const int s = kAltScan[static_cast<std::size_t>(c - 'A')];
    if (s >= 16 && s <= 25) return 332 + (s - 16);
    if (s >= 30 && s <= 38) return 342 + (s - 30);
    // The table's remaining scan codes are 44..50, the bottom letter row.
    return 351 + (s - 44);
}

// A key with a character gives that character. Otherwise the scan code picks a range of function
// keys or Alt keys, offset from the range's first key number, or one of the single keys in the
// switch.
int key_number(const kit::Key& k) {
    if (k.character != 0) return k.character;
    const int s = k.scan;
    if (s >= kit::scan::kF1 && s < kit::scan::kF1 + 10) return key::kF1 + (s - kit::scan::kF1);
    if (s >= kit::scan::kShiftF1 && s < kit::scan::kShiftF1 + 10) return key::kShiftF1 + (s - kit::scan::kShiftF1);
    if (s >= kit::scan::kCtrlF1 && s < kit::scan::kCtrlF1 + 10) return key::kCtrlF1 + (s - kit::scan::kCtrlF1);
    if (s >= kit::scan::kAltF1 && s < kit::scan::kAltF1 + 10) return key::kAltF1 + (s - kit::scan::kAltF1);
    if (s >= 16 && s <= 25) return 332 + (s - 16);  // Alt-Q .. Alt-P
    if (s >= 30 && s <= 38) return 342 + (s - 30);  // Alt-A .. Alt-L
    if (s >= 44 && s <= 50) return 351 + (s - 44);  // Alt-Z .. Alt-M
    if (s >= kit::scan::kAlt1 && s <= kit::scan::kAlt1 + 11) return key::kAlt1 + (s - kit::scan::kAlt1);
    switch (s) {
        case kit::scan::kTab:
            // Tab with a character arrives as 9 above, so a Tab scan with no character is
            // Shift-Tab.
            return key::kShiftTab;
        case kit::scan::kF11:
            return key::kF11;
        case kit::scan::kCtrlLeft:
            return key::kCtrlLeft;
        case kit::scan::kCtrlRight:
            return key::kCtrlRight;
        case kit::scan::kCtrlEnd:
            return key::kCtrlEnd;
        case kit::scan::kCtrlPgDn:
            return key::kCtrlPgDn;
        case kit::scan::kCtrlHome:
            return key::kCtrlHome;
        case kit::scan::kCtrlPgUp:
            return key::kCtrlPgUp;
        case kit::scan::kDown:
            return key::kDown;
        case kit::scan::kUp:
            return key::kUp;
        case kit::scan::kLeft:
            return key::kLeft;
        case kit::scan::kRight:
            return key::kRight;
        case kit::scan::kHome:
            return key::kHome;
        case kit::scan::kEnd:
            return key::kEnd;
        case kit::scan::kPgDn:
            return key::kPgDn;
        case kit::scan::kPgUp:
            return key::kPgUp;
        case kit::scan::kDel:
            return key::kDel;
        case kit::scan::kIns:
            return key::kIns;
        case 114:  // Ctrl-PrtSc
            return key::kCtrlPrtSc;
        case kit::scan::kCtrlUp:
            return key::kCtrlUp;
        case kit::scan::kCtrlDown:
            return key::kCtrlDown;
        default:
            return key::kOther + s;
    }
}

// 127 is left out of both ranges.
bool is_text_key(int k) { return (k >= 32 && k <= 126) || (k >= 128 && k <= 255); }

kit::EditKey edit_key(int k) {
    using kit::EditKey;
    if (is_text_key(k)) return EditKey::character;
    switch (k) {
        case key::kBackspace:
            return EditKey::backspace;
        case key::kDel:
            return EditKey::del;
        case key::kLeft:
            return EditKey::left;
        case key::kRight:
            return EditKey::right;
        default:
            return EditKey::none;
    }
}

// Unlike at, this checks the bounds, so callers may ask for any row and column.
kit::Cell Window::cell(int row, int col) const {
    if (row < 0 || row >= rows || col < 0 || col >= cols) return kBlankCell;
    return cells[static_cast<std::size_t>(row * cols + col)];
}

// Clearing the windows destroys any from an earlier start. image_loaded goes false so the next
// refresh reloads the image from the new screen.
void initscr(kit::Screen& screen) {
    State& s = state();
    s.windows.clear();
    s.pushed.clear();
    s.screen = &screen;
    s.image_loaded = false;
    // The standard screen starts blank on a cleared screen.
    wrefresh(make_window(kit::kRows, kit::kCols, 0, 0));
}

void initscr() { initscr(kit::screen()); }

// The cursor is shown before the screen pointer is dropped, while it can still be reached.
void endwin() {
    State& s = state();
    if (s.screen != nullptr) s.screen->show_cursor(true);
    s.windows.clear();
    s.pushed.clear();
    s.screen = nullptr;
    s.image_loaded = false;
}

bool isstarted() { return state().screen != nullptr; }

// Starts the kit on the program's screen when it is not running yet.
kit::Screen& screen() {
    if (state().screen == nullptr) initscr();
    return *state().screen;
}

// initscr always makes the standard screen first, and delwin never removes it, so the front entry
// is it.
Window* stdscr() {
    if (!isstarted()) initscr();
    return state().windows.front().get();
}

Window* newwin(int rows, int cols, int y, int x) {
    if (!isstarted()) initscr();
    // The window must lie wholly on the screen. Example: 5 rows at row 21 would end at row 26,
    // past the 25 rows, so nullptr.
    if (rows <= 0 || cols <= 0 || y < 0 || x < 0 || y + rows > kit::kRows || x + cols > kit::kCols) return nullptr;
    return make_window(rows, cols, y, x);
}

void delwin(Window* w) {
    auto& ws = state().windows;
    // Deleting the standard screen is ignored. Erasing the owning pointer destroys the window.
    if (w == nullptr || ws.empty() || ws.front().get() == w) return;
    std::erase_if(ws, [w](const std::unique_ptr<Window>& p) { return p.get() == w; });
}

void wattrset(Window* w, std::uint8_t attr) {
    if (valid(w)) w->attr = attr;
}

int wmove(Window* w, int row, int col) {
    if (!valid(w) || row < 0 || row >= w->rows || col < 0 || col >= w->cols) return ERR;
    w->cy = row;
    w->cx = col;
    return OK;
}

int waddch(Window* w, std::uint8_t ch) {
    if (!valid(w)) return ERR;
    // The write position can only be off the window after a failed bottom-right write with no
    // scrolling.
    if (w->cy >= w->rows) return ERR;
    at(w, w->cy, w->cx) = kit::Cell{ch, w->attr};
    touch_row(w, w->cy);
    if (w->cx + 1 < w->cols) {
        ++w->cx;
        return OK;
    }
    if (w->cy + 1 < w->rows) {
        ++w->cy;
        w->cx = 0;
        return OK;
    }
    // With scrolling on, the rows move up one, the write position goes to column 0 and stays on
    // the bottom row, whose cells are now blank.
    if (w->scroll_ok) {
        shift_rows(w, 0, 1);
        w->cx = 0;
        return OK;
    }
    return ERR;  // the bottom right cell was written; the position stays there
}

int mvwaddch(Window* w, int row, int col, std::uint8_t ch) {
    if (wmove(w, row, col) == ERR) return ERR;
    return waddch(w, ch);
}

int waddnstr(Window* w, std::string_view text, int n) {
    if (!valid(w)) return ERR;
    // A negative n, or one at least the text's length, keeps the whole text.
    if (n >= 0 && static_cast<std::size_t>(n) < text.size()) text = text.substr(0, static_cast<std::size_t>(n));
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A text that ends exactly on the bottom right cell returns OK. A character left after
        // that fails and the rest is not written: "efg" with two cells left writes "ef" and
        // returns ERR.
        const bool last = i + 1 == text.size();
        // Only a write past the bottom right cell fails.
        if (waddch(w, static_cast<std::uint8_t>(text[i])) == ERR && !last) return ERR;
    }
    return OK;
}

int waddstr(Window* w, std::string_view text) { return waddnstr(w, text, -1); }

int mvwaddstr(Window* w, int row, int col, std::string_view text) {
    if (wmove(w, row, col) == ERR) return ERR;
    return waddnstr(w, text, -1);
}

int mvwaddnstr(Window* w, int row, int col, std::string_view text, int n) {
    if (wmove(w, row, col) == ERR) return ERR;
    return waddnstr(w, text, n);
}

// Every row is marked, so the next refresh copies the whole blank window; wclear does the same
// thing.
void werase(Window* w) {
    if (!valid(w)) return;
    std::fill(w->cells.begin(), w->cells.end(), blank(w));
    std::fill(w->touched.begin(), w->touched.end(), true);
    w->cy = w->cx = 0;
}

void wclear(Window* w) { werase(w); }

// The write position does not move.
void wclrtoeol(Window* w) {
    if (!valid(w)) return;
    for (int c = w->cx; c < w->cols; ++c) at(w, w->cy, c) = blank(w);
    touch_row(w, w->cy);
}

void wclrtobot(Window* w) {
    if (!valid(w)) return;
    wclrtoeol(w);
    for (int r = w->cy + 1; r < w->rows; ++r) {
        for (int c = 0; c < w->cols; ++c) at(w, r, c) = blank(w);
        touch_row(w, r);
    }
}

int box(Window* w, std::uint8_t vertical, std::uint8_t horizontal) {
    if (!valid(w) || w->rows < 2 || w->cols < 2) return ERR;
    // Any line characters other than the two double ones count as single when picking the corners.
    const bool dv = vertical == kVDouble, dh = horizontal == kHDouble;
    // Corners top left, top right, bottom left, bottom right that join
    // single or double lines.
    static constexpr std::uint8_t kCorners[2][2][4] = {
        {{0xDA, 0xBF, 0xC0, 0xD9}, {0xD5, 0xB8, 0xD4, 0xBE}},  // single vertical
        {{0xD6, 0xB7, 0xD3, 0xBD}, {0xC9, 0xBB, 0xC8, 0xBC}},  // double vertical
    };
    const auto& k = kCorners[dv ? 1 : 0][dh ? 1 : 0];
    const int r1 = w->rows - 1, c1 = w->cols - 1;
    for (int c = 1; c < c1; ++c) {
        at(w, 0, c) = kit::Cell{horizontal, w->attr};
        at(w, r1, c) = kit::Cell{horizontal, w->attr};
    }
    for (int r = 1; r < r1; ++r) {
        at(w, r, 0) = kit::Cell{vertical, w->attr};
        at(w, r, c1) = kit::Cell{vertical, w->attr};
    }
    at(w, 0, 0) = kit::Cell{k[0], w->attr};
    at(w, 0, c1) = kit::Cell{k[1], w->attr};
    at(w, r1, 0) = kit::Cell{k[2], w->attr};
    at(w, r1, c1) = kit::Cell{k[3], w->attr};
    // The write position is unchanged; every row is marked because the frame touches the first and
    // last rows and both edge columns.
    std::fill(w->touched.begin(), w->touched.end(), true);
    return OK;
}

void scrollok(Window* w, bool on) {
    if (valid(w)) w->scroll_ok = on;
}

int wscrl(Window* w, int n) {
    if (!valid(w) || !w->scroll_ok) return ERR;
    shift_rows(w, 0, n);
    return OK;
}

// Rows from the write position move down one; the last row drops and the write-position row
// becomes blank.
int winsertln(Window* w) {
    if (!valid(w)) return ERR;
    shift_rows(w, w->cy, -1);
    return OK;
}

int wdeleteln(Window* w) {
    if (!valid(w)) return ERR;
    shift_rows(w, w->cy, 1);
    return OK;
}

// Like curses, it also moves the write position to row, col. Results are never negative, so ERR
// (-1) cannot be mistaken for a cell.
int mvwinch(Window* w, int row, int col) {
    if (!valid(w) || row < 0 || row >= w->rows || col < 0 || col >= w->cols) return ERR;
    w->cy = row;
    w->cx = col;
    const kit::Cell c = at(w, row, col);
    return c.ch | (c.attr << 8);
}

void touchwin(Window* w) {
    if (valid(w)) std::fill(w->touched.begin(), w->touched.end(), true);
}

// A window passes valid only between initscr and endwin, so screen is set here. The image is
// loaded once, so several windows can be composed before one doupdate. Example: row 1, column 2 of
// a window at 5, 20 goes to screen 6, 22, bytes 2 * (6 * 80 + 22) = 1004 and 1005.
void wnoutrefresh(Window* w) {
    if (!valid(w)) return;
    State& s = state();
    if (!s.image_loaded) {
        s.screen->save(s.image);
        s.image_loaded = true;
    }
    for (int r = 0; r < w->rows; ++r) {
        if (!w->touched[static_cast<std::size_t>(r)]) continue;
        // Clearing the mark means a later refresh skips this row unless it changes again or
        // touchwin marks it; this is why a deleted window's remains stay until the window under it
        // is touched.
        w->touched[static_cast<std::size_t>(r)] = false;
        for (int c = 0; c < w->cols; ++c) {
            const std::size_t i = 2 * static_cast<std::size_t>((w->top + r) * kit::kCols + w->left + c);
            const kit::Cell cell = at(w, r, c);
            s.image[i] = cell.ch;
            s.image[i + 1] = cell.attr;
        }
    }
    // The cursor goes to this window's write position, so the last window refreshed before
    // doupdate places it.
    s.image[kit::kImageCursorRow] = static_cast<std::uint8_t>(w->top + w->cy);
    s.image[kit::kImageCursorCol] = static_cast<std::uint8_t>(w->left + w->cx);
}

void doupdate() {
    State& s = state();
    if (!s.image_loaded || s.screen == nullptr) return;
    s.screen->restore(s.image);
    // Marking the image unloaded makes the next refresh read the screen again, so changes made on
    // the screen in between are kept.
    s.image_loaded = false;
}

int wrefresh(Window* w) {
    if (!valid(w)) return ERR;
    wnoutrefresh(w);
    doupdate();
    return OK;
}

int refresh() { return wrefresh(stdscr()); }

// Any nonzero visibility shows the cursor; the previous state is returned as 1 or 0.
int curs_set(int visibility) {
    kit::Screen& s = screen();
    const int old = s.cursor_visible() ? 1 : 0;
    s.show_cursor(visibility != 0);
    return old;
}

void beep() { screen().beep(); }

int wgetch(Window* w) {
    State& s = state();
    // Pushed keys are returned without a refresh; the last one pushed comes first.
    if (!s.pushed.empty()) {
        const int k = s.pushed.back();
        s.pushed.pop_back();
        return k;
    }
    // The refresh happens only when some row of the window is marked.
    if (valid(w) && std::find(w->touched.begin(), w->touched.end(), true) != w->touched.end()) wrefresh(w);
    return key_number(screen().wait_key());
}

int getch() { return wgetch(stdscr()); }

int wgetanswer(Window* w) {
    State& s = state();
    if (valid(w)) wrefresh(w);
    // The pushed keys are the program's own, ahead of the answer too.
    std::vector<int> pushed = std::move(s.pushed);
    // A moved-from vector is left valid but unspecified; clearing it makes it surely empty for the
    // wait.
    s.pushed.clear();
    const int k = key_number(screen().wait_answer_key());
    // The saved keys go in front of any pushed during the wait, so the stack reads those new ones
    // first and the saved ones after them.
    pushed.insert(pushed.end(), s.pushed.begin(), s.pushed.end());
    s.pushed = std::move(pushed);
    return k;
}

// At kKeyQueueSize keys the push is refused and the stack is unchanged.
int ungetch(int code) {
    auto& q = state().pushed;
    if (static_cast<int>(q.size()) >= kKeyQueueSize) return ERR;
    q.push_back(code);
    return OK;
}

int pushed_keys() { return static_cast<int>(state().pushed.size()); }

void flushinp() { state().pushed.clear(); }

// Reads the screen itself, so windows refreshed with wnoutrefresh but not yet shown by doupdate
// are not in it.
kit::ScreenImage scr_image() {
    kit::ScreenImage image{};
    screen().save(image);
    return image;
}

// Does nothing before initscr. The rectangle is inclusive and clipped to the screen; its cells go
// into the pending image, which is shown at once, while the windows' cells and row marks stay as
// they were.
void scr_restore(const kit::ScreenImage& image, int y0, int x0, int y1, int x1) {
    State& s = state();
    if (s.screen == nullptr) return;
    if (!s.image_loaded) {
        s.screen->save(s.image);
        s.image_loaded = true;
    }
    for (int r = std::max(y0, 0); r <= std::min(y1, kit::kRows - 1); ++r) {
        for (int c = std::max(x0, 0); c <= std::min(x1, kit::kCols - 1); ++c) {
            const std::size_t i = 2 * static_cast<std::size_t>(r * kit::kCols + c);
            s.image[i] = image[i];
            s.image[i + 1] = image[i + 1];
        }
    }
    doupdate();
}

}  // namespace zolm::curses
