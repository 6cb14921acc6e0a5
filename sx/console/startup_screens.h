// Screens of a program's start: the sign-on panel, the run's file banner,
// and the warnings of the configuration and start-up file readers, each
// ended by a key wait.
#pragma once

#include <cstdint>
#include <string_view>

namespace zolm {

// Draws the sign-on panel on window unit window in colour; done := 8.
// A program that sets a run up shows "Setting up the program ..." under
// it while it does; the menu, whose own boxes come at once, does not
// (setting_up false), so that the panel it restores behind them says
// nothing stale.
void MXSIGNON(int window, std::int32_t colour, std::int32_t& done, bool setting_up = true);

// The run's input and output files, shown from row 13 for at most
// wait_ms milliseconds (a key ends the wait early); then the screen is
// cleared. input is blank when there is none; input equal to runfile is
// the editor's copy; output "NUL" is none.
void show_file_banner(std::string_view input, std::string_view output, std::string_view runfile, int wait_ms = 1000);

// "WARNING: Environment Name ZOLMCFG = ..." for a configuration file that
// does not exist, and a key wait.
void warn_missing_config(std::string_view cfgfile);
// The lines of a format error in the configuration file, then, after the
// caller has gone back to the standard settings, the key prompt and wait.
void warn_config_format(std::string_view cfgfile, int line, std::string_view tag);
// A failure reading or writing the start-up file in phase ("Open/Read",
// "Reading", "Closing", "Open/Write", "Writing"), and a key wait.
// The note of a configuration file read with a format error (its two
// lines: the file, and the line and tag with what the run does), on a
// screen of its own, ended by a key.
void show_config_note(std::string_view file_line, std::string_view where);

void warn_startup_file(std::string_view phase, std::string_view initfile);

}  // namespace zolm
