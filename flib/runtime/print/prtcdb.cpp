// The variable table over the problem's workspace arrays.
#include <algorithm>
#include <cmath>
#include <vector>

#include "flib/runtime/base/memory.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/workspace.h"
#include "flib/runtime/base/wsarrays.h"
#include "flib/runtime/print/ritecb.h"

namespace zolm {

namespace {

// Grows workspace array j to at least need words through RESYZE and does nothing when it already
// holds that many. Only for VALS are the added words, old+1 through need, set to 0.0.
void grow(std::int32_t j, std::int64_t need) {
    const std::int32_t old = IVSIZE(j);
    if (old >= need) return;
    RESYZE(j, static_cast<std::int32_t>(need), -1, 1);
    if (j != ws::VALS) return;
    for (std::int64_t i = old + 1; i <= need; ++i) memory().set_RB(ws::word(j, i), 0.0f);
}

}  // namespace

void PRTCDB(std::int32_t n, std::span<const std::int32_t> list) {
    if (n <= 0) return;
    // Only the first n entries are used, or fewer when the list is shorter.
    const auto cnt = std::min<std::size_t>(static_cast<std::size_t>(n), list.size());
    const std::int32_t nl = ws::size(ws::LVAL);
    const std::int32_t nvals = ws::size(ws::VALS);
    bool qualifies = false;
    std::int64_t need_vals = 0;
    std::int64_t need_vars = 0;
    for (std::size_t i = 0; i < cnt; ++i) {
        const std::int32_t v = list[i];
        // Only entries naming a variable 1..size of LVAL count. When there are none, nothing is
        // grown and nothing is printed.
        if (v <= 0 || v > nl) continue;
        qualifies = true;
        need_vars = std::max<std::int64_t>(need_vars, v);
        const std::int64_t p = std::abs(static_cast<std::int64_t>(memory().IB(ws::word(ws::LVAL, v))));
        // p is the start of the variable's value block and its count sits at VALS(p-1), so that
        // word must lie inside VALS.
        if (p > 0 && p - 1 >= 1 && p - 1 <= nvals) {
            const float c = memory().RB(ws::word(ws::VALS, p - 1));
            // A count beyond the whole workspace cannot be a real block.
            const double k = std::isfinite(c) ? std::min<double>(std::fabs(std::trunc(c)), kWorkspaceWords) : 0.0;
            // Last word of the block: p = 10 with a count of 4.7 covers words 10 through 13, so
            // need is 13.
            need_vals = std::max<std::int64_t>(need_vals, p + static_cast<std::int64_t>(k) - 1);
        }
    }
    if (!qualifies) return;
    // NAMS is grown to the same length as VALS, and LNAM to the same length as LVAL.
    grow(ws::VALS, need_vals);
    grow(ws::NAMS, need_vals);
    grow(ws::LVAL, need_vars);
    grow(ws::LNAM, need_vars);
    const auto vnam = ws::names(ws::VNAM);
    const auto xmin = ws::floats(ws::XMIN), xmax = ws::floats(ws::XMAX), xmis = ws::floats(ws::XMIS),
               vals = ws::floats(ws::VALS);
    const auto lval = ws::ints(ws::LVAL), lnam = ws::ints(ws::LNAM);
    auto nams = ws::names(ws::NAMS);
    // Only the first cnt list entries go to the table.
    RITECB(static_cast<std::int32_t>(cnt), vnam, xmin, xmax, xmis, vals, lval, nams, lnam, list.first(cnt));
    // Category names created by the table go back to the store.
    ws::store_names(ws::NAMS, nams);
}

}  // namespace zolm
