// The text screen and keyboard of the package: numbered windows on the
// 80 x 25 screen, console writes, scrolling, whole-screen save and restore
// as a 4,002-byte image, an off-screen image as drawing target, the cursor,
// and the keyboard (wait, test, discard, Insert state). Rows and columns
// count from 0. Calls on an undefined window do nothing.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "platform/kit/screen/keys.h"
#include "platform/kit/screen/screen_backend.h"
#include "platform/kit/screen/screen_buffer.h"

namespace zolm::kit {

inline constexpr int kMaxWindow = 255;  // window units 0..255; 0 is fixed

// Frame styles of a window: none, single line, double top and bottom
// with single sides, double line. A framed window writes inside its frame.
enum FrameStyle : int { kFrameNone = 0, kFrameSingle = 1, kFrameDoubleTop = 2, kFrameDouble = 3 };

struct WindowDef {
    int top = 0, left = 0, bottom = kRows - 1, right = kCols - 1;  // screen
    std::uint8_t attr = 7;
    int frame = kFrameNone;
};

class Screen {
public:
    explicit Screen(std::unique_ptr<ScreenBackend> backend);
    ~Screen();
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    // Defines window unit 1..255 with its screen edges (inclusive), colour
    // and frame, write position at its first row and column. False (and no
    // change) for a bad unit, a frame style outside 0..3, or edges that are
    // reversed or off the screen.
    bool define_window(int unit, int top, int left, int bottom, int right, std::uint8_t attr, int frame = kFrameNone);
    // The definition of a window; unit 0 is the whole screen.
    std::optional<WindowDef> window(int unit) const;
    void set_window_attr(int unit, std::uint8_t attr);
    // Blanks the window in its colour, draws its frame, position to 0, 0.
    void clear_window(int unit);
    // Sets the window's write position and puts the cursor there.
    void set_window_cursor(int unit, int row, int col);
    // The window's write position (row, col); nullopt for an undefined unit.
    std::optional<std::array<int, 2>> window_cursor(int unit) const;
    // Writes text (CP437 bytes) at window row and column in the window's
    // colour, cut at the window's edges; the write position stays.
    void write_at(int unit, int row, int col, std::string_view text);
    // Writes text at the write position as a console does: CR to column 0,
    // LF one row down, TAB to the next multiple of 8, wrapping at the right
    // edge and scrolling the window up at its bottom; the cursor follows.
    // Window 0 (the whole screen) writes at the cursor.
    void write_console(int unit, std::string_view text);

    // Scrolls the rectangle up by lines (down when negative), filling the
    // freed rows with blanks in attr; as many lines as the rectangle has
    // rows, or more, clear it. Edges are cut to the screen.
    void scroll(int top, int left, int bottom, int right, int lines, std::uint8_t attr);
    // Reads cells of row from column col into out (cut at the right edge).
    // Reads the drawing target. Returns the number of cells read.
    int read_row(int row, int col, std::span<Cell> out) const;

    // Saves the screen (cells and cursor) into an image; restores the
    // screen from one. Both act on the screen, whatever the target.
    void save(ImageSpan image) const;
    void restore(ConstImageSpan image);
    // Makes an image the target of all window writes, scrolling and cursor
    // placement (the caller keeps it alive until draw_on_screen()).
    void draw_into(ImageSpan image);
    void draw_on_screen();
    bool drawing_off_screen() const { return target_ != nullptr; }

    // The cursor of the drawing target, and its visibility on the screen.
    void set_cursor(int row, int col);
    int cursor_row() const;
    int cursor_col() const;
    void show_cursor(bool on);
    bool cursor_visible() const { return cells_.cursor_visible(); }

    // Waits for a key (the screen is brought up to date first). The Ins key
    // toggles the Insert state, as on the PC.
    Key wait_key();
    // Waits for the answer to what the screen shows now (a message's
    // "press any key"): a key typed after it is shown, never one typed
    // before. The screen is brought up to date first; the back end sets
    // aside the keys typed before it shows, so that a key typed on seeing
    // the prompt answers it however late the wait itself begins. The keys
    // set aside stay waiting, in their order, for the reads after it. A
    // back end that keeps typed-ahead keys (a key script without <Wait>,
    // whose keys are all meant for the prompts to come) sets none aside:
    // its next key answers.
    Key wait_answer_key();
    // For a box that reads several keys while it shows (a message that
    // scrolls), called once the box is drawn: sets aside the keys typed
    // before it showed (none from a back end that keeps typed-ahead keys),
    // so that the reads after it take only keys typed while it shows;
    // put_back_typed_ahead gives them back, in front of any key still
    // waiting. AnswerKeys does both around a scope.
    std::deque<Key> set_aside_typed_ahead();
    void put_back_typed_ahead(std::deque<Key> keys);
    // For a program that reads no key before its question (the launcher):
    // every key of a key script without <Wait> was typed ahead of the
    // question, as a person's keys typed while the program started are.
    // While on, set_aside_typed_ahead sets those keys aside too, so that
    // none of them answers it; the reads after the box still take them.
    void set_aside_script_keys(bool on) { aside_script_keys_ = on; }
    // Takes every key typed and not read yet, the keys typed after the
    // screen last showed included (to look among them for one that stops a
    // wait); put_back_typed_ahead gives back the ones not used.
    std::deque<Key> take_typed_keys();
    // True when a key is waiting; the key stays for wait_key().
    bool key_waiting();
    // The key waiting, if any; it stays for wait_key().
    std::optional<Key> peek_key() { return key_waiting() ? waiting_ : std::nullopt; }
    void discard_keys();
    // True for a back end that keeps typed-ahead keys (a key script whose
    // keys are all meant for the prompts to come), false for a person's
    // keyboard.
    bool keeps_typed_ahead() const { return backend_ && backend_->keeps_typed_ahead(); }
    // For work that a key stops (Esc, say) and looks for it now and then:
    // true when such a key was typed, and it is taken. A person's other keys
    // typed meanwhile are passed over (the work asks for nothing else), so
    // that none hides the stop typed after it; a key script's keys are all
    // meant for the prompts after the work, and only one at their head
    // counts.
    bool take_stop_key(const std::function<bool(const Key&)>& stops);
    bool insert_state() const { return insert_; }
    void set_insert_state(bool on) { insert_ = on; }

    // Sounds a short tone.
    void beep();
    // Shows a graphics picture in place of the text; hide_raster shows the
    // text cells again.
    void show_raster(const Raster& raster);
    void hide_raster();
    // True when the pictures are shown in character cells, their texts in
    // characters a cell each (braille or blocks), not in pixels.
    bool pictures_in_cells() { return backend_ && backend_->pictures_in_cells(); }

    // Hands the terminal over to a command and takes it back.
    void suspend();
    void resume();

    // The screen's cells as shown (for tests and dumps).
    const CellBuffer& cells() const { return cells_; }
    // Shows the changes made so far (done after every call that draws on
    // the screen; only needed by code that changed cells() otherwise).
    void flush();

private:
    struct Window {
        WindowDef def;
        int row = 0, col = 0;  // write position inside the frame
        bool defined = false;
    };
    Window* find(int unit);
    const Window* find(int unit) const;
    // Interior edges (inside the frame).
    static void interior(const WindowDef& d, int& top, int& left, int& bottom, int& right);
    Cell get(int row, int col) const;
    void put(int row, int col, Cell c);
    void set_target_cursor(int row, int col);
    void draw_frame(const WindowDef& d);
    void scroll_rect(int top, int left, int bottom, int right, int lines, std::uint8_t attr);
    Key note_key(Key k);
    void drawn();  // flush when drawing on the screen

    std::unique_ptr<ScreenBackend> backend_;
    CellBuffer cells_;
    std::array<Window, kMaxWindow + 1> windows_{};
    std::uint8_t* target_ = nullptr;  // off-screen image, or null
    std::optional<Key> waiting_;
    std::deque<Key> ahead_;  // keys typed ahead of an answer, for the reads after it
    bool insert_ = false;
    bool aside_script_keys_ = false;  // set_aside_script_keys
};

// The keys of a box that reads several keys while it shows, made once the
// box is drawn: every key read through the screen while it lives is one
// typed after the box showed; the keys typed before wait, in their order,
// for the reads after it.
class AnswerKeys {
public:
    explicit AnswerKeys(Screen& screen) : screen_(screen), held_(screen.set_aside_typed_ahead()) {}
    ~AnswerKeys() { screen_.put_back_typed_ahead(std::move(held_)); }
    AnswerKeys(const AnswerKeys&) = delete;
    AnswerKeys& operator=(const AnswerKeys&) = delete;

private:
    Screen& screen_;
    std::deque<Key> held_;
};

// The program's screen, opened on first use: the headless back end when
// ZOLM_SCREEN is "headless", else the terminal. A program that never calls
// it never touches the terminal.
Screen& screen();
// True once screen() has opened the screen.
bool screen_is_open();
// Closes the program's screen (the terminal is given back, a headless
// screen writes its dump); screen() opens it again.
void close_screen();

}  // namespace zolm::kit
