// Printed output: PRN, LPT1..LPT4, COM1..COM4 and AUX are not files. A
// finished file meant for one of them is handed to the print command named
// by ZOLMPRINT (a program and its arguments, split into words as a shell
// splits them: quotes and backslashes, nothing expanded; the file name is
// added as the last argument), else to "lpr" when it is on PATH,
// else copied to a file in the temporary directory whose name is returned
// for the caller to show. No shell is involved.
#pragma once

#include "platform/kit/base/status.h"

#include <string>
#include <string_view>
#include <vector>

namespace zolm::kit {

struct [[nodiscard]] PrintResult {
    bool printed = false;   // handed to a print command that exited with 0
    std::string command;    // the print command tried, with the file, empty when none
    std::string named;      // the same without the file, as messages name it
    std::string kept_file;  // the copy left in the temporary directory, when made
    std::string failure;    // why the print command failed (the command with the file), when it did
    std::string message;    // what happened, fit to show the user: the command named without the
                            // file (mostly a scratch copy, gone once the print is over), the
                            // copy kept by its name
    bool ok = false;        // printed, or kept in a file whose name is given
};

// The print command a file would be handed to: ZOLMPRINT's words, else
// "lpr" when it is on PATH; empty when there is none (or ZOLMPRINT holds a
// quote left open).
std::vector<std::string> print_command();

// True when the print command's program is there to take a file (the
// printer counts as not ready otherwise).
bool printer_ready();

// Hands the finished file to the printer device (a name such as "LPT1" or
// "PRN"; used in the name of a kept copy). When the print command fails
// the file is kept as if there were none, and the message says both.
PrintResult hand_to_printer(std::string_view file, std::string_view device);

// What became of a print, in the words every program shows it with: what
// (for example "7 lines"; empty for the output as a whole) "printed with
// CMD", or "not printed: " the reason and where the copy is. Never reads
// as printed when nothing was.
std::string print_report(const PrintResult& r, std::string_view what = {});

}  // namespace zolm::kit
