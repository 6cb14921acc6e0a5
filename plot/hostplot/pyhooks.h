// Connects the group host's plot work files to the printer plots and the
// instruction loader: the work-file writer behind the printer plots, and
// the end-of-problem keep of the plots made, and the problem summary's
// note on them.
#pragma once

#include "flib/runtime/run/services.h"

namespace zolm::hostplot {

// Puts into a host's services the work-file writer and the viewer
// (plot_files), the keep of the plots between problems
// (instructions.pxkeep), the problem summary's note (plinfo.pltmsg), the
// start of the work files and graphics (plinfo.pyinit), and the viewer's
// tagging as the drawn plot's "T" (graphics.tag_point).
void use_host_plots(Services& s);

}  // namespace zolm::hostplot
