// The configuration-file writer PCMAKCFG: "ZOLM90.CFG" (or the file CFGFILE
// names) written from /PCSTUFF/ and PCSTUFX in the layout the
// configuration reader takes back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/kit/base/clock.h"
#include "platform/kit/base/status.h"

namespace zolm {

// The file's text for the settings now held, stamped with when. A path
// that is the current directory (HOME) is left out like a blank one: the
// reader's standard, the current directory of whoever reads the file.
std::string pc_format_config(const kit::DateTime& when);

// The configuration lines (for the configuration reader) that take over
// what another program changed in the file (now) since this program read
// it (as_read, as this program would write it), where this program, whose
// settings are now mine, did not change the same setting; each of the
// eight run settings counts on its own.
std::string pc_config_changes(std::string_view as_read, std::string_view mine, std::string_view now);

// Notes the settings now held as the ones the file gave this program: a
// later write changes in the file only what this program changed since.
void pc_config_as_read();

// Writes the text to CFGFILE through a new file renamed over the old one:
// a failure leaves the old file (or none) and says why. After
// pc_config_as_read the file is read again first, and every setting
// another program changed there since, which this one did not, is taken
// over (into the settings held, too).
kit::Status pc_write_config();

// Writes the configuration file on the caller's unit number; error true on
// failure (nothing partial is left behind), with the system's reason in
// reason when it is given.
void PCMAKCFG(std::int32_t unit, bool& error, std::string* reason = nullptr);

}  // namespace zolm
