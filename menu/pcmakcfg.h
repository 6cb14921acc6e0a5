// The configuration-file writer PCMAKCFG: "ZOLM90.CFG" (or the file CFGFILE
// names) written from /PCSTUFF/ and PCSTUFX in the layout the
// configuration reader takes back.
#pragma once

#include <cstdint>
#include <string>

#include "platform/kit/clock.h"
#include "platform/kit/status.h"

namespace zolm {

// The file's text for the settings now held, stamped with when. With
// current_paths, a path that is the current directory (HOME) is written as
// "CWD:", so that the file means the current directory of whoever reads it
// rather than the directory it was first made from.
std::string pc_format_config(const kit::DateTime& when, bool current_paths = false);

// Writes the text to CFGFILE through a new file renamed over the old one:
// a failure leaves the old file (or none) and says why.
kit::Status pc_write_config(bool current_paths = false);

// Writes the configuration file on the caller's unit number; error true on
// failure (nothing partial is left behind). current_paths as for
// pc_format_config.
void PCMAKCFG(std::int32_t unit, bool& error, bool current_paths = false);

}  // namespace zolm
