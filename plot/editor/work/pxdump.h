// The plot editor's diagnostic screen: the debug level, the graphics
// records, /PXGLOBAL/, the current header with a test bench for the curve
// index, and any range of both work files, page by page on the console.
#pragma once

namespace zolm {

// Output to the console unit (PCUNITS word 6), typed answers from the
// input unit (word 5), pauses by single keys. /PXHEADER/ is the same on
// return as on entry; the work files are only read.
void PXDUMP();

}  // namespace zolm
