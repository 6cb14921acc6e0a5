/*
 * Reads the PLOT paragraph into a table of plot rows and into the control words of lpplot().
 * Reader::run reads the X, Y and grouping lists into the three columns of the position table,
 * folds stated minima and maxima into per-variable bounds, and settles pairing, crossing and the
 * single common axis. It then chooses the loop order and the marks, and writes one row per plot
 * member; sections_2_to_4 appends the rows for NORM (with both lists or neither), DNORM and RESID.
 * Words 6 to 12 of lpplot hold the list lengths and the row count where each section ends.
 */
#include "flib/instructions/paragraphs/getplt.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "flib/instructions/paragraphs/grpidx.h"
#include "flib/instructions/paragraphs/inctrl.h"
#include "flib/instructions/reader/getme.h"
#include "flib/instructions/reader/getnam.h"
#include "flib/instructions/reader/paragraph_commands.h"
#include "flib/runtime/base/chars.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/records.h"
#include "flib/runtime/run/listing.h"
#include "flib/runtime/run/pcsetups.h"

namespace zolm {

namespace {

constexpr const char* kPara = "PL";
// Dimension numbers double as position-table columns and as indexes into the count arrays and the
// kOrder rows; 0 is left unused.
enum Dim { kX = 1, kY = 2, kGroups = 3 };
enum class Mark { count, name_given, name_default, chars, text };

class Reader {
public:
    // n_ and m_ are cut to what the spans hold; later loops and checks use them as the list and
    // table limits.
    explicit Reader(PlotTableWork& w) : w_(w), p_(kPara), lp_(lpplot()) {
        n_ = static_cast<std::int32_t>(w.names.size());
        m_ = std::clamp<std::int32_t>(
            w.m, 0,
            static_cast<std::int32_t>(std::min({w.group_names.size(), w.labels.size(), w.positions.size() / 3})));
        n_ = std::min<std::int32_t>(n_, static_cast<std::int32_t>(std::min(w.minima.size(), w.maxima.size()) / 2));
        // big_ marks a missing bound: a minimum of big_ or a maximum of -big_ means that none was
        // set.
        big_ = pcmiss().word[0];
    }
    void run();

private:
    // Column c (1..3) row r (1..m) of the position table.
    std::int32_t& pos(int c, std::int32_t r) { return w_.positions[static_cast<std::size_t>((c - 1) * w_.m + r - 1)]; }
    // Column 1 holds each variable's bounds in use, indexed by variable number; column 2 holds the
    // values just read, indexed by list position.
    float& lo(int c, std::int32_t i) { return w_.minima[static_cast<std::size_t>((c - 1) * n_ + i - 1)]; }
    float& hi(int c, std::int32_t i) { return w_.maxima[static_cast<std::size_t>((c - 1) * n_ + i - 1)]; }

    // An absent command gives nullopt, so callers can tell it from an explicit false.
    std::optional<bool> logical(std::string_view key) {
        const Command c = read_command(kPara, key, 0, 1, p_.type());
        if (!c.given()) return std::nullopt;
        return c.logical;
    }
    bool yes(std::string_view key) { return logical(key).value_or(false); }
    // A list of plot names (or group names) into column col; its count.
    std::int32_t list(std::string_view key, std::span<const Name8> among, int col);
    void bounds(std::string_view lo_key, std::string_view hi_key, int col, std::int32_t count);
    std::int32_t scale(std::string_view key);
    void texts(std::string_view key, std::int32_t limit, Command& c);
    bool add_row(std::int32_t x, std::int32_t y, std::int32_t gval, const Name8& label, std::int32_t nchar,
                 std::int32_t ax, std::int32_t ay, std::int32_t xs, std::int32_t ys);
    void sections_2_to_4();
    void finish();
    Name8 mark_label(std::int32_t s_entry_index, std::int32_t x, std::int32_t y, std::int32_t gval) const;
    std::int32_t nchar_of(const Name8& label) const;

    PlotTableWork& w_;
    ParaReader p_;
    LPPLOT& lp_;
    std::int32_t n_ = 0, m_ = 0;
    float big_ = 0;
    std::int32_t gv_ = 0, p_number_ = 0, c_ = 0, s_ = 1;
    bool residual_norm_ = false, full_ = false;
    Mark mark_ = Mark::count;
};

std::int32_t Reader::list(std::string_view key, std::span<const Name8> among, int col) {
    // The values are read whole; a list longer than the position table
    // is the list reader's count error, never cut without a word.
    const std::size_t room = std::max<std::size_t>(among.size(), static_cast<std::size_t>(m_)) + 8;
    // got has one slot per position-table row; work is scratch for GETNAM, sized past both the
    // candidate names and the table.
    std::vector<std::int32_t> got(static_cast<std::size_t>(m_), 0);
    std::vector<Name8> work(room, name8(""));
    std::int32_t sub = 0, npos = 0, st = 0;
    GETNAM(name8(kPara), name8(key), sub, 0, npos, got, p_.type(), st, among, work);
    // On a reader error the column is left as it was and the list counts as empty.
    if (st != 0) return 0;
    npos = std::clamp<std::int32_t>(npos, 0, m_);
    for (std::int32_t i = 1; i <= npos; ++i) pos(col, i) = got[static_cast<std::size_t>(i - 1)];
    return npos;
}

// Example: XV = A, B with A as variable 3 and B as variable 5, and XMIN = 0, 10, puts 0 and 10 in
// lo(2, 1) and lo(2, 2), then moves them to lo(1, 3) and lo(1, 5).
void Reader::bounds(std::string_view lo_key, std::string_view hi_key, int col, std::int32_t count) {
    for (int side = 0; side < 2; ++side) {
        // A limit of 0 (no list) lets the reader take any number of values:
        // only as many as the work column holds are kept.
        const Command c = read_command(kPara, side == 0 ? lo_key : hi_key, 2, count, p_.type(),
                                       static_cast<std::size_t>(std::max(count, 1)));
        if (!c.given()) continue;
        const std::int32_t k = std::min<std::int32_t>({c.count, n_, static_cast<std::int32_t>(c.rv.size())});
        for (std::int32_t i = 1; i <= k; ++i)
            if (c.has(static_cast<std::size_t>(i - 1)))
                (side == 0 ? lo(2, i) : hi(2, i)) = c.rv[static_cast<std::size_t>(i - 1)];
    }
    for (std::int32_t i = 1; i <= n_; ++i) {
        // k is the variable at list position i, or 0 beyond the list or the table.
        const std::int32_t k = i <= std::min(count, m_) ? pos(col, i) : 0;
        // A minimum above its maximum would leave no range to plot: both
        // are refused.
        if (lo(2, i) != big_ && hi(2, i) != -big_ && lo(2, i) > hi(2, i)) {
            const std::string var =
                k > 0 && k <= n_ ? std::string(name_view(w_.names[static_cast<std::size_t>(k - 1)])) : std::string();
            command_error("PLOT", lo_key,
                          {" THE MINIMUM " + value_text(lo(2, i)) + " IS ABOVE THE MAXIMUM " + value_text(hi(2, i)) +
                           (var.empty() ? "" : " OF " + var) + "."});
            lo(2, i) = big_;
            hi(2, i) = -big_;
        }
        // Only a bound that was given replaces the one in use, so XMIN alone keeps an earlier
        // maximum.
        if (k > 0 && k <= n_) {
            if (lo(2, i) != big_) lo(1, k) = lo(2, i);
            if (hi(2, i) != -big_) hi(1, k) = hi(2, i);
        }
        lo(2, i) = big_;
        hi(2, i) = -big_;
    }
}

// Returns the scale's place in kScales, 1 for LINEAR through 6 for LOG; an absent command and an
// unknown word both give 1.
std::int32_t Reader::scale(std::string_view key) {
    static constexpr std::string_view kScales[] = {"LINEAR", "SQUARE", "SQRT", "LN", "EXP", "LOG"};
    const Command c = read_command(kPara, key, 8, 1, p_.type(), 1);
    if (!c.given()) return 1;
    const std::string_view v = name_view(c.tv[0]);
    for (std::size_t i = 0; i < std::size(kScales); ++i)
        if (v == kScales[i]) return static_cast<std::int32_t>(i + 1);
    command_error("PLOT", key == "XSCA" ? "XSCALE" : "YSCALE",
                  {" '" + std::string(v) + "'  IS NOT AN ACCEPTABLE VALUE.  THE SCALE IS LINEAR, SQUARE, SQRT, LN,",
                   " EXP OR LOG.  A LINEAR SCALE IS USED."});
    return 1;
}

void Reader::texts(std::string_view key, std::int32_t limit, Command& c) {
    c = read_command(kPara, key, 8, limit, p_.type(), static_cast<std::size_t>(std::max(limit, m_) + 1));
}

std::int32_t Reader::nchar_of(const Name8& label) const {
    switch (mark_) {
        case Mark::chars:
        case Mark::name_default:
            // A blank first character would mark nothing: the points of
            // such a row (a group of 0 under a common-group axis kept from
            // an earlier paragraph) count in their cells instead.
            return label[0] != ' ' ? 1 : 0;
        case Mark::name_given:
        case Mark::text:
            return LNBC(label, 8);
        default:
            return 0;
    }
}

bool Reader::add_row(std::int32_t x, std::int32_t y, std::int32_t gval, const Name8& label, std::int32_t nchar,
                     std::int32_t ax, std::int32_t ay, std::int32_t xs, std::int32_t ys) {
    // A full table sets full_, which ends every row loop and skips the later sections; rows
    // already written stay.
    if (w_.rows >= w_.capacity || static_cast<std::size_t>(w_.rows + 1) * kPlotRowWords > w_.table.size()) {
        LINUP(3, 0);
        GETSEM(1, "/ NOT ENOUGH SPACE FOR PLOT TABLE.//");
        full_ = true;
        return false;
    }
    // Row words: plot number, X and Y variables, group value, grouping variable, mark length, the
    // mark's eight characters in two words, X and Y axis codes, X and Y scales.
    std::int32_t* r = w_.table.data() + static_cast<std::size_t>(w_.rows) * kPlotRowWords;
    ++w_.rows;
    r[0] = p_number_;
    r[1] = x;
    r[2] = y;
    r[3] = gval;
    r[4] = gv_;
    r[5] = nchar;
    std::memcpy(&r[6], label.data(), 4);
    std::memcpy(&r[7], label.data() + 4, 4);
    r[8] = ax;
    r[9] = ay;
    r[10] = xs;
    r[11] = ys;
    // highest rises to the X or Y variable when it is below n_; run starts it at the grouping
    // variable.
    if (x < n_) w_.highest = std::max(w_.highest, x);
    if (y < n_) w_.highest = std::max(w_.highest, y);
    // Scale codes 3, 4 and 6 are SQRT, LN and LOG; an axis code above 2 is a distribution axis (a
    // TDF value, or 100 for NORM). The row is still added after the message.
    const auto cannot = [](std::int32_t s) { return s == 3 || s == 4 || s == 6; };
    if (cannot(xs) && ax > 2) {
        LINUP(3, 0);
        GETSEM(3, "/ CAN NOT 'SQRT', 'LN' OR 'LOG' SCALE THE X-AXIS.//");
    }
    if (cannot(ys) && ay > 2) {
        LINUP(3, 0);
        GETSEM(3, "/ CAN NOT 'SQRT', 'LN' OR 'LOG' SCALE THE Y-AXIS.//");
    }
    return true;
}

// Name marks take the X variable's, Y variable's or group's name, by the marking dimension; CHAR
// and TEXT marks take the label at that dimension's member index.
Name8 Reader::mark_label(std::int32_t index, std::int32_t x, std::int32_t y, std::int32_t gval) const {
    const Name8 blank = name8("");
    const auto at = [](std::span<const Name8> l, std::int32_t i) {
        return i >= 1 && i <= static_cast<std::int32_t>(l.size()) ? l[static_cast<std::size_t>(i - 1)] : name8("");
    };
    switch (mark_) {
        case Mark::name_given:
        case Mark::name_default:
            if (s_ == kX) return at(w_.names, x);
            if (s_ == kY) return at(w_.names, y);
            return gval > 0 && gval <= m_ ? at(w_.group_names, gval) : blank;
        case Mark::chars:
        case Mark::text:
            return index >= 1 && index <= m_ ? at(w_.labels, index) : blank;
        default:
            return blank;
    }
}

void Reader::run() {
    // RESET first: it clears the kept bounds before the columns are set up.
    bool absent = !p_.present();
    if (!absent) {
        const Command r = read_command(kPara, "RESET", 0, 1, p_.type());
        // Any status but 0 or 9 treats the paragraph as absent.
        if (r.status != 0 && r.status != 9) absent = true;
        // RESET drops every kept bound: with kept at 0, the loop below sets all variables from
        // their stated XMIN and XMAX.
        if (r.given() && r.logical) {
            SETPLT(w_.line_size, w_.page_length);
            w_.kept = 0;
        }
    }
    // The counts and section ends of the previous paragraph are cleared; the switches in other
    // words stay.
    for (int k = 6; k <= 12; ++k) lp_[k] = 0;
    w_.rows = 0;
    w_.highest = 0;
    // The bounds columns: the stated XMIN and XMAX of variables not kept from
    // an earlier paragraph, and empty observed bounds.
    for (std::int32_t i = 1; i <= n_; ++i) {
        lo(2, i) = big_;
        hi(2, i) = -big_;
        // Variables up to kept keep the bounds an earlier paragraph set.
        if (i > w_.kept) {
            lo(1, i) = big_;
            hi(1, i) = -big_;
            if (i <= w_.nstated) {
                if (i <= static_cast<std::int32_t>(w_.xmin.size()) && w_.xmin[static_cast<std::size_t>(i - 1)] > -big_)
                    lo(1, i) = w_.xmin[static_cast<std::size_t>(i - 1)];
                if (i <= static_cast<std::int32_t>(w_.xmax.size()) && w_.xmax[static_cast<std::size_t>(i - 1)] < big_)
                    hi(1, i) = w_.xmax[static_cast<std::size_t>(i - 1)];
            }
        }
    }
    if (absent) {
        SHADOH(std::vector<Name8>{name8("///////")});
        return;
    }
    const auto names = w_.names.first(static_cast<std::size_t>(n_));
    std::int32_t nx = list("XV", names, kX);
    lp_[6] = nx;
    bounds("XMIN", "XMAX", kX, nx);
    std::int32_t ny = list("YV", names, kY);
    lp_[7] = ny;
    bounds("YMIN", "YMAX", kY, ny);

    // The grouping variable and its groups.
    gv_ = list("GV", names, 0 + kGroups) > 0 ? pos(kGroups, 1) : 0;
    if (gv_ > 0) pos(kGroups, 1) = 0;
    w_.highest = gv_;
    lp_[8] = 0;
    std::int32_t found = 0;
    if (gv_ > 0) {
        const std::int32_t most = std::min(w_.max_groups, m_);
        // Group names come from GNAME for groups 1, 2, ... until the first blank name or the
        // table's row limit; column 3 then lists every group found.
        for (std::int32_t i = 1; i <= most; ++i) {
            Name8 g = name8("");
            const std::int32_t lst[] = {gv_};
            const std::int32_t grp[] = {i};
            GNAME(std::span<Name8>(&g, 1), lst, grp, 1);
            if (name_view(g).empty()) break;
            w_.group_names[static_cast<std::size_t>(i - 1)] = g;
            pos(kGroups, i) = i;
            found = i;
        }
        // GR chooses among the found names and its positions overwrite the start of column 3;
        // without GR, all found groups are used.
        const std::int32_t gr = list("GR", w_.group_names.first(static_cast<std::size_t>(found)), kGroups);
        lp_[8] = gr > 0 ? gr : found;
    }
    const std::int32_t ng = lp_[8];

    // Pairing and the common axis: only one of XCOM, YCOM, GCOM holds.
    if (auto v = logical("PAIR")) lp_.set_flag(14, *v);
    lp_.set_flag(15, !lp_.flag(14));
    if (auto v = logical("CROSS")) lp_.set_flag(15, *v);
    if (auto v = logical("MAT")) lp_.set_flag(13, *v);
    c_ = 0;
    const char* common[] = {"XC", "YC", "GC"};
    // Each common command given true sets c_, so the last of XC, YC and GC given true wins.
    for (int j = 1; j <= 3; ++j) {
        if (auto v = logical(common[j - 1])) {
            lp_.set_flag(15 + j, *v);
            if (*v) c_ = j;
        }
    }
    // Switches still set in lpplot, including ones from an earlier paragraph, count too: the first
    // set one becomes c_ when none was given true, and every other one is cleared.
    for (int j = 1; j <= 3; ++j) {
        if (!lp_.flag(15 + j)) continue;
        if (c_ == 0) c_ = j;
        if (c_ != j) {
            LINUP(3, 0);
            if (j == 1)
                GETSEM(1, "/ IN THE PLOT PARAGRAPH, THE XCOM COMMAND IS IGNORED BECAUSE YCOM OR GCOM IS SPECIFIED.//");
            if (j == 2) GETSEM(1, "/ IN THE PLOT PARAGRAPH, THE YCOM COMMAND IS IGNORED BECAUSE GCOM IS SPECIFIED.//");
        }
        lp_.set_flag(15 + j, j == c_);
    }
    // MAT, XCOM or YCOM force crossing, and pairing is always the opposite of crossing.
    if (lp_.flag(13) || c_ == 1 || c_ == 2) lp_.set_flag(15, true);
    lp_.set_flag(14, !lp_.flag(15));

    // The order the plots are made in: inner, middle and outer loop.
    int e = c_;
    // With a common axis, its kOrder row is used. Otherwise groups are innermost, except that MAT
    // with other than one X variable puts X innermost, and MAT with one Y variable then uses row
    // 1.
    if (e == 0) {
        e = 3;
        if (lp_.flag(13) && nx != 1) e = 0;
        if (e == 0 && ny == 1) e = 1;
    }
    // Each row lists the inner, middle and outer dimension; rows 1 to 3 are the orders for XCOM,
    // YCOM and GCOM.
    static constexpr int kOrder[4][3] = {{kX, kY, kGroups}, {kX, kGroups, kY}, {kY, kX, kGroups}, {kGroups, kX, kY}};

    // Scales and the distribution plots (normal, histogram, cumulative).
    const std::int32_t xs = scale("XSCA"), ys = scale("YSCA");
    // option(i) is the program's option word i, or 0 past the list; words 2 and 3 are the
    // variables plotted by NORM, DNORM and RESID.
    const auto option = [&](std::size_t i) { return i <= w_.options.size() ? w_.options[i - 1] : 0; };
    std::int32_t d = 0, ax = -1, ay = -1;
    // NORM with both lists or neither becomes a residual normal plot in section 2; with one list
    // it is distribution code 100, beside HIST (1), CUM (2) or a TDF value.
    if (option(3) > 0 && yes("NORM")) {
        if ((nx > 0) == (ny > 0)) residual_norm_ = true;
        else d = 100;
    }
    if (!residual_norm_) {
        if (d == 0 && yes("HIST")) d = 1;
        if (d == 0 && yes("CUM")) d = 2;
        if (d == 0) {
            const Command t = read_command(kPara, "TDF", 1, 1, p_.type());
            if (t.given()) d = t.iv[0];
        }
    }
    // A distribution plot uses one list, and X wins when both are given. The variable's axis code
    // is 0 and the other axis carries d: XV with HIST makes ax = 0 and ay = 1, while YV alone
    // makes ax = 1 and ay = 0.
    if (d > 0) {
        if (nx > 0) ny = 0;
        if (nx == 0) ax = d, ay = 0;
        if (ny == 0) ay = d, ax = 0;
        // DET turns the variable's axis code from 0 to -1 for codes above 2.
        if (d > 2 && yes("DET")) {
            if (ax == 0) ax = -1;
            if (ay == 0) ay = -1;
        }
        // Both position columns then hold the one list, so each row plots a variable against
        // itself.
        if (nx > 0) {
            for (std::int32_t i = 1; i <= nx; ++i) pos(kY, i) = pos(kX, i);
        } else {
            for (std::int32_t i = 1; i <= ny; ++i) pos(kX, i) = pos(kY, i);
            nx = ny;
        }
        ny = 0;
    } else if (nx > 0 && ny > 0 && yes("QQ")) {
        ax = ay = 0;
    }

    // The dimension whose members get their own mark, and the marks.
    s_ = ng > 1 ? kGroups : (ny > 1 ? kY : kX);
    if (c_ > 0) s_ = c_;
    const std::int32_t count_of[4] = {0, nx, ny, ng};
    const std::int32_t ns = count_of[s_];
    const auto count_given = logical("COUNT");
    if (count_given) lp_.set_flag(19, *count_given);
    std::optional<bool> name_given;
    Command labels;
    if (count_given && *count_given) {
        mark_ = Mark::count;
    } else if (name_given = logical("NAME"); name_given && *name_given) {
        lp_.set_flag(20, true);
        mark_ = Mark::name_given;
    } else {
        if (name_given) lp_.set_flag(20, false);
        // Labels are cleared for the marking dimension's members before CHAR or TEXT is read;
        // without either, the mark is a count only when there is no common axis and no group.
        for (std::int32_t i = 1; i <= std::min(ns, m_); ++i) w_.labels[static_cast<std::size_t>(i - 1)] = name8("");
        texts("CHAR", ns, labels);
        if (labels.given()) {
            mark_ = Mark::chars;
        } else {
            texts("TEXT", ns, labels);
            if (labels.given()) mark_ = Mark::text;
            else mark_ = (c_ == 0 && ng == 0) ? Mark::count : Mark::name_default;
        }
        if (labels.given()) {
            const std::int32_t k =
                std::min<std::int32_t>({labels.count, m_, static_cast<std::int32_t>(labels.tv.size())});
            for (std::int32_t i = 1; i <= k; ++i)
                w_.labels[static_cast<std::size_t>(i - 1)] = labels.tv[static_cast<std::size_t>(i - 1)];
        }
    }

    // Plot size and the statistics printed under the plots.
    const Command siz = read_command(kPara, "SIZ", 1, 2, p_.type(), 2);
    if (siz.given()) {
        // A plot is at least one step wide and one step tall: a size of 0
        // or less would leave the problem without its plots.
        const bool bad = (siz.has(0) && siz.iv[0] < 1) || (siz.has(1) && siz.iv[1] < 1);
        if (bad) {
            const auto shown = [&](std::size_t k) { return siz.has(k) ? std::to_string(siz.iv[k]) : std::string("*"); };
            // The size in use is kept, and named.
            command_error(
                "PLOT", "SIZE",
                {" SIZE = " + shown(0) + ", " + shown(1) +
                     " IS NOT ACCEPTABLE.  THE WIDTH AND THE HEIGHT ARE 1 OR MORE.",
                 " THE PLOTS KEEP THE SIZE IN USE, " + std::to_string(lp_[1]) + ", " + std::to_string(lp_[2]) + "."});
        } else {
            // A size given alone replaces only its own word, lp_[1] for the width or lp_[2] for
            // the height.
            if (siz.has(0)) lp_[1] = siz.iv[0];
            if (siz.has(1)) lp_[2] = siz.iv[1];
        }
    }
    const Command st = read_command(kPara, "ST", 8, 4, p_.type(), 4);
    if (st.given()) {
        lp_[3] = lp_[4] = lp_[5] = 0;
        for (std::int32_t i = 0; i < std::min<std::int32_t>(st.count, 4); ++i) {
            if (!st.has(static_cast<std::size_t>(i))) continue;
            const std::string_view v = name_view(st.tv[static_cast<std::size_t>(i)]);
            // COR yields to REG in whichever order they come: REG sets 2, and COR only raises the
            // word to 1.
            if (v.starts_with("COR")) lp_[3] = std::max(lp_[3], 1);
            else if (v.starts_with("REG")) lp_[3] = 2;
            else if (v.starts_with("LINE")) lp_[4] = 3;
            else if (v.starts_with("TILE")) lp_[5] = 4;
            else
                command_error("PLOT", "STATISTICS",
                              {" '" + std::string(v) + "'  IS NOT AN ACCEPTABLE VALUE.  THE STATISTICS ARE COR, REG,",
                               " LINE AND TILE."});
        }
    }

    // Unpaired lists of different lengths are cut to the shorter one.
    const bool paired = lp_.flag(14) || d > 0;
    // This branch runs when pairing holds, with no XCOM or YCOM and no distribution plot.
    if (d == 0 && !lp_.flag(16) && !lp_.flag(17) && !lp_.flag(15)) {
        if (nx != ny) {
            LINUP(4, 0);
            GETSEM(1,
                   "/ XVAR-LIST IS NOT THE SAME LENGTH AS THE YVAR-LIST./ THE MINIMUM OF THESE LIST LENGTHS WILL BE "
                   "USED FOR BOTH.//");
        }
        // The user's decision is asked even when the lengths are equal; an answer of 0 ends the
        // paragraph with no rows.
        std::int32_t answer = 1;
        IUSERR(answer, 0);
        if (answer == 0) {
            finish();
            return;
        }
        nx = ny = std::min(nx, ny);
    }
    lp_[6] = nx;
    lp_[7] = ny;

    // One row per plot: its X and Y variables, group and mark.
    const std::int32_t cnt[4] = {0, nx, ny, ng};
    const int* order = kOrder[e];
    // Under pairing the Y loop runs once and Y follows X's index.
    const auto loops = [&](int dim) {
        if (dim == kY && paired) return 1;
        return std::max(cnt[dim], 1);
    };
    const std::int32_t common_flag_word[4] = {0, 16, 17, 18};
    // Example: crossing with two X variables, three Y variables and no groups, in the default
    // order, gives the rows X1Y1, X2Y1, X1Y2 and so on, six in all.
    for (std::int32_t o = 1; o <= loops(order[2]) && !full_; ++o) {
        for (std::int32_t mi = 1; mi <= loops(order[1]) && !full_; ++mi) {
            for (std::int32_t in = 1; in <= loops(order[0]) && !full_; ++in) {
                std::int32_t idx[4] = {0, 0, 0, 0};
                idx[order[0]] = in;
                idx[order[1]] = mi;
                idx[order[2]] = o;
                if (paired) idx[kY] = idx[kX];
                const auto at = [&](int col, std::int32_t r) { return r >= 1 && r <= m_ ? pos(col, r) : 0; };
                // With one list empty, as after a distribution plot, X and Y both come from the
                // other column.
                const std::int32_t x = nx > 0 ? at(kX, idx[kX]) : at(kY, idx[kY]);
                const std::int32_t y = ny > 0 ? at(kY, idx[kY]) : at(kX, idx[kX]);
                const std::int32_t g = ng > 0 ? at(kGroups, idx[kGroups]) : 0;
                // Rows with no variable in place are skipped and take no plot number.
                if (x <= 0 || y <= 0) continue;
                ++p_number_;
                const Name8 label = mark_label(idx[s_], x, y, g);
                if (!add_row(x, y, g, label, nchar_of(label), ax, ay, xs, ys)) break;
                // Under the inner dimension's common switch, the number is taken back until the
                // last inner member, so all of them share one plot.
                if (lp_.flag(common_flag_word[order[0]]) && in < loops(order[0])) --p_number_;
            }
        }
    }
    // Section ends are written only while the table has room, so a table that fills here leaves
    // words 9 to 12 at 0.
    if (!full_) {
        lp_[9] = w_.rows;
        sections_2_to_4();
    }
    finish();
}

void Reader::finish() {
    // The paragraph's mark and name go, so that only text no command read
    // is reported; the buffer stays for the program's further reading.
    p_.finish();
    SHADOH(std::vector<Name8>{name8("///////")});
}

void Reader::sections_2_to_4() {
    const auto option = [&](std::size_t i) { return i <= w_.options.size() ? w_.options[i - 1] : 0; };
    const std::int32_t ng = lp_[8];
    const bool gcom = lp_.flag(18);
    // One row per group: the plot number rises with each group unless GCOM
    // puts all groups into one plot.
    const auto per_group = [&](std::int32_t x, std::int32_t y, std::int32_t ax, std::int32_t ay, std::int32_t ys) {
        const std::int32_t groups = std::max(ng, 1);
        for (std::int32_t g = 1; g <= groups && !full_; ++g) {
            const std::int32_t gval = ng > 0 && g <= m_ ? pos(kGroups, g) : 0;
            if (!gcom || g == 1) ++p_number_;
            Name8 label = name8("");
            if (mark_ == Mark::name_given && gval > 0 && gval <= m_)
                label = w_.group_names[static_cast<std::size_t>(gval - 1)];
            if ((mark_ == Mark::chars || mark_ == Mark::text) && g <= m_)
                label = w_.labels[static_cast<std::size_t>(g - 1)];
            add_row(x, y, gval, label, nchar_of(label), ax, ay, 1, ys);
        }
    };
    // Residual normal rows put option variable 3 on both axes, with X code 0 and Y code 100.
    if (residual_norm_) per_group(option(3), option(3), 0, 100, 1);
    // lp_[10] and lp_[11] are written whether or not their sections added rows; lp_[12] is written
    // only with RESID.
    lp_[10] = w_.rows;
    if (full_) return;
    if (option(3) > 0 && yes("DNORM")) per_group(option(3), option(3), -1, 100, 1);
    lp_[11] = w_.rows;
    if (full_) return;
    if (option(2) > 0 && option(3) > 0 && yes("RESID")) {
        const std::int32_t groups = std::max(ng, 1);
        for (std::int32_t g = 1; g <= groups && !full_; ++g) {
            const std::int32_t gval = ng > 0 && g <= m_ ? pos(kGroups, g) : 0;
            // Each group gets two rows, with Y scales 1 and 2 (LINEAR and SQUARE in scale's
            // numbering).
            for (std::int32_t ys = 1; ys <= 2 && !full_; ++ys) {
                ++p_number_;
                Name8 label = name8("");
                if (mark_ == Mark::name_given && gval > 0 && gval <= m_)
                    label = w_.group_names[static_cast<std::size_t>(gval - 1)];
                if ((mark_ == Mark::chars || mark_ == Mark::text) && g <= m_)
                    label = w_.labels[static_cast<std::size_t>(g - 1)];
                add_row(option(2), option(3), gval, label, nchar_of(label), -1, -1, 1, ys);
            }
        }
        lp_[12] = w_.rows;
    }
}

}  // namespace

// names holds n variable names, then m group names, then m labels; the spans in the result point
// into these vectors, so they hold only until the vectors are resized again.
PlotTableWork PlotTableArrays::work(std::int32_t n, std::int32_t m, std::int32_t capacity) {
    const auto sz = [](std::int64_t v) { return static_cast<std::size_t>(std::max<std::int64_t>(v, 0)); };
    names.resize(sz(n + 2 * static_cast<std::int64_t>(m)), name8(""));
    // The table and the positions start at 0 on each call, while resize keeps the names and the
    // bounds in minima and maxima, so kept bounds carry on to the next paragraph.
    table.assign(sz(static_cast<std::int64_t>(capacity) * kPlotRowWords), 0);
    positions.assign(sz(3 * static_cast<std::int64_t>(m)), 0);
    minima.resize(sz(2 * static_cast<std::int64_t>(n)), 0.0f);
    maxima.resize(sz(2 * static_cast<std::int64_t>(n)), 0.0f);
    PlotTableWork w;
    w.names = std::span<const Name8>(names).first(sz(n));
    w.group_names = std::span<Name8>(names).subspan(sz(n), sz(m));
    w.labels = std::span<Name8>(names).subspan(sz(n) + sz(m), sz(m));
    w.table = table;
    w.capacity = capacity;
    w.positions = positions;
    w.minima = minima;
    w.maxima = maxima;
    w.m = m;
    return w;
}

void GETPLT(PlotTableWork& w) {
    Reader r(w);
    r.run();
}

}  // namespace zolm
