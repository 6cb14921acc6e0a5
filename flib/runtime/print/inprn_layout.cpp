/*
 * Lays out the columns shared by the case headings and case lines. It works out the label-area
 * width from the label variables and each variable's print code from INTS, storing 82 in place of
 * 0 on request. It also builds the ordered column list, leading variables before list entries,
 * with entry positions from which PRTCAL counts the entries that fit.
 */
#include "flib/runtime/print/inprn_layout.h"

#include <algorithm>

#include "flib/runtime/base/memory.h"
#include "flib/runtime/base/wsarrays.h"

namespace zolm::detail {

std::int32_t label_area(const CaseListingProblem& p) {
    if (p.labels[0] <= 0) return 5;
    return p.labels[1] > 0 ? 14 : 11;
}

std::int32_t print_code(std::int32_t v, bool store_default) {
    if (v < 1 || v > ws::size(ws::INTS)) return kDefaultPrintCode;
    std::int32_t& code = memory().IB(ws::word(ws::INTS, v));
    if (code == 0) {
        if (!store_default) return kDefaultPrintCode;
        code = kDefaultPrintCode;
    }
    return code;
}

std::vector<Column> line_columns(const CaseListingProblem& p, std::span<const std::int32_t> list, std::int32_t n) {
    std::vector<Column> cols;
    // Label variables one and two are printed in the label area, so they get no column; a third
    // label still does.
    const auto skip = [&](std::int32_t v) { return v <= 0 || v == p.labels[0] || v == p.labels[1]; };
    for (std::int32_t v : p.leading)
        if (!skip(v)) cols.push_back({v, -1});
    const std::int32_t cnt = std::clamp<std::int64_t>(n, 0, static_cast<std::int64_t>(list.size()));
    for (std::int32_t k = 0; k < cnt; ++k) {
        const std::int32_t v = list[static_cast<std::size_t>(k)];
        if (!skip(v)) cols.push_back({v, k});
    }
    return cols;
}

}  // namespace zolm::detail
