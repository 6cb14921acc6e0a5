// The plot work files and the routines that move a plot header between
// them and /PXHEADER/: the header work file (unit GGLUN1, one 1,644-byte
// record per plot) and the point work file (unit GGLUN2, one 26-byte
// PXPOINT per record), both direct-access scratch files of the run's units.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "plot/editor/work/pxglobal.h"
#include "plot/graphics/ggrecords.h"

namespace zolm {

// Opens both work files as scratch files (status IOS_OK or the failed
// open's status); `failed` receives the work file's name for the message.
int open_plot_work_files(std::string& failed);
// The name a work file is given in messages: the scratch path, then
// "ZOLMPLOT@" (header) or "ZOLMPLOT#" (points), then the scratch type.
std::string plot_work_file_name(char which);

// One record of a work file; false on a failed read or write. A write is
// handed to the system before it returns, so that a full disk or the
// file-size limit fails the write itself (plot_work_file_failure says why),
// never a later read of a record that is not there.
bool read_header_record(std::int32_t rec, PXHEADER& h);
bool write_header_record(std::int32_t rec, const PXHEADER& h);
bool read_point_record(std::int32_t rec, PXPOINT& p);
bool write_point_record(std::int32_t rec, const PXPOINT& p);
// The points as records first, first + 1, ..., handed to the system at the
// end: false when any of them could not be written.
bool write_point_records(std::int32_t first, std::span<const PXPOINT> points);
// Why the last failed write of a work file failed, naming the file and
// the system's reason ("Cannot write the plot work file NAME: No space
// left on device"); empty while none failed.
const std::string& plot_work_file_failure();

// The 98-byte settings block from GGSTATE, and back.
std::array<std::uint8_t, kPlotSetBytes> plotset_from_state();
void plotset_to_state(const std::array<std::uint8_t, kPlotSetBytes>& set);

// "Bad NREC in PX" op "BUF: NREC,MAXPLT=" with n and Maxplt in 7 columns.
std::string pxbadrec_text(std::string_view op, std::int32_t n);
void PXBADREC(std::string_view op, std::int32_t n);
// Makes plot n the plot in /PXHEADER/ (read only when it is not the one
// there) and applies its settings to GGSTATE.
void PXGETBUF(std::int32_t n);
// Stores /PXHEADER/ with GGSTATE's settings as plot n's record.
void PXPUTBUF(std::int32_t n);
// The plot program's default key table: FKEY(f), f = 1..81, the raw key
// code of command f, -1 where no key runs it.
const std::array<std::int16_t, 82>& plot_default_fkeys();
// The plot program's factory settings of the screen record and the
// graphics records, for a run without a usable graphics configuration.
void PXDEFINI();
// The factory plot-element settings alone (those PXDEFINI puts into
// GGSIZES), for the stroke font "SR".
GGSIZES plot_factory_sizes();

}  // namespace zolm
