// The screen library's shared record SXSCREEN (window geometry, colours,
// key map, macro state and the editor's flags), the message kept for a
// redraw (SXSCRC), the fixed window units, and the seam through which the
// library reaches the kit's screen and the editor's status line.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/run/services.h"
#include "platform/kit/files/keepwrite.h"
#include "platform/kit/screen/screen.h"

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
    // The plot program's status fields. Its status-line kind (Kstatus) is
    // Jcontext: 2 editor screens, 5 plot file, 6 save file, 7 raw data
    // file, 8 portable file; its message flag (Qstmsg) is Qwarn, its redraw
    // request (Qstnew) Qfixit.
    std::int16_t Stlist = 0;     // 1 while the plot list is shown
    std::int16_t Stnplot = 0;    // number of plots
    std::int16_t Stcur = 0;      // current plot
    std::int16_t Stnsel = 0;     // selected plots
    std::int16_t Stcommon = 0;   // 1: one frame for a multiple selection, 0: a matrix of frames
    std::int16_t Stdefault = 0;  // 1: plots take the default settings
    std::int16_t Ndialog = 0;    // 1 while a plot-editor dialog is open
    bool Qchanged = false;       // plots changed since they were last saved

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
    // The rows under the message line that a message too long for it took
    // (its words kept whole): their place on the screen, the cells they
    // covered and the cells the message put there, row by row, so that
    // the cells the message still shows can be given back.
    int below_top = 0, below_left = 0, below_cols = 0;
    std::vector<kit::Cell> covered, shown;
};
SXSCRC& sxscrc();

// The editor's state record /SXVIEW/ (the 250 bytes saved with the
// editor's state). Positions count from 1: window rows 1..Maxrow, columns
// 1..Maxcol; line = row + Offset. Record numbers of the work file are
// 16-bit in the record; they are held wider here so that a counter past
// its bound can be seen and refused.
struct SXVIEW {
    std::int32_t Row = 1;      // cursor row in the edit window
    std::int32_t Col = 1;      // cursor column
    std::int32_t Oldline = 0;  // line number shown on the status line
    std::int32_t Oldcol = 0;   // column shown on the status line
    std::int32_t Bufrow = 1;   // window row whose text is in RBUF
    std::int32_t Lastc = 1;    // remembered column for vertical moves
    std::int32_t Offset = 0;   // text lines above the window
    std::int32_t Filsiz = 1;   // number of text lines (at least 1)
    std::int32_t Nexrec = 1;   // next free record of the work file
    std::int32_t Nrbuf = 0;    // length of the text in RBUF
    std::int32_t Ndword = 0;   // signed size of the last deleted word
    std::int32_t Ndline = 0;   // signed size of the last line delete
    std::int32_t Nfs = 0;      // length of the search text
    std::int32_t Nrs = 0;      // length of the replacement text
    std::int32_t Fdir = 1;     // search direction
    std::int32_t Line1 = 0;    // marked block: first line and column,
    std::int32_t Col1 = 0;     // last line and column
    std::int32_t Line2 = 0;
    std::int32_t Col2 = 0;
    std::int32_t Rcut = 0;                             // first index entry of the cut buffer
    std::int32_t Lastmrec = 0;                         // last macro record allocated
    std::int32_t Macrec = 0;                           // first record of the macro being recorded
    std::int32_t Macptr = 0;                           // current word of Macbuf
    std::int32_t Ippend = 5;                           // the editor's start-up choice
    std::array<std::int16_t, 25> RLEN{};               // text length of each window row
    std::array<char, 150> Macname = blank_macnames();  // 10 x 15 characters
    bool Qselect = false;                              // a block is being marked
    bool Qrok = true;                                  // the work file holds every window row's text
    // Not part of the record: records read by the playback under way.
    std::int32_t Macreads = 0;
    // Not part of the record: the line whose last column the last typed
    // character filled (0 none). The cursor stays in that column but
    // stands past the character: the next one typed goes after it.
    std::int32_t Pastline = 0;
    // Not part of the record: the current file as the editor last read or
    // wrote it, so that a save can tell whether another program changed it
    // meanwhile (none: the text was not read from that file in this call).
    std::optional<kit::FileStamp> Fseen;
    // Not part of the record: the file whose first Cutlines lines the text
    // holds when the file was longer than the editor takes (empty when the
    // text is a whole file); that file is never written with the text.
    std::string Cutfrom;
    std::int32_t Cutlines = 0;
    // Not part of the record: the current file holds bytes that are not
    // text (a plot file, a save file): the text shows what could be read of
    // it, and that text is never written over the file.
    bool Notext = false;
    // Not part of the record: the work file's header names a saved state
    // at record Nexrec, which the next record taken would write over.
    bool Kept = false;
    // Not part of the record: the last call of the editor ended with a
    // run, whose output went where the run's settings say (OUTFILE).
    bool Ran = false;
    // Not part of the record: why a run the last call asked for never
    // began (its dialog left, its output refused), said in place of where
    // its output went.
    std::string Unrun;
    // Not part of the record: the editor's command loop runs (its status
    // line shows the flags beside a message).
    bool Active = false;
    // Not part of the record: the start found the work file damaged; the
    // text holds the lines recovered from it (Recovered), and Damage says
    // so and where the damaged file was kept, for the status line.
    bool Recovered = false;
    std::string Damage;

    std::int16_t& rlen(int row) { return RLEN[static_cast<std::size_t>(row - 1)]; }
    static std::array<char, 150> blank_macnames() {
        std::array<char, 150> a{};
        a.fill(' ');
        return a;
    }
};

// /SXVIEW/ as the 250-byte block of the saved state (16-bit words
// little-endian, the two flags one byte each).
inline constexpr std::size_t kSxviewBytes = 250;
std::array<std::uint8_t, kSxviewBytes> pack_sxview(const SXVIEW& v);
void unpack_sxview(std::span<const std::uint8_t, kSxviewBytes> bytes, SXVIEW& v);

// The editor's texts (576 bytes), blank-padded.
struct SXVIEWC {
    std::array<char, 80> RBUF;    // the row buffer
    std::array<char, 80> Dline;   // the deleted-line buffer
    std::array<char, 80> Dword;   // the deleted-word buffer
    std::array<char, 80> Doscmd;  // the last DOS command
    std::array<char, 32> Fstr;    // the search text
    std::array<char, 32> Rstr;    // the replacement text
    // The file names, kept whole; the saved state's 64-character fields
    // hold a name that fits them (a longer one is not kept there).
    Name<64> Fname;    // the current file name
    Name<64> Insname;  // the last inserted file
    Name<64> Savname;  // the last "save as" name
    SXVIEWC() { clear(); }
    void clear() {
        for (auto* t : {RBUF.data(), Dline.data(), Dword.data(), Doscmd.data()}) std::fill_n(t, 80, ' ');
        Fstr.fill(' ');
        Rstr.fill(' ');
        Fname.fill(' ');
        Insname.fill(' ');
        Savname.fill(' ');
    }
};

// The nine texts in the order of the saved state's character block: RBUF,
// the two delete buffers, the DOS command, the three file names, the
// search and the replacement text.
inline constexpr std::size_t kCharBlockBytes = 576;
std::array<std::uint8_t, kCharBlockBytes> pack_charblock(const SXVIEWC& c);
void unpack_charblock(std::span<const std::uint8_t, kCharBlockBytes> bytes, SXVIEWC& c);

SXVIEW& sxview();
SXVIEWC& sxviewc();

// The editor's status line and key legend through the program's services;
// without an editor's own, the status window is cleared and no legend shown.
void sx_status_line();
void sx_key_legend(int highlighted);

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
