// GETCCM: the GROUP paragraph over the workspace's library arrays. The
// paragraph may fill the group arrays up to the free space; they are read
// into that room outside the workspace and stored back at their used
// length, so the workspace never holds the unused room (which would count
// as used in the problem's workspace report).
#include <algorithm>
#include <vector>

#include "flib/instructions/paragraphs/ingrp.h"
#include "flib/instructions/reader/problem_variables.h"
#include "flib/runtime/base/workspace.h"
#include "flib/runtime/base/wsarrays.h"

namespace zolm {

namespace {

void resize(std::int32_t j, std::int32_t n) {
    if (n <= 0) {
        if (ws::size(j) > 0) RESYZE(j, 0, -1, 1);
        return;
    }
    if (ws::size(j) != n) RESYZE(j, n, -1, 1);
}

}  // namespace

void GETCCM(std::int32_t nv, std::int32_t defvar, std::int32_t& error, std::span<const std::int32_t> callers_list) {
    error = 0;
    if (nv <= 0) return;
    // The caller's list is taken by value before any array moves.
    const std::vector<std::int32_t> extra_list(callers_list.begin(), callers_list.end());
    GroupArrays a;
    a.ngrp = std::min(ws::size(ws::GRPV), nv);

    resize(ws::LVAL, nv + 1);
    resize(ws::LNAM, nv);
    resize(ws::GRPV, nv);
    resize(ws::TNAM, nv + 1);
    resize(ws::TIND, nv + 1);
    const std::int32_t current = std::max(ws::size(ws::VALS), ws::size(ws::NAMS));
    // Room for one more value and name each (3 words), with a margin for
    // the arrays' alignment.
    const std::int32_t fit = std::max(MXLNTH(2, 3, 0) - 4, 0);
    const auto cap = static_cast<std::size_t>(current + fit);

    a.vals = ws::floats(ws::VALS);
    a.vals.resize(cap, 0.0f);
    a.nams = ws::names(ws::NAMS);
    a.nams.resize(cap, Name8{});
    a.lval = ws::ints(ws::LVAL);
    a.lval.resize(static_cast<std::size_t>(nv));
    a.lnam = ws::ints(ws::LNAM);
    a.tind = ws::ints(ws::TIND);
    a.tind.resize(static_cast<std::size_t>(nv));
    a.ints = ws::ints(ws::INTS);
    const auto nints = a.ints.size();
    a.grpv = ws::ints(ws::GRPV);
    for (const auto& n : variable_names()) a.vnam.push_back(n);
    a.used = current;  // the arrays were shrunk to their used length

    GETCCN(nv, a, defvar, error, name8(""));

    // Ten implicit codes for grouping variables without a definition.
    if (a.ngrp > 0) FILCCN(std::span<const std::int32_t>(a.grpv).first(static_cast<std::size_t>(a.ngrp)), a, 10);
    if (!extra_list.empty()) FILCCN(extra_list, a, 10);

    std::vector<std::int32_t> lval = a.lval;
    lval.push_back(0);
    ws::store_ints(ws::LVAL, lval);
    ws::store_ints(ws::LNAM, a.lnam);
    ws::store_ints(ws::TIND, a.tind);
    a.ints.resize(nints);
    ws::store_ints(ws::INTS, a.ints);
    ws::store_ints(ws::GRPV, a.grpv);
    resize(ws::VALS, a.used);
    resize(ws::NAMS, a.used);
    ws::store_floats(ws::VALS, a.vals);
    ws::store_names(ws::NAMS, a.nams);
    resize(ws::TNAM, 1);
    resize(ws::GRPV, a.ngrp);
}

}  // namespace zolm
