// Instruction entry through the editor for the instruction loader of an
// interactive run: the editor on the run file, the switch to another
// program chosen in the editor, and the end of the run after Quit.
#pragma once

#include <cstdint>

namespace zolm::hosts {

// Runs the editor for the next problem's instructions; returns the number
// of lines it saved into the run file (0: none, the instructions are read
// from the input instead). Quit ends the host with exit code 0; a program
// chosen in "Run Analysis" other than the running one writes the start-up
// file for it and ends the host with 10 + its group. units is the buffer's
// units per 80-character line, most the number of such lines it holds.
std::int32_t ZOLMLE(std::int32_t units, std::int32_t most);

}  // namespace zolm::hosts
