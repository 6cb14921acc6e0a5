// Rectangular matrix printers.
#include "flib/runtime/print/prtmat.h"

#include <cstdlib>
#include <functional>

#include "flib/runtime/base/blbuf.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/print/prtpanel.h"

namespace zolm {

namespace {

using detail::list_at;

// Puts element number idx (0-based) of the matrix at column col.
using PutValue = std::function<void(std::int64_t idx, std::int32_t col)>;

// Shared body of the three rectangular printers. It cuts the selected columns into panels of
// panel_columns(|width|) fields, and for each panel walks rows 1..nrow, skipping those whose
// row-list entry is 0. put writes one element, so only the element type and the editing call
// differ between PRTMTX, PRTMTD and PRTMTI.
void print_rect(std::span<const std::int32_t> rowlist, std::span<const std::int32_t> collist,
                std::span<const Name8> rownames, std::span<const Name8> colnames, std::int32_t nrow, std::int32_t ld,
                std::int32_t ncol, std::int32_t width, const PutValue& put) {
    if (ncol <= 0 || nrow <= 0) return;
    auto& u = pcunits();
    const std::int32_t absw = std::abs(width);
    const std::int32_t per = detail::panel_columns(absw);
    std::int32_t last = 0;
    std::int32_t prev_rows = 0;
    bool first = true;
    for (;;) {
        const auto cols = detail::next_panel(collist, ncol, last, per);
        if (cols.empty()) return;
        last = cols.back();
        std::vector<std::int32_t> entries;
        for (std::int32_t c : cols) entries.push_back(list_at(collist, c));
        // A later panel starts a new page when u[15] plus the rows printed by the previous panel
        // exceeds u[14] - 5; the first panel never forces one.
        bool new_page = !first && u[15] + prev_rows > u[14] - 5;
        bool heading = true;
        first = false;
        prev_rows = 0;
        for (std::int32_t r = 1; r <= nrow; ++r) {
            const std::int32_t entry = list_at(rowlist, r);
            if (entry == 0) continue;
            if (new_page) prt_new_page();
            // The heading is written only before a panel's first printed row, so a panel whose
            // rows are all skipped prints nothing. entries serves as both the numbers and the name
            // indices, so column names are found by list entry.
            if (new_page || heading) detail::panel_heading(colnames, entries, entries, absw, true);
            new_page = heading = false;
            const Name8 nm = name_at(rownames, entry);
            BLMVCH(std::string_view(nm.data(), nm.size()), 1, 8);
            BLINTG(entry, 9, 4);
            for (std::size_t k = 0; k < cols.size(); ++k) {
                // Column-major index: ld = 10, column position 3 and row 2 give 2*10 + 1 = 21.
                const std::int64_t idx = static_cast<std::int64_t>(cols[k] - 1) * ld + (r - 1);
                put(idx, detail::value_column(static_cast<std::int32_t>(k), absw));
            }
            BLRITE(0, 0);
            ++prev_rows;
            // Once u[15] reaches u[14], the panel's next printed row starts a new page and repeats
            // the heading.
            if (u[15] >= u[14]) new_page = true;
        }
    }
}

// True for a valid 0-based index into x; for any other index put writes nothing, so that field
// stays blank.
template <typename T>
bool in_array(std::span<const T> x, std::int64_t idx) {
    return idx >= 0 && idx < static_cast<std::int64_t>(x.size());
}

}  // namespace

void PRTMTX(std::span<const float> x, std::span<const std::int32_t> rowlist, std::span<const std::int32_t> collist,
            std::span<const Name8> rownames, std::span<const Name8> colnames, std::int32_t nrow, std::int32_t ld,
            std::int32_t ncol, std::int32_t width, std::int32_t ndec) {
    print_rect(rowlist, collist, rownames, colnames, nrow, ld, ncol, width, [&](std::int64_t idx, std::int32_t col) {
        if (in_array(x, idx)) BLREAL(x[static_cast<std::size_t>(idx)], col, width, ndec);
    });
}

void PRTMTD(std::span<const double> x, std::span<const std::int32_t> rowlist, std::span<const std::int32_t> collist,
            std::span<const Name8> rownames, std::span<const Name8> colnames, std::int32_t nrow, std::int32_t ld,
            std::int32_t ncol, std::int32_t width, std::int32_t ndec) {
    print_rect(rowlist, collist, rownames, colnames, nrow, ld, ncol, width, [&](std::int64_t idx, std::int32_t col) {
        if (in_array(x, idx)) BLDBLE(x[static_cast<std::size_t>(idx)], col, width, ndec);
    });
}

void PRTMTI(std::span<const std::int32_t> x, std::span<const std::int32_t> rowlist,
            std::span<const std::int32_t> collist, std::span<const Name8> rownames, std::span<const Name8> colnames,
            std::int32_t nrow, std::int32_t ld, std::int32_t ncol, std::int32_t width) {
    print_rect(rowlist, collist, rownames, colnames, nrow, ld, ncol, width, [&](std::int64_t idx, std::int32_t col) {
        if (in_array(x, idx)) BLINTG(x[static_cast<std::size_t>(idx)], col, width);
    });
}

}  // namespace zolm
