// PLINF2: the VARIABLE paragraph (names, labels, frequency and weight
// variables, the use list, missing-value codes and ranges, blanks) and the
// problem summary.
#include <algorithm>
#include <string>
#include <vector>

#include "flib/instructions/paragraphs/inctrl.h"
#include "flib/instructions/paragraphs/invar.h"
#include "flib/instructions/paragraphs/plinfo.h"
#include "flib/instructions/paragraphs/probch.h"
#include "flib/instructions/paragraphs/problem_code.h"
#include "flib/instructions/paragraphs/sfstat.h"
#include "flib/instructions/reader/getme.h"
#include "flib/instructions/reader/getnam.h"
#include "flib/instructions/reader/instr_hooks.h"
#include "flib/instructions/reader/paragraph_commands.h"
#include "flib/instructions/reader/problem_variables.h"
#include "flib/instructions/reader/records.h"
#include "flib/runtime/base/filenames.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/memory.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/numconv.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/problm.h"
#include "flib/runtime/base/wsarrays.h"
#include "flib/runtime/run/flunit.h"
#include "flib/runtime/run/listing.h"
#include "flib/runtime/run/services.h"
#include "platform/kit/base/trim.h"

namespace zolm {

// Returns the 1-based positions GETNAM finds for the names listed under key, capped at maxn. It
// returns nullopt when the paragraph is absent, the name list is empty, GETNAM reports a nonzero
// status or nothing is named. When status is non-null, it receives GETNAM's status.
std::optional<std::vector<std::int32_t>> read_variable_list(ParaReader& p, std::string_view key,
                                                            const std::vector<Name8>& names, std::int32_t maxn,
                                                            std::int32_t* status) {
    if (status) *status = 0;
    if (!p.present() || names.empty()) return std::nullopt;
    std::int32_t sub = 0, npos = 0, st = 0;
    // GETNAM gets eight slots beyond maxn, and at least 9 in all: maxn 2 gives 10 slots.
    const auto room = static_cast<std::size_t>(std::max<std::int32_t>(maxn, 1)) + 8;
    std::vector<std::int32_t> pos(room, 0);
    std::vector<Name8> work(room, name8(""));
    GETNAM(name8(p.name()), name8(key), sub, 0, npos, pos, p.type(), st, names, work);
    if (status) *status = st;
    if (st != 0 || npos <= 0) return std::nullopt;
    // Extra names are dropped: three names under LAB with maxn 2 keep the first two.
    npos = std::min<std::int32_t>(npos, maxn);
    pos.resize(static_cast<std::size_t>(npos));
    return pos;
}

// Only the positions the command actually gave overwrite into; every other entry keeps its earlier
// value, such as the limits no_limits set. Returns whether the command was given at all.
bool read_variable_values(ParaReader& p, std::string_view key, std::vector<float>& into, std::int32_t total) {
    if (!p.present() || total <= 0) return false;
    const Command c = read_command(p.name(), key, 2, total, p.type(), static_cast<std::size_t>(total));
    if (!c.given()) return false;
    for (std::int32_t i = 0; i < c.count && i < total && static_cast<std::size_t>(i) < into.size(); ++i)
        if (c.has(static_cast<std::size_t>(i))) into[static_cast<std::size_t>(i)] = c.rv[static_cast<std::size_t>(i)];
    return true;
}

namespace {

// Programs that take MMV, FREQ, and CWEIGHT and WEIGHT.
constexpr std::string_view kListM = "ZAXDXEXJXMYGYTXKYB";
constexpr std::string_view kListF = "XFXJXNXPXSXTZCXWXYXZYEYKYPYQYRYSYTYUZDZG";
constexpr std::string_view kListW = "XDXFXHXJXMXNXPXSXWXYXZYEYKYLYPYQYRYSZDZGXB";

// This first pcmiss word is the marker no_limits uses: the missing code is the marker, the maximum
// twice it and the minimum minus twice it.
float mark() { return pcmiss().word[0]; }

std::string name_text(const Name8& n) { return std::string(n.begin(), n.end()); }

void no_limits(std::vector<float>& xmis, std::vector<float>& xmax, std::vector<float>& xmin, std::size_t i) {
    xmis[i] = mark();
    xmax[i] = 2 * mark();
    xmin[i] = -2 * mark();
}

std::string dots(std::string_view text, std::string_view value) { return std::string(text) + std::string(value); }

// Lists the problem title and counts, the special variables, the case count and missing-value
// timing, blank handling, input file and memory size. It ends with the plot message.
void summary(const std::vector<Name8>& vnam, bool takes_freq, bool takes_weight) {
    auto& pr = problm();
    // Positions outside 1..vnam.size(), including 0 for "none", print as eight blanks.
    const auto name_of = [&](std::int32_t v) {
        return v >= 1 && v <= static_cast<std::int32_t>(vnam.size()) ? name_text(vnam[static_cast<std::size_t>(v - 1)])
                                                                     : std::string(8, ' ');
    };
    LINUP(12, 0);
    listing_line("");
    listing_line(" PROBLEM TITLE IS");
    const auto title = ws::blanked_names(ws::TITL);
    std::string t;
    for (const auto& n : title) t += name_text(n);
    t.resize(kit::trim_right(t).size());
    listing_line(" " + t);
    listing_line("");
    listing_line(dots(" NUMBER OF VARIABLES TO READ . . . . . . . . . .", fmt_i(pr.ninput, 8)));
    listing_line(dots(" NUMBER OF VARIABLES ADDED BY TRANSFORMATIONS. .", fmt_i(pr.add_count, 8)));
    listing_line(dots(" TOTAL NUMBER OF VARIABLES . . . . . . . . . . .", fmt_i(pr.ntotal, 8)));
    if (takes_freq) listing_line(dots(" CASE FREQUENCY VARIABLE . . . . . . . . . . . .", name_of(pr.freq)));
    if (takes_weight) listing_line(dots(" CASE WEIGHT VARIABLE. . . . . . . . . . . . . .", name_of(pr.weight)));
    listing_line(
        dots(" CASE LABELING VARIABLES . . . . . . . . . . . .", name_of(pr.label[0]) + "  " + name_of(pr.label[1])));
    listing_line(
        dots(" NUMBER OF CASES TO READ . . . . . . . . . . . .", pr.ncases == 0 ? " TO END" : fmt_i(pr.ncases, 8)));
    static constexpr std::string_view kTiming[] = {"   AFTER", "  BEFORE", " NEITHER"};
    // Only timing % 4 matters here: 0 gives AFTER, 1 gives BEFORE, and 2 or 3 give NEITHER. For
    // example, timing 5 gives 5%4+1 = 2, which prints BEFORE.
    const std::int32_t tk = std::min(pr.timing % 4 + 1, 3);
    listing_line(dots(" MISSING VALUES CHECKED BEFORE OR AFTER TRANS. .", kTiming[tk - 1]));
    listing_line(dots(" BLANKS IN THE DATA ARE TREATED AS   . . . . . ", pr.blank == 1 ? "   ZEROS" : " MISSING"));
    if (!pr.data_in_instructions) {
        listing_line(" INPUT FILE. . . " + shown_name(probch().input_file));
        // YES is shown only when rewind is set and the input is neither the control unit nor the
        // macro unit.
        const bool rewound = probop().rewind && pr.input_unit != control_unit() && pr.input_unit != macro_unit();
        listing_line(" REWIND INPUT UNIT PRIOR TO READING. . " + input_type() + ". . ." + std::string(5, ' ') +
                     (rewound ? "YES" : " NO"));
    }
    listing_line(dots(" NUMBER OF INTEGER WORDS OF MEMORY FOR STORAGE .", fmt_i(memdir().LENGTH, 8)));
    // A save file or portable file without the data set asked for has been
    // reported as such: it gave no variables.
    if (pr.ninput == 0 && pr.ncases <= 0 && sfstat().input_kind == 0) {
        LINUP(2, 0);
        GETSEM(kError, "/ STATE THE NUMBER OF CASES WHEN YOUR NUMBER OF VARIABLES IS ZERO.//");
    }
    if (pr.input_kind == 2) {
        listing_line(dots(" NUMBER OF CASES DESCRIBED BY INPUT FORMAT . . .", fmt_i(pr.format_cases, 8)));
    }
    services().plinfo.pltmsg();
}

}  // namespace

// Called twice per problem: a negative nadd marks the first call, before transformations, and a
// nonnegative nadd marks the second call, which adds nadd variables. The use list, special
// variables and codes are read only on the second call, and only the second call finishes the
// paragraph and prints the summary.
void PLINF2(std::int32_t nadd) {
    auto& pr = problm();
    const bool second = nadd >= 0;
    const bool takes_m = code_in(kListM);
    const bool takes_f = code_in(kListF);
    const bool takes_w = code_in(kListW);
    pr.freq = pr.weight = pr.rweight = 0;
    // Any input type other than DATA starts with no added variables.
    if (input_type() != "DATA") pr.add_count = 0;
    const bool add_given = pr.add_count != kAddNotGiven;
    // The sum is formed in 64 bits so that an oversized count is still seen whole by the check
    // below. For example, ninput 10, add_count 3 and nadd 2 give 15.
    const std::int64_t count = std::int64_t{pr.ninput} + (add_given ? pr.add_count : 0) + (second ? nadd : 0);
    // The arrays below are sized to the largest total: a count that the case
    // vector or the workspace cannot hold is refused before any of them grows.
    if (!variable_count_fits(std::max({count, std::int64_t{pr.nmax}, std::int64_t{pr.ninput}}))) {
        bad_variable_count();
        // Nor do the transformation, the format or the print fields after
        // the error decision size anything from it.
        pr.ninput = 0;
        if (add_given) pr.add_count = 0;
        return;
    }
    const auto total = static_cast<std::int32_t>(count);
    if (second && !add_given) pr.add_count = nadd;
    pr.ntotal = total;
    // nmax only grows, so the arrays below keep room for the largest problem of the run.
    pr.nmax = std::max({pr.nmax, total, pr.ninput});
    if (second && total <= 0 && (pr.ninput > 0 || ws::size(ws::FORM) > 0)) {
        LINUP(3, 0);
        GETSEM(kError, "/ THE NUMBER OF VARIABLES AFTER TRANSFORMATION IS LESS THAN OR EQUAL TO ZERO.//");
        return;
    }
    // Sizes: variables added since the last call have no codes or limits.
    const auto nmax = static_cast<std::size_t>(std::max(pr.nmax, 0));
    auto vnam = ws::blanked_names(ws::VNAM);
    auto xmis = ws::floats(ws::XMIS), xmax = ws::floats(ws::XMAX), xmin = ws::floats(ws::XMIN);
    auto tnam = ws::blanked_names(ws::TNAM);
    // Entries up to the old size keep their codes and limits; only the new ones get no_limits.
    const std::size_t before = xmis.size();
    vnam.resize(nmax, name8(""));
    xmis.resize(nmax);
    xmax.resize(nmax);
    xmin.resize(nmax);
    tnam.resize(nmax, name8(""));
    for (std::size_t i = before; i < nmax; ++i) no_limits(xmis, xmax, xmin, i);

    ParaReader p("VAR");
    if (p.present() && total > 0) {
        const Command c = read_command("VAR", "NAM", 8, total, p.type(), static_cast<std::size_t>(total));
        // NAMES makes names; a range such as V1 TO V5 names no variables
        // that exist, so it is refused rather than stored word by word.
        const auto range = std::find(c.tv.begin(), c.tv.begin() + std::max(c.count, 0), name8("...TO..."));
        // A range marker among the given names is reported with the name after it, or a blank when
        // it is last; no names are stored then.
        if (c.given() && range != c.tv.begin() + c.count) {
            const Name8 after = range + 1 != c.tv.begin() + c.count ? *(range + 1) : name8("");
            GETERR(name8("VARIABLE"), name8("NAMES"), after, 0, geterr::kToIndex);
            GETSER(kError);
        } else if (c.given()) {
            // Only positions the NAMES command filled are replaced; the others keep their earlier
            // names.
            for (std::int32_t i = 0; i < c.count && i < total; ++i)
                if (c.has(static_cast<std::size_t>(i)))
                    vnam[static_cast<std::size_t>(i)] = c.tv[static_cast<std::size_t>(i)];
            // A name keeps its first 8 characters: each one cut is noted.
            for (const std::string& n : c.long_texts) {
                LINUP(2, 0);
                instr_message(-1, {"THE NAME " + n + " IS LONGER THAN 8 CHARACTERS.  " + n.substr(0, 8) + " IS USED."});
            }
            // On the second call, reading a ZOLM file, a NAMES command with exactly add_count
            // names suggests the names were meant for the added variables. The warning proposes
            // starting at position ninput+1.
            if (second && sfstat().input_kind == 1 && pr.add_count == c.count) {
                LINUP(3, 0);
                GETSEM(kWarning,
                       "/ YOU HAVE RENAMED SOME OF THE VARIABLES FROM YOUR ZOLM FILE AND HAVE NOT NAMED ALL "
                       "VARIABLES ADDED THROUGH TRANSFORMATIONS./                 PERHAPS YOUR NAME COMMAND "
                       "SHOULD BE NAME = (" +
                           fmt_i(pr.ninput + 1, 4) + ") ...//");
            }
        }
    }
    // An unnamed variable takes its TNAM name if it has one, otherwise X(i): the fourth variable
    // becomes X(4).
    for (std::size_t i = 0; i < static_cast<std::size_t>(std::max(total, 0)); ++i) {
        if (name_view(vnam[i]).empty()) {
            vnam[i] = !name_view(tnam[i]).empty() ? tnam[i] : name8("X(" + std::to_string(i + 1) + ")");
        }
    }
    // The names keep room for the largest problem of the run, but only this
    // problem's variables have names: a later problem with more variables
    // names those beyond this one's afresh, never with a problem's before.
    for (std::size_t i = static_cast<std::size_t>(std::max(total, 0)); i < vnam.size(); ++i) vnam[i] = name8("");
    const std::vector<Name8> names(vnam.begin(), vnam.begin() + std::max(total, 0));
    ws::assign(ws::VNAM, vnam);
    // LABEL names at most two variables; a second one absent is stored as 0.
    if (const auto l = read_variable_list(p, "LAB", names, 2)) {
        pr.label = {(*l)[0], l->size() > 1 ? (*l)[1] : 0};
    }
    // A lone second label moves into the first place.
    if (pr.label[0] == 0) pr.label = {pr.label[1], 0};

    std::vector<std::int32_t> use;
    for (std::int32_t v = 1; v <= total; ++v) use.push_back(v);
    bool codes = false;
    // The use list, special variables and codes are read on the second
    // call, when the variables after transformation are known.
    if (p.present() && second) {
        // Without USE, every variable 1..total is used.
        if (const auto l = read_variable_list(p, "USE", names, total)) use = *l;
        if (takes_f) {
            if (const auto l = read_variable_list(p, "FREQ", names, 1)) pr.freq = (*l)[0];
        }
        if (takes_w) {
            if (const auto l = read_variable_list(p, "CW", names, 1)) pr.weight = (*l)[0];
            // WEIGHT is read after CW, so when both are given WEIGHT wins.
            if (const auto l = read_variable_list(p, "WEIG", names, 1)) pr.weight = (*l)[0];
            if (pr.weight != 0 && pr.weight == pr.freq) {
                LINUP(2, 0);
                GETSEM(kError, "/ CASE WEIGHT VARIABLE MUST NOT BE THE SAME AS CASE FREQUENCY VARIABLE.//");
            }
        }
        // RETAIN's answer is stored inverted as reset_each_case.
        if (const auto r = read_yes(p, "RET")) probop().reset_each_case = !*r;
        // Each read stands to the left of ||, so all three commands are always read. codes is true
        // if any of them was given.
        codes = read_variable_values(p, "MIS", xmis, total);
        codes = read_variable_values(p, "MAX", xmax, total) || codes;
        codes = read_variable_values(p, "MIN", xmin, total) || codes;
        // A minimum above its maximum would make every value out of range:
        // both limits of the variable are refused.
        for (std::size_t i = 0; i < static_cast<std::size_t>(total) && i < xmin.size() && i < xmax.size(); ++i) {
            // For example, MINIMUM 5 with MAXIMUM 3: both limits go back to plus and minus twice
            // the marker.
            if (!(xmin[i] > xmax[i])) continue;
            command_error("VARIABLE", "MINIMUM",
                          {" THE MINIMUM " + value_text(xmin[i]) + " OF " + std::string(name_view(names[i])) +
                           " IS ABOVE ITS MAXIMUM " + value_text(xmax[i]) + ".  NEITHER LIMIT IS USED."});
            xmax[i] = 2 * mark();
            xmin[i] = -2 * mark();
        }
        if (const auto b = read_choice(p, "BL", {"ZER", "MIS"})) pr.blank = *b;
        if (takes_m) {
            const std::string code = program_code();
            // Programs XK and YB default MMV to -2, and the others to -1, before any MMV command.
            pr.mmv = code == "XK" || code == "YB" ? -2 : -1;
            if (const auto m = read_int(p, "MMV")) pr.mmv = *m;
        }
        const auto bef = read_yes(p, "BEF");
        const auto aft = read_yes(p, "AFT");
        const auto chk = read_yes(p, "CHEC");
        // BEFORE wins over AFTER, which wins over CHECK=NO; with none of them the timing stays as
        // it was.
        if (bef && *bef) pr.timing = 1;
        else if (aft && *aft) pr.timing = 0;
        else if (chk && !*chk) pr.timing = 3;
    }
    if (codes) pr.codes_present = true;
    // Four is added when no codes were ever present: timing 1 without codes becomes 5.
    pr.timing = pr.timing % 4 + (pr.codes_present ? 0 : 4);
    if (pr.timing == 1 && pr.ninput == 0) pr.timing = 5;

    std::vector<Name8> tn(2, name8(""));
    for (std::size_t k = 0; k < 2; ++k) {
        std::int32_t& l = pr.label[k];
        // A label position beyond total is pulled back to total.
        if (l > total) l = total;
        if (l <= 0) continue;
        tn[k] = names[static_cast<std::size_t>(l - 1)];
        if (l == pr.freq || l == pr.weight) {
            LINUP(2, 0);
            GETSEM(kError, "/ A LABEL VARIABLE IS A CASE WEIGHT OR FREQUENCY VARIABLE.//");
        }
        // Label variables are never range- or missing-checked: their limits are reset.
        no_limits(xmis, xmax, xmin, static_cast<std::size_t>(l - 1));
    }
    ws::assign(ws::TN, tn);
    ws::assign(ws::XMIS, xmis);
    ws::assign(ws::XMAX, xmax);
    ws::assign(ws::XMIN, xmin);

    std::vector<std::int32_t> kept;
    for (const std::int32_t v : use) {
        // The used variables are the use list without labels, the weight and the frequency
        // variable.
        if (v == pr.label[0] || v == pr.label[1] || v == pr.weight || v == pr.freq) continue;
        kept.push_back(v);
    }
    pr.nuse = static_cast<std::int32_t>(kept.size());
    std::vector<Name8> used(nmax, name8(""));
    for (std::size_t i = 0; i < kept.size() && i < nmax; ++i) used[i] = names[static_cast<std::size_t>(kept[i] - 1)];
    std::vector<std::int32_t> vuse(kept);
    vuse.resize(nmax, 0);
    ws::assign(ws::VUSE, vuse);
    ws::assign(ws::TNAM, used);
    // Variables that exist but all of whose uses were removed leave nothing to analyse, which is
    // an error.
    if (total > 0 && kept.empty()) {
        LINUP(2, 0);
        GETSEM(kError, "/ NO VARIABLES LEFT TO USE.//");
    }
    if (second) p.finish();
    if (second && pcunits().print_level() > 2) {
        summary(names, takes_f, takes_w);
    } else if (second) {
        // Without the summary (an interactive run, a brief print level) the
        // listing still says where the problem's plots are kept: it is the
        // person's one record of them.
        services().plinfo.pltmsg();
    }
}

// Checks the first n positions of list against mode's digits. The units digit, capped at 3, is how
// many of frequency, weight and regression weight may not appear. A nonzero tens digit refuses
// label variables, and a thousands digit of 1 requires each one to be in the use list. For
// example, mode 1012 checks frequency and weight, labels and the use list.
void GETNCH(const Name8& paragraph, const Name8& command, std::int32_t n, std::span<const std::int32_t> list,
            std::int32_t mode) {
    if (n <= 0) return;
    const auto& pr = problm();
    const auto vnam = ws::blanked_names(ws::VNAM);
    const auto vuse = ws::ints(ws::VUSE);
    auto name_of = [&](std::int32_t v) {
        return v >= 1 && v <= static_cast<std::int32_t>(vnam.size()) ? name_text(vnam[static_cast<std::size_t>(v - 1)])
                                                                     : std::string(8, ' ');
    };
    bool reported = false;
    auto report = [&](const std::string& text) {
        // The error heading and GETSER are issued once, before the first complaint; later
        // complaints add lines only.
        if (!reported) {
            reported = true;
            LINUP(2, 0);
            listing_line("");
            listing_line(" ***  ERROR  *** IN THE " + std::string(name_view(command)) + " COMMAND OF THE " +
                         std::string(name_view(paragraph)) + " PARAGRAPH, THE");
            GETSER(kError);
        }
        LINUP(1, 0);
        listing_line(std::string(17, ' ') + text);
    };
    const std::int32_t nspecial = std::min(mode % 10, 3);
    const std::int32_t specials[3] = {pr.freq, pr.weight, pr.rweight};
    static constexpr std::string_view kKinds[3] = {"CASE FREQUENCY", "CASE WEIGHT", "REGRESSION WEIGHT"};
    const auto count = std::min<std::size_t>(static_cast<std::size_t>(n), list.size());
    for (std::int32_t k = 0; k < nspecial; ++k) {
        const std::int32_t v = specials[k];
        if (v == 0) continue;
        if (std::find(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(count), v) ==
            list.begin() + static_cast<std::ptrdiff_t>(count))
            continue;
        std::string kind(kKinds[k]);
        // Right-aligns the kind to 17 columns: "CASE WEIGHT", 11 characters, gets 6 leading
        // blanks.
        kind = std::string(17 - kind.size(), ' ') + kind;
        report(kind + " VARIABLE " + name_of(v) + " IS NOT ACCEPTED.");
    }
    for (std::size_t i = 0; i < count; ++i) {
        const std::int32_t v = list[i];
        if ((mode / 10) % 10 != 0 && v != 0 && (v == pr.label[0] || v == pr.label[1])) {
            report("LABEL VARIABLE " + name_of(v) + " IS NOT ACCEPTED.");
        }
        if ((mode / 1000) % 10 == 1) {
            const auto end = vuse.begin() + std::min<std::ptrdiff_t>(pr.nuse, static_cast<std::ptrdiff_t>(vuse.size()));
            if (std::find(vuse.begin(), end, v) == end) report("VARIABLE " + name_of(v) + " IS NOT IN THE USE-LIST.");
        }
    }
    if (reported) {
        LINUP(2, 0);
        listing_line("");
        listing_line(" UNACCEPTABLE VARIABLE(S) MAY HAVE DEFAULTED FROM A PREVIOUS PARAGRAPH.");
    }
}

// Codes below -16000 encode a variable reset by the paragraph. A warning is written for each one
// whose position lies within nmax and names; the first warning is preceded by a blank line and
// GETSER(0).
void FUNCHK(std::span<const Name8> names, std::span<const std::int32_t> codes, std::int32_t ncode,
            std::string_view pname, std::int32_t nmax, std::int32_t unit) {
    bool first = true;
    const auto n = std::min<std::size_t>(static_cast<std::size_t>(std::max(ncode, 0)), codes.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (codes[i] >= -16000) continue;
        // Decodes the position: -16005 gives variable 5.
        const std::int32_t v = -(codes[i] + 16000);
        if (v < 1 || v > nmax || static_cast<std::size_t>(v) > names.size()) continue;
        if (first) {
            first = false;
            LINUP(1, 0);
            write_line(unit, "");
            GETSER(0);
        }
        LINUP(1, 0);
        write_line(unit, " *** WARNING *** VARIABLE " + name_text(names[static_cast<std::size_t>(v - 1)]) +
                             " IS RESET IN THE " + std::string(pname) + " PARAGRAPH.");
    }
}

}  // namespace zolm
