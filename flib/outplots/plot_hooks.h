// What the printer plots hand to the plot work files and the graphics side
// of a group host go through the program's services (plot_files): the
// work-file writer (plot headers, point and closing records) and the count
// of plots it holds.
#pragma once

#include "flib/outplots/plot_array.h"
#include "flib/runtime/run/services.h"

namespace zolm {

// The plot work files are in use (LunGG above 0).
bool plot_work_files();

}  // namespace zolm
