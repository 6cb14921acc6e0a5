// Diagnostic dump of a plot header and of a plot file open on one of the
// two plot-file units, on the console; both units are put back where
// reading or appending goes on.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "flib/outplots/pxrecords.h"

namespace zolm {

// The listing lines of record number r of a plot file (its data without
// the framing); old_layout for a file whose first record carries "$..$".
std::vector<std::string> pltdmp_record_lines(std::int32_t r, std::span<const std::uint8_t> record, bool old_layout);
// The header lines: axes, texts and tick labels; then, after a key, the
// curve slots (pltdmp_symbol_lines).
std::vector<std::string> pltdmp_header_lines(const PXHEADER& h);
std::vector<std::string> pltdmp_symbol_lines(std::span<const std::int16_t, 192> symbol);

// Error code -1: called for information; 0 or above after an error; 2 or
// above after a repeated error. Questions are read from the input unit
// (PCUNITS word 5), the dump written to the console unit (word 6).
void PLTDMP(std::int32_t nplot, const PXHEADER& h, std::int32_t kerror);

}  // namespace zolm
