// A group host's loading of a plot file into the plot work files, for the
// viewer's "Import to View".
#pragma once

#include "plot/editor/work/pxload.h"

namespace zolm::hostplot {

// Reads the plot file named in /PXGLOBAL/ Plotfile into the work files,
// after the plots there (append) or in their place, as the plot program
// loads a file. The plots read are for viewing: their keep flag is 0, so
// the end-of-problem keep does not copy them into the run's plot file; a
// save from the viewer writes them. The first plot read becomes current.
// Returns what the reading did.
PlotLoad PXLOAD(bool append);

}  // namespace zolm::hostplot
