// Lotus release 3 worksheet filter "WK3" (format "WK3").
#pragma once

#include "convert/filters/dfile_handle.h"

namespace zolm::filters {

// Yes when the file begins with a 26-byte beginning record whose first
// word is 0x1000.
int Wk3Probe(DFileFileObject& file, int formatIndex);
// Reads the cells of every sheet into the one sheet of the handle, merging
// values with the formats of the per-row format records.
int Wk3Read(DFileHandle* h);
int Wk3Write(DFileHandle* h);

// Value of a packed 16-bit small number; integer is set when it holds a
// plain 15-bit integer.
double Wk3SmallNumber(std::uint16_t word, bool* integer);

}  // namespace zolm::filters
