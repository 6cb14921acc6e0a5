/*
 * Prints one row of a plot matrix. Every frame is first checked against the first plot, then each
 * image line is joined across the plots and written to the listing. part cuts each plot's share of
 * a line, and failed reports frames that cannot be printed. PLTSTM builds the optional statistics
 * text, whose 10-character pieces are appended line by line. PLTP10 completes plots stored one
 * after another in a word array and passes them to PLTPRM, which must come last because it relies
 * on the frames being complete.
 */
#include "flib/outplots/pltprm.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "flib/outplots/plot_hooks.h"
#include "flib/outplots/pltqqq.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/numconv.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/run/listing.h"
#include "platform/kit/base/trim.h"

namespace zolm {

namespace {

// The row's part of image line `line` of plot k (0 the first plot): the
// whole line of the first, columns 11..NX+12 of the others; `before` is the
// character the line so far ends with.
std::string part(const PlotArray& f, std::size_t k, std::int64_t line, bool cut_labels, char before) {
    const std::int64_t nx = f.I(9);
    // Only the first plot keeps its left columns, which hold the vertical labels that all the
    // plots of the row share.
    std::string s = image_chars(f, line, k == 0 ? 1 : 11, nx + 12);
    // A tick label that begins left of the plot's first printed column
    // would be cut, and one that begins right after the label of the plot
    // on its left would read as one number with it: it is blanked.
    if (k > 0 && cut_labels) {
        const std::string left = image_chars(f, line, 9, 10);
        const bool touches = before != ' ' && !s.empty() && s[0] != ' ';
        if (left.find_first_not_of(' ') != std::string::npos || touches) {
            // Blanking stops at the first blank or after six characters, so only the label's
            // leading run is removed.
            for (std::size_t i = 0; i < 6 && i < s.size() && s[i] != ' '; ++i) s[i] = ' ';
        }
    }
    return s;
}

// Reports a frame that cannot be printed. Word 7, word 8 and word 10 must equal the first plot's
// exactly, or the shared vertical labels would not fit this plot.
bool failed(const PlotArray& first, const PlotArray& f) {
    const std::int32_t kind = f.I(1);
    if (kind == -1 || kind == kNoHorizontalValues) {
        LINUP(3, 0);
        listing_line(kind == -1 ? " DATA TO BE PLOTTED ON HORIZONTAL AXIS HAVE ZERO RANGE."
                                : " ALL DATA TO BE PLOTTED ON HORIZONTAL AXIS ARE MISSING.");
        listing_line(" PLOT CAN NOT BE PRODUCED.");
        return true;
    }
    if (kind == 0) {
        LINUP(3, 0);
        listing_line(" NOT ENOUGH ROOM IN MEMORY FOR THE PLOT IMAGE.       ");
        listing_line(" PLOT CAN NOT BE PRODUCED.");
        return true;
    }
    if (f.F(7) != first.F(7) || f.F(8) != first.F(8) || f.F(10) != first.F(10)) {
        LINUP(3, 0);
        listing_line(" VERTICAL AXIS DOES NOT MATCH.");
        return true;
    }
    return false;
}

}  // namespace

std::string PLTSTM(std::span<PlotArray* const> plots, std::int32_t np) {
    std::array<char, 120> line;
    line.fill(' ');
    const std::string head = "  N     R ";
    std::copy(head.begin(), head.end(), line.begin());
    const std::int32_t count = std::min<std::int32_t>(np, static_cast<std::int32_t>(plots.size()));
    // At most ten plots get fields, and the tenth ends at column 110 of the 120.
    for (std::int32_t k = 1; k <= count && k <= 10; ++k) {
        const PlotArray& f = *plots[static_cast<std::size_t>(k - 1)];
        float r = 0;
        // Word 19 over the root of the product of words 17 and 18; if either of those is 0, r
        // stays 0.
        if (f.F(17) != 0 && f.F(18) != 0) r = f.F(19) / std::sqrt(f.F(17) * f.F(18));
        // Written with a negation so that NaN, for which the comparison is false, also prints as
        // 0.
        if (!(std::fabs(r) >= 1e-8f)) r = 0;
        ITOA(line, f.I(26), 10 * k + 1, 4);
        FTOAF(line, r, 10 * k + 6, 5, 2);
    }
    return std::string(line.begin(), line.end());
}

void PLTPRM(std::int32_t np, std::span<PlotArray* const> plots, std::int32_t irow) {
    // These checks on the first plot come before the count check, so a vertical-axis failure is
    // reported even when np is out of range.
    if (np >= 1 && !plots.empty() && plots[0]->I(1) == -2) {
        LINUP(0, 3);
        GETSEM(1, "/ DATA TO BE PLOTTED ON VERTICAL AXIS HAVE ZERO RANGE.  PLOT CAN NOT BE PRODUCED.//");
        return;
    }
    if (np >= 1 && !plots.empty() && plots[0]->I(1) == kNoVerticalValues) {
        LINUP(0, 3);
        GETSEM(1, "/ ALL DATA TO BE PLOTTED ON VERTICAL AXIS ARE MISSING.  PLOT CAN NOT BE PRODUCED.//");
        return;
    }
    if (np < 1 || np > 10 || static_cast<std::size_t>(np) > plots.size()) {
        LINUP(0, 2);
        GETSEM(1, "/ THE NUMBER OF PLOTS EXCEEDS TEN OR IS NOT POSITIVE.//");
        return;
    }
    const PlotArray& first = *plots[0];
    // The plots are closed in the work file and checked from the last to the first, and the first
    // failure found ends the row before anything is printed.
    for (std::int32_t k = np; k >= 1; --k) {
        PlotArray& f = *plots[static_cast<std::size_t>(k - 1)];
        if (plot_work_files()) services().plot_files.pydata(f.words(), 0, 0, {0, 0, 0, 0}, "(PLTPRM)", -1);
        if (failed(first, f)) return;
    }
    // Without character plots, only the work-file step above happens.
    if (!character_plots()) return;

    // For example, irow 103 is the last row with the statistics column, and irow 2 is a middle row
    // without it.
    const std::int32_t row = irow % 100;
    const bool stats = irow >= 100;
    const std::string column = stats ? PLTSTM(plots, np) : std::string();
    const std::int64_t ny = first.I(10);
    bool last = row == 3;
    // A row that is not the last leaves out the image's last five lines, so those lines appear
    // only under the last row.
    std::int64_t lines = last ? first.I(3) : first.I(3) - 5;
    auto& u = pcunits();
    const auto left = [&] { return static_cast<std::int64_t>(u.page_length()) - u.page_lines(); };
    // A page is started for the first row, or when the rest of the page is shorter than this row.
    bool block = row == 1 || left() < lines;
    if (block) PRTPAG();
    // If two rows, the header block and five spare lines do not fit, this row is printed as a last
    // row. For example, with 40 lines and 60 left on the page, 80 + 5 = 85 > 60.
    if (2 * lines + (block ? 4 : 0) + 5 > left()) {
        last = true;
        lines = first.I(3);
        block = false;
    }
    // stats_piece picks the 10-character piece of the statistics column; -1, or anything beyond
    // np, gives blanks.
    const auto print = [&](std::int64_t line, bool labels, std::int64_t stats_piece) {
        std::string text;
        for (std::int32_t k = 0; k < np; ++k)
            text += part(*plots[static_cast<std::size_t>(k)], static_cast<std::size_t>(k), line, labels,
                         text.empty() ? ' ' : text.back());
        if (stats) {
            std::string piece(10, ' ');
            if (stats_piece >= 0 && stats_piece <= np)
                piece = column.substr(static_cast<std::size_t>(stats_piece) * 10, 10);
            text += piece;
        }
        text.resize(kit::trim_right(text).size());
        LINUP(1, 0);
        listing_line(" " + text);
    };
    if (block) {
        // A first row prints lines ny+7 down to ny+4 from below its frame above the row, bottom
        // line first; lines ny+4 and ny+5 get the tick-label blanking.
        for (std::int64_t line : {ny + 7, ny + 6, ny + 5, ny + 4}) print(line, line == ny + 4 || line == ny + 5, -1);
    }
    for (std::int64_t line = 1; line <= lines; ++line) {
        const bool labels = last && (line == ny + 4 || line == ny + 5);
        print(line, labels, line - 2);
    }
}

void PLTP10(std::int32_t nrow, std::int32_t np, std::span<std::int32_t> w, std::int64_t wpp,
            std::span<const std::int32_t> set, std::int32_t llen, std::string_view ltxt) {
    const auto setting = [&](std::size_t k) { return k < set.size() ? set[k] : 0; };
    std::vector<PlotArray> arrays;
    std::vector<PlotArray*> plots;
    // This is how many wpp-word plots fit in w; if wpp is not positive, the count is none.
    const std::int64_t fit = wpp > 0 ? static_cast<std::int64_t>(w.size()) / wpp : 0;
    const std::int64_t count = std::min<std::int64_t>({std::max(np, 0), 10, fit});
    arrays.reserve(static_cast<std::size_t>(count));
    for (std::int64_t k = 0; k < count; ++k) {
        arrays.emplace_back(w.subspan(static_cast<std::size_t>(k * wpp), static_cast<std::size_t>(wpp)));
        complete_tallied_plot(arrays.back(), setting(2), llen, ltxt);
    }
    // Pointers are taken only after the vector has stopped growing.
    for (PlotArray& f : arrays) plots.push_back(&f);
    // np, not the fitted count, is passed, so a w too short for np plots is reported as exceeding
    // ten or not positive.
    PLTPRM(np, plots, nrow + (setting(0) > 0 ? 100 : 0));
}

}  // namespace zolm
