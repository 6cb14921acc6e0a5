// Box plots of up to four variables side by side.
#include <algorithm>

#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/base/records.h"
#include "plot/program/charts/ptchart.h"
#include "plot/program/charts/ptcharts.h"
#include "plot/program/charts/ptframe.h"
#include "plot/program/charts/ptstats.h"
#include "plot/program/sources/ptrecords.h"

namespace zolm {

// Fills boxst for the first min(Nx, 4) X variables; BOXPT reads nbox and box from there, so this
// runs before it.
void charts::GETBOX() {
    const PTVARS& v = ptvars();
    BOXST& b = boxst();
    b.nbox = std::clamp(v.Nx, 0, 4);
    for (int k = 0; k < b.nbox; ++k)
        b.box[static_cast<std::size_t>(k)] = box_stat(chart_column(v.Xvars[static_cast<std::size_t>(k)]));
}

void charts::BOXPT() {
    const PTVARS& v = ptvars();
    const BOXST& b = boxst();
    // The range starts inverted so boxes without cases leave it alone; if every box is empty, or
    // nbox is 0, lo stays above hi and the chart reports no data before w divides by nbox.
    float lo = 1.0E23f, hi = -1.0E23f;
    for (int k = 0; k < b.nbox; ++k) {
        const BoxStat& s = b.box[static_cast<std::size_t>(k)];
        if (s.n == 0) continue;
        lo = std::min(lo, s.min);
        hi = std::max(hi, s.max);
    }
    if (lo > hi) return chart_no_data();
    const ChartAxis ya = chart_axis(lo, hi, 5);
    // Each box owns a slot 4w wide across the 0 to 7 user range and is 2w wide about its centre:
    // for nbox 2, w is 0.875 and the boxes centre at 1.75 and 5.25.
    const float w = 7.0f / (4.0f * static_cast<float>(b.nbox));
    chart_frame([&](ChartCanvas& c) {
        c.limit(1, 1, 7, 6);
        c.scale(0, 7, ya.start, ya.end());
        for (int k = 1; k <= b.nbox; ++k) {
            const BoxStat& s = b.box[static_cast<std::size_t>(k - 1)];
            if (s.n == 0) continue;
            const float mid = w * static_cast<float>(4 * k - 2);
            // move and draw take user values, while rectangle, move_in and draw_in take positions
            // converted by ux and uy.
            const float x0 = c.ux(mid - w), x1 = c.ux(mid + w), xc = c.ux(mid);
            c.pen(chart_ink());
            c.rectangle(x0, c.uy(s.lower), x1, c.uy(s.upper));
            c.pen(4);
            c.move(mid - w, s.median);
            c.draw(mid + w, s.median);
            // Whiskers 1.5 times the quartile spread from the median, kept
            // within the data.
            const auto [low, up] = whisker_ends(s);
            // t is half of w, so each whisker cap spans the middle half of the box width.
            const float t = 0.25f * 2 * w;
            c.pen(14);
            for (float end : {up, low}) {
                c.move(mid - w + t, end);
                c.draw(mid + w - t, end);
            }
            c.move_in(xc, c.uy(s.lower));
            c.draw_in(xc, c.uy(low));
            c.move_in(xc, c.uy(s.upper));
            c.draw_in(xc, c.uy(up));
            // The dashed mean line appears only when mean_in_box accepts it, and line type 0 is
            // restored so later lines stay solid.
            if (mean_in_box(s)) {
                c.pen(3);
                c.line_type(2);
                c.move(mid - w, s.mean);
                c.draw(mid + w, s.mean);
                c.line_type(0);
            }
            c.pen(12);
            // The column is read again because BoxStat holds no case values; missing values and
            // values that outlier rejects get no mark.
            for (float x : chart_column(v.Xvars[static_cast<std::size_t>(k - 1)])) {
                if (!chart_valid(x) || !outlier(s, x)) continue;
                c.move(mid, x);
                c.mark(4);
            }
            c.pen(chart_ink());
            c.text(xc, 1 - 0.25f, trimmed(ptbuf().Label[static_cast<std::size_t>(k - 1)]), 0.1f, 0, 0, 1);
        }
        // The key at the right of the plot area.
        c.pen(4);
        // The key sits right of the plot limit, which ends at 7: from 8.1 to 8.3 across, at height
        // 6 for the median and 5.8 for the mean, in the same pens as the lines it names.
        c.move_in(1 + 8 - 0.9f, 1 + 6 - 1);
        c.draw_in(1 + 8 - 0.7f, 1 + 6 - 1);
        c.pen(chart_ink());
        c.text(1 + 8 - 0.65f, 1 + 6 - 1, "MEDIAN", 0.1f, 0, -1, 0);
        c.pen(3);
        c.line_type(2);
        c.move_in(1 + 8 - 0.9f, 1 + 6 - 1.2f);
        c.draw_in(1 + 8 - 0.7f, 1 + 6 - 1.2f);
        c.line_type(0);
        c.pen(chart_ink());
        c.text(1 + 8 - 0.65f, 1 + 6 - 1.2f, "MEAN", 0.1f, 0, -1, 0);
        c.pen(0);
        MAKELB(c, ChartAxis{0, 1, 0}, ya, 0, 0);  // no X axis numbers
    });
}

}  // namespace zolm
