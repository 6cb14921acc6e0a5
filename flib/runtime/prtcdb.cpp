// The variable table over the problem's workspace arrays.
#include <algorithm>
#include <cmath>
#include <vector>

#include "flib/runtime/memory.h"
#include "flib/runtime/pcunits.h"
#include "flib/runtime/ritecb.h"
#include "flib/runtime/workspace.h"

namespace zolm {

namespace {

// Library array indices of the variable and group records.
constexpr std::int32_t kXMIS = -5, kXMAX = -6, kXMIN = -7, kVNAM = -8;
// These negative indices name the library arrays of the group store that PRTCDB reads, grows and
// writes back.
constexpr std::int32_t kLVAL = -16, kLNAM = -17, kVALS = -18, kNAMS = -19;

// First workspace word of element i (from 1) of array j.
std::int32_t word_of(std::int32_t j, std::int64_t i) {
    const std::int32_t ts = pcunits().type_size(IVTYPE(j));
    return static_cast<std::int32_t>((IVLOC(j) + i - 2) * ts + 1);
}

// An array with location 0 yields an empty vector, which RITECB sees as an empty span.
std::vector<float> floats(std::int32_t j) {
    std::vector<float> v;
    if (IVLOC(j) == 0) return v;
    for (std::int32_t i = 1; i <= IVSIZE(j); ++i) v.push_back(memory().RB(word_of(j, i)));
    return v;
}

std::vector<std::int32_t> ints(std::int32_t j) {
    std::vector<std::int32_t> v;
    if (IVLOC(j) == 0) return v;
    for (std::int32_t i = 1; i <= IVSIZE(j); ++i) v.push_back(memory().IB(word_of(j, i)));
    return v;
}

// Each name spans two consecutive workspace words of four characters each.
std::vector<Name8> names(std::int32_t j) {
    std::vector<Name8> v;
    if (IVLOC(j) == 0) return v;
    for (std::int32_t i = 1; i <= IVSIZE(j); ++i) {
        const std::int32_t w = word_of(j, i);
        const Tag a = memory().chars(w), b = memory().chars(w + 1);
        Name8 n;
        std::copy(a.begin(), a.end(), n.begin());
        std::copy(b.begin(), b.end(), n.begin() + 4);
        v.push_back(n);
    }
    return v;
}

// Writes back only as far as both the array and the vector reach.
void store_names(std::int32_t j, const std::vector<Name8>& v) {
    if (IVLOC(j) == 0) return;
    for (std::int32_t i = 1; i <= IVSIZE(j) && static_cast<std::size_t>(i) <= v.size(); ++i) {
        const Name8& n = v[static_cast<std::size_t>(i - 1)];
        const std::int32_t w = word_of(j, i);
        memory().set_chars(w, Tag{n[0], n[1], n[2], n[3]});
        memory().set_chars(w + 1, Tag{n[4], n[5], n[6], n[7]});
    }
}

// Only arrays smaller than need are resized; the new VALS entries are then set to 0.0.
void grow(std::int32_t j, std::int64_t need) {
    const std::int32_t old = IVSIZE(j);
    if (old >= need) return;
    RESYZE(j, static_cast<std::int32_t>(need), -1, 1);
    if (j != kVALS) return;
    for (std::int64_t i = old + 1; i <= need; ++i) memory().set_RB(word_of(j, i), 0.0f);
}

}  // namespace

// The first pass sizes the store for the listed variables. Example: LVAL(v) = 10 with VALS(9) = -3
// (three codes at 10..12) requires need_vals = 10 + 3 - 1 = 12.
void PRTCDB(std::int32_t n, std::span<const std::int32_t> list) {
    if (n <= 0) return;
    const auto cnt = std::min<std::size_t>(static_cast<std::size_t>(n), list.size());
    const std::int32_t nl = IVLOC(kLVAL) != 0 ? IVSIZE(kLVAL) : 0;
    const std::int32_t nvals = IVLOC(kVALS) != 0 ? IVSIZE(kVALS) : 0;
    bool qualifies = false;
    std::int64_t need_vals = 0;
    std::int64_t need_vars = 0;
    for (std::size_t i = 0; i < cnt; ++i) {
        const std::int32_t v = list[i];
        // Variables outside 1..size of LVAL are skipped and do not count toward qualifying.
        if (v <= 0 || v > nl) continue;
        qualifies = true;
        need_vars = std::max<std::int64_t>(need_vars, v);
        const std::int64_t p = std::abs(static_cast<std::int64_t>(memory().IB(word_of(kLVAL, v))));
        // The count sits at VALS(p-1), so p must be at least 2 and p - 1 must lie inside VALS.
        if (p > 0 && p - 1 >= 1 && p - 1 <= nvals) {
            const float c = memory().RB(word_of(kVALS, p - 1));
            // A count beyond the whole workspace cannot be a real block.
            const double k = std::isfinite(c) ? std::min<double>(std::fabs(std::trunc(c)), kWorkspaceWords) : 0.0;
            need_vals = std::max<std::int64_t>(need_vals, p + static_cast<std::int64_t>(k) - 1);
        }
    }
    if (!qualifies) return;
    grow(kVALS, need_vals);
    // NAMS grows to the length of VALS, and LVAL and LNAM grow to the highest listed variable
    // number.
    grow(kNAMS, need_vals);
    grow(kLVAL, need_vars);
    grow(kLNAM, need_vars);
    // The copies are read after growing, so the spans cover every listed variable.
    const auto vnam = names(kVNAM);
    const auto xmin = floats(kXMIN), xmax = floats(kXMAX), xmis = floats(kXMIS), vals = floats(kVALS);
    const auto lval = ints(kLVAL), lnam = ints(kLNAM);
    auto nams = names(kNAMS);
    // Only the first cnt entries of list are passed, so a list longer than n is trimmed.
    RITECB(static_cast<std::int32_t>(cnt), vnam, xmin, xmax, xmis, vals, lval, nams, lnam, list.first(cnt));
    // Category names created by the table go back to the store.
    store_names(kNAMS, nams);
}

}  // namespace zolm
