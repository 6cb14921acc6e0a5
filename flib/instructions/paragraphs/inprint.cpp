// The PRINT paragraph: line and page size, print level, listing switches
// and the statistics switches of the data-screening programs.
#include "flib/instructions/paragraphs/inprint.h"

#include <span>

#include "flib/instructions/paragraphs/inctrl.h"
#include "flib/instructions/paragraphs/problem_code.h"
#include "flib/instructions/reader/paragraph_commands.h"
#include "flib/instructions/reader/records.h"
#include "flib/runtime/base/blbuf.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/numconv.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/problm.h"
#include "flib/runtime/run/listing.h"

namespace zolm {

namespace {

// Programs that do not take PRINT CASE, that take PRINT DATA, and that take
// the statistics switches.
constexpr std::string_view kListA = "XBXFXGXHXLYNXNXRXSZBYFYKYPYRYUZDYWZG";
constexpr std::string_view kListB = "XJXYYD";
constexpr std::string_view kListC = "ZAXDXEXJXMXQXTXUXWYDYEYGYT";

// Positions in probop().stats; the implications at the end of read_stats depend on this order of
// indices.
enum Stat { MEAN, EXTREMES, SKEWNESS, EZSCORES, ECASES, COVARIANCE, CORRELATION };

}  // namespace

void read_line_size(ParaReader& p) {
    const auto v = read_int(p, "LIN");
    if (!v) return;
    std::int32_t ls = *v;
    // Out-of-range sizes are clamped, not rejected: LINESIZE=60 becomes 79 and 140 becomes 132,
    // each with a warning.
    if (ls < 79) {
        ls = 79;
        LINUP(2, 0);
        GETSEM(kWarning, "/ LINESIZE LESS THAN 79 WAS SET TO 79.//");
    } else if (ls > 132) {
        ls = 132;
        LINUP(2, 0);
        GETSEM(kWarning, "/ LINESIZE EXCEEDING 132 WAS SET TO 132.//");
    }
    // The line size is stored before the layout below is built from it, since that layout is
    // derived from ls.
    pcunits().line_size() = ls;
    // The name-list and record-echo layout (INCHAR characters 21 to 36):
    // lines of the line size rounded down to 8, carriage control included.
    MKAFMT(8, ls / 8 * 8, 1, 4, std::span<char>(inchar().text).subspan(20, 16));
    BLINIT();
}

std::optional<std::int32_t> read_case_count(ParaReader& p) {
    const auto v = read_int(p, "CASE");
    // An absent CASE and any count of 0 or more pass through unchanged. Only a negative count is
    // reported and turned into nullopt, so callers keep their previous value.
    if (!v || *v >= 0) return v;
    command_error(
        "PRINT", "CASES",
        {" CASES = " + std::to_string(*v) + " IS NOT ACCEPTABLE.  THE NUMBER OF CASES TO LIST IS 0 OR MORE."});
    return std::nullopt;
}

namespace {

void read_cases(ParaReader& p) {
    auto& pr = problm();
    // Programs in list A read neither CASE nor DATA, and their stored count is left untouched.
    if (code_in(kListA)) return;
    // Starting from the stored count means an absent CASE keeps it.
    std::int32_t n = pr.cases_to_list;
    if (const auto v = read_case_count(p)) n = *v;
    if (code_in(kListB)) {
        if (const auto d = read_yes(p, "DATA")) {
            // DATA=YES forces 32767, which means every case. DATA=NO clears only a count of
            // ±32767, so CASE=5 DATA=NO keeps 5.
            if (*d) n = 32767;
            else if (n == 32767 || n == -32767) n = 0;
        }
    }
    pr.cases_to_list = n;
}

void read_stats(ParaReader& p) {
    auto& s = probop().stats;
    // Programs outside list C read none of these keywords and keep their switches as they were.
    if (!code_in(kListC)) return;
    // NONE=YES clears every switch and returns at once, so no later keyword of this group is read.
    if (const auto none = read_yes(p, "NONE"); none && *none) {
        s.fill(false);
        return;
    }
    auto yes = [&](std::string_view key, Stat k) {
        if (const auto v = read_yes(p, key)) s[k] = *v;
    };
    yes("MEAN", MEAN);
    yes("EXTR", EXTREMES);
    yes("SK", SKEWNESS);
    yes("ECAS", ECASES);
    yes("EZSC", EZSCORES);
    const std::string code = program_code();
    // XJ and XW leave COV and CORR unread, but any switches already set stay as they are.
    if (code != "XJ" && code != "XW") {
        yes("COV", COVARIANCE);
        yes("CORR", CORRELATION);
    }
    // The order of these two lines matters: SK=YES alone sets EXTREMES here, which then sets MEAN
    // on the next line.
    if (s[SKEWNESS] || s[ECASES] || s[EZSCORES]) s[EXTREMES] = true;
    if (s[EXTREMES] || s[COVARIANCE] || s[CORRELATION]) s[MEAN] = true;
}

}  // namespace

void read_print_paragraph() {
    ParaReader p("PRIN");
    // An absent paragraph leaves every setting as it was.
    if (!p.present()) return;
    auto& op = probop();
    read_line_size(p);
    read_level(p);
    if (const auto v = read_yes(p, "NEW")) op.news = *v;
    if (const auto v = read_yes(p, "VNAM")) op.vnames = *v;
    if (const auto v = read_yes(p, "GNAM")) op.gnames = *v;
    if (const auto v = read_yes(p, "VUS")) op.vuse = *v;
    read_cases(p);
    // The second choice, CASE, selects the case layout; VAR clears it.
    if (const auto m = read_choice(p, "METH", {"VAR", "CASE"})) op.case_layout = *m == 2;
    if (const auto v = read_yes(p, "MIS")) op.list_missing = *v;
    if (const auto v = read_yes(p, "MIN")) op.list_minimum = *v;
    if (const auto v = read_yes(p, "MAX")) op.list_maximum = *v;
    read_stats(p);
    // The switch is stored inverted: VALUES=NO sets suppression.
    if (const auto v = read_yes(p, "VALU")) op.suppress_values = !*v;
    // The page size is stored unchecked here; settle_page_size applies the limits.
    if (const auto v = read_int(p, "PAGE")) pcunits().page_length() = *v;
    read_debug(p, false, true, false);
    p.finish();
}

void settle_page_size(std::string_view message) {
    auto& ps = pcunits().page_length();
    // A value of 0 becomes 32767. Any value below 10, negatives included, is raised to 10 with the
    // caller's warning, and values of 10 or more are kept.
    if (ps == 0) {
        ps = 32767;
    } else if (ps < 10) {
        ps = 10;
        LINUP(2, 0);
        GETSEM(kWarning, message);
    }
}

}  // namespace zolm
