// The plot program ZOLMPLOT: its main routine and its set-up.
#pragma once

#include <string>
#include <vector>

namespace zolm {

// What the library needs from outside it, in one place: console lines go
// to the screen while it is open, else to the standard output; key waits
// read the screen's keyboard. Called once by main.
void compose_plot();

// The main routine: the command line, then the start-up (configuration,
// work files and graphics layer). Gives the program's exit code: 0 after
// a normal end, 4 after a bad command line or a failed start-up.
int plot_main(const std::vector<std::string>& args);

}  // namespace zolm
