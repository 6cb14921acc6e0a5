/*
 * Draws plots as simple frames with the graphics layer's primitives. py_draw splits the page into
 * a grid of cells and calls draw_one for each plot. draw_one loads the plot's header with
 * PXGETBUF, draws its border, scales both axes to the frame with GGSCAL, and marks the points that
 * plot_points reads. Point records are read from the header's Npdata up to the global Maxdata, so
 * they depend on the work files' current state.
 */
#include "plot/hostplot/pydraw.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "flib/runtime/records.h"
#include "plot/editor/pxglobal.h"
#include "plot/editor/pxwork.h"
#include "plot/graphics/ggdraw.h"
#include "plot/graphics/ggrecords.h"
#include "plot/hostplot/pxtext.h"

namespace zolm::hostplot {

namespace {

constexpr float kSymbol = 0.12f;  // symbol height in inches at full page

// The range a plot's axis a is drawn over; an empty one is widened.
void axis_range(PXHEADER& h, int a, float& lo, float& hi) {
    lo = pxtext::axis(h, 1, a);
    hi = pxtext::axis(h, 2, a);
    // Fields 1 and 2 hold the axis range, and 5 and 6 are tried when those are not finite or are
    // equal. A non-finite result becomes 0 to 0, and equal ends are widened by one: 3 and 3 become
    // 2 and 4.
    if (!std::isfinite(lo) || !std::isfinite(hi) || lo == hi) {
        lo = pxtext::axis(h, 5, a);
        hi = pxtext::axis(h, 6, a);
    }
    if (!std::isfinite(lo) || !std::isfinite(hi)) lo = hi = 0;
    if (lo == hi) {
        lo -= 1;
        hi += 1;
    }
}

bool end_record(const PXPOINT& p) {
    const std::string s(p.Psymb.begin(), p.Psymb.end());
    return s == "$EOD" || s == "$EOF";
}

// One plot in the frame at (x0, y0) of size w by h inches.
void draw_one(std::int16_t plot, float x0, float y0, float w, float h, float scale) {
    PXGETBUF(plot);
    PXHEADER& hd = pxheader();
    // A pen code of 0 or below for pen 1 falls back to pen 15.
    const std::int16_t pen = ggstate().pencode(1) > 0 ? ggstate().pencode(1) : 15;
    GGMOVE(x0, y0, 0);
    GGLINE(x0 + w, y0, 0, 1, pen);
    GGLINE(x0 + w, y0 + h, 0, 1, pen);
    GGLINE(x0, y0 + h, 0, 1, pen);
    GGLINE(x0, y0, 0, 1, pen);
    float xlo, xhi, ylo, yhi;
    axis_range(hd, 1, xlo, xhi);
    axis_range(hd, 2, ylo, yhi);
    GGSCAL(1, x0, x0 + w, xlo, xhi);
    GGSCAL(2, y0, y0 + h, ylo, yhi);
    for (const PXPOINT& p : plot_points(hd)) {
        if (p.Dataflag != 1) continue;
        // min and max let a reversed axis range still accept its points; points outside the range
        // are skipped, not clipped.
        const bool inside = std::min(xlo, xhi) <= p.Xval && p.Xval <= std::max(xlo, xhi) &&
                            std::min(ylo, yhi) <= p.Yval && p.Yval <= std::max(ylo, yhi);
        if (!inside) continue;
        GGMOVE(p.Xval, p.Yval, 1);
        // A blank symbol is drawn as '*' so the point stays visible.
        const char c = p.Psymb[0] == ' ' ? '*' : p.Psymb[0];
        GGSYMB(static_cast<unsigned char>(c), kSymbol * scale);
    }
    const std::string title = trimmed(hd.Title);
    if (!title.empty()) {
        GGMOVE(x0 + w / 2, y0 + h + kSymbol * scale, 0);
        GGTEXT(kSymbol * scale * 1.5f, 0, pen, title, static_cast<int>(title.size()), 0, -1);
    }
}

}  // namespace

std::vector<PXPOINT> plot_points(const PXHEADER& h) {
    std::vector<PXPOINT> points;
    const auto& g = pxglobal();
    // Reading stops at the first record that fails, an end record, or a record of another plot, so
    // only the plot's unbroken run of records from Npdata is returned.
    for (std::int32_t rec = std::max(h.Npdata, 1); rec < g.Maxdata; ++rec) {
        PXPOINT p;
        if (!read_point_record(rec, p) || end_record(p) || p.Plotnum != h.Nplot) break;
        points.push_back(p);
    }
    return points;
}

void py_draw(std::span<const std::int16_t> selection, int count, int across) {
    count = std::clamp(count, 0, static_cast<int>(selection.size()));
    if (count == 0) return;
    GGON();
    if (!ggstate().Qgraph) return;
    const auto page = ggstate().GGsize;
    const float pw = page[0] > 0 ? page[0] : 10.0f, ph = page[1] > 0 ? page[1] : 7.5f;
    // Without across, the grid is as square as the count allows. For example, 5 plots give
    // ceil(sqrt 5) = 3 columns and 2 rows; on the 10 by 7.5 inch default page each cell is 3.33 by
    // 3.75 inches and scale is 1/3.
    int cols = across > 0 ? std::min(across, count) : static_cast<int>(std::ceil(std::sqrt(count)));
    const int rows = (count + cols - 1) / cols;
    const float cw = pw / static_cast<float>(cols), ch = ph / static_cast<float>(rows);
    const float scale = 1.0f / static_cast<float>(std::max(cols, rows));
    for (int i = 0; i < count; ++i) {
        const int r = i / cols, c = i % cols;
        // Row 0 is the top row. Each frame is inset 12% into its cell and takes 80% of its width
        // and 72% of its height, which leaves room above it for the title.
        const float x0 = c * cw + 0.12f * cw, y0 = ph - (r + 1) * ch + 0.12f * ch;
        draw_one(selection[static_cast<std::size_t>(i)], x0, y0, 0.8f * cw, 0.72f * ch, scale);
    }
    GGOFF();
}

}  // namespace zolm::hostplot
