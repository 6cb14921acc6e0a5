// The plot program's key loop: every key the user presses, or that a menu,
// the plot list or the File menu hands back, is turned into a function
// number and dispatched.
#pragma once

namespace zolm {

// Runs the File menu's Open as the first action, then the loop until Quit.
void plot_key_loop();

}  // namespace zolm
