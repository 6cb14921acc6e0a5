// The plot program's plot-file reader: fills the work files from the plot
// file open on LunGG, replacing the plots there (Open, Revert) or adding to
// them (Include).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zolm {

// What load_plot_file did: the file was refused (not a plot file, or not
// readable; work files unchanged), was damaged (the plots read whole before
// the damage kept, Qfatal set), a work-file write failed (said in a box
// naming the work file and the system's reason; an Include's plots taken
// back, an Open's work files left empty), or all was loaded.
enum class PlotLoad { refused, damaged, failed, loaded };

// Reads the plot file open on LunGG (Plotfile the name shown) into the work
// files and closes the unit. A file that is not a plot file leaves the work
// files as they were; a damaged one keeps the plots read whole before the
// damage and sets Qfatal. The first plot read becomes the current plot.
// Returns what the reading did.
PlotLoad PXLOAD(bool append);

// PXLOAD's reading of the plot file `name` (Plotfile the name shown) into
// the work files, with its load box, warnings and damaged-file dialog, the
// text screen saved and restored. Shared by the plot program and the group
// hosts' viewer.
PlotLoad load_plot_file(const std::string& name, bool append);

// The bytes of a file as the plot-file reader takes them; nullopt when it
// cannot be read, or is larger than the reader takes (too_large set).
std::optional<std::vector<std::uint8_t>> named_file_bytes(const std::string& name, bool& too_large);

// "Scratch File error. NREC, NPLOT, K =" with the three numbers.
std::string scratch_error_text(std::int32_t nrec, std::int32_t nplot, std::int32_t k);

}  // namespace zolm
