// GETCCN and FILCCN: the GROUP paragraph's reader over the group store.
#include "flib/instructions/paragraphs/ingrp.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string_view>

#include "flib/instructions/paragraphs/grpidx.h"
#include "flib/instructions/paragraphs/ingrp_msg.h"
#include "flib/instructions/reader/getme.h"
#include "flib/instructions/reader/getnam.h"
#include "flib/instructions/reader/getstr.h"
#include "flib/instructions/reader/instr_hooks.h"
#include "flib/instructions/reader/paragraph_commands.h"
#include "flib/instructions/reader/whole.h"
#include "flib/runtime/base/chars.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/pcunits.h"

namespace zolm {

namespace {

// The paragraph's keyword table; slot 3 receives the caller's paragraph name.
enum Key { kGroup, kCateg, kOwn, kCutp, kCode, kName, kAlpha, kEmpty, kReset, kBlank, kVar, kDes, kStack, kKeys };
// Builds the 13 keyword names in Key order, so keys_[k] is the name for Key k; the caller's
// paragraph name sits at kOwn, kEmpty holds kEmptyName and kBlank holds a blank name.
std::array<Name8, kKeys> keyword_table(const Name8& own) {
    return {name8("GROUP"), name8("CATEG"), own,       name8("CUTP"), name8("CODE"), name8("NAME"), name8("ALPHA"),
            kEmptyName,     name8("RES"),   name8(""), name8("VAR"),  name8("DES"),  name8("STACK")};
}

// Programs that accept only one grouping variable.
constexpr std::string_view kOneGrouping = "XBZAXDXEXGXHXUXWYAXAZBYPYSYTYW";
// A stacked variable takes 2 to kMaxComponents components; vblock_len also clamps the component
// count it reads back to this range.
constexpr std::int32_t kMaxComponents = 5;
// The STACK sentence is read into a list of this many positions, so at most this many variables
// are stacked in one paragraph.
constexpr std::int32_t kMaxStacked = 5;

// Compares two-character codes at even offsets only, so "XDXU" matches "XD" and "XU" but not "DX";
// an odd trailing character is never compared.
bool code_in(std::string_view list, const std::array<char, 2>& code) {
    for (std::size_t i = 0; i + 1 < list.size(); i += 2) {
        if (list[i] == code[0] && list[i + 1] == code[1]) return true;
    }
    return false;
}

std::array<char, 4> chars4(const Name8& n) { return {n[0], n[1], n[2], n[3]}; }
// Reinterprets the bytes of the first four characters as a float; ALPHA codes are stored this way,
// so two names that share their first four characters get the same code.
float chars_float(const Name8& n) {
    float f;
    const auto c = chars4(n);
    std::memcpy(&f, c.data(), 4);
    return f;
}

// Reads one GROUP-type paragraph into the shared group store: vals and nams are 1-based stores of
// blocks, each with a two-slot header (variable number, count) followed by its entries, and
// lval/lnam give each variable's first-entry position; a negative sign marks codes that were
// supplied rather than read.
class GroupReader {
public:
    GroupReader(std::int32_t nv, GroupArrays& a, std::int32_t defvar, const Name8& para)
        : nv_(nv), a_(a), defvar_(defvar), own_(para), keys_(keyword_table(para)) {
        // Both stores use the smaller of the two sizes as their capacity, so a position is valid
        // in either.
        cap_ = static_cast<std::int32_t>(std::min(a.vals.size(), a.nams.size()));
        a.used = std::clamp(a.used, 0, cap_);
        // Values and names are filled from separate tops that both start at the used mark; compact
        // later rebuilds both stores and resets used.
        vused_ = nused_ = a.used;
        const auto n = static_cast<std::size_t>(std::max(nv, 0));
        for (auto* v : {&a.lval, &a.lnam, &a.tind, &a.ints}) {
            if (v->size() < n) v->resize(n, 0);
        }
        if (a.grpv.size() < n) a.grpv.resize(n, 0);
        if (a.vnam.size() < n) a.vnam.resize(n, name8(""));
        a.ngrp = std::clamp(a.ngrp, 0, nv_);
        // These flags are indexed by variable number 1..nv, so slot 0 is never used; values_ and
        // named_ record what this paragraph gave, stack_ marks stacked variables and alpha_ marks
        // ALPHA codes.
        values_.assign(n + 1, false);
        named_.assign(n + 1, false);
        stack_.assign(n + 1, false);
        alpha_.assign(n + 1, false);
    }

    std::int32_t run();

private:
    // Converts 1-based store positions to vector indexes; no bounds are checked here, so callers
    // rely on has_values, has_names or the space checks.
    float& V(std::int32_t p) { return a_.vals[static_cast<std::size_t>(p - 1)]; }
    Name8& N(std::int32_t p) { return a_.nams[static_cast<std::size_t>(p - 1)]; }
    std::int32_t& lval(std::int32_t v) { return a_.lval[static_cast<std::size_t>(v - 1)]; }
    std::int32_t& lnam(std::int32_t v) { return a_.lnam[static_cast<std::size_t>(v - 1)]; }
    const Name8& vname(std::int32_t v) const { return a_.vnam[static_cast<std::size_t>(v - 1)]; }

    // A values block at |LVAL(v)| that lies inside the store.
    bool has_values(std::int32_t v) {
        const std::int32_t p = std::abs(lval(v));
        // The header needs positions p-2 and p-1, so p must be at least 3 and the count slot must
        // lie inside the store; the count must then fit the slots from p to cap_, e.g. cap_ 100
        // and p 3 allow at most 98 entries.
        if (p < 3 || p - 1 > cap_) return false;
        const float c = V(p - 1);
        return std::isfinite(c) && std::fabs(c) <= static_cast<float>(cap_ - p + 1);
    }
    // Stacked blocks are the only ones written with a negative variable number and a positive
    // count; ALPHA blocks have both negative and cut-point blocks both positive.
    bool is_stacked(std::int32_t v) {
        if (!has_values(v)) return false;
        const std::int32_t p = std::abs(lval(v));
        return V(p - 2) < 0 && V(p - 1) > 0;
    }
    std::int32_t categories(std::int32_t v) {
        if (!has_values(v)) return 0;
        return static_cast<std::int32_t>(std::fabs(V(std::abs(lval(v)) - 1)));
    }
    // A stacked block's count holds its cells, not its length, so its length comes from the
    // component count m: header 2, one slot for m, m component numbers and m category counts, e.g.
    // m = 2 gives 7.
    std::int32_t vblock_len(std::int32_t v) {
        const std::int32_t p = std::abs(lval(v));
        if (is_stacked(v)) {
            const std::int32_t m = whole_clamped(V(p), 0, kMaxComponents);
            return 2 + 1 + 2 * m;
        }
        return 2 + categories(v);
    }
    // The names header is a double stored in the name bytes (nams_header), checked like the values
    // count against the room left from q.
    bool has_names(std::int32_t v) {
        const std::int32_t q = std::abs(lnam(v));
        if (q < 3 || q - 1 > cap_) return false;
        const double c = nams_header_value(N(q - 1));
        return std::isfinite(c) && c >= 0 && c <= cap_ - q + 1;
    }
    std::int32_t name_count(std::int32_t v) {
        return has_names(v) ? static_cast<std::int32_t>(nams_header_value(N(std::abs(lnam(v)) - 1))) : 0;
    }
    // Compares every pair of names, empty names included, so two blank names count as a repeat
    // here.
    bool names_repeat(std::int32_t v) {
        const std::int32_t q = std::abs(lnam(v)), n = name_count(v);
        for (std::int32_t i = 0; i < n; ++i) {
            for (std::int32_t j = i + 1; j < n; ++j) {
                if (N(q + i) == N(q + j)) return true;
            }
        }
        return false;
    }
    // Groups left after merging equal names.
    std::int32_t merged_categories(std::int32_t v) {
        // For a stacked variable this returns its cells; otherwise, when names match the
        // categories, each distinct non-empty name counts once and each empty name counts alone,
        // e.g. names A, B, A, blank give 3.
        if (is_stacked(v)) return categories(v);
        const std::int32_t c = categories(v);
        if (!has_names(v) || name_count(v) != c) return c;
        const std::int32_t q = std::abs(lnam(v));
        std::int32_t groups = 0;
        for (std::int32_t i = 0; i < c; ++i) {
            bool seen = false;
            for (std::int32_t j = 0; j < i && !seen; ++j) seen = N(q + i) != kEmptyName && N(q + i) == N(q + j);
            if (!seen) ++groups;
        }
        return groups;
    }

    // A new block: returns the position of its first value, 0 when it does
    // not fit.
    std::int32_t new_vblock(std::int32_t v, std::int32_t count, std::int32_t len) {
        // The header goes at vused_+1 and vused_+2 and the entries start just after, e.g. vused_
        // 10 and len 4 give header 11 and 12, entries 13 to 16, and vused_ becomes 16.
        if (vused_ + 2 + len > cap_) return 0;
        const std::int32_t p = vused_ + 3;
        V(p - 2) = static_cast<float>(v);
        V(p - 1) = static_cast<float>(count);
        vused_ += 2 + len;
        return p;
    }
    // Same layout as new_vblock but on the names top; the count is stored as a double through
    // nams_header.
    std::int32_t new_nblock(std::int32_t v, std::int32_t count) {
        if (nused_ + 2 + count > cap_) return 0;
        const std::int32_t q = nused_ + 3;
        N(q - 2) = nams_header(v);
        N(q - 1) = nams_header(count);
        nused_ += 2 + count;
        return q;
    }

    // Only the last failure is kept and returned by run, so a later error code replaces an earlier
    // one.
    void fail(std::int32_t code) { error_ = code; }
    void revise(bool reset, bool stack_sentence);
    void one_grouping(const Name8& para, bool reset);
    void read_command(Key key);
    void values(Key key, std::int32_t v, std::span<const float> rv, std::int32_t n);
    void names(Key key, std::int32_t v, std::span<const Name8> tv, std::int32_t n);
    void stacks();
    void order_names();
    void compact();
    void kinds();

    std::int32_t nv_;
    GroupArrays& a_;
    std::int32_t defvar_;
    Name8 own_;
    std::array<Name8, kKeys> keys_;
    Name8 para_{};
    std::int32_t cap_ = 0, vused_ = 0, nused_ = 0;
    std::int32_t error_ = 0;
    bool deleted_ = false;
    std::vector<bool> values_, named_, stack_, alpha_;
    std::vector<std::int32_t> stack_list_;
};

void GroupReader::revise(bool reset, bool stack_sentence) {
    // standard holds when the caller gave no paragraph name of its own; only then are GROUP and
    // CATEG tried and stacked variables carried over.
    const bool standard = CMPCHR(own_, name8(""), -8);
    for (std::int32_t v = 1; v <= nv_; ++v) {
        // Values from an earlier call are dropped on RESET, when they were supplied codes
        // (negative lval), or when the block no longer checks out; names are dropped whenever
        // their values are gone or they are themselves supplied or invalid.
        if (reset || lval(v) < 0 || (lval(v) != 0 && !has_values(v))) lval(v) = 0;
        if (lval(v) == 0 || lnam(v) < 0 || (lnam(v) != 0 && !has_names(v))) lnam(v) = 0;
        // Stacked variables kept from an earlier call are handled three ways: dropped when the
        // program flag requires it, kept as stacked (so only NAME may change them) when there is
        // no STACK sentence, or turned into plain codes.
        if (!standard || !is_stacked(v)) continue;
        if (probop().end_required) {
            lval(v) = lnam(v) = 0;
        } else if (!stack_sentence) {
            stack_[static_cast<std::size_t>(v)] = true;
        } else {
            // Codes 1 to the number of cells.
            const std::int32_t cells = categories(v);
            // The new block is written on top of the store and the old stacked block is left
            // behind; compact later drops it because no variable points to it.
            const std::int32_t p = new_vblock(v, -cells, cells);
            if (p == 0) {
                grpmsg::space(para_);
                fail(kGrpSpace);
                lval(v) = lnam(v) = 0;
                continue;
            }
            for (std::int32_t i = 0; i < cells; ++i) V(p + i) = static_cast<float>(i + 1);
            lval(v) = p;
        }
    }
}

// Chooses the grouping variables for programs that take only one: first the GROUP command of the
// VAR paragraph (DES for YT and YW), then the VAR command of this paragraph; programs XD and XU,
// and runs where the flag is not set, skip it.
void GroupReader::one_grouping(const Name8& para, bool reset) {
    const auto code = pcunits().program_code();
    if (!probop().end_required || code_in("XDXU", code)) return;
    const bool des = code_in("YTYW", code);
    std::vector<std::int32_t> pos(static_cast<std::size_t>(std::max(nv_, 1)));
    std::vector<Name8> work(pos.size());
    std::int32_t sub = 0, n = 0, st = 0;
    GETNAM(keys_[des ? kDes : kVar], keys_[kGroup], sub, 1, n, pos, -3, st, a_.vnam, work);
    if (st == 0 && n == 0) GETNAM(para, keys_[kVar], sub, 1, n, pos, -3, st, a_.vnam, work);
    if (st != 0) {
        fail(-1000);
        n = 0;
    }
    if (n == 0) {
        if (reset) a_.ngrp = 0;
        return;
    }
    // Only ZA, ZB, YT and YW accept several grouping variables; all others keep just the first one
    // named.
    if (n > 1 && !code_in("ZAZBYTYW", code)) {
        grpmsg::one_grouping_variable();
        n = 1;
    }
    a_.ngrp = 0;
    for (std::int32_t i = 0; i < n; ++i) {
        const std::int32_t v = pos[static_cast<std::size_t>(i)];
        if (v >= 1 && v <= nv_) a_.grpv[static_cast<std::size_t>(a_.ngrp++)] = v;
    }
    // With one grouping variable, commands without a subscript apply to it; an out-of-range
    // position leaves no default (0).
    if (n == 1) defvar_ = a_.ngrp == 1 ? a_.grpv[0] : 0;
}

// Reads every occurrence of one command in turn until none is left; a space or subscript error
// skips that occurrence and goes on, while any other reading error stops this command.
void GroupReader::read_command(Key key) {
    const bool text = key == kName || key == kAlpha;
    // The guard bounds the loop at 100000 reads in case reading never runs dry.
    for (std::int32_t guard = 0; guard < 100000 && !deleted_; ++guard) {
        const std::int32_t used = text ? nused_ : vused_;
        // Room is the free space on the relevant top less the two header slots; CUTP needs one
        // more slot because its block gets an extra category for the missing-value word.
        const std::int32_t room = std::max(cap_ - used - 2 - (key == kCutp ? 1 : 0), 0);
        // The buffers keep at least one slot even when the store is full, so a reply of one or
        // more entries still exceeds room and reports lack of space.
        const std::int32_t limit = std::max(room, 1);
        std::vector<std::int32_t> iv(static_cast<std::size_t>(limit));
        std::vector<float> rv(static_cast<std::size_t>(limit));
        std::vector<Name8> tv(static_cast<std::size_t>(limit), name8(""));
        std::int32_t sub = 0, count = 0, st = 0;
        bool logical = false;
        std::vector<std::string> long_texts;
        GETMEI(para_, keys_[key], sub, text ? 8 : 2, text ? -limit : limit, count, logical, iv, rv, tv, -3, st, nv_,
               a_.vnam, &long_texts);
        if (st == kGetmeDeleted) {
            deleted_ = true;
            fail(-1000);
            return;
        }
        if (st == 9 || (count > room && st == 0)) {
            grpmsg::space(para_);
            fail(kGrpSpace);
            continue;
        }
        if (st != 0) {
            // The sentence in error stays unread; the other commands go on.
            fail(-1000);
            return;
        }
        // A name keeps its first 8 characters: each one cut is noted.
        for (const std::string& t : long_texts)
            note_cut_text(name_view(para_), name_view(keys_[key]), 8, std::string_view(t).substr(0, 8));
        if (count == 0) return;
        // Without a subscript the command applies to the default variable, which one_grouping may
        // have set.
        std::int32_t v = sub != 0 ? sub : defvar_;
        if (v < 1 || v > nv_) {
            grpmsg::subscript(keys_[key], para_);
            fail(kGrpSubscript);
            continue;
        }
        // A stacked variable's values come only from the STACK sentence, so only its names may be
        // given.
        if (stack_[static_cast<std::size_t>(v)] && key != kName) {
            grpmsg::stack_ignored(keys_[key], para_, vname(v));
            continue;
        }
        if (text) {
            names(key, v, tv, count);
        } else {
            values(key, v, rv, count);
        }
    }
}

// Writes a CODE or CUTP block for variable v; a second values command for the same variable in one
// paragraph fails with -(1000+v).
void GroupReader::values(Key key, std::int32_t v, std::span<const float> rv, std::int32_t n) {
    if (values_[static_cast<std::size_t>(v)]) {
        grpmsg::values_twice(para_, vname(v));
        fail(-(1000 + v));
        return;
    }
    const bool cut = key == kCutp;
    // A code stated twice would make two categories of the same cases, the
    // second of which no case can reach.
    for (std::int32_t i = 1; !cut && i < n; ++i) {
        const float b = rv[static_cast<std::size_t>(i)];
        for (std::int32_t j = 0; j < i; ++j) {
            if (rv[static_cast<std::size_t>(j)] != b) continue;
            grpmsg::code_twice(keys_[key], para_, vname(v), b);
            fail(-(1000 + v));
            return;
        }
    }
    // Cut points must rise strictly; a non-rising pair gives only a message and the block is still
    // stored.
    for (std::int32_t i = 1; cut && i < n; ++i) {
        if (rv[static_cast<std::size_t>(i)] > rv[static_cast<std::size_t>(i - 1)]) continue;
        grpmsg::cut_order(keys_[key], para_, vname(v));
        break;
    }
    // n cut points make n+1 categories, e.g. CUTP 10, 20 gives 3 categories and the block 10, 20,
    // missing with a positive count of 3; codes keep n categories and a negative count.
    const std::int32_t cats = cut ? n + 1 : n;
    const std::int32_t p = new_vblock(v, cut ? cats : -cats, cats);
    if (p == 0) {
        grpmsg::space(para_);
        fail(kGrpSpace);
        return;
    }
    for (std::int32_t i = 0; i < n; ++i) V(p + i) = rv[static_cast<std::size_t>(i)];
    if (cut) V(p + n) = pcmiss().word[0];
    lval(v) = p;
    values_[static_cast<std::size_t>(v)] = true;
    // Names kept from an earlier call survive new values only when their number matches the new
    // categories and none repeat; names given in this paragraph are checked later by NAME itself.
    if (lnam(v) != 0 && !named_[static_cast<std::size_t>(v)] && (name_count(v) != cats || names_repeat(v))) {
        lnam(v) = 0;
    }
}

// Writes a NAME or ALPHA names block for v; NAME without values also creates codes 1 to n, and
// ALPHA creates codes from the names.
void GroupReader::names(Key key, std::int32_t v, std::span<const Name8> tv, std::int32_t n) {
    const auto vi = static_cast<std::size_t>(v);
    if (named_[vi]) {
        grpmsg::names_twice(para_, vname(v));
        fail(-(1000 + v));
        return;
    }
    if (key == kName && lval(v) > 0 && !stack_[vi]) {
        if (categories(v) != n) {
            grpmsg::category_count(categories(v), n, vname(v), para_);
            fail(-(1000 + v));
            return;
        }
        // When the values come from an earlier call and the names already held for v repeat, the
        // command fails with -(100+v).
        if (!values_[vi] && lnam(v) != 0 && names_repeat(v)) {
            grpmsg::old_names_repeated(vname(v));
            fail(-(100 + v));
            return;
        }
    }
    if (key == kAlpha) {
        if (values_[vi]) {
            grpmsg::values_twice(para_, vname(v));
            fail(-(1000 + v));
            return;
        }
        // ALPHA codes are built from the first four characters, so names alike there would give
        // equal codes and are refused with kGrpAlpha.
        for (std::int32_t i = 0; i < n; ++i) {
            for (std::int32_t j = i + 1; j < n; ++j) {
                const auto& x = tv[static_cast<std::size_t>(i)];
                const auto& y = tv[static_cast<std::size_t>(j)];
                if (CMPCHR(x, y, -4)) {
                    grpmsg::alpha_alike(keys_[key], para_, x, y);
                    fail(kGrpAlpha);
                    return;
                }
            }
        }
    }
    const std::int32_t q = new_nblock(v, n);
    // Implied codes (NAME without values) or the ALPHA codes.
    const bool implied = key == kName && lval(v) == 0 && !stack_[vi];
    std::int32_t p = 0;
    if (q != 0 && (implied || key == kAlpha)) {
        // ALPHA blocks carry -v in the header so kinds can tell them apart; both ALPHA and implied
        // blocks have a negative count, marking codes.
        p = new_vblock(key == kAlpha ? -v : v, -n, n);
        // new_nblock advanced nused_ from q-3, so setting it back frees the names block just
        // taken.
        if (p == 0) nused_ = q - 3;  // the names block is given back
    }
    if (q == 0 || ((implied || key == kAlpha) && p == 0)) {
        grpmsg::space(para_);
        fail(kGrpSpace);
        return;
    }
    for (std::int32_t i = 0; i < n; ++i) {
        const Name8& t = tv[static_cast<std::size_t>(i)];
        N(q + i) = t;
        if (key == kAlpha) V(p + i) = chars_float(t);
        if (implied) V(p + i) = static_cast<float>(i + 1);
    }
    lnam(v) = q;
    named_[vi] = true;
    // Implied codes get a negative lval, so revise drops them on the next call unless NAME
    // supplies them again.
    if (implied) lval(v) = -p;
    if (key == kAlpha) {
        lval(v) = p;
        values_[vi] = true;
        alpha_[vi] = true;
    }
}

// Builds the block of each variable in the STACK sentence from the command keyed by that
// variable's own name, which lists its components.
void GroupReader::stacks() {
    for (const std::int32_t s : stack_list_) {
        std::vector<std::int32_t> pos(static_cast<std::size_t>(std::max(nv_, kMaxComponents + 1)));
        std::vector<Name8> work(pos.size());
        std::int32_t sub = 0, n = 0, st = 0;
        // stack_list_ is sorted, and components must come before the stacked variable, so a
        // stacked component is already built when a later variable uses it.
        GETNAM(para_, vname(s), sub, 1, n, pos, -(kNamExact + 3), st, a_.vnam, work);
        if (st == kGetmeDeleted) deleted_ = true;
        if (st != 0) {
            fail(-1000);
            continue;
        }
        if (n < 2 || n > kMaxComponents) {
            grpmsg::component_count(vname(s), para_, n);
            fail(kGrpComponents);
            continue;
        }
        std::vector<std::int32_t> comps, counts;
        bool bad = false;
        for (std::int32_t i = 0; i < n; ++i) {
            const std::int32_t c = pos[static_cast<std::size_t>(i)];
            if (c < 1 || c > nv_) continue;
            // A component at or after the stacked variable fails with kGrpOrder and the whole
            // variable is skipped.
            if (c >= s) {
                grpmsg::component_order(para_, vname(c), vname(s));
                fail(kGrpOrder);
                bad = true;
                continue;
            }
            // A repeated component gives only a message and is still added, so its categories
            // count twice in the cells.
            if (std::find(comps.begin(), comps.end(), c) != comps.end()) {
                grpmsg::component_repeated(para_, vname(c), vname(s));
            }
            // Categories are counted after merging equal names, so components whose names group
            // their codes contribute fewer cells.
            const std::int32_t k = merged_categories(c);
            if (k < 2) {
                grpmsg::few_categories(para_, vname(c), vname(s));
                fail(kGrpFewCategories);
                bad = true;
                continue;
            }
            comps.push_back(c);
            counts.push_back(k);
        }
        if (bad) continue;
        std::int64_t cells = 1;
        // Cells are the product of the components' group counts, capped at 2^24 at each step, e.g.
        // groups 2 and 4 give 8.
        for (const auto k : counts) cells = std::min<std::int64_t>(cells * k, 1 << 24);
        const auto m = static_cast<std::int32_t>(comps.size());
        // The block is -s, cells, then m, the component numbers and their counts, e.g. components
        // 3 and 5 with 2 and 4 groups give -s, 8, 2, 3, 5, 2, 4.
        const std::int32_t p = new_vblock(-s, static_cast<std::int32_t>(cells), 1 + 2 * m);
        if (p == 0) {
            grpmsg::space(para_);
            fail(kGrpSpace);
            continue;
        }
        V(p) = static_cast<float>(m);
        for (std::int32_t j = 0; j < m; ++j) {
            V(p + 1 + j) = static_cast<float>(comps[static_cast<std::size_t>(j)]);
            V(p + 1 + m + j) = static_cast<float>(counts[static_cast<std::size_t>(j)]);
        }
        lval(s) = p;
        // Names are kept only when there is one per cell.
        if (lnam(s) != 0 && name_count(s) != cells) lnam(s) = 0;
    }
}

// Tidies names after all commands: blanks names starting with '*', checks stacked names for
// repeats, groups equal names together and gives every variable with values a names block.
void GroupReader::order_names() {
    for (std::int32_t v = 1; v <= nv_; ++v) {
        const auto vi = static_cast<std::size_t>(v);
        if (lval(v) != 0 && has_values(v) && has_names(v)) {
            const std::int32_t q = std::abs(lnam(v)), n = name_count(v);
            for (std::int32_t i = 0; i < n; ++i) {
                if (N(q + i)[0] == '*') N(q + i) = kEmptyName;
            }
            // Repeated non-empty names among cells of a stacked variable fail with -(100+v); blank
            // names may repeat.
            if (named_[vi] && is_stacked(v) && names_repeat(v)) {
                bool dup = false;
                for (std::int32_t i = 0; i < n && !dup; ++i) {
                    for (std::int32_t j = i + 1; j < n && !dup; ++j)
                        dup = N(q + i) != kEmptyName && N(q + i) == N(q + j);
                }
                if (dup) {
                    grpmsg::stack_duplicates(vname(v));
                    fail(-(100 + v));
                }
            } else if (named_[vi] && !is_stacked(v) && n == categories(v)) {
                // Equal names stand together: a repeated name moves behind
                // the last category of that name.
                const std::int32_t p = std::abs(lval(v));
                std::vector<std::int32_t> order;
                // Each name is inserted after the last earlier entry with the same name, and codes
                // move with their names, e.g. names A, B, A, C become A, A, B, C; blank names
                // never join another and stay in reading order.
                for (std::int32_t i = 0; i < n; ++i) {
                    auto at = order.end();
                    if (N(q + i) != kEmptyName) {
                        for (auto it = order.begin(); it != order.end(); ++it) {
                            if (N(q + *it) == N(q + i)) at = it + 1;
                        }
                    }
                    order.insert(at, i);
                }
                std::vector<float> vs;
                std::vector<Name8> ns;
                for (const auto i : order) {
                    vs.push_back(V(p + i));
                    ns.push_back(N(q + i));
                }
                for (std::int32_t i = 0; i < n; ++i) {
                    V(p + i) = vs[static_cast<std::size_t>(i)];
                    N(q + i) = ns[static_cast<std::size_t>(i)];
                }
            }
        }
        // Any variable with values but no names gets a block of blank names, so later readers can
        // rely on both blocks existing.
        if (lval(v) != 0 && has_values(v) && lnam(v) == 0) {
            const std::int32_t n = categories(v);
            const std::int32_t q = new_nblock(v, n);
            if (q == 0) {
                grpmsg::space(para_);
                fail(kGrpSpace);
                continue;
            }
            for (std::int32_t i = 0; i < n; ++i) N(q + i) = kEmptyName;
            // The names pointer takes the sign of the values pointer, so supplied codes keep both
            // marked negative.
            lnam(v) = lval(v) < 0 ? -q : q;
        }
    }
}

// Rewrites both stores so the blocks still in use lie end to end from position 1; blocks no
// variable points to, such as ones replaced in this call, are dropped.
void GroupReader::compact() {
    // Values: blocks in the order of their positions, moved down.
    std::vector<std::pair<std::int32_t, std::int32_t>> vb, nb;  // (position, variable)
    for (std::int32_t v = 1; v <= nv_; ++v) {
        if (lval(v) != 0) vb.emplace_back(std::abs(lval(v)), v);
        if (lnam(v) != 0) nb.emplace_back(std::abs(lnam(v)), v);
    }
    std::sort(vb.begin(), vb.end());
    std::sort(nb.begin(), nb.end());
    // Fresh stores are filled and swapped in, so a block is never overwritten before it is copied.
    std::vector<float> vals(a_.vals.size(), 0.0f);
    std::vector<Name8> nams(a_.nams.size(), kEmptyName);
    std::int32_t vtop = 0, ntop = 0;
    for (const auto& [p, v] : vb) {
        const std::int32_t len = vblock_len(v);
        if (vtop + len > cap_) {
            lval(v) = 0;
            continue;
        }
        for (std::int32_t i = 0; i < len; ++i) vals[static_cast<std::size_t>(vtop + i)] = V(p - 2 + i);
        // Each pointer moves to its block's new first entry and keeps its sign.
        lval(v) = (lval(v) < 0 ? -1 : 1) * (vtop + 3);
        vtop += len;
    }
    for (const auto& [q, v] : nb) {
        const std::int32_t len = 2 + name_count(v);
        if (ntop + len > cap_) {
            lnam(v) = 0;
            continue;
        }
        for (std::int32_t i = 0; i < len; ++i) nams[static_cast<std::size_t>(ntop + i)] = N(q - 2 + i);
        lnam(v) = (lnam(v) < 0 ? -1 : 1) * (ntop + 3);
        ntop += len;
    }
    a_.vals = std::move(vals);
    a_.nams = std::move(nams);
    // used is the higher of the two tops, the mark the constructor and FILCCN read.
    a_.used = std::max(vtop, ntop);
}

// Sets a kind number per variable from its values block: 6 without values, 7 for stacked, 8 for
// ALPHA, 4 or 3 for more than 10 rising categories, 2 for codes and 5 for cut points; the number
// is negated when two adjacent categories share a name.
void GroupReader::kinds() {
    if (a_.tind.size() < static_cast<std::size_t>(nv_)) a_.tind.resize(static_cast<std::size_t>(nv_), 0);
    for (std::int32_t v = 1; v <= nv_; ++v) {
        std::int32_t kind = 6;
        if (lval(v) != 0 && has_values(v)) {
            const std::int32_t p = std::abs(lval(v));
            const float number = V(p - 2), count = V(p - 1);
            const std::int32_t c = categories(v);
            // A stacked block has a negative variable number and a positive count.
            if (number < 0 && count > 0) {
                kind = 7;
            } else if (number < 0) {
                kind = 8;
                auto& word = a_.ints[static_cast<std::size_t>(v - 1)];
                if (word == 0) {
                    word = -40;
                } else if (word > 0 && alpha_[static_cast<std::size_t>(v)]) {
                    grpmsg::alpha_format(vname(v), para_);
                }
            } else {
                bool ascending = true, consecutive = true;
                for (std::int32_t i = 1; i < c; ++i) {
                    ascending = ascending && V(p + i) >= V(p + i - 1);
                    consecutive = consecutive && V(p + i) == V(p + i - 1) + 1;
                }
                const bool codes = count < 0;
                const float first = c > 0 ? V(p) : 0;
                // Kind 4 needs more than 10 consecutive integer codes with a first code under
                // 32767 in size, e.g. codes 1 to 12; rising codes 1, 3, 5 and so on to more than
                // 10 give 3, and 1, 3, 5 alone give 2.
                if (c > 10 && ascending) {
                    kind = codes && consecutive && first == std::trunc(first) && std::fabs(first) < 32767 ? 4 : 3;
                } else {
                    kind = codes ? 2 : 5;
                }
            }
            // Neighbouring categories with one name form one group.
            if (kind != 7 && has_names(v) && name_count(v) == c) {
                const std::int32_t q = std::abs(lnam(v));
                for (std::int32_t i = 1; i < c; ++i) {
                    if (N(q + i) != kEmptyName && N(q + i) == N(q + i - 1)) {
                        kind = -kind;
                        break;
                    }
                }
            }
        }
        a_.tind[static_cast<std::size_t>(v - 1)] = kind;
    }
}

// Calls run in a fixed order: paragraph choice, RESET, the grouping variable, STACK, revising kept
// settings, the four commands, stacked blocks, then names, compaction and kinds.
std::int32_t GroupReader::run() {
    // Paragraph choice.
    const bool standard = CMPCHR(own_, name8(""), -8);
    bool present = false;
    // A standard call tries GROUP first and then CATEG; a caller's own paragraph name replaces
    // both.
    const std::vector<Key> tried = standard ? std::vector<Key>{kGroup, kCateg} : std::vector<Key>{kOwn};
    for (const Key k : tried) {
        std::int32_t pos = 1, st = 0;
        GETSTR(pos, keys_[k], st);
        if (st == 0) {
            para_ = keys_[k];
            present = true;
            break;
        }
    }
    // With no paragraph the name is still set for messages, and kept settings are still revised,
    // compacted and classified below.
    if (!present) para_ = standard ? keys_[kGroup] : own_;
    bool reset = false;
    if (present) {
        std::int32_t sub = 0, count = 0, st = 0;
        std::int32_t iv[1] = {};
        float rv[1] = {};
        Name8 tv[1] = {};
        GETME(para_, keys_[kReset], sub, 0, 1, count, reset, iv, rv, tv, -3, st);
        if (st == kGetmeDeleted) {
            deleted_ = true;
            fail(-1000);
        }
        // RESET counts only when it was actually given.
        if (count == 0) reset = false;
    }
    if (standard && code_in(kOneGrouping, pcunits().program_code())) one_grouping(para_, reset);
    bool stack_sentence = false;
    if (present && !deleted_) {
        std::vector<std::int32_t> pos(static_cast<std::size_t>(kMaxStacked));
        std::vector<Name8> work(pos.size());
        std::int32_t sub = 0, n = 0, st = 0;
        GETNAM(para_, keys_[kStack], sub, 1, n, pos, -3, st, a_.vnam, work);
        if (st != 0) fail(-1000);
        if (st == kGetmeDeleted) deleted_ = true;
        stack_sentence = n > 0;
        for (std::int32_t i = 0; i < n && st == 0; ++i) {
            const std::int32_t v = pos[static_cast<std::size_t>(i)];
            if (v >= 1 && v <= nv_ && std::find(stack_list_.begin(), stack_list_.end(), v) == stack_list_.end()) {
                stack_list_.push_back(v);
            }
        }
        // Sorting puts components before the variables built from them, as stacks requires.
        std::sort(stack_list_.begin(), stack_list_.end());
    }
    // revise runs after STACK is read, since whether a STACK sentence was given decides how kept
    // stacked variables are treated.
    revise(reset, stack_sentence);
    // Variables in the STACK sentence lose any earlier values and are rebuilt by stacks; marking
    // them first makes read_command refuse all their commands but NAME.
    for (const auto s : stack_list_) {
        stack_[static_cast<std::size_t>(s)] = true;
        lval(s) = 0;
    }
    if (present) {
        // CUTP and CODE come before NAME and ALPHA so NAME can check its count against new values
        // and ALPHA can see values already given.
        for (const Key k : {kCutp, kCode, kName, kAlpha}) {
            if (!deleted_) read_command(k);
        }
        if (!deleted_) stacks();
    }
    order_names();
    compact();
    kinds();
    if (error_ != 0) GETSER(3);
    // Returns 0, or the code of the last failure.
    return error_;
}

}  // namespace

// Stores the 8 bytes of a double in a name slot, giving the names store its numeric headers;
// nams_header_value reads them back.
Name8 nams_header(double v) {
    Name8 n;
    std::memcpy(n.data(), &v, 8);
    return n;
}

double nams_header_value(const Name8& n) {
    double v;
    std::memcpy(&v, n.data(), 8);
    return v;
}

// Runs one GroupReader over the store; error receives its result, 0 when nothing failed.
void GETCCN(std::int32_t nv, GroupArrays& a, std::int32_t defvar, std::int32_t& error, const Name8& para) {
    GroupReader r(nv, a, defvar, para);
    error = r.run();
}

// Gives each listed variable that has no names block a filled block of |k| categories:
// missing-value entries when k is non-negative, codes 1 to |k| when it is negative.
void FILCCN(std::span<const std::int32_t> list, GroupArrays& a, std::int32_t k) {
    const std::int32_t n = std::abs(k);
    const auto cap = static_cast<std::int32_t>(std::min(a.vals.size(), a.nams.size()));
    const float miss = pcmiss().word[0];
    for (const std::int32_t v : list) {
        // Variables out of range for any of the arrays, or already named, are skipped.
        if (v < 1 || static_cast<std::size_t>(v) > a.lnam.size() || static_cast<std::size_t>(v) > a.lval.size() ||
            static_cast<std::size_t>(v) > a.tind.size() || a.lnam[static_cast<std::size_t>(v - 1)] != 0) {
            continue;
        }
        if (a.used + 2 + n > cap) return;
        // p is the count's position, so the first entry is p+1, e.g. used 10 and k -3 put the
        // header at 11 and 12, codes 1, 2, 3 at 13 to 15, pointers -13 and used 15.
        const std::int32_t p = a.used + 2;
        const auto vi = static_cast<std::size_t>(v - 1);
        // Negative pointers mark the block as supplied, so a later GETCCN drops it in revise.
        a.lval[vi] = a.lnam[vi] = -(p + 1);
        // Missing-value blocks get kind 1 and code blocks kind 4.
        a.tind[vi] = k >= 0 ? 1 : 4;
        a.vals[static_cast<std::size_t>(p - 2)] = static_cast<float>(v);
        a.vals[static_cast<std::size_t>(p - 1)] = static_cast<float>(-n);
        a.nams[static_cast<std::size_t>(p - 2)] = nams_header(v);
        a.nams[static_cast<std::size_t>(p - 1)] = nams_header(k);
        for (std::int32_t i = 0; i < n; ++i) {
            a.vals[static_cast<std::size_t>(p + i)] = k >= 0 ? miss : static_cast<float>(i + 1);
            a.nams[static_cast<std::size_t>(p + i)] = kEmptyName;
        }
        // Both blocks share one top, so used advances once for both stores; the first block that
        // no longer fits ends the loop and leaves the rest unfilled.
        a.used += n + 2;
    }
}

}  // namespace zolm
