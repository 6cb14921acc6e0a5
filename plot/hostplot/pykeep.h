// The group host's keeping of plots: the plots of the work files go into a
// plot file, either appended to the run's plot file at the end of a
// problem, or written as a new file from the viewer. PYKEEP is the group
// host's build of PXKEEP (the plot program's is plot/editor/work/pxkeep.h).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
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
// refused with "File already exists: ". Both take the plot file's lock
// while they write, no longer; a run that must wait says so on the console.
// A failed write leaves the plot file as it was and shows "I/O Error
// Writing Plot File -- Disk Full?" (or the system's reason); a save from
// the viewer that fails or is refused says why in a box that waits for a
// key typed after it shows (on the message line with output off, VIEWMODE
// 3). The plots an end-of-problem call could
// not append go into a new file beside it (NAME-notkept.EXT), and the
// listing says so. A viewer save onto the run's own plot file that holds
// every plot still to be kept counts as their keep. Each
// end-of-problem call counts the plots as kept and carries out a purge
// asked for by "Overwrite List" (the work files start empty); a save from
// the viewer does neither. True when the plots were written.
bool PYKEEP(std::string_view file, std::span<const std::int16_t> list, std::int16_t count, std::int16_t minkeep,
            bool end_of_problem);

// Why a save from the viewer into the existing file `name` would be
// refused before anything is written: a plot file that cannot be read, or
// is damaged (its plots would be lost with it); nothing when the save may
// go into it (or the file is not there). Its name dialog asks this before
// its question, so that such a file is refused at once.
std::optional<std::string> viewer_save_refusal(const std::string& name);

// The listing's line on plot `first` of the work files (a matrix: plots
// first..last), which goes to the run's plot file at the end of the
// problem: written by that keep, with the number the plot has there, or
// replaced by the words that the plots were not added and where they are.
// Nothing when no plot file is named.
void claim_added(std::int32_t first, std::int32_t last, bool matrix);

// The end-of-problem keep that the instruction loader calls when the next
// problem is loaded.
void keep_problem_plots();

}  // namespace zolm::hostplot
