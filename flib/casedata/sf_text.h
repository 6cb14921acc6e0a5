// Text records of the portable file and of the plain data files: the fixed
// formats of the descriptive records, and the writer of data records
// through an output FORMAT.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/units/format.h"

namespace zolm::sf {

// The fixed formats, compiled once.
const units::Format& fmt_header();     // (2I4,7A8,4I4)
const units::Format& fmt_ints();       // (20I4)
const units::Format& fmt_names();      // (10A8)
const units::Format& fmt_codes_out();  // (8X,6E12.5)
const units::Format& fmt_codes_in();   // (8X,6F12.5)
const units::Format& fmt_words();      // (20A4)
const units::Format& fmt_f83();        // (10F8.3)
const units::Format& fmt_g166();       // (5G16.6)

// One formatted WRITE of the values through the format. A field takes the
// value as its descriptor asks: a number for I, F, E, D and G, the 4 bytes
// of the value for A (a character value). A value too large for its F
// field is written in exponent form in the same width, so that it reads
// back as a number and not as asterisks; the missing codes M, 2M and -2M
// are written so that they read back as the same code, never as a number
// (M, and a code with no room, as asterisks). Returns the unit's status.
int write_values(std::int32_t unit, const units::Format& f, std::span<const float> values);

// One formatted WRITE or READ of the items on a unit.
int write_items(std::int32_t unit, const units::Format& f, std::span<const units::OutItem> items);
int read_items(std::int32_t unit, const units::Format& f, std::span<const units::InItem> items);

}  // namespace zolm::sf
