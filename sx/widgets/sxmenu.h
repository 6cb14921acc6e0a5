// Menus, push-buttons and input fields of the screen library. All read
// keys with SXSTDKEY, so the standard keys keep their meaning whatever the
// user's key map says. Item and button numbers count from 1.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/kit/screen/screen.h"

namespace zolm {

// The highest i (n down to 1) with table(i) = key; 0 when none.
int WXLOOKUP(int key, std::span<const int> table, int n);

// Moves pos cyclically to the next item whose hot letter (letterpos(i) in
// its text when byletter, else the first character) is ch in either case;
// items beginning with "_", "[" or a blank are skipped; 0 when none.
void WXTEXPOS(std::uint8_t ch, std::span<const std::string> texts, int n, std::span<const int> letterpos, bool byletter,
              int& pos);

// The screen row and column of window position (r, c) of a window unit
// (one further in when framed) and the window's colour.
void WXGETRCA(int unit, int r, int c, int& row, int& col, std::int32_t& attr);

// The scrolling state of a menu, for WXMENADJ.
struct MenuView {
    std::span<const std::string> texts;
    int n = 0;
    int nrows = 1;
    int current = 1;  // highlighted item
    int first = 1;    // first shown item
};
// Moves the highlight off separators, headings and bracketed items
// (backward or forward, wrapping once), then scrolls the shown rows so
// that it is visible.
void WXMENADJ(MenuView& view, bool backward);

// Runs a menu of n items in a framed box (window 102). See the menu's
// description for the meaning of each argument; function and key tell how
// it ended, current is the highlighted item.
void WXTMENU(std::span<const std::string> texts, int n, std::span<const int> hotpos, std::span<const int> itemkeys,
             bool hotkeys, bool showkeys, int row, int col, int nrows, int frame, std::int32_t colour,
             std::span<const int> barkeys, int nkeys, int& current, int& function, int& key);

// WXTMENU over the caller's item texts, in which the space bar marks the
// highlighted item (character 12 becomes "@") or takes its mark away.
void WXMMENU(std::span<std::string> texts, int n, std::span<const int> hotpos, std::span<const int> itemkeys,
             bool hotkeys, bool showkeys, int row, int col, int nrows, int frame, std::int32_t colour,
             std::span<const int> barkeys, int nkeys, int& current, int& function, int& key);

// Shows n buttons across window unit at window row row (n < 0: -n buttons
// as wide as the longest text) drawn into image, and lets the user choose.
// Mode 4 only draws; mode 5 also returns on functions above 25; mode 6
// is mode 5 where the space bar also takes the highlighted button (a
// button that opens a list the form's hint says the space bar selects).
void WXBUTTON(int unit, kit::ImageSpan image, int row, int margin, std::span<const std::string> texts, int n, int mode,
              int& current, int& function, int& key);

// Which keys answer a question box: the next key read (one typed ahead
// included), or only a key typed once the box shows (a question whose
// answer changes a file: a key typed before it showed was never meant for
// it, and waits for the reads after it).
enum class AnsweredBy { next_key, key_after_shown };

// Asks text with the buttons Yes, No and Cancel; answer in: the button
// highlighted first; out: 1 yes, 2 no, 3 cancel (also ESCAPE).
void WXYESNO(std::string_view text, int row, int col, int& answer, AnsweredBy by = AnsweredBy::next_key);
// Asks text (lines of at most 74 characters, each after a line end on the
// row below, up to twelve) with the given buttons, current highlighted first, in the box
// of WXYESNO: the button chosen (from 1), 0 after ESCAPE.
int wx_question(std::string_view text, int row, int col, std::span<const std::string> buttons, int current,
                AnsweredBy by = AnsweredBy::next_key);

// The buttons of a question box on row row of window unit, drawn into image
// (the drawing target), until Enter or Escape; then the screen is shown
// again from before. The chosen button, 0 after Escape.
int ask_buttons(int unit, kit::ImageSpan image, kit::ImageSpan before, std::span<const std::string> texts, int current,
                int row = 2, AnsweredBy by = AnsweredBy::next_key);

// Edits text in a one-row field of size columns at window position (r, c)
// of window unit; length in and out is the number of characters in use.
// Mode (absolute value): 1 text, 2 upper case, 3 signed whole number,
// 4 display only, 5 overtype; negative: return unhandled functions. With
// hold above size the field takes up to hold characters and scrolls its
// text under the size columns it shows.
void WXINPUT(int unit, int r, int c, int size, std::int32_t colour, std::string& text, int& length, int mode,
             int& function, int& key, int hold = 0);

// A prompt box (window 110) with one input field of width columns (at
// most 60). Type 3 asks for a whole number shown from and read back into
// value; other types edit text (type 2 in upper case), up to hold
// characters when hold is above width (a file's name: kit::kMaxPathName).
void SXINPSTR(std::string_view prompt, std::string& text, std::int32_t& value, int width, int type, int& function,
              int& key, int hold = 0);

}  // namespace zolm
