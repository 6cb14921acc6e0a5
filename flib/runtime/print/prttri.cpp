// Printers of the lower triangle of a symmetric matrix in four storage modes.
#include <cmath>
#include <cstdlib>
#include <optional>

#include "flib/runtime/base/blbuf.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/print/prtmat.h"
#include "flib/runtime/print/prtpanel.h"

namespace zolm {

namespace {

using detail::list_at;

// 0-based index of element (i, j), i >= j, in storage mode m.
std::int64_t element_index(std::int32_t m, std::int64_t ld, std::int64_t i, std::int64_t j) {
    // Mode 2 is row-major, mode 3 the lower triangle packed by columns of order ld, mode 4 packed
    // by rows, and any other mode column-major. For (3,2) with ld = 4, mode 3 gives 1*6/2 + 2 = 5
    // and mode 4 gives 3 + 1 = 4.
    switch (m) {
        case 2:
            return (i - 1) * ld + j - 1;
        case 3:
            return (j - 1) * (2 * ld - j) / 2 + i - 1;
        case 4:
            return i * (i - 1) / 2 + j - 1;
        default:
            return (j - 1) * ld + i - 1;
    }
}

template <typename T>
std::optional<double> element(std::span<const T> x, std::int32_t m, std::int32_t ld, std::int32_t i, std::int32_t j) {
    const std::int64_t idx = element_index(m, ld, i, j);
    // An element outside x yields nothing, so its field stays blank; diag then takes a missing
    // diagonal as 0.
    if (idx < 0 || idx >= static_cast<std::int64_t>(x.size())) return std::nullopt;
    return static_cast<double>(x[static_cast<std::size_t>(idx)]);
}

// The correlation of element (i, j) from the diagonal entries, signed by
// the row's diagonal (pivoted entries carry a minus sign).
double correlation(double xij, double di, double dj) {
    // xij = 2 with diagonals 4 and 9 gives 2/6; with -4 and -9 it gives -2/6.
    const double s = di < 0 ? -1.0 : 1.0;
    return s * xij / std::sqrt(di * dj);
}

template <typename T, bool Double>
void print_triangle(std::span<const T> x, std::span<const std::int32_t> list, std::span<const Name8> names,
                    std::int32_t nvar, std::int32_t ld, float scale, std::int32_t mode, std::int32_t width,
                    std::int32_t ndec) {
    // The sign of nvar only chooses how names are found; its magnitude is the order.
    const std::int32_t nv = std::abs(nvar);
    if (nv == 0) return;
    std::int32_t m = std::abs(mode);
    // A mode outside 1..4 in magnitude falls back to column-major, while its sign still decides
    // whether numbers are shown.
    if (m < 1 || m > 4) m = 1;
    const bool numbers = mode > 0;
    auto& u = pcunits();
    const std::int32_t absw = std::abs(width);
    const std::int32_t per = detail::panel_columns(absw);
    const auto diag = [&](std::int32_t i) { return element(x, m, ld, i, i).value_or(0.0); };
    const auto value = [&](std::int32_t i, std::int32_t j) -> std::optional<double> {
        const auto xij = element(x, m, ld, i, j);
        if (!xij) return std::nullopt;
        const double dd = diag(i) * diag(j);
        // The double printer returns 0 whenever the product of the diagonals is not positive, even
        // with a scale. The float printer divides by scale in float precision and tests the
        // diagonals only for correlations.
        if (Double) {
            if (dd <= 0) return 0.0;
            return scale != 0 ? *xij / scale : correlation(*xij, diag(i), diag(j));
        }
        if (scale != 0) return static_cast<double>(static_cast<float>(*xij) / scale);
        return dd > 0 ? correlation(*xij, diag(i), diag(j)) : 0.0;
    };
    std::int32_t last = 0;
    std::int32_t prev_rows = 0;
    bool first = true;
    for (;;) {
        const auto cols = detail::next_panel(list, nv, last, per);
        if (cols.empty()) return;
        last = cols.back();
        std::vector<std::int32_t> entries;
        std::vector<std::int32_t> name_index;
        for (std::int32_t c : cols) {
            entries.push_back(list_at(list, c));
            name_index.push_back(nvar > 0 ? list_at(list, c) : c);
        }
        // A later panel starts a new page when u[15] plus the previous panel's rows exceeds u[14]
        // + per - 4. The limit is one lower when entry numbers are printed.
        bool new_page = !first && u[15] + prev_rows > u[14] + per - (numbers ? 1 : 0) - 4;
        bool heading = true;
        first = false;
        prev_rows = 0;
        // Rows start at the panel's first column, because rows above it hold no lower-triangle
        // element in this panel.
        for (std::int32_t i = cols.front(); i <= nv; ++i) {
            const std::int32_t entry = list_at(list, i);
            if (entry == 0) continue;
            if (new_page) prt_new_page();
            if (new_page || heading) detail::panel_heading(names, entries, name_index, absw, numbers);
            new_page = heading = false;
            // With nvar < 0 the row name is taken at position i; otherwise it is taken at the list
            // entry.
            const Name8 nm = name_at(names, nvar > 0 ? entry : i);
            BLMVCH(std::string_view(nm.data(), nm.size()), 1, 8);
            if (numbers) BLINTG(entry, 9, 4);
            // Only columns up to the diagonal are printed, so row i shows the elements (i, j) with
            // j <= i.
            for (std::size_t k = 0; k < cols.size() && cols[k] <= i; ++k) {
                const auto v = value(i, cols[k]);
                if (!v) continue;
                const std::int32_t col = detail::value_column(static_cast<std::int32_t>(k), absw);
                if (Double) {
                    BLDBLE(*v, col, width, ndec);
                } else {
                    BLREAL(static_cast<float>(*v), col, width, ndec);
                }
            }
            BLRITE(0, 0);
            ++prev_rows;
            if (u[15] >= u[14]) new_page = true;
        }
    }
}

}  // namespace

void PRTRIA(std::span<const float> x, std::span<const std::int32_t> list, std::span<const Name8> names,
            std::int32_t nvar, std::int32_t ld, float scale, std::int32_t mode, std::int32_t width, std::int32_t ndec) {
    print_triangle<float, false>(x, list, names, nvar, ld, scale, mode, width, ndec);
}

void PRTRID(std::span<const double> x, std::span<const std::int32_t> list, std::span<const Name8> names,
            std::int32_t nvar, std::int32_t ld, float scale, std::int32_t mode, std::int32_t width, std::int32_t ndec) {
    print_triangle<double, true>(x, list, names, nvar, ld, scale, mode, width, ndec);
}

}  // namespace zolm
