// Reading through a format where a numeric field written as asterisks (a
// value its writer could not fit, blanks around them allowed) stands for a
// given value instead of being a bad number.
#pragma once

#include <span>

#include "platform/units/format.h"

namespace zolm::units {

// format_read, with every real field of asterisks read as stars.
int format_read_stars(const Format& format, std::span<const InItem> items, RecordSource& source, double stars);

}  // namespace zolm::units
