// The PRINT paragraph as PLINF5 reads it for every problem.
#pragma once

#include <string_view>

namespace zolm {

class ParaReader;

// Reads the PRINT paragraph of the loaded problem (nothing when absent).
void read_print_paragraph();
// LINESIZE, held to 79..132, and the layouts built from it.
void read_line_size(ParaReader& p);
// Holds the page size to its limits (0 means no page breaks); message
// tells of a page size raised to ten.
void settle_page_size(std::string_view message);

}  // namespace zolm
