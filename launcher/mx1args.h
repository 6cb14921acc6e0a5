// The launcher's reading of its command line: the words split and checked,
// the program code looked up among the installed programs, and file names
// and options turned into the run settings of /PCSTUFF/.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "sx/programs/mxprograms.h"

namespace zolm {

// What the command line asks for. exit_code 0 with error_line1 set: the
// error box is due; exit_code 0 without it: the common tail with the
// settings reset ("/D", or no word at all).
struct LaunchRequest {
    int exit_code = 0;
    std::string running;  // the name for the "Running" line
    std::int16_t group = 0;
    bool tail = true;  // go through the common tail (run settings, start-up file)
    bool batch = false, interactive = false, trace = false, debug = false;
    std::string error_line1, error_line2;
};

// The command-line words: the shell's words split at commas, quotes group
// (a word the shell passed whole stays one word even with blanks in it). Nothing,
// with the offending word, for more than nine words (too_many; the tenth
// word may be empty) or a word longer than a path the system takes
// (kit::kMaxPathName).
struct SplitWords {
    std::vector<std::string> words;
    std::string refused;
    bool too_many = false;
};
SplitWords mx1_split_words(const std::vector<std::string>& args);

// Reads the words (as mx1_split_words gives them) against the installed
// table, setting PGMID, INFILE, OUTFILE and VIEWMODE of /PCSTUFF/, the run
// settings (INPUT, OUTPUT, RUNMODE, VIEWMODE) and Qnoedit of PCINIMOD.
LaunchRequest mx1_read_command(const std::vector<std::string>& words, std::span<const InstalledEntry> installed,
                               std::span<std::int16_t, 4> settings);

// The settings before the command line is read: no program and no files,
// VIEWMODE from the configuration (0 for "Prompt"), MENUMODE 1, and the run
// settings INPUT 1, OUTPUT as configured ("Temp File" for "Prompt"),
// RUNMODE 1, VIEWMODE 1.
void mx1_start_settings(std::span<std::int16_t, 4> settings);

// The run's modes from the request: without an input file the run is
// interactive, with one it is batch unless /I or /M said otherwise;
// RUNMODE, VIEWMODE (at least 1) and the debug level follow.
void mx1_run_modes(LaunchRequest& r);

// The reset after an error box: no program, no files, VIEWMODE from the
// configuration; Qnoedit keeps its value.
void mx1_reset_after_error(LaunchRequest& r);

}  // namespace zolm
