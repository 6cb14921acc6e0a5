// The GRAPH and FILE commands of the PLOT paragraph: character plots or
// PC graphics, and the file that receives the graphic plots.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "flib/runtime/base/name8.h"
#include "platform/kit/files/keepwrite.h"
#include "platform/kit/files/workfile.h"
#include "platform/kit/files/writepath.h"

namespace zolm {

// Reads GRAPH (interactive runs only) and FILE (SFILE for the program XA)
// of the paragraph para, starts the graphics through the PYINIT service and
// creates the plot file holding its end record.
void PLINFG(const Name8& para);

// The plot file's end record: 1, 1, 9999, 9999.0, 9999.0, "$EOF" x 3.
std::array<std::uint8_t, 32> plot_file_end_record();

// Whether the file under path (a system path) may take plots: an empty
// file, or one whose first record is a plot file's file record (format word
// "V2.0" or the older "$..$") or its end record. Anything else (notes,
// data, a listing) is another kind of file, which no program writes plots
// into.
bool plot_file_kind(const std::string& path);

// The rule for writing plots onto a file a person named: an existing plot
// file is replaced or added to (as the caller goes on), a file of another
// kind is never written.
kit::KeepRule plot_file_rule();

// A plot file is written by one program at a time: the PLOT paragraph
// adding the end record to the run's plot file, the host appending a
// problem's plots, the plot program's and the viewer's saves all take this
// lock on the file (a lock file beside it) before they look at what the
// file holds, and keep it until the file is written, no longer. Takes the
// lock on name into lock, waiting up to `seconds` while another program
// holds it (kit::wait_for_lock, the package's one lock wait); when it must
// wait, `waiting` is given at once the whole line to put on the console,
// naming the file, the program holding it and the time it will wait. A lock that
// cannot be made at all (a folder the program may not write) lets the write
// go on unlocked, as before; a holder that does not let go in time fails
// with words naming the file and that program.
kit::WriteHold hold_plot_file(kit::WorkLock& lock, const std::string& name, int seconds,
                              const std::function<void(const std::string&)>& waiting = {});

// How long a run waits for another program to finish writing its plot
// file: a writer holds it only while it writes.
inline constexpr int kRunPlotLockWaitSeconds = 60;

}  // namespace zolm
