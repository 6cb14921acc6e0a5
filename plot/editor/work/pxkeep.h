// The plot program's plot-file writer: copies plots from the work files
// into a new plot file, or appends them to the plot file kept open on
// LUNSAV.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/kit/files/keepwrite.h"

#include "flib/outplots/plotfile_batch.h"
#include "flib/outplots/plotfile_codec.h"
#include "flib/outplots/plotfile_output.h"

namespace zolm {

// Unit a new plot file is written on.
inline constexpr int kPlotKeepUnit = 32;

// Copies plots list(1..count), or all plots 1..Maxplt when count is 0,
// whose Keepflag is at least minkeep; each copied plot is marked kept
// (Keepflag 1) in the header work file. New-file mode writes `file` anew
// (renamed over the old file once complete); append mode adds to the file
// open on LUNSAV. A failure sets Qfatal with a message; Nkept is Maxplt
// afterwards.
// A new file that is the plot file as this program last read it (see
// note_plot_file_read) is written only under the file's lock and only while
// no other program has changed it since: one that did (a run appended its
// plots) is left as it is, with a message naming the change; the result is
// then changed_on_disk.
enum class PlotKeep { written, nothing, failed, changed_on_disk };
PlotKeep PXKEEP(std::string_view file, std::span<const std::int16_t> list, std::int16_t count, std::int16_t minkeep,
                bool append);

// Notes the plot file `name` as this program reads it now (Open, Revert), so
// that a later save over it can tell whether another program changed it.
void note_plot_file_read(std::string_view name);

// The date "MM/DD/YY" and time "HH:MM:SS" of now.
PlotStamp plot_stamp_now();

// A batch writer of the work files' plots into `out`, stamped now: file
// plot numbers continue from base; points are read below Maxdata.
PlotBatchWriter work_file_writer(std::int32_t base, PlotFileOutput& out);

}  // namespace zolm
