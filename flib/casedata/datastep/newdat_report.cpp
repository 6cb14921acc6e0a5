// The data-step report: case listings (first pass during the reading,
// further passes over the scratch file), the case counts, the variables in
// use, the grouping-variable tables, the descriptive statistics and the
// covariance and correlation matrices.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "flib/casedata/datastep/newdat_detail.h"
#include "flib/instructions/paragraphs/grpidx.h"
#include "flib/instructions/reader/getnam.h"
#include "flib/instructions/reader/paragraph_commands.h"
#include "flib/instructions/reader/records.h"
#include "flib/runtime/base/blbuf.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/numconv.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/problm.h"
#include "flib/runtime/base/records.h"
#include "flib/runtime/base/wsarrays.h"
#include "flib/runtime/print/inprn.h"
#include "flib/runtime/print/plinsv.h"
#include "flib/runtime/print/prthed.h"
#include "flib/runtime/print/prtmat.h"
#include "flib/runtime/print/ritecb.h"
#include "flib/runtime/run/flunit.h"
#include "flib/runtime/run/listing.h"

namespace zolm::newdat {

namespace {

// Asks IUSERR for an answer and reports whether it came back nonzero. Each report step that prints
// a block calls this after reserving its lines, and stops the rest of the report when it is false.
bool go_on() {
    std::int32_t answer = 0;
    IUSERR(answer, 0);
    return answer != 0;
}

// Clamps done into 0..nuse and returns the variables of the positions from there on. With nuse 10
// and done 6, the list starts at the seventh position's variable, so a listing pass begins its
// heading and values where the previous pass stopped.
std::span<const std::int32_t> from_entry(const State& s, std::int32_t done) {
    const auto d = static_cast<std::size_t>(std::clamp(done, 0, s.nuse));
    return std::span<const std::int32_t>(s.vuse).subspan(d);
}

}  // namespace

void listing_setup(State& s) {
    const auto& pr = problm();
    const auto& op = probop();
    // Listing by count is off when no positive count of cases to list is set, or when that count's
    // magnitude is 32767. Otherwise a SORT command given on the INP paragraph also turns it off.
    s.z = pr.cases_to_list <= 0 || std::abs(pr.cases_to_list) == 32767;
    if (!s.z) {
        const Command c = para_present("INP") ? read_command("INP", "SORT", -1, pr.ntotal, 1, 8) : Command{};
        s.z = c.given();
    }
    // These are the lines reserved for the case table: up to 99, cut to the count to list when no
    // bad-value listing is requested, and to the problem's case count when that is positive. For
    // example, 20 cases to list, no bad-value options and ncases 0 give 20, so s.lines is 30, or
    // 44 with the case layout of two lines per case.
    std::int32_t lines = 99;
    if (!op.list_missing && !op.list_minimum && !op.list_maximum) lines = std::min(99, pr.cases_to_list);
    if (pr.ncases > 0) lines = std::min(lines, pr.ncases);
    s.lines = op.case_layout ? 2 * lines + 4 : lines + 10;
    // Until the first heading is printed, the heading is taken to cover all positions. done,
    // listed and heading restart so the first pass begins at the first position on a fresh
    // heading.
    s.v = s.nuse;
    s.done = 0;
    s.listed = 0;
    s.heading = false;
}

namespace {

void list_case(State& s, std::int32_t caseno, const std::vector<float>& x) {
    auto& u = pcunits();
    // Only positions not covered by earlier passes are listed; when none remain, nothing is
    // printed.
    const std::int32_t remaining = s.nuse - s.done;
    if (remaining <= 0) return;
    // A heading is printed before the first case of a pass, and again whenever the reserved lines
    // no longer fit on the current page.
    if (u.page_lines() + s.lines > u.page_length() || !s.heading) {
        const std::int32_t page = u.page_number();
        // LINUP reserves s.lines. The blank line is written only when that did not move to a new
        // page, so a heading at the top of a page has no blank line above it.
        LINUP(0, s.lines);
        if (page == u.page_number()) BLRITE(0, 0);
        // The heading's lines are what the next test keeps free at the
        // foot of the page: when they do not fit, the next case starts a
        // new page under its own heading.
        const std::int32_t hmode = probop().case_layout ? -1 : 0;
        const auto list = from_entry(s, s.done);
        // PRTCAL's result becomes the reserve used by the next page test.
        s.lines = PRTCAL(s.vnam, list, remaining, s.v, hmode);
        s.heading = true;
    }
    // For this case, at most |s.v| positions are printed (those the heading covers), and never
    // more than remain. listed counts the cases printed in the current pass.
    PRTCAS(caseno, x, from_entry(s, s.done), std::min(std::abs(s.v), remaining));
    ++s.listed;
}

}  // namespace

void maybe_list(State& s, std::int32_t caseno, const std::vector<float>& x, std::int32_t missing, std::int32_t low,
                std::int32_t high) {
    const auto& op = probop();
    // A case is listed when it holds any requested kind of bad value. While listing by count is
    // on, it is also listed until cases_to_list cases have been listed in this pass.
    if ((op.list_missing && missing > 0) || (op.list_minimum && low > 0) || (op.list_maximum && high > 0) ||
        (!s.z && s.listed < problm().cases_to_list))
        list_case(s, caseno, x);
}

namespace {

// Further listing passes over the scratch file.
void further_passes(State& s, std::int32_t unit) {
    const auto& op = probop();
    auto& units = run_units();
    std::vector<std::uint8_t> rec;
    std::vector<float> x(static_cast<std::size_t>(std::max(s.ntotal, 1)), 0.0f);
    // The first pass, during the reading, covered |s.v| positions. Further passes continue from
    // there, but only while some listing rule is active.
    s.done = std::abs(s.v);
    while (s.done < s.nuse && (!s.z || op.list_missing || op.list_minimum || op.list_maximum)) {
        s.heading = false;
        // The reserve is sized from how many cases the previous pass listed plus 4, at least 12
        // and at most one page. listed then restarts, so the count limit applies afresh to each
        // pass.
        s.lines = std::min(pcunits().page_length(), std::max(12, s.listed + 4));
        s.listed = 0;
        const std::int32_t before = s.done;
        for (;;) {
            // Each scratch record holds the case number at byte 4, the weight at byte 8 and the
            // values from byte 12. A failed read, a record shorter than 12 bytes or a weight of
            // -100 ends the pass.
            if (units.read_record(unit, rec) != 0 || rec.size() < 12) break;
            float w;
            std::int32_t caseno;
            std::memcpy(&caseno, rec.data() + 4, 4);
            std::memcpy(&w, rec.data() + 8, 4);
            if (w == -100.0f) break;
            // Values are copied only up to the size of x, which has room for ntotal values.
            const std::size_t n = std::min(x.size(), (rec.size() - 12) / 4);
            std::memcpy(x.data(), rec.data() + 12, n * 4);
            std::int32_t missing = 0, low = 0, high = 0;
            // Bad kinds are recounted from the stored values so that the same listing rule as
            // during the reading applies. Its return value is not needed here.
            bad_kinds(s, x.data(), missing, low, high);
            maybe_list(s, caseno, x, missing, low, high);
        }
        // The next pass starts after the positions this pass's heading covered, and always at
        // least one further, so the loop advances. For example, nuse 25 with 10 positions per
        // heading gives done 10, then 20, then 30, and the loop ends. REWINE rewinds so the next
        // pass reads the file from its first case.
        s.done = before + std::max(std::abs(s.v), 1);
        REWINE(unit);
    }
}

// One frequency table per grouping variable.
bool group_tables(State& s) {
    const auto lnam = ws::ints(ws::LNAM);
    const auto nams = ws::names(ws::NAMS);
    for (std::size_t k = 0; k < s.grpv.size(); ++k) {
        const std::int32_t v = s.grpv[k];
        // Grouping variables numbered beyond the name index are skipped.
        if (static_cast<std::size_t>(v) > lnam.size()) continue;
        // The category count is stored as a double in the eight bytes of the names entry just
        // before the variable's first name, which is found through the magnitude of its LNAM
        // entry. A value that is not finite, or is 1e6 or more in magnitude, gives no categories.
        const std::int32_t first = std::abs(lnam[static_cast<std::size_t>(v - 1)]);
        std::int32_t nc = 0;
        if (first >= 2 && static_cast<std::size_t>(first - 1) <= nams.size()) {
            double d;
            std::memcpy(&d, nams[static_cast<std::size_t>(first - 2)].data(), 8);
            if (std::isfinite(d) && std::fabs(d) < 1.0e6) nc = std::abs(static_cast<std::int32_t>(d));
        }
        // Reserves four heading lines plus one per category before asking whether to go on.
        LINUP(4, nc);
        if (!go_on()) return false;
        const Name8& name =
            static_cast<std::size_t>(v) <= s.vnam.size() ? s.vnam[static_cast<std::size_t>(v - 1)] : kEmptyName;
        listing_line("");
        listing_line(" GROUPING VARIABLE. . . " + std::string(name_view(name)));
        listing_line(std::string(32, ' ') + "CATEGORY   FREQUENCY");
        listing_line(std::string(32, ' ') + "--------   ---------");
        const auto& counts = s.category[k];
        for (std::int32_t c = 1; c <= nc; ++c) {
            Name8 cname{};
            const std::int32_t list[1] = {v};
            const std::int32_t grp[1] = {c};
            GNAME(std::span<Name8>(&cname, 1), list, grp, 1);
            // An empty category name ends the table. Categories with a zero count are left out;
            // the others are printed with the name padded to eight columns and the count in nine.
            if (cname == name8("")) break;
            const std::int64_t count =
                static_cast<std::size_t>(c) <= counts.size() ? counts[static_cast<std::size_t>(c - 1)] : 0;
            if (count == 0) continue;
            LINUP(1, 0);
            std::string cn(name_view(cname));
            cn.resize(8, ' ');
            listing_line(std::string(32, ' ') + cn + fmt_i(count, 9));
        }
    }
    return true;
}

// Holds references only, so the vectors, including a diagonal built by report, must live until
// statistics returns. This lets one table routine serve both precisions.
template <typename T>
struct StatsView {
    const std::vector<T>& mean;
    const std::vector<T>& q;  // SSD or the CPD diagonal
    const std::vector<T>& m3;
    const std::vector<T>& m4;
};

// The table of descriptive statistics; returns Vmax, nothing when the run
// stopped the listing.
template <typename T>
std::optional<float> statistics(State& s, const StatsView<T>& sv) {
    const auto& pr = problm();
    const auto& st = probop().stats;
    // These are flags of the level of statistics. Element 1 adds the extremes; element 2 puts
    // skewness and kurtosis in place of the standard error and coefficient of variation. Element 3
    // adds z-scores of the extremes, and element 4 the cases where they occur.
    const bool extremes = st[1], skew = st[2], zs = st[3], cases = st[4];
    const std::int32_t ls = pcunits().line_size();
    // The heading reserve is four lines longer when the complete-cases note is printed.
    if (s.complete_note) {
        LINUP(0, pr.nuse + 12);
        GETSEM(-1,
               "/ BECAUSE THE COVARIANCE MATRIX IS CALCULATED, THE DESCRIPTIVE STATISTICS REPORTED BELOW ARE "
               "COMPUTED USING ONLY COMPLETE CASES.//");
    } else {
        LINUP(0, pr.nuse + 8);
    }
    // w0 is the width of a table row: 52 columns, plus 16 for the extremes, 12 for z-scores and 12
    // for case numbers. RANGE is added only when 8 more columns fit the line, and the extremes
    // move to a separate table when w0 exceeds both 80 and the line size. With all three options
    // on, w0 is 92: at 132 columns the range is shown, while at 80 the extremes go to their own
    // table.
    std::int32_t w0 = 52;
    if (extremes) w0 += 16;
    if (zs) w0 += 12;
    if (cases) w0 += 12;
    const bool range = extremes && w0 + 8 <= ls;
    const bool wide = w0 > std::max(80, ls);
    if (!go_on()) return std::nullopt;
    GETSEM(5, "/ / / DESCRIPTIVE STATISTICS OF DATA/-//");
    BLMVCH("VARIABLE    TOTAL         STANDARD", 2, 34);
    if (skew) BLMVCH("SKEW-", 38, 5);
    else BLMVCH("ST.ERR   COEFF", 38, 14);
    if (extremes && !wide) {
        if (zs && cases) BLMVCH("S M A L L E S T     L A R G E S T", 57, 34);
        else if (zs || cases) BLMVCH("SMALLEST      LARGEST", 57, 21);
        else BLMVCH("SMALLEST LARGEST", 53, 16);
    }
    BLRITE(1, 0);
    BLMVCH("NO. NAME     FREQ.  MEAN    DEV.", 2, 32);
    if (skew) BLMVCH("NESS  KURTOSIS", 38, 14);
    else BLMVCH("OF MEAN  OF VAR", 37, 15);
    if (extremes && !wide) {
        std::string h = zs && cases ? "VALUE  Z-SCR  CASE  VALUE  Z-SCR  CASE"
                        : zs        ? "VALUE  Z-SCR  VALUE  Z-SCR"
                        : cases     ? "VALUE   CASE  VALUE   CASE"
                                    : "VALUE   VALUE";
        BLMVCH(h, 54, static_cast<std::int32_t>(h.size()));
        if (range) BLMVCH("RANGE", 70 + (zs ? 12 : 0) + (cases ? 12 : 0), 5);
    }
    BLRITE(0, 1);
    // vmax tracks the largest variance, which sets the matrix format. Starting it at 1e-4 keeps
    // its logarithm finite.
    float vmax = 1.0e-4f;
    for (std::size_t i = 0; i < s.analysis.size(); ++i) {
        const std::int32_t v = s.analysis[i];
        if (v == 0) continue;
        LINUP(0, 1);
        const float n = s.n[i];
        const float mean = static_cast<float>(sv.mean[i]);
        const float q = static_cast<float>(sv.q[i]);
        float sd = 0.0f, r = 0.0f;
        // The variance divides the squares by n - 1, so a position with a frequency of one or less
        // prints no standard deviation. r, the reciprocal of the SD, stays 0 when the SD is 0.
        if (n > 1.0f) {
            const float var = q / (n - 1.0f);
            vmax = std::max(vmax, var);
            sd = std::sqrt(var);
            if (sd != 0.0f) r = 1.0f / sd;
        }
        BLINTG(v, 1, 4);
        const Name8& name =
            static_cast<std::size_t>(v) <= s.vnam.size() ? s.vnam[static_cast<std::size_t>(v - 1)] : kEmptyName;
        BLMVST(std::span<const char>(name.data(), 8), 1, 6, 8);
        // Frequencies below 100000 print as integers and larger ones as reals. A position with no
        // cases gets only its number, name and count.
        if (n < 100000.0f) {
            BLINTG(static_cast<std::int32_t>(n), 15, 5);
            if (n <= 0.0f) {
                BLRITE(0, 0);
                continue;
            }
        } else {
            BLREAL(n, 15, 5, -1);
        }
        BLREAL(mean, 21, 7, -1);
        BLREAL(sd, 29, 7, -1);
        if (!skew) {
            // The standard error is the SD over the square root of n. The coefficient of variation
            // is left blank when the mean is 0.
            BLREAL(sd / std::sqrt(n), 37, 7, -1);
            if (mean != 0.0f) BLREAL(sd / mean, 45, 7, -1);
        } else if (sd > 1.0e-8f) {
            // Skewness is m3 / (n sd^3) and kurtosis is m4 / (n sd^4) - 3. With n 10, sd 2 and m3
            // 16, rr is 0.125 / 10 = 0.0125 and the skewness is 0.2. Both are left blank when the
            // SD is at most 1e-8.
            const float rr = r * r * r / n;
            BLREAL(static_cast<float>(sv.m3[i]) * rr, 37, 7, 3);
            BLREAL(static_cast<float>(sv.m4[i]) * rr * r - 3.0f, 45, 7, 3);
        }
        if (extremes && !wide) {
            const float lo = s.smallest[i], hi = s.largest[i];
            BLREAL(lo, 53, 7, -1);
            // k is the column of the next field. Each z-score or case column present moves the
            // later fields six to the right, so the largest value starts at column 61, 67 or 73.
            std::int32_t k = 61;
            if (zs) {
                if (sd > 0.0f) BLREAL((lo - mean) * r, k, 5, 2);
                k += 6;
            }
            if (cases) {
                BLINTG(s.smallest_case[i], k, 5);
                k += 6;
            }
            BLREAL(hi, k, 7, -1);
            k += 8;
            if (zs) {
                if (sd > 0.0f) BLREAL((hi - mean) * r, k, 5, 2);
                k += 6;
            }
            if (cases) {
                BLINTG(s.largest_case[i], k, 5);
                k += 6;
            }
            if (range) BLREAL(hi - lo, k, 7, -1);
        }
        BLRITE(0, 0);
    }
    // The separate extremes table always prints z-scores, cases and range, whatever the z-score
    // and case flags say. Its z-scores are left blank when the SD is 0.
    if (extremes && wide) {
        LINUP(0, pr.nuse + 4);
        if (!go_on()) return std::nullopt;
        BLMVCH("VARIABLE", 2, 8);
        BLMVCH("S M A L L E S T     L A R G E S T", 19, 34);
        BLRITE(1, 0);
        BLMVCH("NO. NAME", 2, 8);
        BLMVCH("VALUE  Z-SCR  CASE  VALUE  Z-SCR  CASE  RANGE", 16, 45);
        BLRITE(0, 1);
        for (std::size_t i = 0; i < s.analysis.size(); ++i) {
            const std::int32_t v = s.analysis[i];
            if (v == 0) continue;
            LINUP(0, 1);
            BLINTG(v, 1, 4);
            const Name8& name =
                static_cast<std::size_t>(v) <= s.vnam.size() ? s.vnam[static_cast<std::size_t>(v - 1)] : kEmptyName;
            BLMVST(std::span<const char>(name.data(), 8), 1, 6, 8);
            const float n = s.n[i];
            if (n > 0.0f) {
                const float mean = static_cast<float>(sv.mean[i]);
                const float sd = n > 1.0f ? std::sqrt(static_cast<float>(sv.q[i]) / (n - 1.0f)) : 0.0f;
                const float lo = s.smallest[i], hi = s.largest[i];
                BLREAL(lo, 15, 7, -1);
                BLREAL(hi, 35, 7, -1);
                if (sd > 0.0f) {
                    BLREAL((lo - mean) / sd, 23, 5, 2);
                    BLREAL((hi - mean) / sd, 43, 5, 2);
                }
                BLINTG(s.smallest_case[i], 29, 5);
                BLINTG(s.largest_case[i], 49, 5);
                BLREAL(hi - lo, 55, 7, -1);
            }
            BLRITE(0, 0);
        }
    }
    if (skew) {
        LINUP(0, 2);
        GETSEM(-1,
               "/ KURTOSIS VALUES GREATER THAN ZERO INDICATE A DISTRIBUTION WITH HEAVIER TAILS THAN NORMAL "
               "DISTRIBUTION.//");
    }
    return vmax;
}

template <typename T>
void print_matrix(const std::vector<T>& cpd, std::span<const std::int32_t> list, std::span<const Name8> names,
                  std::int32_t n, float divisor, std::int32_t width, std::int32_t decimals) {
    // Chooses the double- or single-precision triangular printer by the element size of the packed
    // cross-products.
    if constexpr (sizeof(T) == 8) PRTRID(cpd, list, names, n, n, divisor, 4, width, decimals);
    else PRTRIA(cpd, list, names, n, n, divisor, 4, width, decimals);
}

// Steps 7 and 8: the covariance and correlation matrices.
template <typename T>
void matrices(State& s, const std::vector<T>& cpd, float vmax) {
    const auto& pr = problm();
    const auto& st = probop().stats;
    // Nothing is printed when no cross-products were kept, or when neither the covariance matrix
    // (element 5) nor the correlation matrix (element 6) is requested.
    if (cpd.empty() || (!st[5] && !st[6])) return;
    // Decimals shrink as the largest variance grows, d being 7 less the whole part of its
    // logarithm, so a vmax of 2500 gives 4 decimals in width 11. When that leaves one decimal or
    // fewer (vmax of 1e6 or more), or vmax is at most 1e-4, width -11 with 5 decimals is used
    // instead.
    const float lg = std::log10(vmax);
    std::int32_t d = 7 - static_cast<std::int32_t>(std::max(lg, 0.0f));
    std::int32_t width = 11;
    if (d <= 1 || lg <= -4.0f) {
        width = -11;
        d = 5;
    }
    if (st[5]) {
        // The divisor is the first position's count less 1; when that
        // position is not analysed the first analysed position's count is
        // used, so the divisor is never -1.
        float count = s.n.empty() ? 0.0f : s.n[0];
        if (!s.analysis.empty() && s.analysis[0] == 0) {
            for (std::size_t i = 0; i < s.analysis.size(); ++i) {
                if (s.analysis[i] != 0) {
                    count = s.n[i];
                    break;
                }
            }
        }
        // A count of 0 or 1 still gives a divisor of 1.
        const float divisor = std::max(count - 1.0f, 1.0f);
        LINUP(0, pr.nuse + 8);
        if (!go_on()) return;
        GETSEM(5, "/  / COVARIANCE MATRIX/-//");
        print_matrix(cpd, s.analysis, s.vnam, pr.nuse, divisor, width, d);
    }
    if (st[6]) {
        LINUP(0, pr.nuse + 8);
        if (!go_on()) return;
        GETSEM(5, "/  / CORRELATION MATRIX/-//");
        // The correlation matrix is printed with divisor 0, width 8 and four decimals.
        print_matrix(cpd, s.analysis, s.vnam, pr.nuse, 0.0f, 8, 4);
    }
}

}  // namespace

void report(State& s, std::int32_t unit) {
    const auto& pr = problm();
    // The further listing passes run before the counts, so all case listings come first.
    further_passes(s, unit);
    // The case counts and the variables in use.
    std::int64_t a = s.A;
    // The count of cases A is passed negated when bad values are allowed. All three counts are
    // narrowed to 32 bits for PRTNOC.
    if (s.allowed_bad > 0) a = -a;
    // The case counts of the transformation block are copied into the counts record before the
    // count table is printed.
    auto& tc = trancnt();
    const auto& cases = tranbk().cases;
    tc.read = cases[0];
    tc.after_negative_use = cases[1];
    tc.after_zero_use = cases[2];
    LINUP(0, 8);
    PRTNOC(static_cast<std::int32_t>(a), static_cast<std::int32_t>(s.B2), static_cast<std::int32_t>(s.C3));
    if (!go_on()) return;
    PRTCDB(pr.nuse, s.vuse);
    if (!go_on()) return;
    if (!group_tables(s)) return;
    // The statistics and matrices are printed only when element 0 of the level of statistics is
    // set.
    if (!probop().stats[0]) return;
    // The accumulators of the chosen precision are used: with cross-products the squares are the
    // CPD diagonal, otherwise SSD. The matrices follow only when the statistics table was not
    // stopped.
    if (s.dbl) {
        const auto& m = s.md;
        const auto q = s.cpd_mode ? m.diagonal() : m.ssd;
        if (const auto vmax = statistics(s, StatsView<double>{m.mean, q, m.m3, m.m4})) matrices(s, m.cpd, *vmax);
    } else {
        const auto& m = s.mf;
        const auto q = s.cpd_mode ? m.diagonal() : m.ssd;
        if (const auto vmax = statistics(s, StatsView<float>{m.mean, q, m.m3, m.m4})) matrices(s, m.cpd, *vmax);
    }
}

}  // namespace zolm::newdat
