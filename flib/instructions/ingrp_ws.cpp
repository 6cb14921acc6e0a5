// GETCCM: the GROUP paragraph over the workspace's library arrays. The
// paragraph may fill the group arrays up to the free space; they are read
// into that room outside the workspace and stored back at their used
// length, so the workspace never holds the unused room (which would count
// as used in the problem's workspace report).
#include <algorithm>
#include <vector>

#include "flib/instructions/grpidx_ws.h"
#include "flib/instructions/ingrp.h"
#include "flib/instructions/problem_records.h"
#include "flib/runtime/workspace.h"

namespace zolm {

namespace {

void resize(std::int32_t j, std::int32_t n) {
    if (n <= 0) {
        if (grpws::size(j) > 0) RESYZE(j, 0, -1, 1);
        return;
    }
    if (grpws::size(j) != n) RESYZE(j, n, -1, 1);
}

}  // namespace

void GETCCM(std::int32_t nv, std::int32_t defvar, std::int32_t& error, std::span<const std::int32_t> callers_list) {
    error = 0;
    if (nv <= 0) return;
    // The caller's list is taken by value before any array moves.
    const std::vector<std::int32_t> extra_list(callers_list.begin(), callers_list.end());
    GroupArrays a;
    a.ngrp = std::min(grpws::size(grpws::kGRPV), nv);

    resize(grpws::kLVAL, nv + 1);
    resize(grpws::kLNAM, nv);
    resize(grpws::kGRPV, nv);
    resize(grpws::kTNAM, nv + 1);
    resize(grpws::kTIND, nv + 1);
    const std::int32_t current = std::max(grpws::size(grpws::kVALS), grpws::size(grpws::kNAMS));
    // Room for one more value and name each (3 words), with a margin for
    // the arrays' alignment.
    const std::int32_t fit = std::max(MXLNTH(2, 3, 0) - 4, 0);
    const auto cap = static_cast<std::size_t>(current + fit);

    a.vals = grpws::floats(grpws::kVALS);
    a.vals.resize(cap, 0.0f);
    a.nams = grpws::names(grpws::kNAMS);
    a.nams.resize(cap, Name8{});
    a.lval = grpws::ints(grpws::kLVAL);
    a.lval.resize(static_cast<std::size_t>(nv));
    a.lnam = grpws::ints(grpws::kLNAM);
    a.tind = grpws::ints(grpws::kTIND);
    a.tind.resize(static_cast<std::size_t>(nv));
    a.ints = grpws::ints(grpws::kINTS);
    const auto nints = a.ints.size();
    a.grpv = grpws::ints(grpws::kGRPV);
    for (const auto& n : variable_names()) a.vnam.push_back(n);
    a.used = current;  // the arrays were shrunk to their used length

    GETCCN(nv, a, defvar, error, name8(""));

    // Ten implicit codes for grouping variables without a definition.
    if (a.ngrp > 0) FILCCN(std::span<const std::int32_t>(a.grpv).first(static_cast<std::size_t>(a.ngrp)), a, 10);
    if (!extra_list.empty()) FILCCN(extra_list, a, 10);

    std::vector<std::int32_t> lval = a.lval;
    lval.push_back(0);
    grpws::store_ints(grpws::kLVAL, lval);
    grpws::store_ints(grpws::kLNAM, a.lnam);
    grpws::store_ints(grpws::kTIND, a.tind);
    a.ints.resize(nints);
    grpws::store_ints(grpws::kINTS, a.ints);
    grpws::store_ints(grpws::kGRPV, a.grpv);
    resize(grpws::kVALS, a.used);
    resize(grpws::kNAMS, a.used);
    grpws::store_floats(grpws::kVALS, a.vals);
    grpws::store_names(grpws::kNAMS, a.nams);
    resize(grpws::kTNAM, 1);
    resize(grpws::kGRPV, a.ngrp);
}

}  // namespace zolm
