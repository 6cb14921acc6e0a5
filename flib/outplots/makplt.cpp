#include "flib/outplots/makplt.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "flib/instructions/paragraphs/grpidx.h"
#include "flib/outplots/plot_hooks.h"
#include "flib/outplots/pltfil.h"
#include "flib/outplots/pltini.h"
#include "flib/outplots/pltprm.h"
#include "flib/outplots/pltprt.h"
#include "flib/outplots/pltszt.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/memory.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/numconv.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/problm.h"
#include "flib/runtime/base/records.h"
#include "flib/runtime/base/workspace.h"
#include "flib/runtime/base/wsarrays.h"
#include "flib/runtime/run/flunit.h"
#include "flib/runtime/run/listing.h"
#include "platform/kit/base/ending.h"
#include "platform/units/iostat.h"

namespace zolm {

namespace {

constexpr float kEndOfCases = -100.0f;

// The case scratch file(s) read case by case: values 1..nvalues from the
// first unit, nv2 further values from the second, the case number last.
// Values a record does not give are missing.
class CaseScan {
public:
    explicit CaseScan(const ScatterSection& s) : s_(s), x_(static_cast<std::size_t>(std::max(s.lcase, 1))) {
        REWINE(s.lun1);
        if (s.nv2 > 0 && s.lun2 > 0) REWINE(s.lun2);
    }
    // The next case the problem uses: a case whose use value is 0 or less
    // (USE, DELETE, OMIT) is kept in the scratch file for the case listing
    // but is neither plotted nor counted in a range.
    bool next() {
        auto& u = run_units();
        for (;;) {
            // A run told to end (SIGTERM, a hang-up) stops here, between
            // cases, as the data step does: the plots are not placed.
            kit::end_if_signalled();
            std::fill(x_.begin(), x_.end(), plot_big());
            if (u.read_record(s_.lun1, rec_) != units::IOS_OK || rec_.size() < 12) return false;
            std::int32_t caseno = 0;
            float use = 0;
            std::memcpy(&caseno, rec_.data() + 4, 4);
            std::memcpy(&use, rec_.data() + 8, 4);
            if (use <= kEndOfCases) return false;
            // The second unit holds a record for every case, used or not.
            const bool more = s_.nv2 > 0 && s_.lun2 > 0 && u.read_record(s_.lun2, rec2_) == units::IOS_OK;
            if (!(use > 0)) continue;
            copy(rec_, 12, 0, s_.nvalues);
            if (more) copy(rec2_, 0, s_.nvalues, s_.nv2);
            x_.back() = static_cast<float>(caseno);
            return true;
        }
    }
    // Variable v (from 1); missing outside the buffer.
    float value(std::int32_t v) const {
        return v >= 1 && v <= static_cast<std::int32_t>(x_.size()) ? x_[static_cast<std::size_t>(v - 1)] : plot_big();
    }
    std::span<const float> values() const { return x_; }

private:
    void copy(const std::vector<std::uint8_t>& rec, std::size_t from, std::int64_t at, std::int64_t n) {
        for (std::int64_t i = 0; i < n; ++i) {
            const std::size_t b = from + static_cast<std::size_t>(i) * 4;
            const std::int64_t k = at + i;
            if (b + 4 > rec.size() || k >= static_cast<std::int64_t>(x_.size()) - 1) break;
            std::memcpy(&x_[static_cast<std::size_t>(k)], rec.data() + b, 4);
        }
    }
    const ScatterSection& s_;
    std::vector<float> x_;
    std::vector<std::uint8_t> rec_, rec2_;
};

bool range_missing(const ScatterSection& s, std::int32_t v) {
    if (v < 1 || v > static_cast<std::int32_t>(s.minima.size()) || v > static_cast<std::int32_t>(s.maxima.size()))
        return false;
    return s.minima[static_cast<std::size_t>(v - 1)] > s.maxima[static_cast<std::size_t>(v - 1)];
}

// Minimum and maximum of every variable whose range is still to be found;
// missing values are left out. A bound stated alone (XMIN, XMAX, YMIN or
// YMAX, or a limit of the VARIABLE paragraph) is kept: only the end not
// stated (M in the minima, -M in the maxima) comes from the data.
void find_ranges(const ScatterSection& s) {
    const float big = plot_big();
    struct Wanted {
        std::int32_t v;
        bool lo, hi;  // the end is still to be found
        float dlo, dhi;
    };
    std::vector<Wanted> wanted;
    for (const PlotEntry& e : s.entries)
        for (std::int32_t v : {e.x, e.y})
            if (range_missing(s, v) &&
                std::none_of(wanted.begin(), wanted.end(), [v](const Wanted& w) { return w.v == v; })) {
                const auto i = static_cast<std::size_t>(v - 1);
                const bool lo = !(s.minima[i] < big), hi = !(s.maxima[i] > -big);
                // Both ends stated the wrong way round: the data widen them.
                if (!lo && !hi) wanted.push_back({v, true, true, s.minima[i], s.maxima[i]});
                else wanted.push_back({v, lo, hi, big, -big});
            }
    if (wanted.empty()) return;
    CaseScan scan(s);
    while (scan.next()) {
        for (Wanted& w : wanted) {
            const float x = scan.value(w.v);
            if (!(x > -big && x < big)) continue;
            w.dlo = std::min(w.dlo, x);
            w.dhi = std::max(w.dhi, x);
        }
    }
    for (const Wanted& w : wanted) {
        const auto i = static_cast<std::size_t>(w.v - 1);
        if (w.lo) s.minima[i] = w.dlo;
        if (w.hi) s.maxima[i] = w.dhi;
    }
}

float range_of(std::span<const float> r, std::int32_t v, float fallback) {
    return v >= 1 && v <= static_cast<std::int32_t>(r.size()) ? r[static_cast<std::size_t>(v - 1)] : fallback;
}

std::string name_of(const ScatterSection& s, std::int32_t v) {
    if (v < 1 || v > static_cast<std::int32_t>(s.names.size())) return std::string(8, ' ');
    const Name8& n = s.names[static_cast<std::size_t>(v - 1)];
    return std::string(n.data(), 8);
}

// The mark of the points a completed plot places again from its tallies
// (a count, probability or quantile axis), which no longer tell one entry's
// cases from another's: the entries' common label, or the counting marks
// when the entries of the plots (a GCOM or XCOM plot, a matrix row) are
// labelled differently.
PlotEntry completion_mark(std::span<const PlotEntry> entries) {
    PlotEntry e = entries.front();
    for (const PlotEntry& o : entries)
        if (o.llen != e.llen || o.label != e.label) return PlotEntry{};
    return e;
}

std::string f9(float v) {
    char b[32];
    std::snprintf(b, sizeof b, "%9.2f", static_cast<double>(v));
    return b;
}

}  // namespace

std::vector<PlotEntry> plot_entries(std::span<const std::int32_t> table) {
    std::vector<PlotEntry> out;
    for (std::size_t r = 0; r + 12 <= table.size(); r += 12) {
        const std::int32_t* w = table.data() + r;
        PlotEntry e;
        e.plot = w[0];
        e.x = w[1];
        e.y = w[2];
        e.group = w[3];
        e.grouping = w[4];
        e.llen = std::clamp(w[5], 0, 8);
        e.label.resize(8);
        std::memcpy(e.label.data(), &w[6], 8);
        e.kx = w[8];
        e.ky = w[9];
        e.itrx = w[10];
        e.itry = w[11];
        out.push_back(std::move(e));
    }
    return out;
}

void PLTSCA(const ScatterSection& s) {
    if (s.kplot < 1 || s.per_plot < 1 || s.wpp < kPlotHeader) return;
    find_ranges(s);
    const float big = plot_big();
    const auto& set_words = lpplot();
    std::vector<std::int32_t> set;
    for (int w = 3; w <= 20; ++w) set.push_back(set_words[w]);
    const bool debug = pcunits().ndebug() > 2;
    const auto plot_at = [&](std::int64_t k) {
        return PlotArray(s.images.subspan(static_cast<std::size_t>(k * s.wpp), static_cast<std::size_t>(s.wpp)));
    };
    const auto entry = [&](std::int64_t plot, std::int64_t j) -> const PlotEntry& {
        return s.entries[static_cast<std::size_t>(plot * s.per_plot + j)];
    };

    // The matrix's plots in the work file: the first one's number and how
    // many were opened there.
    std::int32_t first_number = 0, numbered = 0;
    for (std::int32_t first = 0; first < s.total; first += s.kplot) {
        const std::int32_t count = std::min(s.kplot, s.total - first);
        // Frames: each plot's entries joined over their ranges.
        for (std::int32_t k = 0; k < count; ++k) {
            const PlotEntry& e0 = entry(first + k, 0);
            float xlo = big, xhi = -big, ylo = big, yhi = -big;
            for (std::int32_t j = 0; j < s.per_plot; ++j) {
                const PlotEntry& e = entry(first + k, j);
                xlo = std::min(xlo, range_of(s.minima, e.x, big));
                xhi = std::max(xhi, range_of(s.maxima, e.x, -big));
                ylo = std::min(ylo, range_of(s.minima, e.y, big));
                yhi = std::max(yhi, range_of(s.maxima, e.y, -big));
            }
            // A variable without any valid value has no range: the frame
            // builder marks the axis as of zero range, the mark is turned
            // into that of an axis without values, and the plot is reported
            // instead of drawn.
            const bool no_x = xlo > xhi, no_y = ylo > yhi;
            if (no_x) xlo = xhi = 0;
            if (no_y) ylo = yhi = 0;
            PlotArray f = plot_at(k);
            std::int32_t ia = 0;
            PLTINI(f, f.size(), ia, e0.kx, e0.ky, xlo, xhi, s.width, name_of(s, e0.x), 8, e0.itrx, ylo, yhi, s.height,
                   name_of(s, e0.y), 8, e0.itry);
            // An axis without any value is reported as such, not as one
            // whose values are all the same.
            if (f.I(1) == -1 || f.I(1) == -2) {
                if (no_x) f.set(1, kNoHorizontalValues);
                else if (no_y) f.set(1, kNoVerticalValues);
            }
            if (f.I(33) > 0) {
                if (first_number == 0) first_number = f.I(33);
                ++numbered;
            }
        }
        // Points: every case in every plot of the pass that takes its group.
        CaseScan scan(s);
        std::vector<PlotArray> plots;
        for (std::int32_t k = 0; k < count; ++k) plots.push_back(plot_at(k));
        while (scan.next()) {
            for (std::int32_t k = 0; k < count; ++k) {
                for (std::int32_t j = 0; j < s.per_plot; ++j) {
                    const PlotEntry& e = entry(first + k, j);
                    if (e.grouping > 0) {
                        const std::array<std::int32_t, 1> list{e.grouping};
                        std::array<std::int32_t, 1> g{0};
                        GINDEW(scan.values(), list, g, 1);
                        if (g[0] != e.group) continue;
                    }
                    const std::array<float, 1> x{scan.value(e.x)}, y{scan.value(e.y)};
                    PLTFIL(plots[static_cast<std::size_t>(k)], x, 1, y, 1, 1, e.llen, e.label);
                }
            }
        }
        // Printing.
        if (!s.matrix) {
            for (std::int32_t k = 0; k < count; k += 2) {
                if (k > 0) {
                    std::int32_t answer = 1;
                    IUSERR(answer, 2);
                    if (answer == 0) return;
                }
                const bool two = k + 1 < count;
                const auto entries_of = [&](std::int32_t plot) {
                    return s.entries.subspan(static_cast<std::size_t>(plot * s.per_plot),
                                             static_cast<std::size_t>(s.per_plot));
                };
                const PlotEntry a = completion_mark(entries_of(first + k));
                const PlotEntry b = completion_mark(entries_of(first + (two ? k + 1 : k)));
                PLTPRA(1, plots[static_cast<std::size_t>(k)], a.llen, a.label, two ? 1 : 0,
                       two ? &plots[static_cast<std::size_t>(k + 1)] : nullptr, b.llen, b.label, set);
            }
        } else {
            const std::int32_t per_line = std::max(1, s.per_line);
            // Each line of the matrix is one row; a row of more than ten
            // plots is refused by the row printer with its message.
            for (std::int32_t k = 0, np = 0; k < count; k += np) {
                np = std::min(per_line - k % per_line, count - k);
                const std::int32_t at = first + k;
                // A row alone is printed whole, as the last row.
                const std::int32_t row = at + np >= s.total ? 3 : (at == 0 ? 1 : 2);
                const PlotEntry& e = entry(at, 0);
                const PlotEntry mark = completion_mark(s.entries.subspan(static_cast<std::size_t>(at * s.per_plot),
                                                                         static_cast<std::size_t>(np * s.per_plot)));
                if (debug) {
                    LINUP(1, 0);
                    listing_line(" PLOTS PER ROW" + fmt_i(np, 3) + "  PLOT NUMBER" + fmt_i(at + 1, 3) + "   YVAR" +
                                 fmt_i(e.y, 4));
                    const PlotArray f = plot_at(k);
                    std::string l1 = " PLOT'S FIRST 14 LOCATIONS", l2 = std::string(26, ' ');
                    for (int w = 1; w <= 8; ++w) l1 += f9(f.F(w));
                    for (int w = 9; w <= 14; ++w) l2 += f9(f.F(w));
                    LINUP(2, 0);
                    listing_line(l1);
                    listing_line(l2);
                }
                PLTP10(row, np, s.images.subspan(static_cast<std::size_t>(k * s.wpp)), s.wpp, set, mark.llen,
                       mark.label);
            }
        }
    }
    // The whole matrix goes to the viewer as one group, row by row as it
    // was printed; a matrix whose last row is short, or one some of whose
    // plots could not be opened, goes as a single row.
    if (s.matrix && plot_work_files() && numbered > 0) {
        const std::int32_t per_line = std::max(1, s.per_line);
        std::int32_t across = numbered, down = 1;
        if (numbered == s.total && s.total % per_line == 0) {
            across = per_line;
            down = s.total / per_line;
        }
        PlotArray f = plot_at(0);
        f.set(33, first_number);
        services().plot_files.close_matrix(f.words(), across, down, s.width);
    }
}

void MAKPLT(std::int32_t j1, std::int32_t j2, std::int32_t j3, std::int32_t jtab, std::int32_t j5, std::int32_t j6,
            std::int32_t lun1, std::int32_t lun2, std::int32_t nv2, std::int32_t lcase) {
    LPPLOT& lp = lpplot();
    const std::vector<PlotEntry> entries = plot_entries(ws::ints(jtab));
    const std::vector<Name8> names = ws::blanked_names(j1);
    // The ranges found in the data serve this call's sections only: the
    // arrays keep the stated bounds alone, so that the next problem's
    // plots are scaled on its own data.
    std::vector<float> minima = ws::floats(j2), maxima = ws::floats(j3);
    const bool matrix_on_entry = lp.flag(13);
    const bool debug = pcunits().ndebug() > 2;
    RECORD(j5, std::max(lcase, 1), 0);
    const auto rows = static_cast<std::int32_t>(entries.size());
    for (int k = 1; k <= 4; ++k) {
        if (k == 2) lp.set_flag(13, false);
        const std::int32_t start = std::clamp(k == 1 ? 0 : lp[7 + k], 0, rows);
        const std::int32_t end = std::clamp(lp[8 + k], 0, rows);
        const std::int32_t n = end - start;
        if (n <= 0) continue;
        const std::span<const PlotEntry> sec(entries.data() + start, static_cast<std::size_t>(n));
        // Repeat frequencies: the first run of equal plot numbers, X
        // variables, Y variables and group codes.
        const auto run = [&](auto field) {
            std::int32_t r = 1;
            while (r < n && field(sec[static_cast<std::size_t>(r)]) == field(sec[0])) ++r;
            return r;
        };
        const std::int32_t per_plot = run([](const PlotEntry& e) { return e.plot; });
        const std::int32_t fx = run([](const PlotEntry& e) { return e.x; });
        const std::int32_t fy = run([](const PlotEntry& e) { return e.y; });
        const std::int32_t fg = run([](const PlotEntry& e) { return e.group; });
        const std::int32_t total = n / per_plot;
        std::int32_t per_line = n;
        for (std::int32_t f : {fx, fy, fg})
            if (f > per_plot) per_line = std::min(per_line, f);
        per_line /= per_plot;
        if (total > 1) per_line = std::max(per_line, 2);
        if (lp.flag(13) && (lp[6] <= 1 || lp.flag(16)) && (lp[8] <= 1 || lp.flag(18))) per_line = 1;

        const std::int32_t javail = MXLNTH(1, 1, 0);
        std::int32_t kwide = 0, ktall = 0, kplot = 0, kavail = 0, kerror = 0;
        PLTSZT(lp[1], lp[2], -per_line, javail, sec[0].kx, sec[0].ky, kwide, ktall, kplot, kavail, kerror);
        if (kerror < 0 || kplot < 1) {
            // The sizing has said why (a bad size, too little memory).
            LINUP(2, 0);
            listing_line(" PLOT CAN NOT BE PRODUCED.");
            continue;
        }
        const std::int32_t wpp = kavail / kplot;
        kplot = std::min((kplot / per_line) * per_line, total);
        if (kplot < 1) kplot = std::min(total, 1);
        if (debug) {
            const std::pair<const char*, std::int32_t> lines[] = {
                {" NUMBER OF TABLE ENTRY PER PLOT", per_plot}, {"    X VARIABLE REPEAT FREQUENCY", fx},
                {"    Y VARIABLE REPEAT FREQUENCY", fy},       {"   GROUP INDEX REPEAT FREQUENCY", fg},
                {"       NUMBER OF PLOTS PER LINE", per_line}, {"       NUMBER OF PLOTS PER PASS", kplot},
                {"       NUMBER OF WORDS PER PLOT", wpp},      {"          TOTAL NUMBER OF PLOTS", total}};
            for (const auto& [text, v] : lines) {
                LINUP(2, 0);
                listing_line(text);
                listing_line(fmt_i(v, 5));
            }
        }
        RECORD(j6, kplot * wpp, 0);
        if (ws::size(j6) < kplot * wpp) continue;
        ScatterSection s;
        s.lun1 = lun1;
        s.nvalues = problm().ntotal;
        s.lun2 = lun2;
        s.nv2 = nv2;
        s.lcase = lcase;
        s.minima = minima;
        s.maxima = maxima;
        s.images = std::span<std::int32_t>(&memory().IB(ws::word(j6, 1)), static_cast<std::size_t>(kplot * wpp));
        s.wpp = wpp;
        s.entries = sec;
        s.names = names;
        s.kplot = kplot;
        s.per_plot = per_plot;
        s.per_line = per_line;
        s.total = total;
        s.width = kwide;
        s.height = ktall;
        s.matrix = lp.flag(13);
        PLTSCA(s);
    }
    lp.set_flag(13, matrix_on_entry);
    for (std::int32_t j : {j6, j5, jtab})
        if (ws::size(j) > 0) RESYZE(j, 0, -1, 2);
}

}  // namespace zolm
