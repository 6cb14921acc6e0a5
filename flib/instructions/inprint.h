// The PRINT paragraph as PLINF5 reads it for every problem.
#pragma once

namespace zolm {

// Reads the PRINT paragraph of the loaded problem (nothing when absent).
void read_print_paragraph();
// Holds the page size to its limits (0 means no page breaks).
void settle_page_size();

}  // namespace zolm
