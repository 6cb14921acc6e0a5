// The portable-file source of the charts: the first data set of a portable
// file written by the package (its text form of a save file), its names and
// its cases read through the data FORMAT it carries, copied into the chart
// scratch files: the first 10,000 reads, and a note says so when the file
// holds more. A field of asterisks is a missing value; a case line the
// FORMAT cannot read is skipped.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/kit/files/bytesource.h"
#include "plot/program/sources/ptsource.h"

namespace zolm {

// The longest data FORMAT text taken.
inline constexpr std::int64_t kMaxPortFormat = 800;
// The most case reads charted (a faulty case counts).
inline constexpr std::int32_t kMaxPortCases = kFirstChartedCases;

// Reads the portable file from the source; name is the file's name in messages.
kit::Status read_portable_source(kit::ByteSource& source, std::string_view name);

// Opens the named portable file and reads it as above; a message is shown
// (SXERR) before the return.
void PXPORT(std::string_view name, bool& ok);

}  // namespace zolm
