/*
 * Draws the selected plots into one frame scaled by the first plot's axes, then hands the picture
 * to PXEDPLOT until a command ends it. Every plot passes through the single pxheader() buffer, so
 * each step that reads the first plot reloads it with PXGETBUF after others were loaded. The first
 * plot's axis table and tick labels are saved on entry; Reset and Cancel put them back and store
 * them, Redraw stores edits and draws again, and Print loads the hardcopy driver and draws once
 * more. ptcount comes back with -1 for each plot whose point count differs from the first one
 * drawn.
 */
#include "plot/editor/pxplot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "flib/runtime/records.h"
#include "plot/editor/pxglobal.h"
#include "plot/editor/pxpltpts.h"
#include "plot/editor/pxwork.h"
#include "plot/graphics/ggaxis.h"
#include "plot/graphics/ggdevice.h"
#include "plot/graphics/ggdraw.h"
#include "plot/graphics/gghcopy.h"
#include "plot/graphics/gglegend.h"
#include "plot/graphics/ggrecords.h"
#include "plot/graphics/ggscreen.h"
#include "plot/graphics/pltndx.h"
#include "sx/sxscreen.h"

namespace zolm {

namespace {

// A header's count or exponent word, kept to what the axis routines take
// (a damaged header holds any value).
std::int32_t whole(float v) { return std::isfinite(v) ? static_cast<std::int32_t>(std::clamp(v, -99.0f, 99.0f)) : 0; }

// Page position and extent of the frame around the axes, x in element 0 and y in element 1.
struct Frame {
    std::array<float, 2> origin;
    std::array<float, 2> size;
};

// Each side of the frame is the axis length plus a margin at both ends; origin 1, margin 0.25 and
// length 6 give a size of 6.5 with the axis scaled from 1.25 to 7.25.
Frame frame() {
    GGSTATE& g = ggstate();
    return {{g.axsiz(1, 1), g.axsiz(1, 2)}, {2 * g.axsiz(3, 1) + g.axsiz(2, 1), 2 * g.axsiz(3, 2) + g.axsiz(2, 2)}};
}

// A key typed while drawing: Escape stops the drawing; other keys stay
// for the command loop.
bool escape_waiting() {
    // peek_key leaves the key queued; only Escape is taken off with wait_key.
    const auto key = sx_kit().peek_key();
    if (!key || key->scan != kit::scan::kEsc) return false;
    sx_kit().wait_key();
    return true;
}

std::string used(const char* text, std::size_t n) {
    std::string s(text, n);
    // For an all-blank text find_last_not_of gives npos, npos + 1 wraps to 0 and the whole string
    // is erased, so label then draws nothing.
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

void label(float x, float y, float h, int path, int pen, const std::string& text, int just, int vjust) {
    // An empty text skips the pen move as well as the text.
    if (text.empty()) return;
    GGMOVE(x, y, 0);
    GGTEXT(h, path, static_cast<std::int16_t>(pen), text, static_cast<int>(text.size()), just, vjust);
}

// The legend's view of a curve slot, from the header's symbol table.
LegendSlot legend_slot(const PXHEADER& h, int slot) {
    // Copies of the const header's symbol table and curve count are what PLTNDX gets.
    auto symbol = h.Symbol;
    std::int16_t ncurve = h.Ncurve;
    // The curve code's first character is the slot offset by 31, padded with three blanks.
    const Text<4> code{static_cast<char>(slot + 31), ' ', ' ', ' '};
    const CurveAttributes a = PLTNDX(code, symbol, ncurve, 16, false);
    return {a.curve, a.Lintyp, a.Linpat, a.lincolor, a.Symcode, a.Symcolor};
}

// The frame, its tick labels, legend and texts around the plots.
bool draw_axes_and_labels(const Frame& f, bool labels) {
    GGSTATE& g = ggstate();
    PXHEADER& h = pxheader();
    // Without labels: scale both axes and draw the four sides; with labels: tick labels, legend
    // and the three texts.
    if (!labels) {
        for (int i = 1; i <= 2; ++i) {
            const float start = g.axsiz(1, i) + g.axsiz(3, i);
            // Maps axis i's shown range, rows 1 and 2 of the axis table, onto the page from start
            // to start plus the axis length.
            GGSCAL(i, start, start + g.axsiz(2, i), px_axis(h, 1, i), px_axis(h, 2, i));
        }
        // Tick step is row 3 of the axis table times GGdel for that axis.
        const float sx = px_axis(h, 3, 1) * g.GGdel[0], sy = px_axis(h, 3, 2) * g.GGdel[1];
        const bool lx = px_axis(h, 4, 1) > 0, ly = px_axis(h, 4, 2) > 0;
        // Bottom, left, right and top sides in that order; the right side starts at origin plus
        // width, the top at origin plus height.
        GGAXIS(f.origin[0], f.origin[1], g.axsiz(2, 1), sx, -1, g.axsiz(3, 1), lx);
        GGAXIS(f.origin[0], f.origin[1], g.axsiz(2, 2), sy, 2, g.axsiz(3, 2), ly);
        GGAXIS(f.origin[0] + f.size[0], f.origin[1], g.axsiz(2, 2), sy, -2, g.axsiz(3, 2), ly);
        GGAXIS(f.origin[0], f.origin[1] + f.size[1], g.axsiz(2, 1), sx, 1, g.axsiz(3, 1), lx);
        return true;
    }
    for (int i = 1; i <= 2; ++i) {
        std::vector<std::string> ticks;
        // Each axis has 16 tick labels: x uses entries 0-15, y entries 16-31.
        for (int k = 0; k < 16; ++k) {
            const auto& t = h.TICLAB[static_cast<std::size_t>(16 * (i - 1) + k)];
            ticks.emplace_back(t.begin(), t.end());
        }
        const float step = px_axis(h, 3, i) * g.GGdel[static_cast<std::size_t>(i - 1)];
        GGAXLB(f.origin[0], f.origin[1], g.axsiz(2, i), step, i == 1 ? -1 : 2, g.axsiz(3, i), ticks,
               whole(px_axis(h, 9, i)), whole(px_axis(h, 10, i)));
        // Escape between the axes returns false, which PXPLOT treats as a cancel.
        if (escape_waiting()) return false;
    }
    std::vector<std::string> legend;
    for (const auto& t : h.Legend) legend.emplace_back(t.begin(), t.end());
    std::array<std::int32_t, 64> numbers{};
    // Curve numbers for the legend are Symbol entries 128 to 191.
    for (std::size_t c = 0; c < 64; ++c) numbers[c] = h.Symbol[128 + c];
    // The callback reads this snapshot, not the live buffer.
    const PXHEADER header = h;
    GGLEGEND(legend, h.NLEG, std::span<const float, 30>(h.Axis), f.origin, f.size, numbers,
             [&header](int slot) { return legend_slot(header, slot); });

    // X label and title are centred on the x axis's midpoint.
    const float xl = f.origin[0] + g.axsiz(3, 1) + 0.5f * g.axsiz(2, 1);
    // X label sits below the frame by two character heights and two Vspace, and half a height
    // further when row 4 of the x axis is positive.
    float yl = f.origin[1] - g.hchar(1) - g.hchar(2) - 2 * g.Vspace;
    if (px_axis(h, 4, 1) > 0) yl -= 0.5f * g.hchar(2);
    label(xl, yl, g.hchar(3), 0, g.pencode(3), used(h.Xlabel.data(), h.Xlabel.size()), 0, 1);
    float yt;
    if (g.Titloc == 1) {
        // With GGres[1] 100 and GGsize[1] 8, the title may go no higher than 7.99, one device unit
        // below the page top.
        const float page = g.GGres[1] > 0 ? g.GGsize[1] - 1 / g.GGres[1] : g.GGsize[1];
        yt = std::min(f.origin[1] + f.size[1] + g.hchar(4) + g.hchar(1) + 2 * g.Vspace, page);
    } else {
        // Any other Titloc puts the title below the x label, but never lower than one title height
        // plus Vspace above the page bottom.
        yt = std::max(yl - g.hchar(3) - g.Vspace, g.hchar(4) + g.Vspace);
    }
    label(xl, yt, g.hchar(4), 0, g.pencode(4), used(h.Title.data(), h.Title.size()), 0, 1);
    // Y label starts one device unit from the left edge, drawn on path 3 and centred on the y
    // axis's midpoint.
    const float xy = g.GGres[0] > 0 ? 1 / g.GGres[0] : 0;
    label(xy, f.origin[1] + g.axsiz(3, 2) + 0.5f * g.axsiz(2, 2), g.hchar(3), 3, g.pencode(3),
          used(h.Ylabel.data(), h.Ylabel.size()), -1, 0);
    return true;
}

// First plot's axis table and tick labels as they were on entry, restored on Reset and Cancel.
struct Saved {
    std::array<float, 30> axis;
    std::array<Text<8>, 32> ticlab;
};

}  // namespace

void PXPLOT(std::span<const std::int16_t> selection, std::span<std::int32_t> ptcount, int npick, int thisplot,
            int& function) {
    GGSTATE& g = ggstate();
    // npick is kept within both spans and thisplot within 0..npick, where 0 means draw every pick.
    npick = std::clamp<int>(npick, 0, static_cast<int>(std::min(selection.size(), ptcount.size())));
    thisplot = std::clamp(thisplot, 0, npick);
    // Any early return reports a cancel.
    function = kPlotCancel;
    if (npick == 0) return;
    // The frame's plot is thisplot's pick, or the first pick when thisplot is 0.
    const int k = std::max(1, thisplot);
    const std::int16_t first = selection[static_cast<std::size_t>(k - 1)];
    PXGETBUF(first);
    std::fill_n(ptcount.begin(), npick, 0);
    const Saved saved{pxheader().Axis, pxheader().TICLAB};

    bool qerror = false;
    std::string font;
    GGLODFNT(qerror, font);
    if (qerror) {
        gg_clear_rows(0, 24);
        gg_write(0, 0, "Bad Font " + font);
        gg_write(1, 0, "Using BitMap Font.  Press any key...");
        gg_wait_key();
    }
    // Output counts as hardcopy when exporting or when the loaded device is anything but device 1.
    auto hardcopy = [&g] { return g.Qexport || ggluns().Kpdev != 1; };
    if (hardcopy()) {
        gg_clear_rows(0, 24);
        sx_kit().set_cursor(1, 1);
    }

    for (;;) {
        // Reloaded on each pass because the drawing loop leaves another plot in the buffer.
        PXGETBUF(first);
        GGON(ptflags().Topost);
        // With no device loaded or Qgraph off the pass draws nothing and ends as a cancel.
        bool cancelled = ggluns().Kpdev == 0 || !g.Qgraph;
        const Frame f = frame();
        // jdfirst becomes the smallest Npdata over the plots seen.
        std::int32_t jdfirst = std::numeric_limits<std::int32_t>::max();
        std::int16_t reference = 0;
        if (!cancelled) {
            draw_axes_and_labels(f, false);
            PXHEADER& h = pxheader();
            // Every plot is drawn in the first plot's shown ranges; its own ranges are put back
            // right after PXPLTPTS.
            const std::array<float, 4> range{px_axis(h, 1, 1), px_axis(h, 2, 1), px_axis(h, 1, 2), px_axis(h, 2, 2)};
            const int from = thisplot > 0 ? thisplot : 1, to = thisplot > 0 ? thisplot : npick;
            for (int i = from; i <= to && !cancelled; ++i) {
                if (escape_waiting()) {
                    cancelled = true;
                    break;
                }
                PXGETBUF(selection[static_cast<std::size_t>(i - 1)]);
                PXHEADER& p = pxheader();
                const std::array<float, 4> own{px_axis(p, 1, 1), px_axis(p, 2, 1), px_axis(p, 1, 2), px_axis(p, 2, 2)};
                px_axis(p, 1, 1) = range[0];
                px_axis(p, 2, 1) = range[1];
                px_axis(p, 1, 2) = range[2];
                px_axis(p, 2, 2) = range[3];
                const std::int16_t ncurve = p.Ncurve, numpts = p.Numpts;
                PXPLTPTS(p.Ncurve == 0, f.origin, f.size);
                px_axis(p, 1, 1) = own[0];
                px_axis(p, 2, 1) = own[1];
                px_axis(p, 1, 2) = own[2];
                px_axis(p, 2, 2) = own[3];
                // The header is stored again when it had no curves or the drawing changed its
                // point count.
                if (ncurve == 0 || p.Numpts != numpts) PXPUTBUF(p.Nplot);
                // The first plot drawn sets the reference point count; a later plot with another
                // count gets -1 in ptcount.
                if (i == from) {
                    reference = p.Numpts;
                } else if (p.Numpts != reference) {
                    ptcount[static_cast<std::size_t>(i - 1)] = -1;
                }
                jdfirst = std::min(jdfirst, p.Npdata);
            }
            PXGETBUF(first);
            // Labels, legend and titles come from the first plot; Escape during them cancels.
            if (!cancelled) cancelled = !draw_axes_and_labels(f, true);
        }
        if (cancelled) {
            function = kPlotCancel;
        } else if (hardcopy()) {
            function = kPlotLeave;
            GGFLUSH(ptflags().Topost);
            return;
        } else {
            // With one plot drawn, the other picks are still compared by point count, skipping
            // those with none, and counted into jdfirst.
            if (thisplot > 0) {
                for (int i = 1; i <= npick; ++i) {
                    if (i == thisplot) continue;
                    PXGETBUF(selection[static_cast<std::size_t>(i - 1)]);
                    const PXHEADER& p = pxheader();
                    if (p.Numpts > 0 && p.Numpts != reference) ptcount[static_cast<std::size_t>(i - 1)] = -1;
                    jdfirst = std::min(jdfirst, p.Npdata);
                }
                PXGETBUF(first);
            }
            GGBEEP(false);
            // PXEDPLOT runs again after each beep until it returns one of the listed commands or a
            // code of 24 or more.
            for (;;) {
                PXEDPLOT(selection, ptcount, npick, thisplot, jdfirst, function);
                if (function == kPlotCancel || function == kPlotReset || function == kPlotPrint ||
                    function == kPlotRedraw || function == kPlotLeave || function >= 24)
                    break;
                GGBEEP(false);
            }
        }
        if (function == kPlotCancel) break;
        GGOFF();
        if (function == kPlotReset) {
            // Reset restores the saved axes and tick labels, stores them and draws again.
            pxheader().Axis = saved.axis;
            pxheader().TICLAB = saved.ticlab;
            PXPUTBUF(first);
            continue;
        }
        if (function == kPlotRedraw) {
            PXPUTBUF(first);
            continue;
        }
        if (function == kPlotPrint) {
            // Without a hardcopy device the message is shown and PXPLOT returns with kPlotPrint
            // still set.
            if (g.Hardcopy == 0) {
                gg_clear_rows(0, 24);
                gg_write(0, 0, "Hardcopy Print Not available.   Press any key to continue...");
                gg_wait_key();
                return;
            }
            GGLODDRV(g.Hardcopy);
            // A driver that did not load leaves PXPLOT at once.
            if (ggluns().Kpdev != g.Hardcopy) return;
            gg_clear_rows(0, 24);
            sx_kit().set_cursor(1, 1);
            // The next pass finds hardcopy() true, unless that device is 1, so it draws once,
            // flushes and returns kPlotLeave.
            continue;
        }
        // Leave and codes of 24 or more return with graphics already off.
        return;
    }
    // Cancelled: the plot goes back to the axes and tick labels it had.
    GGOFF();
    PXGETBUF(first);
    pxheader().Axis = saved.axis;
    pxheader().TICLAB = saved.ticlab;
    PXPUTBUF(first);
}

}  // namespace zolm
