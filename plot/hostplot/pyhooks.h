// Connects the group host's plot work files to the printer plots and the
// instruction loader: the work-file writer behind the printer plots, and
// the end-of-problem keep of the plots made, and the problem summary's
// note on them.
#pragma once

namespace zolm::hostplot {

// Installs the work-file writer and the viewer in plot_file_hooks(), the
// keep in
// instruction_hooks().pxkeep, the note in plinfo_hooks().pltmsg and the
// start of the work files and graphics in plinfo_hooks().pyinit, and the
// viewer's tagging as the drawn plot's "T". Called by
// a host's composition root.
void install_host_plots();

}  // namespace zolm::hostplot
