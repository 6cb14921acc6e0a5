// Colours, text placement and the message line of the screen library.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kit/screen/screen.h"

namespace zolm {

// The 80-column text mode to use for a video mode: 2, 3 and 7 stay, 15
// becomes 2, anything else 3. The mode word is updated in place.
void XVIDEO(std::int32_t& mode);

// The flipped form of a colour (Menu gives Flip, Titl gives Menu, any
// other colour its foreground and background exchanged).
std::int32_t WXFLIP(std::int32_t attr);
// The bright form of a colour (Menu gives Brit, else bit 3 toggled).
std::int32_t WXBRIT(std::int32_t attr);

// Writes text into window unit (|unit|) at window row and column; attr 0
// keeps the window's colour; a negative col centres the text on column
// -col; a negative unit writes trailing blanks too.
void WXBLDW(int unit, int row, int col, std::string_view text, std::int32_t attr);

// n as a six-character integer field, left-justified in text, its digit
// count in len ("******" when it does not fit).
void WXITOA(std::int32_t n, std::string& text, int& len);

// Shows text on the message line and sets Qwarn; a file's name in it as
// the screen shows names (kit::local_to_typed).
void SXERR(std::string_view text);
// The same over the whole row, the flags beside it covered until the next
// key: for a note the person must read whole (what became of the text).
void sx_note(std::string_view text);
// Removes the message and rebuilds the status line.
void SXMSGCLR();
// The message on the message line that no key has passed yet (without the
// blanks around it); empty when the line holds none.
std::string sx_unread_message();
// Shows text and "  <Press any key>" blinking, waits for one key, clears.
void SXANYKEY(std::string_view text);
// Restores the screen from an image, then the message or status line and
// legend, and saves the result back into the image.
void SXREDRAW(kit::ImageSpan image);

// Text in rows of at most room characters, broken at blanks (never inside
// a key's name such as "<Press any key>"), the file names in it shortened
// in their middle as far as the fewest rows demand (with names_whole, only
// when the text does not fit most rows with its names whole); a word
// longer than a row is broken where the row ends. Text that does not fit
// most rows even so ends its last row at a word with " ..." (a key's name
// at its end kept after that).
std::vector<std::string> sx_text_rows(std::string_view text, std::size_t room, std::size_t most,
                                      bool names_whole = false);

// Text without its trailing blanks.
std::string_view sx_trim(std::string_view s);

}  // namespace zolm
