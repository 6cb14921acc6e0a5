// The session loop: while one data file is open, each turn takes one key,
// runs the command the current view binds to it, and redraws the view.
#pragma once

#include "dataentry/screens/kidraw.h"
#include "dataentry/screens/kitable.h"
#include "platform/kit/base/status.h"

namespace zolm::ki {

// Runs a session on a copy of f: mode 0 an existing file, 1 a file just
// created (keying starts on its first new case). Returns when the Quit
// command ends it; the settings are copied back. A data file that cannot
// be put on the table is returned as a failure (nothing was changed).
kit::Status session_loop(const DataFile& f, Settings& settings, const KiWindows& w, int mode, RunState& run);

// The commands of the table view and of the form view for one key.
void tablecmd(Session& s, const KiWindows& w, RunState& run, int key);
void formcmd(Session& s, const KiWindows& w, RunState& run, int key);

// Save and continue: the row is committed (a new case is stored once) and
// the data file saved. False when the row may not be left or the save
// failed (its message shown).
bool savecontinue(Session& s);
// Quit: the row committed, the save question when the case file changed,
// the settings file written; the running flag falls. A row that cannot be
// committed is let go when the user says so. While verifying it ends the
// verification period instead and the session stays.
void quitsession(Session& s);

}  // namespace zolm::ki
