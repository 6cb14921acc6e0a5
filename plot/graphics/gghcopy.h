// The end of a hardcopy picture (GGFLUSH): the picture in the hardcopy work
// file goes to the printer (devout), to an HP-GL file (penout) or to a
// PostScript file (pageout), each started by argument vector from the
// program directory, and its result is checked.
#pragma once

#include <string>
#include <vector>

namespace zolm {

// The command GGFLUSH runs for the current device and export: the program's
// path and its arguments; empty for a screen or plotter picture.
std::vector<std::string> gg_handover_command(bool topost);
// Ends the picture; topost tells a PostScript export from an HP-GL one.
// False when the hand-over was tried and failed (the message was shown).
bool GGFLUSH(bool topost = false);

}  // namespace zolm
