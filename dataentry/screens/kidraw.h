// Drawing the table view on the curses kit: the status window (status line
// and header line), the data window (21 case rows) and the key window
// (function-key bar and the line below it). Everything is drawn from the
// table state, so a redraw after any command gives the whole view.
#pragma once

#include <string_view>

#include "dataentry/screens/kitable.h"
#include "dataentry/screens/kiwin.h"
#include "platform/curses/curses.h"

namespace zolm::ki {

struct KiWindows {
    curses::Window* status = nullptr;  // lines 0-1
    curses::Window* data = nullptr;    // lines 2-22
    curses::Window* keys = nullptr;    // lines 23-24
};

// Colour kinds of the drawing operations.
enum ColorKind : int { kDataNormal = 0, kDataSelect = 1, kTitleNormal = 4, kTitleSelect = 5, kMenuSelect = 6 };

// Function-key bars: kind 3 without F5, kind 4 without F5 and F6 (verification), any other the full one.
std::string_view keybar_text(int kind);

// The three windows, each cleared in its colours.
KiWindows makewins(const Settings& s);
void freewins(KiWindows& w);

// The function-key bar of the kind; line 24 blanked.
void drawbar(const KiWindows& w, int kind, const Settings& s);
// The status line and the header line with the current header cell.
void drawstatus(const Session& s, const KiWindows& w, bool autosave);
// The case rows from the row map; the current row from the case line with
// its cell highlighted.
void drawrows(Session& s, const KiWindows& w);
// The function-key bar of the kind, the selection condition below it when
// one is shown (label and text in the two styles), and all three windows
// refreshed.
void drawkeys(const Session& s, const KiWindows& w, int kind, int label_style, int text_style);
// The whole table view, refreshed.
void drawtable(Session& s, const KiWindows& w, bool autosave);

}  // namespace zolm::ki
