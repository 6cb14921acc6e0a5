// The command loop on a drawn plot.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "flib/runtime/run/services.h"
#include "plot/editor/draw/pxmarker.h"
#include "plot/editor/draw/pxmarkpt.h"
#include "plot/editor/draw/pxmsgbar.h"
#include "plot/editor/draw/pxplot.h"
#include "plot/editor/draw/pxtagpt.h"
#include "plot/editor/work/pxglobal.h"
#include "plot/editor/work/pxwork.h"
#include "plot/graphics/ggdraw.h"
#include "plot/graphics/ggrecords.h"
#include "plot/graphics/ggscale.h"
#include "sx/core/sxkeys.h"

namespace zolm {

namespace {

// Shown by H or the help function, and also when a rubber box ends on a key it does not take.
constexpr const char* kHelpLine = "Print, Reset, Zoom, Legend, Tag, Mark, + Show, - Hide, * Flip";
constexpr int kHelpFunction = 28;

// A box drawn from the anchor (ax, ay) with the rubber band; false when it
// was abandoned. (bx, by) is its second corner.
bool rubber_box(float ax, float ay, float& bx, float& by, int& step) {
    // Each pass reads one key while the band is drawn. Enter keeps (bx, by) and Escape abandons.
    // Help shows the box's prompt and reads again. Any other key restores the command list, beeps
    // and abandons.
    for (;;) {
        int function = 0, key = 0;
        PXMARKER(2, ax, ay, bx, by, step, function, key);
        float x = 0, y = 0;
        int f4 = 0, k4 = 0;
        PXMARKER(4, ax, ay, x, y, step, f4, k4);
        if (function == fn::kEnter) return true;
        if (function == fn::kEscape) return false;
        if (QISHELP(function)) {
            PXMSGBAR("ENTER - Redraw,  ESCAPE - Cancels");
            continue;
        }
        PXMSGBAR(kHelpLine);
        GGBEEP(false);
        return false;
    }
}

// The legend box from two corners, as fractions of the frame.
void place_legend(float x1, float y1, float x2, float y2) {
    GGSTATE& g = ggstate();
    PXHEADER& h = pxheader();
    const float w = 2 * g.axsiz(3, 1) + g.axsiz(2, 1), ht = 2 * g.axsiz(3, 2) + g.axsiz(2, 2);
    // A zero, negative or NaN frame size leaves the box as it was rather than dividing by it.
    if (!(w > 0) || !(ht > 0)) return;
    // Row 7 holds the left and top edges and row 8 the right and bottom, whichever corner was
    // drawn first. With origin 1 and width 8, x corners 7 and 3 give 0.25 and 0.75.
    px_axis(h, 7, 1) = (std::min(x1, x2) - g.axsiz(1, 1)) / w;
    px_axis(h, 8, 1) = (std::max(x1, x2) - g.axsiz(1, 1)) / w;
    px_axis(h, 7, 2) = (std::max(y1, y2) - g.axsiz(1, 2)) / ht;
    px_axis(h, 8, 2) = (std::min(y1, y2) - g.axsiz(1, 2)) / ht;
}

}  // namespace

bool px_set_axes(const std::array<float, 2>& a, const std::array<float, 2>& b) {
    PXHEADER& h = pxheader();
    std::array<std::array<float, 3>, 2> rows{};
    // Both ranges are worked out before either is written, so a failure on the Y axis leaves the X
    // axis untouched too.
    for (int i = 1; i <= 2; ++i) {
        const float lo = std::min(a[static_cast<std::size_t>(i - 1)], b[static_cast<std::size_t>(i - 1)]);
        const float hi = std::max(a[static_cast<std::size_t>(i - 1)], b[static_cast<std::size_t>(i - 1)]);
        auto& r = rows[static_cast<std::size_t>(i - 1)];
        if (px_axis(h, 4, i) != 0) {
            // A nonzero row 4 rounds the bounds outward to whole numbers with step 1: -1.3 and 2.4
            // give -2 and 3.
            r[0] = std::trunc(lo);
            if (lo < 0 && lo != r[0]) r[0] -= 1;
            r[1] = std::trunc(hi);
            if (hi > 0 && hi != r[1]) r[1] += 1;
            r[2] = r[1] >= r[0] ? 1.0f : -1.0f;
        } else {
            float origin = 0, step = 0;
            std::int32_t n = 0;
            // SCALE2 gets 8 for X and 4 for Y and returns an origin, a step and a count; the top
            // is origin + count*step.
            SCALE2(lo, hi, i == 1 ? 8 : 4, origin, step, n);
            r[0] = origin;
            r[2] = step;
            r[1] = origin + static_cast<float>(n) * step;
        }
        // Equal bounds fail the whole call, and nothing is written.
        if (r[0] == r[1]) return false;
    }
    for (int i = 1; i <= 2; ++i) {
        const auto& r = rows[static_cast<std::size_t>(i - 1)];
        px_axis(h, 1, i) = r[0];
        px_axis(h, 2, i) = r[1];
        px_axis(h, 3, i) = r[2];
        AxisColumn column{};
        std::copy_n(h.Axis.begin() + 15 * (i - 1), 15, column.begin());
        TickLabels labels;
        // GGTICK rewrites the 15-word column and its 16 tick labels. Each label is cut to 8
        // characters and blank-padded into TICLAB.
        GGTICK(column, labels);
        std::copy_n(column.begin(), 15, h.Axis.begin() + 15 * (i - 1));
        for (std::size_t k = 0; k < 16; ++k) {
            auto& t = h.TICLAB[16 * static_cast<std::size_t>(i - 1) + k];
            t.fill(' ');
            std::copy_n(labels[k].begin(), std::min<std::size_t>(labels[k].size(), 8), t.begin());
        }
    }
    return true;
}

void PXEDPLOT(std::span<const std::int16_t> selection, std::span<std::int32_t> ptcount, int npick, int thisplot,
              std::int32_t jdfirst, int& function) {
    GGSTATE& g = ggstate();
    float x = std::max(g.hchar(4), 0.75f * g.axsiz(1, 1)), y = std::max(g.hchar(4), 0.75f * g.axsiz(1, 2));
    int step = 5;
    for (;;) {
        int key = 0;
        PXMARKER(1, x, y, x, y, step, function, key);
        // Letters count only when the key ran no function.
        const int c = function == 0 ? key : 0;
        if (function == fn::kEscape) {
            function = kPlotCancel;
            return;
        }
        const int operation = c == '+'   ? kMarkShow
                              : c == '-' ? kMarkHide
                              : c == '*' ? kMarkFlip
                              : c == 'M' ? kMarkTags
                                         : 0;
        if (operation != 0) {
            // Only a change that PXMARKPT reports ends the loop for a redraw; otherwise the cursor
            // stays.
            if (PXMARKPT(selection, ptcount, npick, thisplot, jdfirst, x, y, operation) > 0) {
                function = kPlotRedraw;
                return;
            }
            continue;
        }
        if (c == 'T') {
            // An installed tag service takes the place of PXTAGPT; either way the picture is not
            // redrawn.
            if (const auto& tag = services().graphics.tag_point) {
                tag(selection, ptcount, npick, thisplot, jdfirst, x, y);
            } else {
                PXTAGPT(selection, ptcount, npick, thisplot, jdfirst, x, y);
            }
            continue;
        }
        if (c == 'L' || c == 'Z') {
            for (;;) {
                float bx = x, by = y;
                // Escape in the box returns to the command loop. A zoom that fails beeps, and a
                // new box starts from the same anchor.
                if (!rubber_box(x, y, bx, by, step)) break;
                if (c == 'L') {
                    place_legend(x, y, bx, by);
                    function = kPlotRedraw;
                    return;
                }
                // GGPOST at each corner leaves in GGcur the pair that px_set_axes takes; the third
                // call puts the pen back on the cursor.
                GGPOST(x, y, 0);
                const std::array<float, 2> p1{g.GGcur[0], g.GGcur[1]};
                GGPOST(bx, by, 0);
                const std::array<float, 2> p2{g.GGcur[0], g.GGcur[1]};
                GGPOST(x, y, 0);
                if (px_set_axes(p1, p2)) {
                    PXPUTBUF(pxheader().Nplot);
                    function = kPlotRedraw;
                    return;
                }
                GGBEEP(false);
            }
            continue;
        }
        if (c == 'P' || function == kPlotPrint) {
            function = kPlotPrint;
            return;
        }
        if (c == 'H' || function == kHelpFunction) {
            PXMSGBAR(kHelpLine);
            continue;
        }
        if (c == 'R' || function == kPlotReset) {
            const PXHEADER& h = pxheader();
            // Reset takes its ranges from rows 5 and 6 of the axis columns.
            if (px_set_axes({px_axis(h, 5, 1), px_axis(h, 5, 2)}, {px_axis(h, 6, 1), px_axis(h, 6, 2)})) {
                PXPUTBUF(h.Nplot);
                function = kPlotRedraw;
                return;
            }
            GGBEEP(false);
            continue;
        }
        // Print, help and reset are tested before this, so they are handled above even if their
        // numbers are 24 or more. Any other function of 24 and up goes back to the caller.
        if (function == kPlotRedraw || function == fn::kEnter || function >= 24) return;
        GGBEEP(false);
    }
}

}  // namespace zolm
