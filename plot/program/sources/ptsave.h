// The save-file source of the charts: the first data set of a save file
// written by the package, its names and the cases whose selection value is
// above 0, copied into the chart scratch files.
#pragma once

#include <string>
#include <string_view>

#include "platform/kit/files/bytesource.h"
#include "plot/program/sources/ptsource.h"

namespace zolm {

// Reads the save file from the source; name is the file's name in messages.
kit::Status read_save_source(kit::ByteSource& source, std::string_view name);

// Opens the named save file and reads it as above; a message is shown
// (SXERR) before the return. ok: the scratch files hold the file's cases.
void PXZOLM(std::string_view name, bool& ok);

}  // namespace zolm
