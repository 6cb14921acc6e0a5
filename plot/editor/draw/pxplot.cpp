/*
 * Draws the selected plots in one frame, using the first plot's frame and axis ranges. On the
 * screen it then hands control to PXEDPLOT. The plots share one header buffer: PXGETBUF loads a
 * plot into pxheader and PXPUTBUF stores it back, so the first plot is reloaded before its frame,
 * texts and stores are used. Each pass either ends the call or, after a reset, a redraw or a
 * print, draws again. The first plot's axes and tick labels are saved up front and restored on
 * reset and on cancel.
 */
#include "plot/editor/draw/pxplot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/records.h"
#include "plot/editor/draw/pxframe.h"
#include "plot/editor/draw/pxpltpts.h"
#include "plot/editor/work/pxglobal.h"
#include "plot/editor/work/pxwork.h"
#include "plot/graphics/ggaxis.h"
#include "plot/graphics/ggdevice.h"
#include "plot/graphics/ggdraw.h"
#include "plot/graphics/gghcopy.h"
#include "plot/graphics/gglegend.h"
#include "plot/graphics/ggrecords.h"
#include "plot/graphics/ggscreen.h"
#include "plot/graphics/pltndx.h"
#include "sx/core/sxscreen.h"

namespace zolm {

namespace {

// The trace of a drawing pass at debug level above 2, on the text screen:
// the shown plot, the selection with each plot's point count, and the
// smallest first data record of the last pass; then a key.
void trace_pass(std::span<const std::int16_t> selection, std::span<const std::int32_t> ptcount, int npick, int thisplot,
                std::int32_t jdfirst) {
    std::vector<std::string> lines{"@100: THISPLOT, NPICK, PINDEX()/PTCOUNT: " + std::to_string(thisplot) + " " +
                                   std::to_string(npick)};
    for (int i = 0; i < npick; ++i) {
        const std::string item = " " + std::to_string(selection[static_cast<std::size_t>(i)]) + "/" +
                                 std::to_string(ptcount[static_cast<std::size_t>(i)]);
        // The trace wraps before 79 characters. For example, a 75-character line followed by the
        // 7-character item " 12/340" makes 82, so a new line starts.
        if (lines.back().size() + item.size() > 79) lines.emplace_back();
        lines.back() += item;
    }
    lines.push_back("= JDFIRST " + std::to_string(jdfirst));
    gg_clear_rows(0, 24);
    // Only the first 24 trace lines fit on the text screen; any further lines are not shown.
    for (std::size_t r = 0; r < lines.size() && r < 24; ++r) gg_write(static_cast<int>(r), 0, lines[r]);
    gg_wait_key();
}

// This is the first plot's axes and tick labels as they were before any zoom or legend change.
struct Saved {
    std::array<float, 30> axis;
    std::array<Text<8>, 32> ticlab;
};

}  // namespace

void PXPLOT(std::span<const std::int16_t> selection, std::span<std::int32_t> ptcount, int npick, int thisplot,
            int& function) {
    GGSTATE& g = ggstate();
    // npick is clamped to what both spans hold. For example, npick 5 with 3 selected plots becomes
    // 3, which keeps every later index valid.
    npick = std::clamp<int>(npick, 0, static_cast<int>(std::min(selection.size(), ptcount.size())));
    thisplot = std::clamp(thisplot, 0, npick);
    function = kPlotCancel;
    if (npick == 0) return;
    // first is the drawn plot, or plot 1 when all are drawn together. Its header gives the frame,
    // the range and the texts.
    const int k = std::max(1, thisplot);
    const std::int16_t first = selection[static_cast<std::size_t>(k - 1)];
    PXGETBUF(first);
    std::fill_n(ptcount.begin(), npick, 0);
    const Saved saved{pxheader().Axis, pxheader().TICLAB};

    px_load_stroke_font();
    // hardcopy() is evaluated anew each time, because the print branch loads another driver and so
    // changes Kpdev.
    auto hardcopy = [&g] { return g.Qexport || ggluns().Kpdev != 1; };
    if (hardcopy()) {
        gg_clear_rows(0, 24);
        sx_kit().set_cursor(1, 1);
    }

    std::int32_t last_jdfirst = 0;
    for (;;) {
        PXGETBUF(first);
        if (pcunits().ndebug() > 2) trace_pass(selection, ptcount, npick, thisplot, last_jdfirst);
        GGON(ptflags().Topost);
        // With no device or graphics turned off, the pass counts as cancelled and nothing is
        // drawn.
        bool cancelled = ggluns().Kpdev == 0 || !g.Qgraph;
        const PxFrame f = px_frame();
        // jdfirst starts at the largest int32 value, so the min below keeps the smallest first
        // data record.
        std::int32_t jdfirst = std::numeric_limits<std::int32_t>::max();
        std::int16_t reference = 0;
        if (!cancelled) {
            px_frame_sides(f);
            PXHEADER& h = pxheader();
            // The range is taken from the first plot before the other plots are loaded into the
            // same buffer.
            const std::array<float, 4> range{px_axis(h, 1, 1), px_axis(h, 2, 1), px_axis(h, 1, 2), px_axis(h, 2, 2)};
            const int from = thisplot > 0 ? thisplot : 1, to = thisplot > 0 ? thisplot : npick;
            // The plots share the frame: it says it is empty only when none
            // of them drew a point, never across another plot's points.
            PointsShown shown = PointsShown::none;
            for (int i = from; i <= to && !cancelled; ++i) {
                if (px_escape_waiting()) {
                    cancelled = true;
                    break;
                }
                PXGETBUF(selection[static_cast<std::size_t>(i - 1)]);
                PXHEADER& p = pxheader();
                const std::array<float, 4> own{px_axis(p, 1, 1), px_axis(p, 2, 1), px_axis(p, 1, 2), px_axis(p, 2, 2)};
                // Each plot is drawn on the first plot's range. Its own axes are put back
                // afterwards, so a stored plot keeps its own axes.
                px_axis(p, 1, 1) = range[0];
                px_axis(p, 2, 1) = range[1];
                px_axis(p, 1, 2) = range[2];
                px_axis(p, 2, 2) = range[3];
                const std::int16_t ncurve = p.Ncurve, numpts = p.Numpts;
                shown = px_frame_points(shown, px_plot_points(p.Ncurve == 0, f.origin, f.size));
                px_axis(p, 1, 1) = own[0];
                px_axis(p, 2, 1) = own[1];
                px_axis(p, 1, 2) = own[2];
                px_axis(p, 2, 2) = own[3];
                // The plot is stored back only when it had no curves or when drawing changed its
                // point count.
                if (ncurve == 0 || p.Numpts != numpts) PXPUTBUF(p.Nplot);
                // The first drawn plot's count is the reference. Any later plot with a different
                // count gets ptcount -1.
                if (i == from) {
                    reference = p.Numpts;
                } else if (p.Numpts != reference) {
                    ptcount[static_cast<std::size_t>(i - 1)] = -1;
                }
                jdfirst = std::min(jdfirst, p.Npdata);
            }
            if (!cancelled) px_points_message(shown);
            // The first plot is reloaded, so the frame texts come from its header.
            PXGETBUF(first);
            if (!cancelled) cancelled = !px_frame_texts(f, kTextAll);
        }
        if (cancelled) {
            function = kPlotCancel;
        } else if (hardcopy()) {
            function = kPlotLeave;
            GGFLUSH(ptflags().Topost);
            return;
        } else {
            // With a single plot drawn, the other plots are compared with its count without being
            // drawn. Plots with no points are not marked.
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
            // The command loop runs again, with a beep, until PXEDPLOT returns an ending function.
            for (;;) {
                PXEDPLOT(selection, ptcount, npick, thisplot, jdfirst, function);
                if (function == kPlotCancel || function == kPlotReset || function == kPlotPrint ||
                    function == kPlotRedraw || function == kPlotLeave || function >= 24)
                    break;
                GGBEEP(false);
            }
        }
        last_jdfirst = jdfirst;
        if (function == kPlotCancel) break;
        GGOFF();
        // A reset stores the saved axes and tick labels into the first plot and draws again.
        if (function == kPlotReset) {
            pxheader().Axis = saved.axis;
            pxheader().TICLAB = saved.ticlab;
            PXPUTBUF(first);
            continue;
        }
        // A redraw stores the header as the command loop left it and draws again.
        if (function == kPlotRedraw) {
            PXPUTBUF(first);
            continue;
        }
        if (function == kPlotPrint) {
            if (g.Hardcopy == 0) {
                gg_clear_rows(0, 24);
                gg_write(0, 0, "Hardcopy Print Not available.   Press any key to continue...");
                gg_wait_key();
                return;
            }
            // If the hardcopy driver does not become the current device, the call ends. Otherwise
            // the next pass draws on it and ends through the hardcopy branch with function 2.
            GGLODDRV(g.Hardcopy);
            if (ggluns().Kpdev != g.Hardcopy) return;
            gg_clear_rows(0, 24);
            sx_kit().set_cursor(1, 1);
            continue;
        }
        // Functions of 24 and above end the call with function unchanged.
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
