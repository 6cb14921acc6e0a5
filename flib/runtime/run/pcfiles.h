// The run's files behind the start-up: the numbered units of the run, the
// console tee and the console itself, and the wait for a key.
#pragma once

#include <cstdint>
#include <string_view>

#include "flib/runtime/run/flunit.h"
#include "platform/kit/base/status.h"

namespace zolm {

// Closes every unit of the run and stops the tee (end of a run, tests); a
// file whose data could not be written out is kept as lost output. The run
// file is let go.
void close_run_files();

// Takes the run file (a DOS-style name) for this run: another run that has
// it is named in the failure. Held until close_run_files(); meanwhile the
// run file is never written through a link found under its name.
kit::Status pc_own_run_file(std::string_view name);

// Input file on unit 5 (must exist).
bool pc_open_input(std::string_view name);
// Listing file on unit 6 with carriage control: appended to when it exists,
// created otherwise.
bool pc_open_listing(std::string_view name);
// A listing appended to a file that holds text: what the run adds is taken
// back when the unit closes after a line was lost (close_unit_checked says
// so), so that the old text is never followed by a cut listing.
void mark_listing_addition(units::Units& table, int unit);
// Copies every line the console shows into NAME (created afresh).
bool pc_start_tee(std::string_view name);
void pc_stop_tee();
bool pc_tee_on();
// The log file through the unit table (kind 9, formatted, appended to); its
// unit, or 0 when it cannot be opened. A link found under the name is
// replaced by a new file, never written through.
std::int32_t pc_open_log(std::string_view name);

// Writes out the listing (its file, or the tee's copy of the screen) and
// the log as far as they go: called whenever the run waits for the person
// or hands the terminal to a command, so that whatever looks at the files
// meanwhile finds everything shown so far.
void pc_flush_output();

// Puts a line on the console at once, with its line end (the line of a
// lock wait): whatever the run shows next starts on a line of its own, also
// when the console goes to a listing file meanwhile.
void pc_say_at_once(std::string_view line);

// Whether the run has a terminal to show screens on and take keys from
// (never under the headless screen of the tests).
bool run_has_terminal();
// Whether the run can show its screens: on a terminal, or on the headless
// screen of the tests.
bool run_has_screen();
// Clears the screen (a terminal only).
void pc_clear_screen();

// Waits for the Return key where the run has a terminal; returns at once
// without one.
void wait_for_return();

}  // namespace zolm
