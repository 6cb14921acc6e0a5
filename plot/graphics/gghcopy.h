// The end of a hardcopy picture (GGFLUSH): the picture in the hardcopy work
// file goes to the printer (devout), to an HP-GL file (penout) or to a
// PostScript file (pageout), each started by argument vector from the
// program directory, and its result is checked.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zolm {

// Whether the plotter's device code names a port (COM1:, LPT2, PRN, AUX):
// a port is not a file, so the plotter's pictures go into the hardcopy
// work file and are handed on to that port as printed pages are.
bool gg_plotter_on_port();
// The command GGFLUSH runs for the current device and export: the program's
// path and its arguments; empty for a screen picture and for a plotter
// that writes a file of its own.
std::vector<std::string> gg_handover_command(bool topost);
// Why an export into name (DOS-style, as the export's dialog completed it)
// would be refused by the program that writes it (pageout for PostScript,
// penout for HP-GL) beyond the rule of kinds (kit::write_refusal): a
// folder, FIFO or device named by a path ("cannot write NAME: not a
// regular file"), or a person's file that is not that program's earlier
// output ("NAME is a person's file, not HP-GL: nothing was written").
// Nothing when the export may go on.
std::optional<std::string> gg_export_refusal(const std::string& name, bool topost);
// Ends the picture; topost tells a PostScript export from an HP-GL one.
// False when the picture could not be written or handed over (the message
// was shown).
bool GGFLUSH(bool topost = false);

}  // namespace zolm
