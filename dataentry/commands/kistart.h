// The data-entry program's opening menu: resume the last session, open,
// create or verify a data file, or quit. Each data file it gets is handed
// to the session, and the menu comes back when the session ends.
#pragma once

#include <functional>
#include <string>

#include "dataentry/screens/kiwin.h"
#include "dataentry/store/kiset.h"
#include "dataentry/store/kivars.h"
#include "platform/curses/curses.h"

namespace zolm::ki {

inline constexpr int kExistingFile = 0, kNewFile = 1;

// What the opening menu works with: the data window its dialogs cover, and
// the session run on each data file it gets (mode kExistingFile or
// kNewFile; the settings come back as the session left them).
struct StartContext {
    curses::Window* data = nullptr;
    std::function<void(DataFile& f, Settings& s, int mode)> session;
    const int* debug = nullptr;  // the run's debug level, for the heap-check printouts
};

// The opening menu's items and key numbers.
const Menu& openmenu_items();

// Runs the opening menu until Quit or Esc; settings_path is the settings
// file read at start (its line 2 names the last session's file). The
// standard screen is cleared when it ends.
void openmenu(Settings& s, const std::string& settings_path, const StartContext& c);

}  // namespace zolm::ki
