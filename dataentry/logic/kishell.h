// The data-entry program's own command prompt ("Access DOS"): a line
// "exit" returns to data entry, "print" and a file name copies that text
// file to the printer, and any other line is run through the user's shell.
// The screen leaves its full-screen mode around it. Also the heap-check
// line of the debug levels.
#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "dataentry/logic/kireport.h"

namespace zolm::ki {

inline constexpr const char* kShellBanner = "\nTo return to ZOLM Data Entry, type exit\n";
// Characters of a typed line; a longer line is refused, never cut.
inline constexpr std::size_t kShellLine = 79;

enum class ShellAction { exit, print, run, too_long };

struct ShellLine {
    ShellAction action = ShellAction::run;
    std::string text;  // print: the file named (empty when none); run: the line
};

// What a typed line (without its line end) asks for. "exit" after leading
// blanks leaves; a first word "print" prints the second word's file (a
// name in double quotes may hold blanks: print "my notes.txt"); the
// comparisons are exact and case-sensitive.
ShellLine shellline(std::string_view typed);

// Copies a text file to the printer as it stands: "fopen failed." with the
// name and the system's reason when it cannot be read.
ReportResult shellprint(std::string_view file, std::string_view device = "PRN");

// A typed line without its line end, or nothing at the end of the input.
using LineSource = std::function<std::optional<std::string>()>;

// The prompt: the banner, then ">" and a line from the source, until
// "exit" or the end of the input; run is given every line for the shell,
// and the messages of printing and refused lines go to out.
void dosshell(const LineSource& lines, std::ostream& out, const std::function<void(const std::string&)>& run,
              std::string_view device = "PRN");
// The same with the lines read from in.
void dosshell(std::istream& in, std::ostream& out, const std::function<void(const std::string&)>& run,
              std::string_view device = "PRN");

// The heap-check line of the debug levels: "*** label :". The run-time
// library here has no heap walk to report on, so no verdict follows (as
// for an answer the check does not know).
std::string heapchk(std::string_view label);

}  // namespace zolm::ki
