// The plot program ZOLMPLOT: its main routine and its set-up.
#pragma once

#include <string>
#include <vector>

namespace zolm {

// What the library needs from outside it, in one place: console lines go
// to the screen while it is open, else to the standard output; key waits
// read the screen's keyboard. Called once by main.
void compose_plot();

// The main routine: the command line, the start-up (configuration, work
// files and graphics layer), then the key loop. Gives the program's exit
// code: 0 after Quit, 4 after a bad command line, a failed start-up or a
// graphics configuration that could not be written.
int plot_main(const std::vector<std::string>& args);

}  // namespace zolm
