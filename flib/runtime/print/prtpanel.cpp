/*
 * Computes the panel layout shared by the matrix and triangle printers: how many value fields fit,
 * which list positions form the next panel, and the heading lines above it.
 */
#include "flib/runtime/print/prtpanel.h"

#include <algorithm>

#include "flib/runtime/base/blbuf.h"
#include "flib/runtime/base/pcunits.h"

namespace zolm::detail {

std::int32_t panel_columns(std::int32_t absw) {
    // Thirteen columns go to the row label, and each field takes |w| plus one gap column. Line
    // size 132 with width 10 gives 119/11 = 10 fields; the result is clamped to 1..30.
    const std::int32_t fit = (pcunits().line_size() - 13) / (absw + 1);
    return std::clamp<std::int32_t>(fit, 1, 30);
}

std::int32_t list_at(std::span<const std::int32_t> list, std::int32_t pos) {
    if (pos < 1 || pos > static_cast<std::int32_t>(list.size())) return 0;
    return list[static_cast<std::size_t>(pos - 1)];
}

std::vector<std::int32_t> next_panel(std::span<const std::int32_t> list, std::int32_t n, std::int32_t after,
                                     std::int32_t per) {
    std::vector<std::int32_t> cols;
    // Positions whose list entry is 0 are passed over, so a panel can span more than per
    // positions.
    for (std::int32_t p = after + 1; p <= n && static_cast<std::int32_t>(cols.size()) < per; ++p) {
        if (list_at(list, p) != 0) cols.push_back(p);
    }
    return cols;
}

void panel_heading(std::span<const Name8> names, std::span<const std::int32_t> entries,
                   std::span<const std::int32_t> name_index, std::int32_t absw, bool numbers) {
    // Names take at most 8 columns and are right-aligned in their field; the entry numbers sit one
    // column further left.
    const std::int32_t m = std::min(absw, 8);
    for (std::size_t k = 0; k < entries.size(); ++k) {
        const Name8 nm = name_at(names, name_index[k]);
        const std::int32_t col = value_column(static_cast<std::int32_t>(k), absw) + (absw - m);
        BLMVCH(std::string_view(nm.data(), nm.size()), col, m);
    }
    BLRITE(2, 0);
    if (numbers) {
        for (std::size_t k = 0; k < entries.size(); ++k) {
            BLINTG(entries[k], value_column(static_cast<std::int32_t>(k), absw) - 1 + (absw - m), m);
        }
        BLRITE(0, 1);
    } else {
        BLRITE(0, 0);
    }
}

}  // namespace zolm::detail
