// INPRN1: the PRINT paragraph of the loaded problem, read by a program:
// the listing settings, and the cases and variables it lists.
#include "flib/instructions/paragraphs/inprn1.h"

#include <algorithm>
#include <numeric>
#include <vector>

#include "flib/instructions/paragraphs/inctrl.h"
#include "flib/instructions/paragraphs/inprint.h"
#include "flib/instructions/paragraphs/problem_code.h"
#include "flib/instructions/reader/getnam.h"
#include "flib/instructions/reader/problem_variables.h"
#include "flib/instructions/reader/records.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/problm.h"
#include "flib/runtime/base/workspace.h"
#include "flib/runtime/base/wsarrays.h"
#include "flib/runtime/print/plinsv.h"
#include "flib/runtime/print/prthed.h"
#include "flib/runtime/print/ritecb.h"
#include "flib/runtime/run/listing.h"

namespace zolm {

namespace {

// Case count meaning every case, the same value DATA=YES sets in the PRINT paragraph.
constexpr std::int32_t kAllCases = 32767;

// Numbered names across the listing line, in lines of the line size less 2.
void list_names(std::span<const std::int32_t> nums, std::span<const Name8> names) {
    constexpr std::int32_t kNumber = 4, kGap = 2, kName = 8;
    // Each entry takes 4+2+8 = 14 columns. With line size 132 that gives 130/14 = 9 names per
    // line; with 79 it gives 5. At least one name is always placed.
    const std::int32_t per_line = std::max((pcunits().line_size() - 2) / (kNumber + kGap + kName), 1);
    PLINPV(0, per_line, kNumber, kGap, kName, nums, names, static_cast<std::int32_t>(names.size()));
}

std::vector<std::int32_t> use_list() {
    const auto vuse = ws::ints(ws::VUSE);
    // A negative nuse yields an empty list. A nuse beyond the VUSE array is cut to the array's
    // length.
    const auto n = std::min(static_cast<std::size_t>(std::max(problm().nuse, 0)), vuse.size());
    return std::vector<std::int32_t>(vuse.begin(), vuse.begin() + static_cast<std::ptrdiff_t>(n));
}

void print_use_list() {
    const auto nums = use_list();
    const auto all = variable_names();
    std::vector<Name8> names;
    for (const std::int32_t v : nums) {
        // A number outside 1..variable count gets a blank name instead of indexing out of range.
        names.push_back(v >= 1 && static_cast<std::size_t>(v) <= all.size() ? all[static_cast<std::size_t>(v - 1)]
                                                                            : name8(""));
    }
    LINUP(2, 0);
    listing_line("");
    listing_line(" VARIABLES TO BE USED");
    list_names(nums, names);
}

void print_grouping() {
    // The numbers run from 1 to ntotal; the list is empty when ntotal is 0 or less.
    std::vector<std::int32_t> all(static_cast<std::size_t>(std::max(problm().ntotal, 0)));
    std::iota(all.begin(), all.end(), 1);
    PRTCDB(static_cast<std::int32_t>(all.size()), all);
}

// A list of positions at the start of an integer array of n elements.
void store_list(std::int32_t j, std::vector<std::int32_t> list, std::int32_t n) {
    // Pads with zeros up to n entries and keeps a longer list whole. For example, {3,5} with n=4
    // becomes {3,5,0,0}.
    list.resize(static_cast<std::size_t>(std::max<std::int64_t>(n, static_cast<std::int64_t>(list.size()))), 0);
    ws::assign(j, list);
}

// The listing settings the PRINT paragraph shares with the problem driver,
// each report printed at once. Returns whether VNAMES = YES was given.
bool read_settings(ParaReader& p) {
    auto& op = probop();
    read_line_size(p);
    read_level(p);
    // NEW=YES prints at once. op.news is not set here; INPRN1 clears it beforehand.
    if (const auto v = read_yes(p, "NEW"); v && *v) {
        PRTNWS();
    }
    bool names_yes = false;
    if (const auto v = read_yes(p, "VNAM")) {
        // names_yes becomes true only when VNAMES is given as YES.
        op.vnames = names_yes = *v;
    }
    if (const auto v = read_yes(p, "GNAM")) {
        op.gnames = *v;
        if (*v) print_grouping();
    }
    if (const auto v = read_yes(p, "VUS")) {
        op.vuse = *v;
        if (*v) print_use_list();
    }
    if (const auto v = read_yes(p, "VALU")) op.suppress_values = !*v;
    if (const auto v = read_int(p, "PAGE")) pcunits().page_length() = *v;
    read_debug(p, false, true, false);
    // The page size is settled only after PAGE has been read, so a PAGE=5 given in this paragraph
    // is raised to 10.
    settle_page_size("/ PAGESIZE LESS THAN TEN WAS SET TO TEN.//");
    return names_yes;
}

}  // namespace

void INPRN1(std::int32_t jwork, std::int32_t jsrc, std::int32_t jlist, std::int32_t jsel, std::int32_t& nvars,
            std::int32_t& cases) {
    auto& op = probop();
    // Cleared first, because read_settings never sets it.
    op.news = false;
    ParaReader p("PRIN");
    const bool names_yes = read_settings(p);
    // XB reads only the shared settings and returns with nvars and cases untouched.
    if (program_code() == "XB") {
        p.finish();
        return;
    }
    if (const auto v = read_yes(p, "MIS")) op.list_missing = *v;
    if (const auto v = read_yes(p, "MIN")) op.list_minimum = *v;
    if (const auto v = read_yes(p, "MAX")) op.list_maximum = *v;

    // The names offered: the problem's variables, then the program's list.
    auto names = variable_names();
    // A jsrc of 0 means the program offers no names of its own.
    if (jsrc != 0) {
        const auto own = ws::blanked_names(jsrc);
        names.insert(names.end(), own.begin(), own.end());
    }
    const auto n = static_cast<std::int32_t>(names.size());
    RETYPE(jwork, 1);
    RETYPE(jlist, 1);
    RETYPE(jsel, 4);
    // jsel holds the full list of offered names until the end, where it is replaced by the chosen
    // names.
    ws::assign(jsel, names);
    if (names_yes) {
        LINUP(1, 0);
        listing_line("");
        list_names(std::vector<std::int32_t>{0}, names);
    }

    std::vector<std::int32_t> chosen(static_cast<std::size_t>(n) + 8, 0);
    std::vector<Name8> work(chosen.size(), name8(""));
    std::int32_t sub = 0, count = 0, status = 0;
    // Without the paragraph, GETNAM is skipped and count stays 0, so no variables are chosen.
    if (p.present()) GETNAM(name8("PRIN"), name8("VAR"), sub, 0, count, chosen, p.type(), status, names, work);
    // A failing status chooses none. Otherwise the count is clamped to 0..n.
    nvars = status == 0 ? std::clamp(count, 0, n) : 0;
    chosen.resize(static_cast<std::size_t>(nvars));
    // jwork keeps the VAR selection as given, before the defaults below are applied.
    store_list(jwork, chosen, n);
    // A negative count left by an earlier case layout loses its sign here; the sign is decided
    // again from METHOD below.
    cases = std::abs(cases);
    if (const auto v = read_case_count(p)) cases = *v;
    // DATA=YES overrides any CASE count.
    if (const auto v = read_yes(p, "DATA"); v && *v) cases = kAllCases;
    const auto method = read_choice(p, "METH", {"VAR", "CASE"});
    p.finish();

    // Defaults: with no VAR but cases to list, the variables come from the use list; with VAR
    // given but a count of 0, every case is listed. For example, VAR with three names and CASE=0
    // gives 32767.
    if (nvars == 0 && cases != 0) {
        chosen = use_list();
        nvars = static_cast<std::int32_t>(chosen.size());
    } else if (nvars > 0 && cases == 0) {
        cases = kAllCases;
    }
    // A negative count marks the case layout, so CASE=20 METHOD=CASE gives -20.
    if (method == 2) cases = -std::abs(cases);
    // jlist gets the list after the defaults, unlike jwork.
    store_list(jlist, chosen, n);
    std::vector<Name8> kept;
    for (const std::int32_t v : chosen) {
        // Numbers outside 1..n, such as use-list entries beyond the offered names, get blank
        // names.
        kept.push_back(v >= 1 && v <= n ? names[static_cast<std::size_t>(v - 1)] : name8(""));
    }
    ws::assign(jsel, kept);
}

}  // namespace zolm
