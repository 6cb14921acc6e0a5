/*
 * Answers per-case questions from the group store that LVAL, VALS, LNAM, NAMS and TIND describe. A
 * variable's value becomes a group index by the lookup kind in TIND, a group index becomes a
 * category name, and stacked variables become a cell number built from the indices of their
 * components. block() checks the bounds of a variable's slice of VALS, and index_of() does the
 * lookup for each kind. group_index() then merges neighbouring categories that share a name, and
 * group_names() walks the names by the same rule, so an index and its name agree. The package
 * entries either take the arrays from the caller or copy them from the workspace, and GINDEW
 * writes VALS back because kind-1 lookups add the codes they meet.
 */
#include "flib/instructions/paragraphs/grpidx.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "flib/instructions/reader/instr_hooks.h"
#include "flib/instructions/reader/whole.h"
#include "flib/runtime/base/chars.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/wsarrays.h"
#include "flib/runtime/run/listing.h"

namespace zolm {

namespace {

// Integer right-justified in w columns.
std::string I(std::int64_t v, std::size_t w) {
    // A number wider than the field prints as w asterisks instead of running past it, so the
    // message columns stay in place.
    std::string s = std::to_string(v);
    if (s.size() > w) return std::string(w, '*');
    return std::string(w - s.size(), ' ') + s;
}

// Reads a 1-based entry; any position outside 1..size gives 0, which callers read as no entry (no
// block, no names, kind 0).
std::int32_t at(std::span<const std::int32_t> a, std::int32_t v) {
    return v >= 1 && static_cast<std::size_t>(v) <= a.size() ? a[static_cast<std::size_t>(v - 1)] : 0;
}

// One variable's block in the store, with its bounds checked.
struct Block {
    std::int32_t s = 0;      // position of the first value
    std::int32_t count = 0;  // magnitude of the count word
    std::int32_t held = 0;   // values present in the store (at most count)
    bool codes = false;      // negative count
    bool ok = false;
};

// The position s is |LVAL(v)| and the count word is VALS(s-1), read as vals[s-2], so s must be at
// least 2 and that word must lie inside the store; a count that is not finite rejects the block.
Block block(const GroupStore& g, std::int32_t v) {
    Block b;
    const std::int64_t s = std::abs(static_cast<std::int64_t>(at(g.lval, v)));
    if (s < 2 || s - 1 > static_cast<std::int64_t>(g.vals.size())) return b;
    const float c = g.vals[static_cast<std::size_t>(s - 2)];
    if (!std::isfinite(c)) return b;
    // held clips the count to the values actually stored: with 10 values and s = 4 there is room
    // for 7, so a count of 9 gives held 7 while count stays 9.
    const double room = static_cast<double>(g.vals.size()) - static_cast<double>(s) + 1;
    b.s = static_cast<std::int32_t>(s);
    // The magnitude is truncated and capped at the int32 maximum before the cast, so a huge stored
    // count cannot overflow.
    const double count = std::min(std::trunc(std::fabs(static_cast<double>(c))), 2147483647.0);
    b.count = static_cast<std::int32_t>(count);
    b.held = static_cast<std::int32_t>(std::min(count, std::max(room, 0.0)));
    // The sign of the count word is kept apart: for kind 3 it asks for an exact match instead of
    // an interval.
    b.codes = c < 0;
    b.ok = true;
    return b;
}

float value(const GroupStore& g, std::int32_t p) { return g.vals[static_cast<std::size_t>(p - 1)]; }

// Name of category j (from 1) of a names block at q; the empty name when
// outside the store.
Name8 name_of(const GroupStore& g, std::int32_t q, std::int32_t j) {
    // q is the block's first name and j counts from 1, so category j is NAMS(q+j-1); the sum is
    // taken in 64 bits so a large q cannot wrap.
    const std::int64_t p = static_cast<std::int64_t>(q) + j - 1;
    if (q < 1 || j < 1 || p > static_cast<std::int64_t>(g.nams.size())) return kEmptyName;
    return g.nams[static_cast<std::size_t>(p - 1)];
}

// The raw bytes of the float, for kind 8, which compares values as four characters, not as
// numbers.
std::array<char, 4> float_chars(float f) {
    std::array<char, 4> c;
    std::memcpy(c.data(), &f, 4);
    return c;
}

void overflow_message(std::int32_t v, std::int32_t count) {
    LINUP(6, 0);
    listing_line("");
    listing_line(" *** ERROR ***  FOR VARIABLE" + I(v, 6));
    listing_line(" GROUP OR CATEGORY CODES CAN BE DEFINED IMPLICITLY AS THE");
    listing_line(" VALUES FOUND IN THE DATA IF THE NUMBER OF DISTINCT VALUES IS");
    listing_line(" LESS THAN OR EQUAL TO" + I(count, 5) + ".  MORE THAN" + I(count, 5) + " DISTINCT VALUES");
    listing_line(" HAVE BEEN FOUND FOR VARIABLE" + I(v, 6));
    GETSER(3);
}

// The index of x among the values of a block, by kind; -1 on a kind-1
// overflow.
std::int32_t index_of(const GroupStore& g, const Block& b, std::int32_t kind, float x) {
    const float miss = pcmiss().word[0];
    const std::int32_t first = b.s, last = b.s + b.held - 1;
    switch (kind) {
        // Kind 1 holds codes found in the data. An equal value gives its index; otherwise the
        // first slot still holding the missing value is claimed for x, so later cases with x get
        // the same index. When every held slot is taken by other values the result is -1.
        case 1:
            for (std::int32_t p = first; p <= last; ++p) {
                if (value(g, p) == x) return p - first + 1;
                if (value(g, p) == miss) {
                    g.vals[static_cast<std::size_t>(p - 1)] = x;
                    return p - first + 1;
                }
            }
            return -1;
        case 2:
            for (std::int32_t p = first; p <= last; ++p) {
                if (value(g, p) == x) return p - first + 1;
            }
            return 0;
        // Kind 3 needs the held values in ascending order. With a negative count only an exact
        // match counts. Otherwise the values are upper bounds and x falls in the first interval
        // whose bound is at least x: bounds 10, 20, 30 put 15 in 2, 30 in 3 and 31 in none.
        case 3: {
            const auto begin = g.vals.begin() + (first - 1), end = g.vals.begin() + last;
            const auto it = std::lower_bound(begin, end, x);
            if (b.codes) return it != end && *it == x ? static_cast<std::int32_t>(it - begin) + 1 : 0;
            return it != end ? static_cast<std::int32_t>(it - begin) + 1 : 0;
        }
        // Kind 4 numbers whole codes from the first value on. With first value 5 and 3 held, x = 6
        // gives t = 2.001 and index 2, while x = 8 gives 4.001, which is outside, so 0. The added
        // .001 keeps a value just under a whole number from truncating one too low.
        case 4: {
            if (b.held < 1) return 0;
            const double t = static_cast<double>(x) - value(g, first) + 1.001;
            return t >= 1 && t < b.held + 1 ? static_cast<std::int32_t>(t) : 0;
        }
        // Kind 5 takes the smallest held value that is at least x, with the values in any order;
        // among equal values the later position wins because the test is <=.
        case 5: {
            std::int32_t found = 0;
            for (std::int32_t p = first; p <= last; ++p) {
                const float c = value(g, p);
                if (c >= x && (found == 0 || c <= value(g, first + found - 1))) found = p - first + 1;
            }
            return found;
        }
        // Kind 7 uses x itself, truncated, when it lies in 1..count; it checks the full count, not
        // held, since no stored value is read.
        case 7:
            return x >= 1 && static_cast<double>(x) < static_cast<double>(b.count) + 1 ? static_cast<std::int32_t>(x)
                                                                                       : 0;
        case 8: {
            const auto a = float_chars(x);
            for (std::int32_t p = first; p <= last; ++p) {
                if (CMPCHR(a, float_chars(value(g, p)), -4)) return p - first + 1;
            }
            return 0;
        }
        // Kind 6 and any other kind give no group.
        default:
            return 0;
    }
}

// Copies the workspace arrays into the caller's vectors and returns spans over them, so the
// vectors must outlive the store; kind-1 lookups then change only the copy of VALS.
GroupStore workspace_store(std::vector<std::int32_t>& lval, std::vector<std::int32_t>& lnam,
                           std::vector<std::int32_t>& tind, std::vector<float>& vals, std::vector<Name8>& nams) {
    lval = ws::ints(ws::LVAL);
    lnam = ws::ints(ws::LNAM);
    tind = ws::ints(ws::TIND);
    vals = ws::floats(ws::VALS);
    nams = ws::names(ws::NAMS);
    return GroupStore{lval, lnam, tind, vals, nams};
}

}  // namespace

bool group_index(const GroupStore& g, std::span<const float> x, std::span<const std::int32_t> list,
                 std::span<std::int32_t> out, std::int32_t n) {
    // Only as many entries as n, list and out all allow are processed; a negative n processes
    // none.
    const auto cnt = std::min({static_cast<std::size_t>(std::max(n, 0)), list.size(), out.size()});
    const float miss = pcmiss().word[0];
    for (std::size_t k = 0; k < cnt; ++k) {
        const std::int32_t v = list[k];
        std::int32_t r = 0;
        // Without a TIND array, or with a variable number of 0 or less, the block stays invalid
        // and the output is 0.
        const Block b = v > 0 && !g.tind.empty() ? block(g, v) : Block{};
        if (b.ok && static_cast<std::size_t>(v) <= x.size()) {
            const std::int32_t t = at(g.tind, v);
            const std::int32_t kind = std::abs(t);
            const float xv = x[static_cast<std::size_t>(v - 1)];
            // A value whose magnitude reaches the missing value counts as missing and gets group
            // 0, except under kind 8, which compares bytes and never reads x as a number.
            if (kind == 8 || std::fabs(xv) < miss) {
                r = index_of(g, b, kind, xv);
                // On overflow the message is listed only when iuserr(0) returns nonzero; either
                // way the call stops, leaving out[k] and the later entries as they were.
                if (r < 0) {
                    if (services().instructions.iuserr(0) != 0) overflow_message(v, b.count);
                    return false;
                }
            }
            // Merged categories: count the groups up to category r.
            const std::int32_t q = at(g.lnam, v);
            // With a negative TIND, neighbouring categories with the same name form one group:
            // names A, A, B, C put category 3 in group 2, since by then only the step from A to B
            // has changed the name. An empty name always starts a new group.
            if (t < 0 && r > 1 && q > 0) {
                std::int32_t grp = 1;
                for (std::int32_t j = 2; j <= r; ++j) {
                    const Name8 cur = name_of(g, q, j);
                    if (cur == kEmptyName || cur != name_of(g, q, j - 1)) ++grp;
                }
                r = grp;
            }
        }
        out[k] = r;
    }
    return true;
}

void group_names(const GroupStore& g, std::span<Name8> names, std::span<const std::int32_t> list,
                 std::span<const std::int32_t> groups, std::int32_t n) {
    // Each name starts blank, so a variable without names (LNAM 0), an invalid block or a group
    // outside 1..count leaves the blank.
    const auto cnt = std::min({static_cast<std::size_t>(std::max(n, 0)), list.size(), groups.size(), names.size()});
    const Name8 blank = name8("");
    for (std::size_t k = 0; k < cnt; ++k) {
        names[k] = blank;
        const std::int32_t v = list[k], grp = groups[k];
        if (v <= 0 || at(g.lnam, v) == 0) continue;
        const Block b = block(g, v);
        if (!b.ok || grp <= 0 || grp > b.count) continue;
        const std::int32_t q = std::abs(at(g.lnam, v));
        Name8 found = kEmptyName;
        // Unmerged categories are named directly by position.
        if (at(g.tind, v) >= 0) {
            found = name_of(g, q, grp);
        } else {
            // For merged categories the names are walked by the same rule as in group_index, and
            // the first name of the wanted group is taken; the walk stops at count or at the size
            // of NAMS, whichever is smaller.
            std::int32_t number = 1;
            const auto walk =
                static_cast<std::int32_t>(std::min<std::size_t>(static_cast<std::size_t>(b.count), g.nams.size()));
            for (std::int32_t j = 1; j <= walk; ++j) {
                const Name8 cur = name_of(g, q, j);
                if (j > 1 && (cur == kEmptyName || cur != name_of(g, q, j - 1))) ++number;
                if (number == grp) {
                    found = cur;
                    break;
                }
            }
        }
        // An empty name found in the store is not copied, so that group prints as blank.
        if (found != kEmptyName) names[k] = found;
    }
}

// The first value of each stacked variable's block holds m, followed by m component variable
// numbers and then m category counts, so the block needs positions s through s+2m.
void stack_fill(const GroupStore& g, std::span<float> x, std::span<const std::int32_t> stacked, std::int32_t ns) {
    constexpr std::size_t kMaxStacked = 5, kMaxComponents = 5;
    const float miss = pcmiss().word[0];
    // Only the first five stacked variables are read.
    const std::size_t count = std::min({static_cast<std::size_t>(std::max(ns, 0)), stacked.size(), kMaxStacked});
    struct Comp {
        std::int32_t var = 0, categories = 0;
        std::int32_t earlier = -1;  // index of an earlier stacked variable
        std::size_t slot = 0;       // position in the list of distinct components
    };
    std::vector<std::vector<Comp>> comps(count);
    std::vector<std::int32_t> distinct;
    for (std::size_t k = 0; k < count; ++k) {
        const std::int32_t sv = stacked[k];
        const Block b = block(g, sv);
        if (!b.ok || b.count < 1) continue;
        const std::int32_t s = b.s;
        if (s > static_cast<std::int32_t>(g.vals.size())) continue;
        const float mf = value(g, s);
        // m must be a whole number from 1 to 5; anything else leaves that stacked variable's value
        // untouched.
        const std::int32_t m = whole_in(mf, 1, static_cast<std::int32_t>(kMaxComponents)).value_or(0);
        if (m < 1 || static_cast<std::size_t>(m) > kMaxComponents ||
            static_cast<std::int64_t>(s) + 2 * m > static_cast<std::int64_t>(g.vals.size())) {
            continue;
        }
        for (std::int32_t j = 1; j <= m; ++j) {
            Comp c;
            // A value out of range (a missing value, say) names no variable.
            c.var = whole_in(value(g, s + j), kMinWhole, kMaxWhole).value_or(0);
            c.categories = whole_in(value(g, s + m + j), 1, kMaxWhole).value_or(0);
            // A component that is an earlier stacked variable takes that variable's cell, computed
            // earlier in this same pass; if it appears more than once in the list, the last
            // position is used.
            for (std::size_t e = 0; e < k; ++e) {
                if (stacked[e] == c.var) c.earlier = static_cast<std::int32_t>(e);
            }
            // Other components are gathered once each in distinct, so a single group_index call
            // serves all stacked variables.
            if (c.earlier < 0) {
                const auto it = std::find(distinct.begin(), distinct.end(), c.var);
                c.slot = static_cast<std::size_t>(it - distinct.begin());
                if (it == distinct.end()) distinct.push_back(c.var);
            }
            comps[k].push_back(c);
        }
    }
    std::vector<std::int32_t> gidx(distinct.size(), 0);
    if (!distinct.empty()) {
        // The result is not checked: after a kind-1 overflow the indices not reached stay 0, so
        // any cell using them becomes missing below.
        group_index(g, x, distinct, gidx, static_cast<std::int32_t>(distinct.size()));
    }
    std::vector<std::int32_t> cells(count, 0);
    for (std::size_t k = 0; k < count; ++k) {
        const std::int32_t sv = stacked[k];
        if (comps[k].empty() || sv < 1 || static_cast<std::size_t>(sv) > x.size()) continue;
        std::int64_t cell = 1;
        bool missing = false;
        // Components are folded from last to first, so the first varies fastest. With A of 2
        // categories and B of 3, indices A = 2 and B = 3 give (3-1)*2 + 2 = 6, the last of the six
        // cells.
        for (auto it = comps[k].rbegin(); it != comps[k].rend(); ++it) {
            const std::int32_t gi = it->earlier >= 0 ? cells[static_cast<std::size_t>(it->earlier)] : gidx[it->slot];
            // A component with a missing index, or with no category count, makes the whole cell
            // missing.
            if (gi <= 0 || it->categories < 1) {
                missing = true;
                break;
            }
            cell = (cell - 1) * it->categories + gi;
            if (cell < kMinWhole || cell > kMaxWhole) {
                missing = true;  // no cell of that number
                break;
            }
        }
        if (missing) {
            // cells[k] stays 0 here, so a later stacked variable built on this one is missing too.
            x[static_cast<std::size_t>(sv - 1)] = miss;
        } else {
            cells[k] = static_cast<std::int32_t>(cell);
            x[static_cast<std::size_t>(sv - 1)] = static_cast<float>(cell);
        }
    }
}

void GINDEX(std::span<const float> x, std::span<const std::int32_t> list, std::span<std::int32_t> out, std::int32_t n,
            std::span<const std::int32_t> lnam, std::span<const Name8> nams, std::span<const std::int32_t> lval,
            std::span<float> vals) {
    // An n of 0 or less returns before TIND is fetched.
    if (n <= 0) return;
    const auto tind = ws::ints(ws::TIND);
    // vals is passed straight through, so codes that kind 1 finds are written into the caller's
    // array.
    group_index(GroupStore{lval, lnam, tind, vals, nams}, x, list, out, n);
}

void GNAMES(std::span<Name8> names, std::span<const std::int32_t> list, std::span<const std::int32_t> groups,
            std::int32_t n, std::span<const std::int32_t> lnam, std::span<const Name8> nams,
            std::span<const std::int32_t> lval, std::span<const float> vals) {
    const auto tind = ws::ints(ws::TIND);
    // group_names never writes VALS, but GroupStore holds a writable span, so a copy of the
    // read-only values is made.
    std::vector<float> copy(vals.begin(), vals.end());
    group_names(GroupStore{lval, lnam, tind, copy, nams}, names, list, groups, n);
}

void STKFIL(std::span<float> x, std::span<const std::int32_t> stacked, std::int32_t ns,
            std::span<const std::int32_t> lnam, std::span<const Name8> nams, std::span<const std::int32_t> lval,
            std::span<float> vals) {
    const auto tind = ws::ints(ws::TIND);
    stack_fill(GroupStore{lval, lnam, tind, vals, nams}, x, stacked, ns);
}

void GINDEW(std::span<const float> x, std::span<const std::int32_t> list, std::span<std::int32_t> out, std::int32_t n) {
    if (n <= 0) return;
    std::vector<std::int32_t> lval, lnam, tind;
    std::vector<float> vals;
    std::vector<Name8> nams;
    const GroupStore g = workspace_store(lval, lnam, tind, vals, nams);
    group_index(g, x, list, out, n);
    // VALS is written back even when group_index stopped on an overflow, so codes claimed before
    // the stop are kept.
    ws::store_floats(ws::VALS, vals);  // implicit codes found
}

void GNAME(std::span<Name8> names, std::span<const std::int32_t> list, std::span<const std::int32_t> groups,
           std::int32_t n) {
    std::vector<std::int32_t> lval, lnam, tind;
    std::vector<float> vals;
    std::vector<Name8> nams;
    const GroupStore g = workspace_store(lval, lnam, tind, vals, nams);
    // Here the workspace copies are only read, so nothing is written back.
    group_names(g, names, list, groups, n);
}

std::optional<Name8> group_category_name(std::int32_t v, float value) {
    const auto lnam = ws::ints(ws::LNAM);
    if (v < 1 || static_cast<std::size_t>(v) > lnam.size() || lnam[static_cast<std::size_t>(v - 1)] == 0) {
        return std::nullopt;
    }
    // A case array of v values with only x[v-1] set is enough, because group_index reads only the
    // listed variable's entry.
    std::vector<float> x(static_cast<std::size_t>(v), 0.0f);
    x.back() = value;
    const std::int32_t list[1] = {v};
    std::int32_t grp[1] = {0};
    // A value not yet among a kind-1 variable's codes can be added to the workspace VALS by this
    // lookup.
    GINDEW(x, list, grp, 1);
    Name8 name[1];
    GNAME(name, list, grp, 1);
    // A value with no group, or an overflow, leaves group 0 and so gives a blank name, not
    // nullopt.
    return name[0];
}

}  // namespace zolm
