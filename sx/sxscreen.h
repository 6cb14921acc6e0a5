// The screen library's shared record SXSCREEN (window geometry, colours,
// key map, macro state and the editor's flags), the message kept for a
// redraw (SXSCRC), the fixed window units, and the seam through which the
// library reaches the kit's screen and the editor's status line.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "platform/kit/screen.h"

namespace zolm {

// Positions of the seven colours in WXattr.
enum SxColour : int { kText = 0, kMark, kMenu, kBrit, kFlip, kTitl, kErr };

// Fixed window units.
namespace wunit {
inline constexpr int kRow1 = 1;       // 1..24: one window per screen row
inline constexpr int kWhole = 100;    // the whole screen
inline constexpr int kEdit = 101;     // the edit window
inline constexpr int kMenuBox = 102;  // WXTMENU
inline constexpr int kScrollArea = 103;
inline constexpr int kLegend = 104;
inline constexpr int kField = 105;    // WXINPUT
inline constexpr int kYesNo = 106;    // WXYESNO
inline constexpr int kButton = 107;   // WXBUTTON
inline constexpr int kMessage = 108;  // SXERR
inline constexpr int kStatus = 109;   // the editor's status line
inline constexpr int kPrompt = 110;   // SXINPSTR
}  // namespace wunit

struct SXSCREEN {
    std::int16_t Maxrow = 22;
    std::int16_t Maxcol = 80;
    std::int16_t ULrow = 1;
    std::int16_t ULcol = 0;
    std::int16_t Jcontext = 2;
    std::int32_t JALun = 0;
    std::int32_t JBLun = 0;
    std::int32_t Jvmode = 3;
    std::array<std::int32_t, 7> WXattr{31, 48, 48, 63, 12, 63, 12};
    // Key code bound to editor function 1..80 (index 0 unused); entry 81 is
    // the search sentinel.
    std::array<std::int16_t, 82> FKEY{};
    std::array<std::int16_t, 10> Macros{};  // first record of macro 1..10
    std::array<std::int16_t, 42> Macbuf{};  // words 1..41 (index 0 unused)
    bool Qinsert = false, Qwarn = false, Qfixit = false, Qrecord = false, Qmacro = false, Qfatal = false,
         Qfilmod = false, Qshokey = false, Qmacmod = false;

    std::int32_t attr(SxColour c) const { return WXattr[static_cast<std::size_t>(c)]; }
    std::int16_t& fkey(int f) { return FKEY[static_cast<std::size_t>(f)]; }
    std::int16_t& macbuf(int w) { return Macbuf[static_cast<std::size_t>(w)]; }
};

// SXSCREEN as the 324-byte block the editor keeps in its configuration
// file (16- and 32-bit words little-endian, flags one byte each, 0 false).
inline constexpr std::size_t kSxscreenBytes = 324;
std::array<std::uint8_t, kSxscreenBytes> pack_sxscreen(const SXSCREEN& s);
void unpack_sxscreen(std::span<const std::uint8_t, kSxscreenBytes> bytes, SXSCREEN& s);

// The standard key map: FKEY(f) for f = 1..80, -1 where none.
const std::array<std::int16_t, 82>& standard_fkeys();

// The run's SXSCREEN; reset_library() gives it its fresh-start values
// (standard colours, the standard key map, no macros, flags off).
SXSCREEN& sxscreen();

// The message now on the message line (first 80 characters).
struct SXSCRC {
    std::string text;
};
SXSCRC& sxscrc();

// The macro fields the key reader shares with the editor's /SXVIEW/.
struct SXVIEW {
    std::int32_t Macptr = 0;    // current word of Macbuf
    std::int32_t Macrec = 0;    // first record of the macro being recorded
    std::int32_t Lastmrec = 0;  // last record allocated
    std::int32_t Nexrec = 1;    // next free record of the work file
    std::int32_t Macreads = 0;  // records read by the playback under way
};
SXVIEW& sxview();

// What the screen library needs from the editor: the status line and key
// legend, and the records of its work file (82-byte macro records). The
// defaults clear the status window and refuse work-file access.
struct SxHooks {
    std::function<void()> status_line;
    std::function<void(int highlighted)> key_legend;
    // Reads or writes 82 bytes at a byte position of the work file; 0 on
    // success, else the error code.
    std::function<int(std::int64_t pos, std::span<std::uint8_t, 82> rec)> read_work;
    std::function<int(std::int64_t pos, std::span<const std::uint8_t, 82> rec)> write_work;
};
SxHooks& sx_hooks();

// The screen the library draws on: the program's screen, unless a test
// bound another (nullptr unbinds).
kit::Screen& sx_kit();
void sx_bind_screen(kit::Screen* screen);

// Defines the fixed window units (rows 1..24, 100, 101, 103, 104, 108,
// 109) from SXSCREEN's geometry and colours.
void sx_define_windows();

// Writes text at a screen place in a colour (outside any window).
void sx_put(int row, int col, std::string_view text, int attr);
// Blanks screen rows top..bottom in a colour.
void sx_clear_rows(int top, int bottom, int attr);

}  // namespace zolm
