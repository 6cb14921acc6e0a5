// The data-entry program's curses kit over the package's text screen:
// windows that keep their own cells and reach the screen when refreshed,
// attributes as PC attribute bytes (background x 16 + foreground), boxes,
// scrolling, the cursor, and key input as the kit's key numbers with a
// queue of keys pushed back in front of the keyboard (last pushed, first
// read). Rows and columns count from 0; calls on a null window do nothing
// (and return ERR where they return a result).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/kit/screen/keys.h"
#include "platform/kit/screen/screen.h"
#include "platform/kit/widgets/lineedit.h"

namespace zolm::curses {

inline constexpr int OK = 0;
inline constexpr int ERR = -1;

// Key numbers: character keys give their character (Enter 13, also 10;
// Esc 27; Backspace 8; Tab 9; Ctrl-S 19), the others these numbers.
namespace key {
inline constexpr int kEnter = 13, kLineFeed = 10, kEsc = 27, kBackspace = 8, kTab = 9, kCtrlS = 19;
inline constexpr int kF1 = 261;       // F1..F10 261..270
inline constexpr int kShiftF1 = 271;  // 271..280
inline constexpr int kCtrlF1 = 281;   // 281..290
inline constexpr int kAltF1 = 291;    // 291..300
inline constexpr int kShiftTab = 301, kF11 = 302, kCtrlLeft = 303, kCtrlRight = 304, kCtrlEnd = 305, kCtrlPgDn = 306,
                     kCtrlHome = 307, kCtrlPgUp = 308, kDown = 309, kUp = 310, kLeft = 311, kRight = 312, kHome = 313,
                     kEnd = 314, kPgDn = 315, kPgUp = 316, kDel = 317, kIns = 318, kCtrlPrtSc = 319;
inline constexpr int kAlt1 = 320;  // Alt-1..Alt-9 320..328
inline constexpr int kAlt0 = 329, kAltMinus = 330, kAltEquals = 331;
inline constexpr int kCtrlUp = 358, kCtrlDown = 359;
// An extended key the kit has no number for: kOther + its scan code (no
// command takes these).
inline constexpr int kOther = 512;
constexpr int F(int n) { return kF1 + n - 1; }
constexpr int ShiftF(int n) { return kShiftF1 + n - 1; }
constexpr int CtrlF(int n) { return kCtrlF1 + n - 1; }
constexpr int AltF(int n) { return kAltF1 + n - 1; }
// Alt and a letter A..Z (either case): Alt-Q W E R T Y U I O P 332..341,
// Alt-A S D F G H J K L 342..350, Alt-Z X C V B N M 351..357.
int alt(char letter);
}  // namespace key

// The key number of a key of the screen kit.
int key_number(const kit::Key& k);

// Whether a key number is a character a text takes: 32..126 and the
// screen's letters 128..255.
bool is_text_key(int key);

// The line editor's key of a key number: the characters 32..126 and the
// screen's letters 128..255, Backspace, Del, Left and Right; none for the
// others, which the caller acts on.
kit::EditKey edit_key(int key);

inline constexpr int kKeyQueueSize = 128;

// Box corner and line characters (CP437).
inline constexpr std::uint8_t kVLine = 0xB3, kHLine = 0xC4, kVDouble = 0xBA, kHDouble = 0xCD;

// A window: its own cells, write position and attribute. What is written
// reaches the screen at the next refresh of the window; touchwin makes the
// refresh copy all of it again (after another window covered it). Change
// it only through the functions below.
struct Window {
    int rows = 0, cols = 0, top = 0, left = 0;  // size and place on the screen
    int cy = 0, cx = 0;                         // write position
    std::uint8_t attr = 7;
    bool scroll_ok = false;
    std::vector<kit::Cell> cells;  // rows x cols
    std::vector<bool> touched;     // per row: to be copied at the next refresh

    // The window's cell at row, col (a blank in attribute 7 off the window).
    kit::Cell cell(int row, int col) const;
};

// Starts the kit on a screen (the program's screen of the screen kit when
// none is given): the standard screen window covers it, and the screen is
// cleared to blanks in attribute 7; the key queue is empty. Starting again restarts the kit.
void initscr(kit::Screen& screen);
void initscr();
// Ends the kit: every window is deleted and the cursor shown again. The
// screen itself stays with its owner.
void endwin();
// True between initscr and endwin.
bool isstarted();
// The screen the kit draws on (initscr first).
kit::Screen& screen();

// The standard screen: 25 rows of 80 columns at 0, 0.
Window* stdscr();
// A window of rows x cols at screen row y, column x; null when it does
// not fit on the screen or is empty. Blank in attribute 7.
Window* newwin(int rows, int cols, int y, int x);
// Deletes a window; what it showed stays on the screen until another
// window is refreshed over it.
void delwin(Window* w);

// The attribute of the writes and blanks that follow.
void wattrset(Window* w, std::uint8_t attr);
// Moves the write position; ERR (and no move) off the window.
int wmove(Window* w, int row, int col);
// Writes a character at the write position and moves on; at the right
// edge the write position goes to the next row, and past the bottom row
// the window scrolls up when scrolling is on; otherwise the write is ERR
// and the position stays at the last cell.
int waddch(Window* w, std::uint8_t ch);
int mvwaddch(Window* w, int row, int col, std::uint8_t ch);
// Writes text (CP437 bytes) as waddch does, at most n characters (all
// when n is negative).
int waddnstr(Window* w, std::string_view text, int n = -1);
int waddstr(Window* w, std::string_view text);
int mvwaddstr(Window* w, int row, int col, std::string_view text);
int mvwaddnstr(Window* w, int row, int col, std::string_view text, int n);
// Blanks the window in its attribute, write position 0, 0. wclear also
// makes its next refresh copy the whole window.
void werase(Window* w);
void wclear(Window* w);
// Blanks from the write position to the end of the row, or to the end of
// the window.
void wclrtoeol(Window* w);
void wclrtobot(Window* w);
// Draws a frame on the window's outer rows and columns with the given
// vertical and horizontal line characters and the corners that join them.
int box(Window* w, std::uint8_t vertical, std::uint8_t horizontal);
// Scrolling: on or off for writes past the bottom; wscrl scrolls the
// window up by n rows (down when n is negative), filling blanks in its
// attribute. ERR when scrolling is off.
void scrollok(Window* w, bool on);
int wscrl(Window* w, int n);
// Inserts a blank row at the write position (the rows below move down,
// the last one drops) or deletes the row there (the rows below move up).
int winsertln(Window* w);
int wdeleteln(Window* w);
// The character (bits 0-7) and attribute (bits 8-15) at row, col.
int mvwinch(Window* w, int row, int col);

// Marks the whole window for the next refresh.
void touchwin(Window* w);
// Copies the window's marked rows onto the screen and puts the cursor at
// its write position (wnoutrefresh copies without showing; doupdate
// shows).
void wnoutrefresh(Window* w);
void doupdate();
int wrefresh(Window* w);
int refresh();

// Cursor visibility: 0 hidden, 1 or 2 shown. Returns the previous one.
int curs_set(int visibility);
// Sounds the bell.
void beep();

// Reads a key number: the last key pushed back first, else a key of the
// keyboard after the window (the standard screen for getch) has been
// refreshed when it has changes.
int wgetch(Window* w);
int getch();
// Reads the answer to what the window shows (a message's "press any
// key"): the window is refreshed, and the key is one typed after that
// (the screen's wait_answer_key). The keys pushed back and the keys typed
// before are kept, in their order, for the reads after it.
int wgetanswer(Window* w);
// Pushes a key number back in front of the keyboard; ERR when the queue
// holds kKeyQueueSize keys.
int ungetch(int code);
// The number of keys pushed back and not yet read.
int pushed_keys();
// Drops the pushed keys.
void flushinp();

// The screen as a 4,002-byte image (cells, then the cursor row and column).
kit::ScreenImage scr_image();
// Puts the cells of rows y0..y1, columns x0..x1 of an image back on the
// screen (what a removed window covered); windows keep their cells.
void scr_restore(const kit::ScreenImage& image, int y0, int x0, int y1, int x1);

}  // namespace zolm::curses
