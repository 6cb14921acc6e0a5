// INVAR: the VARIABLE paragraph a statistical program reads for itself.
// Unlike PLINF2 it keeps the special variables of earlier paragraphs, puts
// a variable that stops being one back into the use list, and rewrites the
// program's stored cases when the missing-value codes or limits change.
#include "flib/instructions/paragraphs/invar_program.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <iterator>
#include <numeric>
#include <string>
#include <vector>

#include "flib/instructions/paragraphs/inctrl.h"
#include "flib/instructions/paragraphs/invar.h"
#include "flib/instructions/paragraphs/stored_case.h"
#include "flib/instructions/reader/getme.h"
#include "flib/instructions/reader/instr_hooks.h"
#include "flib/instructions/reader/paragraph_commands.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/numconv.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/problm.h"
#include "flib/runtime/base/wsarrays.h"
#include "flib/runtime/print/plinsv.h"
#include "flib/runtime/run/listing.h"

namespace zolm {

namespace {

// The missing mark is the first word of pcmiss(). Codes and limits are stated against it: m marks
// a missing value, 2m a value above the maximum and -2m one below the minimum.
float mark() { return pcmiss().word[0]; }

std::string text8(const Name8& n) { return std::string(n.begin(), n.end()); }

// True when all eight characters are NUL, which is how a name that was never set looks; INVAR
// replaces such a name with X(i).
bool no_name(const Name8& n) {
    return std::all_of(n.begin(), n.end(), [](char c) { return c == '\0'; });
}

void error(std::int32_t lines, const std::string& text) {
    LINUP(lines, 0);
    GETSEM(kError, text);
}

// Grows a per-variable array of reals to n entries; entries that are new
// get v (no code, no limit).
std::vector<float> sized_floats(std::int32_t j, std::size_t n, float v) {
    // Entries already stored are kept and only the tail is filled. For example, XMIS holding 3
    // values grown to n = 5 gives entries 4 and 5 the value v.
    auto x = ws::floats(j);
    if (x.size() < n) x.resize(n, v);
    return x;
}

// The four special roles, in the order their holders return to the use
// list.
struct Roles {
    // A zero entry means no variable holds that role.
    std::array<std::int32_t, 4> v{};  // frequency, weight, first label, second label
    static Roles of(const PROBLM& pr) { return Roles{{pr.freq, pr.weight, pr.label[0], pr.label[1]}}; }
};

// Step of the use list: variables that left a role come back, the new
// holders of a role leave; the list is packed and counted.
void rebuild_use_list(const Roles& entry, const Roles& now, std::int32_t entry_nuse, bool use_lists_all,
                      std::int32_t total, const std::vector<Name8>& names) {
    auto& pr = problm();
    // For each role, back holds the variable that held it on entry, but only when the role changed
    // and the use list does not name every variable; otherwise it stays 0.
    Roles back;
    for (std::size_t r = 0; r < 4; ++r) {
        if (entry.v[r] != now.v[r] && !use_lists_all) back.v[r] = entry.v[r];
    }
    auto vuse = ws::ints(ws::VUSE);
    // Variables whose role is now vacant are appended after the first entry_nuse places, unless
    // they are already listed. For example, with entry frequency 7, frequency now 0 and entry_nuse
    // 5, vuse[5] becomes 7.
    if (!use_lists_all) {
        auto at = static_cast<std::size_t>(std::max(entry_nuse, 0));
        for (std::size_t r = 0; r < 4; ++r) {
            const std::int32_t v = back.v[r];
            if (v == 0 || now.v[r] != 0) continue;
            if (std::find(vuse.begin(), vuse.end(), v) != vuse.end()) continue;  // listed already
            if (vuse.size() <= at) vuse.resize(at + 1, 0);
            vuse[at++] = v;
        }
    }
    // A holder of a role gives its place to the variable that held it before.
    static constexpr std::size_t kCheck[] = {2, 3, 1, 0};  // first label, second label, weight, frequency
    std::vector<std::int32_t> packed;
    for (std::int32_t v : vuse) {
        if (v == 0) continue;
        for (const std::size_t r : kCheck) {
            // A current holder is swapped for the previous holder when the role moved. It becomes
            // 0, and so is dropped, when the role did not change. For example, if weight moved
            // from 4 to 9, a listed 9 becomes 4.
            if (now.v[r] != 0 && v == now.v[r]) {
                v = back.v[r];
                break;
            }
        }
        // Zeros from the swap and numbers outside 1..total are dropped, which packs the list.
        if (v >= 1 && v <= total) packed.push_back(v);
    }
    pr.nuse = static_cast<std::int32_t>(packed.size());
    std::vector<Name8> used;
    for (const std::int32_t v : packed) used.push_back(names[static_cast<std::size_t>(v - 1)]);
    // VUSE and TNAM are padded to at least one entry. TNAM holds the names of the used variables,
    // in use-list order.
    packed.resize(static_cast<std::size_t>(std::max(total, 1)), 0);
    ws::assign(ws::VUSE, packed);
    used.resize(static_cast<std::size_t>(std::max(total, 1)), name8(""));
    ws::assign(ws::TNAM, used);
    // The arrays are stored before the error is raised, so an empty use list still leaves
    // consistent arrays.
    if (pr.nuse == 0) error(2, "/ NO VARIABLES LEFT TO USE.//");
}

Name8 upper(const Name8& n) {
    Name8 u = n;
    for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

// Names shared by two variables, found as neighbours in alphabetical order.
void report_duplicate_names(std::int32_t total, const std::vector<Name8>& names) {
    // FORQ is scratch for the alphabetical order and is emptied at the end.
    ws::resize(ws::FORQ, std::max(total, 1));
    if (total >= 2) {
        std::vector<std::int32_t> order(static_cast<std::size_t>(total));
        std::iota(order.begin(), order.end(), 1);
        const auto name_of = [&](std::int32_t v) { return names[static_cast<std::size_t>(v - 1)]; };
        // The sort uses the raw names, while adjacent pairs are compared after upper-casing; each
        // matching pair gets its own error. For example, variables 3 and 8 both named AGE give
        // "VARIABLES 3 AND 8 ARE BOTH NAMED AGE".
        std::stable_sort(order.begin(), order.end(),
                         [&](std::int32_t a, std::int32_t b) { return name_of(a) < name_of(b); });
        ws::store_ints(ws::FORQ, order);
        for (std::size_t i = 1; i < order.size(); ++i) {
            if (upper(name_of(order[i - 1])) != upper(name_of(order[i]))) continue;
            LINUP(2, 0);
            listing_line("");
            listing_line(" * * * ERROR - VARIABLES" + fmt_i(order[i - 1], 4) + " AND" + fmt_i(order[i], 4) +
                         " ARE BOTH NAMED " + text8(name_of(order[i - 1])));
            GETSER(kError);
        }
    }
    ws::resize(ws::FORQ, 0);
}

void print_roles_and_use_list(const std::vector<Name8>& names) {
    const auto& pr = problm();
    // A number outside 1..names.size(), including 0 for a vacant role, prints as eight blanks.
    const auto name_of = [&](std::int32_t v) {
        return v >= 1 && v <= static_cast<std::int32_t>(names.size()) ? text8(names[static_cast<std::size_t>(v - 1)])
                                                                      : std::string(8, ' ');
    };
    LINUP(4, 0);
    listing_line("");
    listing_line(" CASE FREQUENCY VARIABLE . . . . . . . . . . . ." + name_of(pr.freq));
    listing_line(" CASE WEIGHT VARIABLE. . . . . . . . . . . . . ." + name_of(pr.weight));
    listing_line(" CASE LABELING VARIABLES . . . . . . . . . . . ." + name_of(pr.label[0]) + "  " +
                 name_of(pr.label[1]));
    const auto vuse = ws::ints(ws::VUSE);
    // Only the first nuse entries count, clamped to the array's size.
    std::vector<std::int32_t> nums(vuse.begin(),
                                   vuse.begin() + std::clamp<std::ptrdiff_t>(pr.nuse, 0, std::ssize(vuse)));
    std::vector<Name8> used;
    for (const std::int32_t v : nums) used.push_back(name8(name_of(v)));
    LINUP(3, 0);
    listing_line("");
    listing_line(" VARIABLES TO BE USED");
    const auto n = static_cast<std::int32_t>(nums.size());
    PLINPV(0, 5, 4, 2, 8, nums, used, n);
    // At print level 4 or higher, PLINSV also prints the list, given an order vector of the same
    // length.
    if (pcunits().print_level() >= 4) {
        std::vector<std::int32_t> order(nums.size());
        PLINSV(0, 5, 4, 2, 8, nums, used, n, order);
    }
}

// One stored value through the codes and limits of its variable.
float recode(float x, float code, float hi, float lo, float m) {
    if (x == code) x = m;
    if (x == m) return x;
    if (x > hi && x != 2 * m) x = 2 * m;
    if (x < lo && x != -2 * m) x = -2 * m;
    return x;
}

// Passes the stored cases through the new codes and limits; the new file
// becomes the case file. On any failure the case unit stays as it was.
void pass_cases(std::int32_t& cunit, const std::vector<float>& xmis, const std::vector<float>& xmax,
                const std::vector<float>& xmin) {
    // The end record takes the missing count of the last data record. Values beyond the shortest
    // of the three arrays are not recoded but are still counted when their magnitude reaches m.
    const float m = mark();
    std::int32_t last_count = 0;
    const std::int32_t scr = rewrite_stored_cases(
        cunit,
        [&](StoredCase& c) {
            if (c.end()) {
                c.missing = last_count;
                return;
            }
            std::int32_t missing = 0;
            for (std::size_t i = 0; i < c.values.size(); ++i) {
                float& x = c.values[i];
                if (i < xmis.size() && i < xmax.size() && i < xmin.size()) x = recode(x, xmis[i], xmax[i], xmin[i], m);
                if (std::abs(x) >= m) ++missing;
            }
            c.missing = last_count = missing;
        },
        "THE NEW MISSING-VALUE CODES AND LIMITS ARE NOT APPLIED TO THEM.");
    // A negative result means the rewrite failed, so the old unit is kept.
    if (scr >= 0) cunit = scr;
}

}  // namespace

// kVarCodes is assigned after every kVarSpecial assignment, so codes win when both kinds of
// command are given.
void INVAR(std::int32_t& vstat, std::int32_t& cunit) {
    vstat = kVarNothing;
    auto& pr = problm();
    const std::int32_t total = std::max(pr.ntotal, 0);
    // nv also covers input variables when ninput exceeds ntotal, so the names and codes arrays
    // reach every input variable.
    const std::int32_t nv = std::max({pr.ntotal, pr.ninput, 0});
    const float m = mark();
    // The state on entry is kept so that changed roles can be restored to the use list and earlier
    // timing can be judged.
    const Roles entry = Roles::of(pr);
    const std::int32_t entry_nuse = pr.nuse;
    const std::int32_t entry_timing = pr.timing;

    // Sizes: the arrays grow to the problem's variables; a variable new to
    // them has no missing-value code and no limits.
    std::int32_t nnames = nv;
    // With more than one problem, VNAM also keeps room for the ncasev variables, so names of
    // earlier problems survive.
    if (pcunits().problem_count() > 1) nnames = std::max(nnames, pr.ncasev);
    if (ws::size(ws::VNAM) < std::max(nnames, 1)) ws::resize(ws::VNAM, std::max(nnames, 1));
    const auto n = static_cast<std::size_t>(std::max(nv, 1));
    auto xmis = sized_floats(ws::XMIS, n, m);
    auto xmax = sized_floats(ws::XMAX, n, 2 * m);
    auto xmin = sized_floats(ws::XMIN, n, -2 * m);
    // TNAM is emptied before it is sized, so no names from an earlier call remain; it is released
    // at the end.
    ws::resize(ws::TNAM, 0);
    ws::resize(ws::TNAM, std::max(nv, 1));
    if (ws::size(ws::VUSE) < std::max(total, 1)) ws::resize(ws::VUSE, std::max(total, 1));

    ParaReader p("VAR");
    auto vnam = ws::names(ws::VNAM);
    const Command given = p.present() && nv > 0
                              ? read_command(p.name(), "NAM", 8, nv, p.type(), static_cast<std::size_t>(nv))
                              : Command{};
    if (given.given()) {
        const auto count = std::min<std::size_t>(
            {static_cast<std::size_t>(given.count), given.tv.size(), static_cast<std::size_t>(nv)});
        // TNAM receives the given names.
        ws::store_names(ws::TNAM, std::span<const Name8>(given.tv).first(count));
        if (pr.input_kind == 1) {
            LINUP(4, 0);
            GETSEM(kWarning,
                   "/ YOU HAVE RENAMED SOME OF THE VARIABLES FROM YOUR ZOLM FILE AND HAVE NOT NAMED ALL VARIABLES "
                   "ADDED THROUGH TRANSFORMATIONS.//");
            listing_line(std::string(17, ' ') + "PERHAPS YOUR NAME COMMAND SHOULD BE NAME = (" +
                         fmt_i(std::int64_t{pr.ninput} + 1, 4) + ") ...");
        }
        for (std::size_t i = 0; i < static_cast<std::size_t>(nv); ++i) {
            // Given names override the stored ones. Any variable still unnamed becomes X(i); for
            // example, the 12th becomes "X(12)".
            if (i < count && given.has(i)) vnam[i] = given.tv[i];
            if (no_name(vnam[i])) vnam[i] = name8("X(" + std::to_string(i + 1) + ")");
        }
        ws::store_names(ws::VNAM, vnam);
    }
    auto blanked = ws::blanked_names(ws::VNAM);
    // names is exactly nv long, padded with empty names.
    blanked.resize(static_cast<std::size_t>(nv), name8(""));
    const std::vector<Name8> names(blanked.begin(), blanked.begin() + nv);

    std::int32_t label_status = 0;
    // LAB names at most two variables; its status tells whether the command was deleted.
    if (const auto l = read_variable_list(p, "LAB", names, 2, &label_status)) {
        pr.label = {(*l)[0], l->size() > 1 ? (*l)[1] : 0};
        vstat = kVarSpecial;
    }
    // When only the second label is set, it moves to first place: {0,5} becomes {5,0}.
    if (pr.label[0] == 0) pr.label = {pr.label[1], 0};

    std::int32_t use_count = -1;
    bool codes = false;
    // When the LAB command was deleted, every other command of the paragraph is skipped.
    if (label_status != kGetmeDeleted) {
        if (const auto u = read_variable_list(p, "USE", names, nv)) {
            vstat = kVarSpecial;
            use_count = static_cast<std::int32_t>(u->size());
            auto vuse = ws::ints(ws::VUSE);
            // The USE list is truncated to VUSE's size and the rest is zeroed. use_count is later
            // compared with total to tell whether every variable was listed.
            std::copy_n(u->begin(), std::min(u->size(), vuse.size()), vuse.begin());
            std::fill(vuse.begin() + std::min(u->size(), vuse.size()), vuse.end(), 0);
            ws::store_ints(ws::VUSE, vuse);
        }
        const auto special = [&](std::string_view key, std::int32_t& word) {
            if (const auto l = read_variable_list(p, key, names, 1)) {
                // A variable beyond total, such as one that exists only in the input, clears the
                // role.
                word = (*l)[0] > total ? 0 : (*l)[0];
                vstat = kVarSpecial;
            }
        };
        special("FREQ", pr.freq);
        special("CW", pr.weight);
        // CW and WEIG both set the weight; WEIG is read later, so it wins when both are given.
        special("WEIG", pr.weight);
        if (pr.freq != 0 && pr.freq == pr.weight) {
            error(3, "/ CASE WEIGHT VARIABLE MAY NOT BE THE SAME AS CASE FREQUENCY VARIABLE.//");
            pr.weight = 0;
        }
        // Each call comes before "|| codes", so every one of the three commands is read even after
        // an earlier one was given.
        codes = read_variable_values(p, "MIS", xmis, nv);
        codes = read_variable_values(p, "MAX", xmax, nv) || codes;
        codes = read_variable_values(p, "MIN", xmin, nv) || codes;
        if (codes) vstat = kVarCodes;
        // BEF yes gives timing 1, otherwise AFT yes gives 0, otherwise CHEC no gives 3.
        if (const auto b = read_yes(p, "BEF"); b && *b) {
            pr.timing = 1;
        } else if (const auto a = read_yes(p, "AFT"); a && *a) {
            pr.timing = 0;
        } else if (const auto c = read_yes(p, "CHEC"); c && !*c) {
            pr.timing = 3;
        }
    }
    if (codes) pr.codes_present = true;
    const bool codes_in_use = codes || entry_timing < 4;
    // The low value (timing mod 4) is kept, and 4 is added when no codes are given now and none
    // were in use on entry. For example, entry timing 5 with BEF and no codes gives 1 + 4 = 5.
    pr.timing = pr.timing % 4 + (codes_in_use ? 0 : 4);
    // Timing 1 with no input variables becomes 5.
    if (pr.timing == 1 && pr.ninput == 0) pr.timing = 5;

    std::vector<Name8> label_names(2, name8(""));
    for (std::size_t k = 0; k < 2; ++k) {
        std::int32_t& l = pr.label[k];
        // A label variable beyond total is cleared. A kept label variable loses its missing-value
        // code and limits.
        if (l > total) l = 0;
        if (l <= 0) continue;
        const auto i = static_cast<std::size_t>(l - 1);
        label_names[k] = names[i];
        xmis[i] = m;
        xmax[i] = 2 * m;
        xmin[i] = -2 * m;
        if (l == pr.freq || l == pr.weight) error(2, "/ A LABEL VARIABLE IS A CASE WEIGHT OR FREQUENCY VARIABLE.//");
    }
    // TN stores the names of the two label variables, blank for a vacant one.
    ws::assign(ws::TN, label_names);
    ws::assign(ws::XMIS, xmis);
    ws::assign(ws::XMAX, xmax);
    ws::assign(ws::XMIN, xmin);

    // use_count == total means the USE command named as many variables as there are, so earlier
    // role holders are not put back.
    if (nv > 0) rebuild_use_list(entry, Roles::of(pr), entry_nuse, use_count == total, total, names);
    report_duplicate_names(total, names);
    print_roles_and_use_list(names);
    p.finish();

    // A unit of 0 or less: the program keeps no cases yet.
    if (vstat == kVarCodes && services().instructions.iuserr(0) != 0 && cunit > 0) pass_cases(cunit, xmis, xmax, xmin);
    // TNAM is scratch that the use-list step and printing need; it is released here.
    ws::resize(ws::TNAM, 0);
}

}  // namespace zolm
