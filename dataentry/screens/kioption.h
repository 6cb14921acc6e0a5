// The session's small option commands that keep to their own records: the
// entry direction, the bell, autosave and the debug level.
#pragma once

#include <string_view>

#include "dataentry/store/kiset.h"
#include "dataentry/store/kivars.h"
#include "platform/curses/curses.h"

namespace zolm::ki {

// Alt-Z: the entry direction turns from horizontal (1) to vertical (0),
// anything else to horizontal. The caller refuses it while verifying.
void direction_toggle(DataFile& f);
// Alt-F7: the bell on or off.
void bell_toggle(Settings& s);

// The autosave switch and the count of its toggles; they live for the
// whole run.
struct Autosave {
    int count = 0;
    int on = 0;
};
// Alt-minus: counts the toggle, sets the switch (on when the count is odd)
// and shows "Autosave: On " or "Autosave: Off" on the status line.
void autosave_toggle(Autosave& a, curses::Window* status, const Settings& s);

// Ctrl-F1: the debug level steps 0, 1, 2, 0 and "debug = n" is printed.
void debug_step(int& level);

// A printout of the debug levels on standard output: the heap-check line
// with label, ended by a line end as it gives no verdict here, then text
// as it stands.
void debugout(std::string_view label, std::string_view text = {});

}  // namespace zolm::ki
