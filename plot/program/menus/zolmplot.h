// The plot program ZOLMPLOT: its main routine and its set-up.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "flib/runtime/run/services.h"

namespace zolm {

// What the library needs from outside it, in one place: the screen's
// console of the menu shell (console lines on the screen while it is open,
// else on the standard output; key waits on the screen's keyboard), and
// charts and plots drawn on the screen device. Built and installed once by
// main.
Services plot_services();
// The services of the layers above the library that the plot program
// reaches (its start-up check, check_hooks).
std::span<const std::string_view> plot_hooks();

// The main routine: the command line, the start-up (the scratch files'
// guard, configuration, work files and graphics layer), then the key loop. Gives the program's exit
// code: 0 after Quit, 4 after a bad command line, a failed start-up or a
// graphics configuration that could not be written.
int plot_main(const std::vector<std::string>& args);

}  // namespace zolm
