// Lotus worksheet filter "WKS": worksheets of releases 1 and 2 and their
// relatives (formats "WKS", "WKQ", "WK1", "WR1", "WRK").
#pragma once

#include "convert/filters/dfile_handle.h"

namespace zolm::filters {

// Yes when the file begins with a beginning record carrying the version
// word of the asked format.
int LotusWksProbe(DFileFileObject& file, int formatIndex);
// Reads cell values, cell formats and column widths into the handle.
int LotusWksRead(DFileHandle* h);
// Writes the handle's cells as a worksheet of the handle's format.
int LotusWksWrite(DFileHandle* h);

// Version word of a format code of this filter; 0 for any other code.
unsigned LotusWksVersion(const char* code);

}  // namespace zolm::filters
