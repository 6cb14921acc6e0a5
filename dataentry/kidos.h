// The data-entry program's own small command prompt (Access DOS): "exit"
// returns to data entry, "print" and a file name hands that text file to
// the printer, and any other line runs through the user's shell. Also the
// heap-check line of the debug levels.
#pragma once

#include <iosfwd>
#include <string_view>

namespace zolm::ki {

// The prompt's loop: reads lines from in, writes the prompt and its own
// messages to out; ends at "exit" (after leading blanks) or at the end of
// the input.
void shell_loop(std::istream& in, std::ostream& out);

// Access DOS: leaves the full screen, runs the prompt on the terminal and
// takes the screen back; the caller redraws its windows.
void dosshell();

// The heap-check line: "*** label :" and the state of the heap.
void heapchk(std::string_view label);

}  // namespace zolm::ki
