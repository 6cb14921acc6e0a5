#include "flib/runtime/print/plinsv.h"

#include <algorithm>

#include "flib/numerics/sort.h"
#include "flib/runtime/base/blbuf.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/run/listing.h"

namespace zolm {

namespace {

struct ItemLayout {
    std::int32_t col0, perline, nwidth, gap, nchar;

    std::int32_t pitch() const { return gap + nwidth + nchar; }
    std::int32_t place(std::int32_t i) const { return (i - 1) % std::max(perline, 1); }

    // Puts item i (1-based) in the buffer; writes the line after the last
    // item of a line or of the list.
    void put(std::int32_t i, std::int32_t n, std::int32_t number, const Name8& name) const {
        const std::int32_t k = place(i);
        const std::int32_t col = col0 + 1 + k * pitch();
        BLINTG(number, col, nwidth);
        BLMVCH(std::string_view(name.data(), name.size()), col + gap + nwidth, std::clamp(nchar, 0, 8));
        if (k == std::max(perline, 1) - 1 || i == n) BLRITE(0, 0);
    }
};

bool blank(const Name8& nm) {
    return std::all_of(nm.begin(), nm.end(), [](char c) { return c == ' ' || c == '\t'; });
}

}  // namespace

void PLINSV(std::int32_t col0, std::int32_t perline, std::int32_t nwidth, std::int32_t gap, std::int32_t nchar,
            std::span<const std::int32_t> vnums, std::span<const Name8> names, std::int32_t n,
            std::span<std::int32_t> order) {
    if (n <= 0) return;
    const auto un = static_cast<std::size_t>(n);
    // Arrays shorter than n: nothing to print rather than reading past them.
    if (vnums.size() < un || names.size() < un || order.size() < un) return;
    if (vnums[0] == 0) return;
    for (std::size_t i = 0; i < un; ++i) {
        if (vnums[i] <= 0 || blank(names[i])) return;
    }
    SORTNV(names.first(un), n, order.first(un));
    LINUP(5, 2);
    listing_line("");
    listing_line(" VARIABLES TO BE USED, SORTED ALPHABETICALLY");
    LINUP(1, 0);
    const ItemLayout lay{col0, perline, nwidth, gap, nchar};
    for (std::int32_t i = 1; i <= n; ++i) {
        const std::int32_t o = order[static_cast<std::size_t>(i - 1)];
        if (o < 1 || o > n) continue;  // not a permutation entry: leave the item out
        lay.put(i, n, vnums[static_cast<std::size_t>(o - 1)], names[static_cast<std::size_t>(o - 1)]);
    }
}

void PLINPV(std::int32_t col0, std::int32_t perline, std::int32_t nwidth, std::int32_t gap, std::int32_t nchar,
            std::span<const std::int32_t> vnums, std::span<const Name8> names, std::int32_t n) {
    if (n <= 0) return;
    const bool positions = vnums.empty() || vnums[0] == 0;
    const ItemLayout lay{col0, perline, nwidth, gap, nchar};
    auto& u = pcunits();
    for (std::int32_t i = 1; i <= n; ++i) {
        // The page break comes only before the first item of a line, so that
        // no item stands in the line buffer across it.
        if (lay.place(i) == 0 && u[15] >= u[14]) prt_new_page();
        const std::int32_t number =
            positions ? i : (static_cast<std::size_t>(i) <= vnums.size() ? vnums[static_cast<std::size_t>(i - 1)] : 0);
        lay.put(i, n, number, name_at(names, i));
    }
}

}  // namespace zolm
