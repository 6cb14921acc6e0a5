// The PRINT paragraph as PLINF5 reads it for every problem.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace zolm {

class ParaReader;

// Reads the PRINT paragraph of the loaded problem (nothing when absent).
void read_print_paragraph();
// LINESIZE, held to 79..132, and the layouts built from it.
void read_line_size(ParaReader& p);
// CASE, the number of cases to list: a negative number is an error of the
// paragraph (reported, and the number left as it was: nullopt).
std::optional<std::int32_t> read_case_count(ParaReader& p);
// Holds the page size to its limits (0 means no page breaks); message
// tells of a page size raised to ten.
void settle_page_size(std::string_view message);

}  // namespace zolm
