// The plot program's key loop: every key the user presses, or that a menu,
// the plot list or the File menu hands back, is turned into a function
// number and dispatched.
#pragma once

#include <string>

namespace zolm {

// Runs the File menu's Open as the first action (or opens start_file, a
// plot file named on the command line, when it can be read), then the loop
// until Quit.
void plot_key_loop(const std::string& start_file = {});

}  // namespace zolm
