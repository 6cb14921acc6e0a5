// Start-up of a group host's plots on the screen: the plot work files and
// the graphics layer that the viewer draws with.
#pragma once

#include <cstdint>
#include <string>

namespace zolm::hostplot {

// where 1 (the first use in a run) opens both work files and empties them;
// any where then starts the graphics layer. qerror true when the work files
// cannot be opened or the graphics layer cannot start (the messages shown,
// Kpdev 0). A batch run or a run without a terminal never starts the
// graphics: Kpdev 0 and no error, so that the plots still reach the work
// files and the plot file; it takes the plot settings of the graphics
// configuration, which every plot it keeps carries.
void PYINIT(std::int32_t where, bool& qerror);

// The name a host's work file is shown with: the scratch path, then
// "ZOLPLOT@" (header) or "ZOLPLOT#" (points), then the scratch type.
std::string host_work_file_name(char which);

}  // namespace zolm::hostplot
