// The GRAPH and FILE commands of the PLOT paragraph: character plots or
// PC graphics, and the file that receives the graphic plots.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "flib/runtime/base/name8.h"
#include "platform/kit/files/keepwrite.h"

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

}  // namespace zolm
