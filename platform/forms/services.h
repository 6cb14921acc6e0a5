// Small services of the converter's screen: its colour table for colour
// and monochrome screens, texts at fixed places, message boxes, the wait
// and Esc notices, and pop-up choice lists.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/forms/keys.h"
#include "platform/kit/screen/screen.h"

namespace zolm::forms {

// The colour table: 47 attributes (background * 16 + foreground).
inline constexpr std::size_t kColours = 47;
using ColourTable = std::array<std::uint8_t, kColours>;
// The table for a colour screen (colour true) or a monochrome one.
const ColourTable& colour_table(bool colour);
// Known places in the table.
namespace colour {
inline constexpr int kDos = 0, kBody = 1, kGotoDos = 2, kStatus = 3, kWaitMono = 4, kHelp = 5, kBox = 6, kField = 8,
                     kScrollBar = 19, kList = 15, kMain = 29, kForm = 38, kHelpLine = 40, kListWindow = 44;
}
// The wait notice's attribute: blinking bright white on the window's
// background in colour, the table's entry in monochrome.
std::uint8_t wait_attr(bool colour, std::uint8_t window_attr);

// The message a failed hardware access leaves (there is no retry).
inline constexpr const char* kHardwareError = "< Hardware error occurried. Probably drive door is not closed. >";

// Writes text at a row and column of the whole screen.
void ShowAt(kit::Screen& screen, int row, int col, std::string_view text);

// The kinds of message box.
enum class BoxKind { show = 0, yes_no = 1, any_key_note = 2, any_key = 3 };
// The most text rows a message box shows at once.
inline constexpr std::size_t kMaxBoxLines = kit::kRows - 4;
// A framed box of the text lines (centred when col is -1) with a title,
// 2 rows and 2 columns larger than its text; it waits as its kind says:
// yes_no gives 1 for Y and 0 for N (either case), any_key_note adds "(Hit
// ANY key to continue.)"; F1 to F10 are ignored while it waits. A box that
// waits and holds more than kMaxBoxLines lines shows them a screenful at a
// time, with "(Lines 1-20 of 30. PgUp PgDn Home End; ...)" on its last row:
// Up, Down, PgUp, PgDn, Home and End move the view, the other keys answer.
// The screen under it is put back afterwards, except for kind show.
int MessageBox(kit::Screen& screen, Keys& keys, int row, int col, std::span<const std::string> lines,
               std::string_view title, BoxKind kind, std::uint8_t attr = 0x71);

// "P l e a s e    W a i t" at row (blank when show is false).
void PleaseWait(kit::Screen& screen, bool show, int row, std::uint8_t attr);
// Text 0 "Press <ESC> to interrupt "View"", text 1 "Press <ESC> to abort
// "Transfer"", centred on row (blank when show is false).
void PressEscLine(kit::Screen& screen, bool show, int row, int text);

// A pop-up list of rows in a framed window titled title, its top-left
// corner at row, col; Up and Down move, Enter takes the highlighted row. A
// list longer than the window shows a vertical scroll bar in its last
// column.
// Gives the row taken, or -1 when left by Esc, or -2 when left by one of
// the leave keys (the key in leave_key).
int PickList(kit::Screen& screen, Keys& keys, int row, int col, int height, std::span<const std::string> rows,
             std::string_view title, std::uint8_t attr, std::uint8_t bar_attr, std::span<const int> leave = {},
             int* leave_key = nullptr);

}  // namespace zolm::forms
