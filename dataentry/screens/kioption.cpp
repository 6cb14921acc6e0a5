/*
 * Carries out the session's option commands on their own records. Autosave also repaints its field
 * on the status line, and the debug commands write to standard output, flushing each print at
 * once.
 */
#include "dataentry/screens/kioption.h"

#include <cstdio>

#include "dataentry/logic/kishell.h"
#include "dataentry/screens/kiwin.h"

namespace zolm::ki {

void direction_toggle(DataFile& f) { f.direction = f.direction == 1 ? 0 : 1; }

void bell_toggle(Settings& s) { s.bell = (s.bell + 1) % 2; }

void autosave_toggle(Autosave& a, curses::Window* status, const Settings& s) {
    ++a.count;
    // The switch follows the parity of the toggle count: after three toggles the count is 3, so on
    // is 1.
    a.on = a.count % 2;
    puttext(status, 0, 42, a.on == 1 ? "Autosave: On " : "Autosave: Off", 13, 4, s);
    curses::wrefresh(status);
}

void debug_step(int& level) {
    level = (level + 1) % 3;
    std::printf("debug = %d\n", level);
    std::fflush(stdout);
}

void debugout(std::string_view label, std::string_view text) {
    // Every line printed ends with its line end.
    std::string line = heapchk(label) + "\n" + std::string(text);
    if (line.back() != '\n') line += '\n';
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

}  // namespace zolm::ki
