// The plot program's plot-file reader: fills the work files from the plot
// file open on LunGG, replacing the plots there (Open, Revert) or adding to
// them (Include).
#pragma once

#include <string>

namespace zolm {

// Reads the plot file open on LunGG (Plotfile the name shown) into the work
// files and closes the unit. A file that is not a plot file leaves the work
// files as they were; a damaged one keeps the plots read whole before the
// damage and sets Qfatal. The first plot read becomes the current plot.
void PXLOAD(bool append);

// "Scratch File error. NREC, NPLOT, K =" with the three numbers.
std::string scratch_error_text(std::int32_t nrec, std::int32_t nplot, std::int32_t k);

}  // namespace zolm
