// The Excel filter "XLS": worksheets of Excel 2, 3 and 4 (formats "XLS2",
// "XLS3", "XLS4": the record formats BIFF2, BIFF3 and BIFF4), read with
// their values, column widths and cell formats, and written with a fixed
// table of number formats and cell formats.
#pragma once

#include "convert/filters/dfile_handle.h"

#include <cstdint>

namespace zolm::filters {

enum class ExcelKind { None, Biff2, Biff3, Biff4 };

// The Excel format a registered format index names (None for another one).
ExcelKind ExcelKindOf(int formatIndex);

// Probe, reader and writer slots of the filter.
int ExcelProbe(DFileFileObject& file, int formatIndex);
int ExcelRead(DFileHandle* h);
int ExcelWrite(DFileHandle* h);

// Format flags and decimals of a number-format string.
std::uint32_t FormatStringFlags(const char* format, int* decimals);
// The value of a 32-bit RK number.
double ExcelRkValue(std::uint32_t rk);

}  // namespace zolm::filters
