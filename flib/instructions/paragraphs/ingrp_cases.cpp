// INGRPS and INGRUP: the GROUP paragraph for a program that has stored its
// cases; stacked variables named for the first time become variables, and
// the stored cases get their values (and, for INGRPS, the group indices).
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "flib/instructions/paragraphs/grpidx.h"
#include "flib/instructions/paragraphs/ingrp.h"
#include "flib/instructions/paragraphs/plinfo.h"
#include "flib/instructions/paragraphs/stored_case.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/problm.h"
#include "flib/runtime/base/wsarrays.h"
#include "flib/runtime/run/listing.h"

namespace zolm {

namespace {

// Kinds are compared with the absolute value of a TIND entry, so either sign of an entry counts.
constexpr std::int32_t kStackedKind = 7;
// The kind lambda gives kUndefinedKind to any variable number outside TIND. A grouping variable of
// kind 1 or 6 is enough to make the cases be rewritten.
constexpr std::int32_t kImplicitKind = 1, kUndefinedKind = 6;

// A per-variable array of reals reaching n entries, those from first on
// holding v.
std::vector<float> with_new(std::int32_t j, std::size_t first, std::size_t n, float v) {
    // The copy only grows, padded with v. The fill then also overwrites stale entries from first
    // up to n. For an old size of 5, first = 3 and n = 6, entries 3, 4 and 5 all become v.
    auto x = ws::floats(j);
    x.resize(std::max(x.size(), n), v);
    std::fill(x.begin() + static_cast<std::ptrdiff_t>(std::min(first, x.size())),
              x.begin() + static_cast<std::ptrdiff_t>(n), v);
    return x;
}

// STACK names that are not variables become variables behind the others,
// without codes and limits; returns how many were added.
std::int32_t add_stack_variables() {
    // Each stack name that is a variable but not yet stacked is warned about. Names that are not
    // variables are collected once each, even when the list repeats them.
    const auto stack = read_stack_names();
    if (stack.empty()) return 0;
    auto& pr = problm();
    const float m = pcmiss().word[0];
    const auto total = static_cast<std::size_t>(std::max(pr.ntotal, 0));
    // The names are padded to ntotal so that a name's index is its variable number minus one.
    auto vnam = ws::blanked_names(ws::VNAM);
    vnam.resize(total, name8(""));
    const auto tind = ws::ints(ws::TIND);
    std::vector<Name8> added;
    for (const Name8& n : stack) {
        const auto at = std::find(vnam.begin(), vnam.end(), n);
        if (at == vnam.end()) {
            if (std::find(added.begin(), added.end(), n) == added.end()) added.push_back(n);
            continue;
        }
        const auto v = static_cast<std::size_t>(at - vnam.begin());
        // A name found beyond TIND's length has no kind and is warned about as well.
        if (v < tind.size() && std::abs(tind[v]) == kStackedKind) continue;
        LINUP(3, 0);
        listing_line("");
        listing_line(" *** WARNING *** VARIABLE " + std::string(n.begin(), n.end()) +
                     ", WHICH IS NOW A STACK VARIABLE, IS A");
        listing_line(std::string(17, ' ') + "PREVIOUSLY DEFINED VARIABLE WHICH HAD NO STACKING BEFORE.");
        GETSER(kWarning);
    }
    // When no new names were found nothing is stored, even though warnings may have been written.
    if (added.empty()) return 0;
    const std::size_t n = total + added.size();
    vnam.insert(vnam.end(), added.begin(), added.end());
    auto ints = ws::ints(ws::INTS);
    if (ints.size() < n) ints.resize(n, 0);
    ws::assign(ws::VNAM, vnam);
    // New variables get the same missing value and limits (m, 2m, -2m) that an unset variable
    // carries.
    ws::assign(ws::XMIS, with_new(ws::XMIS, total, n, m));
    ws::assign(ws::XMAX, with_new(ws::XMAX, total, n, 2 * m));
    ws::assign(ws::XMIN, with_new(ws::XMIN, total, n, -2 * m));
    ws::assign(ws::INTS, ints);
    pr.ntotal = static_cast<std::int32_t>(n);
    // nmax is only ever raised.
    pr.nmax = std::max(pr.nmax, pr.ntotal);
    return static_cast<std::int32_t>(added.size());
}

void read_group_paragraph(bool with_index, std::int32_t defvar, std::span<const std::int32_t> callers_list,
                          std::int32_t& cunit, std::int32_t& reclen, std::int32_t jcase) {
    // The list is copied before add_stack_variables and GETCCM assign the workspace arrays.
    const std::vector<std::int32_t> extra(callers_list.begin(), callers_list.end());
    // before is the length of the stored case vector, and the new variables are inserted at that
    // position in each record.
    const std::int32_t before = std::max(problm().ntotal, 0);
    const std::int32_t added = add_stack_variables();
    const std::int32_t total = std::max(problm().ntotal, 0);
    std::int32_t error = 0;
    // GETCCM sees the total including the added variables, so the group arrays it sizes cover
    // them.
    GETCCM(total, defvar, error, extra);

    const auto tind = ws::ints(ws::TIND);
    const auto kind = [&](std::int32_t v) {
        return v >= 1 && static_cast<std::size_t>(v) <= tind.size() ? std::abs(tind[static_cast<std::size_t>(v - 1)])
                                                                    : kUndefinedKind;
    };
    std::vector<std::int32_t> stacked;
    for (std::int32_t v = 1; v <= total; ++v) {
        if (kind(v) == kStackedKind) stacked.push_back(v);
    }
    std::vector<std::int32_t> grouping;
    if (with_index) {
        // Grouping variables come from GRPV first and then from the caller's list. Duplicates and
        // numbers outside 1..total are dropped, and this order is the order of the appended
        // indices.
        for (const std::int32_t v : ws::ints(ws::GRPV)) {
            if (v >= 1 && v <= total && std::find(grouping.begin(), grouping.end(), v) == grouping.end())
                grouping.push_back(v);
        }
        for (const std::int32_t v : extra) {
            if (v >= 1 && v <= total && std::find(grouping.begin(), grouping.end(), v) == grouping.end())
                grouping.push_back(v);
        }
    }
    const bool collect = std::any_of(grouping.begin(), grouping.end(), [&](std::int32_t v) {
        return kind(v) == kImplicitKind || kind(v) == kUndefinedKind;
    });
    // Nothing is rewritten without a case file. Otherwise the cases are rewritten only when there
    // are stacked variables or a grouping variable of kind 1 or 6. Group indices alone, for
    // grouping variables that all have definitions, never start a rewrite.
    if ((stacked.empty() && !collect) || cunit <= 0) return;

    const float m = pcmiss().word[0];
    const auto head = static_cast<std::size_t>(before);
    std::vector<std::int32_t> groups(grouping.size());
    // A negative result is taken as failure. A result of zero or more becomes the new case unit.
    const std::int32_t scr = rewrite_stored_cases(
        cunit,
        [&](StoredCase& c) {
            // The new variables go behind the case vector.
            if (c.values.size() < head) c.values.resize(head, m);
            // With before = 4 and added = 2, a record [a b c d e], where e is a further word,
            // becomes [a b c d m m e]. In the end record the two inserted words are 0 rather than
            // m.
            c.values.insert(c.values.begin() + static_cast<std::ptrdiff_t>(head), static_cast<std::size_t>(added),
                            c.end() ? 0.0f : m);
            if (c.end()) {
                // The end record gets zeros in the group slots, so that every record keeps the
                // same length.
                c.values.insert(c.values.end(), grouping.size(), 0.0f);
                return;
            }
            // After the insert a record holds at least head + added = total values, so the first
            // total values can be taken. These are the variables, old and new, without the further
            // words.
            const std::span<float> x = std::span<float>(c.values).first(static_cast<std::size_t>(total));
            if (!grouping.empty()) {
                // The indices are cleared before each case, so GINDEW starts every case from 0.
                std::fill(groups.begin(), groups.end(), 0);
                GINDEW(x, grouping, groups, static_cast<std::int32_t>(grouping.size()));
            }
            if (!stacked.empty()) {
                // The group arrays are read from the workspace again for each case.
                const auto lnam = ws::ints(ws::LNAM);
                const auto nams = ws::names(ws::NAMS);
                const auto lval = ws::ints(ws::LVAL);
                auto vals = ws::floats(ws::VALS);
                STKFIL(x, stacked, static_cast<std::int32_t>(stacked.size()), lnam, nams, lval, vals);
            }
            // The group indices go after every other word, as reals.
            for (const std::int32_t g : groups) c.values.push_back(static_cast<float>(g));
        },
        "THE STACKED VARIABLES AND GROUPS ARE NOT ADDED TO THEM.");
    // On failure cunit, reclen and jcase stay as they were.
    if (scr < 0) return;
    cunit = scr;
    // With reclen = 10, before = 4, two added variables and one grouping variable: max(10, 7) + 2
    // + 1 = 13.
    reclen = std::max(reclen, 3 + before) + added + static_cast<std::int32_t>(grouping.size());
    // A jcase of 0 names no case array, so nothing is resized.
    if (jcase != 0) ws::resize(jcase, reclen);
}

}  // namespace

void INGRPS(std::int32_t defvar, std::span<const std::int32_t> callers_list, std::int32_t& cunit, std::int32_t& reclen,
            std::int32_t jcase) {
    // INGRPS reads grouping variables and appends their indices, while INGRUP leaves the grouping
    // list empty. For INGRUP, only stacked variables cause the rewrite.
    read_group_paragraph(true, defvar, callers_list, cunit, reclen, jcase);
}

void INGRUP(std::int32_t defvar, std::span<const std::int32_t> callers_list, std::int32_t& cunit, std::int32_t& reclen,
            std::int32_t jcase) {
    read_group_paragraph(false, defvar, callers_list, cunit, reclen, jcase);
}

}  // namespace zolm
