// The group host's keeping of plots: the plots of the work files go into a
// plot file, either appended to the run's plot file at the end of a
// problem, or written as a new file from the viewer.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/kit/base/status.h"

namespace zolm::hostplot {

// Keep flag a plot needs to be kept at the end of a problem: every plot
// that PYHEAD started (flag 2) or that was kept before (flag 1).
inline constexpr std::int16_t kKeepAll = 1;

// Copies plots whose keep flag is at least minkeep. End-of-problem mode
// (end_of_problem true): the plots made since the last keep are appended
// to the run's plot file (ggluns().plotfile), in place of its end record;
// a file without an end record gets "Plot file has no end-of-file
// record." and nothing. Viewer mode: list(1..count), or all plots when
// count is 0, go into the file `file` (its name dialog has asked before an
// existing file is replaced); an existing file that is not a plot file is
// refused with "File already exists: ". Both take the plot file's lock. A failed write leaves the plot file as it
// was and shows "I/O Error Writing Plot File -- Disk Full?". Each
// end-of-problem call counts the plots as kept and carries out a purge
// asked for by "Overwrite List" (the work files start empty); a save from
// the viewer does neither. True when the plots were written.
bool PXKEEP(std::string_view file, std::span<const std::int16_t> list, std::int16_t count, std::int16_t minkeep,
            bool end_of_problem);

// Takes the run's lock on its plot file (see hold_plot_file), waiting while
// another program writes it; kept until the problem's plots are kept. Fails
// with words naming the file and the other program when it does not let go.
kit::Status hold_run_plot_file();

// The end-of-problem keep that the instruction loader calls when the next
// problem is loaded.
void keep_problem_plots();

}  // namespace zolm::hostplot
