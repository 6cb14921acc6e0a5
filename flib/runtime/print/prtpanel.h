// Panel layout shared by the matrix and triangle printers.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "flib/runtime/print/prtpage.h"

namespace zolm::detail {

// Printed columns per panel at the current line size for field width |w|.
std::int32_t panel_columns(std::int32_t absw);

// The next panel: up to per positions p > after (1-based, at most n) with
// list(p) != 0. Empty when none is left.
std::vector<std::int32_t> next_panel(std::span<const std::int32_t> list, std::int32_t n, std::int32_t after,
                                     std::int32_t per);

// The list entry at a 1-based position (0 outside the list).
std::int32_t list_at(std::span<const std::int32_t> list, std::int32_t pos);

// Writes the panel heading: a line of column names (two blank lines before
// it) and, when numbers is set, a line of list entries followed by one blank
// line; otherwise an empty line follows the names.
void panel_heading(std::span<const Name8> names, std::span<const std::int32_t> entries,
                   std::span<const std::int32_t> name_index, std::int32_t absw, bool numbers);

// Column of the k-th (0-based) value field of a panel.
inline std::int32_t value_column(std::int32_t k, std::int32_t absw) { return 14 + k * (absw + 1); }

}  // namespace zolm::detail
