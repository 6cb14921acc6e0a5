// The run's listing device, console and keyboard over a unit table, which
// a program's services put into the runtime section (base/services.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "flib/runtime/base/services.h"

namespace zolm {

namespace units {
class Units;
}

// One listing record to a unit of `table`, its PC-set text written as
// UTF-8; what the console shows of the listing is copied into the console
// tee.
void write_listing_record(units::Units& table, std::int32_t unit, char cc, std::string_view text);
// A prompt without a line end: a new console line of `table` that stays open
// for the answer, or straight to standard output when the console unit is a
// file. PC characters are shown as their glyphs.
void write_console_prompt(units::Units& table, std::string_view text);
// One line read from a unit of `table`; nullopt at its end or on an error.
std::optional<std::string> read_unit_line(units::Units& table, std::int32_t unit);

// The run layer's part of the standard services: console lines through the
// console unit (or the standard output when it is a file), the error
// decision through IUSERR and instruction lines from the unit table (UTF-8
// read into the PC set, other bytes taken as PC-set bytes).
void standard_run_services(Services& s);

}  // namespace zolm
