// Connects the INPUT paragraph reader to the save-file reader: sets the
// PLINFO hooks sfopen (the directory when asked, then the search for the
// data set) and sfirpt (the description of the input data set). Called
// once at the host's set-up.
#pragma once

namespace zolm {

void install_savefile_services();

}  // namespace zolm
